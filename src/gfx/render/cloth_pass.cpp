// The model pass's cloth: a body mesh simulated as cloth and the pieces a
// figure wears (capes, robes), each kept from frame to frame by its draw's
// key and stepped five times for every wind sample of the frame; and the
// guild mark on a member's back.
#include <algorithm>

#include "data/bmd.h"
#include "gfx/render/model_pass.h"
#include "gfx/render/pass_routines.h"
#include "gfx/render/renderer.h"
#include "gfx/world/cape_emblem.h"

namespace ovira::gfx {

namespace {

// Each wind sample advances a cloth by 5 steps of 0.005, so 0.025 in all; a frame with 3 samples
// makes 15 updates.
constexpr int kStepsPerSample = 5;
constexpr float kClothStep = 0.005f;
constexpr uint32_t kSparkling = 0x40000000;

// The mesh corners posing turns into triangles: (0, 1, 2) and, for a quad,
// (0, 2, 3); a set with a corner outside the vertex list gives none.
template <typename Visit>
void poseCorners(const data::BmdMesh& mesh, Visit&& visit) {
    static constexpr int kCornerSets[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (const data::BmdTriangle& face : mesh.triangles) {
        const int sets = face.polygon > 3 ? 2 : 1;
        for (int s = 0; s < sets; ++s) {
            std::array<int, 3> corners{};
            bool complete = true;
            for (int c = 0; c < 3; ++c) {
                corners[size_t(c)] = face.vertexIndex[size_t(kCornerSets[s][c])];
                complete = complete && corners[size_t(c)] >= 0 &&
                           static_cast<size_t>(corners[size_t(c)]) < mesh.vertices.size();
            }
            // A visitor that returns false ends the walk over the whole mesh, not just this face.
            if (complete && !visit(corners)) return;
        }
    }
}

// World back to model space for a matrix of rotation, uniform scale and
// translation.
V3 toModelSpace(const M4& m, V3 point) {
    // For rotation with uniform scale the inverse is the transpose divided by the scale squared.
    // With scale 2 and no rotation, a world offset of 4 along x gives 2 * 4 = 8, and 8 / 4 = 2. A
    // matrix collapsed to almost nothing keeps a factor of 1 instead of dividing by zero.
    const V3 d = point - V3{m[12], m[13], m[14]};
    const float l = length(V3{m[0], m[1], m[2]});
    const float inv = l > 1e-6f ? 1.0f / (l * l) : 1.0f;
    return V3{m[0] * d.x + m[1] * d.y + m[2] * d.z, m[4] * d.x + m[5] * d.y + m[6] * d.z,
              m[8] * d.x + m[9] * d.y + m[10] * d.z} *
           inv;
}

bool clothPieceHidden(const ModelDraw& draw, size_t piece) {
    // One bit per piece: a mask of 5 hides pieces 0 and 2. Pieces from 32 on have no bit and count
    // as shown, and the test keeps the shift in range.
    return piece < 32 && (draw.hiddenClothPieces >> piece) & 1u;
}

}  // namespace

void Renderer::dropClothState(std::map<int32_t, ClothState>& states, int32_t key) { states.erase(key); }

Renderer::ClothState& Renderer::clothStateOf(std::map<int32_t, ClothState>& states, const ModelDraw& draw) {
    // Creates an empty state the first time a key is seen. Map references survive changes to other
    // keys, so the result holds until this key itself is dropped.
    ClothState& state = states[draw.key];
    // Another actor under a freed id must not swing the last one's cape.
    if (state.generation != draw.keyGeneration) state = ClothState{{}, {}, draw.keyGeneration};
    state.lastUse = frameTime;
    return state;
}

// Poses the cloth mesh into world space, steps its simulation towards the current frame and writes
// the particles back over the posed vertices in `items`. keepOffscreenActor passes an empty list,
// so there only the simulation and the random sequence advance.
void Renderer::stepBodyCloth(const ModelDraw& draw, const data::BmdModel& body, const std::vector<M4>& bones,
                             const M4& modelM, std::vector<DrawItem>& items) {
    if (draw.clothMesh < 0 || !draw.partPaths.empty() || static_cast<size_t>(draw.clothMesh) >= body.meshes.size()) {
        if (!mapLife.bodyCloth.empty()) dropClothState(mapLife.bodyCloth, draw.key);
        return;
    }
    const data::BmdMesh& mesh = body.meshes[size_t(draw.clothMesh)];
    // One pin per mesh vertex, in vertex order, because particles are later looked up by vertex
    // index. A vertex without a valid bone is still given a pin, which keeps the indices aligned.
    std::vector<V3> pins;
    std::vector<int32_t> vertexBones;
    pins.reserve(mesh.vertices.size());
    for (const data::BmdVertex& v : mesh.vertices) {
        const bool valid = v.node >= 0 && static_cast<size_t>(v.node) < bones.size();
        const V3 local =
            transformPoint(valid ? bones[size_t(v.node)] : M4{}, {v.position[0], v.position[1], v.position[2]});
        pins.push_back(transformPoint(modelM, local));
        vertexBones.push_back(v.node);
    }

    ClothState& state = clothStateOf(mapLife.bodyCloth, draw);
    state.sims.resize(1);
    ClothSim& sim = state.sims[0];
    // Reused while the draw's setup stays as it was given, so its motion
    // builds up over the frames.
    if (!sim.ready || !draw.cloth.sameSetup(state.given) || sim.particles.size() != mesh.vertices.size()) {
        std::vector<std::array<int32_t, 3>> faces;
        faces.reserve(mesh.triangles.size());
        for (const data::BmdTriangle& face : mesh.triangles) {
            faces.push_back({face.vertexIndex[0], face.vertexIndex[1], face.vertexIndex[2]});
        }
        sim.setupMesh(draw.cloth, pins, vertexBones, faces);
        state.given = draw.cloth;
    }
    // Renewed even when the simulation is reused, so that the cloth gets this frame's pose and not
    // the one it was set up with.
    sim.meshRest = pins;

    // Samples are numbered so that the last one falls on windStepCount: with a count of 10 and 3
    // samples the steps are 8, 9 and 10. Without samples nothing is stepped and no random number
    // is drawn, but the particles are still written back below.
    const int32_t samples = static_cast<int32_t>(windSamples.size());
    for (int32_t i = 0; i < samples; ++i) {
        for (int k = 0; k < kStepsPerSample; ++k) {
            // The seed is shared by the cloth stepped here and in stepClothPieces, so one draw
            // more or less changes the numbers that later cloth receives.
            const int32_t random = nextRandom(windSeed);
            if (!draw.cloth.update(sim, modelM, bones, draw.rotZ + draw.clothFacingOffset, windSamples[size_t(i)],
                                   windStepCount + i - samples + 1, random, kClothStep, 0)) {
                // Erasing the entry leaves `state` and `sim` dangling, so the method must return
                // at once. The items keep their plainly posed vertices for this frame.
                dropClothState(mapLife.bodyCloth, draw.key);
                return;
            }
        }
    }

    // Only the first item made from the cloth mesh is rewritten. Its vertices must have been laid
    // out in the corner order of poseCorners, since `next` simply counts through them.
    for (DrawItem& item : items) {
        if (item.meshIndex != draw.clothMesh) continue;
        std::vector<ModelVertex>& vertices = item.mesh.vertices;
        size_t next = 0;
        poseCorners(mesh, [&](const std::array<int, 3>& corners) {
            for (const int corner : corners) {
                if (next >= vertices.size()) return false;
                if (static_cast<size_t>(corner) < sim.particles.size()) {
                    const V3 p = toModelSpace(modelM, sim.particles[size_t(corner)].position);
                    vertices[next].x = p.x;
                    vertices[next].y = p.y;
                    vertices[next].z = p.z;
                }
                // Advances even when a corner has no particle, so that the corners after it still
                // meet their own vertices.
                ++next;
            }
            return true;
        });
        break;
    }
}

// Steps the worn pieces without drawing them, so that drawClothPieces and keepOffscreenActor use
// up random numbers in the same way. Returns null when there are no pieces or when an update
// fails.
Renderer::ClothState* Renderer::stepClothPieces(const ModelDraw& draw, const std::vector<M4>& clothBones,
                                                const M4& modelM) {
    if (draw.clothPieces.empty()) {
        if (!mapLife.clothPieceStates.empty()) dropClothState(mapLife.clothPieceStates, draw.key);
        return nullptr;
    }
    const size_t count = draw.clothPieces.size();
    auto hidden = [&draw](size_t j) { return clothPieceHidden(draw, j); };
    ClothState& state = clothStateOf(mapLife.clothPieceStates, draw);
    state.sims.resize(count);
    // Hidden pieces are set up too, but they are not stepped and draw no random numbers until they
    // are shown.
    for (size_t j = 0; j < count; ++j) {
        ClothSim& sim = state.sims[j];
        if (!sim.ready || !draw.clothPieces[j].sameSetup(sim.setup)) {
            sim.setupGrid(draw.clothPieces[j], modelM, clothBones);
        }
    }

    const double ms = frameTime * 1000.0;
    const int32_t samples = static_cast<int32_t>(windSamples.size());
    const float facing = draw.rotZ + draw.clothFacingOffset;
    // Samples form the outer loop, which fixes who gets which random number: with two visible
    // pieces, five go to the first and five to the second, then the same again for the next
    // sample. Swapping the loops would change the motion.
    for (int32_t i = 0; i < samples; ++i) {
        for (size_t j = 0; j < count; ++j) {
            if (hidden(j)) continue;
            for (int k = 0; k < kStepsPerSample; ++k) {
                const int32_t random = nextRandom(windSeed);
                if (!draw.clothPieces[j].update(state.sims[j], modelM, clothBones, facing, windSamples[size_t(i)],
                                                windStepCount + i - samples + 1, random, kClothStep, ms)) {
                    // One failed piece discards the state of all the draw's pieces; they are set
                    // up afresh at the next call.
                    dropClothState(mapLife.clothPieceStates, draw.key);
                    return nullptr;
                }
            }
        }
    }
    return &state;
}

void Renderer::drawClothPieces(const ModelDraw& draw, const std::vector<M4>& clothBones, const M4& modelM) {
    const ClothState* stepped = stepClothPieces(draw, clothBones, modelM);
    if (!stepped) return;
    const ClothState& state = *stepped;
    const size_t count = draw.clothPieces.size();
    auto hidden = [&draw](size_t j) { return clothPieceHidden(draw, j); };
    const double ms = frameTime * 1000.0;
    // The simulated triangles are already in world space, so they are queued without the model
    // matrix.
    const M4 identity;
    for (size_t j = 0; j < count; ++j) {
        if (hidden(j)) continue;
        const ClothInstance& piece = draw.clothPieces[j];
        const ClothSim& sim = state.sims[j];
        int32_t blend = clothBlendMode(piece.flags);
        ModelDrawState look;
        look.flat = true;
        look.light = draw.clothLight;
        // Sparkling cloth adds its glints to the billboard list, which is drawn separately, and is
        // itself forced to additive blending whatever its flags asked for. Without the flare
        // texture only the glints are left out.
        if (piece.flags & kSparkling) {
            const SpriteTexture& flare = spriteTexture("Effect/flare01.jpg");
            if (flare.id != 0) {
                for (const ClothGlint& glint : sim.glints(ms)) {
                    Billboard b;
                    b.position = glint.position;
                    b.texture = flare.id;
                    b.width = glint.size * flare.width;
                    b.height = glint.size * flare.height;
                    // The cap comes before the draw's factor: a brightness of 1.8 with a sparkle
                    // of 0.5 gives 0.5, not 0.9.
                    const float grey = std::min(glint.brightness, 1.0f) * draw.clothSparkle;
                    b.colour = {grey, grey, grey};
                    billboards.push_back(b);
                }
            }
            const float level = sparkleLevel(ms) * draw.clothSparkle;
            look.light = {level, level, level};
            blend = 2;
        }
        // Blend 0 is opaque with culling and depth writes, 1 is alpha blended with an alpha test
        // and depth writes, and 2 is additive and leaves the depth buffer alone.
        look.blend = blend == 1 ? kBlendAlpha : blend == 2 ? kBlendAdditive : kBlendOff;
        look.cull = blend == 0;
        look.depthWrite = blend != 2;
        look.alphaTest = blend == 1;
        for (const bool front : {true, false}) {
            if (!front && !clothDoubleSided(piece.flags)) continue;
            ModelDrawState side = look;
            side.texture = pathTexture(front ? piece.texture : piece.backTexture, nullptr, piece.linearFilter);
            queueModelDraw(side, identity, sim.triangles(front));
        }
        // The glow is a second layer over the front triangles, lit by its own pulse instead of the
        // cloth's light. It writes no depth, so it only adds to what is there.
        if (!piece.glowTexture.empty()) {
            ModelDrawState glow = look;
            glow.blend = kBlendAdditive;
            glow.cull = false;
            glow.depthWrite = false;
            glow.alphaTest = false;
            const float pulse = piece.glowPulse(ms);
            glow.light = {pulse, pulse, pulse};
            glow.texture = pathTexture(piece.glowTexture, nullptr, piece.linearFilter);
            queueModelDraw(glow, identity, sim.triangles(true));
        }
    }
}

void Renderer::drawGuildMark(const ModelDraw& draw, const std::vector<M4>& bones, const M4& modelM) {
    // The one mark texture is overwritten for every member: what is queued
    // with the previous mark is drawn first.
    flushModelDraws();
    const std::array<uint8_t, 256> pixels = guildMarkImage(draw.guildMark);
    if (guildMarkTexture == 0) {
        Image image;
        image.width = image.height = 8;
        image.rgba.assign(pixels.begin(), pixels.end());
        guildMarkTexture = uploadTexture(image, false, false, true, false);
    } else {
        gl.glBindTexture(GL_TEXTURE_2D, guildMarkTexture);
        gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        gl.glBindTexture(GL_TEXTURE_2D, 0);
    }
    // The anchor already includes the model matrix, so the quad's corners come out in world space
    // and are queued below with a default matrix. A skeleton of 26 bones or fewer has no bone 26
    // and falls back to the model's origin.
    const M4 anchor = bones.size() > 26 ? multiply(modelM, bones[26]) : modelM;
    const GuildMarkQuad quad = guildMarkQuad(anchor, {draw.rotX, 0, draw.rotZ}, draw.guildMarkBackModel);
    std::vector<ModelVertex> vertices;
    for (const int corner : {0, 1, 2, 0, 2, 3}) {
        ModelVertex v;
        v.x = quad.corners[size_t(corner)].x;
        v.y = quad.corners[size_t(corner)].y;
        v.z = quad.corners[size_t(corner)].z;
        v.u = quad.uv[size_t(corner)][0];
        v.v = quad.uv[size_t(corner)][1];
        vertices.push_back(v);
    }
    ModelDrawState state;
    state.texture = guildMarkTexture;
    state.flat = true;
    state.alphaTest = true;
    state.blend = kBlendAlpha;
    state.cull = true;
    // Only queued here: the texture must keep these pixels until the queue is flushed, which the
    // next call does before it overwrites them.
    queueModelDraw(state, M4{}, vertices);
}

}  // namespace ovira::gfx
