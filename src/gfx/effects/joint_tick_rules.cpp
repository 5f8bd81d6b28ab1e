// The per-kind step of a joint, between its forward move and the new
// cross-section at its head. A kind without a rule here only moves forward
// by its speed, grows its tail and counts down.
#include <cmath>

#include "gfx/effects/joint_rules.h"

namespace ovira::gfx::effects {

V3 noiseDir(int64_t n, double fa, double fb, double fc) {
    // In double: n runs past what a float holds whole (a high slot from the
    // start, every slot in a long run).
    const double a = static_cast<double>(n + 55555) * fa;
    const double b = static_cast<double>(n) * fb;
    const double c = static_cast<double>(n + 11111) * fc;
    return {static_cast<float>(std::sin(a) * std::sin(b) * std::cos(c) - std::cos(a) * std::sin(c)),
            static_cast<float>(std::sin(a) * std::sin(b) * std::sin(c) + std::cos(a) * std::cos(c)),
            static_cast<float>(std::sin(a) * std::cos(b))};
}

V3 noiseDirWide(int64_t n, double scale) { return noiseDir(n, 0.048 * scale, 0.0613 * scale, 0.1113 * scale); }

namespace jointrules {

void tickFlareStreak(Joint& j) {
    const M4 m = anglesToMatrix(j.angle);
    // Many cross-sections a step make a long smooth streak from few steps.
    const auto stretch = [&j, &m](int times, float speedUp) {
        for (int k = 0; k < times; ++k) {
            JointList::advanceTail(j, m);
            j.head += rotate(m, {0, -j.speed, 0});
            j.speed += speedUp;
        }
    };
    if (j.sub == 0 && j.life > 16) stretch(10, 0);
    if (j.sub == 1 && (j.variant == 0 || j.life > 3)) stretch(5, 0.5f);
    fade(j, 0.8333333f);
}

void tickBoltToPoint(JointList& list, Joint& j, const joints::JointEnv& env) {
    const float distance = length(j.head - j.targetPos);
    const M4 m = anglesToMatrix(j.angle);
    JointList::advanceTail(j, m);
    if (j.speed < distance) {
        const float light = static_cast<float>((list.next() & 3) + 4) * 0.1f;
        const float rgb[3] = {light, 0.6f * light, 0.2f * light};
        if (env.addLight) env.addLight(j.head, rgb, 4);
        j.head += rotate(m, {0, -j.speed, 0});
        return;
    }
    // Arrived: a burst where it struck, and the bolt is spent.
    const float rgb[3] = {j.color.x, j.color.y, j.color.z};
    if (env.createParticle) env.createParticle(1517, j.head, j.angle, rgb, 0, 1, -1);
    j.live = false;
}

void tickPiercing(Joint& j) {
    if (j.life > 9) {
        const M4 m = anglesToMatrix(j.angle);
        for (int k = 0; k < 30; ++k) {
            JointList::advanceTail(j, m);
            j.head += rotate(m, {0, 0, -j.speed});
        }
    }
    j.speed -= 2;
    fade(j, 0.71428573f);
}

}  // namespace jointrules

void JointList::tickKind(int slot, Joint& j, const joints::JointEnv& env) {
    using namespace jointrules;
    switch (j.kind) {
        case 268: tickOrbit(slot, j, env); break;
        case 1452: tickFlareStreak(j); break;
        case 1478:
            if (j.sub != 0) break;
            j.head.x = j.targetPos.x;
            j.head.y = j.targetPos.y;
            j.spin.z += 5;
            j.head.z += j.spin.z;
            if (j.life < 5) fade(j, 0.7692308f);
            break;
        case 1522: {
            V3 at;
            if (followedAt(j, env, at)) j.head = at;
            break;
        }
        case 1551: case 1579: tickFlare(*this, slot, j, env); break;
        case 1552: tickFlareRing(*this, j, env); break;
        case 1555: case 1709: tickSpirit(*this, slot, j, env); break;
        case 1556: tickThunder(*this, j, env); break;
        case 1558: tickBoltToPoint(*this, j, env); break;
        case 1559:
            if (j.sub == 1) {
                j.speed += 0.3f;
                greyFade(j, 0.71428573f);
            } else if (j.sub == 3) {
                j.speed += 0.1f;
                greyFade(j, 0.9090909f);
            }
            break;
        case 1560: {
            // The lasting lasers stay on their actor or effect and end
            // with it.
            if (j.life <= 100000) break;
            V3 at;
            if (followedAt(j, env, at)) j.head = at;
            else j.live = false;
            break;
        }
        case 1561:
            // The sparkle lines fade by the tail the frame drew of them,
            // while their actor is there.
            if (V3 at; isSparkleFollower(j) && targetAt(j, env, at)) {
                fade(j, std::pow(kSparkleFade, static_cast<float>(drawnSegments(j))));
            }
            break;
        case 1564: tickStorm(*this, j, env); break;
        case 1580: tickArc(j, env); break;
        case 1586: tickFlash(*this, j, env); break;
        case 1703: tickPiercing(j); break;
        default: break;
    }
}

}  // namespace ovira::gfx::effects
