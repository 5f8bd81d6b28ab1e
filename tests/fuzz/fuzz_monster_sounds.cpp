// The monster sound table's text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data/monster_sounds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ovira::client::MonsterSounds table;
    table.loadText(std::string_view(reinterpret_cast<const char*>(data), size));
    // Every name is empty or a path under the sound folder.
    for (const auto& [number, row] : table.rows) {
        for (const std::string& name : row) {
            if (!name.empty() && name.rfind("Sound/", 0) != 0) __builtin_trap();
        }
    }
    return 0;
}
