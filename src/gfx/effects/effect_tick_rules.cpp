// What each effect type does in one pass of the tick, between the light's
// flicker and the shared tail: how it moves, grows and fades, the lights,
// particles, joints and child effects it makes along the way, and the hits
// its projectiles land. Every random value comes from the list's one
// sequence in the order the rules draw it, so each draw is a statement of
// its own.
#include <algorithm>
#include <cmath>

#include "gfx/effects/effect_motion.h"

namespace ovira::gfx::effects {

using namespace tick;

namespace {

// These types add a spark burst when a hit ends them; under kPierceSkill the burst comes for every
// type.
bool isBursting(int type) { return type == 226 || type == 246; }

// Both are compared with what sessionValue returns for the low byte of arg1; without that hook the
// skill counts as 0 and matches neither.
constexpr int kSplitSkill = 51;
constexpr int kPierceSkill = 52;

}  // namespace

// Takes one of two routes. With a non-zero low byte in arg2 and a subtype other than 99, the hit
// goes through effectHit for the local player's own effects; otherwise actorNear alone decides and
// nothing is reported. In both, the skill then decides whether the projectile ends or flies on.
void EffectList::projectileHit(int slot, const TickEnv& env) {
    // Called from outside the pass too, by an index the caller kept.
    if (slot < 0 || static_cast<size_t>(slot) >= slots.size() || !slots[static_cast<size_t>(slot)].live) return;
    Effect& e = slots[static_cast<size_t>(slot)];
    auto burst = [&] {
        if (env.sparkBurst) env.sparkBurst(e.position);
    };
    auto pierce = [&] { jointAt(*this, 1551, 6, e.position, e.angle, slot, 30, -1); };
    auto skillOfSlot = [&] { return env.sessionValue ? env.sessionValue(e.arg1 & 0xFF) : 0; };
    // Here the projectile is stopped but stays live, and no hit is tried while it remains on such
    // a spot.
    if (env.attrBit8At && env.attrBit8At(e.position)) {
        e.velocity = {};
        e.animSpeed = 0;
        return;
    }
    if ((e.arg2 & 0xFF) != 0 && e.subType != 99) {
        // A hit the local player reports to the server: half the passes
        // try, and only its own effects.
        if (nextRandom() % 2 != 0 || !heroOwn(e, env)) return;
        const int skill = skillOfSlot();
        if (skill == kPierceSkill) {
            const float dx = env.heroPos.x - e.position.x, dy = env.heroPos.y - e.position.y;
            if (e.type == 226 && std::sqrt(dx * dx + dy * dy) > 500.0f) return;
            // The counter spaces out the hits of a piercing projectile. It drops only on passes
            // that got through the draw above, so a counter of 5 lasts about ten passes, not five.
            if (e.counter > 0) {
                e.counter -= 1;
                return;
            }
        }
        if (!env.effectHit || !env.effectHit(e, 100.0f)) return;
        if (skill == kSplitSkill) {
            e.live = false;
            if (isBursting(e.type)) burst();
        } else if (skill == kPierceSkill) {
            if (e.subType == 2) {
                // The conditional takes in the whole or-expression: 5 for type 226 at any life and
                // for type 246 while life is above 14, otherwise 2.
                e.counter = (e.type == 246 && e.life > 14) || e.type == 226 ? 5 : 2;
                pierce();
                return;
            }
            e.live = false;
            burst();
        } else {
            e.live = false;
            // Drawn before the hook is checked, so the sequence is the same with or without sound.
            const int sound = 75 + nextRandom() % 4;
            if (env.playSoundAt) env.playSoundAt(sound, e.position);
            if (isBursting(e.type)) burst();
        }
        return;
    }
    if (!env.actorNear || !env.actorNear(e, 100.0f)) return;
    if (skillOfSlot() == kPierceSkill) {
        // This route has no counter, so the joint is made on each pass that finds an actor near.
        if (e.subType == 2) {
            pierce();
            return;
        }
        e.live = false;
        burst();
        return;
    }
    e.live = false;
    if (isBursting(e.type)) burst();
}

// Moves by the full velocity first and damps it afterwards. Subtype 1 gets 0.9 times 1.1, a net
// 0.99, so after ten passes it keeps about 90 percent of its speed where the others keep about 35.
void EffectList::rockBounce(int slot, const TickEnv& env) {
    Effect& e = slots[static_cast<size_t>(slot)];
    e.position += e.velocity;
    e.velocity *= 0.9f;
    if (e.subType == 1) e.velocity *= 1.1f;
    e.position.z += e.fallSpeed;
    e.fallSpeed -= 3;
    bounceOnGround(e, groundAt(env, e.position.x, e.position.y, -1e30f), -0.2f, 5, 128, 16);
    e.alpha = fl(e.life) * 0.1f;
}

// The falling height is kept in e.point.z, apart from the drawn position.z, so capping what is
// drawn does not disturb the fall. velocity.z gains fallSpeed each pass and fallSpeed itself drops
// by 0.1, so the star falls faster and faster.
void EffectList::stoneFall(int slot, const TickEnv& env) {
    Effect& e = slots[static_cast<size_t>(slot)];
    if (e.subType <= 1) {
        e.position.x += e.velocity.x * e.animSpeed;
        e.position.y += e.velocity.y * e.animSpeed;
        e.point.z += e.velocity.z;
        e.variant = -1;
        if (e.position.z > 1000) {
            e.variant = -2;
            e.position.z = 1000;
        }
        // The sideways speed eases down to a floor of 5: from 14 it gets there in about twenty
        // passes.
        e.animSpeed = std::max(e.animSpeed - 0.45f, 5.0f);
        e.velocity.z += e.fallSpeed;
        e.fallSpeed -= 0.1f;
        e.angle.x += 5;
        e.angle.y += 5;
        if (e.subType == 0) {
            e.position.z = e.point.z;
        } else if (heroOwn(e, env)) {
            // The player's own star is held at 800 or lower from the start and comes down only
            // once e.point.z is below that.
            e.position.z = std::min(e.point.z, 800.0f);
        }
    }
    if (e.subType == 88 || e.subType == 99) return;
    const float ground = groundAt(env, e.position.x, e.position.y, 0);
    // The local player's own star reports once what it hits, as it nears
    // the ground; a star fresh in the sky never does.
    const bool fresh = e.type == 296 && e.life >= 250;
    if (!fresh && ground + 300 > e.position.z && e.subType == 1 && (e.arg2 & 0xFF) != 0 && (e.arg1 & 0xFF) != 0) {
        if (env.sendRequest) env.sendRequest(e.arg2 & 0xFF, e.arg1 & 0xFF);
        // Clearing both bytes makes the test above fail from now on, which is what limits the
        // report to one.
        e.arg2 = 0;
        e.arg1 = 0;
    }
    if (ground <= e.position.z) return;
    e.position.z = ground - 5;
    // The new subtype marks the star as landed. Both values skip the movement above and take the
    // early return, so the crater, sound and shake below happen once, and the new life sets how
    // long the stone stays.
    if (e.subType == 0) {
        e.subType = 88;
        e.life = 15;
        e.spare = 0;
    } else {
        e.subType = 99;
        e.life = 40;
        e.spare = 25;
    }
    Spawn crater = childOf(e, 1590, 0);
    crater.arg0 = -1;
    spawn(crater);
    if (env.playSoundAt) env.playSoundAt(491, e.position);
    if (e.subType == 99 || e.owner != 0) {
        Spawn flash = childOf(e, 1706, 7);
        flash.light = {1.0f, 0.3f, 0.1f};
        flash.arg0 = -1;
        spawn(flash);
    }
    e.variant = 99;
    if (ground > 150) {
        // Gives -0.8 to -0.1, never zero, and half of that where position.y is below 10400.
        float shake = fl(nextRandom() % 8 - 8) * 0.1f;
        if (static_cast<int>(e.position.y * 0.01f) < 104) shake *= 0.5f;
        if (env.setShake) env.setShake(shake);
    }
}

// Subtypes 0, 2 and 6 to 8 start with fireFall. The blocks after it read e.subType again instead
// of sub, so a subtype changed during the pass gets the look of its new one at once.
bool EffectList::steps194(int slot, const TickEnv& env, int pass) {
    Effect& e = slots[static_cast<size_t>(slot)];
    const float f = e.flicker;
    const int sub = e.subType;
    if (sub == 0 || sub == 2 || (sub >= 6 && sub <= 8)) fireFall(slot, env);
    if (e.subType >= 6 && e.subType <= 8) {
        e.brightness = e.subType == 8 ? 0.0f : fl(nextRandom() % 4 + 4) * 0.1f;
        const V3 green{0.1f * f, f, 0};
        light(env, e.position, green, 2);
        if (e.subType == 8) {
            particle(*this, e, 1497, green, 5, 1);
        } else {
            for (int i = 0; i < 2; ++i) {
                const V3 at{e.position.x + fl(nextRandom() % 50 - 25), e.position.y, e.position.z};
                particle(*this, 1497, at, e.angle, green, 5, 1);
            }
        }
    }
    const V3 fire{f, 0.1f * f, 0};
    if (e.subType == 5) {
        fireBounce(slot, env);
        e.variant = 0;
        e.brightness = 0;
        light(env, e.position, fire, 2);
        if (nextRandom() % 5 != 0) particle(*this, e, 1696, fire, 0, 1);
    }
    if (e.subType == 3) {
        // A sparkle wandering over a sphere of radius 50: its angles run
        // with the list's clock and its pass, from a start of its slot, so
        // sparkles of one cast never line up.
        e.variant = 0;
        e.brightness = 0;
        light(env, e.position, fire, 2);
        const int n = phase + slot * 5371 + pass;
        const double a = (n + 55555) * 0.0613, b = n * 0.048, c = (n + 11111) * 0.1113;
        // The squares of the three parts add up to sin²a + cos²a = 1, so the offset has length 1
        // and the 50 below is the exact radius. That holds only while all three use the same a, b
        // and c.
        const V3 offset{static_cast<float>(std::cos(c) * std::sin(b) * std::sin(a) - std::sin(c) * std::cos(a)),
                        static_cast<float>(std::sin(c) * std::sin(b) * std::sin(a) + std::cos(c) * std::cos(a)),
                        static_cast<float>(std::cos(b) * std::sin(a))};
        const V3 at = e.position + offset * 50.0f;
        particle(*this, 1497, at, {}, {1, 1, 1}, 8, e.scale * 2.5f);
        sprite(*this, 1533, at, e.scale * 3, {1, 1, 1});
    }
    if (e.subType >= 0 && e.subType <= 2) {
        e.brightness = e.subType == 0 ? fl(nextRandom() % 4 + 4) * 0.1f : 0.0f;
        light(env, e.position, fire, 2);
        particle(*this, e, 1497, fire, 5, 1);
        if (e.subType == 1) arrive(slot, env);
    }
    // Passes on whether the steps above left the effect live.
    return e.live;
}

void EffectList::steps204(Effect& e) {
    // Expects life to start at no more than 250, since above that the value is negative. It rises
    // from 0 at 250 to the cap of 0.5 at 245, holds, and fades below 5: life 3 gives 0.3.
    e.brightness = std::min(e.life < 240 ? fl(e.life) * 0.1f : fl(250 - e.life) * 0.1f, 0.5f);
    if (e.life < 31 || nextRandom() % 2 != 0) return;
    const float d = fl(nextRandom() % 200);
    const float heading = fl(nextRandom() % 360);
    const V3 p = aheadBy(e.position, d, heading);
    particle(*this, 1579, p, e.angle, e.colour, 0, 1);
    // Joints stop at life 40 while the particles go on down to 31, so no new joint starts near the
    // end.
    if (e.life > 40) jointAt(*this, 1579, 19, {p.x, p.y, e.position.z + 600}, {0, 0, 45}, -1, 40, -1);
}

void EffectList::steps258(int slot, const TickEnv& env) {
    Effect& e = slots[static_cast<size_t>(slot)];
    // The generation tells the parent from a later effect that took over its slot; without it the
    // child could jump to a stranger.
    if (!liveAt(e.parent, e.parentGeneration)) {
        e.life = -1;
        return;
    }
    const Effect& p = slots[static_cast<size_t>(e.parent)];
    e.fallSpeed += 90;
    e.angle = p.angle;
    e.dir = {p.angle.x, e.fallSpeed, p.angle.z};
    // The old position must be saved before the parent's is copied over it, so that point and
    // position span the last move.
    e.point = e.position;
    e.position = p.position;
    if (e.subType == 1) {
        jointAt(*this, 1556, 3, e.position, e.angle, -1, 20, 7);
        sprite(*this, 1533, e.position, fl(nextRandom() % 8 + 8) * 0.2f, {1, 1, 1});
    }
    if (env.revavoMap && p.owner != 0 && ownerId(p) == env.heroId) env.queueTileEvent(e.position, -200);
}

// Runs the rule of one effect by type, handing types from 275 up to typeStepFrom275. It returns
// false when a rule reports that the effect has ended; types without a rule return true untouched.
// The pass number matters only to type 194.
bool EffectList::typeStep(int slot, const TickEnv& env, int pass) {
    Effect& e = slots[static_cast<size_t>(slot)];
    const float f = e.flicker;
    if (e.type >= 275) return typeStepFrom275(slot, env);
    switch (e.type) {
        case 9:
            e.position += e.velocity * e.animSpeed;
            e.animSpeed += 3;
            e.angle.x += e.animSpeed * 5;
            break;
        case 194:
            if (e.subType >= 0 && e.subType <= 8) return steps194(slot, env, pass);
            break;
        case 200: case 201: case 213: case 214: case 229: case 230:
            if (e.subType != 5) debrisMove(e, env);
            break;
        case 202:
            debrisMove(e, env);
            break;
        case 204:
            if (e.subType == 3) steps204(e);
            break;
        case 206:
            e.brightness = fl(e.life) * 0.1f;
            e.auxF = fl(e.life) * -0.2f;
            for (int i = 0; i < 4; ++i) particle(*this, e, 1522, e.colour, 3, 1);
            light(env, e.position, {0.3f * f, 0.6f * f, f}, 3);
            break;
        case 207:
            if (e.subType != 0) break;
            if (env.attrBit8At && env.attrBit8At(e.position)) {
                e.velocity = {};
                e.animSpeed = 0;
                // The cut repeats on each pass that finds the effect on such a spot, so life
                // shrinks quickly: 50 becomes 10, then at most 2.
                e.life = static_cast<int>(fl(e.life) * 0.2f);
            } else if (e.life % 15 == 0 && heroOwn(e, env) && env.effectHit) {
                env.effectHit(e, 150);
            }
            break;
        case 215:
            arrive(slot, env);
            break;
        case 226: {
            e.position.z += e.fallSpeed;
            e.fallSpeed -= 1;
            if (env.heightAt) {
                const float ground = env.heightAt(e.position.x, e.position.y);
                // The effect is set back on the ground before the bounce, and 40 percent of the
                // speed is kept: falling at -10 it leaves at 4.
                if (ground > e.position.z) {
                    e.position.z = ground;
                    e.fallSpeed *= -0.4f;
                    e.velocity.y *= 0.4f;
                }
            }
            if (e.life == 1) {
                if (env.sparkBurst) env.sparkBurst(e.position);
                // Subtype 99 bursts but reports no hit, the same exception that projectileHit
                // makes.
                if (heroOwn(e, env) && e.subType != 99 && env.effectHit) env.effectHit(e, 100);
            }
            break;
        }
        case 241: {
            // Each pass makes one child whose subtype counts up as life runs down: 0 at life 4, 3
            // at life 1. The args are copied so the child carries the same skill data.
            Spawn s = childOf(e, 242, 4 - e.life);
            s.owner = ownerId(e);
            s.arg0 = e.arg0;
            s.arg1 = e.arg1;
            s.arg2 = e.arg2;
            spawn(s);
            break;
        }
        case 242:
            wheelMove(e, env);
            break;
        case 243: {
            // The effect's own height is the fallback, and since the test below is strict, it does
            // not land when there is no ground height.
            const float ground = groundAt(env, e.position.x, e.position.y, e.position.z);
            if (ground > e.position.z) {
                e.position.z = ground;
                e.velocity = {};
                // The hit is tried while the effect is still live, before it is ended.
                if (heroOwn(e, env) && env.effectHit) env.effectHit(e, 150);
                e.live = false;
                return false;
            }
            break;
        }
        case 247:
            furyMove(slot, env);
            break;
        case 258:
            steps258(slot, env);
            break;
        case 263: case 264:
            rockBounce(slot, env);
            break;
        default:
            break;
    }
    return true;
}

}  // namespace ovira::gfx::effects
