// Work beside the caller's: it runs on another thread, the wait returns only
// once it has ended, its failure reaches the waiter, more tasks than helpers
// at once still all run beside the caller, and with no thread to be had the
// caller runs it.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "plataforma/side_task.h"
#include "support/child_processes.h"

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

// Where no thread can be had (here a child process whose user may start no
// more), the work runs at once in the caller, and what it throws still
// reaches the wait.
TEST(SideTask, WithNoThreadToBeHadTheCallerRunsTheWork) {
    // Both helpers are held, so the task must look for a thread of its own.
    std::atomic<bool> release{false};
    std::atomic<int> holding{0};
    const auto hold = [&] {
        ++holding;
        while (!release) std::this_thread::yield();
    };
    SideTask first(hold), second(hold);
    // Forked only once both run: neither helper is then inside its lock.
    while (holding < 2) std::this_thread::yield();
    const bool ok = test::runInChildren({"sem threads"}, [](const std::string&) {
        // The limit binds no one with root's rights: the child gives them up.
        if (::geteuid() == 0 && ::setuid(65534) != 0) return false;
        const rlimit none{0, 0};
        if (::setrlimit(RLIMIT_NPROC, &none) != 0) return false;
        try {
            std::thread probe([] {});
            probe.join();
            return false;  // threads still start: this child shows nothing
        } catch (const std::system_error&) {
        }
        const std::thread::id caller = std::this_thread::get_id();
        std::thread::id ranOn;
        int filled = 0;
        try {
            SideTask task([&] {
                ranOn = std::this_thread::get_id();
                filled = 7;
                throw std::runtime_error("sem thread");
            });
            // Not run yet: a thread it was handed to does not exist in this
            // child, and waiting for it would never end.
            if (ranOn != caller || filled != 7) ::_exit(1);
            try {
                task.wait();
            } catch (const std::runtime_error&) {
                return true;
            }
            return false;
        } catch (...) {
            return false;  // the constructor threw
        }
    });
    release = true;
    first.wait();
    second.wait();
    EXPECT_TRUE(ok);
}

}  // namespace
}  // namespace ovira::plataforma
