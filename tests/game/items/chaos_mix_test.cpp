// The chaos box rules: box value, the classic and later classification,
// program filter, result size, rates, titles and sparkles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/items/chaos_mix.h"
#include "support/test_world.h"

namespace ovira {
namespace {

using chaos::Box;
using chaos::ChaosView;
using test::makeItem;

// Feature levels handed to classifyBox and mixRates, chosen to lie on either side of the points
// where the rules change. The switch is not at one common level: kind 4 already takes its later
// rate at kClassic + 1, while a +17 raise is still refused at level 17 and accepted at 20.
constexpr int32_t kClassic = 15;
constexpr int32_t kLater = 20;

// The items of these tests: the option field stands for an additional
// option (code 80), the luck byte for the luck option (code 84); the value is
// the durability in thousands of zen; wings 384..390 are 3 x 2.
chaos::CellInfo testCell(const Item& item) {
    // Fields left unset here keep the CellInfo defaults, so an item outside the wing range is
    // measured with the default width and height.
    chaos::CellInfo info;
    // Only the presence of an option is passed on, with a fixed 4. A test that needs the size of
    // the option, such as the great plume ones, depends on the item's own option field.
    if (item.option > 0) info.options.push_back({80, 4});
    if (item.luck) info.options.push_back({84, 1});
    // Widened before the multiplication so that the product is formed in 64 bits. A durability of
    // 8000 stands for 8,000,000.
    info.value = static_cast<int64_t>(item.durability) * 1000;
    // The comma joins both assignments into one statement, so both belong to the condition.
    if (item.index >= 384 && item.index <= 390) info.width = 3, info.height = 2;
    return info;
}

// Works on its own copy, so shared constants can be passed in. The luck byte is always
// overwritten, and leaving out the argument clears it.
Item withOption(Item item, int16_t option, uint8_t luck = 0) {
    item.option = option;
    item.luck = luck;
    return item;
}

// Places the items in consecutive slots from 0 upwards, one slot each whatever their size. The
// list must not be longer than the box, because the slot number is not checked.
Box boxOf(const std::vector<Item>& items) {
    Box box;
    int32_t slot = 0;
    for (const Item& item : items) box[slot++] = item;
    return box;
}

std::vector<Item> repeat(const Item& item, int count) { return std::vector<Item>(static_cast<size_t>(count), item); }

// Keeps the order of the parts, so the slot an item gets in boxOf follows from its place in the
// list. A single item is written as a one-element list, as in {mixingGem}.
std::vector<Item> join(std::initializer_list<std::vector<Item>> parts) {
    std::vector<Item> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST(ChaosMix, BoxValueCountsOnlyWithAMixingGem) {
    // The four jewels have fixed prices inside boxValue. The sword is there for the callback,
    // which reads its durability of 123.
    const Box valuable = boxOf({makeItem(461), makeItem(462), makeItem(464), makeItem(470), makeItem(5, 0, 123)});
    const auto value = [](const Item& item) { return static_cast<int64_t>(item.durability); };
    EXPECT_EQ(chaos::boxValue(valuable, value), 0);
    Box withChaos = valuable;
    // Slot 9 leaves slots 5 to 8 empty, so the scan has to go on past gaps to find the gem.
    withChaos[9] = makeItem(399);
    // Five fixed amounts, 1,110,000 in all, for the four jewels and the added gem, plus 123 from
    // the callback. The gem therefore both unlocks the sum and counts in it.
    EXPECT_EQ(chaos::boxValue(withChaos, value), 40'000 + 100'000 + 70'000 + 450'000 + 450'000 + 123);
    // Without a callback just the 123 disappears: the fixed prices do not pass through it, and a
    // null callback is allowed.
    EXPECT_EQ(chaos::boxValue(withChaos, nullptr), 40'000 + 100'000 + 70'000 + 450'000 + 450'000);
    EXPECT_EQ(chaos::boxValue({}, value), 0);
}

TEST(ChaosMix, ClassificationTable) {
    const Item mixingGem = makeItem(399);
    const Item bless = makeItem(461);
    const Item soul = makeItem(462);
    // Level 4 and an excellent option let a sword add its worth to a wing mix;
    // GreatPlumeRefusesAStrayItem shows that the same kind of item at +3 spoils the box.
    const Item excellentSword = makeItem(5, 4, 10'000, 1);  // worth 10,000,000
    // One box and the complete view expected of it. The trailing defaults are expectations too: a
    // row that leaves them out asserts that the recipe does not touch those fields.
    struct Case {
        const char* what;
        std::vector<Item> items;
        int32_t featureLevel;
        int64_t heroLevel;
        int32_t kind;
        // One more than the level of the pieces: pieces of level 3 give ticket 4, pieces of level
        // 0 give ticket 1. It stays 0 when the levels differ.
        int32_t ticketLevel = 0;
        int32_t wingRate = 0;
        uint8_t luck = 0;
        // Filled only for raises from +13 upwards, with the level before the raise. The raises of
        // +9 to +12 have a kind of their own and leave it at -1.
        int32_t plusLevel = -1;
    };
    // A negative kind means that the recipe was recognised but refused: -2 and -8 for pieces of
    // different levels, -24 for a hero below level 10. A box that fits no recipe gives 0. The
    // raises want equal numbers of bless and soul jewels: 1 each at +9, 2 at +10, 3 at +11, 4 at
    // +12, 5 at +13, 6 at +14 and 7 at +17. Item 4790 is part of the +17 recipe but spoils the one
    // at +13, so surplus items are not ignored.
    const Case cases[] = {
        {"empty", {}, kClassic, 50, 0},
        {"empty, later", {}, kLater, 50, 0},
        {"abismo pieces of two levels", {makeItem(465, 2), makeItem(466, 3), mixingGem}, kClassic, 50, -2},
        {"abismo pieces of level 3", {makeItem(465, 3), makeItem(466, 3), mixingGem}, kClassic, 50, 2, 4},
        {"cidadela pieces of level 0", {makeItem(432), mixingGem, makeItem(433)}, kClassic, 50, 8, 1},
        {"cidadela pieces of two levels", {makeItem(432, 1), mixingGem, makeItem(433)}, kClassic, 50, -8},
        {"cape at hero level 9",
         {makeItem(384, 0, 4000), makeItem(430, 1), mixingGem, excellentSword, excellentSword}, kClassic, 9, -24, 0,
         90},
        {"cape at hero level 10",
         {makeItem(384, 0, 4000), makeItem(430, 1), mixingGem, excellentSword, excellentSword}, kClassic, 10, 24, 0,
         90},
        // 40,000,000 / 40,000 is 1000 already: the rate stops at 90. With
        // small values: 200,000 / 40,000 + 8,000,000 / 4,000,000 = 7.
        {"second wings", {makeItem(385, 0, 8000), makeItem(430), mixingGem, makeItem(7, 4, 200, 2)}, kClassic, 1, 7,
         0, 7},
        {"feather of level 1 without chaos is no mix", {makeItem(384), makeItem(430, 1), bless}, kClassic, 50, 0},
        {"raise +9 with luck", {withOption(makeItem(5, 9), 0, 1), mixingGem, bless, soul}, kClassic, 50, 3, 0, 0, 1},
        {"raise +10", join({{makeItem(5, 10), mixingGem}, repeat(bless, 2), repeat(soul, 2)}), kClassic, 50, 4},
        {"raise +11", join({{makeItem(5, 11), mixingGem}, repeat(bless, 3), repeat(soul, 3)}), kClassic, 50, 22},
        {"raise +12", join({{makeItem(446, 12), mixingGem}, repeat(bless, 4), repeat(soul, 4)}), kClassic, 50, 23},
        {"raise +13 on a later server",
         join({{withOption(makeItem(5, 13), 0, 1), mixingGem}, repeat(bless, 5), repeat(soul, 5)}), kLater, 50, 49, 0,
         0, 1, 13},
        {"raise +13 on an older server",
         join({{makeItem(5, 13), mixingGem}, repeat(bless, 5), repeat(soul, 5)}), kClassic, 50, 0},
        {"raise +13 with the ascension jewel",
         join({{makeItem(5, 13), mixingGem, makeItem(4790)}, repeat(bless, 5), repeat(soul, 5)}), kLater, 50, 0},
        {"raise +14", join({{makeItem(5, 14), mixingGem}, repeat(bless, 6), repeat(soul, 6)}), kLater, 50, 50, 0, 0, 0,
         14},
        {"raise +17 beyond 15",
         join({{makeItem(5, 17), mixingGem, makeItem(4790)}, repeat(bless, 7), repeat(soul, 7)}), kLater, 50, 51, 0, 0,
         0, 17},
        {"raise +17 at the top level",
         join({{makeItem(5, 17), mixingGem, makeItem(4790)}, repeat(bless, 7), repeat(soul, 7)}), 17, 50, 0},
        {"pegasia horns", join({{mixingGem}, repeat(makeItem(418, 0, 255), 10)}), kClassic, 50, 5},
        {"worn pegasia horns", join({{mixingGem}, repeat(makeItem(418, 0, 254), 10)}), kClassic, 50, 0},
        {"circle", {makeItem(470), mixingGem}, kClassic, 50, 6},
        {"chaos weapon", {withOption(makeItem(5, 4), 1), mixingGem, bless, makeItem(418, 0, 3)}, kClassic, 50, 1},
        {"first chaos weapon", {withOption(makeItem(70, 5), 1), mixingGem}, kClassic, 50, 11},
        {"chaos weapon spoiled by a plain item", {withOption(makeItem(5, 4), 1), mixingGem, makeItem(6)}, kClassic,
         50, 0},
        {"bless jewels alone", repeat(bless, 3), kClassic, 50, 15},
        {"soul jewels alone", repeat(soul, 2), kClassic, 50, 16},
        {"guardian jewels", join({{mixingGem, makeItem(479)}, repeat(bless, 5), repeat(soul, 5)}), kClassic, 50, 17},
        {"great plume", {makeItem(387, 9, 4000), mixingGem, makeItem(470), soul}, kLater, 50, 0},
        {"third wings",
         join({{makeItem(3147), makeItem(3148), mixingGem}, repeat(bless, 5), repeat(soul, 5), repeat(makeItem(470), 5)}),
         kLater, 50, 39},
        {"third wings with one more item",
         join({{makeItem(3147), makeItem(3148), mixingGem, makeItem(7)}, repeat(bless, 5), repeat(soul, 5),
               repeat(makeItem(470), 5)}),
         kLater, 50, 0},
    };
    for (const Case& c : cases) {
        // The view is built anew for each row, so nothing carries over from the box before.
        const ChaosView view = chaos::classifyBox(boxOf(c.items), testCell, c.heroLevel, c.featureLevel);
        // All five fields are compared in every row, which catches a recipe that sets a field
        // belonging to another one.
        EXPECT_EQ(view.kind, c.kind) << c.what;
        EXPECT_EQ(view.ticketLevel, c.ticketLevel) << c.what;
        EXPECT_EQ(view.wingRate, c.wingRate) << c.what;
        EXPECT_EQ(view.luck, c.luck) << c.what;
        EXPECT_EQ(view.plusLevel, c.plusLevel) << c.what;
    }
}

TEST(ChaosMix, GreatPlumeNeedsAStrongSecondWing) {
    // Option 1 or more at level 9 or more: the wing counts, with its value.
    const Box box = boxOf({withOption(makeItem(387, 9, 8000), 1), makeItem(399), makeItem(470), makeItem(462),
                           makeItem(7, 4, 400, 1)});
    // The wing has level 9 and option 1, the lowest values that qualify, so raising either limit
    // breaks this check.
    ChaosView view = chaos::classifyBox(box, testCell, 50, kLater);
    EXPECT_EQ(view.kind, 38);
    // 400,000 / 40,000 + 8,000,000 / 4,000,000
    EXPECT_EQ(view.plumeRate, 12);
    // An item whose extension record takes the wing's behaviour counts too.
    const auto aliased = [](const Item& item) {
        // Starts from testCell and changes the base index alone. Item 3300 lies outside 384..390,
        // so it can pass for a wing only through baseIndex 388.
        chaos::CellInfo info = testCell(item);
        if (item.index == 3300) info.baseIndex = 388;
        return info;
    };
    // No excellent item this time: the recipe is complete with the wing, the gem, the creation and
    // the soul.
    view = chaos::classifyBox(boxOf({withOption(makeItem(3300, 10), 2), makeItem(399), makeItem(470), makeItem(462)}),
                              aliased, 50, kLater);
    EXPECT_EQ(view.kind, 38);
    // The wings of 2799..2803 never do; nor does a weak wing.
    view = chaos::classifyBox(boxOf({withOption(makeItem(2800, 10), 2), makeItem(399), makeItem(470), makeItem(462)}),
                              aliased, 50, kLater);
    // Level 10 and option 2 satisfy both limits, so the refusal comes from the index alone.
    EXPECT_EQ(view.kind, 0);
    // Option 2 is enough and level 8 is one short. The "great plume" row of ClassificationTable
    // tests the other half, level 9 without an option, so each condition is shown to be needed by
    // itself.
    view = chaos::classifyBox(boxOf({withOption(makeItem(387, 8), 2), makeItem(399), makeItem(470), makeItem(462)}),
                              testCell, 50, kLater);
    EXPECT_EQ(view.kind, 0);
}

// Starts from a box that is already a valid kind 38 and adds at most one item, so a changed result
// can be put down to that item.
TEST(ChaosMix, GreatPlumeRefusesAStrayItem) {
    const Item wing = withOption(makeItem(387, 9, 8000), 1);
    struct Case {
        const char* what;
        std::vector<Item> extra;
        int32_t kind;
    };
    // The gem, the creation, the soul and the strong wing must each occur exactly once, and a
    // second one turns the mix into kind 0. The only extra accepted here is an excellent item of
    // level 4; the same item at level 3 is refused.
    const Case cases[] = {
        {"nothing more", {}, 38},
        {"an excellent +4 item adds its value", {makeItem(7, 4, 400, 1)}, 38},
        {"a plain item", {makeItem(6)}, 0},
        {"an excellent +3 item", {makeItem(7, 3, 400, 1)}, 0},
        {"a second mixing gem", {makeItem(399)}, 0},
        {"a second creation", {makeItem(470)}, 0},
        {"a second soul", {makeItem(462)}, 0},
        {"a second strong wing", {withOption(makeItem(388, 9, 8000), 1)}, 0},
    };
    for (const Case& c : cases) {
        std::vector<Item> items{wing, makeItem(399), makeItem(470), makeItem(462)};
        // The extras go behind the finished recipe, from slot 4 on. Classification must look at
        // the whole box and not stop once its parts have been found.
        items.insert(items.end(), c.extra.begin(), c.extra.end());
        EXPECT_EQ(chaos::classifyBox(boxOf(items), testCell, 50, kLater).kind, c.kind) << c.what;
    }
}

TEST(ChaosMix, ResultSizeGrowsWithTheBoxItems) {
    // Two jewels of default size do not add up: the result takes the size of the largest item, not
    // a total.
    ChaosView view = chaos::classifyBox(boxOf(repeat(makeItem(461), 2)), testCell, 1, kClassic);
    EXPECT_EQ(view.resultWidth, 1);
    // The wing comes first and the jewel second, so a smaller item further on must not shrink the
    // 3 x 2 already reached.
    view = chaos::classifyBox(boxOf({makeItem(386), makeItem(461)}), testCell, 1, kClassic);
    EXPECT_EQ(view.resultWidth, 3);
    EXPECT_EQ(view.resultHeight, 2);
    struct Case {
        int32_t kind, width, height;
    };
    // Kinds 1, 7, 11, 39, 8 and 24 have a fixed size. Kinds 3 and 0 fall back on the size gathered
    // from the box, here the 3 x 2 left by the wing.
    for (const Case& c : {Case{1, 5, 4}, Case{7, 5, 4}, Case{11, 5, 4}, Case{39, 5, 4}, Case{8, 2, 2}, Case{24, 3, 3},
                          Case{3, 3, 2}, Case{0, 3, 2}}) {
        // Only the kind is replaced. The view must still be the one classified from the wing box,
        // because the last two cases read its width and height.
        view.kind = c.kind;
        // Cleared in each pass, so a kind for which resultSize wrote nothing could not pass with
        // the numbers of the previous one.
        int32_t width = 0, height = 0;
        view.resultSize(width, height);
        EXPECT_EQ(width, c.width) << c.kind;
        EXPECT_EQ(height, c.height) << c.kind;
    }
}

TEST(ChaosMix, ProgramFilterAndAcceptedKinds) {
    // The first argument is the kind and the second the program. Programs 1 and 7 let kind 1
    // through, program 0 drops it. Kind 3 goes the other way: program 0 keeps it and program 1
    // turns it into 0.
    EXPECT_EQ(chaos::applyProgram(3, 1), 0);
    EXPECT_EQ(chaos::applyProgram(1, 1), 1);
    EXPECT_EQ(chaos::applyProgram(1, 0), 0);
    EXPECT_EQ(chaos::applyProgram(3, 0), 3);
    EXPECT_EQ(chaos::applyProgram(1, 7), 1);
    // The accepted numbers have gaps, so a range check would not do: 9, 10, 12 and 25 lie between
    // valid kinds and are refused below.
    for (int32_t kind : {1, 2, 3, 4, 5, 6, 7, 8, 11, 15, 16, 17, 22, 23, 24, 38, 39, 49, 50, 51})
        EXPECT_TRUE(chaos::isMixKind(kind)) << kind;
    // The negative kinds of classifyBox belong here: a recognised but refused recipe must not be
    // taken for a mix.
    for (int32_t kind : {0, -2, -8, -24, 9, 10, 12, 25, 52, 64}) EXPECT_FALSE(chaos::isMixKind(kind)) << kind;
}

TEST(ChaosMix, RatesTable) {
    // Six different rates, so that a wrong index shows. Tickets from 2 up read entry ticket - 2:
    // ticket 4 gives 23 and ticket 7 gives 26. Ticket 1 has no entry here and takes 60, or
    // rates.abismo on a later server.
    const std::array<int32_t, 6> vadar = {21, 22, 23, 24, 25, 26};
    chaos::Rates rates;
    // Values that differ from the classic ones, to prove that the later rows read this table.
    // Fields not set here keep their defaults, and the later kind 3 row relies on that for plus10.
    rates.abismo = 81;
    rates.cidadela = 82;
    rates.pegasia = 83;
    rates.circle = 84;
    // On a later server this is the base for kind 4: 60 without luck, and 60 + 20 = 80 held at 75
    // with it.
    rates.plus11 = 60;
    struct Case {
        const char* what;
        int32_t kind;
        int32_t ticketLevel;
        uint8_t luck;
        int32_t featureLevel;
        int64_t boxValue;
        int32_t rate;
        int64_t zen;
        int32_t plusLevel = -1;
    };
    // Luck is worth 25 in the classic rows of kinds 3, 4 and 22 (50 to 75, 45 to 70) and 20 in the
    // later ones. For kinds 1 and 11 a box value of 1,000,000 gives rate 50 and 500,000 zen, while
    // 5,000,000 stops at 100 and 1,000,000 zen. Kinds 0 and -8 yield no rate and no zen even with
    // a valuable box.
    const Case cases[] = {
        {"kind 3 with luck", 3, 0, 1, kClassic, 0, 75, 2'000'000},
        {"kind 3 without luck", 3, 0, 0, kClassic, 0, 50, 2'000'000},
        {"kind 3 later: plus10 + 20", 3, 0, 1, kLater, 0, 70, 2'000'000},
        {"kind 4 later: capped at 75", 4, 0, 1, kLater, 0, 75, 4'000'000},
        {"kind 4 with luck", 4, 0, 1, kClassic, 0, 70, 4'000'000},
        {"kind 4 without luck", 4, 0, 0, kClassic, 0, 45, 4'000'000},
        {"kind 4 one feature level past the classic one", 4, 0, 0, kClassic + 1, 0, 60, 4'000'000},
        {"kind 22 later", 22, 0, 0, kLater, 0, 45, 6'000'000},
        {"kind 23 later", 23, 0, 0, kLater, 0, 45, 8'000'000},
        {"kind 49 later", 49, 0, 0, kLater, 0, 10, 10'000'000},
        {"kind 50 later", 50, 0, 1, kLater, 0, 30, 12'000'000},
        {"kind 49 classic", 49, 0, 1, kClassic, 0, 60, 10'000'000},
        {"kind 50 classic", 50, 0, 0, kClassic, 0, 40, 12'000'000},
        {"kind 22", 22, 0, 1, kClassic, 0, 70, 8'000'000},
        {"kind 23", 23, 0, 0, kClassic, 0, 45, 16'000'000},
        {"abismo ticket 1", 2, 1, 0, kClassic, 0, 60, 100'000},
        {"abismo ticket 1 later", 2, 1, 0, kLater, 0, 81, 100'000},
        {"abismo ticket 4", 2, 4, 0, kClassic, 0, 23, 400'000},
        {"abismo ticket 7 later", 2, 7, 0, kLater, 0, 26, 1'600'000},
        {"abismo ticket 9", 2, 9, 0, kClassic, 0, 0, 1'600'000},
        {"cidadela ticket 3", 8, 3, 0, kClassic, 0, 80, 80'000},
        {"cidadela ticket 9 later", 8, 9, 0, kLater, 0, 82, 850'000},
        {"pegasia", 5, 0, 0, kClassic, 0, 70, 500'000},
        {"pegasia later", 5, 0, 0, kLater, 0, 83, 500'000},
        {"circle later", 6, 0, 0, kLater, 0, 84, 3'000'000},
        {"bless bundle", 15, 0, 0, kClassic, 0, 100, 100'000},
        {"soul bundle", 16, 0, 0, kClassic, 0, 100, 50'000},
        {"guardian", 17, 0, 0, kClassic, 0, 100, 5'000'000},
        {"third wings", 39, 0, 0, kLater, 0, 40, 15'000'000},
        {"beyond 15 at +17 with luck", 51, 0, 1, kLater, 0, 50, 18'000'000, 17},
        {"beyond 15 at +15", 51, 0, 0, kLater, 0, 40, 14'000'000, 15},
        {"no mix", 0, 0, 0, kClassic, 5'000'000, 0, 0},
        {"levels differ", -8, 0, 0, kClassic, 5'000'000, 0, 0},
        {"chaos weapon: from the box value", 1, 0, 0, kClassic, 1'000'000, 50, 500'000},
        {"chaos weapon: capped at 100", 11, 0, 0, kClassic, 5'000'000, 100, 1'000'000},
        {"cape refused: the default zen stays", -24, 0, 0, kClassic, 1'000'000, 0, 500'000},
    };
    for (const Case& c : cases) {
        ChaosView view;
        view.kind = c.kind;
        view.ticketLevel = c.ticketLevel;
        view.luck = c.luck;
        view.plusLevel = c.plusLevel;
        // The fourth argument is the state of the mix: 0 and 1 show rates, 2 stands for a result
        // already on display.
        const chaos::MixRates out = chaos::mixRates(view, c.boxValue, vadar, 0, c.featureLevel, rates);
        // The leading 1 marks the numbers as shown. It is set for kind 0 and the negative kinds as
        // well, so it does not tell whether a mix is possible.
        EXPECT_EQ(out, (chaos::MixRates{1, c.rate, c.zen})) << c.what;
        // Once a result is shown nothing is.
        EXPECT_EQ(chaos::mixRates(view, c.boxValue, vadar, 2, c.featureLevel, rates), chaos::MixRates{}) << c.what;
    }
    // The wing kinds are checked apart because the table has no column for wingRate and plumeRate.
    // The box value is 0, so the rate can only come from the view.
    ChaosView wings;
    wings.kind = 7;
    wings.wingRate = 33;
    EXPECT_EQ(chaos::mixRates(wings, 0, vadar, 1, kClassic, rates), (chaos::MixRates{1, 33, 5'000'000}));
    wings.kind = 38;
    // wingRate is still 33 from the check above, so the 44 proves that kind 38 reads plumeRate.
    wings.plumeRate = 44;
    EXPECT_EQ(chaos::mixRates(wings, 0, vadar, 0, kLater, rates), (chaos::MixRates{1, 44, 5'000'000}));
}

TEST(ChaosMix, PlusMixHelpers) {
    // 14,000,000 is the price at +15, and each level beyond adds 2,000,000: +19 costs 14 + 4 x 2 =
    // 22 million. A level below 15 is priced like 15.
    EXPECT_EQ(chaos::plusMixZen(10), 14'000'000);
    EXPECT_EQ(chaos::plusMixZen(19), 22'000'000);
    // The rate starts at 40 for +15, loses 5 per level and gains 20 with luck: +19 with luck is 40
    // - 20 + 20 = 40. It never drops below 5, as +30 shows.
    EXPECT_EQ(chaos::plusMixRate(15, false), 40);
    EXPECT_EQ(chaos::plusMixRate(19, true), 40);
    EXPECT_EQ(chaos::plusMixRate(30, false), 5);
    EXPECT_EQ(chaos::plusMixRate(15, true), 60);
}

TEST(ChaosMix, Titles) {
    // Stands in for the text table: 664 is the one text with a place for a number, and any other
    // id comes back as "t" and the id, so the expected titles show which ids were used.
    const auto lookup = [](int32_t id) {
        if (id == 664) return std::string("Item +%d");
        return "t" + std::to_string(id);
    };
    struct Case {
        int32_t kind, plusLevel;
        const char* title;
        uint32_t colour;
    };
    // The level shown is the one after the raise: kind 51 at plusLevel 17 reads +18. With
    // plusLevel -1, kinds 49, 50 and 51 fall back on +14, +15 and +15. Kinds 15 and 17 join two
    // texts with a space, while 38 and 39 carry their own text and do not use the lookup. Kind 0
    // and the refused kinds share one title in a second colour.
    const Case cases[] = {
        {3, -1, "t604", 0xFF30FFFFu},    {11, -1, "t614", 0xFF30FFFFu},    {1, -1, "t602", 0xFF30FFFFu},
        {8, -1, "t615", 0xFF30FFFFu},    {22, -1, "Item +12", 0xFF30FFFFu}, {23, -1, "Item +13", 0xFF30FFFFu},
        {49, 13, "Item +14", 0xFF30FFFFu}, {49, -1, "Item +14", 0xFF30FFFFu}, {50, -1, "Item +15", 0xFF30FFFFu},
        {51, 17, "Item +18", 0xFF30FFFFu}, {51, -1, "Item +15", 0xFF30FFFFu}, {15, -1, "t1413 t1412", 0xFF30FFFFu},
        {17, -1, "t1415 t1412", 0xFF30FFFFu}, {24, -1, "t1172", 0xFF30FFFFu}, {38, -1, "Pena do Grifo Rubro", 0xFF30FFFFu},
        {39, -1, "Asas de 3ª", 0xFF30FFFFu}, {0, -1, "t601", 0xFF3030FFu},  {-2, -1, "t601", 0xFF3030FFu},
        {-24, -1, "t601", 0xFF3030FFu},
    };
    for (const Case& c : cases) {
        const chaos::TitleSpec spec = chaos::titleSpec(c.kind, c.plusLevel);
        EXPECT_EQ(chaos::composeTitle(spec, lookup), c.title) << c.kind;
        EXPECT_EQ(spec.colour, c.colour) << c.kind;
    }
    // A one-character text keeps its "%d"; no lookup gives nothing.
    chaos::TitleSpec spec;
    // A number is set, so composeTitle has something to insert, but the text returned below is
    // shorter than the "%d" it would replace.
    spec.text = 1;
    spec.number = 5;
    EXPECT_EQ(chaos::composeTitle(spec, [](int32_t) { return std::string("%"); }), "%");
    EXPECT_EQ(chaos::composeTitle(spec, nullptr), "");
}

TEST(ChaosMix, SparkleDrawsSixNumbersInOrder) {
    // Different numbers for each draw, so a changed order of drawing moves a value to the wrong
    // field. The 0x8000 in the second one leaves no trace in the red share.
    std::vector<int> draws = {7, 0x8005, 250, 13, 21, 39};
    size_t next = 0;
    // The vector holds exactly six numbers and the index is not checked, so one more draw would
    // read past its end.
    const chaos::Sparkle s = chaos::sparkle([&] { return draws[next++]; });
    EXPECT_EQ(next, 6u);
    // The draws add to the base values seen below without a source: green 0.4 + 0.3, red 0.6 +
    // 0.5, size 5 + 3. The offsets 1 and 19 are the draws 21 and 39 less 20.
    EXPECT_FLOAT_EQ(s.green, 0.7f);
    EXPECT_FLOAT_EQ(s.red, 1.1f);
    EXPECT_FLOAT_EQ(s.turn, 1000.0f);
    EXPECT_FLOAT_EQ(s.size, 8.0f);
    EXPECT_FLOAT_EQ(s.offsetX, 1.0f);
    EXPECT_FLOAT_EQ(s.offsetY, 19.0f);
    EXPECT_FLOAT_EQ(s.blue, 0.2f);
    // A missing source is allowed and leaves the base values.
    const chaos::Sparkle none = chaos::sparkle(nullptr);
    EXPECT_FLOAT_EQ(none.green, 0.4f);
    EXPECT_FLOAT_EQ(none.red, 0.6f);
    EXPECT_FLOAT_EQ(none.size, 5.0f);
}

}  // namespace
}  // namespace ovira
