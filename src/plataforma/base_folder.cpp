/*
 * Finds the running executable's folder by reading the /proc/self/exe link and keeping everything
 * up to its last slash.
 */
#include "plataforma/base_folder.h"

#include <unistd.h>

#include <vector>

namespace ovira::plataforma {

std::string pastaBase() {
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return {};
        // readlink cuts a long path silently, so a full buffer counts as cut and is doubled.
        if (static_cast<size_t>(n) < buffer.size()) {
            std::string path(buffer.data(), static_cast<size_t>(n));
            const auto slash = path.rfind('/');
            if (slash == std::string::npos) return {};
            return path.substr(0, slash + 1);
        }
        if (buffer.size() >= (1u << 20)) return {};
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace ovira::plataforma
