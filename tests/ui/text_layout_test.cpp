/*
 * Checks how interface text is made to fit a given width and how values are filled into message
 * templates. The first group measures with a loaded font: expected widths come from the same font
 * the functions receive, so the cases do not depend on fixed glyph sizes. It covers wrapping,
 * cutting with "..", joining word ranges, and shrinking text in half-size steps. The remaining
 * groups need no font: they compare filled templates with literal results, including what happens
 * when values are missing, left over or of another kind.
 */
#include "ui/widgets/text_layout.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/env_guard.h"
#include "ui/widgets/font.h"
#include "ui/widgets/itemtip_arg.h"

namespace {

using ovira::client::Font;
using ovira::client::wrapWords;
using Lines = std::vector<std::string>;

class TextLayoutTest : public testing::Test {
protected:
    // At pixel scale 2 every half size of the fitting steps is its own pixel size.
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no case measures with a
        // font that did not load.
        ASSERT_TRUE(font.load("", {12, 14, 18}));
        font.setScale(2.0f);
    }
    float w(const std::string& s, float size = 12) const { return font.textWidth(s, size); }

    // Declared before the font, so the guard is in place before SetUp loads it and is destroyed
    // after it.
    ovira::test::EnvGuard env{{"OVIRA_FONT", "OVIRA_FONT_BOLD"}};
    Font font;
};

TEST_F(TextLayoutTest, WrapTable) {
    struct Case {
        const char* name;
        std::string text;
        float width;
        int maxLines;
        Lines expected;
    };
    // The first case gives exactly the width of "um dois": a line as wide as the limit still fits.
    // Input holding only blanks yields one empty line, not an empty list.
    const Case cases[] = {
        {"fits on one line, blanks squeezed", "  um   dois ", w("um dois"), 2, {"um dois"}},
        {"no words at all", "   ", 10.0f, 3, {""}},
        {"two words that do not fit side by side", "Guilda Aliada", w("Guilda") + 1, 2,
         {"Guilda", "Aliada"}},
        // The balanced split beats the greedy one, which would leave "xx" alone.
        {"balanced over greedy", "xx xx xx xx", w("xx xx xx"), 2, {"xx xx", "xx xx"}},
        // "aa | bb aa" and "aa bb | aa" are equally wide: the earlier split wins.
        {"tie takes the earlier split", "aa bb aa", w("aa bb"), 2, {"aa", "bb aa"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wrapWords(font, c.text, c.width, c.maxLines, false), c.expected);
    }
}

TEST_F(TextLayoutTest, OneLineAllowedTakesEverything) {
    // Limits below one behave like one: the text is cut onto a single line instead of being
    // dropped.
    for (const int maxLines : {1, 0, -2}) {
        const auto lines = wrapWords(font, "um dois tres", w("um dois"), maxLines);
        ASSERT_EQ(lines.size(), 1u);
        // Splits off the two dots, so "um d.." gives "um d", which the checks below compare with
        // the source text.
        const std::string kept = lines[0].substr(0, lines[0].size() - 2);
        EXPECT_EQ(lines[0].substr(kept.size()), "..");
        EXPECT_LE(w(lines[0]), w("um dois"));
        // rfind from position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(std::string("um dois tres").rfind(kept, 0), 0u);
        EXPECT_GE(kept.size(), 4u);  // at least "um d" fits beside ".."
    }
}

TEST_F(TextLayoutTest, SingleLongWordIsCutWithDots) {
    const std::string word = "Inconstitucionalissimamente";
    // Half a unit of slack admits the seven letters and the dots but is too little for the
    // following "i". Though two lines are allowed, one word offers no break between words.
    const float room = w("Inconst..") + 0.5f;
    EXPECT_EQ(wrapWords(font, word, room, 2), Lines{"Inconst.."});
}

TEST_F(TextLayoutTest, ThirdLineTakesTheRestAndIsCut) {
    // Each word fills a line alone, so neither one line nor two can hold them.
    const std::string text = "alfa beta gama delta epsilon zeta";
    const float room = w("epsilon") + 1;
    const auto lines = wrapWords(font, text, room, 3);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "alfa");
    EXPECT_EQ(lines[1], "beta");
    EXPECT_EQ(lines[2].substr(0, 4), "gama");
    // Guards the premise of the next two checks: the remaining words really are too wide, so the
    // cut has to happen.
    EXPECT_GT(w("gama delta epsilon zeta"), room);
    EXPECT_EQ(lines[2].substr(lines[2].size() - 2), "..");
    EXPECT_LE(w(lines[2]), room);
}

TEST_F(TextLayoutTest, CutLastLineKeepsWholeCharacters) {
    // "Ação" then many "ç": whatever the cut, no character is split.
    const std::string text = "A\xC3\xA7\xC3\xA3o\xC3\xA7\xC3\xA7\xC3\xA7\xC3\xA7\xC3\xA7";
    // Starts where only the dots fit and widens by one unit, stopping before the whole text fits,
    // so the cut falls at many different places.
    for (float room = w("..") ; room < w(text); room += 1.0f) {
        const auto lines = wrapWords(font, text, room, 1);
        ASSERT_EQ(lines.size(), 1u);
        const std::string kept = lines[0].substr(0, lines[0].size() - 2);
        EXPECT_EQ(text.rfind(kept, 0), 0u);
        if (!kept.empty()) {
            // Both "ç" (C3 A7) and "ã" (C3 A3) begin with C3 in UTF-8. A kept part ending in that
            // byte would hold half a character.
            EXPECT_NE(static_cast<unsigned char>(kept.back()), 0xC3) << room;
        }
    }
}

TEST_F(TextLayoutTest, JoinWords) {
    const Lines words = {"a", "b", "c", "d"};
    // The range is half open: 1 to 3 takes "b" and "c". An empty or reversed range gives an empty
    // string, and an end past the list stops at its last word.
    EXPECT_EQ(ovira::client::joinWords(words, 1, 3), "b c");
    EXPECT_EQ(ovira::client::joinWords(words, 0, 4), "a b c d");
    EXPECT_EQ(ovira::client::joinWords(words, 3, 3), "");
    EXPECT_EQ(ovira::client::joinWords(words, 3, 1), "");
    EXPECT_EQ(ovira::client::joinWords(words, 2, 99), "c d");
}

TEST_F(TextLayoutTest, FitTextShrinksThenDropsTrailingWords) {
    using ovira::client::fitText;
    const std::string label = "Membro da Guilda";
    // Fits at 12 as it is.
    auto fit = fitText(font, label, w(label) + 0.1f);
    EXPECT_EQ(fit.text, label);
    EXPECT_FLOAT_EQ(fit.size, 12.0f);
    // Fits only at a smaller size.
    fit = fitText(font, label, w(label, 11) + 0.01f);
    EXPECT_EQ(fit.text, label);
    EXPECT_FLOAT_EQ(fit.size, 11.0f);
    // Too wide even at 10: the cut leaves "Membro da", and the short "da" goes too.
    fit = fitText(font, label, w("Membro") + 0.1f);
    EXPECT_EQ(fit.text, "Membro");
    // After words are dropped the text is back at 12, not at the smaller size where shrinking gave
    // up.
    EXPECT_FLOAT_EQ(fit.size, 12.0f);
    // Nothing left to cut: the last-resort sizes, then 9.
    fit = fitText(font, "Membro", w("Membro", 9.5f) + 0.01f);
    EXPECT_EQ(fit.text, "Membro");
    EXPECT_FLOAT_EQ(fit.size, 9.5f);
    fit = fitText(font, "Membro", 1.0f);
    // 9 is the floor, returned even though the word is still wider than the room given, so a
    // caller can receive text that overflows.
    EXPECT_FLOAT_EQ(fit.size, 9.0f);
    // A leading space is not a place to cut at.
    fit = fitText(font, " Membro", 1.0f);
    EXPECT_EQ(fit.text, " Membro");
}

TEST_F(TextLayoutTest, FitTextSize) {
    using ovira::client::fitTextSize;
    const std::string label = "Membro da Guilda";
    EXPECT_FLOAT_EQ(fitTextSize(font, label, 1000.0f), 12.0f);
    // At scale 2, size 10.5 is 21 pixels, between 20 for size 10 and 22 for size 11, so the half
    // step has a width of its own.
    EXPECT_FLOAT_EQ(fitTextSize(font, label, w(label, 10.5f) + 0.01f), 10.5f);
    EXPECT_FLOAT_EQ(fitTextSize(font, label, w(label, 9.5f) + 0.01f), 9.5f);
    EXPECT_FLOAT_EQ(fitTextSize(font, label, 1.0f), 9.0f);
}

TEST(TableText, FillsNumberConversions) {
    const std::map<int, std::string> table = {{10, "Nível %d, %%, zen %d"}, {11, ""}};
    const ovira::client::TextLookup lookup = [&](int n, const std::string& fallback) {
        auto it = table.find(n);
        // An empty entry counts as missing: both 11, which is empty, and 12, which is absent, lead
        // to the fallback.
        return it != table.end() && !it->second.empty() ? it->second : fallback;
    };
    struct Case {
        int number;
        std::string fallback;
        std::vector<int64_t> values;
        std::string expected;
    };
    // Values are used in order; spare ones are ignored and unfilled conversions stay as written.
    // In "%2d|%s|%f|%" the 7 fills the first, its width ignored, while "%s" and "%f" take nothing,
    // so 8 is left over. 4000000000 does not fit in 32 signed bits, and -3 keeps its sign under
    // "%u".
    const Case cases[] = {
        {10, "", {5, 300}, "Nível 5, %, zen 300"},
        {10, "", {5}, "Nível 5, %, zen %d"},
        {10, "", {5, 6, 7}, "Nível 5, %, zen 6"},
        {11, "Falta %u de %ld", {-3, 4000000000}, "Falta -3 de 4000000000"},
        {12, "%2d|%s|%f|%", {7, 8}, "7|%s|%f|%"},
        {12, "%l9x %%", {1}, "%l9x %"},
        {12, "100%", {}, "100%"},
        {12, "%d", {}, "%d"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(ovira::client::tableText(lookup, c.number, c.fallback, c.values), c.expected);
    }
    // Without a game the fallback is the text.
    const std::vector<int64_t> one = {1};
    EXPECT_EQ(ovira::client::tableText(nullptr, 10, "x%d", one), "x1");
}

TEST(SubstituteStrings, FillsInOrderAndNeverInsideAnInsertion) {
    using ovira::client::substituteStrings;
    struct Case {
        std::string text;
        std::vector<std::string> strings;
        std::string expected;
    };
    // In the second case the "%s" inside the inserted "a%sb" is left alone, so "c" goes to the
    // template's own second place. An empty string still fills its place.
    const Case cases[] = {
        {"%s convidou %s", {"Ana", "Bia"}, "Ana convidou Bia"},
        {"%s e %s", {"a%sb", "c"}, "a%sb e c"},
        {"%s", {"um", "dois"}, "um"},
        {"%s e %s", {"um"}, "um e %s"},
        {"%", {"x"}, "%"},
        {"", {"x"}, ""},
        {"ab%s", {""}, "ab"},
        {"sem nada", {"x"}, "sem nada"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(substituteStrings(c.text, c.strings), c.expected);
    }
}

TEST(ItemTipFormat, ValuesAndConversions) {
    using ovira::client::itemtip::Arg;
    using ovira::client::itemtip::formatTyped;
    EXPECT_EQ(formatTyped("%d", {Arg(-5)}), "-5");
    EXPECT_EQ(formatTyped("%d", {Arg(2147483647)}), "2147483647");
    EXPECT_EQ(formatTyped("%d", {Arg(int64_t{-9000000000})}), "-9000000000");
    // The value decides what is written, not the letter.
    EXPECT_EQ(formatTyped("[%s]", {Arg(42)}), "[42]");
    EXPECT_EQ(formatTyped("[%d]", {Arg("texto")}), "[texto]");
    EXPECT_EQ(formatTyped("%s: %d%%", {Arg("Imposto"), Arg(3)}), "Imposto: 3%");
    // Flags and widths are skipped and ignored.
    EXPECT_EQ(formatTyped("%-3d|%02u|%ld", {Arg(1), Arg(2), Arg(3)}), "1|2|3");
    // Unknown letters, missing values and a trailing "%" stay as written.
    EXPECT_EQ(formatTyped("%x %d %", {Arg(1)}), "%x 1 %");
    EXPECT_EQ(formatTyped("%d %d", {Arg(1)}), "1 %d");
    EXPECT_EQ(formatTyped("a%", {}), "a%");

    // isText tells which field holds the value; the other one stays at its empty state, zero or an
    // empty string.
    const Arg fromInt(-5);
    EXPECT_FALSE(fromInt.isText);
    EXPECT_EQ(fromInt.integer, -5);
    EXPECT_TRUE(fromInt.text.empty());
    const Arg fromText(std::string("x"));
    EXPECT_TRUE(fromText.isText);
    EXPECT_EQ(fromText.integer, 0);
}

}  // namespace
