/*
 * Loads the settings of a run and finds what is wrong with them before it starts. Loading and
 * expression errors are raised as exceptions and end the matter, while stored words that match no
 * listed one are only gathered as warnings. The warnings come from two passes over the same tuple
 * of keys, in which overload resolution picks, by the key's type, either a real check or an empty
 * function.
 */
#include "cli/SettingsCheck.h"

#include "cli/ExitStatus.h"
#include "cli/TerminalEscape.h"
#include "core/common/Error.h"
#include "core/common/ErrorKinds.h"
#include "core/response/RegexReduction.h"
#include "core/response/XPathExtraction.h"
#include "core/runsettings/SettingKeys.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <tuple>
#include <unistd.h>

namespace pollinet::cli {

namespace {

std::string joined(const std::vector<std::string>& words)
{
    std::string text;
    for (const auto& word : words)
        text += (text.empty() ? "" : ", ") + word;
    return text;
}

void warnUnlisted(const SettingsStore& settings, const char* name,
    const std::vector<std::string>& words, const std::string& fallback,
    std::vector<std::string>& warnings)
{
    // An empty value counts as not set and gives no warning. The comparison is exact, so a word in
    // another letter case is warned of.
    std::string stored = settings.readText(TextKey { name });
    if (stored.empty() || std::find(words.begin(), words.end(), stored) != words.end())
        return;
    warnings.push_back("the settings file's " + std::string(name) + "=" + escapedForTerminal(stored)
        + " is none of " + joined(words) + "; " + fallback + " applies");
}

// A text or a number takes any value; so does a choice in the pass over the switches, and a
// switch in the pass over the choices.
template <class Key>
void warnUnlistedChoice(const SettingsStore&, const Key&, std::vector<std::string>&)
{
}

template <class Choice, std::size_t Count>
void warnUnlistedChoice(const SettingsStore& settings, const WordKey<Choice, Count>& key,
    std::vector<std::string>& warnings)
{
    // The fallback is an enumerator used as an index into the words, so the enumeration and the
    // word array must keep the same order.
    warnUnlisted(settings, key.name, { key.words.begin(), key.words.end() },
        key.words[static_cast<std::size_t>(key.fallback)], warnings);
}

template <class Key>
void warnUnlistedSwitch(const SettingsStore&, const Key&, std::vector<std::string>&)
{
}

// Not a template, so it is preferred to the general one above when the key is a SwitchKey.
void warnUnlistedSwitch(
    const SettingsStore& settings, const SwitchKey& key, std::vector<std::string>& warnings)
{
    warnUnlisted(
        settings, key.name, { SwitchOn, SwitchOff }, key.fallback ? SwitchOn : SwitchOff, warnings);
}

} // namespace

SettingsStore loadRunSettings(
    const std::optional<std::string>& namedFile, const std::function<std::string()>& defaultFile)
{
    // The default's function is called only when no file is named.
    const std::string file = namedFile ? *namedFile : defaultFile();
    if (namedFile && ::access(file.c_str(), F_OK) != 0)
        throw Error(
            errorkind::FileOpen, "Cannot open file \"" + file + "\". " + std::strerror(errno));
    try {
        return SettingsStore::loadCopy(file);
    } catch (const Error& error) {
        // Raised again with the same kind, so callers can still tell the cases apart, but with the
        // file's name in the message.
        throw Error(
            error.kind(), "Cannot read the settings file \"" + file + "\": " + error.message());
    }
}

std::vector<std::string> settingsWarnings(const SettingsStore& settings)
{
    // Within a pass the comma fold runs left to right, so warnings follow the order of the keys in
    // RunKeys.
    std::vector<std::string> warnings;
    // The choices first: they change what is sent.
    std::apply([&](const auto*... key) { (warnUnlistedChoice(settings, *key, warnings), ...); },
        keys::RunKeys);
    std::apply([&](const auto*... key) { (warnUnlistedSwitch(settings, *key, warnings), ...); },
        keys::RunKeys);
    return warnings;
}

void checkRunExpressions(const ReductionOptions& reduction)
{
    // An empty expression means none is set and is not checked.
    if (!reduction.globalRegex.empty()) {
        ReductionRegex regex(reduction.globalRegex, reduction.regexCaseSensitive);
        // The regex reports a bad pattern through compileError(), while the XPath check below
        // throws; both end as UsageError.
        if (!regex.compileError().empty())
            throw UsageError("invalid regular expression: " + regex.compileError());
    }
    if (!reduction.xpathExpression.empty()) {
        try {
            checkXPathSyntax(reduction.xpathExpression);
        } catch (const Error& error) {
            throw UsageError("invalid XPath: " + error.message());
        }
    }
}

} // namespace pollinet::cli
