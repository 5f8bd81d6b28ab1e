// The fading ribbons that follow a swung weapon. The actor tick asks the
// style of an actor's pose, samples a base and a tip point on its weapon
// bones and adds them to the trail list; the game step ages every trail once;
// the scene filling turns the live trails into textured quads. A fixed list of
// 100 slots, which the game ends with the loaded map.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gfx/effects/body_rules.h"
#include "gfx/math/math3d.h"
#include "gfx/scene/scene_frame.h"

namespace ovira::gfx {

inline constexpr size_t kTrailSlots = 100;
inline constexpr int32_t kTrailPoints = 30;

// What the style is asked about an actor's pose.
struct TrailQuery {
    int32_t model = -1;         // 497 the player body, else monster number + 318; -1 none
    int32_t monsterIndex = -1;  // -1 for players
    int32_t action = 0;         // only the low byte counts
    float frame = 0;
    std::array<int32_t, 2> weaponModels{-1, -1};  // right, left: item index + 505, -1 none
    std::array<int32_t, 2> weaponValues{};        // their levels; only the low byte counts
};

// Whether and how a pose leaves a trail.
struct TrailStyle {
    bool draw = false;
    std::array<int32_t, 2> ends{0, 0};  // which weapon bone (0 or 1) carries the base and the tip
    int32_t kind = 0;                   // texture kind (trailTexture)
    V3 colour{1, 1, 1};
    V3 baseOffset;  // in the base bone's frame
    V3 tipOffset;   // in the tip bone's frame
    bool sampled = false;  // ten samples over the last step instead of one
};

TrailStyle trailStyle(const TrailQuery& q);
// The texture of a trail kind; empty for kind 4 and kinds outside 0..6.
std::string trailTexture(int32_t kind);
// Centripetal Catmull-Rom between p1 and p2 at t in 0..1.
V3 catmullRom(V3 p0, V3 p1, V3 p2, V3 p3, float t);

struct WeaponTrail {
    bool live = false;
    int32_t kind = 0;
    int32_t life = 0;   // steps before the trail starts to die; never refreshed
    int32_t owner = 0;  // actor id
    int32_t count = 0;  // valid points, at most 29; below 0 while life remains and no samples come
    V3 colour{1, 1, 1};
    std::array<V3, kTrailPoints> base{};  // index 0 is the newest
    std::array<V3, kTrailPoints> tip{};
    int32_t tag = 0;
    bool perStep = false;  // sampled once per step
    bool fresh = false;    // a sample came since the last tick
};

// A nonzero highlight draws the owner's trail darkening and unfaded.
using TrailHighlightFn = std::function<int32_t(int32_t owner)>;
// A start and an end colour for the owner's trail of a base colour; false
// keeps the trail's own colour.
using TrailGradientFn = std::function<bool(int32_t owner, V3 base, V3& start, V3& end)>;

class WeaponTrailList {
public:
    std::vector<WeaponTrail> slots = std::vector<WeaponTrail>(kTrailSlots);

    // A sample at the head of the owner's trail (tag 0 or less matches any),
    // or a new trail; the slot, or -1 when no slot is free.
    int add(int32_t owner, V3 base, V3 tip, V3 colour, int32_t kind, bool shortLife, int32_t tag);
    // Ages every live trail by one step. A trail sampled once per step that
    // got its sample keeps its newest two points, so it shows while the
    // weapon moves.
    void tick();
    int liveCount() const;
    // One quad batch per drawable trail, faded along its length.
    void collectDraws(const TrailHighlightFn& highlight, std::vector<QuadBatchDraw>& out) const;
    // The same with each segment cut into up to six pieces along a curve,
    // and the colours a gradient gives.
    void collectSmoothDraws(const TrailHighlightFn& highlight, const TrailGradientFn& gradient,
                            std::vector<QuadBatchDraw>& out) const;
};

}  // namespace ovira::gfx
