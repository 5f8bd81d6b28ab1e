// Item, character and model icons: a model drawn off-screen with the model
// program into a texture that the interface pass shows like any other. Item
// icons hold premultiplied colour and are drawn again while they change.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "data/bmd.h"
#include "data/data_roots.h"
#include "gfx/render/icon_rules.h"
#include "gfx/render/mesh_states.h"
#include "gfx/render/pass_routines.h"
#include "gfx/render/renderer.h"
#include "gfx/scene/glow_rules.h"
#include "gfx/scene/item_rules.h"
#include "gfx/item_tables_y14.h"
#include "gfx/world/world.h"

namespace ovira::gfx {

namespace {

constexpr int kModelIconSide = 96;
constexpr const char* kPlayerSkeleton = "Player/Player.bmd";

// A decimal number with an optional fraction; 0 when there is none.
float leadingNumber(std::string_view field) {
    const std::string text(field);
    return std::strtof(text.c_str(), nullptr);
}

// Four texels per requested unit with the fraction dropped, and at least 8: a width of 32 gives
// 128.
int iconTextureSide(float cells) { return std::max(8, static_cast<int>(cells * 4.0f)); }

// Starts inverted, with low above high, so the first point added sets both corners and valid()
// stays false while no point has been added.
struct Bounds {
    V3 low{1e9f, 1e9f, 1e9f};
    V3 high{-1e9f, -1e9f, -1e9f};
    void add(V3 p) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    bool valid() const { return high.x >= low.x; }
    V3 extent() const { return high - low; }
    V3 centre() const { return (low + high) * 0.5f; }
};

// The transpose of the rotation part of a column-major matrix, applied to v.
V3 inverseRotate(const M4& m, V3 v) {
    // This undoes m only while its upper 3x3 part is a pure rotation; with a scale in it the
    // transpose is not the inverse.
    return {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[4] * v.x + m[5] * v.y + m[6] * v.z,
            m[8] * v.x + m[9] * v.y + m[10] * v.z};
}

V3 axisVector(int axis) { return axis == 0 ? V3(1, 0, 0) : axis == 1 ? V3(0, 1, 0) : V3(0, 0, 1); }

float component(V3 v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// The model program's uniforms every icon sets; the others keep the values
// they last received.
void setIconUniforms(GlFunctions& gl, const ShaderProgram& program, const M4& viewProjection, const M4& model,
                     V3 light) {
    auto at = [&](const char* name) { return program.uniform(gl, name); };
    // The uniform calls below write to the program in use, so it has to be bound first.
    gl.glUseProgram(program);
    gl.glUniformMatrix4fv(at("uVP"), 1, GL_FALSE, viewProjection.data());
    gl.glUniformMatrix4fv(at("uModel"), 1, GL_FALSE, model.data());
    gl.glUniform3f(at("uLight"), light.x, light.y, light.z);
    gl.glUniform1f(at("uBright"), 1.0f);
    gl.glUniform1f(at("uAlpha"), 1.0f);
    gl.glUniform4f(at("uFog"), 0, 0, 0, 0);
    gl.glUniform1i(at("uTex"), 0);
}

}  // namespace

// Allocates storage without pixels; bindIconTarget clears it before drawing. The linear minifying
// filter is required, because the GL default expects mipmaps and a texture with a single level
// would count as incomplete. The callers keep the returned name in uiTextures.
GLuint Renderer::newIconTexture(int width, int height) {
    GLuint texture = 0;
    gl.glGenTextures(1, &texture);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

void Renderer::bindIconTarget(GLuint colour, int width, int height) {
    // An icon is kept and shown by later frames: it is drawn in a frame
    // whose own pixels are discarded too.
    if (pixelsDiscarded) gl.glDisable(GL_RASTERIZER_DISCARD);
    // One framebuffer and one depth buffer, made on first use, serve the icons of all three kinds;
    // the colour texture is what changes between them.
    if (!iconFramebuffer) {
        gl.glGenFramebuffers(1, &iconFramebuffer);
        gl.glGenRenderbuffers(1, &iconDepth);
    }
    gl.glBindFramebuffer(GL_FRAMEBUFFER, iconFramebuffer);
    // The depth buffer only grows: an icon drawn every frame, or icons of
    // many sizes, reuse it instead of making one per drawing.
    if (width > iconDepthWidth || height > iconDepthHeight) {
        // Each side grows on its own: a 128 by 64 icon followed by a 64 by 128 one leaves a 128 by
        // 128 buffer. A depth buffer larger than the colour texture is fine, since GL draws to the
        // area the attachments share.
        iconDepthWidth = std::max(iconDepthWidth, width);
        iconDepthHeight = std::max(iconDepthHeight, height);
        gl.glBindRenderbuffer(GL_RENDERBUFFER, iconDepth);
        gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, iconDepthWidth, iconDepthHeight);
    }
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, iconDepth);
    gl.glViewport(0, 0, width, height);
    // Clears to transparent black, so pixels no mesh covers stay see-through when the interface
    // shows the icon.
    gl.glClearColor(0, 0, 0, 0);
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl.glEnable(GL_DEPTH_TEST);
    gl.glDisable(GL_BLEND);
    gl.glDisable(GL_STENCIL_TEST);
}

// Gives back what bindIconTarget took from the frame: the discard state, the framebuffer and the
// viewport. Depth test, blend and stencil are left as the icon had them.
void Renderer::endIconRender() {
    if (pixelsDiscarded) gl.glEnable(GL_RASTERIZER_DISCARD);
    gl.glBindVertexArray(0);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, frameTargetBinding());
    gl.glViewport(0, 0, options.width, options.height);
}

void Renderer::dropItemIcons() {
    // The walk relies on the map being sorted: the item keys are neighbours, so it starts at the
    // first one and stops at the first key without the prefix. Character and model icons stay
    // cached.
    for (auto it = uiTextures.lower_bound("item:"); it != uiTextures.end() && it->first.rfind("item:", 0) == 0;) {
        // The white texture is shared, so it must survive the icon that refers to it.
        if (it->second != whiteTexture) releaseGlObjects(gl, glObjects, GlObjectKind::Texture, {it->second});
        // Has to run before the erase below, which destroys the key that it->first refers to.
        animatedIcons.erase(it->first);
        it = uiTextures.erase(it);
    }
}

// Returns the cached texture if the icon is still or was already drawn in this frame; otherwise it
// draws the icon, into the same texture if there is one. The steps are glow, pose, fit, then the
// meshes with their extra passes. The result is 0 for a key that does not parse, a model that is
// not found or a size that is not positive.
GLuint Renderer::itemIcon(const std::string& body) {
    const std::string key = "item:" + body;
    GLuint texture = 0;
    if (auto cached = uiTextures.find(key); cached != uiTextures.end()) {
        auto animated = animatedIcons.find(key);
        if (animated == animatedIcons.end() || animated->second == frameTime) return cached->second;
        texture = cached->second;
    } else {
        // Stored before the checks, so a key that fails is remembered as 0 and is not parsed again
        // until dropItemIcons removes it.
        uiTextures[key] = 0;
    }

    ItemIconRequest request;
    if (!parseItemIconKey(body, request)) return 0;
    const data::BmdModel* model = bmdModel(request.modelPath);
    if (!model || request.width <= 0 || request.height <= 0) return 0;

    // Glow: the weapon aura with its tint, or the level light; then the
    // passes.
    const double ms = frameTime * 1000.0;
    V3 tint{1, 1, 1};
    std::vector<GlowPass> passes;
    weaponaura::Estado aura;
    // A weapon takes its tint from the aura while weaponGlowMode is on; other items, and weapons
    // with it off, take the level light. A negative glowModel skips both, leaving a white tint and
    // no passes.
    if (weaponGlowMode && request.glowModel >= 0 && isWeaponModel(request.glowModel)) {
        aura = weaponaura::calcular(glowTable, request.level, request.excellent, request.ancient, ms);
        weaponaura::atenuar(aura, glowSettings, true, 0.0f);
        weaponaura::corDoModelo(aura, request.glowModel);
        if (aura.ativo) tint = weaponaura::tingirCorpo(aura, weaponaura::ganhoPara(2));
        passes = excellentGlowPass(request.glowModel, request.excellent, frameQuality, ms, request.ancient);
    } else if (request.glowModel >= 0) {
        ItemGlow glow = itemLevelGlow(request.glowModel, std::min(request.level, 15), request.excellent,
                                      frameQuality, tint, ms, request.ancient);
        tint = glow.colour;
        passes = std::move(glow.passes);
    }
    int brightMesh = -1;
    float brightLight = 1.0f;
    bool brightAnimated = false;
    if (request.pathModelId >= 0) {
        const ItemGlowMode mode = itemGlowMode(request.pathModelId, ms, kSteadyGlowValue);
        brightMesh = mode.brightMesh;
        brightLight = mode.alpha;
        // Two samples decide this: if the alpha at 0 ms differs from the one at 392.7 ms, the icon
        // counts as changing with time.
        brightAnimated =
            itemGlowMode(request.pathModelId, 0, 0).alpha != itemGlowMode(request.pathModelId, 392.7, 0).alpha;
    }
    // A tint other than white is enough to have the icon drawn again in later frames, even if
    // nothing else moves.
    const bool animated =
        request.hovered || !passes.empty() || !(tint == V3(1, 1, 1)) || aura.ativo || brightAnimated;
    if (animated) {
        // The time of this drawing is kept so that a second request in the same frame returns the
        // cached texture. Without an entry the icon is final, and later calls return it as it is.
        animatedIcons[key] = frameTime;
    } else {
        animatedIcons.erase(key);
    }

    // Geometry in the inventory pose.
    const ItemIconPose pose = itemIconPose(request.modelId);
    PosedModel posed;
    // Armour is posed with the bones of the player skeleton. If that cannot be loaded, the model
    // is posed on its own like other items.
    const data::BmdModel* skeleton = pose.onPlayerSkeleton ? bmdModel(kPlayerSkeleton) : nullptr;
    if (skeleton) {
        posed = poseMeshes(*model, boneMatrices(*skeleton, 0, 0.0f, BoneTurn{}));
    } else {
        posed = poseMeshesAt(*model, 0, 0.0f);
    }

    const int W = iconTextureSide(static_cast<float>(request.width));
    const int H = iconTextureSide(static_cast<float>(request.height));
    // A redraw can reuse the texture because width and height are part of the key, so the size
    // cannot differ.
    if (!texture) texture = newIconTexture(W, H);
    bindIconTarget(texture, W, H);
    gl.glDisable(GL_CULL_FACE);

    // Orthographic, the picture's first row at its top.
    const float halfW = static_cast<float>(request.width) * 0.5f / iconPixelsPerUnit();
    const float halfH = static_cast<float>(request.height) * 0.5f / iconPixelsPerUnit();
    M4 projection = M4::zero();
    projection[0] = 1.0f / halfW;
    projection[5] = -1.0f / halfH;
    // Depth is not fitted to the model: z from -50 to 50 after scaling lands inside the clip
    // range, and larger z is nearer to the viewer.
    projection[10] = -0.02f;
    projection[15] = 1.0f;

    const M4 base = multiply(scaleMatrix(pose.scale), translation(V3(0, 0, pose.offset)));
    // plainOnly leaves out the meshes that the drawing loop skips by the same texture class test,
    // so parts that are not shown cannot shrink or shift the icon.
    auto boundsUnder = [&](const M4& m, bool plainOnly) {
        Bounds b;
        for (const PosedMesh& mesh : posed.meshes) {
            if (plainOnly && meshTextureClass(mesh.textureName) != 0) continue;
            for (const ModelVertex& v : mesh.vertices) b.add(transformPoint(m, V3(v.x, v.y, v.z)));
        }
        return b;
    };
    // The pose is measured twice: first over all meshes to decide the tilt, then with the tilt
    // applied to find the size and centre.
    const Bounds first = boundsUnder(multiply(anglesToMatrix(V3(pose.angleX, pose.angleY, pose.angleZ)), base), false);
    const float angleX = first.valid() ? pose.angleX + flatItemTilt(first.extent()) : pose.angleX;
    const float drawnY = request.hovered ? iconSpinAngle(ms) : pose.angleY;
    // still carries the resting angle and turned the drawn one; they differ only while the icon is
    // hovered.
    const M4 still = anglesToMatrix(V3(angleX, pose.angleY, pose.angleZ));
    const M4 turned = anglesToMatrix(V3(angleX, drawnY, pose.angleZ));
    const Bounds fit = boundsUnder(multiply(still, base), true);
    M4 modelM = multiply(turned, base);
    if (fit.valid()) {
        // The size comes from the unturned pose, so a spinning icon does not
        // pulse; a small model is never enlarged.
        const V3 e = fit.extent();
        // A picture 64 wide spans 0.465 units, of which 95 percent is 0.442: a model 0.9 wide is
        // shrunk to 0.49 of its size, one 0.2 wide stays as it is. The small lower bounds avoid
        // dividing by zero for a model with no width or height.
        const float zoom = std::min({2 * halfW * 0.95f / std::max(e.x, 1e-6f), 2 * halfH * 0.95f / std::max(e.y, 1e-6f),
                                     1.0f});
        // The centre is measured in the resting pose, taken back through that rotation and then
        // turned like the model, so a hovered item spins about its own middle and not about the
        // model's origin.
        const V3 centre = transformPoint(turned, inverseRotate(still, fit.centre()));
        // The rightmost matrix acts first: turn the model, move its centre to the origin, then
        // zoom, so that zooming does not shift it off centre.
        modelM = multiply(multiply(scaleMatrix(zoom), translation(centre * -1.0f)), modelM);
    }

    auto at = [&](const char* name) { return modelProgram.uniform(gl, name); };
    auto setCommon = [&] {
        setIconUniforms(gl, modelProgram, projection, modelM, tint);
        gl.glUniform1f(at("uFlat"), 0.0f);
        gl.glUniform1i(at("uUvMode"), 0);
        gl.glUniform2f(at("uUvShift"), 0, 0);
        gl.glUniform1f(at("uLit"), 1.0f);
    };
    setCommon();
    // Equal depth has to pass, because the glow passes draw the same triangles again over the
    // mesh.
    gl.glDepthFunc(GL_LEQUAL);
    const std::string folder = modelFolder(request.modelId, pathFolder(request.modelPath));

    // Icons take streaming slots after the frame's own and hand them back,
    // so an icon drawn every frame needs no new slots.
    const uint32_t firstSlot = streamSlotCounter;
    for (size_t i = 0; i < posed.meshes.size(); ++i) {
        const PosedMesh& mesh = posed.meshes[i];
        if (mesh.vertices.empty() || meshTextureClass(mesh.textureName) != 0) continue;
        // Mode 3 hides the mesh, 1 and 2 draw it as an unlit additive layer, and other values draw
        // it normally. Modes 1 and 2 differ in that 1 also applies brightLight.
        const int mode = itemMeshModeAt(request.modelPath, mesh.textureName, static_cast<int>(i), brightMesh,
                                        request.level);
        if (mode == 3) continue;
        bool hasAlpha = false;
        const GLuint meshTexture = modelTexture(folder, mesh.textureName, &hasAlpha);
        gl.glActiveTexture(GL_TEXTURE0);
        gl.glBindTexture(GL_TEXTURE_2D, meshTexture);
        if (mode == 1 || mode == 2) {
            // Colour adds, alpha stays: bright layers do not make the
            // background less transparent.
            gl.glUniform1f(at("uAlphaTest"), 0.0f);
            gl.glEnable(GL_BLEND);
            gl.glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
            // A bright layer is tested against depth but does not write it, so it cannot hide
            // meshes drawn after it.
            gl.glDepthMask(GL_FALSE);
            gl.glUniform1f(at("uLit"), 0.0f);
            const V3 light = tint * (mode == 1 ? brightLight : 1.0f);
            gl.glUniform3f(at("uLight"), light.x, light.y, light.z);
            drawStreamedTriangles(mesh.vertices);
            // Puts back what this branch changed, since the next mesh counts on the values from
            // setCommon. uAlphaTest needs no reset because both other paths set it per mesh.
            gl.glDisable(GL_BLEND);
            gl.glDepthMask(GL_TRUE);
            gl.glUniform1f(at("uLit"), 1.0f);
            gl.glUniform3f(at("uLight"), tint.x, tint.y, tint.z);
            // Additive layers get neither the aura nor the glow passes below.
            continue;
        }
        if (hasAlpha) {
            gl.glUniform1f(at("uAlphaTest"), 1.0f);
            gl.glEnable(GL_BLEND);
            // Separate factors produce the premultiplied result: white with alpha 0.5 over the
            // cleared background stores colour 0.5 and alpha 0.5. Using the source alpha for the
            // alpha channel too would store 0.25.
            gl.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        } else {
            gl.glUniform1f(at("uAlphaTest"), 0.0f);
        }
        // The slot is kept because the aura draws from the same vertex buffer, without a second
        // upload.
        const StreamSlot uploaded = drawStreamedTriangles(mesh.vertices);
        gl.glDisable(GL_BLEND);
        if (aura.ativo) {
            const MeshBounds box = meshBounds(mesh.vertices);
            AuraDraw draw;
            draw.state = aura;
            draw.axis = weaponaura::eixoDaLamina(box.min, box.max);
            draw.gains = weaponaura::ganhoPara(2);
            draw.vertexArray = uploaded.vertexArray;
            draw.buffer = uploaded.buffer;
            draw.vertexCount = static_cast<GLsizei>(mesh.vertices.size());
            draw.texture = meshTexture;
            draw.viewProjection = projection;
            draw.model = modelM;
            // The orthographic projection has no eye point, so a distant one on the near side
            // stands in for it.
            draw.eye = V3(0, 0, 1000);
            drawAuraPasses(draw);
            // Resets depth writing and blending after the aura, so that the next mesh starts from
            // the state the loop expects.
            gl.glDepthMask(GL_TRUE);
            gl.glDisable(GL_BLEND);
        }
        if (!passes.empty()) {
            for (const GlowPass& pass : passes) drawGlowPass(pass, meshTexture, modelM, mesh.vertices);
            // drawGlowPass only queues its draws. They must be flushed here, while the icon's
            // framebuffer is bound; left until after endIconRender they would land in the frame.
            flushModelDraws();
            // The flushed draws bring their own state, so the uniforms and GL switches are set
            // again for the next mesh.
            setCommon();
            gl.glDepthMask(GL_TRUE);
            gl.glDisable(GL_BLEND);
            setCulling(false);
            gl.glEnable(GL_DEPTH_TEST);
        }
    }
    streamSlotCounter = firstSlot;
    endIconRender();
    uiTextures[key] = texture;
    return texture;
}

// Draws a figure assembled from several models, once per key. The fields are a comma-separated
// list of model paths, the skin, the width and the height, then optionally "face" or
// "pose:action:yaw:zoom"; further fields are ignored.
GLuint Renderer::characterIcon(const std::string& body) {
    const std::string key = "char:" + body;
    if (auto cached = uiTextures.find(key); cached != uiTextures.end()) return cached->second;
    // Every early return below leaves this 0 in the cache, so a key that fails is not tried again.
    uiTextures[key] = 0;

    const std::vector<std::string_view> fields = splitIconFields(body);
    if (fields.size() < 4) return 0;
    const int skin = static_cast<int>(std::strtol(std::string(fields[1]).c_str(), nullptr, 10));
    const float width = leadingNumber(fields[2]);
    const float height = leadingNumber(fields[3]);
    const data::BmdModel* skeleton = bmdModel(kPlayerSkeleton);
    if (!skeleton || width <= 0 || height <= 0) return 0;

    int action = 1, yaw = 0;
    float zoom = 1;
    const std::string extra = fields.size() > 4 ? std::string(fields[4]) : std::string();
    if (extra.rfind("pose:", 0) == 0) {
        int givenAction = 0, givenYaw = 0;
        float givenZoom = 0;
        // All three numbers must be read, otherwise action, yaw and zoom keep their defaults
        // together.
        if (std::sscanf(extra.c_str(), "pose:%d:%d:%f", &givenAction, &givenYaw, &givenZoom) == 3) {
            // An action the skeleton does not have falls back to 1, which keeps the index in range
            // as long as that action exists.
            action = givenAction >= 0 && givenAction < static_cast<int>(skeleton->actions.size()) ? givenAction : 1;
            yaw = givenYaw;
            // A given zoom of 0.8 counts as 1, so 1.2 becomes 1.5; zero or less also gives 1.
            zoom = givenZoom > 0 ? givenZoom / 0.8f : 1.0f;
        }
    }

    // One set of bones poses all the parts, which is what makes separate models line up as one
    // body.
    const std::vector<M4> bones = boneMatrices(*skeleton, action, 0.0f, BoneTurn{});
    struct Part {
        PosedMesh mesh;
        std::string folder;
    };
    std::vector<Part> parts;
    std::string_view list = fields[0];
    while (!list.empty()) {
        const size_t comma = list.find(',');
        const std::string path(list.substr(0, comma));
        // The list advances before the model is checked, so skipping an empty path or a model that
        // is not found cannot repeat the same entry. The other parts are still drawn.
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        const data::BmdModel* model = path.empty() ? nullptr : bmdModel(path);
        if (!model) continue;
        for (PosedMesh& mesh : poseMeshes(*model, bones).meshes) parts.push_back({std::move(mesh), pathFolder(path)});
    }
    // Checked before the texture is made, so an empty figure costs no GL object.
    if (parts.empty()) return 0;

    const int W = iconTextureSide(width), H = iconTextureSide(height);
    const GLuint texture = newIconTexture(W, H);
    bindIconTarget(texture, W, H);
    gl.glDisable(GL_CULL_FACE);

    // The yaw acts first, about the model's own z axis; the fixed view rotation then stands the
    // turned figure up.
    const M4 turn = multiply(anglesToMatrix(V3(270, -20, 0)), anglesToMatrix(V3(0, 0, static_cast<float>(yaw))));
    Bounds b;
    for (const Part& part : parts) {
        for (const ModelVertex& v : part.mesh.vertices) b.add(transformPoint(turn, V3(v.x, v.y, v.z)));
    }
    // Narrows the box to the top quarter of the figure and 0.24 of its height around the middle: a
    // height of 180 gives a window 43.2 wide and 45 high. The whole figure is still drawn, and
    // what lies outside is clipped.
    if (extra == "face") {
        const float h = b.high.y - b.low.y;
        const float cx = (b.low.x + b.high.x) / 2;
        b.low.x = cx - 0.12f * h;
        b.high.x = cx + 0.12f * h;
        b.low.y = b.high.y - 0.25f * h;
    }
    const float aspect = width / height;
    // Fits the box into 1.9 of the 2 clip units, using the tighter direction: 60 by 180 in a
    // square picture gives 1.9 / 180, about 0.0106. The lower bound of 1 limits the enlargement of
    // tiny boxes. The zoom comes last, so above 1 it can push edges out of the picture.
    const float s = std::min(aspect * 1.9f / std::max(b.high.x - b.low.x, 1.0f),
                             1.9f / std::max(b.high.y - b.low.y, 1.0f)) *
                    zoom;
    M4 projection = M4::zero();
    projection[0] = s / aspect;
    projection[5] = -s;
    // Leaves a fifth of spare depth: if the farthest point is 100 from the origin, the range is
    // 120 and that point lands at about 0.83, short of the clip planes.
    projection[10] = -1.0f / std::max(1.2f * std::max(std::fabs(b.high.z), std::fabs(b.low.z)), 1.0f);
    projection[12] = -((b.low.x + b.high.x) / 2) * s / aspect;
    // Together with the line above, this moves the box centre to the middle of the picture. The
    // sign is positive because y is flipped in projection[5].
    projection[13] = ((b.low.y + b.high.y) / 2) * s;
    projection[15] = 1.0f;

    auto at = [&](const char* name) { return modelProgram.uniform(gl, name); };
    setIconUniforms(gl, modelProgram, projection, turn, V3(1, 1, 1));
    gl.glUniform1f(at("uFlat"), 0.0f);
    gl.glUniform1i(at("uUvMode"), 0);
    const uint32_t firstSlot = streamSlotCounter;
    for (const Part& part : parts) {
        if (part.mesh.vertices.empty()) continue;
        const int textureClass = meshTextureClass(part.mesh.textureName);
        if (textureClass == 1) continue;
        const std::string skinTexture = playerSkinTexture(textureClass, skin);
        bool hasAlpha = false;
        // A skin texture replaces the mesh's own; the mesh's texture is looked up in the folder of
        // the part it came from.
        const GLuint meshTexture = skinTexture.empty() ? modelTexture(part.folder, part.mesh.textureName, &hasAlpha)
                                                       : modelTexture("", skinTexture, &hasAlpha);
        gl.glActiveTexture(GL_TEXTURE0);
        gl.glBindTexture(GL_TEXTURE_2D, meshTexture);
        // Blending stays off from bindIconTarget, so a texture with alpha is handled by the alpha
        // test alone.
        gl.glUniform1f(at("uAlphaTest"), hasAlpha ? 1.0f : 0.0f);
        drawStreamedTriangles(part.mesh.vertices);
    }
    streamSlotCounter = firstSlot;
    endIconRender();
    uiTextures[key] = texture;
    return texture;
}

// Draws a model once into a fixed square picture, with a perspective camera placed from the
// model's bounds. A model that is not found is cached as 0.
GLuint Renderer::modelIcon(const std::string& path) {
    const std::string key = "icon:" + path;
    if (auto cached = uiTextures.find(key); cached != uiTextures.end()) return cached->second;
    const data::BmdModel* model = bmdModel(path);
    if (!model) {
        uiTextures[key] = 0;
        return 0;
    }
    const GLuint texture = newIconTexture(kModelIconSide, kModelIconSide);
    bindIconTarget(texture, kModelIconSide, kModelIconSide);

    const PosedModel posed = poseMeshesAt(*model, 0, 0.0f);
    const V3 c = (posed.boundsMin + posed.boundsMax) * 0.5f;
    const V3 e = posed.boundsMax - posed.boundsMin;
    // Half the diagonal of the bounds. The lower limit keeps the camera distance and clip planes
    // above zero for a model without size.
    const float r = std::max(0.5f * length(e), 0.001f);
    // Look along the thinnest axis, with the longest one nearly upright.
    int shortest = e.x > e.y ? 1 : 0;
    // For extents 10, 2, 30 the shortest axis becomes y and the longest z, so the camera looks
    // along y with z nearly upright.
    if (component(e, shortest) > e.z) shortest = 2;
    int longest = e.y > e.x ? 1 : 0;
    if (e.z > component(e, longest)) longest = 2;
    // Happens when the three extents are equal, as for a cube: both picks are then x, and y is
    // taken as the upright so that the cross products do not vanish.
    if (shortest == longest) longest = (shortest + 1) % 3;
    const V3 a = axisVector(shortest), b = axisVector(longest);
    // Leans the upright by 0.61 radians, about 35 degrees, within the plane facing the camera, so
    // a long item lies at a slant.
    V3 up = b * std::cos(0.61f) + cross(a, b) * std::sin(0.61f);
    up = length(up) <= 1e-12f ? V3(0, 0, 1) : up * (1.0f / length(up));
    V3 side = cross(up, a);
    side = length(side) <= 1e-12f ? V3(0, 0, 1) : side * (1.0f / length(side));
    // The small step sideways shows a little of the model's depth instead of a view straight along
    // the axis.
    const V3 eye = c + a * (3 * r) + side * (0.4f * r);
    const M4 view = lookAt(eye, c, up);
    // At distance 3r a half angle of atan(1/3) just spans the radius r; the factor 1.1 widens the
    // view from about 36.9 to 40.6 degrees as a margin. The clip planes at 0.2r and 8r enclose the
    // model, which lies roughly between 2r and 4r.
    const M4 projection = perspective(2.0f * std::atan(1.0f / 3.0f) * 57.29578f * 1.1f, 1.0f, 0.2f * r, 8 * r);
    const M4 viewProjection = multiply(projection, view);

    auto at = [&](const char* name) { return modelProgram.uniform(gl, name); };
    setIconUniforms(gl, modelProgram, viewProjection, M4::identity(), V3(1.15f, 1.15f, 1.15f));
    const std::string folder = pathFolder(path);
    const uint32_t firstSlot = streamSlotCounter;
    // Unlike the other two kinds of icon, no mesh is left out for its texture class.
    for (const PosedMesh& mesh : posed.meshes) {
        if (mesh.vertices.empty()) continue;
        bool hasAlpha = false;
        const GLuint meshTexture = modelTexture(folder, mesh.textureName, &hasAlpha);
        gl.glActiveTexture(GL_TEXTURE0);
        gl.glBindTexture(GL_TEXTURE_2D, meshTexture);
        gl.glUniform1f(at("uAlphaTest"), hasAlpha ? 1.0f : 0.0f);
        drawStreamedTriangles(mesh.vertices);
    }
    // Hands the streaming slots back, so that this icon leaves the frame's slot count unchanged.
    streamSlotCounter = firstSlot;
    endIconRender();
    uiTextures[key] = texture;
    return texture;
}

}  // namespace ovira::gfx
