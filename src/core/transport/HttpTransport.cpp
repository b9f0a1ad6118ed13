#include "core/transport/HttpTransport.h"

#include "core/common/Error.h"
#include "core/common/ErrorKinds.h"
#include "core/common/PercentEncoding.h"
#include "core/common/Text.h"
#include "core/transport/BackEndProfile.h"
#include "core/transport/CurlExchange.h"
#include "core/transport/CustomHeaderLines.h"
#include "core/transport/HostHeader.h"
#include "core/transport/InternationalHost.h"
#include "core/transport/RedirectCredentials.h"
#include "core/transport/RequestFieldCheck.h"

#include <algorithm>

namespace pollinet {

namespace {

// What libcurl labels a POST body with, unless a custom line names another type.
constexpr const char* FormContentType = "application/x-www-form-urlencoded";

bool namesHeader(const std::vector<CustomHeader>& headers, std::string_view name)
{
    return std::any_of(headers.begin(), headers.end(),
        [&](const CustomHeader& header) { return equalsNoCase(header.name, name); });
}

// The client's own lines (Host first), the custom lines merged as the profile says, then the
// cookie lines. A form's Content-Type is the client's own too: libcurl would leave it out beside a
// custom one. Without reuse the server is asked, last, to close the connection, so that the port
// left waiting afterwards is the server's; a custom Connection line holds instead.
std::vector<std::string> requestHeaders(const BackEndProfile& profile, HttpMethod method,
    const std::string& url, const RequestOptions& options, bool reuseConnection)
{
    std::vector<CustomHeader> client;
    if (auto host = hostHeaderValue(url))
        client.push_back({ "Host", *host });
    if (profile.accept)
        client.push_back({ "Accept", profile.accept });
    if (profile.acceptEncoding)
        client.push_back({ "Accept-Encoding", profile.acceptEncoding });
    if (!options.userAgent.empty())
        client.push_back({ "User-Agent", options.userAgent });

    std::vector<CustomHeader> custom;
    for (const auto& line : options.headerLines)
        if (auto header = parseCustomHeaderLine(line))
            custom.push_back(std::move(*header));

    std::vector<std::string> lines;
    for (const auto& own : client) {
        auto same = profile.clientHeadersWin
            ? std::find_if(custom.begin(), custom.end(),
                [&](const CustomHeader& header) { return equalsNoCase(header.name, own.name); })
            : custom.end();
        if (same != custom.end())
            same->value = own.value;
        else
            lines.push_back(own.name + ": " + own.value);
    }
    if (method == HttpMethod::Post && namesHeader(custom, "Content-Type"))
        lines.push_back(std::string("Content-Type: ") + FormContentType);
    for (const auto& header : custom)
        lines.push_back(header.name + ": " + header.value);
    for (auto& cookie : cookieHeaderLines(options.cookieLines))
        lines.push_back(std::move(cookie));
    if (!reuseConnection && !namesHeader(custom, "Connection"))
        lines.push_back("Connection: close");
    return lines;
}

// Failures on the way, not by an answer: those worth sending again.
bool isNetworkFailure(const ExchangeResult& response)
{
    // The flag alone is enough, whatever libcurl code the stopped exchange carries.
    if (response.idleTimedOut)
        return true;
    switch (response.code) {
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_PROXY:
        return true;
    // TLS and URL errors end up here, and so does a target host that cannot be resolved, whereas
    // an unresolved proxy is in the list above.
    default:
        return false;
    }
}

// The longest Retry-After taken as it is: a day.
constexpr std::int64_t LongestRetryAfterSeconds = 24 * 3600;

// Retry-After as a wait from now: delay-seconds or an HTTP date.
std::optional<std::chrono::milliseconds> retryAfter(const ExchangeResult& response)
{
    const std::string value = response.header("Retry-After");
    if (value.empty())
        return std::nullopt;
    std::int64_t seconds = 0;
    if (std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        for (char c : value) {
            seconds = seconds * 10 + (c - '0');
            // Stopping early keeps a long run of digits from overflowing: "99999999" stops at
            // 99999, which is over 86400, and the return below cuts it to 86400.
            if (seconds > LongestRetryAfterSeconds)
                break;
        }
    } else {
        // curl_getdate gives -1 for a text it cannot read as a date; the header is then treated as
        // absent.
        const time_t when = curl_getdate(value.c_str(), nullptr);
        if (when == -1)
            return std::nullopt;
        const auto left
            = std::chrono::system_clock::from_time_t(when) - std::chrono::system_clock::now();
        // A date already past gives a wait of zero, and one more than a day ahead gives a day.
        // Rounding up keeps a fraction of a millisecond from ending the wait too soon.
        return std::chrono::ceil<std::chrono::milliseconds>(
            std::clamp<std::chrono::system_clock::duration>(left,
                std::chrono::system_clock::duration::zero(),
                std::chrono::seconds(LongestRetryAfterSeconds)));
    }
    return std::chrono::seconds(std::min(seconds, LongestRetryAfterSeconds));
}

// Takes the response's final URL and content type, which nothing reads after the record.
void recordExchange(CallRecord* record, ExchangeResult& response)
{
    if (record == nullptr)
        return;
    record->httpStatus = response.status;
    record->bodyBytes = response.body.size();
    record->networkFailure = response.failed() && isNetworkFailure(response);
    // Of any exchange of the call: a redirect followed after a POST does not unsend it.
    record->requestSent = record->requestSent || response.requestSent;
    record->retryAfter = retryAfter(response);
    record->finalUrl = std::move(response.effectiveUrl);
    record->contentType = std::move(response.contentType);
    record->connectMs = response.connectMicroseconds > 0 || response.requestSent
        ? response.connectMicroseconds / 1000
        : -1;
    record->firstByteMs
        = response.firstByteMicroseconds > 0 ? response.firstByteMicroseconds / 1000 : -1;
    record->wireBytes += response.wireBytes;
}

constexpr size_t Megabyte = 1024 * 1024;

std::string perform(HttpMethod method, const std::string& itemUrl, const ProxyFields& proxy,
    std::string body, const CallSettings& settings)
{
    checkRequestFields(itemUrl, settings.options);
    // Host names go out in their IDNA form, the target's as the proxy's.
    const std::string url = withAsciiHost(itemUrl);
    const BackEndProfile& profile = profileOf(settings.options.backEnd);
    const bool reuse = settings.switches.reuseConnections.load();
    ExchangeRequest request;
    request.method = method;
    request.url = url;
    request.reuseConnection = reuse;
    request.headerLines = requestHeaders(profile, method, url, settings.options, reuse);
    request.body = std::move(body);
    if (!proxy.host.empty()) {
        if (isAscii(proxy.host)) {
            request.proxy = profile.proxySetup(proxy);
        } else {
            ProxyFields asciiProxy = proxy;
            asciiProxy.host = asciiHostName(proxy.host);
            request.proxy = profile.proxySetup(asciiProxy);
        }
    }
    request.sslVersion = profile.tlsVersions;
    profile.applyTimeouts(request, settings.options);
    request.maxBodyBytes
        = static_cast<size_t>(std::max(settings.options.maxResponseMegabytes, 0)) * Megabyte;
    const auto maxTime = settings.options.maxTime;
    if (maxTime.count() > 0)
        request.deadline = std::chrono::steady_clock::now() + maxTime;

    bool leftFirstOrigin = false;
    for (int followed = 0;;) {
        ExchangeResult response = performExchange(request);
        recordExchange(settings.record, response);
        if (response.deadlinePassed)
            throw Error(errorkind::TimeLimit,
                "The request took longer than its time limit of " + std::to_string(maxTime.count())
                    + " ms");
        if (response.failed())
            profile.raiseExchangeFailure(method, response);
        if (profile.isRedirect(response.status) && !response.redirectUrl.empty()) {
            const bool follow
                = profile.followsRedirects(settings.switches) && followed < profile.redirectLimit;
            if (follow) {
                ++followed;
                if (settings.record)
                    settings.record->redirects = followed;
                request.method = profile.methodAfterRedirect(request.method, response.status);
                if (request.method == HttpMethod::Get)
                    request.body.clear();
                request.url = withAsciiHost(response.redirectUrl); // as the item's
                request.headerLines
                    = requestHeaders(profile, request.method, request.url, settings.options, reuse);
                leftFirstOrigin = leftFirstOrigin || !sameOrigin(url, request.url);
                if (leftFirstOrigin)
                    request.headerLines = withoutCredentialLines(std::move(request.headerLines));
                continue;
            }
            if (profile.unfollowedRedirectIsEmpty)
                return {};
        }
        if (profile.statusFails(response.status))
            profile.raiseStatusFailure(method, response);
        if (!response.undecodedReason.empty()) // coded bytes are no text
            throw Error(errorkind::Decompression, response.undecodedReason);
        return profile.responseText(method, response, settings.switches);
    }
}

} // namespace

std::string HttpTransport::httpGet(
    const std::string& url, const ProxyFields& proxy, const CallSettings& settings)
{
    return perform(HttpMethod::Get, url, proxy, {}, settings);
}

std::string HttpTransport::httpPost(const std::string& url, const ProxyFields& proxy,
    const std::vector<std::string>& formFields, const CallSettings& settings)
{
    return perform(HttpMethod::Post, url, proxy, encodeFormBody(formFields), settings);
}

std::string HttpTransport::httpHead(
    const std::string& url, const ProxyFields& proxy, const CallSettings& settings)
{
    return perform(HttpMethod::Head, url, proxy, {}, settings);
}

} // namespace pollinet
