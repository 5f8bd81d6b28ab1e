// The game's camera questions on a flat map (no height data: the ground is
// at z 0) seen by a fixed orbit camera: the drawn camera between steps,
// projection, the pick ray, the pick order of actors and ground items, the
// locked target, the view test of actors and the zoom limits.
#include <gtest/gtest.h>

#include <cmath>

#include "game/blend.h"
#include "game/game.h"
#include "game/game_rules.h"
#include "game/siege_state.h"
#include "game/picking.h"
#include "support/game_rig.h"

namespace ovira {
namespace {

using client::Actor;
using client::Game;
using client::PickTarget;
using test::GameRig;

constexpr int kWidth = 800;
constexpr int kHeight = 600;
// The tile the camera looks at, and its centre.
constexpr int32_t kTile = 128;
// Tiles are 100 world units wide, so a tile's centre lies at tile * 100 + 50, here 128 * 100 + 50
// = 12850. Actors and cameras use these units, ground items use tile numbers.
constexpr float kCentre = kTile * 100.0f + 50.0f;

// An orbit camera over the centre of tile 128, 128 on a map without heights.
void lookAtTile(Game& g) {
    g.camera.freeMode = false;
    g.camera.target = {kCentre, kCentre, 0};
    // With this yaw the eye stands on the +x, -y side of the target. Tests that want something
    // nearer to the eye therefore shift it by +x and -y.
    g.camera.yaw = -45;
    g.camera.pitch = 41;
    g.camera.distance = 1720;
    g.camera.fov = 30;
    g.camera.nearPlane = 20;
    g.camera.farPlane = 5000;
    // A test that depends on a map's own rules has to set its map number after this call, or it is
    // put back to 1.
    g.mapNumber = 1;
}

// The pixel under which a world point is drawn.
void pixelOf(const Game& g, gfx::V3 point, float& x, float& y) {
    // ASSERT_TRUE needs a function returning void, so the pixel comes back through the references.
    // A failure leaves this helper only: the caller goes on with whatever x and y held before.
    ASSERT_TRUE(client::projectToScreen(g.camera, point, kWidth, kHeight, x, y));
}

// Projects the point and picks through its pixel, so the camera must be set up first. The ray runs
// on past the point, and whatever stands along it can be the answer.
PickTarget pickAtPoint(Game& g, gfx::V3 point) {
    float x = 0, y = 0;
    pixelOf(g, point, x, y);
    return g.pickAt(g.camera, x, y, kWidth, kHeight);
}

TEST(GameCamera, TheProjectedTileCentrePicksBackItsTile) {
    GameRig rig;
    Game& g = rig.game;
    lookAtTile(g);
    float x = 0, y = 0;
    pixelOf(g, {kCentre, kCentre, 0}, x, y);
    EXPECT_NEAR(x, kWidth / 2.0f, 0.01f);  // the target is drawn in the middle
    EXPECT_NEAR(y, kHeight / 2.0f, 0.01f);
    // The offsets differ between the axes, so swapped x and y would show. For dx -3 and dy 4 the
    // centre is (12550, 13250) and the pick must name tile 125, 132.
    for (int dx : {-3, 0, 2}) {
        for (int dy : {-2, 0, 4}) {
            SCOPED_TRACE(::testing::Message() << dx << "," << dy);
            const gfx::V3 centre((kTile + dx) * 100.0f + 50.0f, (kTile + dy) * 100.0f + 50.0f, 0);
            pixelOf(g, centre, x, y);
            // A target reads kind, tile x, tile y, id. Kind 1 is the ground, which carries id 0.
            EXPECT_EQ(g.pickGround(g.camera, x, y, kWidth, kHeight), (PickTarget{1, kTile + dx, kTile + dy, 0}));
            // Nothing else under the pointer: the ground answers pickAt too.
            EXPECT_EQ(g.pickAt(g.camera, x, y, kWidth, kHeight), (PickTarget{1, kTile + dx, kTile + dy, 0}));
        }
    }
}

TEST(GameCamera, TheSkyPicksNothing) {
    GameRig rig;
    Game& g = rig.game;
    lookAtTile(g);
    // The raised target keeps the eye above the ground: at pitch -10 it sits about 1720 * sin 10 =
    // 299 lower, near z 1700. With the target left at z 0 the eye would be under the map and its
    // upward ray would cross the ground.
    g.camera.target.z = 2000;
    g.camera.pitch = -10;  // the eye below the target: it looks upwards
    EXPECT_EQ(g.pickGround(g.camera, kWidth / 2.0f, kHeight / 2.0f, kWidth, kHeight), PickTarget{});
    EXPECT_EQ(g.pickAt(g.camera, kWidth / 2.0f, kHeight / 2.0f, kWidth, kHeight), PickTarget{});
}

TEST(GameCamera, OfTwoMonstersTheNearerToTheEyeIsPicked) {
    GameRig rig;
    Game& g = rig.game;
    lookAtTile(g);
    // Both stand under the ray through a point 100 above the target; the
    // far one has the lower id, so id order would pick it.
    Actor nearOne = test::actorOnTile(20, client::kActorMonster, kTile, kTile);
    Actor farOne = nearOne;
    farOne.id = 10;
    // From the eye to the target, that is, the direction in which things get farther away. It also
    // points down, so the next lines divide by its horizontal length to make the shift exactly 50
    // along the ground.
    const gfx::V3 away = gfx::normalize(gfx::V3(kCentre, kCentre, 0) - g.camera.eye());
    // The shift is about -35 in x and +35 in y, which leaves the far monster on the same tile. The
    // two then differ in distance and id, not in the tile reported.
    farOne.x += away.x / std::hypot(away.x, away.y) * 50.0f;
    farOne.y += away.y / std::hypot(away.x, away.y) * 50.0f;
    g.actors[20] = nearOne;
    g.actors[10] = farOne;
    EXPECT_EQ(pickAtPoint(g, {kCentre, kCentre, 100}), (PickTarget{2, kTile, kTile, 20}));

    // A dead one is looked through.
    g.actors[20].dead = true;
    EXPECT_EQ(pickAtPoint(g, {kCentre, kCentre, 100}).id, 10);
}

TEST(GameCamera, CategoryOrderOfMonstersPlayersAndGroundItems) {
    struct Case {
        const char* what;
        bool modifier;
        bool playerFirstSkill;
        bool withItem;
        // The id expected to win. The three ids differ, so the id alone tells which category was
        // picked.
        int32_t picked;
    };
    constexpr int32_t kMonster = 30, kPlayer = 40, kItem = 7;
    const Case cases[] = {
        {"monster before player", false, false, false, kMonster},
        // With the modifier held a player under the pointer wins over a
        // monster: items, others, players, monsters.
        {"modifier: player before monster", true, false, false, kPlayer},
        {"player-first skill", false, true, false, kPlayer},
        {"monster before item", false, false, true, kMonster},
        {"modifier: item first", true, false, true, kItem},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameRig rig;
        Game& g = rig.game;
        lookAtTile(g);
        // The player stands nearer to the eye than the monster.
        Actor monster = test::actorOnTile(kMonster, client::kActorMonster, kTile, kTile);
        Actor player = test::actorOnTile(kPlayer, client::kActorPlayer, kTile, kTile);
        // Towards the eye. The first case still expects the monster, which shows that the category
        // is decided before the distance.
        player.x += 20;
        player.y -= 20;
        g.actors[kMonster] = monster;
        g.actors[kPlayer] = player;
        // The hero, far away, of class 2 with skill 27 selected in slot 4.
        rig.session.world.heroId = 1;
        Actor hero = test::actorOnTile(1, client::kActorPlayer, kTile + 30, kTile + 30);
        // The player-first case differs from the plain one by the skill number alone: 27 instead
        // of 29 in the same selected slot, with the same class.
        hero.appearance.cls = 2;
        g.actors[1] = hero;
        g.worldLife.selectedSkillSlot = 4;
        rig.session.world.skills = {{4, c.playerFirstSkill ? 27 : 29, 1}};
        if (c.withItem) {
            GroundItem item;
            item.id = kItem;
            // Ground items are placed by tile number, unlike actors, whose x and y are world
            // units.
            item.x = kTile;
            item.y = kTile;
            rig.session.world.groundItems[kItem] = item;
        }
        g.altHeld = c.modifier;
        // Aimed at the ground point itself, so that the ray meets the item lying there as well as
        // both actors.
        const PickTarget t = pickAtPoint(g, {kCentre, kCentre, 0});
        EXPECT_EQ(t.id, c.picked);
        // Kind 3 is a ground item. Monsters and players share kind 2 and are told apart by their
        // id.
        EXPECT_EQ(t.kind, c.picked == kItem ? 3 : 2);
        EXPECT_EQ(t.tileX, kTile);
    }
}

TEST(GameCamera, ItemsUnderAWindowItemAreNotPicked) {
    GameRig rig;
    Game& g = rig.game;
    lookAtTile(g);
    GroundItem item;
    item.id = 7;
    item.x = item.y = kTile;
    rig.session.world.groundItems[7] = item;
    EXPECT_EQ(pickAtPoint(g, {kCentre, kCentre, 0}), (PickTarget{3, kTile, kTile, 7}));
    g.worldLife.inputFold.overWindowItem = true;
    // With the flag set the item is passed over and the pick falls through to the ground beneath
    // it.
    EXPECT_EQ(pickAtPoint(g, {kCentre, kCentre, 0}).kind, 1);
}

TEST(GameCamera, HoverKeepsTheLockedTargetUnlessTheModifierIsHeld) {
    GameRig rig;
    Game& g = rig.game;
    lookAtTile(g);
    g.actors[30] = test::actorOnTile(30, client::kActorMonster, kTile, kTile);
    // Twenty tiles from the pointer, so an answer naming this monster can come from the lock
    // alone, while monster 30 stands under the middle of the view.
    g.actors[50] = test::actorOnTile(50, client::kActorMonster, kTile + 20, kTile + 20);
    g.mapLife.lockedTarget = 50;
    const float mid = kWidth / 2.0f, midY = kHeight / 2.0f;
    // The answer carries the locked actor's own tile, 148, 148, and not the tile under the
    // pointer.
    EXPECT_EQ(g.hoverTarget(g.camera, mid, midY, kWidth, kHeight), (PickTarget{2, kTile + 20, kTile + 20, 50}));
    g.altHeld = true;
    EXPECT_EQ(g.hoverTarget(g.camera, mid, midY, kWidth, kHeight).id, 30);
    // A held button in the view keeps the lock whatever the modifier says.
    g.walk.cursor.held = g.walk.cursor.inView = true;
    EXPECT_EQ(g.hoverTarget(g.camera, mid, midY, kWidth, kHeight).id, 50);
    g.mapLife.lockedTarget = 99;  // an actor that is gone
    // A lock on a missing actor gives the empty target; it does not fall back to monster 30 under
    // the pointer.
    EXPECT_EQ(g.hoverTarget(g.camera, mid, midY, kWidth, kHeight), PickTarget{});
}

TEST(GameCamera, ZoomStopsAtItsLimitsAndTheFixedEyeNeitherZoomsNorTurns) {
    GameRig rig;
    Game& g = rig.game;
    g.camera.freeMode = false;
    g.camera.distance = 3000;
    // A step of 0.2 from 3000 would give 3600, so the upper limit of 3200 holds. Below, 700 halved
    // would be 350 and stops at 600, and from there 0.5 gives 600 * 1.5 = 900.
    g.zoomCamera(0.2f);
    EXPECT_EQ(g.camera.distance, 3200.0f);
    g.camera.distance = 700;
    g.zoomCamera(-0.5f);
    EXPECT_EQ(g.camera.distance, 600.0f);
    g.zoomCamera(0.5f);
    EXPECT_EQ(g.camera.distance, 900.0f);
    g.rotateCamera(30);
    // The yaw is not set in this test, so the number rests on a starting yaw of -45: -45 + 30 =
    // -15.
    EXPECT_EQ(g.camera.yaw, -15.0f);

    g.camera.freeMode = true;
    g.zoomCamera(0.5f);
    g.rotateCamera(30);
    EXPECT_EQ(g.camera.distance, 900.0f);
    EXPECT_EQ(g.camera.yaw, -15.0f);
}

TEST(GameCamera, APointAtClipW0001CountsAsBehindTheEye) {
    gfx::Camera c;
    c.freeMode = false;
    c.target = {-1000, 0, 0};
    c.yaw = 0;
    c.pitch = 0;
    c.distance = 1000;  // the eye at the origin, looking along -x
    // Nearer than both tested points, so the near plane cannot be what turns the first one away.
    // Looking along -x from the origin, w is -x: 0.001 is refused, 0.0011 passes, and x = 5 lies
    // behind the eye.
    c.nearPlane = 0.0001f;
    float x = 0, y = 0;
    EXPECT_FALSE(client::projectToScreen(c, {-0.001f, 0, 0}, kWidth, kHeight, x, y));
    EXPECT_TRUE(client::projectToScreen(c, {-0.0011f, 0, 0}, kWidth, kHeight, x, y));
    EXPECT_FALSE(client::projectToScreen(c, {5, 0, 0}, kWidth, kHeight, x, y));
}

TEST(GameCamera, DrawnCameraBlendsBetweenStepsUnlessItJumped) {
    GameRig rig;
    Game& g = rig.game;
    g.camera.freeMode = false;
    // Copying the whole camera first makes the two steps equal in every field not changed below.
    g.lastStep.camera = g.camera;
    g.lastStep.camera.target = {1000, 1000, 0};
    g.lastStep.camera.farPlane = 2000;
    g.lastStep.camera.freeAngles = {0, 0, 350};
    g.camera.target = {1100, 1000, 0};
    g.camera.farPlane = 3000;
    g.camera.freeAngles = {0, 0, 10};
    g.camera.yaw = 12;
    g.lastStep.valid = true;
    g.stepAccumulator = 0.01;  // a quarter of a step
    gfx::Camera c = g.drawCamera();
    // A quarter of the way from 1000 to 1100 is 1025, and the far plane goes from 2000 to 2250
    // likewise. The angle from 350 to 10 is 20 degrees the short way, so a quarter adds 5.
    EXPECT_NEAR(c.target.x, 1025.0f, 1e-3);
    EXPECT_NEAR(c.farPlane, 2250.0f, 1e-3);
    EXPECT_NEAR(c.freeAngles.z, 355.0f, 1e-3);  // the short way round
    // The orbit yaw is not blended: the drawn camera takes the current step's value.
    EXPECT_EQ(c.yaw, 12.0f);

    g.camera.target = {1300, 1000, 0};  // more than 200 away: a cut
    EXPECT_EQ(g.drawCamera().target.x, 1300.0f);
    // Back within the blending distance, so that switching interpolation off is the one reason
    // left for showing the current target.
    g.camera.target = {1100, 1000, 0};
    g.interpolate = false;
    EXPECT_EQ(g.drawCamera().target.x, 1100.0f);
}

TEST(GameCamera, ActorsOutsideTheViewAreNotVisibleButTheHeroAlwaysIs) {
    GameRig rig;
    Game& g = rig.game;
    lookAtTile(g);
    rig.session.world.heroId = 1;
    // The hero and monster 3 share a tile 100 tiles off, 10000 units away against a far plane of
    // 5000. Their different answers therefore come from the hero's id, not from the position.
    g.actors[1] = test::actorOnTile(1, client::kActorPlayer, kTile + 100, kTile);
    g.actors[2] = test::actorOnTile(2, client::kActorMonster, kTile, kTile);
    g.actors[3] = test::actorOnTile(3, client::kActorMonster, kTile + 100, kTile);
    EXPECT_TRUE(g.actorVisible(g.actors[1]));
    EXPECT_TRUE(g.actorVisible(g.actors[2]));
    EXPECT_FALSE(g.actorVisible(g.actors[3]));
}

gfx::Placed placedAt(int32_t type, gfx::V3 position) {
    gfx::Placed p;
    p.type = type;
    p.position = position;
    return p;
}

TEST(GameCamera, UsablePlacedObjectsArePickedUnlessTheSiegeLocksThem) {
    struct Case {
        int32_t map, type;
        bool siegeLock;
        bool picked;
    };
    const Case cases[] = {
        {0, 6, false, true},    // a usable object
        {0, 7, false, false},   // scenery
        {30, 84, false, true},
        {30, 84, true, false},  // the castle's objects are locked during the siege
        {30, 77, false, true},  // the gate lever counts for the pick
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.map << "/" << c.type);
        GameRig rig;
        Game& g = rig.game;
        lookAtTile(g);
        g.mapNumber = c.map;
        // The object at the map's origin is out of the way and takes index 0. The tested one gets
        // index 1, which is the id expected in the pick: kind 4 reports the place in this list,
        // not the type.
        g.world.placed = {placedAt(3, {0, 0, 0}), placedAt(c.type, {kCentre, kCentre, 0})};
        siege::of(rig.session.world).objectLock = c.siegeLock;
        const PickTarget t = pickAtPoint(g, {kCentre, kCentre, 0});
        if (c.picked) {
            EXPECT_EQ(t, (PickTarget{4, kTile, kTile, 1}));
        } else {
            // An object that cannot be picked does not block the pointer; the ground behind it
            // answers.
            EXPECT_EQ(t.kind, 1);
        }
    }
}

TEST(GameCamera, ActorsOnApartGroundArePickedOnlyFromIt) {
    for (int32_t heroGround : {0, 4}) {
        SCOPED_TRACE(heroGround);
        GameRig rig;
        Game& g = rig.game;
        lookAtTile(g);
        g.mapNumber = 0;
        // The layer must be filled to its full size before single cells are written. Cells are
        // addressed as row * 256 + column: the monster's is 128 * 256 + 128 = 32896.
        g.world.terrain.layers.layer1.assign(client::kGridCells, 0);
        g.world.terrain.layers.layer1[size_t(kTile) * 256 + kTile] = 4;
        g.world.terrain.layers.layer1[size_t(kTile + 30) * 256 + kTile + 30] = uint8_t(heroGround);
        rig.session.world.heroId = 1;
        g.actors[1] = test::actorOnTile(1, client::kActorPlayer, kTile + 30, kTile + 30);
        g.actors[30] = test::actorOnTile(30, client::kActorMonster, kTile, kTile);
        // The monster stands on ground 4 in both runs. A hero on 0 picks the ground through it, a
        // hero on 4 picks the monster.
        EXPECT_EQ(pickAtPoint(g, {kCentre, kCentre, 0}).kind, heroGround == 4 ? 2 : 1);
    }
}

TEST(GameCamera, ObjectUnderThePointAndTheFocusHighlights) {
    GameRig rig;
    Game& g = rig.game;
    lookAtTile(g);
    g.mapNumber = 0;
    rig.session.world.heroId = 1;
    g.actors[1] = test::actorOnTile(1, client::kActorPlayer, kTile, kTile);
    const gfx::V3 here(kCentre, kCentre, 0);
    const gfx::V3 nearer = here + gfx::V3(40, -40, 0);  // towards the eye
    // The order matters, since the checks below name objects by their index here: 0 and 3 are of
    // type 6, 1 is 145, 2 is 60 and 4 is 7. Number 3 lies 90 tiles away.
    g.world.placed = {placedAt(6, here), placedAt(145, nearer), placedAt(60, here),
                      placedAt(6, {kCentre + 9000, kCentre, 0}), placedAt(7, here)};
    float x = 0, y = 0;
    pixelOf(g, here, x, y);
    // 6 and 145 are both under the point; the one nearer to the eye wins.
    // 60 only shows effects and 7 is not usable.
    EXPECT_EQ(g.objectAtScreen(g.camera, x, y - 20, kWidth, kHeight), 1);
    // Turned into a type that is not usable, the nearer object drops out and index 0 is found
    // behind it. The misses that follow, 31 pixels to the side and 95 above, bound the area that
    // counts.
    g.world.placed[1].type = 7;
    EXPECT_EQ(g.objectAtScreen(g.camera, x, y - 20, kWidth, kHeight), 0);
    EXPECT_EQ(g.objectAtScreen(g.camera, x + 31, y, kWidth, kHeight), -1);
    EXPECT_EQ(g.objectAtScreen(g.camera, x, y - 95, kWidth, kHeight), -1);

    g.focusNearestObject(0);
    // One value per placed object. The object asked for gets 1.5; object 1 gets nothing while its
    // type is 7.
    EXPECT_EQ(g.loadedMap.objectFocus.highlight, (std::vector<float>{1.5f, 0, 0, 0, 0}));
    // The focused object is given by its type, 6, although it was asked for by its index, 0.
    EXPECT_EQ(g.focusedObject(), 6);
    g.world.placed[1].type = 145;
    g.focusNearestObject(-1);
    // With no object asked for, the two usable ones close to the hero glow at 0.2. The far one of
    // type 6 stays at 0, as do types 60 and 7.
    EXPECT_EQ(g.loadedMap.objectFocus.highlight, (std::vector<float>{0.2f, 0.2f, 0, 0, 0}));
    EXPECT_EQ(g.focusedObject(), -1);
    // On the castle map during the siege nothing takes the focus.
    g.mapNumber = 30;
    rig.session.world.apply(test::siegeFlagFrame(true));
    g.focusNearestObject(0);
    EXPECT_EQ(g.loadedMap.objectFocus.highlight.size(), 5u);
    EXPECT_EQ(g.focusedObject(), -1);
}

TEST(GameCamera, PickBoxesAndObjectUse) {
    struct Case {
        int32_t body, monster;
        gfx::V3 min, max;
    };
    // Corners are offsets from the actor's position. Body 380 appears twice: monster number 37
    // gives it a different box, so the body alone does not settle the size.
    const Case cases[] = {
        {320, 0, {-60, -60, 0}, {50, 50, 150}},   {325, 0, {-60, -60, 0}, {50, 50, 80}},
        {358, 0, {-60, -60, 0}, {70, 70, 250}},   {356, 0, {-60, -60, 0}, {100, 100, 150}},
        {379, 0, {-90, -50, 0}, {90, 50, 200}},   {380, 0, {-120, -120, 0}, {100, 100, 300}},
        {497, 0, {-60, -60, 0}, {40, 40, 120}},   {392, 0, {-140, -140, 0}, {140, 140, 300}},
        {485, 0, {-200, -50, -100}, {200, 50, 100}}, {380, 37, {-120, -120, 0}, {200, 150, 280}},
    };
    for (const Case& c : cases) {
        const client::PickBox b = client::actorPickBox(c.body, c.monster);
        EXPECT_EQ(b.min, c.min) << c.body;
        EXPECT_EQ(b.max, c.max) << c.body;
    }
    EXPECT_EQ(client::objectPickBox(0, 1).max, (gfx::V3{150, 150, 500}));
    // The first argument is the map, the second the object type. Type 60 is 160 high on map 1 but
    // 80 on map 2, so a type means nothing without its map.
    EXPECT_EQ(client::objectPickBox(1, 60).max, (gfx::V3{40, 40, 160}));
    EXPECT_EQ(client::objectPickBox(2, 91).max, (gfx::V3{40, 40, 160}));
    EXPECT_EQ(client::objectPickBox(2, 60).max, (gfx::V3{40, 40, 80}));

    EXPECT_EQ(client::objectInteraction(0, 133, false), (client::ObjectInteraction{2, true}));
    EXPECT_EQ(client::objectInteraction(3, 38, false), (client::ObjectInteraction{3, true}));
    EXPECT_EQ(client::objectInteraction(2, 45, false), (client::ObjectInteraction{1, false}));
    // The lever on map 30 has no interaction here although the pick accepts it, so a pick of kind
    // 4 does not promise a use.
    EXPECT_EQ(client::objectInteraction(30, 77, false), client::ObjectInteraction{});
    EXPECT_EQ(client::objectInteraction(4, 6, false), client::ObjectInteraction{});
}

TEST(GameCamera, BlendsTakeTheShortArcAndJumpsShowAtOnce) {
    // The result is not wrapped back below 360: halfway from 350 to 10 is 360, not 0. The other
    // way, a quarter of -20 added to 10 gives 5.
    EXPECT_FLOAT_EQ(client::lerpAngle(350, 10, 0.5f), 360.0f);
    EXPECT_FLOAT_EQ(client::lerpAngle(10, 350, 0.25f), 5.0f);
    const client::PoseSample prev{{0, 0, 0}, 0, true};
    EXPECT_EQ(client::blendPose(prev, {{100, 0, 0}, 90, true}, 0.5f).position, (gfx::V3{50, 0, 0}));
    // A move of 201 is past the 200 limit and shows the new position at once, where 100 was still
    // blended to 50.
    EXPECT_EQ(client::blendPose(prev, {{201, 0, 0}, 90, true}, 0.5f).position, (gfx::V3{201, 0, 0}));
    EXPECT_EQ(client::blendPose({{0, 0, 0}, 0, false}, {{100, 0, 0}, 90, true}, 0.5f).position,
              (gfx::V3{100, 0, 0}));
}

TEST(GameCamera, DrawnPositionBlendsFromTheLastStep) {
    GameRig rig;
    Game& g = rig.game;
    Actor a = test::actorOnTile(3, client::kActorMonster, 10, 10);
    a.prevState.position = {950, 1050, 0};
    a.prevState.valid = true;
    // A step lasts 0.04, so this is half of it: between 950 and the tile centre 1050 the actor is
    // drawn at 1000.
    g.stepAccumulator = 0.02;  // half a step
    EXPECT_EQ(g.drawPosition(a), (gfx::V3{1000, 1050, 0}));
    a.prevState.valid = false;  // taken on another map
    EXPECT_EQ(g.drawPosition(a), a.position());
    a.prevState.valid = true;
    // 350 units from the current position, past the distance that is still blended, although the
    // earlier sample is valid again.
    a.prevState.position = {700, 1050, 0};  // a jump
    EXPECT_EQ(g.drawPosition(a), a.position());
}

}  // namespace
}  // namespace ovira
