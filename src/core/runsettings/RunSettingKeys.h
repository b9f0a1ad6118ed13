#pragma once

#include "core/response/ResultOutput.h"
#include "core/response/XPathExtraction.h"
#include "core/settings/SettingKeys.h"
#include "core/transport/RequestChoices.h"

#include <array>

namespace pollinet::keys {

// The keys whose values are a run's choices, stored by these words.
inline constexpr WordKey<pollinet::XPathOutput, 3> XPathOutput { "XPathType",
    { "TagValue", "Tag", "Value" }, pollinet::XPathOutput::TagAndValue };
inline constexpr WordKey<OutputAction, 4> Action { "Action",
    { "ResultDir", "ResultFile", "ShowResult", "None" }, OutputAction::None };
inline constexpr WordKey<pollinet::BackEnd, 2> BackEnd { "OpenSSL", { "1", "3" },
    pollinet::BackEnd::OpenSslV1 };
inline constexpr WordKey<HttpMethod, 3> Method { "Method", { "GET", "POST", "HEAD" },
    HttpMethod::Get };
// The type is written with pollinet:: because inside keys this constant has the same name as the
// enumeration.
inline constexpr WordKey<pollinet::ProxyType, 4> ProxyType { "ProxyType",
    { "HTTP", "SOCKS5", "SOCKS4A", "SOCKS4" }, pollinet::ProxyType::Http };

// Every key name of the options (the addresses aside), in their order in the settings file.
inline constexpr std::array AllNames { Regex.name, RegexCaseSensitive.name, RegexIncludeUrl.name,
    XPath.name, XPathOutput.name, XPathIncludeUrl.name, ResultDir.name, ResultFile.name,
    ResultDirIncludeParameters.name, ResultFileIncludeParameters.name, Action.name,
    ConnectionTimeout.name, ResponseTimeout.name, Delay.name, BackEnd.name, Method.name,
    ProxyType.name, ShowErrors.name, MultiThreaded.name, ThreadCount.name, ClassicEngine.name,
    FollowRedirects.name, ConvertToUtf8.name, ReuseConnections.name, RememberUrlList.name,
    RememberProxyList.name, RememberCookieList.name, RememberCustomHeaders.name, UserAgent.name,
    PrefixHttp.name, PrefixHttps.name, PrefixWww.name, MaxResponseMegabytes.name };

} // namespace pollinet::keys
