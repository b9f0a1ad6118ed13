#pragma once

#include "core/transport/CurlTransport.h"

namespace pollinet {

// The generation-3 back end: TLS up to 1.3 at the library's defaults, redirects always followed
// (at most five), one idle time-out in whole seconds, text decoded as UTF-8 with fall-backs and
// rejoined with CR LF, failures in the "httpGET: ..." form.
class Generation3Transport : public CurlTransport {
protected:
    std::string perform(HttpMethod method, const std::string& url, const ProxyFields& proxy,
        std::string body, const CallSettings& settings) override;
};

// The idle time-out in seconds for a connect time-out text: milliseconds rounded up to whole
// seconds, 10000 ms when the text is not an integer, 30 seconds when the result is 0 or less.
long idleTimeoutSeconds(const std::string& connectTimeoutText);

} // namespace pollinet
