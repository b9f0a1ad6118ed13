#include "core/transport/DispatchingTransport.h"

namespace pollinet {

Transport& DispatchingTransport::backEnd(const CallSettings& settings)
{
    if (settings.Options.OpenSSLGeneration == 3)
        return generation3_;
    return generation1_;
}

std::string DispatchingTransport::HttpGet(
    const std::string& url, const ProxyFields& proxy, const CallSettings& settings)
{
    return backEnd(settings).HttpGet(url, proxy, settings);
}

std::string DispatchingTransport::HttpPost(const std::string& url, const ProxyFields& proxy,
    const std::vector<std::string>& formFields, const CallSettings& settings)
{
    return backEnd(settings).HttpPost(url, proxy, formFields, settings);
}

std::string DispatchingTransport::HttpHead(
    const std::string& url, const ProxyFields& proxy, const CallSettings& settings)
{
    return backEnd(settings).HttpHead(url, proxy, settings);
}

} // namespace pollinet
