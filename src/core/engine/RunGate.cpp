#include "core/engine/RunGate.h"

#include "core/engine/OneShotEvent.h"

#include <exception>
#include <utility>

namespace pollinet {

// One worker's wait for its step, held by its ticket and the step. Each worker waits on an event of
// its own, so that a finished step wakes its own worker only, never the whole pool. (Not a spinning
// wait: with many more workers than processors, spinning costs more than it saves.)
//
// Waking a sleeping thread is the dearest part of a step, and the UI thread is one: so it does not
// wake each worker as its step ends. The workers of the steps that ran one after another are woken
// once those steps are done, as a relay: the UI thread wakes the first, and each worker woken wakes
// two more before it goes on, so the waking is spread over the pool.
//
// This is the program's only wait for the UI thread, and every wait in it ends:
// - The UI thread never waits here: a step sent from it, or from a thread running one of its steps,
//   runs at once.
// - A worker waits only while the gate is open, for its own step: it looks at the gate under its
//   list's lock, and close() looks at every list after closing, so it either sees the gate closed
//   or is found and released by close(). Its waiter stays listed until its ticket is waited for.
// - A step that ran either sets its worker's event before the worker sleeps, or hands the worker to
//   toWake, whose relay is posted with it. The relay's start wakes the first and each worker woken
//   wakes its two followers, so every worker of a relay is woken; if the gate closes before the
//   relay starts, close() wakes those still in toWake.
struct RunGate::WakeRelay {
    std::vector<Waiter*> waiters;
};

struct RunGate::Waiter {
    enum Outcome { Pending, Done, Cancelled };

    // Settles the outcome once: the gate closing after the step finished changes nothing.
    void settle(Outcome settled)
    {
        int expected = Pending;
        if (outcome.compare_exchange_strong(expected, settled, std::memory_order_acq_rel))
            released.set();
    }

    // The worker, once released: wakes its two followers of the relay, if it is in one.
    void passOnRelay() const
    {
        if (!relay)
            return;
        for (std::size_t next : { 2 * place + 1, 2 * place + 2 })
            if (next < relay->waiters.size())
                relay->waiters[next]->released.set();
    }

    std::atomic<int> outcome { Pending };
    OneShotEvent released;
    std::exception_ptr error; // written by the step before Done, read by the worker after it
    // The relay that wakes it, and its place in it; written by the UI thread before it is woken.
    std::shared_ptr<const WakeRelay> relay;
    std::size_t place = 0;
    Waiter* previous = nullptr; // guarded by the mutex of its WaiterList
    Waiter* next = nullptr; // guarded by the mutex of its WaiterList
};

RunGate::RunGate(UiDispatcher& ui)
    : ui_(ui)
    , state_(std::make_shared<State>())
{
}

void RunGate::close()
{
    state_->closed = true;
    for (WaiterList& list : state_->waiters) {
        std::lock_guard lock(list.mutex);
        for (Waiter* waiter = list.first; waiter; waiter = waiter->next)
            waiter->settle(Waiter::Cancelled);
    }
    // Those whose steps were done are woken now: the relay's start, posted, no longer runs.
    for (Waiter* waiter : std::exchange(state_->toWake, {}))
        waiter->released.set();
}

void RunGate::wakeDone(State& state)
{
    if (state.toWake.empty())
        return;
    auto relay = std::make_shared<WakeRelay>();
    relay->waiters.swap(state.toWake);
    for (std::size_t i = 0; i < relay->waiters.size(); ++i) {
        relay->waiters[i]->relay = relay;
        relay->waiters[i]->place = i;
    }
    relay->waiters.front()->released.set();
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
    auto runHere = [&] {
        if (state_->closed)
            throw RunCancelled();
        step();
    };
    if (ui_.onUiThread()) {
        runHere();
        return;
    }
    // Where the front end lets it, a worker runs its step itself when the UI thread has nothing
    // else: no handing over and no waking.
    if (ui_.runHereIfIdle(runHere))
        return;
    handOver(std::move(step)).wait();
}

RunGate::Ticket RunGate::sendAhead(std::function<void()> step)
{
    if (ui_.onUiThread()) {
        if (state_->closed)
            throw RunCancelled();
        step();
        return Ticket();
    }
    // Not run here even when the UI thread is idle: this worker does not wait for it, and the UI
    // thread takes the steps handed to it in batches.
    return handOver(std::move(step));
}

RunGate::Ticket RunGate::handOver(std::function<void()> step)
{
    static std::atomic<std::size_t> threadsSeen { 0 };
    thread_local const std::size_t listIndex = threadsSeen++ % WaiterListCount;
    WaiterList& list = state_->waiters[listIndex];
    // The wait is ours, not the dispatcher's, so that closing the gate can end it.
    auto waiter = std::make_shared<Waiter>();
    {
        std::lock_guard lock(list.mutex);
        if (state_->closed)
            throw RunCancelled();
        waiter->next = list.first;
        if (waiter->next)
            waiter->next->previous = waiter.get();
        list.first = waiter.get();
    }
    // The step shares the waiter with the ticket: the gate may close while the step runs (from
    // within it, or a controller going on another thread), releasing the worker, which may be
    // done with its ticket before the step returns.
    ui_.post([&ui = ui_, state = state_, waiter, step = std::move(step)] {
        if (state->closed)
            return;
        try {
            step();
        } catch (...) {
            waiter->error = std::current_exception();
        }
        int pending = Waiter::Pending;
        if (!waiter->outcome.compare_exchange_strong(
                pending, Waiter::Done, std::memory_order_acq_rel))
            return;
        // The first step done since the last relay starts the next one, after the steps queued
        // now: so one relay takes all the steps that ran in a row.
        if (waiter->released.setUnlessAsleep()) // its worker is not waiting (yet)
            return;
        const bool first = state->toWake.empty();
        state->toWake.push_back(waiter.get()); // asleep until woken: its ticket keeps it
        if (first)
            ui.post([state] {
                if (!state->closed)
                    wakeDone(*state);
            });
    });
    return Ticket(state_, std::move(waiter), list);
}

RunGate::Ticket::Ticket(
    std::shared_ptr<State> state, std::shared_ptr<Waiter> waiter, WaiterList& list)
    : state_(std::move(state))
    , waiter_(std::move(waiter))
    , list_(&list)
{
}

RunGate::Ticket::Ticket() = default;

RunGate::Ticket::Ticket(Ticket&& other) noexcept = default;

RunGate::Ticket& RunGate::Ticket::operator=(Ticket&& other) noexcept
{
    if (this != &other) {
        release();
        state_ = std::move(other.state_);
        waiter_ = std::move(other.waiter_);
        list_ = std::exchange(other.list_, nullptr);
    }
    return *this;
}

RunGate::Ticket::~Ticket()
{
    release();
}

std::exception_ptr RunGate::Ticket::release() noexcept
{
    if (!waiter_)
        return nullptr;
    Waiter& waiter = *waiter_;
    waiter.released.wait();
    waiter.passOnRelay();
    {
        std::lock_guard lock(list_->mutex);
        if (waiter.previous)
            waiter.previous->next = waiter.next;
        else
            list_->first = waiter.next;
        if (waiter.next)
            waiter.next->previous = waiter.previous;
    }
    std::exception_ptr error = waiter.outcome.load(std::memory_order_acquire) == Waiter::Cancelled
        ? std::make_exception_ptr(RunCancelled())
        : std::move(waiter.error); // not left to the step, which may drop the waiter last
    waiter_.reset();
    return error;
}

void RunGate::Ticket::wait()
{
    if (std::exception_ptr error = release())
        std::rethrow_exception(error);
}

} // namespace pollinet
