#include "input/hunt_decision.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace ovira::client {

void PrintTo(const HuntAction& a, std::ostream* os) {
    *os << "{kind " << int(a.kind) << " slot " << a.potionSlot << " key " << a.key << " id " << a.id << " at " << a.x
        << "," << a.y << "}";
}

}  // namespace ovira::client

namespace {

using namespace ovira::client;

// A hero at 100,100 with full life, in the world, hunting on.
HuntView world(double now = 100.0) {
    HuntView view;
    view.now = now;
    view.inWorld = true;
    view.hp = view.maxHp = 100;
    view.mp = view.maxMp = 100;
    view.heroX = view.heroY = 100;
    view.hpPotions = view.mpPotions = 3;
    return view;
}

HuntViewActor monster(int32_t id, int32_t dx, int32_t dy) {
    HuntViewActor actor;
    actor.id = id;
    actor.x = 100 + dx;
    actor.y = 100 + dy;
    actor.isMonster = true;
    actor.attackable = true;
    actor.near = chebyshevDistance(0, 0, dx, dy) <= 2;
    return actor;
}

HuntViewItem item(int32_t id, int32_t dx, int32_t dy) {
    HuntViewItem out;
    out.id = id;
    out.x = 100 + dx;
    out.y = 100 + dy;
    out.name = "Pedra Comum";
    return out;
}

HuntState hunting() {
    HuntState state;
    state.config.enabled = true;
    return state;
}

HuntAction act(uint8_t kind, int32_t key = 0, int32_t id = 0) {
    HuntAction action;
    action.kind = kind;
    action.key = key;
    action.id = id;
    return action;
}

HuntAction potionIn(int32_t slot) {
    HuntAction action = act(HuntAction::Potion);
    action.potionSlot = slot;
    return action;
}

TEST(HuntDecision, PotionsComeFirstWithTheirCooldownEvenWhileTheHuntRests) {
    struct Case {
        const char* what;
        bool enabled, paused, safe;
        int64_t hp, mp;
        int32_t hpPotions;
        HuntAction expected;
    };
    const std::vector<Case> cases = {
        {"life under 50%", true, false, false, 49, 100, 1, potionIn(0)},
        {"life at 50% exactly", true, false, false, 50, 100, 1, act(HuntAction::Attack, 0, 5)},
        {"no life potion: mana is still checked", true, false, false, 10, 29, 0, potionIn(1)},
        {"hunt off", false, false, false, 49, 100, 1, potionIn(0)},
        {"paused", true, true, false, 49, 100, 1, potionIn(0)},
        {"safe zone", true, false, true, 49, 100, 1, potionIn(0)},
        {"safe zone, nothing to drink", true, false, true, 100, 100, 1, HuntAction{}},
        {"paused, nothing to drink", true, true, false, 100, 100, 1, HuntAction{}},
    };
    for (const Case& c : cases) {
        HuntState state = hunting();
        state.config.enabled = c.enabled;
        state.config.autoPocao = true;
        if (c.paused) state.pausedUntil = 101;
        HuntView view = world();
        view.safeZone = c.safe;
        view.hp = c.hp;
        view.mp = c.mp;
        view.hpPotions = c.hpPotions;
        view.actors = {monster(5, 1, 0)};
        EXPECT_EQ(decideHunt(state, view), c.expected) << c.what;
    }

    // The 1.2 s cooldown: again after 1 s no life potion, once it ran one.
    HuntState state = hunting();
    state.config.enabled = false;
    state.config.autoPocao = true;
    HuntView view = world(10.0);
    view.hp = 49;
    EXPECT_EQ(decideHunt(state, view), potionIn(0));
    view.now = 11.0;
    EXPECT_EQ(decideHunt(state, view), HuntAction{});
    view.now = 11.25;
    EXPECT_EQ(decideHunt(state, view), potionIn(0));

    // The interface holding the keyboard stops potions too; outside the
    // world nothing at all.
    view.now = 20;
    view.uiBusy = true;
    EXPECT_EQ(decideHunt(state, view), HuntAction{});
    view.uiBusy = false;
    view.inWorld = false;
    EXPECT_EQ(decideHunt(state, view), HuntAction{});
}

TEST(HuntDecision, BuffsGoOutInOrderOnTheirIntervalAndTheActionCooldown) {
    HuntState state = hunting();
    state.config.buffs = {'3', '5'};
    HuntView view = world(50);
    view.actors = {monster(5, 1, 0)};
    EXPECT_EQ(decideHunt(state, view), act(HuntAction::Buff, '3'));
    view.now = 50.2;  // the action cooldown holds the second buff back; the hero attacks
    EXPECT_EQ(decideHunt(state, view), act(HuntAction::Attack, 0, 5));
    view.now = 50.5;
    EXPECT_EQ(decideHunt(state, view), act(HuntAction::Buff, '5'));
    view.now = 60;
    view.attackingId = 5;
    EXPECT_EQ(decideHunt(state, view), HuntAction{});  // already attacking it
    view.now = 110;
    EXPECT_EQ(decideHunt(state, view), act(HuntAction::Buff, '3'));
    // A changed list starts its timers afresh.
    state.config.buffs = {'7'};
    view.now = 110.6;
    EXPECT_EQ(decideHunt(state, view), act(HuntAction::Buff, '7'));
}

TEST(HuntDecision, TargetsTheNearestThenKeepsItUntilItLeavesTheRange) {
    HuntState state = hunting();
    HuntView view = world();
    // Two monsters at 3 cells: the lower id; a dead, an unattackable one and
    // an NPC nearer are never targets.
    HuntViewActor dead = monster(2, 1, 0);
    dead.dead = true;
    HuntViewActor guarded = monster(3, 0, 1);
    guarded.attackable = false;
    HuntViewActor npc = monster(4, 1, 1);
    npc.isMonster = false;
    npc.isNpc = true;
    npc.attackable = false;
    view.actors = {dead, guarded, npc, monster(8, 3, 0), monster(9, -3, 2), monster(12, 5, 5)};
    EXPECT_EQ(decideHunt(state, view), act(HuntAction::Attack, 0, 8));
    EXPECT_EQ(state.onMap.target, 8);
    // A nearer monster comes: the target is kept.
    view.actors.push_back(monster(20, 1, 0));
    view.attackingId = 8;
    EXPECT_EQ(decideHunt(state, view), HuntAction{});
    EXPECT_EQ(state.onMap.target, 8);
    // The target walks out of range (7 cells): the nearest is taken.
    view.actors[3].x = 107;
    EXPECT_EQ(decideHunt(state, view), act(HuntAction::Attack, 0, 20));

    // cycleTarget walks the list nearest first and wraps.
    HuntState cycle;
    HuntView two = world();
    two.actors = {monster(31, 2, 0), monster(30, 0, 2)};
    EXPECT_EQ(cycleTarget(cycle, two), 30);
    EXPECT_EQ(cycleTarget(cycle, two), 31);
    EXPECT_EQ(cycleTarget(cycle, two), 30);
    two.actors.clear();
    EXPECT_EQ(cycleTarget(cycle, two), 0);
}

// The target is a monster of its map: after a warp, or in the next world, a
// monster that took its id is no target kept, and the nearest is taken; the
// target lock's cycling pick starts again there too.
TEST(HuntDecision, ANewMapsMonsterUnderTheTargetsIdIsNoKeptTarget) {
    HuntState state = hunting();
    HuntView view = world();
    view.mapEntry = 1;
    view.actors = {monster(5, 1, 0), monster(6, 3, 0)};
    EXPECT_EQ(decideHunt(state, view), act(HuntAction::Attack, 0, 5));
    view.mapEntry = 2;
    view.actors = {monster(5, 3, 0), monster(6, 1, 0)};
    EXPECT_EQ(decideHunt(state, view), act(HuntAction::Attack, 0, 6));

    HuntState cycle;
    view.mapEntry = 1;
    view.actors = {monster(30, 0, 2), monster(31, 2, 0)};
    EXPECT_EQ(cycleTarget(cycle, view), 30);
    view.mapEntry = 2;
    EXPECT_EQ(cycleTarget(cycle, view), 30) << "the first of the new map, not the one after the old pick";
}

// The buffs and skill rules' times are the hero's: the hero of the next
// world (another character, or the same back from the character list or
// another server) has none of the buffs, and is buffed at once.
TEST(HuntDecision, TheNextWorldsHeroIsBuffedAtOnce) {
    HuntState state = hunting();
    state.config.buffs = {'3'};
    state.config.skillRules[0] = HuntSkillRule{'4', false, 1, 60};
    HuntView view = world(50);
    view.actors = {monster(5, 1, 0)};
    EXPECT_EQ(decideHunt(state, view), act(HuntAction::Buff, '3'));
    view.now = 51;
    EXPECT_EQ(decideHunt(state, view), act(HuntAction::Skill, '4', 5));
    view.now = 60;
    EXPECT_EQ(decideHunt(state, view), act(HuntAction::Attack, 0, 5)) << "both wait in this world";
    ++view.worldEntry;
    ++view.mapEntry;
    view.now = 61;
    EXPECT_EQ(decideHunt(state, view), act(HuntAction::Buff, '3'));
    view.now = 62;
    EXPECT_EQ(decideHunt(state, view), act(HuntAction::Skill, '4', 5));
}

TEST(HuntDecision, ARangedHunterUsesTheShorterRangeButRulesCountTheConfiguredOne) {
    HuntState state = hunting();
    state.config.ataqueDistante = true;
    state.config.alcanceSkill = 5;
    state.config.alcance = 6;
    HuntView view = world();
    view.actors = {monster(7, 6, 0)};
    EXPECT_EQ(decideHunt(state, view), HuntAction{});
    EXPECT_EQ(state.onMap.target, 0);
    // A rule of two monsters "in range" counts the one at 6 cells when the
    // target stands at 4.
    state.config.skillRules[0] = HuntSkillRule{'4', false, 2, 0};
    view.actors.push_back(monster(9, 4, 0));
    EXPECT_EQ(decideHunt(state, view), act(HuntAction::Skill, '4', 9));
}

TEST(HuntDecision, SkillRulesFireOnTheirCountAndDelayElseTheBasicSkill) {
    struct Case {
        const char* what;
        HuntSkillRule first, second;
        int32_t basic;
        std::vector<HuntViewActor> monsters;
        HuntAction expected;
    };
    const std::vector<Case> cases = {
        {"minimum 0 acts as 1", {'2', false, 0, 0}, {}, 0, {monster(5, 1, 0)}, act(HuntAction::Skill, '2', 5)},
        {"minimum 3, two monsters: the basic skill", {'2', false, 3, 0}, {}, '1',
         {monster(5, 1, 0), monster(6, 3, 0)}, act(HuntAction::Skill, '1', 5)},
        {"minimum 3, two monsters, no basic skill: attack", {'2', false, 3, 0}, {}, 0,
         {monster(5, 1, 0), monster(6, 3, 0)}, act(HuntAction::Attack, 0, 5)},
        {"attacking-me counts only the near ones", {'2', true, 2, 0}, {'3', false, 2, 0}, 0,
         {monster(5, 1, 0), monster(6, 4, 0)}, act(HuntAction::Skill, '3', 5)},
        {"the first rule wins", {'2', false, 1, 0}, {'3', false, 1, 0}, '1', {monster(5, 1, 0)},
         act(HuntAction::Skill, '2', 5)},
        {"dead monsters are not counted", {'2', false, 2, 0}, {}, 0,
         {monster(5, 1, 0), [] { HuntViewActor d = monster(6, 1, 1); d.dead = true; return d; }()},
         act(HuntAction::Attack, 0, 5)},
    };
    for (const Case& c : cases) {
        HuntState state = hunting();
        state.config.skillRules[0] = c.first;
        state.config.skillRules[1] = c.second;
        state.config.skillBasica = c.basic;
        HuntView view = world();
        view.actors = c.monsters;
        EXPECT_EQ(decideHunt(state, view), c.expected) << c.what;
    }

    // A rule's delay and the shared action cooldown; with a basic skill the
    // hunt waits instead of attacking in between.
    HuntState state = hunting();
    state.config.skillRules[0] = HuntSkillRule{'2', false, 1, 5.0};
    state.config.skillBasica = '1';
    HuntView view = world(10);
    view.actors = {monster(5, 1, 0)};
    EXPECT_EQ(decideHunt(state, view), act(HuntAction::Skill, '2', 5));
    view.now = 10.3;
    EXPECT_EQ(decideHunt(state, view), HuntAction{});
    view.now = 10.5;
    EXPECT_EQ(decideHunt(state, view), act(HuntAction::Skill, '1', 5));
    view.now = 15;
    EXPECT_EQ(decideHunt(state, view), act(HuntAction::Skill, '2', 5));
}

TEST(HuntDecision, PicksUpWantedItemsBeforeANewTargetAndGivesUpAfterSixSeconds) {
    HuntState state = hunting();
    state.config.coleta = true;
    HuntView view = world(0);
    HuntViewItem zen = item(40, 2, 0);
    zen.isZen = true;
    zen.name.clear();
    HuntViewItem plain = item(41, 1, 0);  // not wanted by the defaults
    HuntViewItem far = item(42, 7, 0);
    far.isJewel = true;
    view.items = {plain, zen, far};
    view.actors = {monster(5, 3, 0)};
    EXPECT_EQ(decideHunt(state, view), act(HuntAction::PickUp, 0, 40));
    EXPECT_EQ(state.onMap.target, 0);
    // While the pick-up runs nothing else happens.
    view.pickingUp = true;
    EXPECT_EQ(decideHunt(state, view), HuntAction{});
    view.pickingUp = false;
    // A target in range is kept: no pick-up while it lives.
    view.now = 1;
    state.onMap.target = 5;
    EXPECT_EQ(decideHunt(state, view), act(HuntAction::Attack, 0, 5));
    state.onMap.target = 0;
    // Seven seconds after the first choice the item is left alone.
    view.now = 7;
    EXPECT_EQ(decideHunt(state, view), act(HuntAction::Attack, 0, 5));
    // Once gone, a new item under the same id may be chosen again.
    state.onMap.target = 0;
    view.items = {plain, far};
    view.actors.clear();
    decideHunt(state, view);
    EXPECT_TRUE(state.onMap.pickAttempts.empty());
    view.items = {plain, zen};
    EXPECT_EQ(decideHunt(state, view), act(HuntAction::PickUp, 0, 40));

    // An item given up on in one world, and one of the next world under the
    // same id (a return to the character list or a server move between,
    // which the hero never saw leave the ground): the new one is chosen.
    for (const bool nextWorld : {false, true}) {
        SCOPED_TRACE(nextWorld ? "the next world" : "the same world");
        HuntState given = hunting();
        given.config.coleta = true;
        HuntView there = world(0);
        there.items = {zen};
        EXPECT_EQ(decideHunt(given, there), act(HuntAction::PickUp, 0, 40));
        there.now = 7;
        EXPECT_EQ(decideHunt(given, there), HuntAction{}) << "given up on";
        if (nextWorld) ++there.mapEntry;
        there.now = 8;
        EXPECT_EQ(decideHunt(given, there), nextWorld ? act(HuntAction::PickUp, 0, 40) : HuntAction{});
    }

    // The pick-up range is the larger of the two ranges only while hunting.
    HuntState idle;
    idle.config.coletaAlcance = 2;
    HuntView reach = world(0);
    HuntViewItem jewel = item(50, 5, 0);
    jewel.isJewel = true;
    reach.items = {jewel};
    EXPECT_EQ(chooseHuntItem(idle, reach), nullptr);
    idle.config.enabled = true;
    ASSERT_NE(chooseHuntItem(idle, reach), nullptr);
}

TEST(HuntDecision, TheItemFilterDecidesByTheFirstRuleThatApplies) {
    struct Case {
        const char* what;
        HuntConfig config;
        HuntViewItem item;
        bool wanted;
    };
    HuntConfig defaults;
    HuntConfig all;
    all.coletaTudo = true;
    HuntConfig noZen;
    noZen.coletaZen = false;
    noZen.coletaNivel = 1;
    HuntConfig level7;
    level7.coletaNivel = 7;
    HuntConfig names;
    names.coletaNomes = {"", "ASA"};
    HuntViewItem zen = item(1, 0, 0);
    zen.isZen = true;
    zen.level = 9;
    HuntViewItem jewel = item(2, 0, 0);
    jewel.isJewel = true;
    HuntViewItem excellent = item(3, 0, 0);
    excellent.excellent = true;
    HuntViewItem ancient = item(4, 0, 0);
    ancient.ancient = true;
    HuntViewItem level = item(5, 0, 0);
    level.level = 7;
    HuntViewItem wing = item(6, 0, 0);
    wing.name = "Asa do Vento";
    const std::vector<Case> cases = {
        {"everything", all, item(9, 0, 0), true},
        {"money by default", defaults, zen, true},
        {"money switched off, whatever its level", noZen, zen, false},
        {"jewel", defaults, jewel, true},
        {"excellent", defaults, excellent, true},
        {"ancient", defaults, ancient, true},
        {"level rule off at 0", defaults, level, false},
        {"level at least 7", level7, level, true},
        {"level 0 under 7", level7, item(7, 0, 0), false},
        {"name fragment in any case", names, wing, true},
        {"no fragment matches", names, item(8, 0, 0), false},
    };
    for (const Case& c : cases) EXPECT_EQ(huntItemWanted(c.config, c.item), c.wanted) << c.what;
}

TEST(HuntDecision, AnIdleHeroWalksBackAfterTheWaitAndAgainEveryWait) {
    HuntState state;
    HuntView view = world(0);
    view.heroX = 120;
    view.heroY = 130;
    setHuntEnabled(state, true, view);
    EXPECT_EQ(state.onMap.startX, 120);
    EXPECT_EQ(state.onMap.startY, 130);
    view.heroX = 125;  // walked 5 cells away and killed everything
    EXPECT_EQ(decideHunt(state, view), HuntAction{});
    view.now = 9.9;
    EXPECT_EQ(decideHunt(state, view), HuntAction{});
    view.now = 10;
    HuntAction back = act(HuntAction::WalkBack);
    back.x = 120;
    back.y = 130;
    EXPECT_EQ(decideHunt(state, view), back);
    view.now = 15;
    view.busy = true;  // walking: nothing
    EXPECT_EQ(decideHunt(state, view), HuntAction{});
    view.busy = false;
    view.now = 20;
    EXPECT_EQ(decideHunt(state, view), back);
    // One cell away counts as home.
    view.heroX = 121;
    view.now = 40;
    EXPECT_EQ(decideHunt(state, view), HuntAction{});
    // A target resets the wait.
    view.heroX = 125;
    view.actors = {monster(3, 26, 30)};
    view.actors[0].x = 126;
    view.actors[0].y = 130;
    EXPECT_EQ(decideHunt(state, view), act(HuntAction::Attack, 0, 3));
    EXPECT_EQ(state.returnTimer, -1);
    // Switching off keeps the start, and the decision does nothing more.
    setHuntEnabled(state, false, view);
    EXPECT_EQ(state.onMap.startX, 120);
    EXPECT_EQ(state.onMap.target, 0);
    view.now = 100;
    EXPECT_EQ(decideHunt(state, view), HuntAction{});
}

// Switched on before the world (the account screens know no hero), the
// hunt takes its home from the first look at the world: it never walks the
// hero back to tile 0, 0.
TEST(HuntDecision, SwitchedOnBeforeTheWorldItsHomeIsWhereTheHeroFirstStands) {
    HuntState state;
    HuntView outside;
    outside.now = 1;
    setHuntEnabled(state, true, outside);
    EXPECT_EQ(state.onMap.startX, -1);
    EXPECT_EQ(state.onMap.startY, -1);
    HuntView view = world(0);
    view.heroX = 140;
    view.heroY = 150;
    EXPECT_EQ(decideHunt(state, view), HuntAction{});
    EXPECT_EQ(state.onMap.startX, 140);
    EXPECT_EQ(state.onMap.startY, 150);
    view.heroX = 146;
    view.now = 30;
    HuntAction back = act(HuntAction::WalkBack);
    back.x = 140;
    back.y = 150;
    EXPECT_EQ(decideHunt(state, view), HuntAction{});
    view.now = 40;
    EXPECT_EQ(decideHunt(state, view), back);
}

TEST(HuntDecision, TheContextButtonPrefersANearItemToANpc) {
    HuntView view = world();
    HuntViewActor npc;
    npc.id = 70;
    npc.isNpc = true;
    npc.x = 101;
    npc.y = 100;
    view.actors = {npc};
    view.items = {item(90, 3, 0)};
    EXPECT_EQ(contextAction(view), act(HuntAction::Talk, 0, 70));
    EXPECT_EQ(touchActionName(contextAction(view)), "Falar");
    view.items = {item(90, 3, 0), item(91, 2, 2), item(92, -2, 0)};
    EXPECT_EQ(contextAction(view), act(HuntAction::PickUp, 0, 91));
    EXPECT_EQ(touchActionName(contextAction(view)), "Pegar");
    view.actors[0].x = 104;
    view.items.clear();
    EXPECT_EQ(contextAction(view), HuntAction{});
    EXPECT_EQ(touchActionName(HuntAction{}), "");
}

TEST(HuntDecision, ManualInputPausesAndTheToggleKey) {
    struct Case {
        HuntInputProbe probe;
        bool pauses;
    };
    const auto key = [](int32_t code) {
        HuntInputProbe p;
        p.isKey = true;
        p.keyCode = code;
        p.inWorld = true;
        return p;
    };
    const auto click = [](int32_t button, bool onUi) {
        HuntInputProbe p;
        p.button = button;
        p.onUi = onUi;
        p.inWorld = true;
        return p;
    };
    HuntInputProbe typing = key('5');
    typing.uiCaptures = true;
    HuntInputProbe touched = click(1, false);
    touched.fromTouch = true;
    HuntInputProbe outside = key('1');
    outside.inWorld = false;
    const std::vector<Case> cases = {
        {key('0'), true},         {key('9'), true},          {key(' '), true},  {key('a'), false},
        {click(1, false), true},  {click(3, false), true},   {click(2, false), false},
        {click(1, true), false},  {typing, false},           {touched, false},  {outside, false},
    };
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(huntInputPauses(cases[i].probe), cases[i].pauses) << i;

    EXPECT_TRUE(isHuntToggleKey(0, 0, false, true, false));
    EXPECT_FALSE(isHuntToggleKey(0, 0, true, true, false));
    EXPECT_FALSE(isHuntToggleKey(0, 0, false, false, false));
    EXPECT_FALSE(isHuntToggleKey(0, 0, false, true, true));
    EXPECT_FALSE(isHuntToggleKey(3, 4, false, true, false));
    EXPECT_FALSE(isHuntToggleKey(6, 6, false, true, false));
    EXPECT_EQ(teclaCacaName(0), "Home");
    EXPECT_EQ(teclaCacaName(5), "F9");
    EXPECT_EQ(teclaCacaName(6), "Nenhuma");
    EXPECT_EQ(teclaCacaName(9), "Nenhuma");
    for (int32_t code : {399, 461, 462, 464, 470, 479}) EXPECT_TRUE(isJewelCode(code)) << code;
    for (int32_t code : {0, 398, 463, 471}) EXPECT_FALSE(isJewelCode(code)) << code;
}

}  // namespace
