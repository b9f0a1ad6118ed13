#pragma once

#include "core/parser/DomTree.h"

#include <string>

namespace pollinet::test {

// The tree below node, one line per node, children indented by two spaces:
//   an element as <tag> or <tag/> (self-closing), a closing node as <tag> (its tag holds the "/"),
//   a comment or declaration as its tag, a text node as its text in double quotes;
//   then " [attributesText]" when not empty and " {name=value; ...}" when the dictionary is not.
std::string dumpTree(const DomNode& node);

// The nodes below node, walked without recursion.
int countNodes(const DomNode& node);

// Parses html into a fresh tree and dumps it.
std::string parseAndDump(const std::string& html);

} // namespace pollinet::test
