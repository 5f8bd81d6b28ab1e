#include "plataforma/parada.h"

#include <signal.h>

#include <atomic>

namespace ovira::plataforma {

namespace {

std::atomic<bool> pedida{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void aoSinal(int) { pedida.store(true); }

}  // namespace

void pararPorSinal() {
    struct sigaction acao = {};
    acao.sa_handler = aoSinal;
    sigemptyset(&acao.sa_mask);
    // The handler goes after its first call: a stop that does not come soon
    // enough is forced by sending the signal again.
    acao.sa_flags = SA_RESETHAND | SA_RESTART;
    sigaction(SIGTERM, &acao, nullptr);
    sigaction(SIGINT, &acao, nullptr);
}

bool paradaPedida() { return pedida.load(); }

}  // namespace ovira::plataforma
