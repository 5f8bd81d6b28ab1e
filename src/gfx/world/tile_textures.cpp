/*
 * Maps a terrain tile index to the path of its texture, and repairs a loaded map whose tiles have
 * no readable one. A path comes from a table of per-map replacements first, and from a list of
 * default names when no row fits. The repair reads the same map from the later data roots, keeps
 * the copies that parse and match in size, and passes them to mergeMissingTiles with a callback
 * that tests a tile's path. Only the name list outlives a call.
 */
#include "gfx/world/tile_textures.h"

#include <array>
#include <cstdio>

#include "data/data_roots.h"
#include "gfx/world/map_rules.h"
#include "gfx/world/world.h"

namespace ovira::gfx {

namespace {

const std::array<std::string, kTileCount>& tileNames() {
    static const std::array<std::string, kTileCount> names = [] {
        std::array<std::string, kTileCount> n;
        const char* fixed[] = {"TileGrass01.jpg", "TileGrass02.jpg", "TileGround01.jpg", "TileGround02.jpg",
                               "TileGround03.jpg", "TileWater01.jpg", "TileWood01.jpg",   "TileRock01.jpg",
                               "TileRock02.jpg",   "TileRock03.jpg",  "TileRock04.jpg",   "TileRock05.jpg",
                               "TileRock06.jpg",   "TileRock07.jpg",  "AlphaTile01.tga"};
        size_t i = 0;
        for (const char* name : fixed) n[i++] = name;
        // The fixed names fill indices 0..14, so the numbered ones start at 15: index 15 gives
        // ExtTile01.jpg and the last, 98, gives ExtTile84.jpg.
        for (; i < n.size(); ++i) {
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "ExtTile%02d.jpg", static_cast<int>(i) - 14);
            n[i] = buffer;
        }
        return n;
    }();
    return names;
}

// Tiles that some maps paint with a texture of their own.
struct TileReplacement {
    int tile;
    int firstMap, lastMap;
    const char* file;
    bool inFolder;  // false: the path is used as it is
};
// Map ranges are inclusive and the first matching row wins. A tile may have several rows, but
// their ranges don't overlap, so row order has no effect; keep it so when adding one.
constexpr TileReplacement kTileReplacements[] = {
    {2, 51, 51, "AlphaTileGround01.tga", true},   {3, 39, 39, "AlphaTileGround02.tga", true},
    {4, 45, 50, "AlphaTileGround03.tga", true},   {4, 98, 99, "AlphaTileGround03.tga", true},
    {9, 91, 92, "AlphaTile01.tga", true},         {10, 73, 74, "AlphaTile01.tga", true},
    {11, 63, 63, "Object64/song_lava1.jpg", false}, {11, 82, 90, "Object64/song_lava1.jpg", false},
    {12, 80, 81, "AlphaTile01.tga", true},
};

}  // namespace

std::string tileTexturePath(int map, const std::string& dir, int tile) {
    if (tile < 0 || tile >= kTileCount) return {};
    // Maps 128..130 ignore dir and share one folder. Rows with inFolder false bypass this too:
    // tile 11 on map 63 gives just Object64/song_lava1.jpg.
    const std::string folder = map >= 128 && map <= 130 ? std::string("World129") : dir;
    for (const TileReplacement& r : kTileReplacements) {
        if (r.tile != tile || map < r.firstMap || map > r.lastMap) continue;
        return r.inFolder ? folder + "/" + r.file : std::string(r.file);
    }
    return folder + "/" + tileNames()[static_cast<size_t>(tile)];
}

std::optional<std::string> grassTileName(int index) {
    static constexpr const char* kNames[] = {"TileGrass01.tga", "TileGrass02.tga", "TileGrass03.tga"};
    if (index < 0 || index > 2) return std::nullopt;
    return std::string(kNames[index]);
}

bool tileTextureExists(const Assets& assets, const std::string& dir, int tile, int map) {
    const std::string path = tileTexturePath(map, dir, tile);
    // An out-of-range tile has an empty path; without this check the subtraction below would wrap
    // around.
    if (path.size() < 4) return false;
    const std::string stem = path.substr(0, path.size() - 4);
    std::vector<uint8_t> bytes;
    return assets.readFile(stem + ".OZJ", bytes, nullptr) || assets.readFile(stem + ".OZT", bytes, nullptr);
}

int substituteFromOtherRoots(const Assets& assets, int map, data::TerrainMap& target) {
    if (assets.roots.size() < 2 || isRevavoMap(map)) return 0;
    const std::string dir = "World" + std::to_string(data::worldFolderNumber(map));
    const std::string base = data::encTerrainBase(map);
    std::vector<data::TerrainMap> candidates;
    std::vector<uint8_t> bytes;
    // Roots are visited in order, which sets the preference, since the merge takes the first
    // candidate that fits.
    for (size_t r = 1; r < assets.roots.size(); ++r) {
        const Assets single(assets.roots[r], nullptr);
        bool scrambled = false;
        if (!data::readTerrainFile(single, dir + "/", base + ".map", "Terrain.map", bytes, scrambled)) continue;
        data::TerrainMap candidate;
        if (!data::readMap(bytes, scrambled, candidate).ok) continue;
        // Only the first layer's size is compared here; mergeMissingTiles checks the bounds of
        // either layer cell by cell.
        if (candidate.layer1.size() != target.layer1.size()) continue;
        candidates.push_back(std::move(candidate));
    }
    if (candidates.empty()) return 0;
    // The test goes through all the roots, not the single one a candidate came from.
    return mergeMissingTiles(target, candidates,
                             [&](int tile) { return !tileTextureExists(assets, dir, tile, map); });
}

int mergeMissingTiles(data::TerrainMap& target, const std::vector<data::TerrainMap>& candidates,
                      const std::function<bool(int tile)>& missing) {
    // -1 not asked yet, else the remembered answer; one existence test per
    // tile index reads whole texture files.
    std::array<int8_t, 256> known;
    known.fill(-1);
    auto isMissing = [&](uint8_t tile) {
        int8_t& k = known[tile];
        if (k < 0) k = missing(tile) ? 1 : 0;
        return k == 1;
    };
    // Values from 99 up pass without a lookup, so the callback only sees 0..98.
    auto usable = [&](uint8_t tile) { return tile >= kTileCount || !isMissing(tile); };

    int replaced = 0;
    using Layer = std::vector<uint8_t> data::TerrainMap::*;
    for (Layer layer : {&data::TerrainMap::layer1, &data::TerrainMap::layer2}) {
        std::vector<uint8_t>& cells = target.*layer;
        for (size_t i = 0; i < cells.size(); ++i) {
            const uint8_t tile = cells[i];
            if (usable(tile)) continue;
            for (const data::TerrainMap& candidate : candidates) {
                const std::vector<uint8_t>& other = candidate.*layer;
                if (other.size() < i + 1) continue;
                const uint8_t value = other[i];
                // With 20 missing and 5 readable, a cell of 20 whose candidates hold 20 and then 5
                // becomes 5. If no candidate fits, the cell keeps its tile and isn't counted.
                if (value == tile || !usable(value)) continue;
                cells[i] = value;
                ++replaced;
                break;
            }
        }
    }
    return replaced;
}

}  // namespace ovira::gfx
