// The small calls every effect tick rule and motion routine makes: a
// particle, a light, a sprite, a joint or a child effect with the defaults
// the rules share, the owner's position, the ground under a point. An
// absent hook or callback is skipped; the values a call draws from the
// list's random sequence are drawn by the caller in the rule's order,
// hook or no hook, so the sequence never depends on what a run installs.
#pragma once

#include <cstdint>

#include "gfx/effects/effect_list.h"

namespace ovira::gfx::effects::tick {

inline float fl(int v) { return static_cast<float>(v); }

inline V3 turnedBy(V3 angles, V3 v) { return rotate(anglesToMatrix(angles), v); }

inline int ownerId(const Effect& e) { return e.owner == 0 ? -1 : static_cast<int>(e.owner); }

// The local player's own effect: the one whose hits it reports.
inline bool heroOwn(const Effect& e, const TickEnv& env) { return e.owner != 0 && ownerId(e) == env.heroId; }

inline bool ownerPos(const Effect& e, const TickEnv& env, V3& out) {
    return e.owner != 0 && env.objectPos && env.objectPos(ownerId(e), out);
}

inline float groundAt(const TickEnv& env, float x, float y, float absent) {
    return env.heightAt ? env.heightAt(x, y) : absent;
}

inline void particle(EffectList& list, int type, V3 at, V3 angle, V3 colour, int sub, float scale, int owner = -1) {
    if (!list.createParticle) return;
    const float rgb[3] = {colour.x, colour.y, colour.z};
    list.createParticle(type, at, angle, rgb, sub, scale, [&list] { return list.nextRandom(); }, owner);
}

// A particle at the effect's own place and angle.
inline void particle(EffectList& list, const Effect& e, int type, V3 colour, int sub, float scale) {
    particle(list, type, e.position, e.angle, colour, sub, scale);
}

inline void light(const TickEnv& env, V3 at, V3 colour, int range) {
    if (!env.addLight) return;
    const float rgb[3] = {colour.x, colour.y, colour.z};
    env.addLight(at, rgb, range);
}

inline void sprite(EffectList& list, int id, V3 at, float size, V3 colour, float rotation) {
    if (!list.addSprite) return;
    const float rgb[3] = {colour.x, colour.y, colour.z};
    list.addSprite(id, at, size, rgb, rotation);
}

// A sprite at the effect's place turned by a random angle.
inline void sprite(EffectList& list, int id, V3 at, float size, V3 colour) {
    const float rotation = static_cast<float>(list.nextRandom() % 360);
    sprite(list, id, at, size, colour, rotation);
}

inline void jointAt(EffectList& list, int kind, int sub, V3 at, V3 angle, int effectSlot, float width, int param1,
                  int param2 = 0, int ownerActor = -1) {
    if (!list.createJoint) return;
    list.createJoint(JointCall{kind, sub, at, at, angle, effectSlot, width, param1, param2, ownerActor});
}

// A point d ahead of `from` in heading h about z.
inline V3 aheadBy(V3 from, float d, float heading) { return from + turnedBy({0, 0, heading}, {0, d, 0}); }

// A falling piece that met the ground at `ground` rests on it, bounces back
// by `rebound`, loses `lifeLost` ticks and spins by spinBounce x scale;
// one still in the air spins by spinAir x scale.
inline void bounceOnGround(Effect& e, float ground, float rebound, int lifeLost, float spinBounce, float spinAir) {
    float spin = e.scale * spinAir;
    if (ground > e.position.z) {
        e.position.z = ground;
        e.fallSpeed *= rebound;
        e.life -= lifeLost;
        spin = e.scale * spinBounce;
    }
    e.angle.x -= spin;
}

// count sparking joints around `at`, the first with its flash, pitched
// pitchLow..pitchLow+59 degrees from the effect's own angle.
void sparkJoints(EffectList& list, const Effect& e, V3 at, int count, int pitchLow);

// A child effect with the effect's place, angle and light and nothing else.
inline Spawn childOf(const Effect& e, int type, int sub) {
    Spawn s;
    s.type = type;
    s.subType = sub;
    s.pos = e.position;
    s.angle = e.angle;
    s.light = e.colour;
    return s;
}

}  // namespace ovira::gfx::effects::tick
