#include "core/engine/HostRateLimiter.h"

#include <algorithm>

namespace pollinet {

namespace {

// Hosts whose next start has passed are forgotten once this many are kept, so a list of a
// million hosts does not keep a million entries.
constexpr size_t HostsKept = 4096;

} // namespace

HostRateLimiter::HostRateLimiter(double requestsPerSecond)
    : interval_(requestsPerSecond > 0 ? std::chrono::duration_cast<Clock::duration>(
                    std::chrono::duration<double>(1.0 / requestsPerSecond))
                                      : Clock::duration::zero())
{
}

HostRateLimiter::Clock::time_point HostRateLimiter::reserve(
    const std::string& host, Clock::time_point now)
{
    if (!limits())
        return now;
    std::lock_guard lock(mutex_);
    if (nextStart_.size() >= HostsKept)
        std::erase_if(nextStart_, [&](const auto& entry) { return entry.second <= now; });
    auto entry = nextStart_.try_emplace(host, now).first;
    Clock::time_point start = std::max(entry->second, now);
    entry->second = start + interval_;
    return start;
}

} // namespace pollinet
