/*
 * Builds the form body in one pass over the field lines, appending each encoded piece to a single
 * string.
 */
#include "core/transport/FormBody.h"

#include <string_view>

namespace pollinet {

namespace {

void appendEncoded(std::string& out, std::string_view text)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    for (char c : text) {
        // Where char is signed, a byte from 0x80 up is negative and the shift below would index
        // outside Hex; the cast keeps it within 0 to 255.
        auto byte = static_cast<unsigned char>(c);
        bool kept = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')
            || (byte >= '0' && byte <= '9') || byte == '*' || byte == '-' || byte == '.'
            || byte == '_';
        if (kept) {
            out += c;
        } else if (byte == ' ') {
            out += '+';
        } else {
            out += '%';
            // The high four bits give the first digit, the low four the second: the UTF-8 bytes C3
            // A9 become "%C3%A9".
            out += Hex[byte >> 4];
            out += Hex[byte & 0x0F];
        }
    }
}

} // namespace

std::string encodeFormBody(const std::vector<std::string>& fieldLines)
{
    std::string body;
    for (size_t i = 0; i < fieldLines.size(); ++i) {
        if (i > 0)
            body += '&';
        std::string_view field(fieldLines[i]);
        size_t equals = field.find('=');
        // Without "=" the position is npos and substr takes the whole line, so "flag" is sent as
        // "flag" with no "=" behind it.
        appendEncoded(body, field.substr(0, equals));
        if (equals != std::string_view::npos) {
            body += '=';
            appendEncoded(body, field.substr(equals + 1));
        }
    }
    return body;
}

} // namespace pollinet
