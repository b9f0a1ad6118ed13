#include "core/transport/DeclaredCharset.h"

#include "core/common/Text.h"

#include <algorithm>

namespace pollinet {

namespace {

// Where a document's own declaration is looked for: the head, and no further than this.
constexpr size_t HeadScanLimit = 1024 * 1024;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

// The value after "name" "=" in text, unquoted, ending at a quote, space, ";", ">" or "/".
std::string valueAfter(std::string_view text, std::string_view name)
{
    size_t at = 0;
    // A hit without "=" and a value does not end the search. In <meta name="charset"
    // charset="utf-8"> the first hit is followed by a quote, so the loop moves on and the second
    // one gives utf-8.
    while ((at = findNoCase(text, name, at)) != std::string_view::npos) {
        size_t i = at + name.size();
        while (i < text.size() && isSpace(text[i]))
            ++i;
        if (i < text.size() && text[i] == '=') {
            ++i;
            while (i < text.size() && isSpace(text[i]))
                ++i;
            if (i < text.size() && (text[i] == '"' || text[i] == '\''))
                ++i;
            size_t end = i;
            while (end < text.size() && !isSpace(text[end]) && text[end] != '"' && text[end] != '\''
                && text[end] != ';' && text[end] != '>' && text[end] != '/' && text[end] != '?')
                ++end;
            if (end > i)
                return std::string(text.substr(i, end - i));
        }
        at += name.size();
    }
    return {};
}

std::string htmlMetaCharset(std::string_view body)
{
    std::string_view head = body.substr(0, HeadScanLimit);
    size_t headEnd = findNoCase(head, "</head");
    if (headEnd != std::string_view::npos)
        head = head.substr(0, headEnd);
    size_t at = 0;
    while ((at = findNoCase(head, "<meta", at)) != std::string_view::npos) {
        const size_t end = std::min(head.find('>', at), head.size());
        std::string charset = valueAfter(head.substr(at, end - at), "charset");
        if (!charset.empty())
            return charset;
        // A "<meta" before end starts a tail of this same tag, which holds no charset either;
        // looking at each would take time quadratic in a head of "<meta" that never closes.
        at = end;
    }
    return {};
}

std::string xmlDeclarationEncoding(std::string_view body)
{
    size_t start = 0;
    while (start < body.size() && isSpace(body[start]))
        ++start;
    // start is at most body.size(), so substr does not throw even for an empty or blank body.
    if (body.substr(start, 5) != "<?xml")
        return {};
    size_t end = body.find("?>", start);
    if (end == std::string_view::npos)
        return {};
    return valueAfter(body.substr(start, end - start), "encoding");
}

} // namespace

std::string charsetParameter(std::string_view contentType)
{
    for (const auto& parameter : splitAt(contentType, ';')) {
        std::string_view part = trimmed(parameter);
        size_t equals = part.find('=');
        if (equals == std::string_view::npos
            || asciiLower(trimmed(part.substr(0, equals))) != "charset")
            continue;
        std::string_view value = trimmed(part.substr(equals + 1));
        // The size test keeps a lone quote from counting as both ends, which would make size() - 2
        // wrap around.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        return std::string(value);
    }
    return {};
}

std::string declaredCharset(std::string_view contentType, std::string_view body)
{
    std::string charset = charsetParameter(contentType);
    if (!charset.empty())
        return charset;
    std::string mediaType = asciiLower(trimmed(contentType.substr(0, contentType.find(';'))));
    if (mediaType.find("xml") != std::string::npos)
        charset = xmlDeclarationEncoding(body);
    // A type such as application/xhtml+xml contains both words, so its meta tags are the second
    // choice when the XML declaration names no encoding.
    if (charset.empty() && mediaType.find("html") != std::string::npos)
        charset = htmlMetaCharset(body);
    return charset;
}

} // namespace pollinet
