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
        options.method = RequestMethod::Get;
        break;
    case MethodChoice::Post:
        options.method = RequestMethod::Post;
        break;
    case MethodChoice::Head:
        options.method = RequestMethod::Head;
        break;
    }
    options.userAgent = agentOfSetting(settings.readText(keys::Agent));
    options.connectTimeoutText = spinBoxText(settings, keys::ConnectionTimeout, 1);
    options.responseTimeoutText = spinBoxText(settings, keys::ResponseTimeout, 1);
    options.delayMs = std::stoi(spinBoxText(settings, keys::Delay, 0));
    options.multiThreaded = settings.read(keys::MultiThreaded);
    options.classicEngine = settings.read(keys::ClassicMultiThreads);
    options.threadCount = settings.read(keys::MultiThreads);
    options.xpathExpression = settings.readText(keys::XPath);
    options.xpathMode = static_cast<int>(settings.read(keys::XPathType));
    options.xpathIncludeUrl = settings.read(keys::XPathIncludeURL);
    options.globalRegex = settings.readText(keys::RegEx);
    options.regexCaseSensitive = settings.read(keys::RegExCaseSensitive);
    options.regexIncludeUrl = settings.read(keys::RegExIncludeURL);
    // The stored words name the proxy types in capitals.
    options.defaultProxyType
        = asciiLower(keys::ProxyType.words[static_cast<size_t>(settings.read(keys::ProxyType))]);
    options.openSslGeneration = settings.read(keys::OpenSSL) == OpenSSLChoice::V3 ? 3 : 1;
    return options;
}

OutputChoice outputChoiceFromSettings(
    const SettingsStore& settings, const std::string& documentsFolder)
{
    OutputChoice choice;
    switch (settings.read(keys::Action)) {
    case ActionChoice::ResultDir:
        choice.action = OutputAction::SaveToDirectory;
        break;
    case ActionChoice::ResultFile:
        choice.action = OutputAction::AppendToFile;
        break;
    case ActionChoice::ShowResult:
        choice.action = OutputAction::ShowResults;
        break;
    case ActionChoice::None:
        choice.action = OutputAction::None;
        break;
    }
    choice.resultDir = startupResultDir(settings, documentsFolder);
    choice.resultFile = startupResultFile(settings, documentsFolder);
    choice.dirIncludeParameters = settings.read(keys::ResultDirIncludeParameters);
    choice.fileIncludeParameters = settings.read(keys::ResultFileIncludeParameters);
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
