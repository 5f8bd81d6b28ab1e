// readFixedString under any frame, offset and width: the text is the bytes
// of the frame at the offset up to the width, the first zero or the frame's
// end, and nothing outside the frame is read (ASan watches the copy).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "net/pacote.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    // Offsets and widths reach past the frame, and the widest width wraps.
    const size_t offset = data[0] | (size_t{data[1]} << 8);
    size_t width = data[2] | (size_t{data[3]} << 8);
    if (width == 0xFFFF) width = SIZE_MAX;
    const size_t frameSize = size - 4;
    // An exact-size copy, so that a read past its end is caught.
    std::unique_ptr<uint8_t[]> frame(new uint8_t[frameSize ? frameSize : 1]);
    if (frameSize) std::memcpy(frame.get(), data + 4, frameSize);

    const std::string text = ovira::readFixedString(frame.get(), frameSize, offset, width);
    if (offset >= frameSize) {
        if (!text.empty()) std::abort();
        return 0;
    }
    const size_t room = frameSize - offset;
    if (text.size() > width || text.size() > room) std::abort();
    if (std::memcmp(text.data(), frame.get() + offset, text.size()) != 0) std::abort();
    if (std::memchr(text.data(), 0, text.size()) != nullptr) std::abort();
    // It stopped for a reason: the width, the end or a zero byte.
    if (text.size() < width && text.size() < room && frame[offset + text.size()] != 0) std::abort();
    return 0;
}
