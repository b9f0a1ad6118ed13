#pragma once

#include "core/common/LiveSwitches.h"

#include <string>
#include <vector>

namespace pollinet {

// The proxy handed to one request. An empty ProxyHost means no proxy; the port stays text and the
// back end converts it.
struct ProxyFields {
    std::string ProxyType; // "http", "socks5", "socks4a" or "socks4"
    std::string ProxyHost;
    std::string ProxyPort = "0";
    std::string ProxyUser;
    std::string ProxyPass;
};

// What every call of one run applies: fixed at the start of the run.
struct RequestOptions {
    std::string UserAgent;
    std::string ConnectTimeoutText = "10000";
    std::string ResponseTimeoutText = "10000";
    std::vector<std::string> HeaderLines;
    std::vector<std::string> CookieLines;
    int OpenSSLGeneration = 1; // 3 picks the generation-3 back end, anything else generation 1
};

// Everything a call reads besides its own arguments. The switches are read at the moment of the
// call, so a change during a run applies to the calls after it.
struct CallSettings {
    const RequestOptions& Options;
    const LiveSwitches& Switches;
};

// The transport contract. Each operation blocks the calling thread until the request has finished
// and raises pollinet::Error (kind name + message) on failure; it never returns an error as text.
class Transport {
public:
    virtual ~Transport() = default;

    // The response body.
    virtual std::string HttpGet(const std::string& url, const ProxyFields& proxy,
                                const CallSettings& settings) = 0;
    // formFields: one unencoded "key=value" line per used slot.
    virtual std::string HttpPost(const std::string& url, const ProxyFields& proxy,
                                 const std::vector<std::string>& formFields,
                                 const CallSettings& settings) = 0;
    // The response header lines.
    virtual std::string HttpHead(const std::string& url, const ProxyFields& proxy,
                                 const CallSettings& settings) = 0;
};

} // namespace pollinet
