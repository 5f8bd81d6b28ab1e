/*
 * Runs the ASCII text helpers over small tables of inputs and expected results: white space,
 * trimming, lower case, line splitting and a byte order mark at the start. The cases share no
 * state and need no order. Bytes above 0x7F appear among the inputs because they must come through
 * as they are.
 */
#include "plataforma/ascii.h"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>

namespace {

// The signs @ [ ` { sit right beside the letter ranges in ASCII, so a range test off by one would
// change them.
TEST(Ascii, WhiteSpaceTrimAndLowerCase) {
    // The six white-space bytes of the "C" locale and nothing else.
    for (int c = 0; c < 256; ++c) {
        const bool space = c == ' ' || (c >= '\t' && c <= '\r');
        EXPECT_EQ(ovira::isAsciiSpace(static_cast<char>(c)), space) << c;
    }
    struct Case {
        std::string_view text, trimmed;
    };
    const Case cases[] = {
        {" \t\v\f\r\n ", ""}, {"", ""}, {"  a b\t", "a b"}, {"\xA0x\xA0", "\xA0x\xA0"}, {"x", "x"},
    };
    for (const Case& c : cases) EXPECT_EQ(ovira::trimAscii(c.text), c.trimmed) << c.text;
    // UTF-8 bytes pass unchanged: "É" is not lowered.
    EXPECT_EQ(ovira::toLower("A\xC3\x89Z@[`{"), "a\xC3\x89z@[`{");
    EXPECT_EQ(ovira::toLower('Q'), 'q');
    EXPECT_TRUE(ovira::isSpaceOrTab('\t'));
    EXPECT_FALSE(ovira::isSpaceOrTab('\n'));
}

TEST(Ascii, SplitLinesAsGetlineDoes) {
    using Lines = std::vector<std::string_view>;
    struct Case {
        std::string_view text;
        Lines dropped, kept;  // with and without dropping one trailing CR
    };
    // An LF ends a line and opens none after it: "a\n\nb\n" gives three lines, not four, and an
    // empty text gives none.
    const Case cases[] = {
        {"", {}, {}},
        {"\n", {""}, {""}},
        {"a\r\nb", {"a", "b"}, {"a\r", "b"}},
        {"a\n\nb\n", {"a", "", "b"}, {"a", "", "b"}},
        {"a\r\r\n", {"a\r"}, {"a\r\r"}},
        {"\r", {""}, {"\r"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(ovira::splitLines(c.text), c.dropped);
        EXPECT_EQ(ovira::splitLines(c.text, false), c.kept);
    }
}

// Only a whole mark at the very start goes.
TEST(Ascii, TheByteOrderMarkGoesFromTheStartOnly) {
    // The literals are split after the mark because a hex escape swallows following hex digits,
    // and both "A" and "a" are such digits.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""},
        {"\xEF\xBB", "\xEF\xBB"},
        {"\xEF\xBB\xBF", ""},
        {"\xEF\xBB\xBF" "Alcance=3", "Alcance=3"},
        {"\xEF\xBB\xBF\xEF\xBB\xBF" "a", "\xEF\xBB\xBF" "a"},
        {"a\xEF\xBB\xBF", "a\xEF\xBB\xBF"},
        {"\xEF\xBB" "a", "\xEF\xBB" "a"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(ovira::withoutByteOrderMark(text), expected) << testing::PrintToString(std::string(text));
    }
}

}  // namespace
