#pragma once

#include <string>
#include <string_view>

namespace pollinet {

// The character set a response declares: the charset parameter of its Content-Type header, else,
// for an HTML or XML body, the one the document declares (a meta tag in the head, the XML
// declaration). Empty when none is declared.
std::string declaredCharset(std::string_view contentType, std::string_view body);

// The charset parameter of a Content-Type value, unquoted; empty when it has none.
std::string charsetParameter(std::string_view contentType);

} // namespace pollinet
