#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Text helpers of the parser: it works on UTF-8 and counts characters, not bytes, wherever a rule
// speaks of characters. Upper- and lower-casing map each character on its own over all of Unicode
// (so "ſ" becomes "S" and "ı" becomes "I"); nothing expands into two characters.
namespace pollinet::utf8 {

// The character at text[pos] and the number of bytes it takes. An ill-formed byte is one
// character of its own, with a value above 0x10FFFF that maps to nothing.
struct Decoded {
    char32_t code;
    std::size_t length;
};
Decoded decodeAt(std::string_view text, std::size_t pos) noexcept;

void append(std::string& out, char32_t code);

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

bool isAscii(std::string_view text) noexcept;

// text without its first character (empty stays empty).
std::string_view dropFirst(std::string_view text) noexcept;
std::size_t countChars(std::string_view text) noexcept;

// Leading and trailing characters of code 32 or less removed.
std::string_view trimmed(std::string_view text) noexcept;

// text itself when it is well-formed UTF-8; otherwise a copy in which each maximal ill-formed
// subsequence is replaced by U+FFFD, as a decoder to UTF-16 would do.
bool isValid(std::string_view text) noexcept;
std::string sanitized(std::string_view text);

} // namespace pollinet::utf8
