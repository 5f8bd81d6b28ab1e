// The motion routines that several effect types share: effects that fly
// home to their owner, auras bound to an actor's state, falling fire and
// rocks that land, debris, the boss's rock rain, the crawling fury strike,
// stone shards and the wheel that circles its owner. Each is one step of a
// pass; the shared tail still moves and counts the effect down after it.
#include <cmath>

#include "gfx/effects/effect_motion.h"

namespace ovira::gfx::effects {

using namespace tick;

// Scatters count joints up to 10 units around at. Their pitch is e's plus pitchLow up to pitchLow
// + 59 degrees, so -60 gives offsets of -60 to -1 and -30 gives -30 to 29. The flash particle
// comes with the first joint only, however large count is.
void tick::sparkJoints(EffectList& list, const Effect& e, V3 at, int count, int pitchLow) {
    for (int i = 0; i < count; ++i) {
        const float x = at.x + fl(list.nextRandom() % 20 - 10);
        const float y = at.y + fl(list.nextRandom() % 20 - 10);
        const float ax = e.angle.x + fl(list.nextRandom() % 60 + pitchLow);
        const float az = e.angle.z + 90 + fl(list.nextRandom() % 30);
        const V3 point{x, y, at.z};
        const V3 angle{ax, e.angle.y, az};
        jointAt(list, 1559, 0, point, angle, -1, 10, -1);
        if (i == 0) particle(list, 1477, point, angle, {1, 1, 1}, 0, 1);
    }
}

// Lets an effect end once it is within 100 units of its owner, measured flat: height is ignored.
// Without an owner position nothing happens and the effect flies on.
void EffectList::arrive(int slot, const TickEnv& env) {
    Effect& e = slots[static_cast<size_t>(slot)];
    V3 p;
    if (!ownerPos(e, env, p)) return;
    const float dx = p.x - e.position.x, dy = p.y - e.position.y;
    if (std::sqrt(dx * dx + dy * dy) > 100.0f) return;
    // One tick is left, so the shared tail's countdown ends the effect in this pass. The slot
    // stays live meanwhile, so the spawns below cannot take it.
    e.life = 1;
    if (e.type == 194 || e.type == 215) {
        const int base = e.type == 194 ? 200 : 216;
        for (int i = 0; i < 2; ++i) {
            spawn(childOf(e, base + nextRandom() % 2, 0));
            if (e.type == 215) particle(*this, e, 1522, e.colour, 0, 1);
        }
        if (e.type == 215 && env.playSoundAt) env.playSoundAt(68, e.position);
    } else if (e.type == 1482) {
        particle(*this, e, 1478, {1, 1, 1}, 1, 6);
    }
}

// The owner's state bit keeps the aura alive: life is set back to 10 on each tick while the bit is
// set, and to 0 once it clears or the owner cannot be read, which the tail's countdown then turns
// into the end.
void EffectList::auraTick(Effect& e, const TickEnv& env) {
    unsigned state = 0;
    if (e.owner < 1 || !env.actorFlags || !env.actorFlags(ownerId(e), state)) {
        e.life = 0;
        return;
    }
    const unsigned bit = e.subType == 1 ? 0x10u : 0x400u;
    e.life = (state & bit) != 0 ? 10 : 0;
    // This state bit only hides the aura's particles and joints; life has already been renewed, so
    // the aura resumes when the bit clears.
    if ((state & 0x4000u) != 0) return;
    if (e.subType == 1) {
        static constexpr float kScales[7] = {25, 26, 27, 20, 34, 35, 36};
        const int k = nextRandom() % 7;
        // The two scales mirror each other in the table: k = 1 gives 26 and 35, while k = 3 gives
        // 20 twice.
        for (int i : {k, 6 - k}) particle(*this, 1452, e.position, {}, {1.0f, 0.5f, 0.1f}, 4, kScales[i], ownerId(e));
    } else if (e.subType == 2) {
        e.animSpeed += 1;
        V3 p;
        // animSpeed serves as a tick counter here, and the cast drops its fraction, so a joint
        // starts on one tick in 50. The owner is looked up only on that tick.
        if (static_cast<int>(e.animSpeed) % 50 == 0 && ownerPos(e, env, p)) {
            e.angle.z += 50;
            // The sine and cosine take this as radians: 50 more on angle.z moves the start point 5
            // radians round the 80 unit circle.
            const float a = e.angle.z * 0.1f;
            e.position = {p.x + 80 * std::sin(a), p.y + 80 * std::cos(a), p.z + 50};
            jointAt(*this, 1561, 9, e.position, e.angle, -1, 15, -1, 0, ownerId(e));
        }
    }
}

void EffectList::bossRockTick(int slot, const TickEnv& env) {
    Effect& e = slots[static_cast<size_t>(slot)];
    // The factor is 1.5 degrees in radians, so b is negative for a life between 0 and 120 and
    // takes light away: life 60 gives -0.5, -0.5, -0.4.
    const float b = -0.5f * std::sin(fl(e.life) * 0.026179939f);
    light(env, e.position, {b, b, b + 0.1f}, 10);
    // One of -0.2, -0.1, 0 or 0.1. It is drawn even without a shake hook, so the random sequence
    // does not depend on the hook.
    const float shake = fl(nextRandom() % 4 - 2) * 0.1f;
    if (env.setShake) env.setShake(shake);
    if (nextRandom() % 2 == 0) {
        const float heading = fl(nextRandom() % 360);
        const float d = fl(nextRandom() % 150 + 300);
        Spawn s = childOf(e, 200, 0);
        s.pos = aheadBy(e.position, d, heading);
        s.type = 200 + nextRandom() % 2;
        spawn(s);
    }
    std::vector<V3> points;
    std::vector<bool> flags;
    if (!env.bonePositions || !env.bonePositions(e, points, flags)) return;
    for (size_t i = 0; i < points.size(); ++i) {
        // A flagged point is passed over before the draw and uses up no random number; a point
        // beyond the end of flags counts as unflagged.
        if (i < flags.size() && flags[i]) continue;
        if (nextRandom() % 12 != 0) continue;
        particle(*this, 1707, points[i], e.angle, {1, 1, 1}, 3, 4);
        particle(*this, 1522, points[i], e.angle, {1, 1, 1}, 21, 1);
    }
}

// Subtypes 0, 10 and 12 fly along the world axes, fall and bounce. The others follow their own
// angle and gain 0.5 upward speed a tick, with no ground test.
void EffectList::debrisMove(Effect& e, const TickEnv& env) {
    const bool straight = e.subType == 0 || e.subType == 10 || e.subType == 12;
    e.position += straight ? e.velocity : turnedBy(e.angle, e.velocity);
    e.velocity *= 0.9f;
    e.position.z += e.fallSpeed;
    if (!straight) {
        if (e.subType != 1) e.angle.z += 20;
        e.fallSpeed += 0.5f;
        return;
    }
    e.fallSpeed -= 3;
    // The fallback height lies far below the world, so debris without a known ground keeps falling
    // instead of bouncing on a made-up floor.
    bounceOnGround(e, groundAt(env, e.position.x, e.position.y, -1e30f), -0.5f, 4, 128, 32);
    if (e.subType == 10 || nextRandom() % 10 != 0) return;
    if (e.type == 202 || e.type == 234 || e.type == 235) {
        particle(*this, e, 1522, e.colour, 0, 1);
    } else if (e.type == 200 || e.type == 201) {
        particle(*this, e, 1497, e.colour, 1 + nextRandom() % 3, 1);
    }
}

namespace {

// Six pieces of burning debris thrown where a fire came down.
void debrisBurst(EffectList& list, const Effect& e, V3 colour) {
    for (int i = 0; i < 6; ++i) {
        Spawn s = childOf(e, 200 + list.nextRandom() % 2, 0);
        s.light = colour;
        s.arg0 = -1;
        list.spawn(s);
    }
}

}  // namespace

// Hops along the ground until its last tick or until it stands where attribute bit 8 is set, then
// bursts into debris.
void EffectList::fireBounce(int slot, const TickEnv& env) {
    Effect& e = slots[static_cast<size_t>(slot)];
    e.position.z += e.fallSpeed;
    e.fallSpeed -= 2;
    const float ground = groundAt(env, e.position.x, e.position.y, 0);
    if (ground > e.position.z) {
        // The rebound does not depend on the speed of impact. After the 10 unit push, fallSpeed
        // adds 10, 8, 6, 4 and 2, so a hop climbs 40 units in all before it sinks again.
        e.fallSpeed = 10;
        e.position.z += 10;
        e.velocity.y *= 0.5f;
        e.scale *= 1.1f;
    }
    const int attr = env.attrAt ? env.attrAt(e.position) : 0;
    if (e.life != 1 && (attr & 8) == 0) return;
    e.position.z = ground;
    e.velocity = {};
    particle(*this, 1517, e.position + V3{0, 0, 80}, e.angle, {1, 1, 1}, 0, 1);
    debrisBurst(*this, e, e.colour);
    // Cleared only after the spawns: a slot freed earlier could be given to a piece of debris, and
    // e would then refer to that piece.
    e.live = false;
}

// Drops until it is below the ground plus lift, then bursts. Subtypes 6 to 8 are the rock form
// with its own sprites and green landing. Without a height hook it cannot land and only its life
// ends it.
void EffectList::fireFall(int slot, const TickEnv& env) {
    Effect& e = slots[static_cast<size_t>(slot)];
    const int sub = e.subType;
    const bool rock = sub >= 6 && sub <= 8;
    if (rock) {
        sprite(*this, 1452, e.position, 3, {0.5f, 0.5f, 1.0f}, 0);
        sprite(*this, 1533, e.position, 3, {1, 1, 1});
        sprite(*this, 1533, e.position, 4, e.colour);
        e.angle = e.dir;
    }
    if (!env.heightAt) return;
    const float lift = env.revavoMap ? 50.0f : 0.0f;
    const float ground = env.heightAt(e.position.x, e.position.y);
    // With ground at 100 and a lift of 50, a height of 150 is still in flight; 149 lands and is
    // set back to 150.
    if (e.position.z >= ground + lift) return;
    e.position.z = ground + lift;
    e.velocity = {};
    if (rock) {
        Spawn pool = childOf(e, 244, 2);
        pool.angle = {};
        pool.light = {0, 0.5f, 0};
        pool.arg0 = 30;
        pool.ownerPos = e.position;
        pool.parent = slot;
        spawn(pool);
        const V3 green{0.1f, 0.5f, 0.1f};
        const int n = sub == 6 ? 15 : sub == 7 ? 7 : 5;
        V3 last = e.position;
        for (int i = 0; i < n; ++i) {
            const float x = e.position.x + fl(nextRandom() % 160 - 80);
            const float y = e.position.y + fl(nextRandom() % 160 - 100);
            // Keeps the place of the last puff, where the closing particle goes after the loop.
            last = {x, y, e.position.z + 50};
            const float scale = fl(nextRandom() % 32 + 80) * 0.025f;
            particle(*this, 1522, last, e.angle, green, 11, scale);
        }
        if (sub == 6) debrisBurst(*this, e, green);
        if (env.playSoundAt) env.playSoundAt(143, e.position);
        particle(*this, 1517, last, e.angle, green, 0, 1);
    } else {
        debrisBurst(*this, e, e.colour);
        particle(*this, 1517, e.position + V3{0, 0, 80}, e.angle, e.colour, 0, 1);
    }
    // As in fireBounce, the slot is released only after the last spawn.
    e.live = false;
}

namespace {

// The ground under a point raised by lift, or the fallback height raised.
float raisedGround(const TickEnv& env, V3 at, float fallback, float lift) {
    return groundAt(env, at.x, at.y, fallback) + lift;
}

}  // namespace

// Runs on the life countdown: from 12 up the strike flies, at 11 it hits the ground, at 10 it
// sends out five arms and ends. The passes at 11 and 10 return before the flight code, so the
// order of these blocks matters.
void EffectList::furyMove(int slot, const TickEnv& env) {
    Effect& e = slots[static_cast<size_t>(slot)];
    V3 o;
    // Without an owner, or when the lookup fails, the angle is zero and the offsets below stay
    // unturned.
    if (e.owner == 0 || !env.objectAngle || !env.objectAngle(ownerId(e), o)) o = {};
    auto child = [&](int type, V3 at, V3 angle, int arg0, int parent) {
        Spawn s = childOf(e, type, 0);
        s.pos = at;
        s.angle = angle;
        s.arg0 = arg0;
        s.parent = parent;
        spawn(s);
    };
    if (e.life == 11) {
        // With arg2 at 3 the strike lands on the point it already holds; otherwise the spot is
        // offset from its position by the owner's angle.
        if (e.arg2 != 3) e.point = e.position + turnedBy(o, {-25, -80, 0});
        float lift = 25;
        if (env.revavoMap) {
            if (e.arg2 == 0 || e.arg2 == 2) {
                env.queueTileEvent(e.point, -1000);
            } else {
                lift = 100;
            }
        }
        e.point.z = raisedGround(env, e.point, e.point.z, lift);
        particle(*this, 1517, e.point, {}, {1, 1, 1}, 0, 0.5f);
        if (e.arg2 == 0) {
            sparkJoints(*this, e, e.point, 8, -60);
            child(256, e.point, {}, -1, -1);
        }
        // The flash and sparks above use the raised point, the pieces below a lower one: ground
        // 100 with lift 25 gives 125, then 98. Later passes also fall back on this height.
        e.point.z -= 27;
        for (int type : {250, 248, 249}) child(type, e.point, {}, 150, slot);
        for (int k = 0; k < 5; ++k) {
            // Five spots 72 degrees apart, turned by subType degrees: k = 2 with subType 10 lies
            // at 154. A blocked spot is skipped after its draws are taken.
            const float heading = fl(72 * k + e.subType);
            const float d = fl(nextRandom() % 150 + 100);
            const V3 q = aheadBy(e.point, d, heading);
            const int arg0 = nextRandom() % 50 + 40;
            const float heading2 = fl(nextRandom() % 30 + 30);
            if (env.blockedAt && env.blockedAt({q.x, q.y, q.z + 3})) continue;
            const V3 at{q.x, q.y, raisedGround(env, q, e.point.z, env.revavoMap ? 100.0f : 25.0f)};
            child(251, at, {0, 0, heading2}, arg0, slot);
            child(252, at, {0, 0, heading2}, arg0, slot);
        }
        return;
    }
    if (e.life == 10) {
        V3 arms[5] = {e.point, e.point, e.point, e.point, e.point};
        float armHeading[5] = {0, 0, 0, 0, 0};
        // The arms grow by 85 to 99 units a stage, bending one way, back, forward again and last
        // by a coin toss. This asks for up to 40 effects; when the table is full, spawn starts
        // none and the rest are missing.
        for (int stage = 0; stage < 4; ++stage) {
            const float step = fl(nextRandom() % 15 + 85);
            bool add = stage != 1;
            if (stage == 3) add = nextRandom() % 2 == 0;
            for (int i = 0; i < 5; ++i) {
                const float turn = fl(nextRandom() % 30 + 50);
                armHeading[i] += add ? turn : -turn;
                // Arm 2 with a spacing of 70 and a bend of 60 heads for 200 degrees. The spacing
                // is drawn anew for each arm in each stage, so arms can drift together or apart.
                const float j = fl(i * (nextRandom() % 10 + 62)) + armHeading[i];
                arms[i] = aheadBy(arms[i], step, j);
                arms[i].z = raisedGround(env, arms[i], e.point.z, env.revavoMap ? 100.0f : 3.0f);
                child(254, arms[i], {0, 0, j + 270}, 100, slot);
                child(255, arms[i], {0, 0, j + 270}, 100, slot);
            }
        }
        if (env.playSoundAt) env.playSoundAt(151, e.position);
        e.life = 0;
        return;
    }
    const bool late = e.life >= 12 && e.life <= 15;
    // From life 15 down to 12 the reach is frozen: 7.5 * 18 is 135 degrees, about 184 units.
    // Before that it follows life: 19 gives 15 degrees and 67 units, 16 gives 60 degrees and 225.
    const float g = late ? 12.5f : fl(e.life);
    const float factor = late ? 18.0f : 15.0f;
    // The climb turns into a fall: a fallSpeed of 32 becomes -32 here and -40 further down, then
    // -48, -56 and -64 by life 12.
    if (e.life == 15) e.fallSpeed = -e.fallSpeed;
    if (e.arg2 == 0 && e.life == 13) {
        const V3 q = e.position + turnedBy(o, {-25, -40, 0});
        for (int k = 0; k < 4; ++k) child(257, {q.x, q.y, q.z - 50.0f * fl(k)}, {}, -1, -1);
        const float x = q.x + fl(nextRandom() % 30 + 20);
        const float z = q.z + fl(nextRandom() % 500 - 250);
        for (int k = 0; k < 4; ++k) child(257, {x, q.y, z - 30.0f * fl(k)}, {}, -1, -1);
        if (env.playSoundAt) env.playSoundAt(150, {x, q.y, z});
    }
    e.angle.x += 80;
    e.velocity.y = 260 * std::sin((20 - g) * factor * kDegToRad);
    e.fallSpeed += late ? -8.0f : 8.0f;
    // Rebuilt from point on each flight pass, so what the tail adds to the position does not pile
    // up.
    e.position = e.point + turnedBy(e.dir, e.velocity);
    e.position.z += e.fallSpeed + 200;
}

// fallSpeed counts downward here, unlike in fireBounce, where a positive value lifts.
void EffectList::stoneShard(int slot, const TickEnv& env) {
    Effect& e = slots[static_cast<size_t>(slot)];
    e.position.z -= e.fallSpeed;
    e.fallSpeed += 1.9f;
    e.angle.x += fl(nextRandom() % 20 + 20);
    e.angle.y += fl(nextRandom() % 5);
    const float ground = groundAt(env, e.position.x, e.position.y, 0);
    if (ground > e.position.z) {
        e.position.z = ground + 50;
        // A fall speed of 20 becomes -4, a weak hop upward. Each landing also costs 5 ticks of
        // life, so a shard that keeps hitting the ground ends sooner.
        e.fallSpeed *= -0.2f;
        e.life -= 5;
        e.angle.x -= e.scale * 128;
        e.velocity = {0, 5, 0};
    } else {
        e.angle.x -= e.scale * 16;
    }
    e.position += turnedBy(e.dir, e.velocity);
    // Over the nine passes from life 9 to 1, alpha 1 fades to about 0.03.
    if (e.life < 10) e.alpha *= 0.6666667f;
    if (e.life % 3 == 0) particle(*this, e, 1695, {1, 0.6f, 0.2f}, 1, 0.2f);
}

// Circles the owner at a fixed distance and ends when the owner's position is lost. The angle
// turns 18 degrees a pass, so one round takes 20 passes.
void EffectList::wheelMove(Effect& e, const TickEnv& env) {
    switch (e.subType) {
        case 1: e.alpha = 0.6f; break;
        case 2: e.alpha = 0.5f; break;
        case 3: e.alpha = 0.4f; break;
        case 4: e.alpha = 0.3f; break;
        default: break;
    }
    V3 p;
    if (!ownerPos(e, env, p)) {
        e.life = 0;
        return;
    }
    const int kind = env.weaponKind ? env.weaponKind(ownerId(e)) : -1;
    // Only the low byte is compared, so 352 counts as 96. The sign test keeps out negative kinds,
    // whose low byte could fall in the range.
    const bool longWeapon = kind >= 0 && (kind & 0xFF) >= 96 && (kind & 0xFF) <= 127;
    e.position = p + turnedBy(e.angle, {0, longWeapon ? -180.0f : -150.0f, 0});
    e.angle.z -= 18;
    e.yawOffset -= 30;
    particle(*this, e, 1522, e.colour, 3, 1);
    const float f = e.flicker;
    light(env, e.position, {0.3f * f, 0.3f * f, 0.3f * f}, 3);
    if (env.revavoMap) {
        const float x = e.position.x + fl(nextRandom() % 20 - 10);
        particle(*this, 1715, {x, e.position.y, e.position.z + 121}, e.angle, {1, 1, 1}, 0, 0.5f);
    } else {
        sparkJoints(*this, e, e.position, 4, -30);
    }
    // Drawn at the owner's place, not at the wheel's.
    sprite(*this, 1452, {p.x, p.y, p.z + (env.revavoMap ? 60.0f : 20.0f)}, 2, {1, 1, 1}, 0);
    // One pass in four, by the life countdown.
    if (env.revavoMap && e.life % 4 == 0) env.queueTileEvent(e.position, -150);
}

}  // namespace ovira::gfx::effects
