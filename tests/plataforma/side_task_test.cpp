// Work beside the caller's: it runs on another thread, the wait returns only
// once it has ended, its failure reaches the waiter, and more tasks than
// helpers at once still all run beside the caller.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "plataforma/side_task.h"

namespace ovira::plataforma {
namespace {

TEST(SideTask, RunsBesideTheCallerAndTheWaitSeesItsWork) {
    const std::thread::id caller = std::this_thread::get_id();
    for (int round = 0; round < 50; ++round) {
        std::thread::id worker;
        std::vector<int> filled;
        SideTask task([&] {
            worker = std::this_thread::get_id();
            for (int i = 0; i < 1000; ++i) filled.push_back(i);
        });
        task.wait();
        EXPECT_NE(worker, caller);
        ASSERT_EQ(filled.size(), 1000u);
        EXPECT_EQ(filled.back(), 999);
        task.wait();  // a second wait is harmless
    }
}

TEST(SideTask, ADestroyedTaskHasEnded) {
    std::atomic<bool> ended{false};
    {
        SideTask task([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ended = true;
        });
    }
    EXPECT_TRUE(ended);
}

TEST(SideTask, AFailureReachesTheWaiterAndTheHelperGoesOn) {
    SideTask failing([] { throw std::runtime_error("quebrou"); });
    EXPECT_THROW(failing.wait(), std::runtime_error);
    int after = 0;
    SideTask next([&] { after = 7; });
    next.wait();
    EXPECT_EQ(after, 7);
}

TEST(SideTask, MoreTasksThanHelpersAllRunAtOnce) {
    // Four tasks that each wait for all four to have started: they finish
    // only if none waits for another's helper.
    constexpr int kTasks = 4;
    std::atomic<int> started{0};
    std::vector<std::unique_ptr<SideTask>> tasks;
    for (int i = 0; i < kTasks; ++i) {
        tasks.push_back(std::make_unique<SideTask>([&] {
            ++started;
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (started < kTasks && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
        }));
    }
    for (auto& task : tasks) task->wait();
    EXPECT_EQ(started, kTasks);
}

}  // namespace
}  // namespace ovira::plataforma
