#pragma once

#include "core/transport/CurlTransport.h"

namespace pollinet {

// The generation-1 back end: TLS 1.0 to 1.2, redirects followed here while the Follow Redirects
// switch is on (at most eight), compressed bodies offered and decoded, text decoded by the
// declared character set, failures named as the classic client names them.
class Generation1Transport : public CurlTransport {
protected:
    std::string perform(HttpMethod method, const std::string& url, const ProxyFields& proxy,
        std::string body, const CallSettings& settings) override;
};

} // namespace pollinet
