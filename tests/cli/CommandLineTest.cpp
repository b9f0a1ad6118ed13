#include "cli/CommandLine.h"

#include "core/common/Text.h"
#include "core/runsettings/SettingKeys.h"
#include "core/settings/SettingsStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <regex>
#include <set>
#include <sstream>

using namespace pollinet;
using namespace pollinet::cli;

namespace {

// A flag whose help shows its value as the words it takes, A|B|C.
struct WordFlag {
    std::string name;
    std::vector<std::string> words;
};

// Every such flag of the help, read as the completion reads it.
std::vector<WordFlag> wordFlagsOfTheHelp()
{
    static const std::regex option("^  (--[a-z0-9-]+) ([^ ]+\\|[^ ]+)(  |$)");
    std::vector<WordFlag> flags;
    std::istringstream help(usageText());
    for (std::string line; std::getline(help, line);) {
        std::smatch match;
        if (std::regex_search(line, match, option))
            flags.push_back({ match[1], splitAt(match[2].str(), '|') });
    }
    return flags;
}

// What parseCommandLine refuses the arguments with; empty when it takes them. A state file is
// always given, as --retry-failed needs one.
std::string refusalOf(std::vector<std::string> arguments)
{
    arguments.insert(arguments.end(), { "--state", "run.state", "list.csv" });
    try {
        parseCommandLine(arguments);
        return "";
    } catch (const UsageError& error) {
        return error.what();
    }
}

std::string upperCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
        [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

} // namespace

TEST(CommandLine, a_word_flag_takes_the_words_its_help_names_and_its_refusal_names_exactly_them)
{
    std::vector<WordFlag> flags = wordFlagsOfTheHelp();
    std::set<std::string> names;
    for (const WordFlag& flag : flags)
        names.insert(flag.name);
    for (const char* known : { "--method", "--openssl", "--proxy-type", "--follow-redirects",
             "--convert-utf8", "--show-errors", "--xpath-mode", "--action", "--retry-failed" })
        EXPECT_EQ(names.count(known), 1u) << known << " is not shown with its words";

    for (const WordFlag& flag : flags) {
        SCOPED_TRACE(flag.name);
        for (const std::string& word : flag.words) {
            EXPECT_EQ(refusalOf({ flag.name, word }), "") << word;
            EXPECT_EQ(refusalOf({ flag.name + "=" + upperCase(word) }), "") << word;
        }
        std::string named;
        for (const std::string& word : flag.words)
            named += (named.empty() ? "" : ", ") + word;
        for (const char* text : { "bogus", "" })
            EXPECT_EQ(refusalOf({ flag.name, text }),
                flag.name + " takes one of " + named + ", not \"" + text + "\"");
    }
}

TEST(CommandLine, each_word_of_a_flag_stores_its_own_choice)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* key;
        const char* stored;
    } cases[] = {
        { { "--method", "post" }, keys::Method.name, "POST" },
        { { "--method", "HEAD" }, keys::Method.name, "HEAD" },
        { { "--openssl", "3" }, keys::BackEnd.name, "3" },
        { { "--proxy-type", "socks4a" }, keys::ProxyType.name, "SOCKS4A" },
        { { "--proxy-type", "socks4" }, keys::ProxyType.name, "SOCKS4" },
        { { "--xpath-mode", "tagvalue" }, keys::XPathOutput.name, "TagValue" },
        { { "--xpath-mode", "value" }, keys::XPathOutput.name, "Value" },
        { { "--action", "dir" }, keys::Action.name, "ResultDir" },
        { { "--action", "file" }, keys::Action.name, "ResultFile" },
        { { "--action", "none" }, keys::Action.name, "None" },
        { { "--follow-redirects", "off" }, keys::FollowRedirects.name, "OFF" },
        { { "--show-errors", "On" }, keys::ShowErrors.name, "ON" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1]);
        std::vector<std::string> arguments = c.arguments;
        arguments.push_back("list.csv");
        CommandLine line = parseCommandLine(arguments);
        SettingsStore settings = SettingsStore::loadCopy("no-such-settings.ini");
        for (const auto& edit : line.settingEdits)
            edit(settings);
        EXPECT_EQ(settings.readText(TextKey { c.key }), c.stored);
    }
}

TEST(CommandLine, retry_failed_is_on_or_off_in_any_case)
{
    EXPECT_EQ(
        parseCommandLine({ "--state", "s", "--retry-failed", "OFF", "l.csv" }).retryFailed, false);
    EXPECT_EQ(
        parseCommandLine({ "--state", "s", "--retry-failed", "on", "l.csv" }).retryFailed, true);
}
