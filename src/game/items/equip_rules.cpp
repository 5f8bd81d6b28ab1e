/*
 * Decides whether an item may be worn, where a hand item really lands, and whether a worn item may
 * come off. The functions keep no state and read only their arguments. The slot rule judges the
 * slot it is given, so a caller that also redirects between the hands has to choose which of the
 * two slots it passes in.
 */
#include "game/items/equip_rules.h"

#include "game/items/item_info.h"

namespace ovira::client {

namespace {

using calc::inRange;

constexpr int32_t kSkyMap = 10;
constexpr int32_t kRaven = 421;

bool isAmmunitionIndex(int32_t index) { return index == 135 || index == 143; }

// A bow, crossbow or quiver piece other than the ammunition itself.
bool archeryItem(int32_t index) { return inRange(index, 128, 159) && !isAmmunitionIndex(index); }

bool isWingsIndex(int32_t index) { return inRange(index, 384, 390) || index == 446; }

}  // namespace

// Most checks only clear allowed, so their order does not matter; nothing sets it back to true.
bool equipSlotRule(const EquipNeeds& needs, int32_t target, const EquipLimits& limits) {
    const int32_t slot = needs.slot;
    const int32_t cls = limits.cls;
    // Arrows never go into the left hand, whatever else holds.
    if (needs.index == 143 && target == 1) return false;

    bool allowed = cls == 4 ? needs.class4 != 0 : true;
    if (target != slot && target != 1 && target != 11) {
        allowed = false;
    } else {
        if (target == 1 && slot != 0 && slot != 1) allowed = false;
        if (target == 11 && slot != 10 && slot != 11) allowed = false;
        if ((cls == 0 || cls == 4) && slot == 0 && target != 0) allowed = false;
        if (cls == 2 && slot == 0 && target != 0 && !inRange(needs.index, 128, 160)) allowed = false;
        if (!isAmmunitionIndex(needs.index) && (target == 0 || target == 1) && cls != 3 &&
            (archeryItem(limits.rightHand) || archeryItem(limits.leftHand)))
            allowed = false;
    }
    if (inRange(needs.index, 430, 435)) allowed = false;
    if (limits.strength < needs.reqStrength || limits.agility < needs.reqAgility || limits.energy < needs.reqEnergy)
        allowed = false;
    // With a factor of 1 the command needed is 1 * 15 + 185 = 200.
    if (needs.index == kRaven && limits.command < limits.ravenFactor * 15 + 185) allowed = false;
    if (inRange(slot, 7, 11) && limits.level < needs.reqLevel) allowed = false;
    if (slot == 8) {
        const bool closedMap = limits.map == 7 || inRange(limits.map, 18, 23);
        if (closedMap && (needs.index == 418 || needs.index == 419)) allowed = false;
        if (limits.map == kSkyMap && needs.index == 418) allowed = false;
    }
    // An item leaves its own slot in two cases only: a ring of slot 10 going to 11, or a
    // right-hand item at most one cell wide going to the left hand.
    if (slot != target) {
        const bool secondRing = slot == 10 && target == 11;
        const bool offHand = slot == 0 && target == 1 && needs.width <= 1;
        if (!secondRing && !offHand) return false;
    }
    return allowed;
}

int32_t handRedirect(int32_t targetSlot, int32_t itemIndex, int32_t rightHand) {
    if (targetSlot == 1 && rightHand < 0 && (itemIndex < 96 || inRange(itemIndex, 160, 191))) return 0;
    return targetSlot;
}

// True means the item must stay on. An empty slot's -1 matches no flying index.
bool flightLock(int32_t map, int32_t wingsIndex, int32_t petIndex, int32_t itemIndex) {
    if (map != kSkyMap) return false;
    const bool flyingPet = petIndex == 416 || petIndex == 417 || petIndex == 419 || petIndex == 420;
    if (flyingPet && isWingsIndex(wingsIndex)) return false;
    return isWingsIndex(itemIndex) || itemIndex == 419 || itemIndex == 420;
}

}  // namespace ovira::client
