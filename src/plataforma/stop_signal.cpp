#include "plataforma/stop_signal.h"

#include <signal.h>
#include <time.h>

#include <atomic>

namespace ovira::plataforma {

namespace {

std::atomic<bool> stopAsked{false};
std::atomic<long long> firstSignalMs{0};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");
static_assert(std::atomic<long long>::is_always_lock_free, "set from a signal handler");

// A signal that follows the first within this time is the same stop sent
// twice (a supervisor signals the process and then its group), not a
// second ask.
constexpr long long kRepeatWindowMs = 1000;

long long nowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

void onSignal(int signalNumber) {
    const long long now = nowMs();
    if (!stopAsked.exchange(true)) {
        firstSignalMs.store(now);
        return;
    }
    if (now - firstSignalMs.load() < kRepeatWindowMs) return;
    // A stop that did not come soon enough is forced: the signal again,
    // with the system's own action.
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
}

}  // namespace

void installStopHandlers() {
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool stopRequested() { return stopAsked.load(); }

}  // namespace ovira::plataforma
