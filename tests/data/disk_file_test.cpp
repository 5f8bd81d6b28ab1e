// The read-only mapping of a package file: the range a guarded read accepts,
// each end on both sides, and a file cut short under the mapping, whose
// pages past the new end make a failed read instead of a crash.
#include "data/disk_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

using ovira::data::DiskFile;
using ovira::data::MappedFile;

// Copies the slice byte by byte into the vector the context points to
// (sized by the caller: a guarded read must not allocate).
void copySlice(const uint8_t* source, size_t count, void* context) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    for (size_t i = 0; i < count && i < out->size(); ++i) (*out)[i] = source[i];
}

std::string patterned(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 7 + 3);
    return s;
}

TEST(MappedFileRead, TheRangeMustLieInsideTheMapping) {
    ovira::test::TempDir dir;
    const std::string bytes = patterned(100);
    dir.write("p.mpk", bytes);
    DiskFile file((dir.path() / "p.mpk").string());
    ASSERT_TRUE(file.isOpen());
    MappedFile map(file, 100);
    ASSERT_TRUE(map.isMapped());
    EXPECT_EQ(map.size(), 100u);
    struct Case {
        uint64_t offset;
        size_t count;
        bool ok;
    };
    const Case cases[] = {{0, 100, true}, {0, 101, false}, {99, 1, true},  {99, 2, false},
                          {100, 0, true}, {101, 0, false}, {40, 60, true}, {40, 61, false}};
    for (const Case& c : cases) {
        std::vector<uint8_t> got(c.count, 0xEE);
        EXPECT_EQ(map.readGuarded(c.offset, c.count, &copySlice, &got), c.ok) << c.offset << "+" << c.count;
        if (c.ok) EXPECT_EQ(std::string(got.begin(), got.end()), bytes.substr(c.offset, c.count)) << c.offset;
    }
    // Nothing was mapped of an empty range or a closed file.
    EXPECT_FALSE(MappedFile(file, 0).isMapped());
    EXPECT_FALSE(MappedFile(DiskFile((dir.path() / "nenhum").string()), 100).isMapped());
}

TEST(MappedFileRead, AFileCutShortUnderTheMappingFailsTheReadPastItsEnd) {
    ovira::test::TempDir dir;
    // Three windows of the largest page size: the cut leaves whole pages
    // past the end whatever the system's page size.
    constexpr size_t kSize = 3 * 65536;
    const std::string bytes = patterned(kSize);
    dir.write("p.mpk", bytes);
    DiskFile file((dir.path() / "p.mpk").string());
    MappedFile map(file, kSize);
    ASSERT_TRUE(map.isMapped());
    std::filesystem::resize_file(dir.path() / "p.mpk", 100);

    std::vector<uint8_t> tail(16, 0);
    EXPECT_FALSE(map.readGuarded(2 * 65536, tail.size(), &copySlice, &tail));
    // The bytes that are still there read as before, and so does a second
    // read after the failed one.
    std::vector<uint8_t> head(100, 0);
    EXPECT_TRUE(map.readGuarded(0, head.size(), &copySlice, &head));
    EXPECT_EQ(std::string(head.begin(), head.end()), bytes.substr(0, 100));
    EXPECT_FALSE(map.readGuarded(65536, tail.size(), &copySlice, &tail));
}

}  // namespace
