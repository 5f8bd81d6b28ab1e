// The personal shop's small rules: names, readiness, grid slots and the
// shop windows' message box.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/items/personal_shop.h"

namespace ovira {
namespace {

using namespace client;

// Checks the rules a personal shop must pass before it opens, and the message box its windows
// share. Names, readiness and grid slots are judged from their arguments alone. The box keeps
// state: it has to be opened before its buttons respond, and it refuses a second question while
// one is open.
TEST(PersonalShopRules, ShopNames) {
    const std::vector<std::string> words = {"", "ruim", "Feio"};
    struct Case {
        const char* name;
        bool allowed;
    };
    // Spaces are skipped in the search for a forbidden word, so "lo ja ru im" is caught, but case
    // counts, so "feio" passes where "Feio" does not. Two spaces at either end are refused, while
    // one there or two inside are fine.
    const Case cases[] = {
        {"Loja do Bento", true}, {" Loja", true},        {"Loja ", true},       {"  Loja", false},
        {"Loja  ", false},       {"", true},             {" ", true},           {"lo ja ru im", false},
        {"Loja feio", true},     {"Loja Feio", false},   {"Lo  ja", true},
    };
    for (const Case& c : cases) EXPECT_EQ(shopNameAllowed(c.name, words), c.allowed) << '"' << c.name << '"';
}

TEST(PersonalShopRules, Readiness) {
    const std::map<int32_t, int64_t> prices = {{76, 100}, {77, 0}, {78, 1}};
    EXPECT_TRUE(shopReady({76, 78}, prices, "Loja"));
    EXPECT_FALSE(shopReady({76, 78}, prices, ""));
    EXPECT_FALSE(shopReady({}, prices, "Loja"));
    EXPECT_FALSE(shopReady({76, 77}, prices, "Loja"));  // a price of 0
    EXPECT_FALSE(shopReady({76, 79}, prices, "Loja"));  // no price at all
}

TEST(PersonalShopRules, GridSlots) {
    EXPECT_EQ(shopSlotAt(0, 0, 1, 1), 76);
    // The grid has 8 columns and 4 rows from slot 76: 76 + 3 x 8 + 7 = 107. An item has to fit
    // with its whole width and height, or the answer is -1.
    EXPECT_EQ(shopSlotAt(7, 3, 1, 1), 107);
    EXPECT_EQ(shopSlotAt(7, 3, 2, 1), -1);
    EXPECT_EQ(shopSlotAt(6, 2, 2, 2), 98);
    EXPECT_EQ(shopSlotAt(0, 3, 1, 2), -1);
    EXPECT_EQ(shopSlotAt(-1, 0, 1, 1), -1);
}

TEST(PersonalShopRules, MessageBox) {
    ShopMsgBox box;
    EXPECT_FALSE(openShopMsgBox(box, 1000, "x", 3));
    // 60 characters, two of them two bytes long: lines of 25, 25 and 10.
    const std::string text = "Deseja abrir a loja agora? Ção " + std::string(29, 'x');
    ASSERT_TRUE(openShopMsgBox(box, 1000, text, 2));
    EXPECT_FALSE(openShopMsgBox(box, 5, "y", 1));
    EXPECT_EQ(box.value, 1000);
    ASSERT_EQ(box.lines.size(), 3u);
    // Lines are cut after 25 characters, not bytes, and without regard to words, so the question
    // mark starts the second line.
    EXPECT_EQ(box.lines[0], "Deseja abrir a loja agora");
    EXPECT_EQ(box.lines[1], "? Ção " + std::string(19, 'x'));
    EXPECT_EQ(box.lines[2], std::string(10, 'x'));
    struct Case {
        int32_t x, y, button;
    };
    // With three lines the button row covers y 182 to 198, both ends included, and x 320 falls in
    // the gap between the two buttons.
    for (const Case& c : {Case{260, 190, 1}, Case{300, 190, 1}, Case{320, 190, 0}, Case{350, 190, 2},
                          Case{260, 181, 0}, Case{260, 182, 1}, Case{260, 198, 1}, Case{260, 199, 0}})
        EXPECT_EQ(shopMsgBoxButton(box, 12, c.x, c.y), c.button) << c.x << "," << c.y;
    ShopMsgBox single;
    ASSERT_TRUE(openShopMsgBox(single, 1, "Pronto", 1));
    // The row moves with the number of lines, so one line puts it higher, at y 154. A lone button
    // sits in the middle, and x 260 misses it.
    EXPECT_EQ(shopMsgBoxButton(single, 12, 295, 154), 1);
    EXPECT_EQ(shopMsgBoxButton(single, 12, 260, 154), 0);
    EXPECT_EQ(shopMsgBoxButton(ShopMsgBox{}, 12, 295, 154), 0);
    EXPECT_TRUE(wrapLines25("").empty());
}

}  // namespace
}  // namespace ovira
