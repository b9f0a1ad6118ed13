#pragma once

#include "core/common/Regex.h"

#include <string_view>

namespace pollinet {

// The raw-text element pattern, as written (case-insensitive, "." matching line breaks):
//   <([A-Z][A-Z0-9]*)\b([^>]*?)>(.*)<(/\1)>
// Groups: name, attribute text, content, closing name.
const Regex& rawTextElementPattern();

// The leftmost match of that pattern in token, the same as searching it from the start. Searched
// as written, a token holding many tags but not their closing tags costs time quadratic in its
// length (from every "<" the greedy (.*) runs to the end and back); this search first rules out
// each start whose closing tag the token does not hold, using an index of its closing tags.
bool findRawTextElement(std::string_view token, RegexMatch& match);

} // namespace pollinet
