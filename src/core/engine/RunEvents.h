#pragma once

#include "core/engine/ItemReport.h"
#include "core/response/ResultOutput.h"
#include "core/urllist/UrlItemList.h"

#include <cstdint>
#include <optional>
#include <string>

namespace pollinet {

// How a run ended: the elapsed time as shown ("Elapsed Time: 1.234 sec"), and the message of the
// error that ended it early, if one did.
struct RunOutcome {
    std::uint32_t elapsedMs = 0;
    std::string elapsedText;
    std::optional<std::string> error;
};

// What a run tells its front end, and the few things it asks. Every call arrives on the front
// end's UI thread, through the dispatcher the run was given; none comes from a worker.
class RunEvents : public OutputEvents {
public:
    // The run thread has begun; a parallel run's counters are worth showing from now on.
    virtual void runStarted(bool multiThreaded) = 0;
    // The progress text: "(i / n) Requesting url...", "Delaying..." or empty.
    virtual void progressChanged(const std::string& text) = 0;
    // An item's request has ended. The item is found again by its id; one deleted meanwhile is
    // passed over.
    virtual void itemStatusChanged(ItemId item, ItemStatus status) = 0;
    // A line for the error log.
    virtual void errorLogged(const std::string& line) = 0;
    // An item is done with, its result handled: sent, so the worker waits for it, and only when
    // the run's options ask for reports.
    virtual void itemReported(const ItemReport&) { }
    // The run is over: back to idle. Not called when the front end ended the run by destroying its
    // controller.
    virtual void runFinished(const RunOutcome& outcome) = 0;

    // Line `index` (from 0) of the proxy list as it is now; nothing when the list is shorter.
    virtual std::optional<std::string> proxyLine(std::int32_t index) = 0;
    // The "Action:" row as it is now.
    virtual OutputChoice outputChoice() = 0;
    // Waits this long while the front end stays responsive.
    virtual void waitResponsively(std::int32_t milliseconds) = 0;
};

} // namespace pollinet
