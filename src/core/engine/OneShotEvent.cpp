/*
 * Lets one thread sleep on a futex until another sets the event, with the atomic state word
 * deciding whether a system call is needed. Setting releases and waiting acquires, so what the
 * setter wrote beforehand is visible to the waiter afterwards.
 */
#include "core/engine/OneShotEvent.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace pollinet {

namespace {

long futex(std::atomic<std::uint32_t>& word, int operation, std::uint32_t value)
{
    static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t));
    return ::syscall(
        SYS_futex, reinterpret_cast<std::uint32_t*>(&word), operation, value, nullptr, nullptr, 0);
}

} // namespace

void OneShotEvent::wait()
{
    std::uint32_t seen = Unset;
    // On failure the exchange stores the actual state in seen, so an event already Set skips the
    // loop.
    if (state_.compare_exchange_strong(seen, Sleeping, std::memory_order_acquire))
        seen = Sleeping;
    while (seen != Set) {
        // Returns at once when the word is no longer Sleeping; a spurious return loops.
        futex(state_, FUTEX_WAIT_PRIVATE, Sleeping);
        seen = state_.load(std::memory_order_acquire);
    }
}

bool OneShotEvent::setUnlessAsleep()
{
    std::uint32_t expected = Unset;
    return state_.compare_exchange_strong(expected, Set, std::memory_order_release);
}

void OneShotEvent::set()
{
    if (state_.exchange(Set, std::memory_order_release) == Sleeping)
        futex(state_, FUTEX_WAKE_PRIVATE, 1);
}

} // namespace pollinet
