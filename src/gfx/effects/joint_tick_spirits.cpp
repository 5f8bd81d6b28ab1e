// The steps of the spirit streaks (kinds 1555 and 1709): the homing spirits
// that strike around them, the glowing sparks, the wandering and swarming
// flames, the rising and falling streaks, and the fire and water trails
// that leave particles and child spirits behind. Where a rule takes the
// cosine and sine of the heading, it takes the degrees as they are, as
// radians, which makes the trails curl.
#include <algorithm>
#include <cmath>

#include "gfx/effects/joint_rules.h"

namespace ovira::gfx::effects::jointrules {

namespace {

constexpr V3 kSpiritWhite{1, 1, 1};
constexpr V3 kSpiritEmber{1, 0.5f, 0.1f};

// A jitter of -16..15 from one draw.
float spiritJitter(JointList& list) { return static_cast<float>((list.next() & 31) - 16); }

// Sub-types 0, 5 and 19: home on the target, weaving, keeping between
// 100 and 400 above the ground; the wide ones mark their path and strike
// around them for the local player. The strikes carry the joint's own cast
// serial; over ground the siege closes, a wide spirit stops and fades fast.
void homingSpirit(JointList& list, Joint& j, const joints::JointEnv& env, bool ok, V3 p) {
    const float rgb[3] = {j.color.x, j.color.y, j.color.z};
    if (j.width == 80) {
        if (env.spawnEffect) env.spawnEffect(208, j.sub == 5 ? 3 : 0, j.head, j.angle, rgb);
        if (env.attrBit8At && env.attrBit8At(j.head)) {
            j.speed = 0;
            j.life = static_cast<int32_t>(static_cast<float>(j.life) * 0.2f);
            return;
        }
        if (j.life % 15 == 0 && j.target == env.heroId && env.areaHit) {
            env.areaHit(j.variant, j.head, 150, j.aux, j.param, j.extra);
        }
    } else if (j.sub == 19 && env.spawnEffect) {
        env.spawnEffect(280, 0, j.head, j.angle, rgb);
    }
    if (ok) j.targetPos = p + V3{0, 0, 80};
    turnTowards(j.head, j.angle, j.targetPos, j.sub == 5 ? 2.0f : 10.0f);
    if (j.sub != 5) {
        j.spin.x += spiritJitter(list) * 0.2f;
        const float v = spiritJitter(list) * 0.8f + j.spin.z;
        j.angle.x += j.spin.x;
        j.angle.z += v;
        j.spin.x *= 0.6f;
        j.spin.z = 0.8f * v;
    }
    const float ground = env.heightAt ? env.heightAt(j.head.x, j.head.y) : 0.0f;
    if (j.head.z < ground + 100) {
        j.spin.x = 0;
        j.angle.x = -5;
    } else if (j.head.z > ground + 400) {
        j.spin.x = 0;
        j.angle.x = 5;
    }
    if (j.sub == 0 || j.sub == 5) {
        const float c = static_cast<float>(j.life) * 0.1f;
        paint(j, c, c, c);
        const float l = static_cast<float>((list.next() & 3) + 4) * -0.01f;
        lightAt(env, j.head, {l, l, l}, 4);  // it darkens the ground under it
    }
}

// Sub-types 2, 6, 7 and 21: a glowing spark that speeds up; 2 and 21 burst
// at life 19, and 2 then drops a rising flare near where it started.
void glowingSpark(JointList& list, Joint& j, const joints::JointEnv& env) {
    V3 c = j.color;
    if (j.sub == 2) c = kSpiritEmber;
    else if (j.sub == 21) c = {0.1f, 0.5f, 1};
    else if (j.variant == 0) c = {0.3f, 0.3f, 1};
    else if (j.variant == 1) c = {0.5f, 0.5f, 0.5f};
    if (j.life < 10) {
        fade(j, 0.8333333f);
        c = j.color;
    }
    if (j.life == 19 && (j.sub == 2 || j.sub == 21)) {
        const int r1 = list.next();
        const int r2 = list.next();
        const int r3 = list.next();
        if (j.sub == 2) {
            const V3 at{j.origin.x + static_cast<float>(r2 % 200 - 100),
                        j.origin.y + static_cast<float>(r3 % 200 - 100), j.origin.z - 200};
            list.create(childSpec(1551, 2, at, {0, 0, static_cast<float>(r1 % 360)}, 40));
        }
    }
    stepSprite(list, env, 1452, j.head, static_cast<float>((20 - j.life) / 5 + 4), c);
    j.speed += 5;
}

// The two sprites of an ember: a glow and a small flame at its centre.
void ember(JointList& list, Joint& j, const joints::JointEnv& env, float size, V3 c) {
    stepSprite(list, env, 1452, j.head, size, c);
    stepSprite(list, env, 1533, j.head, size * 0.5f, c);
}

// Sub-type 13 from life 28: the flame swarms around its actor.
void swarmingFlame(JointList& list, Joint& j, const joints::JointEnv& env, bool ok, V3 p) {
    if (!ok) {
        ember(list, j, env, 3, kSpiritEmber);
        return;
    }
    if ((list.next() & 1) == 0) j.angle.x += j.angle.x < -90 ? 20.0f : -20.0f;
    const float dx = static_cast<float>(list.next() % 150 - 70);
    const float dy = static_cast<float>(list.next() % 150 - 70);
    const float distance = turnTowards(j.head, j.angle, p + V3{dx, dy, 50}, j.speed - 20);
    j.speed = j.speed > 50 ? 50.0f : j.speed + 1;
    if (distance < 50) j.life -= 1;
    if (j.life < 10) fade(j, 0.8333333f);
    ember(list, j, env, static_cast<float>(2 * (j.life / 10 + 1)), j.color);
}

void tumble(JointList& list, Joint& j) {
    if (j.life >= 42) {
        j.speed = 10;
        j.angle.x = 110;
        return;
    }
    j.speed = 50;
    if (j.angle.x > 360) return;
    if (j.angle.x <= 180) j.angle.x = 180;
    j.angle.x += static_cast<float>(list.next() % 3 + 2);
}

void waterTrail(JointList& list, Joint& j, const joints::JointEnv& env, float a) {
    j.param = static_cast<int16_t>(j.param + 30);
    particleAt(env, 1497, j.head, j.angle, kSpiritWhite, 7, 1);
    if ((list.next() & 1) == 0) {
        const float r = 40 - 0.1f * static_cast<float>(j.param);
        const V3 q{j.head.x - r * std::sin(a), j.head.y + r * std::cos(a), 350};
        list.create(childSpec(1555, 14, q, {0, 0, 0}, 0.9f));
        list.create(childSpec(1555, 14, q, {0, 0, 3}, 0.9f));
    }
    const float r2 = 0.1f * static_cast<float>(j.param) + 30;
    const V3 d{r2 * std::sin(a), -r2 * std::cos(a), 0};
    if (j.target >= 0 && j.ownerIsEffect && env.moveEffect) env.moveEffect(j.target, j.head + d, true);
    j.head += d;
}

void risingWave(Joint& j, const joints::JointEnv& env, float a) {
    j.speed += 3;
    j.param = static_cast<int16_t>(j.param + (j.life % 12 < 6 ? 6 : -6));
    j.angle.x = -90 - static_cast<float>(j.param);
    j.angle.z = a + 10;
    if (j.target >= 0 && j.ownerIsEffect && env.moveEffect) env.moveEffect(j.target, j.head, false);
    particleAt(env, 1522, j.head, j.angle, kSpiritWhite, 19, 7);
}

}  // namespace

void tickSpirit(JointList& list, int slot, Joint& j, const joints::JointEnv& env) {
    V3 p;
    const bool ok = targetAt(j, env, p);
    const float a = j.angle.z;
    switch (j.sub) {
        case 0: case 5: case 19: homingSpirit(list, j, env, ok, p); break;
        case 1: stepSprite(list, env, 1452, j.head, 4, {0.8f, 0.4f, 1}); break;
        case 2: case 6: case 7: case 21: glowingSpark(list, j, env); break;
        case 3: case 13:
            if (j.sub == 13 && j.life < 29) {
                swarmingFlame(list, j, env, ok, p);
                break;
            }
            j.head += noiseDirWide(int64_t{slot} + env.step, 1) * 50;
            ember(list, j, env, 3, kSpiritEmber);
            break;
        case 8: tumble(list, j); break;
        case 9:
            j.head.x += static_cast<float>(list.next() % 10 - 5);
            j.head.y += static_cast<float>(list.next() % 10 - 5);
            j.head.z += j.speed;
            j.speed += 1;
            if (j.life < 10) fade(j, 0.8695652f);
            break;
        case 10:
            j.angle.z = a - 50;
            j.speed = 50;
            break;
        case 11:
            j.angle.x = static_cast<float>(j.life);
            particleAt(env, 1498, j.head, j.angle, kSpiritWhite, 5, 0.9f);
            if (list.next() % 200 == 0) list.create(childSpec(1555, 12, j.head, j.angle, 0.9f));
            j.head.x += 20 * std::cos(a);
            j.head.y += 20 * std::sin(a);
            break;
        case 12:
            particleAt(env, 1525, j.head, j.angle, {1, 0.2f, 0.1f}, 0,
                       static_cast<float>((list.next() & 31) + 48) * 0.01f);
            particleAt(env, 1498, j.head, j.angle, kSpiritWhite, 6, 0.6f);
            break;
        case 14: {
            j.angle.x -= 2;
            const int k = list.next() % 5;
            const int32_t type = k == 0 ? 1713 : k <= 2 ? 1714 : 1715;
            particleAt(env, type, j.head, j.angle, j.color, k <= 2 ? 2 : 4, 1);
            break;
        }
        case 15: waterTrail(list, j, env, a); break;
        case 16:
            j.angle.x = static_cast<float>(j.life);
            particleAt(env, 1715, j.head, j.angle, j.color, 4, 1);
            j.head.x += 30 * std::cos(a);
            j.head.y += 30 * std::sin(a);
            break;
        case 17:
            if (j.life != 100) break;
            for (int k = 0; k < 120; ++k) list.create(childSpec(1555, 16, j.head, {0, 0, 3.0f * k}, 0.9f));
            break;
        case 18: risingWave(j, env, a); break;
        default: break;
    }
}

}  // namespace ovira::gfx::effects::jointrules
