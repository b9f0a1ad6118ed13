#pragma once

#include <string>
#include <vector>

namespace pollinet::test {

// A parse case of tests/data/parser/trees, the input and what parsing it gives. For a case NAME,
// NAME.html holds the input byte for byte and NAME.expected the tree as dumpTree writes it, then,
// when the parse writes diagnostic lines, a line "#errors" and each diagnostic line on a line of
// its own, a backslash, CR and LF in it written "\\", "\r" and "\n".
struct ParseCase {
    std::string html;
    std::string tree;
    std::vector<std::string> parseErrors;
};

// The names of the cases (of the .html files), in name order; none when the folder is missing.
std::vector<std::string> parseCaseNames();

// The names of the .expected files, in name order.
std::vector<std::string> expectedTreeNames();

// Raises std::runtime_error for a file that cannot be read or an escape other than the three.
ParseCase readParseCase(const std::string& name);

} // namespace pollinet::test
