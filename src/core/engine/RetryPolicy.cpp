/*
 * Decides whether a failed request is sent again and how long to wait first, from the policy's
 * fields and the call's record alone.
 */
#include "core/engine/RetryPolicy.h"

#include <algorithm>
#include <cmath>

namespace pollinet {

namespace {

// Doubling stops here, so the pause stays a number a clock can wait for.
constexpr int LongestDoubling = 30;
constexpr double LongestPauseMs = 24.0 * 3600 * 1000;

} // namespace

bool RetryPolicy::allowsRetry(const CallRecord& record, int retriesDone, HttpMethod method) const
{
    if (retriesDone >= retries)
        return false;
    // Must come before the network failure test, which would otherwise allow the repeat.
    if (method == HttpMethod::Post && record.requestSent && !retryPost)
        return false;
    if (record.networkFailure)
        return true;
    return record.httpStatus != 0
        && std::find(statuses.begin(), statuses.end(), record.httpStatus) != statuses.end();
}

std::chrono::milliseconds RetryPolicy::pauseBefore(int retry, double jitter) const
{
    // With wait 1000, retry 3 gives 1000 x 2^2 = 4000 ms; jitter 0.5 then makes it 3000. A retry
    // below 1 counts as the first.
    double full
        = std::ldexp(static_cast<double>(wait.count()), std::clamp(retry - 1, 0, LongestDoubling));
    full = std::min(full, LongestPauseMs);
    double pause = full * (1.0 - 0.5 * std::clamp(jitter, 0.0, 1.0));
    return std::chrono::milliseconds(static_cast<std::int64_t>(std::llround(pause)));
}

std::chrono::milliseconds RetryPolicy::pauseAfter(
    const CallRecord& record, int retry, double jitter) const
{
    const bool asksToWait = record.httpStatus == 429 || record.httpStatus == 503;
    // A server's wait is taken without doubling or jitter: 120000 ms becomes 60000 under the
    // default limit.
    if (asksToWait && record.retryAfter)
        return std::min(*record.retryAfter, longestServerWait);
    return pauseBefore(retry, jitter);
}

} // namespace pollinet
