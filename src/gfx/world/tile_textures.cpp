#include "gfx/world/tile_textures.h"

#include "data/texto.h"

namespace ovira::gfx {

namespace {

const char* const kBaseTiles[] = {
    "TileGrass01.jpg", "TileGrass02.jpg", "TileGround01.jpg", "TileGround02.jpg", "TileGround03.jpg",
    "TileWater01.jpg", "TileWood01.jpg",  "TileRock01.jpg",   "TileRock02.jpg",   "TileRock03.jpg",
    "TileRock04.jpg",  "TileRock05.jpg",  "TileRock06.jpg",   "TileRock07.jpg",   "AlphaTile01.tga",
};
constexpr int kBaseTileCount = static_cast<int>(sizeof(kBaseTiles) / sizeof(kBaseTiles[0]));

bool inRange(int value, int low, int high) { return value >= low && value <= high; }

}  // namespace

std::string tileTexturePath(int map, const std::string& dir, int tile) {
    if (tile < 0 || tile >= kTileTextureCount) return {};
    const std::string folder = inRange(map, 128, 130) ? std::string("World129") : dir;
    switch (tile) {
        case 2:
            if (map == 51) return folder + "/AlphaTileGround01.tga";
            break;
        case 3:
            if (map == 39) return folder + "/AlphaTileGround02.tga";
            break;
        case 4:
            if (inRange(map, 45, 50) || map == 98 || map == 99) return folder + "/AlphaTileGround03.tga";
            break;
        case 9:
            if (map == 91 || map == 92) return folder + "/AlphaTile01.tga";
            break;
        case 10:
            if (map == 73 || map == 74) return folder + "/AlphaTile01.tga";
            break;
        case 11:
            if (map == 63 || inRange(map, 82, 90)) return "Object64/song_lava1.jpg";
            break;
        case 12:
            if (map == 80 || map == 81) return folder + "/AlphaTile01.tga";
            break;
        default:
            break;
    }
    if (tile < kBaseTileCount) return folder + "/" + kBaseTiles[tile];
    return folder + formatString("/ExtTile%02d.jpg", tile - (kBaseTileCount - 1));
}

}  // namespace ovira::gfx
