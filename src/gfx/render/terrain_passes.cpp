// The ground of the world frame: the per-frame list of visible terrain
// cells, the terrain with its tile layers, lamps and caustics, the grass
// quads near the camera, and the animated water of the sea maps.
#include <algorithm>
#include <cmath>

#include "gfx/image/image_file.h"
#include "gfx/render/pass_routines.h"
#include "gfx/render/renderer.h"
#include "gfx/world/map_rules.h"
#include "gfx/world/terrain_mesh.h"
#include "gfx/world/terrain_queries.h"
#include "gfx/world/world.h"

namespace ovira::gfx {

namespace {

// Draws the ground of a frame from the buffers kept in worldGpu. cullTerrain, when used, has to
// run before drawTerrain: it fills an index buffer with the visible cells and raises culledValid,
// which drawTerrain consumes and lowers, falling back to the full index buffer when the flag is
// down. drawGrass does its own selection by distance and sorts the quads by kind, one draw a
// texture. drawWater advances a simulation by the frame clock, rebuilds its mesh each call and
// draws it in two blended passes.
constexpr size_t kTerrainLampCap = 64;
constexpr int kWaterStepsPerSecond = 25;
constexpr int kWaterStepCap = 3;

// Expects four consecutive vertices in order around the quad and splits them along the 0-2
// diagonal: first 8 gives 8, 9, 10 and 8, 10, 11.
void pushQuadIndices(std::vector<uint32_t>& out, uint32_t first) {
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) out.push_back(first + i);
}

// A frame number of the 25 Hz animations, kept inside the int range.
int frameNumberAt(double seconds, int perSecond) {
    // Converting a double outside the int range is undefined, hence the bounds; a NaN fails both
    // comparisons and also gives 0. The cast drops the fraction, so 0.99 s at 25 a second is frame
    // 24.
    const double frames = seconds * perSecond;
    return frames > -1.0e9 && frames < 1.0e9 ? static_cast<int>(frames) : 0;
}

}  // namespace

// An early return leaves culledValid as it was, so drawTerrain then uses the full index buffer
// unless an earlier list is still pending.
void Renderer::cullTerrain(const Camera& camera, const GroundFrustum& frustum) {
    WorldGpu& g = worldGpu;
    if (!mapLife.world || g.cellToVertex.size() != kGridCellCount || !g.terrainVertexArray) return;
    const float distance = viewDistance(mapLife.world->map, camera.target.x, camera.target.y);
    const float aspect =
        static_cast<float>(options.width) / static_cast<float>(options.height < 2 ? 1 : options.height);
    // Used below as least x, least y, greatest x, greatest y, with the upper bounds included.
    const std::array<int32_t, 4> rect = terrainCullRect(camera.eye(), camera.viewMatrix(), aspect, distance);

    // Blocks of 4 x 4 cells first, so that the per-cell tests stay inside
    // the camera's rectangle.
    std::vector<uint32_t>& indices = g.culledIndices;
    indices.clear();
    for (int by = rect[1]; by <= rect[3]; by += 4) {
        for (int bx = rect[0]; bx <= rect[2]; bx += 4) {
            // Tested at the block's centre with a margin of -40, where single cells use 0. A
            // rejected block drops all its 16 cells untested.
            if (!insideGroundFrustum(frustum, static_cast<float>(bx + 2), static_cast<float>(by + 2), -40.0f)) {
                continue;
            }
            // Blocks start at the rectangle's corner and may run past its far side: a range of 8
            // to 9 visits cells 8 to 11. Only the grid's edge cuts a block short.
            for (int y = by; y < by + 4 && y < kGridSide; ++y) {
                for (int x = bx; x < bx + 4 && x < kGridSide; ++x) {
                    // Row by row, y first; the entry is the first of the cell's four vertices, and
                    // a negative one marks a cell with nothing to draw.
                    const int32_t first = g.cellToVertex[static_cast<size_t>(y) * kGridSide + static_cast<size_t>(x)];
                    if (first < 0) continue;
                    if (!insideGroundFrustum(frustum, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f,
                                             0.0f)) {
                        continue;
                    }
                    pushQuadIndices(indices, static_cast<uint32_t>(first));
                }
            }
        }
    }

    if (!g.culledIndexBuffer) gl.glGenBuffers(1, &g.culledIndexBuffer);
    // The element buffer binding belongs to the vertex array, so the array must be bound before
    // the index buffer.
    gl.glBindVertexArray(g.terrainVertexArray);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.culledIndexBuffer);
    gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                    indices.empty() ? nullptr : indices.data(), GL_DYNAMIC_DRAW);
    // Puts the full index buffer back into the vertex array, so that the culled list does not stay
    // attached to it.
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.terrainIndexBuffer);
    gl.glBindVertexArray(0);
    g.culledIndexCount = static_cast<int32_t>(indices.size());
    // Set even for an empty list: nothing in view then draws nothing, instead of falling back to
    // the whole terrain.
    g.culledValid = true;
}

void Renderer::drawTerrain(const Camera& camera, const M4& viewProjection) {
    WorldGpu& g = worldGpu;
    if (mapLife.world && g.terrainVertexArray) {
        const int map = mapLife.world->map;
        const double ms = frameTime * 1000.0;
        const ShaderProgram& program = terrainProgram;
        setFogUniforms(program, viewProjection, camera);
        gl.glUniform1f(program.uniform(gl, "uBright"), options.terrainBrightness);
        gl.glUniform1f(program.uniform(gl, "uAlphaInvert"), options.terrainAlphaInvert ? 1.0f : 0.0f);
        const int layers = std::max(g.tileLayers, 1);
        // Two floats a layer. Growing fills only the new entries with 0.25 and keeps scales
        // already set; at least one layer is uploaded.
        g.tileScales.resize(static_cast<size_t>(layers) * 2, 0.25f);
        gl.glUniform2fv(program.uniform(gl, "uTileScale"), layers, g.tileScales.data());
        gl.glUniform1f(program.uniform(gl, "uWaterOff"), terrainrules::waterOffset(map, ms));
        gl.glUniform1f(program.uniform(gl, "uWaterSign"), map == 30 ? -1.0f : 1.0f);
        gl.glUniform1f(program.uniform(gl, "uWindFreq"), windFrequency(map));
        gl.glUniform1f(program.uniform(gl, "uWindPhase"), windPhase(ms, frameLife.strongWind != 0));

        // The arrays below hold exactly this many lamps; those past the cap are dropped in list
        // order.
        const size_t lamps = std::min(readLights.size(), kTerrainLampCap);
        if (lamps > 0) {
            float positions[kTerrainLampCap * 4];
            float colours[kTerrainLampCap * 3];
            for (size_t i = 0; i < lamps; ++i) {
                const DynamicLight& lamp = readLights[i];
                // Positions are divided by 100 to count in cells, so x 12800 becomes 128; the
                // range is passed as it is.
                const float p[4] = {lamp.x / 100.0f, lamp.y / 100.0f, lamp.range, 0.0f};
                const float c[3] = {lamp.r, lamp.g, lamp.b};
                std::copy(p, p + 4, positions + i * 4);
                std::copy(c, c + 3, colours + i * 3);
            }
            gl.glUniform4fv(program.uniform(gl, "uDyn"), static_cast<GLsizei>(lamps), positions);
            gl.glUniform3fv(program.uniform(gl, "uDynRgb"), static_cast<GLsizei>(lamps), colours);
        }
        // Sent even when zero, since uniforms keep their values and the last frame's lamps would
        // otherwise stay lit.
        gl.glUniform1i(program.uniform(gl, "uDynCount"), static_cast<GLint>(lamps));

        gl.glActiveTexture(GL_TEXTURE0);
        gl.glBindTexture(GL_TEXTURE_2D_ARRAY, g.tileArray);
        gl.glUniform1i(program.uniform(gl, "uTiles"), 0);
        GLuint caustic = 0;
        int causticFrame = 0;
        // Only map 7 looks up a caustic; elsewhere, or when no texture is returned, the id stays 0
        // and the effect is switched off below.
        if (map == 7) {
            causticFrame = terrainrules::causticCell(frameNumberAt(frameTime, kWaterStepsPerSecond));
            caustic = causticTexture(causticFrame);
        }
        gl.glUniform1f(program.uniform(gl, "uCausticOn"), caustic ? 1.0f : 0.0f);
        // Set even with caustics off: an unset sampler reads unit 0, which holds the tile array,
        // and GL refuses a draw whose samplers of different types share a unit.
        gl.glUniform1i(program.uniform(gl, "uCaustic"), 1);
        if (caustic) {
            const CausticSlot& slot = causticSlots[static_cast<size_t>(causticFrame)];
            gl.glActiveTexture(GL_TEXTURE1);
            gl.glBindTexture(GL_TEXTURE_2D, caustic);
            // Back to unit 0, so that later binds which name no unit do not land on the caustic's.
            gl.glActiveTexture(GL_TEXTURE0);
            // The larger the image, the smaller the scale: a width of 256 gives 0.0625. The floor
            // of 1 avoids dividing by zero.
            gl.glUniform2f(program.uniform(gl, "uCausticScale"), 16.0f / std::max(slot.width, 1.0f),
                           16.0f / std::max(slot.height, 1.0f));
        }

        gl.glBindVertexArray(g.terrainVertexArray);
        const bool culled = g.culledValid;
        // Bound on every call, so the draw does not depend on which index buffer the vertex array
        // last held.
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, culled ? g.culledIndexBuffer : g.terrainIndexBuffer);
        const GLsizei count = culled ? g.culledIndexCount : g.terrainIndexCount;
        if (mapHasTerrain(map) && isNotRevavoMap(map) && count != 0) {
            gl.glEnable(GL_CULL_FACE);
            // The newer maps' transparent tile is drawn premultiplied.
            const bool blended = transparentTileOf(map) >= 0;
            if (blended) {
                gl.glEnable(GL_BLEND);
                gl.glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            }
            gl.glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
            if (blended) gl.glDisable(GL_BLEND);
            gl.glDisable(GL_CULL_FACE);
        }
        gl.glBindVertexArray(0);
    }
    // Reached without a world too: the culled list serves one draw only, and the object counters
    // restart at zero, so objects must be counted after this call.
    g.culledValid = false;
    frameLife.drawnObjects = 0;
    frameLife.culledObjects = 0;
}

void Renderer::drawGrass(const Camera& camera, const M4& viewProjection, double time) {
    WorldGpu& g = worldGpu;
    if (g.grassQuads.empty() || !g.grassVertexArray) return;
    const int map = mapLife.world ? mapLife.world->map : mapLife.loadedMap.number;
    const float reach = options.grassDistance;
    // Clearing keeps the lists' storage, so later frames seldom allocate.
    for (auto& list : g.grassIndices) list.clear();
    for (const GrassQuad& quad : g.grassQuads) {
        const float dx = quad.x - camera.target.x, dy = quad.y - camera.target.y;
        // Squared distances save the root: with a reach of 50, offsets 30 and 40 give 2500 and the
        // quad is kept, as only greater ones are skipped. The kind test guards the index into the
        // three lists.
        if (dx * dx + dy * dy > reach * reach || quad.kind < 0 || quad.kind > 2) continue;
        // Four vertices a quad: quad 5 uses vertices 20 to 23.
        pushQuadIndices(g.grassIndices[static_cast<size_t>(quad.kind)], static_cast<uint32_t>(quad.quad) * 4);
    }

    // Bound before the index buffer, whose binding is stored in this vertex array.
    gl.glBindVertexArray(g.grassVertexArray);
    if (!g.grassIndexBuffer) gl.glGenBuffers(1, &g.grassIndexBuffer);
    const ShaderProgram& program = grassProgram;
    const double ms = time * 1000.0;
    setFogUniforms(program, viewProjection, camera);
    gl.glUniform1f(program.uniform(gl, "uBright"), 1.0f);
    gl.glUniform1f(program.uniform(gl, "uWindFreq"), windFrequency(map));
    gl.glUniform1f(program.uniform(gl, "uWindPhase"), windPhase(ms, frameLife.strongWind != 0));
    gl.glUniform1i(program.uniform(gl, "uTex"), 0);
    gl.glEnable(GL_BLEND);
    gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (frameLife.rtActive) {
        // Grass pixels get stencil bit 7, which the ray-traced shadows skip.
        gl.glEnable(GL_STENCIL_TEST);
        gl.glStencilFunc(GL_ALWAYS, 128, 128);
        // The bit is written only where the depth test passes as well, so hidden grass marks
        // nothing.
        gl.glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        // Limits writing to bit 7, so that the other stencil bits keep what they hold.
        gl.glStencilMask(128);
    }
    g.drawnGrass = 0;
    gl.glActiveTexture(GL_TEXTURE0);
    for (size_t kind = 0; kind < 3; ++kind) {
        const std::vector<uint32_t>& list = g.grassIndices[kind];
        if (list.empty() || !g.grassTextures[kind]) continue;
        // Six indices a quad, so 18 indices count as 3. A kind without a texture is neither drawn
        // nor counted.
        g.drawnGrass += static_cast<int32_t>(list.size() / 6);
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.grassIndexBuffer);
        // One buffer serves the three kinds in turn; GL keeps the earlier data alive for draws
        // already issued, so refilling it here is allowed.
        gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.size() * sizeof(uint32_t)),
                        list.data(), GL_DYNAMIC_DRAW);
        gl.glBindTexture(GL_TEXTURE_2D, g.grassTextures[kind]);
        gl.glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(list.size()), GL_UNSIGNED_INT, nullptr);
    }
    if (frameLife.rtActive) {
        gl.glDisable(GL_STENCIL_TEST);
        // The mask also limits stencil clears, so leaving it at 128 would keep later clears from
        // reaching the other bits.
        gl.glStencilMask(255);
    }
    gl.glDisable(GL_BLEND);
    gl.glBindVertexArray(0);
}

void Renderer::drawWater(const Camera&, const M4& viewProjection, V3 target) {
    WorldGpu& g = worldGpu;
    // Both callbacks are required: one advances the surface, the other turns it into triangles.
    if (!mapLife.world || !isRevavoMap(mapLife.world->map) || !mapLife.water.step || !mapLife.water.buildMesh) return;
    const int cellX = clampedIndex(target.x / 100.0f, 0, kGridSide - 1);
    const int cellY = clampedIndex(target.y / 100.0f, 0, kGridSide - 1);
    const double now = frameTime;
    const int64_t ms = wholeMilliseconds(now * 1000.0);

    // The surface steps at 25 Hz; after a pause or a jump of the clock it
    // takes one step instead of catching up.
    auto stepOnce = [&] {
        // Each step draws a fresh random number and its own counter value, but steps made in the
        // same frame share one time and one cell.
        const int random = nextRandom(waterSeed);
        mapLife.water.step(g.waterStepCounter, cellX, cellY, ms, random);
        ++g.waterStepCounter;
    };
    // A negative time means no step has been made yet; a time later than now means the clock went
    // back.
    if (g.waterStepTime < 0.0 || g.waterStepTime > now || now - g.waterStepTime > 1.0) {
        g.waterStepTime = now;
        stepOnce();
    } else {
        const int due = frameNumberAt(now - g.waterStepTime, kWaterStepsPerSecond);
        if (due > 0) {
            // Advances by whole steps, not to now, so the remainder carries over: after 0.1 s two
            // steps are due, the time moves by 0.08 and 0.02 s is left for the next frame.
            g.waterStepTime += static_cast<double>(due) / kWaterStepsPerSecond;
            // All due steps are paid for above but at most three are run: after 0.5 s, 12 are due
            // and 9 are dropped, so a slow frame does not burden the next one.
            for (int i = 0; i < std::min(due, kWaterStepCap); ++i) stepOnce();
        }
    }

    if (!g.waterReady) {
        // Set before loading, so a failed image is not tried again each frame; only the pass that
        // needs it is left out.
        g.waterReady = true;
        Image image;
        if (assets && loadImageHd(*assets, "Object25/water1.tga", image) && image.consistent()) {
            g.waterTextures[0] = uploadTexture(image, true, false, false, false);
        }
        // Emptied so that nothing of the first image carries over into the second load.
        image = Image{};
        if (assets && loadImageHd(*assets, "Object25/water2.jpg", image) && image.consistent()) {
            g.waterTextures[1] = uploadTexture(image, false, false, true, false);
        }
        // 11 floats a vertex: position, texture coordinates at float 6,
        // colour at float 8.
        makeFloatVertexArray(gl, g.waterVertexArray, g.waterVertexBuffer, nullptr, 0, GL_DYNAMIC_DRAW,
                             11 * sizeof(float), {{0, 3, 0}, {1, 2, 24}, {2, 3, 32}});
        gl.glGenBuffers(1, &g.waterIndexBuffer);
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.waterIndexBuffer);
        gl.glBindVertexArray(0);
    }

    g.waterVertices.clear();
    g.waterIndices.clear();
    mapLife.water.buildMesh(cellX, cellY, g.waterVertices, g.waterIndices);
    gl.glBindVertexArray(g.waterVertexArray);
    gl.glBindBuffer(GL_ARRAY_BUFFER, g.waterVertexBuffer);
    gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.waterVertices.size() * sizeof(float)),
                    g.waterVertices.empty() ? nullptr : g.waterVertices.data(), GL_DYNAMIC_DRAW);
    // Bound while the water's vertex array is current, which is what ties these indices to the
    // draws below.
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.waterIndexBuffer);
    gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.waterIndices.size() * sizeof(uint32_t)),
                    g.waterIndices.empty() ? nullptr : g.waterIndices.data(), GL_DYNAMIC_DRAW);

    const ShaderProgram& program = vertexColourProgram;
    const auto count = static_cast<GLsizei>(g.waterIndices.size());
    gl.glUseProgram(program);
    gl.glUniformMatrix4fv(program.uniform(gl, "uVP"), 1, GL_FALSE, viewProjection.data());
    gl.glUniform1i(program.uniform(gl, "uTex"), 0);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glEnable(GL_BLEND);
    // The first pass blends by alpha and writes depth, so the surface can hide what is drawn
    // behind it later.
    if (g.waterTextures[0] && count > 0) {
        gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        gl.glDepthMask(GL_TRUE);
        gl.glUniform1f(program.uniform(gl, "uAlphaRef"), 0.25f);
        gl.glUniform1f(program.uniform(gl, "uVertexColor"), 0.0f);
        gl.glUniform3f(program.uniform(gl, "uColor"), 0.2f, 0.5f, 0.65f);
        gl.glBindTexture(GL_TEXTURE_2D, g.waterTextures[0]);
        gl.glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
    }
    if (g.waterTextures[1] && count > 0) {
        // The second pass adds its light over the same triangles, and leaves depth alone because
        // the first pass is the one that writes it.
        gl.glBlendFunc(GL_ONE, GL_ONE);
        gl.glDepthMask(GL_FALSE);
        gl.glUniform1f(program.uniform(gl, "uAlphaRef"), -1.0f);
        gl.glUniform1f(program.uniform(gl, "uVertexColor"), 1.0f);
        gl.glBindTexture(GL_TEXTURE_2D, g.waterTextures[1]);
        gl.glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
    }
    // Restored whichever passes ran: with depth writes off, later draws and even depth clears
    // would have no effect on the depth buffer.
    gl.glDepthMask(GL_TRUE);
    gl.glDisable(GL_BLEND);
    gl.glBindVertexArray(0);
    // Leaves the model program current instead of the water's, for the drawing that follows.
    gl.glUseProgram(modelProgram);
}

}  // namespace ovira::gfx
