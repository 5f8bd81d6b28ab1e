// The game's side of the world camera: the camera and positions of the frame
// being drawn, projection to the window, what lies under the mouse, the
// focus of usable placed objects, and turning and zooming the orbit camera.
#include <algorithm>
#include <cmath>
#include <limits>

#include "game/blend.h"
#include "game/game.h"
#include "game/game_rules.h"
#include "game/siege_state.h"
#include "gfx/scene/object_rules.h"
#include "gfx/scene/scene_rules.h"

namespace ovira::client {

namespace {

// Farther than this between two steps is a cut, not a camera movement.
constexpr float kCameraJumpSq = 200.0f * 200.0f;
// The ray is sampled at most 750 times (30000 / 40). Twelve halvings then shrink the 40-unit
// bracket to 40 / 4096, about 0.01 units.
constexpr float kGroundMarchStep = 40.0f;
constexpr float kGroundMarchEnd = 30000.0f;
constexpr int kGroundRefinements = 12;
constexpr float kGroundItemHalf = 30.0f;
constexpr float kActorViewRadius = 400.0f;
constexpr float kZoomMin = 600.0f;
constexpr float kZoomMax = 3200.0f;
// Monster indexes that cannot be picked (traps and other scenery monsters).
constexpr int32_t kUnpickableFirst = 100;
// Both ends are inclusive: 100 and 110 themselves are skipped as well.
constexpr int32_t kUnpickableLast = 110;
// Skills that aim at players first for the classes 0 and 2.
constexpr int32_t kPlayerFirstSkillFirst = 26;
constexpr int32_t kPlayerFirstSkillLast = 28;

// Squared to save the root, so limits compared with it must be squared too, as kCameraJumpSq is.
float distanceSq(gfx::V3 a, gfx::V3 b) {
    const gfx::V3 d = a - b;
    return gfx::dot(d, d);
}

// The best actor hit of one pick category.
struct CategoryHit {
    PickTarget target;
    float distanceSq = std::numeric_limits<float>::infinity();

    bool found() const { return target.kind != kPickNothing; }
    // The infinite start lets the first finite offer win. The test is strict, so on equal
    // distances the earlier offer stays.
    void offer(const PickTarget& t, float d) {
        if (d < distanceSq) {
            target = t;
            distanceSq = d;
        }
    }
};

}  // namespace

int Game::viewWidth() const { return walk.cursor.width > 0 ? walk.cursor.width : 640; }

// Blends the last step's camera with the current one by the share of a step already accumulated:
// at t = 0.25 an eye going from x 100 to 140 is drawn at 110. Without interpolation, a valid last
// step or a t below 1, the current camera is used as it is.
gfx::Camera Game::drawCamera() const {
    const float t = static_cast<float>(std::min(stepAccumulator / kStepSeconds, 1.0));
    if (!interpolate || !lastStep.valid || t >= 1.0f) return camera;
    // A jump of the eye or the target is shown at once; blending it would sweep the view across
    // the ground in between.
    if (distanceSq(camera.freeEye, lastStep.camera.freeEye) > kCameraJumpSq) return camera;
    if (distanceSq(camera.target, lastStep.camera.target) > kCameraJumpSq) return camera;
    // Starting from a copy means the fields not blended below, yaw and distance among them,
    // already have the current step's value.
    gfx::Camera out = camera;
    out.target = lastStep.camera.target + (camera.target - lastStep.camera.target) * t;
    out.farPlane = lerpFloat(lastStep.camera.farPlane, camera.farPlane, t);
    out.freeEye = lastStep.camera.freeEye + (camera.freeEye - lastStep.camera.freeEye) * t;
    out.freeAngles = {lerpAngle(lastStep.camera.freeAngles.x, camera.freeAngles.x, t),
                      lerpAngle(lastStep.camera.freeAngles.y, camera.freeAngles.y, t),
                      lerpAngle(lastStep.camera.freeAngles.z, camera.freeAngles.z, t)};
    return out;
}

gfx::V3 Game::drawPosition(const Actor& actor) const {
    const PoseSample prev{actor.prevState.position, actor.prevState.facing, actor.prevState.valid};
    const PoseSample cur{actor.position(), actor.facing, true};
    return blendPose(prev, cur, stepAlpha()).position;
}

// Projects with the blended camera, so a point lands where the drawn frame shows it and not where
// the last step left it.
bool Game::toScreen(gfx::V3 point, int width, int height, float& x, float& y) const {
    return projectToScreen(drawCamera(), point, width, height, x, y, viewWidth());
}

// Marches along the mouse ray until a sample lies at or under the terrain, then bisects the last
// interval for the crossing. The result names a tile, not an exact point.
PickTarget Game::pickGround(const gfx::Camera& cam, float mouseX, float mouseY, int width, int height) const {
    gfx::V3 origin, direction;
    mouseRay(cam, mouseX, mouseY, width, height, origin, direction, viewWidth());
    auto below = [&](float distance) {
        const gfx::V3 p = origin + direction * distance;
        return p.z <= heightAt(p.x, p.y);
    };
    for (float distance = 0; distance < kGroundMarchEnd; distance += kGroundMarchStep) {
        if (!below(distance)) continue;
        // The clamp matters when the first sample, at distance 0, is already below ground: both
        // ends are then 0 and the hit is the ray's origin.
        float nearEnd = std::max(distance - kGroundMarchStep, 0.0f), farEnd = distance;
        for (int i = 0; i < kGroundRefinements; ++i) {
            const float mid = (nearEnd + farEnd) * 0.5f;
            (below(mid) ? farEnd : nearEnd) = mid;
        }
        // farEnd has always been tested as at or below ground, so it is the end that surely lies
        // past the crossing.
        const gfx::V3 hit = origin + direction * farEnd;
        // Tiles are 100 units wide. Floor rather than truncation keeps negative positions apart:
        // 1234 gives tile 12, -50 gives tile -1 and not 0.
        return {kPickTile, static_cast<int32_t>(std::floor(hit.x / 100.0f)),
                static_cast<int32_t>(std::floor(hit.y / 100.0f)), 0};
    }
    return {};
}

// Tests actors and ground items first, then placed objects, and falls back to the ground tile.
// Category decides before distance: a far monster can win over a near player.
PickTarget Game::pickAt(const gfx::Camera& cam, float mouseX, float mouseY, int width, int height) {
    gfx::V3 origin, direction;
    mouseRay(cam, mouseX, mouseY, width, height, origin, direction, viewWidth());
    gfx::V3 forward, right, up;
    cam.axes(forward, right, up);
    const Actor* hero = heroActor();
    const gfx::V3 centre = hero ? hero->position() : cam.target;
    const float c = gfx::dot(forward, direction);
    // The view distance is a depth along the camera's forward axis; dividing by c turns it into a
    // length along the slanted ray. With 2000 and c = 0.8 the limit is 2500. A ray almost square
    // to the axis gets a practically endless limit, which avoids dividing by zero.
    const float limit = c > 0.000001f ? gfx::viewDistance(mapNumber, centre.x, centre.y) / c : 1e30f;

    // Actors: the nearest hit to the eye of each category.
    CategoryHit monsters, players, others;
    const bool layerLoaded = world.terrain.layers.layer1.size() == kGridCells;
    // With no hero the value is -1, which equals no guarded texture, so actors on guarded ground
    // are then left out.
    const int32_t heroTexture = hero ? groundTexture(*hero) : -1;
    for (const auto& [id, a] : actors) {
        if (hero == &a || !actorAlive(a)) continue;
        if (a.kind == kActorMonster && a.monsterIndex >= kUnpickableFirst && a.monsterIndex <= kUnpickableLast)
            continue;
        const int32_t body = isPlayerLike(a) ? kPlayerBody : a.bodyId;
        PickBox box = actorPickBox(body, a.monsterIndex);
        box.min = box.min + a.position();
        box.max = box.max + a.position();
        if (!rayHitsBox(origin, direction, box, limit)) continue;
        // Two maps have ground apart from the rest: what stands on it is
        // picked only from that same ground.
        if (layerLoaded) {
            const int32_t texture = groundTexture(a);
            // Texture 4 on map 0 and texture 3 on map 2; -1 turns the rule off elsewhere. It works
            // one way: a hero on the guarded ground can still pick actors outside it.
            const int32_t guarded = mapNumber == 0 ? 4 : mapNumber == 2 ? 3 : -1;
            if (guarded >= 0 && texture == guarded && heroTexture != guarded) continue;
        }
        const PickTarget t{kPickActor, a.tileX, a.tileY, static_cast<int32_t>(id)};
        // Measured from the eye to the actor's position, not to the point where the ray enters the
        // box.
        const float d = distanceSq(a.position(), origin);
        (a.kind == kActorMonster ? monsters : a.kind == kActorPlayer ? players : others).offer(t, d);
    }

    const auto& ground = session.world.groundItems;

    PickTarget item;
    if (!worldLife.inputFold.overWindowItem) {
        // The first item hit in container order is taken, without comparing distances.
        for (const auto& [id, g] : ground) {
            // Adding 50 moves from the tile's corner to its middle: tile 12 gives 1250. The height
            // is looked up afterwards at that point.
            const gfx::V3 at(static_cast<float>(g.x) * 100.0f + 50.0f, static_cast<float>(g.y) * 100.0f + 50.0f, 0);
            const gfx::V3 centreAt(at.x, at.y, heightAt(at.x, at.y));
            const gfx::V3 half(kGroundItemHalf, kGroundItemHalf, kGroundItemHalf);
            if (rayHitsBox(origin, direction, {centreAt - half, centreAt + half}, limit)) {
                item = {kPickGroundItem, g.x, g.y, id};
                break;
            }
        }
    }

    bool playersFirst = false;
    if (hero) {
        // Only the low three bits count here, so classes that differ in higher bits are treated
        // alike.
        const int32_t cls = hero->appearance.cls & 7;
        const int32_t skill = skillOfSlot(worldLife.selectedSkillSlot);
        playersFirst = (cls == 0 || cls == 2) && skill >= kPlayerFirstSkillFirst && skill <= kPlayerFirstSkillLast;
    }
    const PickTarget* order[4];
    if (altHeld) {
        // Held to reach what monsters stand in front of: items, then the
        // others and players before monsters.
        order[0] = &item, order[1] = &others.target, order[2] = &players.target, order[3] = &monsters.target;
    } else if (playersFirst) {
        order[0] = &players.target, order[1] = &monsters.target, order[2] = &others.target, order[3] = &item;
    } else {
        order[0] = &monsters.target, order[1] = &players.target, order[2] = &others.target, order[3] = &item;
    }
    // Empty categories are passed over; the first one holding a hit ends the search.
    for (const PickTarget* t : order) {
        if (t->kind != kPickNothing) return *t;
    }

    if (!(mapNumber == 30 && siege::of(session.world).objectLock)) {
        for (size_t i = 0; i < world.placed.size(); ++i) {
            const gfx::Placed& o = world.placed[i];
            if (objectInteraction(mapNumber, o.type, true).kind == 0) continue;
            float sx = 0, sy = 0;
            // The object's own position must project inside the window; a box that only reaches
            // into view is not enough.
            if (!projectToScreen(cam, o.position, width, height, sx, sy, viewWidth())) continue;
            if (sx < 0 || sy < 0 || sx >= static_cast<float>(width) || sy >= static_cast<float>(height)) continue;
            PickBox box = objectPickBox(mapNumber, o.type);
            box.min = box.min + o.position;
            box.max = box.max + o.position;
            if (!rayHitsBox(origin, direction, box, limit)) continue;
            // The last value is an index into world.placed, so it holds only as long as that list
            // is unchanged.
            return {kPickObject, tileOfUnits(o.position.x), tileOfUnits(o.position.y), static_cast<int32_t>(i)};
        }
    }
    return pickGround(cam, mouseX, mouseY, width, height);
}

// A locked actor takes precedence over what lies under the mouse. The lock is looked up by id on
// each call, so an actor that is gone yields an empty target.
PickTarget Game::hoverTarget(const gfx::Camera& cam, float mouseX, float mouseY, int width, int height) {
    PickTarget locked;
    if (mapLife.lockedTarget >= 0) {
        if (const Actor* a = findActor(static_cast<uint32_t>(mapLife.lockedTarget)))
            locked = {kPickActor, a->tileX, a->tileY, mapLife.lockedTarget};
    }
    const CursorState& cursor = walk.cursor;
    // Returned even when nothing is locked: while the cursor is held in view, no new target is
    // picked.
    if (cursor.held && cursor.inView) return locked;
    // Alt skips this return, letting the player pick something else despite the lock.
    if (!altHeld && locked.kind == kPickActor) return locked;
    return pickAt(cam, mouseX, mouseY, width, height);
}

// Returns the index of the matching object nearest to the eye, or -1. It compares window positions
// instead of casting a ray.
int Game::objectAtScreen(const gfx::Camera& cam, float mouseX, float mouseY, int width, int height) const {
    int best = -1;
    float bestSq = std::numeric_limits<float>::infinity();
    const gfx::V3 eye = cam.eye();
    for (size_t i = 0; i < world.placed.size(); ++i) {
        const gfx::Placed& o = world.placed[i];
        const gfx::PlacedObjectRule rule = gfx::placedObjectRule(mapNumber, o.type);
        if (!rule.interactive || rule.effectsOnly) continue;
        float sx = 0, sy = 0;
        if (!projectToScreen(cam, o.position, width, height, sx, sy, viewWidth())) continue;
        // The accepted area reaches mostly upwards from the projected position, since window y
        // grows downwards: for sy = 300 the mouse may be from 210 to 310, and 30 either side of
        // sx.
        if (std::fabs(mouseX - sx) > 30.0f || mouseY < sy - 90.0f || mouseY > sy + 10.0f) continue;
        const float d = distanceSq(o.position, eye);
        if (d < bestSq) {
            bestSq = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

void Game::focusNearestObject(int index) {
    std::vector<float>& light = loadedMap.objectFocus.highlight;
    // The highlights run parallel to world.placed, so a new map or a changed object count starts
    // them again from zero.
    if (loadedMap.objectFocus.map != mapNumber || light.size() != world.placed.size()) {
        loadedMap.objectFocus.map = mapNumber;
        light.assign(world.placed.size(), 0.0f);
    }
    const Actor* hero = heroActor();
    const gfx::V3 centre = hero ? hero->position() : camera.target;
    const gfx::GroundFrustum area = gfx::groundFrustum(centre, mapNumber, viewWidth(), 0);
    for (size_t i = 0; i < world.placed.size(); ++i) {
        const gfx::Placed& o = world.placed[i];
        const gfx::PlacedObjectRule rule = gfx::placedObjectRule(mapNumber, o.type);
        if (!rule.interactive || rule.effectsOnly) continue;
        // Only interactive objects within the ground frustum return to the unfocused level; those
        // outside keep their last value.
        if (gfx::insideGroundFrustum(area, o.position.x / 100.0f, o.position.y / 100.0f,
                                     gfx::frustumMargin(mapNumber, o.type)))
            light[i] = hoverBoost(false);
    }
    // Cleared before the siege check, so leaving early on map 30 also drops the earlier focus.
    loadedMap.objectFocus.focused = -1;
    if (siegeMode() && mapNumber == 30) return;
    if (index >= 0 && size_t(index) < light.size()) {
        light[size_t(index)] = hoverBoost(true);
        loadedMap.objectFocus.focused = index;
    }
}

// Returns the object's type, not its index. The bound is checked again because world.placed may
// have changed since the focus was set.
int Game::focusedObject() const {
    const int32_t i = loadedMap.objectFocus.focused;
    if (i < 0 || size_t(i) >= world.placed.size()) return -1;
    return world.placed[size_t(i)].type;
}

bool Game::actorVisible(const Actor& actor) const {
    if (heroActor() == &actor) return true;
    // Uses the current step's camera, not the blended one from drawCamera.
    const gfx::M4 m = gfx::multiply(camera.projection(viewAspect), camera.viewMatrix());
    return gfx::sphereInFrustum(m, actor.position(), kActorViewRadius);
}

void Game::rotateCamera(float degrees) {
    if (!camera.freeMode) camera.yaw += degrees;
}

void Game::zoomCamera(float delta) {
    // The change is relative to the present distance: 0.1 at 1000 gives 1100, while -0.5 would
    // give 500 and is held at 600.
    if (!camera.freeMode) camera.distance = std::clamp((1.0f + delta) * camera.distance, kZoomMin, kZoomMax);
}

}  // namespace ovira::client
