#pragma once

#include "core/response/ResultOutput.h"
#include "core/response/XPathExtraction.h"
#include "core/settings/SettingKeys.h"
#include "core/transport/RequestChoices.h"

#include <array>

namespace pollinet::keys {

// The keys whose values are a run's choices, stored by these words.
inline constexpr WordKey<XPathOutput, 3> XPathType { "XPathType", { "TagValue", "Tag", "Value" },
    XPathOutput::TagAndValue };
inline constexpr WordKey<OutputAction, 4> Action { "Action",
    { "ResultDir", "ResultFile", "ShowResult", "None" }, OutputAction::None };
inline constexpr WordKey<BackEnd, 2> OpenSSL { "OpenSSL", { "1", "3" }, BackEnd::Tls12 };
inline constexpr WordKey<HttpMethod, 3> Method { "Method", { "GET", "POST", "HEAD" },
    HttpMethod::Get };
inline constexpr WordKey<pollinet::ProxyType, 4> ProxyType { "ProxyType",
    { "HTTP", "SOCKS5", "SOCKS4A", "SOCKS4" }, pollinet::ProxyType::Http };

// Every key name of the options (the addresses aside), in their order in the settings file.
inline constexpr std::array AllNames { RegEx.name, RegExCaseSensitive.name, RegExIncludeURL.name,
    XPath.name, XPathType.name, XPathIncludeURL.name, ResultDir.name, ResultFile.name,
    ResultDirIncludeParameters.name, ResultFileIncludeParameters.name, Action.name,
    ConnectionTimeout.name, ResponseTimeout.name, Delay.name, OpenSSL.name, Method.name,
    ProxyType.name, ShowErrors.name, MultiThreaded.name, MultiThreads.name,
    ClassicMultiThreads.name, FollowRedirects.name, ConvertResultsToUTF8.name, ReuseConnections.name, RememberURLList.name,
    RememberProxyList.name, RememberCookieList.name, RememberCustomHeaders.name, Agent.name,
    PrefixHttp.name, PrefixHttps.name, PrefixWww.name, MaxResponseMB.name };

} // namespace pollinet::keys
