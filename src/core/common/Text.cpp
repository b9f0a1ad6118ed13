/*
 * Trims, splits, joins, compares and searches text byte by byte, with no locale and no shared
 * state. Case is folded for ASCII letters alone, through asciiLower, so the bytes of multi-byte
 * UTF-8 characters compare exactly. The trimming function returns a view into the caller's text,
 * which must outlive it, while the splitting functions return copies.
 */
#include "core/common/Text.h"

#include <algorithm>
#include <cstring>

namespace pollinet {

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

bool isAscii(std::string_view text) noexcept
{
    return std::all_of(
        text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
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
        lines.emplace_back(text.substr(start, i - start));
        // CR LF counts as one break: "a\r\nb" gives "a" and "b", with no empty line between them.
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
    // Given both end iterators, std::equal also requires equal lengths. startsWithNoCase relies on
    // this: a text shorter than the prefix yields a shorter substr and so compares unequal.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), sameLetter);
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) noexcept
{
    return equalsNoCase(text.substr(0, prefix.size()), prefix);
}

// The places of the word's first letter in either case are found by memchr, which pages of
// text (scanned for tags on every response) go through many bytes at a time.
size_t findNoCase(std::string_view text, std::string_view word, size_t from) noexcept
{
    if (word.empty())
        return from <= text.size() ? from : std::string_view::npos;
    if (text.size() < word.size())
        return std::string_view::npos;
    const char lower = asciiLower(word.front());
    const char upper = lower >= 'a' && lower <= 'z' ? static_cast<char>(lower - 'a' + 'A') : lower;
    // The last place where the word still fits; the size check above keeps this subtraction from
    // wrapping.
    const size_t last = text.size() - word.size();
    auto next = [&](char c, size_t at) {
        // Testing at against last first keeps the byte count from wrapping when from, or the place
        // after a failed candidate, lies beyond it.
        const void* found = at <= last ? std::memchr(text.data() + at, c, last - at + 1) : nullptr;
        return found ? static_cast<size_t>(static_cast<const char*>(found) - text.data())
                     : std::string_view::npos;
    };
    size_t nextLower = next(lower, from);
    size_t nextUpper = upper == lower ? nextLower : next(upper, from);
    for (;;) {
        const size_t at = std::min(nextLower, nextUpper);
        if (at == std::string_view::npos)
            return at;
        if (equalsNoCase(text.substr(at + 1, word.size() - 1), word.substr(1)))
            return at;
        // Only the search that produced this candidate moves on; the other's result still lies
        // ahead and stays valid, so neither scans the same bytes twice.
        if (at == nextLower)
            nextLower = next(lower, at + 1);
        // For a first character without case both places are equal, so nextLower has just advanced
        // and is copied rather than searched for again.
        if (at == nextUpper)
            nextUpper = upper == lower ? nextLower : next(upper, at + 1);
    }
}

std::vector<std::string> splitAt(std::string_view text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            // The rest is added even when empty, so there is one part more than there are
            // separators: "a,,b," split at "," gives "a", "", "b" and "", and an empty text gives
            // one empty part.
            parts.emplace_back(text.substr(start));
            return parts;
        }
        parts.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
}

} // namespace pollinet
