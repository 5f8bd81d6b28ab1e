// The running visual effects of the world: spells in flight, explosions,
// auras, falling rocks, glows on the ground. A fixed table of 200 slots that
// the game owns for the whole run; every effect starts through spawn (the
// type's start rules and its spawn-time extras run there), is stepped once
// per 40 ms game step by tickAll and ends when its life runs out. The list
// knows nothing of actors, terrain, sounds or the network: it reaches the
// game through the hooks the game installs once and the TickEnv the game
// builds for every step. An empty hook or callback is skipped and counts as
// a neutral answer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "gfx/effects/body_rules.h"
#include "gfx/effects/joint_list.h"
#include "gfx/math/math3d.h"

namespace ovira::gfx::effects {

inline constexpr size_t kEffectSlots = 200;

// One slot; the defaults are the values of an empty slot.
struct Effect {
    bool live = false;
    int32_t type = 0;
    int32_t subType = 0;
    uint32_t owner = 0;  // actor id, 0 none
    V3 position;
    V3 colour{1, 1, 1};
    V3 angle;  // degrees about x, y and z; x and y tilt it along its way
    V3 point;  // a second point of its type: where it started, its goal or its anchor
    V3 dest;   // the point it travels to
    float scale = 0.9f;
    int32_t life = 0;        // ticks left
    int32_t brightMesh = -1;  // additive mesh: -1 none, -2 every mesh, n mesh n
    float brightness = 1.0f;
    float auxF = 0;
    int32_t arg0 = 0;  // signed 16-bit: a target actor id or a size in percent
    int32_t arg1 = 0;  // signed 8-bit
    int32_t arg2 = 0;  // signed 8-bit
    int32_t arg3 = 0;
    int32_t serial = 0;  // cast serial 0..255 of the types that record it
    int32_t counter = 0;
    V3 velocity;  // per tick, turned by angle unless the type says otherwise
    float animSpeed = 0.3f;
    float fallSpeed = 0;
    int32_t action = 0;  // 255: none, drawn as action 0
    float frame = 0;
    float flicker = 1.0f;
    int32_t variant = -1;  // mesh left out of the draw; -2 the model is not drawn
    int32_t spare = 0;
    uint32_t flags = 0;  // 128: drawn with blend flags 130 and brightness
    float size = 0;
    float alpha = 1.0f;
    int32_t parent = -1;  // slot of the effect this one follows
    uint32_t parentGeneration = 0;  // that slot's generation when this one started
    V3 dir;               // a second angle or direction of its type
    float yawOffset = 0;
    // Raised each time the slot takes a new effect: a slot reference kept
    // with its generation reads as gone once another effect has the slot.
    uint32_t generation = 0;
};

// A start request.
struct Spawn {
    int32_t type = 0;
    V3 pos;
    V3 angle;
    V3 light{1, 1, 1};
    int32_t subType = 0;
    int32_t owner = -1;  // actor id, -1 none
    int32_t arg0 = 0;
    int32_t arg1 = 0;
    int32_t arg2 = 0;
    int32_t arg3 = 0;
    float ownerScale = 1.0f;
    int32_t lifeArg = 0;
    V3 heroPos;
    int32_t serial = 0;  // the game's cast serial when asked; low 8 bits used
    V3 ownerPos;
    V3 ownerAngle;        // (0, 0, the owner's heading)
    int32_t heroId = -1;  // an effect owned by it is the local player's own
    int32_t parent = -1;
};

// A joint (beam, trail, chain) an effect asks for.
struct JointCall {
    int32_t kind = 0;
    int32_t sub = 0;
    V3 pos;
    V3 targetPos;
    V3 angle;
    int32_t effectSlot = -1;  // the joint follows this effect
    float width = 0;
    int32_t param1 = 0;
    int32_t param2 = 0;
    int32_t ownerActor = -1;  // when set, used instead of effectSlot
};

class EffectList;

// The start request of a joint an effect asks for, owned by the effect's
// slot: it starts at the effect's place, heading and colour (even when the
// effect has ended this step) and keeps the slot's generation. A request
// with an ownerActor is left to the caller to give its actor.
JointSpec effectJointSpec(const EffectList& list, const JointCall& call);

// The step's callbacks into the game, built fresh for every step.
struct TickEnv {
    std::function<AnimInfo(int effectType, int action)> animInfo;
    std::function<bool(int id, V3& out)> objectPos;
    std::function<bool(int actorId, V3& out)> objectAngle;
    std::function<bool(int actorId, int bone, V3 offset, V3& out)> bonePos;
    bool revavoMap = false;
    std::function<bool(V3)> blockedAt;
    std::function<int(V3)> attrAt;
    int32_t heroId = -1;
    V3 heroPos;
    std::function<bool(V3)> attrBit8At;
    std::function<bool(const Effect&, float radius)> actorNear;
    std::function<int(int key)> sessionValue;
    std::function<bool(const Effect&, float radius)> effectHit;
    std::function<void(int soundId, V3 pos)> playSoundAt;
    std::function<void(V3)> sparkBurst;
    std::function<float(float x, float y)> heightAt;
    std::function<void(int a, int b)> sendRequest;
    std::function<void(float)> setShake;
    std::function<bool(int actorId, unsigned& out)> actorFlags;
    std::function<void(V3 pos, const float* rgb, int range)> addLight;
    std::function<int(int actorId)> weaponKind;
    std::function<void(int, int, int, int)> queueEvent;
    std::function<bool(const Effect&, std::vector<V3>& points, std::vector<bool>& flags)> bonePositions;

    // queueEvent with the tile under the point, the event kind 2 and value.
    void queueTileEvent(V3 point, int value) const {
        if (queueEvent) queueEvent(static_cast<int>(point.x * 0.01f), static_cast<int>(point.y * 0.01f), 2, value);
    }
};

using RandomFn = std::function<int()>;

class EffectList {
public:
    // ---- hooks the game installs once
    std::function<int(const JointCall&)> createJoint;
    std::function<void(int soundId)> playSound;
    std::function<bool(const Effect&, V3 center, float radius)> areaHit;
    std::function<void()> nextSerial;
    std::function<void(int type, V3 pos, V3 angle, const float* light, int subType, float scale, const RandomFn& random,
                       int owner)>
        createParticle;
    std::function<void(int type, V3 pos, V3 angle, const float* light, int subType, float scale, const RandomFn& random,
                       V3 target)>
        createParticleAt;
    std::function<void(int jointModelId, V3 pos, float size, const float* light, float rotation)> addSprite;

    std::vector<Effect> slots = std::vector<Effect>(kEffectSlots);
    uint32_t seed = 1;
    // The wandering sparkles' clock: it moves once a list step, by the two
    // passes such a sparkle runs in a step.
    int32_t phase = 0;
    static constexpr int32_t kPhasePerStep = 2;

    // Starts an effect in the first free slot; its slot, or -1 when every
    // slot is live (nothing changes then).
    int spawn(const Spawn& request);
    // Every slot empty; the hooks, the random sequence and the slots'
    // generations run on.
    void clear();
    // Whether slot still holds the live effect that had generation when
    // someone took note of it.
    bool liveAt(int slot, uint32_t generation) const;
    // One pass over every live slot in slot order.
    void tickAll(const TickEnv& env);
    void tickOne(int slot, const TickEnv& env);
    int liveCount() const;

    // ---- the per-type pieces of a pass (effect_tick_rules.cpp and
    // effect_motion.cpp); each works on the effect in place.
    // The hit of a projectile on an actor; the game's joints call it too.
    void projectileHit(int slot, const TickEnv& env);
    void rockBounce(int slot, const TickEnv& env);
    void stoneFall(int slot, const TickEnv& env);
    void arrive(int slot, const TickEnv& env);
    void auraTick(Effect& e, const TickEnv& env);
    void bossRockTick(int slot, const TickEnv& env);
    void debrisMove(Effect& e, const TickEnv& env);
    void fireBounce(int slot, const TickEnv& env);
    void fireFall(int slot, const TickEnv& env);
    void furyMove(int slot, const TickEnv& env);
    void stoneShard(int slot, const TickEnv& env);
    void wheelMove(Effect& e, const TickEnv& env);
    // The next value 0..32767 of the list's one random sequence.
    int nextRandom();

private:
    void createRules(int slot, const Spawn& request);
    void spawnExtras(int slot, const Spawn& request);
    bool reportOwnHits(int slot, const Spawn& request);
    void startFollowUp(int slot, const V3& light);
    // The start rules of the types the start table does not hold, one
    // family of types each (effect_rules.cpp).
    void startRandomPiece(int slot, const Spawn& request);
    void startPlaced(int slot);
    void startFallingRock(int slot, const Spawn& request);
    void startThrownShard(int slot);
    void startHandShot(int slot, const Spawn& request);
    void startFollowUpPair(int slot, const Spawn& request);
    void startSeekingStrike(int slot, const Spawn& request);
    void startGlowRing(int slot, const Spawn& request);
    void startFallingStar(int slot, const Spawn& request);
    void startBlastWave(int slot, const Spawn& request);
    void startSkillFlash(int slot, const Spawn& request);
    void startFallingStone(int slot);
    void startWeaponSparks(int slot, const Spawn& request);
    // The rule of the effect's type in the effect's pass of the step (0, or
    // 1 for the second pass of the types that run two); false when the pass
    // ends at once, without the shared tail.
    bool typeStep(int slot, const TickEnv& env, int pass);
    bool steps194(int slot, const TickEnv& env, int pass);
    void steps204(Effect& e);
    void steps258(int slot, const TickEnv& env);
    void homingMissile(int slot, const TickEnv& env);
    void orbitingBolt(Effect& e, const TickEnv& env);
    void skyStrike(int slot, const TickEnv& env);
    void bouncingShard(Effect& e, const TickEnv& env);
    bool rockBurst(int slot);
    void lightningOrb(Effect& e, const TickEnv& env);
    void risingSmoke(Effect& e, const TickEnv& env);
    bool typeStepFrom275(int slot, const TickEnv& env);
};

}  // namespace ovira::gfx::effects
