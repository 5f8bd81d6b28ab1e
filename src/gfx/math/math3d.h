// Vectors and column-major 4x4 matrices of the renderer, the world code and
// the game, with the matrix builders every model, effect and camera uses.
// World space is right-handed with Z up; angles are degrees at every
// interface; element (row r, column c) of an M4 is at index c * 4 + r.
#pragma once

#include <cmath>
#include <cstdint>

namespace ovira::gfx {

// Degrees to radians, in single precision like every caller expects.
inline constexpr float kDegToRad = 0.017453292f;

struct V3 {
    float x = 0, y = 0, z = 0;

    constexpr V3() = default;
    constexpr V3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    constexpr V3 operator+(V3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr V3 operator-(V3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr V3 operator-() const { return {-x, -y, -z}; }
    constexpr V3 operator*(float s) const { return {x * s, y * s, z * s}; }
    V3& operator+=(V3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    V3& operator-=(V3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    V3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr bool operator==(const V3&) const = default;
};

inline constexpr V3 operator*(float s, V3 v) { return v * s; }
inline constexpr float dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline constexpr V3 cross(V3 a, V3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float length(V3 v) { return std::sqrt(dot(v, v)); }
// Unit vector; a vector of length 0 stays zero.
V3 normalize(V3 v);
// Unit vector; a vector of length at most 1e-12 gives (0, 0, 1), so a ray
// built from it always has a direction.
V3 normalized(V3 v);

struct M4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& operator[](int i) { return m[i]; }
    float operator[](int i) const { return m[i]; }
    const float* data() const { return m; }
    bool operator==(const M4&) const = default;

    static M4 identity() { return M4{}; }
    static M4 zero() {
        M4 r;
        for (float& v : r.m) v = 0;
        return r;
    }
};

// Rz(z) * Ry(y) * Rx(x): X is applied first, then Y, then Z. Inline: a
// map's objects build thousands at load, and a copy out of a call's frame
// stalls on reading back what was just written a float at a time.
inline M4 anglesToMatrix(V3 a) {
    float ax = a.x * kDegToRad, ay = a.y * kDegToRad, az = a.z * kDegToRad;
    float cx = std::cos(ax), sx = std::sin(ax);
    float cy = std::cos(ay), sy = std::sin(ay);
    float cz = std::cos(az), sz = std::sin(az);
    M4 r = M4::zero();
    r[0] = cy * cz;
    r[1] = cy * sz;
    r[2] = -sy;
    r[4] = sx * sy * cz - cx * sz;
    r[5] = sx * sy * sz + cx * cz;
    r[6] = sx * cy;
    r[8] = cx * sy * cz + sx * sz;
    r[9] = cx * sy * sz - sx * cz;
    r[10] = cx * cy;
    r[15] = 1;
    return r;
}
// a * b: in a chain the rightmost matrix acts first.
M4 multiply(const M4& a, const M4& b);
// OpenGL clip conventions; element 15 stays 0.
M4 perspective(float fovYDeg, float aspect, float nearPlane, float farPlane);
M4 lookAt(V3 eye, V3 target, V3 up);
// Ry(y) * Rx(x) * Rz(z) * translation(-eye).
M4 viewFromAngles(V3 eye, V3 anglesDeg);
M4 scaleMatrix(float s);
M4 translation(V3 t);
// translation(position) * Rz(heading) * scaleMatrix(scale).
M4 headingMatrix(V3 position, float headingDeg, float scale);
// The full 4x4 inverse through cofactors; the identity when the
// determinant is exactly 0.
M4 inverse4(const M4& m);
// The 3x3 part of m times v.
V3 rotate(const M4& m, V3 v);
// The 3x3 part times p plus the translation; no projective division.
V3 transformPoint(const M4& m, V3 p);

// Moves `angle` by `step` degrees toward `target` along the shorter arc,
// answering the target once it is within the step; a target exactly
// opposite is approached downward. Angles below 0 are brought into 0..360
// by adding 360 once.
float turnAngle(float angle, float target, float step);
// The point `distance` ahead of something turned by these angles: (0,
// -distance, 0) through their rotation.
V3 pointAhead(V3 anglesDeg, float distance);
// One fifth of the way along the shorter arc, never past the target.
float turnToward(float current, float target);

// The heading in degrees from (x0, y0) toward (x1, y1): 0 toward -y, 90
// toward +x, 180 toward +y, 270 toward -x; a difference below 0.0001 on
// one axis gives the exact axis value.
float facingAngle(float x0, float y0, float x1, float y1);

// Turns angle's heading (z) toward the direction from `from` to `to` in x
// and y and its pitch (x) toward the climb to it, each by at most step
// degrees along the shorter arc; y is left alone. Answers the distance
// from `from` to `to`.
float turnTowards(V3 from, V3& angle, V3 to, float step);

// How many tile steps apart two tiles are when a step may go diagonally:
// max(|x1 - x2|, |y1 - y2|). Computed wide, so no pair of coordinates
// overflows; a distance past the int32 range reads as its maximum.
int32_t chebyshevDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

}  // namespace ovira::gfx
