// What a monster's per-step effect rules hand back to the game: sounds,
// glows at the body, sprites on its bones, ground marks, joints and
// particles at points of its pose; and the lookups the game needs to carry
// them out.
#pragma once

#include <cstdint>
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
};

struct Glow {
    float r = 1, g = 1, b = 1;
    float range = 0;  // cells
};

// A sprite on a bone; a named bone the model lacks drops it.
struct Attachment {
    int32_t bone = -1;
    std::string boneName;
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
struct Program {
    std::vector<int32_t> sounds;
    std::vector<Glow> glows;
    std::vector<Attachment> attachments;
    std::vector<GroundMarkCall> groundMarks;
    std::vector<JointCall> joints;
    std::vector<ParticleCall> particles;
};

}  // namespace monsterfx

}  // namespace ovira::gfx
