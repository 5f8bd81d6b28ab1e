// The texture file behind every terrain tile index, with the map-specific
// replacements, and the repair that takes tiles whose texture is missing
// everywhere from the same map in another data root.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/terrain.h"

namespace ovira::gfx {

class Assets;

// Tiles 0..98 name a texture; 99 and above mean none.
inline constexpr int kTileCount = 99;

// Path relative to the data roots; empty for tiles outside 0..98.
std::string tileTexturePath(int map, const std::string& dir, int tile);
// "TileGrass0N.tga" for grass kinds 0..2.
std::optional<std::string> grassTileName(int index);
// The tile's ".OZJ" or ".OZT" container can be read through the roots.
bool tileTextureExists(const Assets& assets, const std::string& dir, int tile, int map);
// Number of cells replaced from the other data roots' copies of the map;
// 0 with a single root and on the sea maps.
int substituteFromOtherRoots(const Assets& assets, int map, data::TerrainMap& target);
// Replaces missing tiles of both layers by the first candidate value at the
// same cell that is usable (not missing, or no texture at all); `missing` is
// asked at most once per tile index. Answers the number of replaced cells.
int mergeMissingTiles(data::TerrainMap& target, const std::vector<data::TerrainMap>& candidates,
                      const std::function<bool(int tile)>& missing);

}  // namespace ovira::gfx
