#pragma once

#include "core/engine/UiDispatcher.h"

#include <QObject>

#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace pollinet::gui {

// Runs steps of other threads on the thread this object was made on (the window's), through its
// event loop, in the order they were posted (a run's gate waits for those it sends). The queue is
// ours, under a std::mutex, so the hand-over of each step is plain to ThreadSanitizer as well; Qt
// only carries the wake-ups, one for the steps that come while none is pending.
class WindowDispatcher final : public QObject, public UiDispatcher {
    Q_OBJECT
public:
    // onPostedError receives what a posted step threw, since nobody waits for it.
    explicit WindowDispatcher(
        std::function<void(std::exception_ptr)> onPostedError, QObject* parent = nullptr);

    void post(std::function<void()> step) override;
    bool onUiThread() const override { return std::this_thread::get_id() == uiThread_; }

private:
    Q_INVOKABLE void runSteps();
    void wakeUp(); // with mutex_ held

    bool wakeUpPending_ = false; // guarded by mutex_

    const std::thread::id uiThread_;
    std::function<void(std::exception_ptr)> onPostedError_;
    std::mutex mutex_;
    std::deque<std::function<void()>> steps_; // guarded by mutex_
};

} // namespace pollinet::gui
