/*
 * Turns plain figures about the hero, worn items and skills into what the display draws:
 * positions, text numbers, warning levels, digits and damage ranges. Each function works from its
 * arguments alone and keeps nothing between calls, so they can be called in any order. The tooltip
 * does not call weaponSkillDamage or setSkillBonus itself; the weapon and set shares reach it as
 * ready figures in its input. Special cases are picked by skill number through two small helpers,
 * and where several tests could match, the first one decides.
 */
#include "game/hud_rules.h"

#include <algorithm>
#include <initializer_list>

namespace ovira::rules {

namespace {

bool within(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

bool oneOf(int32_t value, std::initializer_list<int32_t> values) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

// Skills whose tip shows no damage range for the fighting classes.
bool withoutDamageLine(int32_t skill) {
    // Consulted for classes 1 to 4 alone, so class 0 still gets its own three lines for skill 16.
    return oneOf(skill, {6, 15, 16, 18, 48, 53, 63, 64, 72, 75}) || within(skill, 26, 28) || within(skill, 30, 36) ||
           within(skill, 67, 70);
}

constexpr int32_t kBuffRowLeft = 180;
constexpr int32_t kBuffStep = 25;

}  // namespace

std::vector<BuffIcon> buffIcons(uint32_t effectFlags) {
    struct Row {
        uint32_t bit;
        int32_t skill;
    };
    // The order of the rows is the order of the icons on screen.
    static constexpr Row kRows[] = {{0x200, 75},  {0x400, 53},  {0x800, 64},   {0x1000, 67},
                                    {0x2000, 69}, {0x4000, 70}, {0x8000, 203}, {0x10000, 204}};
    std::vector<BuffIcon> icons;
    for (const Row& row : kRows) {
        if ((effectFlags & row.bit) == 0) continue;
        // Counting the icons already placed closes the gaps of unset bits: flags 0x200 and 0x1000
        // give x 180 and 205.
        const auto k = static_cast<int32_t>(icons.size());
        icons.push_back(BuffIcon{row.bit, row.skill, static_cast<float>(kBuffRowLeft + kBuffStep * k)});
    }
    return icons;
}

std::vector<int32_t> buffTextIds(int32_t skill) {
    switch (skill) {
        case 64: return {1466};
        case 75: return {1467};
        case 67: return {1468};
        case 69: return {1469};
        case 70: return {1470};
        case 203: return {1471};
        case 204: return {1638, 1639, 1472};
        // Skill 53 has an icon but no text, so it ends here with an empty list.
        default: return {};
    }
}

int32_t durabilityLevel(int32_t durability, int32_t maxDurability) {
    // Tested before the shares, so an item with 0 of 0 counts as broken too.
    if (durability == 0) return 8;
    const double d = durability, m = maxDurability;
    // The tightest limit comes first, since a lower share also meets the later ones: 50 of 200
    // passes 0.2 (40) and stops at 0.3 (60), giving 6.
    if (d <= 0.2 * m) return 7;
    if (d <= 0.3 * m) return 6;
    if (d <= 0.5 * m) return 5;
    return 0;
}

int32_t cooldownHeight(int32_t cooldownTime, int32_t counter) {
    constexpr int64_t kCell = 36;
    if (cooldownTime <= 0 || counter <= 0) return 0;
    // The product is taken in 64 bits so a long counter cannot overflow. 500 of 2000 gives 9
    // units, and a share below one unit rounds down to 0.
    return static_cast<int32_t>(std::min<int64_t>(kCell, kCell * counter / cooldownTime));
}

int32_t cellDigit(int32_t skill, int32_t binding) {
    // Must precede the test for skills above 113, which would leave these without a digit.
    if (within(skill, 120, 124)) return skill - 119;
    if (skill > 113 || binding == 255 || binding < 0) return -1;
    return binding;
}

int32_t skillEnergyRequirement(int32_t skill, int32_t levelByte, int32_t energyFactor) {
    if (oneOf(skill, {17, 62}) || within(skill, 120, 123)) return 0;
    if (within(skill, 30, 36)) {
        static constexpr int32_t kSummons[] = {30, 60, 90, 130, 170, 210, 300};
        // The index stays within the seven entries because the range test admits 30 to 36 only.
        return kSummons[skill - 30];
    }
    if (skill == 60) return 15;
    if (within(skill, 18, 22) || oneOf(skill, {24, 47, 48, 49, 51, 52, 55, 56}) || within(skill, 41, 43)) return 0;
    if (oneOf(skill, {44, 45, 46, 57, 73, 74})) return 0;
    // The masks keep both factors within 0 to 255. Level byte 50 with factor 40 gives 2000 / 25 +
    // 20 = 100.
    return (levelByte & 0xFF) * (energyFactor & 0xFF) / 25 + 20;
}

bool skillUnusable(const SkillUsability& s) {
    if (oneOf(s.skill, {44, 45, 46, 57, 73, 74})) return true;
    if (s.kind == 2 && !s.enablingState) return true;
    if (s.skill == 47 && !s.mountWorn) return true;
    if (s.requirementShort) return true;
    if (s.skill == 63 && s.partyCount < 1) return true;
    return s.skill == 62 && !s.petAlive;
}

std::vector<PickerEntry> skillPickerLayout(const std::vector<int32_t>& slots) {
    constexpr int32_t kPerRow = 20;
    constexpr float kFirstRowY = 370.0f;
    constexpr float kPictureRowStep = 46.0f;
    constexpr float kRegionRowStep = 52.0f;
    const int32_t m = static_cast<int32_t>(slots.size());
    std::vector<PickerEntry> entries;
    entries.reserve(slots.size());
    for (int32_t i = 0; i < m; ++i) {
        const int32_t column = i % kPerRow;
        const auto row = static_cast<float>(i / kPerRow);
        // Half a cell is 16 units, so three slots start at 272, 304 and 336. A later, shorter row
        // keeps the full first row's left edge instead of being centred.
        const auto x = static_cast<float>((2 * column - std::min(m, kPerRow) + kPerRow) * 16);
        // Click regions climb 6 units more per row than the pictures, so the two tops part from
        // the second row on: 324 and 318.
        entries.push_back(PickerEntry{slots[static_cast<size_t>(i)], x, kFirstRowY - kPictureRowStep * row,
                                      kFirstRowY - kRegionRowStep * row});
    }
    return entries;
}

DamageRange weaponSkillDamage(int32_t cls, int32_t rightIndex, int32_t leftIndex, DamageRange right,
                              DamageRange left, bool bonusFlag) {
    const int32_t r = rightIndex, l = leftIndex;
    const bool rightBow = within(r, 136, 159) && r != 143 && r != 145;
    const bool leftNotBow = !within(l, 128, 134) && l != 145 && l != 148;
    // An empty right hand (-1) fails both tests and leaves the left hand's range.
    DamageRange range = rightBow || (leftNotBow && r >= 0 && !within(r, 160, 191)) ? right : left;
    if ((cls == 1 || cls == 3) && r < 192 && l < 192) {
        // Replaces the hand picked above. Each share is cut to a whole number before adding: 21
        // and 30 give 11 + 16 = 27, not 28.
        range.min = right.min * 55 / 100 + left.min * 55 / 100;
        range.max = right.max * 55 / 100 + left.max * 55 / 100;
    }
    if (bonusFlag) {
        range.min += 15;
        range.max += 15;
    }
    return range;
}

std::vector<SkillTipLine> skillTipLines(const SkillTipInput& in) {
    std::vector<SkillTipLine> lines;
    const auto add = [&lines](int32_t id, int64_t first = 0, int64_t second = 0, int32_t kind = 0) {
        lines.push_back(SkillTipLine{id, first, second, kind});
    };
    const int32_t skill = in.skill;
    add(kTipSpacer);
    add(kTipTitle, 0, 0, 1);
    add(kTipSpacer);

    if (within(in.cls, 1, 4) && !withoutDamageLine(skill)) {
        if (skill == 62) {
            add(1237, 0, 0, 5);
        } else {
            // The upper end adds half the skill's damage: damage 40, weapon 10 to 20 and set bonus
            // 5 read 55 to 85.
            add(879, in.damage + in.weaponMin + in.setBonus, in.damage + in.damage / 2 + in.weaponMax + in.setBonus);
        }
    } else if (in.cls == 0) {
        if (skill == 16) {
            // The sum is cut to a whole number only at the end: agility 230 and energy 500 give
            // 4.6 + 2.5 + 10, shown as 17.
            add(578, static_cast<int64_t>(static_cast<double>(in.agility) * 0.02 +
                                          static_cast<double>(in.energy) * 0.005 + 10.0));
            add(880, static_cast<int64_t>(static_cast<double>(in.maxMana) * 0.02));
            add(881, static_cast<int64_t>(static_cast<double>(in.energy) * 0.025 + 60.0));
        } else {
            add(170, in.setBonus + in.damage + in.magicMin, in.damage + in.damage / 2 + in.magicMax + in.setBonus);
        }
    }
    if (in.cls == 2) {
        // Skills 26 to 28 have no damage line for this class, so the effect's amount stands in its
        // place; energy 100 gives 25 here.
        if (skill == 26) add(171, in.energy / 5 + 5);
        if (skill == 27) add(172, in.energy / 8 + 2);
        if (skill == 28) add(173, in.energy / 7 + 3);
    }
    if (in.range != 0) add(174, in.range);
    add(175, in.mana);
    if (in.ag > 0) add(360, in.ag);
    if (in.cls == 1) {
        if (skill == 47) add(96, 0, 0, 5);
        if (in.combo && in.level >= 220 && (within(skill, 19, 23) || within(skill, 41, 43))) add(99, 0, 0, 5);
    }
    if (within(in.element, 0, 6)) add(1080 + in.element, 0, 0, 1);
    if (in.kind == 2) {
        // The first value is a skill number, not an amount.
        add(kTipGrantedSkill, in.linkedSkill, 0, 5);
        add(1481, in.linkedValue, 0, 5);
    } else if (in.kind == 1) {
        add(1482, 0, 0, 5);
        add(1483, in.killCount, 0, 5);
    }
    if (in.cls == 4 && skill == 63) add(1185, 0, 0, 5);
    add(kTipSpacer);
    return lines;
}

int32_t setSkillBonus(const calc::SetBonus& bonus, int32_t element) {
    constexpr int32_t kEveryElement = 19;
    constexpr int32_t kLowestElementCode = 24;
    int64_t sum = 0;
    for (const auto& tier : bonus.lines) {
        for (const calc::SetBonusLine& line : tier) {
            const int32_t code = line.code;
            // The floor of 24 keeps a negative element from matching a low code. Element 2
            // collects codes 19 and 31.
            if (code == kEveryElement || (code >= kLowestElementCode && code == element + 29)) sum += line.value;
        }
    }
    // Summed in 64 bits and capped at the top, so large totals cannot wrap to a negative bonus.
    return static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX));
}

}  // namespace ovira::rules
