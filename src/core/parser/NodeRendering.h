#pragma once

#include "core/parser/DomTree.h"

#include <string>
#include <string_view>

namespace pollinet {

// What a node reads as. Index parameters are 1-based; 0 means the first.
std::string renderTag(const DomNode& node);
std::string_view textValue(const DomNode& node, int index);
std::string_view comment(const DomNode& node, int index);
std::string_view attributeValue(const DomNode& node, std::string_view attributeName);
std::string xpath(const DomNode& node, bool relative);

} // namespace pollinet
