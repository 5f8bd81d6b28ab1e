/*
 * Feeds BMD model files to loadBmd and checks the fields, byte counts, checksums and error texts
 * that come back. One model of 335 bytes, written by hand, is the common base: it is loaded whole,
 * cut at chosen lengths, and sent through the test writer as version 10 and version 12. Other
 * tests build small files whose counts are too large, or whose key frames are numbered so that
 * each slice can be traced. The last one measures how much heap a load takes compared with the
 * size of its file.
 */
#include "data/bmd.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/bmd_writer.h"
#include "support/heap_counter.h"

namespace {

using namespace ovira::data;
using ovira::test::Bytes;

// One mesh with one triangle, one locked action of two key frames, a root
// bone and a dummy bone: 335 bytes, every field written out by hand.
std::vector<uint8_t> minimalModel() {
    // The offsets used by the other tests follow from this order: header to 42, mesh counts to 52,
    // vertices to 100, normal to 120, texture coordinate to 128, triangle to 192, texture name to
    // 224, action to 251, first bone to 334, dummy bone to 335. A changed field size shifts them
    // all. The three header counts are meshes, bones and actions, in that order.
    Bytes b;
    b.raw(std::string_view("BMD", 3)).u8(10).fixed("caixa", 32).u16(1).u16(2).u16(1);  // 42
    b.u16(3).u16(1).u16(1).u16(1).u16(7);                                               // mesh counts, texture
    b.u16(0).zeros(2).f32(0).f32(0).f32(0);                                             // vertices
    b.u16(0).zeros(2).f32(1).f32(0).f32(0);
    // 0xFFFF is read as a signed 16-bit number, hence the node -1; the parent of the bone below
    // works the same way.
    b.u16(0xFFFF).zeros(2).f32(0).f32(1).f32(0);                                        // node -1
    b.u16(0).zeros(2).f32(0).f32(0).f32(1).u16(2).zeros(2);                              // normal
    b.f32(0.5f).f32(0.25f);                                                              // texture coordinate
    // A triangle takes 64 bytes in the file: 18 on this line and 46 on the next. The corner count
    // 3 comes first, then after one padding byte the four vertex indices 0, 1, 2, 0.
    b.u8(3).zeros(1).u16(0).u16(1).u16(2).u16(0).u16(0).u16(0).u16(0).u16(0);           // triangle
    b.u16(0).u16(0).u16(0).u16(0).zeros(38);
    b.fixed("pele.ozj", 32);                                                             // ends at 224
    // Two key frames with the lock flag set, so 2 x 3 position floats follow. Without the flag an
    // action is just its first three bytes.
    b.u16(2).u8(1).f32(1).f32(2).f32(3).f32(4).f32(5).f32(6);                           // action, ends at 251
    b.u8(0).fixed("raiz", 32).u16(0xFFFF);                                               // bone 0
    for (int i = 0; i < 12; ++i) b.f32(float(i));                                        // positions, rotations
    // A dummy bone is this single byte, with no name, parent or keys after it.
    b.u8(1);                                                                             // dummy bone
    return b.data();
}

// std::span has no operator==, so the slices are copied into vectors for EXPECT_EQ.
std::vector<float> floats(std::span<const float> list) { return {list.begin(), list.end()}; }

// Expected checksums come straight from zlib, not from the loader under test.
uint32_t zlibCrc(const uint8_t* p, size_t n) { return static_cast<uint32_t>(crc32(0L, p, static_cast<uInt>(n))); }

TEST(Bmd, HandBuiltMinimalModelLoads) {
    const auto file = minimalModel();
    ASSERT_EQ(file.size(), 335u);
    BmdModel m;
    const LoadResult r = loadBmd(file, m);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.error.empty());
    EXPECT_EQ(m.version, 10);
    EXPECT_EQ(m.name, "caixa");
    ASSERT_EQ(m.meshes.size(), 1u);
    ASSERT_EQ(m.actions.size(), 1u);
    ASSERT_EQ(m.bones.size(), 2u);
    const BmdMesh& mesh = m.meshes[0];
    EXPECT_EQ(mesh.texture, 7u);
    ASSERT_EQ(mesh.vertices.size(), 3u);
    EXPECT_EQ(mesh.vertices[2].node, -1);
    EXPECT_FLOAT_EQ(mesh.vertices[1].position[0], 1.0f);
    ASSERT_EQ(mesh.normals.size(), 1u);
    EXPECT_EQ(mesh.normals[0].bindVertex, 2);
    EXPECT_FLOAT_EQ(mesh.normals[0].normal[2], 1.0f);
    ASSERT_EQ(mesh.texCoords.size(), 1u);
    EXPECT_FLOAT_EQ(mesh.texCoords[0].second, 0.25f);
    ASSERT_EQ(mesh.triangles.size(), 1u);
    EXPECT_EQ(mesh.triangles[0].polygon, 3u);
    EXPECT_EQ(mesh.triangles[0].vertexIndex, (std::array<int, 4>{0, 1, 2, 0}));
    EXPECT_EQ(mesh.textureName, "pele.ozj");
    // The vertex checksum covers the 3 x 16 bytes as stored, padding included, and the triangle
    // one the whole 64-byte record.
    EXPECT_EQ(mesh.vertexCrc, zlibCrc(file.data() + 52, 48));
    EXPECT_EQ(mesh.triangleCrc, zlibCrc(file.data() + 128, 64));
    EXPECT_EQ(m.actions[0].keyCount, 2u);
    EXPECT_TRUE(m.actions[0].lockPositions);
    EXPECT_EQ(m.actions[0].positions, (std::vector<float>{1, 2, 3, 4, 5, 6}));
    EXPECT_FALSE(m.bones[0].dummy);
    EXPECT_EQ(m.bones[0].name, "raiz");
    EXPECT_EQ(m.bones[0].parent, -1);
    // A bone's keys hold the positions of an action first and its rotations after them: two key
    // frames make floats 0 to 5 and then 6 to 11.
    EXPECT_EQ(floats(m.bones[0].positions(m.actions[0])), (std::vector<float>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(floats(m.bones[0].rotations(m.actions[0])), (std::vector<float>{6, 7, 8, 9, 10, 11}));
    EXPECT_TRUE(m.bones[1].dummy);
    EXPECT_TRUE(m.bones[1].keys.empty());
    EXPECT_TRUE(m.bones[1].positions(m.actions[0]).empty());
    EXPECT_EQ(m.parsedBytes, 335u);
    EXPECT_EQ(m.bufferSize, 335u);
    // The animation checksum runs from the first action at 224 to the end, so it takes in the
    // bones as well.
    EXPECT_EQ(m.animationCrc, zlibCrc(file.data() + 224, 335 - 224));
}

TEST(Bmd, EachTruncationPointHasItsMessage) {
    struct Case {
        size_t length;
        const char* error;
    };
    // At 100 the mesh counts are readable but the lists would end at 192. At 230 the action's
    // three bytes are there, with 3 of the 24 position bytes. At 290 the bone's keys, which start
    // at 286, have 4 of their 48 bytes.
    const Case cases[] = {
        {2, "bmd: not a BMD file"},
        {41, "bmd: truncated header"},
        {45, "bmd: truncated mesh"},           // inside the mesh counts
        {100, "bmd: truncated mesh"},          // lists do not fit
        {224, "bmd: truncated actions"},       // no action at all
        {230, "bmd: truncated action"},        // locked positions cut short
        {251, "bmd: truncated bones"},         // no bone
        {260, "bmd: truncated bones"},         // bone name cut short
        {290, "bmd: truncated bone animation"},
        {334, "bmd: truncated bones"},         // the dummy bone is missing
    };
    const auto full = minimalModel();
    for (const Case& c : cases) {
        // The cut is a vector of its own rather than a shorter view of the full file, so a read
        // past the end would not quietly find the right bytes.
        const std::vector<uint8_t> cut(full.begin(), full.begin() + static_cast<long>(c.length));
        BmdModel m;
        const LoadResult r = loadBmd(cut, m);
        EXPECT_FALSE(r.ok) << c.length;
        EXPECT_EQ(r.error, c.error) << "length " << c.length;
    }
}

TEST(Bmd, RefusesOtherFilesAndVersions) {
    BmdModel m;
    // The three letters alone are not enough; the version byte must follow.
    EXPECT_EQ(loadBmd(ovira::test::fromHex("42 4D 44"), m).error, "bmd: not a BMD file");
    EXPECT_EQ(loadBmd(ovira::test::fromHex("42 4D 45 0A 00"), m).error, "bmd: not a BMD file");
    EXPECT_EQ(loadBmd(ovira::test::fromHex("42 4D 44 0B 00 00"), m).error, "bmd: unsupported version 11");
    // Version 12 has a four-byte length after the version byte, and only three bytes of it are
    // given.
    EXPECT_EQ(loadBmd(ovira::test::fromHex("42 4D 44 0C 00 00 00"), m).error, "bmd: truncated v12 header");
    EXPECT_FALSE(loadBmd(nullptr, 0, m).ok);
}

TEST(Bmd, EmptyModelOfFortyTwoBytes) {
    Bytes b;
    b.raw(std::string_view("BMD", 3)).u8(10).fixed("vazio", 32).u16(0).u16(0).u16(0).hex("AA BB");
    BmdModel m;
    const LoadResult r = loadBmd(b.data(), m);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(m.parsedBytes, 42u);  // bytes after the bones are ignored
    EXPECT_EQ(m.bufferSize, 44u);
    EXPECT_TRUE(m.meshes.empty() && m.actions.empty() && m.bones.empty());
}

TEST(Bmd, NameOfThirtyTwoBytesIsConvertedWhole) {
    Bytes b;
    // The name fills its field with no closing zero. The last byte, 0xE9, becomes the two UTF-8
    // bytes C3 A9, so 32 bytes turn into 33.
    b.raw(std::string_view("BMD", 3)).u8(10).raw(std::string(31, 'a')).u8(0xE9).u16(0).u16(0).u16(0);
    BmdModel m;
    ASSERT_TRUE(loadBmd(b.data(), m).ok);
    EXPECT_EQ(m.name, std::string(31, 'a') + "\xC3\xA9");
}

TEST(Bmd, WriterRoundTripInBothVersions) {
    BmdModel first;
    ASSERT_TRUE(loadBmd(minimalModel(), first).ok);
    // Comparing the writer with the hand-made bytes first lets later tests rely on it to make
    // their input.
    EXPECT_EQ(ovira::test::writeBmd(first, 10), minimalModel());

    const auto v12 = ovira::test::writeBmd(first, 12);
    BmdModel second;
    const LoadResult r = loadBmd(v12, second);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(second.version, 12);
    // For version 12 the size counts the decoded form: 4 bytes for magic and version plus 331 of
    // body. The length field is left out, which is why offsets and checksums match version 10.
    EXPECT_EQ(second.bufferSize, 335u);
    EXPECT_EQ(second.parsedBytes, 335u);
    EXPECT_EQ(second.meshes[0].vertexCrc, first.meshes[0].vertexCrc);
    EXPECT_EQ(second.animationCrc, first.animationCrc);
    EXPECT_EQ(second.bones[0].keys, first.bones[0].keys);
}

TEST(Bmd, Version12BodyLongerThanTheFileDecodesWhatIsThere) {
    BmdModel model;
    ASSERT_TRUE(loadBmd(minimalModel(), model).ok);
    auto v12 = ovira::test::writeBmd(model, 12);
    // Claim a body far longer than present and cut the file inside the mesh.
    v12[4] = v12[5] = v12[6] = v12[7] = 0xFF;
    // Of the 331 body bytes 120 remain. The decoded data ends at 4 + 120 = 124, inside the mesh
    // that runs from 42 to 224.
    v12.resize(8 + 120);
    BmdModel m;
    const LoadResult r = loadBmd(v12, m);
    EXPECT_EQ(r.error, "bmd: truncated mesh");
    EXPECT_EQ(m.bufferSize, 4u + 120u);
}

// The header announces the bones but none are written, and an action without key frames takes
// three bytes.
std::vector<uint8_t> actionsOnly(uint16_t bones, uint16_t actions) {
    Bytes b;
    b.raw(std::string_view("BMD", 3)).u8(10).fixed("", 32).u16(0).u16(bones).u16(actions);
    for (int a = 0; a < actions; ++a) b.u16(0).u8(0);
    return b.data();
}

TEST(Bmd, BoneTimesActionLimit) {
    BmdModel m;
    // 4097 x 4096 is 16,781,312, above the limit of 16,777,216. This file has no bones either, so
    // the message also shows that the limit is checked before the bones are read.
    EXPECT_EQ(loadBmd(actionsOnly(4097, 4096), m).error, "bmd: implausible bone x action count");
    // 4096 x 4096 is exactly the limit: it passes and fails on the missing bones.
    EXPECT_EQ(loadBmd(actionsOnly(4096, 4096), m).error, "bmd: truncated bones");
}

TEST(Bmd, HugeCountsInATinyFileAreRefusedWithoutAllocating) {
    Bytes b;
    b.raw(std::string_view("BMD", 3)).u8(10).fixed("", 32).u16(0xFFFF).u16(0xFFFF).u16(0xFFFF);
    b.u16(0xFFFF).u16(0xFFFF).u16(0xFFFF).u16(0xFFFF).u16(0);
    BmdModel m;
    EXPECT_EQ(loadBmd(b.data(), m).error, "bmd: truncated mesh");

    Bytes locked;
    // 65535 locked key frames would need 786,420 bytes of positions, and 16 are there.
    locked.raw(std::string_view("BMD", 3)).u8(10).fixed("", 32).u16(0).u16(0).u16(1).u16(0xFFFF).u8(1).zeros(16);
    EXPECT_EQ(loadBmd(locked.data(), m).error, "bmd: truncated action");
}

TEST(Bmd, DummyBoneBetweenRealBones) {
    BmdModel model;
    model.actions.push_back({1, false, {}, 0});
    BmdBone real;
    real.name = "a";
    real.parent = -1;
    real.keys = {1, 2, 3, 4, 5, 6};
    BmdBone dummy;
    dummy.dummy = true;
    BmdBone child = real;
    child.name = "c";
    // Parents are indices into the full bone list. The dummy keeps its place at index 1, so the
    // child stays at index 2 and its parent 0 is still the first bone.
    child.parent = 0;
    model.bones = {real, dummy, child};
    BmdModel m;
    const LoadResult r = loadBmd(ovira::test::writeBmd(model), m);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(m.bones.size(), 3u);
    EXPECT_TRUE(m.bones[1].dummy);
    EXPECT_EQ(m.bones[2].name, "c");
    EXPECT_EQ(m.bones[2].parent, 0);
    EXPECT_EQ(floats(m.bones[2].rotations(m.actions[0])), (std::vector<float>{4, 5, 6}));
}

TEST(Bmd, EachActionFindsItsKeyFramesInEveryBone) {
    // Three actions of 2, 0 and 1 key frames, two bones; floats numbered in
    // file order so each slice shows where it came from.
    Bytes b;
    b.raw(std::string_view("BMD", 3)).u8(10).fixed("", 32).u16(0).u16(2).u16(3);
    b.u16(2).u8(0).u16(0).u8(0).u16(1).u8(0);
    float next = 0;
    for (const char* name : {"um", "dois"}) {
        b.u8(0).fixed(name, 32).u16(0xFFFF);
        // Three key frames in all, with six floats each, give 18 per bone; the second bone
        // therefore starts at 18.
        for (int i = 0; i < 18; ++i) b.f32(next++);
    }
    BmdModel m;
    const LoadResult r = loadBmd(b.data(), m);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(m.actions.size(), 3u);
    // Empty actions add nothing, so action 2 starts after the two keys of action 0. Its floats
    // begin 2 x 6 = 12 into the bone, at 18 + 12 = 30.
    EXPECT_EQ(m.actions[2].firstKey, 2u);
    const BmdBone& second = m.bones[1];
    EXPECT_EQ(floats(second.positions(m.actions[0])), (std::vector<float>{18, 19, 20, 21, 22, 23}));
    EXPECT_EQ(floats(second.rotations(m.actions[0])), (std::vector<float>{24, 25, 26, 27, 28, 29}));
    EXPECT_TRUE(second.positions(m.actions[1]).empty());
    EXPECT_EQ(floats(second.positions(m.actions[2])), (std::vector<float>{30, 31, 32}));
    EXPECT_EQ(floats(second.rotations(m.actions[2])), (std::vector<float>{33, 34, 35}));
    // An action of another model that reaches past the bone's keys finds none.
    BmdAction foreign{4, false, {}, 1};
    // The foreign action wants keys 1 to 4, and this bone has 0 to 2.
    EXPECT_TRUE(second.rotations(foreign).empty());
}

TEST(Bmd, MemoryFollowsTheFileWithThousandsOfEmptyActions) {
    if (!ovira::test::HeapCounter::available()) GTEST_SKIP() << "needs the sanitizer allocator";
    // 256 bones x 65535 actions without key frames stays under the bone x
    // action limit; the file is about 200 KB.
    Bytes b;
    b.raw(std::string_view("BMD", 3)).u8(10).fixed("", 32).u16(0).u16(256).u16(0xFFFF);
    for (int a = 0; a < 0xFFFF; ++a) b.u16(0).u8(0);
    for (int bone = 0; bone < 256; ++bone) b.u8(0).fixed("osso", 32).u16(0xFFFF);
    const std::vector<uint8_t> file = b.data();

    BmdModel m;
    // Created after the file and the model so that it counts the load alone; the total is read
    // before the checks can allocate anything.
    ovira::test::HeapCounter counter;
    const LoadResult r = loadBmd(file, m);
    const uint64_t allocated = counter.bytesAllocated();
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(m.bones.size(), 256u);
    EXPECT_EQ(m.actions.size(), 0xFFFFu);
    EXPECT_GT(allocated, 0u);  // the counter saw the model's lists
    // The file has 205,607 bytes, so the limit is about 4.1 million. One entry per bone and action
    // would be 16,776,960 entries and break it even at one byte each, so key frames have to be
    // found through the action's firstKey.
    EXPECT_LT(allocated, 20 * file.size()) << "allocated " << allocated << " for a file of " << file.size();
}

}  // namespace
