#pragma once

#include "core/transport/RequestChoices.h"

#include <curl/curl.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pollinet {

// A proxy in libcurl's terms. An empty address means no proxy at all, not even one named by the
// environment.
struct CurlProxy {
    std::string address;
    long port = 0; // 0: the port written in Address, or libcurl's default
    curl_proxytype type = CURLPROXY_HTTP;
    std::string user; // with password, Basic (HTTP) or user/password (SOCKS 5) when not empty
    std::string password;
};

// The longest silence allowed during one exchange.
struct IdleLimit {
    long milliseconds = 0; // 0: no limit
    bool fromStart = false; // else it counts from the moment the request is sent
    bool sendingCounts = false; // data sent ends a silence too, not only data received
};

// One request and its one response: redirects are the caller's to follow.
struct ExchangeRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    std::vector<std::string> headerLines; // "Name: value", sent in this order
    std::string body; // POST only
    CurlProxy proxy;
    long sslVersion = CURL_SSLVERSION_DEFAULT;
    long connectTimeoutMs = 0; // 0: libcurl's default
    IdleLimit idle;
    // The exchange ends when this moment passes, whatever is still coming.
    std::optional<std::chrono::steady_clock::time_point> deadline;
    // A body that would decode to more bytes fails with EResponseSizeError; 0: no limit.
    size_t maxBodyBytes = 0;
    // true: a connection this thread kept from an earlier exchange to the same host, proxy and
    // TLS settings may carry the request, and this one is kept afterwards unless the server
    // closes it; false: a connection of its own, closed when the exchange ends.
    bool reuseConnection = false;
};

// Why a connection could not be made on this side of it, when that was why.
enum class LocalShortage {
    None,
    NoFreePort, // every local port to the address is taken or still closing
    NoDescriptor, // the process or the system is out of file descriptors
};

struct ExchangeResult {
    CURLcode code = CURLE_OK;
    std::string errorText; // libcurl's own explanation when code is not CURLE_OK
    bool idleTimedOut = false;
    bool deadlinePassed = false;
    bool requestSent = false; // a connection was made and the request handed to it
    LocalShortage localShortage = LocalShortage::None;

    long status = 0;
    std::string statusLine; // of the last response, without CR LF
    std::vector<std::string> headerLines; // of the last response, without CR LF
    std::string body; // content coding undone
    std::string undecodedReason; // why body is still coded (a coding not decoded); else empty
    std::string redirectUrl; // Location of a 3xx response, made absolute

    // What libcurl measured of the exchange, also when it failed.
    std::string effectiveUrl; // the URL requested
    std::string contentType; // of the last response; empty when it named none
    curl_off_t connectMicroseconds = 0; // from the start until connected; 0 when never
    curl_off_t firstByteMicroseconds = 0; // until the first byte of the answer; 0 when none
    std::uint64_t wireBytes = 0; // header and body bytes received, content coding not undone

    bool failed() const { return code != CURLE_OK || idleTimedOut || deadlinePassed; }
    // The value of the first header of that name, trimmed; empty when there is none.
    std::string header(std::string_view name) const;
    // The values of every header of that name, in order, as one comma-separated list.
    std::string headerList(std::string_view name) const;
};

// Performs the exchange on the calling thread with the thread's own handle, reset first, so that
// nothing of an earlier exchange carries over but, when asked, its connection. A connection that
// cannot be made for a shortage on this side (ports, descriptors) is tried again after short
// pauses until the connect time-out has passed, and then named for what it is. Failures of the
// exchange come back in the result; an error raised while the response was read (a body that
// does not decode, or one beyond maxBodyBytes) is raised again here, as is a compressed body that
// ends before its stream does.
ExchangeResult performExchange(const ExchangeRequest& request);

} // namespace pollinet
