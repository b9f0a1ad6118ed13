/*
 * Compares the origins of two URLs and filters credential headers out of a list of lines. Each URL
 * is reduced to one normalised string through ParsedUrl, so the comparison itself is plain text
 * equality.
 */
#include "core/transport/RedirectCredentials.h"

#include "core/common/Text.h"
#include "core/transport/ParsedUrl.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace pollinet {

namespace {

constexpr std::array<std::string_view, 3> CredentialHeaders { "authorization",
    "proxy-authorization", "cookie" };

// "scheme://host:port", lower-cased, with the scheme's default port filled in.
std::optional<std::string> originOf(const std::string& url)
{
    auto parsed = ParsedUrl::parse(url);
    if (!parsed)
        return std::nullopt;
    auto scheme = parsed->part(CURLUPART_SCHEME);
    auto host = parsed->part(CURLUPART_HOST, CURLU_PUNYCODE);
    auto port = parsed->part(CURLUPART_PORT, CURLU_DEFAULT_PORT);
    if (!scheme || !host || !port)
        return std::nullopt;
    return asciiLower(*scheme) + "://" + asciiLower(*host) + ":" + *port;
}

bool carriesCredentials(const std::string& line)
{
    // Without a colon, npos makes substr take the whole line, so a bare "Cookie" is matched as
    // well.
    size_t colon = line.find(':');
    std::string name = asciiLower(trimmed(std::string_view(line).substr(0, colon)));
    return std::find(CredentialHeaders.begin(), CredentialHeaders.end(), name)
        != CredentialHeaders.end();
}

} // namespace

bool sameOrigin(const std::string& first, const std::string& second)
{
    auto a = originOf(first);
    // The test of a is needed: two unreadable URLs both give nullopt, and two empty optionals
    // compare equal.
    return a && a == originOf(second);
}

std::vector<std::string> withoutCredentialLines(std::vector<std::string> lines)
{
    std::erase_if(lines, carriesCredentials);
    return lines;
}

} // namespace pollinet
