#include "gfx/world/water_surface.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ovira::gfx {

namespace {

constexpr size_t kCells = static_cast<size_t>(WaterSurface::kSide) * WaterSurface::kSide;
constexpr int kSplashEvery = 40;      // steps between the hero's own splashes
constexpr int kWaveReach = 50;        // cells around the hero where the waves move
constexpr double kCellScale = 0.02;   // 1 / cell size

// Heights stay inside int32 however many splashes pile up.
int32_t saturated(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

struct Normal {
    double x = 0, y = 0, z = 0;
};

Normal unitOr(Normal n, Normal fallback) {
    const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (!(length > 1e-12)) return fallback;
    return {n.x / length, n.y / length, n.z / length};
}

// The cell of a world coordinate; a negative or unreadable one counts as 0.
int64_t cellOf(float coordinate) {
    const double c = coordinate >= 0.0f ? static_cast<double>(coordinate) * kCellScale : 0.0;
    // Far past the grid every answer is the same; keep the cast in range.
    return static_cast<int64_t>(std::min(c, 1.0e9));
}

}  // namespace

WaterSurface::WaterSurface()
    : ripples_{std::vector<int32_t>(kCells, 0), std::vector<int32_t>(kCells, 0)},
      waveA_(kCells, 0),
      waveB_(kCells, 0) {}

void WaterSurface::step(int stepNumber, int heroX, int heroY, int64_t milliseconds, int random) {
    if (stepNumber % kSplashEvery == 0) {
        splash(random % 30 + 2 * heroX - 15, 2 * heroY + 25, 20, 2, 2000, random, random);
    }

    // The ripples: each interior cell takes half its neighbours' sum of the
    // older generation less its own value two steps ago, and loses a
    // sixteenth. The border stays at rest.
    current_ = 1 - current_;
    std::vector<int32_t>& newest = ripples_[static_cast<size_t>(current_)];
    const std::vector<int32_t>& older = ripples_[static_cast<size_t>(1 - current_)];
    for (size_t y = 1; y < kSide - 1; ++y) {
        for (size_t x = 1; x < kSide - 1; ++x) {
            const size_t i = y * kSide + x;
            const int64_t around = int64_t{older[i - kSide]} + older[i + kSide] + older[i - 1] + older[i + 1];
            const int64_t v = (around >> 1) - newest[i];
            newest[i] = saturated(v - (v >> 4));
        }
    }

    const int y0 = std::max(2 * heroY - kWaveReach, 0), y1 = std::min(2 * heroY + kWaveReach, kSide);
    const int x0 = std::max(2 * heroX - kWaveReach, 0), x1 = std::min(2 * heroX + kWaveReach, kSide);
    const auto t = static_cast<double>(milliseconds);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const double fx = x, fy = y;
            const size_t i = static_cast<size_t>(y) * kSide + static_cast<size_t>(x);
            waveA_[i] = static_cast<int32_t>(std::trunc(std::sin(0.1 * fx + 0.1 * fy + 0.005 * t) * 50.0) -
                                             50.0 * std::sin(0.1 * fx + 0.5 * fy + 0.003 * t));
            waveB_[i] = static_cast<int32_t>(std::trunc(std::sin(0.5 * fx + 0.5 * fy + 0.001 * t) * 25.0) -
                                             25.0 * std::sin(fx + 0.3 * fy + 0.002 * t));
        }
    }
}

void WaterSurface::splash(int x, int y, int w, int h, int strength, int randomX, int randomY) {
    if (w < 1 || h < 1) return;
    // A splash wider than the grid has no room to move: it goes to its edge
    // instead of dividing by zero.
    if (x < 0) x = w + randomX % std::max(255 - 2 * w, 1) + 1;
    if (y < 0) y = h + randomY % std::max(255 - 2 * h, 1) + 1;
    const int64_t wide = w, high = h, cx = x, cy = y;
    const int64_t scale = 1024 / wide;
    std::vector<int32_t>& newest = ripples_[static_cast<size_t>(current_)];
    for (int64_t j = std::max(-high, 1 - cy); j < std::min(high, 255 - cy); ++j) {
        for (int64_t i = std::max(-wide, 1 - cx); i < std::min(wide, 255 - cx); ++i) {
            const int64_t square = i * i + j * j;
            if (square >= wide * high) continue;
            const int64_t index = (cy + j) * kSide + (cx + i);
            if (index < 0 || index >= static_cast<int64_t>(kCells)) continue;
            const double d = std::sqrt(static_cast<double>(square) * static_cast<double>(scale * scale));
            const auto lift = static_cast<int64_t>(std::trunc((std::cos(d) + 65535.0) * strength)) >> 19;
            int32_t& cell = newest[static_cast<size_t>(index)];
            cell = saturated(int64_t{cell} + lift);
        }
    }
}

double WaterSurface::layerSum(size_t cell) const {
    const double waves = (static_cast<double>(waveA_[cell]) + kRestHeight + static_cast<double>(waveB_[cell]) + kRestHeight) * 0.5;
    return waves + newestRipples()[cell] + kRestHeight;
}

float WaterSurface::meshHeight(int x, int y) const {
    if (x < 0 || y < 0 || x >= kSide || y >= kSide) return static_cast<float>(kRestHeight);
    return static_cast<float>(layerSum(static_cast<size_t>(y) * kSide + static_cast<size_t>(x)) * 0.5);
}

void WaterSurface::buildMesh(int heroX, int heroY, std::vector<float>& vertices,
                             std::vector<uint32_t>& indices) const {
    constexpr int n = kMeshSide;
    const int firstRow = 2 * heroY - 15, firstColumn = 2 * heroX - 25;
    vertices.assign(static_cast<size_t>(n * n * kVertexFloats), 0.0f);
    auto at = [&vertices](int vertex) { return vertices.data() + static_cast<size_t>(vertex) * kVertexFloats; };
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            const int cellX = firstColumn + c, cellY = firstRow + r;
            float* v = at(r * n + c);
            v[0] = static_cast<float>(cellX * kCellSize);
            v[1] = static_cast<float>(cellY * kCellSize);
            v[2] = meshHeight(cellX, cellY);
        }
    }

    // Quads alternate their diagonal like a checkerboard, so the surface has
    // no grain running one way.
    indices.clear();
    indices.reserve(static_cast<size_t>((n - 1) * (n - 1) * 6));
    for (int r = 0; r + 1 < n; ++r) {
        for (int c = 0; c + 1 < n; ++c) {
            const auto a = static_cast<uint32_t>(r * n + c);
            const uint32_t b = a + 1, cc = a + n, d = a + n + 1;
            if ((c & 1) == (r & 1)) {
                indices.insert(indices.end(), {a, b, d, a, d, cc});
            } else {
                indices.insert(indices.end(), {a, b, cc, b, d, cc});
            }
        }
    }

    std::vector<Normal> sums(static_cast<size_t>(n * n));
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const float* p = at(static_cast<int>(indices[t]));
        const float* q = at(static_cast<int>(indices[t + 1]));
        const float* s = at(static_cast<int>(indices[t + 2]));
        const double ux = q[0] - p[0], uy = q[1] - p[1], uz = q[2] - p[2];
        const double wx = s[0] - p[0], wy = s[1] - p[1], wz = s[2] - p[2];
        const Normal face = unitOr({uy * wz - uz * wy, uz * wx - ux * wz, ux * wy - uy * wx}, {0, 0, 1});
        for (size_t k = 0; k < 3; ++k) {
            Normal& sum = sums[indices[t + k]];
            sum.x += face.x;
            sum.y += face.y;
            sum.z += face.z;
        }
    }
    for (int i = 0; i < n * n; ++i) {
        // The mean of the faces' normals points where their sum does.
        const Normal m = unitOr(sums[static_cast<size_t>(i)], {0, 0, 1});
        float* v = at(i);
        v[3] = static_cast<float>(m.x);
        v[4] = static_cast<float>(m.y);
        v[5] = static_cast<float>(m.z);
        v[6] = static_cast<float>((m.y + 1.0) * 0.5);
        v[7] = static_cast<float>(m.z * 0.5 + 0.1);
        const double k = 1.0 - (m.z - m.y + m.x);
        v[8] = static_cast<float>(k);
        v[9] = static_cast<float>(2.5 * k);
        v[10] = static_cast<float>(3.0 * k);
    }
}

float WaterSurface::heightAt(float x, float y) const {
    const int64_t index = cellOf(y) * kSide + cellOf(x);
    if (index >= static_cast<int64_t>(kCells)) return static_cast<float>(kRestHeight) * 0.5f;
    // A point past the last column reads the start of the next row.
    return static_cast<float>(layerSum(static_cast<size_t>(index)) * 0.25);
}

}  // namespace ovira::gfx
