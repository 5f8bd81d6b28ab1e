// A player figure's visible equipment (Appearance): decoded from the
// server's appearance bytes, changed by equipment updates, replaced on the
// fixed-gear maps, built from an actor-model row (appearance.cpp); and the pure
// action, speed, weapon-pose and sound rules of player figures
// (appearance_actions.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ovira::client {

struct ActorModel;

inline constexpr int32_t kRavenCode = 421;
inline constexpr int32_t kDezivePetCode = 3132;

struct Appearance {
    int32_t cls = 0;
    uint8_t evolved = 0;
    int32_t rightHand = -1;
    int32_t leftHand = -1;
    int32_t helm = -1, armour = -1, pants = -1, gloves = -1, boots = -1;
    int32_t wings = -1;
    int32_t pet = -1;
    int32_t helmLevel = 0, armourLevel = 0, pantsLevel = 0, glovesLevel = 0, bootsLevel = 0;
    int32_t rightLevel = 0, leftLevel = 0;
    std::array<uint8_t, 5> pieceExcellent{};
    uint8_t rightExcellent = 0, leftExcellent = 0;
    std::array<uint8_t, 5> pieceAncient{};
    uint8_t rightAncient = 0, leftAncient = 0;
    uint8_t fullSet = 0;
    int32_t extraEffect = 0;
    std::array<int32_t, 5> pieceExtCode{-1, -1, -1, -1, -1};
    int32_t wingsExtra = 0;
    int32_t wingsLevel = 0;

    // Piece i (0 helm .. 4 boots) and its level.
    int32_t& piece(int i);
    int32_t piece(int i) const;
    int32_t& pieceLevel(int i);
    int32_t pieceLevel(int i) const;

    // Player action rules; see the cpp for the order of the rules.
    int32_t standAction(bool twoHanded, bool safe, int32_t map, bool special) const;
    int32_t walkAction(bool twoHanded, bool safe, bool running, int32_t map) const;  // -1: no change
    int32_t attackAction(bool twoHanded, bool safe, int32_t counter, int32_t random) const;
    int32_t moveMode(bool safe, int32_t map, float secondsMoving) const;

    friend bool operator==(const Appearance&, const Appearance&) = default;
};

// The item level a 3-bit appearance level code stands for.
int32_t appearanceLevel(int32_t code);
// The code of the highest level of the appearance's steps that the item
// level reaches: what a server puts in the appearance for it.
int32_t appearanceLevelCode(int32_t level);

Appearance decodeAppearance(const std::vector<uint8_t>& bytes);
Appearance decodeAppearance(const uint8_t* bytes, size_t length);

// An item shows the ancient look when its set byte names set type 1 or 2.
inline bool ancientLook(int32_t setByte) {
    const int32_t set = setByte & 3;
    return set == 1 || set == 2;
}

// Slots: 0 right hand, 1 left hand, 2..6 helm..boots, 7 wings, 8 pet.
Appearance applyEquipmentChange(Appearance& a, int32_t slot, int32_t code, int32_t level, bool excellent,
                                int32_t setByte);

// Any equipment map from slot to an item record with index, level,
// excellent and set fields (the network layer's item).
template <typename ItemMap>
void appearanceLevelsFromEquipment(Appearance& a, const ItemMap& equipment) {
    static constexpr int32_t kSlots[7] = {2, 3, 4, 5, 6, 0, 1};
    for (int i = 0; i < 7; ++i) {
        int32_t level = 0;
        uint8_t excellent = 0, ancient = 0;
        auto found = equipment.find(kSlots[i]);
        if (found != equipment.end() && found->second.index >= 0) {
            level = found->second.level;
            excellent = found->second.excellent != 0;
            ancient = ancientLook(found->second.set);
        }
        if (i < 5) {
            a.pieceLevel(i) = level;
            a.pieceExcellent[static_cast<size_t>(i)] = excellent;
            a.pieceAncient[static_cast<size_t>(i)] = ancient;
        } else if (i == 5) {
            a.rightLevel = level;
            a.rightExcellent = excellent;
            a.rightAncient = ancient;
        } else {
            a.leftLevel = level;
            a.leftExcellent = excellent;
            a.leftAncient = ancient;
        }
    }
}

// Exact levels in the order right, left, helm..boots, wings.
void refineAppearanceLevels(Appearance& a, const std::vector<uint16_t>& levels);
Appearance mapAppearance(Appearance& a, int32_t map);
Appearance appearanceFromModel(const ActorModel& model);

// Player figure rules that need no Appearance.
float moveSpeed(int32_t mode);
float classModelScale(int32_t cls, bool variant);
int32_t classSpecialAction(int32_t kind, int32_t cls);
float playerActionSpeed(int32_t action, int32_t attackSpeed, int32_t magicSpeed);
float playerActionBaseSpeed(int32_t action);
int32_t actionEndRule(int32_t action);

struct HeldWeaponAnimation {
    bool animates = false;
    bool reset = false;
    int32_t action = 0;
    float speed = 0.0f;
};
HeldWeaponAnimation heldWeaponAnimation(int32_t modelId, int32_t action, float baseSpeed, float attackSpeed,
                                        float bowSpeed);

struct BackWeaponPose {
    bool visible = true;
    bool inHand = true;
    std::array<float, 3> angles{};
    std::array<float, 3> offset{};
    int32_t bone = -1;  // 47 when hung on the back
};
BackWeaponPose backWeaponPose(const Appearance& a, int32_t handSlot, bool safe, int32_t action, int32_t map);
void backWeaponOffsets(int32_t modelId, std::array<float, 3>& angles, std::array<float, 3>& offset);
int32_t actionPropModel(int32_t kind, int32_t map);

std::string weaponSwingSound(const Appearance& a, int32_t random);
std::string deathSound(int32_t cls);
std::string painSound(int32_t cls, int32_t random);

}  // namespace ovira::client

namespace ovira::gfx {

// The Dezive pet is ridden like the mounts 418 and 419: the figure's
// actions and its attack pick the riding ones for it.
inline bool isDeziveModel(int32_t itemCode) { return itemCode == client::kDezivePetCode; }

}  // namespace ovira::gfx
