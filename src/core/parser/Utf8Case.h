#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Case and character helpers of the parser over UTF-8 (decoded by core/common/Utf8.h): it counts
// characters, not bytes, wherever a rule speaks of characters. Upper- and lower-casing map each
// character on its own over all of Unicode (so "ſ" becomes "S" and "ı" becomes "I"); nothing
// expands into two characters, and an ill-formed byte maps to itself.
namespace pollinet::utf8 {

char32_t toUpper(char32_t code) noexcept;
constexpr unsigned char asciiUpper(unsigned char c) noexcept
{
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c;
}
char32_t toLower(char32_t code) noexcept;
std::string upper(std::string_view text);
std::string lower(std::string_view text);

// upper(text) == upperText, without building upper(text).
bool equalsUpper(std::string_view text, std::string_view upperText) noexcept;
// upper(text) starts with upperPrefix (whole characters only).
bool startsWithUpper(std::string_view text, std::string_view upperPrefix) noexcept;

// text without its first character (empty stays empty).
std::string_view dropFirst(std::string_view text) noexcept;
std::size_t countChars(std::string_view text) noexcept;

} // namespace pollinet::utf8
