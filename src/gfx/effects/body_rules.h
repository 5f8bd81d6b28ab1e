// Animation and body rules of the effects engine that the game's actor step
// calls too: stepping an animation frame, which actions are deaths, the
// material animation of some monster bodies and the bodies whose effects
// flicker, and the record of a dying body's motion.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "gfx/math/math3d.h"
#include "gfx/scene/object_effect_rules.h"

namespace ovira::gfx {

// The body model every player-like actor wears.
inline constexpr int32_t kPlayerBody = 497;

namespace effects {

// What the game reports of one action of a model.
struct AnimInfo {
    int32_t keys = 0;       // number of key frames
    bool loop = false;      // the animation repeats
    bool skipLast = false;  // a repeating animation does not play its last key
};

}  // namespace effects

// Advances frame by step. When the whole key changes, outEvent takes event
// and outFrame the key left. False exactly when the animation wrapped or
// reached its end in this call; a model with one key or none never moves.
bool advanceAnimFrame(float& frame, float step, const effects::AnimInfo& info, int32_t event, int32_t& outEvent,
                      float& outFrame);

// Actions 153 and 154 of the player body; action 6 of bodies 319..438.
bool isDeathAction(bool playerBody, int32_t body, int32_t action);

// How a body bleeds when it dies: 0 not at all, 1 two stains on the ground
// near it, 2 it bursts into gore effects and vanishes.
int32_t bleedKind(int32_t body);

// The bone of a body's model that blood comes from, -1 none.
int32_t bloodBone(int32_t body);

// Where a blow's blood shows on a bleeding actor: spawnDrop takes each
// drop's point; points are where a body-379 actor sprays more (a joint each).
struct HitPoints {
    std::vector<V3> points;
    int32_t count = 0;  // drops handed to spawnDrop
    bool flag = false;  // the spray rule ran
};
HitPoints hitBloodPoints(int32_t body, bool bleeds, V3 pos, const RandomSource& random,
                         const std::function<void(V3)>& spawnDrop);

// The material animation state of a monster body, kept per actor and
// handed to the model draw.
struct MaterialState {
    int32_t mode = 0;  // 0 normal, 3, 4
    float value = 1.0f;
    float uShift = 0;
    float vShift = 0;
};

// One animation step of the body's material (texture scrolling, glow);
// bodies without material animation change nothing.
void monsterMaterialStep(int32_t body, int32_t action, int64_t ms, int32_t random, float intensity,
                         MaterialState& state);

namespace monsterfx {

// Bodies whose per-step effects flicker with a random intensity.
bool hasFlicker(int32_t body);

}  // namespace monsterfx

// What a death starts from: the map, the death cause, where the victim stood,
// the attribute words of its cell and of the cells at x - 1 and x + 1, and
// the facing from the victim toward its killer when the killer is known.
struct DeathInfo {
    int32_t map = 0;
    int32_t cause = 0;
    V3 pos;
    int32_t cellAttr = 0, cellAttrLeft = 0, cellAttrRight = 0;
    bool killerKnown = false;
    float heading = 0;
};

// The start's answer: turn the body to `facing` when `turn`; `fall` asks
// for the falling scream.
struct DeathStart {
    bool turn = false;
    float facing = 0;
    bool fall = false;
};

struct DeathContext {
    int32_t map = 0;
    int32_t body = -1;  // 497 for players
    bool isHero = false;
};

// One motion step's answer: spark bursts to fire, and whether the death
// effects start now.
struct DeathStep {
    std::vector<V3> sparks;
    bool finished = false;
};

// How a dead body moves: thrown, pushed back, then sinking and fading.
struct DeathMotion {
    int32_t step = 0;  // 0 while alive, 1 at death, then one more per motion step
    float fade = 0;    // the body fades once this passes 1
    float alpha = 1.0f;
    int32_t cause = 0;
    bool flying = false;
    float flyStep = 0;
    float distance = 0;
    float gravity = 0;
    float climb = 0;
    float height = 0;
    V3 base;
    V3 flyAngle;
    V3 pushAngle;
    float tilt = 0;
    bool vanished = false;

    // The two event map groups bodies may be thrown on.
    static bool throwMapA(int32_t map) { return map >= 11 && map <= 17; }
    static bool throwMapB(int32_t map) { return map >= 18 && map <= 23; }

    DeathStart start(const DeathInfo& info, const RandomSource& random);
    // One 40 ms motion step; pos is the body's position, read and written.
    DeathStep advance(V3& pos, const DeathContext& context, const RandomSource& random);
    // The flying part of a step.
    void fly(V3& pos);
};

// One tick of an actor's removal countdown: a counter above 0 goes down by
// one, and on reaching 0 becomes -128 and answers true (the actor goes);
// any other call answers false.
bool removalCountdown(int32_t& counter);

}  // namespace ovira::gfx
