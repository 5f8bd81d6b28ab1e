// The small rules of the heads-up display and its skill cells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/hud_rules.h"
#include "support/game_rig.h"

namespace {

using namespace ovira::rules;

TEST(HudRules, CurrentSkillTakesListSlotsAndRavenCommandsOnly) {
    struct Case {
        int32_t slot;
        bool taken;
    };
    // The values sit on both sides of each limit: 0 and 63 end the list range, 120 and 123 the
    // command range. With 64, 119 and 124 a limit that is off by one shows up, and with -1 a
    // missing lower check.
    const Case cases[] = {{0, true},   {63, true},   {120, true}, {123, true},
                          {64, false}, {119, false}, {124, false}, {-1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        ovira::test::GameRig rig;
        // Slot 5 is valid but belongs to no case. A taken slot therefore shows as a change, and a
        // refused one has to leave 5 standing instead of clearing the selection.
        rig.game.worldLife.selectedSkillSlot = 5;
        rig.game.setCurrentSkill(c.slot);
        EXPECT_EQ(rig.game.worldLife.selectedSkillSlot, c.taken ? c.slot : 5);
    }
}

TEST(HudRules, BuffIconsFollowTheFixedOrderWithoutGaps) {
    // 0x100 is the bit just below the row's lowest, 0x200, so it has to give an empty list and not
    // a blank icon.
    const std::vector<BuffIcon> none = buffIcons(0x100);
    EXPECT_TRUE(none.empty());
    // Bits given out of order land in the row's order, 25 units apart.
    const std::vector<BuffIcon> icons = buffIcons(0x10000 | 0x800 | 0x200);
    // An entry holds the bit, the skill and the place. Bits that are not set take up no room:
    // 0x800 is third in the full row but second here, at 180 + 25 = 205.
    const std::vector<BuffIcon> expected = {{0x200, 75, 180}, {0x800, 64, 205}, {0x10000, 204, 230}};
    EXPECT_EQ(icons, expected);
    EXPECT_EQ(buffTextIds(204), (std::vector<int32_t>{1638, 1639, 1472}));
    EXPECT_TRUE(buffTextIds(53).empty());
}

// Each of the eight bits alone gives its own skill at the row's first place
// with that skill's tooltip lines; all eight at once keep the row's order,
// 25 units apart; no bit outside the row gives an icon.
TEST(HudRules, EveryBuffBitGivesItsOwnSkillInTheRowsOrder) {
    struct Row {
        uint32_t bit;
        int32_t skill;
        std::vector<int32_t> textIds;
    };
    const Row rows[] = {
        {0x200, 75, {1467}},   {0x400, 53, {}},       {0x800, 64, {1466}},   {0x1000, 67, {1468}},
        {0x2000, 69, {1469}},  {0x4000, 70, {1470}},  {0x8000, 203, {1471}}, {0x10000, 204, {1638, 1639, 1472}},
    };
    uint32_t all = 0;
    std::vector<BuffIcon> inOrder;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.bit);
        EXPECT_EQ(buffIcons(r.bit), (std::vector<BuffIcon>{{r.bit, r.skill, 180}}));
        EXPECT_EQ(buffTextIds(r.skill), r.textIds);
        // The size is read before the entry is added, so the first icon is expected at 180 and the
        // eighth at 180 + 25 x 7 = 355.
        inOrder.push_back({r.bit, r.skill, 180.0f + 25.0f * static_cast<float>(inOrder.size())});
        all |= r.bit;
    }
    EXPECT_EQ(buffIcons(all), inOrder);
    EXPECT_TRUE(buffIcons(~all).empty());
}

TEST(HudRules, WearLevelsByShareOfDurabilityLeft) {
    struct Case {
        int32_t durability, maximum, level;
    };
    // Shares up to 20 % give 7, up to 30 % give 6, up to 50 % give 5, and more than half gives 0.
    // A limit belongs to the more worn level, hence the pairs 20/21, 30/31 and 50/51. Zero
    // durability has level 8 to itself.
    const Case cases[] = {
        {0, 100, 8}, {20, 100, 7}, {21, 100, 6}, {30, 100, 6}, {31, 100, 5}, {50, 100, 5}, {51, 100, 0}, {200, 200, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(durabilityLevel(c.durability, c.maximum), c.level) << c.durability << "/" << c.maximum;
    }
}

TEST(HudRules, CoolDownShadeAndKeyDigitOfACell) {
    struct Shade {
        int32_t time, counter, height;
    };
    // The full shade is 36 high and follows the counter's share of the time: 36 x 50 / 100 = 18. A
    // counter of 300 would make 108 and has to stop at 36. A time of 0 has no share to compute and
    // must give 0.
    const Shade shades[] = {{100, 100, 36}, {100, 50, 18}, {100, 0, 0}, {0, 50, 0}, {100, 300, 36}};
    for (const Shade& s : shades) EXPECT_EQ(cooldownHeight(s.time, s.counter), s.height) << s.time << " " << s.counter;

    struct Digit {
        int32_t skill, binding, digit;
    };
    // Skills 120 and 124 get their digit from their own number less 119, whatever the binding.
    // Skills 113 and 10 show the binding, with 255 meaning none, while 114 and 125 show nothing
    // even with a binding of 3. No digit is -1 because 0 is a valid digit.
    const Digit digits[] = {
        {120, 255, 1}, {124, 3, 5}, {114, 3, -1}, {125, 3, -1}, {113, 3, 3}, {10, 255, -1}, {10, 0, 0},
    };
    for (const Digit& d : digits) EXPECT_EQ(cellDigit(d.skill, d.binding), d.digit) << d.skill << " " << d.binding;
}

TEST(HudRules, UnusableSkillsAndTheirEnergy) {
    struct Case {
        SkillUsability in;
        bool unusable;
    };
    // Builds an input in which nothing stands in the way, as skill 10 shows by coming out usable.
    // A later case changes one condition of it, so a wrong answer points at that condition. Skills
    // 44 and 74 are unusable even with this input.
    const auto skill = [](int32_t number) {
        SkillUsability s;
        s.skill = number;
        s.partyCount = 1;
        s.petAlive = true;
        s.mountWorn = true;
        return s;
    };
    std::vector<Case> cases = {{skill(10), false}, {skill(44), true}, {skill(74), true}};
    SkillUsability granted = skill(10);
    // Kind 2 blocks the skill until the enabling state is set. The list stores copies, so setting
    // the state afterwards leaves the case already added as it was.
    granted.kind = 2;
    cases.push_back({granted, true});
    granted.enablingState = true;
    cases.push_back({granted, false});
    SkillUsability mount = skill(47);
    mount.mountWorn = false;
    cases.push_back({mount, true});
    SkillUsability weak = skill(10);
    weak.requirementShort = true;
    cases.push_back({weak, true});
    SkillUsability alone = skill(63);
    alone.partyCount = 0;
    cases.push_back({alone, true});
    SkillUsability deadPet = skill(62);
    deadPet.petAlive = false;
    cases.push_back({deadPet, true});
    for (const Case& c : cases) EXPECT_EQ(skillUnusable(c.in), c.unusable) << c.in.skill;

    // Only the low byte of the level counts: 300 becomes 300 - 256 = 44, and 44 x 1 / 25 + 20 = 21
    // in whole numbers, where the full 300 would give 32.
    struct Energy {
        int32_t skill, levelByte, factor, energy;
    };
    // The summons' own rows, the rows that need nothing, and the skills
    // beside them that take the level formula (9 x 9 / 25 + 20 = 23).
    const Energy energies[] = {{17, 9, 9, 0},   {30, 9, 9, 30},  {36, 9, 9, 300}, {60, 9, 9, 15},
                               {47, 9, 9, 0},   {121, 9, 9, 0},  {10, 50, 10, 40}, {10, 300, 1, 21},
                               {31, 9, 9, 60},  {32, 9, 9, 90},  {33, 9, 9, 130}, {34, 9, 9, 170},
                               {35, 9, 9, 210}, {29, 9, 9, 23},  {37, 9, 9, 23},  {44, 9, 9, 0},
                               {45, 9, 9, 0},   {46, 9, 9, 0},   {50, 9, 9, 23},  {57, 9, 9, 0},
                               {58, 9, 9, 23},  {73, 9, 9, 0},   {74, 9, 9, 0},   {72, 9, 9, 23},
                               {75, 9, 9, 23},  {16, 9, 9, 23},  {62, 9, 9, 0},   {119, 9, 9, 23},
                               {120, 9, 9, 0},  {123, 9, 9, 0},  {124, 9, 9, 23}};
    for (const Energy& e : energies) {
        EXPECT_EQ(skillEnergyRequirement(e.skill, e.levelByte, e.factor), e.energy) << e.skill;
    }
}

TEST(HudRules, PickerRowsOfTwentyCentredOnTheMiddle) {
    // Cells are 32 apart around the middle, 320: three of them are 96 wide, so the row starts at
    // 320 - 48 = 272.
    std::vector<int32_t> three = {4, 9, 30};
    const std::vector<PickerEntry> few = skillPickerLayout(three);
    const std::vector<PickerEntry> expected = {{4, 272, 370, 370}, {9, 304, 370, 370}, {30, 336, 370, 370}};
    EXPECT_EQ(few, expected);

    // 25 entries fill one row of 20, which spans 20 x 32 = 640 from x 0, and leave five over.
    // Those five are not centred again, which would start them at 240; the last one stands at 4 x
    // 32 = 128.
    std::vector<int32_t> many;
    for (int32_t i = 0; i < 25; ++i) many.push_back(i);
    const std::vector<PickerEntry> rows = skillPickerLayout(many);
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_FLOAT_EQ(rows[0].x, 0);
    EXPECT_FLOAT_EQ(rows[19].x, 608);
    // The second row starts at the same left edge, higher up.
    EXPECT_EQ(rows[20], (PickerEntry{20, 0, 324, 318}));
    EXPECT_FLOAT_EQ(rows[24].x, 128);
}

TEST(HudRules, WeaponShareOfASkillsDamage) {
    struct Case {
        int32_t cls, right, left;
        bool bonus;
        DamageRange range;
    };
    // The two hands have different ranges, so the result tells which hand was used. With two
    // swords both count: (100 + 40) x 55 % = 77 and (200 + 60) x 55 % = 143. The bonus case lies
    // 15 higher at both ends, 92 and 158.
    const DamageRange rightHand{100, 200}, leftHand{40, 60};
    const Case cases[] = {
        {2, 140, 200, false, {100, 200}},  // a bow in the right hand
        {2, 143, 130, false, {40, 60}},    // arrows in the right, a bow in the left
        {0, 200, 300, false, {100, 200}},  // one staff
        {0, -1, 300, false, {40, 60}},     // nothing in the right hand
        {1, 10, 20, false, {77, 143}},     // two swords share 55 % each
        {1, 10, 20, true, {92, 158}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(weaponSkillDamage(c.cls, c.right, c.left, rightHand, leftHand, c.bonus), c.range)
            << c.cls << " " << c.right << " " << c.left;
    }
}

TEST(HudRules, SkillTipLinesByClassAndSkill) {
    // The damage line adds skill, weapon and set bonus: 20 + 5 + 1 = 26 at the low end. The high
    // end, 40, is 20 + 9 + 1 and a further 10, half of the skill's damage. Reach, mana and AG
    // appear unchanged in their lines.
    SkillTipInput in;
    in.skill = 19;
    in.cls = 1;
    in.damage = 20;
    in.weaponMin = 5;
    in.weaponMax = 9;
    in.setBonus = 1;
    in.mana = 8;
    in.ag = 3;
    in.range = 2;
    in.element = 3;
    in.combo = true;
    in.level = 220;
    const std::vector<SkillTipLine> knight = skillTipLines(in);
    const std::vector<SkillTipLine> expected = {
        {kTipSpacer, 0, 0, 0}, {kTipTitle, 0, 0, 1}, {kTipSpacer, 0, 0, 0}, {879, 26, 40, 0}, {174, 2, 0, 0},
        {175, 8, 0, 0},        {360, 3, 0, 0},       {99, 0, 0, 5},         {1083, 0, 0, 1},  {kTipSpacer, 0, 0, 0},
    };
    EXPECT_EQ(knight, expected);

    // The wizard's shield: three lines of its own, no damage range; no reach,
    // AG or element.
    SkillTipInput shield;
    shield.skill = 16;
    shield.agility = 100;
    shield.energy = 200;
    shield.maxMana = 500;
    shield.mana = 30;
    const std::vector<SkillTipLine> wizard = skillTipLines(shield);
    const std::vector<SkillTipLine> wizardLines = {
        {kTipSpacer, 0, 0, 0}, {kTipTitle, 0, 0, 1}, {kTipSpacer, 0, 0, 0}, {578, 13, 0, 0},
        {880, 10, 0, 0},       {881, 65, 0, 0},      {175, 30, 0, 0},       {kTipSpacer, 0, 0, 0},
    };
    EXPECT_EQ(wizard, wizardLines);

    // A skill granted for a time names the skill it comes from.
    SkillTipInput granted;
    granted.cls = 3;
    granted.skill = 6;
    granted.kind = 2;
    granted.linkedSkill = 12;
    granted.linkedValue = 60;
    const std::vector<SkillTipLine> lines = skillTipLines(granted);
    // Stops the test on a short list, because the size is unsigned and size - 3 would wrap to a
    // huge index. The two lines are counted from the end, so the skill's ordinary lines before
    // them may change freely.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3], (SkillTipLine{kTipGrantedSkill, 12, 0, 5}));
    EXPECT_EQ(lines[lines.size() - 2], (SkillTipLine{1481, 60, 0, 5}));
}

TEST(HudRules, SetOptionsThatRaiseSkillDamage) {
    ovira::calc::SetBonus bonus;
    // The first number of an option is its code and the last its value, and both lists are
    // searched. Element 4 finds code 33 in the second list and code 19 in the first: 4 + 5 = 9.
    // The large values under codes 10 and 23 would stand out if they were added.
    bonus.lines[0] = {{19, 0, 5}, {32, 0, 7}, {10, 0, 100}};
    bonus.lines[1] = {{33, 0, 4}, {23, 0, 50}};
    EXPECT_EQ(setSkillBonus(bonus, 3), 12);  // code 32 = element 3 + 29, and code 19
    EXPECT_EQ(setSkillBonus(bonus, 4), 9);
    // Codes up to 23 never count as an element's (element -6 would be 23).
    EXPECT_EQ(setSkillBonus(bonus, -6), 5);
}

}  // namespace
