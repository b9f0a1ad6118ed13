/*
 * Trims, splits, joins and compares text by its bytes, independent of the C locale. The
 * case-insensitive functions all compare through sameLetter, and the splitting ones return copies
 * that do not depend on the input's lifetime.
 */
#include "core/common/Text.h"

#include <algorithm>

namespace pollinet {

// The result is a view into text and must not outlive its characters. The second loop stops at
// begin, so a text of blanks alone gives an empty view.
std::string_view trimmed(std::string_view text) noexcept
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isTrimmable(text[begin]))
        ++begin;
    while (end > begin && isTrimmable(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

bool isBlank(std::string_view text) noexcept
{
    return trimmed(text).empty();
}

std::vector<std::string> splitLines(std::string_view text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '\r' && c != '\n')
            continue;
        // Two breaks in a row give an empty line: "a\n\nb" becomes "a", "" and "b".
        lines.emplace_back(text.substr(start, i - start));
        // The LF of a CR LF pair is skipped, or it would count as a second break.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

std::string joinLinesCrLf(const std::vector<std::string>& lines)
{
    size_t size = 0;
    for (const auto& line : lines)
        size += line.size() + 2;
    std::string out;
    out.reserve(size);
    for (const auto& line : lines) {
        out += line;
        out += CRLF;
    }
    return out;
}

std::string asciiLower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = asciiLower(c);
    return out;
}

namespace {

bool sameLetter(char a, char b) noexcept
{
    return asciiLower(a) == asciiLower(b);
}

} // namespace

bool equalsNoCase(std::string_view a, std::string_view b) noexcept
{
    // The four-iterator form also compares lengths, so a mere prefix is not equal.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), sameLetter);
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) noexcept
{
    return equalsNoCase(text.substr(0, prefix.size()), prefix);
}

size_t findNoCase(std::string_view text, std::string_view word, size_t from) noexcept
{
    // The min keeps the start within the text when from lies beyond it.
    auto it = std::search(text.begin() + std::min(from, text.size()), text.end(), word.begin(),
        word.end(), sameLetter);
    return it == text.end() ? std::string_view::npos : static_cast<size_t>(it - text.begin());
}

std::vector<std::string> splitAt(std::string_view text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            // The rest is added even when empty: "a," split at ',' gives "a" and "", and an empty
            // text gives one empty part.
            parts.emplace_back(text.substr(start));
            return parts;
        }
        parts.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
}

} // namespace pollinet
