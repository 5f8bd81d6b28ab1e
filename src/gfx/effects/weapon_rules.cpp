/*
 * Answers from fixed tables and a few rules what a weapon does when it swings or shoots: its trail
 * effect, the swings to request, the arrows of a shot, their kind and sound, and the frames to
 * sample. No state is kept; each result follows from the arguments alone. shotFan gives every
 * arrow a flag, shotKind reads such a flag together with the skill, and the sound id it returns is
 * a key of swingSoundFile.
 */
#include "gfx/effects/weapon_rules.h"

#include "gfx/effects/body_rules.h"

#include <cstddef>
#include <vector>

namespace ovira::gfx {

int32_t bowShotEffect(int32_t model) {
    switch (model) {
        case 641: case 642: return 220;
        case 643: return 224;
        case 644: return 222;
        case 645: return 221;
        case 646: return 227;
        case 647: return 226;
        case 649: return 245;
        case 651: return 267;
        case 652: return 270;
        default: return -1;
    }
}

int32_t quiverShotEffect(int32_t model) {
    switch (model) {
        case 633: case 634: case 636: case 637: case 638: return 219;
        case 635: return 223;
        case 639: return 225;
        case 650: return 246;
        case 653: return 281;
        default: return -1;
    }
}

namespace {

bool swingAction(int32_t action) { return (action >= 46 && action <= 49) || action == 54 || action == 55; }

bool archerModel(int32_t modelType) { return modelType == 341 || modelType == 354 || modelType == 359; }

// The skills that shoot a special arrow or a missile.
bool specialShot(int32_t skillCode) { return skillCode == 46 || skillCode == 51 || skillCode == 52; }

}  // namespace

std::vector<SwingRequest> swingRequests(int32_t modelType, int32_t action, bool isPlayer, int32_t skillCode,
                                        bool hasTarget) {
    std::vector<SwingRequest> out;
    // These tests are independent, so one attack can ask for several swings. A player body in
    // action 46 with skill 46 gets two: the plain swing, then one with sound that is marked to be
    // passed over.
    if (hasTarget) {
        if (modelType == kPlayerBody && swingAction(action)) out.push_back({true, skillCode, 0, skillCode, false, false});
        if (archerModel(modelType)) out.push_back({true, 0, 0, 0, false, false});
        if (skillCode == 24) out.push_back({false, 24, 1, 0, false, true});
        if (skillCode == 46) out.push_back({true, 46, 0, 46, true, true});
        if (skillCode == 51 || skillCode == 52) out.push_back({false, skillCode, 0, skillCode, false, true});
        return out;
    }
    // A player with another body swings here whatever the action; the player body still needs a
    // swing action.
    if ((modelType == kPlayerBody && swingAction(action)) || (modelType != kPlayerBody && isPlayer))
        out.push_back({false, skillCode, skillCode == 24 ? 1 : 0, skillCode, false, false});
    if (archerModel(modelType) || modelType == 365) out.push_back({false, 0, 0, 0, false, false});
    return out;
}

ShotFan shotFan(int32_t rightModel, uint8_t arrowFlag, int32_t skillCode) {
    ShotFan fan;
    // Special shots stay single even with flag 1. From a heading of 90, the wide bows shoot at 95,
    // 105, 85 and 75, the others at 90, 105 and 75.
    if (!specialShot(skillCode) && arrowFlag == 1) {
        const bool wide = rightModel == 651 || rightModel == 652;
        fan.offsets = wide ? std::vector<float>{5, 15, -5, -15} : std::vector<float>{0, 15, -15};
        fan.arrowFlags.assign(fan.offsets.size(), 1);
        fan.turn = wide ? 15.0f : 0.0f;
        fan.extra = rightModel == 652;
        return fan;
    }
    fan.offsets = {0};
    fan.arrowFlags = {arrowFlag};
    fan.extra = rightModel == 652 && !specialShot(skillCode);
    return fan;
}

ShotKind shotKind(int32_t skillCode, uint8_t arrowFlag) {
    ShotKind k;
    if (skillCode == 52) {
        k.kind = 2;
        k.soundId = 85;
    }
    if (skillCode == 51) k.soundId = 130;
    // Must follow the skill 52 test, whose kind it overrides: skill 52 with flag 2 gives kind 99
    // but keeps sound 85.
    if (arrowFlag == 2) k.kind = 99;
    if (skillCode == 46) k.missile = true;
    return k;
}

bool monsterWeaponModels(int32_t modelType, int32_t& right, int32_t& left) {
    // Cleared before the switch, so a hand that no case names reads -1 whatever the caller had in
    // it.
    right = left = -1;
    switch (modelType) {
        case 341: right = 643; return true;
        case 354: right = 646; return true;
        case 359: left = 647; return true;
        case 360: right = 647; return true;
        case 365: left = 636; return true;
        default: return false;
    }
}

std::string swingSoundFile(int32_t id) {
    switch (id) {
        case 62: return "Sound/eSwingLightSword.wav";
        case 66: return "Sound/eMeteorite.wav";
        case 75: return "Sound/eBlow3.wav";
        case 76: return "Sound/eBlow4.wav";
        case 77: return "Sound/eMissileHit3.wav";
        case 78: return "Sound/eMissileHit4.wav";
        case 85: return "Sound/eBow.wav";
        case 130: return "Sound/eIceArrow.wav";
        case 490: return "Sound/BattleCastle/oSWFire.wav";
        case 491: return "Sound/BattleCastle/oSWHitG.wav";
        case 492: return "Sound/BattleCastle/oSWHit.wav";
        case 535: return "Sound/BattleCastle/sCFireArrow.wav";
        default: return {};
    }
}

std::array<float, 10> trailSampleTimes(float frame, float speed) {
    std::array<float, 10> out{};
    // Starts one speed back and stops a tenth short of the frame: frame 4 at speed 0.5 gives 3.5,
    // 3.55 and so on up to 3.95. If the frame moves on by the same speed, the next call starts at
    // 4.0 and repeats no point.
    for (int k = 0; k < 10; ++k) out[size_t(k)] = frame - speed + static_cast<float>(k) * speed / 10.0f;
    return out;
}

}  // namespace ovira::gfx
