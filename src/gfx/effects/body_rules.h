// Animation and body rules of the effects engine that the game's actor step
// calls too: stepping an animation frame, which actions are deaths, the
// material animation of some monster bodies and the bodies whose effects
// flicker, and the record of a dying body's motion.
#pragma once

#include <cstdint>

#include "gfx/math/math3d.h"

namespace ovira::gfx {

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

// How a body bleeds when it dies: 0 not at all, 1 drops at its blood bones,
// 2 it bursts into gore effects and vanishes.
int32_t bloodMode(int32_t body);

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
};

}  // namespace ovira::gfx
