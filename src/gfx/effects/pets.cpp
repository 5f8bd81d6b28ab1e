// Pet models and the seat of riders.
#include "gfx/effects/pets.h"

#include <algorithm>
#include <cmath>

#include "data/appearance.h"
#include "data/bmd.h"
#include "gfx/math/skeleton.h"

namespace ovira::gfx {

namespace {

// Creates pets in a caller-owned slot list, moves them each step and tells which animation they
// should play. createPetSlot fills a free slot, and PetSlot::update then splits by kind: flying
// pets wander around the owner through followOwner, while mounts and the strike pet take over the
// owner's position and yaw and return an action number, or -1 for none. The slot's `count` links
// update, which clears it between strikes, with zariReduvStrike, which counts it up. The remaining
// functions look up model data by number and find bone points for seating a rider.
struct PetModelRow {
    int32_t model;
    const char* path;
    const char* folder;
    float scale;
};

// A model needs a row here to exist as a pet: petModelPath gives an empty string without one, and
// createPetSlot refuses such a model.
constexpr PetModelRow kPetModels[] = {
    {921, "Player/Helper01.bmd", "Item", 1.0f},       {198, "Skill/Rider01.bmd", "Item", 1.0f},
    {269, "Skill/Rider02.bmd", "Skill", 1.0f},        {191, "Skill/ZariReduv.bmd", "Skill", 1.0f},
    {68668, "Skill/dezive_red.bmd", "Skill", 1.0f},   {68695, "Item/demon.bmd", "Item", 0.2f},
    {68696, "Item/maria.bmd", "Item", 0.4f},          {68698, "Item/xmas_deer.bmd", "Item", 0.8f},
    {68710, "Item/PandaPet.bmd", "Item", 0.8f},       {68730, "Item/pet_unicorn.bmd", "Item", 0.6f},
    {68746, "Item/skeletonpet.bmd", "Item", 0.4f},
};

const PetModelRow* petRow(int32_t model) {
    for (const PetModelRow& row : kPetModels) {
        if (row.model == model) return &row;
    }
    return nullptr;
}

bool between(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

constexpr int32_t kStrikeModel = 191;  // the Zari Reduv
constexpr int32_t kDeziveItem = client::kDezivePetCode;
constexpr int32_t kLaterPets = 65536;
// Kept squared so the distance test in followOwner needs no square root.
constexpr float kNearSquared = 150.0f * 150.0f;

// The followers' generator: one step, and the bits the rules read.
uint32_t followerStep(uint32_t& s) {
    // Unsigned overflow wraps, which the generator relies on. Its low bits repeat after short
    // cycles, so the callers read from bit 8 upward.
    s = s * 1664525u + 1013904223u;
    return s;
}

float wrapDegrees(float a) {
    // fmod keeps the sign of its input, so -30 stays -30 and the second line lifts it to 330.
    a = std::fmod(a, 360.0f);
    return a < 0 ? a + 360.0f : a;
}

int drawOf(const std::function<int()>& random) { return random ? random() : 0; }

}  // namespace

std::string petModelPath(int32_t model) {
    const PetModelRow* row = petRow(model);
    return row ? row->path : std::string();
}

std::string petModelPath(int32_t model, int32_t colourFlags) {
    if (model != kDeziveModel) return petModelPath(model);
    // The highest flag wins: flags 3 gives the blue model, and any value with bit 4 set gives
    // gold. Other models ignore the flags.
    if (colourFlags & 4) return "Skill/dezive_gold.bmd";
    if (colourFlags & 2) return "Skill/dezive_blue.bmd";
    if (colourFlags & 1) return "Skill/dezive_black.bmd";
    return "Skill/dezive_red.bmd";
}

std::string petTextureFolder(int32_t model) {
    const PetModelRow* row = petRow(model);
    if (row) return row->folder;
    // Reached only for models without a table row; a row's own folder takes precedence.
    return model == kHelperModel || model == kRiderModel || (model > 65536 && model != kDeziveModel) ? "Item"
                                                                                                      : "Skill";
}

float petDrawScale(int32_t model) {
    const PetModelRow* row = petRow(model);
    return row ? row->scale : 1.0f;
}

std::string PetSlot::modelPath() const { return petModelPath(kind, flagValue); }

int32_t findPetSlot(const std::vector<PetSlot>& slots, uint32_t owner) {
    for (size_t i = 0; i < slots.size(); ++i) {
        // `live` is tested as well, so an owner id left in a dead slot does not match. If an owner
        // has several live slots, the first is returned.
        if (slots[i].live && slots[i].owner == owner) return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t petModelForItem(int32_t itemCode) {
    switch (itemCode) {
        case 416: return kHelperModel;
        case 418: return kRiderModel;
        case 419: return kLowRiderModel;
        case 420: return kStrikeModel;
        case kDeziveItem: return kDeziveModel;
        // These items map to models by a fixed offset: item 3159 becomes 3159 + 65536 = 68695, the
        // number used in the model table.
        case 3159: case 3160: case 3162: case 3174: case 3194: case 3210: return itemCode + kLaterPets;
        default: return -1;
    }
}

// kDeziveModel is excluded by name, which sends it down the mounted path in PetSlot::update.
bool isFlyingPet(int32_t model) { return model == kHelperModel || (model > kLaterPets && model != kDeziveModel); }

int32_t createPetSlot(std::vector<PetSlot>& slots, int32_t model, uint32_t owner, V3 position, float yaw,
                      int32_t map, int32_t r1, int32_t r2, int32_t r3) {
    // Returns -1 for maps 18 to 23 and for an unknown model, the same result as a full list.
    // Whether the owner already has a pet is not checked here.
    if (between(map, 18, 23) || petModelPath(model).empty()) return -1;
    for (size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].live) continue;
        PetSlot& slot = slots[i];
        // Resets the whole slot first, so nothing such as a strike count or a climb speed carries
        // over from its last pet.
        slot = PetSlot{};
        slot.live = true;
        slot.kind = model;
        slot.owner = owner;
        slot.position = position;
        slot.facing = yaw;
        slot.speed = 0.5f;
        if (isFlyingPet(model)) {
            // Scatters a flying pet by -256..255 on each ground axis and 128..255 above the given
            // point; other pets start exactly on it.
            slot.position.x += static_cast<float>((r1 & 0x1ff) - 256);
            slot.position.y += static_cast<float>((r2 & 0x1ff) - 256);
            slot.position.z += static_cast<float>(128 + (r3 & 0x7f));
        }
        return static_cast<int32_t>(i);
    }
    return -1;
}

// Steers, moves, then now and then picks new speeds, which last until the next pick. Each
// followerStep call advances `state`, so adding, dropping or reordering calls changes every later
// movement drawn from it.
void followOwner(PetSlot& pet, V3 owner, uint32_t& state) {
    const float dx = owner.x - pet.position.x;
    const float dy = owner.y - pet.position.y;
    const bool near = dx * dx + dy * dy < kNearSquared;
    if (!near) {
        const float target = wrapDegrees(facingAngle(pet.position.x, pet.position.y, owner.x, owner.y));
        const float yaw = wrapDegrees(pet.facing);
        float turn = target - yaw;
        // Takes the shorter way round before limiting the turn to 20 degrees a step. From yaw 350
        // to target 10 the difference of -340 becomes +20, and the new yaw 370 wraps to 10.
        if (turn > 180.0f) turn -= 360.0f;
        if (turn <= -180.0f) turn += 360.0f;
        turn = std::clamp(turn, -20.0f, 20.0f);
        pet.facing = wrapDegrees(yaw + turn);
    }
    // The three speeds are in the pet's own frame: side on x, forward on y, climb on z. Turning
    // comes first so the step uses the new yaw.
    pet.position = pet.position + rotate(anglesToMatrix({0, 0, pet.facing}),
                                         {pet.sideSpeed, pet.forwardSpeed, pet.climbSpeed});
    // A shake of -8..7 in height each step, applied to the position and not to the climb speed.
    pet.position.z += static_cast<float>(((followerStep(state) >> 8) & 15)) - 8.0f;
    // Five bits must all be zero, so new speeds are picked about once in 32 steps.
    if ((followerStep(state) & 0x1f00) == 0) {
        const uint32_t w = (followerStep(state) >> 8) & 63;
        if (near) {
            // Close to the owner the forward speed is slow, -1.6 to -7.9, with a random heading;
            // farther off it is -12.8 to -19.1 and the heading keeps following the owner.
            pet.forwardSpeed = static_cast<float>(w + 16) * -0.1f;
            pet.facing = static_cast<float>((followerStep(state) >> 8) % 360);
        } else {
            pet.forwardSpeed = static_cast<float>(w + 128) * -0.1f;
        }
        pet.sideSpeed = 0;
        // The cast to signed comes before the subtraction, which would wrap in unsigned
        // arithmetic. The result is -3.2..3.1.
        pet.climbSpeed = static_cast<float>(static_cast<int32_t>((followerStep(state) >> 8) & 63) - 32) * 0.1f;
    }
    // Holds the pet in a band 100 to 200 above the owner by nudging the climb speed, so it eases
    // back over several steps instead of jumping.
    if (pet.position.z < owner.z + 100.0f) pet.climbSpeed += 1.5f;
    if (pet.position.z > owner.z + 200.0f) pet.climbSpeed -= 1.5f;
}

int32_t PetSlot::update(const PetOwner& owner, int32_t map, uint32_t& followerState) {
    PetSlot& pet = *this;
    if (!pet.live) return -1;
    // Flying pets leave here, so neither the safe zone nor a dying owner hides them.
    if (isFlyingPet(pet.kind)) {
        followOwner(pet, owner.position, followerState);
        pet.alpha = 1.0f;
        return -1;
    }
    const int32_t model = pet.kind;
    if (model != kStrikeModel && model != kRiderModel && model != kLowRiderModel && model != kDeziveModel) return -1;
    if (owner.safeZone) {
        // Hidden, and everything else stays as it was.
        pet.alpha = 0;
        return -1;
    }
    pet.position = owner.position;
    pet.facing = owner.yaw;
    const int32_t a = owner.action;
    if (model == kStrikeModel) {
        int32_t action = 0;
        pet.speed = 0.3f;
        if (a == 83) {
            action = 3;
            pet.speed = 0.34f;
        } else if (a == 75) {
            action = 1;
            pet.speed = 0.34f;
        } else if (between(a, 78, 82)) {
            action = 2;
        } else {
            // Clearing the count while the owner does none of the strike actions makes the next
            // strike's rings start from the centre again.
            pet.count = 0;
        }
        pet.alpha = 1.0f;
        return action;
    }
    // Fades over about ten steps while the owner is dying and returns to full at once when that
    // ends.
    pet.alpha = owner.dying ? std::max(pet.alpha - 0.1f, 0.0f) : 1.0f;
    if (model == kDeziveModel) {
        if (between(a, 13, 33) || a == 70 || a == 71) {
            pet.speed = 1.0f;
            return 1;
        }
        if (between(a, 34, 55)) {
            pet.speed = 0.6f;
            return 2;
        }
        pet.speed = 0.4f;
        return 0;
    }
    pet.speed = 0.34f;
    // Only the low rider is set below the owner, by 10 on maps 8 and 10 and by 30 elsewhere; map
    // -1 leaves the height alone.
    if (model == kLowRiderModel && map != -1) pet.position.z -= map == 8 || map == 10 ? 10.0f : 30.0f;
    return riderAction(model, a, map);
}

ZariReduvStrike zariReduvStrike(PetSlot& pet, uint64_t stepCounter, const std::function<int()>& random) {
    ZariReduvStrike out;
    // The count wraps at 256, which the jump to 253 further down makes use of.
    pet.count = (pet.count + 1) & 255;
    out.wave = stepCounter % 10 == 0;
    if (pet.frame >= 8.0f && pet.frame <= 9.5f) {
        if (pet.count & 1) {
            // Odd counts only, each ring 150 wider than the last: count 1 gives radius 0, count 3
            // gives 150, count 5 gives 300. Six points lie 60 degrees apart from a random start
            // angle.
            const float radius = static_cast<float>(pet.count / 2) * 150.0f;
            float angle = static_cast<float>(drawOf(random) % 360);
            for (int i = 0; i < 6; ++i) {
                angle += 60.0f;
                const V3 offset = rotate(anglesToMatrix({0, 0, angle}), {0, radius, 0});
                out.ring.push_back({pet.position + offset, (drawOf(random) & 1) ? 278 : 277});
            }
        }
        out.shake = true;
        // Non-negative draws give -3, -2 or -1 before scaling, so the value is -2.1, -1.4 or -0.7.
        out.shakeValue = static_cast<float>(drawOf(random) % 3 - 3) * 0.7f;
    } else if (pet.count == 19) {
        out.finalBlow = true;
        // From 253 the count runs over 255 to 0, so unless update clears it, 19 comes round again
        // 22 calls later.
        pet.count = 253;
    }
    return out;
}

bool isRidingAction(int32_t action) {
    return action == 11 || action == 12 || action == 32 || action == 33 || between(action, 50, 55) ||
           action == 64 || action == 65 || action == 109;
}

// Picks the mount's action from the rider's. For rider action 40 the low model gives 5 on maps 8
// and 10 and 4 elsewhere, while other mounts give 3.
int32_t riderAction(int32_t model, int32_t action, int32_t map) {
    const bool flying = map == 8 || map == 10;
    const bool low = model == kLowRiderModel;
    if (between(action, 13, 33) || action == 70 || action == 71) return low && flying ? 3 : 2;
    if (action == 64 || action == 65) return flying ? 7 : 6;
    if (between(action, 34, 55)) return low ? (flying ? 5 : 4) : 3;
    return low && flying ? 1 : 0;
}

bool namedBonePoint(const data::BmdModel& model, const std::string& bone, V3 offset, int32_t action, float frame,
                    V3& out) {
    if (action < 0 || static_cast<size_t>(action) >= model.actions.size()) return false;
    int found = -1;
    for (size_t i = 0; i < model.bones.size(); ++i) {
        // The loop does not stop at a match, so the last bone of that name counts. Dummy bones are
        // passed over.
        if (!model.bones[i].dummy && model.bones[i].name == bone) found = static_cast<int>(i);
    }
    if (found < 0) return false;
    const std::vector<M4> bones = boneMatrices(model, action, frame, BoneTurn{});
    if (static_cast<size_t>(found) >= bones.size()) return false;
    // `out` is written only on success. The point is in the model's own space, since no world
    // position or yaw enters the bone matrices.
    out = transformPoint(bones[static_cast<size_t>(found)], offset);
    return true;
}

bool mountSeatPoint(const data::BmdModel& mount, int32_t action, float frame, V3& out) {
    return namedBonePoint(mount, "Bip01 Spine1", {13.53431f, -50.891544f, 4.968644f}, action, frame, out);
}

bool riderHipPoint(const data::BmdModel& rider, int32_t action, float frame, V3& out) {
    if (!namedBonePoint(rider, "Bip01 Spine", {}, action, frame, out)) return false;
    // Added after the bone transform, so the 20 goes along the model's z axis however the spine is
    // bent.
    out.z += 20.0f;
    return true;
}

}  // namespace ovira::gfx
