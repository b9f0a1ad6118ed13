/*
 * Converts between Windows-1252 bytes and UTF-8 through one table for 0x80 to 0x9F, the only range
 * where byte and code point differ. Decoding indexes the table; encoding searches it backwards.
 * ASCII is copied unchanged both ways.
 */
#include "core/common/AnsiCodePage.h"

#include "core/common/Utf8.h"

#include <array>

namespace pollinet {

namespace {

// Code points of the bytes 0x80 to 0x9F; the undefined ones map to themselves.
constexpr std::array<char16_t, 32> UpperControlRange
    = { 0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
          0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
          0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178 };

char encodeOne(char32_t codePoint)
{
    // Tested before the table, so U+0080 gives byte 0x80 just as U+20AC does, which is found at
    // index 0 below.
    if (codePoint <= 0xFF)
        return static_cast<char>(codePoint);
    for (size_t i = 0; i < UpperControlRange.size(); ++i)
        if (UpperControlRange[i] == codePoint)
            return static_cast<char>(0x80 + i);
    return '?';
}

} // namespace

std::string ansiToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    // Byte 0x80 takes table entry 0, U+20AC, and grows to three UTF-8 bytes, so the reserved size
    // is only a lower bound.
    for (char c : bytes) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80)
            out += c;
        else if (byte < 0xA0)
            appendUtf8(out, UpperControlRange[byte - 0x80]);
        else
            appendUtf8(out, byte);
    }
    return out;
}

std::string utf8ToAnsi(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    size_t at = 0;
    while (at < text.size()) {
        auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80) {
            out += text[at++];
            continue;
        }
        // The loop relies on nextCodePoint to move at past the sequence it reads.
        out += encodeOne(nextCodePoint(text, at));
    }
    return out;
}

} // namespace pollinet
