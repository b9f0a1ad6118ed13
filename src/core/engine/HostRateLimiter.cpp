#include "core/engine/HostRateLimiter.h"

#include "core/common/Text.h"

#include <algorithm>

namespace pollinet {

namespace {

// Hosts whose next start has passed are forgotten once this many are kept, so a list of a
// million hosts does not keep a million entries.
constexpr size_t HostsKept = 4096;

// "Example.COM.:8080" and "example.com:8080" are one host.
std::string hostKey(const std::string& host)
{
    std::string key = asciiLower(host);
    // The port follows the last ':' outside an IPv6 literal's brackets.
    size_t nameEnd = key.size();
    if (size_t colon = key.rfind(':'); colon != std::string::npos
        && key.find(']', colon) == std::string::npos
        && (key.front() == '[' || key.find(':') == colon))
        nameEnd = colon;
    size_t dots = 0;
    while (dots < nameEnd && key[nameEnd - 1 - dots] == '.')
        ++dots;
    key.erase(nameEnd - dots, dots);
    return key;
}

} // namespace

HostRateLimiter::HostRateLimiter(double requestsPerSecond)
    : interval_(requestsPerSecond > 0 ? std::chrono::duration_cast<Clock::duration>(
                    std::chrono::duration<double>(1.0 / std::max(requestsPerSecond, LowestRate)))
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
    auto entry = nextStart_.try_emplace(hostKey(host), now).first;
    Clock::time_point start = std::max(entry->second, now);
    entry->second = start + interval_;
    return start;
}

} // namespace pollinet
