/*
 * Looks for two flags among the arguments and answers them as text, returning an exit status or
 * nothing. Only the version needs the executable to be read, so only that path can end in status
 * 1.
 */
#include "gui/InformationFlags.h"

#include "core/common/Error.h"
#include "core/services/ExecutableFileName.h"
#include "core/services/VersionInfo.h"

#include <algorithm>

namespace pollinet::gui {

namespace {

constexpr const char* UsageText
    = "Usage: pollinet [Qt options]\n"
      "  or:  pollinet --help | --version\n"
      "\n"
      "Opens the Pollinet window: a list of URL items requested in bulk with the chosen method,\n"
      "headers, cookies and rotating proxies, each response reduced by XPath and a regular\n"
      "expression and saved, appended, shown or dropped. Every option is saved as it changes.\n"
      "No other argument is read; Qt's own options (-platform, -style, ...) are accepted.\n"
      "\n"
      "Options:\n"
      "  --help        show this help\n"
      "  --version     show the program's name and version\n";

} // namespace

std::optional<int> answerInformationFlags(const std::vector<std::string>& arguments, std::FILE* out)
{
    // The whole argument must match, at any position: "--version=1" does not count.
    auto given = [&](const char* flag) {
        return std::find(arguments.begin(), arguments.end(), flag) != arguments.end();
    };
    // Help wins when both flags are given.
    if (given("--help")) {
        std::fputs(UsageText, out);
        return 0;
    }
    if (!given("--version"))
        return std::nullopt;
    try {
        std::fprintf(out, "%s\n", versionText(readVersionStrings(executableFileName())).c_str());
        return 0;
    } catch (const Error& e) {
        // The message goes to stderr, so a caller that captures out does not take it for a
        // version. Exceptions other than Error pass on to the caller.
        std::fprintf(stderr, "pollinet: %s\n", e.what());
        return 1;
    }
}

} // namespace pollinet::gui
