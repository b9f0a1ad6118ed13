#include "core/transport/ProxyLine.h"

#include "core/common/ErrorKinds.h"
#include "core/common/PercentEncoding.h"
#include "core/common/Text.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <utility>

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

bool isIpv6Address(const std::string& text)
{
    in6_addr address {};
    return ::inet_pton(AF_INET6, text.substr(0, text.find('%')).c_str(), &address) == 1;
}

// "[::1]:8080", "fe80::1%eth0:8080" or "2001:db8:...": split at every ":", such an address gives
// no host. Told apart from host:port by brackets, a line starting "::", a second hex group holding
// a letter, which no port does, or, where the port is empty (host::user), by the first fields
// reading as such an address, which a host name and a user name do not.
bool isColonAddress(std::string_view rest, const std::vector<std::string>& fields)
{
    if (rest.starts_with('[') || rest.starts_with("::"))
        return true;
    if (fields.size() < 2)
        return false;
    if (isHexGroup(fields[0]) && isHexGroup(fields[1])
        && std::any_of(fields[1].begin(), fields[1].end(),
            [](unsigned char c) { return std::isalpha(c) != 0; }))
        return true;
    if (!fields[1].empty() || !isHexGroup(fields[0]))
        return false;
    std::string address = fields[0] + ":";
    for (size_t i = 2; i < fields.size(); ++i) {
        address += ":" + fields[i];
        if (isIpv6Address(address))
            return true;
    }
    return false;
}

// Where the user name and password of a proxy written as a URL end
// ("http://user:password@host:port"): its "@" before the second ":", since the user name and
// password of host:port:user:password come after it.
std::optional<size_t> userInfoEnd(std::string_view rest)
{
    const size_t first = rest.find(':');
    const size_t second = first == std::string_view::npos ? first : rest.find(':', first + 1);
    const size_t at = rest.substr(0, second).rfind('@');
    return at == std::string_view::npos ? std::nullopt : std::optional<size_t>(at);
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
    std::optional<std::pair<std::string, std::string>> userInfo;
    if (auto at = userInfoEnd(rest)) {
        const std::string_view given = std::string_view(rest).substr(0, *at);
        const size_t colon = given.find(':');
        userInfo = { decodePercentEscapes(given.substr(0, colon)),
            colon == std::string_view::npos ? std::string()
                                            : decodePercentEscapes(given.substr(colon + 1)) };
        rest = rest.substr(*at + 1);
        rest = rest.substr(0, rest.find('/')); // a URL's path, if any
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
    if (userInfo && fields.size() > 2)
        throw ProxyLineError("gives a user name both before its host and after its port "
                             "(user:password@host:port or host:port:user:password expected)");
    std::string* targets[] = { &proxy.host, &proxy.port, &proxy.user, &proxy.password };
    for (size_t i = 0; i < fields.size() && i < 4; ++i)
        *targets[i] = std::move(fields[i]);
    if (userInfo) {
        proxy.user = std::move(userInfo->first);
        proxy.password = std::move(userInfo->second);
    }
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
