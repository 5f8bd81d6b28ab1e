// The steps of the lightning (kind 1556) and of the flashes from the sky
// (kind 1586). A bolt is rebuilt whole every step: its head starts again
// and walks towards the goal with a fresh jitter, laying its tail as it
// goes. The chain bolt (sub-type 15) joins the caster to the actors it
// strikes, one more of them every 15 of its steps.
#include <algorithm>

#include "gfx/effects/joint_rules.h"

namespace ovira::gfx::effects {

void JointList::boltPair(V3 a, V3 b, V3 angle) {
    JointSpec s;
    s.kind = 1556;
    s.sub = 0;
    s.pos = a;
    s.targetPos = b;
    s.angle = angle;
    s.param1 = -1;
    s.width = 50;
    create(s);
    s.width = 10;
    create(s);
}

namespace jointrules {

namespace {

// A sideways kick of a bolt's walk from one draw, scaled down by its width.
float boltJitter(JointList& list, float width) {
    const auto r = static_cast<float>((list.next() & 1023) - 512);
    // A bolt without width has no kick: the division would make its whole
    // tail infinite.
    return width != 0 ? r / width : 0.0f;
}

// On ticks with even life: the caster's bolt to above the first goal, then
// one bolt from each struck actor to the next, as far as the chain has
// grown.
void chainBolts(JointList& list, Joint& j, const joints::JointEnv& env) {
    if (j.life % 2 != 0) return;
    list.boltPair(j.head, j.origin, j.angle);
    V3 prev = j.origin + V3{0, 0, 100};
    for (int32_t k = 0; k < j.counter; k += 15) {
        const int32_t t = j.chain[size_t(std::min(k / 15, 5))];
        V3 p;
        if (t < 0 || !env.monsterPos || !env.monsterPos(t, p)) continue;
        j.targetPos = p + V3{0, 0, 100};
        const float yaw = facingAngle(j.head.x, j.head.y, p.x, p.y);
        list.boltPair(prev, j.targetPos, {j.angle.x, j.angle.y, yaw});
        prev = j.targetPos;
    }
    if (j.counter < j.chainInfo) j.counter += 1;
}

// What a bolt does where it strikes; its walk stops there. Only the thick
// bolt sparks and smokes, and only the plain one throws stray bolts.
void boltArrived(JointList& list, Joint& j, const joints::JointEnv& env) {
    if (j.width != 50) return;
    particleAt(env, 1482, j.head, j.angle, j.color, 0, 1);
    if ((list.next() & 7) == 0) {
        const float d1 = static_cast<float>((list.next() & 63) - 32);
        const float d2 = static_cast<float>((list.next() & 63) - 32);
        const float d3 = static_cast<float>((list.next() & 63) - 32);
        particleAt(env, 1522, j.targetPos + V3{d1, d2, d3}, j.angle, j.color, 0, 1);
    }
    if (j.sub != 0) return;
    // Now and then a stray bolt leaps off the struck point.
    if (env.timeMs % 1000 >= 500 || (list.next() & 15) != 0) return;
    const float dx = static_cast<float>(list.next() % 100 - 50);
    const float dy = static_cast<float>(list.next() % 100 - 50);
    const float dz = static_cast<float>(list.next() % 120 - 60);
    JointSpec s;
    s.kind = 1556;
    s.sub = 1;
    s.pos = j.targetPos + V3{dx, dy, dz};
    s.targetPos = j.targetPos;
    s.angle = j.angle;
    s.owner = j.target;
    s.param1 = -1;
    s.width = static_cast<float>((list.next() & 7) + 6);
    list.create(s);
}

}  // namespace

void tickThunder(JointList& list, Joint& j, const joints::JointEnv& env) {
    if (j.sub == 6 && j.life > 4) return;
    if (j.sub == 6 || j.sub == 7) j.head = j.origin;
    if (j.sub == 15) {
        chainBolts(list, j, env);
        return;
    }
    const bool wild = j.sub == 6 || j.sub == 7;
    for (int32_t pass = 0; pass < j.maxPoints; ++pass) {
        V3 p;
        if (j.sub <= 2 && targetAt(j, env, p)) j.targetPos = p + V3{0, 0, 80};
        float distance = 0;
        float v = 0;
        if (j.sub == 7) {
            turnTowards(j.head, j.angle, j.targetPos, static_cast<float>(list.next() % 100 + 50));
        } else {
            distance = turnTowards(j.head, j.angle, j.targetPos, j.sub == 3 ? 50.0f : 25.0f);
        }
        if (wild) {
            j.spin.x = static_cast<float>(list.next() % 100 + 20);
            v = static_cast<float>(list.next() % 100 + 20);
        } else if (j.sub == 1) {
            j.spin.x = static_cast<float>((list.next() & 255) - 128);
            v = static_cast<float>((list.next() & 255) - 128);
        } else {
            j.spin.x = boltJitter(list, j.width);
            v = boltJitter(list, j.width);
        }
        j.spin.z = v;
        const M4 m = anglesToMatrix({j.angle.x + j.spin.x, j.angle.y + j.spin.y, j.angle.z + v});
        JointList::advanceTail(j, m);
        if (j.sub == 3) {
            if (distance > 150) j.life = 0;
        } else if (!wild && distance < 1.5f * j.speed) {
            boltArrived(list, j, env);
            return;
        }
        if (j.width >= 50 && (j.sub == 0 || j.sub == 2)) {
            const float l = static_cast<float>((list.next() & 3) + 4) * 0.04f;
            lightAt(env, j.head, j.sub == 2 ? V3{0.4f * l, 0.1f * l, 0.1f * l} : V3{0.1f * l, 0.1f * l, 0.5f * l}, 2);
        }
        j.head += rotate(m, {0, -j.speed, 0});
    }
    if (j.sub == 7) j.head = j.targetPos;
}

void tickFlash(JointList& list, Joint& j, const joints::JointEnv& env) {
    if (j.sub == 4) {
        V3 p, second;
        const bool found = j.target >= 0 && (j.ownerIsEffect ? env.effectPos && env.effectPos(j.target, p, second)
                                                              : env.objectPos && env.objectPos(j.target, p));
        if (!found) {
            j.live = false;
            return;
        }
        j.head = p;
        if (j.life < 15) fade(j, 0.7692308f);
        return;
    }
    if (j.sub > 5) return;
    if (j.sub == 2) j.angle.z += static_cast<float>(list.next() % 10 + 10);
    j.speed += 10;
    if (j.advance) JointList::advanceTail(j, anglesToMatrix(j.angle));
    j.speed += 10;
    j.head += rotate(anglesToMatrix(j.angle2), {0, -j.speed, 0});
    const float floor = (env.heightAt ? env.heightAt(j.head.x, j.head.y) : 0.0f) - static_cast<float>(j.counter);
    if (j.head.z < floor) {
        j.head.z = floor;
        if (j.advance && j.param != 1 && j.sub >= 2 && env.spawnEffect) {
            const float blue[3] = {0.3f, 0.8f, 1};
            const float gold[3] = {1, 0.8f, 0.3f};
            env.spawnEffect(1706, 4, j.head, j.angle, j.sub == 5 ? gold : blue);
        }
        if (j.sub == 5) {
            // It bounces; its burst came with the first landing only.
            j.param = 1;
            j.speed = -20;
        } else {
            j.advance = false;
        }
        fade(j, 0.8333333f);
    }
    if (j.sub == 2 || j.sub == 3) stepSprite(list, env, 1534, j.head, 1.6f, {0, 1, 1});
    else stepSprite(list, env, 1551, j.head, j.sub == 5 ? 2.5f : 1.0f, j.color);
}

}  // namespace jointrules

}  // namespace ovira::gfx::effects
