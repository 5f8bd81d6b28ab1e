// The keyword emotes of sent macros and the macro cool-down bar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/chat_macros.h"

namespace ovira::client {
namespace {

TEST(KeywordEmotes, TheFirstEntryWithAKeywordWins) {
    // Only number 270 has a text. The empty strings returned for the others must not count as
    // keywords, since they would be found in any text, even "nada aqui".
    const auto lookup = [](int n) { return n == 270 ? std::string("ola") : std::string(); };
    struct Case {
        std::string text;
        int32_t action;  // 0: no emote
        int32_t code;
    };
    // The order of the table decides, not the position in the text: in "ola ^^" and "bom dia; ^^"
    // the row that comes first wins.
    const Case cases[] = {
        {"^^ bom dia", 133, 142},
        {"bom dia; ^^", 127, 139},               // ";" belongs to an earlier entry
        {"ate logo;", 127, 139},
        {"ola ^^", 111, 131},                     // a text of the table, entry 0
        {"\xE3\x85\xA1.\xE3\x85\xA1", 129, 140},  // Hangul letters
        {"quero hustle", 146, 152},
        {"nada aqui", 0, 0},
    };
    for (const Case& c : cases) {
        const auto match = findKeywordEmote(c.text, lookup);
        if (c.action == 0) {
            EXPECT_FALSE(match) << c.text;
            continue;
        }
        ASSERT_TRUE(match) << c.text;
        EXPECT_EQ(match->action, c.action) << c.text;
        EXPECT_EQ(match->code, c.code) << c.text;
    }
    // Without a lookup only the words count.
    EXPECT_FALSE(findKeywordEmote("ola", {}));
}

// Positions are checked because the search takes the first row that matches: moving a row changes
// which emote a text with two keywords gives.
TEST(KeywordEmotes, RowsInSearchOrder) {
    const auto& rows = keywordEmotes();
    ASSERT_EQ(rows.size(), 22u);
    EXPECT_EQ(rows[0].textNumbers.front(), 270);
    EXPECT_EQ(rows[0].textNumbers.back(), 277);
    EXPECT_EQ(rows[0].action, 111);
    EXPECT_EQ(rows[6].words, std::vector<std::string>{";"});
    EXPECT_EQ(rows[7].words[2], "T_T");
    EXPECT_EQ(rows[8].words.size(), 5u);
    EXPECT_EQ(rows[18].words[0], "hustle");
    EXPECT_EQ(rows[18].textNumbers[0], 783);
    EXPECT_EQ(rows[21].code, 154);
}

TEST(MacroCooldownBar, FillShrinksAndTheBarStaysOnScreen) {
    EXPECT_FALSE(macroCooldownBar(0, 300).shown);

    // The label's x fits 300 / 2 - 25 = 125. The same sum gives 625 for 1300, which is pulled back
    // to 585, and -25 for 0, which is held at 0.
    MacroCooldownBar bar = macroCooldownBar(100, 300);
    ASSERT_TRUE(bar.shown);
    EXPECT_FLOAT_EQ(bar.labelX, 125);
    EXPECT_FLOAT_EQ(bar.labelY, 392);
    EXPECT_FLOAT_EQ(bar.rects[0].x, 126);
    EXPECT_EQ(bar.rects[0].colour, 0x80000000u);
    EXPECT_FALSE(bar.rects[0].flag);
    EXPECT_EQ(bar.rects[1].colour, 0xFF333300u);
    // The fill is half the remaining count in whole units: 100 gives 50, and 1 gives 0, so the
    // last step has no fill left.
    EXPECT_FLOAT_EQ(bar.rects[3].w, 50);
    EXPECT_EQ(bar.rects[3].colour, 0xFF32C800u);

    EXPECT_FLOAT_EQ(macroCooldownBar(1, 300).rects[3].w, 0);
    bar = macroCooldownBar(50, 1300);  // 625 + 54 passes 640
    EXPECT_FLOAT_EQ(bar.rects[1].x, 585);
    EXPECT_FLOAT_EQ(macroCooldownBar(50, 0).rects[1].x, 0);  // never left of 0
}

}  // namespace
}  // namespace ovira::client
