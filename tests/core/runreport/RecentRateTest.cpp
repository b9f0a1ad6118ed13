#include "core/runreport/RecentRate.h"

#include <gtest/gtest.h>

using namespace pollinet;

TEST(RecentRate, is_the_rate_over_the_last_seconds_and_the_time_left_at_it)
{
    RecentRate rate;
    EXPECT_EQ(rate.perSecond(), 0);
    EXPECT_EQ(rate.secondsLeft(100), std::nullopt);
    rate.sample(1000, 0);
    EXPECT_EQ(rate.perSecond(), 0);
    // 100 a second for 10 s, then 10 a second: after 5 s more only the slow pace counts.
    for (std::uint32_t t = 2000; t <= 11000; t += 1000)
        rate.sample(t, (t - 1000) / 10);
    EXPECT_DOUBLE_EQ(rate.perSecond(), 100);
    EXPECT_EQ(rate.secondsLeft(2000), 10);
    std::int64_t done = 1000;
    for (std::uint32_t t = 12000; t <= 17000; t += 1000)
        rate.sample(t, done += 10);
    EXPECT_DOUBLE_EQ(rate.perSecond(), 10);
    EXPECT_EQ(rate.secondsLeft(1160), 10);
    EXPECT_EQ(rate.secondsLeft(1000), 0); // nothing left
}
