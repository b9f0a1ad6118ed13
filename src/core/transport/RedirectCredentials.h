#pragma once

#include <string>
#include <vector>

namespace pollinet {

// Credentials a request carries in its header lines (Authorization, Proxy-Authorization and
// Cookie, custom lines and cookie lines alike) are meant for the host the user named. Once a
// redirect chain leaves that scheme, host and port they are not sent again, as curl and browsers
// do; other custom headers follow every redirect.

// Whether the two URLs have the same scheme, host and port (a scheme's default port when none is
// written). A URL that cannot be read is never the same.
bool sameOrigin(const std::string& first, const std::string& second);

// "Name: value" lines without those whose name is Authorization, Proxy-Authorization or Cookie
// (in any case).
std::vector<std::string> withoutCredentialLines(std::vector<std::string> lines);

} // namespace pollinet
