// The tick rules of the effect types from 275 up: homing missiles and their
// trails, falling stars and stone shards, orbiting bolts, sky strikes, the
// boss's rocks, auras, lightning orbs, rising smoke and the effects of the
// newer skills. Same pass, same conventions as the older types' rules.
#include <algorithm>
#include <cmath>

#include "gfx/effects/effect_motion.h"

namespace ovira::gfx::effects {

using namespace tick;

// Steers towards the owner's current position plus the offset in e.point, so the goal moves with
// the owner. If ownerPos finds none, the whole rule is skipped for this pass: no step, no speed
// gain and no sound.
void EffectList::homingMissile(int slot, const TickEnv& env) {
    Effect& e = slots[static_cast<size_t>(slot)];
    V3 owner;
    if (!ownerPos(e, env, owner)) return;
    const V3 goal = owner + e.point;
    // fallSpeed sets the number of steps here. The loop runs while it is above k, so 3.5 gives
    // steps for k = 1, 2 and 3, while 1 or less gives none. The 0.1 added after the loop slowly
    // raises the count.
    if (e.fallSpeed > 1) {
        // Faster missiles take several small steps, each leaving a trail
        // piece, so the trail stays unbroken.
        for (int k = 1; e.fallSpeed > fl(k); ++k) {
            // On about half the steps the pitch is knocked 20 degrees towards or across -90: -80
            // becomes -100, and -100 goes back to -80. This comes before turnTowards, so the turn
            // starts from the knocked angle.
            if (nextRandom() % 2 == 0) e.angle.x += e.angle.x < -90 ? 20.0f : -20.0f;
            turnTowards(e.position, e.angle, goal, e.animSpeed);
            e.animSpeed += e.life < 10 ? 0.5f : 0.4f;
            e.position += turnedBy(e.angle, e.velocity);
            // Subtype 1 keeps the piece out of this method when typeStepFrom275 reaches it, so a
            // trail piece never makes pieces of its own and only fades there.
            Spawn piece = childOf(e, 275, 1);
            piece.arg0 = -1;
            piece.lifeArg = e.life;
            piece.parent = slot;
            spawn(piece);
        }
    }
    e.fallSpeed += 0.1f;
    if (env.playSoundAt) env.playSoundAt(458, e.position);
}

// Life picks the stage. At 25 and above the bolt drifts while its spin builds by 10 a pass; from
// 24 to 20 it speeds up and spins at random; below 20 it also turns towards the point 150 above
// its owner. Without an owner the last point stays the target.
void EffectList::orbitingBolt(Effect& e, const TickEnv& env) {
    V3 p;
    if (ownerPos(e, env, p)) e.point = {p.x, p.y, p.z + 150};
    e.scale += 0.015f;
    if (e.life < 25) {
        if (e.life < 20) {
            const float d = turnTowards(e.position, e.dir, e.point, e.animSpeed);
            bool spark = true;
            // Within 100 units the bolt is put on the point and sparks only when life divides by
            // 3. The move further down still runs, so it does not rest exactly there.
            if (d < 100) {
                e.position = e.point;
                e.scale += 0.04f;
                spark = e.life % 3 == 0;
            }
            if (spark) particle(*this, e, 1696, e.colour, 1, 1);
        }
        e.animSpeed += 1.5f;
        e.position += turnedBy(e.dir, e.velocity);
        e.fallSpeed = fl(30 + nextRandom() % 30);
        if (e.velocity.y > -50) e.velocity.y -= 8;
    } else {
        e.fallSpeed += 10;
        e.position += turnedBy(e.dir, e.velocity);
    }
    e.angle.z += e.fallSpeed;
    e.alpha = e.brightness = fl(e.life) * 0.1f;
    const float s = 30 * std::sin(fl(e.life) * 0.1f);
    // This replaces the height that the moves above gave. Subtypes 1 and 2 swing up to 30 around
    // the point in opposite directions: at life 16 the sine is close to 1, so one is about 30
    // above and the other 30 below.
    if (e.subType == 1) e.position.z = e.point.z + s;
    if (e.subType == 2) e.position.z = e.point.z - s;
    light(env, e.position, {1.0f, 0.6f, 0.3f}, 2);
}

// Works in two passes: near the end of its life subtype 0 makes its joints and turns into subtype
// 1, and a pass that finds subtype 1 ends the effect. If the owner is not found, nothing is made
// and the change waits.
void EffectList::skyStrike(int slot, const TickEnv& env) {
    Effect& e = slots[static_cast<size_t>(slot)];
    e.angle.x -= 5;
    e.velocity.y -= 8;
    V3 p;
    if (e.life < 2 && e.subType == 0 && ownerPos(e, env, p)) {
        e.angle.x = 90;
        e.subType = 1;
        // One offset of -50 to 49 on each axis serves both joints, so they start from the same
        // place 1200 above the owner.
        const float x = p.x + fl(nextRandom() % 100 - 50);
        const float y = p.y + fl(nextRandom() % 100 - 50);
        const V3 at{x, y, p.z + 1200};
        jointAt(*this, 1586, 2, at, e.angle, slot, 50, -1);
        jointAt(*this, 1586, 3, at, e.angle, slot, 50, -1);
    } else if (e.subType == 1) {
        e.live = false;
    }
}

void EffectList::bouncingShard(Effect& e, const TickEnv& env) {
    // The climb is read before the damping below, so all three axes move by this pass's undamped
    // velocity. Unlike in rockBounce, fallSpeed is lowered before it is used.
    const float climb = e.velocity.z;
    e.position.x += e.velocity.x;
    e.position.y += e.velocity.y;
    e.velocity *= 0.9f;
    e.fallSpeed -= 3;
    e.position.z += climb + e.fallSpeed;
    bounceOnGround(e, groundAt(env, e.position.x, e.position.y, -1e30f), -0.2f, 5, 128, 16);
    e.alpha = fl(e.life) * 0.1f;
    if (nextRandom() % 4 == 0) {
        particle(*this, e, 1707, {1, 1, 1}, 5, 2.8f);
        particle(*this, e, 1522, {1, 1, 1}, 21, 1.8f);
    }
    if (nextRandom() % 10 == 0) particle(*this, e, 1523, {1, 1, 1}, 0, 1);
}

// Relies on life passing through exactly 8 and 2: the first throws out the joints, the second
// makes the two child effects and ends this one. Returns false only when it has ended the effect.
bool EffectList::rockBurst(int slot) {
    Effect& e = slots[static_cast<size_t>(slot)];
    if (e.life == 8) {
        for (int k = 0; k < 16; ++k) {
            // The offsets run from -200 to 399 in x and from -400 to 199 in y, so the joints
            // scatter around a centre beside the rock. Their headings fan out from 0 to 150 in
            // steps of 10.
            const float x = e.position.x + fl(nextRandom() % 600 - 200);
            const float y = e.position.y + fl(nextRandom() % 600 - 400);
            jointAt(*this, 1551, 24, {x, y, e.position.z + 100}, {-10, 0, 10.0f * fl(k)}, -1, 90, -1);
        }
    }
    if (e.life != 2) return true;
    // Drawn once before the loop so that both children get the same heading.
    const float heading = fl(nextRandom() % 360);
    for (int type : {314, 315}) {
        Spawn s = childOf(e, type, 0);
        s.angle = {0, 0, heading};
        s.parent = slot;
        spawn(s);
    }
    e.live = false;
    return false;
}

// Makes three rounds of sparks, bolts and glows around the centre, which for subtypes 1 and 2
// follows a bone of the owner. If the bone can't be read, the orb keeps its last position.
void EffectList::lightningOrb(Effect& e, const TickEnv& env) {
    V3 bone;
    if ((e.subType == 1 || e.subType == 2) && e.owner != 0 && env.bonePos &&
        env.bonePos(ownerId(e), 33, {0, 0, 10}, bone)) {
        e.position = bone;
    }
    const float f = e.flicker;
    const bool odd = e.life % 2 != 0;
    for (int i = 0; i < 3; ++i) {
        const float ax = fl(nextRandom() % 360);
        const V3 a{ax, 0, fl(nextRandom() % 360)};
        const V3 q = e.position + turnedBy(a, {0, 120, 0});
        auto spark = [&] {
            const float rgb[3] = {f, f, f};
            // The scale is drawn before the hook is checked, so a missing hook does not skip this
            // draw.
            const float scale = fl(nextRandom() % 50 + 10) * 0.01f;
            if (!createParticleAt) return;
            createParticleAt(1478, q, a, rgb, 2, scale, [this] { return nextRandom(); }, e.position);
        };
        auto bolt = [&] {
            if (createJoint) createJoint(JointCall{1556, 3, q, e.position, a, -1, 10, 10, 10, -1});
        };
        auto glow = [&](float factor) {
            const float rotation = fl(nextRandom() % 360);
            const float size = fl(nextRandom() % 8 + 8) * factor;
            sprite(*this, 1533, e.position, size, e.colour, rotation);
        };
        // Subtype 1 sparks on odd life and bolts on even; subtype 2 only glows on odd life and
        // bolts on even; the rest get a larger glow and a spark at every life. The order of the
        // calls fixes the order of the random draws, so swapping them changes what follows.
        if (e.subType == 1 && odd) {
            spark();
            glow(0.2f);
        } else if ((e.subType == 1 || e.subType == 2) && !odd) {
            bolt();
            glow(0.2f);
        } else if (e.subType == 2) {
            glow(0.2f);
        } else {
            glow(0.3f);
            spark();
        }
    }
}

// fallSpeed is a climb that loses 2 a pass: from 20 the smoke rises for ten passes, then hangs and
// sinks. x and y are set afresh from e.point, which drifts 10 a pass in x, so the jitter of
// subtype 0 never adds up.
void EffectList::risingSmoke(Effect& e, const TickEnv& env) {
    if (e.subType == 0) {
        e.position.x = e.point.x + 10 * std::sin(fl(nextRandom() % 1000) * 0.01f);
        e.position.y = e.point.y + 10 * std::sin(fl(nextRandom() % 1000) * 0.01f);
    } else {
        e.position.x = e.point.x;
        e.position.y = e.point.y;
    }
    e.position.z += e.fallSpeed;
    e.fallSpeed -= 2;
    e.point.x -= 10;
    particle(*this, e, 1499, {1, 1, 1}, e.subType == 0 ? 7 : 11, e.scale);
    e.colour.x += 0.1f;
    e.colour.y = e.colour.z = e.colour.x;
    sprite(*this, 1533, e.position, fl(nextRandom() % 4 + 4) * 0.2f, e.colour);
    sprite(*this, 1452, e.position, 1, e.colour);
    // The smoke is not lifted out of the ground, so this repeats on each pass that finds it below,
    // and about one time in five also throws debris.
    if (e.subType == 1 && env.heightAt && env.heightAt(e.position.x, e.position.y) > e.position.z) {
        const V3 at = e.position + V3{0, 0, 50};
        particle(*this, 1522, at, e.angle, {0.24f, 0.28f, 0.8f}, 11, fl(nextRandom() % 32 + 80) * 0.025f);
        if (nextRandom() % 5 == 0) {
            Spawn s = childOf(e, 202, 0);
            s.pos = at;
            spawn(s);
        }
    }
}

// Runs the rule for one effect by type and subtype; a pair without a rule is left as it is. Only
// type 316 can return false, once rockBurst has ended the effect.
bool EffectList::typeStepFrom275(int slot, const TickEnv& env) {
    Effect& e = slots[static_cast<size_t>(slot)];
    const int sub = e.subType;
    switch (e.type) {
        case 275:
            if (sub == 0) homingMissile(slot, env);
            if (sub == 1 && e.life < 5) e.alpha *= 0.769231f;
            break;
        case 276:
            // Growth uses last pass's animSpeed. For subtype 2 that speed falls, so the effect
            // grows ever more slowly and shrinks once it drops below zero.
            e.scale += e.animSpeed;
            if (sub <= 1) {
                e.animSpeed += 0.02f;
                if (e.life < 7) e.brightness *= 0.555556f;
            } else if (sub == 2) {
                e.animSpeed -= 0.06f;
                if (e.life < 8) e.brightness *= 0.666667f;
            } else {
                e.animSpeed += 0.04f;
                if (e.life < 8) e.brightness *= 0.555556f;
            }
            break;
        case 279: {
            e.scale += 0.02f;
            e.position.z = e.fallSpeed + e.point.z;
            e.animSpeed -= 10;
            // fallSpeed is a height above e.point here, and it is lowered after use: starting at
            // 100 the effect sits at 100, 80, 60 and then stays at 60.
            e.fallSpeed = std::max(e.fallSpeed - 20, 60.0f);
            e.velocity = {0, e.animSpeed, 0};
            const float f = e.flicker;
            const V3 blue{0.1f * f, 0.3f * f, 0.6f * f};
            for (int i = 0; i < 4; ++i) particle(*this, e, 1715, blue, 1, 1);
            light(env, e.position, blue, 3);
            break;
        }
        case 290:
            e.angle.z += fl(10 + nextRandom() % 10);
            // The height is tested before the draw, so outside the band no random value is used
            // up.
            if (e.position.z > 300 && e.position.z < 600 && nextRandom() % 2 == 0) {
                const V3 angle{0, 0, 30.0f * fl(nextRandom() % 24)};
                jointAt(*this, 1709, 14, {e.position.x, e.position.y, 350}, angle, -1, 100, 0);
            }
            break;
        case 296: case 297:
            // Subtypes 88 and 99 are stars that stoneFall has already landed; it returns early for
            // them.
            if (sub <= 1 || sub == 88 || sub == 99) {
                stoneFall(slot, env);
            } else if (e.type == 296 && sub == 2) {
                stoneShard(slot, env);
            }
            break;
        case 310:
            if (sub == 1 || sub == 2) orbitingBolt(e, env);
            break;
        case 311:
            if (sub == 0 || sub == 1) skyStrike(slot, env);
            break;
        case 313:
            bouncingShard(e, env);
            break;
        case 314:
            bossRockTick(slot, env);
            break;
        case 316:
            return rockBurst(slot);
        case 396:
            if (sub == 0 && e.life % 5 == 0) {
                Spawn s = childOf(e, 296, 2);
                const float x = e.position.x + fl(nextRandom() % 100 - 50);
                const float y = e.position.y - fl(nextRandom() % 30 + 15);
                s.pos = {x, y, e.position.z};
                spawn(s);
            }
            if (e.life < 5) e.alpha *= 0.769231f;
            break;
        case 601:
            if (sub == 0 || sub == 1) {
                const float width = sub == 0 ? 50.0f : 100.0f;
                jointAt(*this, 1551, sub == 0 ? 4 : 12, e.position, e.angle, slot, width, -1);
            }
            break;
        case 1452:
            if (sub == 1 || sub == 2) auraTick(e, env);
            break;
        case 1470:
            if (e.life == 30) {
                jointAt(*this, 1564, 0, e.position + V3{0, 0, 100}, e.dir, -1, 150, e.arg0, e.arg1, ownerId(e));
            }
            break;
        case 1478: {
            const float c = fl(e.life) * 0.1f;
            // Builds a column from 24 to 432 above the effect, with the lowest particle twice the
            // size of the others.
            for (int k = 1; k <= 18; ++k) {
                const V3 at = e.position + V3{0, 0, 24.0f * fl(k)};
                particle(*this, 1478, at, e.angle, {c, c, c}, 1, k == 1 ? 12.0f : 6.0f);
            }
            break;
        }
        case 1482: {
            const float y = fl(e.life) * 0.2f;
            const V3 c = sub == 0 ? V3{y, y, y} : sub == 1 ? V3{1, 0.8f, 0.2f} : V3{1, 1, 1};
            particle(*this, e, 1482, c, 0, 1);
            particle(*this, e, 1478, c, 0, 4);
            light(env, e.position, {0.2f * y, 0.4f * y, y}, 2);
            // Runs last so that the particles and the light use the position from before it.
            arrive(slot, env);
            break;
        }
        case 1493:
            e.scale += 0.2f;
            break;
        case 1502:
            if (sub == 0 && heroOwn(e, env) && e.life % 20 == 0 && env.effectHit) env.effectHit(e, 150);
            break;
        case 1557:
            if (sub == 0 && e.life <= 4 && e.life % 2 == 0) {
                const float x = e.position.x + fl(nextRandom() % 64 - 32);
                const float y = e.position.y + fl(nextRandom() % 64 - 32);
                const float width = fl(50 + nextRandom() % 10);
                jointAt(*this, 1557, 5, {x, y, e.position.z}, e.angle, -1, width, -1);
            }
            break;
        case 1565:
            if (sub == 1) {
                e.colour *= 0.90909f;
                e.scale += 0.05f;
            }
            break;
        case 1566: {
            V3 p;
            // Subtypes 6 and 8 are emitters that make subtypes 7 and 9. The owner is set on the
            // child because subtype 7 follows it through ownerPos.
            if ((sub == 6 && e.life % 25 == 0) || (sub == 8 && e.life % 2 == 0)) {
                Spawn s = childOf(e, 1566, sub + 1);
                s.owner = ownerId(e);
                spawn(s);
            } else if (sub == 7) {
                if (ownerPos(e, env, p)) e.position = p;
                e.angle.z += 10;
            }
            break;
        }
        case 1569:
            lightningOrb(e, env);
            break;
        case 1573:
            if ((sub == 0 || sub == 1) && e.life <= 15) risingSmoke(e, env);
            break;
        default:
            break;
    }
    return true;
}

}  // namespace ovira::gfx::effects
