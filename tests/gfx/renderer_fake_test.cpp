// Renderer behaviour checked through the recording fake driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "gfx/render/renderer.h"
#include "gfx/render/shaders.h"
#include "support/env_guard.h"
#include "support/fake_gl.h"

namespace {

using namespace ovira::gfx;
using ovira::test::FakeGl;
using ovira::test::GlCall;

// Runs a Renderer on a fake GL driver and checks the calls it recorded, the renderer's caches and
// counters, and what it printed. Tests change the fake before init to shape the context, or set
// imageLoader afterwards to hand over images built in memory. The texture tests mostly follow one
// order: clear the recorded calls, upload or look up a texture, then read sizes and parameters
// back with uploads() and parameter(). That clear matters, since both helpers see every call
// recorded since the last one, including those made by init.
Image solidImage(int w, int h, uint8_t alpha = 255) {
    Image image;
    image.width = w;
    image.height = h;
    image.rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        image.rgba[i] = 10;
        image.rgba[i + 3] = alpha;
    }
    // The flag has to agree with the alpha just written, as upload and lookup code is tested on
    // images that are partly clear.
    image.translucent = alpha != 255;
    return image;
}

// The HD copy is larger by the scale on both axes, so a 16 x 16 image at scale 4 gets 64 x 64 x 4
// = 16384 bytes. Width and height must be set before. Its pixels are fully opaque white, whatever
// alpha the base has.
void addHd(Image& image, int scale) {
    image.hdScale = scale;
    image.hdRgba.assign(static_cast<size_t>(image.width) * scale * image.height * scale * 4, 255);
}

// Unlike a fixture that initialises in SetUp, this one leaves init to the test, so that versions,
// limits and failures can be set on the fake first. The renderer comes after the fake and is
// therefore destroyed before it, while its delete calls can still be taken.
struct Fixture : ::testing::Test {
    FakeGl fake;
    Renderer renderer;

    bool init(std::string* error = nullptr) { return renderer.init(&FakeGl::getProc, RendererOptions{}, error); }

    // Width, height and level of every glTexImage2D since the last clear.
    struct Upload {
        int level, width, height;
    };
    std::vector<Upload> uploads() const {
        std::vector<Upload> out;
        for (const GlCall& c : fake.named("glTexImage2D")) {
            // The indices follow the parameter order of glTexImage2D: level is argument 1, width 3
            // and height 4, with the internal format between them at 2.
            out.push_back({static_cast<int>(c.args[1]), static_cast<int>(c.args[3]), static_cast<int>(c.args[4])});
        }
        return out;
    }
    // The value given to a texture parameter, or -1.
    double parameter(GLenum pname) const {
        // The last matching call wins, as it would in GL. The texture it was made for is not
        // looked at, so a test should upload one texture between a clear and this question.
        double v = -1;
        for (const GlCall& c : fake.named("glTexParameteri")) {
            if (c.args[1] == pname) v = c.args[2];
        }
        return v;
    }
};

TEST_F(Fixture, InitBuildsEveryProgramAndTheSceneTarget) {
    std::string error;
    ASSERT_TRUE(init(&error)) << error;
    EXPECT_EQ(renderer.glInfo, "4.5 (Core Profile) Fake 1.0 | fake renderer");
    for (GLuint p : {renderer.terrainProgram, renderer.modelProgram, renderer.flatProgram,
                     renderer.billboardProgram, renderer.auraProgram, renderer.grassProgram, renderer.uiProgram,
                     renderer.vertexColourProgram}) {
        EXPECT_NE(p, 0u);
    }
    // One link for each of the eight programs checked above, and the tracker holds the same
    // number, so the destructor can delete them all.
    EXPECT_EQ(fake.count("glLinkProgram"), 8);
    EXPECT_EQ(renderer.glObjects.programs.size(), 8u);
    // A location of -1 would mean the linked program does not have that uniform.
    for (GLint location : renderer.auraUniforms) EXPECT_GE(location, 0);
    EXPECT_NE(renderer.sceneFramebuffer, 0u);
    EXPECT_NE(renderer.whiteTexture, 0u);
    EXPECT_NE(renderer.uiVertexArray.vertexArray, 0u);
    EXPECT_NE(renderer.quadVertexArray, 0u);
    EXPECT_EQ(renderer.maxAnisotropy, 8.0f);
    EXPECT_FALSE(renderer.caps.isEs);
    EXPECT_EQ(renderer.caps.major, 4);
}

TEST_F(Fixture, MissingEntryPointFailsInit) {
    // Hidden before init, because that is when the function table is loaded. A single missing core
    // function is enough to refuse the context.
    fake.hidden.insert("glPolygonOffset");
    std::string error;
    EXPECT_FALSE(init(&error));
    EXPECT_EQ(error, "OpenGL 3.3 core functions missing");
}

TEST_F(Fixture, SoftwareRasterizersFilterWithoutAnisotropy) {
    struct Case {
        const char* rendererName;
        float anisotropy;
    };
    // The AMD name also contains "LLVM" and the Intel one also contains "Mesa", yet both keep
    // their anisotropy, so neither word alone may mark a software rasteriser.
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", 0.0f},
        {"softpipe", 0.0f},
        {"SwiftShader Device (Subzero)", 0.0f},
        {"Mesa X11 Software Rasterizer", 0.0f},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", 8.0f},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6)", 8.0f},
    };
    for (const Case& c : cases) {
        fake.rendererName = c.rendererName;
        // The driver name is judged during init, so each name needs a new renderer.
        Renderer fresh;
        ASSERT_TRUE(fresh.init(&FakeGl::getProc, RendererOptions{}));
        EXPECT_EQ(fresh.maxAnisotropy, c.anisotropy) << c.rendererName;
    }
}

// A limit of 1 means no anisotropic filtering in GL, so it is stored as 0, the same value used
// when the feature is missing.
TEST_F(Fixture, AnisotropyOfOneIsOff) {
    fake.maxAnisotropy = 1.0f;
    ASSERT_TRUE(init());
    EXPECT_EQ(renderer.maxAnisotropy, 0.0f);
}

TEST_F(Fixture, BrokenAuraShaderOnlyPrintsItsLine) {
    // Refuses just the shader sources that mention uSulco, which leaves the other programs to
    // build.
    fake.compiles = [](GLenum, const std::string& source) { return source.find("uSulco") == std::string::npos; };
    testing::internal::CaptureStderr();
    std::string error;
    bool ok = init(&error);
    std::string err = testing::internal::GetCapturedStderr();
    // The aura is optional: its program stays 0, the programs after it are still built, and init
    // succeeds with one line on stderr.
    EXPECT_TRUE(ok) << error;
    EXPECT_EQ(renderer.auraProgram, 0u);
    EXPECT_NE(renderer.uiProgram, 0u);
    EXPECT_EQ(err.rfind("ovira-gfx: weapon aura shader unavailable (shader: fake compile error", 0), 0u) << err;
    EXPECT_EQ(err.back(), '\n');
    // GL ignores uniform uploads to location -1, so the unset locations do no harm if they are
    // used.
    for (GLint location : renderer.auraUniforms) EXPECT_EQ(location, -1);
}

// Here the failure is fatal, in contrast to the aura. Programs are built in a fixed order, and
// init stops at the grass: the billboard program made before it exists, while the interface and
// vertex colour programs that come later stay 0.
TEST_F(Fixture, BrokenGrassShaderFailsInitWithItsLog) {
    fake.compiles = [](GLenum, const std::string& source) { return source.find("aSway") == std::string::npos; };
    std::string error;
    EXPECT_FALSE(init(&error));
    EXPECT_EQ(error.rfind("shader: fake compile error", 0), 0u) << error;
    EXPECT_NE(renderer.billboardProgram, 0u);
    EXPECT_EQ(renderer.grassProgram, 0u);
    EXPECT_EQ(renderer.uiProgram, 0u);
    EXPECT_EQ(renderer.vertexColourProgram, 0u);
}

TEST_F(Fixture, LinkFailureNamesTheLinker) {
    fake.links = false;
    std::string error;
    EXPECT_FALSE(init(&error));
    // The shaders compile in this test, so the text carries the "link:" prefix and not the
    // "shader:" one of a compile error.
    EXPECT_EQ(error, "link: fake link error");
}

TEST_F(Fixture, IncompleteSceneTargetFailsInit) {
    fake.framebufferStatus = GL_FRAMEBUFFER_UNSUPPORTED;
    std::string error;
    EXPECT_FALSE(init(&error));
    EXPECT_EQ(error, "offscreen framebuffer incomplete");
}

TEST_F(Fixture, EsContextSwapsTheShaderHeader) {
    // The version text is what marks the context as ES. The extension text replaces the fake's
    // default list and names no anisotropy.
    fake.version = "OpenGL ES 3.0 Mesa";
    fake.extensions = "GL_EXT_color_buffer_float";
    ASSERT_TRUE(init());
    EXPECT_TRUE(renderer.caps.isEs);
    EXPECT_EQ(renderer.caps.textureSizeCap, 512);
    EXPECT_EQ(renderer.maxAnisotropy, 0.0f);  // no anisotropy extension
    // Without this check an empty source list would let the loop below pass without testing
    // anything.
    ASSERT_FALSE(fake.shaderSources.empty());
    for (const auto& [shader, source] : fake.shaderSources) {
        EXPECT_EQ(source.rfind("#version 300 es\n", 0), 0u);
    }
}

TEST_F(Fixture, DestructorDeletesEveryTrackedObject) {
    auto* r = new Renderer;
    ASSERT_TRUE(r->init(&FakeGl::getProc, RendererOptions{}));
    // The tracker is part of the renderer and dies with it, so its lists are copied before the
    // delete.
    GlObjectTracker copy = r->glObjects;
    fake.clearCalls();
    delete r;
    // Joins the names of all calls to one delete function in call order, so the comparisons below
    // hold whether the names go out in one call or several. They also require the order of the
    // tracker.
    auto deleted = [&](const char* fn) {
        std::vector<uint32_t> names;
        for (const GlCall& c : fake.named(fn)) names.insert(names.end(), c.names.begin(), c.names.end());
        return names;
    };
    EXPECT_EQ(deleted("glDeleteTextures"), copy.textures);
    EXPECT_EQ(deleted("glDeleteBuffers"), copy.buffers);
    EXPECT_EQ(deleted("glDeleteVertexArrays"), copy.vertexArrays);
    EXPECT_EQ(deleted("glDeleteFramebuffers"), copy.framebuffers);
    EXPECT_EQ(deleted("glDeleteRenderbuffers"), copy.renderbuffers);
    // glDeleteProgram takes one name at a time, unlike the delete functions above, so eight
    // programs mean eight calls.
    EXPECT_EQ(fake.count("glDeleteProgram"), 8);
    // A pointer left here would lead into the deleted renderer.
    EXPECT_EQ(ovira::gfx::currentGlObjectTracker(), nullptr);
}

TEST_F(Fixture, ARebuiltRendererLeavesNoTimerQuery) {
    // GPU timing makes four queries on the first world frame; the renderer
    // that the shell tears down to rebuild takes them with it.
    ovira::test::EnvGuard timing{"OVIRA_MEDIR_GPU"};
    ovira::test::EnvGuard::set("OVIRA_MEDIR_GPU", "1");
    auto* r = new Renderer;
    ASSERT_TRUE(r->init(&FakeGl::getProc, RendererOptions{}));
    // Drops the calls of init, so that the queries found below come from the first frame.
    fake.clearCalls();
    r->renderScene(Camera{}, SceneFrame{});
    const std::vector<GlCall> made = fake.named("glGenQueries");
    ASSERT_EQ(made.size(), 1u);
    // All four query names are made by a single glGenQueries call.
    ASSERT_EQ(made[0].names.size(), 4u);
    fake.clearCalls();
    delete r;
    std::vector<uint32_t> deleted;
    for (const GlCall& c : fake.named("glDeleteQueries")) deleted.insert(deleted.end(), c.names.begin(), c.names.end());
    // The vectors must be equal, so a query that is left over, or deleted twice, fails the test.
    EXPECT_EQ(deleted, made[0].names);
}

TEST_F(Fixture, ATextureSetAgainFreesTheOneItReplaces) {
    ASSERT_TRUE(init());
    renderer.setTexture("map", solidImage(4, 4));
    bool mask = false;
    const GLuint first = renderer.uiTexture("map", mask);
    fake.clearCalls();
    renderer.setTexture("map", solidImage(8, 8));
    const GLuint second = renderer.uiTexture("map", mask);
    EXPECT_NE(second, first);
    const std::vector<GlCall> deleted = fake.named("glDeleteTextures");
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(deleted[0].names, (std::vector<uint32_t>{first}));
    // The old name must leave the tracker as well. If it stayed, the destructor would delete it a
    // second time, and by then GL may have given the same name to another texture.
    const std::vector<uint32_t>& tracked = renderer.glObjects.textures;
    EXPECT_EQ(std::count(tracked.begin(), tracked.end(), first), 0);
    EXPECT_EQ(std::count(tracked.begin(), tracked.end(), second), 1);
}

// A renderer whose functions were never loaded (a start-up that failed
// before the context) makes no call and leaves the working renderer's
// tracker in place.
TEST_F(Fixture, DestructorOfAnUninitialisedRendererMakesNoCall) {
    ASSERT_TRUE(init());
    // Never initialised, so it has no GL functions to call and never became the owner of the
    // current tracker.
    auto* idle = new Renderer;
    fake.clearCalls();
    delete idle;
    EXPECT_TRUE(fake.calls.empty());
    EXPECT_EQ(ovira::gfx::currentGlObjectTracker(), &renderer.glObjects);
}

TEST_F(Fixture, InitKeepsACopyOfEveryOption) {
    const RendererOptions defaults;
    EXPECT_FALSE(defaults.terrainMeshOption);
    EXPECT_TRUE(defaults.planarShadows);

    // The renderer is asked for its own options afterwards; setFrameSize later writes the new size
    // into that copy.
    RendererOptions options;
    options.width = 640;
    options.height = 480;
    options.farDistance = 7000.0f;
    options.grass = true;
    ASSERT_TRUE(renderer.init(&FakeGl::getProc, options));
    EXPECT_EQ(renderer.options.width, 640);
    EXPECT_EQ(renderer.options.farDistance, 7000.0f);
    EXPECT_TRUE(renderer.options.grass);
}

TEST_F(Fixture, SmallEntryPoints) {
    ASSERT_TRUE(init());
    // Levels are held to 0 to 2, so -3 is stored as 0 and 7 as 2.
    const std::pair<int, int> levels[] = {{-3, 0}, {0, 0}, {1, 1}, {2, 2}, {7, 2}};
    for (auto [given, stored] : levels) {
        renderer.setTextureLevel(given);
        EXPECT_EQ(renderer.textureLevel, stored);
    }
    fake.clearCalls();
    renderer.setFrameSize(1024, 768);
    // Asking for this size costs no GL call at all, while the next size gives new storage to one
    // colour texture and one renderbuffer.
    EXPECT_TRUE(fake.calls.empty());
    renderer.setFrameSize(800, 600);
    EXPECT_EQ(fake.count("glTexImage2D"), 1);
    EXPECT_EQ(fake.count("glRenderbufferStorage"), 1);
    EXPECT_EQ(renderer.options.width, 800);

    EXPECT_FALSE(renderer.takeRtFailure(nullptr));
    testing::internal::CaptureStderr();
    renderer.noteRtFailure("sem memoria");
    // Noting a failure prints its line at once; the text is also kept until someone takes it.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "aviso: ray tracing desligado (sem memoria)\n");
    std::string text;
    EXPECT_TRUE(renderer.takeRtFailure(&text));
    EXPECT_EQ(text, "sem memoria");
    // Taking the failure clears it, so one failure is handed out once.
    EXPECT_FALSE(renderer.takeRtFailure(&text));
}

// The cache remembers the last values by uniform location and skips an upload that would change
// nothing. It covers low locations only; others are uploaded on every call, and negative ones are
// ignored.
TEST_F(Fixture, UniformValueCache) {
    ASSERT_TRUE(init());
    fake.clearCalls();
    renderer.setUniform3fCached(5, 1, 2, 3);
    renderer.setUniform3fCached(5, 1, 2, 3);
    // The second call carried the same three values, so only the first one reached the driver.
    EXPECT_EQ(fake.count("glUniform3f"), 1);
    renderer.setUniform3fCached(5, 1, 2, 4);
    EXPECT_EQ(fake.count("glUniform3f"), 2);
    renderer.setUniform3fCached(100, 1, 2, 3);
    renderer.setUniform3fCached(100, 1, 2, 3);
    // Location 100 lies outside the cache, so both equal calls go through and the count rises from
    // 2 to 4.
    EXPECT_EQ(fake.count("glUniform3f"), 4);
    renderer.setUniform3fCached(-1, 1, 2, 3);
    EXPECT_EQ(fake.count("glUniform3f"), 4);
    // Same location, other component count: uploaded again.
    renderer.setUniform4fCached(5, 1, 2, 4, 0);
    renderer.setUniform4fCached(5, 1, 2, 4, 0);
    // Two calls with equal values make one upload. The three values left by the 3f call do not
    // count as a match for four.
    EXPECT_EQ(fake.count("glUniform4f"), 1);
    // Raw bits: 0.0 and -0.0 differ.
    renderer.setUniform4fCached(5, 1, 2, 4, -0.0f);
    EXPECT_EQ(fake.count("glUniform4f"), 2);

    float m[16] = {1};
    // This call compares and stores in one step, so the first answer is true and the same matrix
    // right after gives false.
    EXPECT_TRUE(renderer.uniformValuesChanged(7, m, 16));
    EXPECT_FALSE(renderer.uniformValuesChanged(7, m, 16));
    EXPECT_TRUE(renderer.uniformValuesChanged(96, m, 16));
    // A negative location reports no change, which keeps the caller from uploading to a uniform
    // that is not there.
    EXPECT_FALSE(renderer.uniformValuesChanged(-2, m, 16));
}

TEST_F(Fixture, TextureKeyGrammar) {
    ASSERT_TRUE(init());
    std::vector<std::string> asked;
    // Every request is recorded, including those that fail, so the tests below can tell a cached
    // answer from a second load.
    renderer.imageLoader = [&](const std::string& path, Image& out) {
        asked.push_back(path);
        if (path.find("missing") != std::string::npos) return false;
        out = solidImage(16, 16);
        return true;
    };
    // Starts as true so that the first lookup has to write false for the check to pass.
    bool mask = true;
    const GLuint white = renderer.whiteTexture;
    EXPECT_EQ(renderer.uiTexture("white", mask), white);
    EXPECT_FALSE(mask);
    EXPECT_EQ(renderer.uiTexture("font", mask), white);  // no atlas yet
    // The font key reports a mask even while white stands in for the atlas.
    EXPECT_TRUE(mask);
    // A key set by name never shadows a fixed one. (Icon keys share the
    // cache on purpose: it is where their drawn textures are kept.)
    renderer.uiTextures["white"] = 999;
    EXPECT_EQ(renderer.uiTexture("white", mask), white);
    EXPECT_EQ(renderer.uiTexture("item:1", mask), white);
    EXPECT_EQ(renderer.uiTexture("model:Player/x.bmd", mask), white);
    EXPECT_EQ(renderer.uiTexture("char:3", mask), white);
    // The fixed key must match whole: "whitex" is an unknown key, answered with white and not
    // stored.
    EXPECT_EQ(renderer.uiTexture("whitex", mask), white);
    EXPECT_EQ(renderer.uiTextures.count("whitex"), 0u);
    EXPECT_EQ(renderer.uiTexture("icon:7", mask), white);
    // None of the keys so far names a file, so the loader has not been asked once.
    EXPECT_TRUE(asked.empty());

    struct Case {
        const char* key;
        const char* path;
        bool mip;
        bool repeat;
    };
    // The prefix is cut off before the loader is asked. Of these four, only the hud picture gets
    // mipmaps and only the rtex key repeats; the others clamp to the edge.
    const Case cases[] = {
        {"tex:hud/bar.png", "hud/bar.png", true, false},
        {"tex:Interface/a.jpg", "Interface/a.jpg", false, false},
        {"rtex:Interface/b.jpg", "Interface/b.jpg", false, true},
        {"ptex:Interface/c.tga", "Interface/c.tga", false, false},
    };
    renderer.setTextureLevel(0);  // interface textures are never halved
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        fake.clearCalls();
        asked.clear();
        GLuint t = renderer.uiTexture(c.key, mask);
        EXPECT_NE(t, white);
        EXPECT_EQ(asked, std::vector<std::string>{c.path});
        EXPECT_EQ(fake.count("glGenerateMipmap"), c.mip ? 1 : 0);
        EXPECT_EQ(parameter(GL_TEXTURE_WRAP_S), c.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
        // Interface textures leave anisotropy alone, although the fake driver offers 8.
        EXPECT_EQ(parameter(kGlTextureMaxAnisotropy), -1);
        ASSERT_EQ(uploads().size(), 1u);
        EXPECT_EQ(uploads()[0].width, 16);
        // Cached: no second load.
        EXPECT_EQ(renderer.uiTexture(c.key, mask), t);
        EXPECT_EQ(asked.size(), 1u);
    }
    // A failed load is remembered as 0 and answered with white, once.
    asked.clear();
    EXPECT_EQ(renderer.uiTexture("tex:missing.jpg", mask), white);
    EXPECT_EQ(renderer.uiTexture("tex:missing.jpg", mask), white);
    EXPECT_EQ(asked.size(), 1u);
    // The stored 0 is what tells a failed load from a key that was never asked for.
    EXPECT_EQ(renderer.uiTextures.at("tex:missing.jpg"), 0u);

    // Without data roots nothing is loaded or stored.
    renderer.imageLoader = nullptr;
    EXPECT_EQ(renderer.uiTexture("tex:other.jpg", mask), white);
    // No entry is left behind, so a missing loader is not remembered as a failed load.
    EXPECT_EQ(renderer.uiTextures.count("tex:other.jpg"), 0u);
}

TEST_F(Fixture, PtexPadsToPowerOfTwo) {
    ASSERT_TRUE(init());
    renderer.imageLoader = [](const std::string&, Image& out) {
        out = solidImage(100, 60);
        return true;
    };
    bool mask = false;
    fake.clearCalls();
    renderer.uiTexture("ptex:x.png", mask);
    ASSERT_EQ(uploads().size(), 1u);
    // Each side grows to the next power of two by itself: 100 becomes 128 and 60 becomes 64.
    EXPECT_EQ(uploads()[0].width, 128);
    EXPECT_EQ(uploads()[0].height, 64);
}

TEST_F(Fixture, UploadFollowsTheTextureLevel) {
    ASSERT_TRUE(init());
    struct Case {
        int level;
        int w, h, hd;
        bool mip, nearest, ui;
        std::vector<int> sizes;  // widths uploaded, level by level
        bool generated;
        int maxLevel;            // GL_TEXTURE_MAX_LEVEL or -1
    };
    // Level 0 halves 16 to 8, but leaves a 7 pixel wide image whole, and also interface, unmipped
    // and nearest-filtered textures. The HD copy is used at level 2 only, so scale 4 uploads 64
    // there and 16 at level 1. An HD interface image gets mipmaps even when none are asked for,
    // down to level 2, where 64 is back at the base width of 16.
    const Case cases[] = {
        {0, 16, 16, 1, true, false, false, {8}, true, -1},
        {0, 7, 16, 1, true, false, false, {7}, true, -1},
        {0, 16, 16, 1, true, false, true, {16}, true, -1},
        {0, 16, 16, 1, false, false, false, {16}, false, -1},
        {0, 16, 16, 1, true, true, false, {16}, false, -1},
        {1, 16, 16, 4, true, false, false, {16}, true, -1},
        {2, 16, 16, 4, true, false, false, {64}, true, -1},
        {2, 16, 16, 4, false, false, true, {64}, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " " << c.w << "x" << c.h << " hd " << c.hd
                                        << " ui " << c.ui);
        renderer.setTextureLevel(c.level);
        Image image = solidImage(c.w, c.h);
        if (c.hd > 1) addHd(image, c.hd);
        fake.clearCalls();
        uint32_t hdBefore = renderer.texturesHd;
        renderer.uploadTexture(image, false, c.mip, c.nearest, c.ui);
        std::vector<int> widths;
        for (const Upload& u : uploads()) widths.push_back(u.width);
        EXPECT_EQ(widths, c.sizes);
        EXPECT_EQ(fake.count("glGenerateMipmap"), c.generated ? 1 : 0);
        EXPECT_EQ(parameter(GL_TEXTURE_MAX_LEVEL), c.maxLevel);
        // The HD counter goes up by one when the uploaded width is larger than the base width, as
        // with 64 against 16, and otherwise stays.
        EXPECT_EQ(renderer.texturesHd - hdBefore, c.sizes[0] > c.w ? 1u : 0u);
    }
}

// HD textures of the world filter anisotropically, as far as the driver
// allows past 1; the interface's own textures never do.
TEST_F(Fixture, HdWorldTexturesFilterAnisotropically) {
    ASSERT_TRUE(init());
    renderer.setTextureLevel(2);
    struct Case {
        float driverLimit;
        bool ui;
        double anisotropy;  // -1: not set
    };
    const Case cases[] = {{8, false, 8}, {8, true, -1}, {2, false, 2}, {1, false, -1}, {0, false, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.driverLimit << (c.ui ? " ui" : ""));
        // Overwrites what init found, so the driver limits can vary without a new renderer for
        // each case.
        renderer.maxAnisotropy = c.driverLimit;
        Image image = solidImage(16, 16);
        addHd(image, 4);
        fake.clearCalls();
        renderer.uploadTexture(image, false, true, false, c.ui);
        ASSERT_EQ(uploads().size(), 1u);
        EXPECT_EQ(uploads()[0].width, 64);
        EXPECT_EQ(parameter(kGlTextureMaxAnisotropy), c.anisotropy);
    }
}

TEST_F(Fixture, HdAlphaTestedImagesUploadCoverageChains) {
    ASSERT_TRUE(init());
    // The HD side is 4 x 2 = 8, so the chain has the widths 8, 4, 2 and 1.
    Image image = solidImage(4, 4, 128);
    image.fromTga = true;
    addHd(image, 2);
    fake.clearCalls();
    renderer.uploadTexture(image, true, true, false, false);
    std::vector<int> widths;
    for (const Upload& u : uploads()) widths.push_back(u.width);
    EXPECT_EQ(widths, (std::vector<int>{8, 4, 2, 1}));
    // Four levels numbered from 0, so the highest is 3. GL has to be told, or it might expect
    // levels that were never uploaded.
    EXPECT_EQ(parameter(GL_TEXTURE_MAX_LEVEL), 3);
    EXPECT_EQ(parameter(kGlTextureMaxAnisotropy), 8);
    EXPECT_EQ(parameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
    // Each level is uploaded by itself; generating mipmaps afterwards would overwrite the levels
    // below the first.
    EXPECT_EQ(fake.count("glGenerateMipmap"), 0);
}

TEST_F(Fixture, PathTexturesCountMissesAndListTwelve) {
    ASSERT_TRUE(init());
    renderer.imageLoader = [](const std::string& path, Image& out) {
        // Only paths that begin with "ok" load; everything else counts as a missing file.
        if (path.rfind("ok", 0) != 0) return false;
        out = solidImage(2, 2, 100);
        return true;
    };
    bool transparent = false;
    GLuint t = renderer.pathTexture("ok.tga", &transparent);
    EXPECT_NE(t, renderer.whiteTexture);
    EXPECT_TRUE(transparent);
    // Nearest filtering is the default for these textures, and the third argument asks for linear.
    EXPECT_EQ(parameter(GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    fake.clearCalls();
    renderer.pathTexture("ok.tga", nullptr, true);  // another key
    EXPECT_EQ(parameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(renderer.pathTextures.count("ok.tga|linear"), 1u);
    // The two filterings of one file are separate textures under separate keys, so the file counts
    // as loaded twice.
    EXPECT_EQ(renderer.texturesLoaded, 2u);

    // One more than the list can hold, so the counter and the list part ways: 13 counted, 12
    // named.
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(renderer.pathTexture("gone" + std::to_string(i) + ".jpg", &transparent), renderer.whiteTexture);
        EXPECT_FALSE(transparent);
    }
    // Asked a second time, this file must not raise the counter, which is still 13 below.
    renderer.pathTexture("gone0.jpg");
    EXPECT_EQ(renderer.texturesMissing, 13u);
    ASSERT_EQ(renderer.missingAssets.size(), 12u);
    EXPECT_EQ(renderer.missingAssets[0], "texture gone0.jpg");
    std::string report = renderer.reportLines();
    // Only the first line is compared whole. The megabyte figure is 0 because two images of 2 x 2
    // pixels come to a few dozen bytes.
    EXPECT_EQ(report.substr(0, report.find('\n') + 1),
              "RENDER texturesMissing=13 modelsMissing=0 texturesLoaded=2 modelsLoaded=0 texturesHd=0 "
              "texturasMB=0 nivelTextura=2\n");
    EXPECT_NE(report.find("missing: texture gone11.jpg\n"), std::string::npos);
    // gone12 is the thirteenth miss, the one that did not fit the list.
    EXPECT_EQ(report.find("gone12"), std::string::npos);
}

TEST_F(Fixture, ImagesWhoseSizeAndBytesDisagreeUploadWhite) {
    ASSERT_TRUE(init());
    struct Case {
        const char* name;
        int width, height;
        size_t bytes;
    };
    // A 4 x 4 image needs exactly 64 bytes, so 63 and 68 are both refused. Zero width is refused
    // although its 0 bytes match the product, and the negative height although 64 bytes would fit
    // its absolute value.
    const Case cases[] = {
        {"one byte short", 4, 4, 4 * 4 * 4 - 1},
        {"one pixel too many", 4, 4, 4 * 4 * 4 + 4},
        {"no bytes", 4, 4, 0},
        {"zero width", 0, 4, 0},
        {"negative height", 4, -4, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image image;
        image.width = c.width;
        image.height = c.height;
        image.rgba.assign(c.bytes, 7);
        const uint64_t bytesBefore = renderer.textureBytes;
        fake.clearCalls();
        EXPECT_EQ(renderer.uploadTexture(image, false, true, false, false), renderer.whiteTexture);
        EXPECT_EQ(fake.count("glTexImage2D"), 0);
        // The refusal comes before a texture name is made, so nothing is left to free.
        EXPECT_EQ(fake.count("glGenTextures"), 0);
        EXPECT_EQ(renderer.textureBytes, bytesBefore);
    }
    // Sound base bytes with HD bytes of the wrong size: the base goes up.
    Image image = solidImage(4, 4);
    addHd(image, 2);
    // The HD copy needs 8 x 8 x 4 = 256 bytes and now has 255. Only that copy is dropped, and the
    // upload goes on at the base width of 4.
    image.hdRgba.pop_back();
    fake.clearCalls();
    EXPECT_NE(renderer.uploadTexture(image, false, false, false, false), renderer.whiteTexture);
    ASSERT_EQ(uploads().size(), 1u);
    EXPECT_EQ(uploads()[0].width, 4);
}

TEST_F(Fixture, ReadFrameRefusesWhatItCannotFillWhole) {
    const std::vector<uint8_t> untouched = {1, 2, 3};
    std::vector<uint8_t> out = untouched;
    EXPECT_FALSE(renderer.readFrame(out));  // no scene target before init
    EXPECT_EQ(out, untouched);
    ASSERT_TRUE(init());
    struct Size {
        int width, height;
    };
    for (const Size& size : {Size{0, 4}, Size{4, 0}, Size{-2, 3}}) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        // Written straight into the options, past setFrameSize, so that readFrame itself has to
        // reject the size.
        renderer.options.width = size.width;
        renderer.options.height = size.height;
        fake.clearCalls();
        EXPECT_FALSE(renderer.readFrame(out));
        EXPECT_EQ(fake.count("glReadPixels"), 0);
        // The caller's buffer keeps its old bytes on refusal, which shows that the size is checked
        // before the buffer is resized.
        EXPECT_EQ(out, untouched);
    }
    // A frame that can be read fills a buffer of exactly its size.
    renderer.options.width = 3;
    renderer.options.height = 2;
    fake.clearCalls();
    ASSERT_TRUE(renderer.readFrame(out));
    EXPECT_EQ(out.size(), 3u * 2 * 4);
    const auto reads = fake.named("glReadPixels");
    ASSERT_EQ(reads.size(), 1u);
    // Width and height are the third and fourth arguments of glReadPixels, after x and y.
    EXPECT_EQ(reads[0].args[2], 3);
    EXPECT_EQ(reads[0].args[3], 2);
}

TEST_F(Fixture, TextureBytesEstimate) {
    ASSERT_TRUE(init());
    uint64_t before = renderer.textureBytes;
    renderer.uploadTexture(solidImage(16, 16), false, true, false, true);
    // A full mipmap chain adds about a third: 1024 bytes become 4096 / 3, which whole-number
    // division makes 1365.
    EXPECT_EQ(renderer.textureBytes - before, 16u * 16 * 4 * 4 / 3);
    before = renderer.textureBytes;
    renderer.uploadTexture(solidImage(16, 16), false, false, false, true);
    EXPECT_EQ(renderer.textureBytes - before, 16u * 16 * 4);
}

TEST_F(Fixture, FontAtlasIsOneRedChannel) {
    ASSERT_TRUE(init());
    // One byte for each pixel of the 8 x 4 atlas, not four.
    std::vector<uint8_t> pixels(8 * 4, 255);
    renderer.setFontAtlas(8, 4, pixels.data());
    GLuint first = renderer.fontTexture;
    renderer.setFontAtlas(8, 4, pixels.data());
    // A second atlas goes into the same texture, so a name handed out earlier stays valid.
    EXPECT_EQ(renderer.fontTexture, first);
    auto images = fake.named("glTexImage2D");
    // Argument 2 is the internal format and argument 6 the format of the data; both have to be the
    // single red channel.
    EXPECT_EQ(images.back().args[2], GL_R8);
    EXPECT_EQ(images.back().args[6], GL_RED);
    bool mask = false;
    EXPECT_EQ(renderer.uiTexture("font", mask), first);
    EXPECT_TRUE(mask);
}

}  // namespace

namespace {

TEST_F(Fixture, CausticFramesLoadOnceByFrameNumber) {
    ASSERT_TRUE(init());
    std::vector<std::string> asked;
    renderer.imageLoader = [&](const std::string& path, Image& out) {
        asked.push_back(path);
        if (path == "Object8/wt05.jpg") return false;
        out = solidImage(4, 2);
        return true;
    };
    GLuint t1 = renderer.causticTexture(1);
    EXPECT_NE(t1, 0u);
    // Frame numbers wrap around, so 33 lands on the slot of frame 1 and loads nothing.
    EXPECT_EQ(renderer.causticTexture(33), t1);
    EXPECT_EQ(renderer.causticSlots[1].width, 4.0f);
    EXPECT_EQ(renderer.causticTexture(5), 0u);
    // A frame that cannot be read gives 0 and not the white texture, and the list of requests
    // below shows it was tried once.
    EXPECT_EQ(renderer.causticTexture(5), 0u);
    renderer.causticTexture(12);
    EXPECT_EQ(asked, (std::vector<std::string>{"Object8/wt01.jpg", "Object8/wt05.jpg", "Object8/wt12.jpg"}));
}

}  // namespace

namespace {

TEST_F(Fixture, ModelTexturesFollowTheMeshRules) {
    ASSERT_TRUE(init());
    renderer.imageLoader = [](const std::string& path, Image& out) {
        if (path == "Player/gone.jpg") return false;
        // An image from a path with "leaf" is partly clear, and one with "tga" counts as coming
        // from a TGA file. The cases combine the two conditions.
        out = solidImage(16, 16, path.find("leaf") != std::string::npos ? 100 : 255);
        out.fromTga = path.find("tga") != std::string::npos;
        return true;
    };
    struct Case {
        int level;
        const char* folder;
        const char* name;
        std::vector<int> widths;
        bool generated;
    };
    // The coverage chain needs both a TGA source and a partly clear image, so leaf.jpg and
    // skin.tga get generated mipmaps instead. The second leaf lies in another folder because the
    // key is folder and name; in the same folder the cached texture would come back without an
    // upload.
    const Case cases[] = {
        // Alpha-tested: a coverage chain, without its largest level at level 0.
        {2, "Tree", "leaf.tga", {16, 8, 4, 2, 1}, false},
        {0, "Tree2", "leaf.tga", {8, 4, 2, 1}, false},
        // Opaque or not alpha-tested: repeat and mipmaps, halved at level 0.
        {0, "Player", "skin.tga", {8}, true},
        {2, "Player", "leaf.jpg", {16}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        renderer.setTextureLevel(c.level);
        fake.clearCalls();
        bool alpha = false;
        GLuint t = renderer.modelTexture(c.folder, c.name, &alpha);
        EXPECT_NE(t, renderer.whiteTexture);
        std::vector<int> widths;
        for (const Upload& u : uploads()) widths.push_back(u.width);
        EXPECT_EQ(widths, c.widths);
        EXPECT_EQ(fake.count("glGenerateMipmap"), c.generated ? 1 : 0);
        // Transparency is reported from the image alone, so leaf.jpg is transparent too, although
        // it gets no coverage chain.
        EXPECT_EQ(alpha, std::string(c.name).find("leaf") != std::string::npos);
    }
    EXPECT_EQ(renderer.modelTextures.count("Tree/leaf.tga"), 1u);
    EXPECT_EQ(renderer.texturesLoaded, 4u);
    fake.clearCalls();
    EXPECT_EQ(renderer.modelTexture("Tree", "leaf.tga"), renderer.modelTextures.at("Tree/leaf.tga").texture);
    // A cached model texture is answered without a single GL call.
    EXPECT_TRUE(fake.calls.empty());

    EXPECT_EQ(renderer.modelTexture("Player", "gone.jpg"), renderer.whiteTexture);
    EXPECT_EQ(renderer.modelTexture("Player", "gone.jpg"), renderer.whiteTexture);
    // Two lookups, one miss: the failure is remembered with its key.
    EXPECT_EQ(renderer.texturesMissing, 1u);
    EXPECT_EQ(renderer.missingAssets, std::vector<std::string>{"texture Player/gone.jpg"});
}

}  // namespace

namespace {

TEST_F(Fixture, ThirteenMissingModelTexturesListTwelve) {
    ASSERT_TRUE(init());
    renderer.imageLoader = [](const std::string&, Image&) { return false; };
    // One asset already listed leaves room for eleven.
    renderer.missingAssets.push_back("model Monster/gone.bmd");
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(renderer.modelTexture("Item", "gone" + std::to_string(i) + ".jpg"), renderer.whiteTexture);
    }
    // Asked again, a missing texture is neither counted nor listed twice.
    for (int i = 0; i < 13; ++i) renderer.modelTexture("Item", "gone" + std::to_string(i) + ".jpg");
    EXPECT_EQ(renderer.texturesMissing, 13u);
    // Models and textures share this list, so the limit of twelve covers both together.
    ASSERT_EQ(renderer.missingAssets.size(), 12u);
    EXPECT_EQ(renderer.missingAssets[1], "texture Item/gone0.jpg");
    // The model entry holds index 0, which moves gone0 to 1 and makes gone10 the last to fit.
    EXPECT_EQ(renderer.missingAssets[11], "texture Item/gone10.jpg");

    Renderer fresh;
    ASSERT_TRUE(fresh.init(&FakeGl::getProc, RendererOptions{}));
    fresh.imageLoader = renderer.imageLoader;
    // With an empty folder the name stands alone, without a slash in front, as the listed names
    // show.
    for (int i = 0; i < 13; ++i) fresh.modelTexture("", "gone" + std::to_string(i) + ".jpg");
    EXPECT_EQ(fresh.texturesMissing, 13u);
    ASSERT_EQ(fresh.missingAssets.size(), 12u);
    EXPECT_EQ(fresh.missingAssets.front(), "texture gone0.jpg");
    EXPECT_EQ(fresh.missingAssets.back(), "texture gone11.jpg");
}

TEST_F(Fixture, EffectTexturesLoadOnceWithTheirWrapping) {
    ASSERT_TRUE(init());
    std::vector<std::string> asked;
    renderer.imageLoader = [&](const std::string& path, Image& out) {
        asked.push_back(path);
        if (path == "Effect/Chrome02.jpg") return false;
        out = solidImage(4, 4);
        return true;
    };
    // Only 1 to 3 name an effect texture. The numbers just outside give white without asking the
    // loader.
    EXPECT_EQ(renderer.effectTexture(0), renderer.whiteTexture);
    EXPECT_EQ(renderer.effectTexture(4), renderer.whiteTexture);
    EXPECT_TRUE(asked.empty());

    struct Case {
        int index;
        GLenum wrap;
    };
    for (const Case& c : {Case{1, GL_REPEAT}, Case{2, GL_CLAMP_TO_EDGE}}) {
        fake.clearCalls();
        const GLuint t = renderer.effectTexture(c.index);
        EXPECT_NE(t, renderer.whiteTexture) << c.index;
        EXPECT_EQ(parameter(GL_TEXTURE_WRAP_S), c.wrap) << c.index;
        // This filter reads between mipmap levels, so the texture would be incomplete without the
        // generated mipmaps checked next.
        EXPECT_EQ(parameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR) << c.index;
        EXPECT_EQ(fake.count("glGenerateMipmap"), 1) << c.index;
        fake.clearCalls();
        EXPECT_EQ(renderer.effectTexture(c.index), t);
        EXPECT_TRUE(fake.calls.empty());
    }
    // A file that cannot be read keeps the white texture and is not retried.
    EXPECT_EQ(renderer.effectTexture(3), renderer.whiteTexture);
    EXPECT_EQ(renderer.effectTexture(3), renderer.whiteTexture);
    // Three files were asked for over all the lookups, in the order of first use, so the second
    // try of the missing one never reached the loader.
    EXPECT_EQ(asked, (std::vector<std::string>{"Effect/Chrome01.jpg", "Effect/Shiny01.jpg", "Effect/Chrome02.jpg"}));
}

TEST_F(Fixture, ArmourGlowNeedsTheImprovedWeaponGlow) {
    struct Case {
        bool weaponGlow, armourGlow, on;
    };
    // Needs no init, since the answer depends on the two flags alone. The armour flag by itself is
    // not enough: both have to be set.
    for (const Case& c : {Case{false, false, false}, {true, false, false}, {false, true, false}, {true, true, true}}) {
        renderer.weaponGlowMode = c.weaponGlow;
        renderer.armourGlow = c.armourGlow;
        EXPECT_EQ(renderer.armourGlowOn(), c.on) << c.weaponGlow << c.armourGlow;
    }
}

}  // namespace
