/*
 * Installs the build tree into a temporary prefix and provides the shell and help-text helpers of
 * the install tests. The fixture's constructor runs the install through runCommand and throws when
 * it fails, so a test body starts only with a complete tree. helpFlags and mergeFlags take the
 * same --help text but pick different lines of it.
 */
#include "InstalledTree.h"

#include <cstdio>
#include <regex>
#include <sstream>
#include <sys/wait.h>

namespace pollinet::test {

CommandOutput runCommand(const std::string& command)
{
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        throw std::runtime_error("cannot run " + command);
    std::string out;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    int status = ::pclose(pipe);
    // A shell killed by a signal has no exit status; -1 cannot be mistaken for one, as those run
    // from 0 to 255.
    return { WIFEXITED(status) ? WEXITSTATUS(status) : -1, out };
}

std::string shellQuoted(const std::string& text)
{
    std::string quoted = "'";
    // Inside single quotes only the quote itself is special, so it closes the string, adds an
    // escaped quote and opens a new one: it's becomes 'it'\''s'.
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::set<std::string> helpFlags(const std::string& helpText)
{
    std::set<std::string> flags;
    // The whole line has to match, with exactly two spaces before the flag.
    static const std::regex flagLine("  (--[a-z0-9-]+)( .*)?");
    std::istringstream lines(helpText);
    std::smatch match;
    for (std::string line; std::getline(lines, line);)
        if (std::regex_match(line, match, flagLine))
            flags.insert(match[1]);
    return flags;
}

std::set<std::string> mergeFlags(const std::string& helpText)
{
    std::set<std::string> flags;
    static const std::regex usageLine(".*pollinet-run merge (.*)");
    static const std::regex flag("\\[(--[a-z0-9-]+)");
    std::istringstream lines(helpText);
    std::smatch match;
    for (std::string line; std::getline(lines, line);) {
        if (!std::regex_match(line, match, usageLine))
            continue;
        std::string options = match[1];
        // "[--list FILE] [--separator S]" gives --list and --separator; the values are skipped.
        for (std::sregex_iterator it(options.begin(), options.end(), flag), end; it != end; ++it)
            flags.insert((*it)[1]);
    }
    return flags;
}

InstalledTree::InstalledTree()
    : prefix(dir.file("prefix"))
{
    auto result = runCommand(std::string(POLLINET_CMAKE_COMMAND) + " --install "
        + shellQuoted(POLLINET_BINARY_DIR) + " --prefix " + shellQuoted(prefix) + " 2>&1");
    if (result.status != 0)
        throw std::runtime_error("cmake --install failed:\n" + result.out);
}

} // namespace pollinet::test
