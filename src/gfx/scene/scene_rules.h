// Small fixed rules with which the game, its camera and the interface decide
// how a thing looks: actor light and tint, focus outlines, head turns, who
// throws a planar shadow, how items lie on the ground and drop there, the
// texture key of an item icon and the camera that follows the hero. Pure
// functions, except the follow camera, which steps its state.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "gfx/math/camera.h"
#include "gfx/math/math3d.h"
#include "gfx/scene/id_ranges.h"

namespace ovira::gfx {

// (0.5 x, 0.8 x, 0.6 x) with x = 0.70..0.99 picked by the hash.
V3 flareTint(uint32_t hash);
// Two models keep a light of their own; any other one adds its `light`
// (scaled by 0.1 in place unless `full`) to `base`.
V3 actorLight(int model, V3& light, V3 base, bool full, double ms);
bool hasFixedLight(int model);
// Added to an actor's light by its monster effect kind and kill level.
V3 actorTintOffset(int fxKind, int pkLevel);
// The model one number up of a monster model path ("Monster/Monster08.bmd"
// for "monster/monster7.bmd", any case); empty for any other path.
std::string nextMonsterModelPath(std::string_view path);
// What the game adds to the y of an actor's draw position; 0 for most models.
float modelShiftY(int model);
// The bone a model turns its head with, or -1.
int turnBoneOf(int model);
// The grey light of model previews and of the select-scene figures: 1 when
// selected (or under the pointer), else a slow pulse between 0.35 and 0.55.
float previewPulse(int64_t ms, bool selected);

// What the interface asks the renderer to draw as an item thumbnail.
struct ItemIconRequest {
    std::string modelPath;
    int32_t modelId = 0;
    int32_t width = 0;   // pixels
    int32_t height = 0;
    int32_t glowModel = -1;  // -1 none
    int32_t level = 0;
    bool excellent = false;
    bool ancient = false;
    bool hovered = false;
    int32_t pathModelId = -1;  // -1 none
};
// The fields joined with "|"; glow, level and flags only when they matter.
// The interface puts "item:" in front.
std::string itemIconKey(const ItemIconRequest& request);

// The table of the tint offsets, in the order the cases are tried.
struct TintOffsetRow {
    int32_t fxKind;  // -1: any, when pkLevel > 5
    V3 offset;
};
extern const std::span<const TintOffsetRow> kTintOffsetRows;

}  // namespace ovira::gfx

namespace ovira::client {

struct ActorTint {
    gfx::V3 colour;
    bool active = false;
};
// Murderers glow red; the monsters of the event maps 10..17 redden by map.
ActorTint actorTint(gfx::V3 colour, int pkLevel, int map, int monsterType);

// Writes the two turn angles of a head: the yaw toward the cursor (at most
// 60 degrees either way) and a pitch from the cursor's height.
void headTurn(float cursorAngle, float facing, float cursorY, bool enabled, float& yaw, float& pitch);

struct OutlineShell {
    gfx::V3 colour;
    float boneScale = 1.0f;
};
// The two additive shells around the focused actor.
struct FocusOutline {
    int32_t count = 2;
    OutlineShell shells[2];
};
FocusOutline focusOutline(int model, bool npc, int map, float actorScale, float baseScale);

bool monsterCastsShadow(int map, float alpha, int monsterType, int model);
bool playerCastsShadow(int map, float alpha, int mount, bool safeZone);

struct ItemDrop {
    float height = 180;
    float velocity = 20;
    bool landed = false;
};
struct GroundItemPose {
    gfx::V3 angles;             // degrees
    float scale = 0.8f;
    float lift = 0;        // model-space z offset
    float restHeight = 30; // where a dropped item comes to rest above the ground
};
GroundItemPose groundItemPose(int model);
// The drop after `steps` steps of 1/25 s.
ItemDrop groundItemDrop(int model, int steps);
// The pose's angles, tilted by the fall while the item has not landed.
gfx::V3 groundItemAngles(int model, const ItemDrop& drop);
gfx::V3 groundItemLight(gfx::V3 light, bool hovered);
// What the thing under the pointer gains in light: a ground item, or the
// focused interactive object (the others in view glow faintly).
float hoverBoost(bool hovered);

// Inside the icon's rectangle (right and bottom edges outside), unless a
// popup covers it.
bool iconHovered(float mouseX, float mouseY, float x, float y, float w, float h, bool popupOpen,
                 bool allowUnderPopup);

struct FollowCameraState {
    float distance = 1000;
    int32_t raise = 0;  // 0..210
    float pitchOffset = 0;
};
// One game step of the camera that follows the hero in explicit-eye mode;
// `attributes` are the terrain attribute bits of the hero's cell.
void followCamera(FollowCameraState& state, int map, gfx::V3 heroPosition, int attributes, double ms,
                  gfx::Camera& camera);

// ---- the tables, in the order they are consulted

// Rows of the ground pose: a range of models whose angles take the given
// values (kKeepAngle leaves one alone), and a scale when positive.
inline constexpr float kKeepAngle = -9999.0f;
struct GroundPoseRow {
    gfx::IdRanges models;
    gfx::V3 angles;
    float scale;
};
// The ranges that set the angles and end the rule, then the single models.
extern const std::span<const GroundPoseRow> kGroundPoseRanges;
extern const std::span<const GroundPoseRow> kGroundPoseModels;
// Monster types that never throw a planar shadow.
extern const gfx::IdRanges kShadowlessMonsters;
// Monster types that redden on the event maps.
extern const gfx::IdRanges kEventTintedMonsters;

}  // namespace ovira::client
