// The numbers of the character window that the statistics calculator does
// not give as they are shown: the weapon damage shown for the hands the
// hero holds, the full-armour test behind the defence bonus, the magic
// damage of the selected skill with a staff's share, and the master
// experience as a percentage. Pure functions.
#pragma once

#include <cstdint>

#include "game/items/character_stats.h"

namespace ovira::calc {

// The damage range shown; flagged when it is not simply the calculator's
// (two weapons, a charged bow, or the timed state that adds to it).
struct ShownDamage {
    int32_t min = 0;
    int32_t max = 0;
    bool flagged = false;

    friend bool operator==(const ShownDamage&, const ShownDamage&) = default;
};
ShownDamage shownDamage(const StatInput& input, const Stats& stats);

// Helm, armour, pants, gloves and boots, all unbroken and of one kind (a
// class-3 hero may go without a helm, with one of three armours).
bool fullSetWorn(const StatInput& input, int32_t cls);

struct MagicRange {
    int32_t min = 0;
    int32_t max = 0;

    friend bool operator==(const MagicRange&, const MagicRange&) = default;
};
// The magic damage of a skill: its damage on top of the magic range, half
// of it again on the maximum, and the sets' bonus for its element.
MagicRange skillMagicDamage(const Stats& stats, int32_t skillDamage, int32_t setBonus);

// What a staff of this magic percentage adds to a maximum, less its wear.
int32_t staffBonus(int32_t magicPercent, float wear, int32_t maximum);

// Staffs: the items whose magic percentage counts.
bool isStaffIndex(int32_t index);

// Master experience between the start and the next level, 0..100; 100
// when the next level does not lie above the start.
double masterPercent(uint64_t current, uint64_t next, uint64_t start);

}  // namespace ovira::calc
