#include "core/runsettings/RunSettings.h"

#include "core/common/FileSystem.h"
#include "core/common/Text.h"
#include "core/runsettings/RunLimits.h"
#include "core/runsettings/RunSettingKeys.h"
#include "core/settings/AgentList.h"

#include <algorithm>
#include <chrono>

namespace pollinet {

namespace {

// What a spin box of this range shows for the stored value.
int clamped(const SettingsStore& settings, const IntegerKey& key, int minimum, int maximum)
{
    return std::clamp(settings.read(key), minimum, maximum);
}

std::chrono::milliseconds timeout(const SettingsStore& settings, const IntegerKey& key)
{
    return std::chrono::milliseconds(
        clamped(settings, key, limits::ShortestTimeoutMs, limits::LongestWaitMs));
}

} // namespace

RunOptions runOptionsFrom(const SettingsStore& settings)
{
    RunOptions options;
    options.method = settings.read(keys::Method);
    options.request.userAgent = agentOfSetting(settings.readText(keys::Agent));
    options.request.connectTimeout = timeout(settings, keys::ConnectionTimeout);
    options.request.responseTimeout = timeout(settings, keys::ResponseTimeout);
    options.request.backEnd = settings.read(keys::OpenSSL);
    const int maxResponseMegabytes = settings.read(keys::MaxResponseMB);
    options.request.maxResponseMegabytes = maxResponseMegabytes >= 0
        ? std::min(maxResponseMegabytes, limits::LargestResponseLimitMb)
        : keys::MaxResponseMB.fallback;
    options.delayMs
        = clamped(settings, keys::Delay, limits::ShortestDelayMs, limits::LongestWaitMs);
    options.multiThreaded = settings.read(keys::MultiThreaded);
    options.classicEngine = settings.read(keys::ClassicMultiThreads);
    options.threadCount = settings.read(keys::MultiThreads);
    options.reduction.xpathExpression = settings.readText(keys::XPath);
    options.reduction.xpathOutput = settings.read(keys::XPathType);
    options.reduction.xpathIncludeUrl = settings.read(keys::XPathIncludeURL);
    options.reduction.globalRegex = settings.readText(keys::RegEx);
    options.reduction.regexCaseSensitive = settings.read(keys::RegExCaseSensitive);
    options.reduction.regexIncludeUrl = settings.read(keys::RegExIncludeURL);
    options.defaultProxyType = settings.read(keys::ProxyType);
    return options;
}

OutputChoice outputChoiceFrom(const SettingsStore& settings, const std::string& documentsFolder)
{
    OutputChoice choice;
    choice.action = settings.read(keys::Action);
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
    switches.transport.convertToUtf8 = settings.read(keys::ConvertResultsToUTF8);
    switches.transport.reuseConnections = settings.read(keys::ReuseConnections);
}

std::string startupResultDir(const SettingsStore& settings, const std::string& documentsFolder)
{
    std::string stored = settings.readText(keys::ResultDir);
    return isBlank(stored) ? documentsFolder : stored;
}

std::string startupResultFile(const SettingsStore& settings, const std::string& documentsFolder)
{
    std::string stored = settings.readText(keys::ResultFile);
    return isBlank(stored) ? withTrailingSlash(documentsFolder) + "output.txt" : stored;
}

} // namespace pollinet
