#pragma once

#include <atomic>
#include <cstdint>

namespace pollinet {

// One thread waits until another has set the event, once. A set that comes before the wait costs
// no system call at all, and one that comes during it exactly one wake-up of that thread alone:
// what a worker handing a step to the UI thread and waiting for it needs per item.
class OneShotEvent {
public:
    // Blocks until set() has been called.
    void wait();
    // Releases the waiter, now or when it comes. Call once.
    void set();
    // Sets the event only when that wakes nobody: when the waiter is not asleep in wait().
    bool setUnlessAsleep();
    bool isSet() const { return state_.load(std::memory_order_acquire) == Set; }

private:
    enum : std::uint32_t { Unset, Sleeping, Set };
    std::atomic<std::uint32_t> state_ { Unset };
};

} // namespace pollinet
