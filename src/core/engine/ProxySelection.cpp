#include "core/engine/ProxySelection.h"
#include "core/common/ErrorKinds.h"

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
    if (rest.find(':') != std::string::npos) {
        auto fields = splitAt(rest, ':');
        std::string* targets[] = { &proxy.host, &proxy.port, &proxy.user, &proxy.password };
        for (size_t i = 0; i < fields.size() && i < 4; ++i)
            *targets[i] = std::move(fields[i]);
    }
    return proxy;
}

std::string proxyLabel(bool proxyListInUse, const ProxyFields& proxy)
{
    if (!proxyListInUse)
        return "Proxy: None";
    return "Proxy: " + std::string(proxyTypeWord(proxy.type)) + "://" + proxy.host + ":"
        + proxy.port;
}

std::vector<std::string> removeBlankLines(const std::vector<std::string>& lines)
{
    std::vector<std::string> kept;
    for (const auto& line : lines)
        if (!isBlank(line))
            kept.push_back(line);
    return kept;
}

void ProxyRotation::reset(std::int32_t lastIndex, ProxyType defaultType)
{
    proxyIndex_ = 0;
    proxyLastIndex_ = lastIndex;
    defaultType_ = defaultType;
}

ProxyFields ProxyRotation::pick(
    const std::function<std::optional<std::string>(std::int32_t)>& lineAt)
{
    std::optional<std::string> line = lineAt(proxyIndex_);
    if (!line)
        throw Error(errorkind::StringListIndex,
            "List index out of bounds (" + std::to_string(proxyIndex_) + ")");
    ProxyFields proxy = parseProxyLine(*line, defaultType_);
    if (++proxyIndex_ > proxyLastIndex_)
        proxyIndex_ = 0;
    return proxy;
}

} // namespace pollinet
