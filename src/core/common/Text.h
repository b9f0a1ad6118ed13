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

// Lines split at every CR LF, CR or LF; a break at the very end adds no empty line and an empty
// text gives no lines.
std::vector<std::string> splitLines(std::string_view text);

// Each line followed by CR LF.
std::string joinLinesCrLf(const std::vector<std::string>& lines);

std::string asciiLower(std::string_view text);
std::vector<std::string> splitAt(std::string_view text, char separator);

} // namespace pollinet
