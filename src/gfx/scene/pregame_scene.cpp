/*
 * Supplies the fixed placings of the login scene and the small time and screen formulas of the
 * login and select scenes. The functions work from their arguments and keep no state of their own.
 * For the smoke, the caller owns both the puff list and the generator state, and stepSelectSmoke
 * adds, moves and removes puffs in one call per step.
 */
#include "gfx/scene/pregame_scene.h"

#include <algorithm>
#include <cmath>

#include "gfx/math/camera.h"
#include "gfx/math/scene_random.h"

namespace ovira::gfx {

namespace {

// A Logo02 row repeats the placing numbers of the Ship01 row above it, so the two must be changed
// together.
constexpr SceneModel kLoginSceneModels[] = {
    {"Logo/Logo01.bmd", 160, 0, -520, 0, 0, 0.044f, 1, 1.0f, nullptr},
    {"Object1/Ship01.bmd", 60, -700, 700, 0, 180, 0.8f, -1, 0.2f, nullptr},
    {"Logo/Logo02.bmd", 161, -700, 700, 0, 180, 0.8f, 0, 1.0f, nullptr},
    {"Object1/Ship01.bmd", 60, 400, 400, 0, 180, 0.8f, -1, 0.2f, nullptr},
    {"Logo/Logo02.bmd", 161, 400, 400, 0, 180, 0.8f, 0, 1.0f, nullptr},
    {"Object1/Ship01.bmd", 60, -200, -400, 0, 180, 0.8f, -1, 0.2f, nullptr},
    {"Logo/Logo02.bmd", 161, -200, -400, 0, 180, 0.8f, 0, 1.0f, nullptr},
    {"Logo/Logo03.bmd", 162, 0, -600, 480, 0, 0.6f, 1, 1.0f, nullptr},
    {"Logo/Logo04.bmd", 163, -110, 1600, 50, 0, 3.0f, 0, 0.5f, nullptr},
};

constexpr LoginFigure kLoginFigures[] = {
    {1, -200, -750, 250, 180, 0.6f, 0.3f},
    {0, -240, -770, 250, 180, 0.6f, 0.3f},
    {2, 400, 50, 250, 180, 0.6f, 0.3f},
};

constexpr ShipCrewFigure kShipCrew[] = {
    {4, 1, 0, -100, 400, 325, 170, 0.6f, 0.4f},
    {3, 1, 0, 90, 400, 325, 190, 0.6f, 0.4f},
};

float drawMod(uint32_t draw, uint32_t m) { return static_cast<float>(draw % m); }

}  // namespace

std::span<const SceneModel> loginSceneModels() { return kLoginSceneModels; }
std::span<const LoginFigure> loginSceneFigures() { return kLoginFigures; }
std::span<const ShipCrewFigure> loginShipCrew() { return kShipCrew; }

// The eye moves back from y -1000 to -1100 and stops there at t = 5.12; at 2.56 it is at -1050.
V3 loginCameraEye(float t) { return {0, -1000.0f - std::min(t * 25.0f / 128.0f, 1.0f) * 100.0f, 500}; }

SceneBand loginSceneBand(int width, int height) {
    const int w = width < 2 ? 1 : width;
    const int h = height < 2 ? 1 : height;
    return {0, h / 6, w, 2 * h / 3};
}

// Gives the motion from the rest pose to the animated one: animated times the inverse of rest. The
// inverse is built from the transposed rotation, with the translation turned through it and
// negated, which holds only for a rest matrix without scale. Equal poses give the identity.
M4 boneMotion(const M4& animated, const M4& rest) {
    M4 inverse;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) inverse[c * 4 + r] = rest[r * 4 + c];
    }
    const V3 t{rest[12], rest[13], rest[14]};
    const V3 back = -rotate(inverse, t);
    inverse[12] = back.x;
    inverse[13] = back.y;
    inverse[14] = back.z;
    return multiply(animated, inverse);
}

// The factor starts at about 1.05 just above an aspect of 2 and grows with it: 2.4 gives 1.26.
float bandWidthScale(float aspect) { return aspect > 2.0f ? aspect * 0.5f * 1.05f : 1.0f; }

// For id 162 value is ignored and t is counted in steps of 1/25: t = 1 gives 25 x 0.002 = 0.05,
// and from 1.6 on the result is 1.5.
float sceneModelBrightness(int id, float t, float value) {
    if (id != 162) return value;
    const float d = std::floor(t * 25.0f);
    return d < 40.0f ? d * 0.002f : 1.5f;
}

float sparkleScale(uint32_t r) { return static_cast<float>(r % 30 + 70) * 0.01f; }

float sceneModelSpeed(int id) { return id == kLoginCompanionId ? 0.5f : 0.16f; }

V3 selectSlotOffset(int slot) {
    // The first slot stands at the origin, in the middle of the funnels' stage.
    if (slot == 0) return {};
    // Slot 1 gives {100, 0, 0} and slot 2 {200, 50, 0}; slot 0 would land at y -50 by this
    // formula.
    return {100.0f * static_cast<float>(slot), 50.0f * static_cast<float>(slot) - 50.0f, 0};
}

float selectSlotYaw(int slot) { return static_cast<float>(slot - 1) * 15.0f; }

float logoPulse(int64_t ms) { return 0.9f + 0.2f * static_cast<float>(std::sin(static_cast<double>(ms) * 0.002)); }

// One turn takes 3600 ms, so 900 gives 90 degrees. The remainder of a negative time is negative in
// C++, hence the correction: -100 becomes 3500 and gives 350.
float magicCircleAngle(int64_t ms) {
    int64_t m = ms % 3600;
    if (m < 0) m += 3600;
    return static_cast<float>(m) * 0.1f;
}

bool selectSceneCamera(V3 point, int width, int height, float& x, float& y) {
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height < 2 ? 1 : height);
    const M4 vp = selectSceneViewProjection(w / h);
    const float cx = vp[0] * point.x + vp[4] * point.y + vp[8] * point.z + vp[12];
    const float cy = vp[1] * point.x + vp[5] * point.y + vp[9] * point.z + vp[13];
    const float cw = vp[3] * point.x + vp[7] * point.y + vp[11] * point.z + vp[15];
    // A point at or behind the eye has no usable screen position; x and y stay unwritten.
    if (cw <= 1e-4f) return false;
    x = (cx / cw * 0.5f + 0.5f) * w;
    y = (0.5f - cy / cw * 0.5f) * h;
    return true;
}

std::array<RingQuad, 12> magicCircleRing(V3 centre, float inner, float outer, float height, float angle) {
    std::array<RingQuad, 12> ring;
    for (int i = 0; i < 12; ++i) {
        // The end of one segment and the start of the next come from the same expression, so
        // neighbouring quads share their edge.
        const M4 from = anglesToMatrix({0, 0, 30.0f * static_cast<float>(i) + angle});
        const M4 to = anglesToMatrix({0, 0, 30.0f * static_cast<float>(i + 1) + angle});
        RingQuad& q = ring[static_cast<size_t>(i)];
        q.corners[0] = centre + rotate(from, {0, inner, 0});
        q.corners[1] = centre + rotate(to, {0, inner, 0});
        q.corners[2] = centre + rotate(to, {0, outer, height});
        q.corners[3] = centre + rotate(from, {0, outer, height});
        const float u0 = static_cast<float>(i) / 12.0f, u1 = static_cast<float>(i + 1) / 12.0f;
        const float uv[4][2] = {{u0, 1}, {u1, 1}, {u1, 0}, {u0, 0}};
        std::copy(&uv[0][0], &uv[0][0] + 8, &q.uv[0][0]);
    }
    return ring;
}

SmokePuff newSmokePuff(int source, uint32_t a, uint32_t b, uint32_t c) {
    SmokePuff p;
    p.x = source == 0 ? 220.0f : 100.0f;
    p.z = drawMod(a, 20) + (source == 0 ? 277.0f : 320.0f);
    p.size = (drawMod(b, 30) + 20.0f) * 0.001f;
    p.rotation = drawMod(c, 360);
    p.alpha = 1;
    p.life = 80;
    return p;
}

// life drops first, so the first step leaves alpha at 79 x 0.0125 = 0.9875. rise adds up over the
// steps, which makes the puff climb faster.
void SmokePuff::step(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    life -= 1;
    alpha = static_cast<float>(life) * 0.025f * 0.5f;
    rise += drawMod(a, 20) * 0.002f;
    z += rise;
    x += (drawMod(b, 100) - 20.0f) * 0.01f;
    y += (drawMod(c, 100) - 20.0f) * 0.01f;
    size += drawMod(d, 10) * 0.001f;
}

void stepSelectSmoke(std::vector<SmokePuff>& puffs, uint32_t& state) {
    if (sceneGenerator(state) % 3 == 0) {
        // The draws are taken first and handed over in reverse.
        for (int source = 0; source < 2; ++source) {
            // Separate locals fix the order of the draws, since C++ does not specify the order in
            // which call arguments are evaluated.
            const uint32_t c = sceneGenerator(state);
            const uint32_t b = sceneGenerator(state);
            const uint32_t a = sceneGenerator(state);
            puffs.push_back(newSmokePuff(source, a, b, c));
        }
    }
    // New puffs are stepped in the call that adds them, so a puff is removed in its 80th call.
    for (SmokePuff& p : puffs) {
        const uint32_t d1 = sceneGenerator(state);
        const uint32_t d2 = sceneGenerator(state);
        const uint32_t d3 = sceneGenerator(state);
        const uint32_t d4 = sceneGenerator(state);
        p.step(d1, d2, d3, d4);
    }
    std::erase_if(puffs, [](const SmokePuff& p) { return p.life < 1; });
}

}  // namespace ovira::gfx
