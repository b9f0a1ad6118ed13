#include "core/engine/RunGate.h"

#include <condition_variable>
#include <exception>

namespace pollinet {

// One worker's wait for its step. Each worker waits on a condition of its own, so that a finished
// step wakes its own worker only, never the whole pool. (Not an atomic wait: its spinning and
// yielding costs more than it saves when there are many more workers than processors.)
struct RunGate::Waiter {
    enum Outcome { Pending, Done, Cancelled };

    // Settles the outcome once: a step finishing after the gate closed from within it, or the gate
    // closing after the step finished, changes nothing.
    void settle(Outcome settled)
    {
        std::lock_guard lock(mutex);
        if (outcome != Pending)
            return;
        outcome = settled;
        changed.notify_one();
    }

    Outcome wait()
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return outcome != Pending; });
        return outcome;
    }

    std::mutex mutex;
    std::condition_variable changed;
    Outcome outcome = Pending; // guarded by mutex
    std::exception_ptr error; // written by the step before Done, read by the worker after it
    Waiter* previous = nullptr; // guarded by State::mutex
    Waiter* next = nullptr; // guarded by State::mutex
};

RunGate::RunGate(UiDispatcher& ui)
    : ui_(ui)
    , state_(std::make_shared<State>())
{
}

void RunGate::close()
{
    state_->closed = true;
    std::lock_guard lock(state_->mutex);
    for (Waiter* waiter = state_->waiters; waiter; waiter = waiter->next)
        waiter->settle(Waiter::Cancelled);
}

void RunGate::post(std::function<void()> step)
{
    ui_.post([state = state_, step = std::move(step)] {
        // Closing happens on this thread too, so a step that finds the gate open runs before it.
        if (!state->closed)
            step();
    });
}

void RunGate::send(std::function<void()> step)
{
    if (ui_.onUiThread()) {
        if (state_->closed)
            throw RunCancelled();
        step();
        return;
    }
    // The wait is ours, not the dispatcher's, so that closing the gate can end it.
    auto waiter = std::make_shared<Waiter>();
    {
        std::lock_guard lock(state_->mutex);
        if (state_->closed)
            throw RunCancelled();
        waiter->next = state_->waiters;
        if (waiter->next)
            waiter->next->previous = waiter.get();
        state_->waiters = waiter.get();
    }
    ui_.post([state = state_, waiter, step = std::move(step)] {
        if (state->closed)
            return;
        try {
            step();
        } catch (...) {
            waiter->error = std::current_exception();
        }
        waiter->settle(Waiter::Done);
    });
    const Waiter::Outcome outcome = waiter->wait();
    {
        std::lock_guard lock(state_->mutex);
        if (waiter->previous)
            waiter->previous->next = waiter->next;
        else
            state_->waiters = waiter->next;
        if (waiter->next)
            waiter->next->previous = waiter->previous;
    }
    if (outcome == Waiter::Cancelled)
        throw RunCancelled();
    // Taken out, so the error lives and dies on this thread whatever becomes of the queued step.
    if (std::exception_ptr error = std::move(waiter->error))
        std::rethrow_exception(error);
}

} // namespace pollinet
