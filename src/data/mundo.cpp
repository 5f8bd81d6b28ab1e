/*
 * Interpolates the ground height at a world point from the four nearest cells of the height grid,
 * one cell per 100 units.
 */
#include "data/mundo.h"

#include <algorithm>
#include <cmath>

namespace ovira::data {

float Terrain::heightAt(float x, float y) const {
    const int width = static_cast<int>(heights.width);
    const int height = static_cast<int>(heights.height);
    // The pixel count is checked because h indexes without bounds checks.
    if (!heightsLoaded || width <= 0 || height <= 0 ||
        heights.pixels.size() < size_t(width) * size_t(height) || !std::isfinite(x) || !std::isfinite(y))
        return 0.0f;
    const float fx = x / 100.0f, fy = y / 100.0f;
    const float floorX = std::floor(fx), floorY = std::floor(fy);
    // Far outside the map the floor no longer fits an int; any such point
    // clamps to the edge anyway.
    const int i = static_cast<int>(std::clamp(floorX, -1.0f, float(width)));
    const int j = static_cast<int>(std::clamp(floorY, -1.0f, float(height)));
    // Off the map both neighbours become the same edge cell, so the height stays flat there.
    const int i0 = std::clamp(i, 0, width - 1), i1 = std::clamp(i + 1, 0, width - 1);
    const int j0 = std::clamp(j, 0, height - 1), j1 = std::clamp(j + 1, 0, height - 1);
    auto h = [&](int column, int row) { return heights.pixels[size_t(row) * size_t(width) + size_t(column)] * 1.5f; };
    const float tx = fx - floorX, ty = fy - floorY;
    // At x = 150, y = 0, bytes 10 and 20 in columns 1 and 2 give 15 and 30, so 22.5.
    return (h(i0, j0) * (1 - tx) + h(i1, j0) * tx) * (1 - ty) + (h(i0, j1) * (1 - tx) + h(i1, j1) * tx) * ty;
}

}  // namespace ovira::data
