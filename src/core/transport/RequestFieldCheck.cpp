/*
 * Stops a request at its first field holding a CR, LF or NUL by throwing; a normal return means
 * that none was found. Fields are tried in a fixed order: URL, user agent, header lines, cookie
 * lines.
 */
#include "core/transport/RequestFieldCheck.h"

#include "core/common/Error.h"
#include "core/common/ErrorKinds.h"
#include "core/transport/CustomHeaderLines.h"

#include <optional>
#include <string_view>

namespace pollinet {

namespace {

// What in the text could not stand in a request line or a header line.
std::optional<std::string> unsendable(std::string_view text)
{
    // The explicit length 3 keeps the NUL in the search set; without it the literal would end
    // there and only CR and LF would be found.
    size_t at = text.find_first_of(std::string_view("\r\n\0", 3));
    if (at == std::string_view::npos)
        return std::nullopt;
    switch (text[at]) {
    case '\r':
        return "a line break (CR)";
    case '\n':
        return "a line break (LF)";
    default:
        return "a NUL character";
    }
}

void check(std::string_view text, const std::string& field)
{
    if (auto what = unsendable(text))
        throw Error(errorkind::RequestField, field + " holds " + *what + ", which cannot be sent");
}

} // namespace

void checkRequestFields(const std::string& url, const RequestOptions& options)
{
    check(url, "The URL");
    check(options.userAgent, "The user agent");
    // Lines that parse to no header are passed over but still counted, so the number in the
    // message is the line's place in the list.
    for (size_t i = 0; i < options.headerLines.size(); ++i)
        if (auto header = parseCustomHeaderLine(options.headerLines[i]))
            check(header->name + header->value, "Custom header line " + std::to_string(i + 1));
    for (size_t i = 0; i < options.cookieLines.size(); ++i)
        check(options.cookieLines[i], "Cookie line " + std::to_string(i + 1));
}

} // namespace pollinet
