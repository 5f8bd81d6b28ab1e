// The small appenders every skill-effect generator builds its call list
// with: an effect or joint at a point, a sound, fans and storms around the
// caster, and the caster-relative offset. Each appends one complete call
// (a fresh call with the fields it names) at the end of the list.
#pragma once

#include <functional>
#include <vector>

#include "gfx/effects/skill_calls.h"
#include "gfx/math/math3d.h"

namespace ovira::gfx::skillfx {

// 0..32767 per draw; the game hands one bound to its own generator.
using Random = std::function<int()>;

// The next draw modulo n (0 from an empty source).
int drawBelow(const Random& random, int n);

// The caster (and target) a generator builds around.
struct CallFrame {
    V3 casterPos;
    V3 casterAngle;
    V3 casterLight{1, 1, 1};
    V3 targetPos;
};

// The caster's position plus the offset turned by the caster's angle.
V3 offsetPosition(const CallFrame& frame, V3 offset);

// An effect at the point with the caster's angle and light, no target; a
// non-zero tag also names the skill whose slot becomes the value and aims
// the effect at the caster's own target.
Call& addEffect(std::vector<Call>& out, const CallFrame& frame, int32_t id, int32_t sub, V3 point,
                int32_t ownerMode, int32_t skillTag = 0);
// The same with its own angle and light.
Call& pushEffectAt(std::vector<Call>& out, int32_t id, int32_t sub, V3 point, V3 angle, V3 light,
                   int32_t ownerMode);
// A joint from start to end; no target.
Call& addJoint(std::vector<Call>& out, int32_t id, int32_t sub, V3 start, V3 end, V3 angle,
               int32_t ownerMode, float width);
Call& pushSound(std::vector<Call>& out, int32_t id, bool atCaster = false);
// count effects at the caster, turned 20 degrees apart (added to the
// caster's angle when they follow the actor).
void addEffectFan(std::vector<Call>& out, const CallFrame& frame, int32_t id, int32_t count, int32_t ownerMode,
                  int32_t sub, bool followActor);
// An effect at the caster with its angle and light, owned by it, carrying
// the value as its extra value.
void addActorEffect(std::vector<Call>& out, const CallFrame& frame, int32_t id, int32_t sub, int32_t value);
// count joints 1555/sub above the caster, each turned at random on all axes.
void addRandomJoints(std::vector<Call>& out, const CallFrame& frame, int32_t count, int32_t sub, float width,
                     const Random& random);
// Joint 1551/23 on the caster with that value.
void addActorJoint(std::vector<Call>& out, const CallFrame& frame, int32_t value);
// A joint from the start to the target, owned by the target.
Call& addTargetJoint(std::vector<Call>& out, const CallFrame& frame, int32_t id, int32_t sub, V3 start,
                     V3 angle, float width);
// Particle 1497/0 at the point with the caster's angle and light.
void addSparkParticle(std::vector<Call>& out, const CallFrame& frame, V3 point);
// Eight points on a circle of 220 around the centre, each with sparks and
// two effects (24 calls).
void burstRing(V3 centre, const Random& random, std::vector<Call>& out);

}  // namespace ovira::gfx::skillfx
