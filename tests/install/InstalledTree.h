#pragma once

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace pollinet::test {

// A shell command's exit status and standard output.
struct CommandOutput {
    int status;
    std::string out;
};

// Runs the command with /bin/sh; standard error goes where the test's goes unless the command
// redirects it.
CommandOutput runCommand(const std::string& command);

// Quoted for the shell.
std::string shellQuoted(const std::string& text);

// The flags pollinet-run --help lists under "Options:", without the merge line's.
std::set<std::string> helpFlags(const std::string& helpText);

// The flags of the "pollinet-run merge [--flag VALUE]..." usage line of the --help text.
std::set<std::string> mergeFlags(const std::string& helpText);

// The build tree installed with `cmake --install` under a fresh prefix.
class InstalledTree : public ::testing::Test {
protected:
    InstalledTree();

    // prefix + "/" + relative
    std::string installed(const std::string& relative) const { return prefix + "/" + relative; }

    TempDir dir;
    std::string prefix;
};

} // namespace pollinet::test
