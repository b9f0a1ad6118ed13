#include "core/engine/RequestParameters.h"

namespace pollinet {

static bool keptAsIs(unsigned char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return true;
    switch (c) {
    case '!':
    case '$':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '-':
    case '.':
    case '@':
    case '_':
        return true;
    default:
        return false;
    }
}

std::string encodeQueryComponent(std::string_view text)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (keptAsIs(c)) {
            out += ch;
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += Hex[c >> 4];
            out += Hex[c & 0xF];
        }
    }
    return out;
}

RequestParameters buildRequestParameters(const UrlItem& item)
{
    RequestParameters parameters;
    for (int slot = 0; slot < KeySlotCount; ++slot) {
        const std::string& key = item.keys[slot];
        if (key.empty())
            continue;
        const std::string& value = item.values[slot];
        parameters.formFields.push_back(key + "=" + value);
        if (slot > 0)
            parameters.encoded += '&';
        parameters.encoded += encodeQueryComponent(key);
        parameters.encoded += '=';
        parameters.encoded += encodeQueryComponent(value);
    }
    return parameters;
}

} // namespace pollinet
