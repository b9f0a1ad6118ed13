#pragma once

#include "core/common/LiveSwitches.h"

#include <string>
#include <vector>

namespace pollinet {

// The proxy handed to one request. An empty ProxyHost means no proxy; the port stays text and the
// back end converts it.
struct ProxyFields {
    std::string proxyType; // "http", "socks5", "socks4a" or "socks4"
    std::string proxyHost;
    std::string proxyPort = "0";
    std::string proxyUser;
    std::string proxyPass;
};

// What every call of one run applies: fixed at the start of the run.
struct RequestOptions {
    std::string userAgent;
    std::string connectTimeoutText = "10000";
    std::string responseTimeoutText = "10000";
    std::vector<std::string> headerLines;
    std::vector<std::string> cookieLines;
    int openSslGeneration = 1; // 3 picks the generation-3 back end, anything else generation 1
};

// Everything a call reads besides its own arguments. The switches are read at the moment of the
// call, so a change during a run applies to the calls after it.
struct CallSettings {
    const RequestOptions& options;
    const LiveSwitches& switches;
};

// The transport contract. Each operation blocks the calling thread until the request has finished
// and raises pollinet::Error (kind name + message) on failure; it never returns an error as text.
class Transport {
public:
    virtual ~Transport() = default;

    // The response body.
    virtual std::string httpGet(const std::string& url, const ProxyFields& proxy,
                                const CallSettings& settings) = 0;
    // formFields: one unencoded "key=value" line per used slot.
    virtual std::string httpPost(const std::string& url, const ProxyFields& proxy,
                                 const std::vector<std::string>& formFields,
                                 const CallSettings& settings) = 0;
    // The response header lines.
    virtual std::string httpHead(const std::string& url, const ProxyFields& proxy,
                                 const CallSettings& settings) = 0;
};

} // namespace pollinet
