#include "core/transport/CharsetDecoding.h"

#include "core/common/AnsiCodePage.h"
#include "core/common/Text.h"
#include "core/common/Utf8.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace pollinet {

namespace {

bool isOneOf(const std::string& name, std::initializer_list<std::string_view> names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Only plain names reach iconv: a suffix such as "//IGNORE" in a server's header must not change
// how the text is converted.
bool isPlainCharsetName(std::string_view name)
{
    if (name.empty() || name.size() > 40)
        return false;
    // Capitals fail this test, so the name must be lowercased before it comes here.
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.'
            || c == ':';
    });
}

constexpr std::string_view Replacement = "\xEF\xBF\xBD"; // U+FFFD in UTF-8

class IconvHandle {
public:
    explicit IconvHandle(const std::string& from)
        : handle_(iconv_open("UTF-8", from.c_str()))
    {
    }
    ~IconvHandle()
    {
        if (valid())
            iconv_close(handle_);
    }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;

    // iconv_open reports failure as -1, not as null, so a null test would miss it.
    bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return handle_; }

private:
    iconv_t handle_;
};

std::string convert(const IconvHandle& converter, const std::string& bytes)
{
    std::string out(bytes.size() + bytes.size() / 2 + 16, '\0');
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    size_t written = 0;
    while (inLeft > 0) {
        char* outPtr = out.data() + written;
        size_t outLeft = out.size() - written;
        size_t result = iconv(converter.get(), &in, &inLeft, &outPtr, &outLeft);
        written = out.size() - outLeft;
        if (result != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        // An ill-formed (EILSEQ) or cut-off (EINVAL) sequence: one replacement per byte skipped.
        // The buffer only grows by doubling, so a body full of them stays linear.
        if (out.size() - written < Replacement.size())
            out.resize(out.size() * 2);
        out.replace(written, Replacement.size(), Replacement);
        written += Replacement.size();
        ++in;
        --inLeft;
    }
    out.resize(written);
    return out;
}

} // namespace

std::optional<std::string> decodeCharset(std::string bytes, std::string_view charset)
{
    std::string name = asciiLower(charset);
    if (isOneOf(name, { "utf-8", "utf8" }))
        return utf8WithReplacement(std::move(bytes));
    if (isOneOf(name, { "iso-8859-1", "iso8859-1", "latin1", "l1", "iso_8859-1" }))
        return latin1ToUtf8(std::move(bytes));
    if (isOneOf(name, { "windows-1252", "cp1252", "x-cp1252" }))
        return ansiToUtf8(bytes);
    if (!isPlainCharsetName(name))
        return std::nullopt;
    IconvHandle converter(name);
    if (!converter.valid())
        return std::nullopt;
    return convert(converter, bytes);
}

std::string latin1ToUtf8(std::string bytes)
{
    if (isAscii(bytes))
        return bytes;
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (char c : bytes)
        appendUtf8(out, static_cast<unsigned char>(c));
    return out;
}

} // namespace pollinet
