// The NPC name text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data/classic_tables.h"

// Parses the whole input as name text and traps only when the result holds more than kMaxNpcNames
// entries.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto names = ovira::data::parseNpcNames(std::string_view(reinterpret_cast<const char*>(data), size));
    if (names.size() > ovira::data::kMaxNpcNames) __builtin_trap();
    return 0;
}
