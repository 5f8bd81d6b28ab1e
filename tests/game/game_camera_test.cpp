// The game's camera questions on a flat map (no height data: the ground is
// at z 0) seen by a fixed orbit camera: the drawn camera between steps,
// projection, the pick ray, the pick order of actors and ground items, the
// locked target, the view test of actors and the zoom limits.
#include <gtest/gtest.h>

#include <cmath>

#include "game/game.h"
#include "game/picking.h"
#include "support/jogo_teste.h"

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
constexpr float kCentre = kTile * 100.0f + 50.0f;

// An orbit camera over the centre of tile 128, 128 on a map without heights.
void lookAtTile(Game& g) {
    g.camera.freeMode = false;
    g.camera.target = {kCentre, kCentre, 0};
    g.camera.yaw = -45;
    g.camera.pitch = 41;
    g.camera.distance = 1720;
    g.camera.fov = 30;
    g.camera.nearPlane = 20;
    g.camera.farPlane = 5000;
    g.mapNumber = 1;
}

// The pixel under which a world point is drawn.
void pixelOf(const Game& g, gfx::V3 point, float& x, float& y) {
    ASSERT_TRUE(client::projectToScreen(g.camera, point, kWidth, kHeight, x, y));
}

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
    for (int dx : {-3, 0, 2}) {
        for (int dy : {-2, 0, 4}) {
            SCOPED_TRACE(::testing::Message() << dx << "," << dy);
            const gfx::V3 centre((kTile + dx) * 100.0f + 50.0f, (kTile + dy) * 100.0f + 50.0f, 0);
            pixelOf(g, centre, x, y);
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
    const gfx::V3 away = gfx::normalize(gfx::V3(kCentre, kCentre, 0) - g.camera.eye());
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
        int32_t picked;
    };
    constexpr int32_t kMonster = 30, kPlayer = 40, kItem = 7;
    const Case cases[] = {
        {"monster before player", false, false, false, kMonster},
        // With the modifier the order is items, others, monsters, players.
        {"modifier: monster still before player", true, false, false, kMonster},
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
        player.x += 20;
        player.y -= 20;
        g.actors[kMonster] = monster;
        g.actors[kPlayer] = player;
        // The hero, far away, of class 2 with skill 27 selected in slot 4.
        rig.session.world.heroId = 1;
        Actor hero = test::actorOnTile(1, client::kActorPlayer, kTile + 30, kTile + 30);
        hero.appearance.cls = 2;
        g.actors[1] = hero;
        g.attack.selectedSkillSlot = 4;
        rig.session.world.skills = {{4, c.playerFirstSkill ? 27 : 29, 1}};
        if (c.withItem) {
            GroundItem item;
            item.id = kItem;
            item.x = kTile;
            item.y = kTile;
            rig.session.world.groundItems[kItem] = item;
        }
        g.inputFold.modifierHeld = c.modifier;
        const PickTarget t = pickAtPoint(g, {kCentre, kCentre, 0});
        EXPECT_EQ(t.id, c.picked);
        EXPECT_EQ(t.kind, c.picked == kItem ? 3 : 2);
        EXPECT_EQ(t.tileX, kTile);
    }
}

TEST(GameCamera, ItemsUnderAWindowItemAreNotPickedAndGoneDropsAreForgotten) {
    GameRig rig;
    Game& g = rig.game;
    lookAtTile(g);
    GroundItem item;
    item.id = 7;
    item.x = item.y = kTile;
    rig.session.world.groundItems[7] = item;
    g.drops[7] = {};
    g.drops[8] = {};  // no longer on the ground
    EXPECT_EQ(pickAtPoint(g, {kCentre, kCentre, 0}), (PickTarget{3, kTile, kTile, 7}));
    EXPECT_EQ(g.drops.count(7), 1u);
    EXPECT_EQ(g.drops.count(8), 0u);
    g.inputFold.overWindowItem = true;
    EXPECT_EQ(pickAtPoint(g, {kCentre, kCentre, 0}).kind, 1);
}

TEST(GameCamera, HoverKeepsTheLockedTargetUnlessTheModifierIsHeld) {
    GameRig rig;
    Game& g = rig.game;
    lookAtTile(g);
    g.actors[30] = test::actorOnTile(30, client::kActorMonster, kTile, kTile);
    g.actors[50] = test::actorOnTile(50, client::kActorMonster, kTile + 20, kTile + 20);
    g.attack.lockedTarget = 50;
    const float mid = kWidth / 2.0f, midY = kHeight / 2.0f;
    EXPECT_EQ(g.hoverTarget(g.camera, mid, midY, kWidth, kHeight), (PickTarget{2, kTile + 20, kTile + 20, 50}));
    g.inputFold.modifierHeld = true;
    EXPECT_EQ(g.hoverTarget(g.camera, mid, midY, kWidth, kHeight).id, 30);
    // A held button in the view keeps the lock whatever the modifier says.
    g.walk.cursor.held = g.walk.cursor.inView = true;
    EXPECT_EQ(g.hoverTarget(g.camera, mid, midY, kWidth, kHeight).id, 50);
    g.attack.lockedTarget = 99;  // an actor that is gone
    EXPECT_EQ(g.hoverTarget(g.camera, mid, midY, kWidth, kHeight), PickTarget{});
}

TEST(GameCamera, ZoomStopsAtItsLimitsAndTheFixedEyeNeitherZoomsNorTurns) {
    GameRig rig;
    Game& g = rig.game;
    g.camera.freeMode = false;
    g.camera.distance = 3000;
    g.zoomCamera(0.2f);
    EXPECT_EQ(g.camera.distance, 3200.0f);
    g.camera.distance = 700;
    g.zoomCamera(-0.5f);
    EXPECT_EQ(g.camera.distance, 600.0f);
    g.zoomCamera(0.5f);
    EXPECT_EQ(g.camera.distance, 900.0f);
    g.rotateCamera(30);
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
    g.prevCamera = g.camera;
    g.prevCamera.target = {1000, 1000, 0};
    g.prevCamera.farPlane = 2000;
    g.prevCamera.freeAngles = {0, 0, 350};
    g.camera.target = {1100, 1000, 0};
    g.camera.farPlane = 3000;
    g.camera.freeAngles = {0, 0, 10};
    g.camera.yaw = 12;
    g.prevValid = true;
    g.stepAccumulator = 0.01;  // a quarter of a step
    gfx::Camera c = g.drawCamera();
    EXPECT_NEAR(c.target.x, 1025.0f, 1e-3);
    EXPECT_NEAR(c.farPlane, 2250.0f, 1e-3);
    EXPECT_NEAR(c.freeAngles.z, 355.0f, 1e-3);  // the short way round
    EXPECT_EQ(c.yaw, 12.0f);

    g.camera.target = {1300, 1000, 0};  // more than 200 away: a cut
    EXPECT_EQ(g.drawCamera().target.x, 1300.0f);
    g.camera.target = {1100, 1000, 0};
    g.interpolate = false;
    EXPECT_EQ(g.drawCamera().target.x, 1100.0f);
}

TEST(GameCamera, ActorsOutsideTheViewAreNotVisibleButTheHeroAlwaysIs) {
    GameRig rig;
    Game& g = rig.game;
    lookAtTile(g);
    rig.session.world.heroId = 1;
    g.actors[1] = test::actorOnTile(1, client::kActorPlayer, kTile + 100, kTile);
    g.actors[2] = test::actorOnTile(2, client::kActorMonster, kTile, kTile);
    g.actors[3] = test::actorOnTile(3, client::kActorMonster, kTile + 100, kTile);
    EXPECT_TRUE(g.actorVisible(g.actors[1]));
    EXPECT_TRUE(g.actorVisible(g.actors[2]));
    EXPECT_FALSE(g.actorVisible(g.actors[3]));
}

}  // namespace
}  // namespace ovira
