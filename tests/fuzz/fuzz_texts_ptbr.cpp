// The Portuguese override files under any text: every entry taken has a key
// within the cap and came from a line with a TAB; every refusal is one
// "file:line: " line; an accepted answer list holds at most ten pairs; the
// movereq lines have a key before their TAB.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "data/ptbr_texts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string refusals;
    size_t taken = 0;
    const size_t calls = ovira::data::forEachIdText(
        text, "text.tsv", ovira::data::kMaxTextNumber,
        [&](int32_t number, const std::string& value) {
            if (number > ovira::data::kMaxTextNumber) std::abort();
            if (value.size() > size) std::abort();
            ++taken;
            ovira::data::ActionPairs pairs;
            if (ovira::data::parseActionPairs(value, pairs) && pairs.size() > 10) std::abort();
        },
        &refusals);
    if (calls != taken) std::abort();
    size_t start = 0;
    while (start < refusals.size()) {
        const size_t end = refusals.find('\n', start);
        if (end == std::string::npos) std::abort();
        if (refusals.compare(start, 9, "text.tsv:") != 0) std::abort();
        start = end + 1;
    }
    for (const auto& [key, value] : ovira::data::keyTextLines(text)) {
        if (key.empty() || key.find('\t') != std::string_view::npos) std::abort();
        if (value.find('\n') != std::string_view::npos) std::abort();
    }
    return 0;
}
