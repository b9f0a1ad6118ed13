/*
 * Reduces the three public operations to one virtual perform, so that a back end receives a
 * method, a URL and a finished body. Form fields are encoded before perform runs; GET and HEAD
 * hand it an empty body.
 */
#include "core/transport/CurlTransport.h"

#include "core/transport/FormBody.h"

namespace pollinet {

std::string CurlTransport::httpGet(
    const std::string& url, const ProxyFields& proxy, const CallSettings& settings)
{
    return perform(HttpMethod::Get, url, proxy, {}, settings);
}

std::string CurlTransport::httpPost(const std::string& url, const ProxyFields& proxy,
    const std::vector<std::string>& formFields, const CallSettings& settings)
{
    return perform(HttpMethod::Post, url, proxy, encodeFormBody(formFields), settings);
}

std::string CurlTransport::httpHead(
    const std::string& url, const ProxyFields& proxy, const CallSettings& settings)
{
    return perform(HttpMethod::Head, url, proxy, {}, settings);
}

} // namespace pollinet
