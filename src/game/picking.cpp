/*
 * Turns mouse positions into world rays and world points into window pixels, and tests rays
 * against boxes. projectToScreen and mouseRay both take the drawing area from viewRect, so a
 * projected point and the ray through its pixel use the same rectangle. The boxes from
 * actorPickBox and objectPickBox are relative, so they must be moved to the object's position
 * before rayHitsBox gets them. Nothing here keeps state between calls.
 */
#include "game/picking.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ovira::client {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kMinClipW = 0.001f;

// The part of the window the world is drawn in: x offset, width and height
// (the view is always at the top of the window).
struct ViewRect {
    float x0 = 0;
    float width = 0;
    float height = 0;
};

// Outside freeMode the world fills the whole window from x 0; in freeMode only the rectangle from
// worldViewport counts.
ViewRect viewRect(const gfx::Camera& camera, int width, int height, int viewWidth) {
    if (!camera.freeMode) return {0, static_cast<float>(width), static_cast<float>(height)};
    const gfx::WorldViewport v = gfx::worldViewport(width, height, viewWidth, false);
    return {static_cast<float>(v.x), static_cast<float>(v.width), static_cast<float>(v.height)};
}

bool anyOf(int32_t value, std::initializer_list<int32_t> list) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

bool projectToScreen(const gfx::Camera& camera, gfx::V3 point, int width, int height, float& x, float& y,
                     int viewWidth) {
    const ViewRect r = viewRect(camera, width, height, viewWidth);
    const float aspect = r.height <= 0 ? 1.0f : r.width / r.height;
    const gfx::M4 m = gfx::multiply(camera.projection(aspect), camera.viewMatrix());
    const float cx = m[0] * point.x + m[4] * point.y + m[8] * point.z + m[12];
    const float cy = m[1] * point.x + m[5] * point.y + m[9] * point.z + m[13];
    const float cw = m[3] * point.x + m[7] * point.y + m[11] * point.z + m[15];
    // Dividing by a w near zero or below would blow up or mirror the point, so such points are
    // refused and x and y keep their old values.
    if (cw <= kMinClipW) return false;
    x = (cx / cw * 0.5f + 0.5f) * r.width + r.x0;
    y = (1.0f - (cy / cw * 0.5f + 0.5f)) * r.height;
    return true;
}

void mouseRay(const gfx::Camera& camera, float mouseX, float mouseY, int width, int height, gfx::V3& origin,
              gfx::V3& direction, int viewWidth) {
    origin = camera.eye();
    gfx::V3 forward, right, up;
    camera.axes(forward, right, up);
    const ViewRect r = viewRect(camera, width, height, viewWidth);
    // fov is the full vertical angle in degrees, so pi / 360 gives half of it in radians: 90
    // degrees makes h 1.
    const float h = std::tan(camera.fov * kPi / 360.0f);
    const float rectH = r.height < 2 ? 1.0f : r.height;
    const float rectW = r.width < 2 ? 1.0f : r.width;
    const float aspect = r.height < 1 ? 1.0f : r.width / r.height;
    const float v = (1.0f - mouseY / rectH * 2.0f) * h;
    const float u = ((mouseX - r.x0) / rectW * 2.0f - 1.0f) * h * aspect;
    direction = gfx::normalized(forward + right * u + up * v);
}

bool rayHitsBox(gfx::V3 origin, gfx::V3 direction, const PickBox& box, float limit) {
    // Starting at 0 drops boxes behind the origin and lets a ray that begins inside a box hit it.
    float tNear = 0, tFar = limit;
    const float o[3] = {origin.x, origin.y, origin.z};
    const float d[3] = {direction.x, direction.y, direction.z};
    const float lo[3] = {box.min.x, box.min.y, box.min.z};
    const float hi[3] = {box.max.x, box.max.y, box.max.z};
    for (int axis = 0; axis < 3; ++axis) {
        // A ray parallel to a slab has no usable quotient; it can only hit when its origin lies
        // between the two faces.
        if (std::fabs(d[axis]) < 1e-9f) {
            if (o[axis] < lo[axis] || o[axis] > hi[axis]) return false;
            continue;
        }
        float t1 = (lo[axis] - o[axis]) / d[axis];
        float t2 = (hi[axis] - o[axis]) / d[axis];
        if (t1 > t2) std::swap(t1, t2);
        tNear = std::max(tNear, t1);
        tFar = std::min(tFar, t2);
        // For a box from 10 to 20 on a unit x ray from 0, t runs 10..20; a limit of 5 leaves 10 >
        // 5, a miss.
        if (tNear > tFar) return false;
    }
    return true;
}

PickBox actorPickBox(int32_t body, int32_t monsterIndex) {
    PickBox b{{-60, -60, 0}, {50, 50, 150}};
    if (anyOf(body, {321, 325, 328, 336, 338, 339})) {
        b.max.z = 80;
    } else if (anyOf(body, {330, 350, 358, 361, 363})) {
        b.max = {70, 70, 250};
    } else if (body == 356) {
        b.max.x = b.max.y = 100;
    } else if (body == 379) {
        b = {{-90, -50, 0}, {90, 50, 200}};
    } else if (body == 380) {
        b = {{-120, -120, 0}, {100, 100, 300}};
    } else if (anyOf(body, {389, 390, 391, 497})) {
        b.max = {40, 40, 120};
    } else if (body == 392) {
        b = {{-140, -140, 0}, {140, 140, 300}};
    } else if (body == 485) {
        b = {{-200, -50, -100}, {200, 50, 100}};
    }
    // Runs after the body choice and replaces only the upper corner, so the lower corner still
    // comes from the body.
    if (monsterIndex == 37) b.max = {200, 150, 280};
    return b;
}

PickBox objectPickBox(int32_t map, int32_t type) {
    PickBox b{{-40, -40, 0}, {40, 40, 80}};
    // Type numbers are read per map: type 60 is 160 high on maps 0 and 1 but keeps 80 on map 2.
    if (map == 0 && (type == 0 || type == 1)) {
        b = {{-150, -150, 0}, {150, 150, 500}};
    } else if ((map == 0 && type == 133) || ((map == 0 || map == 1) && type == 60) || (map == 2 && type == 91)) {
        b.max.z = 160;
    }
    return b;
}

}  // namespace ovira::client
