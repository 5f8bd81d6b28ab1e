// The pets and mounts that follow players: which model and texture folder a
// pet model code draws with and at what scale, the lookup of a player's
// slot, and the seat that puts a rider on a mount (the rider's riding
// actions, the mount's action for them, and the two bone points that are
// matched).
#pragma once

#include <cstdint>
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
