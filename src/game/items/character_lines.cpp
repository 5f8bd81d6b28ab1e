/*
 * Turns the hero's StatInput and the finished Stats into figures for display, keeping no state
 * between calls. The damage figures start from totals that characterStats has already worked out,
 * so Stats must be filled first; the set test reads the worn items alone.
 */
#include "game/items/character_lines.h"

#include <algorithm>
#include <cmath>

namespace ovira::calc {

namespace {

constexpr int32_t kHelm = 2, kArmour = 3, kBoots = 6;
constexpr int32_t kHeadlessClass = 3;

bool crossbowHand(int32_t d) { return (d >= 136 && d <= 142) || d == 144 || (d >= 146 && d <= 159); }
bool bowHand(int32_t c) { return (c >= 128 && c <= 134) || c == 145 || c == 148; }
// As unsigned, an empty hand's negative index becomes huge, so one comparison rejects it.
bool weaponIndex(int32_t i) { return static_cast<uint32_t>(i) <= 191u; }
bool bowRange(int32_t i) { return i >= 128 && i <= 159; }

}  // namespace

ShownDamage shownDamage(const StatInput& input, const Stats& stats) {
    const bool heldRight = input.heldSlot == 0 && input.heldItem.index >= 0;
    const bool heldLeft = input.heldSlot == 1 && input.heldItem.index >= 0;
    const WornItem& right = heldRight ? input.heldItem : input.worn[0];
    const WornItem& left = heldLeft ? input.heldItem : input.worn[1];
    const int32_t d = right.index, c = left.index;
    ShownDamage out;
    // The second range is shown for a bow in the left hand, a right-hand staff (160 to 191) or an
    // empty right hand.
    const bool rightRange = crossbowHand(d) || (!bowHand(c) && d >= 0 && (d < 160 || d > 191));
    out.min = rightRange ? stats.damageMin : stats.damageMin2;
    out.max = rightRange ? stats.damageMax : stats.damageMax2;
    const int32_t cls = input.cls & 7;
    if ((cls == 1 || cls == 3) && weaponIndex(d) && weaponIndex(c)) {
        out.flagged = true;
        // Each product is truncated on its own: minima of 101 and 101 give 55 + 55 = 110, not 111.
        out.min = stats.damageMin2 * 55 / 100 + stats.damageMin * 55 / 100;
        out.max = stats.damageMax2 * 55 / 100 + stats.damageMax * 55 / 100;
    } else if (cls == 2 && bowRange(d) && bowRange(c) && ((c == 135 && left.level > 0) || (d == 143 && right.level > 0))) {
        // Only the flag changes, because characterStats has already added the ammunition's bonus.
        out.flagged = true;
    }
    if (input.stateBits & 2) {
        out.min += 15;
        out.max += 15;
    }
    return out;
}

bool fullSetWorn(const StatInput& input, int32_t cls) {
    const auto& worn = input.worn;
    for (int32_t s = kHelm; s <= kBoots; ++s) {
        const WornItem& item = worn[static_cast<size_t>(s)];
        // Only an empty helm slot is excused; a broken helm still fails.
        if (s == kHelm && cls == kHeadlessClass && item.index < 0) continue;
        if (item.index < 0 || item.durability == 0) return false;
    }
    int32_t reference = worn[kHelm].index;
    if (cls == kHeadlessClass) {
        reference = worn[kArmour].index;
        if (reference != 271 && reference != 276 && reference != 279) return false;
    }
    for (int32_t s = kArmour; s <= kBoots; ++s) {
        // The low five bits name the kind: 264 and 296 both give 8.
        if ((worn[static_cast<size_t>(s)].index & 31) != (reference & 31)) return false;
    }
    return true;
}

MagicRange skillMagicDamage(const Stats& stats, int32_t skillDamage, int32_t setBonus) {
    return MagicRange{stats.magicMin + skillDamage + setBonus,
                      stats.magicMax + skillDamage + skillDamage / 2 + setBonus};
}

int32_t staffBonus(int32_t magicPercent, float wear, int32_t maximum) {
    const float k = static_cast<float>(magicPercent) * 0.01f;
    // At 50 percent, wear 0.5 and maximum 300, this gives (0.5 - 0.25) x 300 = 75.
    return static_cast<int32_t>(std::trunc((k - wear * k) * static_cast<float>(maximum)));
}

bool isStaffIndex(int32_t index) { return index == 21 || index == 31 || (index >= 160 && index <= 191); }

double masterPercent(uint64_t current, uint64_t next, uint64_t start) {
    if (next <= start) return 100.0;
    // Taking the smaller value stops the unsigned subtraction from wrapping when current lies
    // below start.
    const double p = static_cast<double>(current - std::min(start, current)) * 100.0 /
                     static_cast<double>(next - start);
    return std::clamp(p, 0.0, 100.0);
}

}  // namespace ovira::calc
