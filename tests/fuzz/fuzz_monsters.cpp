// The classic monster table under any text: every row has an index of 0 or
// more, a name converted to UTF-8 without zero bytes, and every refusal is one
// "file:line: " line.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "data/ptbr_texts.h"
#include "data/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string refusals;
    for (const auto& row : ovira::data::parseMonsterTable(text, "monster.txt", &refusals)) {
        if (row.index < 0) std::abort();
        // isValidUtf8 asks for at least one multi-byte sequence.
        const bool ascii = std::all_of(row.name.begin(), row.name.end(), [](char c) { return (c & 0x80) == 0; });
        if (!ascii && !ovira::isValidUtf8(row.name)) std::abort();
        if (row.name.find('\0') != std::string::npos) std::abort();
    }
    size_t start = 0;
    while (start < refusals.size()) {
        const size_t end = refusals.find('\n', start);
        if (end == std::string::npos) std::abort();
        if (refusals.compare(start, 12, "monster.txt:") != 0) std::abort();
        start = end + 1;
    }
    return 0;
}
