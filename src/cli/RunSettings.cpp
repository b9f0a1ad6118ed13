/*
 * Translates stored settings into the values a run starts with: the request and reduction options,
 * the output choice, and the documents folder that serves as its fallback. The store is only read;
 * a number out of range is corrected in the result and stays as it is in the store.
 */
#include "cli/RunSettings.h"

#include "core/common/Text.h"
#include "core/settings/AgentList.h"
#include "core/settings/SettingKeys.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace pollinet::cli {

namespace {

// A spin box clamps what it is given to its range.
std::chrono::milliseconds spinBoxValue(
    const SettingsStore& settings, const IntegerKey& key, int minimum)
{
    // With a minimum of 1, a stored -5 gives 1 ms and 2000000000 gives 999999999 ms.
    return std::chrono::milliseconds(std::clamp(settings.read(key), minimum, 999999999));
}

} // namespace

RunOptions runOptionsFromSettings(const SettingsStore& settings)
{
    RunOptions options;
    options.method = settings.read(keys::Method);
    options.request.userAgent = agentOfSetting(settings.readText(keys::Agent));
    // Timeouts start at 1 ms, while the delay further down may be 0, which means no pause.
    options.request.connectTimeout = spinBoxValue(settings, keys::ConnectionTimeout, 1);
    options.request.responseTimeout = spinBoxValue(settings, keys::ResponseTimeout, 1);
    options.request.backEnd = settings.read(keys::OpenSSL);
    // A negative limit is not clamped to 0 but replaced by the key's default; 0 itself is passed
    // on.
    const int maxResponseMegabytes = settings.read(keys::MaxResponseMB);
    options.request.maxResponseMegabytes
        = maxResponseMegabytes >= 0 ? maxResponseMegabytes : keys::MaxResponseMB.fallback;
    // The narrowing loses nothing: the clamp ends at 999999999, below the 2147483647 that 32 bits
    // hold.
    options.delayMs = static_cast<std::int32_t>(spinBoxValue(settings, keys::Delay, 0).count());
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

OutputChoice outputChoiceFromSettings(
    const SettingsStore& settings, const std::string& documentsFolder)
{
    OutputChoice choice;
    choice.action = settings.read(keys::Action);
    choice.resultDir = startupResultDir(settings, documentsFolder);
    choice.resultFile = startupResultFile(settings, documentsFolder);
    choice.dirIncludeParameters = settings.read(keys::ResultDirIncludeParameters);
    choice.fileIncludeParameters = settings.read(keys::ResultFileIncludeParameters);
    return choice;
}

std::string userDocumentsFolder()
{
    const char* configured = std::getenv("XDG_DOCUMENTS_DIR");
    // An empty value fails this test too, its first character being the terminating zero, so that
    // HOME is tried next.
    if (configured != nullptr && configured[0] == '/')
        return configured;
    const char* home = std::getenv("HOME");
    // A string must not be built from a null pointer; without HOME the answer is "/Documents".
    return std::string(home != nullptr ? home : "") + "/Documents";
}

} // namespace pollinet::cli
