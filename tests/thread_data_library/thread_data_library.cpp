// A library with thread-local data, opened at run time by the tests: each
// thread that touches the data gets its own block, which the C library
// allocates for that thread with malloc at the first touch.
#include <cstdint>

namespace {

thread_local std::uint64_t gData[3];

}  // namespace

// Where the calling thread's block is (touching it first, so a thread that
// never had one gets it now).
extern "C" __attribute__((visibility("default"))) void* ovira_thread_data() {
    gData[0] = 1;
    return gData;
}
