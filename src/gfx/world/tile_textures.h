// The tile textures of a world map: which texture file every tile index of
// the terrain layers names, with the map-specific replacements.
#pragma once

#include <string>

namespace ovira::gfx {

// Tile indexes 0..98 name a texture; 99 and above mean none.
inline constexpr int kTileTextureCount = 99;

// The texture path of a tile, relative to the data roots; empty for 99 and
// above (or a negative index).
std::string tileTexturePath(int map, const std::string& dir, int tile);

}  // namespace ovira::gfx
