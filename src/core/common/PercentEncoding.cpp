/*
 * Encodes text for queries and form bodies, and decodes percent escapes. The encoders all run
 * through one byte loop, appendEncoded, and differ only in the predicate naming the punctuation to
 * keep. That loop appends to the caller's string, which lets encodeFormBody build a whole body in
 * one buffer. Decoding is a separate pass and no exact inverse, since it leaves "+" alone.
 */
#include "core/common/PercentEncoding.h"

namespace pollinet {

namespace {

bool isAlphanumeric(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

template <typename Kept> void appendEncoded(std::string& out, std::string_view text, Kept kept)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (isAlphanumeric(c) || kept(c)) {
            out += ch;
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            // The high four bits give the first digit and the low four the second: byte 0xE9
            // becomes "%E9". The unsigned c keeps both indexes within 0 to 15.
            out += Hex[c >> 4];
            out += Hex[c & 0xF];
        }
    }
}

bool keptInQuery(unsigned char c)
{
    std::string_view punctuation = "!$'()*-.@_";
    return punctuation.find(static_cast<char>(c)) != std::string_view::npos;
}

bool keptInForm(unsigned char c)
{
    return c == '*' || c == '-' || c == '.' || c == '_';
}

} // namespace

std::string encodeQueryComponent(std::string_view text)
{
    std::string out;
    out.reserve(text.size() * 3);
    appendEncoded(out, text, keptInQuery);
    return out;
}

std::string encodeFormComponent(std::string_view text)
{
    std::string out;
    out.reserve(text.size() * 3);
    appendEncoded(out, text, keptInForm);
    return out;
}

std::string encodeFormBody(const std::vector<std::string>& fieldLines)
{
    std::string body;
    for (size_t i = 0; i < fieldLines.size(); ++i) {
        if (i > 0)
            body += '&';
        std::string_view field(fieldLines[i]);
        size_t equals = field.find('=');
        // Without "=", equals is npos and substr takes the whole line. Later "=" signs belong to
        // the value and are encoded: "a=b=c" gives "a=b%3Dc".
        appendEncoded(body, field.substr(0, equals), keptInForm);
        if (equals != std::string_view::npos) {
            body += '=';
            appendEncoded(body, field.substr(equals + 1), keptInForm);
        }
    }
    return body;
}

std::string decodePercentEscapes(std::string_view text)
{
    auto hexValue = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    std::string decoded;
    decoded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const bool escape = text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0
            && hexValue(text[i + 2]) >= 0;
        if (!escape) {
            decoded += text[i];
            continue;
        }
        decoded += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
        // Steps past both digits, so a decoded byte is never read again as the start of an escape:
        // "%2541" gives "%41", not "A".
        i += 2;
    }
    return decoded;
}

} // namespace pollinet
