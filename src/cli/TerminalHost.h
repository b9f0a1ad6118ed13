#pragma once

#include "cli/TerminalEscape.h"
#include "core/engine/RunEvents.h"

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pollinet::cli {

// The window's part of a run, on a terminal: the error log goes to a file or standard error,
// error boxes become lines on standard error. Called on the runner's UI thread only.
class TerminalHost final : public RunEvents {
public:
    // errorLogFile: where error-log lines are appended; standard error when empty.
    TerminalHost(UrlItemList& items, OutputChoice output, std::string errorLogFile);

    // The proxy lines of the run, as START left them.
    void setProxyLines(std::vector<std::string> lines) { proxyLines_ = std::move(lines); }
    // Where the reports of a run that asks for them go.
    void setReportHandler(std::function<void(const ItemReport&)> handler)
    {
        reportHandler_ = std::move(handler);
    }
    // Called once an item's new status is in the list.
    void onItemDone(std::function<void(ItemId)> itemDone) { itemDone_ = std::move(itemDone); }

    void runStarted(bool) override { }
    void progressChanged(const std::string& text) override { statusText_ = text; }
    void itemStatusChanged(ItemId item, ItemStatus status) override;
    void errorLogged(const std::string& line) override;
    void itemReported(const ItemReport& report) override
    {
        if (reportHandler_)
            reportHandler_(report);
    }
    void runFinished(const RunOutcome& outcome) override;
    std::optional<std::string> proxyLine(std::int32_t index) override;
    OutputChoice outputChoice() override { return output_; }
    void waitResponsively(std::int32_t milliseconds) override;
    void resultToShow(const std::string& text, const std::string& urlLabel,
        const std::string& proxyLabel) override;
    void errorToShow(const std::string& message) override;

    // What the window's status bar would show now: after a run, its elapsed time.
    const std::string& statusText() const { return statusText_; }
    // The elapsed time of the run that ended last.
    std::uint32_t elapsedMs() const { return elapsedMs_; }
    // Lines the error log has received: failures the run went on after count too.
    size_t errorsLogged() const { return errorsLogged_; }

private:
    UrlItemList& items_;
    std::vector<std::string> proxyLines_;
    OutputChoice output_;
    std::string errorLogFile_;
    std::string statusText_;
    std::function<void(const ItemReport&)> reportHandler_;
    std::function<void(ItemId)> itemDone_;
    size_t errorsLogged_ = 0;
    std::uint32_t elapsedMs_ = 0;
};

} // namespace pollinet::cli
