// The joints as the frame shows them: one ribbon batch per joint with one or
// two quads per tail segment, coloured and scrolled by the joint's kind, and
// a few flares along some of them.
#include <algorithm>
#include <cmath>
#include <string>

#include "gfx/effects/effect_textures.h"
#include "gfx/effects/joint_list.h"
#include "gfx/scene/scene_frame.h"

namespace ovira::gfx::effects {

namespace {

constexpr int32_t kMaxDrawnSegments = 49;
constexpr const char* kJointFlare = "Effect/flareBlue.jpg";

bool isLightning(const Joint& j) { return j.kind == 1556 || j.kind == 1557; }
bool isStreak(const Joint& j) { return j.kind == 1580 && j.sub >= 0 && j.sub <= 4; }

float ratio(float a, float b) { return b != 0 ? a / b : 0.0f; }

// The colour of segment i before clamping; `ok` and `hz` are the target's
// height check.
V3 segmentColour(const Joint& j, int32_t i, bool ok, float hz) {
    const V3 c = j.color;
    const float fi = static_cast<float>(i);
    const float segments = static_cast<float>(j.segments);
    const float maxPoints = static_cast<float>(j.maxPoints);
    switch (j.kind) {
        case 268:
            if (j.sub == 0 || j.sub == 4) {
                if (!ok) return {1, 1, 1};
                const float x = (j.points[size_t(i)].corner[0].z - (hz + 50.0f)) * 0.01f;
                return x > 0 ? c - V3{x, x, x} : c;
            }
            if (j.sub == 1 || j.sub == 2) return c * (static_cast<float>(std::min(j.life, 20)) * 0.05f);
            return c;
        case 1522:
            return j.sub == 0 ? c * (static_cast<float>(std::min(j.life, 20)) * 0.1f) : c;
        case 1564:
            if (j.sub == 0) {
                const float v = ratio(maxPoints - fi, maxPoints) * 2.0f * c.x;
                return {v, v, v};
            }
            if (j.sub == 1) return c * (2.0f * (1.0f - ratio(segments - fi, segments)));
            return c;
        default:
            break;
    }
    if (isSparkleFollower(j) && ok) {
        // Dimmer by the fade factor with each segment from the head on.
        return c * std::pow(kSparkleFade, fi + 1.0f) - V3{0.01f * fi, 0.01f * fi, 0.01f * fi};
    }
    if (isStreak(j)) return c * (2.0f * ratio(segments - fi - 1.0f, maxPoints));
    return c;
}

V3 clamped(V3 c) { return {std::clamp(c.x, 0.0f, 1.0f), std::clamp(c.y, 0.0f, 1.0f), std::clamp(c.z, 0.0f, 1.0f)}; }

// The u of cross-sections i and i + 1 on both sides of a joint at `ms`.
struct SegmentUv {
    float side0[2];
    float side1[2];
};

SegmentUv segmentUv(const Joint& j, int32_t i, int64_t ms) {
    float l = static_cast<float>(ms % 1000) * 0.001f;
    const int32_t m = j.maxPoints - 1;
    const float d = static_cast<float>(j.segments - i);
    float u0, u1;
    if (j.tileUv) {
        u0 = 0.0625f * d;
        u1 = 0.0625f * (d - 1.0f);
    } else {
        u0 = ratio(d, static_cast<float>(m));
        u1 = ratio(d - 1.0f, static_cast<float>(m));
    }
    if (isLightning(j)) {
        u0 = 2.0f * u0 - l;
        u1 = 2.0f * u1 - l;
    }
    if (isStreak(j)) {
        const float half = static_cast<float>(m / 2);
        u0 = ratio(d, half) - l;
        u1 = ratio(d - 1.0f, half) - l;
    }
    if (j.tileUv) {
        l *= 2.0f;
        u0 = 2.0f * u0 - l;
        u1 = 2.0f * u1 - l;
    }
    if (j.uvMode == 2) {
        u0 = 1.0f - u0;
        u1 = 1.0f - u1;
    }
    SegmentUv out{{u0, u1}, {u0, u1}};
    if (isLightning(j)) {
        out.side1[0] += 2.0f * l;
        out.side1[1] += 2.0f * l;
    }
    return out;
}

// The quad through corners a and b of cross-sections i and i + 1, with the
// v of the first corner's edge and of the second's.
QuadBatchDraw::Quad ribbon(const Joint& j, int32_t i, size_t a, size_t b, const float u[2], float va, float vb,
                           V3 colour) {
    const JointPoint& p = j.points[size_t(i)];
    const JointPoint& q = j.points[size_t(i + 1)];
    QuadBatchDraw::Quad out;
    out.corners[0] = p.corner[a];
    out.corners[1] = p.corner[b];
    out.corners[2] = q.corner[b];
    out.corners[3] = q.corner[a];
    const float uv[4][2] = {{u[0], va}, {u[0], vb}, {u[1], vb}, {u[1], va}};
    for (int c = 0; c < 4; ++c) {
        out.uv[c][0] = uv[c][0];
        out.uv[c][1] = uv[c][1];
    }
    out.colorA[0] = colour.x;
    out.colorA[1] = colour.y;
    out.colorA[2] = colour.z;
    return out;
}

// The cross-sections a frame draws the segments of a joint from: none
// when it draws nothing, at most 49.
int32_t drawnSpan(const Joint& j) {
    if (!j.live || j.segments < 1 || j.faces == 0 || jointTexture(j.texture).empty()) return 0;
    return std::min(j.segments, kMaxDrawnSegments);
}

// Segments of the span left out: the head segment of 1522's sub-type 0 and
// the last of a sparkle follower.
bool leftOut(const Joint& j, int32_t i, int32_t span) {
    return (j.kind == 1522 && j.sub == 0 && i == 0) || (isSparkleFollower(j) && i == span - 1);
}

SpriteDraw jointFlare(const Joint& j, int32_t i, V3 colour) {
    const JointPoint& p = j.points[size_t(i)];
    SpriteDraw s;
    s.texture = kJointFlare;
    s.position = (p.corner[0] + p.corner[1] + p.corner[2] + p.corner[3]) * 0.25f;
    s.size = (j.kind == 1561 && j.sub == 9) ? 0.5f : 0.7f;
    s.colour[0] = colour.x;
    s.colour[1] = colour.y;
    s.colour[2] = colour.z;
    return s;
}

}  // namespace

bool isSparkleFollower(const Joint& j) { return j.kind == 1561 && (j.sub == 9 || j.sub == 10); }

int32_t drawnSegments(const Joint& j) {
    const int32_t span = drawnSpan(j);
    int32_t drawn = 0;
    for (int32_t i = 0; i < span; ++i) drawn += leftOut(j, i, span) ? 0 : 1;
    return drawn;
}

void JointList::collectDraws(int64_t ms, const std::function<bool(int32_t actorId, float& z)>& actorHeight,
                             SceneFrame& frame) const {
    for (const Joint& j : slots) {
        const int32_t n = drawnSpan(j);
        if (n == 0) continue;
        QuadBatchDraw batch;
        batch.texture = jointTexture(j.texture);
        batch.blendKind = j.blendMode;
        batch.depthTest = !(j.kind == 1561 && j.sub == 8);
        float hz = 0;
        const bool ok = j.target >= 0 && actorHeight && actorHeight(j.target, hz);
        if (!ok) hz = 0;
        for (int32_t i = 0; i < n; ++i) {
            if (leftOut(j, i, n)) continue;
            const V3 c = clamped(segmentColour(j, i, ok, hz));
            const bool flare = (j.kind == 268 && (j.sub == 0 || j.sub == 4) && i == j.segments / 2) ||
                               (isSparkleFollower(j) && ok);
            if (flare) frame.sprites.push_back(jointFlare(j, i, c));
            const SegmentUv uv = segmentUv(j, i, ms);
            if (j.kind == 1564 && j.sub == 0) {
                batch.quads.push_back(ribbon(j, i, 0, 1, uv.side0, 0, 1, c));
                continue;
            }
            const float a = j.uvMode == 1 ? 1.0f : 0.0f;
            const float b = 1.0f - a;
            if (j.faces & 1) batch.quads.push_back(ribbon(j, i, 2, 3, uv.side0, b, a, c));
            if (j.faces & 2) batch.quads.push_back(ribbon(j, i, 0, 1, uv.side1, a, b, c));
        }
        if (!batch.quads.empty()) frame.trails.push_back(std::move(batch));
    }
}

}  // namespace ovira::gfx::effects
