#pragma once

#include "core/engine/UiDispatcher.h"

#include <array>
#include <atomic>
#include <exception>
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
    class Ticket;

    explicit RunGate(UiDispatcher& ui);

    // Runs the step on the UI thread and waits for it; whatever the step throws is rethrown here.
    // On the UI thread the step runs at once. Raises RunCancelled once the gate is closed.
    void send(std::function<void()> step);
    // As send, but the wait comes later, through the ticket, and the worker goes on meanwhile: so
    // the step must own what it touches. On the UI thread the step runs at once, and what it
    // throws is thrown here. Raises RunCancelled once the gate is closed.
    [[nodiscard]] Ticket sendAhead(std::function<void()> step);
    // Queues the step for the UI thread and returns at once; once the gate is closed it is dropped.
    void post(std::function<void()> step);

    // UI thread only.
    void close();

private:
    struct Waiter;
    struct WakeRelay;
    // The workers with a step on its way (a ticket not yet waited for), spread over a few lists by
    // thread, so that many workers do not queue for one lock to say they wait.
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

    // Queues the step for the UI thread with a waiter for it.
    Ticket handOver(std::function<void()> step);
    // UI thread: wakes the workers of the steps done so far, by relay (see RunGate.cpp).
    static void wakeDone(State& state);

    UiDispatcher& ui_;
    std::shared_ptr<State> state_; // shared with the steps still queued
};

// The wait for a step handed over by sendAhead, on the worker that handed it over.
class RunGate::Ticket {
public:
    Ticket(); // of no step: its wait returns at once
    Ticket(Ticket&& other) noexcept;
    Ticket& operator=(Ticket&& other) noexcept;
    // Waits for the step if wait() did not; what the step threw is dropped then.
    ~Ticket();

    // Waits until the step has run, then rethrows what it threw; raises RunCancelled when the gate
    // closed before it ran. Once only.
    void wait();

private:
    friend class RunGate;
    Ticket(std::shared_ptr<State> state, std::shared_ptr<Waiter> waiter, WaiterList& list);
    // Waits for the step and takes the waiter off its list; the waiter is gone afterwards.
    std::exception_ptr release() noexcept;

    std::shared_ptr<State> state_; // keeps the list alive
    // Shared with the step handed over; none once waited for, or when the step ran at once.
    std::shared_ptr<Waiter> waiter_;
    WaiterList* list_ = nullptr;
};

} // namespace pollinet
