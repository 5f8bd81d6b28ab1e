/*
 * Answers questions of look from plain numbers: model, map, level, time and cursor go in, and a
 * light, tint, angle, scale or key comes out. Special models are picked out by number, either in
 * short tests or in ordered tables where the first matching row wins. The ground item functions
 * build on groundItemPose, which gives the drop its resting height and the falling item its base
 * angles. State lives with the caller: followCamera carries distance and raise from one step to
 * the next, and actorLight may scale the light it is handed.
 */
#include "gfx/scene/scene_rules.h"

#include <algorithm>
#include <cmath>

#include "gfx/world/map_rules.h"
#include "plataforma/ascii.h"

namespace ovira::gfx {

namespace {

// The first row must stay first: actorTintOffset reads it by index for high kill levels, and its
// -1 keeps the search by kind from matching it.
constexpr TintOffsetRow kTintRows[] = {
    {-1, {-0.4f, -0.4f, -0.4f}},  // pkLevel > 5, whatever the kind
    {0, {0.2f, 0.2f, 0.2f}},
    {1, {-0.4f, -0.4f, -0.4f}},
    {2, {0.2f, -0.6f, -0.6f}},
    {3, {1.5f, 1.5f, 1.5f}},
    {4, {0.3f, 0.2f, -0.5f}},
};

}  // namespace

const std::span<const TintOffsetRow> kTintOffsetRows{kTintRows};

V3 flareTint(uint32_t hash) {
    // The remainder gives 70..99, so a hash of 45 gives 0.85 and the tint (0.425, 0.68, 0.51).
    const float x = static_cast<float>(hash % 30 + 70) * 0.01f;
    return {0.5f * x, 0.8f * x, 0.6f * x};
}

V3 actorLight(int model, V3& light, V3 base, bool full, double ms) {
    if (model == 374) return {0.6f, 0.6f, 0.6f};
    if (model == 228) {
        // The sine is moved from -1..1 to 0..1, so the grey swings between black and full light
        // about every 2.1 seconds.
        const float grey = (static_cast<float>(std::sin(ms * 0.003)) + 1.0f) * 0.5f;
        return {grey, grey, grey};
    }
    // This changes the caller's vector, so passing the same one again without `full` dims it a
    // second time. The fixed-light models return earlier and leave it untouched.
    if (!full) light *= 0.1f;
    return base + light;
}

// Must name the same models that return early from actorLight.
bool hasFixedLight(int model) { return model == 374 || model == 228; }

// A kill level above 5 wins over the kind. A kind without a row, negative ones included, gets a
// zero offset.
V3 actorTintOffset(int fxKind, int pkLevel) {
    if (pkLevel > 5) return kTintRows[0].offset;
    for (const TintOffsetRow& row : kTintRows) {
        if (row.fxKind >= 0 && row.fxKind == fxKind) return row.offset;
    }
    return {};
}

float modelShiftY(int model) {
    if (model == 380) return 60;
    if (model == 379) return 120;
    return 0;
}

int turnBoneOf(int model) {
    if (model == 351) return 6;
    if (model == 353) return 20;
    return -1;
}

float previewPulse(int64_t ms, bool selected) {
    if (selected) return 1.0f;
    // The sine term runs from 0.7 to 1.1 and is then halved; one pulse takes about 3.1 seconds.
    return static_cast<float>((std::sin(static_cast<double>(ms) * 0.002) * 0.2 + 0.9) * 0.5);
}

std::string itemIconKey(const ItemIconRequest& r) {
    std::string key = r.modelPath + "|" + std::to_string(r.modelId) + "|" + std::to_string(r.width) + "|" +
                      std::to_string(r.height);
    // A plain request such as "a.bmd", 5, 40, 40 gives "a.bmd|5|40|40", so requests that differ
    // only in level or in the excellent and ancient flags share one key. With pathModelId 7 and no
    // glow it becomes "a.bmd|5|40|40|-1|0|0|0|0|7".
    if (r.glowModel >= 0 || r.hovered || r.pathModelId >= 0) {
        key += "|" + std::to_string(r.glowModel) + "|" + std::to_string(r.level);
        for (bool flag : {r.excellent, r.ancient, r.hovered}) key += flag ? "|1" : "|0";
    }
    if (r.pathModelId >= 0) key += "|" + std::to_string(r.pathModelId);
    return key;
}

std::string nextMonsterModelPath(std::string_view path) {
    constexpr std::string_view kPrefix = "monster/monster";
    constexpr std::string_view kSuffix = ".bmd";
    // The length test must come before the cut below: the sizes are unsigned, and a shorter path
    // would make the subtraction wrap. It also guarantees at least one character between prefix
    // and suffix.
    if (path.size() < kPrefix.size() + 1 + kSuffix.size()) return {};
    const std::string lower = ovira::toLower(path);
    const std::string_view view = lower;
    const std::string_view digits = view.substr(kPrefix.size(), view.size() - kPrefix.size() - kSuffix.size());
    if (!view.starts_with(kPrefix) || !view.ends_with(kSuffix) || digits.size() > 3) return {};
    int n = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return {};
        n = n * 10 + (c - '0');
    }
    const int next = n + 1;
    // Numbers below ten are padded to two digits and other leading zeros are lost: 7 and 007 both
    // give 08, and 09 gives 10. 999 gives 1000, which this function would refuse as input.
    return (next < 10 ? "Monster/Monster0" : "Monster/Monster") + std::to_string(next) + ".bmd";
}

}  // namespace ovira::gfx

namespace ovira::client {

using gfx::IdRange;
using gfx::ids;
using gfx::V3;

namespace {

constexpr float kKeep = kKeepAngle;

// Step 4 of the pose: the first range that holds sets the angles and ends.
constexpr GroundPoseRow kPoseRanges[] = {
    {ids({{505, 568}}), {60, kKeep, kKeep}, 0},
    {ids({{641, 649}, {651, 664}}), {90, 0, kKeep}, 0},
    {ids({{569, 696}}), {0, 270, kKeep}, 0},
    {ids({{697, 728}}), {kKeep, 270, 225}, 0},
    {ids({{761, 856}}), {270, kKeep, kKeep}, 0},
    {ids({{889, 920}}), {270, kKeep, 45}, 0},
};

// Step 5: single models.
constexpr GroundPoseRow kPoseModels[] = {
    {ids({937, 938}), {-45, -5, 18}, 0.48f},
    {ids({939}), {165, -168, 198}, 0.48f},
    {ids({951}), {-45, 0, 45}, 0.5f},
    {ids({1073}), {kKeep, kKeep, 45}, 0.5f},
    {ids({970, 1061, 1062, 1088}), {90, kKeep, kKeep}, 0},
    {ids({971}), {270, kKeep, 270}, 0},
    {ids({972, 974}), {270, kKeep, 90}, 0},
    {ids({976}), {kKeep, 45, 45}, 0},
    {ids({935, 973, {977, 979}, {1064, 1066}, 1074}), {kKeep, kKeep, 45}, 0},
    {ids({982}), {90, kKeep, 70}, 0},
    {ids({1067}), {kKeep, kKeep, kKeep}, 0.2f},
    {ids({1068}), {115, 75, 8}, 0.4f},
    {ids({1069}), {160, -183, 198}, 0.38f},
    {ids({1070}), {160, -183, 198}, 0.54f},
};

// Exact comparison works because the rows hold the very same constant. A row scale of 0 keeps the
// scale the pose already has.
void applyPoseRow(const GroundPoseRow& row, GroundItemPose& pose) {
    if (row.angles.x != kKeep) pose.angles.x = row.angles.x;
    if (row.angles.y != kKeep) pose.angles.y = row.angles.y;
    if (row.angles.z != kKeep) pose.angles.z = row.angles.z;
    if (row.scale > 0) pose.scale = row.scale;
}

bool isCastleMap(int map) { return map >= 18 && map <= 23; }

// sin and cos of -45 degrees, the fixed heading of the follow camera.
const float kFollowSin = std::sin(-45.0f * gfx::kDegToRad);
const float kFollowCos = std::cos(-45.0f * gfx::kDegToRad);
// How far the follow camera's eye moves forward over a raising cell.
constexpr int32_t kFollowRaiseTop = 210;

}  // namespace

// Row order matters where ranges overlap: model 645 lies in both 641..649 and 569..696 and takes
// the earlier row, while 650 falls through to the later one.
const std::span<const GroundPoseRow> kGroundPoseRanges{kPoseRanges};
const std::span<const GroundPoseRow> kGroundPoseModels{kPoseModels};
const gfx::IdRanges kShadowlessMonsters = ids({22, 25, 42, 59, 63, {100, 110}, 152, 242});
const gfx::IdRanges kEventTintedMonsters =
    ids({{86, 89}, {92, 95}, {115, 118}, {121, 124}, {127, 130}, {138, 143}});

ActorTint actorTint(V3 colour, int pkLevel, int map, int monsterType) {
    if (pkLevel >= 6) return {{1.0f, 0.1f, 0.1f}, true};
    if (map >= 10 && map <= 17 && kEventTintedMonsters.contains(monsterType)) {
        // Integer division makes steps of three maps: 10 and 11 give 0 and keep the colour, 12..14
        // give a red of 0.5, and 15..17 give 1.0.
        const int k = (map - 9) / 3;
        if (k > 0) return {{0.5f * static_cast<float>(k), 0.1f, 0.1f}, true};
    }
    return {colour, false};
}

void headTurn(float cursorAngle, float facing, float cursorY, bool enabled, float& yaw, float& pitch) {
    // A NaN or infinite input (a cursor outside any window, a facing a bad
    // frame left) turns the head nowhere rather than to NaN.
    if (!enabled || !std::isfinite(cursorAngle) || !std::isfinite(facing) || !std::isfinite(cursorY)) {
        yaw = 0;
        pitch = 0;
        return;
    }
    // Whole degrees in double precision: a wild angle must not overflow an
    // integer on its way through the remainder.
    double e = std::fmod(std::trunc(static_cast<double>(cursorAngle) + static_cast<double>(facing)) + 315.0, 360.0);
    // Here 180 means straight ahead, so the clamp allows 60 degrees to either side. The half turn
    // added next makes straight ahead 0: angles summing to 200 give 155 here and a yaw of 335,
    // which is 25 degrees short of a full turn.
    e = std::clamp(e, 120.0, 240.0);
    yaw = static_cast<float>(std::fmod(e + 180.0, 360.0));
    // Cursor height 180 looks level; 0 gives 9 degrees and 480 gives -15. The pitch is not
    // clamped.
    pitch = (180.0f - cursorY) * 0.05f;
}

FocusOutline focusOutline(int model, bool npc, int map, float actorScale, float baseScale) {
    FocusOutline out;
    const auto set = [&out](V3 first, float firstScale, V3 second, float secondScale) {
        out.shells[0] = {first, firstScale};
        out.shells[1] = {second, secondScale};
    };
    // Model 497 is settled first, and for it a castle map outranks the npc colours.
    if (model == 497) {
        if (isCastleMap(map)) {
            set({0.1f, 0.03f, 0}, baseScale, {0.1f, 0.03f, 0}, baseScale - 0.02f);
        } else if (npc) {
            set({0.02f, 0.1f, 0}, baseScale, {0.16f, 0.7f, 0}, baseScale - 0.02f);
        } else {
            set({0.1f, 0.03f, 0}, baseScale, {0.7f, 0.2f, 0}, baseScale - 0.02f);
        }
        return out;
    }
    if (npc && !isCastleMap(map)) {
        set({0.02f, 0.1f, 0}, baseScale, {0.16f, 0.7f, 0}, std::max(1.01f, baseScale - 0.12f));
        return out;
    }
    float first = baseScale;
    float second = std::max(1.01f, baseScale - 0.04f);
    // Only the exact value 1.2f asks for a shell fitted to the actor. The extra size is divided by
    // the actor's scale, so a scale of 2 gives 1.05 and 1.02; a scale of 0 counts as 1 to avoid
    // dividing by zero.
    if (baseScale == 1.2f) {
        const float s = actorScale == 0.0f ? 1.0f : actorScale;
        first = model == 351 ? 1.2f : 1.0f + 0.1f / s;
        second = model == 351 ? 1.08f : 1.0f + 0.04f / s;
    }
    set({0.1f, 0.01f, 0}, first, {0.7f, 0.07f, 0}, second);
    return out;
}

bool monsterCastsShadow(int map, float alpha, int monsterType, int model) {
    if (alpha < 0.3f || !gfx::mapHasShadows(map) || kShadowlessMonsters.contains(monsterType)) return false;
    // These are the two models that modelShiftY moves from their position.
    return model != 379 && model != 380;
}

bool playerCastsShadow(int map, float alpha, int mount, bool safeZone) {
    if (alpha < 0.5f || !gfx::mapHasShadows(map)) return false;
    // Mounts 418 and 419 cost the player the shadow only outside a safe zone.
    return !((mount == 418 || mount == 419) && !safeZone);
}

// Order matters: scales by model come first, so a later row with scale 0 keeps them. Model 974
// gets 0.5 here, then only its angles (270, 0, 90) from its row.
GroundItemPose groundItemPose(int model) {
    GroundItemPose pose;
    pose.angles = {0, 0, -45};
    const auto in = [model](int first, int last) { return model >= first && model <= last; };
    if (in(601, 696)) pose.scale = 0.7f;
    if (model == 892 || model == 974) pose.scale = 0.5f;
    if (model == 954) {
        pose.scale = 1.0f;
        return pose;
    }
    if (model == 985) {
        pose.scale = 0.7f;
        return pose;
    }
    if (in(505, 696)) {
        pose.restHeight = 70;
    } else if (in(729, 760)) {
        pose.lift = -160;
    } else if (in(761, 792)) {
        pose.lift = -100;
    } else if (in(793, 824)) {
        pose.lift = -50;
    } else if (in(825, 856)) {
        pose.lift = -70;
    }
    for (const GroundPoseRow& row : kPoseRanges) {
        if (!row.models.contains(model)) continue;
        applyPoseRow(row, pose);
        // Must follow applyPoseRow, so that a scale set in the row could not replace it.
        if (model == 524) pose.scale = 0.7f;
        return pose;
    }
    for (const GroundPoseRow& row : kPoseModels) {
        if (!row.models.contains(model)) continue;
        applyPoseRow(row, pose);
        return pose;
    }
    if (in(942, 945)) {
        pose.angles.z = 20;
    } else {
        pose.angles.x = 0;
    }
    return pose;
}

ItemDrop groundItemDrop(int model, int steps) {
    ItemDrop drop;
    const float rest = groundItemPose(model).restHeight;
    // The fall is replayed from the start on each call, so no state is kept between frames. Height
    // moves before velocity changes: 180, 200, 214, 222, 224, then down. A rest height of 70 is
    // reached at step 11 and one of 30 at step 12; zero or negative steps give the starting state.
    for (int i = 0; i < steps; ++i) {
        drop.height += drop.velocity;
        drop.velocity -= 6;
        if (drop.height <= rest) {
            drop.height = rest;
            drop.landed = true;
            break;
        }
    }
    return drop;
}

V3 groundItemAngles(int model, const ItemDrop& drop) {
    V3 angles = groundItemPose(model).angles;
    if (!drop.landed) {
        // The tilt replaces the pose's angle instead of adding to it. It runs from -200 degrees at
        // the starting velocity of 20 through 0 at the top of the arc, and the pose's own angle
        // returns on landing.
        const float tilt = -10.0f * drop.velocity;
        if (model >= 697 && model <= 728) {
            angles.y = tilt;
        } else {
            angles.x = tilt;
        }
    }
    return angles;
}

float hoverBoost(bool hovered) { return hovered ? 1.5f : 0.2f; }

V3 groundItemLight(V3 light, bool hovered) {
    const float add = hoverBoost(hovered);
    // The sum is not clamped, so channels can exceed 1.
    return light + V3(add, add, add);
}

bool iconHovered(float mouseX, float mouseY, float x, float y, float w, float h, bool popupOpen,
                 bool allowUnderPopup) {
    if (popupOpen && !allowUnderPopup) return false;
    // The half-open edges keep two icons that share a border from both being hovered, and a zero
    // width or height never is.
    return x <= mouseX && mouseX < x + w && y <= mouseY && mouseY < y + h;
}

void followCamera(FollowCameraState& state, int map, V3 hero, int attributes, double ms, gfx::Camera& camera) {
    camera.freeMode = true;
    camera.fov = 35;
    camera.nearPlane = 20;
    camera.farPlane = 1.4f * gfx::viewDistance(map, hero.x, hero.y);
    camera.target = hero;
    camera.freeAngles.y = 0;
    camera.freeAngles.z = -45;

    float baseZ = map == 30 ? 255.0f : hero.z;
    // Comes after the map 30 choice so that this attribute bit wins there too.
    if (attributes & 0x40) baseZ = 1201;
    const float d = state.distance;
    // With distance 1000 and the hero at the origin, the eye stands near (707, -707, 850). This
    // uses the distance left by the previous step, since the new one is worked out at the end.
    camera.freeEye = {hero.x - d * kFollowSin, hero.y - d * kFollowCos, d - 150 + baseZ};
    camera.freeAngles.x = state.pitchOffset - 48.5f;

    // The eye climbs to the top of its range and holds there while the
    // hero stands on a raising cell; stepping down from the top while the
    // cell still asks for it would shake the view 10 units every step.
    if (attributes & 0x80) {
        // Steps of 10 reach 210 after 21 calls and come back to exactly 0, so the raise never goes
        // negative.
        state.raise = std::min(state.raise + 10, kFollowRaiseTop);
    } else if (state.raise > 0) {
        state.raise -= 10;
    }
    if (state.raise > 0) {
        const float r = static_cast<float>(state.raise);
        // Moves the eye level along its heading toward the hero: a full raise shifts x by about
        // -148 and y by +148.
        camera.freeEye.x += r * kFollowSin;
        camera.freeEye.y += r * kFollowCos;
    }

    if (map == 5) {
        // The angles were set afresh above, so the sway does not build up from step to step.
        camera.freeAngles.x += 2.0f * static_cast<float>(std::sin(ms * 0.0005));
        camera.freeAngles.y += 2.5f * static_cast<float>(std::sin(ms * 0.0008));
    } else if (map == 30) {
        state.distance = 1100;
    } else {
        // Closes a third of the gap on each step: coming from map 30, 1100 becomes about 1067,
        // then 1044. Map 30 itself jumps to its distance at once.
        state.distance += (1000 - state.distance) / 3;
    }
}

}  // namespace ovira::client
