// npc_classes_ext.txt under any text: classes have at most six digits, and a
// refused file leaves the set alone.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "data/items_ext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::set<uint32_t> classes = {1000000};
    std::string error;
    if (!ovira::client::parseNpcClasses(text, "npc_classes_ext.txt", classes, &error)) {
        if (classes != std::set<uint32_t>{1000000}) std::abort();
        return 0;
    }
    for (const uint32_t c : classes) {
        if (c > 999999) std::abort();
    }
    return 0;
}
