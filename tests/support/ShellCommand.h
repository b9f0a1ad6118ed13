#pragma once

#include <string>

namespace pollinet::test {

struct CommandOutcome {
    int status; // the exit status; 124 when the time limit ended it
    std::string output; // standard output and error together
};

// Runs the command line with /bin/sh and waits for it, at most two minutes.
CommandOutcome runShellCommand(const std::string& commandLine);

// The text as one word of a shell command line, whatever it holds.
std::string shellQuoted(const std::string& text);

} // namespace pollinet::test
