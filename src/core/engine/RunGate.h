#pragma once

#include "core/engine/UiDispatcher.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace pollinet {

// Raised in a worker whose step can no longer run because the front end ended the run.
class RunCancelled : public std::runtime_error {
public:
    RunCancelled()
        : std::runtime_error("The run was ended")
    {
    }
};

// The run's way to the UI thread, and the one way to wait for a step there (what else needs to
// wait for the UI thread, such as a START from another thread, takes a gate of its own). While
// open it hands every step to the front end's dispatcher, in order. Once closed, nothing of the
// run reaches the front end again: queued steps are dropped when their turn comes, and every
// worker waiting for its step is released with RunCancelled. So a front end can end a run at any
// moment without draining it, and no worker is left waiting on a window that is gone.
class RunGate final {
public:
    explicit RunGate(UiDispatcher& ui);

    // Runs the step on the UI thread and waits for it; whatever the step throws is rethrown here.
    // On the UI thread the step runs at once. Raises RunCancelled once the gate is closed.
    void send(std::function<void()> step);
    // Queues the step for the UI thread and returns at once; once the gate is closed it is dropped.
    void post(std::function<void()> step);

    // UI thread only.
    void close();

private:
    struct Waiter;
    struct WakeRelay;
    // The workers waiting in send, spread over a few lists by thread, so that many workers do not
    // queue for one lock to say they wait.
    struct WaiterList {
        std::mutex mutex;
        Waiter* first = nullptr; // guarded by mutex
    };
    static constexpr std::size_t WaiterListCount = 16;
    struct State {
        std::atomic<bool> closed { false };
        std::array<WaiterList, WaiterListCount> waiters;
        // UI thread only: the workers whose steps are done and who are still to be woken.
        std::vector<Waiter*> toWake;
    };

    // UI thread: wakes the workers of the steps done so far, by relay (see RunGate.cpp).
    static void wakeDone(State& state);

    UiDispatcher& ui_;
    std::shared_ptr<State> state_; // shared with the steps still queued
};

} // namespace pollinet
