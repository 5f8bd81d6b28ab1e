// The world upload: a loaded map's tile texture array, terrain mesh and
// grass quads reach the GPU, replacing those of the previous map; the sea
// maps get a fresh water surface.
#include <algorithm>
#include <cstddef>
#include <cstdio>

#include "gfx/image/image_file.h"
#include "gfx/raytrace/ray_tracer.h"
#include "gfx/render/renderer.h"
#include "gfx/world/map_rules.h"
#include "gfx/world/terrain_mesh.h"
#include "gfx/world/tile_textures.h"
#include "gfx/world/water_surface.h"
#include "gfx/world/world.h"

namespace ovira::gfx {

namespace {

// Upper limit for the side of one array layer. It also stands in for the context's limit when
// caps.textureSizeCap is zero or negative.
constexpr int kTileArrayMaxSize = 2048;
constexpr uint8_t kPlaceholderGrey = 110;

// The side of a tile image for its scale: a side below 2 counts as 256.
float tileScaleOf(int side) { return 64.0f / static_cast<float>(side < 2 ? 256 : side); }

}  // namespace

// Creates both objects, describes the interleaved float attributes and leaves the vertex array and
// the buffer bound, so a caller can still attach an index buffer and must unbind afterwards. The
// buffer has to be bound before the loop because glVertexAttribPointer records whichever one is
// bound at that moment. Old handles in the two references are overwritten, not deleted.
void makeFloatVertexArray(GlFunctions& gl, GLuint& vertexArray, GLuint& buffer, const void* data, size_t bytes,
                          GLenum usage, GLsizei stride, std::initializer_list<FloatAttribute> attributes) {
    gl.glGenVertexArrays(1, &vertexArray);
    gl.glGenBuffers(1, &buffer);
    gl.glBindVertexArray(vertexArray);
    gl.glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // With null data the buffer has no storage yet; the caller must give it some before drawing
    // from it.
    if (data) gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, usage);
    for (const FloatAttribute& a : attributes) {
        gl.glEnableVertexAttribArray(a.location);
        gl.glVertexAttribPointer(a.location, a.floats, GL_FLOAT, GL_FALSE, stride,
                                 reinterpret_cast<const void*>(a.offset));
    }
}

// Applies to whatever vertex array and array buffer are bound at the call. The stride of 32 bytes
// is eight floats per vertex, so a change of the model vertex layout has to change it here too.
void setModelVertexAttributes(GlFunctions& gl) {
    for (const FloatAttribute& a : kModelVertexAttributes) {
        gl.glEnableVertexAttribArray(a.location);
        gl.glVertexAttribPointer(a.location, a.floats, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<const void*>(a.offset));
    }
}

// Keeps pointers into newWorld instead of copying it, so the world must stay alive and in place
// until endMap or the next setWorld. False means that no terrain cell came out of the mesh; the
// new map is installed all the same, and the old one is already gone.
bool Renderer::setWorld(const Assets& roots, const data::World& newWorld, std::string* error) {
    setAssets(&roots);
    // Must come before the assignments below, since endMap replaces the whole mapLife record.
    endMap();
    mapLife.world = &newWorld;
    mapLife.loadedMap.set = true;
    mapLife.loadedMap.number = newWorld.map;
    mapLife.loadedMap.heightAt = [loaded = &newWorld](float x, float y) { return loaded->terrain.heightAt(x, y); };
    mapLife.loadedMap.attributes = &newWorld.terrain.attributes.cells;
    // The sea maps get a water surface of their own; every other map has none.
    if (isRevavoMap(newWorld.map)) installWaterSurface();

    // The tile array goes first: it fills tileRemap, which uploadTerrainMesh uses to turn tile
    // numbers into layers.
    uploadTileArray(roots, newWorld);
    uploadTerrainMesh(newWorld);
    uploadGrass(roots, newWorld);

    if (rayTracer) {
        rayTracer->buildMapScene(roots, newWorld);
        checkRtFailure();
    }

    if (worldGpu.terrainCellCount > 0) return true;
    if (error) {
        *error = newWorld.terrain.layers.layer1.size() == kGridCellCount
                     ? newWorld.dir + ": every terrain cell is empty"
                     : newWorld.dir + ": the terrain map has no 256 x 256 tile layer";
    }
    return false;
}

void Renderer::endMap() {
    // The placed-object models and the terrain, grass and water of the old
    // map give their GL objects back, so changing maps piles up no buffers;
    // then everything of the old map ends with its record.
    for (const auto& [type, model] : mapLife.objectModels) releaseGpuModel(model);
    releaseWorldObjects();
    // releaseWorldObjects does not touch these two water fields, and worldGpu is not replaced as a
    // whole as mapLife is, so they are reset by hand.
    worldGpu.waterStepTime = -1.0f;
    worldGpu.waterStepCounter = 0;
    mapLife = RendererMapLife{};
}

// The callbacks capture the bare pointer, while mapLife.waterSurface owns the object. Both live in
// mapLife and end together in endMap; a copy of a callback kept beyond that would point at a
// destroyed surface.
void Renderer::installWaterSurface() {
    mapLife.waterSurface = std::make_unique<WaterSurface>();
    WaterSurface* sea = mapLife.waterSurface.get();
    mapLife.water.heightAt = [sea](float x, float y) { return sea->heightAt(x, y); };
    mapLife.water.heights = &sea->heights();
    mapLife.water.addRipple = [sea](int x, int y, int radiusX, int radiusY, int strength, int randomA, int randomB) {
        sea->splash(x, y, radiusX, radiusY, strength, randomA, randomB);
    };
    mapLife.water.step = [sea](int stepCounter, int cellX, int cellY, int64_t milliseconds, int random) {
        sea->step(stepCounter, cellX, cellY, milliseconds, random);
    };
    mapLife.water.buildMesh = [sea](int cellX, int cellY, std::vector<float>& vertices,
                                    std::vector<uint32_t>& indices) {
        sea->buildMesh(cellX, cellY, vertices, indices);
    };
}

// Frees the map's GL objects, then clears handles, counts and lists. The clearing matters because
// the uploads return early for an empty mesh, disabled grass or a failed texture, and would
// otherwise leave the previous map's values in place.
void Renderer::releaseWorldObjects() {
    WorldGpu& g = worldGpu;
    // A grass slot may hold the renderer's shared whiteTexture. It is passed on as 0, so that
    // ending a map does not delete a texture that others still use.
    auto own = [this](GLuint texture) { return texture == whiteTexture ? 0u : texture; };
    releaseGlObjects(gl, glObjects, GlObjectKind::Texture,
                     {g.tileArray, own(g.grassTextures[0]), own(g.grassTextures[1]), own(g.grassTextures[2])});
    releaseGlObjects(gl, glObjects, GlObjectKind::Buffer,
                     {g.terrainVertexBuffer, g.terrainIndexBuffer, g.grassVertexBuffer});
    releaseGlObjects(gl, glObjects, GlObjectKind::VertexArray, {g.terrainVertexArray, g.grassVertexArray});
    g.tileArray = 0;
    g.tileLayers = 0;
    g.tileScales.clear();
    g.grassTextures = {};
    g.grassHeights = {};
    g.terrainVertexBuffer = g.terrainIndexBuffer = g.grassVertexBuffer = 0;
    g.terrainVertexArray = g.grassVertexArray = 0;
    g.terrainIndexCount = g.terrainCellCount = 0;
    g.cellToVertex.clear();
    g.culledValid = false;
    g.culledIndexCount = 0;
    g.grassQuads.clear();
    g.grassQuadCount = g.drawnGrass = 0;
}

// Works in two passes: the first loads each picture, notes its scale and finds the largest side,
// the second brings all to one common side and uploads them, as the layers of an array texture
// must share their size. Only tiles in use get a layer: with tiles 0, 3 and 7 the layers are 0, 1
// and 2, and tileRemap[7] is 2.
void Renderer::uploadTileArray(const Assets& roots, const data::World& loaded) {
    WorldGpu& g = worldGpu;
    const int map = loaded.map;
    const bool sea = isRevavoMap(map);
    const data::TerrainMap& grids = loaded.terrain.layers;

    // Tile 0 always has layer 0; the tiles in use follow in ascending order.
    std::array<bool, 256> used{};
    for (uint8_t t : grids.layer1) used[t] = true;
    for (uint8_t t : grids.layer2) used[t] = true;
    std::vector<int> tiles{0};
    for (int t = 1; t < kTileCount; ++t) {
        if (used[static_cast<size_t>(t)]) tiles.push_back(t);
    }
    // Tiles without a layer of their own, including numbers from kTileCount up, fall back to layer
    // 0.
    g.tileRemap.fill(0);
    for (size_t layer = 0; layer < tiles.size(); ++layer) {
        g.tileRemap[static_cast<size_t>(tiles[layer])] = static_cast<uint8_t>(layer);
    }

    // The array can never be larger than the context or our cap allow
    // (halved at texture level 0): a picture larger than that is cut down
    // as soon as it is read, so a map of large tiles never holds them all
    // at full size.
    const int contextCap = caps.textureSizeCap > 0 ? caps.textureSizeCap : kTileArrayMaxSize;
    const int sizeCap = std::min(contextCap, kTileArrayMaxSize);
    // With a cap of 2048 at texture level 0, pictures are held at no more than 1024 a side, the
    // size the array ends up with after halving.
    const int loadCap = textureLevel == 0 && sizeCap >= 16 ? sizeCap / 2 : sizeCap;
    std::vector<Image> images(tiles.size());
    g.tileScales.assign(tiles.size() * 2, 0.0f);
    g.tilesHd = false;
    int size = 256;
    for (size_t layer = 0; layer < tiles.size(); ++layer) {
        const int tile = tiles[layer];
        Image& image = images[layer];
        const std::string path = tileTexturePath(map, loaded.dir, tile);
        // Sea maps skip loading altogether, so their layers are all grey placeholders.
        const bool found = !sea && loadImageHd(roots, path, image) && image.consistent();
        if (found) {
            ++texturesLoaded;
        } else {
            image = Image{};
            image.width = image.height = 1;
            image.rgba = {kPlaceholderGrey, kPlaceholderGrey, kPlaceholderGrey, 255};
            // Tile 0 has a layer even when no cell uses it, so a missing picture counts only for a
            // tile that really occurs, and only on maps that have terrain.
            if (!sea && used[static_cast<size_t>(tile)] && mapHasTerrain(map)) {
                ++texturesMissing;
                noteMissing("tile " + path);
            }
        }
        // The scale follows the base picture, whatever resolution is drawn.
        g.tileScales[layer * 2] = tileScaleOf(image.width);
        g.tileScales[layer * 2 + 1] = tileScaleOf(image.height);
        // The larger pixels replace the base ones, and the size must grow with them: a 128 x 128
        // picture with hdScale 4 becomes 512 x 512.
        if (textureLevel == 2 && hasValidHd(image)) {
            ++texturesHd;
            g.tilesHd = true;
            image.width *= image.hdScale;
            image.height *= image.hdScale;
            image.rgba = std::move(image.hdRgba);
        }
        image.hdScale = 1;
        image.hdRgba.clear();
        image.hdRgba.shrink_to_fit();
        // Measured before the cut below. At level 0 with a cap of 2048, a 4096 picture is cut to
        // 1024 but still reports 4096, which is capped to 2048 and halved to 1024. Measured after
        // the cut, it would be halved once more, to 512.
        if (image.width > 1 || image.height > 1) size = std::max({size, image.width, image.height});
        if (image.width > loadCap || image.height > loadCap) {
            image = resizeBilinear(image, static_cast<unsigned>(std::min(image.width, loadCap)),
                                   static_cast<unsigned>(std::min(image.height, loadCap)));
        }
    }

    size = std::min(size, sizeCap);
    const bool halved = textureLevel == 0 && size >= 16;
    if (halved) size /= 2;
    const bool mipmapped = g.tilesHd || halved;
    // Computed in 64 bits: a 2048 x 2048 layer takes 16 MiB, and 256 of them would reach 4 GiB,
    // beyond a 32-bit count.
    const uint64_t layerBytes = static_cast<uint64_t>(size) * static_cast<uint64_t>(size) * 4;
    const uint64_t arrayBytes = layerBytes * tiles.size();

    g.tileLayers = static_cast<int32_t>(tiles.size());
    gl.glGenTextures(1, &g.tileArray);
    gl.glBindTexture(GL_TEXTURE_2D_ARRAY, g.tileArray);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Errors of earlier calls are not this one's (a broken context keeps
    // answering, so the loop is bounded).
    for (int i = 0; gl.glGetError && i < 8 && gl.glGetError() != GL_NO_ERROR; ++i) {
    }
    // Reserves the storage for all layers without pixels, so a refusal by the context shows up
    // before any layer is resized or sent.
    gl.glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, size, size, g.tileLayers, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                    nullptr);
    if (const GLenum failed = gl.glGetError ? gl.glGetError() : GL_NO_ERROR; failed != GL_NO_ERROR) {
        std::fprintf(stderr,
                     "gl: o contexto não alocou as texturas do terreno (%d camadas de %d x %d, erro 0x%04X); "
                     "o chão fica sem textura\n",
                     g.tileLayers, size, size, failed);
        gl.glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
        // The array is dropped but tileRemap and tileScales stay filled, so the terrain mesh can
        // still be built after this return.
        releaseGlObjects(gl, glObjects, GlObjectKind::Texture, {g.tileArray});
        g.tileArray = 0;
        g.tileLayers = 0;
        return;
    }
    // A full mipmap chain adds a quarter, a sixteenth and so on, a third in total: a 512 x 512
    // layer grows from 1 MiB to about 1.33 MiB.
    textureBytes += mipmapped ? arrayBytes * 4 / 3 : arrayBytes;
    const auto side = static_cast<unsigned>(size);
    for (size_t layer = 0; layer < images.size(); ++layer) {
        Image& image = images[layer];
        if (image.width != size || image.height != size) {
            // Shrinking in either direction averages pixels; pure enlargement repeats them, so a
            // 128 picture keeps its hard edges in a 256 array and the placeholder fills its layer
            // with flat grey.
            image = image.width > size || image.height > size ? resizeBilinear(image, side, side)
                                                              : resizeNearest(image, side, side);
        }
        gl.glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, static_cast<GLint>(layer), size, size, 1, GL_RGBA,
                           GL_UNSIGNED_BYTE, image.rgba.data());
        image = Image{};  // layers can be large: keep one at a time
    }
    if (mipmapped) {
        gl.glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
        gl.glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        gl.glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        if (g.tilesHd && maxAnisotropy > 1.0f) {
            gl.glTexParameteri(GL_TEXTURE_2D_ARRAY, kGlTextureMaxAnisotropy, static_cast<GLint>(maxAnisotropy));
        }
    } else {
        gl.glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl.glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    gl.glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
    gl.glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
    gl.glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
}

// Needs the tileRemap of the same map. For an empty mesh it creates no GL objects, but
// terrainCellCount is stored before that return because setWorld judges success by it.
void Renderer::uploadTerrainMesh(const data::World& loaded) {
    WorldGpu& g = worldGpu;
    TerrainMesh mesh = buildTerrainMesh(loaded.terrain, 0, 0, kGridSide, kGridSide, options.terrainMeshOption);
    // Tile numbers become the layers of this map's array.
    for (TerrainVertex& v : mesh.vertices) {
        // Only the two tile entries are translated; the third component of layers goes to the
        // shader as the mesh builder left it.
        v.layers[0] = g.tileRemap[static_cast<size_t>(v.layers[0])];
        v.layers[1] = g.tileRemap[static_cast<size_t>(v.layers[1])];
    }
    g.cellToVertex = std::move(mesh.cellToVertex);
    g.terrainCellCount = mesh.cellCount;
    g.culledValid = false;
    if (mesh.vertices.empty()) return;

    makeFloatVertexArray(gl, g.terrainVertexArray, g.terrainVertexBuffer, mesh.vertices.data(),
                         mesh.vertices.size() * sizeof(TerrainVertex), GL_STATIC_DRAW, sizeof(TerrainVertex),
                         {{0, 3, offsetof(TerrainVertex, position)},
                          {1, 2, offsetof(TerrainVertex, grid)},
                          {2, 3, offsetof(TerrainVertex, layers)},
                          {3, 3, offsetof(TerrainVertex, light)},
                          {4, 1, offsetof(TerrainVertex, flags)}});
    // The index buffer is bound while the vertex array still is, because that binding is part of
    // the vertex array's state. Unbinding the vertex array first would leave it without indices.
    gl.glGenBuffers(1, &g.terrainIndexBuffer);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.terrainIndexBuffer);
    gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                    mesh.indices.data(), GL_STATIC_DRAW);
    gl.glBindVertexArray(0);
    g.terrainIndexCount = static_cast<int32_t>(mesh.indices.size());
}

// Grass is optional: each early return leaves the cleared state of releaseWorldObjects, with zero
// quads, and setWorld does not count it as a failure.
void Renderer::uploadGrass(const Assets& roots, const data::World& loaded) {
    WorldGpu& g = worldGpu;
    if (!options.grass || isRevavoMap(loaded.map)) return;
    for (size_t kind = 0; kind < 3; ++kind) {
        Image image;
        const std::string path = loaded.dir + "/" + grassTileName(static_cast<int>(kind)).value_or("");
        // A kind whose picture is absent, inconsistent or not from a TGA keeps texture 0 and
        // height 0, and the other kinds still load.
        if (!loadImageHd(roots, path, image) || !image.consistent() || !image.fromTga) continue;
        g.grassTextures[kind] = uploadTexture(image, true, false, true, false);
        g.grassHeights[kind] = static_cast<float>(image.height);
    }
    // Must follow the loop, as the quads are built from the picture heights gathered there.
    const GrassQuads quads = buildGrassQuads(loaded.terrain, g.grassHeights);
    if (quads.kinds.empty()) return;

    makeFloatVertexArray(gl, g.grassVertexArray, g.grassVertexBuffer, quads.vertices.data(),
                         quads.vertices.size() * sizeof(GrassVertex), GL_STATIC_DRAW, sizeof(GrassVertex),
                         {{0, 3, offsetof(GrassVertex, position)},
                          {1, 2, offsetof(GrassVertex, uv)},
                          {2, 3, offsetof(GrassVertex, light)},
                          {3, 1, offsetof(GrassVertex, sway)},
                          {4, 1, offsetof(GrassVertex, cellX)}});
    gl.glBindVertexArray(0);

    g.grassQuads.reserve(quads.kinds.size());
    for (size_t q = 0; q < quads.kinds.size(); ++q) {
        // Stores the centre of the quad's cell in world units, with cells 100 wide: cell 12 gives
        // 1250. The third value is the quad's number in the built order.
        g.grassQuads.push_back({static_cast<float>(quads.cellX[q]) * 100.0f + 50.0f,
                                static_cast<float>(quads.cellY[q]) * 100.0f + 50.0f, static_cast<int32_t>(q),
                                quads.kinds[q]});
    }
    g.grassQuadCount = g.drawnGrass = static_cast<int32_t>(quads.kinds.size());
}

}  // namespace ovira::gfx
