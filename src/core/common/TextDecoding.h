#pragma once

#include <string>
#include <string_view>

namespace pollinet {

// How text without a byte-order mark is read. A byte-order mark always overrides it.
enum class TextEncoding {
    Utf8,
    Ansi // the system's ANSI code page: Windows-1252
};

inline constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";

// The bytes as UTF-8 text without the byte-order mark. A mark of UTF-8, UTF-16 LE or UTF-16 BE
// decides the encoding; otherwise `encoding` does. Invalid UTF-8 raises Error(errorkind::Encoding,
// ...); Windows-1252 never fails; a broken UTF-16 unit becomes U+FFFD.
std::string decodeText(std::string bytes, TextEncoding encoding);

// Tried as UTF-8 first and read again as ANSI when that fails (a byte-order mark deciding).
std::string decodeTextWithFallback(std::string bytes);

// As decodeTextWithFallback, without copying bytes that are UTF-8 already: the text is a view of
// `bytes` then (past any byte-order mark), or else of `converted`, which receives the decoded
// text.
std::string_view decodeTextWithFallback(std::string_view bytes, std::string& converted);

// The encoding decodeTextWithFallback reads the bytes in: "UTF-8", "UTF-16LE", "UTF-16BE" or
// "Windows-1252".
std::string_view fallbackEncodingName(std::string_view bytes);

} // namespace pollinet
