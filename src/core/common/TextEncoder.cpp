/*
 * Encodes UTF-8 text for saving. encodeText puts the byte-order mark first and then branches by
 * encoding; UTF-16 and UTF-7 share appendUtf16, and the ANSI branch looks bytes up in a table
 * derived from ansiToUtf8. Characters that ASCII or ANSI cannot hold are collected in the result,
 * whose bytes are dropped if it does not count as succeeded.
 */
#include "core/common/TextEncoder.h"

#include "core/common/AnsiCodePage.h"
#include "core/common/Utf8.h"

#include <unordered_map>
#include <unordered_set>

namespace pollinet {

namespace {

// Characters Windows-1252 holds, with their byte: exactly those a byte decodes to, so a saved file
// reads back as the same text.
const std::unordered_map<char32_t, char>& ansiBytes()
{
    // Built once, on the first call; the language makes other threads wait until it is complete,
    // and afterwards it is only read.
    static const std::unordered_map<char32_t, char> table = [] {
        std::unordered_map<char32_t, char> bytes;
        // Bytes below 0x80 are left out because encodeText writes them without a lookup.
        for (int value = 0x80; value <= 0xFF; ++value) {
            char byte = static_cast<char>(value);
            std::string decoded = ansiToUtf8(std::string_view(&byte, 1));
            size_t at = 0;
            bytes.emplace(nextCodePoint(decoded, at), byte);
        }
        return bytes;
    }();
    return table;
}

void appendUtf16(std::string& out, char32_t character, bool bigEndian)
{
    auto unit = [&](char16_t value) {
        char high = static_cast<char>(value >> 8);
        char low = static_cast<char>(value & 0xFF);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    };
    if (character < 0x10000) {
        unit(static_cast<char16_t>(character));
    } else {
        // For U+1F600 the offset is 0xF600: its upper bits 0x3D give D83D, its lower ten bits
        // 0x200 give DE00.
        char32_t offset = character - 0x10000;
        unit(static_cast<char16_t>(0xD800 + (offset >> 10)));
        unit(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
    }
}

// RFC 2152: the characters of set D, space, tab, CR and LF go as they are; "+" as "+-"; every other
// character (the optional set O too, which some mail gateways mangle) in modified base64 of its
// UTF-16 units.
bool isDirectUtf7(char32_t c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return true;
    constexpr std::string_view Others = "'(),-./:? \t\r\n";
    // The range test has to come before the cast, which would cut U+012C down to 0x2C, a comma.
    return c < 0x80 && Others.find(static_cast<char>(c)) != std::string_view::npos;
}

bool isBase64Character(char32_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+'
        || c == '/';
}

// Consecutive characters that need base64 share one run between "+" and its end, their units
// forming a single stream of bits. "£" alone is 00A3, whose 16 bits give A, K and four left over,
// so the result is "+AKM-".
std::string encodeUtf7(std::string_view text)
{
    static constexpr char Alphabet[]
        = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    bool shifted = false;
    unsigned bits = 0; // pending bits, at most 5 between units plus 16
    int bitCount = 0;
    auto closeRun = [&](char32_t next, bool atEnd) {
        // Left-over bits are filled up with zeros on the right: 0011 becomes 001100 = 12, written
        // as M. After three units, 48 bits, nothing is left and no digit is added.
        if (bitCount > 0)
            out += Alphabet[(bits << (6 - bitCount)) & 0x3F];
        bits = 0;
        bitCount = 0;
        // "-" ends the run where the next character could be read as part of it, and at the end.
        if (atEnd || isBase64Character(next) || next == '-')
            out += '-';
        shifted = false;
    };
    size_t at = 0;
    while (at < text.size()) {
        char32_t c = nextCodePoint(text, at);
        if (isDirectUtf7(c) || c == '+') {
            // The run has to end before the direct character is written. A "+" is itself a base64
            // character, so "£+" becomes "+AKM-+-".
            if (shifted)
                closeRun(c, false);
            if (c == '+')
                out += "+-";
            else
                out += static_cast<char>(c);
            continue;
        }
        if (!shifted) {
            out += '+';
            shifted = true;
        }
        std::string units;
        // The base64 runs over big-endian units, whatever the machine's own byte order.
        appendUtf16(units, c, true);
        for (char byte : units) {
            bits = (bits << 8) | static_cast<unsigned char>(byte);
            bitCount += 8;
            while (bitCount >= 6) {
                bitCount -= 6;
                out += Alphabet[(bits >> bitCount) & 0x3F];
            }
            // Drops the bits already written, so that only the pending ones are shifted up with
            // the next byte.
            bits &= (1u << bitCount) - 1;
        }
    }
    // A text that ends inside a run still has its last bits and the closing "-" to come.
    if (shifted)
        closeRun(0, true);
    return out;
}

} // namespace

std::string_view byteOrderMark(SaveEncoding encoding) noexcept
{
    switch (encoding) {
    case SaveEncoding::Utf16LittleEndian:
        return "\xFF\xFE";
    case SaveEncoding::Utf16BigEndian:
        return "\xFE\xFF";
    default:
        return {};
    }
}

EncodedText encodeText(std::string_view utf8Text, SaveEncoding encoding)
{
    EncodedText result;
    std::string& out = result.bytes;
    out = byteOrderMark(encoding);
    size_t at = 0;
    switch (encoding) {
    case SaveEncoding::Utf8:
        out += utf8WithReplacement(std::string(utf8Text));
        break;
    case SaveEncoding::Utf7:
        out += encodeUtf7(utf8Text);
        break;
    case SaveEncoding::Utf16LittleEndian:
    case SaveEncoding::Utf16BigEndian:
        // One byte of UTF-8 gives at most two of UTF-16: ASCII doubles, while a four-byte
        // character stays at four.
        out.reserve(out.size() + 2 * utf8Text.size());
        while (at < utf8Text.size())
            appendUtf16(out, nextCodePoint(utf8Text, at), encoding == SaveEncoding::Utf16BigEndian);
        break;
    case SaveEncoding::Ascii:
    case SaveEncoding::Ansi: {
        std::unordered_set<char32_t> noted;
        out.reserve(utf8Text.size());
        while (at < utf8Text.size()) {
            char32_t c = nextCodePoint(utf8Text, at);
            if (c < 0x80) {
                out += static_cast<char>(c);
                continue;
            }
            if (encoding == SaveEncoding::Ansi) {
                auto found = ansiBytes().find(c);
                if (found != ansiBytes().end()) {
                    out += found->second;
                    continue;
                }
            }
            // The set lets each character into the list once, in order of first appearance. The
            // loop goes on after a failure so that the list covers the whole text.
            if (noted.insert(c).second)
                result.unencodable.push_back(c);
        }
        break;
    }
    }
    // Without this, the caller would receive text with the unencodable characters silently left
    // out.
    if (!result.succeeded())
        out.clear();
    return result;
}

} // namespace pollinet
