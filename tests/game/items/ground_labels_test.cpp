// Labels of items on the ground: the colour by level and marks, the order
// of the marks, set items, zen piles, the boxes and event items with names
// of their own, what missing lookups leave, and the maps that hide labels.
#include <gtest/gtest.h>

#include <string>

#include "game/items/ground_labels.h"

namespace ovira {
namespace {

using client::pointer::Label;
using client::pointer::Names;

// Colours written out: each channel rounded half away from zero.
constexpr uint32_t kGrey = 0xFFB3B3B3u;       // 0.7
constexpr uint32_t kLightGrey = 0xFFE6E6E6u;  // 0.9
// The bytes run alpha, blue, green, red from high to low, while the triples on the right start
// with red. Here 0.2 x 255 = 51 = 0x33 is blue, 0.5 x 255 = 127.5 rounds up to 0x80 for green, and
// 1.0 gives 0xFF for red in the lowest byte.
constexpr uint32_t kOrange = 0xFF3380FFu;     // 1.0, 0.5, 0.2
constexpr uint32_t kBlue = 0xFFFFB366u;       // 0.4, 0.7, 1.0
constexpr uint32_t kGold = 0xFF1ACCFFu;       // 1.0, 0.8, 0.1
constexpr uint32_t kMagenta = 0xFFFF1AFFu;    // 1.0, 0.1, 1.0
constexpr uint32_t kExcellent = 0xFF80FF1Au;  // 0.1, 1.0, 0.5
constexpr uint32_t kSetGreen = 0xFF00FF00u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlack = 0xFF000000u;

// Lookups that show what was asked: game texts as [number], items as I,
// skills as S, monsters as M and the index.
Names showingNames() {
    Names names;
    // The fallback text is dropped here, so a [number] in an expected label proves which text was
    // asked for. The fallbacks themselves show up in the test that passes an empty Names.
    names.text = [](int number, const std::string&) { return "[" + std::to_string(number) + "]"; };
    names.itemName = [](int index) { return "I" + std::to_string(index); };
    names.skillName = [](int id) { return "S" + std::to_string(id); };
    names.monsterName = [](int index) { return "M" + std::to_string(index); };
    // The trailing space belongs to the set name, because the label puts it straight before the
    // item name, as in "Conj I5 +9". An item whose set is 0 gets an empty string.
    names.setName = [](const Item& item) { return item.set != 0 ? std::string("Conj ") : std::string(); };
    return names;
}

// The order of the fields matters, because the cases fill them by position: {5, 2, 1, 1, 2} is
// item 5 at level 2 with skill, luck and option 2. Fields left out keep the defaults below, so {}
// is a plain item 5 at level 0.
struct LabelItem {
    int32_t index = 5;
    int16_t level = 0;
    uint8_t skill = 0, luck = 0;
    int16_t option = 0;
    int32_t excellent = 0, set = 0;
};

// Fields of Item that LabelItem lacks keep whatever Item gives them by default, so the cases
// cannot vary them.
Item itemOf(const LabelItem& f) {
    Item item;
    item.index = f.index;
    item.level = f.level;
    item.skill = f.skill;
    item.luck = f.luck;
    item.option = f.option;
    item.excellent = f.excellent;
    item.set = f.set;
    return item;
}

struct LabelCase {
    const char* what;
    LabelItem item;
    Label want;
};

// Takes a pointer range so that tables of different lengths share one loop. The zen flag is off
// and the amount is 0 here, so zen piles need calls of their own. A failed EXPECT_EQ does not stop
// the loop, and the trace names the case that differed.
void checkLabels(const LabelCase* begin, const LabelCase* end, const Names& names) {
    for (const LabelCase* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->what);
        EXPECT_EQ(client::pointer::itemLabel(itemOf(c->item), false, 0, names), c->want);
    }
}

TEST(ItemLabel, OrdinaryItemsColourByLevelMarksAndSets) {
    // An unmarked item takes its colour from the level: grey at 0, light grey at 1 and 2, orange
    // at 3, blue at 5, gold at 7. A mark overrides the low levels, so +2 with marks is blue. Bit
    // 0x40 of the excellent field counts as an option mark and does not bring the excellent
    // colour. The set item also carries excellent 2 at +9, and the set's green still wins.
    const LabelCase cases[] = {
        {"+0", {}, {"I5", kGrey, kBlack, 0}},
        {"+1", {5, 1}, {"I5 +1", kLightGrey, kBlack, 0}},
        {"+2", {5, 2}, {"I5 +2", kLightGrey, kBlack, 0}},
        {"+3", {5, 3}, {"I5 +3", kOrange, kBlack, 0}},
        {"+5", {5, 5}, {"I5 +5", kBlue, kBlack, 0}},
        {"+7", {5, 7}, {"I5 +7", kGold, kBlack, 0}},
        {"+0 luck", {5, 0, 0, 1}, {"I5[178]", kBlue, kBlack, 0}},
        {"+0 skill", {5, 0, 1}, {"I5[176]", kBlue, kBlack, 0}},
        {"+0 option", {5, 0, 0, 0, 1}, {"I5[177]", kBlue, kBlack, 0}},
        {"option bit of the excellent byte", {5, 0, 0, 0, 0, 0x40}, {"I5[177]", kBlue, kBlack, 0}},
        {"marks in order", {5, 2, 1, 1, 2}, {"I5 +2[176][177][178]", kBlue, kBlack, 0}},
        {"excellent +9", {5, 9, 0, 0, 0, 1}, {"I5 +9", kExcellent, kBlack, 0}},
        {"excellent wings keep the level colour", {387, 0, 0, 0, 0, 1}, {"I387", kGrey, kBlack, 0}},
        {"item 409", {409}, {"I409", kGold, kBlack, 0}},
        {"item 19", {19, 3}, {"I19 +3", kMagenta, kBlack, 0}},
        {"set item", {5, 9, 0, 0, 0, 2, 5}, {"Conj I5 +9", kSetGreen, 0xFFC83C3Cu, 1}},
        {"knight's skill item", {419, 0, 1}, {"I419[176] +[179]", kBlue, kBlack, 0}},
        {"extension item", {600, 4}, {"I600 +4", kOrange, kBlack, 0}},
    };
    checkLabels(std::begin(cases), std::end(cases), showingNames());
}

// The flag decides what is a pile, not the index. The flagged item is number 5 at level 4, yet the
// label takes the name of 463 and drops the level. The unflagged call passes the same 1500, which
// must not appear.
TEST(ItemLabel, ZenPilesShowTheirAmount) {
    const Names names = showingNames();
    Item pile = itemOf({5, 4});
    EXPECT_EQ(client::pointer::itemLabel(pile, true, 1500, names), (Label{"I463 1500", kGold, kBlack, 0}));
    // Without the zen flag, the zen item shows its level.
    EXPECT_EQ(client::pointer::itemLabel(itemOf({463, 3}), false, 1500, names), (Label{"I463 3", kGold, kBlack, 0}));
}

TEST(ItemLabel, BoxesByLevelAndSkillMark) {
    // A box with a fixed text at its level loses its own name; other levels fall back to the
    // ordinary rules, as 436 +2 does with its light grey. The number shown need not be the level:
    // 459 +10 reads +3. The skill mark can change only the colour (427 +1), pick another text (459
    // +1), or lead back to the ordinary label (459 +8 and 435 +0).
    const LabelCase cases[] = {
        {"427 +1", {427, 1}, {"[1462]", kWhite, kBlack, 0}},
        {"427 +1 skill", {427, 1, 1}, {"[1462]", kGold, kBlack, 0}},
        {"427 +0", {427, 0}, {"[1416]", kGold, kBlack, 0}},
        {"430 +1", {430, 1}, {"[1235]", kGold, kBlack, 0}},
        {"430 +0", {430, 0}, {"I430", kGold, kBlack, 0}},
        {"436 +0", {436, 0}, {"[925]", kGold, kBlack, 0}},
        {"436 +1", {436, 1}, {"[922]", kGold, kBlack, 0}},
        {"436 +3", {436, 3}, {"[929]", kGold, kBlack, 0}},
        {"436 +2", {436, 2}, {"I436 +2", kLightGrey, kBlack, 0}},
        {"457 +1", {457, 1}, {"[108]", kWhite, kBlack, 0}},
        {"459 +1", {459, 1}, {"[105]", kWhite, kBlack, 0}},
        {"459 +2", {459, 2}, {"[106]", kGold, kBlack, 0}},
        {"459 +3", {459, 3}, {"[107]", kWhite, kBlack, 0}},
        {"459 +4", {459, 4}, {"[116] +4", kWhite, kBlack, 0}},
        {"459 +5", {459, 5}, {"[109]", kWhite, kBlack, 0}},
        {"459 +6", {459, 6}, {"[110]", kWhite, kBlack, 0}},
        {"459 +7", {459, 7}, {"[111]", kGold, kBlack, 0}},
        {"459 +10", {459, 10}, {"[115] +3", kWhite, kBlack, 0}},
        {"459 +13", {459, 13}, {"[118]", kGold, kBlack, 0}},
        {"459 +0", {459, 0}, {"I459", kGrey, kBlack, 0}},
        {"459 +1 skill", {459, 1, 1}, {"[116] +1", kWhite, kBlack, 0}},
        {"459 +8 skill", {459, 8, 1}, {"I459 +8[176]", kGold, kBlack, 0}},
        {"468 +3", {468, 3}, {"[116] +3", kWhite, kBlack, 0}},
        {"468 +6", {468, 6}, {"[1845]", kWhite, kBlack, 0}},
        {"469 +2", {469, 2}, {"[810]", kGold, kBlack, 0}},
        {"469 +3", {469, 3}, {"[1290]", kGold, kBlack, 0}},
        {"471 +1", {471, 1}, {"[906]", kGold, kBlack, 0}},
        {"472 +1", {472, 1}, {"[907]", kGold, kBlack, 0}},
        {"435 +0", {435, 0}, {"I170", kMagenta, kBlack, 0}},
        {"435 +2 luck", {435, 2, 0, 1}, {"I146[178]", kMagenta, kBlack, 0}},
        {"435 +0 skill", {435, 0, 1}, {"I435[176]", kBlue, kBlack, 0}},
    };
    checkLabels(std::begin(cases), std::end(cases), showingNames());

    // 435 at level 1 reads exactly like item 19 at level 0.
    const Names names = showingNames();
    // Both items also carry luck and option 1, so whatever these add must agree as well, and the
    // level of 435 must leave no trace.
    EXPECT_EQ(client::pointer::itemLabel(itemOf({435, 1, 0, 1, 1}), false, 0, names),
              client::pointer::itemLabel(itemOf({19, 0, 0, 1, 1}), false, 0, names));
}

TEST(ItemLabel, EventItemsAndBundlesByName) {
    // Names can come from a different lookup than the item's own: 395 +3 asks for a skill, 426 for
    // a monster chosen by level, and bundles 414 and 415 borrow the names of 461 and 462. Levels
    // without an entry, such as 460 +3 and 426 +6, return to the ordinary name and colour.
    const LabelCase cases[] = {
        {"399", {399}, {"I399", kGold, kBlack, 0}},
        {"461", {461, 2}, {"I461", kGold, kBlack, 0}},
        {"bundle 414", {414, 2}, {"I461", kGold, kBlack, 1}},
        {"bundle 415", {415}, {"I462", kGold, kBlack, 1}},
        {"460 +0", {460, 0}, {"[100]", kGold, kBlack, 0}},
        {"460 +2", {460, 2}, {"[104]", kGold, kBlack, 0}},
        {"460 +3", {460, 3}, {"I460 +3", kOrange, kBlack, 0}},
        {"431 +0", {431, 0}, {"[168] I431", kGold, kBlack, 0}},
        {"431 +3", {431, 3}, {"[166] I431", kGold, kBlack, 0}},
        {"447 +1", {447, 1}, {"[1214] I447", kGold, kBlack, 0}},
        {"466 +2", {466, 2}, {"I466 +2", kGold, kBlack, 1}},
        {"395 +3", {395, 3}, {"S33 [102]", kGold, kBlack, 0}},
        {"426 +2", {426, 2}, {"M14 [103]", kGold, kBlack, 0}},
        {"426 +5", {426, 5}, {"M41 [103]", kGold, kBlack, 0}},
        {"426 +6", {426, 6}, {"I426 +6", kBlue, kBlack, 0}},
        {"455 +1", {455, 1}, {"[1414]", kGold, kBlack, 0}},
        {"423 +0", {423, 0}, {"[1460]", kGold, kBlack, 0}},
    };
    checkLabels(std::begin(cases), std::end(cases), showingNames());
}

TEST(ItemLabel, MissingLookupsLeaveTheirPartsEmptyAndTextsTheirFallbacks) {
    // The separators stay when a name is empty, hence the leading space in " +2+Luck" and the
    // trailing one in "Vitalidade ". The string with \xC3\xA7 is split in two because the
    // following "a" would otherwise be read as another hex digit. An item with a set value keeps
    // the set colours even though no set name is found.
    const LabelCase cases[] = {
        {"+2 luck", {5, 2, 0, 1}, {" +2+Luck", kBlue, kBlack, 0}},
        {"459 +10", {459, 10}, {"Caixa +3", kWhite, kBlack, 0}},
        {"426 +0", {426, 0}, {" Anel de transformação", kGold, kBlack, 0}},
        {"431 +1", {431, 1}, {"Vitalidade ", kGold, kBlack, 0}},
        {"431 +3", {431, 3}, {"For\xC3\xA7" "a ", kGold, kBlack, 0}},
        {"set byte without a set table", {5, 0, 0, 0, 0, 0, 1}, {"", kSetGreen, 0xFFC83C3Cu, 1}},
        {"knight's skill item", {419, 0, 1}, {"+Skill +Skill especial para Cavaleiro", kBlue, kBlack, 0}},
    };
    checkLabels(std::begin(cases), std::end(cases), Names{});
    EXPECT_EQ(client::pointer::itemLabel(Item{}, true, 1500, Names{}).text, " 1500");
}

TEST(HideGroundLabels, OnMaps18To23ForEveryoneButOneName) {
    struct Case {
        int32_t map;
        const char* name;
        bool hidden;
    };
    // 17 and 24 sit just outside the inclusive range. The exempt name must match in full and in
    // case: a capital letter or one extra character still hides the labels.
    const Case cases[] = {{20, "holvan", false}, {20, "Holvan", true}, {20, "holvanx", true}, {18, "Ana", true},
                          {23, "Ana", true},     {17, "Ana", false},   {24, "Ana", false}};
    for (const Case& c : cases) EXPECT_EQ(client::hideGroundLabels(c.map, c.name), c.hidden) << c.map << c.name;
}

}  // namespace
}  // namespace ovira
