// The joint list's per-kind rules, split over files by kind: the start of
// each kind (what JointList::initKind hands on) and the step of each kind
// (what JointList::tickKind hands on), with the small helpers they share.
// Only the joint list's own files include this.
#pragma once

#include "gfx/effects/joint_list.h"

namespace ovira::gfx::effects::jointrules {

inline void paint(Joint& j, float r, float g, float b) { j.color = {r, g, b}; }

// Every channel scaled by k.
inline void fade(Joint& j, float k) { j.color *= k; }

// Every channel takes the red channel scaled by k.
inline void greyFade(Joint& j, float k) {
    const float c = j.color.x * k;
    j.color = {c, c, c};
}

// Where the actor (or ambient creature) a joint follows stands; false when
// it follows none or the world does not know it.
inline bool targetAt(const Joint& j, const joints::JointEnv& env, V3& out) {
    return j.target >= 0 && env.objectPos && env.objectPos(j.target, out);
}

// Where what a joint follows stands: its effect's position when it is bound
// to an effect, else its actor's; false when that has gone.
inline bool followedAt(const Joint& j, const joints::JointEnv& env, V3& out) {
    if (!j.ownerIsEffect) return targetAt(j, env, out);
    V3 point;
    return j.target >= 0 && env.effectPos && env.effectPos(j.target, out, point);
}

// Moves the tail's cross-sections but the oldest by an offset: the tail
// travels with what it circles or stands on.
inline void shiftTail(Joint& j, V3 offset) {
    for (int32_t i = 0; i < j.segments && i < kJointTailMax; ++i) {
        for (V3& corner : j.points[size_t(i)].corner) corner += offset;
    }
}

// Kinds that stand on their owner start at its place and heading; without
// an owner the start is refused.
inline bool standOnOwner(Joint& j, const JointSpec& request) {
    if (request.owner < 0) {
        j.live = false;
        return false;
    }
    j.head = request.ownerPos;
    j.angle = request.ownerAngle;
    return true;
}

// The cast serial a joint reports its area hits with, kept to one byte.
inline void takeSerial(Joint& j, const JointSpec& request) { j.aux = request.serial & 0xFF; }

// Starts of the spirit streaks (1555, 1709), the sky bolts (1557), the
// lasers (1560), the energy lines (1561), the storm, aura and ground trails
// (1564), the arcs and flame rings (1580), the flashes (1586) and the
// piercing streaks (1703).
void startSpirit(JointList& list, Joint& j, const JointSpec& request);
void startSkyBolt(JointList& list, Joint& j, const JointSpec& request);
void startLaser(JointList& list, Joint& j, const JointSpec& request);
void startEnergy(JointList& list, Joint& j, const JointSpec& request);
void startStorm(Joint& j, const JointSpec& request);
void startArc(JointList& list, Joint& j, const JointSpec& request);
void startFlash(JointList& list, Joint& j, const JointSpec& request);
void startPiercing(JointList& list, Joint& j, const JointSpec& request);

// Steps of the flares around an actor and the fire wheels (268), the flare
// streaks (1452), the rings, fireballs, swirls and columns (1552), the bolt
// to a point (1558), the lasting lasers (1560), the storm and the aura
// (1564), the arcs and flame rings (1580) and the piercing streak (1703).
void tickOrbit(int slot, Joint& j, const joints::JointEnv& env);
void tickFlareStreak(Joint& j);
void tickFlareRing(JointList& list, Joint& j, const joints::JointEnv& env);
void tickBoltToPoint(JointList& list, Joint& j, const joints::JointEnv& env);
void tickStorm(JointList& list, Joint& j, const joints::JointEnv& env);
void tickArc(Joint& j, const joints::JointEnv& env);
void tickPiercing(Joint& j);

// Steps of the flares (1551, 1579), the spirits (1555, 1709), the lightning
// bolts and chains (1556) and the flashes from the sky (1586).
void tickFlare(JointList& list, int slot, Joint& j, const joints::JointEnv& env);
void tickSpirit(JointList& list, int slot, Joint& j, const joints::JointEnv& env);
void tickThunder(JointList& list, Joint& j, const joints::JointEnv& env);
void tickFlash(JointList& list, Joint& j, const joints::JointEnv& env);

// A child joint's start request: no owner, white, param1 -1 and whatever
// else zero.
inline JointSpec childSpec(int32_t kind, int32_t sub, V3 at, V3 angle, float width) {
    JointSpec s;
    s.kind = kind;
    s.sub = sub;
    s.pos = at;
    s.targetPos = at;
    s.angle = angle;
    s.width = width;
    s.param1 = -1;
    return s;
}

// A sprite for one step, drawn only where someone listens; the rotation is
// drawn from the list either way so the sequence does not depend on it.
inline void stepSprite(JointList& list, const joints::JointEnv& env, int32_t texture, V3 at, float size, V3 rgb) {
    joints::SpriteCall c;
    c.texture = texture;
    c.pos = at;
    c.size = size;
    c.color[0] = rgb.x;
    c.color[1] = rgb.y;
    c.color[2] = rgb.z;
    c.rotation = static_cast<float>(list.next() % 360);
    if (env.addSprite) env.addSprite(c);
}

inline void lightAt(const joints::JointEnv& env, V3 at, V3 rgb, int range) {
    const float c[3] = {rgb.x, rgb.y, rgb.z};
    if (env.addLight) env.addLight(at, c, range);
}

inline void particleAt(const joints::JointEnv& env, int32_t type, V3 at, V3 angle, V3 rgb, int32_t sub, float scale) {
    const float c[3] = {rgb.x, rgb.y, rgb.z};
    if (env.createParticle) env.createParticle(type, at, angle, c, sub, scale, -1);
}

}  // namespace ovira::gfx::effects::jointrules
