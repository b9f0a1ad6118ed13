#include "gui/mainwindow/WindowDispatcher.h"

#include <condition_variable>
#include <memory>

namespace pollinet::gui {

WindowDispatcher::WindowDispatcher(
    std::function<void(std::exception_ptr)> onPostedError, QObject* parent)
    : QObject(parent)
    , uiThread_(std::this_thread::get_id())
    , onPostedError_(std::move(onPostedError))
{
}

void WindowDispatcher::post(std::function<void()> step)
{
    std::lock_guard lock(mutex_);
    steps_.push_back(std::move(step));
    if (!wakeUpPending_)
        wakeUp();
}

void WindowDispatcher::wakeUp()
{
    wakeUpPending_ = true;
    QMetaObject::invokeMethod(this, "runSteps", Qt::QueuedConnection);
}

// Takes the oldest step while there is one. Before a step runs, the steps after it have a
// wake-up pending, so a step that runs an event loop of its own (a delay, a message box) lets
// them run in order inside it, as they would have at the window's top level.
void WindowDispatcher::runSteps()
{
    {
        std::lock_guard lock(mutex_);
        wakeUpPending_ = false; // this one is used now
    }
    for (;;) {
        std::function<void()> step;
        {
            std::lock_guard lock(mutex_);
            if (steps_.empty())
                return;
            step = std::move(steps_.front());
            steps_.pop_front();
            if (!steps_.empty() && !wakeUpPending_)
                wakeUp();
        }
        try {
            step();
        } catch (...) {
            onPostedError_(std::current_exception());
        }
    }
}

void WindowDispatcher::send(std::function<void()> step)
{
    if (onUiThread()) {
        step();
        return;
    }
    struct Call {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false; // guarded by mutex
        std::exception_ptr error; // guarded by mutex
    };
    auto call = std::make_shared<Call>();
    post([call, step = std::move(step)] {
        std::exception_ptr error;
        try {
            step();
        } catch (...) {
            error = std::current_exception();
        }
        std::lock_guard lock(call->mutex);
        // Moved, not copied: the error must live and die on the waiting thread.
        call->error = std::move(error);
        call->finished = true;
        call->done.notify_all();
    });
    std::unique_lock lock(call->mutex);
    call->done.wait(lock, [&] { return call->finished; });
    std::exception_ptr error = std::move(call->error);
    lock.unlock();
    if (error)
        std::rethrow_exception(error);
}

} // namespace pollinet::gui
