#include "cli/TerminalEscape.h"

#include "core/common/Utf8.h"

#include <cstdio>

namespace pollinet::cli {

namespace {

// Appends the character at `at` escaped when it is a control character; answers how many bytes
// of text it took. A C1 control is one whether UTF-8 writes it (C2 80 to C2 9F) or it stands
// alone as a raw byte 80 to 9F, which a terminal reading 8-bit controls takes as one (9B: CSI).
size_t appendEscaped(std::string& out, std::string_view text, size_t at)
{
    const auto c = static_cast<unsigned char>(text[at]);
    char escape[8];
    switch (c) {
    case '\r':
        out += "\\r";
        return 1;
    case '\n':
        out += "\\n";
        return 1;
    case '\t':
        out += "\\t";
        return 1;
    default:
        break;
    }
    if (c < 0x20 || c == 0x7F) {
        std::snprintf(escape, sizeof escape, "\\x%02x", c);
        out += escape;
        return 1;
    }
    if (c < 0x80) {
        out += text[at];
        return 1;
    }
    const Utf8Char character = decodeUtf8At(text, at);
    if (character.code >= 0x80 && character.code <= 0x9F) {
        std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(character.code));
        out += escape;
    } else if (character.code >= IllFormedUtf8 + 0x80 && character.code <= IllFormedUtf8 + 0x9F) {
        std::snprintf(escape, sizeof escape, "\\x%02x", c);
        out += escape;
    } else {
        out.append(text.substr(at, character.length));
    }
    return character.length;
}

} // namespace

std::string escapedForTerminal(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();)
        at += appendEscaped(out, text, at);
    return out;
}

std::string terminalText(std::string_view boxText)
{
    std::string out;
    out.reserve(boxText.size());
    for (size_t at = 0; at < boxText.size();) {
        const char c = boxText[at];
        if (c == '\r') {
            out += '\n';
            at += at + 1 < boxText.size() && boxText[at + 1] == '\n' ? 2 : 1;
        } else if (c == '\t') {
            out += c;
            ++at;
        } else {
            at += appendEscaped(out, boxText, at);
        }
    }
    return out;
}

} // namespace pollinet::cli
