// One creature of the current map (another player, a monster, an NPC or the
// hero) as the game keeps it: identity, place, animation and the state the
// fixed step and the drawing between steps read. A plain record, copied by
// value; the game keeps every actor of the map by its server id.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "data/aparencia.h"
#include "gfx/math/math3d.h"

namespace ovira::client {

// Actor kinds.
inline constexpr int32_t kActorPlayer = 0;
inline constexpr int32_t kActorMonster = 1;
inline constexpr int32_t kActorNpc = 2;

// Movement states.
inline constexpr int32_t kStateDead = 5;

// The model id of the player body.
inline constexpr int32_t kPlayerBody = 497;

// One entry of a body model's action list.
struct ActionInfo {
    int32_t keyCount = 0;
    bool loops = false;
    bool secondFlag = false;
};

// The actor as it was at the start of the last step, for drawing between
// steps.
struct ActorPrevState {
    gfx::V3 position;
    float facing = 0;
    bool valid = false;  // the map did not change since
    int32_t action = -1;
    float frame = 0;
    float stateClock = 0;
    float headYaw = 0;
    float headPitch = 0;
    std::array<float, 2> partTime{};  // part kinds 7 and 8
    std::array<float, 2> handFrame{};
};

struct Actor {
    uint32_t id = 0;  // 15 bits; the key of Game::actors
    int32_t kind = kActorMonster;
    int32_t monsterIndex = 0;  // monster or NPC type; 0 for players
    std::string name;          // UTF-8
    bool isHero = false;
    float x = 0, y = 0, z = 0;  // world units: a tile is 100
    int32_t tileX = 0, tileY = 0;
    float facing = 0;
    int32_t state = 0;  // 0 stand, 1 walk, 2 attack, 3 hit, 4 dying, 5 dead
    float stateClock = 0;
    bool dead = false;
    float alpha = 1.0f;
    Appearance appearance;  // its class in the low 3 bits of cls
    std::string modelPath;
    int32_t action = -1;
    float frame = 0;
    std::array<float, 9> partTime{};  // by part kind; kinds 7 and 8 are animated
    std::array<float, 2> handFrame{};
    int32_t bodyId = -1;
    float headYaw = 0, headPitch = 0;
    int32_t marker = -1;  // server-given marker; 1 shows the marker aura
    int64_t aux64 = 0;    // time (ms) the marker aura was last shown
    bool gone = false;    // the body has finished; the actor leaves the map
    ActorPrevState prevState;

    gfx::V3 position() const { return {x, y, z}; }
};

}  // namespace ovira::client
