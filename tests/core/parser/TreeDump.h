#pragma once

#include "core/parser/DomTree.h"

#include <string>

namespace pollinet::test {

// The tree below node, one line per node, children indented by two spaces:
//   an element as <Tag> or <Tag/> (self-closing), a closing node as <Tag> (its Tag holds the "/"),
//   a comment or declaration as its Tag, a text node as "Text" in double quotes;
//   then " [attributesText]" when not empty and " {name=value; ...}" when the dictionary is not.
std::string dumpTree(const DomNode& node);

// The nodes below node, walked without recursion.
int countNodes(const DomNode& node);

// Parses html into a fresh tree and dumps it.
std::string parseAndDump(const std::string& html);

} // namespace pollinet::test
