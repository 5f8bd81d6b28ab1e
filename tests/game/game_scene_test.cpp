// Filling the renderer's frame from a scripted game state: one model per
// built actor in id order, blends between steps that stop at jumps and
// wraps, the attachments, lights and second body that depend on map and
// state, ground items with their drop, hop and pick boxes, flares and the
// effect camera; and the small rules the filling reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/blend.h"
#include "game/game.h"
#include "game/scene_fill.h"
#include "gfx/scene/item_rules.h"
#include "gfx/scene/scene_rules.h"
#include "support/game_rig.h"
#include "support/server_frames.h"

namespace ovira {
namespace {

using client::Actor;
using client::Game;
using test::GameRig;

// An actor is drawn only once its model is built, so modelReady is set here by hand; the
// one-model-per-actor test clears it again to prove that such an actor is skipped. The tile ends
// up as its centre in world units: tile 10 is drawn at 1050.
Actor builtActor(uint32_t id, int32_t kind, int32_t tileX, int32_t tileY) {
    Actor a = test::actorOnTile(id, kind, tileX, tileY);
    a.modelReady = true;
    a.modelPath = kind == client::kActorPlayer ? "Player/Player.bmd" : "Monster/Monster03.bmd";
    return a;
}

// The two arguments steer different rules. The model id decides whether the part gives off light,
// and the kind decides whether some maps hide it. The path is the same for each part because no
// check here depends on it.
client::ModelAttachment attachment(int32_t modelId, int32_t kind) {
    client::ModelAttachment part;
    part.path = "Item/Sword01.bmd";
    part.spec.modelId = modelId;
    part.kind = kind;
    return part;
}

// Finds a draw by its key, which for an actor's main body is its id. The pointer reaches into
// frame.models, so it must not be used after the frame is filled again or its models change.
// Returns null when the actor was not drawn, so callers assert on it first.
const gfx::ModelDraw* drawOf(const gfx::SceneFrame& frame, uint32_t id) {
    for (const gfx::ModelDraw& d : frame.models) {
        if (d.key == static_cast<int32_t>(id)) return &d;
    }
    return nullptr;
}

TEST(SceneFill, AnimationFramesBlendForwardAndAcrossAShortWrapOnly) {
    struct Case {
        float a, b, t;
        int count;
        float expected;
    };
    // A blend covers at most 4 keys counted forwards, otherwise the newer frame b is returned as
    // it is. With a loop length, a smaller b is first moved one loop ahead: 18 to 1 in 20 keys
    // becomes 18 to 21, and half of that is 19.5. For 18 to 2, three quarters of the way to 22 is
    // 21, which is taken back into the loop as 1.
    const Case cases[] = {
        {2, 4, 0.5f, 0, 3},        // forwards
        {2, 7, 0.5f, 0, 7},        // more than 4 keys: a cut
        {18, 1, 0.5f, 20, 19.5f},  // across the wrap of a 20-key loop
        {18, 2, 0.75f, 20, 1},     // the blend itself wraps past the end
        {10, 1, 0.5f, 20, 1},      // a wrap of 11 keys is a cut
        {18, 1, 0.5f, 0, 1},       // no loop length: no wrap
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(client::lerpAnimFrame(c.a, c.b, c.t, c.count), c.expected) << c.a << " -> " << c.b;
    }
}

// The heights follow 3 + 50n - 3n(n - 1) for n ticks: the first tick adds 50 and each later one 6
// less. At tick 9 that is 3 + 450 - 216 = 237, at 17 it is 37, and at 18 it would be -15, below
// the hover height of 30. From there on the answer is -1, which callers must read as "no hop" and
// not as a height.
TEST(SceneFill, FullBagHopRisesFromThreeAndLandsOnItsHoverHeight) {
    EXPECT_FLOAT_EQ(client::dropArc(0, 30), 3);
    EXPECT_FLOAT_EQ(client::dropArc(1, 30), 53);
    EXPECT_FLOAT_EQ(client::dropArc(2, 30), 97);
    EXPECT_FLOAT_EQ(client::dropArc(9, 30), 237);   // the top: the velocity turns
    EXPECT_FLOAT_EQ(client::dropArc(17, 30), 37);   // still above the hover height
    EXPECT_FLOAT_EQ(client::dropArc(18, 30), -1);   // landed
    EXPECT_FLOAT_EQ(client::dropArc(100000, 30), -1);
}

TEST(SceneFill, BuffSpritesAndGroundRing) {
    // Bit 38: two red flares at different heights.
    std::vector<client::BuffSprite> s = client::buffSprites(uint64_t{1} << 38, 0, 170);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_FLOAT_EQ(s[0].offset.x, -24);
    // Heights scale with the head height passed in: 102 is 0.6 of 170, and 85 below is half of it.
    EXPECT_NEAR(s[0].offset.z, 102, 1e-4);
    EXPECT_FLOAT_EQ(s[1].offset.x, 24);
    EXPECT_NEAR(s[1].offset.z, 85, 1e-4);
    EXPECT_FLOAT_EQ(s[0].size, 44);
    EXPECT_FLOAT_EQ(s[0].a, 0.7f);

    // Bit 41 at ms 0: six flares round the body and one large glow.
    s = client::buffSprites(uint64_t{1} << 41, 0, 170);
    // The order matters to the checks that follow: the six small flares come first, so index 6 is
    // the large glow.
    ASSERT_EQ(s.size(), 7u);
    EXPECT_EQ(s[0].texture, "Effect/flare01.OZJ");
    EXPECT_NEAR(s[0].offset.x, 48, 1e-4);
    // A quarter of the head height of 170; the neighbouring flare sits at 0.45 of it, 76.5, so the
    // circle is not flat.
    EXPECT_NEAR(s[0].offset.z, 42.5, 1e-4);
    EXPECT_NEAR(s[1].offset.z, 76.5, 1e-4);
    EXPECT_FLOAT_EQ(s[0].a, 0.75f);
    EXPECT_EQ(s[6].texture, "Effect/Flare.OZJ");
    EXPECT_FLOAT_EQ(s[6].size, 165);
    client::GroundRing ring;
    ASSERT_TRUE(client::buffGroundRing(uint64_t{1} << 41, 1000, 170, ring));
    EXPECT_FLOAT_EQ(ring.size, 180);
    EXPECT_FLOAT_EQ(ring.rotation, 60);
    // The sprites and the ring are separate answers for the same bits: bit 38 has flares but no
    // ring, and the return value is what tells a caller whether to draw one.
    EXPECT_FALSE(client::buffGroundRing(uint64_t{1} << 38, 1000, 170, ring));

    // A low head keeps the smallest scale.
    s = client::buffSprites(uint64_t{1} << 32, 0, 50);
    ASSERT_EQ(s.size(), 3u);
    // The scale stops shrinking at 0.6, so a size of 26 becomes 15.6 however low the head is.
    EXPECT_NEAR(s[0].size, 26 * 0.6, 1e-4);
    EXPECT_EQ(client::buffSprites(uint64_t{1} << 35, 0, 170).at(0).texture, "Effect/flareblue.ozj");
    // With both bits set the red flare of bit 34 comes first, ahead of the blue one that bit 35
    // gives alone.
    EXPECT_EQ(client::buffSprites((uint64_t{1} << 35) | (uint64_t{1} << 34), 0, 170).at(0).texture,
              "Effect/flarered.ozj");
    // The value 1 is bit 0, a state that tints the body but has no sprite over the head.
    EXPECT_TRUE(client::buffSprites(1, 0, 170).empty());
}

TEST(SceneFill, StateTintsItemLightsNextModelsAndTheSparkleSource) {
    gfx::V3 c;
    EXPECT_FALSE(client::stateTint(0, c));
    ASSERT_TRUE(client::stateTint(1, c));
    EXPECT_EQ(c, (gfx::V3{0.3f, 1.0f, 0.5f}));
    // State 3 holds both low bits and has a colour of its own; it is neither of the two single
    // tints nor their sum.
    ASSERT_TRUE(client::stateTint(3, c));
    EXPECT_EQ(c, (gfx::V3{0.3f, 1.0f, 0.8f}));
    ASSERT_TRUE(client::stateTint(2, c));
    EXPECT_EQ(c, (gfx::V3{0.3f, 0.5f, 1.0f}));

    float radius = 0;
    // The radius of model 517 is checked again in the labyrinth test, where it comes back as the
    // range of the player's light.
    ASSERT_TRUE(gfx::itemLight(517, c, radius));
    EXPECT_FLOAT_EQ(radius, 3);
    ASSERT_TRUE(gfx::itemLight(651, c, radius));
    EXPECT_EQ(c, (gfx::V3{0.64f, 0.4f, 0.24f}));
    EXPECT_FALSE(gfx::itemLight(518, c, radius));

    struct Case {
        const char* path;
        const char* next;
    };
    // The number in the name goes up by one and is padded to two digits, so 7 gives 08 and 9 gives
    // 10. The match ignores case, yet the result comes back in the usual spelling. A name with
    // four digits, no digits, a letter after the digits or another folder gives an empty path,
    // which means there is no next model.
    const Case cases[] = {
        {"Monster/Monster7.bmd", "Monster/Monster08.bmd"}, {"monster/MONSTER58.BMD", "Monster/Monster59.bmd"},
        {"Monster/Monster9.bmd", "Monster/Monster10.bmd"}, {"Monster/Monster1234.bmd", ""},
        {"Monster/Monster.bmd", ""},                       {"Monster/Monster5x.bmd", ""},
        {"Player/Player.bmd", ""},
    };
    for (const Case& k : cases) EXPECT_EQ(gfx::nextMonsterModelPath(k.path), k.next) << k.path;

    // The sequence is fixed by the two constructor arguments, and each call moves it on, so these
    // three draws must stay in this order. An extra draw anywhere before them would shift the
    // values.
    client::ActorRandom random(1, 3);
    EXPECT_EQ(random.next(), 8653);
    EXPECT_EQ(random.next(), 32720);
    EXPECT_EQ(random.next(), 276);
    EXPECT_FLOAT_EQ(client::flicker(8653), 0.83f);
    EXPECT_FLOAT_EQ(client::halfFlicker(8653), 0.415f);
    EXPECT_FLOAT_EQ(client::stepFlicker(7, 2), 0.96f);
}

TEST(SceneFill, OneModelPerBuiltActorInIdOrderWithBlendsThatStopAtJumps) {
    GameRig rig;
    Game& g = rig.game;
    // The ids go in unsorted so that the order of the frame can't come from the order of
    // insertion.
    for (const uint32_t id : {30u, 5u, 12u, 7u}) g.actors[id] = builtActor(id, client::kActorMonster, 10, 10);
    g.actors[7].modelReady = false;
    Actor& near = g.actors[5];
    // A move of 100 units is an ordinary step and is blended: halfway from 950 to 1050 is 1000.
    near.prevState.position = {950, 1050, 0};
    // The turn from 350 to 10 takes the short way, through 370, so half of it is 360. The result
    // is left at 360 and not brought back to 0. A plain average would give 180 and spin the body
    // round.
    near.prevState.facing = 350;
    near.facing = 10;
    near.prevState.valid = true;
    Actor& far = g.actors[12];
    far.prevState.position = {700, 1050, 0};  // a jump of 350 units
    far.prevState.valid = true;
    g.stepAccumulator = 0.02;  // half a step

    gfx::SceneFrame frame;
    // Filling must replace what the frame holds. Appending would leave six models instead of
    // three.
    frame.models.resize(3);  // left over from an earlier frame
    g.fillScene(frame);
    ASSERT_EQ(frame.models.size(), 3u);
    EXPECT_EQ(frame.models[0].key, 5);
    EXPECT_EQ(frame.models[1].key, 12);
    EXPECT_EQ(frame.models[2].key, 30);
    EXPECT_EQ(frame.models[0].position, (gfx::V3{1000, 1050, 0}));
    EXPECT_FLOAT_EQ(frame.models[0].rotZ, 360);
    // A jump is drawn at its new place at once; half of it would have been 875, a spot where the
    // actor never stood.
    EXPECT_EQ(frame.models[1].position, (gfx::V3{1050, 1050, 0}));
    EXPECT_EQ(frame.models[0].modelPath, "Monster/Monster03.bmd");
}

TEST(SceneFill, AnimationFrameBlendsOverTheWrapOfTheBodysLoop) {
    GameRig rig;
    Game& g = rig.game;
    Actor a = builtActor(3, client::kActorMonster, 10, 10);
    a.action = 0;
    a.frame = 1;
    a.prevState.valid = true;
    // Position and action are the same in both states, which leaves the animation frame as the
    // only thing to blend.
    a.prevState.position = a.position();
    a.prevState.action = 0;
    a.prevState.frame = 9;
    g.actors[3] = a;
    // The loop length is found by model path and action number, so the key must equal the actor's
    // path and the entry must sit at index 0, the actor's action. The 10 is the number of keys
    // that the wrap uses.
    g.actionLists[a.modelPath] = {client::ActionInfo{10, true, false}};
    g.stepAccumulator = 0.02;

    gfx::SceneFrame frame;
    g.fillScene(frame);
    ASSERT_EQ(frame.models.size(), 1u);
    EXPECT_FLOAT_EQ(frame.models[0].frame, 0);  // 9 -> 11 by half: 10, wrapped to 0

    // The distance is counted forwards through the wrap: 1 + 10 - 4 = 7 keys, over the limit of 4,
    // so the newer frame 1 is drawn unblended.
    g.actors[3].prevState.frame = 4;  // 7 keys back: a cut
    g.fillScene(frame);
    EXPECT_FLOAT_EQ(frame.models[0].frame, 1);
}

TEST(SceneFill, LabyrinthMapsDropPropsAndMurderersLoseItemLights) {
    GameRig rig;
    Game& g = rig.game;
    Actor p = builtActor(9, client::kActorPlayer, 20, 20);
    // Model 517 gives light and has no special kind; the second part has kind 7. On the labyrinth
    // maps the light stays while one attachment goes, which shows that it is the part of kind 7
    // that is dropped.
    p.parts = {attachment(517, -1), attachment(700, 7)};
    test::putInView(g, p).modelReady = true;
    g.actors[9].modelReady = true;

    struct Case {
        int map;
        uint8_t pk;
        size_t attachments;
        size_t lights;
    };
    // Columns are map, pk level, attachments and lights. Maps 18, 20 and 23 hide the part of kind
    // 7, while 0 and 24 keep it. Level 6 takes the light away on either sort of map but leaves the
    // attachment itself: map 0 at level 6 still draws two. The two rules are independent, as map
    // 23 at level 6 shows by losing both.
    const Case cases[] = {{0, 5, 2, 1}, {20, 5, 1, 1}, {18, 3, 1, 1}, {23, 6, 1, 0}, {0, 6, 2, 0}, {24, 1, 2, 1}};
    for (const Case& c : cases) {
        g.mapNumber = c.map;
        // The pk level is read from the world's viewport entry and not from the actor, so changing
        // it there is enough for the next fill.
        rig.session.world.viewport[9].pkLevel = c.pk;
        gfx::SceneFrame frame;
        g.fillScene(frame);
        const gfx::ModelDraw* d = drawOf(frame, 9);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->attachments.size(), c.attachments) << "map " << c.map;
        EXPECT_EQ(frame.dynamicLights.size(), c.lights) << "map " << c.map << " pk " << int(c.pk);
        if (!frame.dynamicLights.empty()) {
            EXPECT_FLOAT_EQ(frame.dynamicLights[0].range, 3);
            // The light sits at the centre of the player's tile: 20 tiles of 100 units plus half a
            // tile.
            EXPECT_FLOAT_EQ(frame.dynamicLights[0].x, 2050);
        }
    }
}

TEST(SceneFill, TheSplitMonsterDrawsAnEmptySecondBody) {
    GameRig rig;
    Game& g = rig.game;
    Actor a = builtActor(40, client::kActorMonster, 10, 10);
    // The monster index decides that there is a second body; its model comes from the path, one
    // number higher. Parts, an attachment and an effect point are all given here so that their
    // absence on the second body means something.
    a.monsterIndex = 77;
    a.modelPath = "Monster/Monster58.bmd";
    a.partPaths = {"Monster/Monster58_a.bmd"};
    a.parts = {attachment(600, -1)};
    a.fxPoints.push_back({});
    g.actors[40] = a;

    gfx::SceneFrame frame;
    g.fillScene(frame);
    ASSERT_EQ(frame.models.size(), 2u);
    EXPECT_EQ(frame.models[0].key, 40);
    EXPECT_EQ(frame.models[0].attachments.size(), 1u);
    EXPECT_EQ(frame.models[0].boneSprites.size(), 1u);
    const gfx::ModelDraw& second = frame.models[1];
    // The second body's key is the actor's id with the top bit set: 40 is 0x28, giving 0x80000028.
    // The key is signed, hence the cast. It stays apart from the first body's key, so the two
    // draws can be told from each other.
    EXPECT_EQ(static_cast<uint32_t>(second.key), 0x80000028u);
    EXPECT_EQ(second.modelPath, "Monster/Monster59.bmd");
    EXPECT_TRUE(second.partPaths.empty());
    EXPECT_TRUE(second.attachments.empty());
    EXPECT_TRUE(second.boneSprites.empty());
    EXPECT_FALSE(second.showGuildMark);
    EXPECT_EQ(second.position, frame.models[0].position);

    g.actors[40].monsterIndex = 76;  // any other monster: one body
    g.fillScene(frame);
    EXPECT_EQ(frame.models.size(), 1u);
}

TEST(SceneFill, GroundItemsDropHopAndSparkleWhereTheyAreDrawn) {
    GameRig rig;
    Game& g = rig.game;
    g.stepClock = 10.0;
    g.interpolate = false;  // the drawn moment is the step clock
    WorldState& world = rig.session.world;
    GroundItem money;
    money.id = 1;
    money.x = 10;
    money.y = 12;
    money.money = 1;
    // Money gets the same index as the ordinary items, so that the check for 463 below proves the
    // money flag wins over the index.
    money.item.index = 5;
    GroundItem fresh;
    fresh.id = 2;
    fresh.x = 11;
    fresh.y = 12;
    fresh.item.index = 5;
    fresh.isNew = 1;
    // The items differ from here on only by id, by isNew and by the note for id 4, so any
    // difference in height comes from those.
    GroundItem old = fresh;
    old.id = 3;
    old.isNew = 0;
    GroundItem refused = old;
    refused.id = 4;
    for (const GroundItem& item : {money, fresh, old, refused}) world.groundItems[item.id] = item;
    // The note holds the clock time at which the refused pickup began. It equals the step clock
    // here, so the hop stands at tick 0.
    g.fullBagNotes[4] = 10.0;

    gfx::SceneFrame frame;
    g.fillScene(frame);
    ASSERT_EQ(frame.groundItems.size(), 4u);
    ASSERT_EQ(frame.shiningItems.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(frame.shiningItems[i].itemId, static_cast<int32_t>(i + 1));
        // The sparkle record must match the drawn pose exactly, also while an item is falling or
        // hopping, or the sparkles would part from the item.
        EXPECT_EQ(frame.shiningItems[i].position, frame.groundItems[i].position);
        EXPECT_EQ(frame.shiningItems[i].angles, frame.groundItems[i].angles);
    }
    // Money is drawn as item 463, the item models counting from 505.
    EXPECT_EQ(frame.groundItems[0].auraModel, 505 + 463);
    EXPECT_EQ(frame.groundItems[1].auraModel, 505 + 5);
    EXPECT_EQ(frame.groundItems[0].position.x, 1050);
    EXPECT_EQ(frame.groundItems[0].position.y, 1250);

    // The pose is looked up by model id, which is the item index plus 505.
    const float rest = client::groundItemPose(505 + 5).restHeight;
    EXPECT_GT(frame.groundItems[1].position.z, rest + 50);  // a new drop starts high
    EXPECT_FLOAT_EQ(frame.groundItems[2].position.z, rest);  // an old one rests
    EXPECT_FLOAT_EQ(frame.groundItems[3].position.z, 3);     // the hop starts at 3

    // Ticks last 0.04 and are counted whole. The extra half tick keeps rounding from turning nine
    // into eight, and nine ticks is the top of the hop, 237.
    g.stepClock = 10.0 + 9.5 * 0.04;  // nine whole ticks
    g.fillScene(frame);
    EXPECT_FLOAT_EQ(frame.groundItems[3].position.z, 237);
    // Five seconds are 125 ticks, far beyond the 18 after which a hop has landed.
    g.stepClock = 15.0;
    g.fillScene(frame);
    EXPECT_FLOAT_EQ(frame.groundItems[1].position.z, rest);  // landed
    EXPECT_FLOAT_EQ(frame.groundItems[3].position.z, rest);  // hopped back
    EXPECT_EQ(frame.groundItems[3].angles, frame.groundItems[2].angles);

    world.groundItems.erase(4);
    g.fillScene(frame);
    EXPECT_EQ(frame.shiningItems.size(), 3u);
    // The same -1 that dropArc gives after landing: no hop height applies, and the item lies at
    // its rest height.
    EXPECT_FLOAT_EQ(g.dropHeight(4, rest), -1);
}

// Every item on the ground sparkles where it lies, and carries the model id
// that finds its bright mesh in the item glow table (its icon's and its
// hand's): a blade of model 510 shines its second mesh, money has its own.
TEST(SceneFill, GroundItemsSparkleAndCarryTheirBrightMeshId) {
    GameRig rig;
    Game& g = rig.game;
    g.interpolate = false;
    WorldState& world = rig.session.world;
    GroundItem blade;
    blade.id = 1;
    blade.x = 10;
    blade.y = 12;
    blade.item.index = 5;
    GroundItem money = blade;
    money.id = 2;
    money.x = 11;
    money.money = 1;
    GroundItem plain = blade;
    plain.id = 3;
    plain.x = 12;
    plain.item.index = 3;
    for (const GroundItem& item : {blade, money, plain}) world.groundItems[item.id] = item;

    gfx::SceneFrame frame;
    // The record must be gone after the fill; if it were kept, the count below would be four and
    // each index would be off by one.
    frame.shiningItems.push_back({99, {}, {}});  // a stale record of the last frame
    g.fillScene(frame);
    ASSERT_EQ(frame.groundItems.size(), 3u);
    EXPECT_EQ(frame.groundItems[0].glowId, 510);
    // 505 + 463, the money model, although this item was copied from the blade and still has index
    // 5.
    EXPECT_EQ(frame.groundItems[1].glowId, 968);
    EXPECT_EQ(frame.groundItems[2].glowId, 508);
    // Meshes count from 0, so 1 is the second mesh.
    EXPECT_EQ(gfx::itemGlowMode(frame.groundItems[0].glowId, 0, 5).brightMesh, 1);
    ASSERT_EQ(frame.shiningItems.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(frame.shiningItems[i].itemId, static_cast<int32_t>(i + 1));
        EXPECT_EQ(frame.shiningItems[i].position, frame.groundItems[i].position);
        EXPECT_EQ(frame.shiningItems[i].angles, frame.groundItems[i].angles);
    }
}

// A dropped piece lies as its model's ground pose says: the armour of the
// higher model ranges is lowered into the ground by its own lift.
TEST(SceneFill, GroundItemsKeepTheirPoseLiftAndScale) {
    struct Case {
        int32_t code;
        float lift, scale;
    };
    // The codes stand for models 510, 729, 805 and 605. Lift and scale vary on their own: two
    // codes are lowered at the usual scale, and 605 is smaller without any lift.
    for (const Case& c : {Case{5, 0.0f, 0.8f}, Case{224, -160.0f, 0.8f}, Case{300, -50.0f, 0.8f},
                          Case{100, 0.0f, 0.7f}}) {
        SCOPED_TRACE(c.code);
        GameRig rig;
        GroundItem item;
        item.id = 1;
        item.x = 10;
        item.y = 12;
        item.item.index = c.code;
        rig.session.world.groundItems[item.id] = item;
        gfx::SceneFrame frame;
        rig.game.fillScene(frame);
        ASSERT_EQ(frame.groundItems.size(), 1u);
        EXPECT_FLOAT_EQ(frame.groundItems[0].lift, c.lift);
        EXPECT_FLOAT_EQ(frame.groundItems[0].scale, c.scale);
    }
}

TEST(SceneFill, GroundItemsTakeTheirLevelVariantFolderAndSetTier) {
    GameRig rig;
    Game& g = rig.game;
    // The table is keyed by model id. The item's own model is at 505 plus its index, while the
    // level variants sit at ids of their own, 1057 and 1058.
    rig.catalog.modelTable[505 + 460] = "Item/Esfera.bmd";
    rig.catalog.modelTable[1057] = "Item/EsferaClara.bmd";
    rig.catalog.modelTable[1058] = "Item/EsferaEscura.bmd";
    rig.catalog.modelTable[505 + 416] = "Player/Ajudante.bmd";
    struct Case {
        const char* what;
        int32_t code;
        int16_t level;
        int32_t set;
        const char* path;
        const char* folder;
        int32_t aura;
        bool ancient;
    };
    // The level picks the model before anything else is derived, so the aura id follows the
    // variant: 1057 at +0, but 965, the item's own, at +7. For the set, only the low two bits
    // count, and only as 1 or 2: 2 | 4 is 6, whose low bits are 2, so it is a set, while 3 and 4
    // are not.
    const Case cases[] = {
        {"+0 sphere: its first variant", 460, 0, 0, "Item/EsferaClara.bmd", "", 1057, false},
        {"+2 sphere: its second variant", 460, 2, 0, "Item/EsferaEscura.bmd", "", 1058, false},
        {"+7 sphere: the item's own model", 460, 7, 0, "Item/Esfera.bmd", "", 965, false},
        {"a model whose textures live in another folder", 416, 0, 0, "Player/Ajudante.bmd", "Item", 921, false},
        {"set tier 1", 460, 7, 1, "Item/Esfera.bmd", "", 965, true},
        {"set tier 2 with an option step", 460, 7, 2 | 4, "Item/Esfera.bmd", "", 965, true},
        {"tier 3 is no set", 460, 7, 3, "Item/Esfera.bmd", "", 965, false},
        {"an option step alone is no set", 460, 7, 4, "Item/Esfera.bmd", "", 965, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GroundItem item;
        item.id = 1;
        item.x = 10;
        item.y = 12;
        item.item.index = c.code;
        item.item.level = c.level;
        item.item.set = c.set;
        // The whole map is replaced, so each case draws just its own item although the rig is
        // shared.
        rig.session.world.groundItems = {{1, item}};
        gfx::SceneFrame frame;
        g.fillScene(frame);
        ASSERT_EQ(frame.groundItems.size(), 1u);
        const gfx::GroundItemDraw& d = frame.groundItems[0];
        EXPECT_EQ(d.modelPath, c.path);
        EXPECT_EQ(d.textureFolder, c.folder);
        EXPECT_EQ(d.auraModel, c.aura);
        EXPECT_EQ(d.level, c.level);
        EXPECT_EQ(d.ancient, c.ancient);
    }
}

TEST(SceneFill, FlaresFadeOverTheirTime) {
    GameRig rig;
    Game& g = rig.game;
    g.stepClock = 10.0;
    g.interpolate = false;
    g.loadedMap.flares.push_back({100, 200, 300, 12.0, 1.0});  // starts ahead of the clock
    g.loadedMap.flares.push_back({0, 0, 0, 8.0, 1.0});         // over

    gfx::SceneFrame frame;
    g.fillScene(frame);
    // A flare that is over stays in the frame with alpha 0; filling doesn't remove it from the
    // list.
    ASSERT_EQ(frame.flares.size(), 2u);
    EXPECT_FLOAT_EQ(frame.flares[0].size, 54);
    // Alpha is held between 0 and 1. This flare's age is -2 seconds and it shows at full strength,
    // not above it; the other is 2 seconds old with a duration of 1 and stops at 0.
    EXPECT_FLOAT_EQ(frame.flares[0].color[3], 1);
    EXPECT_EQ(frame.flares[0].position, (gfx::V3{100, 200, 300}));
    EXPECT_FLOAT_EQ(frame.flares[1].color[3], 0);
}

TEST(SceneFill, ObjectHighlightsPassOnlyWhileTheyBelongToTheMap) {
    GameRig rig;
    Game& g = rig.game;
    g.mapNumber = 2;
    // The highlights run parallel to the placed objects, one value for each, so both lists need
    // the same length.
    g.world.placed.resize(2);
    g.loadedMap.objectFocus.map = 2;
    g.loadedMap.objectFocus.highlight = {0.1f, 0.5f};
    gfx::SceneFrame frame;
    g.fillScene(frame);
    EXPECT_EQ(frame.objectLightOffset, (std::vector<float>{0.1f, 0.5f}));
    g.loadedMap.objectFocus.map = 3;  // left from another map
    g.fillScene(frame);
    EXPECT_TRUE(frame.objectLightOffset.empty());
    // The map is right again, so only the length can reject the values now. A list that is too
    // short is dropped whole, not passed on in part.
    g.loadedMap.objectFocus.map = 2;
    g.world.placed.resize(3);  // one value short
    g.fillScene(frame);
    EXPECT_TRUE(frame.objectLightOffset.empty());
}

TEST(SceneFill, BuffsOverTheHeadGoToTheFlaresAndTheRingToTheDecals) {
    GameRig rig;
    Game& g = rig.game;
    Actor a = builtActor(8, client::kActorMonster, 10, 10);
    a.stateBits = uint64_t{1} << 41;
    g.actors[8] = a;
    gfx::SceneFrame frame;
    g.fillScene(frame);
    // Six small flares and the large glow of bit 41. They share the list with the map's own
    // flares, of which this rig has none.
    EXPECT_EQ(frame.flares.size(), 7u);
    ASSERT_EQ(frame.decals.size(), 1u);
    EXPECT_EQ(frame.decals[0].texture, "Effect/Magic_Ground2.jpg");
    EXPECT_FLOAT_EQ(frame.decals[0].heightBias, 5);

    // The state bits stay set, so it is the dead flag alone that hides the visuals. The reused
    // frame also shows that flares and decals are emptied on each fill.
    g.actors[8].dead = true;  // the dead show no state visuals
    g.fillScene(frame);
    EXPECT_TRUE(frame.flares.empty());
    EXPECT_TRUE(frame.decals.empty());
}

// An item lands; the server takes it off the ground and later gives its id
// to an item just dropped. Nobody pointed at the ground meanwhile (the
// pointer over a window, a locked target): the new item still falls and
// tumbles as a fresh drop, not lying still from the first frame.
TEST(GameScene, AGroundIdGivenAgainStartsTheNewItemsOwnDrop) {
    GameRig rig;
    ASSERT_TRUE(rig.enterFlatWorld(100, 100));
    Game& g = rig.game;
    // Builds the frame for one item on the ground. The top bit of the id's high byte marks a new
    // drop and is not part of the id: 9 is sent as 0x80 0x09. The item lies at 102, 100, two tiles
    // from the player.
    const auto dropped = [](uint16_t id) {
        test::Bytes b;
        b.u8(0x20).u8(1).u8(static_cast<uint8_t>((id >> 8) | 0x80)).u8(static_cast<uint8_t>(id)).u8(102).u8(100);
        b.u8(1).u8(0).u8(20).u8(0).u8(0);
        return test::c2Frame(b);
    };
    // Fills a new frame and returns the angles of the one item in it. The count is an EXPECT
    // because ASSERT can't be used in a function that returns a value, so an empty list has to be
    // handled before index 0 is read.
    const auto drawn = [&g] {
        gfx::SceneFrame frame;
        g.fillScene(frame);
        EXPECT_EQ(frame.groundItems.size(), 1u);
        return frame.groundItems.empty() ? gfx::V3{} : frame.groundItems[0].angles;
    };
    rig.serverSends(dropped(9));
    rig.steps(1);
    const gfx::V3 falling = drawn();
    rig.steps(100);
    const gfx::V3 landed = drawn();
    // Without this difference the last check would prove nothing, since a landed item would then
    // look like a falling one.
    ASSERT_NE(falling, landed) << "a fresh drop tumbles, a landed one lies still";

    // The removal names the plain id 9, without the mark. Nothing is drawn between it and the next
    // drop, so forgetting the old drop can't depend on a fill that sees the id gone.
    rig.serverSends(test::c2Frame(test::Bytes().u8(0x21).u8(1).u16be(9)));
    rig.steps(1);
    rig.serverSends(dropped(9));
    rig.steps(1);
    // Exact equality works because both drops are drawn one step after they arrive, at the same
    // point of the tumble.
    EXPECT_EQ(drawn(), falling);
}

}  // namespace
}  // namespace ovira
