#pragma once

#include <string>
#include <string_view>

namespace pollinet {

// The system's ANSI code page, which on this platform is Windows-1252.

// Windows-1252 bytes as UTF-8 text. The five bytes the code page leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) become the control characters of the same value, as Windows decodes them.
std::string ansiToUtf8(std::string_view bytes);

// UTF-8 text as Windows-1252 bytes; a character the code page lacks becomes "?". The control
// characters U+0080 to U+009F keep their byte value (the best fit Windows applies), so a text
// that was decoded one character per byte turns back into exactly its bytes.
std::string utf8ToAnsi(std::string_view text);

} // namespace pollinet
