/*
 * Runs a request and its redirects as a chain of single exchanges and turns the last answer into
 * text or an Error. perform fills one ExchangeRequest and reuses it: a redirect replaces the URL
 * and the header lines and, for a 303, the method and body, while proxy, TLS range and time-outs
 * stay as first set. The caller's operation is kept apart from request.method because it decides
 * how the final answer is read. Both switches are read once at the start, so flipping one during a
 * call does not affect that call.
 */
#include "core/transport/Generation1Transport.h"

#include "core/common/Error.h"
#include "core/common/Text.h"
#include "core/transport/CharsetDecoding.h"
#include "core/transport/CurlExchange.h"
#include "core/transport/CustomHeaderLines.h"
#include "core/transport/HostHeader.h"
#include "core/transport/IntegerText.h"
#include "core/transport/ResponseText.h"

#include <algorithm>

namespace pollinet {

namespace {

constexpr const char* ClientAccept
    = "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
constexpr const char* ClientAcceptEncoding = "deflate, gzip, identity";
// A redirect is followed while the count of redirects is below this: eight at most.
constexpr int RedirectCountLimit = 9;
constexpr int DefaultTimeoutMs = 10000;

// HTTP header names ignore case, so a custom "accept" has to meet the client's "Accept".
bool sameName(const std::string& a, const std::string& b)
{
    return asciiLower(a) == asciiLower(b);
}

// The client fills Host, Accept, Accept-Encoding and (when set) User-Agent itself; the first
// custom line of such a name carries the client's value instead of its own.
std::vector<std::string> requestHeaders(const std::string& url, const RequestOptions& options)
{
    std::vector<CustomHeader> custom;
    for (const auto& line : options.headerLines)
        if (auto header = parseCustomHeaderLine(line))
            custom.push_back(std::move(*header));

    std::vector<CustomHeader> client;
    if (auto host = hostHeaderValue(url))
        client.push_back({ "Host", *host });
    client.push_back({ "Accept", ClientAccept });
    client.push_back({ "Accept-Encoding", ClientAcceptEncoding });
    if (!options.userAgent.empty())
        client.push_back({ "User-Agent", options.userAgent });

    std::vector<std::string> lines;
    for (const auto& own : client) {
        // A match keeps the custom line's spelling and place and changes only its value:
        // "accept=text/plain" goes out as "accept: " plus ClientAccept, among the custom lines.
        // Only the first match is changed; a second custom line of that name keeps its own value
        // and is sent too.
        auto same = std::find_if(custom.begin(), custom.end(),
            [&](const CustomHeader& header) { return sameName(header.name, own.name); });
        if (same != custom.end())
            same->value = own.value;
        else
            lines.push_back(own.name + ": " + own.value);
    }
    for (const auto& header : custom)
        lines.push_back(header.name + ": " + header.value);
    for (auto& cookie : cookieHeaderLines(options.cookieLines))
        lines.push_back(std::move(cookie));
    return lines;
}

// The fallback serves only a text that is no integer. A number outside 1 to 65535, such as "0" or
// "70000", raises instead of being replaced.
long proxyPort(const std::string& text, int fallback)
{
    int port = integerOr(text, fallback);
    if (port < 1 || port > 65535)
        throw Error("EProxyError", "Invalid proxy port " + text);
    return port;
}

CurlProxy proxySetup(const ProxyFields& fields)
{
    CurlProxy proxy;
    // Without a host the other proxy fields are not looked at, so an unknown type or a bad port
    // raises nothing here.
    if (fields.proxyHost.empty())
        return proxy;
    proxy.address = fields.proxyHost;
    if (fields.proxyType == "http") {
        proxy.type = CURLPROXY_HTTP;
        proxy.port = proxyPort(fields.proxyPort, 8080);
    } else {
        // With socks5 and socks4a as set here the proxy resolves the target's host name; with
        // socks4 libcurl resolves it locally and sends the proxy an address.
        if (fields.proxyType == "socks5")
            proxy.type = CURLPROXY_SOCKS5_HOSTNAME;
        else if (fields.proxyType == "socks4a")
            proxy.type = CURLPROXY_SOCKS4A;
        else if (fields.proxyType == "socks4")
            proxy.type = CURLPROXY_SOCKS4;
        else // never silently go out without the proxy the user asked for
            throw Error("EProxyError", "Unknown proxy type \"" + fields.proxyType + "\"");
        proxy.port = proxyPort(fields.proxyPort, 1080);
    }
    // The user name decides: a password without one is dropped, while a user without a password is
    // passed on.
    if (!fields.proxyUser.empty()) {
        proxy.user = fields.proxyUser;
        proxy.password = fields.proxyPass;
    }
    return proxy;
}

// Groups libcurl codes by the stage that failed: connection, proxy, TLS or URL. Time-outs have no
// case because raiseFailure deals with them before it calls this; a code not listed becomes
// "ECurlError".
std::string failureKind(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        return "ESocketError";
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_PROXY:
        return "EProxyError";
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
        return "ETlsError";
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return "EUrlError";
    default:
        return "ECurlError";
    }
}

[[noreturn]] void raiseFailure(const ExchangeResult& result)
{
    if (result.idleTimedOut)
        throw Error("EIdReadTimeout", "Read timed out.");
    if (result.code == CURLE_OPERATION_TIMEDOUT) // only the connect time-out is left to libcurl
        throw Error("EIdConnectTimeout", "Connect timed out.");
    throw Error(failureKind(result.code), result.errorText);
}

} // namespace

std::string Generation1Transport::perform(HttpMethod operation, const std::string& url,
    const ProxyFields& proxy, std::string body, const CallSettings& settings)
{
    const RequestOptions& options = settings.options;
    const bool followRedirects = settings.switches.followRedirects.load();
    const bool convertToUtf8 = settings.switches.convertToUtf8.load();

    ExchangeRequest request;
    request.method = operation;
    request.url = url;
    request.headerLines = requestHeaders(url, options);
    request.body = std::move(body);
    request.proxy = proxySetup(proxy);
    // libcurl takes the lowest and the highest TLS version in one option, the highest in the upper
    // bits, so the two constants are joined with "|".
    request.sslVersion = static_cast<long>(CURL_SSLVERSION_TLSv1_0)
        | static_cast<long>(CURL_SSLVERSION_MAX_TLSv1_2);
    // A text that is no integer gives 10000 ms, and a negative number is raised to 0.
    request.connectTimeoutMs = std::max(integerOr(options.connectTimeoutText, DefaultTimeoutMs), 0);
    request.idle.milliseconds
        = std::max(integerOr(options.responseTimeoutText, DefaultTimeoutMs), 0);

    int redirectCount = 0;
    for (;;) {
        ExchangeResult response = performExchange(request);
        if (response.failed())
            raiseFailure(response);
        // A 304, or a 3xx without a target, is not a redirect here. It reaches the status check
        // below and raises, since only 200 to 299 passes there.
        bool redirect = response.status >= 300 && response.status <= 399 && response.status != 304
            && !response.redirectUrl.empty();
        if (redirect) {
            // The counter goes up before it is compared: the eighth redirect makes it 8 and is
            // followed, the ninth makes it 9 and ends the call with empty text.
            if (!followRedirects || ++redirectCount >= RedirectCountLimit)
                return {}; // an unfollowed redirect is an empty success
            request.url = response.redirectUrl;
            // Host depends on the URL, so the lines are built again; the old ones would name the
            // previous host to the next server.
            request.headerLines = requestHeaders(request.url, options);
            // Only a 303 changes the method. After a 301, 302, 307 or 308 a POST stays a POST and
            // keeps its body for the next exchange.
            if (response.status == 303) {
                request.method = HttpMethod::Get;
                request.body.clear();
            }
            continue;
        }
        if (response.status < 200 || response.status > 299)
            throw Error("EIdHTTPProtocolException", response.statusLine);

        // HEAD returns the header lines as text, read as Latin-1, and does not consult the
        // declared character set. The test uses operation, so it still holds when a 303 has turned
        // request.method into GET.
        std::string text = operation == HttpMethod::Head
            ? latin1ToUtf8(joinLinesCrLf(response.headerLines))
            : textByDeclaredCharset(std::move(response.body), response.header("Content-Type"));
        if (convertToUtf8)
            return convertedToUtf8(std::move(text));
        return text;
    }
}

} // namespace pollinet
