// The character window's derived numbers: the full-armour test, the damage
// shown for the hands held, and the master experience percentage.
#include <gtest/gtest.h>

#include "game/items/character_lines.h"

namespace {

using ovira::calc::StatInput;
using ovira::calc::Stats;

// Fills only the slots named and leaves the class at its default, so tests that depend on the
// class set it afterwards. The durability of 20 matters because an item at 0 counts as broken.
StatInput wearing(std::initializer_list<std::pair<int, int>> slots) {
    StatInput in;
    for (const auto& [slot, index] : slots) {
        in.worn[static_cast<size_t>(slot)].index = index;
        in.worn[static_cast<size_t>(slot)].durability = 20;
    }
    return in;
}

TEST(CharacterLines, FullArmourOfOneKind) {
    struct Case {
        const char* what;
        StatInput in;
        int cls;
        bool full;
    };
    // Kinds by index & 31: helm 7*32+20, armour 8*32+20 ... all number 20.
    const StatInput knight = wearing({{2, 244}, {3, 276}, {4, 308}, {5, 340}, {6, 372}});
    // A copy in which nothing but the durability of slot 5 differs, so the row shows that a broken
    // piece spoils the set even with the right index.
    StatInput broken = knight;
    broken.worn[5].durability = 0;
    // Index 309 is 9 * 32 + 21, one number off the rest. The last row is a matching set, since
    // 280, 312, 344 and 376 are all number 24, and is still refused: class 3 may go without the
    // helm but accepts only certain armours.
    const Case cases[] = {
        {"one kind", knight, 1, true},
        {"a broken glove", broken, 1, false},
        {"another pants", wearing({{2, 244}, {3, 276}, {4, 309}, {5, 340}, {6, 372}}), 1, false},
        {"no helm", wearing({{3, 276}, {4, 308}, {5, 340}, {6, 372}}), 1, false},
        {"class 3 without helm", wearing({{3, 276}, {4, 308}, {5, 340}, {6, 372}}), 3, true},
        {"class 3 with another armour", wearing({{3, 280}, {4, 312}, {5, 344}, {6, 376}}), 3, false},
    };
    for (const Case& c : cases) EXPECT_EQ(ovira::calc::fullSetWorn(c.in, c.cls), c.full) << c.what;
}

TEST(CharacterLines, ShownDamageByHands) {
    // The first pair belongs to the right hand and the second to the left. They differ so much
    // that a mix-up shows at once.
    Stats stats;
    stats.damageMin = 100;
    stats.damageMax = 200;
    stats.damageMin2 = 40;
    stats.damageMax2 = 60;
    StatInput two = wearing({{0, 3}, {1, 5}});
    two.cls = 1;
    // With two weapons each hand gives 55 %: 40 and 100 become 22 and 55, 60 and 200 become 33 and
    // 110. The flag reports this two-weapon case.
    EXPECT_EQ(ovira::calc::shownDamage(two, stats), (ovira::calc::ShownDamage{22 + 55, 33 + 110, true}));
    // Index 192 is 6 * 32, a shield, so the right range is shown whole and unflagged.
    StatInput shield = wearing({{0, 3}, {1, 192}});
    shield.cls = 1;
    EXPECT_EQ(ovira::calc::shownDamage(shield, stats), (ovira::calc::ShownDamage{100, 200, false}));
    // A bow in the left hand shows the left range; the timed state adds 15.
    StatInput bow = wearing({{1, 130}});
    // Slot 0 is empty and the bow lies in slot 1: 40 + 15 and 60 + 15.
    bow.cls = 2;
    bow.stateBits = 2;
    EXPECT_EQ(ovira::calc::shownDamage(bow, stats), (ovira::calc::ShownDamage{55, 75, false}));
    // The weapon lifted from the right hand still counts.
    StatInput lifted = wearing({{1, 5}});
    // Slot 0 is empty because its weapon hangs on the cursor. heldSlot says where it came from,
    // which lets the pair still be recognised.
    lifted.cls = 3;
    lifted.heldSlot = 0;
    lifted.heldItem.index = 3;
    EXPECT_TRUE(ovira::calc::shownDamage(lifted, stats).flagged);
}

TEST(CharacterLines, MasterPercentAndStaffShare) {
    // The arguments are the current value, the next goal and the start of the level: (150 - 100) /
    // (200 - 100). Values outside that span are held at 0 and 100.
    EXPECT_DOUBLE_EQ(ovira::calc::masterPercent(150, 200, 100), 50.0);
    EXPECT_DOUBLE_EQ(ovira::calc::masterPercent(50, 200, 100), 0.0);
    EXPECT_DOUBLE_EQ(ovira::calc::masterPercent(500, 200, 100), 100.0);
    EXPECT_DOUBLE_EQ(ovira::calc::masterPercent(5, 100, 100), 100.0);  // next not above start
    // 25 % of 300. The second argument is the share lost to wear, so 0.5 leaves 37.5 in the next
    // check.
    EXPECT_EQ(ovira::calc::staffBonus(25, 0.0f, 300), 75);
    EXPECT_EQ(ovira::calc::staffBonus(25, 0.5f, 300), 37);  // truncated
    EXPECT_EQ(ovira::calc::staffBonus(0, 0.0f, 300), 0);
    // The initialiser relies on the order of the fields in Stats: 10 and 20 must land in magicMin
    // and magicMax. The results are 10 + 30 + 5 and 20 + 45 + 5, so the skill's 30 counts one and
    // a half times in the maximum.
    const ovira::calc::MagicRange magic = ovira::calc::skillMagicDamage(Stats{0, 0, 0, 0, 10, 20}, 30, 5);
    EXPECT_EQ(magic, (ovira::calc::MagicRange{45, 70}));
}

}  // namespace
