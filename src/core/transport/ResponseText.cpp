#include "core/transport/ResponseText.h"

#include "core/common/AnsiCodePage.h"
#include "core/common/Text.h"
#include "core/common/Utf8.h"
#include "core/transport/CharsetDecoding.h"
#include "core/transport/DeclaredCharset.h"

#include <algorithm>

namespace pollinet {

namespace {

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view Utf16LeBom = "\xFF\xFE";
constexpr std::string_view Utf16BeBom = "\xFE\xFF";

bool hasCrLfAfterEveryLine(std::string_view text)
{
    if (text.empty())
        return true;
    // Checked before the loop because the loop reads text[i + 1] after a CR, which is in range
    // only when the text ends with LF.
    if (text.size() < 2 || text.substr(text.size() - 2) != "\r\n")
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && text[i + 1] != '\n') // the text ends with LF, so i + 1 exists
            return false;
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            return false;
    }
    return true;
}

std::string withoutPrefix(std::string text, size_t length)
{
    text.erase(0, length);
    return text;
}

} // namespace

std::string textByDeclaredCharset(std::string body, std::string_view contentType)
{
    std::string charset = declaredCharset(contentType, body);
    if (!charset.empty()) {
        // The body is not moved here, since the ISO-8859-1 fallback below still needs it when
        // decoding gives nothing.
        if (auto text = decodeCharset(body, charset))
            return std::move(*text);
    }
    return latin1ToUtf8(std::move(body));
}

std::string convertedToUtf8(std::string text)
{
    if (isAscii(text))
        return text;
    // With code page 1252, "Ã©" goes back to the bytes C3 A9, which are valid UTF-8 for "é", so
    // those bytes are returned.
    std::string bytes = utf8ToAnsi(text);
    if (!isValidUtf8(bytes))
        return text;
    return bytes;
}

std::string textWithUtf8Fallback(std::string body)
{
    std::string_view bytes(body);
    std::string text;
    // Validity can be tested before the UTF-16 marks because FF and FE occur in no valid UTF-8.
    // The view looks into body, so each branch reads it before moving body away.
    if (isValidUtf8(bytes))
        text = bytes.starts_with(Utf8Bom) ? withoutPrefix(std::move(body), Utf8Bom.size())
                                          : std::move(body);
    else if (bytes.starts_with(Utf8Bom))
        text = utf8WithReplacement(withoutPrefix(std::move(body), Utf8Bom.size()));
    else if (bytes.starts_with(Utf16LeBom))
        text = *decodeCharset(withoutPrefix(std::move(body), Utf16LeBom.size()), "UTF-16LE");
    else if (bytes.starts_with(Utf16BeBom))
        text = *decodeCharset(withoutPrefix(std::move(body), Utf16BeBom.size()), "UTF-16BE");
    else
        text = ansiToUtf8(bytes);
    return crLfAfterEveryLine(std::move(text));
}

std::string crLfAfterEveryLine(std::string text)
{
    if (hasCrLfAfterEveryLine(text))
        return text;
    std::string out;
    out.reserve(text.size() + text.size() / 16 + 2);
    size_t at = 0;
    while (at < text.size()) {
        size_t lineBreak = text.find_first_of("\r\n", at);
        if (lineBreak == std::string::npos) {
            out.append(text, at, std::string::npos);
            break;
        }
        // The break is written as CR LF whichever form it had, and a CR LF pair is then skipped as
        // one: "a\n\nb" becomes "a\r\n\r\nb\r\n".
        out.append(text, at, lineBreak - at).append("\r\n");
        at = lineBreak + 1;
        if (text[lineBreak] == '\r' && at < text.size() && text[at] == '\n')
            ++at;
    }
    // Adds the ending only when the last line had none, so a text that ends with a break gains no
    // blank line.
    if (!std::string_view(out).ends_with("\r\n"))
        out += "\r\n";
    return out;
}

} // namespace pollinet
