#pragma once

#include <cstdint>

namespace pollinet {

// Milliseconds of a steady clock, truncated to 32 bits; differences are taken in unsigned 32-bit
// arithmetic so a wrap is harmless.
std::uint32_t tickCount32();

inline std::uint32_t ticksSince(std::uint32_t start, std::uint32_t now)
{
    return now - start;
}

} // namespace pollinet
