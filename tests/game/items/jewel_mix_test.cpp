// The jewel mixer's request record, bundle list, answers and text filler.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/items/item_grid.h"
#include "game/items/jewel_mix.h"
#include "support/test_world.h"

namespace ovira {
namespace {

using client::JewelMixList;
using client::JewelMixRequest;
using test::makeItem;

// Checks the jewel mixer from request to answer. A request record is filled in, validated against
// a bag and only then built into a frame, so the order of those calls matters. The bag is a map
// from slot to item in which cell 0 is slot 12, and the request, the bundle list and the bag
// helpers all count in such cells. The remaining tests cover stepping back through the windows,
// filling text and turning the server's result codes into text numbers.
std::map<int32_t, Item> bagWith(int32_t index, int count, int32_t firstSlot = 12) {
    std::map<int32_t, Item> bag;
    for (int i = 0; i < count; ++i) bag[firstSlot + i] = makeItem(index);
    return bag;
}

JewelMixRequest combine(int32_t kind, int32_t count) {
    JewelMixRequest r;
    r.mode = 0;
    r.kind = kind;
    r.count = count;
    return r;
}

TEST(JewelMix, CombineChecksTheLooseJewels) {
    JewelMixRequest r = combine(0, 10);
    EXPECT_TRUE(r.validate(bagWith(461, 10)));
    // The fee grows with the count at 50,000 a jewel: 10 cost 500,000 here, and 30 cost 1,500,000
    // further down.
    EXPECT_EQ(r.cost, 500'000);
    EXPECT_EQ(r.rate, 100);
    EXPECT_EQ(r.found, 10);
    EXPECT_EQ(r.error, 0);

    r = combine(0, 10);
    // errorText gives the number of the text to show, with 0 for a passed check. The record keeps
    // the details: its own error code, how many jewels were found, and a rate of 0 instead of 100.
    EXPECT_EQ(r.errorText(bagWith(461, 9)), 1817);
    EXPECT_EQ(r.error, 2);
    EXPECT_EQ(r.found, 9);
    EXPECT_EQ(r.rate, 0);

    // Soul jewels are 462; slots past the bag (76 and up) do not count.
    std::map<int32_t, Item> bag = bagWith(462, 29, 40);
    bag[80] = makeItem(462);
    r = combine(1, 30);
    // The loose jewels fill slots 40 to 68, which makes 29. Slot 80 would be the thirtieth if it
    // counted, so the check passes only once slot 12 is filled.
    EXPECT_EQ(r.errorText(bag), 1817);
    bag[12] = makeItem(462);
    r = combine(1, 30);
    EXPECT_EQ(r.errorText(bag), 0);
    EXPECT_EQ(r.cost, 1'500'000);
    r = combine(2, 10);  // no such kind: nothing matches
    EXPECT_EQ(r.errorText(bagWith(461, 20)), 1817);
}

TEST(JewelMix, DissolveChecksTheChosenBundle) {
    std::map<int32_t, Item> bag;
    bag[12 + 5] = makeItem(414, 2);
    JewelMixRequest r;
    r.mode = 1;
    r.kind = 1;
    r.cell = 5;
    r.level = 2;
    // Kind 0 wants item 414 and kind 1 wants item 415, so the same cell fails or passes by kind
    // alone.
    EXPECT_EQ(r.errorText(bag), 1818);  // a Bless bundle where a Soul one is wanted
    EXPECT_EQ(r.error, 4);
    r.kind = 0;
    r.error = 0;
    EXPECT_EQ(r.errorText(bag), 0);
    EXPECT_EQ(r.found, 1);
    EXPECT_EQ(r.cost, 1'000'000);
    // Cells run from 0 to 63, so 64 lies past the bag and gives the same text as a wrong bundle.
    r.cell = 64;
    EXPECT_EQ(r.errorText(bag), 1818);
    r.mode = 3;
    EXPECT_EQ(r.errorText(bag), -1);
    EXPECT_EQ(r.error, 5);
}

TEST(JewelMix, BuildSendsOnceAndOnlyAfterAPassedCheck) {
    JewelMixRequest r = combine(1, 20);
    TxPacket out;
    EXPECT_TRUE(r.validate(bagWith(462, 20)));
    ASSERT_TRUE(r.build(out));
    // After the mode and the kind, the last byte carries the bundle size as a step, not as a
    // count: 20 jewels go out as 1.
    EXPECT_EQ(out.bytes, (std::vector<uint8_t>{0xC1, 0x06, 0xBC, 0x00, 0x01, 0x01}));
    EXPECT_FALSE(out.encrypt);
    EXPECT_TRUE(r.sent);
    // The first build set the sent flag, and that flag stops a second frame from the same record.
    EXPECT_FALSE(r.build(out));

    r = combine(0, 30);
    EXPECT_FALSE(r.validate(bagWith(461, 3)));
    EXPECT_FALSE(r.build(out));

    // A dissolve built from cell 5 carries slot 17, and keeps it.
    r = JewelMixRequest{};
    r.mode = 1;
    r.kind = 0;
    r.cell = 5;
    r.level = 3;
    std::map<int32_t, Item> bag;
    bag[17] = makeItem(414, 3);
    EXPECT_TRUE(r.validate(bag));
    ASSERT_TRUE(r.build(out));
    // The dissolve frame is one byte longer: mode 1, kind 0, level 3, then the bag slot, 12 + 5 =
    // 17.
    EXPECT_EQ(out.bytes, (std::vector<uint8_t>{0xC1, 0x07, 0xBC, 0x01, 0x00, 0x03, 17}));
    EXPECT_EQ(r.cell, 17);
}

TEST(JewelMix, StepBackByMode) {
    JewelMixRequest r = combine(1, 20);
    r.sent = true;
    r.error = 2;
    EXPECT_EQ(r.stepBack(), 162);
    EXPECT_FALSE(r.sent);
    EXPECT_EQ(r.error, 0);
    // Going back clears the kind, the error and the sent flag but keeps the count. Only an unknown
    // mode, as below, resets the whole record.
    EXPECT_EQ(r.kind, -1);
    EXPECT_EQ(r.count, 20);
    r.mode = 1;
    EXPECT_EQ(r.stepBack(), 164);
    r.mode = 7;
    r.cost = 5;
    EXPECT_EQ(r.stepBack(), 0);
    EXPECT_EQ(r, JewelMixRequest{});
}

TEST(JewelMix, BundleListKeepsTheLastRowsInView) {
    JewelMixList list;
    for (int32_t cell = 20; cell > 10; --cell) EXPECT_TRUE(list.add(cell, cell % 16));
    // Eight rows are visible, so adding the tenth row scrolls to 10 - 8 = 2 and the newest rows
    // stay in view.
    EXPECT_EQ(list.scroll, 2);
    ASSERT_EQ(list.pairs.size(), 10u);
    EXPECT_EQ(list.pairs.front().cell, 11);  // sorted by cell
    EXPECT_EQ(list.pairs.back().cell, 20);
    EXPECT_FALSE(list.add(15, 0));  // already listed
    EXPECT_FALSE(list.add(65, 0));
    list.selection = 3;
    EXPECT_TRUE(list.add(64, 0));
    // A successful add drops the selection, because the sorted insert can move rows under it.
    // Eleven rows then scroll to 3.
    EXPECT_EQ(list.selection, 0);
    EXPECT_EQ(list.scroll, 3);
    list.clear();
    EXPECT_TRUE(list.pairs.empty());
    EXPECT_EQ(list.scroll, 0);

    std::map<int32_t, Item> bag;
    bag[12 + 9] = makeItem(415, 0x13);
    bag[12 + 2] = makeItem(415, 1);
    bag[12 + 4] = makeItem(414, 1);
    list.fill(bag, 1);
    // Only the low four bits of the item's level count, so 0x13 is listed as level 3. fill
    // replaces the old rows and sorts by cell.
    EXPECT_EQ(list.pairs, (std::vector<client::JewelBundle>{{2, 1}, {9, 3}}));
    list.fill(bag, 0);
    EXPECT_EQ(list.pairs, (std::vector<client::JewelBundle>{{4, 1}}));

    // A list built from a bag of ten bundles starts at its first row; the
    // view moves by rows and keeps eight rows filled.
    for (int32_t cell = 0; cell < 10; ++cell) bag[12 + cell] = makeItem(414, 0);
    list.fill(bag, 0);
    ASSERT_EQ(list.pairs.size(), 10u);
    EXPECT_EQ(list.scroll, 0);
    list.scrollBy(1);
    EXPECT_EQ(list.scroll, 1);
    list.scrollBy(5);
    // Moves are clamped to 0..2 for ten rows, so 1 + 5 stops at 2, and -9 further down stops at 0.
    EXPECT_EQ(list.scroll, 2);
    list.scrollBy(-1);
    EXPECT_EQ(list.scroll, 1);
    list.scrollBy(-9);
    EXPECT_EQ(list.scroll, 0);
    // The loop above overwrote cells 2 and 9, which held the two 415 bundles.
    list.fill(bag, 1);  // none: nothing to move
    list.scrollBy(1);
    EXPECT_EQ(list.scroll, 0);
}

TEST(JewelMix, BagHelpers) {
    std::map<int32_t, Item> bag;
    bag[12] = makeItem(461);
    bag[13] = Item{};
    bag[2] = makeItem(5);
    ASSERT_NE(rules::bagItemAt(bag, 0), nullptr);
    EXPECT_EQ(rules::bagItemAt(bag, 0)->index, 461);
    // Slot 13 is in the map but holds an empty item, which reads the same as a missing slot.
    EXPECT_EQ(rules::bagItemAt(bag, 1), nullptr);
    EXPECT_EQ(rules::bagItemAt(bag, 2), nullptr);
    // Only slot 12 takes up room: slot 13 is empty and slot 2 lies before the bag, so 64 - 1 = 63.
    EXPECT_EQ(client::freeBagCells(bag, {}), 63);
}

TEST(JewelMix, PlainFormatFiller) {
    struct Case {
        const char* format;
        std::vector<std::string> args;
        const char* out;
    };
    // Arguments replace %s and %d in order, and placeholders without an argument stay as they are.
    // A doubled percent sign is no escape: in %%s the first sign is copied and the %s after it is
    // filled.
    const Case cases[] = {
        {"combinar %s de %d?", {"Joia", "20"}, "combinar Joia de 20?"},
        {"custo %d zen", {}, "custo %d zen"},
        {"a %s b %s", {"x"}, "a x b %s"},
        {"100%", {"x"}, "100%"},
        {"%x %s", {"y"}, "%x y"},
        {"%%s", {"z"}, "%z"},
    };
    for (const Case& c : cases) EXPECT_EQ(client::fillPlainFormatArgs(c.format, c.args), c.out) << c.format;
}

TEST(JewelMix, AnswersOfTheServer) {
    struct Case {
        int32_t mode, result;
        std::vector<int> ids;
        bool step;
    };
    // Result 1 is the one that moves on, without a text, in both modes. Codes without an entry
    // give neither a text nor a step.
    const Case cases[] = {
        {1, 0, {1800, 1816, 858}, false}, {1, 5, {1800, 1816, 858}, false}, {1, 1, {}, true},
        {1, 6, {1812}, false},            {1, 7, {1815}, false},            {1, 8, {1811}, false},
        {1, 9, {}, false},                {0, 3, {1801, 1816, 858}, false}, {0, 1, {}, true},
        {0, 4, {1817}, false},            {0, 5, {1811}, false},            {0, 6, {}, false},
        {2, 0, {}, false},
    };
    for (const Case& c : cases) {
        const client::JewelAnswer a = client::jewelAnswer(c.mode, c.result);
        EXPECT_EQ(a.textIds, c.ids) << c.mode << " " << c.result;
        EXPECT_EQ(a.step, c.step) << c.mode << " " << c.result;
        EXPECT_EQ(a.showResult, !c.ids.empty()) << c.mode << " " << c.result;
        EXPECT_EQ(a.chatKind, 1);
    }
}

}  // namespace
}  // namespace ovira
