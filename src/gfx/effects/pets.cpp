// Pet models and the seat of riders.
#include "gfx/effects/pets.h"

#include "data/bmd.h"
#include "gfx/math/skeleton.h"

namespace ovira::gfx {

namespace {

struct PetModelRow {
    int32_t model;
    const char* path;
    const char* folder;
    float scale;
};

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

}  // namespace

std::string petModelPath(int32_t model) {
    const PetModelRow* row = petRow(model);
    return row ? row->path : std::string();
}

std::string petModelPath(int32_t model, int32_t colourFlags) {
    if (model != kDeziveModel) return petModelPath(model);
    if (colourFlags & 4) return "Skill/dezive_gold.bmd";
    if (colourFlags & 2) return "Skill/dezive_blue.bmd";
    if (colourFlags & 1) return "Skill/dezive_black.bmd";
    return "Skill/dezive_red.bmd";
}

std::string petTextureFolder(int32_t model) {
    const PetModelRow* row = petRow(model);
    if (row) return row->folder;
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
        if (slots[i].live && slots[i].owner == owner) return static_cast<int32_t>(i);
    }
    return -1;
}

bool isRidingAction(int32_t action) {
    return action == 11 || action == 12 || action == 32 || action == 33 || between(action, 50, 55) ||
           action == 64 || action == 65 || action == 109;
}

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
        if (!model.bones[i].dummy && model.bones[i].name == bone) found = static_cast<int>(i);
    }
    if (found < 0) return false;
    const std::vector<M4> bones = boneMatrices(model, action, frame, BoneTurn{});
    if (static_cast<size_t>(found) >= bones.size()) return false;
    out = transformPoint(bones[static_cast<size_t>(found)], offset);
    return true;
}

bool mountSeatPoint(const data::BmdModel& mount, int32_t action, float frame, V3& out) {
    return namedBonePoint(mount, "Bip01 Spine1", {13.53431f, -50.891544f, 4.968644f}, action, frame, out);
}

bool riderHipPoint(const data::BmdModel& rider, int32_t action, float frame, V3& out) {
    if (!namedBonePoint(rider, "Bip01 Spine", {}, action, frame, out)) return false;
    out.z += 20.0f;
    return true;
}

}  // namespace ovira::gfx
