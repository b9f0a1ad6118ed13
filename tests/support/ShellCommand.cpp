/*
 * Runs a command line through popen and gathers its output and exit status. shellQuoted makes the
 * line a single word, so popen's shell handles just the time limit and the redirection, and the
 * inner sh parses the command.
 */
#include "support/ShellCommand.h"

#include <cstdio>
#include <stdexcept>
#include <sys/wait.h>

namespace pollinet::test {

CommandOutcome runShellCommand(const std::string& commandLine)
{
    const std::string bounded = "timeout 120 sh -c " + shellQuoted(commandLine) + " 2>&1";
    std::FILE* pipe = ::popen(bounded.c_str(), "r");
    if (pipe == nullptr)
        throw std::runtime_error("cannot start sh");
    CommandOutcome outcome { 0, {} };
    char buffer[4096];
    while (size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
        outcome.output.append(buffer, got);
    const int status = ::pclose(pipe);
    // Death by a signal is reported the way shells do it: signal 9 gives 137.
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return outcome;
}

std::string shellQuoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text) {
        // A single quote cannot stand inside single quotes, so it closes them, adds an escaped
        // quote and reopens them: it's becomes 'it'\''s'.
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

} // namespace pollinet::test
