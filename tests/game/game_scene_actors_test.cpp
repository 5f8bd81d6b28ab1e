// The actor side of the frame from a scripted game state: the one-shot
// record list, the placed objects of the event and castle maps, the glints
// of items, their levels and full sets, event props, cloth, pets and the
// seat of a rider on the Dezive.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/bmd.h"
#include "game/game.h"
#include "gfx/effects/pets.h"
#include "gfx/item_tables_y14.h"
#include "support/bmd_writer.h"
#include "support/game_rig.h"
#include "support/test_model.h"

namespace ovira {
namespace {

using client::Actor;
using client::Game;
using test::GameRig;

Actor readyPlayer(uint32_t id) {
    Actor a = test::actorOnTile(id, client::kActorPlayer, 20, 20);
    a.modelReady = true;
    a.modelPath = "Player/Player.bmd";
    return a;
}

client::ModelAttachment heldItem(int32_t modelId, int32_t level) {
    client::ModelAttachment part;
    part.path = "Item/Sword01.bmd";
    part.spec.modelId = modelId;
    part.spec.level = level;
    part.bone = 33;
    part.classicModelId = modelId;  // a classic item: its path is its model's
    return part;
}

size_t spritesWithTexture(const std::vector<gfx::BoneSprite>& sprites, const std::string& texture) {
    size_t n = 0;
    for (const gfx::BoneSprite& s : sprites) n += s.texture == texture ? 1 : 0;
    return n;
}

TEST(SceneActors, QueuedRecordsGoToOneFrameAndNeverPileUp) {
    GameRig rig;
    Game& g = rig.game;
    g.queuedRecords.push_back({1234, 567, 3, 2});
    gfx::SceneFrame frame;
    g.fillScene(frame);
    EXPECT_EQ(frame.queued, (std::vector<gfx::QueuedRecord>{{1234, 567, 3, 2}}));
    EXPECT_TRUE(g.queuedRecords.empty());
    g.fillScene(frame);
    EXPECT_TRUE(frame.queued.empty());

    // Records no frame took are gone by the next update.
    g.queuedRecords.push_back({1, 2, 3, 4});
    g.update(0.001);
    EXPECT_TRUE(g.queuedRecords.empty());
}

TEST(SceneActors, PlacedObjectsOfTheCastleAndEventMaps) {
    GameRig rig;
    Game& g = rig.game;
    g.world.placed.resize(3);
    g.world.placed[0].type = 0;   // a stage object
    g.world.placed[1].type = 6;   // keeps its own rule
    g.world.placed[2].type = 35;  // a stage object that fell
    g.loadedMap.objectFx.resize(3);
    g.loadedMap.objectFx[0].baseZ = 100;
    g.loadedMap.objectFx[0].z = 70;
    g.loadedMap.objectFx[2].state = gfx::mapfx::kObjectGone;
    g.loadedMap.objectFx[2].baseZ = 10;
    g.loadedMap.objectFx[2].z = -50;
    g.loadedMap.objectFxMap = 20;
    g.loadedMap.objectBytes = {0, 1, 255};
    g.loadedMap.objectBytesMap = 12;

    gfx::SceneFrame frame;
    g.mapNumber = 20;
    g.fillScene(frame);
    EXPECT_EQ(frame.objectVisibility, (std::vector<uint8_t>{1, 255, 0}));
    EXPECT_EQ(frame.objectLift, (std::vector<float>{-30, 0, -60}));

    g.mapNumber = 12;
    g.fillScene(frame);
    EXPECT_EQ(frame.objectVisibility, (std::vector<uint8_t>{0, 1, 255}));
    EXPECT_TRUE(frame.objectLift.empty());

    struct Stale {
        int map;
        int fxMap;
        int bytesMap;
        size_t placed;
    };
    const Stale cases[] = {{21, 20, 12, 3}, {13, 20, 12, 3}, {20, 20, 12, 4}, {12, 20, 12, 2}, {5, 5, 5, 3}};
    for (const Stale& c : cases) {
        g.mapNumber = c.map;
        g.loadedMap.objectFxMap = c.fxMap;
        g.loadedMap.objectBytesMap = c.bytesMap;
        g.world.placed.resize(c.placed);
        g.fillScene(frame);
        EXPECT_TRUE(frame.objectVisibility.empty()) << "map " << c.map;
        EXPECT_TRUE(frame.objectLift.empty()) << "map " << c.map;
    }
}

TEST(SceneActors, HeldItemsShineByModelAndLevelUnlessTheBearerIsAMurderer) {
    GameRig rig;
    Game& g = rig.game;
    Actor p = readyPlayer(9);
    p.parts = {heldItem(517, 7), heldItem(672, 0)};
    test::putInView(g, p).modelReady = true;

    rig.session.world.viewport[9].pkLevel = 3;
    gfx::SceneFrame frame;
    g.fillScene(frame);
    ASSERT_EQ(frame.models.size(), 1u);
    const gfx::ModelDraw& d = frame.models[0];
    ASSERT_EQ(d.boneSprites.size(), 1u);  // the level point of 517 on the hand
    EXPECT_EQ(d.boneSprites[0].bone, 33);
    EXPECT_EQ(d.boneSprites[0].offset, (gfx::V3{0, -160, 0}));
    EXPECT_EQ(d.boneSprites[0].texture, "Effect/flare01.jpg");
    EXPECT_FLOAT_EQ(d.boneSprites[0].size, 1.4f);
    ASSERT_EQ(d.attachments.size(), 2u);
    EXPECT_TRUE(d.attachments[0].boneSprites.empty());
    ASSERT_EQ(d.attachments[1].boneSprites.size(), 11u);  // 672's points hang on its own bones
    EXPECT_EQ(d.attachments[1].boneSprites[0].bone, 27);
    EXPECT_EQ(d.attachments[1].boneSprites[0].texture, "Effect/Shiny02.jpg");

    rig.session.world.viewport[9].pkLevel = 6;
    g.fillScene(frame);
    EXPECT_TRUE(frame.models[0].boneSprites.empty());
    EXPECT_TRUE(frame.models[0].attachments[1].boneSprites.empty());
}

// The pulsing bright mesh comes from the model the item's path names, never
// from the item whose glow an extension item borrows: model 510 lights its
// mesh 1, a blade of its own that only borrows 510's glow lights none.
TEST(SceneActors, TheBrightMeshIsThatOfTheModelTheItemsPathNames) {
    GameRig rig;
    Game& g = rig.game;
    Actor p = readyPlayer(9);
    client::ModelAttachment classic = heldItem(510, 0);
    client::ModelAttachment borrowing = heldItem(953, 0);
    borrowing.path = "Item/LaminaPropria.bmd";
    borrowing.spec.glowModelId = 510;
    borrowing.classicModelId = -1;  // no classic model has its path
    borrowing.bone = 42;
    p.parts = {classic, borrowing};
    test::putInView(g, p).modelReady = true;
    gfx::SceneFrame frame;
    g.fillScene(frame);
    ASSERT_EQ(frame.models.size(), 1u);
    const gfx::ModelDraw& d = frame.models[0];
    ASSERT_EQ(d.attachments.size(), 2u);
    EXPECT_EQ(d.attachments[0].brightMesh, 1);
    EXPECT_EQ(d.attachments[1].brightMesh, -1);
    EXPECT_EQ(d.attachments[1].glowModel, 510);  // its level glow is still the borrowed one
}

TEST(SceneActors, AFullSetOfNineOrMoreLightsTheLimbsOutsideTheCastle) {
    GameRig rig;
    Game& g = rig.game;
    Actor p = readyPlayer(4);
    const int32_t levels[] = {9, 11, 10, 13, 9};
    for (int i = 0; i < 5; ++i) {
        p.appearance.piece(i) = 5;
        p.appearance.pieceLevel(i) = levels[i];
    }
    g.actors[4] = p;

    gfx::SceneFrame frame;
    g.fillScene(frame);
    const gfx::ModelDraw& d = frame.models.at(0);
    EXPECT_EQ(d.prismLevel, 9);
    ASSERT_EQ(d.boneSprites.size(), 6u);
    const int32_t bones[] = {33, 27, 26, 42, 36, 35};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(d.boneSprites[i].bone, bones[i]);
        EXPECT_FLOAT_EQ(d.boneSprites[i].size, 1.3f);
    }
    EXPECT_EQ(spritesWithTexture(d.boneSprites, "Effect/flare01.jpg"), 6u);

    g.mapNumber = 20;
    g.fillScene(frame);
    EXPECT_EQ(frame.models.at(0).prismLevel, 0);
    EXPECT_TRUE(frame.models.at(0).boneSprites.empty());

    g.mapNumber = 0;
    g.actors[4].appearance.pieceLevel(2) = 8;
    g.fillScene(frame);
    EXPECT_EQ(frame.models.at(0).prismLevel, 0);
}

TEST(SceneActors, GlowingHandsAndTheBrowOfAnUpgradedFirstClass) {
    GameRig rig;
    Game& g = rig.game;
    Actor p = readyPlayer(5);
    p.flags = 0x4;
    p.appearance.evolved = 1;
    g.actors[5] = p;
    struct Case {
        int32_t cls;
        uint8_t evolved;
        uint32_t flags;
        size_t sprites;
    };
    const Case cases[] = {{0, 1, 0x4, 8}, {0, 0, 0x4, 6}, {1, 1, 0x2000000, 6}, {0, 1, 0x4004, 0}, {0, 1, 0, 0}};
    for (const Case& c : cases) {
        g.actors[5].appearance.cls = c.cls;
        g.actors[5].appearance.evolved = c.evolved;
        g.actors[5].flags = c.flags;
        gfx::SceneFrame frame;
        g.fillScene(frame);
        const std::vector<gfx::BoneSprite>& sprites = frame.models.at(0).boneSprites;
        ASSERT_EQ(sprites.size(), c.sprites) << c.cls << " " << int(c.evolved) << " " << c.flags;
        if (c.sprites == 8) {
            EXPECT_EQ(sprites[6].bone, 19);
            EXPECT_EQ(sprites[6].offset, (gfx::V3{-4, 11, 0}));
            EXPECT_EQ(sprites[6].texture, "Effect/Spark03.jpg");
            EXPECT_FLOAT_EQ(sprites[6].size, 0.6f);
            EXPECT_EQ(sprites[7].texture, "Effect/Shiny02.jpg");
        }
    }
}

TEST(SceneActors, EventPropsHangOnTheBackOnTheEventMaps) {
    GameRig rig;
    Game& g = rig.game;
    Actor p = readyPlayer(6);
    p.relation = 2;
    g.actors[6] = p;

    struct Case {
        int map;
        uint32_t relation;
        int32_t prop;  // -1: none
    };
    const Case cases[] = {{12, 1, 675}, {12, 2, 524}, {17, 3, 651}, {0, 2, -1}, {18, 2, -1}, {12, 4, -1}};
    for (const Case& c : cases) {
        g.mapNumber = c.map;
        g.actors[6].relation = c.relation;
        gfx::SceneFrame frame;
        g.fillScene(frame);
        const gfx::ModelDraw& d = frame.models.at(0);
        if (c.prop < 0) {
            EXPECT_TRUE(d.attachments.empty()) << "map " << c.map << " relation " << c.relation;
            continue;
        }
        ASSERT_EQ(d.attachments.size(), 1u) << "map " << c.map;
        EXPECT_EQ(d.attachments[0].glowModel, c.prop);
        EXPECT_EQ(d.attachments[0].bone, 47);
        EXPECT_EQ(d.attachments[0].level, 0);
    }

    // Some townsfolk carry a lantern on the first map.
    Actor npc = test::actorOnTile(7, client::kActorNpc, 12, 12);
    npc.modelReady = true;
    npc.modelPath = "Npc/Keeper.bmd";
    g.actors.clear();
    struct Lantern {
        int map;
        int32_t type;
        bool carried;
    };
    const Lantern lanterns[] = {{0, 14, true}, {0, 16, true}, {1, 14, false}, {0, 13, false}};
    for (const Lantern& c : lanterns) {
        npc.monsterIndex = c.type;
        g.actors[7] = npc;
        g.mapNumber = c.map;
        gfx::SceneFrame frame;
        g.fillScene(frame);
        const gfx::ModelDraw& d = frame.models.at(0);
        ASSERT_EQ(d.attachments.size(), c.carried ? 1u : 0u) << "map " << c.map << " type " << c.type;
        if (c.carried) {
            EXPECT_EQ(d.attachments[0].glowModel, 642);
            EXPECT_EQ(d.attachments[0].level, 8);
            EXPECT_EQ(d.attachments[0].bone, 47);
            EXPECT_EQ(d.attachments[0].offset, (gfx::V3{-10, 8, 40}));
        }
    }
}

TEST(SceneActors, CapesRobesAndDrapedMonsters) {
    GameRig rig;
    Game& g = rig.game;
    Actor lord = readyPlayer(3);
    lord.appearance.cls = 4;
    lord.appearance.armour = 2;
    g.actors[3] = lord;
    Actor draped = test::actorOnTile(8, client::kActorMonster, 12, 12);
    draped.modelReady = true;
    draped.modelPath = "Monster/Monster70.bmd";
    draped.monsterIndex = 89;
    g.actors[8] = draped;

    gfx::SceneFrame frame;
    g.fillScene(frame);
    ASSERT_EQ(frame.models.size(), 2u);
    const gfx::ModelDraw& l = frame.models[0];
    ASSERT_EQ(l.clothPieces.size(), 3u);  // armour worn: no fourth piece
    EXPECT_EQ(l.hiddenClothPieces, 4u);    // the robe without the cape item
    EXPECT_EQ(frame.models[1].clothMesh, 2);
    EXPECT_EQ(frame.models[1].cloth.bone, 18);
    EXPECT_EQ(frame.models[1].cloth.flags, 0x400u);
    ASSERT_EQ(frame.models[1].cloth.spheres.size(), 2u);
    EXPECT_FLOAT_EQ(frame.models[1].cloth.spheres[0].radius, 50);
    EXPECT_FLOAT_EQ(frame.models[1].cloth.spheres[1].b, -20);
    EXPECT_TRUE(frame.models[1].clothPieces.empty());

    g.actors[3].appearance.wings = 446;
    g.actors[3].appearance.armour = -1;
    g.fillScene(frame);
    EXPECT_EQ(frame.models[0].clothPieces.size(), 4u);
    EXPECT_EQ(frame.models[0].hiddenClothPieces, 0u);

    g.mapNumber = 19;  // no capes in the castle
    g.fillScene(frame);
    EXPECT_TRUE(frame.models[0].clothPieces.empty());

    // The split monster wears its hair on the skeleton of its first body.
    g.mapNumber = 0;
    g.actors[8].monsterIndex = 77;
    g.actors[8].modelPath = "Monster/Monster58.bmd";
    g.fillScene(frame);
    ASSERT_EQ(frame.models.size(), 3u);
    EXPECT_EQ(frame.models[1].clothPieces.size(), 1u);
    EXPECT_EQ(frame.models[1].clothSkeletonPath, "Monster/Monster58.bmd");
    EXPECT_EQ(frame.models[1].clothMesh, -1);
    EXPECT_TRUE(frame.models[2].clothPieces.empty());
    EXPECT_TRUE(frame.models[2].clothSkeletonPath.empty());

    // Armour with pieces in the cloth table adds them after its own.
    gfx::ClothTableEntry row;
    row.piece.texture = "ItemY14/capa.tga";
    row.glowMinLevel = 7;
    row.piece.glowTexture = "ItemY14/brilho.tga";
    gfx::clothTable()[{8, 2}] = {row};
    g.actors[3].appearance.wings = -1;
    g.actors[3].appearance.armour = 2;
    g.actors[3].appearance.armourLevel = 7;
    g.fillScene(frame);
    ASSERT_EQ(frame.models[0].clothPieces.size(), 4u);
    EXPECT_EQ(frame.models[0].clothPieces[3].texture, "ItemY14/capa.tga");
    EXPECT_EQ(frame.models[0].clothPieces[3].glowTexture, "ItemY14/brilho.tga");
    EXPECT_EQ(frame.models[0].hiddenClothPieces, 4u);
    g.actors[3].appearance.armourLevel = 6;
    g.fillScene(frame);
    EXPECT_TRUE(frame.models[0].clothPieces[3].glowTexture.empty());
    gfx::clearClothTable();
}

TEST(SceneActors, BossBodiesCarryTheirExtraPasses) {
    GameRig rig;
    Game& g = rig.game;
    Actor boss = test::actorOnTile(2, client::kActorMonster, 10, 10);
    boss.modelReady = true;
    boss.modelPath = "Monster/Monster99.bmd";
    boss.bodyId = 406;
    g.actors[2] = boss;
    gfx::SceneFrame frame;
    g.fillScene(frame);
    EXPECT_EQ(frame.models.at(0).meshLayers.size(), 6u);
    g.mapNumber = 30;  // the wings show
    g.fillScene(frame);
    EXPECT_EQ(frame.models.at(0).meshLayers.size(), 8u);
    g.actors[2].bodyId = 350;
    g.fillScene(frame);
    EXPECT_TRUE(frame.models.at(0).meshLayers.empty());
    EXPECT_EQ(frame.models.at(0).brightMesh, -1);

    // The body's material state becomes its bright mesh and its passes' base.
    g.actors[2].idleFx = {3, 0.5f, 0.25f, -0.125f};
    g.actors[2].bodyId = 400;
    g.fillScene(frame);
    const gfx::ModelDraw& d = frame.models.at(0);
    EXPECT_EQ(d.brightMesh, 3);
    EXPECT_FLOAT_EQ(d.brightMeshLight, 0.5f);
    EXPECT_FLOAT_EQ(d.brightMeshUv[1], -0.125f);
    ASSERT_EQ(d.meshLayers.size(), 2u);
    EXPECT_EQ(d.meshLayers[1].brightMesh, 3);
    EXPECT_FLOAT_EQ(d.meshLayers[1].uvShift[0], 0.25f);
}

// Two bodies animate a mesh of their own: the material step names mesh 3
// of body 348, which scrolls down the texture, and mesh 4 of body 443,
// which flickers; the draw shows that mesh bright. Other bodies have none.
TEST(SceneActors, TheMaterialStepNamesTheBrightMeshOfItsBody) {
    struct Case {
        int32_t body;
        int32_t brightMesh;
        bool scrolls;
        bool flickers;
    };
    const Case cases[] = {{348, 3, true, false}, {443, 4, false, true}, {346, -1, true, false}, {330, -1, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        GameRig rig;
        Game& g = rig.game;
        rig.root.write("Monster/Corpo.bmd", test::writeBmd(test::twoBoneModel({"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"})));
        Actor a = test::actorOnTile(2, client::kActorMonster, 10, 10);
        a.modelReady = true;
        a.modelPath = "Monster/Corpo.bmd";
        a.bodyId = c.body;
        a.action = 0;
        g.actors[2] = a;
        g.stepClock = 12.3;  // 300 ms into the scroll's second
        g.actorTick(g.actors[2], 0.04);
        gfx::SceneFrame frame;
        g.fillScene(frame);
        const gfx::ModelDraw& d = frame.models.at(0);
        EXPECT_EQ(d.brightMesh, c.brightMesh);
        EXPECT_EQ(d.brightMeshUv[1] != 0, c.scrolls);
        if (c.flickers) {
            EXPECT_GE(d.brightMeshLight, 0.2f);
            EXPECT_LE(d.brightMeshLight, 0.9f);
        }
    }
}

// The pointer's actor takes the selection outline and its ground item the
// brighter light, by id: 0 is an id the server gives like any other, and
// "nothing under the pointer", as a fresh map starts, marks neither.
TEST(SceneActors, OnlyTheActorAndTheGroundItemUnderThePointerStandOut) {
    GameRig rig;
    Game& g = rig.game;
    rig.session.world.heroId = 700;  // the hero is none of them
    // A flat map lit grey 0.2 everywhere.
    g.world.terrain.light.width = 1;
    g.world.terrain.light.height = 1;
    g.world.terrain.light.rgba = {51, 51, 51, 255};
    for (uint32_t id : {0u, 1u}) {
        Actor a = test::actorOnTile(id, client::kActorMonster, 10 + static_cast<int32_t>(id), 10);
        a.modelReady = true;
        a.modelPath = "Monster/Monster04.bmd";
        a.bodyId = 330;
        a.monsterIndex = 3;
        g.actors[id] = a;
        GroundItem item;
        item.id = static_cast<int32_t>(id);
        item.x = 12;
        item.y = 10 + static_cast<int32_t>(id);
        item.item.index = 0;
        rig.session.world.groundItems[item.id] = item;
    }
    struct Case {
        const char* what;
        bool pointed;  // else the pointer is over nothing
        int32_t id;    // the actor and the ground item under the pointer
        bool outlined[2];
        float itemLight[2];  // each channel, items 0 and 1
    };
    const Case cases[] = {
        {"nothing under the pointer", false, 0, {false, false}, {0.4f, 0.4f}},
        {"id 0 under the pointer", true, 0, {true, false}, {1.7f, 0.4f}},
        {"id 1 under the pointer", true, 1, {false, true}, {0.4f, 1.7f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g.mapLife = client::GameMapLife{};
        if (c.pointed) {
            g.mapLife.hoveredActor = c.id;
            g.mapLife.hoveredGroundItem = c.id;
        }
        gfx::SceneFrame frame;
        g.fillScene(frame);
        ASSERT_EQ(frame.models.size(), 2u);
        ASSERT_EQ(frame.groundItems.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(frame.models[i].outlineCount > 0, c.outlined[i]);
            EXPECT_NEAR(frame.groundItems[i].light.y, c.itemLight[i], 1e-5);
        }
    }
}

TEST(SceneActors, TheLightOfABodyByItsBodyAndItsMonsterEffectKind) {
    GameRig rig;
    Game& g = rig.game;
    g.interpolate = false;  // the drawn moment is the step clock
    // A flat map lit grey 0.2 everywhere.
    g.world.terrain.light.width = 1;
    g.world.terrain.light.height = 1;
    g.world.terrain.light.rgba = {51, 51, 51, 255};
    struct Case {
        const char* what;
        int32_t body;
        int32_t monster;
        double clock;     // seconds
        float light;      // each channel
        float tint;
    };
    const Case cases[] = {
        // Terrain 0.2 plus the tint of effect kind 0 (+0.2).
        {"plain body", 330, 3, 0.5, 0.4f, 0.4f},
        // Monster 25 is of effect kind 3: +1.5 over the terrain.
        {"effect kind 3", 330, 25, 0.5, 1.7f, 1.7f},
        // Body 374 keeps a grey of its own, whatever the ground.
        {"fixed grey", 374, 3, 0.5, 0.6f, 0.4f},
        // Body 228 pulses: (sin(ms x 0.003) + 1) / 2.
        {"pulse at 500 ms", 228, 3, 0.5, 0.998747f, 0.4f},
        {"pulse at 1500 ms", 228, 3, 1.5, 0.011235f, 0.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Actor a = test::actorOnTile(2, client::kActorMonster, 10, 10);
        a.modelReady = true;
        a.modelPath = "Monster/Monster04.bmd";
        a.bodyId = c.body;
        a.monsterIndex = c.monster;
        g.actors[2] = a;
        g.stepClock = c.clock;
        gfx::SceneFrame frame;
        g.fillScene(frame);
        const gfx::ModelDraw& d = frame.models.at(0);
        EXPECT_NEAR(d.light.x, c.light, 1e-5);
        EXPECT_NEAR(d.light.z, c.light, 1e-5);
        EXPECT_NEAR(d.attachmentLight.y, c.tint, 1e-5);
    }
}

// Which draws take the lamps (map lights, glowing items, spells) on top of
// their light: a body on lit ground does unless its body keeps a light of
// its own, the hero's body and a poisoned or frozen one never do; what an
// actor carries does unless the map or the kill level imposes its colour.
TEST(SceneActors, TheLampsLightBodiesAndCarriedItemsButNotTheHerosBody) {
    GameRig rig;
    Game& g = rig.game;
    g.interpolate = false;
    struct Case {
        const char* what;
        bool litGround;
        bool hero;
        int32_t body;
        int32_t monster;
        int32_t map;
        uint32_t flags;
        bool bodyLamps;
        bool carriedLamps;
    };
    const Case cases[] = {
        {"plain body", true, false, 330, 3, 0, 0, true, true},
        {"unlit ground", false, false, 330, 3, 0, 0, false, false},
        {"body with a light of its own", true, false, 374, 3, 0, 0, false, true},
        {"the hero", true, true, 330, 3, 0, 0, false, true},
        {"the hero on unlit ground", false, true, 330, 3, 0, 0, false, false},
        {"poisoned", true, false, 330, 3, 0, 0x1, false, true},
        {"frozen", true, false, 330, 3, 0, 0x2, false, true},
        // Monster 86 on map 14 wears the event map's red.
        {"event colour", true, false, 330, 86, 14, 0, true, false},
        {"event monster off its maps", true, false, 330, 86, 0, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g.world.terrain.light = {};
        if (c.litGround) {
            g.world.terrain.light.width = 1;
            g.world.terrain.light.height = 1;
            g.world.terrain.light.rgba = {51, 51, 51, 255};
        }
        g.mapNumber = c.map;
        g.actors.clear();
        Actor a = test::actorOnTile(2, client::kActorMonster, 10, 10);
        a.modelReady = true;
        a.modelPath = "Monster/Monster04.bmd";
        a.bodyId = c.body;
        a.monsterIndex = c.monster;
        a.flags = c.flags;
        a.isHero = c.hero;
        rig.session.world.heroId = c.hero ? 2 : 1;
        g.actors[2] = a;
        gfx::SceneFrame frame;
        g.fillScene(frame);
        ASSERT_EQ(frame.models.size(), 1u);
        const gfx::ModelDraw& d = frame.models.at(0);
        EXPECT_EQ(d.addLamps, c.bodyLamps);
        EXPECT_EQ(d.attachmentLamps, c.carriedLamps);
        EXPECT_EQ(d.attachmentLightOn, c.litGround || c.map == 14);
    }
}

TEST(SceneActors, OnlyTheHerosOwnWingsShedEveryFeather) {
    GameRig rig;
    Game& g = rig.game;
    struct Case {
        const char* what;
        uint32_t heroId;  // the session's hero; 0 names no actor on the map
        bool firstFull, secondFull;
    };
    const Case cases[] = {
        {"the hero is the first player", 1, true, false},
        {"the hero is the second player", 2, false, true},
        // No hero on the map: no viewer to count as another, every draw is full.
        {"no hero", 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rig.session.world.heroId = c.heroId;
        g.actors.clear();
        g.actors[1] = readyPlayer(1);
        g.actors[2] = readyPlayer(2);
        gfx::SceneFrame frame;
        g.fillScene(frame);
        ASSERT_EQ(frame.models.size(), 2u);
        for (const gfx::ModelDraw& d : frame.models) {
            EXPECT_EQ(d.fullWingGlints, d.key == 1 ? c.firstFull : c.secondFull) << "draw " << d.key;
            EXPECT_EQ(d.isHero, static_cast<uint32_t>(d.key) == c.heroId) << "draw " << d.key;
        }
    }
}

TEST(SceneActors, DyingTiltSpeedRatesExtrasAndTheSecondBodysOwnState) {
    GameRig rig;
    Game& g = rig.game;
    g.interpolate = false;

    // A falling body leans by its death's tilt on top of its own.
    Actor falling = test::actorOnTile(2, client::kActorMonster, 10, 10);
    falling.modelReady = true;
    falling.modelPath = "Monster/Monster04.bmd";
    falling.tilt = {5.0f, 2.0f};
    falling.dying.tilt = 30.0f;
    g.actors[2] = falling;
    gfx::SceneFrame frame;
    g.fillScene(frame);
    EXPECT_FLOAT_EQ(frame.models.at(0).rotX, 35.0f);
    EXPECT_FLOAT_EQ(frame.models.at(0).rotY, 2.0f);
    g.actors.clear();

    // A player whose body has no action list runs at the speed the hero's
    // statistics give its action: action 35 at attack speed 100 is 0.65,
    // against the base 0.25 of that action.
    rig.session.world.heroId = 1;
    rig.session.world.agility = 2000;  // class 0: attack speed 2000 / 20
    Actor hero = readyPlayer(1);
    hero.appearance.cls = 0;
    g.actors[1] = hero;
    Actor runner = readyPlayer(5);
    runner.modelPath = "Player/NoActions.bmd";
    runner.action = 35;
    runner.stateClock = 1.0f;
    g.actors[5] = runner;
    g.fillScene(frame);
    EXPECT_FLOAT_EQ(frame.models.at(1).frame, 1.0f * 0.65f * 25.0f);
    g.actors.clear();

    // Monster 73 wears its chrome layers and 21 blue glows.
    Actor glowing = test::actorOnTile(3, client::kActorMonster, 10, 10);
    glowing.modelReady = true;
    glowing.modelPath = "Monster/Monster74.bmd";
    glowing.bodyId = 392;
    glowing.monsterIndex = 73;
    g.actors[3] = glowing;
    g.fillScene(frame);
    const gfx::ModelDraw& d = frame.models.at(0);
    ASSERT_EQ(d.meshLayers.size(), 3u);
    EXPECT_EQ(d.meshLayers[2].texture, "Effect/Chrome02.jpg");
    EXPECT_EQ(spritesWithTexture(d.boneSprites, "Effect/flare01.jpg"), 21u);
    g.actors.clear();

    // The split monster's second body draws without the first's bright mesh
    // and texture shift.
    Actor split = test::actorOnTile(40, client::kActorMonster, 10, 10);
    split.modelReady = true;
    split.monsterIndex = 77;
    split.modelPath = "Monster/Monster58.bmd";
    split.idleFx = {3, 0.5f, 0.25f, -0.125f};
    g.actors[40] = split;
    g.fillScene(frame);
    ASSERT_EQ(frame.models.size(), 2u);
    EXPECT_EQ(frame.models[0].brightMesh, 3);
    EXPECT_FLOAT_EQ(frame.models[0].brightMeshUv[1], -0.125f);
    EXPECT_EQ(frame.models[1].brightMesh, -1);
    EXPECT_FLOAT_EQ(frame.models[1].brightMeshLight, 1.0f);
    EXPECT_FLOAT_EQ(frame.models[1].brightMeshUv[0], 0.0f);
    EXPECT_FLOAT_EQ(frame.models[1].brightMeshUv[1], 0.0f);
}

TEST(SceneActors, PetsOfPlayersAreDrawnWithTheirModelFolderAndScale) {
    GameRig rig;
    Game& g = rig.game;
    g.actors[9] = readyPlayer(9);
    Actor monster = test::actorOnTile(5, client::kActorMonster, 10, 10);
    g.actors[5] = monster;
    gfx::PetSlot& maria = g.pets[0];
    maria.live = true;
    maria.kind = 68696;
    maria.owner = 9;
    maria.alpha = 1;
    maria.position = {100, 200, 300};
    maria.facing = 30;
    maria.action = 2;
    maria.frame = 1.5f;
    g.pets[1] = maria;
    g.pets[1].owner = 5;  // a monster's: not drawn
    g.pets[2] = maria;
    g.pets[2].alpha = 0;  // hidden
    g.pets[3] = maria;
    g.pets[3].kind = 921;
    g.pets[3].position = {7, 8, 9};

    gfx::SceneFrame frame;
    g.fillScene(frame);
    ASSERT_EQ(frame.effectModels.size(), 2u);
    const gfx::EffectModelDraw& pet = frame.effectModels[0];
    EXPECT_EQ(pet.modelPath, "Item/maria.bmd");
    EXPECT_EQ(pet.textureDir, "Item");
    EXPECT_FLOAT_EQ(pet.scale, 0.4f);
    EXPECT_EQ(pet.position, (gfx::V3{100, 200, 300}));
    EXPECT_EQ(pet.angles, (gfx::V3{0, 0, 30}));
    EXPECT_EQ(pet.action, 2);
    EXPECT_FLOAT_EQ(pet.frame, 1.5f);
    EXPECT_EQ(pet.brightMesh, -1);
    const gfx::EffectModelDraw& helper = frame.effectModels[1];
    EXPECT_EQ(helper.modelPath, "Player/Helper01.bmd");
    EXPECT_EQ(helper.brightMesh, 1);
    EXPECT_EQ(helper.light, (gfx::V3{3, 3, 3}));
    ASSERT_EQ(frame.sprites.size(), 1u);
    EXPECT_EQ(frame.sprites[0].position, (gfx::V3{7, 8, 9}));
}

// A model whose bones stand still at their places, with `actions` actions
// of four keys.
std::shared_ptr<data::BmdModel> seatModel(const std::string& bone, gfx::V3 at, size_t actions) {
    auto model = std::make_shared<data::BmdModel>();
    for (size_t i = 0; i < actions; ++i) {
        data::BmdAction action;
        action.keyCount = 4;
        action.firstKey = i * 4;
        model->actions.push_back(action);
    }
    if (!bone.empty()) {
        data::BmdBone b;
        b.name = bone;
        for (size_t i = 0; i < actions; ++i) {
            for (int k = 0; k < 4; ++k) b.keys.insert(b.keys.end(), {at.x, at.y, at.z});
            b.keys.insert(b.keys.end(), 12, 0.0f);
        }
        model->bones.push_back(std::move(b));
    }
    return model;
}

TEST(SceneActors, ADeziveRiderSitsOnTheMountsSeat) {
    GameRig rig;
    Game& g = rig.game;
    Actor rider = readyPlayer(9);
    rider.action = 11;
    g.actors[9] = rider;
    gfx::PetSlot& dezive = g.pets[0];
    dezive.live = true;
    dezive.kind = gfx::kDeziveModel;
    dezive.owner = 9;
    dezive.alpha = 1;
    dezive.facing = 180;
    g.models["Player/Player.bmd"] = seatModel("", {}, 12);
    g.models["Skill/Rider01.bmd"] = seatModel("Bip01 Spine", {0, 0, 30}, 1);
    g.models["Skill/dezive_red.bmd"] = seatModel("Bip01 Spine1", {10, 0, 50}, 1);

    // The seat (10, 0, 50) + (13.53, -50.89, 4.97) less the hip (0, 0, 50),
    // turned half round.
    const gfx::V3 offset = g.mountOffset(g.actors[9]);
    EXPECT_NEAR(offset.x, -23.53431f, 1e-3);
    EXPECT_NEAR(offset.y, 50.891544f, 1e-3);
    EXPECT_NEAR(offset.z, 4.968644f, 1e-3);
    gfx::SceneFrame frame;
    g.fillScene(frame);
    EXPECT_NEAR(frame.models.at(0).position.x, 2050 - 23.53431f, 1e-2);

    struct Case {
        const char* what;
        std::function<void(Game&)> change;
    };
    const Case cases[] = {
        {"not a riding action", [](Game& game) { game.actors[9].action = 10; }},
        {"a hidden mount", [](Game& game) { game.pets[0].alpha = 0; }},
        {"another mount", [](Game& game) { game.pets[0].kind = gfx::kRiderModel; }},
        {"a mount not loaded", [](Game& game) { game.models.erase("Skill/dezive_red.bmd"); }},
        {"a mount without the bone", [](Game& game) {
             game.models["Skill/dezive_red.bmd"] = seatModel("Bip01 Head", {}, 1);
         }},
    };
    for (const Case& c : cases) {
        GameRig fresh;
        Game& h = fresh.game;
        h.actors = g.actors;
        h.pets = g.pets;
        h.models = g.models;
        c.change(h);
        EXPECT_EQ(h.mountOffset(h.actors[9]), (gfx::V3{})) << c.what;
    }
}

}  // namespace
}  // namespace ovira
