// How the game-side fuzz targets cut their input into frames: each frame is
// a selector byte (bit 7: C2 instead of C1; the low seven bits: an index
// into the target's head table, or past it for a head taken from the body),
// a body length and the body, wrapped so that the length field counts the
// frame's own bytes, as the decoder hands frames on. The fuzzer thus gets
// past the head and length tests of every handler.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace game_fuzz {

// Calls take(selector, frame) for every frame of data from offset pos on.
template <size_t HeadCount, class Take>
void forEachFrame(const uint8_t* data, size_t size, size_t pos, const uint8_t (&heads)[HeadCount], const Take& take) {
    while (pos + 2 <= size) {
        const uint8_t selector = data[pos];
        const size_t length = data[pos + 1];
        pos += 2;
        const size_t body = std::min(length, size - pos);
        const bool c2 = selector & 0x80;
        std::vector<uint8_t> frame;
        frame.push_back(c2 ? 0xC2 : 0xC1);
        if (c2) frame.push_back(0);
        frame.push_back(0);
        const uint8_t tableIndex = selector & 0x7F;
        if (tableIndex < HeadCount) frame.push_back(heads[tableIndex]);
        frame.insert(frame.end(), data + pos, data + pos + body);
        pos += body;
        if (c2) {
            frame[1] = uint8_t(frame.size() >> 8);
            frame[2] = uint8_t(frame.size());
        } else {
            frame[1] = uint8_t(frame.size());
        }
        take(selector, frame);
    }
}

}  // namespace game_fuzz
