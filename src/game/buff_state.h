// The rules of the state bits the server switches on actors (auras,
// shields, poison, freezing, the blessing): given the old word and a change
// they answer the new word and the visual commands the change needs, without
// touching any actor, so the same rules serve every frame that changes the
// word. Also the two small rules of the hero's timed potion effects.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/math/math3d.h"
#include "net/world_state.h"

namespace ovira::client {

// What a visual command does.
enum BuffOp : int32_t {
    kBuffRemoveEffects = 0,
    kBuffStartEffect = 1,
    kBuffRemoveJoints = 2,
    kBuffCreateJoints = 3,
    kBuffSound = 4,
    kBuffTellHero = 5,
};

// Sound ids of the sound command.
inline constexpr int32_t kBuffSoundBarrier = 132;  // "Sound/eSoulBarrier.wav"
inline constexpr int32_t kBuffSoundBlood = 133;    // any other id: "Sound/eBloodAttack.wav"
// A sub-type of -1 in a removal matches every sub-type.
inline constexpr int32_t kAnySubType = -1;

struct BuffCommand {
    int32_t op = kBuffRemoveEffects;
    int32_t id = 0;   // effect or joint type; the sound; the text number
    int32_t sub = 0;  // effect or joint sub-type
    float angle = 0;  // added to the actor's facing when an effect starts
    float param = 0;  // of the joints created
    int32_t count = 1;
    uint8_t positional = 0;  // the sound plays at the actor

    friend bool operator==(const BuffCommand&, const BuffCommand&) = default;
};

struct BuffState {
    uint32_t state = 0;  // the actor's new flags word
    std::vector<BuffCommand> commands;

    friend bool operator==(const BuffState&, const BuffState&) = default;
};

// The bits switched on.
BuffState stateStarted(uint32_t state, uint32_t bits, bool playerBody, bool isHero);
// One bit switched off; a value that is not one of the known single bits
// changes nothing.
BuffState stateEnded(uint32_t state, uint32_t bit, bool playerBody);
// The state effect with that number ended.
BuffState effectEnded(uint32_t state, int32_t effect, bool playerBody);
// Mode 1 switches bits on, any other mode off; false when nothing changes
// (all bits already on, or not all of them on to switch off).
bool stateChange(uint32_t state, uint8_t mode, uint32_t bits, bool playerBody, bool isHero, BuffState& out);
// The glowing hands of a player body.
bool handGlow(uint32_t state);

// Timed-effect flag bits as the world state keeps them.
inline constexpr uint8_t kTimedEffectBits[3] = {0x01, 0x02, 0x08};
// The hero's light colour under the timed effects.
gfx::V3 timedEffectTint(uint8_t timedFlags);
// One step of the three remaining times; the bits this step cleared.
uint8_t timedEffectsTick(TimedEffects& record);

}  // namespace ovira::client
