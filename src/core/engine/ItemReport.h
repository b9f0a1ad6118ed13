#pragma once

#include "core/transport/Transport.h"
#include "core/urllist/UrlItemList.h"

#include <cstdint>
#include <optional>
#include <string>

namespace pollinet {

// What the output action did with an item's result.
enum class OutputOutcome {
    None, // no action: nothing to keep
    Saved, // the action did its part (an empty result appends nothing)
    Failed, // the result could not be kept: the item is worth requesting again
};

// How one item of a run ended, for front ends that keep a record of every item (a run asks for
// these with RunOptions::reportItems).
struct ItemReport {
    std::int64_t position = 0; // in the run's items
    ItemId id = 0;
    ItemStatus status = ItemStatus::New; // New: passed over, its URL being blank
    long httpStatus = 0; // of the last response; 0 when none came
    std::string errorKind; // empty unless Failed
    std::string errorMessage;
    // The proxy of the last request, without its password; an empty host when none carried it.
    ProxyFields proxy;
    std::int64_t elapsedMs = 0; // from the first request's start to the last one's end
    std::uint64_t bytesReceived = 0; // the last response's body, content coding undone
    std::uint64_t bytesOnWire = 0; // what the last request's exchanges received, headers included
    // Of the last request: its final URL (redirects followed), how many it followed, the content
    // type of its answer, and the times from its start to the connection (-1: none made) and to
    // the answer's first byte (-1: none came).
    std::string finalUrl;
    int redirects = 0;
    std::string contentType;
    std::int64_t connectMs = -1;
    std::int64_t firstByteMs = -1;
    int retries = 0;
    OutputOutcome output = OutputOutcome::None;
    std::string outputError; // the message of a Failed output
    // The reduced result, when the run's options ask for it (RunOptions::reportResults).
    std::optional<std::string> result;
};

} // namespace pollinet
