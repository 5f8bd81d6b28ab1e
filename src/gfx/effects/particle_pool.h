// Short-lived camera-facing sprites (sparks, flames, smoke, flares, drops,
// glows) in a fixed table of 3000 slots. The game owns one pool for its
// effect code and the renderer a second one for the bursts of placed world
// objects; both behave alike and every callback is optional. A particle's
// type and subtype choose its texture, its starting state (here) and its
// per-step rule (particle_rules.cpp). The pool never grows and never
// allocates after construction.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "gfx/math/math3d.h"
#include "gfx/scene/object_effect_rules.h"
#include "gfx/scene/sprite_draw.h"

namespace ovira::gfx {

inline constexpr size_t kParticleSlots = 3000;

// One slot; the defaults are the values of a free slot.
struct PoolParticle {
    uint8_t live = 0;
    int32_t type = 0;
    int32_t subType = 0;
    float scale = 0;  // the sprite is the texture's pixel size times this
    V3 pos;
    V3 angle;  // degrees; they turn `velocity` every step
    float light[3] = {1, 1, 1};  // clamped to 0..1 only when drawn
    int32_t life = 0;            // steps left
    float rotation = 0;          // degrees; a bone index for the bone-following flare
    int32_t frame = 0;           // animation cell
    float param = 0;             // the type's own working value
    V3 velocity;                 // per step, in the particle's own frame
    V3 origin;                   // where it started, or the anchor it moves around
    float baseLight[3] = {0, 0, 0};
    int32_t texType = 0;  // type whose texture is drawn; 0: `type`
    int32_t owner = -1;   // actor id, -1 none

    void setLight(float r, float g, float b) {
        light[0] = r;
        light[1] = g;
        light[2] = b;
    }
};

// The next draw of a random source modulo n; an empty source gives 0.
inline int randomBelow(const RandomSource& random, int n) {
    const int value = random ? random() : 0;
    return n > 0 ? value % n : 0;
}
inline float randomBelowF(const RandomSource& random, int n) { return static_cast<float>(randomBelow(random, n)); }

// What a step may ask of the pool's owner; an empty member is skipped.
struct ParticleEnv {
    std::function<float(float x, float y)> groundHeight;
    // Pixel height of the texture of a type, 0 when unknown.
    std::function<float(int type)> spriteHeight;
    // False when the actor is missing or leaving.
    std::function<bool(int actorId, V3& out)> actorPosition;
    std::function<void(V3 pos, const float* rgb, int range)> addLight;
};

class ParticlePool {
public:
    // ---- callbacks the owner installs; empty ones are skipped
    // Code 64 when an explosion starts (the owner plays its sound).
    std::function<void(int code)> soundEvent;
    // A hand (0 or 1) of a player actor moved by `offset` in the bone's frame.
    std::function<bool(int owner, int hand, V3 offset, V3& out)> handPosition;
    std::function<bool(int owner, int bone, V3& out)> bonePosition;
    std::function<bool(int owner, const char* boneName, V3& out)> namedBonePosition;

    // The owner's clock in ms, written before every create and every tick.
    int64_t clockMs = 0;
    std::vector<PoolParticle> slots = std::vector<PoolParticle>(kParticleSlots);
    float wind[2] = {0, 0};       // each within -1.7..1.7
    float windDrift[2] = {0, 0};  // each within -0.6..0.6

    // Starts a particle in the first free slot: its slot, or -1 when the
    // (type, subtype) pair is not one the pool knows or every slot is live
    // (nothing changes then). `light` null means white; `target` is read by
    // the types that fly toward a point.
    int create(int type, V3 pos, V3 angle, const float* light, int subType, float scale, const RandomSource& random,
               int owner = -1, const V3* target = nullptr);
    // One step of every live particle, in slot order.
    void tick(const ParticleEnv& env, const RandomSource& random);
    // One step of the wind that the drifting flares follow.
    void driftWind(const RandomSource& random);
    // One sprite per live particle, appended in slot order; the pool is not
    // changed.
    void collectSprites(std::vector<SpriteDraw>& out) const;
    // Every slot free; the wind is kept.
    void clear();
    int liveCount() const;

    // The texture of a particle type, "" for a type without one.
    static std::string textureName(int type);
    // Whether create takes the pair.
    static bool accepts(int type, int subType);
    // The pair a particle starts as: the spirits' trails ask for a few
    // pairs of their own, which start as their nearest kin; every other
    // pair is itself.
    static std::pair<int, int> startedAs(int type, int subType);
};

// The per-type rule of one step, after the life count and the move
// (particle_rules.cpp).
void particleStepRule(ParticlePool& pool, PoolParticle& p, const ParticleEnv& env, const RandomSource& random);

}  // namespace ovira::gfx
