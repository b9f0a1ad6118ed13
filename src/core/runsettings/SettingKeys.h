#pragma once

#include "core/response/ResultOutput.h"
#include "core/response/XPathExtraction.h"
#include "core/settings/SettingKeyKinds.h"
#include "core/transport/RequestChoices.h"
#include "core/transport/Transport.h"

#include <array>
#include <tuple>

namespace pollinet {

// The longest time-out, delay or time limit of a request, in milliseconds (eleven days).
inline constexpr int LongestWaitMs = 999999999;

namespace keys {

// Every key of the section "Settings", once, with its default and its value words or range. Front
// ends reach the stored options only through these constants and SettingsStore, so no key name,
// default or limit is written twice.

// The keys a run reads. Its request:
inline constexpr WordKey<HttpMethod, 3> Method { "Method", { "GET", "POST", "HEAD" },
    HttpMethod::Get };
inline constexpr TextKey UserAgent { "Agent" }; // empty selects the second entry of the agent list
// The connection and response time-outs, in milliseconds.
inline constexpr IntegerKey ConnectionTimeout { "ConnectionTimeout", DefaultTimeoutMs, 1,
    LongestWaitMs };
inline constexpr IntegerKey ResponseTimeout { "ResponseTimeout", DefaultTimeoutMs, 1,
    LongestWaitMs };
inline constexpr WordKey<pollinet::BackEnd, 2> BackEnd { "OpenSSL", { "1", "3" },
    pollinet::BackEnd::OpenSslV1 };
inline constexpr WordKey<pollinet::ProxyType, 4> ProxyType { "ProxyType",
    { "HTTP", "SOCKS5", "SOCKS4A", "SOCKS4" }, pollinet::ProxyType::Http };
// The largest decoded response body a request takes, in megabytes; 0: no limit.
inline constexpr IntegerKey MaxResponseMegabytes { "MaxResponseMB", DefaultMaxResponseMegabytes, 0,
    999999 };
// The pause between the requests of a single-threaded run, in milliseconds.
inline constexpr IntegerKey Delay { "Delay", 100, 0, LongestWaitMs };
// The switches it reads live:
inline constexpr SwitchKey ShowErrors { "ShowErrors", true };
inline constexpr SwitchKey FollowRedirects { "FollowRedirects", true };
inline constexpr SwitchKey ConvertToUtf8 { "ConvertResultsToUTF8", false };
// Off: every request has a connection of its own, as the server is asked to close it.
inline constexpr SwitchKey ReuseConnections { "ReuseConnections", false };
// Its threads:
inline constexpr SwitchKey MultiThreaded { "MultiThreaded", false };
// 0 automatic, else a custom count from 1.
inline constexpr IntegerKey ThreadCount { "MultiThreads", 0, 0, 9999 };
inline constexpr SwitchKey ClassicEngine { "ClassicMultiThreads", false };
// Its reductions:
inline constexpr TextKey Regex { "RegEx" };
inline constexpr SwitchKey RegexCaseSensitive { "RegExCaseSensitive", false };
inline constexpr SwitchKey RegexIncludeUrl { "RegExIncludeURL", false };
inline constexpr TextKey XPath { "XPath" };
inline constexpr WordKey<pollinet::XPathOutput, 3> XPathOutput { "XPathType",
    { "TagValue", "Tag", "Value" }, pollinet::XPathOutput::TagAndValue };
inline constexpr SwitchKey XPathIncludeUrl { "XPathIncludeURL", false };
// Its output:
inline constexpr WordKey<OutputAction, 4> Action { "Action",
    { "ResultDir", "ResultFile", "ShowResult", "None" }, OutputAction::None };
inline constexpr TextKey ResultDir { "ResultDir" };
inline constexpr TextKey ResultFile { "ResultFile" };
inline constexpr SwitchKey ResultDirIncludeParameters { "ResultDirIncludeParameters", false };
inline constexpr SwitchKey ResultFileIncludeParameters { "ResultFileIncludeParameters", false };

// The window's own keys: the Remember switches and the URL variations' prefixes.
inline constexpr SwitchKey RememberUrlList { "RememberURLList", false };
inline constexpr SwitchKey RememberProxyList { "RememberProxyList", false };
inline constexpr SwitchKey RememberCookieList { "RememberCookieList", false };
inline constexpr SwitchKey RememberCustomHeaders { "RememberCustomHeaders", false };
inline constexpr SwitchKey PrefixHttp { "PrefixHttp", false };
inline constexpr SwitchKey PrefixHttps { "PrefixHttps", false };
inline constexpr SwitchKey PrefixWww { "PrefixWww", false };

// The addresses of the maker's services.
inline constexpr AddressKey FeedbackHost { "FeedbackHost", "feedback.pollinet.example" };
inline constexpr AddressKey HomePage { "HomePage", "https://www.pollinet.example/" };
inline constexpr AddressKey AcknowledgementsPage { "AcknowledgementsPage",
    "https://www.pollinet.example/acknowledgements" };
inline constexpr AddressKey UninstallPage { "UninstallPage",
    "https://www.pollinet.example/uninstall" };
// The Online Help page is this base, the product name in lower case with hyphens, and "/".
inline constexpr AddressKey HelpSite { "HelpSite", "https://www.pollinet.example/help/" };

// The keys a run reads and the window's own, each in the order above; the runner's settings
// check goes through the former.
inline constexpr std::tuple RunKeys { &Method, &UserAgent, &ConnectionTimeout, &ResponseTimeout,
    &BackEnd, &ProxyType, &MaxResponseMegabytes, &Delay, &ShowErrors, &FollowRedirects,
    &ConvertToUtf8, &ReuseConnections, &MultiThreaded, &ThreadCount, &ClassicEngine, &Regex,
    &RegexCaseSensitive, &RegexIncludeUrl, &XPath, &XPathOutput, &XPathIncludeUrl, &Action,
    &ResultDir, &ResultFile, &ResultDirIncludeParameters, &ResultFileIncludeParameters };
inline constexpr std::tuple WindowKeys { &RememberUrlList, &RememberProxyList, &RememberCookieList,
    &RememberCustomHeaders, &PrefixHttp, &PrefixHttps, &PrefixWww };

// Every key name of the options (the addresses aside).
inline constexpr auto AllNames
    = std::apply([](const auto*... key) { return std::array { key->name... }; },
        std::tuple_cat(RunKeys, WindowKeys));

} // namespace keys

} // namespace pollinet
