/*
 * Turns the raw bytes of a text into UTF-8. A byte order mark decides first and overrides the
 * encoding asked for; without one the bytes are read as Windows-1252 or must already be valid
 * UTF-8. Broken UTF-16 is patched with replacement characters, while invalid UTF-8 raises an
 * Error. The fallback entry point tests the bytes, then hands them to the strict one with the
 * encoding that fits.
 */
#include "core/urllist/TextDecoding.h"

#include "core/common/Error.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iconv.h>

namespace pollinet {

namespace {

constexpr std::string_view Utf16LeBom = "\xFF\xFE";
constexpr std::string_view Utf16BeBom = "\xFE\xFF";

[[noreturn]] void raiseInvalidUtf8()
{
    throw Error("EEncodingError",
        "No mapping for the Unicode character exists in the target multi-byte code page");
}

// Expects a code point up to U+10FFFF that is no surrogate; neither is checked here. The lead byte
// carries the top bits and each later byte six more: U+20AC becomes E2 82 AC.
void appendCodePoint(std::string& out, std::uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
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
    // A two-byte unit gives at most three bytes of UTF-8 and a four-byte pair gives four, so this
    // is enough for input of even length.
    out.reserve(bytes.size() * 3 / 2);
    size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        std::uint32_t unit = unitAt(i);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < bytes.size()) {
            std::uint32_t low = unitAt(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
                // The extra step skips the low half, which would otherwise be read again as a
                // stray surrogate.
                appendCodePoint(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        appendCodePoint(out, unit >= 0xD800 && unit <= 0xDFFF ? Replacement : unit);
    }
    // An odd last byte is half a unit and still leaves a mark in the output.
    if (i < bytes.size())
        appendCodePoint(out, Replacement);
    return out;
}

class IconvHandle {
public:
    IconvHandle(const char* to, const char* from)
        : cd_(::iconv_open(to, from))
    {
        // iconv_open reports failure as -1, not null. Since the constructor throws, the destructor
        // does not run on the invalid handle.
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw Error("EEncodingError",
                std::string("No conversion from ") + from + ": " + std::strerror(errno));
    }
    ~IconvHandle() { ::iconv_close(cd_); }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;
    iconv_t get() const { return cd_; }

private:
    iconv_t cd_;
};

std::string decodeWindows1252(std::string_view bytes)
{
    IconvHandle converter("UTF-8", "WINDOWS-1252");
    // No Windows-1252 character needs more than three bytes in UTF-8, so the output cannot run out
    // of room.
    std::string out(bytes.size() * 3 + 4, '\0');
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char* dst = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0) {
        // iconv advances the pointers and counts past what it converted, so after a refusal `in`
        // stands at the offending byte and the next round resumes behind it.
        if (::iconv(converter.get(), &in, &inLeft, &dst, &outLeft) != static_cast<size_t>(-1))
            break;
        if (errno != EILSEQ && errno != EINVAL)
            throw Error("EEncodingError", std::strerror(errno));
        // The five bytes the code page leaves undefined map to the C1 control of the same
        // number, as Windows does.
        std::string c1;
        appendCodePoint(c1, static_cast<unsigned char>(*in));
        std::memcpy(dst, c1.data(), c1.size());
        dst += c1.size();
        outLeft -= c1.size();
        ++in;
        --inLeft;
    }
    out.resize(out.size() - outLeft);
    return out;
}

} // namespace

bool IsValidUtf8(std::string_view bytes) noexcept
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        // ASCII runs are the common case; take them eight bytes at a time.
        while (end - p >= 8) {
            std::uint64_t block;
            std::memcpy(&block, p, 8);
            // A set top bit in any of the eight bytes means non-ASCII; the code below then goes on
            // one character at a time.
            if (block & 0x8080808080808080ull)
                break;
            p += 8;
        }
        if (p == end)
            break;
        unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int length;
        unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0)
                low = 0xA0; // overlong
            else if (c == 0xED)
                high = 0x9F; // surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0)
                low = 0x90; // overlong
            else if (c == 0xF4)
                high = 0x8F; // above U+10FFFF
        } else {
            // Left over are stray continuation bytes, C0 and C1, which could only start overlong
            // forms, and F5 upwards, which lie past U+10FFFF.
            return false;
        }
        // The length test comes first so that a sequence cut off at the end is refused before its
        // missing bytes are read.
        if (end - p < length || p[1] < low || p[1] > high)
            return false;
        for (int k = 2; k < length; ++k)
            if ((p[k] & 0xC0) != 0x80)
                return false;
        p += length;
    }
    return true;
}

std::string DecodeText(std::string bytes, TextEncoding encoding)
{
    std::string_view view(bytes);
    if (view.starts_with(Utf8Bom)) {
        if (!IsValidUtf8(view.substr(Utf8Bom.size())))
            raiseInvalidUtf8();
        bytes.erase(0, Utf8Bom.size());
        return bytes;
    }
    if (view.starts_with(Utf16LeBom))
        return decodeUtf16(view.substr(2), false);
    if (view.starts_with(Utf16BeBom))
        return decodeUtf16(view.substr(2), true);
    if (encoding == TextEncoding::Ansi)
        return decodeWindows1252(view);
    if (!IsValidUtf8(view))
        raiseInvalidUtf8();
    return bytes;
}

std::string DecodeTextWithFallback(std::string bytes)
{
    // UTF-16 text with a mark also takes this branch, as FF and FE never occur in UTF-8, and
    // DecodeText still sees the mark before it considers Ansi. A UTF-8 mark followed by invalid
    // bytes does not fall back but raises.
    if (!bytes.starts_with(Utf8Bom) && !IsValidUtf8(bytes))
        return DecodeText(std::move(bytes), TextEncoding::Ansi);
    return DecodeText(std::move(bytes), TextEncoding::Utf8);
}

} // namespace pollinet
