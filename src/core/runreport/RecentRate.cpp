#include "core/runreport/RecentRate.h"

#include <cstdio>

#include <algorithm>
#include <cmath>

namespace pollinet {

void RecentRate::sample(std::uint32_t atMs, std::int64_t done)
{
    samples_.emplace_back(atMs, done);
    // Keep one sample at or before the window's start, so the window is always covered whole.
    while (samples_.size() > 2 && atMs - samples_[1].first >= WindowMs)
        samples_.pop_front();
}

double RecentRate::perSecond() const
{
    if (samples_.size() < 2 || samples_.back().first == samples_.front().first)
        return 0;
    return static_cast<double>(samples_.back().second - samples_.front().second) * 1000.0
        / (samples_.back().first - samples_.front().first);
}

std::optional<std::int64_t> RecentRate::secondsLeft(std::int64_t total) const
{
    const double rate = perSecond();
    if (rate <= 0 || samples_.empty())
        return std::nullopt;
    return static_cast<std::int64_t>(std::ceil(
        static_cast<double>(std::max<std::int64_t>(total - samples_.back().second, 0)) / rate));
}

std::string timeLeftText(std::optional<std::int64_t> seconds)
{
    if (!seconds)
        return "--:--";
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(*seconds / 60),
        static_cast<long long>(*seconds % 60));
    return text;
}

} // namespace pollinet
