// The pets and mounts that follow players: which model and texture folder a
// pet model code draws with and at what scale, the lookup of a player's
// slot, and the seat that puts a rider on a mount (the rider's riding
// actions, the mount's action for them, and the two bone points that are
// matched).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gfx/effects/actor_effects.h"
#include "gfx/math/math3d.h"

namespace ovira::data {
struct BmdModel;
}

namespace ovira::gfx {

inline constexpr int32_t kRiderModel = 198;     // the riding pet; also the rider's reference pose
inline constexpr int32_t kLowRiderModel = 269;  // sits lower, and flies on maps 8 and 10
inline constexpr int32_t kDeziveModel = 68668;
inline constexpr int32_t kHelperModel = 921;    // the flying helper with its flare

// The model file of a pet model code; empty for any other code. The Dezive
// draws by its colour (petModelPath gives its red one).
std::string petModelPath(int32_t model);
// The same, the Dezive by its colour bits: 4 gold, 2 blue, 1 black, else red.
std::string petModelPath(int32_t model, int32_t colourFlags);
// "Item" or "Skill".
std::string petTextureFolder(int32_t model);
float petDrawScale(int32_t model);

// The first live slot of an owner; -1 when none.
int32_t findPetSlot(const std::vector<PetSlot>& slots, uint32_t owner);

// The pet model code of the item in a player's pet place; -1 for an item
// that brings no pet. The later pets' codes are the item code + 65536.
int32_t petModelForItem(int32_t itemCode);
// The helper and the later pets (not the Dezive) fly around their owner;
// the others are mounts.
bool isFlyingPet(int32_t model);

// Starts a pet in the first free slot: at its owner, a flying pet scattered
// around and above it by the three random numbers. -1 on the castle maps
// 18..23, for a model without a file, and when all slots are taken.
int32_t createPetSlot(std::vector<PetSlot>& slots, int32_t model, uint32_t owner, V3 position, float yaw,
                      int32_t map, int32_t r1, int32_t r2, int32_t r3);

// One step of a flying pet: it turns toward an owner 150 or more units away
// (at most 20 degrees), moves by its speeds, jitters in height and now and
// then picks new speeds, kept between 100 and 200 above the owner. `state`
// is the followers' shared random state (s x 1664525 + 1013904223).
void followOwner(PetSlot& pet, V3 owner, uint32_t& state);

// What one step of the Zari Reduv's strike asks for.
struct ZariReduvStrike {
    struct RingPoint {
        V3 position;
        int32_t effect = 0;  // 277 or 278
    };
    bool wave = false;  // effect 1706 at the pet (every tenth step)
    std::vector<RingPoint> ring;
    bool shake = false;
    float shakeValue = 0;
    bool finalBlow = false;  // effect 247 at the pet, owned by the rider
};
ZariReduvStrike zariReduvStrike(PetSlot& pet, uint64_t stepCounter, const std::function<int()>& random);

bool isRidingAction(int32_t action);
// The action of a mount model while its rider plays `action`.
int32_t riderAction(int32_t model, int32_t action, int32_t map);

// The point `offset` in the frame of the last bone named `bone` that is not
// a dummy, at that pose; false without such a bone or action.
bool namedBonePoint(const data::BmdModel& model, const std::string& bone, V3 offset, int32_t action, float frame,
                    V3& out);
// Where a mount carries its rider, and the rider's hip, at a pose.
bool mountSeatPoint(const data::BmdModel& mount, int32_t action, float frame, V3& out);
bool riderHipPoint(const data::BmdModel& rider, int32_t action, float frame, V3& out);

}  // namespace ovira::gfx
