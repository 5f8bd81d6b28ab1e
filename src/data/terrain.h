// The three terrain files of a world map: the attribute grid (.att), the
// texture layers (.map) and the placed objects (.obj), in their plain and
// scrambled forms, read from memory.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/byte_cursor.h"

namespace ovira::gfx {
class Assets;
}

namespace ovira::data {

struct TerrainAttributes {
    int version = 0;
    int mapNumber = -1;  // -1 when the file holds none
    int width = 0;
    int height = 0;
    bool wide = false;            // the file had 2 bytes per cell
    std::vector<uint16_t> cells;  // width x height, row by row
};

struct TerrainMap {
    static constexpr size_t kLayerSize = 256 * 256;
    int version = 0;
    int mapNumber = -1;
    std::vector<uint8_t> layer1;
    std::vector<uint8_t> layer2;
    std::vector<uint8_t> alpha;
};

struct TerrainObject {
    int type = 0;
    std::array<float, 3> position{};
    std::array<float, 3> angle{};
    float scale = 1.0f;
};

struct TerrainObjects {
    int version = 0;
    int mapNumber = -1;
    std::vector<TerrainObject> objects;
    size_t trailingBytes = 0;  // bytes after the last object
};

// Each reader first resets its output; a failure leaves it empty or partly
// filled, never to be used.
LoadResult readAtt(const std::vector<uint8_t>& bytes, bool scrambled, TerrainAttributes& out);
LoadResult readMap(const std::vector<uint8_t>& bytes, bool scrambled, TerrainMap& out);
LoadResult readObj(const std::vector<uint8_t>& bytes, bool scrambled, TerrainObjects& out);

// Reads folder + scrambledName through the data roots; when that fails,
// folder + plainName. scrambled tells which one was read. The names are
// appended to folder as they are.
bool readTerrainFile(const ovira::gfx::Assets& assets, const std::string& folder, const std::string& scrambledName,
                     const std::string& plainName, std::vector<uint8_t>& bytes, bool& scrambled);

}  // namespace ovira::data
