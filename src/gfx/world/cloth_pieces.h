// The cloth pieces that some classes and monsters wear by themselves
// (capes, robes, the long hair of a few monsters), and which of them a
// figure shows. Pure functions; every call builds a fresh list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/scene/cloth_instance.h"

namespace ovira::gfx {

// Who wears the pieces.
struct ClothWearer {
    int32_t cls = -1;          // -1 for a monster
    bool player = false;
    int32_t monsterType = -1;  // -1 for a player
    int32_t map = 0;
    bool extraPiece = false;   // class 4 adds a fourth piece
    bool sideColour = false;   // the world marks the figure with a side colour
};

ClothInstance makeClothPiece(int32_t bone, float offX, float offA, float offB, int32_t nx, int32_t ny, float width,
                             float height, const std::string& texture, const std::string& backTexture,
                             uint32_t flags);
// The four spheres of a robe, all on bone 17.
void robeSpheres(ClothInstance& piece);

std::vector<ClothInstance> clothPiecesFor(const ClothWearer& wearer);
// False only for the robe (piece 2) of class 4 without the cape item 446 and
// without a side colour.
bool clothPieceShown(int32_t cls, int32_t piece, int32_t wings, bool sideColour);

}  // namespace ovira::gfx
