/*
 * Runs weather particles one step at a time, while the caller holds the drops and the splash list.
 * weatherSpawn clears a slot and fills it by map; weatherTick then moves that drop until it sets
 * live to 0, and landing rain may append a splash that fades through its own update. The map
 * number picks the branch in both functions, so a change to a map's weather usually touches both.
 * The random source is called unchecked and must be set.
 */
#include "gfx/effects/ambient_weather.h"

#include <cmath>

namespace ovira::gfx {

namespace {

// Map 10 is not among these: it has its own spawn branch, and weatherTick sends its drops to
// rainTick by a separate test.
bool rainMap(int map) { return map == 9 || (map >= 18 && map <= 23); }
bool stormMap(int map) { return map >= 18 && map <= 23; }

// Gives whole numbers from -minus to n - 1 - minus. A negative minus raises the range:
// draw(random, 64, -64) yields 64 to 127.
float draw(const WeatherRandom& random, int n, int minus) { return static_cast<float>(random() % n - minus); }

// A spot in the box the camera looks at: 1600 wide, 1400 deep (more of it
// ahead), at `above` plus up to `spread` over the centre.
V3 spotAround(V3 centre, const WeatherRandom& random, int spread, int above) {
    // Separate statements fix the order in which x, y and z take their random numbers; as
    // arguments of one call the order would be open.
    const float x = centre.x + draw(random, 1600, 800);
    const float y = centre.y + draw(random, 1400, 500);
    const float z = centre.z + draw(random, spread, -above);
    return {x, y, z};
}

float squared(float v) { return v * v; }

}  // namespace

// A splash that starts with life 20 and alpha 1 survives 19 calls and ends on the 20th, having
// grown by about 0.57. When the life runs out, size and alpha are left untouched.
bool WeatherSplash::update() {
    life -= 1;
    if (life <= 0) return false;
    size += 0.03f;
    alpha -= 0.05f;
    return alpha > 0.0f;
}

int weatherSlots(int map) {
    if (map == 2) return 400;
    if (map == 9) return 200;
    if (map == 0 || map == 3 || map == 7 || map == 10 || stormMap(map)) return 80;
    return 0;
}

int weatherTarget(int map, int sceneAmount) { return map == 10 || stormMap(map) ? 100 : sceneAmount; }

int stepToward(int value, int goal) {
    if (value < goal) return value + 1;
    if (value > goal) return value - 1;
    return value;
}

std::array<int, 2> weatherWind(int64_t ms) {
    const double t = static_cast<double>(ms);
    const int wx = 10 * (3 + static_cast<int>(std::trunc(std::sin(t * 0.001))));
    const int wy = 20 * static_cast<int>(std::trunc(std::sin(t * 0.0005 + 50)));
    return {wx, wy};
}

V3 fallVector(float angleX, float speed) { return rotate(anglesToMatrix({angleX, 0, 0}), {0, 0, -speed}); }

// With n 16 and step 0.1 the change per axis lies between -0.8 and 0.7.
void jitter(const WeatherRandom& random, V3& v, int n, float step) {
    v.x += draw(random, n, n / 2) * step;
    v.y += draw(random, n, n / 2) * step;
    v.z += draw(random, n, n / 2) * step;
}

// Sets neither angle.y nor fade, so it counts on the cleared drop that weatherSpawn hands over.
void leafSpawn(V3 centre, float eyeY, const WeatherRandom& random, WeatherDrop& drop) {
    drop.kind = 100;
    drop.pos = spotAround(centre, random, 300, 50);
    // Kept because weatherTick on map 0 ends a leaf by its distance from this point.
    drop.origin = drop.pos;
    // The draw is 64 to 127, so the speed is -6.4 to -12.7; the turned case below makes it 9.6 to
    // 15.9.
    drop.velocity.x = -0.1f * draw(random, 64, -64);
    // The leaves in front of the camera drift the other way.
    if (drop.pos.y < eyeY + 400.0f) drop.velocity.x = 3.2f - drop.velocity.x;
    drop.velocity.y = 0.1f * draw(random, 32, 16);
    drop.velocity.z = 0.1f * draw(random, 32, 16);
    const float sx = 0.1f * draw(random, 16, 8);
    const float sy = 0.1f * draw(random, 64, 32);
    const float sz = 0.1f * draw(random, 16, 8);
    drop.spin = {sx, sy, sz};
    drop.angle.x = 0;
    drop.angle.z = 0;
}

void rainSpawn(int map, V3 centre, std::array<int, 2> wind, const WeatherRandom& random, WeatherDrop& drop) {
    drop.kind = 102;
    drop.streakWidth = 1.0f;
    drop.streakLength = 20.0f;
    if (stormMap(map)) drop.streakLength = draw(random, 10, -30);
    drop.pos = spotAround(centre, random, 200, 300);
    // Half the drops take their tilt from the wind, the others from -20 to -39 degrees. With
    // wind[1] at 0 the first case gives -30 to -49.
    if (random() % 2 != 0) {
        drop.angle.x = static_cast<float>(-wind[1]) - draw(random, 20, -30);
    } else {
        drop.angle.x = -draw(random, 20, 0) - 20.0f;
    }
    drop.angle.y = 0;
    drop.angle.z = 0;
    // With wind[0] at 30 the speed is 30 to 69, and 50 to 89 on the storm maps.
    const float speed = static_cast<float>(wind[0]) + draw(random, 40, 0) + (stormMap(map) ? 20.0f : 0.0f);
    drop.velocity = fallVector(drop.angle.x, speed);
}

bool weatherSpawn(int map, int slot, int activeCount, V3 centre, float eyeY, std::array<int, 2> wind,
                  const WeatherRandom& random, WeatherDrop& drop) {
    // Clearing first removes what the slot's last drop left, and keeps live at 0 on the paths that
    // return false.
    drop = WeatherDrop{};
    if (rainMap(map)) {
        rainSpawn(map, centre, wind, random, drop);
    } else if (map == 0 || map == 3 || map == 7) {
        leafSpawn(centre, eyeY, random, drop);
    } else if (map == 10) {
        // The rain thickens step by step: only the slots below twice the
        // active count fall.
        if (slot >= 2 * activeCount) return false;
        drop.kind = 102;
        drop.pos = spotAround(centre, random, 200, 200);
        drop.angle = {-30, 0, 0};
        drop.velocity = fallVector(-30, draw(random, 24, -20));
    } else if (map == 2) {
        drop.kind = 100;
        drop.size = 5;
        // One flake in five on average is the large one, with its own picture and twice the size.
        if (random() % 5 == 0) {
            drop.kind = 101;
            drop.size = 10;
        }
        drop.pos = spotAround(centre, random, 200, 200);
        drop.angle = {-30, 0, 0};
        drop.velocity = fallVector(-30, draw(random, 16, -8));
    } else {
        return false;
    }
    drop.live = 1;
    return true;
}

void rainTick(int map, WeatherDrop& drop, const WeatherHeight& height, const WeatherNoSplash& noSplash,
              const WeatherRandom& random, std::vector<WeatherSplash>& splashes) {
    drop.pos = drop.pos + drop.velocity;
    const float ground = height ? height(drop.pos.x, drop.pos.y) : 0.0f;
    // A drop at or below the ground has landed; without a height function the ground counts as 0.
    // One still above it just keeps falling.
    if (ground <= drop.pos.z) return;
    drop.live = 0;
    // The splash copies this position, so it starts 10 above the ground instead of inside it.
    drop.pos.z = ground + 10.0f;
    if (map == 10) return;
    if (stormMap(map) && noSplash && noSplash(drop.pos.x, drop.pos.y)) return;
    WeatherSplash splash;
    splash.kind = random() % 4 == 0 ? 103 : 104;
    splash.pos = drop.pos;
    // Sizes run from 0.8 to 1.3.
    splash.size = draw(random, 6, -8) * 0.1f;
    if (splash.kind == 104) {
        splash.pos.x += draw(random, 10, 5);
        splash.pos.y += draw(random, 10, 5);
        splash.pos.z += draw(random, 10, 5);
    }
    splash.alpha = 1.0f;
    // Life and alpha are matched: update takes 0.05 from alpha, so 20 steps use up both.
    splash.life = 20;
    splashes.push_back(splash);
}

// The drop's live flag is not checked here, so the caller must skip free slots.
void weatherTick(int map, WeatherDrop& drop, V3 centre, const WeatherHeight& height, const WeatherNoSplash& noSplash,
                 const WeatherRandom& random, std::vector<WeatherSplash>& splashes) {
    if (rainMap(map) || (map == 10 && drop.kind == 102)) {
        rainTick(map, drop, height, noSplash, random, splashes);
        return;
    }
    if (map == 0) {
        // Leaves that flutter, until they are far from where they started.
        jitter(random, drop.velocity, 16, 0.1f);
        drop.pos = drop.pos + drop.velocity;
        const float sx = 0.02f * draw(random, 8, 4);
        const float sy = 0.02f * draw(random, 16, 8);
        const float sz = 0.02f * draw(random, 8, 4);
        drop.spin = drop.spin + V3{sx, sy, sz};
        drop.angle = drop.angle + drop.spin;
        const V3 away = drop.pos - drop.origin;
        // 200000 is a squared distance, about 447 units. This branch tests neither the ground nor
        // the distance from the centre.
        if (squared(away.x) + squared(away.y) + squared(away.z) >= 200000.0f) drop.live = 0;
        return;
    }
    // The height is read before the move, so a flake may end a step below the ground; the next
    // step then lifts it back and begins its fade.
    const float ground = height ? height(drop.pos.x, drop.pos.y) : 0.0f;
    if (drop.pos.z > ground) {
        jitter(random, drop.velocity, 16, 0.1f);
        drop.pos = drop.pos + drop.velocity;
    } else {
        drop.pos.z = ground;
        // A fade of 1 lasts about 20 steps on the ground.
        drop.fade -= 0.05f;
        if (drop.fade <= 0.0f) drop.live = 0;
    }
    // Compared squared to spare the root: the limit is 2000 units across the ground. The height
    // test catches drops that the jitter has carried upward.
    if (squared(drop.pos.x - centre.x) + squared(drop.pos.y - centre.y) > 4000000.0f ||
        drop.pos.z > centre.z + 1500.0f) {
        drop.live = 0;
    }
}

// Leaves and flakes come from the map's own folder, numbered one higher than the map: map 2 with
// jpg set gives World3/leaf01.jpg. The rain pictures are shared between maps.
std::string weatherTexturePath(int map, int kind, bool jpg) {
    switch (kind) {
        case 100:
            return "World" + std::to_string(map + 1) + (jpg ? "/leaf01.jpg" : "/leaf01.tga");
        case 101:
            return "World" + std::to_string(map + 1) + "/leaf02.jpg";
        case 102:
            return "World1/rain01.tga";
        case 103:
            return "World1/rain02.tga";
        case 104:
            return "World10/rain03.tga";
        default:
            return {};
    }
}

bool weatherBlend(int map) { return map == 2 || map == 7 || map == 10 || map == 30; }

// The drop's own streak values count on the storm maps alone; elsewhere fixed sizes replace them.
void weatherStreakSize(int map, const WeatherDrop& drop, float& width, float& length) {
    if (stormMap(map)) {
        width = drop.streakWidth;
        length = drop.streakLength;
    } else if (drop.kind == 102) {
        width = 1.0f;
        length = 20.0f;
    } else {
        width = 3.0f;
        length = 3.0f;
    }
}

}  // namespace ovira::gfx
