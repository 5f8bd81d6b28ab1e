// Counts the heap bytes that a piece of code asks for, through the hooks of
// the sanitizer allocator, so that a test can bound the memory a reader takes
// for a small hostile file. Only sanitizer builds have the hooks.
#pragma once

#include <cstdint>

namespace ovira::test {

class HeapCounter {
public:
    // Whether counting works in this build; a test skips when it does not.
    static bool available();

    // Counts every allocation from now on, on every thread; those of
    // sizedFrom to sizedTo bytes are also counted apart.
    explicit HeapCounter(uint64_t sizedFrom = UINT64_MAX, uint64_t sizedTo = UINT64_MAX);
    ~HeapCounter();
    HeapCounter(const HeapCounter&) = delete;
    HeapCounter& operator=(const HeapCounter&) = delete;

    // The sizes of all allocations since construction added up: never less
    // than the peak of what the code held at once.
    uint64_t bytesAllocated() const;
    // How many allocations were of sizedFrom to sizedTo bytes.
    uint64_t sizedAllocations() const;
    // The most bytes held at once since construction: what was allocated,
    // less what was released. Releases of blocks older than the counter
    // count too, so this never exceeds the true peak.
    uint64_t peakBytes() const;
};

}  // namespace ovira::test
