/*
 * Checks the readers for three kinds of terrain file: attribute grids, layer maps and object
 * lists. Each reader takes the bytes and a flag for the scrambled form, fills an output structure
 * and returns a result with an error text. The scrambled forms carry a map number that the plain
 * ones lack, so plain files report -1 for it. Test files come from writer helpers or are assembled
 * byte by byte, which pins the layout independently of the writers. The last test covers the step
 * before reading, where one of two file names is picked and the flag is set.
 */
#include "data/terrain.h"

#include <gtest/gtest.h>

#include <vector>

#include "data/classic_keys.h"
#include "data/decoding.h"
#include "data/data_roots.h"
#include "support/bytes.h"
#include "support/bmd_writer.h"
#include "support/terrain_writer.h"
#include "support/temp_dir.h"

namespace {

using namespace ovira::data;
using ovira::test::Bytes;

// Values are masked to 0x7F because the scrambled reader refuses larger cells. Since 256 * 7 is a
// multiple of 128, the first term alone would repeat in every row; adding i / 256 makes row 1
// start at 1 instead of 0, so a shift by whole rows is noticed.
std::vector<uint8_t> gridPattern() {
    std::vector<uint8_t> cells(256 * 256);
    for (size_t i = 0; i < cells.size(); ++i) cells[i] = static_cast<uint8_t>((i * 7 + i / 256) & 0x7F);
    return cells;
}

TEST(Terrain, ScrambledAttributeFileInBothWidths) {
    const auto cells = gridPattern();
    for (bool wide : {false, true}) {
        const auto file = ovira::test::writeScrambledAtt(33, cells, wide);
        // Four header bytes plus 65536 cells of one byte give 65540, and cells of two bytes give
        // 131076. The size is what separates the two widths.
        ASSERT_EQ(file.size(), wide ? 131076u : 65540u);
        TerrainAttributes att;
        const LoadResult r = readAtt(file, true, att);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(att.width, 256);
        EXPECT_EQ(att.height, 256);
        EXPECT_EQ(att.wide, wide);
        EXPECT_EQ(att.mapNumber, 33);
        EXPECT_EQ(att.version, 0);
        ASSERT_EQ(att.cells.size(), cells.size());
        EXPECT_TRUE(std::equal(cells.begin(), cells.end(), att.cells.begin()));
    }
}

TEST(Terrain, WideCellsUseTheLowByteOnly) {
    // Build the decoded wide file by hand: high bytes set, low bytes small.
    Bytes b;
    // The last two header bytes are width and height minus one, so 255 stands for 256.
    b.u8(0).u8(2).u8(255).u8(255);
    for (int i = 0; i < 256 * 256; ++i) b.u8(static_cast<uint32_t>(i & 0x3F)).u8(0xFF);
    std::vector<uint8_t> plain = b.data();
    // The file is built in the reverse order of reading: the record step first, the chain on top.
    // Using the decode function to scramble works because the record step undoes itself when
    // applied twice.
    decodeRecordsInPlace(plain.data(), plain.size(), 0);
    TerrainAttributes att;
    ASSERT_TRUE(readAtt(ovira::test::encodeChain(plain), true, att).ok);
    EXPECT_TRUE(att.wide);
    // Cell 65 holds 65 & 0x3F = 1 under a high byte of 0xFF. Read as 16 bits it would be 0xFF01,
    // far above the 0x7F limit, so the high byte has to be dropped before that check.
    EXPECT_EQ(att.cells[65], 1);
    EXPECT_EQ(att.cells[65535], 63);
}

TEST(Terrain, ScrambledAttributeRefusals) {
    TerrainAttributes att;
    auto file = ovira::test::writeScrambledAtt(1, gridPattern(), false);
    file.pop_back();
    EXPECT_EQ(readAtt(file, true, att).error, "att: size is not 0x10004 / 0x20004");

    Bytes bad;
    // The total size is correct here, so the refusal must come from the header: 127 announces a
    // width of 128.
    bad.u8(0).u8(1).u8(127).u8(255).zeros(256 * 256);
    std::vector<uint8_t> plain = bad.data();
    decodeRecordsInPlace(plain.data(), plain.size(), 0);
    EXPECT_EQ(readAtt(ovira::test::encodeChain(plain), true, att).error, "att: bad header");

    auto cells = gridPattern();
    // 0x80 is the smallest refused value. One such cell rejects the whole file and leaves the
    // output without cells or width.
    cells[1000] = 0x80;
    const LoadResult r = readAtt(ovira::test::writeScrambledAtt(1, cells, false), true, att);
    EXPECT_EQ(r.error, "att: cell above 0x7F");
    EXPECT_TRUE(att.cells.empty());
    EXPECT_EQ(att.width, 0);
}

TEST(Terrain, PlainAttributeFiles) {
    TerrainAttributes att;
    // Version 0, width - 1 = 3, height - 1 = 1, eight cells.
    const auto file = ovira::test::fromHex("00 03 01 01 02 03 04 85 06 07 08 FF");
    // Three header bytes and 4 * 2 cells make 11 bytes; the twelfth, FF, is ignored. The plain
    // form has no 0x7F limit, so 0x85 is kept.
    const LoadResult r = readAtt(file, false, att);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(att.width, 4);
    EXPECT_EQ(att.height, 2);
    EXPECT_EQ(att.mapNumber, -1);
    EXPECT_FALSE(att.wide);
    EXPECT_EQ(att.cells, (std::vector<uint16_t>{1, 2, 3, 4, 0x85, 6, 7, 8}));

    EXPECT_EQ(readAtt({}, false, att).error, "att: empty file");
    EXPECT_EQ(readAtt({0, 3}, false, att).error, "att: file too short");
    // The header asks for eight cells, but seven follow.
    EXPECT_EQ(readAtt(ovira::test::fromHex("00 03 01 01 02 03 04 05 06 07"), false, att).error, "att: truncated cells");
}

TEST(Terrain, PlainAttributeStoredRecordScrambled) {
    // A version byte equal to the first key byte once scrambled marks the
    // whole file as record-scrambled.
    const uint8_t version = 0;
    auto file = ovira::test::writePlainAtt(version, 2, 2, {9, 8, 7, 6}, true);
    // Confirms that the writer produced the mark. The reader is called with false below, so the
    // first byte is its sole hint that the records need decoding.
    ASSERT_EQ(file[0], keys::kRecordKey[0]);
    TerrainAttributes att;
    ASSERT_TRUE(readAtt(file, false, att).ok);
    EXPECT_EQ(att.cells, (std::vector<uint16_t>{9, 8, 7, 6}));
}

// Each layer has its own value so that swapped layers would show, and the marked last alpha cell
// proves that the data is read to its end.
TerrainMap layers() {
    TerrainMap map;
    map.version = 3;
    map.mapNumber = 7;
    map.layer1.assign(TerrainMap::kLayerSize, 1);
    map.layer2.assign(TerrainMap::kLayerSize, 2);
    map.alpha.assign(TerrainMap::kLayerSize, 0);
    map.alpha[65535] = 200;
    return map;
}

TEST(Terrain, MapFileSizes) {
    TerrainMap map;
    Bytes plain;
    // One version byte and three layers of 65536 give 196609 bytes. The scrambled form below is
    // one longer for the map number.
    plain.u8(5).raw(std::vector<uint8_t>(65536, 0x11)).raw(std::vector<uint8_t>(65536, 0x22)).raw(std::vector<uint8_t>(65536, 0x33));
    ASSERT_EQ(plain.size(), 196609u);
    const LoadResult r = readMap(plain.data(), false, map);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(map.version, 5);
    EXPECT_EQ(map.mapNumber, -1);
    EXPECT_EQ(map.layer1.front(), 0x11);
    EXPECT_EQ(map.layer2.back(), 0x22);
    EXPECT_EQ(map.alpha.size(), 65536u);
    EXPECT_EQ(map.alpha.back(), 0x33);

    std::vector<uint8_t> short1 = plain.data();
    short1.pop_back();
    EXPECT_EQ(readMap(short1, false, map).error, "map: truncated");

    auto scrambled = ovira::test::writeMap(layers(), true);
    ASSERT_EQ(scrambled.size(), 196610u);
    ASSERT_TRUE(readMap(scrambled, true, map).ok);
    EXPECT_EQ(map.mapNumber, 7);
    EXPECT_EQ(map.version, 3);
    EXPECT_EQ(map.alpha[65535], 200);
    scrambled.pop_back();
    EXPECT_EQ(readMap(scrambled, true, map).error, "map: truncated");
}

TEST(Terrain, ObjectFiles) {
    TerrainObjects objects;
    objects.version = 1;
    objects.mapNumber = 4;
    // The negative type requires the 16-bit field to be read as signed.
    objects.objects.push_back({-3, {1, 2, 3}, {0, 90, 0}, 1.5f});
    objects.objects.push_back({120, {100, 200, 0}, {0, 0, 45}, 1.0f});
    for (bool scrambled : {false, true}) {
        auto file = ovira::test::writeObj(objects, scrambled);
        // Bytes left after the last object are counted in trailingBytes and do not cause a
        // refusal.
        file.push_back(0xEE);
        TerrainObjects out;
        const LoadResult r = readObj(file, scrambled, out);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(out.mapNumber, scrambled ? 4 : -1);
        ASSERT_EQ(out.objects.size(), 2u);
        EXPECT_EQ(out.objects[0].type, -3);
        EXPECT_FLOAT_EQ(out.objects[0].scale, 1.5f);
        EXPECT_FLOAT_EQ(out.objects[1].angle[2], 45.0f);
        EXPECT_EQ(out.trailingBytes, 1u);
    }
}

TEST(Terrain, ObjectFileEdges) {
    TerrainObjects out;
    // Plain, by hand: version 2, one object of type 5 at (1, 0, 0), scale 2.
    Bytes b;
    // The layout is a version byte, a 16-bit count, then 30 bytes per object: a 16-bit type and
    // seven floats for position, angle and scale.
    b.u8(2).u16(1).u16(5).f32(1).f32(0).f32(0).f32(0).f32(0).f32(0).f32(2);
    ASSERT_TRUE(readObj(b.data(), false, out).ok);
    EXPECT_EQ(out.objects[0].type, 5);
    EXPECT_FLOAT_EQ(out.objects[0].position[0], 1.0f);
    EXPECT_EQ(out.trailingBytes, 0u);

    // A count of zero is a valid file. The scrambled header takes four bytes against three in the
    // plain form, so the short inputs below each lack one.
    const auto empty = ovira::test::encodeChain({1, 9, 0, 0});
    ASSERT_TRUE(readObj(empty, true, out).ok);
    EXPECT_TRUE(out.objects.empty());
    EXPECT_EQ(out.trailingBytes, 0u);

    EXPECT_EQ(readObj({1, 0}, false, out).error, "obj: truncated header");
    EXPECT_EQ(readObj(ovira::test::encodeChain({1, 9, 0}), true, out).error, "obj: truncated header");
    // The count FF FF announces 65535 objects with just two bytes behind it, so the load must fail
    // and leave no objects.
    const LoadResult r = readObj(ovira::test::fromHex("01 FF FF 00 00"), false, out);
    EXPECT_EQ(r.error, "obj: truncated objects");
    EXPECT_TRUE(out.objects.empty());
}

TEST(Terrain, TerrainFilePrefersTheScrambledForm) {
    ovira::test::TempDir dir;
    // The contents are ordinary text because this function picks and reads a file without decoding
    // it.
    dir.write("World2/EncTerrain2.att", std::string("cifrado"));
    dir.write("World2/Terrain.att", std::string("simples"));
    dir.write("World3/Terrain.att", std::string("so simples"));
    const ovira::gfx::Assets assets(dir.path().string(), [](const std::string&) { return std::string(); });
    std::vector<uint8_t> bytes;
    bool scrambled = false;
    ASSERT_TRUE(readTerrainFile(assets, "World2/", "EncTerrain2.att", "Terrain.att", bytes, scrambled));
    EXPECT_TRUE(scrambled);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "cifrado");
    // The buffer and flag are reused on purpose: this call must replace the earlier contents and
    // turn the flag back to false.
    ASSERT_TRUE(readTerrainFile(assets, "World3/", "EncTerrain3.att", "Terrain.att", bytes, scrambled));
    EXPECT_FALSE(scrambled);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "so simples");
    EXPECT_FALSE(readTerrainFile(assets, "World4/", "EncTerrain4.att", "Terrain.att", bytes, scrambled));
    EXPECT_FALSE(scrambled);
}

}  // namespace
