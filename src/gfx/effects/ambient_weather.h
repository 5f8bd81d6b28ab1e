// The maps' weather as the renderer keeps and draws it: falling leaves,
// snow and rain drops with the splashes the rain leaves. The records, how
// many drops a map has, where a drop starts, how it moves and ends, which
// picture and blend it takes, and how a splash fades.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gfx/math/math3d.h"

namespace ovira::gfx {

// One weather particle; a free slot is not live.
struct WeatherDrop {
    uint8_t live = 0;
    int32_t kind = 102;  // 100 leaf or small flake, 101 large flake, 102 rain drop
    V3 pos;              // x, y in hundredths of a tile, z the height
    V3 velocity;         // per step
    V3 angle;            // degrees
    V3 spin;             // change of angle per step (the fluttering leaves)
    V3 origin;           // where a leaf started
    float fade = 1.0f;   // a drop lying on the ground loses 0.05 a step
    float size = 0;      // sprite size of snow
    float streakWidth = 1.0f;
    float streakLength = 20.0f;
};

// A rain drop's splash.
struct WeatherSplash {
    int32_t kind = 0;  // 103 or 104
    V3 pos;
    float size = 0;
    float alpha = 0;
    int32_t life = 0;  // steps left

    // One step: fewer steps left, larger, fainter; false once it is gone.
    bool update();
};

using WeatherRandom = std::function<int()>;  // 0..32767
using WeatherHeight = std::function<float(float x, float y)>;
using WeatherNoSplash = std::function<bool(float x, float y)>;

// Drops the renderer keeps on a map: 80, 400 on map 2, 200 on map 9, or 0.
int weatherSlots(int map);
// How many drops a map wants: 100 on the rain maps 10 and 18..23, else the
// scene's weather amount.
int weatherTarget(int map, int sceneAmount);
// One step of value toward goal.
int stepToward(int value, int goal);
// The wind at a time of the renderer's clock: (wx, wy).
std::array<int, 2> weatherWind(int64_t ms);
// (0, 0, -speed) tipped about x by angleX degrees.
V3 fallVector(float angleX, float speed);
// Adds (rand() % n - n / 2) x step to x, y and z in turn.
void jitter(const WeatherRandom& random, V3& v, int n, float step);

// Fills a free drop for slot `slot` of the map; false when the map spawns
// nothing there (the drop stays free).
bool weatherSpawn(int map, int slot, int activeCount, V3 centre, float eyeY, std::array<int, 2> wind,
                  const WeatherRandom& random, WeatherDrop& drop);
void leafSpawn(V3 centre, float eyeY, const WeatherRandom& random, WeatherDrop& drop);
void rainSpawn(int map, V3 centre, std::array<int, 2> wind, const WeatherRandom& random, WeatherDrop& drop);

// One step of a live drop; a rain drop that lands may leave a splash.
void weatherTick(int map, WeatherDrop& drop, V3 centre, const WeatherHeight& height, const WeatherNoSplash& noSplash,
                 const WeatherRandom& random, std::vector<WeatherSplash>& splashes);
void rainTick(int map, WeatherDrop& drop, const WeatherHeight& height, const WeatherNoSplash& noSplash,
              const WeatherRandom& random, std::vector<WeatherSplash>& splashes);

// Image path of a drop or splash; empty for an unknown kind. Kind 100 names
// the leaf as ".tga" unless `jpg` is set.
std::string weatherTexturePath(int map, int kind, bool jpg);
// The drops draw additively (blend mode 3) on these maps, else mode 6.
bool weatherBlend(int map);
// Width and length of a drop's streak.
void weatherStreakSize(int map, const WeatherDrop& drop, float& width, float& length);

}  // namespace ovira::gfx
