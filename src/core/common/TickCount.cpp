/*
 * Reads the steady clock in milliseconds and keeps the low 32 bits, which wrap after about 49.7
 * days.
 */
#include "core/common/TickCount.h"

#include <chrono>

namespace pollinet {

std::uint32_t tickCount32()
{
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    return static_cast<std::uint32_t>(ms.count());
}

} // namespace pollinet
