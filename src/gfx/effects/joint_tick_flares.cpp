// The steps of the flares (kinds 1551 and 1579): spirals around a goal,
// drifting rings, swarms around an actor or an effect, rising flares and
// sparks, curling spirit flares, columns that stand on an actor, the sparks
// wheel and the sweeping arc. Every sub-type but the swarms fades out over
// its last ten steps.
#include <algorithm>
#include <cmath>

#include "gfx/effects/joint_rules.h"

namespace ovira::gfx::effects::jointrules {

namespace {

constexpr float kFlareDegToRad = 0.017453292f;

// Around the goal on a circle of radius `speed`, climbing or sinking.
void spiralAroundGoal(Joint& j) {
    float a = static_cast<float>(j.life) + j.spin.y;
    if (j.param == -1) {
        a *= 0.1f;
        if (j.sub == 18) {
            a = 0.1f * (2 * static_cast<float>(j.life) + j.spin.y);
            if (j.variant == 1) a = -a;
        }
    } else if (j.param != 0) {
        a /= static_cast<float>(j.param);
    }
    j.head.x = j.targetPos.x + j.speed * std::cos(a);
    j.head.y = j.targetPos.y - j.speed * std::sin(a);
    if (j.sub == 18) {
        j.head.z += 1.1f * j.spin.z;
        j.speed += 0.1f;
        j.width += 0.2f;
    } else if (j.sub == 10) {
        j.head.z -= j.spin.z;
    } else {
        j.head.z += j.spin.z;
    }
}

// The goal drifts by (spin.y, spin.z) a step; the head turns on a circle
// standing across the joint's heading.
void ringAroundDriftingGoal(Joint& j, float along, float up) {
    j.targetPos.x += j.spin.y;
    j.targetPos.y += j.spin.z;
    const float b = (90 - j.angle.z) * kFlareDegToRad;
    j.head = {j.targetPos.x + along * std::sin(b), j.targetPos.y + along * std::cos(b), j.targetPos.z + up};
}

// Sub-types 7 and 11: a cloud of flares that gathers on an actor (7) or
// on an effect (11); the effect's swarm ends with its effect.
void swarm(int slot, Joint& j, const joints::JointEnv& env) {
    V3 p, q;
    const bool found = j.target >= 0 && j.ownerIsEffect && env.effectPos && env.effectPos(j.target, p, q);
    if (j.sub == 11 && !found) {
        j.life = -1;
        j.live = false;
        return;
    }
    if (!j.ownerIsEffect && j.target >= 0 && env.objectPos) env.objectPos(j.target, p);
    const int64_t n = ((slot & 1) != 0 ? env.step : -int64_t{env.step}) + int64_t{slot} * 53731;
    const bool effectSwarm = j.sub == 11;
    const V3 d = effectSwarm ? noiseDir(n, 0.072f, 0.09195f, 0.16695f) : noiseDir(n, 0.048f, 0.0613f, 0.1113f);
    const float t = effectSwarm ? 4.0f : 7.0f;
    const float s = effectSwarm ? 20.0f : 10.0f;
    const float v = 1.3333334f * static_cast<float>(j.life);
    const float k = (v < s ? t * v : v + 60) / static_cast<float>(j.counter + 30) * 30;
    if (j.life == 30 && env.playSound) env.playSound(66);
    const float r = std::min(effectSwarm ? std::max(v - 10, 0.0f) * 5 : std::max(40 - v, 0.0f) * 15, 150.0f);
    j.head = j.targetPos + d * r;
    const V3 base = effectSwarm ? q : p;
    const int64_t first = n / 10 + int64_t{slot} * 51231;
    const auto pull = [k](float baseAxis, float headAxis, int64_t phase) {
        const auto wave = static_cast<float>(std::cos(0.01 * static_cast<double>(phase)));
        return ((25 * wave + baseAxis) * (100 - k) + k * headAxis) * 0.01f;
    };
    j.head.x = pull(base.x, j.head.x, first);
    j.head.y = pull(base.y, j.head.y, first + 3711);
    j.head.z = pull(base.z, j.head.z, first + 2 * 3711);
    if (effectSwarm && j.variant == 1 && env.effectHitAt) env.effectHitAt(j.target, j.head);
    if (j.sub == 7) j.head.z += 100;
}

// Rises straight above its goal once it has waited its turn.
void rise(Joint& j, int32_t below, float climb) {
    if (j.life >= below) return;
    j.spin.z += climb;
    j.head.x = j.targetPos.x;
    j.head.y = j.targetPos.y;
    j.head.z += j.spin.z;
}

void curl(JointList& list, Joint& j) {
    if (j.target >= 0) {
        float a = 0.1f * j.spin.y;
        if (j.sub == 15) a = -a;
        j.head.x = j.targetPos.x + j.speed * std::cos(a);
        j.head.y = j.targetPos.y - j.speed * std::sin(a);
        j.head.z += j.spin.z;
    }
    if (j.life < 20) j.speed += 5;
    j.width += 1;
    j.spin.y += 4;
    j.spin.z += static_cast<float>(list.next() % 200 + 200) * 0.01f;
}

// The column stands on its actor: it moves with it, dims, holds, then
// brightens.
void column(Joint& j, const joints::JointEnv& env) {
    V3 p;
    if (!j.ownerIsEffect && targetAt(j, env, p)) {
        shiftTail(j, p - j.targetPos);
        j.targetPos = p;
    }
    if (j.life < 20) fade(j, 0.9090909f);
    else if (j.life < 40) paint(j, 0.25f, 0.25f, 0.25f);
    else fade(j, 1.04f);
}

void wideSpiral(Joint& j) {
    const float a = (static_cast<float>(j.life) + j.spin.x) * 0.1f;
    if (j.sub == 12) {
        ringAroundDriftingGoal(j, -26 * std::cos(a), 26 * std::sin(a) - static_cast<float>(90 - j.life) * 0.3f);
    } else {
        const float l = std::max(static_cast<float>(j.life + 40), 10.0f);
        ringAroundDriftingGoal(j, -0.65f * l * std::cos(a), 0.65f * l * std::sin(a));
    }
}

// The wheel of sparks turns on its actor and throws rising sparks; when
// the actor is gone, every wheel on it ends.
void sparksWheel(JointList& list, Joint& j, const joints::JointEnv& env) {
    j.angle.z += 15;
    V3 p;
    if (j.ownerIsEffect || !targetAt(j, env, p)) {
        for (Joint& other : list.slots) {
            if (other.live && other.kind == 1551 && other.target == j.target && !other.ownerIsEffect &&
                other.sub == 42)
                other.live = false;
        }
        j.live = false;
        return;
    }
    j.life = 100;
    j.head = j.origin + rotate(anglesToMatrix(j.angle), j.spin);
    const int r = list.next();
    if (static_cast<int32_t>(j.angle.z) % 45 == 0 && r % 100 <= 50) {
        list.create(childSpec(1551, 41, j.head, {}, j.width));
    }
    lightAt(env, j.targetPos, j.color, 2);
}

void sweepingArc(Joint& j) {
    if (j.life >= 20) return;
    j.speed = 200;
    if (j.life >= 8) {
        for (int t = 0; static_cast<float>(t) < j.spin.z; ++t) {
            j.spin.y = std::min(j.spin.y + 1.5f, 15.0f);
            switch (j.counter) {
                case 0: j.angle2.x += 3; j.angle2.z -= j.spin.y; break;
                case 1: j.angle2.x -= 3; j.angle2.z -= j.spin.y; break;
                case 2: j.angle2.x += 3; j.angle2.z += j.spin.y; break;
                case 3: j.angle2.x -= 3; j.angle2.z += j.spin.y; break;
                case 4: j.angle2.z -= j.spin.y; break;
                case 5: j.angle2.x -= j.spin.y; break;
                default: break;
            }
            const M4 m = anglesToMatrix(j.angle2);
            j.head = j.origin + rotate(m, {0, -j.speed, 0});
            JointList::advanceTail(j, m);
            if (j.segments >= j.maxPoints - 1) {
                j.speed = 0;
                break;
            }
        }
    } else {
        j.speed = 0;
        JointList::advanceTail(j, anglesToMatrix(j.angle2));
    }
    j.spin.z += 4;
}

}  // namespace

void tickFlare(JointList& list, int slot, Joint& j, const joints::JointEnv& env) {
    switch (j.sub) {
        case 0: case 10: case 18: spiralAroundGoal(j); break;
        case 6: {
            const float a = static_cast<float>(j.life) * (j.kind == 1579 ? 0.8f : 0.5f) + j.spin.x;
            const float r = 2 * static_cast<float>(std::max(j.life, 1));
            ringAroundDriftingGoal(j, -r * std::cos(a), r * std::sin(a));
            break;
        }
        case 7: case 11:
            // The swarms keep their colour to the end.
            swarm(slot, j, env);
            return;
        case 2: case 19: case 24: rise(j, 26, j.sub == 19 ? -5.0f : 5.0f); break;
        case 14: case 15: curl(list, j); break;
        case 16: column(j, env); break;
        case 4: case 12: wideSpiral(j); break;
        case 41:
            if (j.life < 21) {
                rise(j, 21, 1);
                fade(j, 0.9090909f);
            }
            lightAt(env, j.head, j.color, 1);
            break;
        case 42:
            sparksWheel(list, j, env);
            if (!j.live) return;
            break;
        case 23:
            if (j.kind == 1551) sweepingArc(j);
            break;
        default: break;
    }
    if (j.life < 10) fade(j, 0.7692308f);
}

}  // namespace ovira::gfx::effects::jointrules
