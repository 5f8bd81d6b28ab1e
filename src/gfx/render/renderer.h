// The one object that owns every OpenGL resource of the client: its function
// table and object tracker, the shader programs, the scene target, textures
// and their caches, and the passes that draw the frame and the interface.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "gfx/effects/ambient_weather.h"
#include "gfx/effects/effect_pools.h"
#include "gfx/effects/ground_decals.h"
#include "gfx/cloth/cloth_sim.h"
#include "gfx/gl/gl_caps.h"
#include "gfx/gl/gl_functions.h"
#include "gfx/gl/shader_program.h"
#include "gfx/image/image.h"
#include "gfx/image/mip_chain.h"
#include "gfx/math/camera.h"
#include "gfx/math/math3d.h"
#include "gfx/math/skeleton.h"
#include "gfx/render/model_pass.h"
#include "gfx/render/post_fx.h"
#include "gfx/render/renderer_life.h"
#include "gfx/render/renderer_options.h"
#include "gfx/render/shadow_caster.h"
#include "gfx/render/world_gpu.h"
#include "gfx/scene/companion_flight.h"
#include "gfx/scene/glow_rules.h"
#include "gfx/scene/object_effect_rules.h"
#include "gfx/scene/object_rules.h"
#include "gfx/scene/pregame_scene.h"
#include "gfx/scene/scene_frame.h"
#include "gfx/weaponaura/emitters.h"
#include "gfx/weaponaura/state.h"
#include "gfx/weaponaura/table.h"
#include "gfx/world/piece_glow.h"

namespace ovira::data {
struct BmdModel;
struct World;
}

namespace ovira::gfx {

class Assets;
class DrawList;
class RayTracer;
struct Placed;
struct RtSettings;
class WaterSurface;

class Renderer {
public:
    // Forwards a game effect that a scripted placed object asks for.
    using EffectCallback = std::function<void(int effectId, V3 position, V3 angles)>;
    // The set-ring state of a prism level at a time in ms, attenuated for an
    // actor that is shown in full (the hero, or no hero) or stands `distance`
    // from the hero: false when no ring shows; else the ring's size (as its
    // radius), colours, intensity, ring and node counts and angle.
    using SetRingState =
        std::function<bool(int32_t prismLevel, double ms, bool full, float distance, SetRing& ring)>;
    // Reads an image relative to the data roots, with HD substitution when
    // the roots have HD folders. Installed by whoever owns the data roots.
    using ImageLoader = std::function<bool(const std::string& path, Image& out)>;

    using GpuMesh = gfx::GpuMesh;
    using GpuModel = gfx::GpuModel;
    using LoadedMap = gfx::LoadedMap;
    using WaterSurfaceView = gfx::WaterSurfaceView;
    using ObjectParticle = gfx::ObjectParticle;
    using ClothState = gfx::ClothState;
    static constexpr size_t kMaxObjectParticles = gfx::kMaxObjectParticles;

    struct PathTextureEntry {
        GLuint texture = 0;
        bool hasTransparency = false;
    };

    // Cached uniform values of one location of the weapon-aura program.
    struct UniformCacheEntry {
        int32_t count = 0;  // 0: nothing cached
        uint32_t values[16] = {};
    };
    static constexpr int kUniformCacheSize = 96;
    static constexpr size_t kMaxMissingAssets = 12;

    // A model drawn this frame whose meshes throw a planar shadow (or are
    // handed to the ray tracer).
    using ShadowCaster = gfx::ShadowCaster;

    // A textured quad of the frame's billboard list: facing the camera, or
    // lying on two half-extent axes when `oriented`.
    struct Billboard {
        V3 position;
        GLuint texture = 0;
        float width = 0, height = 0;
        float rotation = 0;  // degrees, in the quad's plane
        V3 colour{1, 1, 1};
        float uMin = 0, uSize = 1, vMin = 0, vSize = 1;
        uint8_t oriented = 0;
        uint8_t darkening = 0;   // render mode 4 when blendMode is negative
        int32_t blendKind = 0;   // 0..3: modes 3, 4, 2, 5 when blendMode is negative
        int32_t blendMode = -1;  // explicit render mode of meshRenderState
        V3 firstAxis, secondAxis;
        uint8_t keepForBloom = 0;
    };

    // A vertex array with one buffer set up for 32-byte model vertices.
    struct StreamSlot {
        GLuint vertexArray = 0;
        GLuint buffer = 0;
    };

    // A vertex array over one buffer that draws fill at rising offsets. When
    // the next vertices do not fit, the storage goes back to the driver and a
    // new one of the same size is filled from the start: no draw waits for
    // the ones before it still reading the old storage, and the driver can
    // recycle that storage once they are done. A frame that renews it twice
    // doubles it, so it settles at about one renewal a frame or fewer.
    struct VertexStream {
        GLuint vertexArray = 0;
        GLuint buffer = 0;
        size_t capacity = 0;                // bytes of the current storage
        size_t used = 0;                    // bytes filled since its renewal
        uint64_t renewedInFrame = ~0ull;    // frameNumber at the last renewal
    };
    // Its first size, and the size past which it only grows to fit one draw
    // (a frame that never ends must not double it without bound).
    static constexpr size_t kVertexStreamStartBytes = 256 * 1024;
    static constexpr size_t kVertexStreamMostBytes = 32 * 1024 * 1024;

    // Time-elapsed queries of the world frame (or of post-processing only),
    // read back four frames after they were begun.
    struct GpuTimer {
        int8_t mode = -1;  // -1 undecided, 0 off, 1 on
        bool postMode = false;
        std::array<GLuint, 4> queries{};
        std::array<bool, 4> pending{};
        int ring = 0;
        int frames = 0;
        double totalMs = 0;
    };

    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Loads the function table, builds the programs, the scene target and the
    // default textures. False with the reason in `error`.
    bool init(GetProcFunction getProc, const RendererOptions& options, std::string* error = nullptr);

    // A new size drops the item icons: the interface asks for them in
    // window pixels, so the old sizes would never be asked for again.
    void setFrameSize(int width, int height);
    void setTextureLevel(int level);
    // The data roots every texture is read from (null: none); images are
    // read with HD substitution when the roots have HD folders.
    void setAssets(const Assets* roots);
    // The scene target as RGBA rows, top row first, alpha forced to 255.
    bool readFrame(std::vector<uint8_t>& out);
    bool takeRtFailure(std::string* out);
    // A ray-tracing failure: kept for takeRtFailure and warned about once.
    void noteRtFailure(const std::string& text);

    // ---- ray tracing
    // Drops the installed ray tracer (its GL objects with it) and, when the
    // settings ask for tracing, installs a new one, building the loaded
    // map's scene at once. True when a tracer is installed afterwards.
    // When the context cannot trace, rtFailureText says why and no failure
    // is pending; a scene that fails to build leaves one pending.
    bool setRayTracing(const RtSettings& settings);
    // Asks the installed tracer to write its images of one frame into a
    // folder; nothing without one.
    void setRtDump(int frame, const std::string& folder);
    // After a tracer step: a failed tracer is detached (and destroyed unless
    // a fault left it abandoned), its text kept for takeRtFailure.
    void checkRtFailure();
    std::unique_ptr<RayTracer> rayTracer;  // null: no ray tracing

    // ---- textures
    // Resolves a texture key; never 0 (the white texture stands in).
    GLuint uiTexture(const std::string& key, bool& mask);
    void setTexture(const std::string& key, const Image& image);
    // Whether a texture was set under the key since the renderer was built.
    bool hasTexture(const std::string& key) const { return uiTextures.count(key) != 0; }
    void setFontAtlas(int width, int height, const uint8_t* pixels);
    GLuint pathTexture(const std::string& path, bool* hasTransparency = nullptr, bool linear = false);
    // Mesh textures of the model passes, by folder and file name.
    GLuint modelTexture(const std::string& folder, const std::string& name, bool* hasAlpha = nullptr);
    GLuint uploadTexture(const Image& image, bool repeat, bool mipmaps, bool nearest, bool ui);
    GLuint uploadMipChain(const MipChain& chain, bool anisotropic);
    // The caustic frame (taken modulo 32) of the water and terrain passes,
    // loaded on first use; 0 when it cannot be loaded.
    GLuint causticTexture(int frame);
    // Effect texture 1 "Effect/Chrome01.jpg" (repeating), 2
    // "Effect/Shiny01.jpg" or 3 "Effect/Chrome02.jpg", loaded once; the white
    // texture for any other index or a file that cannot be loaded.
    GLuint effectTexture(int index);

    // ---- GPU models
    // The model file of a data path, read and parsed at most once; null for
    // a path that fails (counted and listed as missing once).
    const data::BmdModel* bmdModel(const std::string& path);
    // The model of a placed-object type of the current world, built on first
    // use; an empty record when nothing could be loaded.
    GpuModel& objectModel(int type);
    // A model by path, texture folder (empty: the path's folder), bright mesh
    // (-1 none, -2 or lower every mesh) and item level (-1 or 0..15).
    GpuModel& gpuModel(const std::string& path, const std::string& textureFolder, int brightMesh, int level);
    // Re-skins an animated placed object for the renderer time.
    void reposeObject(GpuModel& model);
    // Brightness of a placed object's bright meshes; `placedIndex` is its
    // index in the world's placed list.
    float objectBrightness(const GpuModel& model, const Placed& placed, size_t placedIndex) const;
    // Binds the aura vertex array over the mesh buffer, with the rest pose
    // (uploaded on first use, then kept with the cached pose) as attribute 3.
    void bindAuraMesh(GLuint buffer, RestPoseMesh& restPose);

    // ---- the model queue
    // Model-program draws queued between the outermost begin and end are
    // drawn at that end (or at a flush): first the opaque ones, merged by
    // state in world space, then the alpha-blended and the others in the
    // order they came (runs of equal state and matrix merged), then the
    // additive ones merged by state. The model program is left bound with
    // blending and culling off and depth writes on.
    void beginModelBatch();
    void endModelBatch();
    // With keepAdditive the merged additive draws wait for the next flush:
    // what is drawn at once after this flush still lies under them.
    void flushModelDraws(bool keepAdditive = false);
    void queueModelDraw(const ModelDrawState& state, const M4& model, const std::vector<ModelVertex>& vertices);

    // ---- the model program's mesh render modes
    // Culling, blending and depth writes of render mode 0..6 (any other
    // value is mode 0).
    void applyMeshRenderState(int mode);
    // Culling on or off.
    void setCulling(bool on);
    // Armour pieces glow only with the improved weapon glow on.
    bool armourGlowOn() const { return weaponGlowMode && armourGlow; }

    // ---- the interface pass
    void drawUi(const DrawList& list);
    // An interface vertex: position, texture coordinates, colour.
    static constexpr GLsizei kUiVertexStride = 8 * sizeof(float);

    // ---- the end of a frame
    // Fences what the frame gave the driver and waits for the frame before
    // the previous one, so a program that draws faster than the driver
    // finishes (offscreen, or with no frame cap) never leaves more than two
    // frames queued, each holding the driver's memory for its draws.
    void endFrame();
    // How many frames may be queued in the driver at once.
    static constexpr size_t kFramesInFlight = 2;
    // Frames drawn for what their build does (the interface following the
    // pointer, cloth, particles) whose pixels nobody reads: the driver
    // drops every primitive before it is rasterised, all but the icons'
    // (textures kept for later frames). Off again, the frames are drawn.
    void discardPixels(bool on);
    bool pixelsDiscarded = false;
    // Frames ended so far.
    uint64_t frameNumber = 0;
    // The fences of the frames not yet waited for, oldest first (null: none).
    std::array<GLsync, kFramesInFlight> frameFences{};

    // ---- the world frame
    // Draws one world frame: target, clear, viewport and matrices, then every
    // world pass in its fixed order, post-processing and the screen overlay.
    void renderScene(const Camera& camera, const SceneFrame& frame);
    // Binds `program` and sets uVP, uEye, uFog and uFogColor.
    void setFogUniforms(const ShaderProgram& program, const M4& viewProjection, const Camera& camera);
    // Reads the result of the query begun four frames ago and begins the next.
    void beginGpuTimer();
    void drawPlanarShadows(const M4& viewProjection, int map, const std::vector<ShadowCaster>& casters);
    void drawFlares(const std::vector<FlareDraw>& flares, const M4& view, const M4& viewProjection);
    // The n-th streaming slot; slots up to n are made on demand.
    StreamSlot streamSlot(size_t n);
    // Takes the next streaming slot, uploads the vertices into it and leaves
    // its vertex array bound.
    StreamSlot streamVertices(std::span<const ModelVertex> vertices);
    // The same, then draws the vertices as triangles; the slot is returned
    // for passes that go over the same upload (the aura).
    StreamSlot drawStreamedTriangles(std::span<const ModelVertex> vertices);
    // Makes the stream's vertex array and buffer for `stride`-byte vertices.
    void makeVertexStream(VertexStream& stream, GLsizei stride, std::initializer_list<FloatAttribute> attributes);
    // Copies `bytes` of vertices `stride` bytes apart into the stream, which
    // is left bound; the index of the first of them for glDrawArrays.
    GLint streamVertices(VertexStream& stream, const void* vertices, size_t bytes, size_t stride);
    // The planar-shadow triangles of a posed mesh, through the shadow stream.
    void drawShadowTriangles(std::span<const ModelVertex> vertices);
    // Binds the shared quad vertex array and buffer with the billboard layout.
    void bindBillboardBuffer();

    // ---- the world upload
    // Uploads the map's tiles, terrain mesh and grass and replaces the GL
    // objects of the previous map. The world must outlive its use here (the
    // game keeps it). False when no terrain cell was built, with the reason
    // in `error`.
    bool setWorld(const Assets& roots, const data::World& newWorld, std::string* error = nullptr);
    // Ends what the upload of the last world built (its GL objects given
    // back first): the one ending of the map record, which setWorld runs.
    void endMap();

    // ---- the world passes, in the order the frame calls them
    void cullTerrain(const Camera& camera, const GroundFrustum& frustum);
    void drawTerrain(const Camera& camera, const M4& viewProjection);
    void drawDecals(const std::vector<DecalDraw>& decals, const M4& viewProjection);
    void updateSetRings(const SceneFrame& frame);
    void drawSetRings(const M4& viewProjection);
    // Generates the four ring textures into the model texture cache, once.
    void ensureRingTextures();
    // Returns the particle budget of the frame.
    int drawPlacedObjects(const Camera& camera, const M4& viewProjection, const SceneFrame& frame);
    // Turns the light lists over, sizes the per-object state for the map
    // and steps the renderer's particles on their 25 Hz clock (at most 25
    // steps a frame); returns the number of steps taken.
    int advanceParticles(V3 target, V3 eye);
    // The light collected this frame becomes the light the passes read.
    void swapLightLists();
    void shineGroundItems(const std::vector<ShiningItem>& items, int steps);
    void drawGrass(const Camera& camera, const M4& viewProjection, double time);
    void drawGroundItems(const std::vector<GroundItemDraw>& items, const Camera& camera, const M4& viewProjection);
    // A ground item's level-glow passes over its own meshes.
    void drawGroundItemGlowPasses(const GpuModel& model, const M4& matrix, const std::vector<GlowPass>& passes);
    // The aura of a weapon lying on the ground over each of its meshes, with
    // its sparks and embers.
    void drawGroundWeaponAura(const GroundItemDraw& item, const GpuModel& model, const M4& matrix,
                              const weaponaura::Estado& state, const M4& viewProjection, const Camera& camera);
    void advanceWind();
    // Draws one model draw and appends its shadow caster. Its mesh draws go
    // through the model queue: inside a batch they wait for its end, else
    // they are drawn before the call returns.
    void drawModel(const ModelDraw& draw, const M4& viewProjection, const Camera& camera,
                   std::vector<ShadowCaster>& casters);
    // A world frame's actor: drawn with drawModel into the frame's shadow
    // casters, unless it lies wholly out of view (the hero never does),
    // when only what it still gives the frame is kept. True when drawn.
    bool drawActor(const ModelDraw& draw, const M4& viewProjection, const Camera& camera, int map);
    // How far from its position, in world units, anything a model draw
    // puts into the frame can lie: its meshes in any pose, its sprites and
    // cloth, and its planar shadow on the map's projection; infinite when
    // its shadow has no bound.
    float actorReach(const ModelDraw& draw, const data::BmdModel& body, int map);
    void capGlowLights(size_t count);
    void traceFrame(const Camera& camera, const M4& viewProjection, const SceneFrame& frame,
                    std::vector<ShadowCaster>& casters);
    void drawWater(const Camera& camera, const M4& viewProjection, V3 target);
    void drawQuadBatches(const std::vector<QuadBatchDraw>& batches, const M4& viewProjection);
    void drawEffectModel(const EffectModelDraw& draw);
    // The pass path of an effect model: only its mesh passes are drawn.
    void drawEffectMeshPasses(const EffectModelDraw& draw, const PosedModel& posed, const std::string& folder,
                              const M4& modelM);
    void convertSprites(const std::vector<SpriteDraw>& sprites);
    void gatherBillboards(const Camera& camera);
    void drawDeferredTranslucent();
    void drawBillboards(const M4& view, const M4& viewProjection);
    // Draws the list in order with the billboard program, one draw call per
    // run of records with the same texture and render mode.
    void drawBillboardQuads(const std::vector<Billboard>& list, const M4& view, const M4& viewProjection);
    void drawAdditiveGlowList();
    void preparePostTargets();
    void runPostPasses();

    // ---- the pre-game scenes, drawn instead of the world frame
    // The character-select background: the draw list `background`, a
    // pulsing logo, the characters (one record per slot, built by the
    // interface), counter-rotating funnels around record `selected` (-1 or
    // out of range: none) and rising smoke. `t` is the scene time in seconds
    // and becomes the renderer time.
    void drawSelectScene(double t, const std::vector<ModelDraw>& models, const DrawList& background, int selected);
    // The server-list and login background in the middle band of the frame:
    // the fixed props, the flying companion with its sparks and the figures
    // of `models` (copied); a record with `slot` >= 0 rides bone `slotTag` of
    // that scene model and is hidden when it cannot.
    void drawLoginScene(double t, const std::vector<ModelDraw>& models);
    // The model records of a pre-game scene, without fog or shadows.
    void drawSceneActors(const std::vector<ModelDraw>& models, const M4& viewProjection);
    // Draws the props and rewrites sceneModelPoses, one entry per row.
    void drawSceneModels(std::span<const SceneModel> rows, const M4& viewProjection, double t);
    // Puts every record with a slot onto its scene model's pose (this
    // frame's sceneModelPoses of `rows`), then drops the hidden ones.
    std::vector<ModelDraw> anchorSceneFigures(std::vector<ModelDraw> models, std::span<const SceneModel> rows);
    // The scenes' fixed-step clocks: 0.04-second steps, at most 25 a frame;
    // each returns the steps taken.
    int advanceSelectSmoke(double t);
    int advanceLoginCompanion(double t);
    // What a frame draws: the world frame (also the plain frame before a
    // world), or one of the two pre-game scenes.
    enum class FrameScene : uint8_t { None, World, Login, Select };
    // Called by each scene's frame: the pre-game scene left ends (shown
    // again, it starts as at its first showing), and the world shown again
    // takes its clock again, for the time spent in the other is no stall
    // to catch up.
    void showScene(FrameScene scene);

    std::vector<SceneModelPose> sceneModelPoses;
    FrameScene sceneShown = FrameScene::None;  // the scene of the last frame
    SelectSceneLife selectScene;
    LoginSceneLife loginScene;

    // ---- placed-object effects, the renderer's particles and clocks, sprites

    // A sprite image as uploaded once: id 0 when it could not be loaded.
    struct SpriteTexture {
        GLuint id = 0;
        float width = 0, height = 0;  // pixels
        uint8_t alphaChannel = 0;     // from a TGA payload
    };

    // A placed object drawn late: translucent while it fades, or its glow
    // meshes in the additive glow list.
    struct LateObjectDraw {
        const GpuModel* model = nullptr;
        M4 matrix;
        V3 light;
        float opacity = 1.0f;  // the glow list's intensity
    };

    // What the effects engine does for the renderer's own pool; installed
    // by whoever owns the engine's rules. An empty hook does nothing (the
    // pool stands still).
    using GroundHeight = std::function<float(float x, float y)>;
    struct EffectEngineHooks {
        std::function<void(ParticlePool& pool, const RandomSource& random)> driftWind;
        std::function<void(ParticlePool& pool, const GroundHeight* ground, const RandomSource& random)> tick;
        std::function<void(const ParticlePool& pool, std::vector<SpriteDraw>& out)> collectSprites;
    };

    // The sprite image of a path, loaded and uploaded at most once; never
    // fails (id 0 for an image that cannot be loaded).
    const SpriteTexture& spriteTexture(const std::string& path);
    // The billboard of a sprite; false when its image has no texture.
    bool spriteBillboard(const SpriteDraw& sprite, Billboard& out);
    // Texture of a weather drop kind on the current map.
    const SpriteTexture& weatherSpriteTexture(int kind);
    void addObjectFlares(GpuModel& model, const Placed& placed, size_t objectIndex);
    void addObjectLights(const GpuModel& model, const Placed& placed, size_t objectIndex);
    void emitObjectParticles(GpuModel& model, const Placed& placed, size_t objectIndex, int steps);
    void stepParticles(int steps);
    // Draws the meshes of a model whose glow flag equals `glowMode`, with the
    // model program bound and uModel, uLight and uAlpha set.
    void drawObjectMeshes(const GpuModel& model, bool glowMode);
    // The sea maps' extra draws of a placed object: the caustic overlay and
    // the flat shade of the objects that ride the water.
    void drawRevavoObjectExtras(const GpuModel& model, const Placed& placed, const M4& matrix,
                                const M4& viewProjection);
    // The renderer's random source (nextRandom on randomSeed).
    RandomSource randomSource();

    EffectEngineHooks effectEngine;
    // How many drops the rain of map 10 lets fall: it keeps its value
    // across map changes.
    int32_t weatherActiveCount = 0;
    // The wind of the cloth and the grass, on the run's clock (seconds;
    // negative: unset), and the steps this frame took.
    double windClock = -1.0;
    float windValue = 0.0f;
    int32_t windStepCount = 0;
    uint32_t windSeed = 4711;
    std::vector<float> windSamples;  // one per wind step of this frame
    // The state of `draw`'s key, fresh when it was kept for another
    // generation of the key.
    ClothState& clothStateOf(std::map<int32_t, ClothState>& states, const ModelDraw& draw);
    GLuint guildMarkTexture = 0;
    std::map<std::string, SpriteTexture> spriteTextures;
    std::vector<LateObjectDraw> translucentObjects;
    std::vector<LateObjectDraw> glowObjects;

    // One weapon-aura call: a state over a mesh already uploaded for this
    // frame (its vertex array and buffer, `vertexCount` model vertices in
    // model space; its texture for the texture-alpha cover) with an axis,
    // gains, matrices and eye. Plain data, so the bloom keeps a shell by
    // value and draws it again from the same upload; `rest` is the model
    // pass's cached rest pose, whose positions go up once.
    struct AuraDraw {
        weaponaura::Estado state;
        weaponaura::EixoLamina axis;
        weaponaura::Ganho gains;
        GLuint vertexArray = 0, buffer = 0;
        GLsizei vertexCount = 0;
        RestPoseMesh* rest = nullptr;
        GLuint texture = 0;
        bool shell = false;
        bool textureAlpha = false;
        M4 viewProjection, model;
        V3 eye;
        float heat = 0;
    };

    // ---- post-processing (antialiasing, bloom, heat haze)
    // The GL objects of post-processing and what they were built for.
    struct PostTargets {
        GLuint msaaFramebuffer = 0, msaaColour = 0, msaaDepthStencil = 0;
        GLuint bloomSourceFramebuffer = 0, bloomSourceTexture = 0;
        std::vector<GLuint> levelTextures, levelFramebuffers;
        std::vector<std::pair<int32_t, int32_t>> levelSizes;
        GLuint heatFramebuffer = 0, heatTexture = 0;
        int32_t width = 0, height = 0, samples = 0, quality = 0;
        bool bloom = false, heat = false;
    };
    // Takes the player's choices, limited to what the device runs; warns
    // about what it switches off.
    void setPostFx(const PostFxSettings& requested);
    // What the context offers the post effects, so that the settings offer
    // no more: whether they run at all (the functions they need) and the
    // most antialiasing samples (GL_MAX_SAMPLES; 0 without multisample
    // storage, or when they cannot run).
    struct PostFxCapacity {
        bool available = false;
        int32_t maxSamples = 0;
    };
    PostFxCapacity postFxCapacity() const;
    void buildPostTargets();
    void freePostTargets();
    // True when the built targets are those of the frame size and settings.
    bool postTargetsCurrent() const;
    PostFxSettings postFx;  // the active settings
    GLint maxSamples = 0;   // GL_MAX_SAMPLES as read
    ShaderProgram bloomDownProgram, bloomUpProgram, bloomCompositeProgram, heatProgram;
    GLuint postVertexArray = 0;  // empty: full-screen triangles
    PostTargets postTargets;
    // The weapon-aura shells drawn this frame, kept by value and drawn again
    // from their own uploads into the bloom source (and the heat mask).
    std::vector<AuraDraw> bloomShells;
    std::vector<Billboard> glowBillboards;  // billboards kept for the bloom this frame

    // ---- shared lookups on the loaded map, handed to the passes as callbacks
    float cellHeight(float x, float y) const;
    float pointHeight(float x, float y) const;
    float pointHeightUnlessSkipped(float x, float y, bool skip) const;
    float waterHeight(float cellX, float cellY) const;
    bool groundFlag(float x, float y) const;
    // The object's matrix, raised onto the animated sea for the objects
    // that ride it.
    M4 waterAdjustedTransform(int objectType, V3 position, const M4& objectMatrix) const;

    // ---- shared GL routines
    GLuint buildProgram(const char* vertexSource, const char* fragmentSource, std::string* error);
    GLuint compileShader(GLenum stage, const char* source, std::string* error);
    GLuint createRenderTexture(int width, int height, bool halfFloat);

    // ---- uniform value cache of the weapon-aura draws
    void setUniform3fCached(GLint location, float x, float y, float z);
    void setUniform4fCached(GLint location, float x, float y, float z, float w);
    bool uniformValuesChanged(GLint location, const void* values, int n);

    // The exit report: the "RENDER ..." line and one "missing: ..." line per
    // listed asset, each ending in a line feed.
    std::string reportLines() const;

    // ---- members other code reads and sets
    EffectCallback effectCallback;
    // Installed with the weapon-glow table; no set rings without it.
    SetRingState setRingState;
    GlFunctions gl;
    GlObjectTracker glObjects;
    int32_t textureLevel = 2;
    std::string rtFailureText;
    // What the renderer last switched on, in one line that the shell prints
    // after "gl: ": the post-processing it runs, or the ray tracing.
    std::string statusText;
    GetProcFunction getProc = nullptr;
    bool rtFailurePending = false;
    RendererOptions options;

    uint32_t modelsLoaded = 0;
    uint32_t modelsMissing = 0;
    uint32_t texturesLoaded = 0;
    uint32_t texturesMissing = 0;
    uint32_t texturesHd = 0;
    uint64_t textureBytes = 0;
    // Off: every actor is posed and drawn, in view or not (to compare).
    bool cullOffscreenActors = true;
    uint32_t uiQuadCount = 0;
    std::vector<std::string> missingAssets;

    std::string glInfo;
    GlCaps caps;
    float maxAnisotropy = 0.0f;

    GLuint sceneFramebuffer = 0;
    GLuint sceneColourTexture = 0;
    GLuint sceneDepthStencil = 0;

    ShaderProgram terrainProgram;
    ShaderProgram modelProgram;
    ShaderProgram flatProgram;
    ShaderProgram uiProgram;
    ShaderProgram billboardProgram;
    ShaderProgram grassProgram;
    ShaderProgram auraProgram;
    std::array<GLint, 37> auraUniforms{};
    std::array<UniformCacheEntry, kUniformCacheSize> auraUniformCache{};

    // The model caches: files by path (null: failed), placed-object models
    // by type (in the map record) and models by key.
    std::map<std::string, std::unique_ptr<data::BmdModel>> bmdModels;
    std::map<std::string, GpuModel> gpuModels;
    GLuint auraVertexArray = 0;  // made on first use
    // The model pass's caches: part meshes in the body's rest pose (by body
    // and part path) and weapon blade axes (by model path).
    // By body path, then part path: looked up every frame without building a key.
    std::map<std::string, std::map<std::string, std::vector<RestPoseMesh>>> restPoseCache;
    std::map<std::string, std::vector<BladeAxis>> bladeAxisCache;
    // How far each model reaches in any pose, by model path.
    std::map<std::string, PoseReach> poseReachCache;

    std::map<std::string, GLuint> uiTextures;
    std::map<std::string, PathTextureEntry> modelTextures;
    const Assets* assets = nullptr;
    // How images are read; setAssets installs the data roots' reader.
    ImageLoader imageLoader;  // null: no data roots

    GLuint whiteTexture = 0;
    GLuint fontTexture = 0;
    bool drawToScreen = false;
    GLuint quadVertexArray = 0, quadBuffer = 0;
    // The interface's quads and the planar shadows' triangles, both
    // rebuilt every frame.
    VertexStream uiVertexArray;
    VertexStream shadowStream;
    std::map<std::string, PathTextureEntry> pathTextures;
    ShaderProgram vertexColourProgram;
    // Seconds of the run, as the scene frame gives them: a double, so that a
    // run of days keeps every clock and phase as fine as in its first hour.
    double frameTime = 0.0;

    // ---- the world frame's state
    // What the upload of the world builds, ended at the next upload.
    RendererMapLife mapLife;
    // What one frame sets and counts, and what one model draw sets.
    RendererFrameLife frameLife;
    ModelDrawLife drawLife;
    WorldGpu worldGpu;
    // The level glow's quality: each world frame takes its scene frame's,
    // and the shell gives the pre-game frames the run's; 4, the scene
    // frame's own default, until either does.
    int32_t frameQuality = 4;
    // Lights of glowing weapons this frame (capped after the actors).
    std::vector<weaponaura::LuzDaArma> glowLights;
    // The light the passes read this frame, and the one being collected.
    std::vector<DynamicLight> readLights;
    std::vector<DynamicLight> collectLights;
    std::vector<DecalDraw> setRings;
    std::vector<Billboard> billboards;     // the frame's list, emptied when drawn
    std::set<GLuint> alphaSpriteTextures;  // sprite textures with an alpha channel
    std::vector<float> billboardScratch;
    std::vector<ShadowCaster> shadowCasters;
    GLuint bannerTexture = 0;
    uint32_t bannerVersion = 0;
    GpuTimer gpuTimer;
    bool postFxActive = false;
    std::vector<StreamSlot> streamSlots;
    uint32_t streamSlotCounter = 0;
    std::array<GLuint, 3> effectTextures{};  // 0: not tried yet
    // Glow switches the shell sets from the settings: the improved weapon
    // glow is on, and armour pieces glow with it ("BrilhoArmaduras").
    bool weaponGlowMode = false;
    bool armourGlow = false;
    bool wingGlow = false;  // "BrilhoAsas"
    // The improved glow: the table the shell installs (no level rows: off)
    // and the player's glow settings.
    weaponaura::Tabela glowTable;
    weaponaura::DrawSettings glowSettings;
    // Lists the glow fills again for every model draw, kept so that a frame
    // allocates nothing for them once they have grown.
    std::vector<V3> wingGlintSources;
    std::vector<V3> wingEdgePoints;
    std::vector<weaponaura::Feather> wingFeathers;
    std::vector<weaponaura::Brasa> emberList;
    std::vector<weaponaura::Faisca> sparkList;

    // Draws the blade pass (and its engraving) or the shell pass over the
    // uploaded mesh; a shell drawn while the bloom is on is kept for the
    // bloom source.
    void drawAura(const AuraDraw& aura);
    // The blade pass, then the shell pass when the state has it; then depth
    // writes on and blending off, as the passes after it expect.
    void drawAuraPasses(AuraDraw aura);

    // Seeds of the renderer's generators (nextRandom).
    uint32_t randomSeed = 4242;
    uint32_t shineSeed = 9091;
    uint32_t waterSeed = 2718;

    struct CausticSlot {
        int32_t id = 0;  // 0: not tried yet, -1: failed
        float width = 0, height = 0;
    };
    std::array<CausticSlot, 32> causticSlots{};

private:
    GLuint frameTargetBinding() const;
    // The start of a pre-game frame: the frame's target over the whole
    // frame, `t` as the renderer time, everything cleared to black.
    void beginPregameFrame(double t);
    // Depth test with GL_LEQUAL; culling, blending and stencil off.
    void pregameDepthState();
    void uploadBanner(const SceneFrame& frame);
    void drawSandOverlay(double time);
    void endGpuTimer(bool postRan);
    bool rayTracerReady() const;
    bool rayTracerTracesActors() const;

    bool loadImage(const std::string& path, Image& out);
    void noteMissing(const std::string& what);
    GLuint uiFrameTarget() const;
    void releaseWorldObjects();
    // A new water surface for a sea map, with the frame's view onto it.
    void installWaterSurface();
    // Deletes the vertex arrays and buffers of a model leaving a cache.
    void releaseGpuModel(const GpuModel& model);
    GpuMesh uploadGpuMesh(const PosedMesh& mesh, GLenum usage);

    // ---- the model pass
    const PoseReach& modelPoseReach(const std::string& path, const data::BmdModel& model);
    // Half the diagonal of a bone sprite's billboard; 0 when it is not drawn.
    float spriteReach(const BoneSprite& sprite);
    // What an actor out of view still gives the frame: its weapons' lights,
    // its cloth stepping and the model queue's flushes, as drawModel would.
    void keepOffscreenActor(const ModelDraw& draw, const data::BmdModel& body);
    // The item of one mesh of an attachment, before its vertices and blade.
    DrawItem attachmentItem(const ModelAttachment& spec, const std::string& folder, int code) const;
    void drawOutlineShell(const ModelDraw& draw, const data::BmdModel& body, const std::vector<M4>& bones,
                          const std::vector<PosedAttachment>& attached, const M4& modelM, size_t shell);
    std::vector<RestPoseMesh>& partRestPose(const std::string& bodyPath, const data::BmdModel& body,
                                                  const std::string& partPath, const data::BmdModel& part);
    const std::vector<BladeAxis>& bladeAxes(const std::string& path, const data::BmdModel& model);
    // What the model pass hands to the item glow, the billboards, the cloth
    // and the ray tracer; each does nothing (or keeps the light) until its
    // pass is built.
    void addBoneSpriteBillboard(const BoneSprite& sprite, V3 worldPosition);
    void stepBodyCloth(const ModelDraw& draw, const data::BmdModel& body, const std::vector<M4>& bones,
                       const M4& modelM, std::vector<DrawItem>& items);
    // Starts the draw's glow record (drawLife) and its prism state.
    void preparePrism(const ModelDraw& draw);
    // The wing state of a model draw, from its first wing item, before any
    // of its meshes is drawn: every wing mesh pulses alike whatever their
    // order.
    void prepareWings(const ModelDraw& draw, const std::vector<DrawItem>& items);
    float wingPulse() const;
    // Draws next to the hero (or in a frame without one) keep the whole glow;
    // the others are reduced by their distance to the hero.
    struct GlowViewer {
        bool exempt = true;
        float distance = 0;
    };
    GlowViewer glowViewer(const ModelDraw& draw) const;
    GlowViewer glowViewer(V3 position, bool isHero) const;
    // The weapon state of the improved glow for an item seen by that viewer.
    weaponaura::Estado weaponAuraState(int32_t level, bool excellent, bool ancient, int32_t glowModel,
                                       const GlowViewer& viewer) const;
    V3 itemGlowLight(const ModelDraw& draw, const DrawItem& item, V3 base);
    // Whether the item just lit by itemGlowLight (or a wing item) gets aura
    // passes: it is then drawn at once from one upload that they share.
    bool itemHasAura(const ModelDraw& draw, const DrawItem& item, bool glowing, bool bright) const;
    // Draws a mesh with aura passes: what is queued first, then the mesh
    // from a streaming slot, its auras and its glow passes over that slot.
    void drawAuraItem(const ModelDraw& draw, const DrawItem& item, const ModelDrawState& state, bool glowing,
                      const M4& modelM, const M4& viewProjection, const Camera& camera);
    void drawItemGlow(const ModelDraw& draw, const DrawItem& item, const ModelDrawState& drawn,
                      const M4& modelM, const M4& viewProjection, const Camera& camera, const StreamSlot* uploaded);
    // A weapon's blade pass, its shell when the state asks for one, and its
    // sparks and embers sized for a draw at that position: `aura` holds the
    // mesh, the weapon state and its blade axis.
    void drawWeaponAura(AuraDraw aura, V3 position, const Camera& camera, int32_t seed);
    // Embers and sparks of a glowing weapon as additive billboards kept for
    // the bloom, within the frame's budget.
    void addEmberBillboards(const weaponaura::Estado& e, const weaponaura::EixoLamina& a, const M4& modelM,
                            int32_t seed, float minimumSize);
    void addSparkBillboards(const weaponaura::Estado& e, const weaponaura::EixoLamina& a, const M4& modelM,
                            int32_t seed, float minimumSize);
    // The frame's glint budget: how many of n may still be given.
    int32_t takeGlints(size_t n);
    GLuint glintTexture();
    // One additive pass over a glowing mesh, queued with the model draws.
    void drawGlowPass(const GlowPass& pass, GLuint meshTexture, const M4& model,
                      const std::vector<ModelVertex>& vertices);
    // The draw state of a glow pass over a mesh; false when the pass cannot
    // be drawn (an additive pass over a texture with its own alpha).
    bool glowPassState(const GlowPass& pass, GLuint meshTexture, ModelDrawState& state);
    void drawWingAura(const DrawItem& item, const ModelDrawState& drawn, const M4& modelM,
                      const M4& viewProjection, const Camera& camera, const StreamSlot& uploaded);
    void drawWingGlints(const ModelDraw& draw, const M4& modelM, const Camera& camera);
    void drawGuildMark(const ModelDraw& draw, const std::vector<M4>& bones, const M4& modelM);
    // Steps the draw's cloth pieces (none: their state is dropped); the
    // state stepped, null when there is none or it broke.
    ClothState* stepClothPieces(const ModelDraw& draw, const std::vector<M4>& clothBones, const M4& modelM);
    void drawClothPieces(const ModelDraw& draw, const std::vector<M4>& clothBones, const M4& modelM);
    void dropClothState(std::map<int32_t, ClothState>& states, int32_t key);
    void noteTracedTexture(const std::string& folder, const std::string& textureName);
    // The planar shadow an effect model throws on its own ground height.
    void drawEffectShadow(const EffectModelDraw& draw, const PosedModel& posed, const M4& modelM);

    // ---- the billboard program's ground and quad passes
    // Program, matrix, clamped coordinates, blending, no depth writes and
    // the polygon offset of decals and rings; the end undoes them.
    void beginGroundDecals(const M4& viewProjection);
    void endGroundDecals();
    // Uploads the scratch vertices and draws them with the texture.
    void drawBillboardVertices(GLuint texture);
    // The terrain height at a cell corner of the loaded map (0 without one).
    CellHeightFunction terrainCellHeight() const;

    // The queue's state: merged opaque draws (world space), the ordered
    // rest, and how deep the batches nest.
    struct QueuedModelDraw {
        ModelDrawState state;
        M4 model;
        size_t first = 0, count = 0;  // in queuedModelVertices
    };
    struct MergedModelDraws {
        ModelDrawState state;
        std::vector<ModelVertex> vertices;
    };
    std::vector<MergedModelDraws> mergedModelDraws;
    size_t mergedModelDrawCount = 0;  // entries in use; the rest keep their memory
    std::unordered_map<ModelDrawState, size_t, ModelDrawStateHash> mergedModelDrawIndex;  // group of a state
    std::vector<QueuedModelDraw> queuedModelDraws;
    std::vector<ModelVertex> queuedModelVertices;
    int modelBatchDepth = 0;
    // Model-program uniform locations, looked up on the first flush.
    std::array<GLint, 12> modelUniformLocations{};
    bool modelUniformsFound = false;
    void findModelUniforms();
    void applyModelDrawState(const ModelDrawState& state, const M4& model);
    // Blending and culling off, depth writes on and the model program's
    // per-draw uniforms at their plain values: how model draws leave it.
    void resetModelProgramState();
    // Draws an uploaded mesh at once in a model draw state, outside the
    // queue (the placed objects' meshes live on the GPU only).
    void drawUploadedMesh(const ModelDrawState& state, const M4& model, GLuint vertexArray, GLsizei vertexCount);
    void uploadTileArray(const Assets& roots, const data::World& loaded);
    void uploadTerrainMesh(const data::World& loaded);
    void uploadGrass(const Assets& roots, const data::World& loaded);
    // ---- icons of 3-D models, characters and items (texture keys "model:",
    // "char:" and "item:" without their prefix); 0 when nothing can be drawn,
    // cached under the key either way.
    GLuint modelIcon(const std::string& path);
    GLuint characterIcon(const std::string& body);
    GLuint itemIcon(const std::string& body);
    // Binds the icon framebuffer with `colour` and a depth buffer of at
    // least the size; both are kept, so re-rendered icons make no new GL
    // objects.
    void bindIconTarget(GLuint colour, int width, int height);
    // Makes an RGBA8 icon texture without data, linear and clamped.
    GLuint newIconTexture(int width, int height);
    // Back to the frame's framebuffer and viewport, no vertex array bound.
    void endIconRender();
    // Item icons that change over time, with the renderer time they were
    // last drawn at.
    std::map<std::string, double> animatedIcons;
    // Deletes every "item:" texture and forgets its key.
    void dropItemIcons();
    GLuint iconFramebuffer = 0, iconDepth = 0;
    int iconDepthWidth = 0, iconDepthHeight = 0;

    std::vector<float> uiScratch_;
};

// Every hook of the effects engine's record by name, one a line, for the
// seam census test; a member added to the record without its line here
// fails that test's build.
inline constexpr auto kEffectEngineHookMembers = std::make_tuple(
    std::pair{"driftWind", &Renderer::EffectEngineHooks::driftWind},
    std::pair{"tick", &Renderer::EffectEngineHooks::tick},
    std::pair{"collectSprites", &Renderer::EffectEngineHooks::collectSprites});

}  // namespace ovira::gfx
