/*
 * Chooses sound names from the map number, the ground texture and the hero's state, keeping no
 * state between calls. The loop and footstep rules are plain lookups: the map decides first, then
 * texture or safe zone refines the choice. Step marks live in flags the caller passes in. The
 * ambience of maps 24 to 29 also draws from the caller's random generator, so the order of its
 * tests is part of its result.
 */
#include "audio/sound_rules.h"

namespace ovira::client {

namespace {

// Both ends are inclusive. The wide type takes int and unsigned arguments alike without a
// signed/unsigned comparison.
bool within(long long value, long long low, long long high) { return value >= low && value <= high; }

bool revavoMap(unsigned map) { return within(map, 24, 29); }

struct LevelBand {
    int low, high;
};

// The sixth band of each set (and a level beyond every band) brings the
// Muradun sounds near the lair.
constexpr LevelBand kBandsStrongClasses[6] = {{15, 29}, {30, 99}, {100, 159}, {160, 219}, {220, 279}, {280, 999}};
constexpr LevelBand kBandsOtherClasses[6] = {{15, 49}, {50, 119}, {120, 179}, {180, 239}, {240, 299}, {300, 999}};

// Only the low three bits of the class value count, so 11 is treated as 3. Level 30 is band 1 for
// classes 3 and 4 but band 0 for the others; levels under 15 or over 999 give -1.
int levelBand(int classValue, int level) {
    const int cls = classValue & 7;
    const LevelBand* bands = cls == 3 || cls == 4 ? kBandsStrongClasses : kBandsOtherClasses;
    for (int i = 0; i < 6; ++i) {
        if (within(level, bands[i].low, bands[i].high)) return i;
    }
    return -1;
}

}  // namespace

std::string musicFor(int map, bool safeZone, int groundTexture) {
    switch (map) {
    case 0:
        if (!safeZone) return {};
        return groundTexture == 4 ? "Music/Pub.mp3" : "Music/main_theme.mp3";
    case 1:
    case 5:
        return "Music/Subterra.mp3";
    case 2:
        if (!safeZone) return {};
        // The same texture test silences the wind in ambientSoundFor, so the two must change
        // together.
        return groundTexture == 3 || groundTexture > 9 ? "Music/Church.mp3" : "Music/Gelira.mp3";
    case 3:
        return safeZone ? "Music/Fendra.mp3" : "";
    case 4:
        return "Music/torre_velha_a.mp3";
    case 7:
        return "Music/rivazu.mp3";
    case 8:
        return "Music/sarvan.mp3";
    case 10:
        return "Music/vezuze.mp3";
    case 30:
        return "Music/castle.mp3";
    case 31:
        return "Music/huntingground.mp3";
    default:
        return within(map, 24, 29) ? "Music/revavo.mp3" : "";
    }
}

std::string ambientSoundFor(unsigned map, int groundTexture) {
    switch (map) {
    case 0:
        return groundTexture == 4 ? "" : "Sound/aWind.wav";
    case 1:
        return "Sound/aSubterra.wav";
    case 2:
        return groundTexture == 3 || groundTexture > 9 ? "" : "Sound/aWind.wav";
    case 3:
        return "Sound/aWind.wav";
    case 4:
        return "Sound/aTower.wav";
    case 7:
        return "Sound/aWater.wav";
    case 8:
        return "Sound/desert.wav";
    case 10:
        return "Sound/aHeaven.wav";
    default:
        if (within(map, 18, 23)) return "Sound/aChaos.wav";
        if (revavoMap(map)) return "Sound/aRevavo.wav";
        return {};
    }
}

std::string rainSound(int map, int groundTexture, int weatherLevel) {
    return map == 0 && groundTexture != 4 && weatherLevel > 0 ? "Sound/aRain.wav" : "";
}

std::string footstepSound(unsigned map, int groundTexture, bool safeZone, unsigned action) {
    // Actions 30 and 31 pass isWalkAction, whose range is 13 to 33, yet make no footstep.
    if (action == 30 || action == 31) return {};
    if (map == 2) return groundTexture == 3 || groundTexture >= 10 ? "Sound/pWalk(Soil).wav" : "Sound/pWalk(Snow).wav";
    if ((map == 0 || map == 3) && groundTexture == 0) return "Sound/pWalk(Grass).wav";
    // Inside the safe zone these maps fall through to the soil step.
    if ((map == 7 || revavoMap(map)) && !safeZone) return "Sound/pSwim.wav";
    return "Sound/pWalk(Soil).wav";
}

bool isWalkAction(unsigned action) { return within(action, 13, 33) || action == 75 || action == 97 || action == 98; }

// Each flag lets its mark count once. A frame that jumps from 1.0 to 5.0 between calls passes both
// marks and returns 2.
int footstepMarks(float frame, bool& firstMark, bool& secondMark) {
    int marks = 0;
    if (frame >= 1.5f && !firstMark) {
        firstMark = true;
        ++marks;
    }
    if (frame >= 4.5f && !secondMark) {
        secondMark = true;
        ++marks;
    }
    return marks;
}

RevavoAmbience revavoAmbientSounds(unsigned map, int stepCounter, int classValue, int level, int tileX, int tileY,
                                   int actorCount, const std::function<int()>& random,
                                   const std::function<void(float, float)>& stoneHook) {
    RevavoAmbience out;
    if (!revavoMap(map)) return out;
    // The choice between the two sounds costs a draw only on steps divisible by 100, step 0
    // included.
    if (stepCounter % 100 == 0) out.sounds.push_back(random() % 2 ? "Sound/aRevavo02.wav" : "Sound/aRevavo01.wav");
    const int band = levelBand(classValue, level);
    // -1 also covers levels below the first band, so a level 5 hero hears the lair as a level 300
    // one does.
    if (band < 0 || band == 5) {
        // The bounds are exclusive: tiles 25 to 51 across and 44 to 119 down.
        const bool nearLair = tileX > 24 && tileX < 52 && tileY > 43 && tileY < 120;
        if (nearLair && stepCounter % 50 == 0)
            out.sounds.push_back(random() % 2 ? "Sound/mMuradunAmbient2.wav" : "Sound/mMuradunAmbient1.wav");
    }
    // The draw stands first so that it is consumed even when actorCount is 0; swapping the
    // operands would shift every later random value.
    if (random() % 10 == 0 && actorCount != 0) return out;
    if (random() % 5 != 0) return out;
    // A remainder of 0 gives -400 and 799 gives 399. X is drawn before Y.
    out.stoneOffsetX = static_cast<float>(random() % 800) - 400.0f;
    out.stoneOffsetY = static_cast<float>(random() % 800) - 400.0f;
    if (stoneHook) stoneHook(out.stoneOffsetX, out.stoneOffsetY);
    // Decided after the hook has run, so the hook also receives offsets for which no stone falls.
    if (random() % 15 == 0) {
        out.stone = true;
        out.sounds.push_back("Sound/aRevavoStone.wav");
    }
    return out;
}

}  // namespace ovira::client
