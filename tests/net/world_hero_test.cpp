// Hero statistics and surroundings: joining, respawn, level-up (with the
// experience rule), statistic points, skills, speeds, experience, life and
// mana with potions, timed effects, fruits, event effect and weather.
#include <gtest/gtest.h>

#include "world_apply_cases.h"

namespace ovira {
namespace {

using test::Bytes;
using test::c1;
using test::c2;
using test::makeItem;
using test::viewForgotten;
using test::viewLeftovers;

Bytes joined() {
    // The body is 50 bytes: sub code and position, two 32 bit experience values, points and four
    // statistics, six vitals, padding, money, two single bytes, padding and the command statistic.
    // Changing any width shifts every later field, and joinedValues must be changed along with it.
    Bytes b = Bytes().u8(0xF3).u8(0x03).u8(30).u8(40).u8(3).u8(2);
    b.u32(1000).u32(2000).u16(5).u16(25).u16(26).u16(27).u16(28);
    // 0xFFFFFF9C is -100 as a signed 32 bit number, so money has to be read as signed. Command
    // comes last, apart from the other four statistics.
    b.u16(100).u16(110).u16(50).u16(60).u16(20).u16(30).zeros(2).u32(0xFFFFFF9C).u8(3).u8(1).zeros(4).u16(15);
    return b;  // 52 bytes with the C1 header
}

// Level is left out on purpose of the caller: a join sets it to 0 without capability flags but
// keeps it when some are set, so each row states its own expectation.
void joinedValues(WorldState& w) {
    w.x = 30;
    w.y = 40;
    w.map = 3;
    w.direction = 2;
    w.experience = 1000;
    w.nextExperience = 2000;
    w.levelUpPoints = 5;
    w.strength = 25;
    w.agility = 26;
    w.vitality = 27;
    w.energy = 28;
    w.life = 100;
    w.maxLife = 110;
    w.mana = 50;
    w.maxMana = 60;
    w.ag = 20;
    w.maxAg = 30;
    w.money = -100;
    w.pkLevel = 3;
    w.statusByte = 1;
    w.command = 15;
    w.joined = 1;
    w.mapMoved = 0;
    w.eventEffect = 0;
    // Besides storing the frame's values, joining starts a fresh world. Objects in view, guilds,
    // the guild pair, the duel and the hero's guild all go, because indexes kept from before would
    // point into an emptied table.
    viewForgotten(w);
    std::fill(w.guilds.begin(), w.guilds.end(), GuildEntry{});
    w.registeredGuilds = 0;
    w.guildPairActive = 0;
    w.duelActive = 0;
    w.duelChallenge.reset();
    w.duelOwnScore = w.duelOpponentScore = 0;
    w.heroGuild = ObjectGuildState{};
}

// Some rows show how bytes are packed. A skill's level is its third byte shifted right by three:
// 0x18 is 3, 0x10 is 2 and 0x08 is 1. In place of a count, 0xFE replaces or adds the one skill by
// its slot, and 0xFF removes it. For weather, 0x15 gives rain of 30 and 0x05 stops it despite the
// same low half, while 0x25 changes nothing.
TEST(WorldHero, Frames) {
    // Leftovers are planted so that each reset becomes visible; on a clean world a forgotten reset
    // would pass unnoticed.
    auto dirty = [](WorldState& w) {
        viewLeftovers(w);
        w.eventEffect = 3;
        w.mapMoved = 1;
        w.duelActive = 1;
        w.duelOwnScore = 2;
        w.guildPairActive = 1;
        w.heroGuild.guildIndex = 0;
    };
    test::runWorldCases({
        // The sky event that ran ends: its readers see the change by the
        // count (with no event running the count stays, as below).
        {"joined", c1(joined()),
         [](WorldState& w) {
             joinedValues(w);
             // No capability flags are set in this row, so the level is cleared. The next row sets
             // 0x10 and expects it to stay.
             w.level = 0;
             ++w.eventEffectCount;
         },
         dirty},
        {"joined with capabilities keeps the level", c1(joined()),
         [](WorldState& w) {
             joinedValues(w);
             w.capabilityFlags = 0x10;
         },
         [](WorldState& w) {
             viewLeftovers(w);
             w.capabilityFlags = 0x10;
         }},
        {"joined short", c1(Bytes().u8(0xF3).u8(0x03).zeros(47)), {}, {}, true},
        {"respawn", c1(Bytes().u8(0xF3).u8(0x04).u8(9).u8(8).u8(7).u8(1).u16(11).u16(12).u16(13).zeros(2).u32(14).u32(15)),
         [](WorldState& w) {
             // A respawn forgets the view and the summon's life like a change of place, but adds
             // none of the guild or duel resets that joinedValues lists.
             viewForgotten(w);
             w.summonLife = 0;
             ++w.f304Count;
             w.x = 9;
             w.y = 8;
             w.map = 7;
             w.direction = 1;
             // Only current values are in this frame; the maxima remain as they were.
             w.life = 11;
             w.mana = 12;
             w.ag = 13;
             w.experience = 14;
             w.money = 15;
         },
         [](WorldState& w) {
             viewLeftovers(w);
             w.summonLife = 4;
         }},
        {"respawn short", c1(Bytes().u8(0xF3).u8(0x04).zeros(19)), {}, {}, true},
        {"level up to 300", c1(Bytes().u8(0xF3).u8(0x05).u16(300).u16(7).u16(500).u16(200).u16(90).zeros(4)),
         [](WorldState& w) {
             w.level = 300;
             w.levelUpPoints = 7;
             // One value fills both the current and the maximum life, and mana works the same way.
             // AG differs: only its maximum is written.
             w.life = w.maxLife = 500;
             w.mana = w.maxMana = 200;
             w.maxAg = 90;
             // The rule is (level + 9) * level * level * 10, and above 255, with n = level - 255,
             // also (n + 9) * n * n * 1000. For 300 that is 309 * 90000 * 10 = 278100000 plus 54 *
             // 2025 * 1000 = 109350000, together 387450000.
             w.nextExperience = 387450000;
             ++w.f305Count;
         }},
        // The second term starts above level 255: both sides of it.
        {"level up to 255", c1(Bytes().u8(0xF3).u8(0x05).u16(255).u16(5).u16(400).u16(150).u16(80).zeros(4)),
         [](WorldState& w) {
             w.level = 255;
             w.levelUpPoints = 5;
             w.life = w.maxLife = 400;
             w.mana = w.maxMana = 150;
             w.maxAg = 80;
             // At 255 the first term stands alone: 264 * 65025 * 10 = 171666000.
             w.nextExperience = 171666000;
             ++w.f305Count;
         }},
        {"level up to 256", c1(Bytes().u8(0xF3).u8(0x05).u16(256).u16(5).u16(400).u16(150).u16(80).zeros(4)),
         [](WorldState& w) {
             w.level = 256;
             w.levelUpPoints = 5;
             w.life = w.maxLife = 400;
             w.mana = w.maxMana = 150;
             w.maxAg = 80;
             // At 256 the first term is 265 * 65536 * 10 = 173670400, and n = 1 adds 10 * 1 * 1000
             // = 10000.
             w.nextExperience = 173680400;
             ++w.f305Count;
         }},
        {"level up in C2", c2(Bytes().u8(0xF3).u8(0x05).zeros(14)), {}, {}, true},
        {"stat raised: vitality", c1(Bytes().u8(0xF3).u8(0x06).u8(0x12).u8(0).u16(400).u16(95)),
         [](WorldState& w) {
             // In 0x12 the high half 1 means accepted and the low half 2 picks vitality. A high
             // half of 0, as in 0x03, is a refusal: no point is spent and even the counter stays.
             --w.levelUpPoints;
             ++w.vitality;
             // The 16 bit value 400 is the new maximum life because vitality was raised. The
             // command row carries the same 400 and must ignore it, while the maximum AG is taken
             // in both.
             w.maxLife = 400;
             w.maxAg = 95;
             ++w.f306Count;
         }},
        {"stat raised: command", c1(Bytes().u8(0xF3).u8(0x06).u8(0x14).u8(0).u16(400).u16(95)),
         [](WorldState& w) {
             --w.levelUpPoints;
             ++w.command;
             w.maxAg = 95;
             ++w.f306Count;
         }},
        {"stat refused changes nothing", c1(Bytes().u8(0xF3).u8(0x06).u8(0x03).u8(0).u16(400).u16(95)), {}},
        {"stat short", c1(Bytes().u8(0xF3).u8(0x06).u8(0x12).zeros(4)), {}, {}, true},
        {"skill list", c1(Bytes().u8(0xF3).u8(0x11).u8(2).u8(0).u8(0).u8(5).u8(0x18).u8(1).u8(6).u8(0x08)),
         [](WorldState& w) { w.skills = {{0, 5, 3}, {1, 6, 1}}; },
         [](WorldState& w) { w.skills = {{9, 9, 9}}; }},
        {"skill replaced", c1(Bytes().u8(0xF3).u8(0x11).u8(0xFE).u8(0).u8(1).u8(7).u8(0x10)),
         [](WorldState& w) { w.skills = {{0, 5, 3}, {1, 7, 2}}; },
         [](WorldState& w) { w.skills = {{0, 5, 3}, {1, 6, 1}}; }},
        {"skill added", c1(Bytes().u8(0xF3).u8(0x11).u8(0xFE).u8(0).u8(4).u8(7).u8(0x10)),
         [](WorldState& w) { w.skills.push_back({4, 7, 2}); }},
        {"skill removed", c1(Bytes().u8(0xF3).u8(0x11).u8(0xFF).u8(0).u8(0).u8(0).u8(0)),
         [](WorldState& w) { w.skills = {{1, 6, 1}}; },
         [](WorldState& w) { w.skills = {{0, 5, 3}, {1, 6, 1}}; }},
        {"skill list short", c1(Bytes().u8(0xF3).u8(0x11).u8(2).u8(0).zeros(5)), {}, {}, true},
        {"speeds", c1(Bytes().u8(0xFE).u8(0x07).u8(2).u8(0).u16(44).u16(120).u16(130).u16(9).zeros(1)),
         [](WorldState& w) {
             // This frame also overwrites agility and the free points, not just the two speeds. A
             // short one differs from most short frames here: it is reported as not handled
             // instead of malformed.
             w.heroClass = 2;
             w.agility = 44;
             w.attackSpeed = 120;
             w.magicSpeed = 130;
             w.levelUpPoints = 9;
         }},
        {"speeds short: not handled, not malformed", c1(Bytes().u8(0xFE).u8(0x07).zeros(10)), {}, {}, false, false},
        {"experience", c1(Bytes().u8(0x16).u16be(0x0300).u16be(500).u16be(20)),
         [](WorldState& w) { w.experience += 500; }},
        {"experience long form", c1(Bytes().u8(0x9C).u16be(0x0300).u8(0).u16(1).u16(5).u16be(20)),
         [](WorldState& w) { w.experience += 65541; }},
        {"experience in C2", c2(Bytes().u8(0x16).u16be(0x0300).u16be(500).u16be(20)), {}, {}, true},
        {"life", c1(Bytes().u8(0x26).u8(0xFF).u16be(250).u8(0)), [](WorldState& w) { w.life = 250; }},
        {"max life", c1(Bytes().u8(0x26).u8(0xFE).u16be(350).u8(0)), [](WorldState& w) { w.maxLife = 350; }},
        {"life FD", c1(Bytes().u8(0x26).u8(0xFD).u16be(350).u8(0)), {}},
        {"life potion", c1(Bytes().u8(0x26).u8(13).u16be(0).u8(0)), [](WorldState& w) { w.inventory[13].durability = 2; }},
        {"last potion goes", c1(Bytes().u8(0x26).u8(13).u16be(0).u8(0)), [](WorldState& w) { w.inventory.erase(13); },
         [](WorldState& w) { w.inventory[13].durability = 1; }},
        {"potion count 0 goes", c1(Bytes().u8(0x26).u8(13).u16be(0).u8(0)), [](WorldState& w) { w.inventory.erase(13); },
         [](WorldState& w) { w.inventory[13].durability = 0; }},
        {"equipment slot is not a potion", c1(Bytes().u8(0x26).u8(5).u16be(0).u8(0)), {},
         [](WorldState& w) { w.inventory[5] = makeItem(3, 0, 4); }},
        {"life short", c1(Bytes().u8(0x26).u8(0xFF).u16be(250)), {}, {}, true},
        {"mana and AG", c1(Bytes().u8(0x27).u8(0xFF).u16be(70).u16be(40)),
         [](WorldState& w) {
             // The first byte selects the target: 0xFF the current values, 0xFE the maxima, and a
             // slot number a potion that was used.
             w.mana = 70;
             w.ag = 40;
         }},
        {"max mana and AG", c1(Bytes().u8(0x27).u8(0xFE).u16be(170).u16be(140)),
         [](WorldState& w) {
             w.maxMana = 170;
             w.maxAg = 140;
         }},
        {"mana potion in slot 30", c1(Bytes().u8(0x27).u8(30).u16be(71).u16be(41)),
         [](WorldState& w) {
             // A potion in a slot sets the mana, but the frame's AG of 41 is not part of the
             // expected change.
             w.mana = 71;
             // One use takes one from the stack, here 2 to 1. The life potion rows cover the end
             // of a stack: a count of 1 or 0 removes the item, so it never goes below zero, and
             // equipment slot 5 is left alone.
             w.inventory[30].durability = 1;
         },
         [](WorldState& w) { w.inventory[30] = makeItem(4, 0, 2); }},
        {"mana short", c1(Bytes().u8(0x27).u8(0xFF).u16be(70).u8(0)), {}, {}, true},
        {"timed effect 1", c1(Bytes().u8(0x29).u8(1).u16(10)),
         [](WorldState& w) {
             // The time is multiplied by 24: 10 becomes 240 here, and 1 becomes 24 for effect 2.
             w.timedEffects.remaining[1] = 240;
             w.timedEffects.flags |= 2;
             ++w.timedEffects.frames;
         }},
        {"timed effect 2 sets bit 3", c1(Bytes().u8(0x29).u8(2).u16(1)),
         [](WorldState& w) {
             w.timedEffects.remaining[2] = 24;
             // Effect 2 sets the value 8, not the 4 that shifting by the effect number would give,
             // so the flag cannot be computed from the number alone.
             w.timedEffects.flags |= 8;
             ++w.timedEffects.frames;
         }},
        {"timed effect 3 only counts", c1(Bytes().u8(0x29).u8(3).u16(1)), [](WorldState& w) { ++w.timedEffects.frames; }},
        {"timed effect short", c1(Bytes().u8(0x29).u8(1).u8(1)), {}, {}, true},
        {"fruit adds strength", c1(Bytes().u8(0x2C).u8(0x33)),
         [](WorldState& w) {
             // The low half of the byte is the amount and the high half picks the action: 0x33
             // adds 3 to strength, 0x95 takes 5 from vitality, and 0x55 does nothing.
             w.strength += 3;
             w.fruitTotal += 3;
         }},
        {"fruit 0x95 takes 5 vitality", c1(Bytes().u8(0x2C).u8(0x95)),
         [](WorldState& w) {
             w.vitality -= 5;
             // The total moves with the sign of the change, so taking points lowers it.
             w.fruitTotal -= 5;
         }},
        {"fruit 0x55 nothing", c1(Bytes().u8(0x2C).u8(0x55)), {}},
        {"fruit short", c1(Bytes().u8(0x2C)), {}, {}, true},
        {"event effect on", c1(Bytes().u8(0x0B).u8(1).u8(1)),
         [](WorldState& w) {
             // The two bytes are read as a pair: 1 and 1 give effect 1, 2 and 3 give effect 3.
             // With 2 and 7 the effect stays but the counter still moves, so a new count does not
             // prove a new effect.
             w.eventEffect = 1;
             ++w.eventEffectCount;
         }},
        {"event effect 3", c1(Bytes().u8(0x0B).u8(2).u8(3)),
         [](WorldState& w) {
             w.eventEffect = 3;
             ++w.eventEffectCount;
         }},
        {"event effect other sub only counts", c1(Bytes().u8(0x0B).u8(2).u8(7)),
         [](WorldState& w) { ++w.eventEffectCount; }},
        {"event effect short", c1(Bytes().u8(0x0B).u8(1)), {}, {}, true},
        {"rain", c1(Bytes().u8(0x0F).u8(0x15)), [](WorldState& w) { w.rainIntensity = 30; }},
        {"rain stops", c1(Bytes().u8(0x0F).u8(0x05)), [](WorldState& w) { w.rainIntensity = 0; },
         [](WorldState& w) { w.rainIntensity = 12; }},
        {"other weather", c1(Bytes().u8(0x0F).u8(0x25)), {}},
        {"weather short", c1(Bytes().u8(0x0F)), {}, {}, true},
    });
}

TEST(WorldHero, JoinedReadsFixedOffsetsInC2Too) {
    WorldState w;
    ASSERT_TRUE(w.apply(c2(joined())));
    // A C2 header is one byte longer than a C1 header, yet the offsets do not move. Each field
    // reads the byte before its own: y gets the x value 30 and map gets the y value 40. The frame
    // is still accepted, whereas level-up and kill experience reject C2.
    EXPECT_EQ(w.x, 0x03);  // byte 4 of a C2 frame is the sub code
    EXPECT_EQ(w.y, 30);
    EXPECT_EQ(w.map, 40);
    EXPECT_EQ(w.joined, 1);
    EXPECT_EQ(w.malformedFrames, 0);
}

TEST(WorldHero, CapabilityFlagsKeepVitalsAndExperience) {
    const auto levelUp = c1(Bytes().u8(0xF3).u8(0x05).u16(300).u16(7).u16(500).u16(200).u16(90).zeros(4));
    // The inner lambda must capture f by value, because it runs after the outer call has returned.
    auto flags = [](uint32_t f) { return [f](WorldState& w) { w.capabilityFlags = f; }; };
    test::runWorldCases({
        {"0x04 keeps vitals and points, experience moves", levelUp,
         [](WorldState& w) {
             w.level = 300;
             // Bit 0x04 covers life, mana, AG and the free points only, so level and its
             // experience limit still move.
             w.nextExperience = 387450000;
             ++w.f305Count;
         },
         flags(0x04)},
        {"0x08 keeps level and experience", levelUp,
         [](WorldState& w) {
             // Bit 0x08 is the other half: the level and the experience limit stay while the
             // points and vitals land.
             w.levelUpPoints = 7;
             w.life = w.maxLife = 500;
             w.mana = w.maxMana = 200;
             w.maxAg = 90;
             ++w.f305Count;
         },
         flags(0x08)},
        {"0x08 keeps kill experience", c1(Bytes().u8(0x16).u16be(0x0300).u16be(500).u16be(20)), {}, flags(0x08)},
        {"0x0C fruits change nothing kept", c1(Bytes().u8(0x2C).u8(0x33)),
         [](WorldState& w) { w.fruitTotal += 3; }, flags(0x0C)},
        // The joined frame writes every owned value at once: each group's
        // granted bit keeps all of its values, the rest of the frame lands.
        {"0x4E keeps money, vitals, stats, experience and map of a joined frame", c1(joined()),
         [](WorldState& w) {
             // The copy holds the prepared values, since this lambda starts from the world after
             // the setup. joinedValues then overwrites everything, and the kept values are put
             // back one by one; a value newly placed under a bit needs a line here.
             const WorldState before = w;
             joinedValues(w);
             w.money = before.money;
             w.life = before.life;
             w.maxLife = before.maxLife;
             w.mana = before.mana;
             w.maxMana = before.maxMana;
             w.ag = before.ag;
             w.maxAg = before.maxAg;
             w.strength = before.strength;
             w.agility = before.agility;
             w.vitality = before.vitality;
             w.energy = before.energy;
             w.command = before.command;
             w.levelUpPoints = before.levelUpPoints;
             w.experience = before.experience;
             w.nextExperience = before.nextExperience;
             w.map = before.map;
         },
         [](WorldState& w) {
             viewLeftovers(w);
             // 0x4E is 0x40 + 0x08 + 0x04 + 0x02. The other rows tie 0x04 and 0x08 to vitals,
             // points, level and experience, which leaves 0x02 and 0x40 for money and the map.
             w.capabilityFlags = 0x4E;
             // each kept value its own, so none can stand in for another
             w.life = 301;
             w.maxLife = 302;
             w.mana = 81;
             w.maxMana = 82;
             w.ag = 7;
             w.maxAg = 9;
             // Money, strength, experience and the map are not set here, so their values in the
             // shared world must differ from those in joined(), or keeping them would prove
             // nothing.
             w.agility = 11;
             w.vitality = 12;
             w.energy = 13;
             w.command = 14;
             w.levelUpPoints = 3;
             w.nextExperience = 200000;
         }},
    });
}

}  // namespace
}  // namespace ovira
