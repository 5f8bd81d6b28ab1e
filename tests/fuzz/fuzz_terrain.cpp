// Terrain files: the first byte picks the reader and the form, the rest is
// the file.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "data/terrain.h"

// Splits the selector in two: bit 0 gives the form, the higher bits modulo 3 the reader. Selector
// 5 therefore reads scrambled objects.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t selector = data[0];
    const std::vector<uint8_t> file(data + 1, data + size);
    const bool scrambled = selector & 1;
    switch ((selector >> 1) % 3) {
        case 0: {
            ovira::data::TerrainAttributes att;
            const auto r = ovira::data::readAtt(file, scrambled, att);
            // Both sides are widened before multiplying, so the expected cell count is computed in
            // size_t.
            if (r.ok && att.cells.size() != size_t(att.width) * size_t(att.height)) __builtin_trap();
            break;
        }
        case 1: {
            ovira::data::TerrainMap map;
            const auto r = ovira::data::readMap(file, scrambled, map);
            // An accepted map must have a full alpha layer, whatever the file's length.
            if (r.ok && map.alpha.size() != ovira::data::TerrainMap::kLayerSize) __builtin_trap();
            break;
        }
        default: {
            ovira::data::TerrainObjects objects;
            // Objects carry no result check here; the reader just has to return.
            ovira::data::readObj(file, scrambled, objects);
            break;
        }
    }
    return 0;
}
