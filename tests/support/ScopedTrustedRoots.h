#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pollinet::test {

// Points the trusted-root variables of the transports (CURL_CA_BUNDLE, SSL_CERT_FILE,
// SSL_CERT_DIR) at one CA file, or at none, for the object's life; the previous values come back
// when it goes.
class ScopedTrustedRoots {
public:
    // Every variable that could name trusted roots is cleared; then `variable`, when given,
    // names the file.
    explicit ScopedTrustedRoots(const char* variable = nullptr, const std::string& file = {})
    {
        for (const char* name : { "CURL_CA_BUNDLE", "SSL_CERT_FILE", "SSL_CERT_DIR" }) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            ::unsetenv(name);
        }
        if (variable)
            ::setenv(variable, file.c_str(), 1);
    }
    ~ScopedTrustedRoots()
    {
        for (const auto& [variable, value] : saved_) {
            if (value)
                ::setenv(variable, value->c_str(), 1);
            else
                ::unsetenv(variable);
        }
    }
    ScopedTrustedRoots(const ScopedTrustedRoots&) = delete;
    ScopedTrustedRoots& operator=(const ScopedTrustedRoots&) = delete;

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

} // namespace pollinet::test
