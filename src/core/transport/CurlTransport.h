#pragma once

#include "core/transport/CurlExchange.h"
#include "core/transport/Transport.h"

namespace pollinet {

// What the two back ends share: each operation is one request of its method, a POST carrying the
// encoded form fields. The back end decides everything else in perform.
class CurlTransport : public Transport {
public:
    std::string httpGet(
        const std::string& url, const ProxyFields& proxy, const CallSettings& settings) final;
    std::string httpPost(const std::string& url, const ProxyFields& proxy,
        const std::vector<std::string>& formFields, const CallSettings& settings) final;
    std::string httpHead(
        const std::string& url, const ProxyFields& proxy, const CallSettings& settings) final;

protected:
    virtual std::string perform(HttpMethod method, const std::string& url, const ProxyFields& proxy,
        std::string body, const CallSettings& settings)
        = 0;
};

} // namespace pollinet
