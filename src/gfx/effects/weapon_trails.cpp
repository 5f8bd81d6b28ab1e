/*
 * Picks the look of a weapon's trail, stores its recent points and turns them into textured quads.
 * trailStyle matches body, action and weapon against row tables and yields a kind and colour of
 * the sort WeaponTrailList::add takes. The slots are the shared state: add puts the newest base
 * and tip at index 0, tick ages them, and the two collect methods only read them, skipping trails
 * with fewer than two points. The plain one joins the points directly, the smooth one cuts long
 * segments along a curve.
 */
#include "gfx/effects/weapon_trails.h"

#include <algorithm>
#include <cmath>

namespace ovira::gfx {

namespace {

constexpr V3 kRedTrail{1.0f, 0.2f, 0.2f};
constexpr V3 kVioletTrail{0.3f, 0.2f, 1.0f};

bool within(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// A row of the style tables: the actions it takes, its kind and its points.
struct TrailRow {
    // matched says a row exists for the body or item, actionOk that the action belongs to it;
    // trailStyle draws only when both hold.
    bool matched = false;
    bool actionOk = false;
    int32_t kind = 0;
    int32_t baseSelector = 0, tipSelector = 0;
    float baseY = -20, tipY = -120;
    bool violet = false;
};

TrailRow playerRow(int32_t action, int32_t item) {
    TrailRow r;
    r.matched = true;
    r.actionOk = true;
    // The action tests come first and win over the item ranges: item 510 in action 58 draws with
    // kind 2, though its own range does not list that action.
    if (action == 76 || action == 90 || action == 91) {
        r.kind = 2;
    } else if (within(action, 57, 59)) {
        r.kind = (item == 519 || item == 526 || item == 536) ? 1 : 2;
    } else if (action == 60) {
        r.kind = item == 574 ? 1 : 2;
    } else if (within(item, 505, 536)) {
        r.actionOk = within(action, 35, 41) || action == 99;
        r.kind = item == 522 ? 6 : (action == 41 || action == 99) ? 1 : 0;
    } else if (item == 540 || within(item, 542, 600)) {
        // Actions 57 to 60 were taken above, so of this range only 56 can still pass here.
        r.actionOk = within(action, 56, 60);
        r.kind = 2;
    } else if (item == 611) {
        // Item 611 also lies in 601 to 632 and has to be tested first; it keeps kind 0 and the
        // base at -20, even in action 45.
        r.actionOk = within(action, 42, 45);
    } else if (within(item, 601, 632)) {
        r.actionOk = within(action, 42, 45);
        r.kind = action == 45 ? 1 : 0;
        r.baseY = -100;
    } else {
        r.matched = false;
    }
    return r;
}

TrailRow otherRow(const TrailQuery& q, int32_t action) {
    TrailRow r;
    r.matched = true;
    const bool swing = action == 3 || action == 4;
    r.actionOk = swing;
    // Tested before the model, so these three indices get kind 6 whichever model they come with.
    if (q.monsterIndex == 71 || q.monsterIndex == 74 || q.monsterIndex == 301) {
        r.kind = 6;
    } else if (q.model == 385) {
        r.actionOk = action == 3;
        r.kind = 2;
        // Base and tip hang from different ends here (selectors 0 and 1), instead of being two
        // offsets from the same one.
        r.tipSelector = 1;
        r.baseY = 0;
        r.tipY = -20;
    } else if (q.model == 386) {
        r.baseY = 0;
        r.tipY = -200;
        r.violet = true;
    } else if (q.model == 388) {
        r.violet = true;
    } else if (within(q.weaponModels[0], 505, 536)) {
        // a player drawn with another body
    } else {
        r.matched = false;
    }
    return r;
}

V3 levelColour(int32_t level) {
    if (level >= 7) return {1.0f, 0.6f, 0.2f};
    if (level >= 5) return {0.2f, 0.4f, 1.0f};
    if (level >= 3) return kRedTrail;
    return {0.8f, 0.8f, 0.8f};
}

// Fraction of the trail's colour left k points from the head.
float fadeAt(float k, int32_t count, bool highlighted) {
    // k may be fractional. With a count of 4 the head keeps 1.0 and point 3 keeps 0.25. The count
    // must not be 0, which the collect methods ensure by skipping counts of 1 and below.
    return highlighted ? 1.0f : (static_cast<float>(count) - k) / static_cast<float>(count);
}

// The batch a trail draws into; false when its kind has no texture.
bool startBatch(const WeaponTrail& t, int32_t highlight, QuadBatchDraw& batch) {
    batch.texture = trailTexture(t.kind);
    if (batch.texture.empty()) return false;
    // Kind 1 is left for unhighlighted trails of kinds 0 to 3; a highlight or a higher kind takes
    // 3.
    batch.blendKind = (highlight != 0 || t.kind > 3) ? 3 : 1;
    batch.depthTest = true;
    return true;
}

void setColours(QuadBatchDraw::Quad& q, V3 head, V3 tail) {
    const float h[3] = {head.x, head.y, head.z};
    const float t[3] = {tail.x, tail.y, tail.z};
    std::copy(h, h + 3, q.colorA);
    std::copy(t, t + 3, q.colorB);
    q.useColorB = true;
}

QuadBatchDraw::Quad trailQuad(V3 base0, V3 tip0, V3 tip1, V3 base1, float uHead, float uTail) {
    QuadBatchDraw::Quad q;
    // The corners run round the quad, so v is 1 along the base edge and 0 along the tip edge,
    // while u runs from head to tail.
    q.corners[0] = base0;
    q.corners[1] = tip0;
    q.corners[2] = tip1;
    q.corners[3] = base1;
    const float uv[4][2] = {{uHead, 1}, {uHead, 0}, {uTail, 0}, {uTail, 1}};
    for (int c = 0; c < 4; ++c) {
        q.uv[c][0] = uv[c][0];
        q.uv[c][1] = uv[c][1];
    }
    return q;
}

// Moves the first n points one place towards the tail.
void shiftPoints(WeaponTrail& t, int32_t n) {
    // Runs from the tail down so that each point is copied before it is overwritten; upwards,
    // point 0 would spread over the whole trail. Point 0 itself stays in place.
    for (int32_t k = std::min(n, kTrailPoints - 1); k >= 1; --k) {
        t.base[size_t(k)] = t.base[size_t(k - 1)];
        t.tip[size_t(k)] = t.tip[size_t(k - 1)];
    }
}

// Gives x at u = a and y at u = b. The two must differ, which is why catmullRom keeps its knots
// apart.
V3 blendOver(V3 x, V3 y, float a, float b, float u) { return x * ((b - u) / (b - a)) + y * ((u - a) / (b - a)); }

}  // namespace

TrailStyle trailStyle(const TrailQuery& q) {
    TrailStyle s;
    // Only the low byte counts: 0x0126 is action 38.
    const int32_t action = q.action & 0xFF;
    if (q.frame < 3.0f && action != 99) return s;
    const bool player = q.model == kPlayerBody;
    // For a player body in actions 37 and 38 the second hand supplies the item, the level and both
    // ends of the trail.
    const size_t hand = player && (action == 37 || action == 38) ? 1 : 0;
    const int32_t item = q.weaponModels[hand];
    const int32_t level = q.weaponValues[hand] & 0xFF;
    TrailRow row;
    if (player) {
        row = playerRow(action, item);
        row.baseSelector = row.tipSelector = static_cast<int32_t>(hand);
    } else {
        row = otherRow(q, action);
    }
    if (!row.matched || !row.actionOk) return s;
    s.draw = true;
    s.kind = row.kind;
    s.ends = {row.baseSelector, row.tipSelector};
    s.baseOffset = {0, row.baseY, 0};
    s.tipOffset = {0, row.tipY, 0};
    // The order decides: these items are red whatever their row says, violet rows come next, and
    // any other non-zero kind is white, so the level only colours kind 0.
    if (item == 518 || item == 575 || item == 610) {
        s.colour = kRedTrail;
    } else if (row.violet) {
        s.colour = kVioletTrail;
    } else if (row.kind != 0) {
        s.colour = {1, 1, 1};
    } else {
        s.colour = levelColour(level);
    }
    // The defaults are opposite: a player's trail is sampled unless its item is listed, another
    // body's only if its model is.
    if (player) {
        s.sampled = !(item == 508 || item == 511 || item == 514 || item == 516 || item == 605);
    } else {
        s.sampled = q.model == 385 || q.model == 386 || q.model == 388;
    }
    return s;
}

std::string trailTexture(int32_t kind) {
    switch (kind) {
        case 0: return "Effect/rastro_lamina.jpg";
        case 1: return "Effect/rastro_giro.jpg";
        case 2: return "Effect/rastro_arco.jpg";
        case 3: return "Effect/rastro_fino.jpg";
        case 5: return "Effect/rastro_sombra.jpg";
        case 6: return "Effect/bab2.jpg";
        default: return {};
    }
}

V3 catmullRom(V3 p0, V3 p1, V3 p2, V3 p3, float t) {
    const float d12 = std::sqrt(length(p2 - p1));
    // Points this close would put t1 and t2 almost together, and the blends below divide by their
    // distance.
    if (d12 < 0.0001f) return p1 + (p2 - p1) * t;
    const float t0 = 0;
    // Knots are spaced by the square root of the distance, as in a centripetal Catmull-Rom curve:
    // gaps of 4, 9 and 4 put them at 0, 2, 5 and 7. The floor covers a neighbour that repeats an
    // inner point, as happens at the ends of a trail.
    const float t1 = std::max(std::sqrt(length(p1 - p0)), 0.0001f);
    const float t2 = t1 + d12;
    const float t3 = t2 + std::max(std::sqrt(length(p3 - p2)), 0.0001f);
    const float u = t1 + (t2 - t1) * t;
    const V3 a1 = blendOver(p0, p1, t0, t1, u);
    const V3 a2 = blendOver(p1, p2, t1, t2, u);
    const V3 a3 = blendOver(p2, p3, t2, t3, u);
    const V3 b1 = blendOver(a1, a2, t0, t2, u);
    const V3 b2 = blendOver(a2, a3, t1, t3, u);
    return blendOver(b1, b2, t1, t2, u);
}

int WeaponTrailList::add(int32_t owner, V3 base, V3 tip, V3 colour, int32_t kind, bool shortLife, int32_t tag) {
    for (size_t i = 0; i < slots.size(); ++i) {
        WeaponTrail& t = slots[i];
        // A tag of 0 or below takes the owner's first live trail whatever its tag; a positive one
        // must match, so one owner can hold several trails.
        if (!t.live || t.owner != owner || (tag > 0 && t.tag != tag)) continue;
        t.kind = kind;
        t.colour = colour;
        // Makes room before the new head is written: with a count of 3, points 0 to 2 move to 1 to
        // 3. The life is not renewed.
        shiftPoints(t, std::min(t.count, kTrailPoints - 1));
        t.base[0] = base;
        t.tip[0] = tip;
        t.count = std::min(t.count + 1, kTrailPoints - 1);
        t.perStep = !shortLife;
        t.fresh = true;
        return static_cast<int>(i);
    }
    for (size_t i = 0; i < slots.size(); ++i) {
        WeaponTrail& t = slots[i];
        if (t.live) continue;
        t = WeaponTrail{};
        t.live = true;
        t.kind = kind;
        t.life = shortLife ? 15 : 30;
        t.owner = owner;
        t.tag = tag;
        t.colour = colour;
        t.base[0] = base;
        t.tip[0] = tip;
        t.count = 1;
        t.perStep = !shortLife;
        t.fresh = true;
        return static_cast<int>(i);
    }
    // With every slot live the sample is dropped; no running trail gives way to it.
    return -1;
}

void WeaponTrailList::tick() {
    for (WeaponTrail& t : slots) {
        if (!t.live) continue;
        // Read before fresh is cleared, so a step without a new sample ages the trail normally. A
        // held trail still spends life but is not freed while samples keep coming.
        const bool held = t.perStep && t.fresh;
        t.fresh = false;
        t.life -= 1;
        if (held) {
            // One sample a step would lose its only segment in the same
            // step's ageing; it keeps the newest two points instead.
            t.count = std::min(t.count, 2);
            continue;
        }
        t.count -= 1;
        // The count has already dropped, and the head stays while its copy moves on: points A, B,
        // C, D become A, A, B.
        shiftPoints(t, std::min(t.count, kTrailPoints - 1));
        // Once its life is over, an ageing trail loses two points a step, and its slot is freed
        // when none are left.
        if (t.life <= 0) {
            t.count -= 1;
            if (t.count <= 0) t.live = false;
        }
    }
}

int WeaponTrailList::liveCount() const {
    return static_cast<int>(std::count_if(slots.begin(), slots.end(), [](const WeaponTrail& t) { return t.live; }));
}

void WeaponTrailList::collectDraws(const TrailHighlightFn& highlight, std::vector<QuadBatchDraw>& out) const {
    for (const WeaponTrail& t : slots) {
        if (!t.live || t.count <= 1) continue;
        const int32_t h = highlight ? highlight(t.owner) : 0;
        QuadBatchDraw batch;
        if (!startBatch(t, h, batch)) continue;
        const float n = static_cast<float>(t.count);
        // A count of 4 gives three quads, with u running from 0 to 0.75; an unhighlighted trail's
        // fade is 1 - u at each point.
        for (int32_t i = 1; i < std::min(t.count, kTrailPoints); ++i) {
            const size_t a = size_t(i - 1), b = size_t(i);
            QuadBatchDraw::Quad q = trailQuad(t.base[a], t.tip[a], t.tip[b], t.base[b], float(i - 1) / n, float(i) / n);
            setColours(q, t.colour * fadeAt(float(i - 1), t.count, h != 0), t.colour * fadeAt(float(i), t.count, h != 0));
            batch.quads.push_back(q);
        }
        out.push_back(std::move(batch));
    }
}

void WeaponTrailList::collectSmoothDraws(const TrailHighlightFn& highlight, const TrailGradientFn& gradient,
                                         std::vector<QuadBatchDraw>& out) const {
    for (const WeaponTrail& t : slots) {
        if (!t.live || t.count <= 1) continue;
        const int32_t h = highlight ? highlight(t.owner) : 0;
        QuadBatchDraw batch;
        if (!startBatch(t, h, batch)) continue;
        V3 start = t.colour, end = t.colour;
        // The gradient is asked only for unhighlighted trails of kinds 0 to 3. If it is absent or
        // returns false, the trail's own colour is used; the fade applies either way.
        const bool graded = batch.blendKind == 1 && gradient && gradient(t.owner, t.colour, start, end);
        const float n = static_cast<float>(t.count);
        const int32_t last = std::min(t.count, kTrailPoints) - 1;
        for (int32_t s = 0; s < last; ++s) {
            const size_t a = size_t(s), b = size_t(s + 1);
            const float d = std::max(length(t.base[b] - t.base[a]), length(t.tip[b] - t.tip[a]));
            // One piece for every 12 units begun on the longer edge, up to 6: 30 units give 3, 100
            // give 6. Points that did not move give 0, which becomes 1 so that the divisions by m
            // hold.
            int32_t m = std::min(static_cast<int32_t>(std::ceil(d / 12.0f)), 6);
            if (m < 2) m = 1;
            // At either end the end point stands in for the neighbour it lacks: the first segment
            // of a three-point trail is curved through points 0, 0, 1 and 2.
            const size_t before = size_t(std::max(s - 1, 0));
            const size_t after = size_t(std::min(s + 2, t.count - 1));
            V3 prevBase = t.base[a], prevTip = t.tip[a];
            for (int32_t j = 1; j <= m; ++j) {
                const float f = float(j) / float(m);
                V3 nextBase = t.base[b], nextTip = t.tip[b];
                // The last piece ends on the stored point, not a computed one, so it meets the
                // next segment, which starts there, without a gap.
                if (j < m) {
                    nextBase = catmullRom(t.base[before], t.base[a], t.base[b], t.base[after], f);
                    nextTip = catmullRom(t.tip[before], t.tip[a], t.tip[b], t.tip[after], f);
                }
                // Positions are counted in points, with fractions: the second of four pieces in
                // segment 2 runs from 2.25 to 2.5, which keeps u and the fade even across the
                // cuts.
                const float k0 = float(s) + float(j - 1) / float(m);
                const float k1 = float(s) + f;
                const float u0 = k0 / n, u1 = k1 / n;
                QuadBatchDraw::Quad q = trailQuad(prevBase, prevTip, nextTip, nextBase, u0, u1);
                const V3 c0 = graded ? start + (end - start) * u0 : t.colour;
                const V3 c1 = graded ? start + (end - start) * u1 : t.colour;
                setColours(q, c0 * fadeAt(k0, t.count, h != 0), c1 * fadeAt(k1, t.count, h != 0));
                batch.quads.push_back(q);
                prevBase = nextBase;
                prevTip = nextTip;
            }
        }
        out.push_back(std::move(batch));
    }
}

}  // namespace ovira::gfx
