// Movement over the tile grid: other actors walking to the tile the server
// gave them, the hero walking its paths with the server's correction, the
// walk, facing and action packets that tell the server, and the spin, slide
// and bounce of knocked bodies.
#include <algorithm>
#include <cmath>
#include <memory>

#include "data/text.h"
#include "game/game.h"
#include "gfx/scene/scene_rules.h"
#include "game/game_rules.h"
#include "net/requests.h"

namespace ovira::client {

namespace {

constexpr double kWalkLoopCap = 0.4;
constexpr float kOtherActorSpeed = 10.0f;  // world units per step
constexpr float kStepsPerSecond = 25.0f;
constexpr int32_t kStandingStillBody = 326;
constexpr int32_t kBouncingBody = 239;
constexpr float kBounceGravity = 6.0f;
constexpr float kBounceFloor = 30.0f;
constexpr float kBounceKeep = -0.4f;
constexpr float kBounceDamping = 0.8f;
constexpr int32_t kSlideSteps = 15;
constexpr double kCorrectionDelay = 1.2;
constexpr int32_t kIdleTurnSteps = 39;
constexpr int32_t kTurnActionCode = 122;
// The walk packet carries every step of the longest path the finder gives:
// the server is told each tile the hero walks.
constexpr size_t kWalkPacketPoints = proto::kMaxWalkSteps + 1;
static_assert(kMaxPathPoints <= kWalkPacketPoints);
constexpr int32_t kForcedWait = 6;
constexpr int32_t kCursorLookAction = 62;
constexpr int32_t kKeepFacingAction = 57;
// The gates' own chat kind, and what the player reads when a gate's warp
// never came.
constexpr int32_t kGateLineKind = 2;
constexpr const char* kGateUnansweredLine = "O portal não respondeu; tente de novo.";

bool slowSlider(int32_t body) { return body == 371 || body == 408; }

// Actions during which the hero does not turn towards the cursor.
bool holdsFacing(int32_t action) {
    switch (action) {
        case 161: case 155: case 157: case 162: case 62: case 77: case 79: return true;
        default: return false;
    }
}

uint8_t stepDirection(const TilePoint& from, const TilePoint& to) {
    const int32_t d = directionIndex(to.first - from.first, to.second - from.second);
    return d < 0 ? 0 : static_cast<uint8_t>(d);
}

}  // namespace

TileBlocker Game::tileBlocker(uint32_t selfId) const {
    // Built once per search: the search asks about thousands of tiles.
    auto onMap = std::make_shared<std::vector<bool>>(kGridCells, false);
    auto offMap = std::make_shared<std::vector<TilePoint>>();
    for (const auto& [id, a] : actors) {
        if (id == 0 || id == selfId || !actorAlive(a)) continue;
        if (a.tileX >= 0 && a.tileX < 256 && a.tileY >= 0 && a.tileY < 256)
            (*onMap)[size_t(a.tileY) * 256 + size_t(a.tileX)] = true;
        else
            offMap->emplace_back(a.tileX, a.tileY);
    }
    return [onMap, offMap](int32_t x, int32_t y) {
        if (x >= 0 && x < 256 && y >= 0 && y < 256) return bool((*onMap)[size_t(y) * 256 + size_t(x)]);
        return std::find(offMap->begin(), offMap->end(), TilePoint{x, y}) != offMap->end();
    };
}

bool Game::stunned() {
    const Actor* hero = heroActor();
    if (!hero || !((hero->stateBits >> 32) & 1)) return false;
    ++stunRefusals;
    return true;
}

void Game::actorMoveTick(Actor& a) {
    if (specialMotion(a)) return;
    if (a.walking) {
        if (a.path.advance(a.x, a.y, a.facing, a.tileX, a.tileY, true)) {
            a.walking = false;
            if (a.state == kStateWalk) {
                enterState(a, kStateStand);
                stateAction(a);
            }
            a.facing = static_cast<float>(a.arrivalDir * 45 - 45);
        } else {
            a.lastStateAction = -1;
            if (a.state == kStateStand) {
                enterState(a, kStateWalk);
                stateAction(a);
            }
        }
        const bool safe = inSafeZone(a);
        a.runTime = a.walking && !safe ? a.runTime + static_cast<float>(kStepSeconds) : 0.0f;
        const float speed = a.kind == kActorPlayer
                                ? moveSpeed(a.appearance.moveMode(safe, mapNumber, a.runTime)) / kStepsPerSecond
                                : kOtherActorSpeed;
        // Also on the step of arrival: the actor carries on one step in the
        // direction it arrives facing.
        moveAlong(a.facing, speed, a.x, a.y);
        a.z = heightAt(a.x, a.y);
        return;
    }
    if (a.state == kStateWalk) {
        enterState(a, kStateStand);
        stateAction(a);
    }
    if (a.bodyId == kStandingStillBody || (a.tileX == a.destX && a.tileY == a.destY)) return;
    // An unreachable destination is tried again at the next step.
    PathResult r = findPath(walkGrid(), a.tileX, a.tileY, a.destX, a.destY, 0, tileBlocker(a.id));
    if (!r.found) return;
    a.path = ActorPath{std::move(r.points), 0, 0};
    a.walking = true;
}

bool Game::heroWalking() const {
    const Actor* hero = heroActor();
    return hero && hero->walking;
}

void Game::heroWalk(double dt) {
    Actor* hero = heroActor();
    if (!hero) return;
    walk.heroWalkAcc = std::min(walk.heroWalkAcc + dt, kWalkLoopCap);
    while (walk.heroWalkAcc >= kStepSeconds) {
        walk.heroWalkAcc -= kStepSeconds;
        // A taken gate holds the hero until the warp arrives, or until the
        // wait for it runs out: then the player is told and walks again.
        if (!hero->dead) {
            const bool awaitingWarp = worldLife.gateState.used;
            const bool held = worldLife.gateState.tick();
            if (awaitingWarp && !worldLife.gateState.used) chatLine(kGateUnansweredLine, kGateLineKind);
            if (held) continue;
        }
        heroMoveStep(*hero);
        if (!hero->dead) skillButtonStep();
        if (!hero->dead) gateStep(*hero);
    }

    if (!hero->walking) {
        hero->runTime = 0;
        if (hero->state == kStateWalk) {
            enterState(*hero, kStateStand);
            stateAction(*hero);
        }
        // The server has the last word on where a hero that stopped stands,
        // once our own last report has had time to arrive.
        const int32_t sx = session.world.x, sy = session.world.y;
        if (hero->slideSteps == 0 && sx >= 0 && (sx != hero->tileX || sy != hero->tileY) &&
            (sx != mapLife.walkTiles.lastSentTileX || sy != mapLife.walkTiles.lastSentTileY) &&
            stepClock - walk.lastWalkTime > kCorrectionDelay) {
            hero->tileX = sx;
            hero->tileY = sy;
            hero->x = tileCentre(sx);
            hero->y = tileCentre(sy);
            mapLife.walkTiles.lastSentTileX = sx;
            mapLife.walkTiles.lastSentTileY = sy;
            ++walk.snaps;
            logEvent(formatString("posição corrigida pelo servidor para %d,%d", sx, sy));
        }
    } else if (hero->state != kStateWalk && hero->state != kStateAttack) {
        enterState(*hero, kStateWalk);
        stateAction(*hero);
    }
    // A dead hero stays as its death left it, sunk and faded, for as long
    // as the server keeps it dead: only a respawn or a new world revives it.
    if (hero->bodyId != kBouncingBody && hero->dying.step == 0 && !hero->dead) hero->z = heightAt(hero->x, hero->y);
}

void Game::heroMoveStep(Actor& hero) {
    ++walk.stepsSinceWalk;
    const CursorState& cursor = walk.cursor;
    const float viewCentreX = static_cast<float>(cursor.width) / 2.0f;
    if (cursor.inView) {
        const float toCursor = facingAngle(viewCentreX, 180.0f, cursor.x, cursor.y);
        client::headTurn(toCursor, hero.facing, cursor.y, hero.action != kCursorLookAction, hero.headYawTarget,
                         hero.headPitchTarget);
    }
    if (hero.dead || specialMotion(hero)) return;

    if (hero.walking) {
        if (hero.path.advance(hero.x, hero.y, hero.facing, hero.tileX, hero.tileY, true)) {
            hero.walking = false;
            walk.idleSteps = 0;
        } else {
            const bool safe = inSafeZone(hero);
            hero.runTime = safe ? 0.0f : hero.runTime + static_cast<float>(kStepSeconds);
            const float speed = moveSpeed(hero.appearance.moveMode(safe, mapNumber, hero.runTime)) / kStepsPerSecond;
            moveAlong(hero.facing, speed, hero.x, hero.y);
        }
        return;
    }

    // A hero standing still turns towards the cursor, at most every 40
    // steps and only when that changes its eight-way direction.
    ++walk.idleSteps;
    if (walk.idleSteps <= kIdleTurnSteps || !cursor.inView || cursor.held || holdsFacing(hero.action) ||
        hero.attackStep != 0)
        return;
    walk.idleSteps = 0;
    const float fromCursor = facingAngle(cursor.x, cursor.y, viewCentreX, 180.0f);
    const float turned = static_cast<float>((405 - static_cast<int32_t>(fromCursor)) % 360);
    const int32_t direction = rules::directionOf(turned);
    if (direction == rules::directionOf(rules::positiveAngle(hero.facing))) return;
    if (hero.action != kKeepFacingAction) hero.facing = turned;
    sendAction(direction, kTurnActionCode);
}

void Game::sendWalkPath(const std::vector<TilePoint>& points) {
    const size_t n = std::min(points.size(), kWalkPacketPoints);
    if (n == 0 || stunned()) return;
    std::vector<uint8_t> steps;
    for (size_t i = 1; i < n; ++i) steps.push_back(stepDirection(points[i - 1], points[i]));
    uint8_t facing = 0;
    if (n >= 2) {
        // The last step points at the goal when the goal is a neighbour.
        const TilePoint& end = points[n - 1];
        const WalkTiles& asked = mapLife.walkTiles;
        const int32_t toGoal = directionIndex(asked.lastGoalX - end.first, asked.lastGoalY - end.second);
        facing = toGoal >= 0 ? static_cast<uint8_t>(toGoal) : steps.back();
    } else if (const Actor* hero = heroActor()) {
        facing = static_cast<uint8_t>(rules::directionOf(hero->facing));
    }
    session.send(proto::buildWalk(static_cast<uint8_t>(points[0].first), static_cast<uint8_t>(points[0].second), steps,
                                  facing));

    ++walk.moves;
    walk.lastWalkTime = stepClock;
    walk.stepsSinceWalk = 0;
    const int32_t count = static_cast<int32_t>(points.size());
    if (walk.forceWait)
        walk.waitSteps = kForcedWait;
    else
        walk.waitSteps = count < 3 ? 0 : count == 3 ? 5 : 3 * count + 4;
    walk.forceWait = false;
    mapLife.walkTiles.lastSentTileX = points[n - 1].first;
    mapLife.walkTiles.lastSentTileY = points[n - 1].second;
}

void Game::sendFacing(const Actor& actor) {
    if (stunned()) return;
    float facing = actor.facing;
    if (facing < 0) facing += 360.0f;
    session.send(proto::buildWalk(static_cast<uint8_t>(actor.tileX), static_cast<uint8_t>(actor.tileY), {},
                                  static_cast<uint8_t>(rules::directionOf(facing))));
    walk.lastWalkTime = stepClock;
    mapLife.walkTiles.lastSentTileX = actor.tileX;
    mapLife.walkTiles.lastSentTileY = actor.tileY;
}

void Game::sendAction(int direction, int actionCode) {
    session.send(proto::buildAction(static_cast<uint8_t>(direction), static_cast<uint8_t>(actionCode)));
}

bool Game::specialMotion(Actor& a) {
    if (a.spinSteps != 0) {
        a.facing += static_cast<float>(a.spinSteps * 10);
        a.spinSteps = std::clamp(a.spinSteps - 1, 0, 255);
    }
    const bool sliding = a.slideSteps != 0;
    if (sliding) slideStep(a);
    if (a.bodyId == kBouncingBody) {
        a.z += a.bounceVz;
        a.bounceVz -= kBounceGravity;
        const float floor = heightAt(a.x, a.y) + kBounceFloor;
        if (a.z < floor) {
            a.z = floor;
            a.bounceVz *= kBounceKeep;
        }
        a.tilt[0] += a.tiltRate[0];
        a.tilt[1] += a.tiltRate[1];
        a.tiltRate[0] *= kBounceDamping;
        a.tiltRate[1] *= kBounceDamping;
    }
    return sliding;
}

void Game::slideStep(Actor& a) {
    const float approach = slowSlider(a.bodyId) ? 0.07f : 0.2f;
    if (mapNumber >= 18 && mapNumber <= 23) {
        // These maps slide onto the tile's corner, not its centre.
        const float tx = static_cast<float>(a.slideX) * 100.0f, ty = static_cast<float>(a.slideY) * 100.0f;
        ++a.slideSteps;
        a.x += (tx - a.x) * approach;
        a.y += (ty - a.y) * approach;
        if (a.slideSteps > kSlideSteps) {
            if (a.kind == kActorPlayer) setAction(a, standAction(a));
            a.tileX = a.slideX;
            a.tileY = a.slideY;
            a.slideSteps = 0;
            a.x = tx;
            a.y = ty;
        }
        return;
    }
    a.x += (tileCentre(a.slideX) - a.x) * approach;
    a.y += (tileCentre(a.slideY) - a.y) * approach;
    if (a.bodyId != kBouncingBody) a.z = heightAt(a.x, a.y);
    if (a.slideSteps++ > kSlideSteps) {
        a.slideSteps = 0;
        if (slowSlider(a.bodyId)) setAction(a, standAction(a));
    }
}

}  // namespace ovira::client
