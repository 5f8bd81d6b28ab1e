/*
 * Works out a hero's damage, magic, speed and defence from attributes, worn items and set options.
 * Items are first condensed into WornItem records, which the helpers read for option sums,
 * percentages and wear. characterStats then builds a fresh Stats section by section, and the order
 * inside a section matters because percentages act on the running total. Totals are kept to 16
 * bits, and the complete set's level is read from the input rather than worked out during the
 * calculation.
 */
#include "game/items/character_stats.h"

#include <algorithm>
#include <utility>

namespace ovira::calc {

namespace {


// Wraps instead of clamping: 65541 becomes 5 and -1 becomes 65535.
int32_t keep16(int64_t v) { return static_cast<int32_t>(v & 0xFFFF); }

// v less its worn share; the product is taken in double precision from the
// single-precision factor.
int64_t lessWear(int64_t v, float factor) {
    // The cast drops the fraction of the worn share, so the loss is rounded down: 33 at 0.2 loses
    // 6 and leaves 27.
    return v - static_cast<int64_t>(static_cast<double>(v) * static_cast<double>(factor));
}

// Durability 0 means broken. wearFactor never takes more than half, so leaving out a broken item
// needs this separate test.
bool usable(const WornItem& item) { return item.index >= 0 && item.durability != 0; }

void addTo(int32_t& value, int64_t amount) { value = keep16(value + amount); }

float wornShare(const WornItem& item) {
    return wearFactor(item.durability, item.baseDurability, item.level, item.excellent, item.ancient);
}

// The record read for a hand, the gloves, the pendant or a ring: the item on
// the cursor when it was lifted from that slot.
const WornItem& heldOrWorn(const StatInput& in, int32_t slot) {
    // With nothing on the cursor the worn record is used, even if heldSlot names this slot. The
    // result refers into the input, so the input must outlive it.
    if (in.heldSlot == slot && in.heldItem.index >= 0) return in.heldItem;
    return in.worn[static_cast<size_t>(slot)];
}

bool holdsWeapon(const WornItem& hand) {
    // 135 and 143 are ammunition, whose level raises the bow's damage; they must not count as a
    // second weapon when speeds are averaged.
    return inRange(hand.index, 0, 191) && hand.index != 135 && hand.index != 143;
}

// Bolts and arrows raise the bow's damage by (2 x level + 1) percent, plus one.
void ammunitionBonus(int32_t& value, int64_t level) {
    // The single-precision 0.01 lies just below 0.01, so results can fall under a whole number
    // before truncation: 100 at level 2 gives 5.9999999, adds 5 and becomes 105. Another factor
    // type would shift such values by one.
    const double grown = static_cast<double>((2 * level + 1) * value) * static_cast<double>(0.01f) + 1.0;
    addTo(value, static_cast<int64_t>(grown));
}

}  // namespace

namespace {

// The flat option's values go to both ends of a range, then the range grows
// by percent for every percent option (its low end first).
void optionBoost(int32_t& low, int32_t& high, const WornItem& item, int32_t flatCode, int32_t percentCode,
                 int32_t percent) {
    // The flat values must go in first so that the percentages grow them too: 100 with a flat 10
    // and one 2 percent option becomes 110, then 112.
    addTo(low, optionSum(flatCode, item));
    addTo(high, optionSum(flatCode, item));
    percentPerOption(low, percentCode, item, percent);
    percentPerOption(high, percentCode, item, percent);
}

}  // namespace

float wearFactor(int32_t durability, int32_t baseDurability, int32_t level, int32_t excellent, int32_t ancient) {
    // Levels above 4 count twice towards full durability: base 50 at level 9 gives 50 + 9 + 5 =
    // 64. A set item then adds 20, and the excellent step applies only to items outside a set.
    int64_t full = int64_t{baseDurability} + level + std::max<int64_t>(int64_t{level} - 4, 0);
    if (isSetItem(ancient)) full += 20;
    else if ((excellent & 0x3F) != 0) full += 15;
    // Prevents a division by zero; an item without a full durability counts as unworn.
    if (full <= 0) return 0.0f;
    const float lost = 1.0f - static_cast<float>(durability) / static_cast<float>(full);
    // The steps run from the heaviest down, and the bounds are strict. With 20 of 64 left, the
    // lost share is 0.6875 and the factor 0.2; with exactly half lost there is no reduction yet.
    if (lost > 0.8f) return 0.5f;
    if (lost > 0.7f) return 0.3f;
    if (lost > 0.5f) return 0.2f;
    return 0.0f;
}

float slotWearFactor(const WornItem& item, bool wings) {
    if (!wings) return wornShare(item);
    // Wings leave the set and excellent step out: pass neither.
    return wearFactor(item.durability, item.baseDurability, item.level, 0, 0);
}

int32_t optionSum(int32_t code, const WornItem& item) {
    if (item.index < 0 || item.durability == 0) return 0;
    int64_t sum = 0;
    for (const ItemOption& o : item.options) {
        if (o.code == code) sum += o.value;
    }
    return keep16(sum);
}

void percentPerOption(int32_t& value, int32_t code, const WornItem& item, int32_t percent) {
    if (item.index < 0) return;
    for (const ItemOption& o : item.options) {
        // Each matching option compounds on the last: two at 10 percent take 200 to 220, then 242.
        // The option's own value is ignored, and durability is not tested here, so callers that
        // must leave out broken items check that themselves.
        if (o.code == code) value = keep16(int64_t{value} + int64_t{value} * percent / 100);
    }
}

WornItem wornItem(const Item& item, const ItemBase& base, int32_t heroLevel) {
    WornItem w;
    if (item.index < 0) return w;
    ItemInfo info = itemInfo(item, base, heroLevel);
    w.index = item.index;
    w.level = static_cast<int32_t>(itemLevel(item));
    // Kept as an unsigned byte, 0 to 255, like the base durability it is compared with in
    // wearFactor.
    w.durability = item.durability & 0xFF;
    w.excellent = item.excellent;
    w.ancient = item.set;
    w.minDamage = info.minDamage;
    w.maxDamage = info.maxDamage;
    w.defenseRate = info.defenseRate;
    w.defense = info.defense;
    w.magicDefense = info.magicDefense;
    w.attackSpeed = info.attackSpeed & 0xFF;
    w.walkSpeed = info.walkSpeed;
    w.baseDurability = base.durability & 0xFF;
    w.options = std::move(info.options);
    return w;
}

int32_t completeSetLevel(const std::array<WornItem, kEquipmentSlots>& worn, int32_t cls) {
    const WornItem& boots = worn[6];
    if (boots.index < 0) return 0;
    const bool fromArmour = (cls & 7) == 3;
    // Boots are in the loop, so 99 is replaced whenever the loop completes. The result is 0 or the
    // lowest level, at least 9: pieces at 11, 10, 12, 10 and 13 give 10.
    int32_t lowest = 99;
    for (size_t slot = fromArmour ? 3 : 2; slot <= 6; ++slot) {
        const WornItem& piece = worn[slot];
        if (piece.index < 0 || piece.level < 9 || (piece.index & 31) != (boots.index & 31)) return 0;
        lowest = std::min(lowest, piece.level);
    }
    if (fromArmour && worn[3].index != 271 && worn[3].index != 276 && worn[3].index != 279) return 0;
    return lowest;
}

int32_t capeCommandBonus(const WornItem& wings, int32_t mapNumber) {
    if (wings.index != 446 || wings.durability == 0 || inRange(mapNumber, 18, 23)) return 0;
    return optionSum(144, wings);
}

Stats characterStats(const StatInput& in) {
    Stats s;
    const int32_t cls = in.cls & 7;
    // Attributes are taken as unsigned 16-bit values and widened, so the sums and products below
    // cannot overflow.
    const int64_t strength = in.strength & 0xFFFF;
    const int64_t agility = in.agility & 0xFFFF;
    const int64_t energy = in.energy & 0xFFFF;
    const int64_t command = in.command & 0xFFFF;
    const int64_t level = in.level;
    auto setOption = [&](int32_t key) -> int64_t {
        const auto it = in.setOptions.find(key);
        return it == in.setOptions.end() ? 0 : it->second;
    };

    // These slots go through heldOrWorn, so an item being dragged from one still counts in the
    // sections that use these references. Wings are read only where they are worn.
    const WornItem& right = heldOrWorn(in, 0);
    const WornItem& left = heldOrWorn(in, 1);
    const WornItem& gloves = heldOrWorn(in, 5);
    const WornItem& pendant = heldOrWorn(in, 9);
    const WornItem& ringA = heldOrWorn(in, 10);
    const WornItem& ringB = heldOrWorn(in, 11);
    const WornItem& wings = in.worn[7];

    // ---- damage
    const bool bow = ((inRange(right.index, 136, 142) || inRange(right.index, 144, 159)) && right.durability != 0) ||
                     ((inRange(left.index, 128, 134) || left.index == 145) && left.durability != 0);
    // A usable bow or crossbow replaces the class formula, whatever the class. Each division
    // truncates separately: agility 280 and strength 140 give a low of 40 + 10 = 50 and a high of
    // 70 + 17 = 87.
    int64_t low = 0, high = 0;
    if (bow) {
        low = agility / 7 + strength / 14;
        high = agility / 4 + strength / 8;
    } else if (cls == 1) {
        low = strength / 6;
        high = strength / 4;
    } else if (cls == 2) {
        low = (strength + agility) / 7;
        high = (strength + agility) / 4;
    } else if (cls == 3) {
        low = strength / 6 + energy / 12;
        high = strength / 4 + energy / 8;
    } else if (cls == 4) {
        low = strength / 7 + energy / 14;
        high = strength / 5 + energy / 10;
    } else {
        low = strength / 8;
        high = strength / 4;
    }
    // Both ranges start from the same attribute damage. The first then collects the right hand's
    // weapon, the second the left hand's or a staff's, and shownDamage later picks one or combines
    // them.
    s.damageMin = s.damageMin2 = keep16(low);
    s.damageMax = s.damageMax2 = keep16(high);

    if (wings.index >= 0 && wings.baseDurability != 0) {
        // Broken wings add nothing here, because optionSum returns 0 for them.
        const int64_t w = lessWear(optionSum(80, wings), slotWearFactor(wings, true));
        for (int32_t* v : {&s.damageMin, &s.damageMax, &s.damageMin2, &s.damageMax2}) addTo(*v, w);
    }

    if (usable(right)) {
        const float share = wornShare(right);
        const int64_t extra = optionSum(80, right);
        // The option is added before wear, so wear reduces it too: 8 + 40 at 0.3 loses 14 and
        // leaves 34.
        const int64_t a = lessWear(extra + right.minDamage, share);
        const int64_t b = lessWear(extra + right.maxDamage, share);
        // A staff's damage is the second range; its damage options still
        // act on the first.
        if (inRange(right.index, 160, 192)) {
            addTo(s.damageMin2, a);
            addTo(s.damageMax2, b);
        } else {
            addTo(s.damageMin, a);
            addTo(s.damageMax, b);
        }
        optionBoost(s.damageMin, s.damageMax, right, 93, 94, 2);
    }

    if (usable(left)) {
        const float share = wornShare(left);
        const int64_t extra = optionSum(80, left);
        // Whatever the left hand holds goes to the second range, on top of a right-hand staff's
        // damage.
        addTo(s.damageMax2, lessWear(extra + left.maxDamage, share));
        addTo(s.damageMin2, lessWear(extra + left.minDamage, share));
        optionBoost(s.damageMin2, s.damageMax2, left, 93, 94, 2);
    }

    if (usable(pendant)) {
        // Comes after both hands, so the pendant's percentages also grow the weapon damage.
        optionBoost(s.damageMin, s.damageMax, pendant, 93, 94, 2);
        optionBoost(s.damageMin2, s.damageMax2, pendant, 93, 94, 2);
    }

    for (const WornItem* ring : {&ringA, &ringB}) {
        if (!usable(*ring)) continue;
        for (int32_t* v : {&s.damageMin, &s.damageMax, &s.damageMin2, &s.damageMax2}) {
            percentPerOption(*v, 94, *ring, 10);
        }
    }

    // Added after the item percentages, so those do not multiply the set options; only the
    // ammunition bonus below still does.
    addTo(s.damageMin2, setOption(145));
    addTo(s.damageMin, setOption(145));
    addTo(s.damageMax2, setOption(146));
    addTo(s.damageMax, setOption(146));

    if (inRange(right.index, 128, 159) && inRange(left.index, 128, 159)) {
        // Ammunition in one hand raises the range of the weapon in the other: 135 on the left the
        // first range, 143 on the right the second. Level 0 is left out because the formula would
        // still add one percent plus one.
        if (left.index == 135 && left.level != 0) {
            ammunitionBonus(s.damageMin, left.level);
            ammunitionBonus(s.damageMax, left.level);
        } else if (right.index == 143 && right.level != 0) {
            ammunitionBonus(s.damageMin2, right.level);
            ammunitionBonus(s.damageMax2, right.level);
        }
    }

    // ---- magic damage
    s.magicMin = keep16(energy / 9);
    s.magicMax = keep16(energy / 4);
    if (wings.index >= 0) {
        const int64_t q = lessWear(optionSum(81, wings), slotWearFactor(wings, true));
        s.magicMin = keep16(q + energy / 9);
        s.magicMax = keep16(q + energy / 4);
    }
    if (usable(right)) {
        // Items 21 and 31 carry their magic bonus under code 80, so that one option counts for
        // both physical and magic damage.
        const int32_t code = (right.index == 21 || right.index == 31) ? 80 : 81;
        const int64_t extra = lessWear(optionSum(code, right), wornShare(right));
        addTo(s.magicMin, extra);
        addTo(s.magicMax, extra);
        // A staff's magic percentage is not included in this range; staffBonus gives that share
        // separately.
        optionBoost(s.magicMin, s.magicMax, right, 95, 96, 2);
    }
    if (usable(pendant)) {
        optionBoost(s.magicMin, s.magicMax, pendant, 95, 96, 2);
    }
    for (const WornItem* ring : {&ringA, &ringB}) {
        if (!usable(*ring)) continue;
        percentPerOption(s.magicMin, 96, *ring, 10);
        percentPerOption(s.magicMax, 96, *ring, 10);
    }
    addTo(s.magicMin, setOption(147));
    addTo(s.magicMax, setOption(147));

    // ---- attack rate
    if (cls == 4) s.attackRate = keep16(agility * 5 / 2 + strength / 6 + level * 5 + command / 10);
    else s.attackRate = keep16(agility * 3 / 2 + level * 5 + strength / 4);
    addTo(s.attackRate, setOption(149));

    // ---- speeds
    int64_t attackSpeed = 0, magicSpeed = 0;
    if (cls == 2) {
        attackSpeed = magicSpeed = agility / 50;
    } else if (cls == 1 || cls == 3) {
        attackSpeed = agility / 15;
        magicSpeed = agility / 20;
    } else if (cls == 4) {
        attackSpeed = magicSpeed = agility / 10;
    } else {
        attackSpeed = agility / 20;
        magicSpeed = agility / 10;
    }
    const int64_t rightSpeed = right.durability != 0 ? right.attackSpeed : 0;
    const int64_t leftSpeed = left.durability != 0 ? left.attackSpeed : 0;
    int64_t weaponSpeed = 0;
    // A broken weapon has speed 0 but still counts as held: 40 on the right with a broken one on
    // the left averages to 20.
    if (holdsWeapon(right)) weaponSpeed = holdsWeapon(left) ? (rightSpeed + leftSpeed) / 2 : rightSpeed;
    else if (holdsWeapon(left)) weaponSpeed = leftSpeed;
    attackSpeed += weaponSpeed;
    magicSpeed += weaponSpeed;
    auto speedRing = [](const WornItem& ring) {
        return ring.durability != 0 && ring.index == 436 && (ring.level == 0 || ring.level == 3);
    };
    // One bonus of 10 at most; a second such ring adds nothing.
    if (speedRing(ringB) || speedRing(ringA)) {
        attackSpeed += 10;
        magicSpeed += 10;
        s.ringSpeed = true;
    }
    if (usable(gloves)) {
        attackSpeed += gloves.attackSpeed;
        magicSpeed += gloves.attackSpeed;
    }
    // Either bit gives the 20, and both together still give it once.
    if (in.stateBits & 0x09) {
        attackSpeed += 20;
        magicSpeed += 20;
    }
    // The speed options count only where the items are worn: one lifted
    // onto the cursor adds none.
    for (const size_t slot : {size_t{0}, size_t{1}, size_t{9}, size_t{8}}) {
        if (!usable(in.worn[slot])) continue;
        attackSpeed += optionSum(97, in.worn[slot]);
        magicSpeed += optionSum(97, in.worn[slot]);
    }
    s.attackSpeed = keep16(attackSpeed);
    s.magicSpeed = keep16(magicSpeed);

    // ---- defence rate
    s.defenceRate = keep16(cls == 2 ? agility / 4 : cls == 4 ? agility / 7 : agility / 3);
    // Read from the worn slot, so a shield lifted onto the cursor stops counting for defence,
    // although its damage options still count above.
    const WornItem& shieldSlot = in.worn[1];
    if (usable(shieldSlot)) {
        const float share = wornShare(shieldSlot);
        // The base rate and the option lose their wear separately, each loss rounded down: 9 and 4
        // at 0.2 leave 8 + 4 = 12, where a joint 13 would leave 11.
        addTo(s.defenceRate, lessWear(shieldSlot.defenseRate & 0xFF, share));
        addTo(s.defenceRate, lessWear(optionSum(82, shieldSlot), share));
        percentPerOption(s.defenceRate, 90, shieldSlot, 10);
    }
    for (const size_t slot : {size_t{2}, size_t{3}, size_t{4}, size_t{5}, size_t{6}, size_t{11}, size_t{10}}) {
        if (in.worn[slot].index >= 0) percentPerOption(s.defenceRate, 90, in.worn[slot], 10);
    }

    // ---- defence
    const int64_t agilityDefence = cls == 2   ? agility / 10
                                   : cls == 1 ? agility / 3
                                   : cls == 0 ? agility / 4
                                   : cls == 4 ? agility / 7
                                              : agility / 5;
    s.defence = keep16(agilityDefence);
    int64_t armour = 0;
    for (size_t slot = 1; slot <= 7; ++slot) {
        const WornItem& piece = in.worn[slot];
        if (!usable(piece)) continue;
        // Slot 7 holds the wings, which use their own wear rule.
        armour += lessWear(int64_t{piece.defense} + optionSum(83, piece), slotWearFactor(piece, slot == 7));
    }
    addTo(s.defence, armour);
    // Levels 10, 11, 12 and above give 5, 10, 15 and 20 percent of the attribute and armour
    // defence so far: 200 at level 12 becomes 230. The flat options below come later and are not
    // multiplied by it.
    if (in.completeSetLevel >= 10) {
        const float share = in.completeSetLevel == 10 ? 0.05f : in.completeSetLevel == 11 ? 0.10f
                            : in.completeSetLevel == 12 ? 0.15f : 0.20f;
        addTo(s.defence, static_cast<int64_t>(static_cast<double>(s.defence) * static_cast<double>(share)));
    }
    addTo(s.defence, setOption(150));
    // This percentage includes the set option just added, but not the options of slot 8 or the
    // wings, which follow.
    if (inRange(shieldSlot.index, 192, 223)) addTo(s.defence, int64_t{s.defence} * setOption(162) / 100);
    if (usable(in.worn[8])) addTo(s.defence, optionSum(150, in.worn[8]));
    if (wings.index == 446 && wings.durability != 0) addTo(s.defence, optionSum(150, wings));

    // ---- magic defence and walk speed
    for (size_t slot = 2; slot <= 7; ++slot) {
        if (usable(in.worn[slot])) s.magicDefence = keep16(in.worn[slot].magicDefense);
    }
    const WornItem& boots = in.worn[6];
    if (boots.index >= 0 && boots.durability != 0) s.walkSpeed = keep16(boots.walkSpeed);
    // Must follow the boots: their speed is assigned, not added, and would overwrite the wings'
    // share.
    if (usable(wings)) addTo(s.walkSpeed, wings.walkSpeed);
    return s;
}

}  // namespace ovira::calc
