#pragma once

#include "core/urllist/UrlItem.h"

#include <cstdint>
#include <limits>

namespace pollinet {

// What a run learnt of one item, packed: a million of them take 48 MB. Texts are numbers in the
// run's TextPools; the URL is the run's own item, at `position`.
struct RunRecord {
    static constexpr std::uint32_t NoTime = std::numeric_limits<std::uint32_t>::max();

    std::uint64_t bytesDecoded = 0; // the last response's body, content coding undone
    std::uint64_t bytesOnWire = 0;
    std::uint32_t position = 0; // in the run's items
    std::uint32_t elapsedMs = 0; // from the first request's start to the last one's end
    std::uint32_t connectMs = NoTime; // NoTime: no connection was made
    std::uint32_t firstByteMs = NoTime; // NoTime: no answer came
    std::uint32_t endedMs = 0; // when the item ended, from the start of the run
    std::uint32_t error = 0; // the error text: kind, CR, message; 0 unless FAILED
    // The content type, the proxy ("scheme://host:port") and the final URL when it is not the
    // item's own, kept as one text: runs repeat the first two from item to item.
    std::uint32_t details = 0;
    std::uint16_t httpStatus = 0; // 0: no answer came
    ItemStatus status = ItemStatus::New;
    std::uint8_t redirects = 0; // at most 255 told
};

} // namespace pollinet
