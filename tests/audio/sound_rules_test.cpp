// The sound choice rules: music, ambient and rain loops by map and ground,
// footsteps and their marks, and the one-shot ambience of the maps 24..29
// with the exact draws it takes from the game's random sequence.
#include "audio/sound_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/preferences.h"

namespace {

using namespace ovira::client;

// Texture counts only on some maps. On map 2, textures 3 and 10 give the church music while 9 and
// 0 give Gelira, and outside the safe zone even texture 10 is silent. Maps 24 and 29 are the ends
// of one range, with 23 and 30 as neighbours that must not get its music. An empty string means no
// music.
TEST(SoundRules, MusicByMapSafeZoneAndGround) {
    struct Case {
        int map;
        bool safe;
        int texture;
        const char* music;
    };
    const Case cases[] = {
        {0, true, 4, "Music/Pub.mp3"},
        {0, true, 0, "Music/main_theme.mp3"},
        {0, false, 0, ""},
        {1, false, 0, "Music/Subterra.mp3"},
        {5, true, 7, "Music/Subterra.mp3"},
        {2, true, 3, "Music/Church.mp3"},
        {2, true, 10, "Music/Church.mp3"},
        {2, true, 9, "Music/Gelira.mp3"},
        {2, true, 0, "Music/Gelira.mp3"},
        {2, false, 10, ""},
        {3, true, 0, "Music/Fendra.mp3"},
        {3, false, 0, ""},
        {4, false, 0, "Music/torre_velha_a.mp3"},
        {7, false, 0, "Music/rivazu.mp3"},
        {8, true, 0, "Music/sarvan.mp3"},
        {10, false, 0, "Music/vezuze.mp3"},
        {24, false, 0, "Music/revavo.mp3"},
        {29, true, 0, "Music/revavo.mp3"},
        {30, false, 0, "Music/castle.mp3"},
        {31, false, 0, "Music/huntingground.mp3"},
        {6, true, 0, ""},
        {9, true, 0, ""},
        {11, true, 0, ""},
        {23, true, 0, ""},
        {32, true, 0, ""},
        {-1, true, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(musicFor(c.map, c.safe, c.texture), c.music) << c.map << " " << c.safe << " " << c.texture;
}

// Ground silences the wind by map, not everywhere: texture 4 is quiet on map 0 but map 3 keeps its
// wind on it, and map 2 is quiet on 3, 10 and 11 yet windy on 9. Maps 18 and 23 are the ends of
// the chaos range, so 17 stands just outside it.
TEST(SoundRules, AmbientLoopByMapAndGround) {
    struct Case {
        int map;  // negative maps arrive as large unsigned numbers
        int texture;
        const char* ambient;
    };
    const Case cases[] = {
        {0, 4, ""},
        {0, 0, "Sound/aWind.wav"},
        {1, 0, "Sound/aSubterra.wav"},
        {2, 3, ""},
        {2, 10, ""},
        {2, 11, ""},
        {2, 9, "Sound/aWind.wav"},
        {3, 4, "Sound/aWind.wav"},
        {4, 0, "Sound/aTower.wav"},
        {5, 0, ""},
        {6, 0, ""},
        {7, 0, "Sound/aWater.wav"},
        {8, 0, "Sound/desert.wav"},
        {9, 0, ""},
        {10, 0, "Sound/aHeaven.wav"},
        {17, 0, ""},
        {18, 0, "Sound/aChaos.wav"},
        {23, 0, "Sound/aChaos.wav"},
        {24, 0, "Sound/aRevavo.wav"},
        {29, 0, "Sound/aRevavo.wav"},
        {30, 0, ""},
        {-1, 0, ""},
    };
    // The cast turns map -1 into 4294967295, which must fall past every range and give no sound.
    for (const Case& c : cases)
        EXPECT_EQ(ambientSoundFor(static_cast<unsigned>(c.map), c.texture), c.ambient) << c.map << " " << c.texture;
}

// The last argument is the amount of rain, and 0 means none. The two quiet rows for texture 4 and
// map 2 pass 5, so the ground or the map alone must silence them.
TEST(SoundRules, RainOnlyOnMapZeroOffTextureFourWhileItRains) {
    EXPECT_EQ(rainSound(0, 0, 1), "Sound/aRain.wav");
    EXPECT_EQ(rainSound(0, 4, 5), "");
    EXPECT_EQ(rainSound(0, 0, 0), "");
    EXPECT_EQ(rainSound(2, 0, 5), "");
}

// The first two rows stand on the same ground as the later grass and swim rows, so only actions 30
// and 31 can make them silent. Order decides the rest: map 2 with texture 3 must meet the soil
// rule before the general snow rule, and map 7 swims only outside the safe zone, falling through
// to soil inside it.
TEST(SoundRules, FootstepsByGroundFirstRowWins) {
    struct Case {
        int map;
        int texture;
        bool safe;
        unsigned action;
        const char* step;
    };
    const Case cases[] = {
        {0, 0, false, 30, ""},
        {7, 0, false, 31, ""},
        {2, 3, false, 15, "Sound/pWalk(Soil).wav"},
        {2, 10, false, 15, "Sound/pWalk(Soil).wav"},
        {2, 0, false, 15, "Sound/pWalk(Snow).wav"},
        {2, 9, true, 15, "Sound/pWalk(Snow).wav"},
        {0, 0, false, 15, "Sound/pWalk(Grass).wav"},
        {3, 0, true, 15, "Sound/pWalk(Grass).wav"},
        {0, 1, false, 15, "Sound/pWalk(Soil).wav"},
        {7, 0, false, 15, "Sound/pSwim.wav"},
        {7, 0, true, 15, "Sound/pWalk(Soil).wav"},
        {26, 2, false, 15, "Sound/pSwim.wav"},
        {1, 0, false, 15, "Sound/pWalk(Soil).wav"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(footstepSound(static_cast<unsigned>(c.map), c.texture, c.safe, c.action), c.step)
            << c.map << " " << c.texture << " " << c.safe << " " << c.action;
}

// Each group is tested at its ends and just outside them: 13 and 33 against 12 and 34, 75 between
// 74 and 76, and 97 and 98 between 96 and 99.
TEST(SoundRules, WalkActions) {
    for (unsigned a : {13u, 20u, 33u, 75u, 97u, 98u}) EXPECT_TRUE(isWalkAction(a)) << a;
    for (unsigned a : {0u, 12u, 34u, 74u, 76u, 96u, 99u}) EXPECT_FALSE(isWalkAction(a)) << a;
}

// The marks lie at frames 1.5 and 4.5, and reaching a mark exactly counts. A slow frame can jump
// over both at once, so the result is a count and not a yes or no: going straight to 5.0 gives 2.
TEST(SoundRules, FootstepMarksCountEachMarkOncePerCycle) {
    // The caller owns these flags and keeps them between calls; they are how the function knows
    // that a mark has already sounded in this cycle.
    bool first = false, second = false;
    EXPECT_EQ(footstepMarks(5.0f, first, second), 2);  // frame 0 to 5 in one step
    EXPECT_EQ(footstepMarks(5.5f, first, second), 0);
    // Both flags must be cleared when the animation starts over. Left set, they would keep the
    // next cycle's marks silent, as the call at 5.5 shows.
    first = second = false;  // the cycle wrapped
    EXPECT_EQ(footstepMarks(1.4f, first, second), 0);
    EXPECT_EQ(footstepMarks(1.5f, first, second), 1);
    EXPECT_EQ(footstepMarks(4.4f, first, second), 0);
    EXPECT_EQ(footstepMarks(4.5f, first, second), 1);
}

// Levels 0 to 9 pass unchanged and anything outside becomes 5, not the nearest end: 10 gives 5,
// not 9. With the second argument false the level is ignored, so even a valid 3 gives 5.
TEST(SoundRules, VolumeLevelCheck) {
    EXPECT_EQ(clampVolumeLevel(9, true), 9);
    EXPECT_EQ(clampVolumeLevel(0, true), 0);
    EXPECT_EQ(clampVolumeLevel(10, true), 5);
    EXPECT_EQ(clampVolumeLevel(-1, true), 5);
    EXPECT_EQ(clampVolumeLevel(3, false), 5);
}

// A random source that hands out a fixed list and counts the draws.
struct CountingRandom {
    std::vector<int> values;
    size_t draws = 0;
    // Past the end of the list it returns 1 and still counts. With two values, a third call gives
    // 1 and leaves draws at 3, so a surplus draw fails the count check instead of reading outside
    // the vector.
    int operator()() { return draws < values.size() ? values[draws++] : (++draws, 1); }
};

// A step draws in a fixed order: first one value for a wind or Muradun call, if one is due, then
// r1 and r2, and only when r2 is a multiple of 5 the x offset, the y offset and r3. The value of
// the call picks the file: 3 gives aRevavo02 and 4 gives aRevavo01. Each list of draws is written
// in that order, so moving a draw in the rules changes the meaning of all those after it.
TEST(SoundRules, RevavoAmbienceDrawsInOrder) {
    struct Case {
        const char* what;
        unsigned map;
        int step;
        int classValue;
        int level;
        int tileX, tileY;
        int actors;
        std::vector<int> draws;
        std::vector<std::string> sounds;
        // Checked apart from the sounds, because a draw too many can leave this step's result
        // right and still shift every later user of the same sequence.
        size_t drawsTaken;
        bool stone;
        float offsetX, offsetY;
    };
    const Case cases[] = {
        {"another map", 23, 0, 0, 10, 30, 50, 0, {}, {}, 0, false, 0, 0},
        // Step 200, a lower band: the wind's call, then r1 (not a multiple of 10) and r2 (not of 5).
        {"lower band at step 200", 24, 200, 0, 60, 30, 50, 0, {3, 1, 1}, {"Sound/aRevavo02.wav"}, 3, false, 0, 0},
        {"even draw", 24, 100, 0, 60, 30, 50, 0, {4, 1, 1}, {"Sound/aRevavo01.wav"}, 3, false, 0, 0},
        // The top band near the lair at step 50: a Muradun call.
        {"top band near the lair", 25, 50, 0, 300, 30, 50, 0, {1, 1, 1}, {"Sound/mMuradunAmbient2.wav"}, 3, false,
         0, 0},
        // Class 3 has its top band from 280; 290 is in it, so is a level beyond every band.
        {"strong class top band", 25, 50, 3, 290, 30, 50, 0, {0, 1, 1}, {"Sound/mMuradunAmbient1.wav"}, 3, false,
         0, 0},
        {"beyond every band", 25, 50, 1, 5, 30, 50, 0, {0, 1, 1}, {"Sound/mMuradunAmbient1.wav"}, 3, false, 0, 0},
        {"other class 290 is the fifth band", 25, 50, 1, 290, 30, 50, 0, {1, 1}, {}, 2, false, 0, 0},
        {"far from the lair", 25, 50, 0, 300, 52, 50, 0, {1, 1}, {}, 2, false, 0, 0},
        // The lair's area is x 25..51 and y 44..119, both ends inside.
        {"west of the lair", 25, 50, 0, 300, 24, 50, 0, {1, 1}, {}, 2, false, 0, 0},
        {"west edge", 25, 50, 0, 300, 25, 50, 0, {1, 1, 1}, {"Sound/mMuradunAmbient2.wav"}, 3, false, 0, 0},
        {"east edge", 25, 50, 0, 300, 51, 50, 0, {1, 1, 1}, {"Sound/mMuradunAmbient2.wav"}, 3, false, 0, 0},
        {"south of the lair", 25, 50, 0, 300, 30, 43, 0, {1, 1}, {}, 2, false, 0, 0},
        {"south edge", 25, 50, 0, 300, 30, 44, 0, {1, 1, 1}, {"Sound/mMuradunAmbient2.wav"}, 3, false, 0, 0},
        {"north edge", 25, 50, 0, 300, 30, 119, 0, {1, 1, 1}, {"Sound/mMuradunAmbient2.wav"}, 3, false, 0, 0},
        {"north of the lair", 25, 50, 0, 300, 30, 120, 0, {1, 1}, {}, 2, false, 0, 0},
        // r1 a multiple of 10 with actors in view ends the step.
        {"actors in view", 26, 1, 0, 60, 0, 0, 3, {20}, {}, 1, false, 0, 0},
        // Without actors it goes on: r2 = 5, offsets 0-400 and 799-400, r3 = 30 drops a stone.
        {"a stone falls", 26, 1, 0, 60, 0, 0, 0, {20, 5, 800, 799, 30}, {"Sound/aRevavoStone.wav"}, 5, true, -400,
         399},
        {"offsets without a stone", 26, 1, 0, 60, 0, 0, 0, {7, 10, 1200, 3, 31}, {}, 5, false, 0, -397},
    };
    for (const Case& c : cases) {
        CountingRandom random{c.draws};
        int hookCalls = 0;
        float hookX = 0, hookY = 0;
        // The lambda captures the source by reference, so the draws are counted in the local
        // object that is checked below.
        const RevavoAmbience got = revavoAmbientSounds(
            c.map, c.step, c.classValue, c.level, c.tileX, c.tileY, c.actors, [&] { return random(); },
            [&](float x, float y) {
                ++hookCalls;
                hookX = x;
                hookY = y;
            });
        EXPECT_EQ(got.sounds, c.sounds) << c.what;
        EXPECT_EQ(random.draws, c.drawsTaken) << c.what;
        EXPECT_EQ(got.stone, c.stone) << c.what;
        EXPECT_EQ(got.stoneOffsetX, c.offsetX) << c.what;
        EXPECT_EQ(got.stoneOffsetY, c.offsetY) << c.what;
        // Five draws without a call means the step got as far as the offsets. The hook must then
        // run once, whether or not a stone falls: r3 = 31 drops none but still reports 0 and -397.
        // Offsets wrap at 800 before 400 is taken off, so a draw of 1200 becomes 400 and then 0.
        const bool offsetsDrawn = c.drawsTaken == 5;
        EXPECT_EQ(hookCalls, offsetsDrawn ? 1 : 0) << c.what;
        if (offsetsDrawn) {
            EXPECT_EQ(hookX, c.offsetX) << c.what;
            EXPECT_EQ(hookY, c.offsetY) << c.what;
        }
    }
}

// Near the lair the call sounds for the top level band and for a level
// in no band; each band's first level, and the level before the top band,
// keep it quiet. Classes 3 and 4 (of the low three bits) have bands of their own.
TEST(SoundRules, TheLairCallFollowsTheLevelBands) {
    struct Case {
        int classValue;
        int level;
        bool call;
    };
    // Only the low three bits of the class count: 11 is 8 + 3, so it follows class 3 and starts to
    // call at 280, while class 5 is still quiet there. Level 14 calls because the first band
    // starts at 15.
    const Case cases[] = {
        {3, 14, true},   {3, 15, false},  {3, 29, false},   {3, 30, false},  {3, 100, false}, {3, 160, false},
        {3, 220, false}, {3, 279, false}, {3, 280, true},   {3, 999, true},  {3, 1000, true}, {4, 279, false},
        {4, 280, true},  {11, 279, false}, {11, 280, true}, {0, 14, true},   {0, 15, false},  {0, 49, false},
        {0, 50, false},  {0, 120, false}, {0, 180, false},  {0, 240, false}, {0, 299, false}, {0, 300, true},
        {5, 280, false}, {2, 300, true},
    };
    for (const Case& c : cases) {
        // When the call is due, the first 1 picks mMuradunAmbient2 and the other two are r1 and
        // r2. When it is not, r1 and r2 take the first two and the step ends without a sound.
        CountingRandom random{{1, 1, 1}};
        // Map, step and tile stay fixed at a place where the call can sound, so class and level
        // alone decide each row.
        const RevavoAmbience got = revavoAmbientSounds(25, 50, c.classValue, c.level, 30, 50, 0, [&] { return random(); }, {});
        const std::vector<std::string> call{"Sound/mMuradunAmbient2.wav"};
        EXPECT_EQ(got.sounds, c.call ? call : std::vector<std::string>{}) << c.classValue << " " << c.level;
    }
}

// Uses the draws of the falling stone case. Leaving out the hook must not skip the offset draws,
// or r3 would be read from the wrong place in the sequence.
TEST(SoundRules, RevavoAmbienceWithoutHookDrawsTheSame) {
    CountingRandom random{{20, 5, 800, 799, 30}};
    const RevavoAmbience got = revavoAmbientSounds(26, 1, 0, 60, 0, 0, 0, [&] { return random(); }, {});
    EXPECT_TRUE(got.stone);
    EXPECT_EQ(random.draws, 5u);
}

}  // namespace
