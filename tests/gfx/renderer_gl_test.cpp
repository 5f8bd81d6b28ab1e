// The renderer on a real OpenGL context (SDL's offscreen driver and Mesa's
// software rasteriser), with pixels read back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "gfx/render/renderer.h"
#include "support/gl_context.h"

namespace {

using namespace ovira::gfx;
using ovira::test::GlContext;

RendererOptions sized(int w, int h) {
    RendererOptions o;
    o.width = w;
    o.height = h;
    return o;
}

// F must be the PFNGL… type that matches the name. The cast accepts a mismatch silently, and the
// call would then go through a wrong signature.
template <typename F>
F lookup(const char* name) {
    return reinterpret_cast<F>(GlContext::getProc(name));
}

// Shared by the two context version tests. It returns void because ASSERT_ macros leave the
// enclosing function with a bare return.
void checkInit(GlContext& context) {
    ASSERT_TRUE(context.ok()) << context.error();
    Renderer renderer;
    std::string error;
    ASSERT_TRUE(renderer.init(&GlContext::getProc, sized(64, 64), &error)) << error;
    // GL reserves 0 for "no program", so a non-zero name shows that each program object was
    // created.
    for (GLuint p : {renderer.terrainProgram, renderer.modelProgram, renderer.flatProgram, renderer.billboardProgram,
                     renderer.auraProgram, renderer.grassProgram, renderer.uiProgram, renderer.vertexColourProgram}) {
        EXPECT_NE(p, 0u);
    }
    auto getString = lookup<PFNGLGETSTRINGPROC>("glGetString");
    std::string rendererName = reinterpret_cast<const char*>(getString(GL_RENDERER));
    EXPECT_FALSE(rendererName.empty());
    EXPECT_EQ(renderer.glInfo, context.version() + " | " + rendererName);
    // GL gives location -1 for a uniform the linked program doesn't use, and real locations start
    // at 0.
    EXPECT_GE(renderer.auraUniforms[0], 0);  // uVP is used
    // Folds the version into one number so a single comparison covers major and minor: 3.3 gives
    // 33 and passes, 4.1 gives 41, while 3.2 gives 32 and fails.
    EXPECT_GE(renderer.caps.major * 10 + renderer.caps.minor, 33);
    // The offscreen driver rasterises in software, which gets no anisotropy.
    if (isSoftwareRasterizer(rendererName.c_str())) {
        EXPECT_EQ(renderer.maxAnisotropy, 0.0f) << rendererName;
    } else {
        EXPECT_GT(renderer.maxAnisotropy, 1.0f) << rendererName;
    }
}

TEST(RendererGl, InitOnA4xCoreContext) {
    GlContext context(4, 3);
    checkInit(context);
    EXPECT_EQ(context.version()[0], '4');
}

TEST(RendererGl, InitOnA33CoreContext) {
    // Mesa offers its newest core version for any request; its override
    // makes the context really 3.3, when it is the process's first context
    // (each test runs in a process of its own under CTest).
    const bool first = GlContext::contextsMade() == 0;
    // The override stays in the environment only while the context is being built. Left set, it
    // would carry over to later contexts in the same process.
    setenv("MESA_GL_VERSION_OVERRIDE", "3.3", 1);
    GlContext context(3, 3);
    unsetenv("MESA_GL_VERSION_OVERRIDE");
    checkInit(context);
    if (first) {
        // rfind with position 0 can match only at the start, so this is a prefix test: "3.3 (Core
        // Profile)" gives 0, and "4.5" gives npos.
        EXPECT_EQ(context.version().rfind("3.3", 0), 0u) << context.version();
    }
}

// SDL's lookup with one required entry point hidden.
void* lookupWithoutPolygonOffset(const char* name) {
    return std::string(name) == "glPolygonOffset" ? nullptr : GlContext::getProc(name);
}

TEST(RendererGl, HiddenRequiredEntryPointFailsInit) {
    GlContext context(4, 3);
    ASSERT_TRUE(context.ok()) << context.error();
    Renderer renderer;
    std::string error;
    EXPECT_FALSE(renderer.init(&lookupWithoutPolygonOffset, sized(8, 8), &error));
    EXPECT_EQ(error, "OpenGL 3.3 core functions missing");
    // Init has to give up before it tracks any texture, so a failed start leaves none in the
    // tracker.
    EXPECT_TRUE(renderer.glObjects.textures.empty());
}

TEST(RendererGl, DestroyedRendererLeavesNoTrackedName) {
    GlContext context(4, 3);
    ASSERT_TRUE(context.ok()) << context.error();
    auto renderer = std::make_unique<Renderer>();
    ASSERT_TRUE(renderer->init(&GlContext::getProc, sized(32, 32)));
    Image image;
    image.width = image.height = 4;
    // 4 x 4 pixels at 4 bytes each make 64 bytes; the font atlas below has one byte per pixel, so
    // 16.
    image.rgba.assign(64, 255);
    renderer->setTexture("hud", image);
    std::vector<uint8_t> atlas(16, 255);
    renderer->setFontAtlas(4, 4, atlas.data());
    // A copy, because the renderer's own tracker is gone after the reset below. The assertions
    // that follow keep the loops over these lists from passing on empty ones.
    GlObjectTracker names = renderer->glObjects;
    ASSERT_FALSE(names.textures.empty());
    ASSERT_FALSE(names.buffers.empty());
    ASSERT_FALSE(names.vertexArrays.empty());
    ASSERT_FALSE(names.framebuffers.empty());
    ASSERT_FALSE(names.renderbuffers.empty());
    ASSERT_EQ(names.programs.size(), 8u);

    // Looked up through the context and not taken from renderer->gl, since the queries must still
    // work once the renderer is destroyed.
    auto isTexture = lookup<PFNGLISTEXTUREPROC>("glIsTexture");
    auto isBuffer = lookup<PFNGLISBUFFERPROC>("glIsBuffer");
    auto isVertexArray = lookup<PFNGLISVERTEXARRAYPROC>("glIsVertexArray");
    auto isFramebuffer = lookup<PFNGLISFRAMEBUFFERPROC>("glIsFramebuffer");
    auto isRenderbuffer = lookup<PFNGLISRENDERBUFFERPROC>("glIsRenderbuffer");
    auto isProgram = lookup<PFNGLISPROGRAMPROC>("glIsProgram");
    // The queries must say true for live names first; otherwise a false after the reset would
    // prove nothing about deletion.
    for (uint32_t t : names.textures) EXPECT_TRUE(isTexture(t));
    for (uint32_t p : names.programs) EXPECT_TRUE(isProgram(p));

    // The context is declared before the renderer and outlives it, so names can be deleted and
    // queried here. GL only flags a program that is still in use, and glIsProgram stays true for
    // it, so the last loop also needs none left current.
    renderer.reset();
    for (uint32_t t : names.textures) EXPECT_FALSE(isTexture(t)) << t;
    for (uint32_t b : names.buffers) EXPECT_FALSE(isBuffer(b)) << b;
    for (uint32_t v : names.vertexArrays) EXPECT_FALSE(isVertexArray(v)) << v;
    for (uint32_t f : names.framebuffers) EXPECT_FALSE(isFramebuffer(f)) << f;
    for (uint32_t r : names.renderbuffers) EXPECT_FALSE(isRenderbuffer(r)) << r;
    for (uint32_t p : names.programs) EXPECT_FALSE(isProgram(p)) << p;
}

TEST(RendererGl, ReadFrameIsTopRowFirstWithOpaqueAlpha) {
    GlContext context(4, 3);
    ASSERT_TRUE(context.ok()) << context.error();
    Renderer renderer;
    ASSERT_TRUE(renderer.init(&GlContext::getProc, sized(2, 2)));
    auto& gl = renderer.gl;
    gl.glBindFramebuffer(GL_FRAMEBUFFER, renderer.sceneFramebuffer);
    gl.glViewport(0, 0, 2, 2);
    // Alpha is cleared to 0 on purpose: the 255 expected in the result can't come from the clear
    // colour.
    gl.glClearColor(0, 1, 0, 0);
    gl.glClear(GL_COLOR_BUFFER_BIT);
    gl.glEnable(GL_SCISSOR_TEST);
    // GL counts window rows from the bottom, so y = 0 with height 1 is the lowest row. glClear
    // obeys the scissor box but not the viewport, hence the scissor for the second colour.
    gl.glScissor(0, 0, 2, 1);  // the bottom row
    gl.glClearColor(1, 0, 0, 0);
    gl.glClear(GL_COLOR_BUFFER_BIT);
    // Left enabled, the scissor would also clip later clears and blits to the bottom row.
    gl.glDisable(GL_SCISSOR_TEST);
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(renderer.readFrame(pixels));
    // Four RGBA pixels, 16 bytes. In GL's own bottom-up order the red row would come first, so a
    // missing flip shows up here.
    const std::vector<uint8_t> expected = {0, 255, 0, 255, 0, 255, 0, 255,   // top: green
                                           255, 0, 0, 255, 255, 0, 0, 255};  // bottom: red
    EXPECT_EQ(pixels, expected);
}

TEST(RendererGl, FrameSizeChangeResizesTheSceneTarget) {
    GlContext context(4, 3);
    ASSERT_TRUE(context.ok()) << context.error();
    Renderer renderer;
    ASSERT_TRUE(renderer.init(&GlContext::getProc, sized(8, 8)));
    // Width and height differ, and both differ from the initial 8.
    renderer.setFrameSize(5, 3);
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(renderer.readFrame(pixels));
    // 5 x 3 pixels at 4 bytes give 60 bytes with no row padding; a target still at 8 x 8 would
    // give 256.
    EXPECT_EQ(pixels.size(), 5u * 3 * 4);
    EXPECT_EQ(renderer.gl.glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
}

}  // namespace
