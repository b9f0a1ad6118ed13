#include "core/common/Error.h"
#include "core/common/ErrorKinds.h"
#include "core/common/IntegerText.h"
#include "core/common/Text.h"
#include "core/transport/BackEndProfile.h"
#include "core/transport/CharsetDecoding.h"
#include "core/transport/ResponseText.h"

#include <algorithm>

namespace pollinet {

namespace {

// The OpenSSL v1 back end ("OpenSSL v1") -------------------------------------------------------

void openSslV1Timeouts(ExchangeRequest& request, const RequestOptions& options)
{
    request.connectTimeoutMs = std::max<long>(static_cast<long>(options.connectTimeout.count()), 0);
    request.idle.milliseconds
        = std::max<long>(static_cast<long>(options.responseTimeout.count()), 0);
}

// Gives the port as a number for libcurl. The fallback goes through the same range check as the
// user's text, and a result outside 1 to 65535 raises a proxy error.
long proxyPort(const std::string& text, int fallback)
{
    int port = integerOr(text, fallback);
    if (port < 1 || port > 65535)
        throw Error(errorkind::Proxy, "Invalid proxy port " + text);
    return port;
}

CurlProxy openSslV1Proxy(const ProxyFields& fields)
{
    CurlProxy proxy;
    proxy.address = fields.host;
    switch (fields.type) {
    case ProxyType::Http:
        proxy.type = CURLPROXY_HTTP;
        proxy.port = proxyPort(fields.port, 8080);
        break;
    case ProxyType::Socks5:
        proxy.type = CURLPROXY_SOCKS5_HOSTNAME;
        proxy.port = proxyPort(fields.port, 1080);
        break;
    case ProxyType::Socks4A:
        proxy.type = CURLPROXY_SOCKS4A;
        proxy.port = proxyPort(fields.port, 1080);
        break;
    case ProxyType::Socks4:
        proxy.type = CURLPROXY_SOCKS4;
        proxy.port = proxyPort(fields.port, 1080);
        break;
    }
    if (!fields.user.empty()) {
        proxy.user = fields.user;
        proxy.password = fields.password;
    }
    return proxy;
}

bool openSslV1IsRedirect(long status)
{
    return status >= 300 && status <= 399 && status != 304;
}

bool followsWhenSwitchedOn(const TransportSwitches& switches)
{
    return switches.followRedirects.load();
}

HttpMethod openSslV1MethodAfter(HttpMethod method, long status)
{
    return status == 303 ? HttpMethod::Get : method;
}

bool openSslV1StatusFails(long status)
{
    return status < 200 || status > 299;
}

std::string openSslV1FailureKind(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        return errorkind::Socket;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_PROXY:
        return errorkind::Proxy;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CLIENTCERT:
    case CURLE_USE_SSL_FAILED:
        return errorkind::Tls;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return errorkind::Url;
    default:
        return errorkind::Curl;
    }
}

[[noreturn]] void openSslV1ExchangeFailure(HttpMethod, const ExchangeResult& response)
{
    if (response.idleTimedOut)
        throw Error(errorkind::ReadTimeout, "Read timed out.");
    if (response.code == CURLE_OPERATION_TIMEDOUT) // only the connect time-out is left to libcurl
        throw Error(errorkind::ConnectTimeout, "Connect timed out.");
    throw Error(openSslV1FailureKind(response.code), response.errorText);
}

[[noreturn]] void openSslV1StatusFailure(HttpMethod, const ExchangeResult& response)
{
    throw Error(errorkind::HttpProtocol, response.statusLine);
}

std::string openSslV1Text(
    HttpMethod method, ExchangeResult& response, const TransportSwitches& switches)
{
    std::string text = method == HttpMethod::Head
        ? latin1ToUtf8(joinLinesCrLf(response.headerLines))
        : textByDeclaredCharset(std::move(response.body), response.header("Content-Type"));
    return switches.convertToUtf8.load() ? convertedToUtf8(std::move(text)) : text;
}

// The OpenSSL v3 back end ("OpenSSL v3") -------------------------------------------------------

constexpr long TimeoutErrorNumber = 8;

// The request's name as it begins this back end's failure messages.
const char* requestName(HttpMethod method)
{
    switch (method) {
    case HttpMethod::Post:
        return "httpPOST";
    case HttpMethod::Head:
        return "httpHEAD";
    case HttpMethod::Get:
        break;
    }
    return "httpGET";
}

void openSslV3Timeouts(ExchangeRequest& request, const RequestOptions& options)
{
    request.idle = { idleTimeoutSeconds(options.connectTimeout) * 1000, true, true };
}

CurlProxy openSslV3Proxy(const ProxyFields& fields)
{
    CurlProxy proxy;
    std::string scheme;
    switch (fields.type) {
    case ProxyType::Http:
        scheme = "http";
        proxy.type = CURLPROXY_HTTP;
        if (!fields.user.empty() && !fields.password.empty()) {
            proxy.user = fields.user;
            proxy.password = fields.password;
        }
        break;
    case ProxyType::Socks5:
        scheme = "socks5";
        proxy.type = CURLPROXY_SOCKS5;
        break;
    case ProxyType::Socks4A:
    case ProxyType::Socks4:
        scheme = "socks4";
        proxy.type = CURLPROXY_SOCKS4;
        break;
    }
    proxy.address = scheme + "://" + fields.host + ":" + fields.port;
    return proxy;
}

bool openSslV3IsRedirect(long status)
{
    return status >= 301 && status <= 308;
}

bool followsAlways(const TransportSwitches&)
{
    return true;
}

HttpMethod openSslV3MethodAfter(HttpMethod method, long status)
{
    if (method == HttpMethod::Post && (status == 301 || status == 302))
        return HttpMethod::Get;
    if (status == 303 && method != HttpMethod::Head)
        return HttpMethod::Get;
    return method;
}

bool openSslV3StatusFails(long status)
{
    return status >= 400 && status != 401 && status != 407;
}

// "HTTP/1.1 404 Not Found" gives "Not Found".
std::string reasonPhrase(const std::string& statusLine)
{
    size_t first = statusLine.find(' ');
    if (first == std::string::npos)
        return {};
    // The phrase starts after the second space. A line such as "HTTP/2 404" has only one, which
    // gives an empty phrase.
    size_t second = statusLine.find(' ', first + 1);
    return second == std::string::npos ? std::string() : statusLine.substr(second + 1);
}

[[noreturn]] void openSslV3ExchangeFailure(HttpMethod method, const ExchangeResult& response)
{
    std::string prefix = std::string(requestName(method)) + ": Error# ";
    // Both kinds of time-out share one number and text. The parts are joined without a space:
    // "httpGET: Error# 8Request aborted on timeout".
    if (response.idleTimedOut || response.code == CURLE_OPERATION_TIMEDOUT)
        throw Error(errorkind::HttpClient,
            prefix + std::to_string(TimeoutErrorNumber) + "Request aborted on timeout");
    throw Error(errorkind::HttpClient, prefix + std::to_string(response.code) + response.errorText);
}

[[noreturn]] void openSslV3StatusFailure(HttpMethod method, const ExchangeResult& response)
{
    // A 404 to a GET reads "httpGET: Status# 404Not Found", again with no space after the number.
    throw Error(errorkind::HttpClient,
        std::string(requestName(method)) + ": Status# " + std::to_string(response.status)
            + reasonPhrase(response.statusLine));
}

std::string openSslV3Text(HttpMethod method, ExchangeResult& response, const TransportSwitches&)
{
    if (method == HttpMethod::Head) {
        response.headerLines.insert(response.headerLines.begin(), response.statusLine);
        return textWithUtf8Fallback(joinLinesCrLf(response.headerLines));
    }
    return textWithUtf8Fallback(std::move(response.body));
}

// The two profiles -----------------------------------------------------------------------------

const BackEndProfile OpenSslV1 {
    .tlsVersions
    = static_cast<long>(CURL_SSLVERSION_TLSv1_0) | static_cast<long>(CURL_SSLVERSION_MAX_TLSv1_2),
    .accept = "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8",
    .acceptEncoding = "deflate, gzip, identity",
    .clientHeadersWin = true,
    .applyTimeouts = openSslV1Timeouts,
    .proxySetup = openSslV1Proxy,
    .isRedirect = openSslV1IsRedirect,
    .followsRedirects = followsWhenSwitchedOn,
    .redirectLimit = 8,
    .methodAfterRedirect = openSslV1MethodAfter,
    .unfollowedRedirectIsEmpty = true,
    .statusFails = openSslV1StatusFails,
    .raiseStatusFailure = openSslV1StatusFailure,
    .raiseExchangeFailure = openSslV1ExchangeFailure,
    .responseText = openSslV1Text,
};

const BackEndProfile OpenSslV3 {
    .tlsVersions = CURL_SSLVERSION_DEFAULT,
    .accept = "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*",
    .acceptEncoding = nullptr,
    .clientHeadersWin = false,
    .applyTimeouts = openSslV3Timeouts,
    .proxySetup = openSslV3Proxy,
    .isRedirect = openSslV3IsRedirect,
    .followsRedirects = followsAlways,
    .redirectLimit = 5,
    .methodAfterRedirect = openSslV3MethodAfter,
    .unfollowedRedirectIsEmpty = false,
    .statusFails = openSslV3StatusFails,
    .raiseStatusFailure = openSslV3StatusFailure,
    .raiseExchangeFailure = openSslV3ExchangeFailure,
    .responseText = openSslV3Text,
};

} // namespace

const BackEndProfile& profileOf(BackEnd backEnd)
{
    return backEnd == BackEnd::OpenSslV3 ? OpenSslV3 : OpenSslV1;
}

long idleTimeoutSeconds(std::chrono::milliseconds connectTimeout)
{
    long milliseconds = static_cast<long>(connectTimeout.count());
    // Adding 999 rounds up: 10000 ms gives 10 seconds and 10001 ms gives 11. A positive time-out
    // gives at least 1, so the 30 below is reached only from 0 or less.
    long seconds = milliseconds > 0 ? (milliseconds + 999) / 1000 : 0;
    return seconds > 0 ? seconds : 30;
}

} // namespace pollinet
