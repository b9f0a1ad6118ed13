#pragma once

#include "core/parser/DomTree.h"

#include <string>

namespace pollinet {

// Appends the nodes read from html below the tree's root; true when the tree's count() is above 0
// afterwards. Raises Error "Input text not contain HTML tags" when the text holds no tag.
// Ill-formed UTF-8 is read as if each bad sequence were U+FFFD. The tree keeps the text (pass it
// with std::move to spare a copy).
bool parseHtml(DomTree& tree, std::string html);

} // namespace pollinet
