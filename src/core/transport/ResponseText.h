#pragma once

#include <string>
#include <string_view>

namespace pollinet {

// How each back end turns response bytes into the text it returns.

// The OpenSSL v1 back end: decoded by the declared character set (Content-Type, then the document's
// own declaration for HTML and XML); one character per byte (ISO-8859-1) when none is declared or
// the declared one is unknown. Line breaks untouched.
std::string textByDeclaredCharset(std::string body, std::string_view contentType);

// The "Convert Results to UTF-8" step of the OpenSSL v1 back end: the text as ANSI bytes, those
// bytes read as UTF-8; the text unchanged when they are not valid UTF-8.
std::string convertedToUtf8(std::string text);

// The OpenSSL v3 back end: UTF-8 with its byte-order mark dropped; when that fails, a byte-order
// mark picks UTF-8, UTF-16LE or UTF-16BE, and without one the ANSI code page is used. Then every
// line is followed by CR LF.
std::string textWithUtf8Fallback(std::string body);

// Lines split at CR, LF or CR LF and joined again with CR LF after every line, the last one
// included; an empty text stays empty. A text already in that form comes back as given.
std::string crLfAfterEveryLine(std::string text);

} // namespace pollinet
