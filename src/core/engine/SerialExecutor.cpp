#include "core/engine/SerialExecutor.h"

#include "core/engine/OneShotEvent.h"

namespace pollinet {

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
    std::deque<Step> batch;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            idle_ = true;
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            idle_ = false;
            if (queue_.empty())
                return;
            batch.swap(queue_);
        }
        for (Step& step : batch) {
            if (!step.posted) {
                step.run();
                continue;
            }
            try {
                step.run();
            } catch (...) {
                if (onPostedError_)
                    onPostedError_(std::current_exception());
            }
        }
        batch.clear();
    }
}

void SerialExecutor::enqueue(Step step)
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

void SerialExecutor::post(std::function<void()> step)
{
    enqueue({ std::move(step), true });
}

void SerialExecutor::send(std::function<void()> step)
{
    if (onUiThread()) {
        step();
        return;
    }
    OneShotEvent done;
    std::exception_ptr error;
    enqueue({ [&] {
                 try {
                     step();
                 } catch (...) {
                     error = std::current_exception();
                 }
                 done.set();
             },
        false });
    done.wait();
    if (error)
        std::rethrow_exception(error);
}

void SerialExecutor::drain()
{
    send([] {});
}

} // namespace pollinet
