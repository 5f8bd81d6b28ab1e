// What an effect's step asks of its own model and of the world: the action
// facts of the model, its bones where the effect stands, the kind of an
// actor's weapon and the splashes the sea maps hand to the renderer.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/game.h"
#include "gfx/scene/object_rules.h"
#include "support/bmd_writer.h"
#include "support/game_rig.h"
#include "support/test_model.h"

namespace ovira {
namespace {

using client::Actor;
using client::Game;
using test::GameRig;

// Two actions: the first of 4 keys with its positions locked, the second of
// 7 keys without.
data::BmdModel twoActionModel() {
    data::BmdModel model = test::twoBoneModel({"skin.jpg"});
    data::BmdAction first = model.actions[0];
    first.keyCount = 4;
    first.lockPositions = true;
    first.positions.assign(12, 0.0f);
    data::BmdAction second = model.actions[0];
    second.keyCount = 7;
    second.lockPositions = false;
    second.positions.clear();
    second.firstKey = 4;
    model.actions = {first, second};
    for (data::BmdBone& bone : model.bones) {
        if (bone.dummy) continue;
        // Every key of both actions holds the one pose of the original.
        const std::vector<float> pose = bone.keys;
        bone.keys.clear();
        for (const int keys : {4, 7}) {
            for (int k = 0; k < keys; ++k) bone.keys.insert(bone.keys.end(), pose.begin(), pose.begin() + 3);
            for (int k = 0; k < keys; ++k) bone.keys.insert(bone.keys.end(), pose.begin() + 3, pose.begin() + 6);
        }
    }
    return model;
}

TEST(EffectModels, ActionFactsComeFromTheSkillModelTableOnce) {
    GameRig rig;
    Game& g = rig.game;
    rig.root.write("Effect/Vortice.bmd", test::writeBmd(twoActionModel()));
    rig.catalog.skillModels[400] = {"Effect/Vortice.bmd", ""};
    rig.catalog.skillModels[197] = {"Effect/Vortice.bmd", ""};
    rig.catalog.modelTable[401] = "Effect/Vortice.bmd";  // not the effect table

    struct Case {
        int32_t model, action, keys;
        bool skipLast;
    } cases[] = {
        {400, 0, 4, true},  {400, 1, 7, false},
        {197, 0, 4, false},  // this model plays its first action whole
        {197, 1, 7, false}, {400, 2, 0, false}, {400, -1, 0, false}, {401, 0, 0, false},
    };
    for (const Case& c : cases) {
        const gfx::effects::AnimInfo info = g.effectAnimInfo(c.model, c.action);
        EXPECT_EQ(info.keys, c.keys) << c.model << "/" << c.action;
        EXPECT_TRUE(info.loop);
        EXPECT_EQ(info.skipLast, c.skipLast) << c.model << "/" << c.action;
    }
    // A model missing at its first look stays missing for the run.
    rig.catalog.skillModels[402] = {"Effect/Depois.bmd", ""};
    EXPECT_EQ(g.effectAnimInfo(402, 0).keys, 0);
    rig.root.write("Effect/Depois.bmd", test::writeBmd(twoActionModel()));
    EXPECT_EQ(g.effectAnimInfo(402, 0).keys, 0);
    // The effect step reads the same facts through its environment.
    EXPECT_EQ(g.effectTickEnv().animInfo(400, 1).keys, 7);
}

TEST(EffectModels, BonesStandWhereTheEffectIsPlacedTurnedAndScaled) {
    GameRig rig;
    Game& g = rig.game;
    rig.root.write("Effect/Torre.bmd", test::writeBmd(test::twoBoneModel({"skin.jpg"})));
    rig.catalog.skillModels[410] = {"Effect/Torre.bmd", ""};
    gfx::effects::Effect e;
    e.type = 410;
    e.action = 255;  // none: drawn as the first action
    e.position = {1000, 2000, 30};
    e.angle = {90, 0, 0};  // tipped over about x: up becomes +y
    e.scale = 2;
    std::vector<gfx::V3> points;
    std::vector<bool> flags;
    ASSERT_TRUE(g.effectTickEnv().bonePositions(e, points, flags));
    ASSERT_EQ(points.size(), 2u);
    ASSERT_EQ(flags.size(), 2u);
    EXPECT_NEAR(points[0].x, 1000, 1e-3);
    EXPECT_NEAR(points[0].y, 2000, 1e-3);
    EXPECT_NEAR(points[0].z, 30, 1e-3);
    // Bone 1 stands 100 above bone 0: 200 at scale 2, along +y once tipped.
    EXPECT_NEAR(points[1].x, 1000, 1e-3);
    EXPECT_NEAR(std::abs(points[1].y - 2000), 200, 1e-3);
    EXPECT_NEAR(points[1].z, 30, 1e-3);
    EXPECT_FALSE(flags[0]);

    e.type = 411;  // no row
    points.clear();
    EXPECT_FALSE(g.effectBonePositions(e, points, flags));
    EXPECT_TRUE(points.empty());
}

TEST(EffectModels, AnActorsWeaponKindAndTheSeaSplashes) {
    GameRig rig;
    Game& g = rig.game;
    Actor armed = test::actorOnTile(9, client::kActorPlayer, 10, 10);
    armed.appearance.rightHand = 20;
    g.actors[9] = armed;
    Actor bare = test::actorOnTile(10, client::kActorPlayer, 11, 10);
    g.actors[10] = bare;
    const gfx::effects::TickEnv env = g.effectTickEnv();
    EXPECT_EQ(env.weaponKind(9), rig.catalog.itemModelId(20) - 505);
    EXPECT_EQ(env.weaponKind(9), 20);  // a classic item's model is 505 + its code
    EXPECT_EQ(env.weaponKind(10), -1);
    EXPECT_EQ(env.weaponKind(11), -1);
    EXPECT_EQ(env.weaponKind(0x40000000), -1);

    // Only the sea maps keep a splash; the next frame takes them once.
    g.mapNumber = 12;
    env.queueTileEvent({1250, 3480, 0}, -150);
    EXPECT_TRUE(g.revavoEvents.empty());
    g.mapNumber = 26;
    env.queueTileEvent({1250, 3480, 0}, -150);
    env.queueEvent(3, 4, 2, -1000);
    gfx::SceneFrame frame;
    g.fillScene(frame);
    ASSERT_EQ(frame.ripples.size(), 2u);
    EXPECT_EQ(frame.ripples[0].cellX, 12);
    EXPECT_EQ(frame.ripples[0].cellY, 34);
    EXPECT_EQ(frame.ripples[0].radius, 2);
    EXPECT_EQ(frame.ripples[0].strength, -150);
    EXPECT_EQ(frame.ripples[1].strength, -1000);
    // The shell fills one frame record every frame: the splashes of the
    // frame before are gone from it, and a new one comes alone.
    g.fillScene(frame);
    EXPECT_TRUE(frame.ripples.empty());
    env.queueEvent(5, 6, 1, -300);
    g.fillScene(frame);
    ASSERT_EQ(frame.ripples.size(), 1u);
    EXPECT_EQ(frame.ripples[0].strength, -300);
    g.fillScene(frame);
    EXPECT_TRUE(frame.ripples.empty());
}

}  // namespace
}  // namespace ovira

namespace ovira {
namespace {

// The scenery's step through the game: birds about the hero on the first
// map, lights of the step before dropped, the fliers gone when the sky
// changes while the ground creatures stay, and the darkening of the sky
// event about the hero.
TEST(AmbientStep, CreaturesLiveAboutTheHeroAndTheSkyEmptiesTheAir) {
    GameRig rig;
    Game& g = rig.game;
    rig.session.world.heroId = 1;
    Actor hero = test::actorOnTile(1, client::kActorPlayer, 128, 128);
    hero.isHero = true;
    g.actors[1] = hero;
    g.mapNumber = 0;
    g.world.terrain.layers.layer1.assign(256 * 256, 5);  // water everywhere: fish may swim
    g.frameLights.push_back({1, 2, 3, 0, 0, 0});
    for (int step = 0; step < 5; ++step) g.ambientTick();
    EXPECT_TRUE(g.frameLights.empty());
    int birds = 0, fish = 0;
    for (const gfx::ambient::Creature& c : g.loadedMap.ambient.first) {
        if (!c.live) continue;
        ++birds;
        EXPECT_EQ(c.type, 173);
        EXPECT_LT(std::hypot(c.position.x - 12850, c.position.y - 12850), 1500);
    }
    for (const gfx::ambient::Creature& c : g.loadedMap.ambient.second) fish += c.live;
    EXPECT_GE(birds, 4);
    EXPECT_EQ(fish, 3);

    // The sky event starts: the fliers go at once, the fish stay, and the
    // hero's surroundings darken every step.
    rig.session.world.eventEffect = 1;
    rig.session.world.eventEffectCount += 1;
    g.ambientTick();
    for (const gfx::ambient::Creature& c : g.loadedMap.ambient.first) EXPECT_FALSE(c.live && c.type == 173);
    fish = 0;
    for (const gfx::ambient::Creature& c : g.loadedMap.ambient.second) fish += c.live;
    EXPECT_EQ(fish, 3);
    ASSERT_EQ(g.frameLights.size(), 1u);
    EXPECT_FLOAT_EQ(g.frameLights[0].range, 16);
    EXPECT_FLOAT_EQ(g.frameLights[0].r, -0.3f);

    // A joint on a ground creature follows it; on a kind 178, the point it
    // recorded.
    gfx::ambient::Creature& bug = g.loadedMap.ambient.second[4];
    bug.live = true;
    bug.type = 178;
    bug.position = {100, 200, 0};
    bug.recorded = {300, 400, 0};
    gfx::V3 at;
    ASSERT_TRUE(g.effectTickEnv().objectPos(0x40000104, at));
    EXPECT_EQ(at, (gfx::V3{300, 400, 0}));
    bug.type = 176;
    ASSERT_TRUE(g.effectTickEnv().objectPos(0x40000104, at));
    EXPECT_EQ(at, (gfx::V3{100, 200, 0}));
    bug.live = false;
    EXPECT_FALSE(g.effectTickEnv().objectPos(0x40000104, at));
}

TEST(EffectModels, APlacedObjectsAnchorIsItsModelsFirstBoneFoundOncePerMap) {
    GameRig rig;
    Game& g = rig.game;
    const auto modelWithRoot = [](float x, float y, float z) {
        data::BmdModel m = test::twoBoneModel({"skin.jpg"});
        m.bones[0].keys[0] = x;
        m.bones[0].keys[1] = y;
        m.bones[0].keys[2] = z;
        return test::writeBmd(m);
    };
    std::string folderA, fileA, folderB, fileB;
    ASSERT_TRUE(gfx::objectModelPath(1, 5, folderA, fileA));
    ASSERT_TRUE(gfx::objectModelPath(4, 5, folderB, fileB));
    ASSERT_NE(folderA + fileA, folderB + fileB);
    rig.root.write(folderA + "/" + fileA, modelWithRoot(10, 20, 30));
    rig.root.write(folderB + "/" + fileB, modelWithRoot(-40, 0, 5));
    gfx::Placed object;
    object.type = 5;
    object.position = {1000, 2000, 0};
    object.model = gfx::translation({1000, 2000, 0});

    const auto near = [](gfx::V3 a, gfx::V3 b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y) + std::abs(a.z - b.z) < 1e-3f; };
    g.mapNumber = 1;
    EXPECT_TRUE(near(g.mapObjectAnchor(object), {1010, 2020, 30}));
    // The same type on another map stands on that map's own model.
    g.mapNumber = 4;
    EXPECT_TRUE(near(g.mapObjectAnchor(object), {960, 2000, 5}));
    // A type without a model file anchors at the object itself.
    object.type = 6;
    EXPECT_TRUE(near(g.mapObjectAnchor(object), {1000, 2000, 0}));
}

}  // namespace
}  // namespace ovira
