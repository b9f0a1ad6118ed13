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
};

} // namespace pollinet
