#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pollinet {

inline constexpr char CR = '\r';
inline constexpr std::string_view CRLF = "\r\n";

// "Trimmed" everywhere in the tool means: characters of code 32 or less removed at both ends.
constexpr bool isTrimmable(char c) noexcept
{
    return static_cast<unsigned char>(c) <= 32;
}
std::string_view trimmed(std::string_view text) noexcept;
bool isBlank(std::string_view text) noexcept;
// Every byte below 0x80.
bool isAscii(std::string_view text) noexcept;

// Lines split at every CR LF, CR or LF; a break at the very end adds no empty line and an empty
// text gives no lines.
std::vector<std::string> splitLines(std::string_view text);

// Each line followed by CR LF.
std::string joinLinesCrLf(const std::vector<std::string>& lines);

// Case-insensitive for ASCII letters only: names on the wire and in files, never user text.
constexpr char asciiLower(char c) noexcept
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
std::string asciiLower(std::string_view text);
bool equalsNoCase(std::string_view a, std::string_view b) noexcept;
bool startsWithNoCase(std::string_view text, std::string_view prefix) noexcept;
// Where word first occurs at or after from, or npos.
size_t findNoCase(std::string_view text, std::string_view word, size_t from = 0) noexcept;
std::vector<std::string> splitAt(std::string_view text, char separator);

} // namespace pollinet
