// Damaged and truncated font files are refused before the glyph library
// reads them, and start-up goes on with the next font or without text.
#include "ui/widgets/font_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/env_guard.h"
#include "support/temp_dir.h"
#include "ui/widgets/font.h"

namespace {

using ovira::client::checkFontFile;
using ovira::client::Font;
using ovira::test::EnvGuard;
using ovira::test::TempDir;

// These sizes go to loads that are expected to fail, so one entry is enough.
const std::vector<int> kFontSizes = {12};

// Reads the file that fontPath() picks while the guard on OVIRA_FONT is in scope. A failed read is
// reported without stopping the test and can leave the vector empty, so callers assert that it is
// not empty before they index into it.
std::vector<uint8_t> systemFontBytes() {
    EnvGuard env{"OVIRA_FONT"};
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(ovira::client::readFontFile(ovira::client::fontPath(), bytes)) << "no default font (fonts-dejavu-core)";
    return bytes;
}

// Joins width bytes, most significant first: 01 02 read with width 2 gives 0x0102, or 258. The
// range from at to at + width must lie inside b, and a width above 4 would push the leading bytes
// out of the 32-bit result.
uint32_t bigEndianAt(const std::vector<uint8_t>& b, size_t at, int width) {
    uint32_t v = 0;
    for (int i = 0; i < width; ++i) v = (v << 8) | b[at + static_cast<size_t>(i)];
    return v;
}

// The counterpart of bigEndianAt. It works from the last byte back, storing the low byte of v and
// shifting v down: 0x1234 with width 2 puts 34 at at + 1, then 12 at at. The vector keeps its
// length, so the range must already exist.
void putBigEndian(std::vector<uint8_t>& b, size_t at, uint32_t v, int width) {
    for (int i = width - 1; i >= 0; --i, v >>= 8) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v);
}

// Where a table's directory record lies (the file is a single font).
size_t recordOf(const std::vector<uint8_t>& font, const char* tag) {
    // The 16-bit table count is at offset 4 of the 12-byte header. Records of 16 bytes follow,
    // holding tag, checksum, offset (at +8) and length (at +12), so record 2 starts at 12 + 32 =
    // 44.
    const size_t tables = bigEndianAt(font, 4, 2);
    for (size_t i = 0; i < tables; ++i)
        if (std::string(reinterpret_cast<const char*>(&font[12 + i * 16]), 4) == tag) return 12 + i * 16;
    // ASSERT macros need a void function, so this reports the failure and returns 0. No record can
    // lie there, because the first one starts at 12.
    ADD_FAILURE() << "no table " << tag;
    return 0;
}

// The expected reason shows which check stops each blob. "directory cut" declares two tables,
// which need 12 + 32 = 44 bytes, but holds 24. In "missing tables" the 'cmap' range ends at 28 + 4
// = 32, exactly the file's size, so its bounds are good and the absent 'head' is what gets
// reported.
TEST(FontFile, HandBuiltDirectories) {
    struct Case {
        const char* name;
        const char* hex;
        // Compared word for word, so rewording a message in the checker means changing it here
        // too.
        const char* reason;
    };
    const Case cases[] = {
        {"short", "00 01 00 00 00 00", "too short for a font"},
        {"not a font", "50 4B 03 04 00 00 00 00 00 00 00 00", "not a TrueType or OpenType font"},
        {"directory cut", "00 01 00 00 00 02 00 00 00 00 00 00 63 6D 61 70 00 00 00 00 00 00 00 2C",
         "table directory past the end"},
        // One table, 'cmap', of 16 bytes at offset 28 in a file of 40.
        {"table past the end", "00 01 00 00 00 01 00 00 00 00 00 00 63 6D 61 70 00 00 00 00 00 00 00 1C 00 00 00 10"
                               "00 00 00 00 00 00 00 00 00 00 00 00",
         "table 'cmap' past the end"},
        {"missing tables", "00 01 00 00 00 01 00 00 00 00 00 00 63 6D 61 70 00 00 00 00 00 00 00 1C 00 00 00 04"
                           "00 00 00 00",
         "no 'head' table"},
        {"collection entry", "74 74 63 66 00 01 00 00 00 00 00 01 00 00 FF F0", "collection entry past the end"},
    };
    for (const Case& c : cases) {
        const auto bytes = ovira::test::fromHex(c.hex);
        std::string reason;
        EXPECT_FALSE(checkFontFile(bytes.data(), bytes.size(), &reason)) << c.name;
        EXPECT_EQ(reason, c.reason) << c.name;
    }
}

TEST(FontFile, DamagedSystemFontIsRefusedWithItsReason) {
    const std::vector<uint8_t> whole = systemFontBytes();
    ASSERT_FALSE(whole.empty());
    std::string reason;
    // The untouched font has to pass first; otherwise the refusals below could come from the font
    // itself and not from the damage.
    ASSERT_TRUE(checkFontFile(whole.data(), whole.size(), &reason)) << reason;

    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
        std::string reason;
    };
    const size_t glyf = recordOf(whole, "glyf");
    const size_t cut = whole.size() * 3 / 5;
    // The expected tag is worked out from the installed font, since its table layout decides where
    // the cut falls. A table at 400000 with 50000 bytes ends at 450000, so a cut at 420000 would
    // leave it unfinished.
    const std::string firstCutTag = [&] {
        // The first table in the directory that a cut at 3/5 leaves unfinished.
        for (size_t i = 0; i < bigEndianAt(whole, 4, 2); ++i) {
            const size_t r = 12 + i * 16;
            if (bigEndianAt(whole, r + 8, 4) + bigEndianAt(whole, r + 12, 4) > cut)
                return std::string(reinterpret_cast<const char*>(&whole[r]), 4);
        }
        return std::string();
    }();
    // Most entries spoil one field and leave the file's length alone. glyf + 8 is the offset
    // inside the table's record. At hhea + 34 lies the number of full horizontal metrics; 65535 of
    // them at four bytes would need 262140 bytes. Changing the first letter of the tag leaves the
    // outlines in place but makes them impossible to find by name.
    const std::vector<Case> cases = {
        {"truncated", [&](auto& f) { f.resize(cut); }, "table '" + firstCutTag + "' past the end"},
        {"table count", [](auto& f) { putBigEndian(f, 4, 0xFFFF, 2); }, "table directory past the end"},
        {"glyf offset", [&](auto& f) { putBigEndian(f, glyf + 8, 0xFFFFFF00u, 4); }, "table 'glyf' past the end"},
        {"glyph location",
         [](auto& f) {
             const size_t loca = bigEndianAt(f, recordOf(f, "loca") + 8, 4);
             // The 16-bit field at offset 50 of 'head' tells how 'loca' stores its entries: zero
             // means two bytes each, otherwise four.
             const int width = bigEndianAt(f, bigEndianAt(f, recordOf(f, "head") + 8, 4) + 50, 2) ? 4 : 2;
             // Overwrites entry 5, which lies at loca + 20 in the wide form and loca + 10 in the
             // narrow one.
             putBigEndian(f, loca + static_cast<size_t>(width) * 5, width == 4 ? 0xFFFFFFF0u : 0xFFFFu, width);
         },
         "glyph location past the glyf table"},
        {"character map",
         [](auto& f) {
             // The subtable count is at cmap + 2 and the 8-byte records start at cmap + 4, with
             // the subtable's offset in their last four bytes; for record 1 that is cmap + 16.
             // Every record is spoiled, so it does not matter which one the checker prefers.
             const size_t cmap = bigEndianAt(f, recordOf(f, "cmap") + 8, 4);
             for (size_t m = 0; m < bigEndianAt(f, cmap + 2, 2); ++m) putBigEndian(f, cmap + 4 + m * 8 + 4, 0x7FFFFFF0u, 4);
         },
         "character map past its table"},
        {"metrics", [](auto& f) { putBigEndian(f, bigEndianAt(f, recordOf(f, "hhea") + 8, 4) + 34, 0xFFFF, 2); },
         "horizontal metrics past their table"},
        {"no outlines", [&](auto& f) { f[glyf] = 'x'; }, "no glyph outlines"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        // A fresh copy for each case keeps one kind of damage from hiding the next.
        std::vector<uint8_t> damaged = whole;
        c.damage(damaged);
        EXPECT_FALSE(checkFontFile(damaged.data(), damaged.size(), &reason)) << c.name;
        EXPECT_EQ(reason, c.reason) << c.name;

        // Loading names the file and the reason, and leaves no face.
        const std::string path = dir.write(std::string(c.name) + ".ttf", damaged).string();
        Font font;
        // The capture spans just the load, and the comparison covers the whole output, so a second
        // message would fail the test as well.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(font.load(path, kFontSizes)) << c.name;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "font: " + path + ": " + c.reason + "\n");
        EXPECT_FALSE(font.loaded()) << c.name;
    }
}

TEST(FontFile, StartUpFallsBackToTheNextFontOrWarns) {
    EnvGuard env{"OVIRA_FONT", "OVIRA_FONT_BOLD"};
    std::vector<uint8_t> cut = systemFontBytes();
    ASSERT_FALSE(cut.empty());
    // Taken before OVIRA_FONT names the damaged file, because fontPath() would return that file
    // afterwards.
    const std::string systemPath = ovira::client::fontPath();
    cut.resize(cut.size() / 2);
    TempDir dir;
    const std::string damaged = dir.write("cortada.ttf", cut).string();
    std::string reason;
    // Run for its reason alone: which table a cut at one half reaches depends on the installed
    // font.
    checkFontFile(cut.data(), cut.size(), &reason);

    // The preferred file (OVIRA_FONT) is damaged: the system's default follows.
    EnvGuard::set("OVIRA_FONT", damaged);
    Font font;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(ovira::client::loadStartupFont(font, ""));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "font: " + damaged + ": " + reason + "\n");
    // The path shows that the system font was really loaded, not the damaged one that was tried
    // first.
    EXPECT_EQ(font.regularPath(), systemPath);
    EXPECT_NE(font.glyphSet(12, false), nullptr);

    // A damaged file asked for by name: its reason, then the warning.
    Font named;
    testing::internal::CaptureStderr();
    // A path passed in gets no fallback, even though the system font would load.
    EXPECT_FALSE(ovira::client::loadStartupFont(named, damaged));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "font: " + damaged + ": " + reason + "\nfont: none found (" +
                                                          damaged + ") - text will not be drawn\n");
    EXPECT_FALSE(named.loaded());
}

}  // namespace
