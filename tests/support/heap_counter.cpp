/*
 * Tallies heap traffic through two hooks that the sanitizer allocator calls around allocations and
 * releases. The hooks are plain functions, so the tallies are file-wide atomics shared by all
 * HeapCounter objects: constructing one zeroes them and opens the gate, destroying one closes it.
 * Counters must therefore not overlap, or the later one resets the earlier one's figures.
 */
#include "support/heap_counter.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#define OVIRA_HEAP_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OVIRA_HEAP_HOOKS 1
#endif
#endif

#ifdef OVIRA_HEAP_HOOKS
#include <sanitizer/allocator_interface.h>
#endif

namespace ovira::test {

namespace {

std::atomic<bool> heapCounting{false};
std::atomic<uint64_t> heapBytesAllocated{0};
std::atomic<uint64_t> heapSizedFrom{UINT64_MAX};
std::atomic<uint64_t> heapSizedTo{UINT64_MAX};
std::atomic<uint64_t> heapSizedAllocations{0};
std::atomic<int64_t> heapHeld{0};
std::atomic<int64_t> heapPeak{0};

#ifdef OVIRA_HEAP_HOOKS
// Called by the allocator on every thread; must not allocate.
void countHeapAllocation(const volatile void*, size_t size) {
    if (!heapCounting.load(std::memory_order_relaxed)) return;
    heapBytesAllocated.fetch_add(size, std::memory_order_relaxed);
    // fetch_add returns the value from before the addition, so size is added once more: 100 held
    // plus 40 gives 140.
    const int64_t held = heapHeld.fetch_add(static_cast<int64_t>(size), std::memory_order_relaxed) +
                         static_cast<int64_t>(size);
    int64_t peak = heapPeak.load(std::memory_order_relaxed);
    // A failed exchange reloads peak, so the loop ends once this total is stored or another thread
    // has stored one as high.
    while (held > peak && !heapPeak.compare_exchange_weak(peak, held, std::memory_order_relaxed)) {
    }
    if (size >= heapSizedFrom.load(std::memory_order_relaxed) && size <= heapSizedTo.load(std::memory_order_relaxed))
        heapSizedAllocations.fetch_add(1, std::memory_order_relaxed);
}
// Called before the block is released, while its size can still be read.
void countHeapRelease(const volatile void* block) {
    if (!heapCounting.load(std::memory_order_relaxed) || !block) return;
    const void* p = const_cast<const void*>(block);
    if (!__sanitizer_get_ownership(p)) return;
    heapHeld.fetch_sub(static_cast<int64_t>(__sanitizer_get_allocated_size(p)), std::memory_order_relaxed);
}
#endif

}  // namespace

bool HeapCounter::available() {
#ifdef OVIRA_HEAP_HOOKS
    // The local static installs the hooks once per process; later calls only return the stored
    // result.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(countHeapAllocation, countHeapRelease) != 0;
    return installed;
#else
    return false;
#endif
}

HeapCounter::HeapCounter(uint64_t sizedFrom, uint64_t sizedTo) {
    available();
    heapBytesAllocated.store(0);
    heapSizedFrom.store(sizedFrom);
    heapSizedTo.store(sizedTo);
    heapSizedAllocations.store(0);
    heapHeld.store(0);
    heapPeak.store(0);
    // Opened last, so nothing is counted into half-reset tallies.
    heapCounting.store(true);
}

HeapCounter::~HeapCounter() { heapCounting.store(false); }

uint64_t HeapCounter::bytesAllocated() const { return heapBytesAllocated.load(); }

uint64_t HeapCounter::sizedAllocations() const { return heapSizedAllocations.load(); }

// Releasing an older block of 100 bytes and then allocating 40 leaves heapHeld at -60, and the
// peak stays 0.
uint64_t HeapCounter::peakBytes() const { return static_cast<uint64_t>(std::max<int64_t>(heapPeak.load(), 0)); }

}  // namespace ovira::test
