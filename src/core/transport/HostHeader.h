#pragma once

#include <optional>
#include <string>

namespace pollinet {

// The Host header value a client sends for the URL: the host name, and ":" + port when the URL
// names a port other than its scheme's default. Nothing when the URL cannot be read (the request
// itself then fails) or its host cannot be given in ASCII here (libcurl then writes Host itself).
std::optional<std::string> hostHeaderValue(const std::string& url);

} // namespace pollinet
