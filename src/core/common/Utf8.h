#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pollinet {

// The tool's one UTF-8 decoder. Well-formed means: no overlong forms, no surrogates, nothing above
// U+10FFFF.

bool isValidUtf8(std::string_view bytes) noexcept;

// A character decoded from UTF-8 and the number of bytes it took.
struct Utf8Char {
    char32_t code;
    std::size_t length;
};

// An ill-formed byte decodes to IllFormedUtf8 + its value, one byte long: never a character, so
// it matches nothing, and appendUtf8 writes the byte back unchanged.
inline constexpr char32_t IllFormedUtf8 = 0x110000;

// The character that starts at text[at] (at < text.size()).
Utf8Char decodeUtf8At(std::string_view text, std::size_t at) noexcept;

// The code point that starts at bytes[at], advancing at past it; an ill-formed byte gives U+FFFD
// and advances by one.
char32_t nextCodePoint(std::string_view bytes, std::size_t& at) noexcept;

void appendUtf8(std::string& out, char32_t codePoint);

// The bytes with each maximal ill-formed subsequence replaced by one U+FFFD, as a decoder to
// UTF-16 does; returned as given when already well-formed.
std::string utf8WithReplacement(std::string bytes);

} // namespace pollinet
