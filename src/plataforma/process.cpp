#include "plataforma/process.h"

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

std::string readExecutableLink() {
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return {};
        if (static_cast<size_t>(n) < buffer.size()) return std::string(buffer.data(), static_cast<size_t>(n));
        if (buffer.size() >= (1u << 20)) return {};
        buffer.resize(buffer.size() * 2);
    }
}

const std::string& pathAtStartup() {
    static const std::string path = readExecutableLink();
    return path;
}

// Taken while the program starts, before anything can rename the executable.
[[maybe_unused]] const bool kPathTaken = !pathAtStartup().empty();

// The process's own arguments, as the system keeps them.
std::vector<std::string> processArguments() {
    std::vector<std::string> args;
    FILE* f = std::fopen("/proc/self/cmdline", "rb");
    if (!f) return args;
    std::string current;
    int c;
    while ((c = std::fgetc(f)) != EOF) {
        if (c == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current.push_back(static_cast<char>(c));
        }
    }
    if (!current.empty()) args.push_back(current);
    std::fclose(f);
    return args;
}

void closeDescriptors(unsigned first, unsigned last) {
    if (first > last) return;
    ::syscall(SYS_close_range, first, last, 0u);
}

}  // namespace

std::string caminhoExecutavel() { return pathAtStartup(); }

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
    const std::string path = pathAtStartup();
    if (path.empty()) return false;
    std::vector<std::string> args = processArguments();
    if (args.empty()) args.push_back(path);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    // The child reports a failed exec through a pipe that closes on success.
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0) return false;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        return false;
    }
    if (pid == 0) {
        // Only async-signal-safe calls from here: the parent may have threads.
        // The new program inherits no descriptor but the standard three.
        const unsigned writeEnd = static_cast<unsigned>(channel[1]);
        closeDescriptors(3, writeEnd - 1);
        closeDescriptors(writeEnd + 1 > 3 ? writeEnd + 1 : 3, ~0u);
        ::execve(path.c_str(), argv.data(), environ);
        const int error = errno;
        (void)!::write(channel[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(channel[1]);
    int error = 0;
    ssize_t n;
    do {
        n = ::read(channel[0], &error, sizeof error);
    } while (n < 0 && errno == EINTR);
    ::close(channel[0]);
    if (n > 0) {
        ::waitpid(pid, nullptr, 0);
        return false;
    }
    // The old program does not wait for the new one; when it ends, the new
    // process passes to init like any orphan.
    return true;
}

void margensSeguras(int& left, int& top, int& right, int& bottom) {
    left = top = right = bottom = 0;
}

bool indisponivel() { return false; }

bool gameNetworkBuiltIn() { return OVIRA_BUILD_OVERLAY_NETWORK != 0; }

}  // namespace ovira::plataforma
