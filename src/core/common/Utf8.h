#pragma once

#include <string>
#include <string_view>

namespace pollinet {

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view bytes) noexcept;

// The code point that starts at bytes[at], advancing at past it; an ill-formed byte gives U+FFFD
// and advances by one.
char32_t nextCodePoint(std::string_view bytes, size_t& at) noexcept;

void appendUtf8(std::string& out, char32_t codePoint);

// The bytes as UTF-8 with every ill-formed sequence replaced by U+FFFD; returned as given when
// already well-formed.
std::string utf8WithReplacement(std::string bytes);

} // namespace pollinet
