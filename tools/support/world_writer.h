// Writes a whole map folder ("World1/...") below a data root:
// terrain map, attribute, object and height files, a light map and solid
// tile images; and builds full terrains in memory for the pure tests.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "data/terrain.h"
#include "gfx/world/world.h"

namespace ovira::test {

struct WorldFolder {
    int map = 0;                          // names the tile images
    std::string dir = "World1";
    std::string encBase = "EncTerrain1";  // the scrambled files' base name
    bool scrambled = true;                // else Terrain.map, Terrain.att, Terrain.obj
    ovira::data::TerrainMap layers;       // written as it is
    std::vector<uint8_t> attributes;      // 256 x 256 cells; empty: no file
    bool writeObjects = true;
    ovira::data::TerrainObjects objects;
    std::vector<uint8_t> heights;         // 256 x 256 bytes in file row order; empty: no file
    int lightSide = 0;                    // 0: no light map
    std::vector<uint8_t> lightRgba;       // lightSide x lightSide, stored as TerrainLight.OZT
    // Solid tile images: tile index and colour, side x side pixels each,
    // written where the tile's texture path says (".OZJ" or ".OZT").
    std::vector<std::pair<int, std::array<uint8_t, 4>>> tiles;
    int tileSide = 4;
};

// Writes every file the record asks for below `root` (a data root).
void writeWorldFolder(const std::filesystem::path& root, const WorldFolder& folder);

// A side x side ".OZT" image of one colour (a 32-bit TGA behind its prefix).
std::vector<uint8_t> solidOzt(int side, const std::array<uint8_t, 4>& rgba);

// Full layers: layer 1 all `tile`, layer 2 all 255, alpha all 0.
ovira::data::TerrainMap fullLayers(uint8_t tile);

// A full 256 x 256 terrain in memory: layers as fullLayers, no attributes,
// no heights, no light map, the map number given.
ovira::data::Terrain fullTerrain(uint8_t tile, int mapNumber = 0);

// Loads heights of one byte a cell (256 x 256, rows = cell y) into a terrain.
void setHeights(ovira::data::Terrain& terrain, const std::vector<uint8_t>& bytes, uint32_t side = 256);

}  // namespace ovira::test
