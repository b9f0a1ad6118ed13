#pragma once

#include "core/response/ResultOutput.h"
#include "core/urllist/UrlItemList.h"

#include <cstdint>
#include <optional>
#include <string>

namespace pollinet {

// Everything a run asks of the front end. Every call arrives on the UI thread, through the
// UiDispatcher the run was given; nothing here is called from a worker.
class RunHost : public OutputHost {
public:
    // Status panel 0.
    virtual void setStatusText(const std::string& text) = 0;
    // The status word of the item, found again by its id; an item deleted meanwhile is skipped.
    virtual void setItemStatus(ItemId item, ItemStatus status) = 0;
    virtual void appendErrorLog(const std::string& line) = 0;
    // Line `index` (from 0) of the proxy editor as it is now; nothing when the editor is shorter.
    virtual std::optional<std::string> proxyLine(std::int32_t index) = 0;
    // The "Action:" row as it is now.
    virtual OutputChoice currentOutputChoice() = 0;
    // Waits this long while the front end stays responsive.
    virtual void waitPumpingMessages(std::int32_t milliseconds) = 0;
    virtual void startStatusTimer() = 0;
    virtual void stopStatusTimer() = 0;
    virtual void beep() = 0;
    // The START/STOP button back to "START".
    virtual void restoreStartButton() = 0;
};

} // namespace pollinet
