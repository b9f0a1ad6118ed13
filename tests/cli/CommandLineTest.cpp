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

namespace {

// The settings file's text of each key the arguments set, in the order the edits write them.
std::vector<std::string> storedBy(std::vector<std::string> arguments)
{
    arguments.push_back("list.csv");
    CommandLine line = parseCommandLine(arguments);
    SettingsStore settings = SettingsStore::loadCopy("no-such-settings.ini");
    for (const auto& edit : line.settingEdits)
        edit(settings);
    std::vector<std::string> stored;
    for (const char* name : keys::AllNames)
        if (std::string text = settings.readText(TextKey { name }); !text.empty())
            stored.push_back(std::string(name) + "=" + text);
    return stored;
}

} // namespace

TEST(CommandLine, each_flag_of_a_setting_stores_its_keys)
{
    using Stored = std::vector<std::string>;
    struct Case {
        std::vector<std::string> arguments;
        Stored stored;
    } cases[] = {
        { { "--connect-timeout", "1" }, { "ConnectionTimeout=1" } },
        { { "--response-timeout=999999999" }, { "ResponseTimeout=999999999" } },
        { { "--max-response-mb", "0" }, { "MaxResponseMB=0" } },
        { { "--max-response-mb", "999999" }, { "MaxResponseMB=999999" } },
        { { "--delay", "0" }, { "Delay=0" } },
        { { "--threads", "0" }, { "MultiThreaded=ON", "MultiThreads=0" } },
        { { "--threads", "9999" }, { "MultiThreaded=ON", "MultiThreads=9999" } },
        { { "--classic" }, { "ClassicMultiThreads=ON" } },
        { { "--xpath", "//a[@href]" }, { "XPath=//a[@href]" } },
        { { "--xpath-include-url" }, { "XPathIncludeURL=ON" } },
        { { "--regex", "a=b" }, { "RegEx=a=b" } },
        { { "--regex=a=b" }, { "RegEx=a=b" } },
        { { "--case-sensitive" }, { "RegExCaseSensitive=ON" } },
        { { "--regex-include-url" }, { "RegExIncludeURL=ON" } },
        { { "--dir", "/tmp/out" }, { "ResultDir=/tmp/out" } },
        { { "--file", "all.txt" }, { "ResultFile=all.txt" } },
        { { "--include-parameters" },
            { "ResultDirIncludeParameters=ON", "ResultFileIncludeParameters=ON" } },
        { { "--convert-utf8", "on" }, { "ConvertResultsToUTF8=ON" } },
        { { "--reuse-connections", "off" }, { "ReuseConnections=OFF" } },
        { { "--delay", "5", "--delay", "7" }, { "Delay=7" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[0]);
        EXPECT_EQ(storedBy(c.arguments), c.stored);
    }
}

TEST(CommandLine, the_runner_s_own_flags_fill_the_command_line)
{
    CommandLine line = parseCommandLine({ "--settings", "s.ini", "--agent=", "--max-time", "1",
        "--proxies", "p.txt", "--cookies", "c.txt", "--headers", "h.txt", "--error-log", "e.log",
        "--separator", ";", "--shard", "2/3", "--jsonl", "-", "--jsonl-results", "--state", "st",
        "--retry-failed", "off", "--retries", "100", "--retry-wait", "3600000", "--retry-status",
        "429,503", "--retry-post", "--retry-wait-max", "0", "--per-host-rate", "0.001", "--summary",
        "sum.json", "--quiet", "list.csv" });
    EXPECT_EQ(line.listFile, "list.csv");
    EXPECT_EQ(line.settingsFile, "s.ini");
    EXPECT_EQ(line.agent, "");
    EXPECT_EQ(line.maxTimeMs, 1);
    EXPECT_EQ(line.proxiesFile, "p.txt");
    EXPECT_EQ(line.cookiesFile, "c.txt");
    EXPECT_EQ(line.headersFile, "h.txt");
    EXPECT_EQ(line.errorLogFile, "e.log");
    EXPECT_EQ(line.separator, ';');
    ASSERT_TRUE(line.sharding);
    EXPECT_EQ(line.sharding->index, 2);
    EXPECT_EQ(line.sharding->count, 3);
    EXPECT_EQ(line.jsonlFile, "-");
    EXPECT_TRUE(line.jsonlResults);
    EXPECT_EQ(line.stateFile, "st");
    EXPECT_EQ(line.retryFailed, false);
    EXPECT_EQ(line.retry.retries, 100);
    EXPECT_EQ(line.retry.wait.count(), 3600000);
    EXPECT_EQ(line.retry.statuses, (std::vector<long> { 429, 503 }));
    EXPECT_TRUE(line.retry.retryPost);
    EXPECT_EQ(line.retry.longestServerWait.count(), 0);
    EXPECT_EQ(line.perHostRate, 0.001);
    EXPECT_EQ(line.summaryFile, "sum.json");
    EXPECT_TRUE(line.quiet);
    EXPECT_TRUE(line.settingEdits.empty());
    EXPECT_FALSE(line.help);
    EXPECT_FALSE(line.version);
    EXPECT_TRUE(parseCommandLine({ "--help" }).help);
    EXPECT_TRUE(parseCommandLine({ "--version" }).version);
    EXPECT_EQ(parseCommandLine({ "--max-time=999999999", "l.csv" }).maxTimeMs, 999999999);
    EXPECT_EQ(parseCommandLine({ "--retry-wait-max", "86400000", "l.csv" })
                  .retry.longestServerWait.count(),
        86400000);
    EXPECT_EQ(parseCommandLine({ "--per-host-rate", "1000000", "l.csv" }).perHostRate, 1000000);
    EXPECT_EQ(parseCommandLine({ "--shard", "0/1000000", "l.csv" }).sharding->count, 1000000);
}

TEST(CommandLine, a_value_outside_its_flag_s_range_or_form_is_refused_naming_the_flag)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* refusal;
    } cases[] = {
        { { "--connect-timeout", "0" },
            "--connect-timeout needs a whole number from 1 to 999999999, not \"0\"" },
        { { "--connect-timeout", "1000000000" },
            "--connect-timeout needs a whole number from 1 to 999999999, not \"1000000000\"" },
        { { "--response-timeout", "10s" },
            "--response-timeout needs a whole number from 1 to 999999999, not \"10s\"" },
        { { "--max-time", "0" }, "--max-time needs a whole number from 1 to 999999999, not \"0\"" },
        { { "--max-response-mb", "-1" },
            "--max-response-mb needs a whole number from 0 to 999999, not \"-1\"" },
        { { "--max-response-mb", "1000000" },
            "--max-response-mb needs a whole number from 0 to 999999, not \"1000000\"" },
        { { "--delay", "+5" }, "--delay needs a whole number from 0 to 999999999, not \"+5\"" },
        { { "--delay", "" }, "--delay needs a whole number from 0 to 999999999, not \"\"" },
        { { "--threads", "10000" },
            "--threads needs a whole number from 0 to 9999, not \"10000\"" },
        { { "--threads", "-1" }, "--threads needs a whole number from 0 to 9999, not \"-1\"" },
        { { "--retries", "101" }, "--retries needs a whole number from 0 to 100, not \"101\"" },
        { { "--retry-wait", "3600001" },
            "--retry-wait needs a whole number from 0 to 3600000, not \"3600001\"" },
        { { "--retry-wait-max", "86400001" },
            "--retry-wait-max needs a whole number from 0 to 86400000, not \"86400001\"" },
        { { "--retry-status", "429,600" },
            "--retry-status needs a whole number from 100 to 599, not \"600\"" },
        { { "--retry-status", "" },
            "--retry-status needs a whole number from 100 to 599, not \"\"" },
        { { "--separator", ";;" }, "--separator takes one character, not \";;\"" },
        { { "--separator", "" }, "--separator takes one character, not \"\"" },
        { { "--shard", "3" }, "--shard takes I/N, not \"3\"" },
        { { "--shard", "3/3" }, "--shard needs a whole number from 0 to 2, not \"3\"" },
        { { "--shard", "0/0" }, "--shard needs a whole number from 1 to 1000000, not \"0\"" },
        { { "--per-host-rate", "0" },
            "--per-host-rate needs a number above 0, from 0.001 to 1000000, not \"0\"" },
        { { "--per-host-rate", "1000001" },
            "--per-host-rate needs a number above 0, from 0.001 to 1000000, not \"1000001\"" },
        { { "--per-host-rate", "nan" },
            "--per-host-rate needs a number above 0, from 0.001 to 1000000, not \"nan\"" },
        { { "--classic=on" }, "--classic takes no value" },
        { { "--quiet=" }, "--quiet takes no value" },
        { { "--bogus" }, "unknown option --bogus" },
        { { "--connect-timeout" }, "--connect-timeout needs a value: MS" },
        { { "--proxy-type" }, "--proxy-type needs a value: http|socks5|socks4a|socks4" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        std::vector<std::string> arguments = c.arguments;
        try {
            parseCommandLine(arguments);
            ADD_FAILURE() << "taken";
        } catch (const UsageError& error) {
            EXPECT_EQ(std::string(error.what()), c.refusal);
        }
    }
}
