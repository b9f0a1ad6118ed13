#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace pollinet {

// Spaces the requests to each host evenly, across every worker of a run: at most `rate` requests
// a second start for one host, while other hosts go on at their own pace. Safe to share.
class HostRateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    // The lowest rate a limit takes (one start in 1000 s); a lower one counts as this.
    static constexpr double LowestRate = 0.001;

    // requestsPerSecond of 0 or less: no limit.
    explicit HostRateLimiter(double requestsPerSecond);

    bool limits() const { return interval_.count() > 0; }

    // Reserves the next start for a request to this host ("name" or "name:port"): now when the
    // host has been quiet long enough, else one interval after the start reserved before. Names
    // are compared without case and without a trailing dot, as DNS does. Without a limit, now.
    Clock::time_point reserve(const std::string& host, Clock::time_point now = Clock::now());

private:
    Clock::duration interval_;
    std::mutex mutex_;
    std::unordered_map<std::string, Clock::time_point> nextStart_; // guarded by mutex_
};

} // namespace pollinet
