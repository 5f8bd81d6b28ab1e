// One creature of the current map (another player, a monster, an NPC or the
// hero) as the game keeps it: identity, place, movement, animation and the
// state the fixed step and the drawing between steps read. A plain record,
// copied by value; the game keeps every actor of the map by its server id.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/appearance.h"
#include "data/catalog_records.h"
#include "game/path_finder.h"
#include "gfx/effects/body_rules.h"
#include "gfx/math/math3d.h"
#include "gfx/scene/scene_frame.h"
#include "gfx/scene/sprite_draw.h"

namespace ovira::client {

// Actor kinds.
inline constexpr int32_t kActorPlayer = 0;
inline constexpr int32_t kActorMonster = 1;
inline constexpr int32_t kActorNpc = 2;

// Movement states.
inline constexpr int32_t kStateStand = 0;
inline constexpr int32_t kStateWalk = 1;
inline constexpr int32_t kStateAttack = 2;
inline constexpr int32_t kStateHit = 3;
inline constexpr int32_t kStateDying = 4;
inline constexpr int32_t kStateDead = 5;

using gfx::kPlayerBody;
// The back bone a carried weapon hangs on; the first item model id; and the
// model id whose light colour, plus the boots' index, is an armour set's.
inline constexpr int32_t kBackBone = 47;
inline constexpr int32_t kFirstItemModelId = 505;
inline constexpr int32_t kSetGlowModel = 857;

// One entry of a body model's action list.
struct ActionInfo {
    int32_t keyCount = 0;
    bool loops = true;
    bool skipLast = false;  // the model's lock flag: a repeating action does not play its last key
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

// The per-actor raven and pet bookkeeping of the effects.
struct PetBookkeeping {
    int32_t petSlot = -1;
};

// Attached parts are animated for the kinds 7 (wings) and 8 (the pet item).
inline constexpr size_t kPartKinds = 9;

struct Actor {
    uint32_t id = 0;  // 15 bits; the key of Game::actors
    int32_t kind = kActorMonster;
    int32_t monsterIndex = 0;  // monster or NPC type; 0 for players
    std::string name;          // UTF-8; monsters without one use the monster table's
    bool isHero = false;
    float x = 0, y = 0, z = 0;  // world units: a tile is 100; z the height
    int32_t tileX = 0, tileY = 0;
    int32_t destX = 0, destY = 0;  // the tile the server says the actor walks to
    float facing = 0;              // degrees: 0 towards -y, 90 towards +x
    int32_t state = kStateStand;   // 0 stand, 1 walk, 2 attack, 3 hit, 4 dying, 5 dead
    float stateTime = 0;           // seconds in the state
    float stateClock = 0;          // kept and reset together with stateTime
    double blurTime = -1.0;        // stepClock of the last weapon trail
    bool dead = false;             // the hero's lasts one hero step
    float alpha = 1.0f;
    float targetAlpha = 1.0f;
    int32_t fadePhase = 0;  // 0 none, 1 fading out, 2 faded out, 3 fading in
    Appearance appearance;  // its class in the low 3 bits of cls
    bool appearanceValid = false;  // the appearance was decoded or built for this actor
    std::string modelPath;  // the body model, the key of the model caches
    std::vector<std::string> partPaths;
    std::vector<ItemDrawSpec> partList;  // working list of the model setup
    int32_t partIndex = -1;
    float runTime = 0;  // seconds of continuous walking outside a safe zone
    int32_t action = -1;
    int32_t prevAction = 0;  // blended from
    float frame = 0;         // in keys
    float prevFrame = 0;
    double animAcc = 0;  // animation time not yet stepped
    float animSpeed = 0;
    int32_t attackCount = 0;
    int32_t attackStep = 0;  // 0 when no attack or skill runs
    int32_t attackCode = 0;
    int32_t targetId = -1;
    int32_t attackEndStep = 15;
    gfx::V3 aimPoint;  // where the effects of a running skill aim
    int32_t shockSteps = 0;
    int32_t hitFlash = 0;  // steps left of the flash an area hit gave it
    int32_t bossOnce = 0;  // a boss's strike and cries of this attack are out
    int32_t hitFxKind = 0;
    int32_t lastDamage = 0;
    bool bloodDone = false;  // the death blood of this death is out
    std::array<bool, 2> stepMarks{};
    int32_t castMark = 0;
    std::array<float, kPartKinds> partTime{};  // by part kind
    std::vector<ModelAttachment> parts;        // weapons, wings and other attached models
    std::array<int32_t, 2> handAction{};       // the own animation of the weapon held in hand slot 0 or 1
    std::array<float, 2> handFrame{};
    float scale = 1.0f;
    bool modelReady = false;  // only actors with the flag are drawn
    int32_t bodyId = -1;
    gfx::MaterialState idleFx;
    float headYaw = 0, headPitch = 0;
    float headYawTarget = 0, headPitchTarget = 0;
    float lifeFraction = 1.0f;
    uint32_t seen = 0;  // matched by the last viewport synchronisation
    int32_t viewGeneration = 0;
    int32_t lastStateAction = -1;  // the action last chosen for standing
    ActorPath path;
    bool walking = false;
    int32_t arrivalDir = 0;  // eight-way; on arrival the facing becomes arrivalDir x 45 - 45
    double moveAcc = 0;      // movement time not yet stepped
    int32_t slideSteps = 0;  // steps done of a knock-back slide, 0 none
    int32_t slideX = 0, slideY = 0;
    int32_t spinSteps = 0;
    float bounceVz = 0;
    std::array<float, 2> tiltRate{};
    std::array<float, 2> tilt{};
    uint32_t flags = 0;      // state flags from the server
    uint64_t stateBits = 0;  // buffs and debuffs; bit 32 is stun
    uint32_t buffAux = 0;
    int32_t hitTileX = -1, hitTileY = -1;
    uint8_t skillSub = 0;
    int32_t marker = -1;  // server-given marker; 1 shows the marker aura
    int32_t guildRank = 255;
    int64_t aux64 = 0;  // time (ms) the marker aura was last shown
    std::vector<gfx::BoneSprite> fxPoints;
    std::vector<gfx::DynamicLight> fxItems;
    gfx::DeathMotion dying;  // step not 0 while dying
    double deathAcc = 0;     // death time not yet stepped
    int32_t deathCount = -128;
    bool gone = false;  // the body has finished; the actor leaves the map
    bool exploded = false;  // the body burst apart at its death
    int32_t appearTicks = 0;  // effect steps of appearance smoke left
    // A level the server may give a figure: the extra sparks of its glowing
    // pose (no frame of the protocol carries one yet, so it stays 0).
    int32_t glowLevel = 0;
    int32_t effectKind = 0;
    bool useCatalogModel = false;  // a player shown with a catalog model
    uint32_t relation = 0;
    // A flag or sign the actor carries, drawn at a bone of its body.
    gfx::V3 flagPos;
    uint8_t flagShown = 0;
    float flagFrame = 0;
    ActorPrevState prevState;
    PetBookkeeping pet;

    gfx::V3 position() const { return {x, y, z}; }
};

// What the hero synchronisation tells an actor's events about its viewport
// entry: whether the game sees it for the first time, its type (monster type
// or class byte) and tile, whether it appears before the player's eyes (the
// entry's new flag), how it moved there (kTeleportMove, or a class special
// move 2..4; 0 none), its state word, whether it comes with a summoning
// flash (a summoned creature), whether it came back to life, and its PK
// level.
inline constexpr uint8_t kTeleportMove = 1;
struct ViewportRecord {
    bool entered = false;
    int32_t type = 0;
    int32_t tileX = 0, tileY = 0;
    uint8_t appear = 0;
    uint8_t moveKind = 0;
    uint32_t stateFlags = 0;
    uint8_t spawnFx = 0;
    uint8_t respawned = 0;
    uint8_t pkLevel = 0;
};

// Still in play. A killed actor keeps its body in the list until the body
// fades: its dead flag comes with the kill, before its state turns dead, and
// it is gone once the body has finished.
inline bool actorAlive(const Actor& actor) { return !actor.gone && !actor.dead && actor.state != kStateDead; }

// Ends the attack or skill pose the actor runs, with the target and the
// kill mark its hit would read: a death ends it, so that nothing of it
// plays on the body or on a hero brought back to life.
inline void clearAttack(Actor& actor) {
    actor.attackStep = 0;
    actor.attackCode = 0;
    actor.targetId = -1;
    actor.hitFxKind = 0;
}

// The common level of a full armour set worn in an appearance, 0 for none.
int fullSetLevelOf(const Appearance& look);

// Tile steps between two actors, a diagonal step counting one.
inline int32_t tileDistance(const Actor& a, const Actor& b) {
    return gfx::chebyshevDistance(a.tileX, a.tileY, b.tileX, b.tileY);
}

}  // namespace ovira::client
