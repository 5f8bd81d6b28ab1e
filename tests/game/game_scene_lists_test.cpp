// The lists side of the scene filling from a scripted game state: event
// state, rain and the siege banner in the header, the map-effect lights
// ahead of the actors' lights, what the effects, joints and trails are
// handed, the timed skill models, ambient creatures, dark spirits, sparks
// and the effect tick's sprites.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game.h"
#include "game/game_rules.h"
#include "game/siege_state.h"
#include "support/game_rig.h"

namespace ovira {
namespace {

using client::Actor;
using client::Game;
using test::GameRig;

// A snapshot of the last step that a tracked object of that kind and owner
// can be blended from.
client::TrackedSnapshot snapshotAt(gfx::V3 position, int32_t kind, uint32_t owner) {
    return {position, kind, owner, true};
}

// Half-way between two steps, at a render clock of 10 s.
void halfStep(Game& g) {
    g.stepClock = 10.02;
    g.stepAccumulator = 0.02;
}

TEST(SceneLists, GuildMarkPaletteIsPackedRedLow) {
    struct Case {
        int32_t index;
        bool clear;
        uint32_t colour;
    };
    const Case cases[] = {
        {1, true, 0xFF000000u},   // black
        {4, true, 0xFF0000FFu},   // red
        {5, false, 0xFF0080FFu},  // orange: red FF, green 80
        {11, true, 0xFFFF8000u},  // sky blue: green 80, blue FF
        {15, true, 0xFF8000FFu},  // pink: red FF, blue 80
        {0, true, 0u},
        {0, false, 0x80000000u},
        {16, false, 0x80000000u},
    };
    for (const Case& c : cases) EXPECT_EQ(rules::guildMarkColor(c.index, c.clear), c.colour) << c.index;
}

TEST(SceneLists, TheSiegeBannerFollowsItsValueAndShowsTheOwnersMark) {
    GameRig rig;
    Game& g = rig.game;
    gfx::SceneFrame frame;
    frame.bannerPixels = {1, 2, 3};  // left from an earlier frame
    g.fillScene(frame);
    EXPECT_TRUE(frame.bannerPixels.empty());
    EXPECT_EQ(frame.bannerWidth, 0);
    EXPECT_EQ(frame.bannerVersion, 0u);

    siege::State& s = siege::of(rig.session.world);
    s.markCounter = 3;
    s.ownerMark[0] = 4;           // top left mark pixel: red
    s.ownerMark[1 * 8 + 2] = 12;  // row 1, column 2: blue
    g.fillScene(frame);
    ASSERT_EQ(frame.bannerPixels.size(), 64u * 64u);
    EXPECT_EQ(frame.bannerWidth, 64);
    EXPECT_EQ(frame.bannerHeight, 64);
    EXPECT_EQ(frame.bannerVersion, 3u);
    auto at = [&](int row, int column) { return frame.bannerPixels[size_t(row) * 64 + size_t(column)]; };
    EXPECT_EQ(at(0, 0), 0xFF003232u);   // frame ramp, row 0: red 50, green 50
    EXPECT_EQ(at(1, 0), 0xFF003335u);   // row 1: red 53, green 51
    EXPECT_EQ(at(10, 10), 0xFF00424Cu); // row 10 is still frame: red 76, green 66
    EXPECT_EQ(at(20, 2), 0xFF005265u);  // so is column 2: red 101, green 82
    EXPECT_EQ(at(63, 63), 0xFF0096D3u); // red 211, green 150
    EXPECT_EQ(at(20, 10), 0xFF141414u); // inside the frame: grey of the row
    EXPECT_EQ(at(15, 16), 0xFF0F0F0Fu); // just above the mark
    EXPECT_EQ(at(16, 16), 0xFF0000FFu); // the mark, each pixel 4 x 4
    EXPECT_EQ(at(19, 19), 0xFF0000FFu);
    EXPECT_EQ(at(20, 24), 0xFFFF0000u);
    EXPECT_EQ(at(23, 27), 0xFFFF0000u);
    EXPECT_EQ(at(47, 47), 0u);          // an empty mark pixel stays clear

    // The next frame keeps the picture as it is (a new picture would be a
    // new buffer, made while this one still lives); a new mark draws it anew.
    const uint32_t* drawn = frame.bannerPixels.data();
    g.fillScene(frame);
    EXPECT_EQ(frame.bannerPixels.data(), drawn) << "the same mark's picture is drawn once";
    EXPECT_EQ(frame.bannerVersion, 3u);
    s.ownerMark[0] = 12;
    s.markCounter = 4;
    g.fillScene(frame);
    EXPECT_EQ(frame.bannerVersion, 4u);
    EXPECT_EQ(at(16, 16), 0xFFFF0000u) << "the new mark's top left pixel, blue";

    s.markCounter = 0;  // the banner is taken down
    g.fillScene(frame);
    EXPECT_TRUE(frame.bannerPixels.empty());
    EXPECT_EQ(frame.bannerVersion, 0u);
}

TEST(SceneLists, EventStateRainAndMapEffectLightsAheadOfTheActors) {
    GameRig rig;
    Game& g = rig.game;
    rig.session.world.eventEffect = 3;
    rig.session.world.rainIntensity = 42;
    Actor a = test::actorOnTile(5, client::kActorMonster, 10, 10);
    a.modelReady = true;
    a.modelPath = "Monster/Monster03.bmd";
    a.fxItems.push_back({1, 2, 3, 0.1f, 0.2f, 0.3f});
    g.actors[5] = a;
    g.frameLights.push_back({100, 200, 16, -0.3f, -0.3f, -0.2f});
    g.frameLights.push_back({300, 400, 2, 1, 1, 1});

    gfx::SceneFrame frame;
    g.fillScene(frame);
    EXPECT_EQ(frame.strongWind, 3);
    EXPECT_EQ(frame.weatherKind, 42);
    ASSERT_EQ(frame.dynamicLights.size(), 3u);
    EXPECT_FLOAT_EQ(frame.dynamicLights[0].x, 100);
    EXPECT_FLOAT_EQ(frame.dynamicLights[1].x, 300);
    EXPECT_FLOAT_EQ(frame.dynamicLights[2].x, 1);  // the actor's own light comes after
    EXPECT_EQ(g.frameLights.size(), 2u);            // copied, not taken
    g.fillScene(frame);
    EXPECT_EQ(frame.dynamicLights.size(), 3u);      // a new frame starts again
}

TEST(SceneLists, EffectsAreHandedABlendedCopyAndTheGamesAnswers) {
    GameRig rig;
    Game& g = rig.game;
    halfStep(g);
    g.mapNumber = 25;
    rig.session.world.apply(test::siegeFlagFrame(true));
    g.attributes.assign(client::kGridCells, 0);
    g.attributes[4 * 256 + 3] = 0x100;  // siege ground under tile (3, 4)
    rig.catalog.modelTable[505 + 20] = "Item/Sword21.bmd";
    rig.catalog.skillModels[900] = {"Effect/Ball.bmd", "Effect/"};
    rig.catalog.modelTable[901] = "Item/Axe02.bmd";  // an item's model id is no effect's
    Actor owner = test::actorOnTile(9, client::kActorPlayer, 10, 10);
    owner.appearance.rightHand = 20;
    owner.appearance.rightLevel = 7;
    g.actors[9] = owner;
    g.actors[10] = test::actorOnTile(10, client::kActorMonster, 12, 10);

    g.lastStep.effects.resize(g.effectList.slots.size());
    g.effectList.slots[3] = test::liveEffect(7, 0, 9, {1000, 0, 0});
    g.lastStep.effects[3] = snapshotAt({800, 0, 0}, 7, 9);
    g.effectList.slots[4] = test::liveEffect(8, 0, 9, {500, 0, 0});
    g.lastStep.effects[4] = snapshotAt({300, 0, 0}, 6, 9);  // another effect held this slot
    g.effectList.slots[5] = test::liveEffect(7, 0, 9, {50, 0, 0});
    g.effectList.slots[5].live = false;
    g.lastStep.effects[5] = snapshotAt({0, 0, 0}, 7, 9);

    gfx::SceneFrame frame;
    g.fillScene(frame);
    const std::vector<gfx::effects::Effect> handed = g.effectsAt(g.stepAlpha());
    const gfx::effects::DrawEnv env = g.effectDrawEnv();
    std::string modelOf900, modelOf901 = "?";
    EXPECT_TRUE(g.effectModelOf(900, modelOf900));
    EXPECT_FALSE(g.effectModelOf(901, modelOf901));
    ASSERT_EQ(handed.size(), g.effectList.slots.size());  // every slot, in slot order
    EXPECT_EQ(handed[3].position, (gfx::V3{900, 0, 0}));
    EXPECT_EQ(handed[4].position, (gfx::V3{500, 0, 0}));
    EXPECT_EQ(handed[5].position, (gfx::V3{50, 0, 0}));  // a free slot is not moved
    EXPECT_EQ(modelOf900, "Effect/Ball.bmd");
    EXPECT_EQ(modelOf901, "");
    EXPECT_TRUE(env.revavoMap);
    EXPECT_EQ(env.mapNumber, 25);

    ASSERT_TRUE(env.attrBit8At);
    EXPECT_TRUE(env.attrBit8At({350, 450, 0}));
    EXPECT_FALSE(env.attrBit8At({450, 450, 0}));
    EXPECT_FALSE(env.attrBit8At({-10, 450, 0}));
    EXPECT_FALSE(env.attrBit8At({350, 25700, 0}));  // off the grid
    rig.session.world.apply(test::siegeFlagFrame(false));
    EXPECT_FALSE(env.attrBit8At({350, 450, 0}));  // only while the siege is on

    std::string model, folder;
    int32_t level = -1;
    ASSERT_TRUE(env.ownerModel(9, model, folder, level));
    EXPECT_EQ(model, "Item/Sword21.bmd");
    EXPECT_EQ(folder, "Item");
    EXPECT_EQ(level, 7);
    EXPECT_FALSE(env.ownerModel(10, model, folder, level));  // empty hand
    EXPECT_FALSE(env.ownerModel(0, model, folder, level));
    EXPECT_FALSE(env.ownerModel(77, model, folder, level));
    EXPECT_EQ(env.ownerItemKind(9), 525);
    EXPECT_EQ(env.ownerItemKind(10), -1);
    EXPECT_EQ(env.ownerItemKind(-3), -1);
    EXPECT_EQ(env.terrainLight({100, 100, 0}), (gfx::V3{0, 0, 0}));  // no light grid
}

TEST(SceneLists, TimedSkillModelsFadeOverTheirLastFiveSteps) {
    GameRig rig;
    Game& g = rig.game;
    g.mskillModels.push_back({"Skill/Stone.bmd", 100, 200, 30, 45, 1.5f, 10, 7, 1});
    g.mskillModels.push_back({"Skill/Stone.bmd", 0, 0, 0, 0, 1.0f, 20, 2, 0});
    gfx::SceneFrame frame;
    g.fillScene(frame);
    ASSERT_EQ(frame.effectModels.size(), 2u);
    const gfx::EffectModelDraw& d = frame.effectModels[0];
    EXPECT_EQ(d.modelPath, "Skill/Stone.bmd");
    EXPECT_EQ(d.position, (gfx::V3{100, 200, 30}));
    EXPECT_EQ(d.angles, (gfx::V3{0, 0, 45}));
    EXPECT_FLOAT_EQ(d.scale, 1.5f);
    EXPECT_FLOAT_EQ(d.frame, 2.8f);
    EXPECT_EQ(d.brightMesh, -2);  // flagged: every mesh bright
    EXPECT_FLOAT_EQ(d.light.x, 0.6f);
    EXPECT_EQ(frame.effectModels[1].brightMesh, -1);
    EXPECT_EQ(frame.effectModels[1].light, (gfx::V3{1, 1, 1}));  // far from its end
}

TEST(SceneLists, JointsGetActorHeights) {
    GameRig rig;
    Game& g = rig.game;
    Actor a = test::actorOnTile(9, client::kActorMonster, 10, 10);
    a.z = 77;
    g.actors[9] = a;
    float z = 0;
    ASSERT_TRUE(g.actorHeight(9, z));
    EXPECT_FLOAT_EQ(z, 77);
    EXPECT_FALSE(g.actorHeight(0, z));
    EXPECT_FALSE(g.actorHeight(10, z));
}

TEST(SceneLists, TrailsTakeWeaponGlowColoursOnlyWithALoadedTable) {
    GameRig rig;
    Game& g = rig.game;
    Actor hero = test::actorOnTile(9, client::kActorPlayer, 10, 10);
    hero.appearance.rightHand = 20;
    hero.appearance.rightLevel = 7;
    hero.appearance.rightExcellent = 1;
    g.actors[9] = hero;
    Actor leftHanded = test::actorOnTile(12, client::kActorPlayer, 11, 10);
    leftHanded.appearance.leftHand = 30;
    leftHanded.appearance.leftLevel = 2;
    g.actors[12] = leftHanded;
    Actor monster = test::actorOnTile(11, client::kActorMonster, 12, 10);
    monster.monsterIndex = 25;
    g.actors[11] = monster;

    EXPECT_EQ(g.actorMonsterKind(11), 3);
    EXPECT_EQ(g.actorMonsterKind(9), 0);  // players have no monster kind
    EXPECT_EQ(g.actorMonsterKind(0), 0);
    EXPECT_EQ(g.actorMonsterKind(99), 0);

    // No glow table: the trails keep their colours.
    gfx::V3 first, second;
    EXPECT_FALSE(g.trailColours(9, 0, {0.1f, 0.2f, 0.3f}, first, second));

    struct Asked {
        int32_t code, level;
        bool excellent;
    };
    std::vector<Asked> asked;
    g.seams.sceneLists.weaponTrailColours = [&](int32_t code, int32_t level, bool excellent, int64_t, gfx::V3 base,
                                                gfx::V3& first, gfx::V3& second) {
        asked.push_back({code, level, excellent});
        first = base * 2.0f;
        second = base * 3.0f;
        return true;
    };
    ASSERT_TRUE(g.trailColours(9, 0, {0.1f, 0.2f, 0.3f}, first, second));
    EXPECT_FLOAT_EQ(second.z, 0.9f);
    ASSERT_TRUE(g.trailColours(12, 0, {1, 1, 1}, first, second));  // the left hand when the right is empty
    EXPECT_FALSE(g.trailColours(11, 0, {1, 1, 1}, first, second));  // not a player
    EXPECT_FALSE(g.trailColours(0, 0, {1, 1, 1}, first, second));
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].code, 20);
    EXPECT_EQ(asked[0].level, 7);
    EXPECT_TRUE(asked[0].excellent);
    EXPECT_EQ(asked[1].code, 30);
    EXPECT_EQ(asked[1].level, 2);
    EXPECT_FALSE(asked[1].excellent);
}

gfx::ambient::Creature liveCreature(int32_t type, gfx::V3 position) {
    gfx::ambient::Creature c;
    c.live = true;
    c.type = type;
    c.position = position;
    return c;
}

const gfx::EffectModelDraw* modelNamed(const gfx::SceneFrame& frame, const std::string& path) {
    for (const gfx::EffectModelDraw& d : frame.effectModels) {
        if (d.modelPath == path) return &d;
    }
    return nullptr;
}

TEST(SceneLists, AmbientCreaturesAreBlendedLitShadowedAndGlow) {
    GameRig rig;
    Game& g = rig.game;
    halfStep(g);
    g.worldTicks = 5;
    g.lastStep.ambientFirst.resize(gfx::kAmbientFirstKind);
    g.lastStep.ambientSecond.resize(gfx::kAmbientSecondKind);

    gfx::ambient::Creature butterfly = liveCreature(174, {1000, 1000, 200});
    butterfly.angles = {5, 0, 30};
    butterfly.scale = 0.5f;
    butterfly.action = 1;
    butterfly.frame = 3.5f;
    butterfly.lit = false;
    butterfly.colour = {0.5f, 0, 0};
    butterfly.drawAlpha = 0.4f;
    g.loadedMap.ambient.first[2] = butterfly;
    g.lastStep.ambientFirst[2] = snapshotAt({900, 1000, 200}, 174, 0);
    gfx::ambient::Creature crow = liveCreature(188, {0, 0, 0});
    g.loadedMap.ambient.first[3] = crow;
    g.loadedMap.ambient.eyePoints[3] = {gfx::V3{1, 2, 3}, gfx::V3{4, 5, 6}};
    g.loadedMap.ambient.first[4] = liveCreature(268, {0, 0, 0});  // a wisp: only a joint
    g.loadedMap.ambient.first[5] = liveCreature(999, {0, 0, 0});  // no model
    gfx::ambient::Creature flyer = liveCreature(350, {0, 0, 0});
    flyer.turns = 1;
    g.loadedMap.ambient.first[6] = flyer;
    g.loadedMap.ambient.second[0] = liveCreature(185, {0, 0, 0});  // a deep fish
    g.loadedMap.ambient.second[1] = liveCreature(173, {0, 0, 0});
    g.loadedMap.ambient.second[2] = liveCreature(176, {0, 0, 0});
    g.loadedMap.ambient.second[2].live = false;

    gfx::SceneFrame frame;
    g.fillScene(frame);
    EXPECT_EQ(frame.effectModels.size(), 5u);
    const gfx::EffectModelDraw* b = modelNamed(frame, "Object1/Butterfly01.bmd");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->position, (gfx::V3{950, 1000, 200}));
    EXPECT_EQ(b->angles, (gfx::V3{5, 0, 120}));
    EXPECT_FLOAT_EQ(b->scale, 0.5f);
    EXPECT_EQ(b->action, 1);
    EXPECT_FLOAT_EQ(b->frame, 3.5f);
    EXPECT_FLOAT_EQ(b->alpha, 0.4f);
    EXPECT_NEAR(b->light.x, 0.6f, 1e-6);  // a tenth of white, plus its own red
    EXPECT_NEAR(b->light.y, 0.1f, 1e-6);
    EXPECT_TRUE(b->castsShadow);
    EXPECT_FLOAT_EQ(b->shadowOpacity, 0.2f);
    EXPECT_TRUE(b->meshLayers.empty());

    const gfx::EffectModelDraw* f = modelNamed(frame, "Monster/Monster32.bmd");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->meshLayers.size(), 2u);
    EXPECT_EQ(f->meshLayers[0].texture, "Effect/Shiny01.jpg");
    EXPECT_EQ(f->meshLayers[1].texture, "Effect/Chrome01.jpg");
    EXPECT_FALSE(modelNamed(frame, "Object8/Fish08.bmd")->castsShadow);  // the ground table's deep fish
    EXPECT_TRUE(modelNamed(frame, "Object1/Bird01.bmd")->castsShadow);

    // The butterfly's glow, then the crow's two eyes, hashed from the
    // creature's index and the world step.
    ASSERT_EQ(frame.sprites.size(), 3u);
    const uint32_t h2 = (2u * 0x9E37u ^ 5u * 0x9E3779B1u) >> 8;
    const float x2 = static_cast<float>((h2 & 0x7FFF) % 32 + 64) * 0.01f;
    EXPECT_EQ(frame.sprites[0].texture, "Effect/flare01.jpg");
    EXPECT_EQ(frame.sprites[0].position, (gfx::V3{950, 1000, 200}));
    EXPECT_FLOAT_EQ(frame.sprites[0].colour[1], 0.4f * x2);
    const uint32_t h3 = (3u * 0x9E37u ^ 5u * 0x9E3779B1u) >> 8;
    EXPECT_EQ(frame.sprites[1].position, (gfx::V3{1, 2, 3}));
    EXPECT_FLOAT_EQ(frame.sprites[1].size, 0.1f);
    EXPECT_FLOAT_EQ(frame.sprites[1].colour[0], static_cast<float>((h3 & 0x7FFF) % 32 + 128) * 0.01f);
    EXPECT_FLOAT_EQ(frame.sprites[2].colour[0], static_cast<float>(((h3 >> 1) & 0x7FFF) % 32 + 128) * 0.01f);
    EXPECT_EQ(frame.sprites[2].position, (gfx::V3{4, 5, 6}));

    g.mapNumber = 10;  // no creature casts a shadow here
    g.fillScene(frame);
    for (const gfx::EffectModelDraw& d : frame.effectModels) EXPECT_FALSE(d.castsShadow) << d.modelPath;
}

TEST(SceneLists, TheRevavoFlyerIsBlackOnItsMaps) {
    GameRig rig;
    Game& g = rig.game;
    g.loadedMap.ambient.second[0] = liveCreature(352, {0, 0, 0});
    g.mapNumber = 26;
    gfx::SceneFrame frame;
    g.fillScene(frame);
    ASSERT_EQ(frame.effectModels.size(), 1u);
    EXPECT_EQ(frame.effectModels[0].light, (gfx::V3{0, 0, 0}));
    g.mapNumber = 2;
    g.fillScene(frame);
    EXPECT_EQ(frame.effectModels[0].light, (gfx::V3{1, 1, 1}));
}

TEST(SceneLists, DarkSpiritsOfOwnersInViewAreBlendedButNotAcrossAJump) {
    GameRig rig;
    Game& g = rig.game;
    halfStep(g);
    g.actors[9] = test::actorOnTile(9, client::kActorPlayer, 10, 10);
    gfx::Raven near;
    near.active = true;
    near.position = {1100, 1000, 150};
    near.angles = {10, 0, 90};
    near.action = 2;
    near.frame = 1.5f;
    g.loadedMap.ravens[9].flight = near;
    g.lastStep.ravens[9] = {1000, 1000, 150};
    g.loadedMap.ravens[40].flight = near;  // its owner is not in view

    gfx::SceneFrame frame;
    g.fillScene(frame);
    ASSERT_EQ(frame.effectModels.size(), 1u);
    const gfx::EffectModelDraw& d = frame.effectModels[0];
    EXPECT_EQ(d.modelPath, "Skill/DarkSpirit.bmd");
    EXPECT_EQ(d.textureDir, "Skill");
    EXPECT_EQ(d.position, (gfx::V3{1050, 1000, 150}));
    EXPECT_EQ(d.angles, (gfx::V3{10, 0, 90}));
    EXPECT_FLOAT_EQ(d.scale, 0.7f);
    EXPECT_EQ(d.action, 2);
    EXPECT_FLOAT_EQ(d.frame, 1.5f);
    EXPECT_EQ(d.light, (gfx::V3{1, 1, 1}));

    g.lastStep.ravens[9] = {1000, 1300, 150};  // 300 units: shown where it is now
    g.fillScene(frame);
    EXPECT_EQ(frame.effectModels[0].position, (gfx::V3{1100, 1000, 150}));
}

TEST(SceneLists, SparksThenTheEffectTicksSpritesCloseTheSpriteList) {
    GameRig rig;
    Game& g = rig.game;
    g.loadedMap.sparks.push_back({{1, 2, 3}, 0.5f, 0.25f});
    gfx::SpriteDraw extra;
    extra.texture = "Effect/lightning2.jpg";
    extra.colour[1] = 0;
    g.spriteDraws.push_back(extra);
    gfx::SceneFrame frame;
    g.fillScene(frame);
    ASSERT_EQ(frame.sprites.size(), 2u);
    EXPECT_EQ(frame.sprites[0].texture, "Effect/Spark02.jpg");
    EXPECT_EQ(frame.sprites[0].position, (gfx::V3{1, 2, 3}));
    EXPECT_FLOAT_EQ(frame.sprites[0].size, 0.5f);
    EXPECT_FLOAT_EQ(frame.sprites[0].colour[2], 0.25f);
    EXPECT_EQ(frame.sprites[1].texture, "Effect/lightning2.jpg");
    EXPECT_FLOAT_EQ(frame.sprites[1].colour[1], 0);
    EXPECT_EQ(g.spriteDraws.size(), 1u);  // the tick empties it, not the frame
}

}  // namespace
}  // namespace ovira
