#pragma once

#include <functional>

namespace pollinet {

// The one UI thread of a front end. Steps run one at a time, in the order they were posted.
// Nothing here waits for a step: a thread that must wait for one goes through a RunGate, whose
// send is the one wait for the UI thread there is.
class UiDispatcher {
public:
    virtual ~UiDispatcher() = default;

    // Queues the step for the UI thread and returns at once.
    virtual void post(std::function<void()> step) = 0;

    // On the UI thread, or on a thread running one of its steps (runHereIfIdle).
    virtual bool onUiThread() const = 0;

    // Runs the step on the calling thread at once, as if it had been posted and run, when this
    // front end lets any thread run its steps one at a time and none is queued or running now:
    // then no thread has to be woken for it. Answers whether it did; whatever the step throws is
    // rethrown. A window's steps must run on its own thread: it never does.
    virtual bool runHereIfIdle(const std::function<void()>&) { return false; }
};

} // namespace pollinet
