#include "core/common/Utf8.h"

#include <cstdint>
#include <cstring>

namespace pollinet {

namespace {

// Length of the well-formed sequence at bytes[at], 0 when there is none.
size_t sequenceLength(std::string_view bytes, size_t at) noexcept
{
    auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    unsigned char lead = byte(at);
    if (lead < 0x80)
        return 1;
    size_t length;
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (at + length > bytes.size())
        return 0;
    if (byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (size_t i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF)
            return 0;
    return length;
}

// Index of the first byte of an ill-formed sequence, or size when there is none.
size_t firstInvalid(std::string_view bytes) noexcept
{
    size_t at = 0;
    while (at < bytes.size()) {
        if (at + 8 <= bytes.size()) { // skip ASCII eight bytes at a time
            uint64_t word;
            std::memcpy(&word, bytes.data() + at, 8);
            if ((word & 0x8080808080808080ULL) == 0) {
                at += 8;
                continue;
            }
        }
        size_t length = sequenceLength(bytes, at);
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

char32_t nextCodePoint(std::string_view bytes, size_t& at) noexcept
{
    size_t length = sequenceLength(bytes, at);
    if (length == 0) {
        ++at;
        return U'\uFFFD';
    }
    static constexpr unsigned char LeadMask[] = { 0, 0x7F, 0x1F, 0x0F, 0x07 };
    char32_t value = static_cast<unsigned char>(bytes[at]) & LeadMask[length];
    for (size_t i = 1; i < length; ++i)
        value = (value << 6) | (static_cast<unsigned char>(bytes[at + i]) & 0x3F);
    at += length;
    return value;
}

void appendUtf8(std::string& out, char32_t codePoint)
{
    auto put = [&](uint32_t value) { out += static_cast<char>(value); };
    if (codePoint < 0x80) {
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
    size_t at = firstInvalid(view);
    if (at == view.size())
        return bytes;
    std::string out(view.substr(0, at));
    out.reserve(view.size() + 16);
    while (at < view.size()) {
        size_t length = sequenceLength(view, at);
        if (length == 0) {
            appendUtf8(out, U'\uFFFD');
            ++at;
        } else {
            out.append(view, at, length);
            at += length;
        }
    }
    return out;
}

} // namespace pollinet
