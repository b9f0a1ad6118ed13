/*
 * Checks, decodes, encodes and repairs UTF-8. One routine judges whether a sequence is
 * well-formed; the validity scan, the decoder and the repair all rely on it, so they agree on what
 * is ill-formed. They differ in how they step over bad input: decoding goes byte by byte so that
 * nothing is lost, while repair goes by whole maximal prefixes.
 */
#include "core/common/Utf8.h"

#include <cstdint>
#include <cstring>

namespace pollinet {

namespace {

// Length of the well-formed sequence at text[at], 0 when there is none. maximalPrefix receives
// the length of the longest prefix that could still begin a well-formed sequence (at least 1).
std::size_t sequenceLength(
    std::string_view text, std::size_t at, std::size_t& maximalPrefix) noexcept
{
    const auto lead = static_cast<unsigned char>(text[at]);
    maximalPrefix = 1;
    if (lead < 0x80)
        return 1;
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    // C0 and C1 are left out because they could only begin overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // The second byte's range carries the remaining rules: E0 80..9F would be an overlong
        // form, ED A0..BF a surrogate.
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // F0 80..8F would be overlong, and F4 90..BF would pass U+10FFFF.
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (at + i >= text.size())
            return 0;
        const auto byte = static_cast<unsigned char>(text[at + i]);
        if (byte < low || byte > high)
            return 0;
        // Only the second byte has a narrowed range; later ones take 80..BF.
        low = 0x80;
        high = 0xBF;
        maximalPrefix = i + 1;
    }
    return length;
}

// Index of the first byte of an ill-formed sequence, or size when there is none.
std::size_t firstInvalid(std::string_view bytes) noexcept
{
    std::size_t at = 0;
    while (at < bytes.size()) {
        if (at + 8 <= bytes.size()) { // skip ASCII eight bytes at a time
            std::uint64_t word;
            std::memcpy(&word, bytes.data() + at, 8);
            // Eight clear top bits mean eight ASCII bytes; the mask is the same for each byte, so
            // byte order does not matter.
            if ((word & 0x8080808080808080ULL) == 0) {
                at += 8;
                continue;
            }
        }
        std::size_t prefix;
        std::size_t length = sequenceLength(bytes, at, prefix);
        if (length == 0)
            return at;
        at += length;
    }
    return bytes.size();
}

} // namespace

bool isValidUtf8(std::string_view bytes) noexcept
{
    return firstInvalid(bytes) == bytes.size();
}

Utf8Char decodeUtf8At(std::string_view text, std::size_t at) noexcept
{
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80)
        return { lead, 1 };
    std::size_t prefix;
    const std::size_t length = sequenceLength(text, at, prefix);
    // One byte is consumed even when the prefix is longer, so each bad byte gets its own code and
    // can be written back.
    if (length == 0)
        return { IllFormedUtf8 + lead, 1 };
    // The shifted mask keeps the lead's payload bits: 1F, 0F or 07 for lengths 2, 3 and 4. E2 82
    // AC gives 2, then 82, then 20AC.
    char32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i)
        code = (code << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    return { code, length };
}

char32_t nextCodePoint(std::string_view bytes, std::size_t& at) noexcept
{
    const Utf8Char c = decodeUtf8At(bytes, at);
    at += c.length;
    return c.code >= IllFormedUtf8 ? U'\uFFFD' : c.code;
}

void appendUtf8(std::string& out, char32_t codePoint)
{
    auto put = [&](std::uint32_t value) { out += static_cast<char>(value); };
    // Tested first, as these values would otherwise fall into the four-byte branch.
    if (codePoint >= IllFormedUtf8) {
        put(codePoint - IllFormedUtf8);
    } else if (codePoint < 0x80) {
        put(codePoint);
    } else if (codePoint < 0x800) {
        put(0xC0 | (codePoint >> 6));
        put(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        put(0xE0 | (codePoint >> 12));
        put(0x80 | ((codePoint >> 6) & 0x3F));
        put(0x80 | (codePoint & 0x3F));
    } else {
        put(0xF0 | (codePoint >> 18));
        put(0x80 | ((codePoint >> 12) & 0x3F));
        put(0x80 | ((codePoint >> 6) & 0x3F));
        put(0x80 | (codePoint & 0x3F));
    }
}

std::string utf8WithReplacement(std::string bytes)
{
    std::string_view view(bytes);
    std::size_t at = firstInvalid(view);
    if (at == view.size())
        return bytes;
    std::string out(view.substr(0, at));
    out.reserve(view.size() + 16);
    while (at < view.size()) {
        std::size_t prefix;
        const std::size_t length = sequenceLength(view, at, prefix);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            // E2 82 41 has a prefix of 2, so it becomes one U+FFFD followed by 'A'. The prefix is
            // at least 1, so the loop always advances.
            at += prefix;
        } else {
            out.append(view, at, length);
            at += length;
        }
    }
    return out;
}

} // namespace pollinet
