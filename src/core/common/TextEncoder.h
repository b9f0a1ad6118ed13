#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pollinet {

// The encodings a text can be saved in.
enum class SaveEncoding {
    Ansi, // the system's ANSI code page, Windows-1252 here
    Ascii, // 7-bit
    Utf16LittleEndian,
    Utf16BigEndian,
    Utf8,
    Utf7, // RFC 2152
};

struct EncodedText {
    std::string bytes; // empty when any character could not be encoded
    // Every character the encoding cannot hold, once each, in order of first appearance.
    std::vector<char32_t> unencodable;

    bool succeeded() const { return unencodable.empty(); }
};

// The byte-order mark written first: FF FE and FE FF for the two UTF-16 forms, nothing for the
// others (a UTF-8 mark breaks JSON readers and shell tools, and UTF-7 has no agreed one).
std::string_view byteOrderMark(SaveEncoding encoding) noexcept;

// The UTF-8 text in the encoding, byte-order mark first. Line breaks are kept as they are. A
// character the encoding lacks is never replaced: the result then holds no bytes and lists what
// could not be encoded. Ill-formed UTF-8 counts as U+FFFD.
EncodedText encodeText(std::string_view utf8Text, SaveEncoding encoding);

} // namespace pollinet
