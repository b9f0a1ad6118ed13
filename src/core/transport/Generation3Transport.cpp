#include "core/transport/Generation3Transport.h"

#include "core/common/Error.h"
#include "core/common/Text.h"
#include "core/transport/CurlExchange.h"
#include "core/transport/CustomHeaderLines.h"
#include "core/transport/HostHeader.h"
#include "core/transport/IntegerText.h"
#include "core/transport/ResponseText.h"

namespace pollinet {

namespace {

constexpr const char* clientAccept = "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*";
constexpr int redirectLimit = 5;
constexpr int timeoutErrorNumber = 8;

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

// The client's own lines first, then every custom line in addition, then the cookies.
std::vector<std::string> requestHeaders(const std::string& url, const RequestOptions& options)
{
    std::vector<std::string> lines;
    if (auto host = hostHeaderValue(url))
        lines.push_back("Host: " + *host);
    lines.push_back(std::string("Accept: ") + clientAccept);
    if (!options.UserAgent.empty())
        lines.push_back("User-Agent: " + options.UserAgent);
    for (const auto& line : options.HeaderLines)
        if (auto header = parseCustomHeaderLine(line))
            lines.push_back(header->Name + ": " + header->Value);
    for (auto& cookie : cookieHeaderLines(options.CookieLines))
        lines.push_back(std::move(cookie));
    return lines;
}

CurlProxy proxySetup(const ProxyFields& fields)
{
    CurlProxy proxy;
    if (fields.ProxyHost.empty())
        return proxy;
    std::string scheme;
    if (fields.ProxyType == "http") {
        scheme = "http";
        proxy.Type = CURLPROXY_HTTP;
        if (!fields.ProxyUser.empty() && !fields.ProxyPass.empty()) {
            proxy.User = fields.ProxyUser;
            proxy.Password = fields.ProxyPass;
        }
    } else if (fields.ProxyType == "socks5") {
        scheme = "socks5";
        proxy.Type = CURLPROXY_SOCKS5;
    } else if (fields.ProxyType == "socks4a" || fields.ProxyType == "socks4") {
        scheme = "socks4";
        proxy.Type = CURLPROXY_SOCKS4;
    } else { // never silently go out without the proxy the user asked for
        throw Error("EProxyError", "Unknown proxy type \"" + fields.ProxyType + "\"");
    }
    proxy.Address = scheme + "://" + fields.ProxyHost + ":" + fields.ProxyPort;
    return proxy;
}

// "HTTP/1.1 404 Not Found" gives "Not Found".
std::string reasonPhrase(const std::string& statusLine)
{
    size_t first = statusLine.find(' ');
    if (first == std::string::npos)
        return {};
    size_t second = statusLine.find(' ', first + 1);
    return second == std::string::npos ? std::string() : statusLine.substr(second + 1);
}

[[noreturn]] void raiseFailure(HttpMethod method, const ExchangeResult& result)
{
    std::string prefix = std::string(requestName(method)) + ": Error# ";
    if (result.IdleTimedOut || result.Code == CURLE_OPERATION_TIMEDOUT)
        throw Error("EHttpException",
            prefix + std::to_string(timeoutErrorNumber) + "Request aborted on timeout");
    throw Error("EHttpException", prefix + std::to_string(result.Code) + result.errorText);
}

bool isRedirect(const ExchangeResult& response)
{
    return response.Status >= 301 && response.Status <= 308 && !response.RedirectUrl.empty();
}

} // namespace

std::string Generation3Transport::perform(HttpMethod operation, const std::string& url,
    const ProxyFields& proxy, std::string body, const CallSettings& settings)
{
    const RequestOptions& options = settings.Options;
    ExchangeRequest request;
    request.Method = operation;
    request.Url = url;
    request.HeaderLines = requestHeaders(url, options);
    request.Body = std::move(body);
    request.Proxy = proxySetup(proxy);
    request.Idle = { idleTimeoutSeconds(options.ConnectTimeoutText) * 1000, true, true };

    for (int redirects = 0;; ++redirects) {
        ExchangeResult response = performExchange(request);
        if (response.failed())
            raiseFailure(operation, response);
        if (isRedirect(response) && redirects < redirectLimit) {
            bool becomesGet = (request.Method == HttpMethod::Post
                                  && (response.Status == 301 || response.Status == 302))
                || (response.Status == 303 && request.Method != HttpMethod::Head);
            if (becomesGet) {
                request.Method = HttpMethod::Get;
                request.Body.clear();
            }
            request.Url = response.RedirectUrl;
            request.HeaderLines = requestHeaders(request.Url, options);
            continue;
        }
        // A further redirect answer ends the request as it is, like any other 3xx.
        if (response.Status >= 400 && response.Status != 401 && response.Status != 407)
            throw Error("EHttpException",
                std::string(requestName(operation)) + ": Status# " + std::to_string(response.Status)
                    + reasonPhrase(response.StatusLine));
        if (operation == HttpMethod::Head) {
            response.HeaderLines.insert(response.HeaderLines.begin(), response.StatusLine);
            return textWithUtf8Fallback(joinLinesCrLf(response.HeaderLines));
        }
        return textWithUtf8Fallback(std::move(response.Body));
    }
}

long idleTimeoutSeconds(const std::string& connectTimeoutText)
{
    long milliseconds = integerOr(connectTimeoutText, 10000);
    long seconds = milliseconds > 0 ? (milliseconds + 999) / 1000 : 0;
    return seconds > 0 ? seconds : 30;
}

} // namespace pollinet
