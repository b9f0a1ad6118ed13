#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>

namespace pollinet {

// Items done per second over the last few seconds of a run, and the time left at that rate, from
// samples of the done count taken as the run goes.
class RecentRate {
public:
    static constexpr std::uint32_t WindowMs = 5000;

    // The done count at this moment (milliseconds from any fixed start, never going back).
    void sample(std::uint32_t atMs, std::int64_t done);
    // Per second over the window; 0 until two samples a moment apart.
    double perSecond() const;
    // Seconds to do the rest of total at that rate; nothing while the rate is 0.
    std::optional<std::int64_t> secondsLeft(std::int64_t total) const;

private:
    std::deque<std::pair<std::uint32_t, std::int64_t>> samples_;
};

// A time left as a progress line shows it: "m:ss", or "--:--" when it is not known.
std::string timeLeftText(std::optional<std::int64_t> seconds);

} // namespace pollinet
