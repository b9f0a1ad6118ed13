/*
 * Turns bytes into UTF-8 text, going by a byte-order mark first and then by the caller's encoding
 * or a validity test. The fallback functions return UTF-8 input as it is and leave the rest to
 * decodeText, which also handles the UTF-16 marks. fallbackEncodingName makes its own tests and
 * has to stay in step with them.
 */
#include "core/common/TextDecoding.h"

#include "core/common/AnsiCodePage.h"
#include "core/common/Error.h"
#include "core/common/ErrorKinds.h"
#include "core/common/Utf8.h"

#include <cstdint>

namespace pollinet {

namespace {

constexpr std::string_view Utf16LeBom = "\xFF\xFE";
constexpr std::string_view Utf16BeBom = "\xFE\xFF";

[[noreturn]] void raiseInvalidUtf8()
{
    throw Error(errorkind::Encoding,
        "No mapping for the Unicode character exists in the target multi-byte code page");
}

std::string decodeUtf16(std::string_view bytes, bool bigEndian)
{
    constexpr std::uint32_t Replacement = 0xFFFD;
    auto unitAt = [&](size_t i) -> std::uint32_t {
        auto b0 = static_cast<unsigned char>(bytes[i]);
        auto b1 = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (b0 << 8 | b1) : (b1 << 8 | b0);
    };
    std::string out;
    out.reserve(bytes.size() * 3 / 2);
    size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        std::uint32_t unit = unitAt(i);
        // A high surrogate needs a complete second unit after it, hence i + 3.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < bytes.size()) {
            std::uint32_t low = unitAt(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
                appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        // Only the unpaired unit is replaced; the one after it is read afresh in the next round.
        appendUtf8(out, unit >= 0xD800 && unit <= 0xDFFF ? Replacement : unit);
    }
    // An odd byte at the end is half a unit.
    if (i < bytes.size())
        appendUtf8(out, Replacement);
    return out;
}

} // namespace

std::string decodeText(std::string bytes, TextEncoding encoding)
{
    std::string_view view(bytes);
    if (view.starts_with(Utf8Bom)) {
        if (!isValidUtf8(view.substr(Utf8Bom.size())))
            raiseInvalidUtf8();
        bytes.erase(0, Utf8Bom.size());
        return bytes;
    }
    if (view.starts_with(Utf16LeBom))
        return decodeUtf16(view.substr(2), false);
    if (view.starts_with(Utf16BeBom))
        return decodeUtf16(view.substr(2), true);
    if (encoding == TextEncoding::Ansi)
        return ansiToUtf8(view);
    if (!isValidUtf8(view))
        raiseInvalidUtf8();
    return bytes;
}

std::string_view decodeTextWithFallback(std::string_view bytes, std::string& converted)
{
    const bool marked = bytes.starts_with(Utf8Bom);
    const std::string_view text = marked ? bytes.substr(Utf8Bom.size()) : bytes;
    if (isValidUtf8(text)) // checked once: a large list is not read twice over
        return text;
    if (marked)
        raiseInvalidUtf8();
    // UTF-16 text with a mark also arrives here, because FF and FE never occur in valid UTF-8.
    // decodeText then follows the mark, and Ansi applies only to text without one.
    converted = decodeText(std::string(bytes), TextEncoding::Ansi);
    return converted;
}

std::string decodeTextWithFallback(std::string bytes)
{
    std::string converted;
    const std::string_view text = decodeTextWithFallback(bytes, converted);
    // The address tells which buffer the view lies in, which works for empty text too.
    if (text.data() == converted.data())
        return converted;
    // The distance is 0, or 3 when a mark was passed over.
    bytes.erase(0, static_cast<size_t>(text.data() - bytes.data())); // the byte-order mark
    return bytes;
}

std::string_view fallbackEncodingName(std::string_view bytes)
{
    if (bytes.starts_with(Utf16LeBom))
        return "UTF-16LE";
    if (bytes.starts_with(Utf16BeBom))
        return "UTF-16BE";
    if (bytes.starts_with(Utf8Bom) || isValidUtf8(bytes))
        return "UTF-8";
    return "Windows-1252";
}

} // namespace pollinet
