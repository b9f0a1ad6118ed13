#include "core/engine/RunController.h"

#include "core/common/FileSystem.h"
#include "core/common/TickCount.h"
#include "core/engine/RunContext.h"
#include "core/engine/RunThread.h"

namespace pollinet {

static RequestOptions requestOptionsOf(const RunOptions& options)
{
    return RequestOptions { options.userAgent, options.connectTimeoutText,
        options.responseTimeoutText, options.headerLines, options.cookieLines,
        options.openSslGeneration };
}

static ReductionOptions reductionOptionsOf(const RunOptions& options, char listSeparator)
{
    return ReductionOptions { options.xpathExpression, options.xpathMode, options.xpathIncludeUrl,
        options.globalRegex, options.regexCaseSensitive, options.regexIncludeUrl, listSeparator };
}

RunController::RunController(Environment environment)
    : env_(std::move(environment))
{
    if (!env_.tick)
        env_.tick = tickCount32;
}

RunController::~RunController()
{
    stop();
    waitForEnd();
}

void RunController::waitForEnd()
{
    if (requester_)
        requester_->join();
}

void RunController::start(RunOptions options, std::vector<RunItem> items)
{
    waitForEnd(); // the previous run thread has ended its body; release it
    requester_.reset();
    proxies_.reset(options.proxyLastIndex, options.defaultProxyType);
    stopRequested = false;
    runError_.reset();
    const size_t n = items.size();
    RequestOptions request = requestOptionsOf(options);
    ReductionOptions reduction = reductionOptionsOf(options, env_.locale.listSeparator());
    run_.reset(new RunContext { env_.ui, env_.host, env_.http, env_.switches, env_.locale, proxies_,
        counters_, stopRequested, std::move(options), std::move(request), std::move(items),
        ResultReducer(std::move(reduction)) });
    requester_
        = std::make_unique<RunThread>(*run_, env_.workers, env_.tick, [this] { returnToIdle(); });
    requester_->positions.resize(n);
    for (size_t i = 0; i < n; ++i)
        requester_->positions[i] = static_cast<std::int64_t>(i);
    running_ = true;
    requester_->start(
        [this](const std::optional<std::string>& error) { onRunThreadEnded(error); });
}

std::string RunController::multiThreadStatusText() const
{
    const LocaleInfo& l = env_.locale;
    return "Requesting: " + formatCount(counters_.requestingCount, l) + " "
        + "Error: " + formatCount(counters_.errorCount, l) + " "
        + "Finished: " + formatCount(counters_.finishedCount, l) + " "
        + "Total: " + formatCount(counters_.totalCount, l);
}

void RunController::returnToIdle()
{
    env_.host.stopStatusTimer();
    std::uint32_t elapsed = ticksSince(requester_->startTick(), env_.tick());
    env_.host.setStatusText("Elapsed Time: " + formatElapsedSeconds(elapsed, env_.locale) + " sec");
    env_.host.restoreStartButton();
}

void RunController::onRunThreadEnded(const std::optional<std::string>& error)
{
    runError_ = error;
    if (error) {
        env_.host.showErrorBox(*error);
        returnToIdle();
    }
    running_ = false;
}

std::optional<std::string> checkOutputDirectory(const OutputChoice& choice)
{
    std::string directory;
    if (choice.action == OutputAction::SaveToDirectory)
        directory = choice.resultDir;
    else if (choice.action == OutputAction::AppendToFile)
        directory = parentDirectory(choice.resultFile);
    else
        return std::nullopt;
    createDirectories(directory);
    if (isDirectoryWritable(directory))
        return std::nullopt;
    return std::string("Directory is not writable!") + '\r' + '\r' + directory;
}

} // namespace pollinet
