// Resources appended to an executable's file and the LZMS blocks they
// carry: the trailer pinned on a hand-built byte sequence, a block replaced
// under its name, and files that end in something else.
#include "plataforma/appended_resource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plataforma/lzms.h"
#include "support/temp_dir.h"

namespace ovira::plataforma {
namespace {

std::vector<uint8_t> bytesOf(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

TEST(AppendedResource, TheBlockAndItsTrailerFollowTheProgram) {
    test::TempDir dir;
    const std::string exe = dir.write("programa", "PROG").string();
    ASSERT_TRUE(appendResource(exe, "QOTSNET", bytesOf("abc")));
    const std::string expected = std::string("PROG") + "abc" + std::string("QOTSNET\0", 8) +
                                 std::string("\x03\0\0\0\0\0\0\0", 8) + "OVIRAREC";
    EXPECT_EQ(test::readFile(exe), expected);
    std::vector<uint8_t> block;
    ASSERT_EQ(readAppendedResource(exe, "QOTSNET", block), ResourceRead::Ok);
    EXPECT_EQ(block, bytesOf("abc"));

    // Packing again replaces the block instead of piling up another.
    ASSERT_TRUE(appendResource(exe, "QOTSNET", bytesOf("outro bloco")));
    ASSERT_EQ(readAppendedResource(exe, "QOTSNET", block), ResourceRead::Ok);
    EXPECT_EQ(block, bytesOf("outro bloco"));
    EXPECT_EQ(test::readFile(exe).size(), 4u + 11u + 24u);
    EXPECT_EQ(readAppendedResource(exe, "OUTRO", block), ResourceRead::Missing);
}

TEST(AppendedResource, FilesWithoutOneOrWithABrokenOne) {
    test::TempDir dir;
    std::vector<uint8_t> block;
    EXPECT_EQ(readAppendedResource((dir.path() / "nada").string(), "QOTSNET", block), ResourceRead::Missing);
    EXPECT_EQ(readAppendedResource(dir.write("curto", "OVIRAREC").string(), "QOTSNET", block), ResourceRead::Missing);
    EXPECT_EQ(readAppendedResource(dir.write("programa", std::string(100, 'x')).string(), "QOTSNET", block),
              ResourceRead::Missing);
    // The trailer names a block larger than what comes before it.
    const std::string cut = std::string("ab") + std::string("QOTSNET\0", 8) + std::string("\x09\0\0\0\0\0\0\0", 8) +
                            "OVIRAREC";
    EXPECT_EQ(readAppendedResource(dir.write("cortado", cut).string(), "QOTSNET", block), ResourceRead::Damaged);
    std::string error;
    EXPECT_FALSE(appendResource((dir.path() / "nada").string(), "QOTSNET", {1}, &error));
    EXPECT_FALSE(appendResource(dir.write("p", "x").string(), "NOME-LONGO", {1}, &error));
}

TEST(Lzms, BlocksGoAndComeBack) {
    std::vector<uint8_t> data;
    for (int i = 0; i < 200000; ++i) data.push_back(static_cast<uint8_t>((i * 7) % 251 + (i / 1000)));
    std::vector<uint8_t> packed, back;
    ASSERT_TRUE(compressLzms(data, packed));
    EXPECT_LT(packed.size(), data.size());
    ASSERT_EQ(decompressLzms(packed.data(), packed.size(), data.size(), back), Decompression::Ok);
    EXPECT_EQ(back, data);
    // A cut block, and no block of size 0.
    EXPECT_EQ(decompressLzms(packed.data(), packed.size() / 3, data.size(), back), Decompression::Damaged);
    EXPECT_EQ(decompressLzms(packed.data(), packed.size(), 0, back), Decompression::NoDecompressor);
}

// Sizes below the smallest block are damaged data, whatever bytes follow;
// the smallest block itself goes and comes back.
TEST(Lzms, SizesBelowTheSmallestBlockAreDamaged) {
    const std::vector<uint8_t> four = {'a', 'b', 'c', 'd'};
    std::vector<uint8_t> packed, back;
    ASSERT_TRUE(compressLzms(four, packed));
    std::vector<uint8_t> noise(64, 0xA5);
    for (size_t size = 1; size < kSmallestLzmsBlock; ++size) {
        SCOPED_TRACE(size);
        EXPECT_EQ(decompressLzms(packed.data(), packed.size(), size, back), Decompression::Damaged);
        EXPECT_EQ(decompressLzms(noise.data(), noise.size(), size, back), Decompression::Damaged);
        EXPECT_TRUE(back.empty());
    }
    ASSERT_EQ(decompressLzms(packed.data(), packed.size(), 4, back), Decompression::Ok);
    EXPECT_EQ(back, four);
}

// A size past the largest block the codec takes names damaged data too, up
// to the largest library the package holds: the codec is there, the block
// is not one.
TEST(Lzms, SizesAboveTheLargestBlockAreDamaged) {
    const std::vector<uint8_t> four = {'a', 'b', 'c', 'd'};
    std::vector<uint8_t> packed, back;
    ASSERT_TRUE(compressLzms(four, packed));
    for (const size_t size : {kLargestLzmsBlock + 1, (size_t{1} << 31) - 1, size_t{1} << 31}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(decompressLzms(packed.data(), packed.size(), size, back), Decompression::Damaged);
        EXPECT_TRUE(back.empty());
    }
}

}  // namespace
}  // namespace ovira::plataforma
