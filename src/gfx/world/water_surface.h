// The animated sea of the maps 24..29: a ripple field on a 256 x 256 grid of
// 50-unit cells (twice the terrain's resolution) that splashes and spreads,
// two layers of sine waves near the hero, and the small mesh around the hero
// that the renderer draws from them. Integers on fixed grids, no GL.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ovira::gfx {

class WaterSurface {
public:
    static constexpr int kSide = 256;
    static constexpr int kCellSize = 50;          // world units a cell
    static constexpr int kMeshSide = 42;          // vertices a mesh row and column
    static constexpr int kVertexFloats = 11;      // position, normal, texture coordinates, colour
    static constexpr int32_t kRestHeight = 350;   // added to every layer

    // All layers at rest, the first ripple buffer the newest.
    WaterSurface();

    // One step of the simulation. Every 40th step splashes a band ahead of
    // the hero's terrain cell (heroX, heroY); the ripples spread over the
    // whole grid; the waves move only within 50 cells of the hero, so far
    // away they keep their last values. random is 0..32767.
    void step(int stepNumber, int heroX, int heroY, int64_t milliseconds, int random);
    // Adds an elliptic splash of half-width w and half-height h around cell
    // (x, y) to the newest ripple generation, clipped to the cells 1..254. A
    // negative coordinate puts the splash at a place picked by randomX or
    // randomY inside the grid.
    void splash(int x, int y, int w, int h, int strength, int randomX, int randomY);
    // The 42 x 42 vertex mesh around the hero's terrain cell: kVertexFloats
    // floats a vertex, row after row, and six indices a quad.
    void buildMesh(int heroX, int heroY, std::vector<float>& vertices, std::vector<uint32_t>& indices) const;
    // Height of the surface at a world point: half the mesh height of its
    // cell (175 at rest), 175 past the last row.
    float heightAt(float x, float y) const;

    // The first ripple buffer, which the decals on water follow.
    const std::vector<int32_t>& heights() const { return ripples_[0]; }
    const std::vector<int32_t>& newestRipples() const { return ripples_[static_cast<size_t>(current_)]; }
    const std::vector<int32_t>& olderRipples() const { return ripples_[static_cast<size_t>(1 - current_)]; }
    const std::vector<int32_t>& waveA() const { return waveA_; }
    const std::vector<int32_t>& waveB() const { return waveB_; }
    int current() const { return current_; }

private:
    // The wave layers' mean plus the newest ripples, each over the rest
    // height: twice the mesh height of the cell.
    double layerSum(size_t cell) const;
    // The mesh height of cell (x, y); the rest height off the grid.
    float meshHeight(int x, int y) const;

    std::array<std::vector<int32_t>, 2> ripples_;
    std::vector<int32_t> waveA_;
    std::vector<int32_t> waveB_;
    int current_ = 0;
};

}  // namespace ovira::gfx
