/*
 * Builds the description and the maximum durability of items that have an extension record. The
 * classic calculation runs first on an adjusted copy of the item, and its requirements, damage,
 * defence, magic and speed values are then replaced by ones grown from the record. The index that
 * selects the branches is the record's alias when it has one, so an item can follow the rules of a
 * different index.
 */
#include "game/items/ext_items.h"

#include "data/saturate.h"

namespace ovira::calc {

using data::Sat64;

namespace {

bool isWingRule(int32_t index) { return index >= 384 && index <= 390; }
bool isLaterWing(int32_t index) { return index >= 387 && index <= 390; }

// Set tier 1 or 2 with an option step of 4 or 8, on a record that allows
// the tier.
bool extSetItem(const Item& item, const data::ExtItemDef& record) {
    // The low two bits hold the tier and the next two the option step: a set byte of 5 gives tier
    // 1 and step 4.
    const int32_t tier = item.set & 3;
    const int32_t step = item.set & 12;
    return (tier == 1 || tier == 2) && (step == 4 || step == 8) && allowsSetTier(record, tier);
}

}  // namespace

int32_t ruleIndex(const Item& item, const data::ExtItemDef& record) {
    return record.ruleCode >= 0 ? record.ruleCode : item.index;
}

bool allowsSetTier(const data::ExtItemDef& record, int32_t tier) {
    // The tier is checked first because it indexes the array as tier - 1; tier 0 would read before
    // its start.
    return (tier == 1 || tier == 2) && record.setNumbers[static_cast<size_t>(tier - 1)] != 0;
}

ItemInfo extItemInfo(const Item& item, const data::ExtItemDef& record, int32_t heroLevel) {
    const int32_t E = ruleIndex(item, record);
    const int64_t L = itemLevel(item);
    const ItemBase base = itemBaseOf(record);
    const Sat64 m = base.dropLevel;
    const bool setItem = extSetItem(item, record);
    const bool excellent = (item.excellent & 0x3F) != 0 && !isWingRule(E);

    // The classic calculation must see the rule index, and neither set nor excellent bits that the
    // record does not allow. Working on a copy leaves the caller's item as it was.
    Item copy = item;
    copy.index = E;
    if (!setItem) copy.set = 0;
    if (record.Option == 0) copy.excellent = 0;
    ItemInfo info = itemInfo(copy, base, heroLevel);
    if (record.Slot >= 0) info.kind = record.Slot;

    const Sat64 o = (excellent || setItem) ? m + 25 : m;
    // A word of 0 means no requirement, so it skips the added 20. Word 100, drop level 40, item
    // level 5 and a step of 3 give 100 * 55 * 3 / 100 + 20 = 185.
    auto requirement = [&](int32_t word, int64_t perLevel) {
        return word != 0 ? (Sat64(word) * (o + Sat64(perLevel) * L) * 3 / 100 + 20).to32() : 0;
    };
    info.reqStrength = requirement(base.reqStrength, 3);
    info.reqAgility = requirement(base.reqAgility, 3);
    info.reqVitality = requirement(record.RequireVitality, 3);
    info.reqEnergy = requirement(base.reqEnergy, 4);
    info.reqCommand = base.reqCommand;

    if (base.reqLevel != 0) {
        Sat64 reqLevel = base.reqLevel;
        if (isWingRule(E) && record.hasWings) reqLevel += Sat64(L) * levelRequirementStep(record);
        else if (isLaterWing(E)) reqLevel += Sat64(5) * L;
        else if (!(E >= 391 && E <= 408)) reqLevel += Sat64(4) * L;
        if (excellent) reqLevel += 20;
        info.reqLevel = reqLevel.to32();
    } else {
        info.reqLevel = 0;
    }

    // Extra growth from level 10 on: 1, 3, 6 and 10 for levels 10 to 13.
    const Sat64 T = L >= 10 ? (Sat64(L) - 9) * (L - 8) / 2 : Sat64(0);
    const Sat64 H = setItem ? m + 30 : o;
    // The set bonus takes precedence over the excellent one. An excellent word of 50 at drop level
    // 50 and item level 11 gives 50 + 25 + 5, then 33 for the level and 3 from T: 116.
    auto strike = [&](int32_t word) {
        if (word == 0) return 0;
        const Sat64 v = word;
        Sat64 r = v;
        if (setItem && H != 0) r += (m != 0 ? v * 25 / m : Sat64(0)) + H / 40 + 10;
        else if (excellent && m != 0) r += v * 25 / m + 5;
        return (r + Sat64(3) * L + T).to32();
    };
    info.minDamage = strike(base.minDamage);
    info.maxDamage = strike(base.maxDamage);
    info.defenseRate = strike(base.defenseRate);

    // Indices 192 to 223 gain one point a level and no T; the others gain a larger step plus T.
    if (base.defense == 0) {
        info.defense = 0;
    } else if (E >= 192 && E <= 223) {
        Sat64 v = Sat64(base.defense) + L;
        if (setItem && H != 0) v += v * 20 / H + 2;
        info.defense = v.to32();
    } else {
        Sat64 v = base.defense;
        if (setItem && H != 0) {
            v += m / 5 + (m != 0 ? v * 12 / m : Sat64(0)) + 4;
            // This step reads v as already raised by the line before, so the two cannot be merged
            // or swapped.
            v += H / 30 + v * 3 / H + 2;
        } else if (excellent && m != 0) {
            v += v * 12 / m + m / 5 + 4;
        }
        if (isWingRule(E) && record.hasWings) v += Sat64(L) * defencePerLevel(record);
        else if (isLaterWing(E)) v += Sat64(2) * L;
        else v += Sat64(3) * L;
        info.defense = (v + T).to32();
    }

    info.magicDefense = base.magicDefense != 0 ? (Sat64(3) * L + base.magicDefense + T).to32() : 0;

    if (base.magicPower != 0) {
        Sat64 r = base.magicPower;
        if (excellent && m != 0) r += r * 25 / m + 5;
        // Unlike the damage bonuses, the set and excellent parts can both apply here.
        if (setItem) r += (m + 30) / 60 + 2;
        static constexpr int32_t kHighLevelSteps[3] = {31, 36, 42};  // levels 10..12; 49 from 13
        const Sat64 B = L < 10 ? Sat64(3) * L : L <= 12 ? Sat64(kHighLevelSteps[L - 10]) : Sat64(49);
        // Base 40, excellent, drop level 50 and item level 10 give r = 65 and B = 31, so 20 + 96 /
        // 2 = 68.
        info.magicPower = (Sat64(2) * L + (r + B) / 2).to32();
    } else {
        info.magicPower = 0;
    }

    const int32_t option = item.option & 7;
    // Each option step adds 4 strength after the requirement is worked out, so option 3 adds 12.
    if (option != 0 && E < 391) info.reqStrength = (Sat64(info.reqStrength) + 4 * option).to32();
    const bool speedBit = (item.excellent & 0x04) != 0 && record.Option != 0 && E <= 191;
    info.attackSpeed = speedBit ? (Sat64(base.attackSpeed) + 7).to32() : base.attackSpeed;
    info.walkSpeed = base.walkSpeed;
    return info;
}

// The bands join without a drop: a base of 50 gives 54 at level 4, 56 at 5, 64 at 9, 67 at 10, 88
// at 15 and 89 at 16.
int32_t extMaxDurability(const Item& item, const data::ExtItemDef& record) {
    const int64_t L = itemLevel(item);
    const Sat64 base = record.Durability & 0xFF;
    static constexpr int32_t kHighSteps[6] = {17, 21, 26, 32, 35, 38};  // levels 10..15
    Sat64 d;
    if (L <= 4) d = base + L;
    else if (L <= 9) d = base + 2 * L - 4;
    else if (L <= 15) d = base + kHighSteps[L - 10];
    else d = base + L + 23;
    if (!isLaterWing(ruleIndex(item, record))) {
        if (extSetItem(item, record)) d += 20;
        else if ((item.excellent & 0x3F) != 0 && record.Option != 0) d += 15;
    }
    if (L > 15 && d > 255) return 255;
    return d.to32();
}

int64_t petValue(int32_t kind, int64_t level) {
    if (kind == kPetRaven) return (Sat64(level) * 1000000).get();
    if (kind == kPetHorse) return (Sat64(level) * 2000000).get();
    return 0;
}

}  // namespace ovira::calc
