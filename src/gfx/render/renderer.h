// The one object that owns every OpenGL resource of the client: its function
// table and object tracker, the shader programs, the scene target, textures
// and their caches, and the passes that draw the frame and the interface.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "gfx/gl/gl_caps.h"
#include "gfx/gl/gl_functions.h"
#include "gfx/image/image.h"
#include "gfx/image/mip_chain.h"
#include "gfx/math/math3d.h"
#include "gfx/render/renderer_options.h"

namespace ovira::gfx {

class Assets;
class DrawList;

class Renderer {
public:
    // Forwards a game effect that a scripted placed object asks for.
    using EffectCallback = std::function<void(int effectId, V3 position, V3 angles)>;
    // Reads an image relative to the data roots, with HD substitution when
    // the roots have HD folders. Installed by whoever owns the data roots.
    using ImageLoader = std::function<bool(const std::string& path, Image& out)>;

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

    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Loads the function table, builds the programs, the scene target and the
    // default textures. False with the reason in `error`.
    bool init(GetProcFunction getProc, const RendererOptions& options, std::string* error = nullptr);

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

    // ---- textures
    // Resolves a texture key; never 0 (the white texture stands in).
    GLuint uiTexture(const std::string& key, bool& mask);
    void setTexture(const std::string& key, const Image& image);
    void setFontAtlas(int width, int height, const uint8_t* pixels);
    GLuint pathTexture(const std::string& path, bool* hasTransparency = nullptr, bool linear = false);
    // Mesh textures of the model passes, by folder and file name.
    GLuint modelTexture(const std::string& folder, const std::string& name, bool* hasAlpha = nullptr);
    GLuint uploadTexture(const Image& image, bool repeat, bool mipmaps, bool nearest, bool ui);
    GLuint uploadMipChain(const MipChain& chain, bool anisotropic);
    // The caustic frame (taken modulo 32) of the water and terrain passes,
    // loaded on first use; 0 when it cannot be loaded.
    GLuint causticTexture(int frame);

    // ---- the interface pass
    void drawUi(const DrawList& list);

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
    GlFunctions gl;
    GlObjectTracker glObjects;
    bool deleteGlOnDestroy = true;
    int32_t textureLevel = 2;
    std::string rtFailureText;
    GetProcFunction getProc = nullptr;
    bool rtActive = false;
    bool rtFailurePending = false;
    RendererOptions options;

    uint32_t modelsLoaded = 0;
    uint32_t modelsMissing = 0;
    uint32_t texturesLoaded = 0;
    uint32_t texturesMissing = 0;
    uint32_t texturesHd = 0;
    uint64_t textureBytes = 0;
    uint32_t drawnModels = 0;
    uint32_t uiQuadCount = 0;
    std::vector<std::string> missingAssets;

    std::string glInfo;
    GlCaps caps;
    float maxAnisotropy = 0.0f;

    GLuint sceneFramebuffer = 0;
    GLuint sceneColourTexture = 0;
    GLuint sceneDepthStencil = 0;

    GLuint terrainProgram = 0;
    GLuint modelProgram = 0;
    GLuint flatProgram = 0;
    GLuint uiProgram = 0;
    GLuint billboardProgram = 0;
    GLuint grassProgram = 0;
    GLuint auraProgram = 0;
    std::array<GLint, 37> auraUniforms{};
    std::array<UniformCacheEntry, kUniformCacheSize> auraUniformCache{};

    std::map<std::string, GLuint> uiTextures;
    std::map<std::string, PathTextureEntry> modelTextures;
    const Assets* assets = nullptr;
    // How images are read; setAssets installs the data roots' reader.
    ImageLoader imageLoader;  // null: no data roots

    GLuint whiteTexture = 0;
    GLuint fontTexture = 0;
    bool drawToScreen = false;
    // Set by post-processing when the interface must draw into its target.
    GLuint postUiTarget = 0;
    GLuint quadVertexArray = 0, quadBuffer = 0;
    GLuint uiVertexArray = 0, uiBuffer = 0;
    std::map<std::string, PathTextureEntry> pathTextures;
    GLuint vertexColourProgram = 0;
    float frameTime = 0.0f;

    struct CausticSlot {
        int32_t id = 0;  // 0: not tried yet, -1: failed
        float width = 0, height = 0;
    };
    std::array<CausticSlot, 32> causticSlots{};

private:
    bool loadImage(const std::string& path, Image& out);
    void noteMissing(const std::string& what);
    GLuint uiFrameTarget() const;
    // Icons of 3-D models, characters and items; 0 until they can be drawn.
    GLuint modelIcon(const std::string& spec);
    GLuint charIcon(const std::string& spec);
    GLuint itemIcon(const std::string& spec);

    std::vector<float> uiScratch_;
};

}  // namespace ovira::gfx
