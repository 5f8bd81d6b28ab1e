// Between the screen and the world: where a world point lands in the
// window, the ray under a mouse position, and the boxes a pick ray is tested
// against. Pure functions of a camera; the game decides what is picked.
#pragma once

#include <cstdint>

#include "gfx/math/camera.h"
#include "gfx/math/math3d.h"

namespace ovira::client {

inline constexpr int32_t kPickNothing = 0;
inline constexpr int32_t kPickTile = 1;
inline constexpr int32_t kPickActor = 2;
inline constexpr int32_t kPickGroundItem = 3;
inline constexpr int32_t kPickObject = 4;

struct PickTarget {
    int32_t kind = kPickNothing;
    int32_t tileX = 0, tileY = 0;
    int32_t id = 0;  // actor id, ground-item id or placed-object index

    friend bool operator==(const PickTarget&, const PickTarget&) = default;
};

// Minimum and maximum corners, relative to what the box is placed on.
struct PickBox {
    gfx::V3 min;
    gfx::V3 max;
};

// Window pixels, y downwards. In fixed-eye mode the world is drawn in the
// world viewport of the window (viewWidth is the 640-unit width of the 3-D
// view), and the answer is placed in it. False when the point lies at or
// behind 0.001 in front of the eye.
bool projectToScreen(const gfx::Camera& camera, gfx::V3 point, int width, int height, float& x, float& y,
                     int viewWidth = 640);
// The ray from the eye through the mouse position (window pixels).
void mouseRay(const gfx::Camera& camera, float mouseX, float mouseY, int width, int height, gfx::V3& origin,
              gfx::V3& direction, int viewWidth = 640);
// Slab test of the ray over the parameter range 0..limit against a box
// already placed in the world.
bool rayHitsBox(gfx::V3 origin, gfx::V3 direction, const PickBox& box, float limit);
// The box an actor is picked by, from its body (497 the player body) and its
// monster number.
PickBox actorPickBox(int32_t body, int32_t monsterIndex);
// The box a usable placed object is picked by.
PickBox objectPickBox(int32_t map, int32_t type);

}  // namespace ovira::client
