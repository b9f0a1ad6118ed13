// Feeds arbitrary bytes to the reader of a response's declared character set and to the making of
// its text. Input: the Content-Type value up to the first line break, then the body.
// Besides sanitizer findings it checks that the charset parameter, when there is one, is the
// declared character set; that a charset the document declares comes from a meta tag or an XML
// declaration of an HTML or XML body, whole; that the text is the body decoded by the declared
// character set, or read as ISO-8859-1 when none is declared or it is unknown; and that every text
// made of a body is valid UTF-8.
#include "FuzzCheck.h"

#include "core/common/Text.h"
#include "core/common/Utf8.h"
#include "core/transport/CharsetDecoding.h"
#include "core/transport/DeclaredCharset.h"
#include "core/transport/ResponseText.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

using namespace pollinet;

namespace {

// Where a document's own declaration ends: at a space, a quote or the end of its tag.
bool endsDeclaredValue(char c)
{
    return std::string_view(" \t\r\n\f\"';>/?").find(c) != std::string_view::npos;
}

void checkDeclared(std::string_view contentType, std::string_view body)
{
    const std::string parameter = charsetParameter(contentType);
    const std::string declared = declaredCharset(contentType, body);
    check(parameter.find(';') == std::string::npos, "the parameter is one parameter");
    check(contentType.find(parameter) != std::string_view::npos,
        "the parameter is in the content type");
    if (!parameter.empty()) {
        check(declared == parameter, "the parameter is the declared character set");
        return;
    }
    if (declared.empty())
        return;
    const std::string mediaType = asciiLower(contentType.substr(0, contentType.find(';')));
    check(mediaType.find("html") != std::string::npos || mediaType.find("xml") != std::string::npos,
        "only an HTML or XML body declares its own character set");
    check(body.find(declared) != std::string_view::npos, "the document's declaration is its own");
    check(std::none_of(declared.begin(), declared.end(), endsDeclaredValue),
        "the document's declaration is one value");
}

void checkText(std::string_view contentType, std::string_view body)
{
    const std::string declared = declaredCharset(contentType, body);
    std::optional<std::string> decoded;
    if (!declared.empty())
        decoded = decodeCharset(std::string(body), declared);
    const std::string text = textByDeclaredCharset(std::string(body), contentType);
    check(isValidUtf8(text), "the text by the declared character set is UTF-8");
    check(text == (decoded ? *decoded : latin1ToUtf8(std::string(body))),
        "the text is the body in the declared character set, else in ISO-8859-1");
    check(isValidUtf8(convertedToUtf8(text)), "the converted text is UTF-8");
    check(isValidUtf8(textWithUtf8Fallback(std::string(body))), "the fall-back text is UTF-8");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t lineEnd = std::min(input.find('\n'), input.size());
    const std::string_view contentType = input.substr(0, lineEnd);
    const std::string_view body = input.substr(std::min(lineEnd + 1, input.size()));
    checkDeclared(contentType, body);
    checkText(contentType, body);
    return 0;
}
