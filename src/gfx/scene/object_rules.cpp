/*
 * Answers how a placed object looks for a map number and type by walking constant tables from top
 * to bottom. A lookup stops at the first row that matches, so row order carries meaning wherever
 * two rows fit the same pair. The matched row is then turned into the result: a path, a rule,
 * animation values, flares or emitters. Nothing is remembered between calls; time, seed and
 * heading come in as arguments. The texture name tests at the end use no table and work on the
 * lowered name, plus the map number for isGlowTexture.
 */
#include "gfx/scene/object_rules.h"

#include <cmath>
#include <cstdio>

#include "data/text.h"

namespace ovira::gfx {

namespace {

// Holds for types from 0 up to the largest int32_t. objectModelPath turns negative types away
// before it looks at the rows.
constexpr IdRange kAnyType{0, 0x7FFFFFFF};

// The narrow row for map 128 must stay above the wide one: type 68 stops at folder 129, while type
// 5 falls through to 131. The -1 row makes map 92 use Object92, where a map without a row, such as
// 91, gets map + 1 and so lands in Object92 as well.
constexpr ObjectFolderRow kFolderRows[] = {
    {ids({{11, 17}, 52}), kAnyType, 12},
    {ids({{18, 23}, 53, 97}), kAnyType, 19},
    {ids({{24, 29}, 36}), kAnyType, 25},
    {ids({32}), kAnyType, 10},
    {ids({{45, 50}, 98, 99}), kAnyType, 47},
    {ids({{82, 90}}), kAnyType, 83},
    {ids({92, 96, 101, 111}), kAnyType, -1},
    {ids({{123, 127}}), kAnyType, 124},
    {ids({128}), {66, 70}, 129},
    {ids({128}), kAnyType, 131},
    {ids({129, 130}), kAnyType, 131},
};

// The rows are not sorted by first, which does not matter because their ranges do not overlap;
// keep it so when adding one. Types in the gaps, such as 13 to 19, have no file and make
// objectModelPath return false.
constexpr ObjectFileRow kFileRows[] = {
    {0, 13, "Tree"},          {20, 8, "Grass"},        {30, 5, "Stone"},      {40, 3, "StoneStatue"},
    {43, 1, "SteelStatue"},   {44, 3, "Tomb"},         {50, 2, "FireLight"},  {52, 1, "Bonfire"},
    {55, 1, "DoungeonGate"},  {58, 1, "TreasureDrum"}, {59, 1, "TreasureChest"}, {60, 1, "Ship"},
    {69, 6, "StoneWall"},     {75, 4, "StoneQoWall"},  {65, 3, "SteelWall"},  {68, 1, "SteelDoor"},
    {91, 3, "Cannon"},        {80, 1, "Bridge"},       {81, 4, "Fence"},      {85, 1, "BridgeStone"},
    {90, 1, "StreetLight"},   {95, 1, "Curtain"},      {98, 4, "Carriage"},   {102, 2, "Straw"},
    {96, 2, "Sign"},          {56, 2, "MerchantAnimal"}, {105, 1, "Waterspout"}, {106, 4, "Well"},
    {110, 1, "Hanging"},      {115, 5, "House"},       {120, 1, "Tent"},      {111, 1, "Stair"},
    {121, 6, "HouseWall"},    {127, 3, "HouseEtc"},    {130, 3, "Light"},     {133, 1, "PoseBox"},
    {140, 7, "Furniture"},    {150, 1, "Candle"},      {151, 3, "Beer"},
};

// Zero is a real speed that stops the key frames, as for type 59 on map 0, so the mark for leaving
// the speed alone has to be negative.
constexpr float kKeepSpeed = -1.0f;
// The columns after the types are glow mesh, speed, effectsOnly and interactive. A later row for
// the same map and type is not reached. A row for a map missing from kMapRows has no effect in
// placedObjectRule, which looks for the map there first.
constexpr PlacedRuleRow kRuleRows[] = {
    // map 0
    {0, ids({6, 145, 146}), kKeepGlow, kKeepSpeed, 0, 1},
    {0, ids({52}), 1, kKeepSpeed, 0, 0},
    {0, ids({59}), kKeepGlow, 0.0f, 0, 0},
    {0, ids({60, 133}), kKeepGlow, kKeepSpeed, 1, 1},
    {0, ids({90, 150}), 1, 0.3f, 0, 0},
    {0, ids({96, 97}), kKeepGlow, 0.3f, 0, 0},
    {0, ids({98, 119}), 2, kKeepSpeed, 0, 0},
    {0, ids({105}), 3, kKeepSpeed, 0, 0},
    {0, ids({117, 122}), 4, kKeepSpeed, 0, 0},
    {0, ids({118}), 8, kKeepSpeed, 0, 0},
    // map 1
    {1, ids({59}), kKeepGlow, kKeepSpeed, 0, 1},
    {1, ids({60}), kKeepGlow, kKeepSpeed, 1, 1},
    // map 2; its other types take the shared rows
    {2, ids({19, 92, 93}), 0, kKeepSpeed, 0, 0},
    {2, ids({20, 65, 86, 88}), kKeepGlow, kKeepSpeed, 0, 0},
    {2, ids({22, 25, 40, 45, 55, 73}), kKeepGlow, kKeepSpeed, 0, 1},
    {2, ids({54, 56}), 1, kKeepSpeed, 0, 0},
    {2, ids({78}), 3, kKeepSpeed, 0, 0},
    {2, ids({91}), kKeepGlow, kKeepSpeed, 1, 1},
    {2, ids({100}), kKeepGlow, kKeepSpeed, 1, 0},
    // map 7, map 8
    {7, ids({39}), kKeepGlow, kKeepSpeed, 1, 1},
    {8, ids({78}), kKeepGlow, kKeepSpeed, 0, 1},
    // shared by maps 2 and 3
    {-1, ids({1}), 1, kKeepSpeed, 0, 0},
    {-1, ids({9}), 3, kKeepSpeed, 0, 0},
    {-1, ids({17, 19, 37}), 0, kKeepSpeed, 0, 0},
    {-1, ids({18}), 2, kKeepSpeed, 0, 0},
    {-1, ids({38}), kKeepGlow, kKeepSpeed, 1, 1},
    {-1, ids({8}), kKeepGlow, kKeepSpeed, 0, 1},
};

// Being listed sets custom to 1 even for a type that no row mentions. Map 3 has no rows of its
// own, so its types go straight on to the shared rows.
constexpr PlacedMapRow kMapRows[] = {{0, false}, {1, false}, {2, true}, {3, true}, {7, false}, {8, false}};

// Writes over the rule the caller hands in. The two flags can be raised but not lowered, so a 0 in
// a row leaves a flag that was already 1.
void applyRuleRow(const PlacedRuleRow& row, PlacedObjectRule& rule) {
    if (row.glowMesh != kKeepGlow) rule.glowMesh = row.glowMesh;
    if (row.animSpeed >= 0.0f) rule.animSpeed = row.animSpeed;
    if (row.effectsOnly) rule.effectsOnly = 1;
    if (row.interactive) rule.interactive = 1;
}

// True means that a row matched, not that the rule changed: type 20 on map 2 matches a row that
// keeps both values and sets no flag, and the result still holds back the shared rows.
bool applyRuleRows(int map, int type, PlacedObjectRule& rule) {
    for (const PlacedRuleRow& row : kRuleRows) {
        if (row.map == map && row.types.contains(type)) {
            applyRuleRow(row, rule);
            return true;
        }
    }
    return false;
}

// ---- animation values

float sinSingle(double x) { return std::sin(static_cast<float>(x)); }
// For times from 0 up, runs from 0 down to -0.999 and jumps back, so 250 ms gives -0.25. The wrap
// is one whole texture repeat, which hides it on a repeating texture. The remainder is taken on
// the integer, since a float cannot hold a large millisecond count exactly.
float sawDown(const AnimMoment& at) { return static_cast<float>(-(at.ms % 1000)) * 0.001f; }      // e
// Left unscaled at 0 to 999; the rows multiply by 0.001 with the sign of the direction they want.
float sawMs(const AnimMoment& at) { return static_cast<float>(at.ms % 1000); }                      // g
// Runs from 0 to -9999 over ten seconds. The factor in a row makes the wrap a whole number of
// repeats: 0.0001 gives one and 0.0002 gives two.
float sawLong(const AnimMoment& at) { return static_cast<float>(-(at.ms % 10000)); }                // h
// Turns a small whole number into tenths: seed % 6 with base 4 gives 0.4 to 0.9.
float seedTenths(uint32_t value, float base) { return (static_cast<float>(value) + base) * 0.1f; }
// The time is cut to the period before it becomes a float, which keeps the sine smooth at large
// times. Period times rate must be close to a whole number of turns, or the wave would jump at the
// cut: 3141593 x 0.002 and 1570796 x 0.004 are both about 1000 x 2 pi.
float wave(const AnimMoment& at, double period, double rate) {
    return sinSingle(std::fmod(static_cast<double>(at.ms), period) * rate);
}
// Green is fixed at 0.6 of red: a level of 0.5 with a blue share of 0.2 gives {0.5, 0.3, 0.1}.
void warmLight(ObjectAnim& a, float l, int range, float blueShare) {
    a.lightRange = range;
    a.lightColour = {l, 0.6f * l, blueShare * l};
}

// apply is a plain function pointer, so the lambdas must not capture; what they need comes through
// the moment. A row writes just the fields it changes, and one that leaves brightMesh at -2 keeps
// the rule's glowMesh in force. Rows that use the seed flicker when the caller passes a new one
// and repeat their value for the same seed.
constexpr ObjectAnimRow kAnimRows[] = {
    {0, ids({52}), [](ObjectAnim& a, const AnimMoment& at) { a.brightness = seedTenths(at.seed % 6, 4); }},
    {0, ids({90}),
     [](ObjectAnim& a, const AnimMoment& at) {
         // The level is 0.6 or 0.7, from the lowest bit of the seed. It goes to the light and not
         // to brightness, which stays at 1.
         const float l = seedTenths(at.seed & 1, 6);
         a.lightRange = 3;
         a.lightColour = {l, 0.8f * l, 0.6f * l};
     }},
    {0, ids({117, 122}), [](ObjectAnim& a, const AnimMoment& at) { a.brightness = seedTenths(at.seed & 3, 4); }},
    {0, ids({118, 119}), [](ObjectAnim& a, const AnimMoment& at) { a.vScroll = sawDown(at); }},
    {0, ids({{130, 132}}), [](ObjectAnim& a, const AnimMoment&) { a.effectsOnly = 1; }},
    {0, ids({150}), [](ObjectAnim& a, const AnimMoment& at) { warmLight(a, seedTenths(at.seed & 3, 3), 3, 0.2f); }},
    {1, ids({{22, 24}}),
     [](ObjectAnim& a, const AnimMoment& at) {
         a.scrollMesh = 1;
         a.vScroll = sawMs(at) * -0.001f;
     }},
    {1, ids({39, 40, 51, 52}), [](ObjectAnim& a, const AnimMoment&) { a.effectsOnly = 1; }},
    {2, ids({78}), [](ObjectAnim& a, const AnimMoment& at) { a.brightness = seedTenths(at.seed & 3, 4); }},
    {3, ids({18}), [](ObjectAnim& a, const AnimMoment& at) { a.vScroll = sawMs(at) * 0.001f; }},
    {3, ids({39}), [](ObjectAnim& a, const AnimMoment&) { a.brightMesh = 1; }},
    {3, ids({41}),
     [](ObjectAnim& a, const AnimMoment& at) {
         a.brightMesh = 0;
         // One repeat in two seconds: 500 ms gives 0.25.
         a.vScroll = static_cast<float>(at.ms % 2000) * 0.0005f;
     }},
    {3, ids({42}),
     [](ObjectAnim& a, const AnimMoment& at) {
         a.scrollMesh = 0;
         // Two repeats a second, since 500 x 0.002 is 1; type 43 runs the same scroll the other
         // way.
         a.uScroll = static_cast<float>(at.ms % 500) * -0.002f;
     }},
    {3, ids({43}),
     [](ObjectAnim& a, const AnimMoment& at) {
         a.scrollMesh = 0;
         a.uScroll = static_cast<float>(at.ms % 500) * 0.002f;
     }},
    {4, ids({3, 4}), [](ObjectAnim& a, const AnimMoment& at) { a.uScroll = sawDown(at); }},
    {4, ids({18, 23}), [](ObjectAnim& a, const AnimMoment&) { a.brightMesh = 1; }},
    {4, ids({19, 20}),
     [](ObjectAnim& a, const AnimMoment& at) {
         a.brightMesh = 4;
         a.uScroll = sawDown(at);
     }},
    {4, ids({24, 25}), [](ObjectAnim& a, const AnimMoment&) { a.effectsOnly = 1; }},
    {5, ids({2}), [](ObjectAnim& a, const AnimMoment&) { a.brightMesh = 0; }},
    {5, ids({3}),
     [](ObjectAnim& a, const AnimMoment& at) {
         a.brightMesh = 0;
         a.brightness = seedTenths(at.seed & 3, 6);
     }},
    {6, ids({21}),
     [](ObjectAnim& a, const AnimMoment& at) {
         a.brightMesh = 3;
         a.vScroll = sawDown(at);
     }},
    {6, ids({38}), [](ObjectAnim& a, const AnimMoment&) { a.effectsOnly = 1; }},
    {7, ids({22}), [](ObjectAnim& a, const AnimMoment&) { a.effectsOnly = 1; }},
    {7, ids({23, 40}),
     [](ObjectAnim& a, const AnimMoment& at) {
         a.brightMesh = 0;
         // Swings between 0.2 and 0.8 in a cycle of about 3.14 seconds.
         a.brightness = 0.5f + 0.3f * wave(at, 3141593.0, 0.002);
     }},
    {7, ids({32, 34}),
     [](ObjectAnim& a, const AnimMoment& at) {
         a.brightMesh = 1;
         // Shifted to run from 0 to 1, so the multiplier drops to nothing once per cycle of about
         // 1.57 seconds.
         a.brightness = (wave(at, 1570796.0, 0.004) + 1.0f) * 0.5f;
     }},
    {7, ids({38}), [](ObjectAnim& a, const AnimMoment&) { a.brightMesh = 0; }},
    {8, ids({2}),
     [](ObjectAnim& a, const AnimMoment& at) {
         a.uScroll = sawDown(at);
         a.brightMesh = 0;
     }},
    {8, ids({4}),
     [](ObjectAnim& a, const AnimMoment& at) {
         a.brightMesh = 0;
         a.vScroll = sawLong(at) * 0.0001f;
         // Swings between 0.3 and 1, on a cycle separate from the ten-second scroll above.
         a.brightness = 0.65f + 0.35f * wave(at, 3141593.0, 0.002);
     }},
    {8, ids({7}),
     [](ObjectAnim& a, const AnimMoment& at) {
         a.brightMesh = 0;
         // The heading shifts the phase so neighbouring lamps do not beat together.
         const double phase = static_cast<double>(at.heading) * 100.0 + static_cast<double>(at.ms);
         // One unit of heading moves the wave by 100 ms. The same level feeds the mesh and the
         // light, which keeps the two in step.
         const float l = 0.65f + 0.35f * sinSingle(std::fmod(phase, 3141592.65) * 0.002);
         a.brightness = l;
         warmLight(a, l, 3, 0.2f);
     }},
    {8, ids({11, 13, 73, 75, 79}), [](ObjectAnim& a, const AnimMoment& at) { a.vScroll = sawLong(at) * 0.0002f; }},
    {8, ids({12}),
     [](ObjectAnim& a, const AnimMoment& at) {
         a.uScroll = a.vScroll = static_cast<float>(-(at.ms % 50000)) * 0.00005f;
     }},
    {8, ids({60, 63, 64, 70, 76, 83}), [](ObjectAnim& a, const AnimMoment&) { a.effectsOnly = 1; }},
    {8, ids({61, 65, 66}),
     [](ObjectAnim& a, const AnimMoment& at) {
         a.vScroll = sawDown(at);
         a.brightMesh = 1;
         warmLight(a, 0.65f + 0.35f * wave(at, 3141593.0, 0.002), 2, 0.2f);
     }},
    {8, ids({72}),
     [](ObjectAnim& a, const AnimMoment& at) {
         a.brightMesh = 0;
         a.vScroll = sawLong(at) * 0.0002f;
     }},
    {8, ids({82}), [](ObjectAnim& a, const AnimMoment&) { a.brightMesh = 0; }},
    {10, ids({{0, 5}}), [](ObjectAnim& a, const AnimMoment&) { a.effectsOnly = 1; }},
    {{11, 17}, ids({9, 10}), [](ObjectAnim& a, const AnimMoment&) { a.effectsOnly = 1; }},
    {{18, 23}, ids({{18, 21}, {24, 35}}), [](ObjectAnim& a, const AnimMoment&) { a.effectsOnly = 1; }},
    {{24, 29}, ids({{37, 40}}), [](ObjectAnim& a, const AnimMoment&) { a.effectsOnly = 1; }},
};

// ---- flares

constexpr const char* kFlare01 = "Effect/flare01.jpg";
constexpr const char* kLightning2 = "Effect/lightning2.jpg";
constexpr V3 kPaleBlue{0.4f, 0.7f, 1.0f};
constexpr V3 kIceBlue{0.4f, 0.8f, 1.0f};
constexpr V3 kEmber{0.6f, 0.3f, 0.1f};
constexpr V3 kWhite{1, 1, 1};
constexpr V3 kSea{0.5882353f, 1, 1};

// bones, texture, size, colour, offset z, sizePulse, colourPulse, spin,
// smooth, phaseByAngle, pulseMode, addPulseToSize
constexpr FlareGroup kNoGroup{};
// A row is read up to groupCount; kNoGroup merely fills the fixed array of two. A bone range gives
// one flare per bone, so type 39 on map 3 yields six: one at bone 57 and five at bones 61 to 65.
constexpr FlareRow kFlareRowList[] = {
    {ids({0}), 56, 1, {{{ids({48, 57}), kFlare01, 5.0f, kEmber, 0, 1, 1, 0, 0, 0, 0, 0}, kNoGroup}}},
    {ids({2}), 100, 1, {{{ids({0}), kLightning2, 2.5f, kWhite, 150, 0, 1, 1, 0, 0, 0, 0}, kNoGroup}}},
    {ids({3}), 1, 1, {{{ids({2, 4, 6}), kFlare01, 0.5f, kPaleBlue, 0, 0, 1, 0, 0, 0, 0, 0}, kNoGroup}}},
    {ids({3}), 9, 1, {{{ids({1}), kFlare01, 1.5f, kPaleBlue, 0, 0, 1, 0, 0, 0, 0, 0}, kNoGroup}}},
    {ids({3}), 17, 1, {{{ids({4, 7, 10, 13}), kFlare01, 1.0f, kPaleBlue, 0, 0, 1, 0, 0, 0, 0, 0}, kNoGroup}}},
    {ids({3}), 35, 1, {{{ids({3}), kFlare01, 1.5f, kPaleBlue, 0, 0, 1, 0, 0, 0, 0, 0}, kNoGroup}}},
    {ids({3}), 39, 2,
     {{{ids({57}), kLightning2, 1.0f, kIceBlue, 0, 0, 1, 1, 0, 0, 0, 0},
       {ids({{61, 65}}), kFlare01, 1.0f, kWhite, 0, 0, 0, 0, 0, 0, 0, 0}}}},
    {ids({4}), 19, 2,
     {{{ids({15, 19}), "Effect/Magic_Ground2.jpg", 0.3f, {1.0f, 0.2f, 0.0f}, 0, 0, 1, 1, 0, 0, 0, 0},
       {ids({21}), "Effect/Magic_Ground2.jpg", 1.5f, {1.0f, 0.2f, 0.0f}, 0, 0, 1, 1, 0, 0, 0, 0}}}},
    {ids({4}), 20, 2,
     {{{ids({15, 19}), kLightning2, 0.3f, kIceBlue, 0, 0, 1, 1, 0, 0, 0, 0},
       {ids({21}), kLightning2, 1.5f, kIceBlue, 0, 0, 1, 1, 0, 0, 0, 0}}}},
    {ids({4}), 40, 1, {{{ids({-1}), kLightning2, 2.5f, kWhite, 260, 0, 1, 1, 0, 0, 0, 0}, kNoGroup}}},
    {ids({4, 6}), 9, 1, {{{ids({1}), kFlare01, 5.0f, kEmber, 0, 1, 1, 0, 0, 0, 0, 0}, kNoGroup}}},
    {ids({8}), 0, 1, {{{ids({6}), "Effect/Spark03.jpg", 5.0f, kSea, 0, 1, 1, 0, 1, 0, 0, 0}, kNoGroup}}},
    {ids({8}), 63, 1, {{{ids({2}), "Object9/Impack03.jpg", 1.5f, kSea, 0, 1, 1, 0, 1, 1, 0, 0}, kNoGroup}}},
    {ids({8}), 64, 1,
     {{{ids({2}), "Object9/Impack03.jpg", 1.5f, {1.0f, 0.32f, 0.32f}, 0, 1, 1, 0, 1, 1, 0, 0}, kNoGroup}}},
    {ids({{11, 17}}), 11, 1,
     {{{ids({1, 2, 4, 6, 9, 10, 11}), kFlare01, 0.5f, {1.0f, 0.5f, 0.0f}, 2.0f, 0, 1, 0, 0, 0, 1, 0}, kNoGroup}}},
    {ids({{11, 17}}), 13, 1, {{{ids({3}), "Effect/Flare.jpg", 0.5f, kWhite, 0, 0, 1, 0, 0, 0, 2, 1}, kNoGroup}}},
};

// ---- emitters

constexpr const char* kFire01 = "Effect/Fire01.jpg";
constexpr const char* kSmoke01 = "Effect/smoke01.jpg";

// bone, once, count, period, offset, jitter, texture, sub-type, chance,
// spread, scripted
constexpr EmitterSeed fire(V3 offset) { return {-1, 0, 1, 0, offset, 0, kFire01, 0, 2, 16, 0}; }
constexpr EmitterSeed smoke(int subType, int chance, int spread) {
    return {-1, 0, 1, 0, {}, 0, kSmoke01, subType, chance, spread, 0};
}
// Marks an object rather than describing its particles. objectHasScriptedEmitter looks at the
// first seed of a row alone, so this one has to stand there.
constexpr EmitterSeed kScripted{0, 0, 1, 0, {}, 0, "", 0, 1, 0, 1};
constexpr EmitterSeed kNoSeed{};

// The last column is a bone range that just the PerBone case reads, here for type 39 on map 3; the
// other rows leave it empty.
constexpr EmitterRow kEmitterRowList[] = {
    {ids({0}), ids({50}), 1, {fire({0, 0, 200}), kNoSeed}, EmitterExpansion::None, {}},
    {ids({0}), ids({51}), 1, {fire({0, -30, 60}), kNoSeed}, EmitterExpansion::None, {}},
    {ids({0}), ids({52}), 1, {fire({0, 0, 60}), kNoSeed}, EmitterExpansion::None, {}},
    {ids({0}), ids({55}), 2, {fire({-150, -150, 140}), fire({150, -150, 140})}, EmitterExpansion::None, {}},
    {ids({0}), ids({80}), 2, {fire({90, -200, 30}), fire({90, 200, 30})}, EmitterExpansion::None, {}},
    {ids({0}), ids({105}), 2,
     {EmitterSeed{1, 0, 1, 0, {0, -20, 0}, 32, kSmoke01, 0, 2, 0, 0},
      EmitterSeed{4, 0, 1, 0, {0, -80, 0}, 32, kSmoke01, 0, 2, 0, 0}},
     EmitterExpansion::None, {}},
    {ids({0}), ids({130}), 1, {fire({0, 0, 0}), kNoSeed}, EmitterExpansion::None, {}},
    {ids({0}), ids({131}), 1, {smoke(0, 2, 16), kNoSeed}, EmitterExpansion::None, {}},
    {ids({0}), ids({132}), 1, {smoke(2, 2, 16), kNoSeed}, EmitterExpansion::None, {}},
    {ids({1}), ids({41}), 1, {fire({0, -30, 240}), kNoSeed}, EmitterExpansion::None, {}},
    {ids({1}), ids({42}), 1, {fire({0, 0, 190}), kNoSeed}, EmitterExpansion::None, {}},
    {ids({2}), ids({30, 66}), 1, {fire({0, 0, 50}), kNoSeed}, EmitterExpansion::None, {}},
    {ids({3}), ids({39}), 2,
     {EmitterSeed{-1, 0, 1, 0, {}, 0, "Effect/Shiny01.jpg", 0, 32, 0, 0},
      EmitterSeed{-1, 0, 1, 0, {}, 0, "Effect/Shiny01.jpg", 1, 32, 0, 0}},
     EmitterExpansion::PerBone, {61, 65}},
    {ids({8}), ids({60}), 1, {EmitterSeed{-1, 1, 20, 0, {}, 0, kSmoke01, 6, 1, 0, 0}, kNoSeed},
     EmitterExpansion::None, {}},
    {ids({8}), ids({70}), 1, {smoke(7, 5, 0), kNoSeed}, EmitterExpansion::None, {}},
    {ids({8}), ids({76}), 1, {EmitterSeed{-1, 0, 1, 5000, {}, 0, kSmoke01, 4, 1, 0, 0}, kNoSeed},
     EmitterExpansion::None, {}},
    {ids({10}), ids({{0, 5}}), 1, {EmitterSeed{-1, 1, 20, 0, {}, 0, "Effect/clouds.jpg", 0, 1, 0, 0}, kNoSeed},
     EmitterExpansion::CloudsByType, {}},
    {ids({8}), ids({83}), 1, {kScripted, kNoSeed}, EmitterExpansion::None, {}},
    {ids({9}), ids({2}), 1, {kScripted, kNoSeed}, EmitterExpansion::None, {}},
    {ids({10}), ids({10}), 1, {kScripted, kNoSeed}, EmitterExpansion::None, {}},
    {ids({{11, 17}}), ids({37}), 1, {kScripted, kNoSeed}, EmitterExpansion::None, {}},
};

// A std::string may not be built from a null pointer, hence the test on texture. group is not part
// of the seed and stays at -1 until the caller sets it.
ObjectEmitter emitterFrom(const EmitterSeed& seed) {
    ObjectEmitter e;
    e.bone = seed.bone;
    e.once = seed.once;
    e.count = seed.count;
    e.period = seed.period;
    e.offset = seed.offset;
    e.jitter = seed.jitter;
    e.texture = seed.texture ? seed.texture : "";
    e.subType = seed.subType;
    e.chance = seed.chance;
    e.spread = seed.spread;
    e.scripted = seed.scripted;
    return e;
}

// substr stops at the end of a shorter text, so such a text simply compares unequal.
bool hasPrefix(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }
bool holds(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

}  // namespace

// The extern declarations in the header give these const objects external linkage, which a const
// at namespace scope lacks by default. They view the arrays above, so the lookups and an outside
// reader see the same rows.
const std::span<const ObjectFolderRow> kObjectFolderRows{kFolderRows};
const std::span<const ObjectFileRow> kMapZeroObjectFiles{kFileRows};
const std::span<const PlacedRuleRow> kPlacedRuleRows{kRuleRows};
const std::span<const PlacedMapRow> kPlacedMapRows{kMapRows};
const std::span<const ObjectAnimRow> kObjectAnimRows{kAnimRows};
const std::span<const FlareRow> kFlareRows{kFlareRowList};
const std::span<const EmitterRow> kEmitterRows{kEmitterRowList};

// Starts from map + 1 and lets the first matching folder row replace it. Map 0, type 22 gives
// Object1 and Grass03.bmd; map 8, type 4 gives Object9 and Object05.bmd. Both outputs are written
// at the end, so a false return leaves them as they were.
bool objectModelPath(int map, int type, std::string& folder, std::string& file) {
    if (type < 0) return false;
    int number = map + 1;
    for (const ObjectFolderRow& row : kFolderRows) {
        if (row.maps.contains(map) && row.types.contains(type)) {
            number = row.folder < 0 ? map : row.folder;
            break;
        }
    }
    char name[64];
    if (map == 0) {
        const ObjectFileRow* found = nullptr;
        for (const ObjectFileRow& row : kFileRows) {
            // The range is half open: Grass, with first 20 and count 8, covers 20 to 27.
            if (type >= row.first && type < row.first + row.count) {
                found = &row;
                break;
            }
        }
        if (!found) return false;
        std::snprintf(name, sizeof name, "%s%02d.bmd", found->name, type - found->first + 1);
    } else {
        // Two digits are the least, not the limit, so type 150 gives Object151.bmd.
        std::snprintf(name, sizeof name, "Object%02d.bmd", type + 1);
    }
    folder = "Object" + std::to_string(number);
    file = name;
    return true;
}

// The shared rows are stored under map -1. The rule is changed in place, so values set before the
// call survive where the row keeps them.
bool placedObjectRuleExtra(int type, PlacedObjectRule& rule) { return applyRuleRows(-1, type, rule); }

// A map outside kMapRows returns the defaults with custom at 0.
PlacedObjectRule placedObjectRule(int map, int type) {
    PlacedObjectRule rule;
    for (const PlacedMapRow& row : kMapRows) {
        if (row.map != map) continue;
        rule.custom = 1;
        // The shared rows are tried after the map's own rows fail: type 9 on map 3 gets glowMesh 3
        // this way, while on map 0 it keeps -1.
        if (!applyRuleRows(map, type, rule) && row.shared) placedObjectRuleExtra(type, rule);
        break;
    }
    return rule;
}

ObjectAnim objectAnimRule(int map, int type, int64_t timeMs, uint32_t seed, float heading) {
    ObjectAnim anim;
    // These two types scroll whatever the map, one repeat in four seconds, so 1000 ms gives -0.25.
    // The table is applied afterwards, so a row that matched and set vScroll would win.
    if (type == 160 || type == 161) anim.vScroll = static_cast<float>(-(timeMs % 4000)) * 0.00025f;
    const AnimMoment at{timeMs, seed, heading};
    for (const ObjectAnimRow& row : kAnimRows) {
        if (row.maps.contains(map) && row.types.contains(type)) {
            row.apply(anim, at);
            break;
        }
    }
    return anim;
}

// Leaves the remaining fields at the defaults of ObjectFlare, which include colourPulse at 1.
// objectFlares overwrites those from the table straight after.
void addObjectFlare(std::vector<ObjectFlare>& list, int bone, std::string texture, float size, float red,
                    float green, float blue) {
    ObjectFlare flare;
    flare.bone = bone;
    flare.texture = std::move(texture);
    flare.size = size;
    flare.colour = {red, green, blue};
    list.push_back(std::move(flare));
}

std::vector<ObjectFlare> objectFlares(int map, int type) {
    std::vector<ObjectFlare> out;
    for (const FlareRow& row : kFlareRowList) {
        if (row.type != type || !row.maps.contains(map)) continue;
        for (int g = 0; g < row.groupCount; ++g) {
            const FlareGroup& group = row.groups[static_cast<size_t>(g)];
            for (int r = 0; r < group.bones.count; ++r) {
                const IdRange bones = group.bones.ranges[static_cast<size_t>(r)];
                for (int bone = bones.first; bone <= bones.last; ++bone) {
                    addObjectFlare(out, bone, group.texture, group.size, group.colour.x, group.colour.y,
                                   group.colour.z);
                    // The reference holds until the next push_back, which may move the storage, so
                    // the fields must be filled before the next bone is added.
                    ObjectFlare& f = out.back();
                    f.offset = {0, 0, group.offsetZ};
                    f.sizePulse = group.sizePulse;
                    f.colourPulse = group.colourPulse;
                    f.spin = group.spin;
                    f.smooth = group.smooth;
                    f.phaseByAngle = group.phaseByAngle;
                    f.pulseMode = group.pulseMode;
                    f.addPulseToSize = group.addPulseToSize;
                }
            }
        }
        break;
    }
    return out;
}

// pulseMode is tested first and makes smooth and phaseByAngle irrelevant. Mode 1 runs from 0 to 1,
// mode 2 from 0.4 to 1, the flicker from 0.70 to 0.99 and the smooth wave from 0.4 to 1. sizePulse
// and colourPulse are not read here, so applying the factor is left to the caller.
float ObjectFlare::pulse(int64_t timeMs, float heading, int random) const {
    const double ms = static_cast<double>(timeMs);
    // A heading of 90 puts the wave 1800 ms ahead.
    if (pulseMode == 1) return static_cast<float>((std::sin((static_cast<double>(heading) * 20.0 + ms) * 0.001) + 1.0) * 0.5);
    if (pulseMode == 2) return static_cast<float>(std::sin(ms * 0.001) * 0.3 + 0.7);
    // A random value of 45 gives 15 + 70, or 0.85. It must not be negative, as the remainder would
    // then be negative too and pull the factor below 0.70.
    if (!smooth) return static_cast<float>(random % 30 + 70) * 0.01f;
    const double phase = phaseByAngle ? static_cast<double>(heading) * 5.0 : 0.0;
    return 0.7f + 0.3f * sinSingle((ms + phase) * 0.002);
}

std::vector<ObjectEmitter> objectEmitters(int map, int type) {
    std::vector<ObjectEmitter> out;
    for (const EmitterRow& row : kEmitterRowList) {
        if (!row.maps.contains(map) || !row.types.contains(type)) continue;
        switch (row.expansion) {
            // Type 39 on map 3 has two seeds over bones 61 to 65 and yields ten emitters. The two
            // at one bone share its number as their group.
            case EmitterExpansion::PerBone:
                for (int bone = row.bones.first; bone <= row.bones.last; ++bone) {
                    for (int s = 0; s < row.seedCount; ++s) {
                        ObjectEmitter e = emitterFrom(row.seeds[static_cast<size_t>(s)]);
                        e.bone = bone;
                        e.group = bone;
                        out.push_back(std::move(e));
                    }
                }
                break;
            // Reads the first seed alone. The braces give e its own scope; without them the next
            // case label would jump past its initialisation, which does not compile.
            case EmitterExpansion::CloudsByType: {
                ObjectEmitter e = emitterFrom(row.seeds[0]);
                e.subType = type;
                e.count = type <= 2 ? 20 : 10;
                out.push_back(std::move(e));
                break;
            }
            case EmitterExpansion::None:
                for (int s = 0; s < row.seedCount; ++s) out.push_back(emitterFrom(row.seeds[static_cast<size_t>(s)]));
                break;
        }
        // This break leaves the loop over the rows; the ones above leave the switch.
        break;
    }
    return out;
}

bool objectHasScriptedEmitter(int map, int type) {
    for (const EmitterRow& row : kEmitterRowList) {
        // The first matching row decides, even when its answer is false.
        if (row.maps.contains(map) && row.types.contains(type)) return row.seeds[0].scripted != 0;
    }
    return false;
}

bool isBrightTextureName(std::string_view name) {
    // The views below point into this copy, so it has to live until the last test.
    const std::string lower = toLower(name);
    const std::string_view n = lower;
    // The stem ends at the first dot, or is the whole name without one, so lava_r.jpg passes by
    // its suffix. The length test asks for at least one character in front of _r.
    const std::string_view stem = n.substr(0, n.find('.'));
    if (stem.size() >= 3 && stem.substr(stem.size() - 2) == "_r") return true;
    // lightning2.jpg passes because it starts with light; lightning_a.jpg is held back here and
    // fails the tests below too.
    if (n.size() > 4 && hasPrefix(n, "light") && !hasPrefix(n, "lightning_")) return true;
    if (n.size() > 5 && holds(n, "bright")) return true;
    if (n.size() > 3 && hasPrefix(n, "fire")) return true;
    if (n.size() > 4 && holds(n, "flame")) return true;
    if (n.size() > 3 && holds(n, "glow")) return true;
    if (n.size() >= 5 && holds(n, "flare")) return true;
    return false;
}

bool isGlowTexture(int map, std::string_view name) {
    if (!isBrightTextureName(name)) return false;
    // Negative map numbers take the stricter path below, like the maps above 32.
    if (map >= 0 && map <= 32) return true;
    std::string lower = toLower(name);
    if (lower.size() < 4 || !holds(lower, "glow")) return true;
    // Each glow becomes # and the name is tested again: glow.jpg turns into #.jpg and fails, while
    // fireglow.jpg turns into fire#.jpg and passes. Leaving a mark keeps the letters on either
    // side from joining into a new word, and glow_r.jpg still has a character before its _r.
    for (size_t at = lower.find("glow"); at != std::string::npos; at = lower.find("glow", at + 1)) {
        lower.replace(at, 4, "#");
    }
    return isBrightTextureName(lower);
}

}  // namespace ovira::gfx
