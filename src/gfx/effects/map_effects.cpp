/*
 * Adds the visual requests that certain maps make around the local player. screenLayers works from
 * the clock alone, while the other effect functions append lights, effects, joints, sprites or
 * particles to the caller's Frame without clearing it. ambientFx passes map 10 on to skyFx and
 * returns its answer. The random source is shared, so the number and order of the draws decide
 * what later draws give.
 */
#include "gfx/effects/map_effects.h"

namespace ovira::gfx {

std::array<SandLayer, 2> mapfx::screenLayers(int64_t ms) {
    // The drift repeats every 100 s, which keeps the offsets small enough
    // for float texture coordinates.
    const float phase = static_cast<float>(((ms % 100000) + 100000) % 100000);
    // Over one 100 s cycle the fine layer moves 20 texture units and the coarse one 100. Both are
    // whole numbers, so on a repeating texture the return to 0 does not show; a new speed should
    // keep that.
    SandLayer fine{1474, 0, 0, 640, 435, phase * 0.0002f, 0, 0.3f, 0.3f};
    SandLayer coarse{1475, 0, 0, 640, 435, phase * 0.001f, 0, 3.0f, 2.0f};
    return {fine, coarse};
}

namespace mapfx {

namespace {

constexpr int32_t kFlareParticle = 1551;
constexpr int32_t kSkyFlash = 1452;
constexpr int32_t kCloudEffect = 187;
constexpr int32_t kLightningJoint = 1557;
constexpr int32_t kObjectSparkJoint = 1556;
constexpr int32_t kCastleLightningJoint = 1709;
constexpr int32_t kCloudGlow = 1571;

// An empty source makes one-in-n tests such as roll(random) % 50 succeed, because 0 % n is 0.
int roll(const Random& random) { return random ? random() : 0; }

}  // namespace

int skyFx(V3 hero, int counter, const Random& random, Frame& frame) {
    if (roll(random) % 50 != 0) return 0;
    Frame::Light light;
    light.x = hero.x + static_cast<float>(roll(random) % 300 - 150);
    light.y = hero.y;
    // Setting bit 4 on a draw of 0..3 gives 4..7, so f runs from 0.2 to 0.35; a 6 gives 0.3 and a
    // red of 0.09.
    const float f = static_cast<float>((roll(random) & 3) | 4) * 0.05f;
    light.red = 0.3f * f;
    light.green = 0.3f * f;
    light.blue = 0.081f * f;
    light.range = 2;
    frame.lights.push_back(light);
    frame.effects.push_back({kCloudEffect, 0, hero, {f, f, f}});
    // The zero test guards the remainder, and with a counter of 0 no number is drawn.
    const int result = counter != 0 ? roll(random) % counter : 0;
    if (random && roll(random) % 5 != 0) return result;
    // Two strokes across the sky, from one of four places around the hero.
    const M4 slant = anglesToMatrix({0, 0, -45});
    V3 centre;
    V3 ray;
    float turn = 0;
    switch (roll(random) & 3) {
        case 1: centre = hero - rotate(slant, {-300, -400, 0}); ray = {-500, -1000, 0}; turn = 210; break;
        case 2: centre = hero + rotate(slant, {-200, -400, 0}); ray = {-1000, -1500, 0}; turn = 235; break;
        case 3: centre = hero + rotate(slant, {-200, 400, 0}); ray = {-600, -1200, 0}; turn = 200; break;
        default: centre = hero + rotate(slant, {-400, -1000, 0}); ray = {-200, -1000, 0}; turn = 240; break;
    }
    // Half a stroke: the ends lie at centre + l and centre - l. In case 1 the ray is about 1118
    // long, so the strokes span about 2236. Both strokes share these ends and differ only in their
    // drawn width, 40 to 49.
    const V3 l = rotate(anglesToMatrix({0, 0, turn}), ray);
    for (int i = 0; i < 2; ++i) {
        Frame::Joint j;
        j.kind = kLightningJoint;
        j.pos = {centre.x + l.x, centre.y + l.y, centre.z - 300};
        j.targetPos = {centre.x - l.x, centre.y - l.y, centre.z - 300};
        j.width = static_cast<float>(roll(random) % 10 + 40);
        frame.joints.push_back(j);
    }
    return result;
}

int ambientFx(int32_t map, V3 hero, int counter, const Random& random, Frame& frame) {
    if (map == 10) {
        const int result = skyFx(hero, counter, random, frame);
        if (roll(random) % 10 == 0) {
            const float x = hero.x + static_cast<float>(roll(random) % 5000 - 2500);
            const float y = hero.y + static_cast<float>(roll(random) % 5000 - 2500);
            frame.effects.push_back({kSkyFlash, 0, {x, y, hero.z - 1000}, {1, 1, 1}});
        }
        return result;
    }
    if (map >= 11 && map <= 17) {
        Particle flare;
        flare.type = kFlareParticle;
        flare.subType = 3;
        flare.pos.x = hero.x + static_cast<float>(roll(random) % 900 - 300);
        flare.pos.y = hero.y + static_cast<float>(roll(random) % 900 - 300);
        flare.pos.z = hero.z + static_cast<float>(roll(random) % 50 + 250);
        flare.scale = 0.19f;
        // The position is drawn before this test, so a step spends four numbers whether or not the
        // flare is kept.
        if ((roll(random) & 3) == 0) frame.particles.push_back(flare);
    }
    return 0;
}

// The count stays one higher after an inactive call or after a glow; an active call that shows
// nothing takes its increment back.
void skyObjectFx(int32_t type, int32_t index, V3 pos, V3 angle, int active, int& counter, const Random& random,
                 Frame& frame) {
    ++counter;
    if (!active) return;
    if (roll(random) % 10 != 0 || type < 0 || type > 5) {
        --counter;
        return;
    }
    Frame::Sprite glow;
    glow.id = kCloudGlow;
    glow.pos = pos;
    glow.size = 0.5f;
    for (float& c : glow.color) c = static_cast<float>(roll(random) % 10) * 0.02f;
    frame.sprites.push_back(glow);
    for (int i = 0; i < 2; ++i) {
        Frame::Joint j;
        j.kind = kObjectSparkJoint;
        j.sub = 6;
        j.pos = j.targetPos = pos;
        j.angle = angle;
        j.width = static_cast<float>(roll(random) % 20 + 10);
        j.source = index;
        frame.joints.push_back(j);
    }
}

int castleLightning(V3 hero, float heading, bool flag, int counter, int extra, const Random& random, Frame& frame) {
    // The draw comes before the counter test, so it is spent even when the counter is 0. A hit
    // with a counter returns at once, without lightning.
    if (roll(random) % 10 == 0 && counter != 0) return roll(random) % counter;
    if (flag || roll(random) % 10 != 0) return extra;
    Frame::Joint j;
    j.kind = kCastleLightningJoint;
    j.sub = 9;
    // Start and target are the same point, up to 400 units from the hero on each axis and 150
    // below his z.
    j.pos.x = hero.x + static_cast<float>(roll(random) % 800 - 400);
    j.pos.y = hero.y + static_cast<float>(roll(random) % 800 - 400);
    j.pos.z = hero.z - 150;
    j.targetPos = j.pos;
    j.angle = {0, 0, heading};
    j.width = static_cast<float>(roll(random) % 10 + 50);
    frame.joints.push_back(j);
    return extra;
}

std::string textureFile(int32_t id) {
    switch (id) {
        case 1474: return "Object9/sand01.jpg";
        case 1475: return "Object9/sand02.jpg";
        case 1526: return "Effect/smoke05.tga";
        case 1551: return "Effect/Flare.jpg";
        case 1571: return "Effect/cloudLight.jpg";
        default: return {};
    }
}

}  // namespace mapfx

}  // namespace ovira::gfx
