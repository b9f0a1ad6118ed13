#pragma once

#include "core/engine/UiDispatcher.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace pollinet {

// A UI thread for front ends without a window (the headless runner, tests): one thread that runs
// every posted step in order. A worker may run its own step itself when nothing is queued or
// running (runHereIfIdle): the steps still run one at a time and in order, and no thread is woken.
class SerialExecutor final : public UiDispatcher {
public:
    // onPostedError receives what a posted step threw, since nobody waits for it.
    explicit SerialExecutor(std::function<void(std::exception_ptr)> onPostedError = {});
    // Runs the steps still queued, then ends the thread.
    ~SerialExecutor() override;

    void post(std::function<void()> step) override;
    bool onUiThread() const override;
    bool runHereIfIdle(const std::function<void()>& step) override;

private:
    void loop();

    std::function<void(std::exception_ptr)> onPostedError_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_; // guarded by mutex_
    bool idle_ = false; // guarded by mutex_: the thread waits for a step
    bool running_ = false; // guarded by mutex_: a step runs, on the thread or on a caller
    bool stopping_ = false; // guarded by mutex_
    std::thread thread_;
};

} // namespace pollinet
