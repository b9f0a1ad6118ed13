#pragma once

#include "core/transport/CallRecord.h"
#include "core/transport/RequestChoices.h"

#include <chrono>
#include <vector>

namespace pollinet {

// When a failed request is sent again. Off unless retries is above 0.
struct RetryPolicy {
    int retries = 0; // the most times one item is sent again
    std::chrono::milliseconds wait { 1000 }; // before the first retry; doubled for each next one
    std::vector<long> statuses; // HTTP statuses that are retried too
    // A POST is sent again even when it may have reached the server (its effects may repeat).
    bool retryPost = false;
    // The longest wait a server's Retry-After (with 429 or 503) sets for a retry.
    std::chrono::milliseconds longestServerWait { 60000 };

    // Whether a request that failed as the record says is sent again after retriesDone retries:
    // network failures are, failures by an answer only when its status is one of statuses. A
    // POST that was handed to a connection is sent again only with retryPost: it is not
    // idempotent, and the server may have acted on it.
    bool allowsRetry(const CallRecord& record, int retriesDone, HttpMethod method) const;

    // The pause before retry number `retry` (from 1): wait x 2^(retry-1), less up to half of it
    // by `jitter` (from 0 to 1), so that workers that failed together do not retry together.
    std::chrono::milliseconds pauseBefore(int retry, double jitter) const;

    // The pause before retry number `retry` after the failure the record tells of: the wait its
    // 429 or 503 answer asked for in Retry-After, up to longestServerWait; else pauseBefore.
    std::chrono::milliseconds pauseAfter(const CallRecord& record, int retry, double jitter) const;
};

} // namespace pollinet
