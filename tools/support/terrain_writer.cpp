/*
 * Serialises terrain attributes, map layers and objects into their file layouts. Each writer first
 * builds the plain bytes, and the scrambled forms then pass through encodeChain as a whole, header
 * included.
 */
#include "support/terrain_writer.h"

#include "data/decoding.h"
#include "support/bytes.h"
#include "support/bmd_writer.h"

namespace ovira::test {

std::vector<uint8_t> writeScrambledAtt(int mapNumber, const std::vector<uint8_t>& cells, bool wide) {
    Bytes b;
    b.u8(0).u8(static_cast<uint32_t>(mapNumber)).u8(255).u8(255);
    for (size_t i = 0; i < 256 * 256; ++i) {
        // Missing cells become 0 and cells past 65536 are ignored, so the file is 65540 bytes, or
        // 131076 when wide adds a zero after each cell.
        b.u8(i < cells.size() ? cells[i] : 0);
        if (wide) b.u8(0);
    }
    std::vector<uint8_t> plain = b.data();
    // The record XOR comes before the chain, so a reader has to undo the chain first.
    ovira::data::decodeRecordsInPlace(plain.data(), plain.size(), 0);
    return encodeChain(plain);
}

std::vector<uint8_t> writePlainAtt(int version, int width, int height, const std::vector<uint8_t>& cells,
                                   bool recordScrambled) {
    Bytes b;
    // Sizes are stored less one, which lets 256 fit in a byte as 255.
    b.u8(static_cast<uint32_t>(version)).u8(static_cast<uint32_t>(width - 1)).u8(static_cast<uint32_t>(height - 1));
    // Written as given, so the caller must pass width x height cells.
    b.raw(cells);
    std::vector<uint8_t> out = b.data();
    if (recordScrambled) ovira::data::decodeRecordsInPlace(out.data(), out.size(), 0);
    return out;
}

std::vector<uint8_t> writeMap(const ovira::data::TerrainMap& map, bool scrambled) {
    Bytes b;
    b.u8(static_cast<uint32_t>(map.version));
    if (scrambled) b.u8(static_cast<uint32_t>(map.mapNumber));
    // The layers follow one another whole; they are not interleaved by cell.
    b.raw(map.layer1).raw(map.layer2).raw(map.alpha);
    return scrambled ? encodeChain(b.data()) : b.data();
}

std::vector<uint8_t> writeObj(const ovira::data::TerrainObjects& objects, bool scrambled) {
    Bytes b;
    b.u8(static_cast<uint32_t>(objects.version));
    if (scrambled) b.u8(static_cast<uint32_t>(objects.mapNumber));
    // The count field has 16 bits, which limits a file to 65535 objects.
    b.u16(static_cast<uint32_t>(objects.objects.size()));
    for (const auto& o : objects.objects) {
        b.u16(static_cast<uint16_t>(o.type));
        for (float f : o.position) b.f32(f);
        for (float f : o.angle) b.f32(f);
        b.f32(o.scale);
    }
    return scrambled ? encodeChain(b.data()) : b.data();
}

}  // namespace ovira::test
