#include "cli/CommandLine.h"

#include "core/common/Text.h"
#include "core/engine/HostRateLimiter.h"
#include "core/runsettings/SettingKeys.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstring>

namespace pollinet::cli {

namespace {

struct Flag {
    const char* name;
    // What the help shows after the name; nullptr for a flag without a value. A value written
    // A|B|C is one of those words: the parser takes no other, its refusal names them all, and the
    // completion offers them.
    const char* value;
    const char* help;
    // Given the value; a word as the flag spells it. Raises RefusedValue for a value it does not
    // take.
    std::function<void(CommandLine&, const std::string&)> apply;
};

// Why a flag does not take its value; the parser puts the flag's name before it.
struct RefusedValue {
    std::string reason;
};

// The words of a value written A|B|C; none for any other value.
std::vector<std::string> wordsOf(const char* value)
{
    if (value == nullptr || std::strchr(value, '|') == nullptr)
        return {};
    return splitAt(value, '|');
}

// The word that the text names, without regard to case, spelt as the flag spells it.
std::string wordOf(const std::vector<std::string>& words, const std::string& text)
{
    for (const std::string& word : words)
        if (asciiLower(word) == asciiLower(text))
            return word;
    std::string allowed;
    for (const std::string& word : words)
        allowed += (allowed.empty() ? "" : ", ") + word;
    throw RefusedValue { "takes one of " + allowed + ", not \"" + text + "\"" };
}

long wholeNumber(const std::string& text, long minimum, long maximum)
{
    long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < minimum
        || value > maximum)
        throw RefusedValue { "needs a whole number from " + std::to_string(minimum) + " to "
            + std::to_string(maximum) + ", not \"" + text + "\"" };
    return value;
}

// Makes an edit that runs after parsing is over. The value is copied into it, but the key is held
// by reference, so the key must outlive the edit: pass one of the constants in keys, never a
// temporary.
template <class Key, class Value> auto edit(const Key& key, Value value)
{
    return [&key, value](SettingsStore& settings) { settings.write(key, value); };
}

// The helpers below make the flags of one kind of value each: none, a text, a whole number,
// on|off, or one of the words of a choice. Flags of a setting store their value as its key's.

// A flag without a value.
Flag plainFlag(const char* name, const char* help, std::function<void(CommandLine&)> act)
{
    return { name, nullptr, help,
        [act = std::move(act)](CommandLine& c, const std::string&) { act(c); } };
}

// One that turns these switches of the settings on.
Flag onFlag(const char* name, const char* help, std::vector<const SwitchKey*> keys)
{
    return plainFlag(name, help, [keys = std::move(keys)](CommandLine& c) {
        for (const SwitchKey* key : keys)
            c.settingEdits.push_back(edit(*key, true));
    });
}

// A text, stored as it is.
Flag textFlag(const char* name, const char* value, const char* help, const TextKey& key)
{
    return { name, value, help, [&key](CommandLine& c, const std::string& text) {
                c.settingEdits.push_back(
                    [&key, text](SettingsStore& settings) { settings.writeText(key, text); });
            } };
}

Flag textFlag(const char* name, const char* value, const char* help,
    std::optional<std::string> CommandLine::*field)
{
    return { name, value, help,
        [field](CommandLine& c, const std::string& text) { c.*field = text; } };
}

// A whole number from minimum to maximum.
Flag integerFlag(const char* name, const char* value, const char* help, long minimum, long maximum,
    std::function<void(CommandLine&, long)> store)
{
    return { name, value, help,
        [minimum, maximum, store = std::move(store)](CommandLine& c, const std::string& text) {
            store(c, wholeNumber(text, minimum, maximum));
        } };
}

// One within the key's range.
Flag integerFlag(const char* name, const char* value, const char* help, const IntegerKey& key)
{
    return integerFlag(name, value, help, key.minimum, key.maximum, [&key](CommandLine& c, long n) {
        c.settingEdits.push_back(edit(key, static_cast<int>(n)));
    });
}

// On or off.
Flag switchFlag(const char* name, const char* help, const SwitchKey& key)
{
    return { name, "on|off", help, [&key](CommandLine& c, const std::string& word) {
                c.settingEdits.push_back(edit(key, word == "on"));
            } };
}

Flag switchFlag(const char* name, const char* help, std::optional<bool> CommandLine::*field)
{
    return { name, "on|off", help,
        [field](CommandLine& c, const std::string& word) { c.*field = word == "on"; } };
}

// The words (A|B|C) stand, in their order, for these choices of the key.
template <class Choice, std::size_t Count>
Flag choiceFlag(const char* name, const char* words, std::vector<Choice> choices, const char* help,
    const WordKey<Choice, Count>& key)
{
    return { name, words, help,
        [words, choices = std::move(choices), &key](CommandLine& c, const std::string& word) {
            std::vector<std::string> all = wordsOf(words);
            auto position = std::find(all.begin(), all.end(), word) - all.begin();
            c.settingEdits.push_back(edit(key, choices.at(static_cast<std::size_t>(position))));
        } };
}

const std::vector<Flag>& flags()
{
    static const std::vector<Flag> table {
        textFlag("--settings", "FILE",
            "options from this settings file (default: the settings folder's settings.ini)",
            &CommandLine::settingsFile),
        choiceFlag("--method", "GET|POST|HEAD",
            { HttpMethod::Get, HttpMethod::Post, HttpMethod::Head }, "request method",
            keys::Method),
        textFlag("--agent", "TEXT", "User-Agent (empty: no User-Agent header at all)",
            &CommandLine::agent),
        integerFlag("--connect-timeout", "MS", "connection time-out in milliseconds",
            keys::ConnectionTimeout),
        integerFlag("--response-timeout", "MS",
            "response time-out in milliseconds (OpenSSL v1 back end)", keys::ResponseTimeout),
        integerFlag("--max-time", "MS",
            "the longest one request may take, redirects included (default: none)", 1,
            LongestWaitMs, [](CommandLine& c, long ms) { c.maxTimeMs = ms; }),
        integerFlag("--max-response-mb", "N",
            "fail a response whose decoded body exceeds N MB (0: no limit)",
            keys::MaxResponseMegabytes),
        integerFlag(
            "--delay", "MS", "pause between requests of a single-threaded run", keys::Delay),
        integerFlag("--threads", "N", "run multi-threaded with N threads (0: automatic)",
            keys::ThreadCount.minimum, keys::ThreadCount.maximum,
            [](CommandLine& c, long n) {
                c.settingEdits.push_back(edit(keys::MultiThreaded, true));
                c.settingEdits.push_back(edit(keys::ThreadCount, static_cast<int>(n)));
            }),
        onFlag("--classic", "use the classic threading engine", { &keys::ClassicEngine }),
        choiceFlag("--openssl", "1|3", { BackEnd::OpenSslV1, BackEnd::OpenSslV3 },
            "HTTP back end: OpenSSL v1 or OpenSSL v3", keys::BackEnd),
        choiceFlag("--proxy-type", "http|socks5|socks4a|socks4",
            { ProxyType::Http, ProxyType::Socks5, ProxyType::Socks4A, ProxyType::Socks4 },
            "type of proxy lines without a scheme", keys::ProxyType),
        switchFlag(
            "--follow-redirects", "follow redirects (OpenSSL v1 back end)", keys::FollowRedirects),
        switchFlag("--convert-utf8", "convert results to UTF-8 (OpenSSL v1 back end)",
            keys::ConvertToUtf8),
        switchFlag("--reuse-connections",
            "keep each thread's connections for its next requests (off: one per request)",
            keys::ReuseConnections),
        switchFlag("--show-errors", "print each failure and XPath error as the window's box would",
            keys::ShowErrors),
        textFlag(
            "--xpath", "EXPR", "reduce each response to the nodes this XPath selects", keys::XPath),
        choiceFlag("--xpath-mode", "tagvalue|tag|value",
            { XPathOutput::TagAndValue, XPathOutput::Tag, XPathOutput::Value },
            "how each selected node is written", keys::XPathOutput),
        onFlag("--xpath-include-url", "append the list separator and the URL to XPath results",
            { &keys::XPathIncludeUrl }),
        textFlag("--regex", "EXPR", "reduce each result to the matches of this regular expression",
            keys::Regex),
        onFlag("--case-sensitive", "match the regular expressions case-sensitively",
            { &keys::RegexCaseSensitive }),
        onFlag("--regex-include-url", "append the list separator and the URL to each match",
            { &keys::RegexIncludeUrl }),
        choiceFlag("--action", "dir|file|none",
            { OutputAction::SaveToDirectory, OutputAction::AppendToFile, OutputAction::None },
            "save each result to --dir, append it to --file, or drop it", keys::Action),
        textFlag(
            "--dir", "DIR", "result directory (result.txt, result (2).txt, ...)", keys::ResultDir),
        textFlag("--file", "FILE", "result file to append to", keys::ResultFile),
        onFlag("--include-parameters", "put the encoded parameters before each saved result",
            { &keys::ResultDirIncludeParameters, &keys::ResultFileIncludeParameters }),
        textFlag("--proxies", "FILE",
            "proxy lines (host:port[:user:password], or scheme://user:password@host:port)",
            &CommandLine::proxiesFile),
        textFlag("--cookies", "FILE", "cookie lines, each sent as one Cookie header",
            &CommandLine::cookiesFile),
        textFlag("--headers", "FILE", "custom header lines, name=value", &CommandLine::headersFile),
        textFlag("--error-log", "FILE", "append the error-log lines here (default: standard error)",
            &CommandLine::errorLogFile),
        { "--separator", "C", "separator of the list file and the Include URL texts (the locale's)",
            [](CommandLine& c, const std::string& v) {
                if (v.size() != 1)
                    throw RefusedValue { "takes one character, not \"" + v + "\"" };
                c.separator = v[0];
            } },
        { "--shard", "I/N", "request only the items whose position modulo N is I",
            [](CommandLine& c, const std::string& v) {
                size_t slash = v.find('/');
                if (slash == std::string::npos)
                    throw RefusedValue { "takes I/N, not \"" + v + "\"" };
                Shard shard;
                shard.count = wholeNumber(v.substr(slash + 1), 1, 1000000);
                shard.index = wholeNumber(v.substr(0, slash), 0, shard.count - 1);
                c.sharding = shard;
            } },
        textFlag("--jsonl", "FILE",
            "one JSON line per item as it ends (-: instead of the status lines)",
            &CommandLine::jsonlFile),
        plainFlag("--jsonl-results", "put each reduced result in its JSON line, whatever --action",
            [](CommandLine& c) { c.jsonlResults = true; }),
        textFlag("--state", "FILE",
            "journal of finished items (locked while the run lasts); a run started again skips "
            "them",
            &CommandLine::stateFile),
        switchFlag("--retry-failed", "request the items FAILED in the state file again (on)",
            &CommandLine::retryFailed),
        integerFlag("--retries", "N",
            "send a request that failed on the network again, up to N times", 0, 100,
            [](CommandLine& c, long n) { c.retry.retries = static_cast<int>(n); }),
        integerFlag("--retry-wait", "MS",
            "pause before the first retry, doubled for each next one (1000)", 0, 3600000,
            [](CommandLine& c, long ms) { c.retry.wait = std::chrono::milliseconds(ms); }),
        { "--retry-status", "LIST", "HTTP statuses retried too, as 429,503",
            [](CommandLine& c, const std::string& v) {
                c.retry.statuses.clear();
                for (const std::string& status : splitAt(v, ','))
                    c.retry.statuses.push_back(wholeNumber(status, 100, 599));
            } },
        plainFlag("--retry-post",
            "retry a POST even once it may have reached the server (it may then act twice)",
            [](CommandLine& c) { c.retry.retryPost = true; }),
        integerFlag("--retry-wait-max", "MS",
            "the longest wait a server's Retry-After sets for a retry after 429 or 503 (60000)", 0,
            86400000,
            [](CommandLine& c, long ms) {
                c.retry.longestServerWait = std::chrono::milliseconds(ms);
            }),
        { "--per-host-rate", "R",
            "at most R requests a second to each host (from 0.001), over all threads",
            [](CommandLine& c, const std::string& v) {
                double rate = 0;
                auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), rate);
                if (error != std::errc() || end != v.data() + v.size()
                    || !(rate >= HostRateLimiter::LowestRate) || rate > 1000000)
                    throw RefusedValue { "needs a number above 0, from 0.001 to 1000000, not \"" + v
                        + "\"" };
                c.perHostRate = rate;
            } },
        textFlag("--summary", "FILE",
            "write the run's summary (counts, codes, times, hosts) here as one JSON object",
            &CommandLine::summaryFile),
        plainFlag("--quiet", "print no summary table on standard error at the end",
            [](CommandLine& c) { c.quiet = true; }),
        plainFlag("--help", "show this help", [](CommandLine& c) { c.help = true; }),
        plainFlag("--version", "show the program's name and version",
            [](CommandLine& c) { c.version = true; }),
    };
    return table;
}

} // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments)
{
    CommandLine line;
    std::vector<std::string> positional;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument.size() < 2 || argument.rfind("--", 0) != 0) {
            positional.push_back(argument);
            continue;
        }
        std::string name = argument;
        std::optional<std::string> value;
        if (size_t equals = argument.find('='); equals != std::string::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
        }
        const Flag* flag = nullptr;
        for (const Flag& f : flags())
            if (name == f.name)
                flag = &f;
        if (flag == nullptr)
            throw UsageError("unknown option " + name);
        if (flag->value == nullptr) {
            if (value)
                throw UsageError(name + " takes no value");
            flag->apply(line, "");
            continue;
        }
        if (!value) {
            if (i + 1 >= arguments.size())
                throw UsageError(name + " needs a value: " + flag->value);
            value = arguments[++i];
        }
        try {
            if (std::vector<std::string> words = wordsOf(flag->value); !words.empty())
                value = wordOf(words, *value);
            flag->apply(line, *value);
        } catch (const RefusedValue& refused) {
            throw UsageError(name + " " + refused.reason);
        }
    }
    if (line.help || line.version)
        return line;
    if (line.jsonlResults && !line.jsonlFile)
        throw UsageError("--jsonl-results needs --jsonl");
    if (line.retryFailed && !line.stateFile)
        throw UsageError("--retry-failed needs --state");
    if (positional.size() != 1)
        throw UsageError(
            positional.empty() ? "no list file given" : "one list file only, not " + positional[1]);
    line.listFile = positional[0];
    return line;
}

std::string usageText()
{
    std::string text
        = "Usage: pollinet-run [options] LIST.csv\n"
          "  or:  pollinet-run merge [--list LIST.csv] [--separator C] SHARD.jsonl...\n"
          "\n"
          "Requests every item of the URL list LIST.csv with the options of the "
          "settings file,\nas the window's START does, and prints each item's status "
          "and URL, in list order.\nOptions override the settings file for this run "
          "only; it is never written.\n\nOptions:\n";
    for (const Flag& f : flags()) {
        std::string left = std::string("  ") + f.name + (f.value ? std::string(" ") + f.value : "");
        // Two spaces at least between a flag and its text: the manual page and the completion tell
        // a flag's value from its text by them.
        if (left.size() + 2 <= 40)
            left.resize(40, ' ');
        else
            left += "\n" + std::string(40, ' ');
        text += left + f.help + "\n";
    }
    text += "\nCtrl+C (or SIGTERM, SIGHUP) stops the run: requests in flight finish and the rest "
            "stay NEW; a second\none quits at once. Each status line is printed once its item and "
            "every one before it are done.\n"
            "\n"
            "merge joins the JSON lines of a list's shards in list order on standard output, "
            "reports missing and\nduplicated positions (the last line of a position is kept), "
            "and exits 1 when any is missing.\nWith --list, every position of that list is "
            "expected. Nothing is merged, status 2, for a position\nbeyond the list's end "
            "(beyond 999999999 without --list), a URL that is not the list's at its\nposition, "
            "or a shard that is a directory or cannot be read.\n"
            "\n"
            "Exit status:\n"
            "  0  every requested item is OK\n"
            "  1  any item failed, an error was logged, the statuses could not be written, or the "
            "run was\n     stopped or ended on an error\n"
            "  2  bad usage, a file that cannot be read, an expression that cannot work on any "
            "page, a file\n     to write that is one the run reads (or another it writes), or a "
            "state file that is in\n     use, not a journal, or made for another reading of the "
            "list\n";
    return text;
}

} // namespace pollinet::cli
