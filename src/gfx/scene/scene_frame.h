// Everything one world frame shows besides the camera and the loaded map:
// the record the game fills every frame and the renderer draws. Plain data;
// the renderer keeps no pointer into it past the frame. A default record is
// a valid empty frame that draws only the clear colour.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/math/math3d.h"
#include "gfx/scene/effect_model_draw.h"
#include "gfx/scene/model_draw.h"
#include "gfx/scene/sprite_draw.h"

namespace ovira::gfx {

// One item model lying on the ground.
struct GroundItemDraw {
    std::string modelPath;
    V3 position;               // on the sea maps the water height replaces z
    float rotZ = 0;            // degrees
    float rotX = 0;
    float scale = 1.0f;
    bool explicitAngles = false;  // use `angles` instead of (rotX, 0, rotZ)
    V3 angles;
    float lift = 0;            // model-space z offset before scale and rotation
    V3 light{1, 1, 1};
    std::string textureFolder;
    int32_t auraModel = -1;    // item model id of the aura and level glow; -1: none
    int32_t level = 0;
    bool excellent = false;
    bool ancient = false;
    int32_t glowId = -1;       // -1: no bright mesh
};

// A camera-facing textured square (a light flare).
struct FlareDraw {
    V3 position;               // centre
    float size = 0;            // side length, world units
    std::string texture;       // texture key
    float color[4] = {1, 1, 1, 1};
    bool additive = false;     // destination factor ONE instead of ONE_MINUS_SRC_ALPHA
};

// A textured batch of free quads (effect strips, weapon trails).
struct QuadBatchDraw {
    struct Quad {
        V3 corners[4];
        float uv[4][2] = {};
        float colorA[3] = {1, 1, 1};  // corners 0 and 1, and 2 and 3 without colour B
        bool useColorB = false;
        float colorB[3] = {1, 1, 1};
    };
    std::string texture;       // texture key
    int32_t blendKind = 3;     // 2 keeps render state 2, 3 -> 4, 4 -> 5, else 3
    bool depthTest = true;
    std::vector<Quad> quads;   // triangles (0, 1, 2) and (0, 2, 3)
};

// A light of the frame; also the record of the renderer's light lists.
struct DynamicLight {
    float x = 0, y = 0;        // world units
    float range = 0;           // cells
    float r = 0, g = 0, b = 0;
};

// A ripple request for the animated water surface.
struct WaterRipple {
    int32_t cellX = 0, cellY = 0;  // terrain cells
    int32_t radius = 0;
    int32_t strength = 0;
};

// An item on the ground that sparkles.
struct ShiningItem {
    int32_t itemId = 0;
    V3 position;
    V3 angles;                 // degrees
};

// One ground decal; also the record of the renderer's set-ring list.
struct DecalDraw {
    std::string texture;       // texture key; one that resolves to nothing is skipped
    float x = 0, y = 0;        // centre, world units
    uint32_t tag = 0;          // the producer's own; no pass reads it
    float width = 0, height = 0;  // world units; 0 or less is skipped
    float angle = 0;           // degrees about the vertical axis
    float color[3] = {1, 1, 1};
    bool additive = false;     // ONE, ONE instead of SRC_ALPHA, ONE_MINUS_SRC_ALPHA
    float alpha = 1.0f;
    float heightBias = 0;      // added to the ground height of every vertex
    bool additiveIfOpaque = false;  // additive exactly when the texture has no alpha
    bool onWater = false;      // follows the animated water surface while it exists
};

// A one-shot record that the skill calls of the sea maps queue for the next
// frame: a point and two values whose meaning is the renderer's.
struct QueuedRecord {
    int32_t x = 0, y = 0;
    int32_t value = 0;
    int32_t kind = 0;

    friend bool operator==(const QueuedRecord&, const QueuedRecord&) = default;
};

struct SceneFrame {
    std::vector<ModelDraw> models;          // actors; the last hero record gives the hero position
    std::vector<GroundItemDraw> groundItems;
    std::vector<FlareDraw> flares;          // drawn last among the world passes
    std::vector<DecalDraw> decals;
    std::vector<EffectModelDraw> effectModels;
    std::vector<SpriteDraw> sprites;
    std::vector<QuadBatchDraw> effectQuads;
    std::vector<QuadBatchDraw> trails;      // joint ribbons and weapon trails, drawn after the effect models
    // Game time in seconds (animation ms = time x 1000). A double: the run's
    // clock grows for days, and a float of it steps by 1/16 s on the sixth
    // day; each pass takes the float it needs (a phase, a frame) from it.
    double time = 0;
    int32_t quality = 4;                    // used as min(quality, 4), 0 below 1
    int32_t strongWind = 0;                 // non-zero: the fast wind phase of grass and terrain
    int32_t weatherKind = 0;
    std::vector<DynamicLight> dynamicLights;
    std::vector<WaterRipple> ripples;
    std::vector<ShiningItem> shiningItems;
    bool sandOverlay = false;               // the drifting-sand screen overlay
    // Per placed object, any of them shorter than the object list (missing
    // entries mean no override). Visibility: 0 hides the model and keeps its
    // effects, 1..127 draws it, 128..255 leaves it to the model's own rule.
    std::vector<uint8_t> objectVisibility;
    std::vector<float> objectLift;          // height offset when non-zero
    std::vector<float> objectLightOffset;   // added to each light channel
    int32_t heroLevel = -1;                 // -1: unknown
    int32_t heroClass = 0;                  // 0..7
    int32_t viewWidth = 640;                // 3-D view width on a 640-wide virtual screen
    bool fullWidthView = false;             // the view spans the window; the HUD bar keeps 48/480
    bool groundCulling = true;              // false: placed objects are culled by distance only
    // The banner texture, row-major, red in bits 0..7, green 8..15, blue
    // 16..23. Used only when both sides are positive and their product is the
    // pixel count; a new version is uploaded again. No pixels and no size
    // is no banner: the flags show their own picture.
    std::vector<uint32_t> bannerPixels;
    int32_t bannerWidth = 0;
    int32_t bannerHeight = 0;
    uint32_t bannerVersion = 0;

    // ---- what the game's actor side adds
    // The game's one-shot records, moved in: the game's list is left empty.
    std::vector<QueuedRecord> queued;
};

}  // namespace ovira::gfx
