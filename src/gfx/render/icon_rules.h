// The pure rules of item icons: the key grammar, the inventory pose of each
// model id, the tilt of flat items, the pixel scale and the hover spin.
#pragma once

#include <string_view>
#include <vector>

#include "gfx/math/math3d.h"
#include "gfx/scene/scene_rules.h"

namespace ovira::gfx {

// How an item model is turned, scaled and lowered for its icon.
struct ItemIconPose {
    float angleX = 270, angleY = -10, angleZ = 0;  // degrees
    float scale = 0.0025f;
    float offset = 0;  // model units along z, before scaling
    bool onPlayerSkeleton = false;
};

// The fields of an icon key body, split at every '|' (empty ones kept).
std::vector<std::string_view> splitIconFields(std::string_view body);
// Fills `out` from a key body of 4, 9 or 10 fields split at '|'; false for
// any other count. Numbers are read as far as they go (0 without digits); a
// flag is true only when it is exactly "1".
bool parseItemIconKey(std::string_view text, ItemIconRequest& out);
ItemIconPose itemIconPose(int modelId);
// The angles of the ids the pose table hands over; others are left alone.
void itemIconAngles(int modelId, ItemIconPose& pose);
// 90 for an item lying flat in the x-z plane, else 0.
float flatItemTilt(V3 extent);
// Pixels per model unit of an icon: 480 / (400 x tan(0.5 degrees)).
float iconPixelsPerUnit();
// The turn of a hovered icon: 0.45 degrees a millisecond, modulo 360.
float iconSpinAngle(double milliseconds);

}  // namespace ovira::gfx
