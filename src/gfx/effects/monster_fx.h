// What a monster's per-step effect rules hand back to the game: sounds,
// glows at the body, sprites on its bones, ground marks, joints and
// particles at points of its pose; and the lookups the game needs to carry
// them out.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gfx/math/math3d.h"

namespace ovira::gfx {

// The file of a sound id of the monster and NPC rules on a map; "" none.
std::string npcSoundFile(int32_t id, int32_t map);

namespace monsterfx {

// A point of an actor's model: a bone (-1 the actor's own position), or the
// bone of that name when boneName is set, and an offset in its frame.
struct At {
    int32_t bone = -1;
    std::string boneName;
    V3 offset;

    static At named(std::string name, V3 offset = {}) { return At{-1, std::move(name), offset}; }
};

struct Glow {
    float r = 1, g = 1, b = 1;
    float range = 0;  // cells
};

// A sprite on a bone; a named bone the model lacks drops it.
struct Attachment {
    int32_t bone = -1;
    std::string boneName;
    V3 offset;              // in the bone's frame
    int32_t textureId = 0;  // 1452 and 1533 have pictures
    float size = 1.0f;
    V3 colour{1, 1, 1};
    float rotation = 0;
};

struct GroundMarkCall {
    float dx = 0, dy = 0;  // from the actor's feet
    int32_t type = 0;
    float rotation = 0;
    float size = 1.0f;
};

struct JointCall {
    int32_t kind = 0;
    int32_t subType = 0;
    At from, to;
    float width = 0;
    V3 angle;
    bool useHeading = false;
};

struct ParticleCall {
    int32_t type = 0;
    int32_t subType = 0;
    At at;
    V3 light{1, 1, 1};
    float scale = 1.0f;
    bool useHeading = false;
    V3 angle;
    bool groundLight = false;
    bool aim = false;        // turned from the first aim point toward the second
    bool aimLength = false;  // and the light's first value is the distance between them
    At aimFrom, aimTo;
};

// What one actor tick of a monster's effect rules asks the game to do.
struct MonsterFxProgram {
    std::vector<int32_t> sounds;
    std::vector<Glow> glows;
    std::vector<Attachment> attachments;
    std::vector<GroundMarkCall> groundMarks;
    std::vector<JointCall> joints;
    std::vector<ParticleCall> particles;

    // A particle at the point with light (1, 1, 1), scale 1, turned to the
    // actor's heading; the caller changes what differs.
    ParticleCall& addParticle(int32_t type, int32_t subType, At at);
    // A sprite of that id on the bone (by index or by name).
    Attachment& addGlow(At at, int32_t spriteId, float size, float r, float g, float b);
    void addLight(float r, float g, float b, float cells) { glows.push_back({r, g, b, cells}); }
};

// What the game knows of an actor in one step, for its effect rules.
struct TickInput {
    int32_t modelType = -1;  // 319 + monster number for monsters, 497 a player body
    int32_t action = 0;
    float frame = 0;
    float flicker = 0.2f;  // the step's random intensity (0.2 for steady bodies)
    bool dying = false;
    int32_t map = 0;
    int32_t monster = -1;   // -1 for actors that are not monsters
    int32_t boneCount = 0;  // only for model types 330 and 351
    int64_t timeMs = 0;
    int32_t effectKind = 0;
};

using Random = std::function<int()>;

// The per-step rules of the actor's model type.
void tickRules(const TickInput& in, const Random& random, MonsterFxProgram& out);
// The chains that hang between the bones of monster 73.
void monster73Chains(MonsterFxProgram& out);
// The bone particles of monsters 69 and 75.
void monsterSparks(int32_t monster, int32_t boneCount, const Random& random, MonsterFxProgram& out);
// The glowing eyes of the two great bosses (model types 400 and 406).
void bossEyes(int32_t modelType, int32_t action, const Random& random, MonsterFxProgram& out);
// A bolt particle at the bone, stretched from one bone toward another.
ParticleCall& addBolt(MonsterFxProgram& out, int32_t subType, int32_t bone, int32_t fromBone, int32_t toBone,
                      float scale);
// Sparks scattered on the ground around a walking actor.
void scatterSparks(const TickInput& in, const Random& random, MonsterFxProgram& out);
// A burst of sparks at one frame of action 6.
void sparkBurst(const TickInput& in, const Random& random, MonsterFxProgram& out);

}  // namespace monsterfx

}  // namespace ovira::gfx
