// Reads arbitrary bytes as text a server or a list hands the runner (a reason phrase, a URL) on
// its way to the terminal: escaped for a line, and as a box's text. Besides sanitizer findings it
// checks that no control character reaches the terminal as itself: no C0 control or DEL (in a
// box, line breaks and tabs only), no C1 control written as UTF-8, and no byte 80 to 9F that is
// not inside a UTF-8 character.
#include "FuzzCheck.h"

#include "cli/TerminalEscape.h"
#include "core/common/Utf8.h"

#include <cstdint>
#include <string>
#include <string_view>

using namespace pollinet;

namespace {

// Whether the text holds a control character as itself; `allowed` are let through.
bool holdsControl(std::string_view text, std::string_view allowed)
{
    for (size_t at = 0; at < text.size();) {
        const auto c = static_cast<unsigned char>(text[at]);
        if ((c < 0x20 || c == 0x7F) && allowed.find(static_cast<char>(c)) == std::string_view::npos)
            return true;
        if (c < 0x80) {
            ++at;
            continue;
        }
        const Utf8Char character = decodeUtf8At(text, at);
        if ((character.code >= 0x80 && character.code <= 0x9F)
            || (character.code >= IllFormedUtf8 + 0x80 && character.code <= IllFormedUtf8 + 0x9F))
            return true;
        at += character.length;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string line = cli::escapedForTerminal(input);
    check(!holdsControl(line, ""), "a control character on an escaped line");
    check(line.size() >= input.size(), "an escaped line lost bytes");
    check(!holdsControl(cli::terminalText(input), "\n\t"), "a control character in a box's text");
    // Text without control characters, backslashes included, goes through as it is.
    if (!holdsControl(input, ""))
        check(line == input, "a line without control characters changed");
    return 0;
}
