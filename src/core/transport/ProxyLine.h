#pragma once

#include "core/common/Error.h"
#include "core/transport/Transport.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pollinet {

// The proxy editor's lines, in one place: how a line is written (the proxy bar's Add), read (a
// run's proxy pick) and split for colouring.

// The text before the first "://", lower-cased; empty when the line holds none.
std::string proxyScheme(std::string_view line);
// The text after the first "://"; the whole line when it holds none.
std::string stripProxyScheme(std::string_view line);

// The proxy type a scheme word stands for; nothing for a word not in the table.
std::optional<ProxyType> proxyTypeOfScheme(std::string_view scheme);

// A proxy line from which no proxy host can be read. Its request fails rather than go out without
// a proxy, which would show the target the user's own address. The message names the problem,
// never the line (which may hold a password).
class ProxyLineError : public Error {
public:
    // lineNumber: counted from 1; 0 when the line stands alone.
    explicit ProxyLineError(const std::string& problem, std::int32_t lineNumber = 0);
    const std::string& problem() const noexcept { return problem_; }

private:
    std::string problem_;
};

// The proxy one line gives: its type from the scheme, else defaultType; host, port, user and
// password from the fields after it, any of which may be empty ("host:port::password"), or from a
// proxy written as a URL ("http://user:password@host:port", user and password percent-decoded).
// Fields the line does not supply keep "0", "", "". Raises ProxyLineError for a line with no ":"
// after its scheme, an empty host, an address written with colons, or a user name given both ways.
ProxyFields parseProxyLine(std::string_view line, ProxyType defaultType);

// The proxy bar's Add: "host:port", or "host:port:username:password" when the username (taken as
// typed) is not empty. Nothing when the trimmed host is empty: the caller beeps.
std::optional<std::string> buildProxyLine(
    const std::string& host, int port, const std::string& username, const std::string& password);

} // namespace pollinet
