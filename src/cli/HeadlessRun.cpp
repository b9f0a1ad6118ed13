#include "cli/HeadlessRun.h"

#include "cli/ExitStatus.h"
#include "cli/InterruptHandler.h"
#include "cli/ListShard.h"
#include "cli/ProgressLine.h"
#include "cli/RunFiles.h"
#include "cli/RunRecords.h"
#include "cli/RunSummaryTable.h"
#include "cli/SettingsCheck.h"
#include "cli/StatusLines.h"
#include "cli/TerminalHost.h"
#include "core/common/Error.h"
#include "core/common/FileSystem.h"
#include "core/engine/ProxySelection.h"
#include "core/engine/RunController.h"
#include "core/engine/RunGate.h"
#include "core/engine/SerialExecutor.h"
#include "core/response/ResultOutput.h"
#include "core/runsettings/RunSettings.h"
#include "core/services/ExecutableFileName.h"
#include "core/services/ProgramFolders.h"
#include "core/services/VersionInfo.h"
#include "core/settings/SettingsFolder.h"
#include "core/transport/HttpTransport.h"
#include "core/urllist/LoadTextLines.h"

#include <atomic>
#include <chrono>

namespace pollinet::cli {

namespace {

// Folder and name are simply joined, so the folder has to end with its own separator.
std::string defaultSettingsFile()
{
    std::string executable = executableFileName();
    return settingsFolderOf(executable, readVersionStrings(executable)) + SettingsFileName;
}

std::vector<std::string> editorLines(const std::optional<std::string>& file)
{
    return file ? loadTextLinesWithFallback(*file) : std::vector<std::string> {};
}

// What the run would write that it also reads is refused before anything is written or sent.
void checkRunFiles(
    const CommandLine& line, const std::string& settingsFile, const OutputChoice& output)
{
    std::optional<RunFile> journal;
    if (line.stateFile)
        journal = RunFile { *line.stateFile, "state" };
    std::vector<RunFile> written;
    if (line.jsonlFile && *line.jsonlFile != "-")
        written.push_back({ *line.jsonlFile, "JSON lines" });
    if (output.action == OutputAction::AppendToFile)
        written.push_back({ output.resultFile, "result" });
    if (line.errorLogFile)
        written.push_back({ *line.errorLogFile, "error log" });
    if (line.summaryFile)
        written.push_back({ *line.summaryFile, "summary" });
    std::vector<RunFile> read { { line.listFile, "list" }, { settingsFile, "settings" } };
    for (const auto& [file, role] : { std::pair { &line.proxiesFile, "proxy" },
             std::pair { &line.cookiesFile, "cookie" }, std::pair { &line.headersFile, "header" } })
        if (*file)
            read.push_back({ **file, role });
    checkFilesApart(journal, written, read);
}

// The run a Ctrl+C stops; static because the signal thread outlives any one call.
std::atomic<RunController*> stoppable { nullptr };

} // namespace

int runHeadless(const CommandLine& line, std::FILE* out)
{
    handleInterrupts([] {
        if (RunController* controller = stoppable.load())
            controller->stop();
    });
    const LocaleInfo locale = LocaleInfo::fromEnvironment();
    const std::string settingsFile = line.settingsFile ? *line.settingsFile : defaultSettingsFile();
    SettingsStore settings = loadRunSettings(line.settingsFile, [&] { return settingsFile; });
    for (const auto& edit : line.settingEdits)
        edit(settings);
    for (const auto& warning : settingsWarnings(settings))
        std::fprintf(stderr, "pollinet-run: warning: %s\n", warning.c_str());

    RunOptions options = runOptionsFrom(settings);
    if (line.maxTimeMs)
        options.request.maxTime = std::chrono::milliseconds(*line.maxTimeMs);
    checkRunExpressions(options.reduction);
    OutputChoice output = outputChoiceFrom(settings, userDocumentsFolder());
    // A bare file name is one of the working directory, as on any command line.
    if (!output.resultFile.empty() && parentDirectory(output.resultFile).empty())
        output.resultFile = "./" + output.resultFile;
    if (output.action == OutputAction::ShowResults)
        throw UsageError("the \"Show Results\" action needs the window; choose --action dir, "
                         "file or none");
    checkRunFiles(line, settingsFile, output);
    LiveSwitches switches;
    loadLiveSwitches(settings, switches);

    ListShard shard = loadListShard(line.listFile, line.separator.value_or(locale.listSeparator()),
        line.sharding, line.stateFile ? ReadingIdentity::Needed : ReadingIdentity::NotNeeded);
    std::vector<std::string> proxies = editorLines(line.proxiesFile);
    options.request.headerLines = editorLines(line.headersFile);
    options.request.cookieLines = editorLines(line.cookiesFile);
    if (line.agent)
        options.request.userAgent = *line.agent;
    options.retry = line.retry;
    options.perHostRate = line.perHostRate;

    if (auto refusal = checkOutputDirectory(output))
        throw UsageError(terminalText(*refusal));

    RunRecords records(line, shard);
    options.reportItems = records.wanted();
    options.reportResults
        = line.jsonlFile && (output.action != OutputAction::None || line.jsonlResults);
    UrlItemList& items = shard.items;

    HttpTransport transport;
    TerminalHost host(items, output, line.errorLogFile.value_or(""));
    host.setReportHandler([&records](const ItemReport& report) { records.record(report); });
    StatusLines statusLines(items, line.jsonlFile == "-" ? nullptr : out);
    host.onItemDone([&](ItemId id) { statusLines.itemDone(id); });
    SerialExecutor ui([](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "ERROR: %s\n", error.what());
        }
    });
    RunController controller(RunController::Environment { .ui = ui,
        .events = host,
        .http = transport,
        .switches = switches,
        .locale = locale,
        .listSeparator = line.separator });
    stoppable = &controller;
    {
        ProgressLine progress(controller.counters());
        // START is a step of the UI thread, as a click in the window is.
        RunGate(ui).send([&] {
            host.setProxyLines(controller.start(items, proxies, options));
            records.runStarting(controller.runItems()); // before the run's first step
        });
        controller.waitForEnd();
    }
    stoppable = nullptr;

    statusLines.printRest();
    bool anyFailed = false;
    for (size_t row = 0; row < items.size(); ++row)
        anyFailed = anyFailed || items.status(row) == ItemStatus::Failed;
    std::fprintf(
        stderr, "%s %s\n", controller.multiThreadStatusText().c_str(), host.statusText().c_str());
    if (!statusLines.failure().empty())
        std::fprintf(stderr, "pollinet-run: cannot write the statuses to standard output: %s\n",
            statusLines.failure().c_str());
    bool summaryWritten = true;
    try {
        RunSummary summary = records.finish(host.elapsedMs(), controller.stopRequested());
        if (!line.quiet)
            std::fputs(runSummaryTable(summary).c_str(), stderr);
    } catch (const Error& e) {
        std::fprintf(
            stderr, "pollinet-run: cannot write the summary: %s\n", terminalText(e.what()).c_str());
        summaryWritten = false;
    }
    // A failure the run went on after (an append, a search) still makes the run a failure.
    return anyFailed || host.errorsLogged() > 0 || !statusLines.failure().empty() || !summaryWritten
            || controller.runError() || controller.stopRequested()
        ? ExitFailed
        : ExitAllOk;
}

} // namespace pollinet::cli
