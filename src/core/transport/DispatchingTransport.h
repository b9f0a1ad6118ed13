#pragma once

#include "core/transport/Generation1Transport.h"
#include "core/transport/Generation3Transport.h"

namespace pollinet {

// HttpGet, HttpPost and HttpHead as the engine calls them: each call goes, arguments unchanged,
// to the generation-3 back end when the run's OpenSSLGeneration is 3 and to the generation-1
// back end otherwise.
class DispatchingTransport : public Transport {
public:
    std::string httpGet(
        const std::string& url, const ProxyFields& proxy, const CallSettings& settings) override;
    std::string httpPost(const std::string& url, const ProxyFields& proxy,
        const std::vector<std::string>& formFields, const CallSettings& settings) override;
    std::string httpHead(
        const std::string& url, const ProxyFields& proxy, const CallSettings& settings) override;

private:
    Transport& backEnd(const CallSettings& settings);

    Generation1Transport generation1_;
    Generation3Transport generation3_;
};

} // namespace pollinet
