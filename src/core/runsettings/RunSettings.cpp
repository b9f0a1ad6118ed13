#include "core/runsettings/RunSettings.h"

#include "core/common/FileSystem.h"
#include "core/common/Text.h"
#include "core/runsettings/SettingKeys.h"
#include "core/settings/AgentList.h"

#include <algorithm>
#include <chrono>

namespace pollinet {

namespace {

// What the key's spin box shows for the stored value.
int clamped(const SettingsStore& settings, const IntegerKey& key)
{
    return std::clamp(settings.read(key), key.minimum, key.maximum);
}

std::chrono::milliseconds timeout(const SettingsStore& settings, const IntegerKey& key)
{
    return std::chrono::milliseconds(clamped(settings, key));
}

} // namespace

RunOptions runOptionsFrom(const SettingsStore& settings)
{
    RunOptions options;
    options.method = settings.read(keys::Method);
    options.request.userAgent = agentOfSetting(settings.readText(keys::UserAgent));
    options.request.connectTimeout = timeout(settings, keys::ConnectionTimeout);
    options.request.responseTimeout = timeout(settings, keys::ResponseTimeout);
    options.request.backEnd = settings.read(keys::BackEnd);
    // Below the range the default applies, above it the largest.
    const int maxResponseMegabytes = settings.read(keys::MaxResponseMegabytes);
    options.request.maxResponseMegabytes
        = maxResponseMegabytes >= keys::MaxResponseMegabytes.minimum
        ? clamped(settings, keys::MaxResponseMegabytes)
        : keys::MaxResponseMegabytes.fallback;
    options.delayMs = clamped(settings, keys::Delay);
    options.multiThreaded = settings.read(keys::MultiThreaded);
    options.classicEngine = settings.read(keys::ClassicEngine);
    options.threadCount = settings.read(keys::ThreadCount);
    options.reduction.xpathExpression = settings.readText(keys::XPath);
    options.reduction.xpathOutput = settings.read(keys::XPathOutput);
    options.reduction.xpathIncludeUrl = settings.read(keys::XPathIncludeUrl);
    options.reduction.globalRegex = settings.readText(keys::Regex);
    options.reduction.regexCaseSensitive = settings.read(keys::RegexCaseSensitive);
    options.reduction.regexIncludeUrl = settings.read(keys::RegexIncludeUrl);
    options.defaultProxyType = settings.read(keys::ProxyType);
    return options;
}

OutputChoice outputChoiceFrom(const SettingsStore& settings, const std::string& documentsFolder)
{
    OutputChoice choice;
    choice.action = settings.read(keys::Action);
    // Both paths go through the start-up functions, so a blank setting is replaced before the
    // output step sees it.
    choice.resultDir = startupResultDir(settings, documentsFolder);
    choice.resultFile = startupResultFile(settings, documentsFolder);
    choice.dirIncludeParameters = settings.read(keys::ResultDirIncludeParameters);
    choice.fileIncludeParameters = settings.read(keys::ResultFileIncludeParameters);
    return choice;
}

void loadLiveSwitches(const SettingsStore& settings, LiveSwitches& switches)
{
    switches.showErrors = settings.read(keys::ShowErrors);
    switches.transport.followRedirects = settings.read(keys::FollowRedirects);
    switches.transport.convertToUtf8 = settings.read(keys::ConvertToUtf8);
    switches.transport.reuseConnections = settings.read(keys::ReuseConnections);
}

std::string startupResultDir(const SettingsStore& settings, const std::string& documentsFolder)
{
    // Blankness is only tested: a stored text with spaces around it is returned as it stands.
    std::string stored = settings.readText(keys::ResultDir);
    return isBlank(stored) ? documentsFolder : stored;
}

std::string startupResultFile(const SettingsStore& settings, const std::string& documentsFolder)
{
    std::string stored = settings.readText(keys::ResultFile);
    // The slash is ensured first, so that the name does not run into the folder's: "/docs" gives
    // "/docs/output.txt".
    return isBlank(stored) ? withTrailingSlash(documentsFolder) + "output.txt" : stored;
}

} // namespace pollinet
