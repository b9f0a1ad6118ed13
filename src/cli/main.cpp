#include "cli/CommandLine.h"
#include "cli/ExitStatus.h"
#include "cli/HeadlessRun.h"
#include "cli/ShardMerge.h"
#include "cli/StatusLines.h"
#include "cli/TerminalHost.h"
#include "core/common/Error.h"
#include "core/common/ErrorKinds.h"
#include "core/common/OpenFileLimit.h"
#include "core/services/ExecutableFileName.h"
#include "core/services/VersionInfo.h"
#include "core/transport/TransportLibrary.h"

#include <cstdio>

int main(int argc, char** argv)
{
    using namespace pollinet::cli;
    // Before any file is opened, which would take the descriptor and receive the statuses.
    if (std::string closed = closedStreamReason(stdout); !closed.empty()) {
        std::fprintf(stderr, "pollinet-run: cannot write the statuses to standard output: %s\n",
            closed.c_str());
        return ExitFailed;
    }
    try {
        std::vector<std::string> arguments(argv + 1, argv + argc);
        if (!arguments.empty() && arguments[0] == "merge")
            return runMerge({ arguments.begin() + 1, arguments.end() }, stdout, stderr);
        CommandLine line = parseCommandLine(arguments);
        if (line.help) {
            std::fputs(usageText().c_str(), stdout);
            return ExitAllOk;
        }
        if (line.version) {
            std::puts(
                pollinet::versionText(pollinet::readVersionStrings(pollinet::executableFileName()))
                    .c_str());
            return ExitAllOk;
        }
        pollinet::raiseOpenFileLimit();
        pollinet::initHttpTransports();
        return runHeadless(line, stdout);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "pollinet-run: %s (see --help)\n", e.what());
    } catch (const pollinet::Error& e) {
        std::fprintf(stderr, "pollinet-run: %s\n", terminalText(e.what()).c_str());
        // A run whose thread could not start failed; any other error here is a file not read.
        if (e.kind() == pollinet::errorkind::Thread)
            return ExitFailed;
    } catch (const std::exception& e) { // a thread that cannot be started, memory run out
        std::fprintf(stderr, "pollinet-run: %s\n", terminalText(e.what()).c_str());
        return ExitFailed;
    }
    return ExitUsage;
}
