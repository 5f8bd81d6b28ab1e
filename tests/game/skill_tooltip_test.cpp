// The lines of the skill tooltip that depend on the class, the skill and the
// skill's kind: which skills keep the damage range off, the archer's support
// lines, the pet and party notes and the guild-battle master lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/hud_rules.h"

namespace {

using namespace ovira::rules;

// The lines between the title block (spacer, title, spacer) and the closing
// spacer; the fixture gives no range, AG or element so only the lines under
// test and the mana line remain.
std::vector<SkillTipLine> middleLines(int32_t cls, int32_t skill, int32_t kind) {
    SkillTipInput in;
    in.cls = cls;
    in.skill = skill;
    in.kind = kind;
    in.damage = 20;
    in.weaponMin = 5;
    in.weaponMax = 9;
    in.magicMin = 3;
    in.magicMax = 7;
    in.setBonus = 1;
    in.mana = 8;
    // Every archer line divides differently: 283/5+5, 283/8+2, 283/7+3.
    in.energy = 283;
    in.killCount = 12;
    in.linkedSkill = 40;
    in.linkedValue = 90;
    const std::vector<SkillTipLine> lines = skillTipLines(in);
    const std::vector<SkillTipLine> head = {{kTipSpacer, 0, 0, 0}, {kTipTitle, 0, 0, 1}, {kTipSpacer, 0, 0, 0}};
    const SkillTipLine closing{kTipSpacer, 0, 0, 0};
    const bool framed = lines.size() >= 4 && std::equal(head.begin(), head.end(), lines.begin()) &&
                        lines.back() == closing;
    EXPECT_TRUE(framed) << cls << " " << skill;
    if (!framed) return {};
    return {lines.begin() + 3, lines.end() - 1};
}

const SkillTipLine kWeaponDamage{879, 26, 40, 0};  // 20+5+1 ~ 20+10+9+1
const SkillTipLine kMagicDamage{170, 24, 38, 0};   // 1+20+3 ~ 20+10+7+1
const SkillTipLine kMana{175, 8, 0, 0};
const SkillTipLine kPetNote{1237, 0, 0, 5};

struct Case {
    int32_t cls;
    int32_t skill;
    int32_t kind;
    std::vector<SkillTipLine> lines;
};

void checkCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        EXPECT_EQ(middleLines(c.cls, c.skill, c.kind), c.lines)
            << "class " << c.cls << " skill " << c.skill << " kind " << c.kind;
    }
}

// Each skill of the list without a damage range, and each neighbour on both
// sides of it, for a fighting class with no lines of its own for them.
TEST(SkillTooltip, DamageLineLeftOutForTheListedSkillsOnly) {
    const std::vector<SkillTipLine> none = {kMana};
    const std::vector<SkillTipLine> damage = {kWeaponDamage, kMana};
    std::vector<Case> cases;
    for (int32_t skill : {6, 15, 16, 18, 26, 27, 28, 30, 33, 36, 48, 53, 63, 64, 67, 68, 70, 72, 75}) {
        cases.push_back({3, skill, 0, none});
    }
    for (int32_t skill : {5, 7, 14, 17, 19, 25, 29, 37, 47, 49, 52, 54, 65, 66, 71, 73, 74, 76}) {
        cases.push_back({3, skill, 0, damage});
    }
    // The pet skill shows a note pointing at the pet's window instead.
    cases.push_back({3, 62, 0, {kPetNote, kMana}});
    checkCases(cases);
}

// The list and the pet note belong to the fighting classes 1-4; the wizard
// (0) always gets a magic range, except for the shield; class 5 gets none.
TEST(SkillTooltip, DamageLineByClass) {
    checkCases({
        {0, 6, 0, {kMagicDamage, kMana}},
        {0, 62, 0, {kMagicDamage, kMana}},
        {0, 7, 0, {kMagicDamage, kMana}},
        {1, 7, 0, {kWeaponDamage, kMana}},
        {1, 62, 0, {kPetNote, kMana}},
        {1, 6, 0, {kMana}},
        {4, 7, 0, {kWeaponDamage, kMana}},
        {4, 62, 0, {kPetNote, kMana}},
        {4, 6, 0, {kMana}},
        {5, 7, 0, {kMana}},
        {5, 62, 0, {kMana}},
        {-1, 7, 0, {kMana}},
    });
}

// The archer's three support skills each name what they give, from energy;
// the skills beside them and the other classes get nothing extra.
TEST(SkillTooltip, ArcherSupportLines) {
    checkCases({
        {2, 25, 0, {kWeaponDamage, kMana}},
        {2, 26, 0, {{171, 283 / 5 + 5, 0, 0}, kMana}},
        {2, 27, 0, {{172, 283 / 8 + 2, 0, 0}, kMana}},
        {2, 28, 0, {{173, 283 / 7 + 3, 0, 0}, kMana}},
        {2, 29, 0, {kWeaponDamage, kMana}},
        {1, 26, 0, {kMana}},
        {3, 27, 0, {kMana}},
        {3, 28, 0, {kMana}},
        {0, 26, 0, {kMagicDamage, kMana}},
    });
}

// A master skill of guild battles says so and names the kills it needs; a
// skill granted for a time names its source and its time; the lord's party
// skill says it needs a party.
TEST(SkillTooltip, KindAndPartyNotes) {
    checkCases({
        {3, 7, 0, {kWeaponDamage, kMana}},
        {3, 7, 1, {kWeaponDamage, kMana, {1482, 0, 0, 5}, {1483, 12, 0, 5}}},
        {3, 7, 2, {kWeaponDamage, kMana, {kTipGrantedSkill, 40, 0, 5}, {1481, 90, 0, 5}}},
        {3, 7, 3, {kWeaponDamage, kMana}},
        {4, 63, 0, {kMana, {1185, 0, 0, 5}}},
        {4, 63, 1, {kMana, {1482, 0, 0, 5}, {1483, 12, 0, 5}, {1185, 0, 0, 5}}},
        {3, 63, 0, {kMana}},
        {5, 63, 0, {kMana}},
        {4, 62, 0, {kPetNote, kMana}},
        {4, 64, 0, {kMana}},
    });
}

}  // namespace
