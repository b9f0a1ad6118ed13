#pragma once

#include "core/engine/RunContext.h"

#include <cstdint>

namespace pollinet {

// Requests the item at this position of the run and carries its outcome through status, counters,
// error log, reduction and output. A transport failure is handled here, and so is a limit the
// reduction reaches (ItemFailure: the item fails as a failed request does); any other error of the
// reduction or the output (or a vanished proxy line) escapes and ends the run, a failed save
// being reported first with the item (its output Failed) when the run reports its items.
// The item's last step, its output, is handed to the UI thread but not waited for: the ticket's
// wait ends once it ran, raising what it raised, so that a worker may request its next item
// meanwhile.
[[nodiscard]] RunGate::Ticket requestItem(RunContext& run, std::int64_t position);

// The error text a failed request leaves: the kind, then CR and the message when there is one.
std::string errorText(const std::string& kind, const std::string& message);

} // namespace pollinet
