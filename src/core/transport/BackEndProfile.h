#pragma once

#include "core/transport/CurlExchange.h"
#include "core/transport/RequestChoices.h"
#include "core/transport/Transport.h"
#include "core/transport/TransportSwitches.h"

#include <chrono>
#include <string>

namespace pollinet {

// Everything in which the two back ends differ. HttpTransport does the steps they share (header
// list, proxy, exchange, redirect loop, failures); the two profiles, written side by side in
// BackEndProfiles.cpp, decide the rest.
struct BackEndProfile {
    // TLS versions offered (CURLOPT_SSLVERSION).
    long tlsVersions;

    // Request headers the client writes itself after Host; nullptr for none.
    const char* accept;
    const char* acceptEncoding;
    // true: the first custom line with the name of a header the client writes carries the
    // client's value instead of its own; false: custom lines follow the client's, in addition.
    bool clientHeadersWin;

    // The time-outs of one exchange, from the run's options.
    void (*applyTimeouts)(ExchangeRequest& request, const RequestOptions& options);
    // The proxy in libcurl's terms; raises when the fields cannot name one.
    CurlProxy (*proxySetup)(const ProxyFields& fields);

    // Redirects: which answers are one, whether they are followed now, how many at most, and the
    // method the next request uses.
    bool (*isRedirect)(long status);
    bool (*followsRedirects)(const TransportSwitches& switches);
    int redirectLimit;
    HttpMethod (*methodAfterRedirect)(HttpMethod method, long status);
    // true: a redirect that is not followed ends the request with empty text; false: its answer
    // is taken like any other.
    bool unfollowedRedirectIsEmpty;

    // Failures: the statuses that count as one, and how failures are named. Both raise; the
    // attribute saying so is the functions' own (a pointer cannot carry it in every compiler).
    bool (*statusFails)(long status);
    void (*raiseStatusFailure)(HttpMethod method, const ExchangeResult& response);
    void (*raiseExchangeFailure)(HttpMethod method, const ExchangeResult& response);

    // The text a successful request returns.
    std::string (*responseText)(
        HttpMethod method, ExchangeResult& response, const TransportSwitches& switches);
};

const BackEndProfile& profileOf(BackEnd backEnd);

// The OpenSSL v3 back end's idle time-out: the connect time-out rounded up to whole seconds, 30
// seconds when that is 0 or less.
long idleTimeoutSeconds(std::chrono::milliseconds connectTimeout);

} // namespace pollinet
