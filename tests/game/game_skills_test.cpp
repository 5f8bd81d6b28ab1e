// Skill use on a game in the world of the scripted server: the ordered checks
// of a skill attempt (stun, safe zone, siege-only skills, the hero's action,
// the cooldown of the charge skill, line of sight, the teleports), the
// request throttle counted in packets, the sub-code of the area skills; and
// the pure rules behind them.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "game/game.h"
#include "game/skill_use.h"
#include "support/bytes.h"
#include "support/test_world.h"
#include "support/game_rig.h"

namespace ovira {
namespace {

using client::Actor;
using client::Game;
using client::PickTarget;
using client::SkillUse;

// Tile coordinates. Tiles are 100 world units wide, so the centre of tile 100 is 10050, and in the
// expected packets 100 shows up as the byte 64.
constexpr int32_t kHeroX = 100, kHeroY = 100;
constexpr uint32_t kSkillsHeroId = 0x1234;  // the scripted server's hero index

// Bare ground carries no creature, so the id is 0. A test that aims at an actor builds its own
// PickTarget with kPickActor and the actor's id.
PickTarget tile(int32_t x, int32_t y) { return PickTarget{client::kPickTile, x, y, 0}; }

// A game in the world on map 0 (flat, open grid) whose hero stands still on
// (100, 100) with mana and AG to spare and knows the skills a test teaches.
struct SkillWorld {
    test::GameRig rig;
    // Bound to the rig declared just above, which must stay the earlier member. A copied
    // SkillWorld would still refer to the first one's game.
    Game& g = rig.game;

    // Returns false instead of asserting, so each test wraps it in ASSERT_TRUE and stops there.
    // The helpers below rely on the hero it puts in the world.
    bool enter() {
        if (!rig.enterFlatWorld(kHeroX, kHeroY)) return false;
        rig.blankSkills();
        // Action 0 would refuse every skill and class 1 would refuse the teleports, as the
        // decision table below shows, so both are set to values that let an attempt through.
        hero().action = 1;
        hero().appearance.cls = 0;
        return true;
    }
    // Looks the hero up on every call and dereferences the pointer unchecked, so it may only be
    // used after enter() has succeeded.
    Actor& hero() { return *g.heroActor(); }
    // Teaches a skill in a slot and selects that slot.
    data::SkillDef& learn(int32_t slot, int32_t skill, int32_t range = 6, int32_t cooldownMs = 0) {
        // The slot number travels inside the entry and is not its position in the list, so slot 10
        // may well be the fifth entry. Entries are appended, never replaced.
        rig.session.world.skills.push_back({slot, skill, 1});
        g.worldLife.selectedSkillSlot = slot;
        data::SkillDef& d = g.skillTable.skills[size_t(skill)];
        d.Range = range;
        d.Delay = cooldownMs;
        return d;
    }
    // Row by row, 256 tiles to a row: tile (100, 100) is cell 25700. The value replaces the tile's
    // earlier bits, and both coordinates must stay within 0..255.
    void attribute(int32_t x, int32_t y, uint16_t bits) { g.attributes[size_t(y) * 256 + size_t(x)] = bits; }
    // The plain frames with this head that reached the server, after a step
    // has flushed them.
    std::vector<std::string> frames(uint8_t head) {
        // The step also moves the game on by 40 ms, so cooldowns shrink with each call. Read exact
        // cooldown values before asking for frames.
        rig.steps(1);
        std::vector<std::string> out;
        for (const auto& f : rig.framesWithHead(head)) out.push_back(test::toHex(f));
        return out;
    }
    // The skill numbers of the skill-use requests sent so far.
    std::vector<int> skillUses() {
        std::vector<int> skills;
        rig.steps(1);
        // The skill follows the type, length and head bytes: in C1 06 19 1A 12 34 byte 3 is 1A,
        // skill 26.
        for (const auto& f : rig.framesWithHead(0x19)) skills.push_back(f[3]);
        return skills;
    }
};

// The reason text is given a marker beforehand. It survives both attempts because a stun refusal
// returns Blocked without writing a reason, unlike the Blocked answers in the decision table.
TEST(GameSkills, AStunnedHeroIsRefusedFirstAndEachRefusalIsCounted) {
    SkillWorld w;
    ASSERT_TRUE(w.enter());
    w.learn(0, 26);
    // The stun is bit 32, so the 1 has to be 64 bits wide before the shift; shifting a 32-bit int
    // that far is undefined.
    w.hero().stateBits |= uint64_t{1} << 32;
    w.g.blockReason = "antes";
    const uint32_t before = w.g.stunRefusals;
    EXPECT_EQ(w.g.skillBlockReason(tile(kHeroX + 1, kHeroY), 0, 0), SkillUse::Blocked);
    EXPECT_EQ(w.g.skillBlockReason(tile(kHeroX + 1, kHeroY), 0, 0), SkillUse::Blocked);
    EXPECT_EQ(w.g.stunRefusals, before + 2);
    EXPECT_EQ(w.g.blockReason, "antes");
    EXPECT_TRUE(w.skillUses().empty());
}

// Each case gets a fresh world, so no map number, flag or record change leaks into the next. The
// setup runs after the skill is learned, which lets it alter that skill's record.
TEST(GameSkills, TheDecisionTableOfTheChecks) {
    struct Case {
        const char* what;
        int32_t skill;
        std::function<void(SkillWorld&)> setup;
        SkillUse answer;
        std::string reason;
    };
    // Bit 1 goes on the tile the hero stands on, not on the tile aimed at two to the east.
    const auto safeTile = [](SkillWorld& w) { w.attribute(kHeroX, kHeroY, 1); };
    const Case cases[] = {
        {"a safe zone on map 0", 26, safeTile, SkillUse::Blocked, "zona segura"},
        {"a safe zone on map 15 lets skill 26 pass", 26,
         [&](SkillWorld& w) {
             safeTile(w);
             w.g.mapNumber = 15;
         },
         SkillUse::Cast, ""},
        {"a safe zone on map 15 keeps other skills", 9,
         [&](SkillWorld& w) {
             safeTile(w);
             w.g.mapNumber = 15;
         },
         SkillUse::Blocked, "zona segura"},
        {"skill 44 off the castle map", 44, [](SkillWorld&) {}, SkillUse::Blocked, "skill só no cerco"},
        {"skill 44 on map 30 without the siege", 44, [](SkillWorld& w) { w.g.mapNumber = 30; }, SkillUse::Blocked,
         "skill só no cerco"},
        // It passes the siege rule and then wants a monster to strike.
        {"skill 44 on map 30 in the siege", 44,
         [](SkillWorld& w) {
             w.g.mapNumber = 30;
             w.rig.session.world.apply(test::siegeFlagFrame(true));
         },
         SkillUse::BadTarget, ""},
        {"action 0 allows no skill", 26, [](SkillWorld& w) { w.hero().action = 0; }, SkillUse::Blocked,
         "ação atual do herói"},
        {"no action allows them", 26, [](SkillWorld& w) { w.hero().action = -1; }, SkillUse::Cast, ""},
        {"a standing action allows them", 26, [](SkillWorld& w) { w.hero().action = 7; }, SkillUse::Cast, ""},
        {"a skill that needs the state flag", 26,
         [](SkillWorld& w) { w.g.skillTable.skills[26].record[49] = 2; }, SkillUse::Blocked,
         "estado exigido pela skill"},
        {"too little AG", 26, [](SkillWorld& w) { w.g.skillTable.skills[26].BP = 2000; }, SkillUse::NoAg, ""},
        {"too little mana and no potion", 26, [](SkillWorld& w) { w.g.skillTable.skills[26].Mana = 2000; },
         SkillUse::NoMana, ""},
        {"summons are refused on map 10", 30, [](SkillWorld& w) { w.g.mapNumber = 10; }, SkillUse::Blocked,
         "invocação proibida no mapa"},
        {"the teleports are the first class's", 6, [](SkillWorld& w) { w.hero().appearance.cls = 1; },
         SkillUse::Blocked, "teleporte só do DW"},
        {"a slot without a skill", 0, [](SkillWorld&) {}, SkillUse::None, ""},
    };
    for (const Case& c : cases) {
        SkillWorld w;
        ASSERT_TRUE(w.enter()) << c.what;
        // Skill 0 marks the case that learns nothing: the slot stays empty and the attempt must
        // answer None.
        if (c.skill != 0) w.learn(0, c.skill);
        c.setup(w);
        EXPECT_EQ(w.g.skillBlockReason(tile(kHeroX + 2, kHeroY), 0, 0), c.answer) << c.what;
        // Checked for every answer, not just refusals: in this table only Blocked comes with a
        // reason, and the other answers must leave the text empty.
        EXPECT_EQ(w.g.blockReason, c.reason) << c.what;
    }
}

TEST(GameSkills, ASkillOnATileSendsItsRequestWithTheHeroAsTarget) {
    SkillWorld w;
    ASSERT_TRUE(w.enter());
    w.learn(0, 26);
    EXPECT_EQ(w.g.skillBlockReason(tile(kHeroX + 2, kHeroY), 0, 0), SkillUse::Cast);
    // 1A is skill 26 and 12 34 is the hero's own index, high byte first, since a tile names no
    // creature.
    EXPECT_EQ(w.frames(0x19), std::vector<std::string>{"C1 06 19 1A 12 34"});
    EXPECT_EQ(w.g.statistics.skillRequests, 1);
}

// The last argument asks for skill 58 while slot 0 holds skill 40. The request goes out as 58, but
// the 2000 ms come from the record of skill 40 and are kept under slot 0.
TEST(GameSkills, SkillFiftyEightKeepsTheCooldownOfSkillFortysRecord) {
    SkillWorld w;
    ASSERT_TRUE(w.enter());
    w.learn(0, 40, 0, 2000);
    EXPECT_EQ(w.g.skillBlockReason(tile(kHeroX, kHeroY), 0, 58), SkillUse::Cast);
    ASSERT_GE(w.g.combat.skillCooldowns.size(), 1u);
    // Still the full 2000, because no step has run since the cast. The call to skillUses() further
    // down steps the game and would take 40 ms off.
    EXPECT_EQ(w.g.combat.skillCooldowns[0], 2000);
    EXPECT_EQ(w.g.skillBlockReason(tile(kHeroX, kHeroY), 0, 58), SkillUse::Cooldown);
    EXPECT_EQ(w.skillUses(), std::vector<int>{58});
}

TEST(GameSkills, ASkillInSlotTenOfFiveLearnedIsRefusedWhileItCoolsDown) {
    SkillWorld w;
    ASSERT_TRUE(w.enter());
    // Slots 0 to 3 get skills 12 to 15. Slot 10 is taught last because learn() also selects the
    // slot it fills, and it makes only the fifth entry in the list.
    for (int32_t slot = 0; slot < 4; ++slot) w.learn(slot, 12 + slot);
    w.learn(10, 26, 6, 2000);
    EXPECT_EQ(w.g.skillBlockReason(tile(kHeroX + 2, kHeroY), 0, 0), SkillUse::Cast);
    w.rig.steps(1);  // the step that runs cooldowns down must keep slot 10's
    // The action is put back so that the cooldown is the only thing left to refuse the second
    // attempt.
    w.hero().action = 1;
    EXPECT_EQ(w.g.skillBlockReason(tile(kHeroX + 2, kHeroY), 0, 0), SkillUse::Cooldown) << w.g.blockReason;
    ASSERT_GT(w.g.combat.skillCooldowns.size(), 10u);
    EXPECT_EQ(w.g.combat.skillCooldowns[10], 2000 - 40);
}

TEST(GameSkills, TheThrottleLetsOneRequestThroughEvery300MsButSkill40Always) {
    SkillWorld w;
    ASSERT_TRUE(w.enter());
    // Four requests at the same clock time: the first 9 passes, the second is refused, and both
    // 40s pass because the throttle does not hold them.
    w.g.sendSkillUse(9, 0x0050);
    w.g.sendSkillUse(9, 0x0050);
    w.g.sendSkillUse(40, kSkillsHeroId);
    w.g.sendSkillUse(40, kSkillsHeroId);
    EXPECT_EQ(w.skillUses(), (std::vector<int>{9, 40, 40}));
    // A step later (40 ms) skill 9 is still refused; past 300 ms it goes.
    w.g.sendSkillUse(9, 0x0050);
    // The clock counts in seconds. Together with the 40 ms step taken by skillUses() this makes
    // 340 ms since the first request, past the 300 ms limit.
    w.g.stepClock += 0.3;
    w.g.sendSkillUse(9, 0x0050);
    EXPECT_EQ(w.skillUses(), (std::vector<int>{9, 40, 40, 9}));
    // Six calls were made and two were refused; only those really sent are counted.
    EXPECT_EQ(w.g.statistics.skillRequests, 4);
}

// The odd tile lies two tiles away on the straight line to a target four tiles away, and the range
// of 6 keeps distance out of the answer. Bit 4 alone stops the line, 0x24 adds the bit 0x20 that
// opens it again, and bits 1 and 2 do not matter.
TEST(GameSkills, AnAreaSkillNeedsALineThroughWallsButNotThroughGates) {
    struct Case {
        uint16_t wall;
        SkillUse answer;
        int areaRequests;
    };
    for (const Case c : {Case{4, SkillUse::Blocked, 0}, Case{0x24, SkillUse::Cast, 1}, Case{3, SkillUse::Cast, 1}}) {
        SkillWorld w;
        ASSERT_TRUE(w.enter());
        w.learn(0, 9, 6);
        w.attribute(kHeroX + 2, kHeroY, c.wall);
        EXPECT_EQ(w.g.skillBlockReason(tile(kHeroX + 4, kHeroY), 0, 0), c.answer) << c.wall;
        EXPECT_EQ(w.frames(0x1E).size(), size_t(c.areaRequests)) << c.wall;
        EXPECT_EQ(w.g.blockReason.empty(), c.answer != SkillUse::Blocked) << c.wall;
    }
    // Out of range and nobody to walk to.
    SkillWorld w;
    ASSERT_TRUE(w.enter());
    w.learn(0, 9, 2);
    EXPECT_EQ(w.g.skillBlockReason(tile(kHeroX + 4, kHeroY), 0, 0), SkillUse::OutOfRange);
}

TEST(GameSkills, AnAreaSkillHitsTheTileItWasAimedAt) {
    SkillWorld w;
    ASSERT_TRUE(w.enter());
    w.learn(0, 9, 6);
    // Where each attack's end struck, seen on the two ground flames that
    // skill 13 starts there: each rises 200 to 300 east and within 50 north
    // or south of the point.
    std::vector<gfx::V3> hits;
    // The window is narrow enough to tell tiles apart: for tile 104 the flame's x lies in
    // 10650..10750, while an attack at the hero's feet would give 10250..10350.
    const auto near = [](gfx::V3 flame, float x, float y) {
        return flame.x >= x + 200 && flame.x < x + 300 && flame.y >= y - 50 && flame.y < y + 50;
    };
    const auto struck = [&](Actor& a) {
        // Emptied first, so that the first live effect found afterwards belongs to this attack and
        // not to an earlier one.
        w.g.effectList.clear();
        a.attackCode = 13;
        w.g.attackEnd(a);
        const std::vector<gfx::effects::Effect> flames = test::liveEffects(w.g);
        // An ASSERT inside a lambda leaves only the lambda. The test body therefore checks the
        // size of hits before it reads an entry.
        ASSERT_FALSE(flames.empty());
        EXPECT_EQ(flames[0].type, 243);
        hits.push_back(flames[0].position);
    };
    // This cast must come first: it records the aimed point that attackEnd later reads for the
    // hero.
    ASSERT_EQ(w.g.skillBlockReason(tile(kHeroX + 4, kHeroY - 1), 0, 0), SkillUse::Cast);
    // The hero's body has no actions here to run the attack's steps: its
    // end is played as the last step would.
    struck(w.hero());
    ASSERT_EQ(hits.size(), 1u);
    // The centre of tile (104, 99), not of the hero's own (100, 100).
    EXPECT_TRUE(near(hits[0], 10450.0f, 9950.0f)) << hits[0].x << " " << hits[0].y;

    // Without an aimed point the hero's attack lands at its own feet, and
    // another actor's skill where the server said it hit.
    w.g.skillPoint.set = false;
    struck(w.hero());
    Actor& other = w.g.actors[77] = test::actorOnTile(77, client::kActorMonster, 90, 90);
    // The hit tile differs from the tile (90, 90) the monster stands on, so the expected point
    // (9150, 9250) can only come from these two fields.
    other.hitTileX = 91;
    other.hitTileY = 92;
    struck(other);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_TRUE(near(hits[1], 10050.0f, 10050.0f)) << hits[1].x << " " << hits[1].y;
    EXPECT_TRUE(near(hits[2], 9150.0f, 9250.0f)) << hits[2].x << " " << hits[2].y;
}

TEST(GameSkills, TheTeleportWantsATileOnTheMapAndThreeSecondsAfterAWarp) {
    SkillWorld w;
    ASSERT_TRUE(w.enter());
    w.learn(0, 6);
    // Columns run from 0 to 255, so x = 256 is the first one off the map.
    EXPECT_EQ(w.g.skillBlockReason(tile(256, 10), 0, 0), SkillUse::NoTargetPoint);

    w.g.worldLife.gateState.arrive(true, w.g.gateNowMs());
    // No step runs while the clock is moved by hand, so the countdown is cleared here; what
    // remains to refuse the teleport is the time since the warp.
    w.g.worldLife.gateState.countdown = 0;
    EXPECT_EQ(w.g.skillBlockReason(tile(kHeroX + 3, kHeroY), 0, 0), SkillUse::Blocked);
    // A refused teleport must leave the flag down, and only the cast that goes through raises it.
    EXPECT_FALSE(w.g.worldLife.gateState.gateZeroUsed);

    w.g.stepClock += 3.0;
    EXPECT_EQ(w.g.skillBlockReason(tile(kHeroX + 3, kHeroY), 0, 0), SkillUse::Cast);
    EXPECT_TRUE(w.g.worldLife.gateState.gateZeroUsed);
    // The landing tile is straight to the east, and the hero is turned towards it.
    EXPECT_EQ(w.hero().facing, 90.0f);
    const auto sent = w.frames(0x1C);
    ASSERT_FALSE(sent.empty());
    // After the gate number 00 come the landing tile's x and y: 67 is 103 and 64 is 100.
    EXPECT_EQ(sent.back(), "C1 06 1C 00 67 64");

    // A wall tile is no landing place.
    SkillWorld walled;
    ASSERT_TRUE(walled.enter());
    walled.learn(0, 6);
    walled.attribute(kHeroX + 3, kHeroY, 4);
    EXPECT_EQ(walled.g.skillBlockReason(tile(kHeroX + 3, kHeroY), 0, 0), SkillUse::Blocked);
}

TEST(GameSkills, TheTeleportRearmsWhenTheGateClockPassesTwoToTheThirtyFirstMs) {
    // About 24.8 days of play: the warp lands a second before the gate clock
    // passes 2^31 ms, the teleport is tried three seconds later.
    SkillWorld w;
    ASSERT_TRUE(w.enter());
    w.learn(0, 6);
    // The gate clock runs 65536 ms ahead of the step clock. Arrival is therefore at 2^31 - 1000 ms
    // and the attempt at 2^31 + 2000, where a signed 32-bit time would have turned negative.
    w.g.stepClock = (2147483648.0 - 65536.0 - 1000.0) / 1000.0;
    w.g.worldLife.gateState.arrive(true, w.g.gateNowMs());
    w.g.worldLife.gateState.countdown = 0;
    w.g.stepClock += 3.0;
    EXPECT_EQ(w.g.skillBlockReason(tile(kHeroX + 3, kHeroY), 0, 0), SkillUse::Cast);
}

TEST(GameSkills, TheAllyTeleportFindsThePartyMemberByTheStartOfItsName) {
    SkillWorld w;
    ASSERT_TRUE(w.enter());
    w.learn(0, 15);
    Actor ally = test::actorOnTile(60, client::kActorPlayer, kHeroX + 2, kHeroY);
    ally.name = "Alvo";
    test::putInView(w.g, ally);
    const PickTarget onAlly{client::kPickActor, kHeroX + 2, kHeroY, 60};

    EXPECT_EQ(w.g.skillBlockReason(onAlly, 0, 0), SkillUse::Blocked);  // no party
    w.g.worldLife.partyList.members.resize(2);
    w.g.worldLife.partyList.members[0].name = "Outro";
    // The actor is called Alvo, and these are the first four letters of Alvorada. The first member
    // shares no start with it and has to be passed over.
    w.g.worldLife.partyList.members[1].name = "Alvorada";
    w.g.worldLife.partyList.count = 2;
    w.hero().action = 1;
    EXPECT_EQ(w.g.skillBlockReason(onAlly, 0, 0), SkillUse::Cast);
    const auto sent = w.frames(0xB0);
    ASSERT_EQ(sent.size(), 1u);
    // Fifteen characters are the first five bytes, each with its space. 3C is 60; the frame's last
    // two bytes are not compared.
    EXPECT_EQ(sent[0].substr(0, 15), "C1 07 B0 3C 00 ");  // the ally's id, low byte first

    // The next attempt only releases the flag the first one set.
    EXPECT_EQ(w.g.teleportAlly(w.hero(), w.g.findActor(60)), SkillUse::Blocked);
    EXPECT_FALSE(w.g.worldLife.gateState.gateZeroUsed);
    EXPECT_EQ(w.g.teleportAlly(w.hero(), nullptr), SkillUse::BadTarget);
}

TEST(GameSkills, APetCommandGoesToTheRavenWithItsTarget) {
    SkillWorld w;
    ASSERT_TRUE(w.enter());
    test::putInView(w.g, test::actorOnTile(50, client::kActorMonster, kHeroX + 2, kHeroY));
    const PickTarget onMonster{client::kPickActor, kHeroX + 2, kHeroY, 50};
    // Pet commands have slots of their own and no learned skill behind them, so the slot is
    // selected directly instead of through learn().
    w.g.worldLife.selectedSkillSlot = 123;
    EXPECT_EQ(w.g.skillBlockReason(onMonster, 0, 0), SkillUse::None);  // no raven
    w.rig.session.world.inventory[1] = test::makeItem(kItemRaven);
    EXPECT_EQ(w.g.skillBlockReason(tile(kHeroX, kHeroY), 0, 0), SkillUse::None);  // the attack needs a target
    // Raised just before the attack command to show that a successful command uses the button
    // press up.
    w.g.worldLife.buttonPressed = true;
    EXPECT_EQ(w.g.skillBlockReason(onMonster, 0, 0), SkillUse::Cast);
    EXPECT_FALSE(w.g.worldLife.buttonPressed);
    w.g.worldLife.selectedSkillSlot = 121;
    EXPECT_EQ(w.g.skillBlockReason(tile(kHeroX, kHeroY), 0, 0), SkillUse::Cast);
    // The command is the slot less 120: 123 sends 3 with target 00 32, monster 50, and 121 sends 1
    // with FF FF for no target.
    EXPECT_EQ(w.frames(0xA7), (std::vector<std::string>{"C1 07 A7 00 03 00 32", "C1 07 A7 00 01 FF FF"}));
}

// A weapon skill on a monster is followed by the report of the monster's
// tile, unless the hero's state word holds the bit 0x20.
TEST(GameSkills, AWeaponSkillReportsItsTileUnlessTheHerosStateHoldsIt) {
    for (const uint32_t flags : {0u, 0x20u}) {
        SCOPED_TRACE(flags);
        SkillWorld w;
        ASSERT_TRUE(w.enter());
        w.learn(0, 19, 6);
        Item sword = test::makeItem(3, 0, 50);
        sword.skill = 1;  // the blade carries its skill
        w.rig.session.world.inventory[0] = sword;
        test::putInView(w.g, test::actorOnTile(50, client::kActorMonster, kHeroX + 1, kHeroY));
        w.hero().flags = flags;
        ASSERT_EQ(w.g.skillBlockReason(PickTarget{client::kPickActor, kHeroX + 1, kHeroY, 50}, 0, 0),
                  SkillUse::Cast) << w.g.blockReason;
        // 65 64 is the monster's tile (101, 100), not the hero's.
        EXPECT_EQ(w.frames(0xD0), flags ? std::vector<std::string>{} : std::vector<std::string>{"C1 05 D0 65 64"});
    }
}

TEST(GameSkills, TheAreaSubCodeRunsFromOneToFiftyAndAround) {
    SkillWorld w;
    ASSERT_TRUE(w.enter());
    std::vector<int> seen;
    for (int i = 0; i < 52; ++i) {
        w.g.sendAreaSkill(w.hero(), 8, 0xFFFF);
        seen.push_back(w.hero().skillSub);
    }
    // The sub-code is raised before it is stored, so the first request already carries 1. The 50th
    // carries 50 and the 51st starts over at 1, so 0 never comes back.
    EXPECT_EQ(seen.front(), 1);
    EXPECT_EQ(seen[49], 50);
    EXPECT_EQ(seen[50], 1);
    EXPECT_EQ(seen[51], 2);
}

// The area request names the aimed creature; the wave skill (67) with no
// creature aimed names the hero, the point skills name nobody.
TEST(GameSkills, TheAreaRequestCarriesTheAimedCreature) {
    struct Case {
        int32_t skill;
        uint16_t target;
        std::string tail;  // the id and the serial, the frame's last bytes
    };
    // The text hero stands in for an id known only once the world is entered. It is turned into
    // bytes further down.
    for (const Case& c : {Case{41, 0x0123, "01 23 00"}, Case{67, 0x0045, "00 45 00"}, Case{67, 0xFFFF, "hero"},
                          Case{5, 0x0123, "FF FF 00"}}) {
        // Puts the skill in front of five digits for the target, enough for 65535: skill 41 with
        // target 0x0123 reads 4100291.
        SCOPED_TRACE(c.skill * 100000 + c.target);
        SkillWorld w;
        ASSERT_TRUE(w.enter());
        w.g.sendAreaSkill(w.hero(), c.skill, c.target);
        const std::vector<std::string> sent = w.frames(0x1E);
        ASSERT_EQ(sent.size(), 1u);
        const auto hero = static_cast<uint16_t>(w.rig.session.world.heroId);
        // If the hero had this id, the case of skill 67 aimed at 0x0045 could not tell the
        // creature from the fallback to the hero.
        ASSERT_NE(hero, 0x0045);
        const std::string tail = c.tail == "hero" ? test::toHex(std::vector<uint8_t>{uint8_t(hero >> 8), uint8_t(hero & 0xFF), 0}) : c.tail;
        EXPECT_EQ(sent[0].substr(sent[0].size() - tail.size()), tail) << sent[0];
    }
}

TEST(GameSkills, LineOfSightOverTheGrid) {
    SkillWorld w;
    ASSERT_TRUE(w.enter());
    // Tile (12, 13) is the fourth tile of the line from (10, 10) to (14, 16), but not on the row y
    // = 10 tested next.
    w.attribute(12, 13, 4);
    EXPECT_FALSE(w.g.lineClear(10, 10, 14, 16));
    EXPECT_TRUE(w.g.lineClear(10, 10, 16, 10));
    EXPECT_TRUE(w.g.lineClear(250, 10, 260, 10));  // leaving the map is not a wall
    // Without a grid there are no walls, and the very line refused above is clear.
    w.g.attributes.clear();
    EXPECT_TRUE(w.g.lineClear(10, 10, 14, 16));
}

// ---- the pure rules

TEST(SkillRules, TheLineOfTilesVisitsBothEndsAlongTheMajorAxis) {
    using Tiles = std::vector<std::pair<int32_t, int32_t>>;
    // Six rows against four columns make y the major axis: one tile per row, with x rounded to the
    // nearest. The second row has 10 + 4/6, which gives 11, and the third 10 + 8/6, again 11.
    EXPECT_EQ(rules::lineOfTiles(10, 10, 14, 16), (Tiles{{10, 10}, {11, 11}, {11, 12}, {12, 13}, {13, 14}, {13, 15}, {14, 16}}));
    EXPECT_EQ(rules::lineOfTiles(5, 5, 2, 5), (Tiles{{5, 5}, {4, 5}, {3, 5}, {2, 5}}));
    EXPECT_EQ(rules::lineOfTiles(3, 3, 3, 3), (Tiles{{3, 3}}));
}

TEST(SkillRules, AreaSkillFields) {
    rules::AreaSkillInput in;
    in.skill = 56;
    in.facing = -90.0f;
    in.heroTileX = 40;
    in.heroTileY = 41;
    in.targetId = 0x0123;
    rules::AreaSkillFields f = rules::areaSkillFields(in);
    // A negative facing is first brought into the full circle: 270 x 0.7111111 is just under 192,
    // and the fraction is dropped.
    EXPECT_EQ(f.heading, 191);
    EXPECT_EQ(f.second, 62);
    EXPECT_EQ(f.x, 40);
    EXPECT_EQ(f.id, 0x0123);

    in = {};
    in.skill = 62;
    in.facing = 90.0f;
    in.heroTileX = 40;
    in.heroTileY = 40;
    in.pointTileX = 50;
    in.pointTileY = 37;
    in.heroX = 4050, in.heroY = 4050;
    in.pointX = 5050, in.pointY = 3750;
    f = rules::areaSkillFields(in);
    EXPECT_EQ(f.tileDelta, 245);
    EXPECT_EQ(f.heading, 63);  // 90 x 0.7111111
    // (-40 + 37 + 8) << 4 | (-40 + 50 + 8): 0x50 | 18, kept to 8 bits.
    EXPECT_EQ(f.second, (0x50 | 18) & 0xFF);

    in = {};
    in.skill = 67;
    in.targetId = 0xFFFF;
    in.heroId = 0x1234;
    in.pointX = 1234.0f, in.pointY = 5678.0f;
    f = rules::areaSkillFields(in);
    EXPECT_EQ(f.id, 0x1234);
    // World units become tiles by dropping the remainder of 100: 1234 gives 12 and 5678 gives 56.
    EXPECT_EQ(f.x, 12);
    EXPECT_EQ(f.y, 56);

    in = {};
    in.skill = 9;
    in.targetId = 0x0042;
    in.serial = 7;
    f = rules::areaSkillFields(in);
    // A skill of this kind names nobody even though a target was given, but its serial is kept.
    EXPECT_EQ(f.id, 0xFFFF);
    EXPECT_EQ(f.serial, 7);
}

TEST(SkillRules, SmallRuleTables) {
    // The lower-case word may stand anywhere in the name; a shortened or upper-case form does not
    // count.
    EXPECT_TRUE(rules::isStaffName("xholvanx"));
    EXPECT_FALSE(rules::isStaffName("holva"));
    EXPECT_FALSE(rules::isStaffName("HOLVAN"));
    EXPECT_TRUE(rules::isStaffName("holvan"));

    EXPECT_EQ(rules::skillAttackAction(67, 420, true), 63);
    EXPECT_EQ(rules::skillAttackAction(67, 420, false), 82);
    EXPECT_EQ(rules::skillAttackAction(65, 420, true), 106);
    EXPECT_EQ(rules::skillAttackAction(65, 420, false), 81);
    // The three negative answers differ, so comparing with -1 alone would miss two of them.
    EXPECT_EQ(rules::skillAttackAction(24, -1, false), -2);
    EXPECT_EQ(rules::skillAttackAction(63, -1, false), -3);
    EXPECT_EQ(rules::skillAttackAction(1, -1, false), -1);

    EXPECT_EQ(rules::castAction(49, 8), 65);
    EXPECT_EQ(rules::castAction(49, 0), 64);
    EXPECT_EQ(rules::castAction(60, 0), -1);
    EXPECT_EQ(rules::castAction(19, 0), 56);

    for (const int32_t skill : {7, 8, 9, 10}) EXPECT_EQ(rules::usesAreaSerial(skill), skill == 8 || skill == 9);
    EXPECT_EQ(rules::nextAreaSerial(0), 1);
    EXPECT_EQ(rules::nextAreaSerial(49), 50);
    EXPECT_EQ(rules::nextAreaSerial(50), 1);

    EXPECT_FLOAT_EQ(rules::meleeRange(20, 3, -1, 12), 1.8f);
    // Skills 19..23 on maps 11..17 reach 1.8; each end of both ranges on
    // both sides ((3 + 0) x 1.2 = 3.6 elsewhere).
    const std::array<std::array<int32_t, 3>, 8> reach = {{
        {19, 11, 1}, {23, 17, 1}, {18, 11, 0}, {24, 11, 0}, {19, 10, 0}, {23, 18, 0}, {21, 14, 1}, {20, 9, 0},
    }};
    for (const auto& [skill, mapNumber, shortReach] : reach)
        EXPECT_FLOAT_EQ(rules::meleeRange(skill, 3, -1, mapNumber), shortReach ? 1.8f : 3.6f) << skill << " on map " << mapNumber;
    // The third argument, 420, adds 2 to the reach: (3 + 2) x 1.2 = 6.0.
    EXPECT_FLOAT_EQ(rules::meleeRange(20, 3, 420, 0), 6.0f);

    int64_t last = 0;
    EXPECT_TRUE(rules::skillSendAllowed(last, 1000, 9));
    // A refusal must not move the stored time. It stays at 1000, so 1301 is 301 ms later and
    // passes; had 1250 been stored, only 51 ms would have gone by.
    EXPECT_FALSE(rules::skillSendAllowed(last, 1250, 9));
    EXPECT_TRUE(rules::skillSendAllowed(last, 1301, 9));
    EXPECT_TRUE(rules::skillSendAllowed(last, 1302, 40));

    std::vector<int32_t> cooldowns;
    // The list grows just far enough to hold slot 3, with zeros for the slots before it. True
    // means that the skill may go.
    EXPECT_TRUE(rules::startCooldown(cooldowns, 3, 500));
    EXPECT_EQ(cooldowns, (std::vector<int32_t>{0, 0, 0, 500}));
    EXPECT_FALSE(rules::startCooldown(cooldowns, 3, 500));
    // A skill without a cooldown passes even though the slot still holds 500.
    EXPECT_TRUE(rules::startCooldown(cooldowns, 3, 0));
    EXPECT_TRUE(rules::startCooldown(cooldowns, 256, 500));  // no such slot
    EXPECT_EQ(cooldowns.size(), 4u);

    EXPECT_EQ(client::petCommandSlot(123, true, false, 5), client::PetCommand{});
    EXPECT_EQ(client::petCommandSlot(123, true, true, 5), (client::PetCommand{true, 3, 5}));
    // This command needs no target, so the given 5 is dropped for -1.
    EXPECT_EQ(client::petCommandSlot(121, true, false, 5), (client::PetCommand{true, 1, -1}));
    EXPECT_EQ(client::petCommandSlot(121, false, true, 5), client::PetCommand{});
}

TEST(SkillRules, TheReportTileStepsInFrontOnTheEventMaps) {
    rules::CastTileInput in;
    in.skill = 19;
    in.map = 12;
    in.targetTileX = 30;
    in.targetTileY = 40;
    in.facing = 100.0f;
    int32_t x = 0, y = 0;
    ASSERT_TRUE(rules::castTargetTile(in, nullptr, x, y));
    // On map 12 the reported tile is one to the west of the target's own (30, 40); on map 0, tried
    // next, it is the target's tile itself.
    EXPECT_EQ(x, 29);
    EXPECT_EQ(y, 40);
    in.map = 0;
    ASSERT_TRUE(rules::castTargetTile(in, nullptr, x, y));
    EXPECT_EQ(x, 30);
    // The flags' refusing bit and the ridden mount leave the tile unwritten.
    for (const auto& [flags, mount, due] : {std::tuple{0x20, 0, false}, std::tuple{0xDF, 0, true},
                                           std::tuple{0, 925, false}, std::tuple{0x21, 925, false}}) {
        in.flags = flags;
        in.mountMarker = mount;
        // A marker that no tile can have, so a refused call that still wrote a coordinate would
        // show.
        x = y = -7;
        EXPECT_EQ(rules::castTargetTile(in, nullptr, x, y), due) << flags << " " << mount;
        EXPECT_EQ(x, due ? 30 : -7);
    }
    in.flags = 0;
    in.mountMarker = 0;
    std::vector<uint16_t> grid(256 * 256, 0);
    // Bit 8 on the target's tile, row 40 and column 30, is now the only thing that refuses: flags
    // and mount were cleared just above.
    grid[40 * 256 + 30] = 8;
    EXPECT_FALSE(rules::castTargetTile(in, &grid, x, y));
    in.skill = 43;
    EXPECT_FALSE(rules::castTargetTile(in, nullptr, x, y));
}

TEST(SkillRules, TheAllyTileSkipsTheHerosOwnTileAndGivesUpAfterElevenWalls) {
    // Draws come in pairs and each is lowered by 1 to give an offset. (1, 1) is therefore the
    // hero's own tile, and (0, 2) leads from (10, 20) to (9, 21).
    std::vector<int> draws{1, 1, 0, 2};  // (1, 1) is drawn again, then (0, 2)
    size_t next = 0;
    const auto scripted = [&] { return draws[next++ % draws.size()]; };
    const auto tile = rules::allyTeleportTile(10, 20, nullptr, scripted);
    ASSERT_TRUE(tile.has_value());
    EXPECT_EQ(*tile, (std::pair<int32_t, int32_t>{9, 21}));

    std::vector<uint16_t> walls(256 * 256, 4);
    int calls = 0;
    const auto counting = [&] {
        ++calls;
        return 0;
    };
    EXPECT_FALSE(rules::allyTeleportTile(10, 20, &walls, counting).has_value());
    // Eleven attempts with two draws each, after which the search ends instead of looping forever
    // among walls.
    EXPECT_EQ(calls, 22);
}

}  // namespace
}  // namespace ovira
