// Models of effects rather than actors: posed once at one action and frame,
// drawn plainly (with the level glow and chrome or metal layers, and a
// planar shadow of their own) or only through a list of per-mesh passes
// with explicit render flags.
#include <algorithm>

#include "data/bmd.h"
#include "data/data_roots.h"
#include "gfx/effects/effect_textures.h"
#include "gfx/render/frame_rules.h"
#include "gfx/render/mesh_states.h"
#include "gfx/render/pass_routines.h"
#include "gfx/render/renderer.h"
#include "gfx/scene/object_rules.h"

namespace ovira::gfx {

namespace {

// The one renderMode value that takes the plain path of drawEffectModel; any other value is read
// as render flags and turned into a mesh mode by meshStateForFlags.
constexpr int32_t kStandardDrawing = 2;
constexpr int32_t kEveryMesh = -2;
constexpr int32_t kChromeLayer = 2;
constexpr int32_t kMetalLayer = 3;
constexpr int kChromeUv = 4;
constexpr int kMetalUv = 8;

// 0 for values at or below 0 (and NaN), 1 above 1.
float opacity(float value) { return value > 0 ? std::min(value, 1.0f) : 0.0f; }

// The frame a record poses at: within the keys of its action when the
// action exists and has keys.
float effectFrame(const data::BmdModel& model, const EffectModelDraw& draw) {
    if (draw.action < 0 || static_cast<size_t>(draw.action) >= model.actions.size()) return draw.frame;
    const uint32_t keys = model.actions[static_cast<size_t>(draw.action)].keyCount;
    if (keys == 0) return draw.frame;
    // Keys are numbered from 0: with 10 keys a frame of 12.5 becomes 9 and -3 becomes 0.
    return std::min(static_cast<float>(keys - 1), std::max(draw.frame, 0.0f));
}

// Applied to a vertex from right to left: scale, angles, the optional mirror, then the
// translation. Mirroring before the translation negates z around the effect's own position; after
// it, the model would land on the other side of height zero.
M4 effectModelMatrix(const EffectModelDraw& draw) {
    M4 m = translation(draw.position);
    if (draw.mirror) {
        M4 mirror;
        mirror[10] = -1.0f;
        m = multiply(m, mirror);
    }
    return multiply(multiply(m, anglesToMatrix(draw.angles)), scaleMatrix(draw.scale));
}

}  // namespace

void Renderer::drawEffectModel(const EffectModelDraw& draw) {
    const data::BmdModel* model = bmdModel(draw.modelPath);
    // Leaves before beginModelBatch, so an absent model never opens a batch that nothing closes.
    if (!model) return;
    // The model is posed once here, and the meshes, glow passes, layers, mesh passes and shadow
    // all reuse that pose, so they line up exactly.
    const std::vector<M4> bones = boneMatrices(*model, draw.action, effectFrame(*model, draw), BoneTurn{});
    const PosedModel posed = poseMeshes(*model, bones);
    const M4 modelM = effectModelMatrix(draw);
    const std::string folder = draw.textureDir.empty() ? pathFolder(draw.modelPath) : draw.textureDir;

    beginModelBatch();
    // A pass list replaces the rest of the drawing: renderMode, glow, layers and the shadow are
    // all skipped. The early return has to close the batch itself.
    if (!draw.meshPasses.empty()) {
        drawEffectMeshPasses(draw, posed, folder, modelM);
        endModelBatch();
        return;
    }

    V3 light = draw.light;
    ItemGlow glow{light, {}};
    if (draw.glowModel >= 0) {
        // A level outside 0 to 15 is pulled in, so 17 counts as 15 and -1 as 0. The glow's colour
        // then replaces the draw's light for the meshes below.
        glow = itemLevelGlow(draw.glowModel, std::clamp(draw.glowLevel, 0, 15), false, frameQuality, light,
                             frameTime * 1000.0, false);
        light = glow.colour;
    }
    const float alpha = opacity(draw.alpha);
    const bool layered = std::any_of(draw.meshLayers.begin(), draw.meshLayers.end(), [](const MeshLayer& layer) {
        return layer.kind == kChromeLayer || layer.kind == kMetalLayer;
    });
    for (size_t index = 0; index < posed.meshes.size(); ++index) {
        const PosedMesh& mesh = posed.meshes[index];
        if (mesh.vertices.empty()) continue;
        const auto i = static_cast<int32_t>(index);
        bool hasAlpha = false;
        ModelDrawState state;
        state.texture = modelTexture(folder, mesh.textureName, &hasAlpha);
        state.alphaTest = hasAlpha;
        state.alpha = alpha;
        state.light = light;
        // Brightens from draw.light, not from the glow's colour, so a brightened mesh loses the
        // glow tint. With a factor of exactly 1 it keeps the common light.
        if (i == draw.brightMesh && draw.brightLight != 1.0f) state.light = draw.light * draw.brightLight;
        const bool bright =
            draw.brightMesh == kEveryMesh || draw.brightMesh == i || isBrightTextureName(mesh.textureName);
        // The glow passes (over a plainly drawn mesh that is not bright) and
        // the layers (over every mesh that shows) are drawn over these very
        // vertices.
        const bool glowed = draw.renderMode == kStandardDrawing && !bright && !glow.passes.empty();
        state.overlaid = glowed || (layered && meshTextureClass(mesh.textureName) != kTextureClassHidden);
        if (draw.renderMode == kStandardDrawing) {
            // Bright is tested before opacity: a bright mesh adds onto the picture even when
            // faded, and does not write depth, so it cannot hide what is drawn behind it later.
            if (bright) {
                state.blend = kBlendAdditive;
                state.depthWrite = false;
            } else if (alpha < 1.0f) {
                state.blend = kBlendAlpha;
            }
            queueModelDraw(state, modelM, mesh.vertices);
            if (glowed) {
                for (const GlowPass& pass : glow.passes) drawGlowPass(pass, state.texture, modelM, mesh.vertices);
            }
            continue;
        }
        // Any other mode is a set of flags. The mesh's opacity, texture transparency and
        // brightness help choose the state; a negative result means the mesh is not drawn.
        const int mode = meshStateForFlags(static_cast<uint32_t>(draw.renderMode), alpha, hasAlpha,
                                           i == draw.brightMesh || draw.brightMesh == kEveryMesh);
        if (mode < 0) continue;
        // The mode's blending and depth writes; culling stays as it is.
        state.meshMode = static_cast<int8_t>(mode);
        state.modeCulls = false;
        queueModelDraw(state, modelM, mesh.vertices);
    }

    // Layers come after the whole model, in list order, each adding its colour over the meshes
    // already queued. Kinds other than chrome and metal are passed over here.
    for (const MeshLayer& layer : draw.meshLayers) {
        if (layer.kind != kChromeLayer && layer.kind != kMetalLayer) continue;
        ModelDrawState state;
        state.flat = true;
        state.chrome = layer.kind == kChromeLayer;
        state.uvMode = layer.kind == kChromeLayer ? kChromeUv : kMetalUv;
        state.light = layer.colour;
        state.alpha = opacity(layer.alpha);
        state.blend = kBlendAdditive;
        state.depthWrite = false;
        const GLuint layerTexture = layer.texture.empty() ? 0 : modelTexture("", layer.texture);
        for (const PosedMesh& mesh : posed.meshes) {
            // Must agree with the overlaid flag set above: a mesh that receives a layer has to be
            // marked there.
            if (mesh.vertices.empty() || meshTextureClass(mesh.textureName) == kTextureClassHidden) continue;
            state.texture = layerTexture ? layerTexture : modelTexture(folder, mesh.textureName);
            queueModelDraw(state, modelM, mesh.vertices);
        }
    }
    endModelBatch();

    // Drawn after the batch is closed, because the shadow switches to another program.
    if (draw.castsShadow && options.planarShadows) drawEffectShadow(draw, posed, modelM);
}

void Renderer::drawEffectShadow(const EffectModelDraw& draw, const PosedModel& posed, const M4& modelM) {
    // The flat program's uVP is the frame's, set before the effect models.
    const int map = mapLife.loadedMap.set ? mapLife.loadedMap.number : 0;
    gl.glUseProgram(flatProgram);
    gl.glUniformMatrix4fv(flatProgram.uniform(gl, "uModel"), 1, GL_FALSE, modelM.data());
    // The origin takes x and y from the effect but its height from shadowZ, so the shadow can lie
    // on a surface below a raised model.
    gl.glUniform3f(flatProgram.uniform(gl, "uOrigin"), draw.position.x, draw.position.y, draw.shadowZ);
    gl.glUniform3f(flatProgram.uniform(gl, "uProj"), shadowProjectionX(map), 4000.0f, 5.0f);
    gl.glUniform4f(flatProgram.uniform(gl, "uColor"), 0.0f, 0.0f, 0.0f, draw.shadowOpacity);
    gl.glUniform1f(flatProgram.uniform(gl, "uTextured"), 0.0f);
    gl.glEnable(GL_BLEND);
    gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.glDepthMask(GL_FALSE);
    for (const PosedMesh& mesh : posed.meshes) drawShadowTriangles(mesh.vertices);
    gl.glDepthMask(GL_TRUE);
    gl.glDisable(GL_BLEND);
    gl.glUseProgram(modelProgram);
}

void Renderer::drawEffectMeshPasses(const EffectModelDraw& draw, const PosedModel& posed, const std::string& folder,
                                    const M4& modelM) {
    // Passes are the outer loop, so each one covers all its meshes before the next pass is laid on
    // top.
    for (const MeshPass& pass : draw.meshPasses) {
        // Texture coordinates from the normals; 0x400 only together with 0x4000.
        const uint32_t uvBits = pass.flags & ((pass.flags & 0x4000) ? 0x5E0Cu : 0x5A0Cu);
        // A texture id of 0 or more names the texture; otherwise the flags choose a chrome
        // texture. If the name comes out empty, each mesh uses its own texture below.
        const std::string passTexture =
            pass.textureId >= 0 ? meshPassTexture(pass.textureId) : std::string(chromeTextureFor(pass.flags));
        const float alpha = opacity(pass.alpha);
        for (size_t index = 0; index < posed.meshes.size(); ++index) {
            const PosedMesh& mesh = posed.meshes[index];
            const auto i = static_cast<int32_t>(index);
            if (mesh.vertices.empty()) continue;
            // A pass for mesh 2 draws only mesh 2, whatever exceptMesh says; mesh -1 with
            // exceptMesh 2 draws all but mesh 2.
            if (!(pass.mesh == i || (pass.mesh < 0 && i != pass.exceptMesh))) continue;
            if (meshTextureClass(mesh.textureName) == kTextureClassHidden) continue;
            const int code = effectMeshCode(pass.mesh, pass.brightMesh, i, mesh.textureName);
            if (code < 0) continue;
            const bool bright = code == 1;
            bool hasAlpha = false;
            ModelDrawState state;
            state.texture = passTexture.empty() ? modelTexture(folder, mesh.textureName, &hasAlpha)
                                                : modelTexture("", passTexture, &hasAlpha);
            const int mode = meshStateForFlags(pass.flags, alpha, hasAlpha, bright);
            if (mode < 0) continue;
            const MeshRenderState render = meshRenderState(mode);
            // A texture with transparent texels still needs them cut out when the mode does not
            // blend, or they would show as solid.
            state.alphaTest = render.alphaTest || (hasAlpha && !render.blend);
            state.light = pass.colour * (bright ? pass.brightLight : 1.0f);
            state.alpha = alpha;
            state.uvMode = static_cast<int32_t>(uvBits);
            state.flat = uvBits != 0;
            state.chrome = true;
            if (bright || i == pass.unlitMesh) {
                state.lit = false;
                // The shift moves only the bright mesh; the unlit one just loses its lighting.
                if (bright) {
                    state.uvShift[0] = pass.uvShift[0];
                    state.uvShift[1] = pass.uvShift[1];
                }
            }
            state.meshMode = static_cast<int8_t>(mode);
            // A mirrored model turns its faces inside out: both sides show.
            if (draw.mirror) {
                state.modeCulls = false;
                state.cull = false;
            }
            state.depthTest = (pass.flags & kMeshFlagNoDepthTest) == 0;
            queueModelDraw(state, modelM, mesh.vertices);
        }
    }
}

}  // namespace ovira::gfx
