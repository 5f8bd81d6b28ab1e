// The world camera, the fixed camera of the character-select scene, and the
// screen and ground operations that decide which part of the window shows
// the world and which part of the ground can be seen.
#pragma once

#include "gfx/math/math3d.h"

namespace ovira::gfx {

struct Camera {
    V3 target{13000, 13400, 165};
    float yaw = -45;
    float pitch = 41;
    float distance = 1720;
    float fov = 30;
    float nearPlane = 100;
    float farPlane = 20000;
    // Explicit eye and angles instead of the orbit; also selects the world
    // viewport that leaves the bottom HUD bar free.
    bool freeMode = false;
    V3 freeEye{0, 0, 0};
    V3 freeAngles{-48.5f, 0, -45};

    V3 eye() const;
    M4 viewMatrix() const;
    // Perspective of the field of view, the aspect and the near and far
    // distances.
    M4 projection(float aspect) const;
    void axes(V3& forward, V3& right, V3& up) const;
    // World size of two pixels of a 1080-line view at `point`.
    float pixelSize(V3 point) const;
};

// x, y, width, height in window pixels, y from the bottom (GL convention).
struct WorldViewport {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const WorldViewport&) const = default;
};

// Cell coordinates of far left, far right, near right, near left: x0..x3
// then y0..y3.
struct GroundFrustum {
    float v[8] = {};
    float x(int i) const { return v[i]; }
    float y(int i) const { return v[4 + i]; }
};

struct ScreenFit {
    float scaleX = 1, scaleY = 1, offsetX = 0, offsetY = 0;
};

// The dark box of map 30 (x 16100..19000, y 18900..21700, limits included),
// where the view reaches further and the shell turns black fog on.
bool inDarkZone(float x, float y);

// False when the sphere lies wholly outside one of the six planes of the
// view-projection matrix; a plane whose normal is shorter than 1e-12 is not
// tested.
bool sphereInFrustum(const M4& viewProjection, V3 centre, float radius);

M4 selectSceneView();
M4 selectSceneViewProjection(float aspect);
float viewDistance(int map, float x, float y);
GroundFrustum groundFrustum(V3 target, int map, int viewWidth, int kind);
bool insideGroundFrustum(const GroundFrustum& f, float cellX, float cellY, float margin);
float frustumMargin(int map, int objectType);
WorldViewport worldViewport(int windowWidth, int windowHeight, int widthLimit, bool fullHeight);

// What a world frame of width x height pixels draws into and the aspect of
// its projection: with the free camera the world viewport of the view width
// (or, with fullWidthView, the whole width above the HUD bar's 48 of 480),
// else the whole frame. The renderer draws with it; the game's visibility
// tests take the same aspect.
struct FrameView {
    WorldViewport viewport;
    float aspect = 1.0f;
};
FrameView worldFrameView(int width, int height, bool freeMode, bool fullWidthView, int viewWidth);
ScreenFit loadingScreenFit(int windowWidth, int windowHeight, float bandTop, float bandBottom);

}  // namespace ovira::gfx
