#include "core/engine/RunGate.h"

#include <exception>

namespace pollinet {

RunGate::RunGate(UiDispatcher& ui)
    : ui_(ui)
    , state_(std::make_shared<State>())
{
}

void RunGate::close()
{
    {
        std::lock_guard lock(state_->mutex);
        state_->closed = true;
    }
    state_->changed.notify_all();
}

void RunGate::post(std::function<void()> step)
{
    ui_.post([state = state_, step = std::move(step)] {
        {
            std::lock_guard lock(state->mutex);
            if (state->closed)
                return;
        }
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
    struct Call {
        bool done = false; // guarded by State::mutex
        std::exception_ptr error;
    };
    auto call = std::make_shared<Call>();
    ui_.post([state = state_, call, step = std::move(step)] {
        {
            std::lock_guard lock(state->mutex);
            if (state->closed)
                return;
        }
        try {
            step();
        } catch (...) {
            call->error = std::current_exception();
        }
        {
            std::lock_guard lock(state->mutex);
            call->done = true;
        }
        state->changed.notify_all();
    });
    std::unique_lock lock(state_->mutex);
    state_->changed.wait(lock, [&] { return call->done || state_->closed; });
    if (!call->done)
        throw RunCancelled();
    // Taken out, so the error lives and dies on this thread whatever becomes of the queued step.
    std::exception_ptr error = std::move(call->error);
    lock.unlock();
    if (error)
        std::rethrow_exception(error);
}

} // namespace pollinet
