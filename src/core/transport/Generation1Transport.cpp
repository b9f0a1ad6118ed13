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

constexpr const char* clientAccept
    = "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
constexpr const char* clientAcceptEncoding = "deflate, gzip, identity";
// A redirect is followed while the count of redirects is below this: eight at most.
constexpr int redirectCountLimit = 9;
constexpr int defaultTimeoutMs = 10000;

bool sameName(const std::string& a, const std::string& b)
{
    return asciiLower(a) == asciiLower(b);
}

// The client fills Host, Accept, Accept-Encoding and (when set) User-Agent itself; the first
// custom line of such a name carries the client's value instead of its own.
std::vector<std::string> requestHeaders(const std::string& url, const RequestOptions& options)
{
    std::vector<CustomHeader> custom;
    for (const auto& line : options.HeaderLines)
        if (auto header = parseCustomHeaderLine(line))
            custom.push_back(std::move(*header));

    std::vector<CustomHeader> client;
    if (auto host = hostHeaderValue(url))
        client.push_back({ "Host", *host });
    client.push_back({ "Accept", clientAccept });
    client.push_back({ "Accept-Encoding", clientAcceptEncoding });
    if (!options.UserAgent.empty())
        client.push_back({ "User-Agent", options.UserAgent });

    std::vector<std::string> lines;
    for (const auto& own : client) {
        auto same = std::find_if(custom.begin(), custom.end(),
            [&](const CustomHeader& header) { return sameName(header.Name, own.Name); });
        if (same != custom.end())
            same->Value = own.Value;
        else
            lines.push_back(own.Name + ": " + own.Value);
    }
    for (const auto& header : custom)
        lines.push_back(header.Name + ": " + header.Value);
    for (auto& cookie : cookieHeaderLines(options.CookieLines))
        lines.push_back(std::move(cookie));
    return lines;
}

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
    if (fields.ProxyHost.empty())
        return proxy;
    proxy.Address = fields.ProxyHost;
    if (fields.ProxyType == "http") {
        proxy.Type = CURLPROXY_HTTP;
        proxy.Port = proxyPort(fields.ProxyPort, 8080);
    } else {
        if (fields.ProxyType == "socks5")
            proxy.Type = CURLPROXY_SOCKS5_HOSTNAME;
        else if (fields.ProxyType == "socks4a")
            proxy.Type = CURLPROXY_SOCKS4A;
        else if (fields.ProxyType == "socks4")
            proxy.Type = CURLPROXY_SOCKS4;
        else // never silently go out without the proxy the user asked for
            throw Error("EProxyError", "Unknown proxy type \"" + fields.ProxyType + "\"");
        proxy.Port = proxyPort(fields.ProxyPort, 1080);
    }
    if (!fields.ProxyUser.empty()) {
        proxy.User = fields.ProxyUser;
        proxy.Password = fields.ProxyPass;
    }
    return proxy;
}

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
    if (result.IdleTimedOut)
        throw Error("EIdReadTimeout", "Read timed out.");
    if (result.Code == CURLE_OPERATION_TIMEDOUT) // only the connect time-out is left to libcurl
        throw Error("EIdConnectTimeout", "Connect timed out.");
    throw Error(failureKind(result.Code), result.errorText);
}

} // namespace

std::string Generation1Transport::perform(HttpMethod operation, const std::string& url,
    const ProxyFields& proxy, std::string body, const CallSettings& settings)
{
    const RequestOptions& options = settings.Options;
    const bool followRedirects = settings.Switches.followRedirects.load();
    const bool convertToUtf8 = settings.Switches.convertToUtf8.load();

    ExchangeRequest request;
    request.Method = operation;
    request.Url = url;
    request.HeaderLines = requestHeaders(url, options);
    request.Body = std::move(body);
    request.Proxy = proxySetup(proxy);
    request.SslVersion = static_cast<long>(CURL_SSLVERSION_TLSv1_0)
        | static_cast<long>(CURL_SSLVERSION_MAX_TLSv1_2);
    request.ConnectTimeoutMs = std::max(integerOr(options.ConnectTimeoutText, defaultTimeoutMs), 0);
    request.Idle.Milliseconds
        = std::max(integerOr(options.ResponseTimeoutText, defaultTimeoutMs), 0);

    int redirectCount = 0;
    for (;;) {
        ExchangeResult response = performExchange(request);
        if (response.failed())
            raiseFailure(response);
        bool redirect = response.Status >= 300 && response.Status <= 399 && response.Status != 304
            && !response.RedirectUrl.empty();
        if (redirect) {
            if (!followRedirects || ++redirectCount >= redirectCountLimit)
                return {}; // an unfollowed redirect is an empty success
            request.Url = response.RedirectUrl;
            request.HeaderLines = requestHeaders(request.Url, options);
            if (response.Status == 303) {
                request.Method = HttpMethod::Get;
                request.Body.clear();
            }
            continue;
        }
        if (response.Status < 200 || response.Status > 299)
            throw Error("EIdHTTPProtocolException", response.StatusLine);

        std::string text = operation == HttpMethod::Head
            ? latin1ToUtf8(joinLinesCrLf(response.HeaderLines))
            : textByDeclaredCharset(std::move(response.Body), response.header("Content-Type"));
        if (convertToUtf8)
            return convertedToUtf8(std::move(text));
        return text;
    }
}

} // namespace pollinet
