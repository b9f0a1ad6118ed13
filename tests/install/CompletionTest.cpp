/*
 * Checks which words the installed bash completion offers for pollinet-run, against the program's
 * own --help text and against a fixed table. Each test starts from a fresh install and a small
 * work folder, sources the completion script in a new bash, sets the variables bash itself would
 * set and reads back COMPREPLY. Results are compared as sets, so neither the order of the offers
 * nor a repeated word matters.
 */
#include "InstalledTree.h"

#include <filesystem>
#include <regex>
#include <sstream>
#include <vector>

using namespace pollinet::test;

namespace {

std::set<std::string> linesOf(const std::string& text)
{
    std::set<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.insert(line);
    return lines;
}

// Installed completion and runner, and the words bash offers for a command line typed in a
// folder of its own holding the file "settings.ini" and the folder "results".
class Completion : public InstalledTree {
protected:
    Completion()
    {
        // The two entries tell file completion from folder completion: a flag that takes a file
        // offers both, one that takes a folder offers only "results".
        std::filesystem::create_directories(dir.file("work/results"));
        writeFile(dir.file("work/settings.ini"), "");
        help = runCommand(shellQuoted(installed("bin/pollinet-run")) + " --help").out;
    }

    // The words offered for the last of these words (the ones before it typed in full).
    std::set<std::string> offered(const std::vector<std::string>& words)
    {
        std::string array;
        for (const auto& word : words)
            array += " " + shellQuoted(word);
        // COMP_CWORD is the index of the last word, so the list must hold at least one: {
        // "pollinet-run", "--" } gives 1.
        std::string script = "source "
            + shellQuoted(installed("share/bash-completion/completions/pollinet-run"))
            + "; COMP_WORDS=(" + array + "); COMP_CWORD=" + std::to_string(words.size() - 1)
            + "; _pollinet_run; printf '%s\\n' \"${COMPREPLY[@]}\"";
        // Each word is quoted for bash, then the whole script once more for the /bin/sh that
        // starts bash. File names are completed relative to the current folder, hence the cd.
        auto result = runCommand(
            "cd " + shellQuoted(dir.file("work")) + " && bash -c " + shellQuoted(script));
        EXPECT_EQ(result.status, 0);
        std::set<std::string> reply = linesOf(result.out);
        // With an empty COMPREPLY printf still prints one newline, which reads back as an empty
        // word; without it "no offers" is an empty set.
        reply.erase("");
        return reply;
    }

    std::string help;
};

} // namespace

TEST_F(Completion, offers_every_flag_of_the_help_text)
{
    std::set<std::string> flags = helpFlags(help);
    // Two empty sets would compare equal below, so a help text that no longer parses has to fail
    // here.
    ASSERT_GT(flags.size(), 1u);
    EXPECT_EQ(offered({ "pollinet-run", "--" }), flags);
    EXPECT_EQ(offered({ "pollinet-run", "list.csv", "--" }), flags);
    EXPECT_EQ(offered({ "pollinet-run", "merge", "--" }), mergeFlags(help));
}

TEST_F(Completion, offers_the_words_a_flag_takes)
{
    using Words = std::set<std::string>;
    // An empty last word is a cursor after a space. The "=" stands alone because bash by default
    // splits "--method=P" there.
    struct Case {
        std::vector<std::string> typed;
        Words expected;
    } cases[] = {
        { { "pollinet-run", "--method", "" }, Words { "GET", "POST", "HEAD" } },
        { { "pollinet-run", "--method", "=", "P" }, Words { "POST" } },
        { { "pollinet-run", "--openssl", "" }, Words { "1", "3" } },
        { { "pollinet-run", "--proxy-type", "socks" }, Words { "socks5", "socks4a", "socks4" } },
        { { "pollinet-run", "--action", "" }, Words { "dir", "file", "none" } },
        { { "pollinet-run", "--xpath-mode", "" }, Words { "tagvalue", "tag", "value" } },
        { { "pollinet-run", "--follow-redirects", "" }, Words { "on", "off" } },
        { { "pollinet-run", "--settings", "" }, Words { "settings.ini", "results" } },
        { { "pollinet-run", "--dir", "" }, Words { "results" } },
        { { "pollinet-run", "--threads", "" }, Words {} },
        { { "pollinet-run", "" }, Words { "settings.ini", "results", "merge" } },
        { { "pollinet-run", "--classic", "s" }, Words { "settings.ini" } },
        { { "pollinet-run", "merge", "--list", "" }, Words { "settings.ini", "results" } },
        { { "pollinet-run", "merge", "--separator", "" }, Words {} },
    };
    for (const auto& c : cases) {
        std::string typed;
        for (const auto& word : c.typed)
            typed += word + " ";
        SCOPED_TRACE(typed);
        EXPECT_EQ(offered(c.typed), c.expected);
    }
}

// A flag documented as taking one of some words ("--flag A|B|C") is completed with exactly those.
TEST_F(Completion, word_lists_follow_the_help_text)
{
    std::istringstream lines(help);
    int lists = 0;
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        // The value must hold a '|' and no space, and any description follows after two spaces: "
        // --x A|B  text" gives "--x" and "A|B".
        static const std::regex withWords("  (--[a-z0-9-]+) ([^ ]*\\|[^ ]*)(  .*)?");
        if (!std::regex_match(line, match, withWords))
            continue;
        SCOPED_TRACE(line);
        ++lists;
        std::set<std::string> words;
        std::istringstream alternatives(match[2].str());
        for (std::string word; std::getline(alternatives, word, '|');)
            words.insert(word);
        EXPECT_EQ(offered({ "pollinet-run", match[1].str(), "" }), words);
    }
    // If no line matched, the loop would have checked nothing and still passed.
    EXPECT_GT(lists, 0);
}
