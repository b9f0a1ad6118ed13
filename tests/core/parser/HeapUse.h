#pragma once

#include <cstddef>

namespace pollinet::test {

// What this test program holds through operator new (HeapUse.cpp replaces it), so a test can
// bound the memory a call takes without timing or limits of the process.
std::size_t heapBytesInUse() noexcept;
// The most heapBytesInUse() reached since the last resetHeapPeak().
std::size_t heapPeakBytes() noexcept;
void resetHeapPeak() noexcept;

} // namespace pollinet::test
