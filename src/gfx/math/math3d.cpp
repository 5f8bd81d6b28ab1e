/*
 * Builds and combines the matrices for cameras and models, and does the angle arithmetic for
 * turning things toward a goal. The builders fill column-major elements directly and are chained
 * with multiply, whose right operand acts first. On the angle side, facingAngle gives a heading,
 * turnAngle moves toward it by a bounded step, and turnToward and turnTowards choose the step or
 * the goal for it. All functions are free of shared state; turnTowards alone changes an argument.
 */
#include "gfx/math/math3d.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace ovira::gfx {

V3 normalize(V3 v) {
    float len = length(v);
    if (len <= 0.0f) return {};
    return v * (1.0f / len);
}

V3 normalized(V3 v) {
    const float len = length(v);
    if (len <= 1e-12f) return {0, 0, 1};
    return v * (1.0f / len);
}

M4 multiply(const M4& a, const M4& b) {
    M4 r = M4::zero();
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a[k * 4 + row] * b[c * 4 + k];
            r[c * 4 + row] = s;
        }
    }
    return r;
}

M4 perspective(float fovYDeg, float aspect, float nearPlane, float farPlane) {
    // fovYDeg * pi / 360 is half the angle in radians. Elements 10 and 14 map the near plane to -1
    // and the far plane to 1 after division by w, which element 11 sets to -z. With planes 100 and
    // 20000, z = -100 gives clip z -100 and w 100, so -1.
    float f = 1.0f / std::tan(fovYDeg * 3.14159265358979f / 360.0f);
    M4 r = M4::zero();
    r[0] = f / aspect;
    r[5] = f;
    r[10] = (farPlane + nearPlane) / (nearPlane - farPlane);
    r[11] = -1;
    r[14] = 2 * farPlane * nearPlane / (nearPlane - farPlane);
    return r;
}

M4 lookAt(V3 eye, V3 target, V3 up) {
    V3 f = target - eye;
    float fl = length(f);
    f = fl > 1e-12f ? f * (1.0f / fl) : V3(0, 0, 1);
    V3 s = cross(f, up);
    float sl = length(s);
    // The cross product shortens as the view nears the up direction, so s needs scaling; u does
    // not, being the product of two perpendicular unit vectors.
    s = sl > 1e-12f ? s * (1.0f / sl) : V3(0, 0, 1);
    V3 u = cross(s, f);
    M4 r;
    r[0] = s.x; r[4] = s.y; r[8] = s.z;
    r[1] = u.x; r[5] = u.y; r[9] = u.z;
    r[2] = -f.x; r[6] = -f.y; r[10] = -f.z;
    r[3] = r[7] = r[11] = 0;
    // Minus the eye's coordinates along the three axes, so the eye itself lands at the origin.
    r[12] = -dot(s, eye);
    r[13] = -dot(u, eye);
    r[14] = dot(f, eye);
    r[15] = 1;
    return r;
}

namespace {

// This and the two builders below start from the identity and overwrite just the four elements of
// their plane. A positive angle turns counter-clockwise seen from the axis tip: rotX(90) takes +y
// to +z.
M4 rotX(float deg) {
    float a = deg * kDegToRad, c = std::cos(a), s = std::sin(a);
    M4 r;
    r[5] = c; r[6] = s; r[9] = -s; r[10] = c;
    return r;
}

M4 rotY(float deg) {
    float a = deg * kDegToRad, c = std::cos(a), s = std::sin(a);
    M4 r;
    r[0] = c; r[2] = -s; r[8] = s; r[10] = c;
    return r;
}

M4 rotZ(float deg) {
    float a = deg * kDegToRad, c = std::cos(a), s = std::sin(a);
    M4 r;
    r[0] = c; r[1] = s; r[4] = -s; r[5] = c;
    return r;
}

}  // namespace

M4 viewFromAngles(V3 eye, V3 a) {
    // The eye is moved to the origin first, so the turns pivot about it. Angles of zero look
    // straight down; x = -90 looks level along +y with +z up.
    return multiply(multiply(multiply(rotY(a.y), rotX(a.x)), rotZ(a.z)), translation(-eye));
}

M4 scaleMatrix(float s) {
    M4 r = M4::zero();
    r[0] = r[5] = r[10] = s;
    r[15] = 1;
    return r;
}

M4 translation(V3 t) {
    M4 r;
    r[12] = t.x;
    r[13] = t.y;
    r[14] = t.z;
    return r;
}

M4 headingMatrix(V3 position, float headingDeg, float scale) {
    return multiply(multiply(translation(position), rotZ(headingDeg)), scaleMatrix(scale));
}

M4 inverse4(const M4& m) {
    // Cofactors of the column-major matrix, two rows of 2x2 minors at a time.
    const float* a = m.m;
    M4 r;
    float* o = r.m;
    // Each cofactor is written straight to its transposed place, so dividing by the determinant
    // completes the inverse.
    o[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    o[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    o[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    o[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    o[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    o[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    o[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    o[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    o[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    o[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    o[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    o[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    o[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    o[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    o[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    o[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // The first column times the first row of the cofactors already computed gives the determinant
    // without further minors.
    const float det = a[0] * o[0] + a[1] * o[4] + a[2] * o[8] + a[3] * o[12];
    if (det == 0.0f) return M4{};
    const float inv = 1.0f / det;
    for (float& v : r.m) v *= inv;
    return r;
}

V3 rotate(const M4& m, V3 v) {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

V3 transformPoint(const M4& m, V3 p) { return rotate(m, p) + V3(m[12], m[13], m[14]); }

// The two halves of the circle are handled separately so that the arc through 0 can be tested
// without negative angles. From 350 toward 20 with step 15, the upward move passes 360 and gives
// 5; the next call is exactly one step away and gives 20. step must not be negative, and the
// result may be 360 when the target is.
float turnAngle(float angle, float target, float step) {
    if (angle < 0) angle += 360;
    if (target < 0) target += 360;
    if (angle >= 180) {
        if (target >= angle - 180 && target < angle - step) return angle - step;
        if (angle + step >= 360) {
            if (target >= angle - 180) return target;
            return target < angle + step - 360 ? target : angle + step - 360;
        }
        return target < angle - 180 || target >= angle + step ? angle + step : target;
    }
    if (target >= angle + step && target < angle + 180) return angle + step;
    if (angle - step < 0) {
        if (target < angle + 180) return target;
        return target >= angle - step + 360 ? target : angle - step + 360;
    }
    return target >= angle + 180 || target < angle - step ? angle - step : target;
}

// Heading 0 faces -y, matching facingAngle: a z angle of 90 puts the point at +x.
V3 pointAhead(V3 anglesDeg, float distance) { return rotate(anglesToMatrix(anglesDeg), {0, -distance, 0}); }

float turnToward(float current, float target) {
    float c = current < 0 ? current + 360 : current;
    float t = target < 0 ? target + 360 : target;
    float d = std::fabs(t - c);
    // A gap over 180 is the long way round: 350 to 20 differs by 330, so the arc is 30, the step 6
    // and the result 356. As the step shrinks with the gap, repeated calls slow down near the
    // target.
    if (d > 180) d = 360 - d;
    return turnAngle(current, target, d * 0.2f);
}

float facingAngle(float x0, float y0, float x1, float y1) {
    const float dx = x1 - x0, dy = y1 - y0;
    // Tested first because the slope below divides by dx. Two equal points also end here and give
    // 180.
    if (std::fabs(dx) < 0.0001f) return dy < 0 ? 0.0f : 180.0f;
    if (std::fabs(dy) < 0.0001f) return dx < 0 ? 270.0f : 90.0f;
    // atan of the slope gives -90..90 about +x; a quarter turn moves the
    // zero to -y, and the left half plane lies half a turn further.
    const float angle = std::atan(dy / dx) / kDegToRad + 90.0f;
    // For dx = -1, dy = 1 the slope gives 45, and the half turn makes it 225, between +y (180) and
    // -x (270).
    return dx < 0 ? angle + 180.0f : angle;
}

float turnTowards(V3 from, V3& angle, V3 to, float step) {
    const float heading = facingAngle(from.x, from.y, to.x, to.y);
    const float flat = std::sqrt((to.x - from.x) * (to.x - from.x) + (to.y - from.y) * (to.y - from.y));
    // The climb seen side-on: height along the first axis, the flat
    // distance along the second, so a goal straight ahead gives no pitch.
    const float pitch = 360.0f - facingAngle(from.z, flat, to.z, 0);
    angle.z = turnAngle(angle.z, heading, step);
    angle.x = turnAngle(angle.x, pitch, step);
    return length(to - from);
}

int32_t chebyshevDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // Widening one operand makes the subtraction itself 64-bit; the largest gap, 4294967295, fits
    // and is then cut to INT32_MAX. Tiles (3, 4) and (10, 6) are max(7, 2) = 7 apart.
    const int64_t dx = std::abs(int64_t{x1} - x2), dy = std::abs(int64_t{y1} - y2);
    return static_cast<int32_t>(std::min<int64_t>(std::max(dx, dy), INT32_MAX));
}

}  // namespace ovira::gfx
