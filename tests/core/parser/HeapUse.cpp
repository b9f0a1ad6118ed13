#include "HeapUse.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace pollinet::test {

namespace {

std::atomic<std::size_t> inUse { 0 };
std::atomic<std::size_t> peak { 0 };

void* counted(void* block)
{
    if (!block)
        throw std::bad_alloc();
    const std::size_t now = inUse += malloc_usable_size(block);
    std::size_t seen = peak.load();
    while (now > seen && !peak.compare_exchange_weak(seen, now)) { }
    return block;
}

void release(void* block) noexcept
{
    if (!block)
        return;
    inUse -= malloc_usable_size(block);
    std::free(block);
}

void* allocate(std::size_t size)
{
    return counted(std::malloc(size == 0 ? 1 : size));
}

void* allocateAligned(std::size_t size, std::align_val_t alignment)
{
    const auto align = static_cast<std::size_t>(alignment);
    return counted(std::aligned_alloc(align, (size + align - 1) / align * align));
}

} // namespace

std::size_t heapBytesInUse() noexcept
{
    return inUse.load();
}

std::size_t heapPeakBytes() noexcept
{
    return peak.load();
}

void resetHeapPeak() noexcept
{
    peak = inUse.load();
}

} // namespace pollinet::test

using pollinet::test::allocate;
using pollinet::test::allocateAligned;
using pollinet::test::release;

// The standard library's other forms (arrays, nothrow) call these.
void* operator new(std::size_t size)
{
    return allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return allocateAligned(size, alignment);
}
void operator delete(void* block) noexcept
{
    release(block);
}
void operator delete(void* block, std::align_val_t) noexcept
{
    release(block);
}
void operator delete(void* block, std::size_t) noexcept
{
    release(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept
{
    release(block);
}
