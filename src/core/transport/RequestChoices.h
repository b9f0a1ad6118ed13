#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace pollinet {

// The choices a request is made with. Settings store them by the words of
// core/runsettings/RunSettingKeys.h.

enum class HttpMethod { Get, Post, Head };

// The two HTTP back ends, named after the TLS generation each was built for ("OpenSSL v1" and
// "OpenSSL v3" in the Settings menu).
enum class BackEnd { Generation1, Generation3 };

enum class ProxyType { Http, Socks5, Socks4A, Socks4 };

// "http", "socks5", "socks4a" or "socks4": the proxy type as proxy lines write it and the results
// window shows it.
constexpr std::string_view proxyTypeWord(ProxyType type) noexcept
{
    constexpr std::array<std::string_view, 4> Words { "http", "socks5", "socks4a", "socks4" };
    return Words[static_cast<std::size_t>(type)];
}

} // namespace pollinet
