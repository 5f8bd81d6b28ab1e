// The choreography of the two great boss bodies (model types 401 and 406):
// glowing hands and eyes every step, thunder on the players around the
// first, sparks and the bosses' cries, as skill calls the game runs like a
// skill's. A once flag kept on the actor makes the strike and the cries of
// one attack happen once, however many steps the attack's frame window
// covers; it clears when the boss stands or walks again.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "gfx/effects/monster_fx.h"
#include "gfx/effects/skill_calls.h"
#include "gfx/math/math3d.h"
#include "gfx/scene/object_effect_rules.h"

namespace ovira::gfx::monsterfx {

struct BossPlayer {
    V3 position;
    V3 angle;  // (0, 0, heading)
};

struct BossInput {
    int32_t modelType = 0;  // 401 or 406
    int32_t action = 0;
    float frame = 0;
    int32_t once = 0;  // the actor's saved once flag
    V3 position;
    V3 angle;  // (0, 0, heading)
    V3 light{1, 1, 1};
    std::function<V3(const At&)> pointResolver;  // the game's bone points
    std::vector<BossPlayer> nearbyPlayers;       // every player that is not dying

    // The resolver's point, or the position plus the offset without one.
    V3 pointOf(const At& at) const;
};

struct BossResult {
    std::vector<skillfx::Call> calls;
    int32_t once = 0;     // stored back on the actor
    bool vanish = false;  // the boss turns fully transparent
};

void addParticleCall(const BossInput& in, BossResult& out, int32_t id, int32_t sub, V3 point, V3 light, float scale,
                     int32_t ownerMode);
void addEffectCall(BossResult& out, int32_t id, int32_t sub, V3 point, V3 angle, V3 light, int32_t ownerMode);
void addSoundCall(BossResult& out, int32_t id);
// A strike at the point: the bolt and the column with the strike's angle
// and light, and the flash with the point's own angle and light.
void thunderCalls(BossResult& out, V3 strikeAngle, V3 strikeLight, V3 point, V3 angle, V3 light);

void bossSkillCalls(const BossInput& in, const RandomSource& random, BossResult& out);

}  // namespace ovira::gfx::monsterfx
