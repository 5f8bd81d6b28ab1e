/*
 * Turns camera settings into view and projection matrices, and works out what part of the window
 * and of the ground a view covers. Camera derives its matrices and axes from its fields at each
 * call and caches nothing, so fields may change at any time. groundFrustum builds a ground outline
 * in cells that insideGroundFrustum tests points against, with frustumMargin supplying the slack.
 * worldFrameView picks the drawing area, using worldViewport for the free camera.
 */
#include "gfx/math/camera.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ovira::gfx {

V3 Camera::eye() const {
    if (freeMode) return freeEye;
    float y = yaw * kDegToRad, p = pitch * kDegToRad;
    // Yaw and pitch give the direction from the target out to the eye, not the viewing direction.
    // The default values put the eye near (13918, 12482, 1293).
    return target + V3(std::cos(y) * std::cos(p), std::sin(y) * std::cos(p), std::sin(p)) * distance;
}

M4 Camera::viewMatrix() const {
    if (freeMode) return viewFromAngles(freeEye, freeAngles);
    return lookAt(eye(), target, V3(0, 0, 1));
}

M4 Camera::projection(float aspect) const { return perspective(fov, aspect, nearPlane, farPlane); }

void Camera::axes(V3& forward, V3& right, V3& up) const {
    M4 v = viewMatrix();
    // The rows of the view rotation are the camera's axes in world space. The third one points
    // backward in GL, hence the minus for forward.
    right = {v[0], v[4], v[8]};
    up = {v[1], v[5], v[9]};
    forward = -V3(v[2], v[6], v[10]);
}

float Camera::pixelSize(V3 point) const {
    // The view is 2 * distance * tan(fov / 2) high, and the factor 4 covers two pixels. With fov
    // 30 at distance 1720 this is about 1.7 units.
    return length(point - eye()) * 4.0f * std::tan(fov * 3.14159265358979f / 360.0f) / 1080.0f;
}

bool sphereInFrustum(const M4& m, V3 centre, float radius) {
    // Each plane is the fourth row plus or minus one of the first three.
    auto row = [&m](int r) { return std::array<float, 4>{m[r], m[4 + r], m[8 + r], m[12 + r]}; };
    const std::array<float, 4> w = row(3);
    for (int axis = 0; axis < 3; ++axis) {
        const std::array<float, 4> r = row(axis);
        for (float sign : {1.0f, -1.0f}) {
            const V3 normal(w[0] + sign * r[0], w[1] + sign * r[1], w[2] + sign * r[2]);
            const float d = w[3] + sign * r[3];
            const float len = length(normal);
            if (len < 1e-12f) continue;
            // The planes are not unit length, so the division makes the distance comparable with
            // radius. A sphere near a corner can pass all six tests while still being outside, so
            // true means "possibly visible".
            if ((dot(normal, centre) + d) / len < -radius) return false;
        }
    }
    return true;
}

M4 selectSceneView() { return viewFromAngles(V3(200, -800, 250), V3(-87, 0, -10)); }

M4 selectSceneViewProjection(float aspect) {
    // t runs from 0 at 4:3 to 1 at 16:9 and narrows the view by up to a tenth. k shrinks the
    // vertical extent on wide windows so that the width does not grow with the aspect. At 16:9 the
    // vertical field of view drops from 45 to about 31.2 degrees.
    float t = std::clamp((aspect - 1.3333334f) / 0.44444445f, 0.0f, 1.0f);
    float k = std::min(1.3333334f / std::max(aspect, 0.01f), 1.0f);
    float h = std::tan(0.3926991f) * (1.0f - 0.1f * t) * k;
    float fovDeg = 2.0f * std::atan(h) / kDegToRad;
    return multiply(perspective(fovDeg, aspect, 20.0f, 2800.0f), selectSceneView());
}

bool inDarkZone(float x, float y) { return x >= 16100 && x <= 19000 && y >= 18900 && y <= 21700; }

float viewDistance(int map, float x, float y) {
    if (inDarkZone(x, y)) return 3000;
    return map == 30 ? 2500 : 2000;
}

GroundFrustum groundFrustum(V3 target, int map, int viewWidth, int kind) {
    // 0.0015625 is 1/640, so s is 1 at a view width of 640.
    float s = viewWidth * 0.0015625f;
    float t = s + 0.1f;
    float c, d, e, f, g;
    if (map == 30) {
        bool wide = inDarkZone(target.x, target.y) && !(target.x >= 17100 && target.x <= 18300);
        if (wide) {
            c = 2250 * s; d = 540 * s; e = 969; f = 2397; g = 5100;
        } else {
            c = 1300 * s; d = 580 * s; e = 627; f = 1551; g = 3300;
        }
    } else {
        switch (kind) {
            case 1: c = 1200 * t; d = 540 * t; e = 513; f = 1269; g = 2700; break;
            case 2: c = 1300 * t; d = 540 * t; e = 570; f = 1410; g = 3000; break;
            case 3: c = 1500 * t; d = 580 * t; e = 627; f = 1551; g = 3300; break;
            case 4: c = 1600 * t; d = 660 * t; e = 646; f = 1598; g = 3400; break;
            default: c = 1190 * s; d = 540 * s; e = 456; f = 1128; g = 2400; break;
        }
    }
    // Distances run along the view with the target at 0: the default kind reaches 2400 - 1128 =
    // 1272 ahead and 672 behind. The 45 degree turn points the far side toward (-x, +y), the way a
    // camera at the default yaw of -45 looks.
    float far = g - f, near = e - f;
    M4 r = anglesToMatrix(V3(0, 0, 45));
    const float local[4][2] = {{-c, far}, {c, far}, {d, near}, {-d, near}};
    GroundFrustum out;
    for (int i = 0; i < 4; ++i) {
        V3 p = rotate(r, V3(local[i][0], local[i][1], 0));
        out.v[i] = (p.x + target.x) * 0.01f;
        out.v[4 + i] = (p.y + target.y) * 0.01f;
    }
    return out;
}

bool insideGroundFrustum(const GroundFrustum& fr, float x, float y, float margin) {
    static constexpr int kEdges[4][2] = {{3, 0}, {0, 1}, {1, 2}, {2, 3}};
    for (const auto& e : kEdges) {
        int j = e[0], i = e[1];
        // Positive on the inner side, given the corner order of GroundFrustum. The value is the
        // edge length times the distance to the edge, so a negative margin admits points slightly
        // outside, further out along short edges than along long ones.
        float cross = (fr.x(i) - x) * (fr.y(j) - y) - (fr.x(j) - x) * (fr.y(i) - y);
        if (margin >= cross) return false;
    }
    return true;
}

float frustumMargin(int map, int objectType) {
    if (map == 0 && objectType == 80) return -50;
    if (map == 10) return -40;
    return -30;
}

WorldViewport worldViewport(int windowWidth, int windowHeight, int widthLimit, bool fullHeight) {
    int w = std::max(windowWidth, 1), h = std::max(windowHeight, 1);
    float scale, vw;
    // Wider than 4:3 the height is fitted to 480 units, otherwise the width to 640. A 1920x1080
    // window has scale 2.25 and is 853.3 units wide; a limit of 640 gives 1440 pixels.
    if (3 * w > 4 * h) {
        scale = h / 480.0f;
        vw = w / scale;
    } else {
        scale = w / 640.0f;
        vw = 640;
    }
    WorldViewport v;
    if (vw > 640) {
        float limit = widthLimit > 0 && widthLimit < vw ? static_cast<float>(widthLimit) : vw;
        // A limit within one unit of the full width takes the whole window, so no sliver is left
        // at the side.
        if (limit + 1 > vw) {
            v.width = windowWidth;
        } else {
            v.width = std::min(static_cast<int>(std::lround(scale * limit)), windowWidth);
        }
    } else {
        int l = widthLimit > 0 ? std::min(widthLimit, 640) : 640;
        v.width = static_cast<int>(static_cast<long long>(windowWidth) * l / 640);
    }
    int lines = fullHeight ? 480 : 432;
    v.x = 0;
    v.height = static_cast<int>(static_cast<long long>(lines) * windowHeight / 480);
    // y counts from the bottom, so the lines left out (48 of 480) are freed there: at height 1080
    // the view is 972 high and starts at 108.
    v.y = windowHeight - v.height;
    return v;
}

FrameView worldFrameView(int width, int height, bool freeMode, bool fullWidthView, int viewWidth) {
    FrameView view;
    if (!freeMode) {
        view.viewport = {0, 0, width, height};
        view.aspect = static_cast<float>(width) / static_cast<float>(height < 2 ? 1 : height);
        return view;
    }
    if (fullWidthView) {
        // The bottom bar keeps 48 of its own units: a 480th of the height,
        // or on a window narrower than 4:3, where the bar is fitted to the
        // width, a 640th of the width.
        const int bar = std::min(height * 48 / 480, width * 48 / 640);
        view.viewport = {0, bar, width, height - bar};
    } else {
        view.viewport = worldViewport(width, height, viewWidth, false);
    }
    view.aspect = view.viewport.height < 1
                      ? 1.0f
                      : static_cast<float>(view.viewport.width) / static_cast<float>(view.viewport.height);
    return view;
}

ScreenFit loadingScreenFit(int width, int height, float bandTop, float bandBottom) {
    float w = static_cast<float>(std::max(width, 1)), h = static_cast<float>(std::max(height, 1));
    float sx = w / 640.0f, sy = h / 480.0f;
    // At 4:3 or narrower the picture is stretched to fill both axes, with no offset.
    if (4 * h >= 3 * w) return {sx, sy, 0, 0};
    bool band = bandTop < bandBottom;
    float k = sx;
    // One scale for both axes fills the width and lets the height overflow, unless the band would
    // not fit; then the scale shrinks and offsetX centres the picture.
    if (band) k = std::min(sx, h / (bandBottom - bandTop));
    ScreenFit fit{k, k, (w - 640 * k) / 2, 0};
    float m = (h - 480 * k) / 2;
    if (band) {
        float low = h - bandBottom * k, high = -bandTop * k;
        // Centres the picture, then shifts it just enough to keep the band visible. At 1920x1080
        // with band 200..460, k is 3 and the centred offset -180 becomes -300, which puts the
        // band's lower end exactly at 1080.
        fit.offsetY = m > low ? low : (m < high ? high : m);
    } else {
        fit.offsetY = m;
    }
    return fit;
}

}  // namespace ovira::gfx
