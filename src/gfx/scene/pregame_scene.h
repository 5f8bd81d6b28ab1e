// The fixed props, figures, cameras and small motion rules of the two
// pre-game scenes: the login scene (logos, three ships, a flying companion
// and a few figures in a letterboxed band) and the character-select scene
// (a pulsing logo, the characters in their slots, glowing funnels around
// the selected one and rising smoke). Shared by the renderer, which draws
// the scenes, and the interface, which builds the figures' model records
// and places labels with the same cameras. Plain data and pure functions.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "gfx/math/math3d.h"

namespace ovira::gfx {

// One fixed prop of a pre-game scene: a classic model placed by position,
// yaw and scale and animated from the scene time.
struct SceneModel {
    const char* path = nullptr;  // model file (a program constant)
    int32_t id = 0;              // selects speed, scroll, brightness ramp, stretch and sparkles
    float x = 0, y = 0, z = 0;
    float yaw = 0;               // degrees about z
    float scale = 1;
    int32_t brightMesh = -1;     // drawn additively; -1 none
    float brightness = 1;        // grey light of the ordinary meshes
    const char* folder = nullptr;  // texture folder; null: the folder of path
};

// Where a drawn prop stood this frame: its matrix and its bones (empty when
// the model did not load), read by the figures that ride it.
struct SceneModelPose {
    M4 matrix;
    std::vector<M4> bones;
};

struct LoginFigure {
    int32_t classCode = 0;
    float x = 0, y = 0, z = 0;
    float yaw = 0;
    float scale = 1;
    float light = 1;
};

// A figure standing on a scene model, placed in that model's frame.
struct ShipCrewFigure {
    int32_t classCode = 0;
    int32_t sceneModel = 0;  // row of loginSceneModels
    int32_t bone = 0;
    float x = 0, y = 0, z = 0;
    float yaw = 0;
    float scale = 1;
    float light = 1;
};

// x, y (from the bottom, GL style), width, height in window pixels.
struct SceneBand {
    int32_t x = 0, y = 0, width = 0, height = 0;
    bool operator==(const SceneBand&) const = default;
};

// ---- login scene
std::span<const SceneModel> loginSceneModels();
std::span<const LoginFigure> loginSceneFigures();
std::span<const ShipCrewFigure> loginShipCrew();
// The flying companion's model, drawn after the nine props.
inline constexpr const char* kLoginCompanionModel = "Player/Helper01.bmd";
inline constexpr int32_t kLoginCompanionId = 921;
// The eye pulls back 100 units over the first 5.12 seconds.
V3 loginCameraEye(float t);
// The middle two thirds of the window height, full width.
SceneBand loginSceneBand(int width, int height);
// Animated rest-to-frame motion of a bone: animated x the rigid inverse of
// rest (rotation transposed, translation -R^T t).
M4 boneMotion(const M4& animated, const M4& rest);

// ---- scene-model rules
// aspect x 0.5 x 1.05 above an aspect of 2, else 1: the wide logo's stretch.
float bandWidthScale(float aspect);
// Id 162 fades in over 40 steps of 1/25 s (d x 0.002), then jumps to 1.5;
// every other id keeps `value`.
float sceneModelBrightness(int id, float t, float value);
// 0.70 .. 0.99 by r mod 30.
float sparkleScale(uint32_t r);
// Animation speed in keys per 1/25 s: the companion flaps faster.
float sceneModelSpeed(int id);

// ---- character-select scene
// Slot 0 at the origin; any other at (100 slot, 50 slot - 50, 0).
V3 selectSlotOffset(int slot);
// (slot - 1) x 15 degrees.
float selectSlotYaw(int slot);
float logoPulse(int64_t ms);
float magicCircleAngle(int64_t ms);
// The window position (pixels from the top-left corner) of a world point
// under the select camera; false when the point lies behind the eye.
bool selectSceneCamera(V3 point, int width, int height, float& x, float& y);

// One quad of a funnel ring: corners 0, 1 at the inner radius on the
// ground, 2, 3 at the outer radius on top; colour A for the bottom, B for
// the top.
struct RingQuad {
    std::array<V3, 4> corners;
    float uv[4][2] = {};
    float colourA[2] = {1, 1};
    float colourB[2] = {0, 0};
};
std::array<RingQuad, 12> magicCircleRing(V3 centre, float inner, float outer, float height, float angle);

struct SmokePuff {
    float x = 0, y = 0, z = 0;
    float rise = 0;      // units per step
    float size = 0;      // multiplier of the texture's pixel size
    float rotation = 0;  // degrees
    float alpha = 0;
    int32_t life = 0;    // steps left

    // Rises ever faster, drifts toward +x and +y, grows and fades; four draws.
    void step(uint32_t a, uint32_t b, uint32_t c, uint32_t d);
};
static_assert(sizeof(SmokePuff) == 32);

// Source 0 is the right chimney, source 1 the left; three draws.
SmokePuff newSmokePuff(int source, uint32_t a, uint32_t b, uint32_t c);

// One 0.04-second step of the select smoke: maybe two new puffs (one in
// three steps), then every puff steps and the spent ones go.
void stepSelectSmoke(std::vector<SmokePuff>& puffs, uint32_t& state);

}  // namespace ovira::gfx
