#include "plataforma/side_task.h"

#include <array>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <utility>

namespace ovira::plataforma {

// One of the process's helpers: one job at a time, started on first use and
// ended with the process.
class HelperThread {
public:
    ~HelperThread() {
        {
            std::lock_guard lock(mutex_);
            ending_ = true;
        }
        ready_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    // Takes the job when the helper is free; false when it is busy or has
    // no thread.
    bool take(std::function<void()>& work, std::exception_ptr* fail) {
        std::lock_guard lock(mutex_);
        if (busy_ || ending_) return false;
        if (!thread_.joinable()) {
            try {
                thread_ = std::thread([this] { loop(); });
            } catch (const std::system_error&) {
                return false;
            }
        }
        work_ = std::move(work);
        failure_ = fail;
        busy_ = true;
        finished_ = false;
        ready_.notify_all();
        return true;
    }

    void wait() {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return finished_; });
        busy_ = false;
    }

private:
    void loop() {
        std::unique_lock lock(mutex_);
        for (;;) {
            ready_.wait(lock, [this] { return ending_ || (busy_ && !finished_ && work_); });
            if (ending_ && !(busy_ && work_)) return;
            std::function<void()> work = std::move(work_);
            work_ = nullptr;
            std::exception_ptr* fail = failure_;
            lock.unlock();
            try {
                work();
            } catch (...) {
                if (fail) *fail = std::current_exception();
            }
            lock.lock();
            finished_ = true;
            done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable ready_, done_;
    std::thread thread_;
    std::function<void()> work_;
    std::exception_ptr* failure_ = nullptr;
    bool busy_ = false;      // a caller holds the helper until it has waited
    bool finished_ = false;  // the held job has ended
    bool ending_ = false;
};

namespace {

// Two helpers: a map load hands its terrain to one and its objects to the
// other while it decodes the light map itself.
std::array<HelperThread, 2>& helpers() {
    static std::array<HelperThread, 2> a;
    return a;
}

}  // namespace

SideTask::SideTask(std::function<void()> work) {
    for (HelperThread& a : helpers()) {
        if (a.take(work, &failure_)) {
            helper_ = &a;
            return;
        }
    }
    // The thread shares the work rather than taking it: when no thread can
    // be had, the work is still here to run in turn.
    const auto shared = std::make_shared<std::function<void()>>(std::move(work));
    const auto run = [this, shared] {
        try {
            (*shared)();
        } catch (...) {
            failure_ = std::current_exception();
        }
    };
    try {
        ownThread_ = std::thread(run);
    } catch (const std::system_error&) {
        run();  // its failure still waits for the waiter
    }
}

SideTask::~SideTask() {
    try {
        wait();
    } catch (...) {
        // The caller did not wait: the work's failure has no one to go to.
    }
}

void SideTask::wait() {
    if (waited_) return;
    waited_ = true;
    if (helper_) helper_->wait();
    if (ownThread_.joinable()) ownThread_.join();
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

}  // namespace ovira::plataforma
