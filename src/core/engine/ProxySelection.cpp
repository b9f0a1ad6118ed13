#include "core/engine/ProxySelection.h"

#include "core/common/Error.h"
#include "core/common/Text.h"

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

std::string proxyTypeOfScheme(std::string_view scheme)
{
    if (scheme == "http" || scheme == "https")
        return "http";
    if (scheme == "socks4" || scheme == "socks4a" || scheme == "socks5")
        return std::string(scheme);
    if (scheme == "socks")
        return "socks5";
    return "";
}

ProxyFields parseProxyLine(std::string_view line, const std::string& defaultProxyType)
{
    ProxyFields proxy;
    std::string rest(line);
    std::string scheme = proxyScheme(line);
    if (!scheme.empty()) {
        proxy.proxyType = proxyTypeOfScheme(scheme);
        rest = stripProxyScheme(line);
    }
    if (proxy.proxyType.empty())
        proxy.proxyType = defaultProxyType;
    if (rest.find(':') != std::string::npos) {
        auto fields = splitAt(rest, ':');
        std::string* targets[]
            = { &proxy.proxyHost, &proxy.proxyPort, &proxy.proxyUser, &proxy.proxyPass };
        for (size_t i = 0; i < fields.size() && i < 4; ++i)
            *targets[i] = std::move(fields[i]);
    }
    return proxy;
}

std::string proxyLabel(bool proxyListInUse, const ProxyFields& proxy)
{
    if (!proxyListInUse)
        return "Proxy: None";
    return "Proxy: " + proxy.proxyType + "://" + proxy.proxyHost + ":" + proxy.proxyPort;
}

std::vector<std::string> removeBlankLines(const std::vector<std::string>& lines)
{
    std::vector<std::string> kept;
    for (const auto& line : lines)
        if (!isBlank(line))
            kept.push_back(line);
    return kept;
}

void ProxyRotation::reset(std::int32_t lastIndex, std::string defaultProxyType)
{
    proxyIndex_ = 0;
    proxyLastIndex_ = lastIndex;
    defaultProxyType_ = std::move(defaultProxyType);
}

ProxyFields ProxyRotation::pick(
    const std::function<std::optional<std::string>(std::int32_t)>& lineAt)
{
    std::optional<std::string> line = lineAt(proxyIndex_);
    if (!line)
        throw Error(
            "EStringListError", "List index out of bounds (" + std::to_string(proxyIndex_) + ")");
    ProxyFields proxy = parseProxyLine(*line, defaultProxyType_);
    if (++proxyIndex_ > proxyLastIndex_)
        proxyIndex_ = 0;
    return proxy;
}

} // namespace pollinet
