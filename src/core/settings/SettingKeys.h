#pragma once

#include <array>
#include <cstddef>

namespace pollinet {

// Every key of the section "Settings", with its default and value words. Front ends reach the
// stored options only through these constants and SettingsStore, so no key name is written twice.
// The keys whose values are a run's choices (method, back end, proxy type, XPath output, action)
// are core/runsettings' (RunSettingKeys.h), beside the types they name.

inline constexpr const char* SettingsSection = "Settings";

// A free text; absent reads as empty.
struct TextKey {
    const char* name;
};

// "ON" / "OFF", compared exactly: a switch that defaults to off is on only on "ON", one that
// defaults to on is off only on "OFF".
struct SwitchKey {
    const char* name;
    bool fallback;
};

// An address of the maker's services. The defaults lie under the reserved ".example" domain, so
// that nothing reaches a server someone else chose until a real address is configured; an absent
// or blank value reads as the default.
struct AddressKey {
    const char* name;
    const char* fallback;
};

// A decimal integer; absent or unreadable gives the default.
struct IntegerKey {
    const char* name;
    int fallback;
};

// One of a fixed list of words, compared exactly; an absent or unlisted word gives the default.
// The enum's values are the positions of the words.
template <class Choice, std::size_t Count> struct WordKey {
    const char* name;
    std::array<const char*, Count> words;
    Choice fallback;
};

namespace keys {

inline constexpr TextKey Regex { "RegEx" };
inline constexpr SwitchKey RegexCaseSensitive { "RegExCaseSensitive", false };
inline constexpr SwitchKey RegexIncludeUrl { "RegExIncludeURL", false };
inline constexpr TextKey XPath { "XPath" };
inline constexpr SwitchKey XPathIncludeUrl { "XPathIncludeURL", false };
inline constexpr TextKey ResultDir { "ResultDir" };
inline constexpr TextKey ResultFile { "ResultFile" };
inline constexpr SwitchKey ResultDirIncludeParameters { "ResultDirIncludeParameters", false };
inline constexpr SwitchKey ResultFileIncludeParameters { "ResultFileIncludeParameters", false };
inline constexpr IntegerKey ConnectionTimeout { "ConnectionTimeout", 10000 };
inline constexpr IntegerKey ResponseTimeout { "ResponseTimeout", 10000 };
inline constexpr IntegerKey Delay { "Delay", 100 };
inline constexpr SwitchKey ShowErrors { "ShowErrors", true };
inline constexpr SwitchKey MultiThreaded { "MultiThreaded", false };
// 0 automatic, else a custom count (core/runsettings/RunLimits.h gives the largest)
inline constexpr IntegerKey ThreadCount { "MultiThreads", 0 };
inline constexpr SwitchKey ClassicEngine { "ClassicMultiThreads", false };
inline constexpr SwitchKey FollowRedirects { "FollowRedirects", true };
inline constexpr SwitchKey ConvertToUtf8 { "ConvertResultsToUTF8", false };
// Off: every request has a connection of its own, as the server is asked to close it.
inline constexpr SwitchKey ReuseConnections { "ReuseConnections", false };
inline constexpr SwitchKey RememberUrlList { "RememberURLList", false };
inline constexpr SwitchKey RememberProxyList { "RememberProxyList", false };
inline constexpr SwitchKey RememberCookieList { "RememberCookieList", false };
inline constexpr SwitchKey RememberCustomHeaders { "RememberCustomHeaders", false };
inline constexpr TextKey UserAgent { "Agent" }; // empty selects the second entry of the agent list
inline constexpr SwitchKey PrefixHttp { "PrefixHttp", false };
inline constexpr SwitchKey PrefixHttps { "PrefixHttps", false };
inline constexpr SwitchKey PrefixWww { "PrefixWww", false };
// The largest decoded response body a request takes, in megabytes; 0: no limit.
inline constexpr IntegerKey MaxResponseMegabytes { "MaxResponseMB", 256 };

inline constexpr AddressKey FeedbackHost { "FeedbackHost", "feedback.pollinet.example" };
inline constexpr AddressKey HomePage { "HomePage", "https://www.pollinet.example/" };
inline constexpr AddressKey AcknowledgementsPage { "AcknowledgementsPage",
    "https://www.pollinet.example/acknowledgements" };
inline constexpr AddressKey UninstallPage { "UninstallPage",
    "https://www.pollinet.example/uninstall" };
// The Online Help page is this base, the product name in lower case with hyphens, and "/".
inline constexpr AddressKey HelpSite { "HelpSite", "https://www.pollinet.example/help/" };

} // namespace keys

} // namespace pollinet
