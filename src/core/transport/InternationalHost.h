#pragma once

#include <string>
#include <string_view>

namespace pollinet {

// A host name as the wire and the name servers take it: a name written with characters beyond
// ASCII ("bücher.example") in its IDNA form ("xn--bcher-kva.example"), read as UTF-8 whatever the
// process's locale; an ASCII name as it is. Raises Error(EUrlError) naming the host when it has
// no IDNA form.
std::string asciiHostName(std::string_view host);

// The URL with its host name in that form and every other byte as it was (the "?" of an empty
// query, the case of the path); a URL whose host is ASCII, or that has no host to read, is given
// back as it is.
std::string withAsciiHost(std::string_view url);

} // namespace pollinet
