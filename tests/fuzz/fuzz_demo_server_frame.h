// The check both demo-server fuzz targets make of every frame the server
// queues: a whole C1 or C2 frame whose length field counts its own bytes.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace demo_fuzz {

inline void checkFrame(const std::vector<uint8_t>& f) {
    if (f.size() < 3) std::abort();
    if (f[0] == 0xC1) {
        if (f[1] != f.size()) std::abort();
    } else if (f[0] == 0xC2) {
        if (static_cast<size_t>((f[1] << 8) | f[2]) != f.size()) std::abort();
    } else {
        std::abort();
    }
}

}  // namespace demo_fuzz
