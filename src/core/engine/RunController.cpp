#include "core/engine/RunController.h"

#include "core/common/FileSystem.h"
#include "core/common/TickCount.h"
#include "core/engine/RunContext.h"
#include "core/engine/RunThread.h"

namespace pollinet {

static RequestOptions requestOptionsOf(const RunOptions& options)
{
    return RequestOptions { options.UserAgent, options.ConnectTimeoutText,
        options.ResponseTimeoutText, options.HeaderLines, options.CookieLines,
        options.OpenSSLGeneration };
}

static ReductionOptions reductionOptionsOf(const RunOptions& options, char listSeparator)
{
    return ReductionOptions { options.XPathExpr, options.XPathMode, options.XPathIncludeUrl,
        options.GlobalRegex, options.RegexCaseSensitive, options.RegexIncludeUrl, listSeparator };
}

RunController::RunController(Environment environment)
    : env_(std::move(environment))
{
    if (!env_.Tick)
        env_.Tick = tickCount32;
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
    proxies_.reset(options.ProxyLastIndex, options.DefaultProxyType);
    StopRequested = false;
    runError_.reset();
    const size_t n = items.size();
    RequestOptions request = requestOptionsOf(options);
    ReductionOptions reduction = reductionOptionsOf(options, env_.Locale.listSeparator());
    run_.reset(new RunContext { env_.Ui, env_.Host, env_.Http, env_.Switches, env_.Locale, proxies_,
        counters_, StopRequested, std::move(options), std::move(request), std::move(items),
        ResultReducer(std::move(reduction)) });
    requester_
        = std::make_unique<RunThread>(*run_, env_.Workers, env_.Tick, [this] { returnToIdle(); });
    requester_->positions.resize(n);
    for (size_t i = 0; i < n; ++i)
        requester_->positions[i] = static_cast<std::int64_t>(i);
    running_ = true;
    requester_->start(
        [this](const std::optional<std::string>& error) { onRunThreadEnded(error); });
}

std::string RunController::multiThreadStatusText() const
{
    const LocaleInfo& l = env_.Locale;
    return "Requesting: " + formatCount(counters_.RequestingCount, l) + " "
        + "Error: " + formatCount(counters_.ErrorCount, l) + " "
        + "Finished: " + formatCount(counters_.FinishedCount, l) + " "
        + "Total: " + formatCount(counters_.TotalCount, l);
}

void RunController::returnToIdle()
{
    env_.Host.stopStatusTimer();
    std::uint32_t elapsed = ticksSince(requester_->startTick(), env_.Tick());
    env_.Host.setStatusText("Elapsed Time: " + formatElapsedSeconds(elapsed, env_.Locale) + " sec");
    env_.Host.restoreStartButton();
}

void RunController::onRunThreadEnded(const std::optional<std::string>& error)
{
    runError_ = error;
    if (error) {
        env_.Host.showErrorBox(*error);
        returnToIdle();
    }
    running_ = false;
}

std::optional<std::string> checkOutputDirectory(const OutputChoice& choice)
{
    std::string directory;
    if (choice.Action == OutputAction::SaveToDirectory)
        directory = choice.ResultDir;
    else if (choice.Action == OutputAction::AppendToFile)
        directory = parentDirectory(choice.ResultFile);
    else
        return std::nullopt;
    createDirectories(directory);
    if (isDirectoryWritable(directory))
        return std::nullopt;
    return std::string("Directory is not writable!") + '\r' + '\r' + directory;
}

} // namespace pollinet
