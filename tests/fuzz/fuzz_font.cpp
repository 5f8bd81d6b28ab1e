// Font files: the check that stands before the glyph library reads any
// bytes. Any input gives a verdict, never a read outside it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ui/widgets/font_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string reason;
    const bool whole = ovira::client::checkFontFile(data, size, &reason);
    if (whole == !reason.empty() && !whole) __builtin_trap();
    return 0;
}
