/*
 * Derives an item's shown values from its own fields and its base definition. The two definition
 * formats are first flattened into one base record, which itemInfo combines with level, set,
 * excellent bits and option to fill the stats, then the requirements, then the list of options.
 * The helpers write into the same ItemInfo, and the additional option raises a strength
 * requirement that must already be there. Maximum durability is worked out separately from the
 * same two inputs. Intermediate sums use Sat64 and are narrowed at the end.
 */
#include "game/items/item_info.h"

#include <cinttypes>
#include <cstdio>

#include "data/saturate.h"

namespace ovira {

// Cuts three digits at a time off the right end and puts them in front of the text: 1234567 gives
// ",567", then ",234,567", and the remaining 1 leads the result.
std::string formatThousands(int64_t amount) {
    // The magnitude is taken unsigned, so the most negative amount has one.
    uint64_t rest = amount < 0 ? 0 - static_cast<uint64_t>(amount) : static_cast<uint64_t>(amount);
    std::string text;
    char group[32];
    while (rest >= 1000) {
        // Padded to three digits, or 1000005 would lose the zeros inside its groups.
        std::snprintf(group, sizeof group, ",%03" PRIu64, rest % 1000);
        text.insert(0, group);
        rest /= 1000;
    }
    // The leading group has no padding and carries the sign. Amounts below 1000 skip the loop and
    // consist of this group alone.
    std::snprintf(group, sizeof group, "%s%" PRIu64, amount < 0 ? "-" : "", rest);
    return group + text;
}

}  // namespace ovira

namespace ovira::calc {

using data::Sat64;

namespace {


bool isStaff(int32_t index) { return inRange(index, 160, 191); }
bool isShield(int32_t index) { return inRange(index, 192, 223); }
bool isAmmunition(int32_t index) { return index == 135 || index == 143; }

// Takes in the shields (192 to 223) as well. The later indexes are ones equipmentKind puts in kind
// 10.
bool armourForExcellent(int32_t index) {
    return inRange(index, 192, 383) || index == 424 || index == 425 || inRange(index, 437, 440);
}
// Shares no index with armourForExcellent, so the order in which excellentOptions asks the two
// does not matter.
bool weaponForExcellent(int32_t index) {
    return inRange(index, 0, 191) || index == 428 || index == 429 || inRange(index, 441, 444);
}
// Weapons whose excellent damage options are the magic ones.
bool magicExcellent(int32_t index) { return isStaff(index) || index == 428 || index == 441 || index == 443; }

void addOption(ItemInfo& info, int32_t code, Sat64 value) {
    // The code keeps its low 8 bits and the value its low 16, so a larger value wraps instead of
    // stopping at the limit: 65546 is stored as 10.
    info.options.push_back({static_cast<uint8_t>(code), static_cast<uint16_t>(value.get() & 0xFFFF)});
}

// The options of the later wings and the cape, which live in the excellent
// field.
void wingOptions(ItemInfo& info, const Item& item, int64_t level) {
    // Reads the raw field, because itemInfo zeroes its own excellent value for these items. At
    // level 13 the options 100 and 101 carry (13 + 10) * 5 = 115.
    const int32_t bits = item.excellent;
    if (inRange(item.index, 387, 390)) {
        if (bits & 0x01) addOption(info, 100, (Sat64(level) + 10) * 5);
        if (bits & 0x02) addOption(info, 101, (Sat64(level) + 10) * 5);
        if (bits & 0x04) addOption(info, 102, 3);
        if (bits & 0x08) addOption(info, 103, 50);
        if (bits & 0x10) addOption(info, 97, 5);
    } else if (item.index == 446) {
        // Item 446 gets these two whatever its bits are. At level 13 the first is levelBonus 40
        // plus 15 = 55, the second 46.
        addOption(info, 150, Sat64(levelBonus(level, 2)) + 15);
        addOption(info, 148, (Sat64(level) + 10) * 2);
        if (bits & 0x01) addOption(info, 100, (Sat64(level) + 10) * 5);
        if (bits & 0x02) addOption(info, 101, (Sat64(level) + 10) * 5);
        if (bits & 0x04) addOption(info, 102, 3);
        if (bits & 0x08) addOption(info, 144, (Sat64(level) + 2) * 5);
    }
}

// The additional option; false when the description ends with it.
bool additionalOption(ItemInfo& info, const Item& item, int64_t level, int32_t option) {
    const int32_t index = item.index;
    // Here the option is a set of three flags and not an amount: option 5 adds codes 104 and 97.
    if (index == 419) {
        if (option & 1) addOption(info, 104, 5);
        if (option & 2) addOption(info, 103, 50);
        if (option & 4) addOption(info, 97, 5);
        info.kind = equipmentKind(index, level);
        return false;
    }
    const Sat64 o = option;
    // Each option step also costs 5 strength, even on an item with no strength requirement of its
    // own. Option 3 on a weapon below index 160 adds 12 under code 80 and 15 to the requirement.
    auto withStrength = [&](int32_t code, Sat64 value) {
        addOption(info, code, value);
        info.reqStrength = (Sat64(info.reqStrength) + o * 5).to32();
    };
    // Ammunition matches none of the later branches either, so it gets no additional option.
    if (inRange(index, 0, 159) && !isAmmunition(index)) withStrength(80, o * 4);
    else if (isStaff(index)) withStrength(81, o * 4);
    else if (isShield(index)) withStrength(82, o * 5);
    else if (inRange(index, 224, 383)) withStrength(83, o * 4);
    else if (inRange(index, 424, 447) && index != 446) addOption(info, index == 440 ? 176 : index == 444 ? 177 : 85, o);

    if (inRange(index, 384, 390)) {
        // For 387 to 390 this bit of the excellent field picks which of two options the wings
        // carry; wingOptions leaves it alone.
        const bool high = (item.excellent & 0x20) != 0;
        int32_t code = 85;
        switch (index) {
            case 385: code = 81; break;
            case 386: code = 80; break;
            case 387: code = high ? 85 : 80; break;
            case 388: code = high ? 81 : 85; break;
            case 389: code = high ? 80 : 85; break;
            case 390: code = high ? 80 : 81; break;
            default: break;
        }
        // Code 85 takes the bare option number, the others four per step: option 2 gives 2 or 8.
        addOption(info, code, code == 85 ? o : o * 4);
        info.kind = kKindWings;
        return false;
    }
    if (index == 446) {
        addOption(info, 80, o * 4);
        // The caller returns straight after a false, so the kind has to be set here.
        info.kind = equipmentKind(index, level);
        return false;
    }
    return true;
}

void excellentOptions(ItemInfo& info, const Item& item, int32_t excellent, int32_t heroLevel, int64_t level) {
    const int32_t index = item.index;
    if (armourForExcellent(index)) {
        static constexpr int32_t kArmourCodes[6] = {86, 87, 88, 89, 90, 91};
        for (int bit = 0; bit < 6; ++bit) {
            // Runs from the highest bit down, which fixes the order of the list: bits 0x21 give
            // code 86, then 91.
            if (excellent & (0x20 >> bit)) addOption(info, kArmourCodes[bit], 0);
        }
    } else if (weaponForExcellent(index)) {
        const bool magic = magicExcellent(index);
        if (excellent & 0x20) addOption(info, 92, 0);
        // Whole steps of 20 hero levels: level 119 gives 5.
        if (excellent & 0x10) addOption(info, magic ? 95 : 93, heroLevel / 20);
        if (excellent & 0x08) addOption(info, magic ? 96 : 94, 2);
        if (excellent & 0x04) addOption(info, 97, 7);
        if (excellent & 0x02) addOption(info, 98, 0);
        if (excellent & 0x01) addOption(info, 99, 0);
    }
    // These three do not depend on the excellent bits. The same two levels put item 436 in kind 10
    // in equipmentKind.
    if (index == 436 && (level == 0 || level == 3)) {
        addOption(info, 96, 10);
        addOption(info, 94, 10);
        addOption(info, 97, 10);
    }
}

}  // namespace

namespace {

// Classic definitions and extension records name their words alike; the
// wider ones are held at a word's limits.
template <typename Definition>
ItemBase baseWords(const Definition& d) {
    auto word = [](auto v) { return data::satCast<int32_t>(v); };
    ItemBase b;
    b.twoHanded = word(d.TwoHand);
    b.dropLevel = word(d.Level);
    b.skill = word(d.Skill);
    b.minDamage = word(d.DamageMin);
    b.maxDamage = word(d.DamageMax);
    b.defenseRate = word(d.DefenseSuccessRate);
    b.defense = word(d.Defense);
    b.magicDefense = word(d.MagicDefense);
    b.attackSpeed = word(d.AttackSpeed);
    b.walkSpeed = word(d.WalkSpeed);
    b.durability = word(d.Durability);
    b.magicDurability = word(d.MagicDurability);
    b.magicPower = word(d.MagicDamageRate);
    b.reqStrength = word(d.RequireStrength);
    b.reqAgility = word(d.RequireDexterity);
    b.reqEnergy = word(d.RequireEnergy);
    b.reqCommand = word(d.RequireLeadership);
    b.reqLevel = word(d.RequireLevel);
    b.valueFactor = word(d.Value);
    // The one field copied without the clamp to 32 bits.
    b.price = d.BuyMoney;
    return b;
}

}  // namespace

// Both overloads go through the same template, so a field added there must exist under that name
// in both definition types.
ItemBase itemBaseOf(const data::ItemDef& def) { return baseWords(def); }

ItemBase itemBaseOf(const data::ExtItemDef& record) { return baseWords(record); }

// For these items the excellent field is no list of ordinary excellent options: itemInfo counts it
// as 0 and the durability gets no excellent bonus. wingOptions decodes it for 387 to 390 and 446.
bool ownExcellentMeaning(int32_t index) {
    return index == 19 || index == 146 || index == 170 || inRange(index, 387, 390) || index == 446;
}

int32_t levelBonus(int64_t level, int32_t factor) {
    const Sat64 k = factor;
    if (level < 0) return 0;
    // Up to level 9 the bonus is the factor per level. From 10 to 13 a fixed extra that does not
    // scale with the factor is added to nine steps: level 13 with factor 3 gives 27 + 22 = 49.
    if (level <= 9) return (k * level).to32();
    switch (level) {
        case 10: return (k * 9 + 4).to32();
        case 11: return (k * 9 + 9).to32();
        case 12: return (k * 9 + 15).to32();
        case 13: return (k * 9 + 22).to32();
        case 14:
        case 15: return (k * 9).to32();
        // From level 16 on, a growing extra joins the factor per level: level 16 with factor 3
        // gives 48 + 7 * 8 / 2 = 76.
        default: return (k * level + (Sat64(level) - 9) * (level - 8) / 2).to32();
    }
}

int32_t equipmentKind(int32_t index, int64_t level) {
    if (index < 0) return kKindNone;
    // Must precede the next test, which would put these in kind 0 with the rest below 192.
    if (inRange(index, 128, 135) || index == 145) return 1;
    if (index < 192) return 0;
    // Six blocks of 32 indexes become kinds 1 to 6: 192 gives 1, 224 gives 2, 383 gives 6.
    if (index <= 383) return (index - 192) / 32 + 1;
    if (index <= 390) return kKindWings;
    // Tested before the range 416 to 423 around it, which would make it kind 8. Item 436 likewise
    // comes before 428 to 447.
    if (index == 421) return 1;
    if (inRange(index, 416, 423)) return 8;
    if (inRange(index, 424, 427) || inRange(index, 437, 440)) return 10;
    if (index == 436) return (level == 0 || level == 3) ? 10 : 9;
    if (inRange(index, 428, 447)) return 9;
    return kKindNone;
}

ItemInfo itemInfo(const Item& item, const ItemBase& b, int32_t heroLevel) {
    ItemInfo info;
    const int32_t index = item.index;
    const int64_t L = itemLevel(item);
    // Below level 16 magic power and defense rate wrap to a few bits; higher levels keep the full
    // value.
    const bool small = L < 16;
    const int32_t option = item.option & 7;
    // The same bonus goes into damage, magic power, defense rate and magic defense.
    const Sat64 g = damageLevelBonus(L);
    const Sat64 dl = b.dropLevel;

    // A set item counts as excellent for the bonuses and requirements, but
    // only the excellent bits themselves give excellent options.
    const int32_t excellent = ownExcellentMeaning(index) ? 0 : (item.excellent & 0x3F);
    const bool setItem = isSetItem(item.set);
    const bool excellentLike = setItem || excellent != 0;
    // The excellent bonuses divide by the drop level, so an item with drop level 0 gets none of
    // them.
    const bool excellentBonus = excellentLike && b.dropLevel != 0;
    // Three items take a flat bonus in place of the formula, for damage and magic power but not
    // for defense rate.
    const int32_t fixed = index == 70 ? 15 : index == 134 ? 30 : index == 167 ? 25 : 0;

    // The maximum's excellent bonus is taken from the minimum damage too.
    const Sat64 damageBonus = fixed != 0 ? Sat64(fixed) : Sat64(b.minDamage) * 25 / dl + 5;
    // With damage 20 to 30 and drop level 50 the excellent bonus is 20 * 25 / 50 + 5 = 15, giving
    // 35 to 45. A set item adds 5 + 80 / 40 = 7 more, all before the level bonus.
    auto damage = [&](int32_t start) {
        Sat64 v = start;
        if (excellentBonus) v += damageBonus;
        if (setItem) v += Sat64(5) + (dl + 30) / 40;
        return (v + g).to32();
    };
    // A base value of 0 means the item lacks the stat, so no bonus may turn it into one.
    if (b.minDamage != 0) info.minDamage = damage(b.minDamage);
    if (b.maxDamage != 0) info.maxDamage = damage(b.maxDamage);

    if (b.magicPower != 0) {
        const Sat64 m = b.magicPower;
        Sat64 v = m;
        if (excellentBonus) v += fixed != 0 ? Sat64(fixed) : m * 25 / dl + 5;
        if (setItem) v += Sat64(2) + (dl + 30) / 60;
        Sat64 t = (v + g) / 2;
        // Up to +15 the value lives in a byte of 7 and then 8 bits.
        if (small) t = t.get() & 127;
        // Indexes 72 to 76 stay at the halved value, without the 2 points per level.
        if (!inRange(index, 72, 76)) {
            t += Sat64(2) * L;
            if (small) t = t.get() & 255;
        }
        info.magicPower = t.to32();
    }

    if (b.defenseRate != 0) {
        const Sat64 r = b.defenseRate;
        Sat64 v = r;
        if (excellentBonus) v += r * 25 / dl + 5;
        v += g;
        // Keeps the low byte only: a sum of 260 becomes 4.
        if (small) v = v.get() & 255;
        info.defenseRate = v.to32();
    }

    if (b.defense != 0) {
        const Sat64 d = b.defense;
        Sat64 v;
        if (isShield(index)) {
            // Shields gain one point per level and no excellent bonus. A set shield with defense
            // 10, level 5 and drop level 50 gets 15 * 20 / 80 = 3, plus 2, plus 15, so 20.
            v = d + L;
            if (setItem) v = v * 20 / (dl + 30) + 2 + d + L;
        } else {
            v = d;
            if (excellentBonus) v += d * 12 / dl + dl / 5 + 4;
            // Builds on the value that already holds the excellent bonus, while the level bonus
            // joins afterwards and is not multiplied. Defense 20 at drop level 50 becomes 20 + 4 +
            // 10 + 4 = 38, then 38 + 1 + 2 + 2 = 43.
            if (setItem) v += v * 3 / (dl + 30) + (dl + 30) / 30 + 2;
            v += levelBonus(L, (inRange(index, 387, 390) || index == 446) ? 2 : 3);
        }
        info.defense = v.to32();
    }

    if (b.magicDefense != 0) info.magicDefense = (Sat64(b.magicDefense) + g).to32();
    info.attackSpeed = b.attackSpeed;
    info.walkSpeed = b.walkSpeed;

    // Set and excellent items are rated 25 drop levels higher. Base 100 at 3 percent, drop level
    // 50 and level 9 needs 77 * 3 + 20 = 251, or 326 when excellent. A base of 0 stays 0 and does
    // not become 20.
    const Sat64 rl = excellentLike ? dl + 25 : dl;
    auto requirement = [&](int32_t base, int32_t percent) {
        return base != 0 ? ((rl + Sat64(3) * L) * base * percent / 100 + 20).to32() : 0;
    };
    info.reqStrength = requirement(b.reqStrength, 3);
    info.reqAgility = requirement(b.reqAgility, 3);
    if (index == 395) {
        static constexpr int32_t kScrollEnergy[7] = {30, 60, 90, 130, 170, 210, 300};
        // From level 7 on the requirement is put together from the option and the excellent bits:
        // option 4 with bits 10 gives 64 + 10 = 74.
        info.reqEnergy = L < 7 ? kScrollEnergy[L] : ((option > 3 ? 64 : 0) | (item.excellent & 0x3F));
    } else {
        info.reqEnergy = requirement(b.reqEnergy, 4);
    }
    // Only item 926 scales its command requirement: a base of 10 becomes 335.
    info.reqCommand = (index == 926 && b.reqCommand != 0) ? (Sat64(b.reqCommand) * 15 + 185).to32() : b.reqCommand;
    Sat64 reqLevel = b.reqLevel != 0 ? Sat64(b.reqLevel) + Sat64(inRange(index, 387, 390) ? 5 : 4) * L : Sat64(0);
    // Replaces whatever the base gave, yet comes before the surcharge below, so an excellent item
    // 426 of level 0 needs 40.
    if (index == 426) reqLevel = L < 3 ? 20 : 50;
    if (excellentLike && reqLevel != 0) reqLevel += 20;
    info.reqLevel = reqLevel.to32();

    // From here on the order of the calls is the order of the options in the list.
    wingOptions(info, item, L);
    // Both the item's own flag and a skill in its base are needed.
    if (item.skill != 0 && b.skill != 0) addOption(info, b.skill & 0xFF, 0);
    const bool luckKind = (inRange(index, 0, 383) && !isAmmunition(index)) || inRange(index, 384, 390) || index == 446;
    if (item.luck != 0 && luckKind) addOption(info, 84, 0);
    // For 384 to 390, 419 and 446 a nonzero option ends the description here, with the kind
    // already set. With option 0 they run on and get their kind below.
    if (option != 0 && !additionalOption(info, item, L, option)) return info;
    excellentOptions(info, item, excellent, heroLevel, L);
    info.kind = equipmentKind(index, L);
    return info;
}

int64_t uncappedMaxDurability(const Item& item, const ItemBase& base) {
    const int64_t L = itemLevel(item);
    Sat64 d = isStaff(item.index) ? base.magicDurability : base.durability;
    if (L < 16) {
        static constexpr int32_t kStep[13] = {1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 4, 5, 6};
        // Each level adds its own step, and those past 13 repeat the last one: level 10 adds 17 in
        // all, level 15 adds 44.
        for (int64_t i = 0; i < L; ++i) d += kStep[i < 12 ? i : 12];
    } else {
        d += Sat64(L) + 23;
    }
    // The two bonuses do not add up; a set item with excellent bits gets 20 only.
    if (isSetItem(item.set)) d += 20;
    else if ((item.excellent & 0x3F) != 0 && !ownExcellentMeaning(item.index)) d += 15;
    return d.get();
}

int32_t maxDurability(const Item& item, const ItemBase& base) {
    const int64_t d = uncappedMaxDurability(item, base);
    // The limit of 255 holds from level 16 on; below that a larger sum is returned as it is.
    if (itemLevel(item) >= 16 && d > 255) return 255;
    return data::satCast<int32_t>(d);
}

}  // namespace ovira::calc
