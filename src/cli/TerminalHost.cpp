#include "cli/TerminalHost.h"

#include "core/common/Error.h"
#include "core/common/ErrorKinds.h"
#include "core/response/ResultOutput.h"

#include <chrono>
#include <thread>

namespace pollinet::cli {

TerminalHost::TerminalHost(UrlItemList& items, OutputChoice output, std::string errorLogFile)
    : items_(items)
    , output_(std::move(output))
    , errorLogFile_(std::move(errorLogFile))
{
}

void TerminalHost::itemStatusChanged(ItemId item, ItemStatus status)
{
    items_.setStatusById(item, status);
    // Called after the list holds the new status, because a handler that prints the item reads the
    // status from there.
    if (itemDone_)
        itemDone_(item);
}

void TerminalHost::errorLogged(const std::string& rawLine)
{
    // Counted before the write, so an entry whose file cannot be written still counts.
    ++errorsLogged_;
    const std::string line = escapedForTerminal(rawLine); // one entry, one line
    if (errorLogFile_.empty()) {
        std::fprintf(stderr, "%s\n", line.c_str());
        return;
    }
    try {
        appendLineToFile(errorLogFile_, line);
    } catch (const Error& e) {
        // The entry itself goes to standard error with the reason, so a full disk neither loses it
        // nor ends the run through this exception.
        std::fprintf(stderr, "pollinet-run: error log: %s\n%s\n", terminalText(e.what()).c_str(),
            line.c_str());
    }
}

std::optional<std::string> TerminalHost::proxyLine(std::int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= proxyLines_.size())
        return std::nullopt;
    return proxyLines_[static_cast<size_t>(index)];
}

void TerminalHost::runFinished(const RunOutcome& outcome)
{
    if (outcome.error)
        errorToShow(*outcome.error);
    statusText_ = outcome.elapsedText;
    elapsedMs_ = outcome.elapsedMs;
}

void TerminalHost::waitResponsively(std::int32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void TerminalHost::resultToShow(const std::string&, const std::string&, const std::string&)
{
    // Refused before the run starts; reaching here means the choice changed underneath.
    throw Error(errorkind::InvalidOperation, "Results cannot be shown without the window");
}

void TerminalHost::errorToShow(const std::string& message)
{
    std::fprintf(stderr, "ERROR: %s\n", terminalText(message).c_str());
}

} // namespace pollinet::cli
