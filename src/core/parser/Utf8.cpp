/*
 * Decodes, encodes, case-maps, compares and checks UTF-8 text. sequenceLength() holds the rules
 * for well-formed sequences; decodeAt(), isValid() and sanitized() rely on it, and the
 * character-wise helpers step through text by the length decodeAt() returns. An ill-formed byte
 * travels as a code above the Unicode range, which the case functions leave alone and append()
 * turns back into the same byte, so mapping a text loses nothing. The one state kept is the locale
 * for case tables, created on first use.
 */
#include "core/parser/Utf8.h"

#include <clocale>
#include <cstdint>
#include <cstring>
#include <cwctype>
#include <locale.h>

namespace pollinet::utf8 {

namespace {

// One past the last Unicode code point, so base plus byte cannot collide with a real character:
// byte 0xFF becomes 0x1100FF.
constexpr char32_t IllFormedBase = 0x110000;

// The Unicode case tables of the C library, independent of the user's locale. glibc builds C.UTF-8
// in; without it only ASCII letters change case.
locale_t caseLocale() noexcept
{
    static const locale_t locale = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        if (!l)
            l = newlocale(LC_CTYPE_MASK, "C.utf8", static_cast<locale_t>(nullptr));
        // May be null when neither name is available; the case functions test for that before
        // using it.
        return l;
    }();
    return locale;
}

// Length of the well-formed sequence starting at pos, or 0; maxPrefix receives the length of the
// longest prefix that could still begin a well-formed sequence (at least 1).
std::size_t sequenceLength(std::string_view t, std::size_t pos, std::size_t& maxPrefix) noexcept
{
    const auto b0 = static_cast<unsigned char>(t[pos]);
    maxPrefix = 1;
    if (b0 < 0x80)
        return 1;
    std::size_t need;
    // Bounds for the second byte only. The special cases below shut out overlong forms (after E0
    // and F0), surrogates (after ED) and codes above 0x10FFFF (after F4).
    unsigned char lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 3;
        if (b0 == 0xE0)
            lo = 0xA0;
        else if (b0 == 0xED)
            hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 4;
        if (b0 == 0xF0)
            lo = 0x90;
        else if (b0 == 0xF4)
            hi = 0x8F;
    } else {
        return 0;
    }
    for (std::size_t i = 1; i < need; ++i) {
        if (pos + i >= t.size())
            return 0;
        const auto b = static_cast<unsigned char>(t[pos + i]);
        if (b < lo || b > hi)
            return 0;
        lo = 0x80;
        hi = 0xBF;
        // For E2 82 41 the second byte fits and the third does not: the result is 0 with maxPrefix
        // 2, so a caller can resume at 41.
        maxPrefix = i + 1;
    }
    return need;
}

} // namespace

Decoded decodeAt(std::string_view text, std::size_t pos) noexcept
{
    // pos must lie inside text; there is no check for the end here.
    const auto b0 = static_cast<unsigned char>(text[pos]);
    if (b0 < 0x80)
        return { b0, 1 };
    std::size_t prefix;
    const std::size_t len = sequenceLength(text, pos, prefix);
    if (len == 0)
        return { IllFormedBase + b0, 1 };
    // The shift leaves the payload bits of the lead byte: 0x0F for length 3. E2 82 AC gives 2,
    // then 0x82, then 0x20AC.
    char32_t code = b0 & (0x7F >> len);
    for (std::size_t i = 1; i < len; ++i)
        code = (code << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
    return { code, len };
}

void append(std::string& out, char32_t c)
{
    // Tested first, since these values would otherwise fall through to the four-byte form and the
    // original byte would be lost.
    if (c >= IllFormedBase) {
        out += static_cast<char>(c - IllFormedBase);
    } else if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // U+00E9 becomes C3 A9: 0xE9 >> 6 is 3, and its low six bits are 0x29.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

char32_t toUpper(char32_t c) noexcept
{
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') ? c - 32 : c;
    // Ill-formed bytes are not characters to the C library, and a null locale must not reach
    // towupper_l.
    if (c >= IllFormedBase || !caseLocale())
        return c;
    return static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), caseLocale()));
}

char32_t toLower(char32_t c) noexcept
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    if (c >= IllFormedBase || !caseLocale())
        return c;
    return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), caseLocale()));
}

namespace {

template <typename Map> std::string mapped(std::string_view text, Map map)
{
    std::string out;
    // Only a starting size: a mapped character can take a different number of bytes, as two-byte
    // "ı" becomes "I".
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            out += static_cast<char>(map(b));
            ++i;
            continue;
        }
        const Decoded d = decodeAt(text, i);
        append(out, map(d.code));
        i += d.length;
    }
    return out;
}

} // namespace

std::string upper(std::string_view text)
{
    return mapped(text, toUpper);
}
std::string lower(std::string_view text)
{
    return mapped(text, toLower);
}

// Only text is mapped, so upperPrefix must already be in upper case or nothing with small letters
// in it can match. An empty prefix matches any text.
bool startsWithUpper(std::string_view text, std::string_view upperPrefix) noexcept
{
    std::size_t i = 0, j = 0;
    while (j < upperPrefix.size()) {
        if (i >= text.size())
            return false;
        const Decoded a = decodeAt(text, i);
        const Decoded b = decodeAt(upperPrefix, j);
        if (toUpper(a.code) != b.code)
            return false;
        i += a.length;
        j += b.length;
    }
    return true;
}

bool equalsUpper(std::string_view text, std::string_view upperText) noexcept
{
    std::size_t i = 0, j = 0;
    while (i < text.size() && j < upperText.size()) {
        const auto a0 = static_cast<unsigned char>(text[i]);
        const auto b0 = static_cast<unsigned char>(upperText[j]);
        // The short path needs both bytes to be ASCII. A mixed pair must be decoded, because "ſ"
        // in text equals "S" in upperText.
        if ((a0 | b0) < 0x80) {
            if (toUpper(a0) != b0)
                return false;
            ++i;
            ++j;
            continue;
        }
        const Decoded a = decodeAt(text, i);
        const Decoded b = decodeAt(upperText, j);
        if (toUpper(a.code) != b.code)
            return false;
        i += a.length;
        j += b.length;
    }
    // The loop stops at the shorter text, so "abc" against "AB" gets here with i at 2 and fails.
    return i == text.size() && j == upperText.size();
}

bool isAscii(std::string_view text) noexcept
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

std::string_view dropFirst(std::string_view text) noexcept
{
    if (text.empty())
        return text;
    return text.substr(decodeAt(text, 0).length);
}

std::size_t countChars(std::string_view text) noexcept
{
    std::size_t n = 0;
    // Each step is at least one byte, so the loop ends; "é" followed by a stray 0xFF counts as 2.
    for (std::size_t i = 0; i < text.size(); i += decodeAt(text, i).length)
        ++n;
    return n;
}

std::string_view trimmed(std::string_view text) noexcept
{
    std::size_t begin = 0, end = text.size();
    // Without the unsigned cast, bytes from 0x80 up would be negative where char is signed, and
    // non-ASCII letters would be trimmed too.
    while (begin < end && static_cast<unsigned char>(text[begin]) <= 32)
        ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32)
        --end;
    return text.substr(begin, end - begin);
}

bool isValid(std::string_view text) noexcept
{
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        // Eight ASCII bytes at a time.
        if (i + 8 <= n) {
            std::uint64_t block;
            // Copying avoids an unaligned read. The mask tests the top bit of all eight bytes; if
            // one is set, a single character is checked and the block test is tried again after
            // it.
            std::memcpy(&block, text.data() + i, 8);
            if ((block & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        std::size_t prefix;
        const std::size_t len = sequenceLength(text, i, prefix);
        if (len == 0)
            return false;
        i += len;
    }
    return true;
}

std::string sanitized(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 16);
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t prefix;
        const std::size_t len = sequenceLength(text, i, prefix);
        if (len == 0) {
            out += "\xEF\xBF\xBD";
            // Skips the whole broken prefix for one U+FFFD, unlike decodeAt(), which takes
            // ill-formed input a byte at a time.
            i += prefix;
        } else {
            out.append(text, i, len);
            i += len;
        }
    }
    return out;
}

} // namespace pollinet::utf8
