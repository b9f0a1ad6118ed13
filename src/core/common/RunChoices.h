#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace pollinet {

// One enumeration for each choice a run is made of. Settings store them by the words of
// core/settings/SettingKeys.h; the texts users see elsewhere are given here.

enum class HttpMethod { Get, Post, Head };

// The two HTTP back ends, named after the TLS generation each was built for ("OpenSSL v1" and
// "OpenSSL v3" in the Settings menu).
enum class BackEnd { Generation1, Generation3 };

enum class ProxyType { Http, Socks5, Socks4A, Socks4 };

// How each node an XPath selects is rendered ("Tag + Value", "Tag", "Value").
enum class XPathOutput { TagAndValue, Tag, Value };

// What becomes of each result (the "Action:" row).
enum class OutputAction { SaveToDirectory, AppendToFile, ShowResults, None };

// "http", "socks5", "socks4a" or "socks4": the proxy type as proxy lines write it and the results
// window shows it.
constexpr std::string_view proxyTypeWord(ProxyType type) noexcept
{
    constexpr std::array<std::string_view, 4> Words { "http", "socks5", "socks4a", "socks4" };
    return Words[static_cast<std::size_t>(type)];
}

} // namespace pollinet
