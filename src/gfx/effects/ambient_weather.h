// The map's ambient emitters (falling leaves, rain streaks and the like) and
// the weather particles they leave, as the renderer keeps and draws them:
// the two records, the slot counts and the small per-map rules. How a slot
// starts and moves belongs to the effects engine and reaches the renderer
// through its hooks.
#pragma once

#include <cstdint>
#include <string>

#include "gfx/math/math3d.h"

namespace ovira::gfx {

// One ambient emitter slot. A new slot is inactive with texture kind 102 and
// the three floats after the extents at 1.0, 1.0 and 20.0.
struct AmbientSlot {
    uint8_t active = 0;
    int32_t textureKind = 102;
    V3 position;
    V3 angles;  // degrees
    float brightness = 0;
    float size = 0;
    float extentWidth = 0, extentHeight = 0;  // maps 18..23
    int32_t life = 0;
    V3 velocity;
    float scaleX = 1.0f, scaleY = 1.0f, fallSpeed = 20.0f;
};

// A short-lived splash or puff left by an ambient emitter.
struct WeatherParticle {
    int32_t kind = 0;
    V3 position;
    float size = 0;
    float alpha = 0;
    int32_t life = 0;

    // One step: fewer steps left, larger, fainter; false once it is gone.
    bool step();
};

// Image path of an ambient or weather sprite; empty for an unknown kind.
// Kind 100 names the leaf as ".tga" unless `jpg` is set.
std::string weatherTexturePath(int map, int kind, bool jpg);
// Slots the renderer keeps on a map: 80, 400 on map 2, 200 on map 9, or 0.
int ambientSlotCount(int map);
// What the ambient wind drifts toward on a map with a weather variant.
int ambientWindTarget(int map, int weatherKind);
// One step of the wind state toward the target.
int ambientWindStep(int state, int target);
// Half-extents factors of an oriented ambient sprite.
void ambientSpriteSize(int map, const AmbientSlot& slot, float& width, float& height);
// Ambient sprites draw additively (render mode 3) on these maps, else mode 6.
bool ambientAdditive(int map);
bool ambientFacesCamera(int map);

}  // namespace ovira::gfx
