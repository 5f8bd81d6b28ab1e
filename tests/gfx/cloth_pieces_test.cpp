// The cloth pieces classes and monsters wear by themselves, and which show.
#include <gtest/gtest.h>

#include "gfx/world/cloth_pieces.h"

namespace ovira::gfx {
namespace {

// Checks which cloth pieces a wearer gets and which of them are shown. playerOfClass fills in a
// player's class and map, and the tests change single fields before handing the wearer to
// clothPiecesFor, whose list is compared by size, order and content. Monsters take the same path
// with a type in place of a class. clothPieceShown is asked separately, so a piece can be in the
// list and still be hidden.
ClothWearer playerOfClass(int32_t cls, int32_t map) {
    ClothWearer w;
    w.cls = cls;
    w.player = true;
    w.map = map;
    return w;
}

TEST(ClothPieces, CapesByClassMapAndSide) {
    struct Case {
        int32_t cls, map;
        bool side;
        size_t pieces;
        const char* firstTexture;
    };
    // Class 2 gets its cape only with a side colour, on map 0 too, while class 3 loses its own on
    // map 20 until a side colour brings it back.
    const Case cases[] = {
        {4, 0, false, 3, "Monster/iui06.jpg"}, {3, 0, false, 1, "Player/Robe01.jpg"}, {2, 0, false, 0, ""},
        {2, 0, true, 1, "Player/Robe01.jpg"},  {3, 20, false, 0, ""},                 {3, 20, true, 1, "Player/Robe01.jpg"},
    };
    for (const Case& c : cases) {
        ClothWearer w = playerOfClass(c.cls, c.map);
        w.sideColour = c.side;
        const std::vector<ClothInstance> pieces = clothPiecesFor(w);
        ASSERT_EQ(pieces.size(), c.pieces) << "class " << c.cls << " map " << c.map;
        if (!pieces.empty()) EXPECT_EQ(pieces[0].texture, c.firstTexture);
    }

    ClothWearer lord = playerOfClass(4, 0);
    lord.extraPiece = true;
    const std::vector<ClothInstance> four = clothPiecesFor(lord);
    ASSERT_EQ(four.size(), 4u);
    EXPECT_EQ(four[0].flags, 0xC0000205u);
    EXPECT_EQ(four[0].windPeriod, 50);
    EXPECT_EQ(four[2].texture, "Player/LordeRobe.tga");
    EXPECT_EQ(four[2].spheres.size(), 4u);
    EXPECT_EQ(four[3].texture, "Player/kaa.tga");
    ASSERT_EQ(four[3].spheres.size(), 1u);
    EXPECT_EQ(four[3].spheres[0].bone, 2);

    const std::vector<ClothInstance> plain = clothPiecesFor(playerOfClass(3, 0));
    EXPECT_EQ(plain[0].backTexture, "Player/Robe02.jpg");
    EXPECT_EQ(plain[0].flags, 0x405u);
    EXPECT_FLOAT_EQ(plain[0].spheres[3].c, 20);
}

TEST(ClothPieces, MonstersWearTheirOwn) {
    ClothWearer w;
    w.monsterType = 71;
    // at(0) throws on an empty list, so a missing piece fails the test instead of reading past the
    // end.
    EXPECT_EQ(clothPiecesFor(w).at(0).texture, "Monster/iui02.tga");
    w.monsterType = 301;
    EXPECT_EQ(clothPiecesFor(w).at(0).texture, "Monster/iui03.tga");
    w.monsterType = 77;
    EXPECT_EQ(clothPiecesFor(w).at(0).height, 240);
    w.monsterType = 55;
    EXPECT_EQ(clothPiecesFor(w).at(0).texture, "Player/Robe03.tga");
    w.map = 21;  // no robe on the castle maps
    EXPECT_TRUE(clothPiecesFor(w).empty());
    // The map goes back to 0 so that the empty list comes from type 56 and not from the castle
    // map.
    w.monsterType = 56;
    w.map = 0;
    EXPECT_TRUE(clothPiecesFor(w).empty());
}

TEST(ClothPieces, TheLordsRobeShowsWithTheCapeItemOrASide) {
    EXPECT_FALSE(clothPieceShown(4, 2, -1, false));
    EXPECT_TRUE(clothPieceShown(4, 2, 446, false));
    EXPECT_TRUE(clothPieceShown(4, 2, -1, true));
    EXPECT_TRUE(clothPieceShown(4, 1, -1, false));
    EXPECT_TRUE(clothPieceShown(3, 2, -1, false));
}

}  // namespace
}  // namespace ovira::gfx
