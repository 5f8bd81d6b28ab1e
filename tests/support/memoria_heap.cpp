/*
 * Adds up the sizes of heap allocations through a sanitizer allocator hook, and counts apart those
 * within a size range. Releases are ignored, so the totals only grow while counting is on. The
 * tallies are file-wide atomics shared by all counters: construction resets them and switches
 * counting on, destruction switches it off, so counters must not overlap.
 */
#include "support/memoria_heap.h"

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

#ifdef OVIRA_HEAP_HOOKS
// Called by the allocator on every thread; must not allocate.
void countHeapAllocation(const volatile void*, size_t size) {
    if (!heapCounting.load(std::memory_order_relaxed)) return;
    heapBytesAllocated.fetch_add(size, std::memory_order_relaxed);
    // Both bounds are included: with 100 to 200, blocks of 100 and of 200 bytes both count.
    if (size >= heapSizedFrom.load(std::memory_order_relaxed) && size <= heapSizedTo.load(std::memory_order_relaxed))
        heapSizedAllocations.fetch_add(1, std::memory_order_relaxed);
}
// The install call takes a pair of hooks, so releases need one even though nothing is done with
// them.
void ignoreHeapRelease(const volatile void*) {}
#endif

}  // namespace

bool HeapCounter::available() {
#ifdef OVIRA_HEAP_HOOKS
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(countHeapAllocation, ignoreHeapRelease) != 0;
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
    // Switched on only after the range and tallies are set, so no allocation is measured against
    // old bounds.
    heapCounting.store(true);
}

HeapCounter::~HeapCounter() { heapCounting.store(false); }

uint64_t HeapCounter::bytesAllocated() const { return heapBytesAllocated.load(); }

uint64_t HeapCounter::sizedAllocations() const { return heapSizedAllocations.load(); }

}  // namespace ovira::test
