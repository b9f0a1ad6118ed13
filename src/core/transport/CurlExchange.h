#pragma once

#include <curl/curl.h>

#include <string>
#include <string_view>
#include <vector>

namespace pollinet {

enum class HttpMethod { Get, Post, Head };

// A proxy in libcurl's terms. An empty Address means no proxy at all, not even one named by the
// environment.
struct CurlProxy {
    std::string Address;
    long Port = 0; // 0: the port written in Address, or libcurl's default
    curl_proxytype Type = CURLPROXY_HTTP;
    std::string User; // with Password, Basic (HTTP) or user/password (SOCKS 5) when not empty
    std::string Password;
};

// The longest silence allowed during one exchange.
struct IdleLimit {
    long Milliseconds = 0; // 0: no limit
    bool FromStart = false; // else it counts from the moment the request is sent
    bool SendingCounts = false; // data sent ends a silence too, not only data received
};

// One request and its one response: redirects are the caller's to follow.
struct ExchangeRequest {
    HttpMethod Method = HttpMethod::Get;
    std::string Url;
    std::vector<std::string> HeaderLines; // "Name: value", sent in this order
    std::string Body; // POST only
    CurlProxy Proxy;
    long SslVersion = CURL_SSLVERSION_DEFAULT;
    long ConnectTimeoutMs = 0; // 0: libcurl's default
    IdleLimit Idle;
};

struct ExchangeResult {
    CURLcode Code = CURLE_OK;
    std::string errorText; // libcurl's own explanation when Code is not CURLE_OK
    bool IdleTimedOut = false;

    long Status = 0;
    std::string StatusLine; // of the last response, without CR LF
    std::vector<std::string> HeaderLines; // of the last response, without CR LF
    std::string Body; // content coding undone
    std::string RedirectUrl; // Location of a 3xx response, made absolute

    bool failed() const { return Code != CURLE_OK || IdleTimedOut; }
    // The value of the first header of that name, trimmed; empty when there is none.
    std::string header(std::string_view name) const;
};

// Performs the exchange on the calling thread with a handle of its own, released before it
// returns. Failures of the exchange come back in the result; an error raised while the response
// was read (such as a body that does not decode) is raised again here.
ExchangeResult performExchange(const ExchangeRequest& request);

} // namespace pollinet
