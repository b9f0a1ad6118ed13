#pragma once

#include "core/transport/Transport.h"

namespace pollinet {

// The transport the engine calls. Each call builds its request from scratch on the back end the
// run chose (its profile, BackEndProfile.h), follows redirects itself and releases everything
// before it returns.
class HttpTransport final : public Transport {
public:
    std::string httpGet(
        const std::string& url, const ProxyFields& proxy, const CallSettings& settings) override;
    std::string httpPost(const std::string& url, const ProxyFields& proxy,
        const std::vector<std::string>& formFields, const CallSettings& settings) override;
    std::string httpHead(
        const std::string& url, const ProxyFields& proxy, const CallSettings& settings) override;
};

} // namespace pollinet
