/*
 * Sends a request, follows its redirects one exchange at a time and returns the decoded text of
 * the last answer or raises an Error. perform keeps the caller's operation for error messages and
 * for reading the answer, while request.method may become GET on the way. Proxy and idle limit are
 * set once and serve the whole chain, but the header lines are built again for each new URL
 * because Host depends on it.
 */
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

constexpr const char* ClientAccept = "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*";
constexpr int RedirectLimit = 5;
constexpr int TimeoutErrorNumber = 8;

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
    lines.push_back(std::string("Accept: ") + ClientAccept);
    if (!options.userAgent.empty())
        lines.push_back("User-Agent: " + options.userAgent);
    // Nothing is merged: a custom "Accept=text/plain" becomes a second Accept line behind the
    // client's own.
    for (const auto& line : options.headerLines)
        if (auto header = parseCustomHeaderLine(line))
            lines.push_back(header->name + ": " + header->value);
    for (auto& cookie : cookieHeaderLines(options.cookieLines))
        lines.push_back(std::move(cookie));
    return lines;
}

CurlProxy proxySetup(const ProxyFields& fields)
{
    CurlProxy proxy;
    if (fields.proxyHost.empty())
        return proxy;
    std::string scheme;
    if (fields.proxyType == "http") {
        scheme = "http";
        proxy.type = CURLPROXY_HTTP;
        // The login is used only when both user and password are filled in; with either empty,
        // neither is set. The SOCKS branches below set no login at all.
        if (!fields.proxyUser.empty() && !fields.proxyPass.empty()) {
            proxy.user = fields.proxyUser;
            proxy.password = fields.proxyPass;
        }
    } else if (fields.proxyType == "socks5") {
        scheme = "socks5";
        proxy.type = CURLPROXY_SOCKS5;
    } else if (fields.proxyType == "socks4a" || fields.proxyType == "socks4") {
        // Both names select plain SOCKS4, with which libcurl resolves the target host itself and
        // gives the proxy an address.
        scheme = "socks4";
        proxy.type = CURLPROXY_SOCKS4;
    } else { // never silently go out without the proxy the user asked for
        throw Error("EProxyError", "Unknown proxy type \"" + fields.proxyType + "\"");
    }
    proxy.address = scheme + "://" + fields.proxyHost + ":" + fields.proxyPort;
    return proxy;
}

// "HTTP/1.1 404 Not Found" gives "Not Found".
std::string reasonPhrase(const std::string& statusLine)
{
    size_t first = statusLine.find(' ');
    if (first == std::string::npos)
        return {};
    size_t second = statusLine.find(' ', first + 1);
    // A status line without a phrase, such as "HTTP/2 404", has no second space and gives an empty
    // text.
    return second == std::string::npos ? std::string() : statusLine.substr(second + 1);
}

[[noreturn]] void raiseFailure(HttpMethod method, const ExchangeResult& result)
{
    std::string prefix = std::string(requestName(method)) + ": Error# ";
    // Idle and libcurl time-outs share one message, "httpGET: Error# 8Request aborted on timeout"
    // for a GET. The text follows the number directly, with no space, as it does in the other
    // failure messages here.
    if (result.idleTimedOut || result.code == CURLE_OPERATION_TIMEDOUT)
        throw Error("EHttpException",
            prefix + std::to_string(TimeoutErrorNumber) + "Request aborted on timeout");
    throw Error("EHttpException", prefix + std::to_string(result.code) + result.errorText);
}

// A 300, or an answer without a redirect target, does not count, so perform treats it as final.
bool isRedirect(const ExchangeResult& response)
{
    return response.status >= 301 && response.status <= 308 && !response.redirectUrl.empty();
}

} // namespace

std::string Generation3Transport::perform(HttpMethod operation, const std::string& url,
    const ProxyFields& proxy, std::string body, const CallSettings& settings)
{
    const RequestOptions& options = settings.options;
    ExchangeRequest request;
    request.method = operation;
    request.url = url;
    request.headerLines = requestHeaders(url, options);
    request.body = std::move(body);
    request.proxy = proxySetup(proxy);
    request.idle = { idleTimeoutSeconds(options.connectTimeoutText) * 1000, true, true };

    // redirects holds the number already followed. The values 0 to 4 allow another, so a sixth
    // redirect answer is not followed and its content is returned as the result.
    for (int redirects = 0;; ++redirects) {
        ExchangeResult response = performExchange(request);
        if (response.failed())
            raiseFailure(operation, response);
        if (isRedirect(response) && redirects < RedirectLimit) {
            // A 301 or 302 turns only a POST into a GET, and a 303 turns anything but a HEAD into
            // one. A 307 or 308 repeats the method with its body.
            bool becomesGet = (request.method == HttpMethod::Post
                                  && (response.status == 301 || response.status == 302))
                || (response.status == 303 && request.method != HttpMethod::Head);
            if (becomesGet) {
                request.method = HttpMethod::Get;
                request.body.clear();
            }
            request.url = response.redirectUrl;
            request.headerLines = requestHeaders(request.url, options);
            continue;
        }
        // A further redirect answer ends the request as it is, like any other 3xx.
        if (response.status >= 400 && response.status != 401 && response.status != 407)
            throw Error("EHttpException",
                std::string(requestName(operation)) + ": Status# " + std::to_string(response.status)
                    + reasonPhrase(response.statusLine));
        if (operation == HttpMethod::Head) {
            // The status line is put in front, so the text of a HEAD opens with it and the header
            // lines follow.
            response.headerLines.insert(response.headerLines.begin(), response.statusLine);
            return textWithUtf8Fallback(joinLinesCrLf(response.headerLines));
        }
        // Answers with status 401 or 407 also end here: the check above lets them pass, and their
        // bodies are returned like that of a 200.
        return textWithUtf8Fallback(std::move(response.body));
    }
}

long idleTimeoutSeconds(const std::string& connectTimeoutText)
{
    long milliseconds = integerOr(connectTimeoutText, 10000);
    // Rounds up: 1 and 1000 both give 1 second, 1001 gives 2. Zero and negative numbers give 0,
    // which the next line replaces with 30.
    long seconds = milliseconds > 0 ? (milliseconds + 999) / 1000 : 0;
    return seconds > 0 ? seconds : 30;
}

} // namespace pollinet
