#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pollinet {

// The two percent-encodings of the tool. Both keep ASCII letters and digits, write a space as "+"
// and every other byte of the UTF-8 text as "%XX" (upper case). They differ in the punctuation they
// keep, because the two request forms that use them always have: a GET query keeps
// ! $ ' ( ) * - . @ _, a form body (POST) keeps only * - . _.

// One key or value of a GET or HEAD query.
std::string encodeQueryComponent(std::string_view text);

// One name or value of an application/x-www-form-urlencoded body.
std::string encodeFormComponent(std::string_view text);

// Every "%XX" (two hexadecimal digits) as the byte it stands for, as URLs write a user name or
// password; anything else, a "%" without two digits after it too, as it is.
std::string decodePercentEscapes(std::string_view text);

// A form body: each "name=value" line split at its first "=" (a line without one is all name),
// both parts encoded, the lines joined with "&".
std::string encodeFormBody(const std::vector<std::string>& fieldLines);

} // namespace pollinet
