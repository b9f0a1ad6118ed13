/*
 * Runs steps one at a time on a single worker thread that takes them from a mutex-guarded queue,
 * so posted and sent steps keep one order. On destruction the loop leaves only when stopping is
 * set and the queue is empty.
 */
#include "core/engine/SerialExecutor.h"

#include <future>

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

void SerialExecutor::loop()
{
    for (;;) {
        std::function<void()> step;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (queue_.empty())
                return;
            step = std::move(queue_.front());
            queue_.pop_front();
        }
        step();
    }
}

void SerialExecutor::post(std::function<void()> step)
{
    // An exception leaving loop() would end the process, so it is caught here and handed to
    // onPostedError_.
    auto guarded = [this, step = std::move(step)] {
        try {
            step();
        } catch (...) {
            if (onPostedError_)
                onPostedError_(std::current_exception());
        }
    };
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(guarded));
    }
    wake_.notify_one();
}

void SerialExecutor::send(std::function<void()> step)
{
    if (onUiThread()) {
        step();
        return;
    }
    std::packaged_task<void()> task(std::move(step));
    auto done = task.get_future();
    {
        std::lock_guard lock(mutex_);
        // std::function needs a copyable target and packaged_task only moves, so it is captured by
        // reference; get() below blocks until it has run and rethrows its exception.
        queue_.push_back([&task] { task(); });
    }
    wake_.notify_one();
    done.get();
}

void SerialExecutor::drain()
{
    send([] {});
}

} // namespace pollinet
