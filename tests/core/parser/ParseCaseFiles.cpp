/*
 * Lists the parse cases in the test data folder and loads one of them by name. The two listing
 * functions differ only in the extension they look for, so their results can be compared to find a
 * file without its partner. Loading reads both files of a case and cuts the expected one at its
 * "#errors" line into the tree dump and the unescaped diagnostics.
 */
#include "ParseCaseFiles.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>

namespace pollinet::test {

namespace {

namespace fs = std::filesystem;

fs::path folder()
{
    return fs::path(POLLINET_TEST_DATA_DIR) / "parser" / "trees";
}

constexpr std::string_view ErrorsLine = "#errors\n";

std::vector<std::string> namesWithExtension(const std::string& extension)
{
    std::vector<std::string> names;
    std::error_code error;
    // With the error_code overload, a folder that cannot be opened gives the end iterator instead
    // of an exception, so the loop does not run.
    for (const auto& entry : fs::directory_iterator(folder(), error))
        if (entry.is_regular_file() && entry.path().extension() == extension)
            names.push_back(entry.path().stem().string());
    // Directory iteration has no defined order; sorting keeps the order of cases the same from run
    // to run.
    std::sort(names.begin(), names.end());
    return names;
}

std::string readFile(const fs::path& path)
{
    // Binary mode keeps CR LF pairs as they are on platforms that would otherwise translate them.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string unescaped(std::string_view line)
{
    std::string text;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '\\') {
            text += line[i];
            continue;
        }
        // Steps over the escaped character too, so "\\\\n" written as two backslashes and n gives
        // a backslash and n. A backslash at the end of the line yields NUL here and ends in the
        // exception.
        const char next = i + 1 < line.size() ? line[++i] : '\0';
        if (next == '\\')
            text += '\\';
        else if (next == 'r')
            text += '\r';
        else if (next == 'n')
            text += '\n';
        else
            throw std::runtime_error(
                "an escape other than \\\\, \\r and \\n in: " + std::string(line));
    }
    return text;
}

} // namespace

std::vector<std::string> parseCaseNames()
{
    return namesWithExtension(".html");
}

std::vector<std::string> expectedTreeNames()
{
    return namesWithExtension(".expected");
}

ParseCase readParseCase(const std::string& name)
{
    ParseCase c;
    c.html = readFile(folder() / (name + ".html"));
    const std::string expected = readFile(folder() / (name + ".expected"));
    // Where the line "#errors" begins, if there is one.
    const std::size_t errors = ("\n" + expected).find("\n" + std::string(ErrorsLine));
    // The newline put in front lets the marker match on the first line too, and it also makes the
    // found index that of "#" in expected: for "<p>\n#errors\n" both are 4. With npos the whole
    // text is the tree.
    c.tree = expected.substr(0, errors);
    if (errors == std::string::npos)
        return c;
    std::string_view lines = std::string_view(expected).substr(errors + ErrorsLine.size());
    while (!lines.empty()) {
        // A last line without a newline ends at the end of the text. For "a\nb" the first pass
        // removes 2 characters, the second only 1, since remove_prefix must not go past the end.
        const std::size_t end = std::min(lines.find('\n'), lines.size());
        c.parseErrors.push_back(unescaped(lines.substr(0, end)));
        lines.remove_prefix(std::min(end + 1, lines.size()));
    }
    return c;
}

} // namespace pollinet::test
