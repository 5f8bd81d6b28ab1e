// The cloth pieces of armour items read from the rows of the cloth table.
#include <gtest/gtest.h>

#include <string>

#include "gfx/item_tables_y14.h"

namespace ovira::gfx {
namespace {

// A good row of item 8/15 whose cells a case then changes.
ClothTableEntry clothRow() {
    ClothTableEntry row;
    row.section = 8;
    row.index = 15;
    // The tests change cells by their position, counted from 0: 6 and 7 are the grid size, 10 the
    // front texture, 12 the flags, 16 the glow, 17 the spheres and 18 the filter. A new column in
    // the middle would shift all those indices.
    row.cells = {"8/15", "Manto", "19", "0", "10", "-2.5", "8", "10", "60", "120", "a.tga", "b.tga", "0x405",
                 "1,1", "0,0.5", "0,0", "g.tga,2,0.2,1,9", "0,-10,-10,35,17;1,2,3,4,5", "linear"};
    return row;
}

TEST(ClothTable, ARowDescribesItsPiece) {
    ClothTableEntry row = clothRow();
    ASSERT_EQ(readClothPiece(row), nullptr);
    const ClothInstance& p = row.piece;
    EXPECT_EQ(p.bone, 19);
    EXPECT_FLOAT_EQ(p.offB, -2.5f);
    EXPECT_EQ(p.nx, 8);
    EXPECT_FLOAT_EQ(p.height, 120);
    EXPECT_EQ(p.backTexture, "b.tga");
    EXPECT_EQ(p.flags, 0x405u);
    EXPECT_FLOAT_EQ(p.uvOffset[1], 0.5f);
    EXPECT_EQ(p.glowTexture, "g.tga");
    EXPECT_FLOAT_EQ(p.glowSpeed, 2);
    EXPECT_FLOAT_EQ(p.glowMin, 0.2f);
    // The last number of the glow cell is a level, kept on the row and not on the piece, because
    // the glow depends on the item worn.
    EXPECT_EQ(row.glowMinLevel, 9);
    // Spheres are split at the semicolon. In each group of five the fourth number is the radius
    // and the fifth the bone, so the first has radius 35 and the second bone 5.
    ASSERT_EQ(p.spheres.size(), 2u);
    EXPECT_FLOAT_EQ(p.spheres[0].radius, 35);
    EXPECT_EQ(p.spheres[1].bone, 5);
    EXPECT_TRUE(p.linearFilter);
    EXPECT_EQ(p.windPeriod, 1);

    // The same flags in decimal and octal; no number gives 0.
    for (const auto& [text, flags] : {std::pair{"1029", 0x405u}, std::pair{"02005", 0x405u}, std::pair{"x", 0u}}) {
        // The same row is read again each time, so the 0 for "x" also shows that the flags of the
        // reading before do not linger.
        row.cells[12] = text;
        ASSERT_EQ(readClothPiece(row), nullptr);
        EXPECT_EQ(row.piece.flags, flags) << text;
    }
}

TEST(ClothTable, ABadFieldNamesItself) {
    struct Case {
        size_t cell;
        const char* text;
        const char* message;
    };
    // A null message marks a value that must be accepted. The level limits sit on neighbouring
    // floats: 2147483520 is the largest float below 2^31 and passes, while -2147483904 is the
    // first one below -2^31 and is refused. 1e39 is finite as a double but too large for a float.
    const Case cases[] = {
        {4, "", "offX/offA/offB"},          {5, "1x", "offX/offA/offB"},
        {6, "1", "nx/ny abaixo de 2"},      {7, "", "nx/ny abaixo de 2"},
        {9, "abc", "largura/altura"},       {13, "1,0", "uv_escala"},
        {13, "1", "uv_escala"},             {14, "0,0,0", "uv_desloc"},
        {15, "0,", "lateral"},              {16, "g.tga,2,0.2,1", "brilho"},
        {17, "0,0,10,20,20;1,2", "esfera"}, {18, "bilinear", "filtro"},
        // Grids past 64 a side, numbers that are not finite, and numbers
        // that become integers outside 32 bits are refused before use.
        {6, "65", "nx/ny acima de 64"},     {7, "100000", "nx/ny acima de 64"},
        {6, "64", nullptr},                 {3, "nan", "offX/offA/offB"},
        {8, "inf", "largura/altura"},       {9, "-inf", "largura/altura"},
        {13, "1e39,1", "uv_escala"},        {14, "nan,0", "uv_desloc"},
        {15, "0,inf", "lateral"},           {16, "g.tga,nan,0.2,1,9", "brilho"},
        {16, "g.tga,2,0.2,1,5.6e9", "brilho"}, {16, "g.tga,2,0.2,1,nan", "brilho"},
        {16, "g.tga,2,0.2,1,-2147483904", "brilho"}, {16, "g.tga,2,0.2,1,2147483520", nullptr},
        {17, "0,0,10,20,3e10", "esfera"},   {17, "0,0,10,nan,5", "esfera"},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh good row, so the message can only come from the one
        // changed cell.
        ClothTableEntry row = clothRow();
        row.cells[c.cell] = c.text;
        const char* message = readClothPiece(row);
        if (!c.message) {
            EXPECT_EQ(message, nullptr) << c.cell << " " << c.text << ": " << message;
            continue;
        }
        ASSERT_NE(message, nullptr) << c.cell << " " << c.text;
        EXPECT_STREQ(message, c.message);
    }
    ClothTableEntry plain = clothRow();
    plain.cells[16] = "-";
    plain.cells[17] = "-";
    plain.cells[18] = "nearest";
    ASSERT_EQ(readClothPiece(plain), nullptr);
    EXPECT_TRUE(plain.piece.glowTexture.empty());
    EXPECT_TRUE(plain.piece.spheres.empty());
    EXPECT_FALSE(plain.piece.linearFilter);
}

TEST(ClothTable, PiecesOfAnItemInFileOrderWithTheGlowFromItsLevel) {
    // The table is shared by all tests, so it is emptied before and after use.
    clearClothTable();
    ClothTableEntry first = clothRow();
    ClothTableEntry second = clothRow();
    second.cells[10] = "second.tga";
    ASSERT_EQ(readClothPiece(first), nullptr);
    ASSERT_EQ(readClothPiece(second), nullptr);
    // The rows are stored after readClothPiece has filled their pieces, since the text cells alone
    // leave a piece unset.
    clothTable()[{8, 15}] = {first, second};

    std::vector<ClothInstance> pieces = tablePiecesFor(8, 15, 9);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].glowTexture, "g.tga");
    EXPECT_EQ(pieces[1].texture, "second.tga");
    // Level 8 is one below the row's 9: the piece stays and only its glow texture is dropped.
    pieces = tablePiecesFor(8, 15, 8);
    EXPECT_TRUE(pieces[0].glowTexture.empty());
    EXPECT_TRUE(tablePiecesFor(8, 16, 15).empty());
    clearClothTable();
}

TEST(ClothTable, AFileThatWillNotOpenIsNamed) {
    // This row is never read into a piece; it is only there to show that a failed load does not
    // empty the table.
    clothTable()[{1, 2}] = {clothRow()};
    std::string error;
    EXPECT_FALSE(loadClothTable("/nao/existe/item_cloths_y14.txt", &error));
    EXPECT_EQ(error, "nao abriu /nao/existe/item_cloths_y14.txt");
    // The table stays as it was.
    EXPECT_EQ(clothTable().size(), 1u);
    clearClothTable();
}

}  // namespace
}  // namespace ovira::gfx
