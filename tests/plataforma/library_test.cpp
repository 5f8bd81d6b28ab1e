// Libraries opened at run time, as the leak check at exit sees them.
#include "plataforma/library.h"

#include <gtest/gtest.h>
#include <sanitizer/lsan_interface.h>

#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace plataforma = ovira::plataforma;

namespace {

// Only a sanitizer build has a leak checker to call.
#if defined(__SANITIZE_ADDRESS__)
#define OVIRA_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OVIRA_LEAK_CHECKED 1
#endif
#endif

#ifdef OVIRA_LEAK_CHECKED
constexpr int kMostFillers = 100000;
void* gFillers[kMostFillers];  // global: the leak check sees them as held
#endif

// A library's thread-local block is an ordinary malloc block of the data's
// size; wherever malloc puts it, the leak check walks the thread that holds
// it. 16 bytes into a page is where the sanitizer runtime took the allocator's
// own header in front of the block for the block's extent and crashed in its
// thread walk (the GL driver's compiler's block on the drawing thread, after
// a shard's cases had all passed). The thread fills its allocator with blocks
// of the same size until the next one falls there, then touches the data.
TEST(LibraryThreadData, LeakCheckWalksAThreadWhoseBlockStartsSixteenBytesIntoAPage) {
#ifndef OVIRA_LEAK_CHECKED
    GTEST_SKIP() << "built without the leak checker";
#else
    plataforma::Library library;
    std::string error;
    ASSERT_TRUE(library.open(OVIRA_TEST_THREAD_DATA_LIBRARY, &error)) << error;
    auto threadData = reinterpret_cast<void* (*)()>(library.symbol("ovira_thread_data"));
    ASSERT_NE(threadData, nullptr);

    std::mutex mutex;
    std::condition_variable changed;
    bool placed = false, checked = false;
    uintptr_t block = 0;
    int fillers = 0;
    std::thread holder([&] {
        constexpr size_t kBlockSize = 3 * sizeof(std::uint64_t);
        uintptr_t previous = 0;
        while (fillers < kMostFillers) {
            void* p = std::malloc(kBlockSize);
            gFillers[fillers++] = p;
            const uintptr_t at = reinterpret_cast<uintptr_t>(p);
            const uintptr_t step = at - previous;
            previous = at;
            if (step > 0 && step < 4096 && (at + step) % 4096 == 16) break;
        }
        block = reinterpret_cast<uintptr_t>(threadData());
        std::unique_lock lock(mutex);
        placed = true;
        changed.notify_all();
        changed.wait(lock, [&] { return checked; });
    });
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return placed; });
    }
    EXPECT_EQ(block % 4096, 16u) << "the fillers did not steer the block there";
    // Reports what it finds and goes on; the crash ended the process.
    __lsan_do_recoverable_leak_check();
    {
        std::lock_guard lock(mutex);
        checked = true;
    }
    changed.notify_all();
    holder.join();
    for (int i = 0; i < fillers; ++i) std::free(gFillers[i]);
#endif
}

}  // namespace
