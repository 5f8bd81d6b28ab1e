// The item mesh table on arbitrary text: every stored row is a lower-case
// file name with an even, non-empty run of a, h and n, a refused text names
// its line, and every mesh of every row answers a mode.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "gfx/item_tables_y14.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ovira::gfx::clearMeshModeTable();
    std::string error;
    if (!ovira::gfx::readItemMeshes(text, "m.txt", &error)) {
        if (error.rfind("m.txt:", 0) != 0 || error.size() < 18 ||
            error.compare(error.size() - 18, 18, ": linha sem malhas") != 0)
            __builtin_trap();
    }
    for (const auto& [key, letters] : ovira::gfx::itemMeshTable()) {
        if (key.find_first_of("/\\ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos) __builtin_trap();
        if (letters.empty() || letters.size() % 2 != 0 || letters.find_first_not_of("ahn") != std::string::npos)
            __builtin_trap();
        // One mesh past the row falls back to the texture letters.
        const int meshes = static_cast<int>(std::min<size_t>(letters.size() / 2, 8));
        for (int mesh = -1; mesh <= meshes; ++mesh) {
            for (int level : {0, 15}) {
                const int mode = ovira::gfx::itemMeshModeAt(key, "x_RH.jpg", mesh, -1, level);
                if (mode < 0 || mode > 3) __builtin_trap();
            }
        }
    }
    return 0;
}
