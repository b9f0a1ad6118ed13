#pragma once

#include "core/transport/CallRecord.h"

#include <chrono>
#include <vector>

namespace pollinet {

// When a failed request is sent again. Off unless retries is above 0.
struct RetryPolicy {
    int retries = 0; // the most times one item is sent again
    std::chrono::milliseconds wait { 1000 }; // before the first retry; doubled for each next one
    std::vector<long> statuses; // HTTP statuses that are retried too

    // Whether a request that failed as the record says is sent again after retriesDone retries:
    // network failures are, failures by an answer only when its status is one of statuses.
    bool allowsRetry(const CallRecord& record, int retriesDone) const;

    // The pause before retry number `retry` (from 1): wait x 2^(retry-1), less up to half of it
    // by `jitter` (from 0 to 1), so that workers that failed together do not retry together.
    std::chrono::milliseconds pauseBefore(int retry, double jitter) const;
};

} // namespace pollinet
