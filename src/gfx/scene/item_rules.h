// Rules keyed by item model id (the index under which the game knows an item
// or effect model): which mesh of an item pulses bright, the light colour of
// a weapon or armour model, the chrome-pass shift of some models, and the one
// model substitution. Pure functions over fixed tables.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "gfx/math/math3d.h"
#include "gfx/scene/id_ranges.h"

namespace ovira::gfx {

struct ItemGlowMode {
    int32_t brightMesh = -1;  // -1 none, -2 every mesh, else the mesh
    float alpha = 1.0f;
};

// `value` is a per-model counter of the caller; it sets the light of the one
// model whose bright mesh takes it (672). A figure in the world passes a
// draw of its actor's per-step random source, so that mesh flickers with the
// item's sparkles; every picture without one (ground items, icons, the
// figures before the world) passes kSteadyGlowValue, the middle of that
// flicker.
ItemGlowMode itemGlowMode(int modelId, double timeMs, int value);
inline constexpr int kSteadyGlowValue = 5;
// Writes strength x the model's colour to `out` and answers its green.
float itemLightColor(int modelId, float strength, bool alternate, V3& out);
// The chrome glow pass of these models loses its red and half its green.
bool chromePassShifted(int modelId);
int itemModelVariant(int modelId, int variant);
// The light a carried item model throws around its bearer: false when the
// model throws none.
bool itemLight(int modelId, V3& colour, float& radius);

namespace weaponaura {
// Armour models (groups 7 to 11): the pieces the armour glow lights up.
bool pecaDeArmadura(int modelId);
}  // namespace weaponaura

// ---- the tables

// alpha = base + swing x sin(ms x 0.004), or (value mod 11) x 0.1 with
// `fromValue`.
struct ItemGlowRow {
    IdRanges models;
    int32_t brightMesh;
    float base;
    float swing;
    bool fromValue;
};
extern const std::span<const ItemGlowRow> kItemGlowRows;

extern const std::array<V3, 18> kItemLightColours;
// Models 729-888 pick their colour by (id - 505) mod 32 in `remainders`;
// the others by `models`. Rows are tried in order; no row gives colour 0.
struct ItemLightRow {
    IdRanges models;
    IdRanges remainders;  // empty: the model list decides alone
    bool alternateOnly;
    int32_t colour;
};
extern const std::span<const ItemLightRow> kItemLightRows;

}  // namespace ovira::gfx
