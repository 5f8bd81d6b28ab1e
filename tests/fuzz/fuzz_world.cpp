// The terrain queries and the world builders over terrains of any shape a
// map folder can hold (height grids, attribute grids and light maps of odd
// sizes, tile bytes of any value) and over any float a file or the game can
// hand them (NaN, infinities, huge coordinates). The first bytes choose the
// shapes; the rest feeds the tiles and the query points.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "gfx/world/terrain_mesh.h"
#include "gfx/world/terrain_queries.h"
#include "gfx/world/tile_textures.h"
#include "gfx/world/world.h"

namespace {

// Reads the input from the front; past its end every read gives zeros.
struct FuzzInput {
    const uint8_t* data;
    size_t size;
    // Never passes size: byte() moves it forward only while it is below, so data + at stays inside
    // the input or at its end.
    size_t at = 0;

    // Past the end at stays put, so an input of any length, even an empty one with null data, runs
    // the whole target.
    uint8_t byte() { return at < size ? data[at++] : 0; }
    float number() {
        // A braced list is evaluated left to right, so the four bytes keep their input order;
        // memcpy then takes any bit pattern as a float, NaN and infinities included.
        uint8_t raw[4] = {byte(), byte(), byte(), byte()};
        float f;
        std::memcpy(&f, raw, sizeof f);
        return f;
    }
};

// Traps in every build, unlike assert, which NDEBUG removes.
void require(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

// The order of the reads is the input format: adding, moving or dropping one changes what the
// later bytes of a saved input mean.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ovira;
    FuzzInput in{data, size};
    // The terrain is kept between inputs: refilling beats rebuilding.
    static data::Terrain terrain;
    const uint32_t heightWidth = in.byte(), heightRows = in.byte();
    const int lightWidth = in.byte(), lightRows = in.byte();
    const size_t attributeSide = in.byte();
    terrain.mapNumber = in.byte();
    const bool fullLayers = in.byte() & 1;

    terrain.heights.width = heightWidth;
    terrain.heights.height = heightRows;
    // assign overwrites every cell, so nothing of the previous input stays in the static terrain
    // and a failing input fails again when run alone.
    terrain.heights.pixels.assign(static_cast<size_t>(heightWidth) * heightRows, 0);
    terrain.heightsLoaded = heightWidth > 0 && heightRows > 0;
    terrain.light.width = lightWidth;
    terrain.light.height = lightRows;
    terrain.light.rgba.assign(static_cast<size_t>(lightWidth) * static_cast<size_t>(lightRows) * 4, 200);
    // 255 stands for the full 256 x 256 grid, which no byte squared reaches; 254 gives 64516
    // cells.
    terrain.attributes.cells.assign(attributeSide == 255 ? 65536 : attributeSide * attributeSide, 0);
    // The size byte is read only when fullLayers is clear, which shifts every later read by one.
    // The three layers get unequal lengths, 100, 50 and 33 for a size of 100, so an index valid in
    // one can lie outside another.
    const size_t layerSize = fullLayers ? data::TerrainMap::kLayerSize : in.byte();
    terrain.layers.layer1.assign(layerSize, 0);
    terrain.layers.layer2.assign(layerSize / 2, 255);
    terrain.layers.alpha.assign(layerSize / 3, 0);

    // The rest of the input paints every grid, repeated end to end from a
    // different start for each grid.
    const size_t rest = in.at;
    // Painting does not advance in, so the query points below reuse the same bytes. With 5 bytes
    // left, start 3 and 12 cells, the runs are 2, 5 and 5.
    auto paint = [&](auto& cells, size_t start) {
        // Also keeps the modulo below from dividing by zero; the grids then hold their fill
        // values.
        if (rest >= size) return;
        const uint8_t* source = data + rest;
        const size_t length = size - rest;
        size_t from = start % length;
        for (size_t i = 0; i < cells.size();) {
            const size_t run = std::min(length - from, cells.size() - i);
            std::copy(source + from, source + from + run, cells.begin() + static_cast<std::ptrdiff_t>(i));
            i += run;
            from = 0;
        }
    };
    paint(terrain.heights.pixels, 1);
    paint(terrain.light.rgba, 2);
    paint(terrain.attributes.cells, 3);
    paint(terrain.layers.layer1, 4);
    paint(terrain.layers.layer2, 5);
    paint(terrain.layers.alpha, 6);

    for (int i = 0; i < 8; ++i) {
        const float x = in.number(), y = in.number();
        const float h = terrain.heightAt(x, y);
        // The upper bound is 382.5. Both comparisons are negated, so a NaN height passes here,
        // while the plain form used for vertexHeight below refuses one.
        require(!(h < 0.0f) && !(h > 255.0f * 1.5f));
        gfx::V3 light = gfx::terrainLightAt(terrain, x, y);
        const gfx::DynamicLight lamp{in.number(), in.number(), in.number(), in.number(), in.number(), in.number()};
        light = gfx::terrainLightWithLamps(terrain, x, y, {lamp});
        // The cast gives -128 to 127, so negative grids are asked for too: byte 255 becomes -1.
        const int grid = static_cast<int8_t>(in.byte());
        const uint8_t cx = in.byte(), cy = in.byte();
        const float vertexHeight = gfx::terrainCellHeight(terrain, grid, cx, cy);
        require(vertexHeight >= 0.0f && vertexHeight <= 1200.0f);
        const gfx::V3 n = gfx::terrainCellNormal(terrain, cx, cy);
        // The normal has to point upwards whatever the heights around the cell; a NaN fails as
        // well.
        require(n.z > 0.0f);
        gfx::terrainCellLight(terrain, cx, cy, light);
        require(light.x >= 0.0f && light.x <= 1.0f);
        // The product is taken in double, where no finite float times 1e6 overflows. The results
        // are dropped: these two calls just have to return.
        gfx::terrainrules::waterOffset(terrain.mapNumber, static_cast<double>(x) * 1e6);
        gfx::windPhase(static_cast<double>(y) * 1e6, i & 1);
    }

    data::TerrainObjects objects;
    for (int i = 0; i < 4; ++i) {
        data::TerrainObject o;
        o.type = in.byte() | (in.byte() << 8);
        o.position = {in.number(), in.number(), in.number()};
        o.angle = {in.number(), in.number(), in.number()};
        o.scale = in.number();
        objects.objects.push_back(o);
    }
    // One placed object for each input object: odd types, NaN positions and wild scales must not
    // drop any.
    require(gfx::buildPlaced(objects, terrain).size() == 4);

    // Even starts from -256 to 254; each end lies at most 23 cells further, and an equal start and
    // end asks for an empty area.
    const int x0 = static_cast<int8_t>(in.byte()) * 2, y0 = static_cast<int8_t>(in.byte()) * 2;
    const gfx::TerrainMesh mesh =
        gfx::buildTerrainMesh(terrain, x0, y0, x0 + in.byte() % 24, y0 + in.byte() % 24, in.byte() & 1);
    // Two triangles per cell: six indices over four vertices of its own.
    require(mesh.indices.size() == static_cast<size_t>(mesh.cellCount) * 6);
    require(mesh.vertices.size() == static_cast<size_t>(mesh.cellCount) * 4);
    for (const gfx::TerrainVertex& v : mesh.vertices) require(v.layers[0] < 99 && v.layers[1] < 99);
    // One byte value in 256 builds grass. An exhausted input reads 0 here and skips it.
    if (in.byte() == 7) gfx::buildGrassQuads(terrain, {in.number(), in.number(), in.number()});

    gfx::M4 view;
    for (float& m : view.m) m = in.number();
    const std::array<int32_t, 4> rect =
        gfx::terrainCullRect({in.number(), in.number(), in.number()}, view, in.number(), in.number());
    // Even a NaN camera or a matrix that is no rotation has to give multiples of 4 from 0 to 252.
    for (int32_t v : rect) require(v >= 0 && v <= 252 && v % 4 == 0);

    data::TerrainMap target;
    target.layer1.assign(in.byte(), in.byte());
    target.layer2.assign(in.byte(), in.byte());
    data::TerrainMap candidate;
    candidate.layer1.assign(in.byte(), in.byte());
    candidate.layer2.assign(in.byte(), in.byte());
    // The predicate looks at the tile number alone, true for 0, 3, 6 and so on, so tile bytes can
    // meet both answers.
    const int replaced = gfx::mergeMissingTiles(target, {candidate}, [](int tile) { return tile % 3 == 0; });
    // The sign is tested first, since a negative count cast to size_t would become huge.
    require(replaced >= 0 && static_cast<size_t>(replaced) <= target.layer1.size() + target.layer2.size());
    return 0;
}
