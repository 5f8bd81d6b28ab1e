// The small rules behind the heads-up display and its skill cells: which
// buff icons the hero's state flags show and what their tip says, how worn
// an item must be to be warned about, a skill cell's cool-down shade, key
// digit and red tint, where the skill picker puts its entries, the lines of
// the skill tooltip with the weapon's share of a skill's damage, and the
// set options that raise skill damage. Pure functions over plain records.
#pragma once

#include <cstdint>
#include <vector>

#include "game/items/set_bonus.h"

namespace ovira::rules {

// One buff icon of the row at the top of the screen: the state bit, the
// skill whose icon and texts stand for it, and its x (640 units).
struct BuffIcon {
    uint32_t bit = 0;
    int32_t skill = 0;
    float x = 0;

    friend bool operator==(const BuffIcon&, const BuffIcon&) = default;
};

// The icons of the set bits, in the row's fixed order, 25 units apart from
// x 180.
std::vector<BuffIcon> buffIcons(uint32_t effectFlags);

// The text numbers of a buff's tip lines, in order; none for skills
// without a description.
std::vector<int32_t> buffTextIds(int32_t skill);

// How worn an item is: 8 broken, 7 at most a fifth of its durability
// left, 6 at most 30 %, 5 at most half, else 0.
int32_t durabilityLevel(int32_t durability, int32_t maxDurability);

// Units (of a 36-unit cell) of the cool-down shade: the counter's share of
// the skill's cool-down time; 0 when either is 0 or less. Never more than
// the cell.
int32_t cooldownHeight(int32_t cooldownTime, int32_t counter);

// The digit a skill cell shows: the pet commands 120..124 their place 1..5,
// other skills above 113 none, else the slot's number-key binding; -1 for
// none (also for the "no key" binding 255).
int32_t cellDigit(int32_t skill, int32_t binding);

// The energy a skill asks for when its record does not say.
int32_t skillEnergyRequirement(int32_t skill, int32_t levelByte, int32_t energyFactor);

// What a skill cell knows about its skill when it decides the red tint.
struct SkillUsability {
    int32_t skill = 0;
    bool enablingState = false;  // the hero's state flag 0x200
    int32_t kind = 0;            // 2: granted for a time
    bool mountWorn = false;      // the pet slot holds one of the two mounts
    bool requirementShort = false;
    int32_t partyCount = 0;
    bool petAlive = false;  // the pet slot holds an item with life left
};
bool skillUnusable(const SkillUsability& skill);

// One entry of the skill picker: its skill slot, its x and the tops of its
// picture and of its click region (640 units).
struct PickerEntry {
    int32_t slot = 0;
    float x = 0;
    float pictureY = 0;
    float regionY = 0;

    friend bool operator==(const PickerEntry&, const PickerEntry&) = default;
};

// Rows of 20 cells centred on x 320, the first at y 370, each next row
// higher; the slots in the order given.
std::vector<PickerEntry> skillPickerLayout(const std::vector<int32_t>& slots);

struct DamageRange {
    int32_t min = 0;
    int32_t max = 0;

    friend bool operator==(const DamageRange&, const DamageRange&) = default;
};

// The weapon's part of a skill's damage: one hand's range, or for the two
// fighter classes with two one-handed weapons a share of both; the bonus
// flag adds 15 to both ends.
DamageRange weaponSkillDamage(int32_t cls, int32_t rightIndex, int32_t leftIndex, DamageRange right,
                              DamageRange left, bool bonusFlag);

// What the skill tooltip says about one skill, gathered fresh each time.
struct SkillTipInput {
    int32_t skill = 0;
    int32_t cls = 0;  // 0..4
    int64_t damage = 0;
    int64_t mana = 0;
    int64_t ag = 0;
    int64_t range = 0;
    int32_t element = 255;  // 255 none
    int32_t kind = 0;       // 1 a master skill of guild battles, 2 granted for a time
    int32_t linkedSkill = 0;
    int64_t killCount = 0;
    int64_t linkedValue = 0;
    int64_t magicMin = 0, magicMax = 0;
    int64_t weaponMin = 0, weaponMax = 0;
    int64_t setBonus = 0;
    int64_t agility = 0;
    int64_t energy = 0;
    int64_t maxMana = 0;
    int64_t level = 0;
    bool combo = false;
};

// Special text numbers of a tip line.
inline constexpr int32_t kTipSpacer = -1;
inline constexpr int32_t kTipTitle = -2;
inline constexpr int32_t kTipGrantedSkill = -3;

// One line: its text number (or a special one above), two values for its
// placeholders and its colour kind (1 highlighted, 5 on a red band).
struct SkillTipLine {
    int32_t textId = 0;
    int64_t first = 0;
    int64_t second = 0;
    int32_t colourKind = 0;

    friend bool operator==(const SkillTipLine&, const SkillTipLine&) = default;
};

std::vector<SkillTipLine> skillTipLines(const SkillTipInput& input);

// The set options in force that raise the damage of skills of that element
// (code element + 29) and of every skill (code 19).
int32_t setSkillBonus(const calc::SetBonus& bonus, int32_t element);

}  // namespace ovira::rules
