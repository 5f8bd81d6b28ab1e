// The per-actor step on a game in the world of the scripted server: state
// time-outs without a model, the model and action-list caches, action
// choice, the end of one-shot actions, head turning and NPC chatter.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/bmd.h"
#include "game/game.h"
#include "gfx/effects/pets.h"
#include "support/bmd_writer.h"
#include "support/game_rig.h"
#include "support/server_frames.h"

namespace ovira {
namespace {

using client::Actor;
using client::Game;
using test::GameRig;

constexpr uint32_t kTickedHero = 0x1234;  // the scripted server's hero index

// A model file with `actions` actions of `keys` keys each and nothing else.
std::vector<uint8_t> modelWithActions(size_t actions, uint32_t keys, bool lockFirst = false) {
    data::BmdModel model;
    model.name = "teste";
    model.actions.resize(actions);
    for (auto& a : model.actions) a.keyCount = keys;
    if (lockFirst && !model.actions.empty()) {
        model.actions[0].lockPositions = true;
        model.actions[0].positions.assign(size_t(keys) * 3, 0.0f);
    }
    return test::writeBmd(model);
}

// One rule for "still in play" serves the target lock, the pointer's follow
// and the scripted runs; the lock once missed the gone flag.
TEST(GameActors, AliveUntilKilledOrGone) {
    struct Case {
        const char* what;
        bool dead;
        int32_t state;
        bool gone;
        bool alive;
    };
    const Case cases[] = {
        {"standing", false, client::kStateStand, false, true},
        {"dying but not yet dead", false, client::kStateDying, false, true},
        {"killed, body still standing", true, client::kStateStand, false, false},
        {"lying dead", false, client::kStateDead, false, false},
        {"body finished", false, client::kStateStand, true, false},
    };
    for (const Case& c : cases) {
        Actor a;
        a.dead = c.dead;
        a.state = c.state;
        a.gone = c.gone;
        EXPECT_EQ(client::actorAlive(a), c.alive) << c.what;
    }
    Actor a, b;
    a.tileX = 10, a.tileY = 10, b.tileX = 13, b.tileY = 4;
    EXPECT_EQ(client::tileDistance(a, b), 6);
    EXPECT_EQ(client::tileDistance(b, a), 6);
}

TEST(GameActors, WithoutAModelAttackAndHitStatesEndByTime) {
    struct Case {
        int32_t state;
        int stepsKept;  // the state is still there after these steps, gone after one more
    };
    for (const Case& c : {Case{client::kStateAttack, 13}, Case{client::kStateHit, 7}}) {
        SCOPED_TRACE(c.state);
        GameRig rig;
        ASSERT_TRUE(rig.enterWorld());
        Game& g = rig.game;
        Actor a = test::actorOnTile(40, client::kActorMonster, 20, 20);
        a.state = c.state;
        Actor dead = a;
        dead.id = 41;
        dead.dead = true;
        test::putInView(g, a);
        test::putInView(g, dead);
        rig.steps(c.stepsKept);
        EXPECT_EQ(g.actors[40].state, c.state);
        rig.steps(1);
        EXPECT_EQ(g.actors[40].state, client::kStateStand);
        EXPECT_EQ(g.actors[40].stateTime, 0.0f);
        EXPECT_EQ(g.actors[40].action, 0);  // a monster stands in action 0
        rig.steps(20);
        EXPECT_EQ(g.actors[41].state, c.state);  // the dead keep theirs
    }
}

TEST(GameActors, MissingModelIsReadOncePerRun) {
    GameRig rig;
    ASSERT_TRUE(rig.enterWorld());
    Game& g = rig.game;
    const std::string path = "Monster/Monster90.bmd";
    for (uint32_t id : {50u, 51u, 52u}) {
        Actor a = test::actorOnTile(id, client::kActorMonster, 20, 20 + int32_t(id));
        a.modelPath = path;
        test::putInView(g, a);
    }
    rig.steps(3);
    EXPECT_EQ(g.models.count(path), 1u);
    EXPECT_EQ(g.loadModel(path), nullptr);

    // The file appears later in the run: it is not read again. (The hero's
    // companion has its own model in the list too.)
    const size_t modelsBefore = g.models.size();
    rig.root.write(path, modelWithActions(8, 5));
    rig.steps(3);
    EXPECT_EQ(g.loadModel(path), nullptr);
    EXPECT_EQ(g.modelActions(path), nullptr);
    EXPECT_EQ(g.models.size(), modelsBefore);

    // A fresh run reads it, so the file itself is fine.
    GameRig other;
    other.root.write(path, modelWithActions(8, 5));
    ASSERT_NE(other.game.loadModel(path), nullptr);
    EXPECT_EQ(other.game.modelActions(path)->size(), 8u);
    EXPECT_EQ(other.game.loadModel(""), nullptr);
}

TEST(GameActors, ActionListsLoopFlagsAndThePlayerBodyWarning) {
    GameRig rig;
    Game& g = rig.game;
    rig.root.write("Player/Player.bmd", modelWithActions(150, 6, true));
    rig.root.write("Monster/Monster15.bmd", modelWithActions(8, 4));  // monster 14
    rig.root.write("Monster/Monster16.bmd", modelWithActions(8, 4));  // monster 15
    rig.root.write("Object1/Pedra.bmd", modelWithActions(8, 4));

    testing::internal::CaptureStderr();
    const std::vector<client::ActionInfo>* player = g.modelActions("Player/Player.bmd");
    g.modelActions("Player/Player.bmd");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "Player.bmd com 150 ações (o 42.17 usa 163): golpe, morte e poses saem trocados\n");
    EXPECT_EQ(rig.eventCount("Player.bmd com 150 ações (o 42.17 usa 163)"), 1);
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(player->size(), 150u);
    EXPECT_EQ((*player)[0].keyCount, 6);
    EXPECT_TRUE((*player)[0].skipLast);
    EXPECT_FALSE((*player)[1].skipLast);
    EXPECT_FALSE((*player)[68].loops);
    EXPECT_TRUE((*player)[67].loops);
    EXPECT_TRUE((*player)[149].loops);

    struct Case {
        const char* path;
        std::vector<bool> loops;
    };
    const Case cases[] = {
        {"Monster/Monster15.bmd", {true, false, true, true, true, true, false, true}},
        {"Monster/Monster16.bmd", {true, true, true, true, true, true, false, true}},
        {"Object1/Pedra.bmd", {true, true, true, true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        const std::vector<client::ActionInfo>* list = g.modelActions(c.path);
        ASSERT_NE(list, nullptr) << c.path;
        std::vector<bool> loops;
        for (const auto& info : *list) loops.push_back(info.loops);
        EXPECT_EQ(loops, c.loops) << c.path;
    }
    EXPECT_EQ(g.modelActions("Monster/Monster99.bmd"), nullptr);
}

TEST(GameActors, SetActionRefusalsAndBlending) {
    GameRig rig;
    Game& g = rig.game;
    rig.root.write("Monster/Monster02.bmd", modelWithActions(5, 4));
    Actor a = test::actorOnTile(60, client::kActorMonster, 20, 20);
    a.modelPath = "Monster/Monster02.bmd";

    EXPECT_TRUE(g.setAction(a, 2));  // from no action: it blends from itself
    EXPECT_EQ(a.prevAction, 2);
    EXPECT_EQ(a.prevFrame, 0.0f);
    a.frame = 2.5f;
    EXPECT_FALSE(g.setAction(a, 2));
    EXPECT_EQ(a.frame, 2.5f);  // not restarted
    EXPECT_FALSE(g.setAction(a, 5));  // one past the list
    EXPECT_FALSE(g.setAction(a, -1));
    EXPECT_TRUE(g.setAction(a, 4));
    EXPECT_EQ(a.action, 4);
    EXPECT_EQ(a.frame, 0.0f);
    EXPECT_EQ(a.prevAction, 2);
    EXPECT_EQ(a.prevFrame, 2.5f);

    // Without a list any action is taken.
    Actor bare = test::actorOnTile(61, client::kActorMonster, 20, 21);
    EXPECT_TRUE(g.setAction(bare, 120));
}

// The hero and a beetle on models whose every action loops, as the player
// body's attack and hit actions do.
struct LoopingWorld {
    GameRig rig;
    Game& g = rig.game;
    Actor* hero = nullptr;

    LoopingWorld() {
        rig.root.write("Player/Player.bmd", modelWithActions(163, 4));
        rig.root.write("Monster/Monster01.bmd", modelWithActions(8, 4));
        EXPECT_TRUE(rig.enterFlatWorld(100, 100));
        Actor beetle = test::actorOnTile(70, client::kActorMonster, 103, 100);
        beetle.modelPath = "Monster/Monster01.bmd";
        test::putInView(g, beetle);
        rig.steps(2);
        hero = g.heroActor();
    }
    Actor& beetle() { return g.actors[70]; }
    // Steps until both have left the state (at most 150), checking that
    // neither comes back to it; true when both did.
    bool bothLeave(int32_t state) {
        int heroLeft = -1, beetleLeft = -1;
        for (int step = 1; step <= 150; ++step) {
            rig.steps(1);
            if (heroLeft < 0 && hero->state != state) heroLeft = step;
            if (beetleLeft < 0 && beetle().state != state) beetleLeft = step;
            if (heroLeft > 0) EXPECT_NE(hero->state, state) << step;
            if (beetleLeft > 0) EXPECT_NE(beetle().state, state) << step;
        }
        EXPECT_GT(heroLeft, 0) << "the hero stayed in state " << state;
        EXPECT_GT(beetleLeft, 0) << "the monster stayed in state " << state;
        return heroLeft > 0 && beetleLeft > 0;
    }
};

TEST(GameActors, ASwingEndsWithItsFirstRoundAndTheActorStandsAgain) {
    // One round of the swing, then standing, with no swing after it however
    // long the actor waits.
    LoopingWorld w;
    ASSERT_NE(w.hero, nullptr);
    ASSERT_EQ(w.hero->modelPath, "Player/Player.bmd");
    const std::vector<client::ActionInfo>* bodyActions = w.g.modelActions(w.hero->modelPath);
    ASSERT_NE(bodyActions, nullptr);
    ASSERT_EQ(bodyActions->size(), 163u);

    w.g.heroAttack();
    w.g.startAttack(w.beetle(), 0);
    const int32_t heroSwing = w.hero->action, beetleSwing = w.beetle().action;
    EXPECT_EQ(w.hero->state, client::kStateAttack);
    ASSERT_TRUE((*bodyActions)[size_t(heroSwing)].loops);
    EXPECT_TRUE(w.bothLeave(client::kStateAttack));
    EXPECT_EQ(w.hero->state, client::kStateStand);
    EXPECT_NE(w.hero->action, heroSwing);
    EXPECT_NE(w.beetle().action, beetleSwing);
}

// The stance follows what the hands hold: a hero standing still who takes
// up a blade stands as a swordsman at once, and back when it is put away.
TEST(GameActors, AStandingHeroTakesTheStanceOfWhatItsHandsHold) {
    LoopingWorld w;
    ASSERT_NE(w.hero, nullptr);
    w.rig.session.world.inventory.clear();
    w.rig.steps(3);
    ASSERT_EQ(w.hero->state, client::kStateStand);
    ASSERT_FALSE(w.hero->walking);
    const int32_t bare = w.hero->action;
    ASSERT_EQ(bare, w.g.standAction(*w.hero));

    Item blade;
    blade.index = 1;  // a one-handed melee blade
    w.rig.session.world.inventory[0] = blade;
    w.rig.steps(3);
    ASSERT_EQ(w.hero->appearance.rightHand, 1);
    const int32_t armed = w.g.standAction(*w.hero);
    ASSERT_NE(armed, bare);
    EXPECT_EQ(w.hero->action, armed);

    // Only the blade in the inventory: emptying the hand brings the
    // bare-handed stance back.
    Item nothing;
    nothing.index = 0x1F0;  // an item of no hand (a potion's code) keeps the inventory not empty
    w.rig.session.world.inventory.erase(0);
    w.rig.session.world.inventory[20] = nothing;
    w.rig.steps(3);
    ASSERT_EQ(w.hero->appearance.rightHand, -1);
    EXPECT_EQ(w.hero->action, bare);
    EXPECT_EQ(w.hero->state, client::kStateStand);
}

// An extension weapon acts as the classic item of its entry's group and
// index: a hero holding the blade of code 3000 (entry: group 0, index 20)
// stands, steps and strikes as with the classic sword 20; one whose own
// extension record says it takes both hands (3001) as a two-handed sword.
// Before, its code fell outside every weapon range and the hero held it as
// bare hands, and only a classic definition could make a weapon two-handed.
TEST(GameActors, AnExtensionWeaponActsAsTheClassicItemOfItsEntry) {
    struct Case {
        const char* what;
        int32_t code;  // in the right hand; -1 none
        int32_t stand, walk;
        std::set<int32_t> blows;
    };
    const Case cases[] = {
        {"classic sword", 20, 3, 15, {35, 36}},
        {"extension blade", 3000, 3, 15, {35, 36}},
        {"two-handed extension blade", 3001, 4, 16, {39, 40, 41}},
        {"empty hand", -1, 1, 13, {34}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoopingWorld w;
        ASSERT_NE(w.hero, nullptr);
        w.rig.catalog.itemIds[3000] = {3000, 0, 20, "Item/Eclipse.bmd", 1, 4, -1, -1};
        w.rig.catalog.itemIds[3001] = {3001, 0, 20, "Item/Eclipse.bmd", 1, 4, -1, -1};
        data::ExtItemDef both;
        both.code = 3001;
        both.TwoHand = 1;
        w.rig.catalog.itemStatsExt.items[3001] = both;
        auto& inventory = w.rig.session.world.inventory;
        inventory.clear();
        Item held;
        held.index = c.code >= 0 ? c.code : 0x1F0;  // a potion keeps the inventory not empty
        inventory[c.code >= 0 ? 0 : 20] = held;
        w.rig.steps(3);
        ASSERT_EQ(w.hero->appearance.rightHand, c.code);
        ASSERT_EQ(w.hero->state, client::kStateStand);
        EXPECT_EQ(w.hero->action, c.stand);

        w.hero->state = client::kStateWalk;
        w.g.stateAction(*w.hero);
        EXPECT_EQ(w.hero->action, c.walk);

        w.hero->state = client::kStateStand;
        w.g.startAttack(*w.hero, 0);
        EXPECT_EQ(c.blows.count(w.hero->action), 1u) << w.hero->action;
    }
}

// A weapon with an animation of its own plays it in the hand while its
// player fights: a bow in the left hand through the shot (action 46), the
// flail of model 571 its swing (its action 2) through the blow of action 35.
// On the back in a safe zone neither moves, and the drawn part hangs there
// still. Before, the weapon's animation ran only for the back, where nothing
// drew it, and a held weapon never moved.
TEST(GameActors, AHeldWeaponPlaysItsOwnAnimationInTheHand) {
    struct Case {
        const char* what;
        int32_t code;          // the item in the hand
        int32_t slot;          // 0 right, 1 left
        int32_t action;        // the figure's
        int32_t weaponAction;  // the weapon model's
    };
    const Case cases[] = {
        {"a bow through the shot", 128, 1, 46, 0},
        {"the flail of model 571 through the blow", 66, 0, 35, 2},
    };
    for (const Case& c : cases) {
        for (const bool safe : {false, true}) {
            const std::string what = std::string(c.what) + (safe ? ", in a safe zone" : "");
            GameRig rig;
            Game& g = rig.game;
            rig.root.write("Player/Player.bmd", modelWithActions(163, 40));
            rig.root.write("Item/Arma.bmd", modelWithActions(3, 8));
            rig.catalog.modelTable[505 + c.code] = "Item/Arma.bmd";
            ASSERT_TRUE(rig.enterFlatWorld(100, 100)) << what;
            // The player's looks as the server sends them: class 1, the one
            // item in its hand, no armour, wings or pet.
            Actor& a = test::putInView(g, test::actorOnTile(90, client::kActorPlayer, 104, 100));
            a.appearanceValid = false;
            const auto hand = [&](int32_t slot) { return uint8_t(c.slot == slot ? c.code : 255); };
            g.session.world.viewport[90].appearance = {1 << 5, hand(0), hand(1), 0xFF, 0xFF, 0xFF, 0, 0, 0, 0xF8,
                                                       0,      0,       0};
            rig.steps(1);
            ASSERT_EQ(a.parts.size(), 1u) << what;
            ASSERT_EQ(a.parts[0].handSlot, c.slot) << what;
            if (safe) g.attributes[100 * 256 + 104] = 1;
            a.state = client::kStateAttack;
            ASSERT_TRUE(g.setAction(a, c.action)) << what;
            rig.steps(3);
            ASSERT_EQ(a.action, c.action) << what << ": still fighting";
            const size_t slot = size_t(c.slot);
            gfx::SceneFrame frame;
            g.fillScene(frame);
            const gfx::ModelDraw* drawn = nullptr;
            for (const gfx::ModelDraw& d : frame.models) drawn = d.key == 90 ? &d : drawn;
            ASSERT_NE(drawn, nullptr) << what;
            ASSERT_EQ(drawn->attachments.size(), 1u) << what;
            const gfx::ModelAttachment& weapon = drawn->attachments[0];
            if (safe) {
                EXPECT_EQ(a.handFrame[slot], 0.0f) << what << ": the weapon hangs on the back, still";
                EXPECT_EQ(weapon.bone, 47) << what;
                EXPECT_LT(weapon.frame, 0.0f) << what;
                continue;
            }
            EXPECT_EQ(a.handAction[slot], c.weaponAction) << what;
            EXPECT_GT(a.handFrame[slot], 0.5f) << what << ": three steps of the weapon's animation";
            EXPECT_EQ(weapon.bone, c.slot == 0 ? 33 : 42) << what << ": in the hand";
            EXPECT_EQ(weapon.action, c.weaponAction) << what;
            EXPECT_GT(weapon.frame, 0.0f) << what << ": the drawn weapon moves";
        }
    }
}

TEST(GameActors, AFlinchEndsWithItsFirstRoundAndTheActorStandsAgain) {
    // A hit (head D9) makes the hero and the monster flinch once, and both
    // stand again after one round.
    LoopingWorld w;
    ASSERT_NE(w.hero, nullptr);
    for (const uint32_t id : {w.hero->id, 70u}) {
        w.rig.serverSends(test::c1Frame(test::Bytes().u8(0xD9).u16be(static_cast<uint16_t>(id)).u16be(12).u8(0)));
    }
    w.rig.steps(1);
    ASSERT_EQ(w.hero->state, client::kStateHit);
    ASSERT_EQ(w.beetle().state, client::kStateHit);
    ASSERT_TRUE((*w.g.modelActions(w.hero->modelPath))[size_t(w.hero->action)].loops);
    EXPECT_TRUE(w.bothLeave(client::kStateHit));
    EXPECT_EQ(w.hero->state, client::kStateStand);
    EXPECT_EQ(w.beetle().state, client::kStateStand);
}

TEST(GameActors, MonsterAnimatesAndItsDeathBleedsOnce) {
    GameRig rig;
    ASSERT_TRUE(rig.enterWorld());
    Game& g = rig.game;
    rig.root.write("Monster/Monster01.bmd", modelWithActions(8, 4));  // monster 0, body 319
    // The bleeding leaves its stains on the ground.
    const auto bleeds = [&g] { return g.loadedMap.groundMarks.liveCount(); };
    Actor a = test::actorOnTile(70, client::kActorMonster, 20, 20);
    a.modelPath = "Monster/Monster01.bmd";
    a.bodyId = 320;  // a body that bleeds at its bones
    test::putInView(g, a);

    rig.steps(1);  // no action yet: the standing action is chosen
    EXPECT_EQ(g.actors[70].action, 0);
    EXPECT_EQ(g.actors[70].frame, 0.0f);
    rig.steps(1);  // and played from the next step on
    EXPECT_FLOAT_EQ(g.actors[70].animSpeed, 0.25f);  // monster 0, action 0
    EXPECT_FLOAT_EQ(g.actors[70].frame, 0.25f);
    g.actors[70].stepMarks = {true, true};
    rig.steps(14);
    EXPECT_TRUE(g.actors[70].stepMarks[0]);
    rig.steps(1);  // 16 x 0.25 = 4 keys: standing loops round
    EXPECT_NEAR(g.actors[70].frame, 0.0f, 1e-4);
    // A new cycle makes its footsteps again: the marks go on the wrap.
    EXPECT_FALSE(g.actors[70].stepMarks[0]);
    EXPECT_FALSE(g.actors[70].stepMarks[1]);

    Actor& dying = g.actors[70];
    dying.state = client::kStateDying;
    dying.dead = true;
    dying.action = -1;
    rig.steps(1);
    EXPECT_EQ(dying.action, 6);
    rig.steps(7);  // 0.55 a step over 4 keys: the eighth step ends it
    EXPECT_EQ(bleeds(), 0);
    EXPECT_NEAR(dying.frame, 3.85f, 1e-4);
    rig.steps(1);
    const int stains = bleeds();
    EXPECT_GT(stains, 0);
    EXPECT_TRUE(dying.bloodDone);
    EXPECT_NEAR(dying.frame, 3.99f, 1e-4);  // held on its last key
    rig.steps(10);
    EXPECT_EQ(bleeds(), stains);
    EXPECT_EQ(dying.action, 6);
}

TEST(GameActors, AnimationStepRunsTheBodysServices) {
    GameRig rig;
    ASSERT_TRUE(rig.enterWorld());
    Game& g = rig.game;
    rig.root.write("Monster/Monster12.bmd", modelWithActions(8, 4));  // body 330
    Actor a = test::actorOnTile(75, client::kActorMonster, 20, 20);
    a.modelPath = "Monster/Monster12.bmd";
    a.bodyId = 330;
    a.monsterIndex = 8;  // a spark-throwing kind: its effects light it with the flicker of the step
    a.action = 0;
    a.shockSteps = 2;
    a.attackStep = 1;
    test::putInView(g, a);
    // The body's effects of a step: the light of its flicker, 0.2 to 0.9.
    const auto flicker = [&g] {
        const std::vector<gfx::DynamicLight>& items = g.actors[75].fxItems;
        EXPECT_EQ(items.size(), 1u);
        return items.empty() ? -1.0f : items[0].r;
    };
    rig.steps(1);
    EXPECT_EQ(g.actors[75].shockSteps, 1);  // the shock shook it
    EXPECT_EQ(g.actors[75].attackStep, 2);  // the attack stepped on
    float f = flicker();
    EXPECT_GE(f, 0.2f - 1e-6f);
    EXPECT_LE(f, 0.9f + 1e-6f);
    g.actors[75].shockSteps = 0;
    g.actors[75].dead = true;  // the dead make no attack steps
    rig.steps(1);
    EXPECT_EQ(g.actors[75].attackStep, 2);
    f = flicker();
    EXPECT_GE(f, 0.2f - 1e-6f);
    EXPECT_LE(f, 0.9f + 1e-6f);

    // Body 330's material takes a tenth of its draw.
    const float value = g.actors[75].idleFx.value * 10.0f;
    EXPECT_NEAR(value, std::round(value), 1e-4);
    EXPECT_LT(value, 9.5f);
}

// The sparks and light of a body's tick follow the special kind of the
// monster number on the map, whatever effect kind the catalog row gives
// the actor.
TEST(GameActors, ABodysTickEffectsFollowTheKindOfItsMonsterNumber) {
    struct Case {
        const char* what;
        int32_t body;
        int32_t monster;
        int32_t rowKind;  // the catalog row's effect kind, which must not count
        size_t lights;
        int32_t sparkType;
        bool sparks;
    };
    const Case cases[] = {
        {"monster 8 on body 330", 330, 8, 0, 1, 1497, true},
        {"monster 35 on body 330", 330, 35, 0, 1, 1497, true},
        {"monster 9 on body 330", 330, 9, 2, 0, 1497, false},
        {"monster 4 on body 352", 352, 4, 0, 0, 1523, true},
        {"monster 200 on body 352", 352, 200, 0, 0, 1523, true},
        {"monster 8 on body 352", 352, 8, 1, 0, 1523, false},
    };
    for (const Case& c : cases) {
        GameRig rig;
        ASSERT_TRUE(rig.enterWorld());
        Game& g = rig.game;
        rig.root.write("Monster/Monster12.bmd", modelWithActions(8, 4));
        Actor a = test::actorOnTile(75, client::kActorMonster, 20, 20);
        a.modelPath = "Monster/Monster12.bmd";
        a.bodyId = c.body;
        a.monsterIndex = c.monster;
        a.effectKind = c.rowKind;
        a.action = 0;
        test::putInView(g, a);
        // Body 352 throws a spark on about one step in four.
        size_t lights = 0;
        bool sparks = false;
        for (int step = 0; step < 24; ++step) {
            rig.steps(1);
            lights = std::max(lights, g.actors[75].fxItems.size());
            for (const gfx::PoolParticle& p : test::liveParticles(g)) sparks = sparks || p.type == c.sparkType;
        }
        EXPECT_EQ(lights, c.lights) << c.what;
        EXPECT_EQ(sparks, c.sparks) << c.what;
    }
}

TEST(GameActors, HeadTurnLooksAtTheTargetInFront) {
    GameRig rig;
    Game& g = rig.game;
    // Dead, so the random glances of the living stay out of the way.
    Actor looker = test::actorOnTile(80, client::kActorMonster, 0, 0);
    looker.x = looker.y = 0;
    looker.facing = 90;
    looker.action = 2;
    looker.dead = true;
    looker.targetId = 81;
    Actor target = test::actorOnTile(81, client::kActorMonster, 1, 1);
    target.x = 100;
    target.y = -100;  // 45 degrees: within 90 of the facing
    target.z = 100;
    test::putInView(g, target);

    EXPECT_FLOAT_EQ(g.headTurn(looker), 2.0f);  // a fifth of the pitch target 10
    EXPECT_FLOAT_EQ(looker.headYawTarget, 45.0f);
    EXPECT_FLOAT_EQ(looker.headPitchTarget, 10.0f);
    EXPECT_FLOAT_EQ(looker.headYaw, 9.0f);

    g.actors[81].y = 100;  // 135 degrees: a yaw of -45 is kept as 315
    looker.headYaw = 0;
    g.headTurn(looker);
    EXPECT_FLOAT_EQ(looker.headYawTarget, 315.0f);
    EXPECT_FLOAT_EQ(looker.headYaw, 351.0f);  // the short way round

    g.actors[81].x = -100;  // 225 degrees: behind
    g.actors[81].y = 0;
    g.headTurn(looker);
    EXPECT_EQ(looker.headYawTarget, 0.0f);
    EXPECT_EQ(looker.headPitchTarget, 0.0f);

    looker.action = 7;  // any other action looks ahead
    looker.headYawTarget = 30;
    g.headTurn(looker);
    EXPECT_EQ(looker.headYawTarget, 0.0f);
}

TEST(GameActors, NpcChattersAndNpc236KeepsItsMapFacing) {
    GameRig rig;
    ASSERT_TRUE(rig.enterWorld());
    Game& g = rig.game;
    rig.session.world.map = 0;
    g.mapNumber = 0;
    g.texts.assign(2000, "");
    g.texts[1160] = "Bom dia";
    g.texts[1168] = "Venha ver";
    rig.root.write("NPC/Guarda.bmd", modelWithActions(4, 10));
    // The orbit camera looks at the two NPCs: only actors in view speak.
    g.camera.freeMode = false;
    g.camera.target = {2100, 2050, 0};
    Actor talker = test::actorOnTile(90, client::kActorNpc, 20, 20);
    talker.monsterIndex = 241;
    talker.modelPath = "NPC/Guarda.bmd";
    Actor fixed = test::actorOnTile(91, client::kActorNpc, 22, 20);
    fixed.monsterIndex = 236;
    fixed.modelPath = "NPC/Guarda.bmd";
    fixed.facing = 200;
    test::putInView(g, talker);
    test::putInView(g, fixed);

    rig.steps(60);
    EXPECT_EQ(g.actors[91].facing, 90.0f);
    auto slotOf = [&](uint32_t id) -> const client::BubbleSlot* {
        for (const auto& s : g.mapLife.bubbles) {
            if (s.actorId == id) return &s;
        }
        return nullptr;
    };
    // The talker spoke more than once: its older line moved up.
    const client::BubbleSlot* talkerSlot = slotOf(90);
    ASSERT_NE(talkerSlot, nullptr);
    EXPECT_EQ(talkerSlot->lowerText, "Bom dia");
    EXPECT_EQ(talkerSlot->upperText, "Bom dia");
    // 2.4 s: one timed line, the next waits 4 s.
    const client::BubbleSlot* fixedSlot = slotOf(91);
    ASSERT_NE(fixedSlot, nullptr);
    EXPECT_EQ(fixedSlot->lowerText, "Venha ver");
    EXPECT_TRUE(fixedSlot->upperText.empty());
}

// Standing figures that vary their idle pose at random pick the next pose
// each time their looping stand comes round: NPCs 251 and 254 among three
// poses, other NPCs between two; a low-numbered monster keeps standing.
TEST(GameActors, IdleVariantsPlayAsTheStandLoopsRound) {
    GameRig rig;
    ASSERT_TRUE(rig.enterWorld());
    Game& g = rig.game;
    rig.root.write("NPC/Mercadora.bmd", modelWithActions(3, 4));
    rig.root.write("Monster/Monster01.bmd", modelWithActions(3, 4));
    struct Case {
        uint32_t id;
        int32_t kind, type;
        const char* path;
        std::set<int32_t> poses;
    };
    const Case cases[] = {
        {60, client::kActorNpc, 251, "NPC/Mercadora.bmd", {0, 1, 2}},
        {61, client::kActorNpc, 254, "NPC/Mercadora.bmd", {0, 1, 2}},
        {62, client::kActorNpc, 240, "NPC/Mercadora.bmd", {0, 1}},
        {63, client::kActorMonster, 3, "Monster/Monster01.bmd", {0}},
    };
    for (const Case& c : cases) {
        Actor a = test::actorOnTile(c.id, c.kind, 20 + int32_t(c.id % 4), 20);
        a.monsterIndex = c.type;
        a.modelPath = c.path;
        test::putInView(g, a);
    }
    std::map<uint32_t, std::set<int32_t>> seen;
    for (int i = 0; i < 800; ++i) {
        rig.steps(1);
        for (const Case& c : cases) seen[c.id].insert(g.actors[c.id].action);
    }
    for (const Case& c : cases) EXPECT_EQ(seen[c.id], c.poses) << c.type;
}

// The command line's pose for pictures: the standing hero takes the forced
// action and faces the forced way; other figures keep theirs.
TEST(GameActors, TheForcedPoseHoldsTheStandingHeroOnly) {
    GameRig rig;
    rig.root.write("Player/Player.bmd", modelWithActions(20, 4));
    ASSERT_TRUE(rig.enterWorld());
    Game& g = rig.game;
    for (const uint32_t id : {kTickedHero, 7u}) {
        Actor a = test::actorOnTile(id, client::kActorPlayer, rig.session.world.x + int32_t(id & 1),
                                    rig.session.world.y);
        a.modelPath = "Player/Player.bmd";
        a.facing = 90;
        test::putInView(g, a);
    }
    g.forcedAction = 9;
    g.forcedFacing = 3;
    testing::internal::CaptureStderr();  // the short body's warning
    rig.steps(3);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(g.actors[kTickedHero].action, 9);
    EXPECT_FLOAT_EQ(g.actors[kTickedHero].facing, 3.0f);
    EXPECT_NE(g.actors[7].action, 9);
    EXPECT_FLOAT_EQ(g.actors[7].facing, 90.0f);
}

// The server's death frame for the hero: the body sinks and fades, its
// mount with it, and both stay so for as long as the server keeps the hero
// dead (here 14 s, past the 255 steps the death motion counts); the respawn
// brings the hero back whole. Another actor's flag holds until it goes.
TEST(GameActors, ADeadHeroStaysDeadUntilTheRespawn) {
    GameRig rig;
    ASSERT_TRUE(rig.enterFlatWorld(100, 100));
    Game& g = rig.game;
    // The hero rides a horse (item 418 in the pet slot).
    ovira::Item horse;
    horse.index = 418;
    horse.durability = 255;
    uint8_t wire[5] = {};
    horse.encode(wire);
    test::Bytes equip;
    equip.u8(0xF3).u8(0x14).u8(8);
    for (uint8_t b : wire) equip.u8(b);
    rig.serverSends(test::c1Frame(equip));
    Actor other = test::actorOnTile(5, client::kActorMonster, 30, 30);
    other.dead = true;
    test::putInView(g, other);
    rig.steps(2);
    const Actor* hero = g.heroActor();
    ASSERT_NE(hero, nullptr);
    ASSERT_EQ(gfx::findPetSlot(g.pets, static_cast<int32_t>(hero->id)), 0);
    const float standing = hero->z;

    rig.serverSends(test::c1Frame(test::Bytes().u8(0x17).u16be(static_cast<uint16_t>(hero->id)).u8(0).u16be(0)));
    const double died = g.stepClock;
    rig.steps(1);
    EXPECT_TRUE(hero->dead);
    for (const int seconds : {2, 4, 10, 14}) {
        while (g.stepClock - died < 1.0 * seconds) rig.steps(1);
        ASSERT_EQ(g.heroActor(), hero) << seconds;
        EXPECT_TRUE(hero->dead) << seconds << " s after the death";
        if (seconds >= 4) {
            EXPECT_LT(hero->alpha, 0.01f) << seconds << " s: faded out";
            EXPECT_LT(hero->z, standing) << seconds << " s: sunk";
            EXPECT_FLOAT_EQ(g.pets[0].alpha, 0.0f) << seconds << " s: the mount faded with its rider";
        }
    }
    EXPECT_TRUE(g.actors[5].dead);

    rig.serverSends(test::c1Frame(test::Bytes().u8(0xF3).u8(0x04).u8(100).u8(100).u8(0).u8(1).zeros(17)));
    rig.steps(3);
    ASSERT_NE(g.heroActor(), nullptr);
    EXPECT_FALSE(g.heroActor()->dead);
    EXPECT_FLOAT_EQ(g.heroActor()->alpha, 1.0f);
    EXPECT_FLOAT_EQ(g.pets[0].alpha, 1.0f);
}

}  // namespace
}  // namespace ovira
