/*
 * Holds fixed rules for objects, chosen by map number and object type: which effects an object
 * spawns now, whether it should fade and whether the hero's level passes. Pairs without a rule get
 * a neutral answer: an empty list, -1 or true. Only scriptedObjectBursts has side effects, through
 * the random source and the caller's counter and effect.
 */
#include "gfx/scene/object_effect_rules.h"

namespace ovira::gfx {

// The reference points into the list and is good only until the next spawn is added, so callers
// set extra fields at once.
PoolSpawn& addPoolSpawn(std::vector<PoolSpawn>& list, int type, int subType, int bone, V3 offset, float scale) {
    PoolSpawn spawn;
    spawn.type = type;
    spawn.subType = subType;
    spawn.bone = bone;
    spawn.offset = offset;
    spawn.scale = scale;
    list.push_back(spawn);
    return list.back();
}

std::vector<PoolSpawn> scriptedObjectBursts(int map, int objectType, int64_t timeMs, float heading, float objectScale,
                                            const RandomSource& random, float& counter, int& effect) {
    effect = 0;
    std::vector<PoolSpawn> out;
    // Without a random source each draw is 0, so the "one in four" tests below all pass.
    auto draw = [&random] { return random ? random() : 0; };
    if (map == 8 && objectType == 83) {
        // The heading shifts a half-second window within a ten-second cycle. Heading 90 gives w =
        // 900, so the burst shows while the phase lies strictly between 4400 and 4900.
        const int64_t w = static_cast<int64_t>(static_cast<int>(heading)) * 10;
        const int64_t phase = timeMs % 10000;
        if (!(w + 3500 < phase && phase < w + 4000)) return out;
        addPoolSpawn(out, 1522, 8, -1, {}, objectScale).useObjectLight = 1;
        if (!random || draw() % 3 == 0) {
            const float x = static_cast<float>((draw() & 127) - 64);
            const float y = static_cast<float>((draw() & 127) - 64);
            addPoolSpawn(out, 1522, 4, -1, {x, y, 0}, objectScale * 0.5f).useObjectLight = 1;
            effect = draw() % 2 + 200;
        }
    } else if (map == 9 && objectType == 2) {
        const V3 offset{-15, 0, 0};
        if (draw() % 4 == 0) addPoolSpawn(out, 104, 0, 23, offset, 1.0f);
        if (draw() % 4 == 0) addPoolSpawn(out, 104, 0, 31, offset, 1.0f);
        // This spawn is unconditional, so bone 23 gets one or two and bone 31 none or one.
        addPoolSpawn(out, 104, 0, 23, offset, 1.0f);
    } else if (map == 10 && objectType == 10) {
        addPoolSpawn(out, 1452, 0, 3, {}, 1.0f);
    } else if (map >= 11 && map <= 17 && objectType == 37) {
        // The caller must keep counter between calls: each coin toss that succeeds advances it, by
        // up to 2 per call. From 0 without a random source, the second call starts at 2 and (2 +
        // 2) mod 4 = 0 fires the first pair.
        if (!random || (draw() & 1) == 0) {
            const float c = counter;
            counter = c + 1;
            if (static_cast<int>(c + 2) % 4 == 0) {
                addPoolSpawn(out, 1695, 0, -1, {}, 1.0f);
                addPoolSpawn(out, 1694, 0, -1, {}, 1.0f);
            }
        }
        if (random && (draw() & 1) != 0) return out;
        const float c = counter;
        counter = c + 1;
        if (static_cast<int>(c) % 4 == 0) {
            addPoolSpawn(out, 1570, 6, -1, {}, 1.0f);
            addPoolSpawn(out, 1694, 1, -1, {}, 1.0f);
            addPoolSpawn(out, 1551, 4, -1, {}, 0.19f).light = {1.0f, 0.8f, 0.8f};
        }
    }
    return out;
}

int objectFadeTarget(int map, int type, int tile) {
    if (map == 0 && (type == 125 || type == 126)) return tile == 4 ? 0 : 1;
    if (map == 2 && (type == 81 || type == 82 || type == 96 || type == 98 || type == 99)) {
        // On this map tile 3 and tiles from 10 up give 0; tile 9 still gives 1.
        return tile == 3 || tile > 9 ? 0 : 1;
    }
    return -1;
}

bool objectLevelGate(int map, int type, int level, int heroClass) {
    if (map != 2 || type != 100 || level < 0) return true;
    // Only the low three bits count, so heroClass 11 is treated as 3 and needs level 53. A
    // negative level has already passed above.
    const int cls = heroClass & 7;
    const int needed = cls == 3 || cls == 4 ? 53 : 80;
    return level >= needed;
}

}  // namespace ovira::gfx
