#pragma once

#include "core/engine/RunHost.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace pollinet::cli {

// The window's part of a run, on a terminal: the error log goes to a file or standard error,
// error boxes become lines on standard error. Called on the runner's UI thread only.
class TerminalHost final : public RunHost {
public:
    // errorLogFile: where error-log lines are appended; standard error when empty.
    TerminalHost(UrlItemList& items, std::vector<std::string> proxyLines, OutputChoice output,
        std::string errorLogFile);

    void setStatusText(const std::string& text) override { statusText_ = text; }
    void setItemStatus(ItemId item, ItemStatus status) override;
    void appendErrorLog(const std::string& line) override;
    std::optional<std::string> proxyLine(std::int32_t index) override;
    OutputChoice currentOutputChoice() override { return output_; }
    void waitPumpingMessages(std::int32_t milliseconds) override;
    void startStatusTimer() override { }
    void stopStatusTimer() override { }
    void beep() override { }
    void restoreStartButton() override { }
    void showResultsWindow(const std::string& text, const std::string& urlLabel,
        const std::string& proxyLabel) override;
    void showErrorBox(const std::string& message) override;

    // What status panel 0 would show now: after a run, its elapsed time.
    const std::string& statusText() const { return statusText_; }

private:
    UrlItemList& items_;
    std::vector<std::string> proxyLines_;
    OutputChoice output_;
    std::string errorLogFile_;
    std::string statusText_;
};

// A box's text for a terminal: its CR line breaks as newlines.
std::string terminalText(const std::string& boxText);

} // namespace pollinet::cli
