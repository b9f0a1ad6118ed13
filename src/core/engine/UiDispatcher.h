#pragma once

#include <functional>

namespace pollinet {

// Runs steps on the one UI thread. Sent and posted steps run in the order they were handed in.
class UiDispatcher {
public:
    virtual ~UiDispatcher() = default;

    // Runs the step on the UI thread and waits for it; whatever the step throws is rethrown here.
    // Called on the UI thread itself, the step runs at once.
    virtual void send(std::function<void()> step) = 0;

    // Queues the step for the UI thread and returns at once.
    virtual void post(std::function<void()> step) = 0;

    virtual bool onUiThread() const = 0;

    // Runs the step on the calling thread at once, as if it had been handed in and waited for,
    // when this front end lets any thread run its steps one at a time and none is queued or
    // running now: then no thread has to be woken for it. Answers whether it did; whatever the
    // step throws is rethrown. A window's steps must run on its own thread: it never does.
    virtual bool runHereIfIdle(const std::function<void()>&) { return false; }
};

} // namespace pollinet
