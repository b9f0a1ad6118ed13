/*
 * Works out the Host value with libcurl's URL parser, converting an international host name to its
 * ASCII form.
 */
#include "core/transport/HostHeader.h"

#include "core/common/Text.h"
#include "core/transport/ParsedUrl.h"

namespace pollinet {

std::optional<std::string> hostHeaderValue(const std::string& url)
{
    auto parsed = ParsedUrl::parse(url);
    if (!parsed)
        return std::nullopt;
    auto host = parsed->part(CURLUPART_HOST, CURLU_PUNYCODE);
    auto scheme = parsed->part(CURLUPART_SCHEME);
    if (!host || !scheme)
        return std::nullopt;
    std::string value = *host;
    if (auto port = parsed->part(CURLUPART_PORT)) { // only a port the URL names
        // Any scheme but https is measured against 80: an https URL naming port 443 gives the bare
        // host, an http URL naming 443 gives host plus ":443".
        std::string defaultPort = asciiLower(*scheme) == "https" ? "443" : "80";
        if (*port != defaultPort)
            value.append(":").append(*port);
    }
    return value;
}

} // namespace pollinet
