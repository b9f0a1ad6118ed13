#pragma once

#include "core/transport/CallRecord.h"
#include "core/transport/RequestChoices.h"
#include "core/transport/TransportSwitches.h"

#include <chrono>
#include <string>
#include <vector>

namespace pollinet {

// The proxy handed to one request. An empty host means no proxy; the port stays text and the
// back end converts it.
struct ProxyFields {
    ProxyType type = ProxyType::Http;
    std::string host;
    std::string port = "0";
    std::string user;
    std::string password;
};

// A call's time-outs and response limit unless a front end sets others; settings.ini's defaults
// (core/runsettings/SettingKeys.h) are these.
inline constexpr int DefaultTimeoutMs = 10000;
inline constexpr int DefaultMaxResponseMegabytes = 256;

// What every call of one run applies: fixed at the start of the run.
struct RequestOptions {
    std::string userAgent;
    std::chrono::milliseconds connectTimeout { DefaultTimeoutMs };
    std::chrono::milliseconds responseTimeout { DefaultTimeoutMs }; // the OpenSSL v1 back end only
    std::vector<std::string> headerLines;
    std::vector<std::string> cookieLines;
    BackEnd backEnd = BackEnd::OpenSslV1;
    // The largest decoded body a call takes, in megabytes (2^20 bytes); 0: no limit.
    int maxResponseMegabytes = DefaultMaxResponseMegabytes;
    // The longest a whole call may take, redirects included; 0: no limit.
    std::chrono::milliseconds maxTime { 0 };
};

// Everything a call reads besides its own arguments. The switches are read at the moment of the
// call, so a change during a run applies to the calls after it.
struct CallSettings {
    const RequestOptions& options;
    const TransportSwitches& switches;
    CallRecord* record = nullptr; // filled in when given, also when the call raises
};

// The transport contract. Each operation blocks the calling thread until the request has finished
// and raises pollinet::Error (kind name + message) on failure; it never returns an error as text.
class Transport {
public:
    virtual ~Transport() = default;

    // The response body.
    virtual std::string httpGet(
        const std::string& url, const ProxyFields& proxy, const CallSettings& settings)
        = 0;
    // formFields: one unencoded "key=value" line per used slot.
    virtual std::string httpPost(const std::string& url, const ProxyFields& proxy,
        const std::vector<std::string>& formFields, const CallSettings& settings)
        = 0;
    // The response header lines.
    virtual std::string httpHead(
        const std::string& url, const ProxyFields& proxy, const CallSettings& settings)
        = 0;
};

} // namespace pollinet
