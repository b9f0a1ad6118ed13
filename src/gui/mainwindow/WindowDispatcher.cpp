#include "gui/mainwindow/WindowDispatcher.h"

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

} // namespace pollinet::gui
