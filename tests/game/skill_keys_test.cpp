// Skill keys and the skill button: the cast state on its own (a click, a
// held button, the charge of skill 40, the repetition on a locked monster,
// the hour cap), and on a game the button's uses as the server receives
// them, the lock upkeep, key bindings and selection, the key cooldown and
// the key settings request.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/siege_state.h"
#include "game/skill_keys.h"
#include "game/world_state_rules.h"
#include "net/key_config.h"
#include "support/bytes.h"
#include "support/game_rig.h"
#include "support/server_frames.h"

namespace ovira {
namespace {

using client::Actor;
using client::CastInput;
using client::CastOutput;
using client::CastState;
using client::Game;
using client::PickTarget;
using test::Bytes;

CastInput button(bool pressed, bool held, bool released, int32_t skill, int32_t now) {
    CastInput in;
    in.pressed = pressed;
    in.held = held;
    in.released = released;
    in.skill = skill;
    in.now = now;
    return in;
}

TEST(CastState, AClickFiresOnceAndAHeldButtonEveryStep) {
    CastState state;
    int fires = 0;
    fires += state.step(button(true, false, true, 12, 1000)).fire;
    for (int i = 1; i < 5; ++i) fires += state.step(button(false, false, true, 12, 1000 + 40 * i)).fire;
    EXPECT_EQ(fires, 1);

    CastState held;
    fires = 0;
    fires += held.step(button(true, true, false, 12, 2000)).fire;
    for (int i = 1; i < 5; ++i) fires += held.step(button(false, true, false, 12, 2000 + 40 * i)).fire;
    const CastOutput after = held.step(button(false, false, true, 12, 2200));
    EXPECT_EQ(fires, 5);
    EXPECT_FALSE(after.fire);
}

TEST(CastState, SkillFortyChargesAsFiftyEightAndFiresOnRelease) {
    CastState fading;
    CastInput in = button(true, true, false, 40, 1000);
    in.fadePhase = 1;
    fading.startMs = 500;
    const CastOutput none = fading.step(in);
    EXPECT_FALSE(none.fire);
    EXPECT_EQ(fading.count, 0);
    EXPECT_EQ(fading.startMs, 500);  // kept

    CastState state;
    CastOutput out = state.step(button(true, true, false, 40, 1000));
    EXPECT_TRUE(out.fire);
    EXPECT_TRUE(out.chargeStart);
    EXPECT_EQ(out.skill, 58);
    EXPECT_EQ(state.count, 1);
    for (int i = 1; i <= 3; ++i) {
        out = state.step(button(false, true, false, 40, 1000 + 40 * i));
        EXPECT_FALSE(out.fire);
    }
    EXPECT_EQ(state.count, 4);
    out = state.step(button(false, false, true, 40, 1200));
    EXPECT_TRUE(out.fire);
    EXPECT_TRUE(out.stop);
    EXPECT_EQ(out.skill, 40);
    EXPECT_EQ(state.count, 0);
}

TEST(CastState, TheLockedMonsterRepeatsAndAnHourWithoutAFreshStartStops) {
    CastInput in = button(false, false, false, 9, 10000);
    in.autoAttack = true;
    in.repeatMode = 2;
    in.locked = true;
    CastState state;
    state.startMs = 10000;
    EXPECT_TRUE(state.step(in).fire);
    in.map = 6;
    EXPECT_FALSE(state.step(in).fire);
    EXPECT_EQ(state.startMs, 10000);  // refreshed to now

    in.map = 0;
    in.now = 10000 + 3600 * 1000;
    const CastOutput capped = state.step(in);
    EXPECT_FALSE(capped.fire);
    EXPECT_TRUE(capped.stop);
    EXPECT_TRUE(capped.capped);
}

TEST(SkillKeyRules, FindingTheSlotOfAKeyAndPackingTheKeys) {
    client::SkillHotkeys hotkeys{};
    hotkeys.fill(255);
    client::SkillSlots skills{};
    skills[2] = 12;
    skills[4] = 300;  // only its low byte is sent
    skills[7] = 9;
    hotkeys[2] = 3;
    hotkeys[4] = 1;
    hotkeys[7] = 1;   // a later slot wins the key byte
    hotkeys[9] = 5;   // a key on a slot without a skill
    hotkeys[121] = 5;

    EXPECT_EQ(rules::findSkillSlot(hotkeys, skills, 1, 0, false, 0), (client::SkillSlotChoice{4, false}));
    EXPECT_EQ(rules::findSkillSlot(hotkeys, skills, 1, 6, true, 0), (client::SkillSlotChoice{4, true}));
    EXPECT_EQ(rules::findSkillSlot(hotkeys, skills, 1, 6, true, 6), (client::SkillSlotChoice{4, false}));
    EXPECT_EQ(rules::findSkillSlot(hotkeys, skills, 5, 0, false, 0), (client::SkillSlotChoice{121, false}));
    EXPECT_EQ(rules::findSkillSlot(hotkeys, skills, 8, 0, false, 0).slot, -1);

    std::array<uint8_t, 10> keys{};
    rules::hotkeySlots(hotkeys, skills, keys);
    EXPECT_EQ(keys, (std::array<uint8_t, 10>{0, 9, 0, 12, 0, 0, 0, 0, 0, 0}));

    // One skill on the last slot, bound to each key at the ends of the ten
    // and just beyond them: only keys 0..9 take a byte.
    struct Bound {
        uint8_t key;
        std::array<uint8_t, 10> keys;
    };
    const Bound bounds[] = {
        {0, {77, 0, 0, 0, 0, 0, 0, 0, 0, 0}}, {1, {0, 77, 0, 0, 0, 0, 0, 0, 0, 0}},
        {8, {0, 0, 0, 0, 0, 0, 0, 0, 77, 0}}, {9, {0, 0, 0, 0, 0, 0, 0, 0, 0, 77}},
        {10, {}},                             {255, {}},
    };
    for (const Bound& b : bounds) {
        client::SkillHotkeys bound{};
        bound.fill(255);
        client::SkillSlots oneSkill{};
        oneSkill.back() = 77;
        bound[oneSkill.size() - 1] = b.key;
        keys.fill(1);
        rules::hotkeySlots(bound, oneSkill, keys);
        EXPECT_EQ(keys, b.keys) << int(b.key);
    }
}

// The keys saved on leaving come back as they were: a key without a skill
// (saved as 0) binds no empty slot, so the next skill learned into one comes
// without a key. Before, every unbound key landed on the first empty slot and
// key 9 stayed there.
TEST(SkillKeyRules, SavedKeysComeBackAsTheyWere) {
    client::SkillHotkeys hotkeys{};
    hotkeys.fill(255);
    client::SkillSlots skills{};
    skills[0] = 17;
    skills[1] = 18;
    hotkeys[0] = 1;
    hotkeys[1] = 2;
    proto::KeyConfig config;
    rules::hotkeySlots(hotkeys, skills, config.skillKeys);

    std::array<uint8_t, 256> loaded{};
    client::hotkeysFromConfig(config, skills, loaded);
    for (size_t slot = 0; slot < skills.size(); ++slot) EXPECT_EQ(loaded[slot], hotkeys[slot]) << slot;
}

TEST(SiegeSkill, TheDesignatedSkillIsSelectedOnlyAtItsLevel) {
    siege::State state;
    state.skillLevel = 3;
    int32_t selected = 5;
    EXPECT_FALSE(siege::designatedSkill(state, true, 0x80, 4, true, 9, selected));
    EXPECT_EQ(selected, 5);
    EXPECT_EQ(state.savedSkill, 255);
    EXPECT_TRUE(siege::designatedSkill(state, true, 0x80, 3, true, 9, selected));
    EXPECT_EQ(selected, 9);
    EXPECT_FALSE(siege::designatedSkill(state, true, 0x80, 3, false, 9, selected));
    EXPECT_EQ(state.savedSkill, 9);
    selected = 68;
    EXPECT_FALSE(siege::designatedSkill(state, true, 0x80, 3, false, 9, selected));
    EXPECT_EQ(state.savedSkill, 9);
    EXPECT_FALSE(siege::designatedSkill(state, false, 0x80, 0, true, 9, selected));
    EXPECT_FALSE(siege::designatedSkill(state, true, 0, 0, true, 9, selected));
}

// ---- on a game

constexpr int32_t kHeroX = 100, kHeroY = 100;
constexpr int32_t kMonster = 50;

struct KeyWorld {
    test::GameRig rig;
    Game& g = rig.game;

    bool enter() {
        if (!rig.enterFlatWorld(kHeroX, kHeroY)) return false;
        rig.blankSkills();
        g.heroActor()->action = 1;
        return true;
    }
    void learn(int32_t slot, int32_t skill, int32_t cooldownMs = 0) {
        rig.session.world.skills.push_back({slot, skill, 1});
        g.skillTable.skills[size_t(skill)].Delay = cooldownMs;
        g.skillTable.skills[size_t(skill)].Range = 6;
    }
    // The skill numbers of the skill-use requests the server received.
    std::vector<int> skillUses() {
        std::vector<int> skills;
        for (const auto& f : rig.framesWithHead(0x19)) skills.push_back(f[3]);
        return skills;
    }
};

TEST(GameSkillButton, SkillFortySendsFiftyEightOnPressAndFortyOnRelease) {
    KeyWorld w;
    ASSERT_TRUE(w.enter());
    w.learn(0, 40);
    w.g.worldLife.selectedSkillSlot = 0;
    const PickTarget ground{client::kPickTile, kHeroX + 1, kHeroY, 0};
    w.g.rightButton(true, ground, 0);
    w.rig.steps(1);
    EXPECT_EQ(w.skillUses(), std::vector<int>{58});
    EXPECT_EQ(w.g.worldLife.castState.count, 1);
    w.rig.steps(4);  // held: the charge runs
    EXPECT_EQ(w.skillUses(), std::vector<int>{58});
    w.g.rightButton(false, PickTarget{}, 0);
    w.rig.steps(2);
    EXPECT_EQ(w.skillUses(), (std::vector<int>{58, 40}));
    EXPECT_EQ(w.g.worldLife.castState.count, 0);
    EXPECT_FALSE(w.g.worldLife.buttonHeld);
    EXPECT_FALSE(w.g.worldLife.buttonReleased);
}

TEST(GameSkillButton, AClickOfAnAreaSkillSendsOneRequest) {
    KeyWorld w;
    ASSERT_TRUE(w.enter());
    w.learn(3, 12);
    w.g.worldLife.selectedSkillSlot = 3;
    const int before = w.rig.receivedCount(0x1E, -1);
    w.g.mapLife.follow = client::PlayerRef{77, "Guia"};
    w.g.rightButton(true, PickTarget{client::kPickTile, kHeroX + 2, kHeroY, 0}, 0);
    w.g.rightButton(false, PickTarget{}, 0);
    w.rig.steps(5);
    EXPECT_EQ(w.rig.receivedCount(0x1E, -1), before + 1);
    EXPECT_EQ(w.g.mapLife.follow.id, 0u);  // a fired use ends the following
}

TEST(GameSkillButton, ALockedMonsterThatDiesEndsTheLockAndTheRepeat) {
    KeyWorld w;
    ASSERT_TRUE(w.enter());
    Actor& monster = test::putInView(w.g, test::actorOnTile(kMonster, client::kActorMonster, kHeroX + 3, kHeroY));
    w.g.autoAttack = true;
    w.g.mapLife.repeatMode = 2;
    w.g.mapLife.lockedTarget = kMonster;
    w.g.skillButtonStep();
    EXPECT_EQ(w.g.mapLife.lockedTarget, kMonster);
    EXPECT_EQ(w.g.mapLife.repeatMode, 2);

    monster.dead = true;
    w.g.skillButtonStep();
    EXPECT_EQ(w.g.mapLife.lockedTarget, -1);
    EXPECT_EQ(w.g.mapLife.repeatMode, -1);

    // A press ends the lock but keeps the repeat mode.
    monster.dead = false;
    w.g.mapLife.lockedTarget = kMonster;
    w.g.mapLife.repeatMode = 2;
    w.g.worldLife.buttonPressed = true;
    w.g.skillButtonStep();
    EXPECT_EQ(w.g.mapLife.lockedTarget, -1);
    EXPECT_EQ(w.g.mapLife.repeatMode, 2);
}

// The lock upkeep is a step of a living hero: his death itself ends the
// lock and the repetition, and whatever the button did, so that a hero
// revived with his killer in view uses nothing he was not asked to.
TEST(GameSkillButton, TheHerosDeathEndsTheLockTheRepeatAndThePress) {
    KeyWorld w;
    ASSERT_TRUE(w.enter());
    w.learn(0, 3);  // a spell cast at a monster
    w.g.worldLife.selectedSkillSlot = 0;
    test::putInView(w.g, test::actorOnTile(kMonster, client::kActorMonster, kHeroX + 2, kHeroY));
    w.g.autoAttack = true;
    w.g.rightButton(true, PickTarget{client::kPickActor, kHeroX + 2, kHeroY, kMonster}, 0);
    w.g.rightButton(false, PickTarget{}, 0);
    w.rig.steps(20);
    ASSERT_EQ(w.g.mapLife.lockedTarget, kMonster);
    ASSERT_EQ(w.g.mapLife.repeatMode, 2);
    ASSERT_GE(w.skillUses().size(), 2u) << "the repetition on the locked monster";

    // 17: the monster kills the hero.
    const uint16_t hero = static_cast<uint16_t>(w.g.heroActor()->id);
    w.rig.serverSends(test::c1Frame(Bytes().u8(0x17).u16be(hero).u8(0).u16be(kMonster)));
    w.rig.steps(1);
    ASSERT_TRUE(w.g.heroActor()->dead);
    EXPECT_EQ(w.g.mapLife.lockedTarget, -1);
    EXPECT_EQ(w.g.mapLife.repeatMode, -1);
    // A press while he lies dead, on the monster where it stood.
    w.g.rightButton(true, PickTarget{client::kPickActor, kHeroX + 2, kHeroY, kMonster}, 0);
    w.rig.steps(5);

    // F3 04: revived on the same tile, the monster still beside him.
    const size_t before = w.skillUses().size();
    w.rig.serverSends(test::c1Frame(Bytes().u8(0xF3).u8(0x04).u8(kHeroX).u8(kHeroY).u8(0).u8(3).zeros(17)));
    w.rig.steps(20);
    ASSERT_FALSE(w.g.heroActor()->dead);
    EXPECT_EQ(w.skillUses().size(), before) << "no use after the revive";
    EXPECT_EQ(w.g.mapLife.lockedTarget, -1);
    EXPECT_EQ(w.g.mapLife.repeatMode, -1);
}

TEST(GameSkillKeys, AKeyIsBoundToOneSlotAtMost) {
    test::GameRig rig;
    Game& g = rig.game;
    g.setSkillKey(2, 3);
    g.setSkillKey(5, 3);
    EXPECT_EQ(g.combat.skillHotkeys[2], 255);
    EXPECT_EQ(g.combat.skillHotkeys[5], 3);
    g.setSkillKey(70, 5);  // outside the skill list: nothing bound
    EXPECT_EQ(g.combat.skillHotkeys[70], 255);
    g.setSkillKey(70, 3);  // but the key still leaves its slot
    EXPECT_EQ(g.combat.skillHotkeys[5], 255);
}

TEST(GameSkillKeys, TheCooldownOfAKeyIsTheShareLeft) {
    KeyWorld w;
    w.rig.blankSkills();
    w.learn(4, 9, 2000);
    w.g.setSkillKey(4, 7);
    EXPECT_EQ(w.g.keyCooldown(7), 0.0f);
    w.g.combat.skillCooldowns = {0, 0, 0, 0, 500};
    EXPECT_FLOAT_EQ(w.g.keyCooldown(7), 0.25f);
    w.g.combat.skillCooldowns[4] = 2500;
    EXPECT_FLOAT_EQ(w.g.keyCooldown(7), 1.0f);
    EXPECT_EQ(w.g.keyCooldown(8), 0.0f);  // an unbound key
}

// A slot shows no cooldown share unless its skill has a record with a delay;
// the last slot of the list (63) is bound like any other, one past it is not
// a slot at all.
TEST(GameSkillKeys, TheCooldownShareNeedsASkillRecordWithADelay) {
    struct Case {
        const char* what;
        int32_t slot, skill, delay, left;
        float share;
    };
    const int32_t noRecord = int32_t(data::kSkillCount);
    for (const Case& c : {Case{"half of the delay", 63, 9, 2000, 1000, 0.5f},
                          Case{"all of the delay", 63, 9, 2000, 2000, 1.0f},
                          Case{"a record without delay", 5, 9, 0, 500, 0.0f},
                          Case{"no record", 5, noRecord, 0, 500, 0.0f},
                          Case{"past the list", 64, 9, 2000, 500, 0.0f},
                          Case{"the first slot", 0, 9, 2000, 500, 0.25f}}) {
        SCOPED_TRACE(c.what);
        KeyWorld w;
        w.rig.blankSkills();
        if (size_t(c.skill) < w.g.skillTable.skills.size()) {
            w.learn(c.slot, c.skill, c.delay);
        } else {
            w.rig.session.world.skills.push_back({c.slot, c.skill, 1});
        }
        w.g.setSkillKey(c.slot, 7);
        w.g.combat.skillCooldowns.assign(65, 0);
        w.g.combat.skillCooldowns[size_t(c.slot)] = c.left;
        EXPECT_FLOAT_EQ(w.g.keyCooldown(7), c.share);
    }
    // A cooldown list that ends before the slot holds nothing for it.
    KeyWorld w;
    w.rig.blankSkills();
    w.learn(5, 9, 2000);
    w.g.setSkillKey(5, 7);
    w.g.combat.skillCooldowns = std::vector<int32_t>(5, 500);
    EXPECT_EQ(w.g.keyCooldown(7), 0.0f);
}

TEST(GameSkillKeys, SelectingAwayFromATeleportUnderAutomaticAttackEndsTheLock) {
    KeyWorld w;
    ASSERT_TRUE(w.enter());
    w.learn(0, 9);
    w.learn(2, 6);
    w.learn(4, 12);
    w.g.setSkillKey(4, 1);
    w.g.worldLife.selectedSkillSlot = 2;
    w.g.autoAttack = true;
    w.g.mapLife.lockedTarget = kMonster;
    w.g.mapLife.repeatMode = 2;
    EXPECT_TRUE(w.g.selectSkillKey(1));
    EXPECT_EQ(w.g.worldLife.selectedSkillSlot, 4);
    EXPECT_EQ(w.g.mapLife.lockedTarget, -1);
    EXPECT_EQ(w.g.mapLife.repeatMode, -1);
    EXPECT_FALSE(w.g.selectSkillKey(2));
    EXPECT_EQ(w.g.worldLife.selectedSkillSlot, 4);
    EXPECT_EQ(w.g.skillAt(4), 12);
    EXPECT_EQ(w.g.skillAt(122), 122);

    // The pet commands belong to the fifth class.
    EXPECT_FALSE(w.g.selectPetCommand(2, true));
    w.g.heroActor()->appearance.cls = 4;
    EXPECT_FALSE(w.g.selectPetCommand(2, false));
    EXPECT_FALSE(w.g.selectPetCommand(5, true));
    EXPECT_TRUE(w.g.selectPetCommand(2, true));
    EXPECT_EQ(w.g.worldLife.selectedSkillSlot, 121);
}

TEST(GameSkillKeys, QuickSlotsTakeAnItemAndItsLevel) {
    test::GameRig rig;
    rig.game.setQuickSlot(1, 460, 0x13);
    rig.game.setQuickSlot(3, 470, 1);
    rig.game.setQuickSlot(2, -1, 1);
    EXPECT_EQ(rig.game.quickSlots, (std::array<int32_t, 3>{448, 460, 456}));
    EXPECT_EQ(rig.game.quickSlotLevels, (std::array<int32_t, 3>{0, 3, 0}));
}

TEST(GameSkillKeys, TheKeySettingsGoOutOnlyInTheWorld) {
    test::GameRig outside;
    EXPECT_FALSE(outside.game.sendHotkeys());
    EXPECT_EQ(outside.receivedCount(0xF3, 0x30), 0);

    KeyWorld w;
    ASSERT_TRUE(w.enter());
    w.learn(0, 12);
    w.learn(1, 40);
    w.g.setSkillKey(0, 1);
    w.g.setSkillKey(1, 0);
    w.g.autoAttack = true;
    w.g.whisperSound = false;
    w.g.helpBarShown = true;
    w.g.chatView.docked = true;
    w.g.chatView.lines = 9;
    w.g.chatTransparency = 0.6f;
    EXPECT_TRUE(w.g.sendHotkeys());
    w.rig.steps(1);
    const auto sent = w.rig.framesWithHead(0xF3);
    ASSERT_FALSE(sent.empty());
    // Keys 0 and 1 name skills 40 and 12; options: automatic attack (1), no
    // whisper sound (8), help bar shown; potions 448, 452, 456 as 0, 4, 8;
    // three rows of chat (9 / 3) in the high nibble and the alpha in tenths.
    EXPECT_EQ(test::toHex(sent.back()),
              "C1 1C F3 30 28 0C 00 00 00 00 00 00 00 00 09 00 04 08 36 00 00 00 00 00 00 00 00 00");
}

}  // namespace
}  // namespace ovira
