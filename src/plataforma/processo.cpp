#include "plataforma/processo.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "ovira_build_config.h"

extern char** environ;

namespace ovira::plataforma {

namespace {

std::string lerLinkDoExecutavel() {
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return {};
        if (static_cast<size_t>(n) < buffer.size()) return std::string(buffer.data(), static_cast<size_t>(n));
        if (buffer.size() >= (1u << 20)) return {};
        buffer.resize(buffer.size() * 2);
    }
}

const std::string& caminhoNaPartida() {
    static const std::string caminho = lerLinkDoExecutavel();
    return caminho;
}

// Taken while the program starts, before anything can rename the executable.
[[maybe_unused]] const bool kCaminhoTomado = !caminhoNaPartida().empty();

// The process's own arguments, as the system keeps them.
std::vector<std::string> argumentosDoProcesso() {
    std::vector<std::string> args;
    FILE* f = std::fopen("/proc/self/cmdline", "rb");
    if (!f) return args;
    std::string atual;
    int c;
    while ((c = std::fgetc(f)) != EOF) {
        if (c == 0) {
            args.push_back(atual);
            atual.clear();
        } else {
            atual.push_back(static_cast<char>(c));
        }
    }
    if (!atual.empty()) args.push_back(atual);
    std::fclose(f);
    return args;
}

void fecharDescritores(unsigned primeiro, unsigned ultimo) {
    if (primeiro > ultimo) return;
    ::syscall(SYS_close_range, primeiro, ultimo, 0u);
}

}  // namespace

std::string caminhoExecutavel() { return caminhoNaPartida(); }

std::string nomePlataforma() {
#if defined(__x86_64__)
    return "linux-x64";
#elif defined(__aarch64__)
    return "linux-arm64";
#elif defined(__i386__)
    return "linux-x86";
#else
    return "linux";
#endif
}

bool relaunchSelf() {
    const std::string caminho = caminhoNaPartida();
    if (caminho.empty()) return false;
    std::vector<std::string> args = argumentosDoProcesso();
    if (args.empty()) args.push_back(caminho);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    // The child reports a failed exec through a pipe that closes on success.
    int canal[2];
    if (::pipe2(canal, O_CLOEXEC) != 0) return false;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(canal[0]);
        ::close(canal[1]);
        return false;
    }
    if (pid == 0) {
        // Only async-signal-safe calls from here: the parent may have threads.
        // The new program inherits no descriptor but the standard three.
        const unsigned saida = static_cast<unsigned>(canal[1]);
        fecharDescritores(3, saida - 1);
        fecharDescritores(saida + 1 > 3 ? saida + 1 : 3, ~0u);
        ::execve(caminho.c_str(), argv.data(), environ);
        const int erro = errno;
        (void)!::write(canal[1], &erro, sizeof erro);
        ::_exit(127);
    }
    ::close(canal[1]);
    int erro = 0;
    ssize_t n;
    do {
        n = ::read(canal[0], &erro, sizeof erro);
    } while (n < 0 && errno == EINTR);
    ::close(canal[0]);
    if (n > 0) {
        ::waitpid(pid, nullptr, 0);
        return false;
    }
    // The old program does not wait for the new one; when it ends, the new
    // process passes to init like any orphan.
    return true;
}

void margensSeguras(int& esquerda, int& topo, int& direita, int& baixo) {
    esquerda = topo = direita = baixo = 0;
}

bool indisponivel() { return false; }

bool redeDoJogoEmbutida() { return OVIRA_BUILD_OVERLAY_NETWORK != 0; }

}  // namespace ovira::plataforma
