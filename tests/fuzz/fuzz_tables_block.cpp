// Record tables decoded as one block (Text.bmd, Slide.bmd).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "data/classic_tables.h"

// Runs both readers over the whole input, as no byte is spent on a selector. Text must give one
// string per whole record, ignoring a partial tail.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> file(data, data + size);
    std::vector<std::string> texts;
    ovira::data::readTextBmd(file, texts);
    if (texts.size() != size / ovira::data::kTextRecordSize) __builtin_trap();
    ovira::data::SlideTable slide;
    ovira::data::readSlideBmd(file, slide);
    return 0;
}
