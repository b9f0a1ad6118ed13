#include "core/engine/SerialExecutor.h"

namespace pollinet {

namespace {

// The executor whose step this thread runs now, when it runs one of another thread's.
thread_local const SerialExecutor* runningHere = nullptr;

} // namespace

SerialExecutor::SerialExecutor(std::function<void(std::exception_ptr)> onPostedError)
    : onPostedError_(std::move(onPostedError))
    , thread_([this] { loop(); })
{
}

SerialExecutor::~SerialExecutor()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

// Takes every step queued at once, so that a busy queue costs one lock per batch, not per step.
void SerialExecutor::loop()
{
    std::deque<std::function<void()>> batch;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            idle_ = true;
            wake_.wait(lock, [&] { return !running_ && (stopping_ || !queue_.empty()); });
            idle_ = false;
            if (queue_.empty())
                return;
            running_ = true;
            batch.swap(queue_);
        }
        for (std::function<void()>& step : batch) {
            try {
                step();
            } catch (...) {
                if (onPostedError_)
                    onPostedError_(std::current_exception());
            }
        }
        batch.clear();
        std::lock_guard lock(mutex_);
        running_ = false;
    }
}

bool SerialExecutor::onUiThread() const
{
    return std::this_thread::get_id() == thread_.get_id() || runningHere == this;
}

bool SerialExecutor::runHereIfIdle(const std::function<void()>& step)
{
    {
        std::lock_guard lock(mutex_);
        if (running_ || stopping_ || !queue_.empty())
            return false;
        running_ = true;
    }
    // Given back however the step ends; a step posted meanwhile waits for it, then the thread.
    struct Release {
        SerialExecutor& executor;
        const SerialExecutor* before = runningHere;
        ~Release()
        {
            runningHere = before;
            bool wake = false;
            {
                std::lock_guard lock(executor.mutex_);
                executor.running_ = false;
                wake = executor.idle_ && !executor.queue_.empty();
            }
            if (wake)
                executor.wake_.notify_one();
        }
    } release { *this };
    runningHere = this;
    step();
    return true;
}

void SerialExecutor::post(std::function<void()> step)
{
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(step));
        wake = idle_;
    }
    if (wake)
        wake_.notify_one();
}

} // namespace pollinet
