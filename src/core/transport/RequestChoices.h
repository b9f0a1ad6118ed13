#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace pollinet {

// The choices a request is made with. Settings store them by the words of
// core/runsettings/SettingKeys.h.

enum class HttpMethod { Get, Post, Head };

// The two HTTP back ends ("OpenSSL v1" and "OpenSSL v3" in the Settings menu, "1" and "3" in the
// settings), named after the newest TLS each speaks. They differ on purpose in more than that
// (BackEndProfiles.cpp): OpenSslV1 has a connection and a response time-out, follows redirects only
// while the switch is on, decodes bodies by their declared charset and fails every answer outside
// 2xx; OpenSslV3 has one idle time-out, always follows redirects and fails answers from 400 up.
enum class BackEnd { OpenSslV1, OpenSslV3 };

enum class ProxyType { Http, Socks5, Socks4A, Socks4 };

// "http", "socks5", "socks4a" or "socks4": the proxy type as proxy lines write it and the results
// window shows it.
constexpr std::string_view proxyTypeWord(ProxyType type) noexcept
{
    constexpr std::array<std::string_view, 4> Words { "http", "socks5", "socks4a", "socks4" };
    return Words[static_cast<std::size_t>(type)];
}

} // namespace pollinet
