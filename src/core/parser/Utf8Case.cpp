/*
 * Changes case, compares and counts in UTF-8 text by walking it one decoded character at a time.
 * ASCII is settled by arithmetic; other characters go to the C library's wide-character tables
 * through one shared locale. The comparisons map only their first argument, so the second must
 * already be upper-cased.
 */
#include "core/parser/Utf8Case.h"

#include "core/common/Utf8.h"

#include <clocale>
#include <cstdint>
#include <cstring>
#include <cwctype>
#include <locale.h>

namespace pollinet::utf8 {

namespace {

// The Unicode case tables of the C library, independent of the user's locale. glibc builds C.UTF-8
// in; without it only ASCII letters change case.
locale_t caseLocale() noexcept
{
    // Built once, on the first call, and kept for the life of the process; it stays null when
    // neither spelling of the name is available.
    static const locale_t locale = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        if (!l)
            l = newlocale(LC_CTYPE_MASK, "C.utf8", static_cast<locale_t>(nullptr));
        return l;
    }();
    return locale;
}

} // namespace

char32_t toUpper(char32_t c) noexcept
{
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') ? c - 32 : c;
    // The null check must come before towupper_l, which needs a valid locale object.
    if (c >= IllFormedUtf8 || !caseLocale())
        return c;
    return static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), caseLocale()));
}

char32_t toLower(char32_t c) noexcept
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    if (c >= IllFormedUtf8 || !caseLocale())
        return c;
    return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), caseLocale()));
}

namespace {

template <typename Map> std::string mapped(std::string_view text, Map map)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // An ASCII byte maps to ASCII here, so the cast back to char loses nothing.
        if (b < 0x80) {
            out += static_cast<char>(map(b));
            ++i;
            continue;
        }
        const Utf8Char d = decodeUtf8At(text, i);
        appendUtf8(out, map(d.code));
        // Advances by the length read, not written: "ı" takes two bytes but its upper case "I"
        // takes one.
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

bool startsWithUpper(std::string_view text, std::string_view upperPrefix) noexcept
{
    std::size_t i = 0, j = 0;
    while (j < upperPrefix.size()) {
        // Text that runs out first fails; an empty prefix matches everything.
        if (i >= text.size())
            return false;
        const Utf8Char a = decodeUtf8At(text, i);
        const Utf8Char b = decodeUtf8At(upperPrefix, j);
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
        // True only when both bytes are ASCII. A mixed pair must be decoded, since "ı" equals "I"
        // once mapped.
        if ((a0 | b0) < 0x80) {
            if (toUpper(a0) != b0)
                return false;
            ++i;
            ++j;
            continue;
        }
        const Utf8Char a = decodeUtf8At(text, i);
        const Utf8Char b = decodeUtf8At(upperText, j);
        if (toUpper(a.code) != b.code)
            return false;
        i += a.length;
        j += b.length;
    }
    // Both must be used up: "ab" against "ABC" stops with j at 2 of 3 and fails.
    return i == text.size() && j == upperText.size();
}

std::string_view dropFirst(std::string_view text) noexcept
{
    // Keeps the decoder from being asked for a character at the end of the text.
    if (text.empty())
        return text;
    return text.substr(decodeUtf8At(text, 0).length);
}

std::size_t countChars(std::string_view text) noexcept
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); i += decodeUtf8At(text, i).length)
        ++n;
    return n;
}

} // namespace pollinet::utf8
