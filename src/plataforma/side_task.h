// Work done beside the caller's own: handed to one of the process's two
// long-lived helper threads when one is free, so a hand-off costs a wake-up
// instead of a new thread (whose creation and first touches cost as much as
// a small picture's decoding), and what the work keeps per thread stays
// made. When both are busy a thread of its own runs it; when
// no thread can be had, it runs at once in the caller.
#pragma once

#include <exception>
#include <functional>
#include <thread>

namespace ovira::plataforma {

class HelperThread;

class SideTask {
public:
    explicit SideTask(std::function<void()> work);
    // Waits for the work: it may use what the caller lends it.
    ~SideTask();
    SideTask(const SideTask&) = delete;
    SideTask& operator=(const SideTask&) = delete;

    // Returns once the work has ended; an exception it threw is thrown here.
    void wait();

private:
    HelperThread* helper_ = nullptr;  // the helper that took the work, if one did
    bool waited_ = false;
    std::thread ownThread_;
    std::exception_ptr failure_;
};

}  // namespace ovira::plataforma
