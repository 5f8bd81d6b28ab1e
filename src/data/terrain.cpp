/*
 * Reads the attribute grid, texture layers and placed objects of a world map from byte buffers
 * into their structures. Each reader handles two layouts, chosen by its scrambled flag: the
 * scrambled one is decoded first and carries a map number that the plain one lacks. The file
 * loader tries the scrambled name before the plain one and sets that flag, so its result must be
 * passed on with the bytes. Sizes are checked before cells, layers or objects are read.
 */
#include "data/terrain.h"

#include <algorithm>
#include <utility>

#include "data/classic_keys.h"
#include "data/decoding.h"
#include "data/data_roots.h"

namespace ovira::data {
namespace {

// Sizes of a decoded attribute file: 4 header bytes plus 65536 cells of one or two bytes, which
// makes 65540 (0x10004) or 131076 (0x20004).
constexpr size_t kGridCells = 256 * 256;
constexpr size_t kNarrowAtt = 4 + kGridCells;
constexpr size_t kWideAtt = 4 + kGridCells * 2;

}  // namespace

LoadResult readAtt(const std::vector<uint8_t>& bytes, bool scrambled, TerrainAttributes& out) {
    out = TerrainAttributes{};
    if (scrambled) {
        // Two encodings lie on top of each other here: the chain is undone first, then the records
        // over the whole result. The size alone tells narrow from wide, so it has to be exact.
        std::vector<uint8_t> data = decodeChain(bytes.data(), bytes.size());
        if (data.size() != kNarrowAtt && data.size() != kWideAtt)
            return LoadResult::failure("att: size is not 0x10004 / 0x20004");
        decodeRecordsInPlace(data.data(), data.size(), 0);
        // Bytes 2 and 3 hold width and height less one, so 255 stands for 256. Byte 1 is the map
        // number and may have any value.
        if (data[0] != 0 || data[2] != 255 || data[3] != 255) return LoadResult::failure("att: bad header");
        const bool wide = data.size() == kWideAtt;
        const size_t step = wide ? 2 : 1;
        std::vector<uint16_t> cells(kGridCells);
        for (size_t i = 0; i < kGridCells; ++i) {
            // In the wide form the first byte of each pair is taken and the second is ignored.
            const uint8_t cell = data[4 + i * step];
            if (cell >= 0x80) return LoadResult::failure("att: cell above 0x7F");
            cells[i] = cell;
        }
        out.version = 0;
        out.mapNumber = data[1];
        out.width = out.height = 256;
        out.wide = wide;
        out.cells = std::move(cells);
        return LoadResult::success();
    }

    if (bytes.empty()) return LoadResult::failure("att: empty file");
    std::vector<uint8_t> data = bytes;
    // Plain files may still be stored record-scrambled; the first byte (a
    // version that is small in practice) tells which.
    if (data[0] == keys::kRecordKey[0]) decodeRecordsInPlace(data.data(), data.size(), 0);
    if (data.size() < 3) return LoadResult::failure("att: file too short");
    // Stored less one, so a byte covers 1 to 256 and the grid is never empty: 255 gives 256. The 3
    // in the size check below is the version byte plus these two.
    const int width = data[1] + 1;
    const int height = data[2] + 1;
    const size_t count = size_t(width) * size_t(height);
    if (data.size() < count + 3) return LoadResult::failure("att: truncated cells");
    out.version = data[0];
    out.width = width;
    out.height = height;
    // Each byte widens to a 16-bit cell. Bytes beyond the grid are ignored, and mapNumber stays
    // -1.
    out.cells.assign(data.begin() + 3, data.begin() + 3 + static_cast<std::ptrdiff_t>(count));
    return LoadResult::success();
}

LoadResult readMap(const std::vector<uint8_t>& bytes, bool scrambled, TerrainMap& out) {
    out = TerrainMap{};
    const size_t header = scrambled ? 2 : 1;
    // Covers the header and all three layers at once, 196610 bytes when scrambled and 196609 when
    // plain, so the copies below need no checks of their own. Extra bytes are accepted.
    if (bytes.size() < header + 3 * TerrainMap::kLayerSize) return LoadResult::failure("map: truncated");
    // Each layer is decoded (or copied) straight from the file's bytes into
    // its own buffer.
    auto part = [&](size_t first, size_t count, uint8_t* into) {
        if (scrambled) {
            decodeChainInto(bytes.data(), first, first + count, into);
        } else {
            std::copy_n(bytes.data() + first, count, into);
        }
    };
    uint8_t head[2] = {0, 0};
    part(0, header, head);
    out.version = head[0];
    out.mapNumber = scrambled ? head[1] : -1;
    // The layers lie one after another behind the header; in a scrambled file alpha starts at 2 +
    // 2 * 65536 = 131074.
    for (auto [n, layer] : {std::pair{0, &out.layer1}, std::pair{1, &out.layer2}, std::pair{2, &out.alpha}}) {
        layer->resize(TerrainMap::kLayerSize);
        part(header + static_cast<size_t>(n) * TerrainMap::kLayerSize, TerrainMap::kLayerSize, layer->data());
    }
    return LoadResult::success();
}

LoadResult readObj(const std::vector<uint8_t>& bytes, bool scrambled, TerrainObjects& out) {
    out = TerrainObjects{};
    std::vector<uint8_t> decoded;
    if (scrambled) decoded = decodeChain(bytes.data(), bytes.size());
    // A reference, so a plain file is read in place without a copy.
    const std::vector<uint8_t>& data = scrambled ? decoded : bytes;
    // The extra map number byte of the scrambled form moves the object count from offset 1 to
    // offset 2.
    const size_t h = scrambled ? 1 : 0;
    if (data.size() < h + 3) return LoadResult::failure("obj: truncated header");
    out.version = data[0];
    out.mapNumber = scrambled ? data[1] : -1;
    ByteCursor in(data.data(), data.size());
    in.seek(h + 1);
    const uint16_t count = in.u16();
    // An object takes 30 bytes: a 2-byte type and seven 4-byte floats. Checking the total first
    // means the list is sized only when the data for it is there.
    if (in.remaining() < size_t{count} * 30) return LoadResult::failure("obj: truncated objects");
    out.objects.resize(count);
    for (TerrainObject& o : out.objects) {
        o.type = in.i16();
        for (float& f : o.position) f = in.f32();
        for (float& f : o.angle) f = in.f32();
        o.scale = in.f32();
    }
    out.trailingBytes = in.remaining();
    if (in.failed()) return LoadResult::failure("obj: read error");
    return LoadResult::success();
}

bool readTerrainFile(const ovira::gfx::Assets& assets, const std::string& folder, const std::string& scrambledName,
                     const std::string& plainName, std::vector<uint8_t>& bytes, bool& scrambled) {
    if (assets.readFile(folder + scrambledName, bytes)) {
        scrambled = true;
        return true;
    }
    // Set before the second attempt, so scrambled is false when both reads fail.
    scrambled = false;
    return assets.readFile(folder + plainName, bytes);
}

}  // namespace ovira::data
