// The hero's statistics from class, statistics, worn items, set options and
// timed states, and the helpers it is built from.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "game/items/character_stats.h"

namespace ovira {
namespace {

using calc::StatInput;
using calc::Stats;
using calc::WornItem;

// Level, command, worn items and states keep their defaults, so a test that uses this hero sees
// the share of the statistics alone until it adds more.
StatInput heroOfClass(int32_t cls, int32_t strength, int32_t agility, int32_t energy = 0) {
    StatInput in;
    in.cls = cls;
    in.strength = strength;
    in.agility = agility;
    in.energy = energy;
    return in;
}

// A worn item at full durability (no wear).
WornItem wearing(int32_t index, int32_t level = 0) {
    WornItem w;
    w.index = index;
    w.level = level;
    // Ten times the base, so that the item also stays free of wear when levels, an excellent
    // option or a set raise its full durability.
    w.durability = 200;
    w.baseDurability = 20;
    return w;
}

// Replaces the whole option list of the copy; it does not append.
WornItem withOptions(WornItem w, std::vector<calc::ItemOption> options) {
    w.options = std::move(options);
    return w;
}

TEST(CharacterStats, EmptySlotsClassOne) {
    // The calculator reads the low 16 bits of each statistic.
    for (const int32_t high : {0, 0x10000}) {
        // 0x10000 adds nothing to the low 16 bits, so both rounds must agree. For class 1 the
        // numbers work out as 60 / 6 and 60 / 4 for damage, 30 / 15 and 30 / 20 for the speeds, 30
        // / 3 for defence and its rate, and 30 * 3 / 2 + 60 / 4 for the attack rate, all in whole
        // numbers.
        const Stats s = calc::characterStats(heroOfClass(1, high + 60, high + 30));
        EXPECT_EQ(s.damageMin, 10);
        EXPECT_EQ(s.damageMax, 15);
        EXPECT_EQ(s.damageMin2, 10);
        EXPECT_EQ(s.damageMax2, 15);
        EXPECT_EQ(s.attackSpeed, 2);
        EXPECT_EQ(s.magicSpeed, 1);
        EXPECT_EQ(s.defenceRate, 10);
        EXPECT_EQ(s.defence, 10);
        EXPECT_EQ(s.magicDefence, 0);
        EXPECT_EQ(s.walkSpeed, 0);
        EXPECT_EQ(s.attackRate, 45 + 15);
        EXPECT_FALSE(s.ringSpeed);
    }
}

TEST(CharacterStats, ClassRules) {
    struct Case {
        int32_t cls;
        int32_t damageMin, damageMax, attackRate, attackSpeed, magicSpeed, defenceRate, defence;
    };
    // Every statistic is 100, so a difference between rows comes from the class rule alone. Class
    // 0 gives 100 / 8 and 100 / 4 for damage. The attack rate of 225 is 10 * 5 for the level, 150
    // for agility and 25 for strength; class 4 is the one row that departs from it.
    const Case cases[] = {
        {0, 12, 25, 225, 5, 10, 33, 25}, {2, 28, 50, 225, 2, 2, 25, 10}, {3, 24, 37, 225, 6, 5, 33, 20},
        {4, 21, 30, 326, 10, 10, 14, 14}, {5, 12, 25, 225, 5, 10, 33, 20},
    };
    for (const Case& c : cases) {
        StatInput in = heroOfClass(c.cls, 100, 100, 100);
        in.level = 10;
        in.command = 100;
        const Stats s = calc::characterStats(in);
        EXPECT_EQ(s.damageMin, c.damageMin) << c.cls;
        EXPECT_EQ(s.damageMax, c.damageMax) << c.cls;
        // The magic range has no column because it is the same for all five classes: 100 / 9 and
        // 100 / 4.
        EXPECT_EQ(s.magicMin, 11) << c.cls;
        EXPECT_EQ(s.magicMax, 25) << c.cls;
        EXPECT_EQ(s.attackRate, c.attackRate) << c.cls;
        EXPECT_EQ(s.attackSpeed, c.attackSpeed) << c.cls;
        EXPECT_EQ(s.magicSpeed, c.magicSpeed) << c.cls;
        EXPECT_EQ(s.defenceRate, c.defenceRate) << c.cls;
        EXPECT_EQ(s.defence, c.defence) << c.cls;
    }
}

TEST(CharacterStats, BowRuleNeedsDurability) {
    StatInput in = heroOfClass(1, 60, 70);
    in.worn[1] = wearing(145);
    in.worn[1].durability = 0;
    // With durability 0 the bow is ignored and class 1 keeps its own rule, 60 / 6.
    EXPECT_EQ(calc::characterStats(in).damageMin, 10);
    in.worn[1].durability = 1;
    // 70 / 7 + 60 / 14 and 70 / 4 + 60 / 8, for any class.
    const Stats s = calc::characterStats(in);
    // Each quotient is cut off before the sum: 10 + 4 and 17 + 7. Adding first and cutting later
    // would make the maximum 25.
    EXPECT_EQ(s.damageMin, 14);
    EXPECT_EQ(s.damageMax, 24);
}

TEST(CharacterStats, StaffDamageGoesToTheSecondRangeItsOptionsToTheFirst) {
    StatInput in = heroOfClass(0, 800, 0);
    // The option codes do different things: 93 adds its value to the damage and 94 adds a
    // percentage.
    WornItem staff = withOptions(wearing(165), {{93, 5}, {94, 2}});
    staff.minDamage = 30;
    staff.maxDamage = 40;
    in.worn[0] = staff;
    const Stats s = calc::characterStats(in);
    // Strength 800 gives class 0 the base range 100 to 200. The staff's own 30 to 40 shows up here
    // and is absent from the first range below.
    EXPECT_EQ(s.damageMin2, 100 + 30);
    EXPECT_EQ(s.damageMax2, 200 + 40);
    // 105 + 2 %, 205 + 2 %.
    EXPECT_EQ(s.damageMin, 107);
    EXPECT_EQ(s.damageMax, 209);
}

TEST(CharacterStats, BrokenItemsGiveNothingButTheirDefenceRatePercentStays) {
    StatInput in = heroOfClass(1, 0, 300);
    // The value of option 90 is 0, so the 10 % it brings to the defence rate is tied to the code
    // and not to the number stored with it.
    WornItem helm = withOptions(wearing(230), {{90, 0}});
    helm.defense = 50;
    helm.magicDefense = 7;
    in.worn[2] = helm;
    Stats s = calc::characterStats(in);
    // 300 / 3 from agility and 50 from the helm. The rate is the same 100 plus 10 %.
    EXPECT_EQ(s.defence, 150);
    EXPECT_EQ(s.defenceRate, 110);
    EXPECT_EQ(s.magicDefence, 7);

    in.worn[2].durability = 0;
    s = calc::characterStats(in);
    EXPECT_EQ(s.defence, 100);
    // The rate percentage is taken without looking at durability, unlike the defence and magic
    // defence of the same helm.
    EXPECT_EQ(s.defenceRate, 110);
    EXPECT_EQ(s.magicDefence, 0);
}

TEST(CharacterStats, WearFactor) {
    struct Case {
        int32_t durability;
        float factor;
    };
    // Full durability 100; "lost" is 1 - durability / 100 in single precision.
    const Case cases[] = {{19, 0.5f}, {20, 0.3f}, {29, 0.3f}, {30, 0.2f}, {49, 0.2f}, {50, 0.0f}, {100, 0.0f}};
    // A limit has to be passed, not just reached: a loss of exactly 0.8 at durability 20 gives
    // 0.3, 0.7 at 30 gives 0.2 and 0.5 at 50 gives none. Exact comparison of floats works because
    // the function returns one of four constants.
    for (const Case& c : cases) EXPECT_EQ(calc::wearFactor(c.durability, 100, 0, 0, 0), c.factor) << c.durability;

    // base 10 + 6 levels + 2 past +4 = 18; excellent 33; set item 38.
    EXPECT_EQ(calc::wearFactor(3, 10, 6, 0, 0), 0.5f);         // 1 - 3/18 = 0.83
    EXPECT_EQ(calc::wearFactor(9, 10, 6, 0x01, 0), 0.3f);      // 1 - 9/33 = 0.73
    // The 20 of a set item replaces the excellent 15 and is not added to it: 18 + 20 = 38. A sum
    // of 53 would put the loss at 0.83 and the factor at 0.5.
    EXPECT_EQ(calc::wearFactor(9, 10, 6, 0x01, 1), 0.3f);      // 1 - 9/38 = 0.76
    EXPECT_EQ(calc::wearFactor(7, 10, 6, 0x01, 1), 0.5f);      // 1 - 7/38 = 0.82
    EXPECT_EQ(calc::wearFactor(5, 0, 0, 0, 0), 0.0f);          // no full durability
    // The excellent 15 and the set 20 each decide a step on their own.
    EXPECT_EQ(calc::wearFactor(10, 10, 6, 0x01, 0), 0.2f);     // 1 - 10/33 = 0.697
    EXPECT_EQ(calc::wearFactor(10, 10, 6, 0x20, 0), 0.2f);     // the highest excellent bit counts
    EXPECT_EQ(calc::wearFactor(10, 10, 6, 0x40, 0), 0.0f);     // 1 - 10/18: 0x40 is no excellent option
    EXPECT_EQ(calc::wearFactor(19, 10, 6, 0x01, 1), 0.0f);     // 1 - 19/38 = 0.5, not past it
    EXPECT_EQ(calc::wearFactor(18, 10, 6, 0x01, 1), 0.2f);     // 1 - 18/38 = 0.53
    // Levels past +4 count twice: +4 gives 14, +5 gives 16.
    struct LevelCase {
        int32_t durability, level;
        float factor;
    };
    // 6 / 14 is a loss of 0.57 and 7 / 14 exactly 0.5. At +5 the limits move with the 16: 3 / 16
    // loses 0.81, 4 / 16 loses 0.75 and 8 / 16 exactly 0.5.
    const LevelCase byLevel[] = {{6, 4, 0.2f}, {7, 4, 0.0f}, {3, 5, 0.5f}, {4, 5, 0.3f}, {8, 5, 0.0f}};
    for (const LevelCase& c : byLevel)
        EXPECT_EQ(calc::wearFactor(c.durability, 10, c.level, 0, 0), c.factor) << c.durability << " at +" << c.level;
    // The flag of slotWearFactor leaves out the extra durability of excellent and set items. The
    // same wings at 8 then lose 0.56 of 18, where otherwise they lose 0.79 of 38.
    WornItem wings = wearing(386, 6);
    wings.baseDurability = 10;
    wings.durability = 8;
    wings.ancient = 1;
    EXPECT_EQ(calc::slotWearFactor(wings, false), 0.3f);  // 1 - 8/38
    EXPECT_EQ(calc::slotWearFactor(wings, true), 0.2f);   // 1 - 8/18
}

TEST(CharacterStats, WearReducesAnArmourPiece) {
    StatInput in = heroOfClass(1, 0, 0);
    WornItem armour = wearing(260);
    armour.baseDurability = 100;
    armour.defense = 100;
    in.worn[3] = armour;
    // Pairs of durability and defence. With agility 0 the defence is the armour's alone, so 100
    // less the wear factor can be read off directly: 30 % off at 20, half at 19, 20 % at 40.
    const std::pair<int32_t, int32_t> cases[] = {{100, 100}, {20, 70}, {19, 50}, {40, 80}};
    for (const auto& [durability, defence] : cases) {
        in.worn[3].durability = durability;
        EXPECT_EQ(calc::characterStats(in).defence, defence) << durability;
    }
}

// Every piece from the shield (1) to the wings (7) adds its defence; the
// wings wear without their excellent share, the armour with it. The weapon
// (0) and the pet (8) add none.
TEST(CharacterStats, TheDefenceSumsTheShieldArmourAndWings) {
    struct Case {
        size_t slot;
        int32_t durability;
        int32_t defence;
    };
    // The last two rows hold the same piece at durability 8. On the gloves' side of the rule, in
    // slot 6, it is measured against 33 and loses 30 %; in slot 7 it is measured against 18 and
    // loses 20 %.
    const Case cases[] = {{0, 200, 0}, {1, 200, 100}, {3, 200, 100}, {6, 200, 100}, {7, 200, 100},
                          {8, 200, 0},  {6, 8, 70},    {7, 8, 80}};
    for (const Case& c : cases) {
        StatInput in = heroOfClass(1, 0, 0);
        // One index serves all slots on purpose: the slot decides whether the defence counts, not
        // the kind of item.
        WornItem piece = wearing(300, 6);
        piece.baseDurability = 10;
        piece.durability = c.durability;
        piece.excellent = 0x01;
        piece.defense = 100;
        in.worn[c.slot] = piece;
        EXPECT_EQ(calc::characterStats(in).defence, c.defence) << "slot " << c.slot << " at " << c.durability;
    }
}

TEST(CharacterStats, CompleteArmour) {
    std::array<WornItem, calc::kEquipmentSlots> worn{};
    const int32_t pieces[] = {229, 261, 293, 325, 357};  // number 5 of groups 7..11
    for (size_t slot = 2; slot <= 6; ++slot) {
        worn[slot] = wearing(pieces[slot - 2], 15);
        worn[slot].defense = 20;
    }
    EXPECT_EQ(calc::completeSetLevel(worn, 1), 15);
    worn[4].level = 11;
    // The lowest piece sets the level of the whole set.
    EXPECT_EQ(calc::completeSetLevel(worn, 1), 11);
    worn[4].level = 8;
    // A set whose lowest piece is +8 counts as none: the result is 0, not 8.
    EXPECT_EQ(calc::completeSetLevel(worn, 1), 0);
    // Put back to 15 first, so that the helm's index is the only thing wrong in the next check.
    worn[4].level = 15;
    worn[2].index = 230;  // another number
    EXPECT_EQ(calc::completeSetLevel(worn, 1), 0);
    // Class 3 ignores the helm but wants one of three armours.
    EXPECT_EQ(calc::completeSetLevel(worn, 3), 0);
    // Number 15 of groups 8 to 11. The helm keeps its foreign index 230, which class 3 must not
    // mind.
    const int32_t gladiator[] = {271, 303, 335, 367};
    for (size_t slot = 3; slot <= 6; ++slot) worn[slot].index = gladiator[slot - 3];
    EXPECT_EQ(calc::completeSetLevel(worn, 3), 15);
    // Ignoring the helm is the only leniency: an empty slot 6 still breaks the set for class 3.
    worn[6] = WornItem{};
    EXPECT_EQ(calc::completeSetLevel(worn, 3), 0);

    // Defence: five pieces of 20; +9 gives nothing, +15 the 20 % of +13.
    StatInput in = heroOfClass(1, 0, 0);
    for (size_t slot = 2; slot <= 6; ++slot) {
        in.worn[slot] = wearing(pieces[slot - 2], 15);
        in.worn[slot].defense = 20;
    }
    const std::pair<int32_t, int32_t> bonus[] = {{9, 100}, {10, 105}, {12, 115}, {15, 120}};
    for (const auto& [level, defence] : bonus) {
        // characterStats trusts this field and does not work it out from the worn pieces, which
        // stay at +15 throughout. A caller has to fill it from completeSetLevel, or the bonus will
        // not match the equipment.
        in.completeSetLevel = level;
        EXPECT_EQ(calc::characterStats(in).defence, defence) << level;
    }
}

TEST(CharacterStats, HeldItems) {
    StatInput in = heroOfClass(1, 60, 30);
    WornItem sword = withOptions(wearing(0), {{97, 7}});
    sword.minDamage = 10;
    sword.maxDamage = 12;
    sword.attackSpeed = 20;
    in.worn[0] = sword;
    Stats s = calc::characterStats(in);
    // 60 / 6 from strength plus the sword's 10. The speed is 30 / 15 from agility, 20 from the
    // weapon and 7 from option 97.
    EXPECT_EQ(s.damageMin, 20);
    EXPECT_EQ(s.attackSpeed, 2 + 20 + 7);

    // Lifted onto the cursor it still counts, but its speed option does not.
    in.worn[0] = WornItem{};
    // heldSlot names the slot the item was taken from. For slot 0 the calculation puts the held
    // weapon back in its place, so the shown damage does not drop while it is being moved.
    in.heldSlot = 0;
    in.heldItem = sword;
    s = calc::characterStats(in);
    EXPECT_EQ(s.damageMin, 20);
    EXPECT_EQ(s.damageMax, 27);
    EXPECT_EQ(s.attackSpeed, 2 + 20);

    // A lifted helm is simply gone.
    StatInput helmIn = heroOfClass(1, 0, 0);
    WornItem helm = wearing(230);
    helm.defense = 40;
    // Slot 2 gets no such treatment, so the helm's 40 is lost as soon as it is lifted.
    helmIn.heldSlot = 2;
    helmIn.heldItem = helm;
    EXPECT_EQ(calc::characterStats(helmIn).defence, 0);
}

TEST(CharacterStats, SpeedRingsStatesAndSpeedOptions) {
    StatInput in = heroOfClass(1, 0, 0);
    // Two rings of index 436 give 10 and not 20. The level matters as well: with both at +1 the
    // bonus is gone.
    in.worn[10] = wearing(436, 3);
    in.worn[11] = wearing(436, 0);
    Stats s = calc::characterStats(in);
    EXPECT_TRUE(s.ringSpeed);
    EXPECT_EQ(s.attackSpeed, 10);
    EXPECT_EQ(s.magicSpeed, 10);

    in.worn[10].level = 1;
    in.worn[11].level = 1;
    EXPECT_FALSE(calc::characterStats(in).ringSpeed);

    // The bits 0x01 and 0x08 each give 20 but do not add up, as 0x09 shows, and 0x02 has no effect
    // on speed. Agility is 0 and the +1 rings give nothing, so the number is the state's alone.
    for (const auto& [bits, speed] : {std::pair<uint8_t, int32_t>{0x01, 20}, {0x08, 20}, {0x02, 0}, {0x09, 20}}) {
        in.stateBits = bits;
        // The conversion makes a failure print the bits as a number; a uint8_t would be written as
        // a character.
        EXPECT_EQ(calc::characterStats(in).attackSpeed, speed) << int{bits};
    }
    // Cleared so that the next sums hold item speeds only.
    in.stateBits = 0;

    WornItem gloves = wearing(330);
    gloves.attackSpeed = 4;
    in.worn[5] = gloves;
    // Option 97 also counts in slots 8 and 9 and raises both speeds, like the gloves' own 4.
    in.worn[8] = withOptions(wearing(420), {{97, 3}});
    in.worn[9] = withOptions(wearing(430), {{97, 5}});
    s = calc::characterStats(in);
    EXPECT_EQ(s.attackSpeed, 4 + 3 + 5);
    EXPECT_EQ(s.magicSpeed, 4 + 3 + 5);
}

TEST(CharacterStats, TwoWeaponsAverageTheirSpeed) {
    StatInput in = heroOfClass(1, 0, 0);
    in.worn[0] = wearing(0);
    in.worn[0].attackSpeed = 20;
    in.worn[1] = wearing(1);
    in.worn[1].attackSpeed = 11;
    // (20 + 11) / 2 is cut off to 15.
    EXPECT_EQ(calc::characterStats(in).attackSpeed, 15);
    // The slot 1 item keeps its speed of 11, yet as a shield it neither takes part in the average
    // nor adds anything.
    in.worn[1].index = 200;  // a shield holds no weapon
    EXPECT_EQ(calc::characterStats(in).attackSpeed, 20);
    in.worn[0] = WornItem{};
    in.worn[1] = wearing(1);
    in.worn[1].attackSpeed = 11;
    // A single weapon in the left hand counts in full and is not averaged with the empty right
    // hand.
    EXPECT_EQ(calc::characterStats(in).attackSpeed, 11);
}

TEST(CharacterStats, AmmunitionUsesTheSinglePrecisionHundredth) {
    // A crossbow with bolts +2: (2 x 2 + 1) x 100 x 0.01f + 1 is just below
    // 6, so the minimum grows by 5.
    StatInput in = heroOfClass(2, 0, 70);
    in.worn[0] = wearing(140);
    in.worn[0].minDamage = 90;
    in.worn[0].maxDamage = 100;
    in.worn[1] = wearing(135, 2);
    const Stats s = calc::characterStats(in);
    // 70 / 7 + 90 = 100 is the base of the percentage. With an exact hundredth the gain would be 6
    // and the minimum 106, so a change to double precision breaks this line.
    EXPECT_EQ(s.damageMin, 105);
    EXPECT_EQ(s.damageMax, 123);  // 117 + trunc(5.85 + 1)
}

TEST(CharacterStats, SetOptionsAndShieldPercentage) {
    StatInput in = heroOfClass(1, 60, 30, 90);
    // The codes reach different fields: 145 the minimum and 146 the maximum damage, 147 both magic
    // ends, 149 the attack rate and 150 the defence. 162 is a percentage of the defence.
    in.setOptions = {{145, 3}, {146, 4}, {147, 5}, {149, 6}, {150, 7}, {162, 50}};
    in.worn[1] = wearing(200);
    in.worn[1].durability = 0;  // a broken shield still lets the percentage act
    const Stats s = calc::characterStats(in);
    EXPECT_EQ(s.damageMin, 13);
    EXPECT_EQ(s.damageMax2, 19);
    EXPECT_EQ(s.magicMin, 15);
    EXPECT_EQ(s.magicMax, 27);
    EXPECT_EQ(s.attackRate, 66);
    // The flat 7 comes first, 10 + 7 = 17, and the percentage works on the sum: 17 + 8 = 25. The
    // other way round it would be 22.
    EXPECT_EQ(s.defence, 17 + 17 * 50 / 100);
}

TEST(CharacterStats, WingsCapeWalkSpeedAndPetDefence) {
    StatInput in = heroOfClass(1, 0, 0, 90);
    // Option 80 raises the damage by 8, 81 the magic range by 4 and 150 the defence by 19. 144 is
    // read by capeCommandBonus below.
    WornItem cape = withOptions(wearing(446), {{80, 8}, {81, 4}, {150, 19}, {144, 20}});
    cape.walkSpeed = 3;
    in.worn[7] = cape;
    WornItem boots = wearing(360);
    boots.walkSpeed = 5;
    in.worn[6] = boots;
    // A pet's own defence does not count, but its option 150 does: 19 + 16 below.
    in.worn[8] = withOptions(wearing(420), {{150, 16}});
    const Stats s = calc::characterStats(in);
    EXPECT_EQ(s.damageMin, 8);
    EXPECT_EQ(s.damageMax2, 8);
    // 90 / 9 = 10 from energy and 4 from the cape.
    EXPECT_EQ(s.magicMin, 4 + 10);
    EXPECT_EQ(s.defence, 19 + 16);
    EXPECT_EQ(s.walkSpeed, 8);

    EXPECT_EQ(calc::capeCommandBonus(cape, 0), 20);
    // A second argument of 18 cancels the bonus completely, just as a cape without durability
    // does.
    EXPECT_EQ(calc::capeCommandBonus(cape, 18), 0);
    cape.durability = 0;
    EXPECT_EQ(calc::capeCommandBonus(cape, 0), 0);
}

TEST(CharacterStats, WornItemRecord) {
    Item item;
    item.index = 0;
    item.level = 3;
    // Each of the wide values in this test has bits above the low byte, to show that the record
    // keeps the low byte only: 0x1FF becomes 0xFF, 0x123 becomes 0x23 and 0x140 becomes 0x40.
    item.durability = 0x1FF;
    item.excellent = 0x10;
    calc::ItemBase base;
    base.minDamage = 20;
    base.maxDamage = 25;
    base.dropLevel = 30;
    base.attackSpeed = 0x123;
    base.durability = 0x140;
    const WornItem w = calc::wornItem(item, base, 60);
    EXPECT_EQ(w.index, 0);
    EXPECT_EQ(w.level, 3);
    EXPECT_EQ(w.durability, 0xFF);
    // The base of 20, 21 for the excellent item and 3 for each of its 3 levels.
    EXPECT_EQ(w.minDamage, 20 + 21 + 9);
    EXPECT_EQ(w.attackSpeed, 0x23);
    EXPECT_EQ(w.baseDurability, 0x40);
    // ASSERT and not EXPECT: with an empty list the test must stop here, before options[0] is
    // read.
    ASSERT_EQ(w.options.size(), 1u);
    EXPECT_EQ(w.options[0].code, 93);
    EXPECT_EQ(w.options[0].value, 3);

    // An index of -1 marks an empty slot and has to survive the conversion.
    item.index = -1;
    EXPECT_EQ(calc::wornItem(item, base, 60).index, -1);
}

TEST(CharacterStats, OptionHelpers) {
    // Both codes appear twice, because the helpers must treat every matching entry and not just
    // the first.
    const WornItem ring = withOptions(wearing(436), {{94, 10}, {94, 10}, {93, 0xFFFF}, {93, 2}});
    EXPECT_EQ(calc::optionSum(94, ring), 20);
    // 0xFFFF + 2 is 0x10001, of which the low 16 bits are 1.
    EXPECT_EQ(calc::optionSum(93, ring), 1);  // kept to 16 bits
    WornItem broken = ring;
    broken.durability = 0;
    EXPECT_EQ(calc::optionSum(94, broken), 0);
    int32_t value = 100;
    calc::percentPerOption(value, 94, ring, 10);
    // The two entries compound: 100 to 110 to 121, where a single 20 % would give 120.
    EXPECT_EQ(value, 121);
    calc::percentPerOption(value, 94, broken, 10);  // the durability does not matter here
    // Cut off after each step: 121 + 12 = 133, then 133 + 13 = 146.
    EXPECT_EQ(value, 146);
}

}  // namespace
}  // namespace ovira
