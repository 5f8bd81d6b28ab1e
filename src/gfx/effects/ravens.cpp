/*
 * Moves one raven through its states step by step and works out what its attack shows. fly settles
 * the state against the owner's perch flag, restarts a finished animation, picks the goal and runs
 * the movement of the state; attackFx reads the state and burst counter that fly advances. Both
 * work on the same record, and a hover that has run its time is ended by attackFx, not by fly, so
 * the two belong together. Empty hooks are skipped, and a missing random source counts as a draw
 * of 0.
 */
#include "gfx/effects/ravens.h"

#include <algorithm>

namespace ovira::gfx::raven {

namespace {

constexpr float kNearSquared = 150.0f * 150.0f;  // close enough to circle
constexpr float kClimbSquared = 250.0f * 250.0f;  // far enough to circle again
constexpr float kLostSquared = 640.0f * 640.0f;
constexpr int32_t kLostSteps = 90;
constexpr int32_t kBurstLimit = 15;

int ravenDraw(const std::function<int()>& random) { return random ? random() : 0; }

void setRavenAction(const Hooks& hooks, int32_t action) {
    if (hooks.setAction) hooks.setAction(action);
}

// The action a finished animation starts again with, by state.
int32_t restartAction(int32_t state) {
    switch (state) {
        case kCircleFlapping:
        case kReturning: return 1;
        case kClimbAway:
        case kDiving: return 3;
        case kPerched: return 2;
        default: return 0;
    }
}

void circle(FlyResult& out, State& r, V3 goal, float dx, float dy, const Owner& owner, const Hooks& hooks) {
    r.hasTarget = false;
    const int bone = ravenDraw(hooks.random) % 66;
    out.bone = bone;
    if (hooks.boneParticle) hooks.boneParticle(bone);
    const float far = dx * dx + dy * dy;
    if (far >= kNearSquared) {
        const float heading = facingAngle(r.position.x, r.position.y, goal.x, goal.y);
        r.angles.z = turnAngle(r.angles.z, heading, static_cast<float>(ravenDraw(hooks.random) % 15 + 5));
    }
    r.position = r.position + rotate(anglesToMatrix(r.angles), r.velocity);
    // Below the limit the pitch falls by 2 a step to -15, up to 100 above it stays as it is, and
    // higher still it rises to 15. The band also sets n, the one-in-n chance of new speeds, so n
    // is never 0 when it divides the draw.
    const float limit = goal.z + (owner.high ? 350.0f : 250.0f);
    int n = 0;
    if (r.position.z >= limit) {
        n = 28;
        if (r.position.z > limit + 100) {
            n = 20;
            r.angles.x = std::min(r.angles.x + 2, 15.0f);
        }
    } else {
        n = 10;
        r.angles.x = std::max(r.angles.x - 2, -15.0f);
    }
    if (ravenDraw(hooks.random) % n == 0) {
        float m = 0;
        if (far < kNearSquared) {
            m = static_cast<float>(ravenDraw(hooks.random) % 8 + 32);
            r.angles.z += static_cast<float>(ravenDraw(hooks.random) % 60);
        } else {
            m = static_cast<float>(ravenDraw(hooks.random) % 64 + 128);
        }
        r.velocity.x = 0;
        // Each new speed goes halfway to -0.1 * m: -3.2 to -3.9 near the goal, -12.8 to -19.1
        // farther off. From 0 with m = 160 it runs -8, -12, -14, and only the last of these is
        // below -12 and means flapping.
        r.velocity.y = (r.velocity.y - 0.1f * m) * 0.5f;
        r.velocity.z = static_cast<float>(ravenDraw(hooks.random) % 64 - 32) * 0.1f;
    }
    const int32_t next = r.velocity.y >= -12 ? kCircleGliding : kCircleFlapping;
    // enter clears the counter that also adds up lost steps, so it must not run while the state
    // stays the same.
    if (next != r.state) r.enter(next);
}

}  // namespace

State State::spawn(uint32_t ownerId, int32_t tileX, int32_t tileY, float height) {
    State s;
    s.active = true;
    s.ownerId = ownerId;
    s.position = {static_cast<float>(tileX) * 100 + 50, static_cast<float>(tileY) * 100 + 50, height + 300};
    return s;
}

void State::attack(int32_t kind, uint32_t target, int32_t random) {
    targetId = target;
    counter = 0;
    burstCounter = 0;
    // kind is added to kDiving, so 1 gives kHovering. Only the dive needs hasTarget and a starting
    // speed, 20 to 29; a hover looks its target up by targetId and just turns in place.
    state = kDiving + kind;
    if (state == kDiving) {
        hasTarget = true;
        acceleration = 0.5f;
        speed = static_cast<float>(random % 10 + 20);
    }
}

void State::setMode(int32_t newMode, uint32_t target) {
    mode = newMode;
    if (state != kDiving && state != kHovering) hasTarget = false;
    if (mode == 3) {
        hasTarget = true;
        targetId = target;
    }
}

void State::enter(int32_t next) {
    state = next;
    counter = 0;
}

void fly(FlyResult& out, State& r, const Owner& owner, const Hooks& hooks) {
    out = FlyResult{};
    const bool atOwner = r.state == kPerched || r.state == kReturning;
    if (!owner.perch && atOwner) {
        r.enter(kCircleFlapping);
    } else if (owner.perch && !atOwner) {
        r.enter(kReturning);
        r.speed = 3.0f;
    }
    if (hooks.animate && !hooks.animate(r.slow ? 0.1f : 0.4f)) setRavenAction(hooks, restartAction(r.state));

    V3 goal = owner.position;
    if (r.hasTarget && hooks.targetPosition) {
        V3 at;
        if (hooks.targetPosition(r.targetId, at)) goal = at;
    }
    const float dx = goal.x - r.position.x, dy = goal.y - r.position.y;

    switch (r.state) {
        case kCircleFlapping:
        case kCircleGliding:
            circle(out, r, goal, dx, dy, owner, hooks);
            break;
        case kClimbAway:
            r.position = r.position + pointAhead(r.angles, r.speed);
            if (dx * dx + dy * dy >= kClimbSquared) r.enter(kCircleFlapping);
            r.speed -= 1;
            setRavenAction(hooks, 3);
            break;
        case kPerched:
            r.position = owner.perchPoint;
            r.angles = owner.angles;
            r.angles.z -= 120;
            break;
        case kReturning: {
            if (r.speed != 0) r.position = r.position + pointAhead(r.angles, r.speed);
            const float d = turnTowards(r.position, r.angles, owner.returnPoint, r.speed);
            r.speed += 1;
            if (d < 50) r.enter(kPerched);
            break;
        }
        case kDiving: {
            // The acceleration grows too: from 20 the steps are 20, 20.5, 21.2, 22.1. A dive that
            // does not get near its goal ends once the counter passes 20, on the 22nd step at the
            // latest, and its speed carries over into the climb.
            r.position = r.position + pointAhead(r.angles, r.speed);
            const float d = turnTowards(r.position, r.angles, goal + V3{0, 0, 50}, r.speed);
            if (d < 20 || r.counter > 20) {
                r.enter(kClimbAway);
                r.angles.x = -45;
                if (r.mode != 3) r.hasTarget = false;
            }
            r.counter += 1;
            r.speed += r.acceleration;
            r.acceleration += 0.2f;
            setRavenAction(hooks, 3);
            break;
        }
        case kHovering: {
            V3 at;
            if (r.targetId != 0 && hooks.targetPosition && hooks.targetPosition(r.targetId, at))
                r.angles.z = turnAngle(r.angles.z, facingAngle(r.position.x, r.position.y, at.x, at.y), 40);
            break;
        }
        default:
            break;
    }
    // attack sets this to 0, so the first step of a dive makes it 1, the value at which attackFx
    // asks for the strike.
    if (r.state == kDiving || r.state == kHovering) r.burstCounter = std::min(r.burstCounter + 1, kBurstLimit);

    // The draw is taken on every step, not just each sixtieth, so swapping the two tests would
    // shift all later draws.
    const bool callOut = !hooks.random || hooks.random() % 100 == 0;
    if (callOut && hooks.stepCounter % 60 == 0) out.shout = true;

    const float ox = r.position.x - owner.position.x, oy = r.position.y - owner.position.y;
    // Lost steps need not follow one another: coming back into range does not lower the counter,
    // while a change of state or a new attack clears it. The raven is moved when the count reaches
    // 91.
    if (r.position.z < owner.position.z - 200 || ox * ox + oy * oy > kLostSquared) r.counter += 1;
    if (r.counter > kLostSteps) {
        r.counter = 0;
        r.position = owner.position + V3{0, 0, 250};
        out.teleported = true;
    }
}

void attackFx(AttackFx& out, State& r, bool active, float ownerHeight, bool allowSparkle,
              const std::function<int()>& random) {
    out = AttackFx{};
    if (!active) {
        r.speed = 3.0f;
        if (r.state != kReturning) r.state = kCircleFlapping;
        return;
    }
    out.active = true;
    if (r.state == kHovering) {
        if (r.burstCounter == kBurstLimit) {
            r.enter(kCircleFlapping);
            r.burstCounter = 0;
        } else if (allowSparkle) {
            out.sparkleParity = ravenDraw(random) % 2;
        }
    } else if (r.state == kDiving) {
        if (r.burstCounter <= 2 && r.targetId != 0) {
            for (int i = 0; i < 10; ++i) out.beamWidths.push_back(static_cast<float>(ravenDraw(random) % 40 + 20));
            if (r.burstCounter == 1) {
                out.strike = true;
                out.strikeAngle = {45, static_cast<float>(ravenDraw(random) % 180 - 90), 0};
            }
        }
        // True for odd counts from 5 on, so every second step; the cap of 15 is odd as well, so a
        // dive that reaches it passes this test at each further call.
        if (r.burstCounter > 3 && r.burstCounter % 2 == 1 && r.position.z > ownerHeight + 100) out.diveMark = true;
    }
}

}  // namespace ovira::gfx::raven
