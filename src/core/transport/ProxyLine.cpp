/*
 * Turns a proxy line into its fields and builds one from them. Reading takes the scheme off,
 * splits the rest at ":" and hands the pieces out by position, so what a field means depends on
 * its place alone. The checks for colon addresses, too few fields and an empty host run before a
 * piece is moved out. Nothing is kept between calls.
 */
#include "core/transport/ProxyLine.h"

#include "core/common/ErrorKinds.h"
#include "core/common/Text.h"

#include <algorithm>
#include <cctype>

namespace pollinet {

static constexpr std::string_view SchemeMark = "://";

std::string proxyScheme(std::string_view line)
{
    size_t at = line.find(SchemeMark);
    if (at == std::string_view::npos)
        return "";
    return asciiLower(line.substr(0, at));
}

std::string stripProxyScheme(std::string_view line)
{
    size_t at = line.find(SchemeMark);
    if (at == std::string_view::npos)
        return std::string(line);
    return std::string(line.substr(at + SchemeMark.size()));
}

std::optional<ProxyType> proxyTypeOfScheme(std::string_view scheme)
{
    if (scheme == "http" || scheme == "https")
        return ProxyType::Http;
    if (scheme == "socks5" || scheme == "socks")
        return ProxyType::Socks5;
    if (scheme == "socks4a")
        return ProxyType::Socks4A;
    if (scheme == "socks4")
        return ProxyType::Socks4;
    return std::nullopt;
}

namespace {

bool isHexGroup(std::string_view field)
{
    // One to four hex digits, the size of an IPv6 group. The lambda takes unsigned char because
    // isxdigit is undefined for negative char values.
    return !field.empty() && field.size() <= 4
        && std::all_of(
            field.begin(), field.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

// "[::1]:8080", "fe80::1:8080" or "2001:db8:...": split at every ":", such an address gives no
// host. Told apart from host:port by brackets, "::", or a second hex group holding a letter, which
// no port does.
bool isColonAddress(std::string_view rest, const std::vector<std::string>& fields)
{
    if (rest.starts_with('[') || rest.find("::") != std::string_view::npos)
        return true;
    // "2001:db8:0:1" is caught here, since "db8" is hex and holds a letter; "cafe:8080" passes as
    // host and port.
    return fields.size() >= 2 && isHexGroup(fields[0]) && isHexGroup(fields[1])
        && std::any_of(fields[1].begin(), fields[1].end(),
            [](unsigned char c) { return std::isalpha(c) != 0; });
}

} // namespace

ProxyLineError::ProxyLineError(const std::string& problem, std::int32_t lineNumber)
    : Error(errorkind::Proxy,
        (lineNumber > 0 ? "Proxy line " + std::to_string(lineNumber)
                        : std::string("The proxy line"))
            + " " + problem)
    , problem_(problem)
{
}

ProxyFields parseProxyLine(std::string_view line, ProxyType defaultType)
{
    ProxyFields proxy;
    proxy.type = defaultType;
    std::string rest(line);
    std::string scheme = proxyScheme(line);
    if (!scheme.empty()) {
        proxy.type = proxyTypeOfScheme(scheme).value_or(defaultType);
        rest = stripProxyScheme(line);
    }
    auto fields = splitAt(rest, ':');
    if (isColonAddress(rest, fields))
        throw ProxyLineError("holds an address written with colons, which a proxy line cannot "
                             "name; use a host name or an IPv4 address");
    if (fields.size() < 2)
        throw ProxyLineError(
            "holds no \":\" after its scheme, so no port can be read (host:port expected)");
    if (fields[0].empty())
        throw ProxyLineError("has an empty host (host:port expected)");
    std::string* targets[] = { &proxy.host, &proxy.port, &proxy.user, &proxy.password };
    for (size_t i = 0; i < fields.size() && i < 4; ++i)
        *targets[i] = std::move(fields[i]);
    return proxy;
}

std::optional<std::string> buildProxyLine(
    const std::string& host, int port, const std::string& username, const std::string& password)
{
    std::string_view trimmedHost = trimmed(host);
    if (trimmedHost.empty())
        return std::nullopt;
    std::string line = std::string(trimmedHost) + ":" + std::to_string(port);
    // Without a username the password is left out too, because fields are told apart by position
    // alone.
    if (!username.empty())
        line += ":" + username + ":" + password;
    return line;
}

} // namespace pollinet
