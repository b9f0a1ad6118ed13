#include "core/engine/ProxySelection.h"

#include "core/common/ErrorKinds.h"
#include "core/common/Text.h"

namespace pollinet {

std::string proxyAddress(const ProxyFields& proxy)
{
    return std::string(proxyTypeWord(proxy.type)) + "://" + proxy.host + ":" + proxy.port;
}

std::string proxyLabel(std::string_view address)
{
    return address.empty() ? "Proxy: None" : "Proxy: " + std::string(address);
}

std::string proxyLabel(bool proxyListInUse, const ProxyFields& proxy)
{
    return proxyListInUse ? proxyLabel(proxyAddress(proxy)) : "Proxy: None";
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
    const std::int32_t lineNumber = proxyIndex_ + 1;
    // Moving on before parsing keeps an unreadable line from blocking the rotation. With a last
    // index of 2 the order is 0, 1, 2, 0.
    if (++proxyIndex_ > proxyLastIndex_)
        proxyIndex_ = 0;
    try {
        return parseProxyLine(*line, defaultType_);
    } catch (const ProxyLineError& error) {
        // parseProxyLine gets only the text, so the line number, counted from 1, is added here.
        throw ProxyLineError(error.problem(), lineNumber);
    }
}

} // namespace pollinet
