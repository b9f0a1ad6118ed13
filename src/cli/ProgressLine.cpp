#include "cli/ProgressLine.h"

#include "core/runreport/RecentRate.h"

#include <chrono>
#include <cstdio>
#include <unistd.h>

namespace pollinet::cli {

ProgressLine::ProgressLine(const RunCounters& counters)
    : counters_(counters)
{
    if (::isatty(STDERR_FILENO))
        thread_ = std::thread([this] { loop(); });
}

ProgressLine::~ProgressLine()
{
    if (!thread_.joinable())
        return;
    {
        // Set under the mutex; otherwise the loop could test the flag, miss the wake-up and sleep
        // on.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    // Joined before the line is erased, or a last draw could bring it back.
    thread_.join();
    std::fprintf(stderr, "\r\033[K");
}

void ProgressLine::loop()
{
    auto begin = std::chrono::steady_clock::now();
    std::unique_lock lock(mutex_);
    // False after 250 ms without a stop, which draws; true once stopping.
    while (!wake_.wait_for(lock, std::chrono::milliseconds(250), [&] { return stopping_; }))
        draw(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
}

void ProgressLine::draw(double elapsedSeconds)
{
    long long failed = counters_.errorCount;
    long long done = counters_.finishedCount + failed;
    long long total = counters_.totalCount;
    double rate = elapsedSeconds > 0 ? done / elapsedSeconds : 0;
    const std::string left = timeLeftText(rate > 0
            ? std::optional<std::int64_t>(static_cast<std::int64_t>((total - done) / rate))
            : std::nullopt);
    std::fprintf(stderr, "\r\033[K%lld / %lld done, %lld failed, %.1f req/s, %s left", done, total,
        failed, rate, left.c_str());
    std::fflush(stderr);
}

} // namespace pollinet::cli
