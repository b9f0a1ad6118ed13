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
    {
        std::lock_guard lock(mutex_);
        steps_.push_back(std::move(step));
    }
    // One wake-up per step; each takes the oldest step, so a step that runs an event loop of its
    // own (a delay, a message box) lets the later ones run in order inside it.
    QMetaObject::invokeMethod(this, "runNextStep", Qt::QueuedConnection);
}

void WindowDispatcher::runNextStep()
{
    std::function<void()> step;
    {
        std::lock_guard lock(mutex_);
        if (steps_.empty())
            return;
        step = std::move(steps_.front());
        steps_.pop_front();
    }
    try {
        step();
    } catch (...) {
        onPostedError_(std::current_exception());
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
