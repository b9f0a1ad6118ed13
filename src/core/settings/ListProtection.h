#pragma once

#include <string>
#include <string_view>

namespace pollinet {

// Per-user protection of the remembered editor lists (they hold proxy passwords, cookies and
// authorization headers): AES-256-GCM under a random key that only the current account can read
// (a 0600 file in a 0700 folder, made on first use). A protected file is a short magic header,
// the nonce, the cipher text and the tag.
class ListProtection {
public:
    explicit ListProtection(std::string keyFile);

    // The key file for a company and product: userDataHome()/company/product/lists.key.
    static std::string defaultKeyFile(const std::string& company, const std::string& product);

    // Whether the bytes begin with the header of a protected list, whether or not they can be
    // opened.
    static bool isProtected(std::string_view bytes);

    // Raises Error(errorkind::Protection, ...) when the key cannot be made or read.
    std::string protect(std::string_view plain) const;

    // The plain bytes of a list protected under this account's key. Raises
    // Error(errorkind::Protection, why) when they cannot be had: the key is missing or cannot be
    // used, or the list was protected under another key or is damaged. Never makes a key.
    std::string unprotect(std::string_view bytes) const;

private:
    std::string keyFile_;
};

} // namespace pollinet
