/*
 * Picks a back end anew for each call from the settings passed with it and hands its result back
 * untouched. Both back ends are members of this object, so the reference from backEnd stays valid
 * for as long as the object lives.
 */
#include "core/transport/DispatchingTransport.h"

namespace pollinet {

Transport& DispatchingTransport::backEnd(const CallSettings& settings)
{
    if (settings.options.openSslGeneration == 3)
        return generation3_;
    return generation1_;
}

std::string DispatchingTransport::httpGet(
    const std::string& url, const ProxyFields& proxy, const CallSettings& settings)
{
    return backEnd(settings).httpGet(url, proxy, settings);
}

std::string DispatchingTransport::httpPost(const std::string& url, const ProxyFields& proxy,
    const std::vector<std::string>& formFields, const CallSettings& settings)
{
    return backEnd(settings).httpPost(url, proxy, formFields, settings);
}

std::string DispatchingTransport::httpHead(
    const std::string& url, const ProxyFields& proxy, const CallSettings& settings)
{
    return backEnd(settings).httpHead(url, proxy, settings);
}

} // namespace pollinet
