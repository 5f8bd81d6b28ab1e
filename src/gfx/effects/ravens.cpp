#include "gfx/effects/ravens.h"

#include <algorithm>
#include <cmath>

namespace ovira::gfx {

namespace {

constexpr float kCircleRadius = 110.0f;
constexpr float kCircleHeight = 170.0f;  // above the owner's feet
constexpr float kHorseLift = 80.0f;      // more above a rider
constexpr float kAttackHeight = 90.0f;   // above the target
constexpr float kCircleTurn = 6.0f;      // degrees per step around the owner
constexpr float kFollowShare = 0.2f;     // of the way to its place per step
constexpr float kDiveSpeed = 45.0f;
constexpr float kStrikeReach = 60.0f;
constexpr int32_t kStrikeBeat = 8;  // attack steps between strikes

// Model actions: 0 perched, 1 flying, 2 striking.
constexpr int32_t kPerchAction = 0;
constexpr int32_t kFlyAction = 1;
constexpr int32_t kStrikeAction = 2;

int drawFrom(const std::function<int()>& random) { return random ? random() : 0; }

void act(const RavenCallbacks& c, int32_t action) {
    if (c.setAction) c.setAction(action);
}

float horizontalDistance(V3 a, V3 b) { return std::hypot(b.x - a.x, b.y - a.y); }

}  // namespace

RavenStepResult ravenStep(Raven& raven, const RavenContext& context, const RavenCallbacks& callbacks) {
    RavenStepResult result;
    const int32_t before = raven.state;
    V3 target;
    const bool hunting = context.command != 0 && context.target != 0 && callbacks.actorPosition &&
                         callbacks.actorPosition(context.target, target) && !context.safeZone;
    if (context.safeZone) {
        raven.state = kRavenPerched;
        raven.position = context.shoulder;
        raven.angles = {0, 0, context.ownerYaw};
        act(callbacks, kPerchAction);
    } else if (hunting) {
        raven.state = kRavenAttacking;
        raven.target = context.target;
        const V3 above{target.x, target.y, target.z + kAttackHeight};
        const float distance = turnTowards(raven.position, raven.angles, above, 30.0f);
        if (distance > kStrikeReach) {
            const V3 way = above - raven.position;
            const float step = std::min(kDiveSpeed, distance) / distance;
            raven.position = raven.position + V3{way.x * step, way.y * step, way.z * step};
            act(callbacks, kFlyAction);
        } else {
            act(callbacks, kStrikeAction);
        }
        result.distance = distance;
    } else {
        raven.state = kRavenFollowing;
        raven.target = 0;
        const float around = context.ownerYaw + static_cast<float>(raven.counter) * kCircleTurn;
        const V3 offset = rotate(anglesToMatrix({0, 0, around}), {0, kCircleRadius, 0});
        const float lift = kCircleHeight + (context.ridingHorse ? kHorseLift : 0.0f);
        const V3 place{context.ownerPosition.x + offset.x, context.ownerPosition.y + offset.y,
                       context.ownerPosition.z + lift};
        const V3 way = place - raven.position;
        // Far behind (a jump, a teleport) it lands on its place at once.
        if (horizontalDistance(raven.position, place) > 1500.0f) {
            raven.position = place;
        } else {
            raven.position = raven.position + V3{way.x * kFollowShare, way.y * kFollowShare, way.z * kFollowShare};
        }
        const float heading = facingAngle(raven.position.x, raven.position.y, place.x, place.y);
        raven.angles = {0, 0, heading};
        result.distance = length(way);
        act(callbacks, kFlyAction);
    }
    raven.counter = raven.state == before ? raven.counter + 1 : 0;
    result.shout = raven.state == kRavenAttacking && before != kRavenAttacking;
    result.heading = raven.angles.z;
    if (callbacks.advance) callbacks.advance(raven.state == kRavenPerched ? 0.1f : 0.4f);
    // A diving raven trails sparks from its wing tips.
    if (raven.state == kRavenAttacking && callbacks.spark && (raven.counter & 1) == 0) callbacks.spark(1 + (drawFrom(callbacks.random) & 1));
    return result;
}

RavenAttack ravenAttack(Raven& raven, bool visible, float ownerZ, const std::function<int()>& random) {
    RavenAttack out;
    if (!visible) {
        if (raven.state == kRavenAttacking) {
            raven.state = kRavenFollowing;
            raven.counter = 0;
            raven.target = 0;
        }
        return out;
    }
    if (raven.state != kRavenAttacking) return out;
    out.active = true;
    if (raven.counter == 0) {
        out.spawn = true;
        out.spawnAngle = {45.0f, static_cast<float>(drawFrom(random) % 180 - 90), 0};
    }
    if (raven.counter % kStrikeBeat == kStrikeBeat - 1) {
        for (int i = 0; i < 10; ++i) out.jointWidths.push_back(static_cast<float>(20 + drawFrom(random) % 40));
        out.modelFlag = raven.position.z > ownerZ + 100.0f;
    }
    out.firstSparkBone = raven.counter & 1;
    return out;
}

}  // namespace ovira::gfx
