/*
 * Checks the small text helpers that table readers are built from: number parsing, splitting into
 * lines and cells, and character-set conversion. Two number parsers differ in strictness, one
 * rejecting leftovers after the number and the other reporting how many characters it used. Text
 * helpers work on bytes, so the inputs spell out non-ASCII characters as escapes.
 */
#include <gtest/gtest.h>

#include "data/tsv_tables.h"

namespace ovira::data {
namespace {

TEST(TsvTables, WholeNumbersFollowTheCLibraryWithNothingLeftOver) {
    struct Case {
        std::string_view cell;
        bool ok;
        int64_t value;
    };
    // Leading blanks and a sign are accepted, but anything after the digits fails, even a space: "
    // 12" passes and "12 " does not. "0x10" fails because decimal reading stops after the 0.
    // Numbers out of range succeed with the nearest limit, so callers cannot detect overflow from
    // the result.
    const Case cases[] = {
        {"0", true, 0},
        {"42", true, 42},
        {"-7", true, -7},
        {"+7", true, 7},
        {"  12", true, 12},
        {"\t-3", true, -3},
        {"", false, 0},
        {" ", false, 0},
        {"-", false, 0},
        {"12a", false, 0},
        {"12 ", false, 0},
        {"1.5", false, 0},
        {"0x10", false, 0},
        {"9223372036854775807", true, INT64_MAX},
        {"99999999999999999999", true, INT64_MAX},
        {"-9223372036854775808", true, INT64_MIN},
        {"-99999999999999999999", true, INT64_MIN},
    };
    for (const Case& c : cases) {
        int64_t v = 0;
        EXPECT_EQ(parseWholeInt(c.cell, v), c.ok) << c.cell;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.cell;
        }
    }
}

TEST(TsvTables, LeadingNumbersReadLikeAtol) {
    struct Case {
        std::string_view text;
        size_t used;
        int64_t value;
    };
    // The count includes skipped blanks and the sign, so "  -7x" uses 4 characters. Without digits
    // it is 0, even if blanks or a sign were present.
    const Case cases[] = {
        {"42\tresto", 2, 42},
        {"  -7x", 4, -7},
        {"+3", 2, 3},
        {"abc", 0, 0},
        {"", 0, 0},
        {"-", 0, 0},
        {" \t", 0, 0},
        {"2147483648", 10, 2147483648},
        {"99999999999999999999 1", 20, INT64_MAX},
    };
    for (const Case& c : cases) {
        // Starting at -1 shows that the value is set to 0 when no number is found.
        int64_t v = -1;
        EXPECT_EQ(scanLeadingInt(c.text, v), c.used) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
        EXPECT_EQ(leadingInt(c.text), c.value) << c.text;
    }
}

TEST(TsvTables, IntListNeedsEveryElement) {
    // The old 99 must be replaced, not extended. An empty element anywhere fails the list,
    // including one after a final comma.
    std::vector<int64_t> v{99};
    EXPECT_TRUE(parseIntList("1,2,-3", v));
    EXPECT_EQ(v, (std::vector<int64_t>{1, 2, -3}));
    EXPECT_FALSE(parseIntList("1,,3", v));
    EXPECT_FALSE(parseIntList("1,2,", v));
    EXPECT_FALSE(parseIntList("", v));
}

TEST(TsvTables, LinesKeepTheirNumbersAndSkipCommentsAndEmptyOnes) {
    const auto lines = splitTsvLines("\xEF\xBB\xBFIndex\r\n# note\n\n a\tb\r\n#x\nlast", true);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].number, 1);
    EXPECT_EQ(lines[0].text, "Index");
    EXPECT_EQ(lines[1].number, 4);
    EXPECT_EQ(lines[1].text, " a\tb");
    EXPECT_EQ(lines[2].number, 6);
    EXPECT_EQ(lines[2].text, "last");
    // Without the flag a byte-order mark is part of the first line.
    EXPECT_EQ(splitTsvLines("\xEF\xBB\xBFx", false)[0].text, "\xEF\xBB\xBFx");
}

TEST(TsvTables, TabsSplitEveryCellAndKeepEmptyOnes) {
    // Three tabs give four cells, the last one empty, and an empty text gives one empty cell, so
    // the cell count is always one more than the tabs.
    EXPECT_EQ(splitTabs("a\t\tb\t"), (std::vector<std::string_view>{"a", "", "b", ""}));
    EXPECT_EQ(splitTabs(""), (std::vector<std::string_view>{""}));
    EXPECT_EQ(dashAsEmpty("-"), "");
    EXPECT_EQ(dashAsEmpty("--"), "--");
}

TEST(TsvTables, Latin1Conversions) {
    EXPECT_EQ(latin1ToUtf8("Po\xE7\xE3o"), "Po\xC3\xA7\xC3\xA3o");
    EXPECT_EQ(utf8ToLatin1("Po\xC3\xA7\xC3\xA3o"), "Po\xE7\xE3o");
    // Beyond U+00FF, and a three-byte sequence, become "?".
    EXPECT_EQ(utf8ToLatin1("a\xC5\x93" "b"), "a?b");
    EXPECT_EQ(utf8ToLatin1("a\xE2\x82\xAC" "b"), "a?b");
    // Two stray continuation bytes together produce a single "?".
    EXPECT_EQ(utf8ToLatin1("\x80\x80x"), "?x");
}

TEST(TsvTables, TextAsUtf8KeepsValidTextAndConvertsCp1252) {
    EXPECT_EQ(textAsUtf8(""), "");
    EXPECT_EQ(textAsUtf8("plain"), "plain");
    EXPECT_EQ(textAsUtf8("Ara\xC3\xA7\xC3\xA1"), "Ara\xC3\xA7\xC3\xA1");
    EXPECT_EQ(textAsUtf8("Ara\xE7\xE1"), "Ara\xC3\xA7\xC3\xA1");
    // A sequence cut by the end of the text makes the whole text CP1252.
    EXPECT_EQ(textAsUtf8("ok \xC3"), "ok \xC3\x83");
    // This separates CP1252 from Latin-1: 0x80 is the euro sign in the former and a control
    // character in the latter.
    EXPECT_EQ(textAsUtf8("\x80"), "\xE2\x82\xAC");
}

}  // namespace
}  // namespace ovira::data
