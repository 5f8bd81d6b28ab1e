#include "plataforma/stop_signal.h"

#include <signal.h>
#include <time.h>

#include <atomic>

namespace ovira::plataforma {

namespace {

std::atomic<bool> pedida{false};
std::atomic<long long> primeiroSinalMs{0};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");
static_assert(std::atomic<long long>::is_always_lock_free, "set from a signal handler");

// A signal that follows the first within this time is the same stop sent
// twice (a supervisor signals the process and then its group), not a
// second ask.
constexpr long long kRepeticaoMs = 1000;

long long agoraMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

void aoSinal(int sinal) {
    const long long agora = agoraMs();
    if (!pedida.exchange(true)) {
        primeiroSinalMs.store(agora);
        return;
    }
    if (agora - primeiroSinalMs.load() < kRepeticaoMs) return;
    // A stop that did not come soon enough is forced: the signal again,
    // with the system's own action.
    signal(sinal, SIG_DFL);
    raise(sinal);
}

}  // namespace

void pararPorSinal() {
    struct sigaction acao = {};
    acao.sa_handler = aoSinal;
    sigemptyset(&acao.sa_mask);
    acao.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &acao, nullptr);
    sigaction(SIGINT, &acao, nullptr);
}

bool paradaPedida() { return pedida.load(); }

}  // namespace ovira::plataforma
