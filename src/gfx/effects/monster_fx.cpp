/*
 * Turns a sound id and a map number into a sound file path: a few ids are fixed choices, and a
 * consecutive block is looked up by position in a table.
 */
#include "gfx/effects/monster_fx.h"

#include <array>

namespace ovira::gfx {

namespace {

constexpr int32_t kFirstMap31Sound = 495;
// The creature voices of map 31, ids 495 on.
constexpr std::array<const char*, 32> kMap31Sounds = {
    "aW31",       "mAWidle1",   "mAWidle2",    "mAWattack1", "mAWattack2", "mAWdeath",   "mLWidle1",
    "mLWidle2",   "mLWattack1", "mLWattack2",  "mLWdeath",   "mPGidle1",   "mPGidle2",   "mPGattack1",
    "mPGattack2", "mPGeff1",    "mPGdeath",    "mQBidle1",   "mQBidle2",   "mQBattack1", "mQBattack2",
    "mQBdeath",   "mFGidle1",   "mFGidle2",    "mFGattack1", "mFGattack2", "mFGdeath",   "mELOidle1",
    "mELOattack1", "mELOattack2", "mELOeff1",  "mELOdeath"};

}  // namespace

std::string npcSoundFile(int32_t id, int32_t map) {
    if (id == 160) return map == 3 ? "Sound/nHarp.wav" : "Sound/nBlackSmith.wav";
    if (id == 161) return "Sound/nMix.wav";
    // On map 31, id 496 gives index 1 and "Sound/w31/mAWidle1.wav"; 526 is the last id with an
    // entry. The range check must precede the lookup.
    const int32_t index = id - kFirstMap31Sound;
    if (map == 31 && index >= 0 && index < static_cast<int32_t>(kMap31Sounds.size()))
        return std::string("Sound/w31/") + kMap31Sounds[size_t(index)] + ".wav";
    return {};
}

}  // namespace ovira::gfx
