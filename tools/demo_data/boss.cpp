// The basalt tyrant: a boss of the body whose hands and eye burn with
// embers that keep to them. Its bones carry the names that body's rules look
// for, and at rest it throws its two fists (the red one on the left, the
// blue one on the right) up and down, so that a run sees the embers follow
// a moving hand.
#include <cmath>
#include <string>
#include <vector>

#include "content.h"
#include "models.h"

namespace ovira::demo_data {

namespace {

constexpr float kPi = 3.14159265f;

enum TyrantBone { kRoot, kBody, kBack, kEye, kLeftHand, kRightHand, kLeftLeg, kRightLeg, kTyrantBones };

// Keys per action: 0 and 1 stand, 2 walk, 3 and 4 attack, 5 recoil, 6 fall,
// 7 to 9 further attacks.
const std::vector<int> kTyrantKeys = {16, 16, 8, 6, 6, 3, 5, 6, 6, 6};

// At rest both fists are thrown up above the head, held there, brought
// down to the hips and held again: a hand that jumps between two places,
// where the embers left behind die out at once.
Pose tyrantPose(int action, int key, int bone) {
    Pose p;
    const bool hand = bone == kLeftHand || bone == kRightHand;
    const float side = bone == kLeftHand ? 1.0f : -1.0f;
    switch (action) {
    case 0:
    case 1:
        if (hand) p.offset = {0, 0, key < 8 ? 75.0f : -45.0f};
        break;
    case 2:
        if (bone == kLeftLeg || bone == kRightLeg)
            p.rotation = {0, 0.5f * side * std::sin(2 * kPi * static_cast<float>(key) / 8.0f), 0};
        break;
    case 3: case 4: case 7: case 8: case 9:
        if (hand) p.offset = {key == 3 || key == 4 ? 40.0f : 0.0f, 0, 20};
        break;
    case 6:
        if (bone == kBody) p.rotation = {kPi * static_cast<float>(key) / 8.0f, 0, 0};
        break;
    default:
        break;
    }
    return p;
}

data::BmdModel tyrantModel() {
    data::BmdModel model;
    model.version = 10;
    model.name = "Tirano";
    buildSkeleton(model,
                  {{kRoot, "Raiz", -1, {0, 0, 0}},
                   {kBody, "Corpo", kRoot, {0, 0, 75}},
                   {kBack, "Monster82_Back", kBody, {-24, 0, 14}},
                   {kEye, "Monster82_Eye", kBody, {26, 0, 46}},
                   {kLeftHand, "Monster82_LHand", kBody, {14, 38, 0}},
                   {kRightHand, "Monster82_RHand", kBody, {14, -38, 0}},
                   {kLeftLeg, "PernaE", kBody, {0, 13, -38}},
                   {kRightLeg, "PernaD", kBody, {0, -13, -38}}},
                  kTyrantBones, kTyrantKeys, tyrantPose);
    box(model, "Basalto.tga", kBody, {0, 0, 0}, {16, 24, 32});
    box(model, "Basalto.tga", kBody, {10, 0, 44}, {12, 12, 11});
    box(model, "Basalto.tga", kBack, {0, 0, 0}, {6, 15, 12});
    box(model, "Olho.tga", kEye, {0, 0, 0}, {2, 7, 2});
    box(model, "PunhoRubro.tga", kLeftHand, {0, 0, 0}, {8, 8, 8});
    box(model, "PunhoAnil.tga", kRightHand, {0, 0, 0}, {8, 8, 8});
    for (const int leg : {kLeftLeg, kRightLeg}) box(model, "Basalto.tga", leg, {0, 0, -16}, {7, 7, 18});
    return model;
}

}  // namespace

const SampleActor& basaltTyrant() {
    static const SampleActor tyrant{64, false, "Tirano de Basalto", "Monster/Tirano.bmd", "1.8", 401};
    return tyrant;
}

void writeBasaltTyrant(Output& out) {
    out.data(basaltTyrant().path, bmd(tyrantModel(), 12));
    texture(out, "Monster/Basalto.tga", {52, 44, 40, 255}, 1601);
    texture(out, "Monster/PunhoRubro.tga", {235, 25, 20, 255}, 1602);
    texture(out, "Monster/PunhoAnil.tga", {30, 50, 235, 255}, 1603);
}

}  // namespace ovira::demo_data
