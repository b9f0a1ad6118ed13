#include "cli/RunSettings.h"

#include "core/common/Text.h"
#include "core/settings/AgentList.h"
#include "core/settings/SettingKeys.h"

#include <algorithm>
#include <cstdlib>

namespace pollinet::cli {

namespace {

// A spin box clamps what it is given to its range.
std::string spinBoxText(const SettingsStore& settings, const IntegerKey& key, int minimum)
{
    return std::to_string(std::clamp(settings.read(key), minimum, 999999999));
}

} // namespace

RunOptions runOptionsFromSettings(const SettingsStore& settings)
{
    RunOptions options;
    switch (settings.read(keys::Method)) {
    case MethodChoice::Get:
        options.Method = RequestMethod::Get;
        break;
    case MethodChoice::Post:
        options.Method = RequestMethod::Post;
        break;
    case MethodChoice::Head:
        options.Method = RequestMethod::Head;
        break;
    }
    options.UserAgent = agentOfSetting(settings.readText(keys::Agent));
    options.ConnectTimeoutText = spinBoxText(settings, keys::ConnectionTimeout, 1);
    options.ResponseTimeoutText = spinBoxText(settings, keys::ResponseTimeout, 1);
    options.DelayMs = std::stoi(spinBoxText(settings, keys::Delay, 0));
    options.MultiThreaded = settings.read(keys::MultiThreaded);
    options.ClassicEngine = settings.read(keys::ClassicMultiThreads);
    options.ThreadCount = settings.read(keys::MultiThreads);
    options.XPathExpr = settings.readText(keys::XPath);
    options.XPathMode = static_cast<int>(settings.read(keys::XPathType));
    options.XPathIncludeUrl = settings.read(keys::XPathIncludeURL);
    options.GlobalRegex = settings.readText(keys::RegEx);
    options.RegexCaseSensitive = settings.read(keys::RegExCaseSensitive);
    options.RegexIncludeUrl = settings.read(keys::RegExIncludeURL);
    // The stored words name the proxy types in capitals.
    options.DefaultProxyType
        = asciiLower(keys::ProxyType.Words[static_cast<size_t>(settings.read(keys::ProxyType))]);
    options.OpenSSLGeneration = settings.read(keys::OpenSSL) == OpenSSLChoice::V3 ? 3 : 1;
    return options;
}

OutputChoice outputChoiceFromSettings(
    const SettingsStore& settings, const std::string& documentsFolder)
{
    OutputChoice choice;
    switch (settings.read(keys::Action)) {
    case ActionChoice::ResultDir:
        choice.Action = OutputAction::SaveToDirectory;
        break;
    case ActionChoice::ResultFile:
        choice.Action = OutputAction::AppendToFile;
        break;
    case ActionChoice::ShowResult:
        choice.Action = OutputAction::ShowResults;
        break;
    case ActionChoice::None:
        choice.Action = OutputAction::None;
        break;
    }
    choice.ResultDir = startupResultDir(settings, documentsFolder);
    choice.ResultFile = startupResultFile(settings, documentsFolder);
    choice.DirIncludeParameters = settings.read(keys::ResultDirIncludeParameters);
    choice.FileIncludeParameters = settings.read(keys::ResultFileIncludeParameters);
    return choice;
}

std::string userDocumentsFolder()
{
    const char* configured = std::getenv("XDG_DOCUMENTS_DIR");
    if (configured != nullptr && configured[0] == '/')
        return configured;
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/Documents";
}

} // namespace pollinet::cli
