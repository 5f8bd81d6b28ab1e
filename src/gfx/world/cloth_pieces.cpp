// Built-in cloth pieces.
#include "gfx/world/cloth_pieces.h"

namespace ovira::gfx {

namespace {

constexpr int32_t kRobeClass = 4;
constexpr int32_t kCapeItem = 446;

ClothSphere sphere(float a, float b, float c, float radius, int32_t bone) {
    ClothSphere s;
    s.a = a;
    s.b = b;
    s.c = c;
    s.radius = radius;
    s.bone = bone;
    return s;
}

// For a player a side colour wins over the castle maps 18 to 23, where nobody else wears a cape. A
// monster's side colour is not considered.
bool capeWorn(const ClothWearer& w) {
    if (w.player && w.sideColour) return true;
    const bool castleMap = w.map >= 18 && w.map <= 23;
    return !castleMap && ((w.player && (w.cls == 3 || w.cls == 4)) || w.monsterType == 55);
}

}  // namespace

// Sets only the fields passed in; wind and spheres keep the defaults of ClothInstance until the
// caller fills them.
ClothInstance makeClothPiece(int32_t bone, float offX, float offA, float offB, int32_t nx, int32_t ny, float width,
                             float height, const std::string& texture, const std::string& backTexture,
                             uint32_t flags) {
    ClothInstance p;
    p.bone = bone;
    p.offX = offX;
    p.offA = offA;
    p.offB = offB;
    p.nx = nx;
    p.ny = ny;
    p.width = width;
    p.height = height;
    p.texture = texture;
    p.backTexture = backTexture;
    p.flags = flags;
    return p;
}

// Replaces whatever spheres the piece had.
void robeSpheres(ClothInstance& piece) {
    piece.spheres = {sphere(-10, -10, -10, 25, 17), sphere(10, -10, -10, 25, 17), sphere(-10, -10, 20, 27, 17),
                     sphere(10, -10, 20, 27, 17)};
}

// The order of the tests matters: monsters with their own pieces return before capeWorn is asked,
// so the map does not affect them.
std::vector<ClothInstance> clothPiecesFor(const ClothWearer& w) {
    std::vector<ClothInstance> pieces;
    // A player gets -1, so a leftover monsterType cannot select a monster's cloth here.
    const int32_t type = w.player ? -1 : w.monsterType;
    if (type == 71 || type == 74 || type == 301) {
        const char* texture = type == 71 ? "Monster/iui02.tga" : "Monster/iui03.tga";
        pieces.push_back(makeClothPiece(19, 0, 10, 0, 5, 15, 30, 300, texture, texture, 0x1100));
        return pieces;
    }
    if (type == 77) {
        ClothInstance p = makeClothPiece(10, 0, -10, 0, 5, 12, 15, 240, "Monster/magic_H.tga", "Monster/magic_H.tga",
                                         0x1100);
        p.spheres = {sphere(0, 0, 40, 30, 10)};
        pieces.push_back(std::move(p));
        return pieces;
    }
    if (!capeWorn(w)) return pieces;
    if (w.player && w.cls == kRobeClass) {
        const std::vector<ClothSphere> shoulders = {sphere(-10, 20, 20, 27, 17), sphere(10, 20, 20, 27, 17)};
        ClothInstance first =
            makeClothPiece(20, 0, 0, 20, 6, 5, 30, 70, "Monster/iui06.jpg", "Monster/iui06.jpg", 0xC0000205);
        first.windPeriod = 50;
        first.windBase = 10;
        first.spheres = shoulders;
        ClothInstance second =
            makeClothPiece(20, 0, 5, 18, 5, 5, 30, 70, "Monster/iui06.jpg", "Monster/iui06.jpg", 0x80002205);
        second.windPeriod = 40;
        second.windBase = 8;
        second.spheres = shoulders;
        ClothInstance robe =
            makeClothPiece(19, 0, 8, 10, 10, 10, 180, 180, "Player/LordeRobe.tga", "Player/LordeRobe.tga", 0x1005);
        robeSpheres(robe);
        // The push order is a contract with clothPieceShown, which knows the robe as piece 2.
        // Inserting a piece before it would make that function hide the wrong one.
        pieces.push_back(std::move(first));
        pieces.push_back(std::move(second));
        pieces.push_back(std::move(robe));
        // Goes last as piece 3, leaving the robe's index unchanged.
        if (w.extraPiece) {
            ClothInstance extra = makeClothPiece(18, 0, 8, -5, 5, 5, 50, 90, "Player/kaa.tga", "Player/kaa.tga", 0x1407);
            extra.spheres = {sphere(0, -15, -20, 30, 2)};
            pieces.push_back(std::move(extra));
        }
        return pieces;
    }
    // The third sphere sits on bone 19, the bone the cape hangs from, while the other two follow
    // bone 17.
    if (type == 55) {
        ClothInstance p =
            makeClothPiece(19, 0, 10, 0, 10, 10, 55, 140, "Player/Robe03.tga", "Player/Robe03.tga", 0x1001);
        p.spheres = {sphere(-10, -10, -10, 35, 17), sphere(10, -10, -10, 35, 17), sphere(0, -10, -40, 50, 19)};
        pieces.push_back(std::move(p));
        return pieces;
    }
    // Only players get this far: class 3 off the castle maps, or any class but 4 with a side
    // colour. This is the one piece whose two sides have different textures.
    ClothInstance p = makeClothPiece(19, 0, 10, 0, 10, 10, 75, 120, "Player/Robe01.jpg", "Player/Robe02.jpg", 0x405);
    robeSpheres(p);
    pieces.push_back(std::move(p));
    return pieces;
}

// The piece number is the index in the list from clothPiecesFor. With class 4, no side colour and
// wings 0, pieces 0, 1 and 3 show and piece 2 does not; wings 446 brings it back.
bool clothPieceShown(int32_t cls, int32_t piece, int32_t wings, bool sideColour) {
    return !(cls == kRobeClass && piece == 2 && wings != kCapeItem && !sideColour);
}

}  // namespace ovira::gfx
