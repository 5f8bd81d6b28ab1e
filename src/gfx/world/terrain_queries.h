// Read-only questions asked of a loaded terrain by the game and the
// renderer: vertex heights and normals of the grid, the light of a cell and
// of a point (with or without the frame's lamps), and the clocks of the
// terrain and grass shaders. Pure functions.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "gfx/math/math3d.h"
#include "gfx/scene/scene_frame.h"
#include "gfx/world/world.h"

namespace ovira::gfx {

// v truncated toward zero and clamped into lo..hi, without the overflow of
// converting a large float; NaN gives lo.
int clampedIndex(float v, int lo, int hi);
// Whole milliseconds of a clock, truncated, 0 outside the 64-bit range.
int64_t wholeMilliseconds(double milliseconds);

// Height of grid vertex (x, y) as the terrain and grass meshes use it: 1200
// on raised ground (attribute bit 0x40 of a gridSize x gridSize grid), else
// the height byte x 1.5 with the indices capped at the grid, else 0.
float terrainCellHeight(const data::Terrain& terrain, int gridSize, uint8_t x, uint8_t y);
// Unit normal at grid vertex (x, y), from the heights of its +x, +y and
// diagonal neighbours; the neighbours wrap at 8 bits before the cap.
V3 terrainCellNormal(const data::Terrain& terrain, uint8_t x, uint8_t y);
// The sun's lambert term at grid vertex (x, y), 0..1: the part of its light
// that needs no light map.
float terrainCellLambert(const data::Terrain& terrain, uint8_t x, uint8_t y);
// Light-map texel of the cell (white without a light map) times the sun's
// lambert term; writes the colour and answers its red channel.
float terrainCellLight(const data::Terrain& terrain, uint8_t x, uint8_t y, V3& out);
// Bilinear cell light at a world point; black outside cells 0..254.
V3 terrainLightAt(const data::Terrain& terrain, float x, float y);

// terrainLightAt in two halves, so that the part that needs no light map can
// be worked out while the light map is still decoding: the four cells
// around the point with their weights and lambert terms (false outside
// cells 0..254), then the light once the light map is there.
struct PointShade {
    int i = 0, j = 0;
    float tx = 0, ty = 0;
    std::array<float, 4> lambert{};  // corners (i, j), (i + 1, j), (i, j + 1), (i + 1, j + 1)
};
bool terrainShadeAt(const data::Terrain& terrain, float x, float y, PointShade& out);
V3 terrainLightOfShade(const data::Terrain& terrain, const PointShade& shade);
// As terrainLightAt, each corner first lit by the lamps (range in cells,
// lamps of range 0 or less add nothing).
V3 terrainLightWithLamps(const data::Terrain& terrain, float x, float y, const std::vector<DynamicLight>& lights);

// The wind of the terrain and grass shaders: uWindFreq and uWindPhase.
float windFrequency(int map);
float windPhase(double milliseconds, bool strongWind);

namespace terrainrules {
// uWaterOff: the water tiles' scroll, 0..1 over 40 s on map 8, 20 s elsewhere.
float waterOffset(int map, double milliseconds);
// The caustic texture frame 0..31 of a frame number.
int causticCell(int frame);
}  // namespace terrainrules

}  // namespace ovira::gfx
