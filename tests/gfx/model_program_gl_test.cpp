// The model program on a real context (SDL's offscreen driver): built on a
// desktop core and an OpenGL ES context, its texture-coordinate modes,
// shading, alpha test and fog read back as pixels, and the GL state of the
// mesh render modes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "gfx/render/renderer.h"
#include "gfx/render/shaders.h"
#include "support/gl_context.h"
#include "support/test_renderer.h"

namespace {

using namespace ovira::gfx;
using ovira::test::GlContext;

constexpr int kModelTestSize = 16;

template <typename F>
F glEntry(const char* name) {
    return reinterpret_cast<F>(GlContext::getProc(name));
}

// A renderer on its own context, drawing a screen-filling quad through the
// model program into its scene target.
struct ModelProgramBench {
    std::unique_ptr<GlContext> context;
    Renderer renderer;
    bool ready = false;

    explicit ModelProgramBench(bool es) {
        context = std::make_unique<GlContext>(3, es ? 0 : 3, 64, 64, es);
        if (!context->ok()) return;
        RendererOptions options;
        options.width = kModelTestSize;
        options.height = kModelTestSize;
        std::string error;
        ready = renderer.init(&GlContext::getProc, options, &error);
        EXPECT_TRUE(ready) << error;
    }

    GLint at(const char* name) { return renderer.gl.glGetUniformLocation(renderer.modelProgram, name); }

    // A texture whose texel (i, j) is (i, j, 0, 255): the colour read back
    // says which texture coordinates the fragment sampled.
    GLuint coordinateTexture() {
        std::vector<uint8_t> texels(256 * 256 * 4);
        for (int j = 0; j < 256; ++j) {
            for (int i = 0; i < 256; ++i) {
                uint8_t* t = &texels[static_cast<size_t>(j * 256 + i) * 4];
                t[0] = static_cast<uint8_t>(i);
                t[1] = static_cast<uint8_t>(j);
                t[2] = 0;
                t[3] = 255;
            }
        }
        return texture(256, 256, texels);
    }

    GLuint texture(int w, int h, const std::vector<uint8_t>& texels) {
        GlFunctions& gl = renderer.gl;
        GLuint name = 0;
        gl.glGenTextures(1, &name);
        gl.glBindTexture(GL_TEXTURE_2D, name);
        gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return name;
    }

    // Plain settings: identity matrices, full white light, no fog, no shading.
    void reset() {
        GlFunctions& gl = renderer.gl;
        gl.glUseProgram(renderer.modelProgram);
        const M4 identity;
        gl.glUniformMatrix4fv(at("uVP"), 1, GL_FALSE, identity.data());
        gl.glUniformMatrix4fv(at("uModel"), 1, GL_FALSE, identity.data());
        gl.glUniform1i(at("uUvMode"), 0);
        gl.glUniform4f(at("uChrome"), 0, 0, 0, 0);
        gl.glUniform2f(at("uUvShift"), 0, 0);
        gl.glUniform1i(at("uTex"), 0);
        gl.glUniform3f(at("uLight"), 1, 1, 1);
        gl.glUniform1f(at("uBright"), 1);
        gl.glUniform1f(at("uAlphaTest"), 0);
        gl.glUniform1f(at("uAlpha"), 1);
        gl.glUniform3f(at("uEye"), 0, 0, 0);
        gl.glUniform4f(at("uFog"), 0, 0, 0, 0);
        gl.glUniform3f(at("uFogColor"), 0, 0, 0);
        gl.glUniform1f(at("uFlat"), 1);
        gl.glUniform1f(at("uLit"), 1);
    }

    // Clears the target to blue, draws the quad with one normal and one
    // texture coordinate on every vertex, and reads the centre pixel.
    std::array<int, 4> draw(GLuint tex, V3 normal, float u = 0, float v = 0) {
        GlFunctions& gl = renderer.gl;
        gl.glBindFramebuffer(GL_FRAMEBUFFER, renderer.sceneFramebuffer);
        gl.glViewport(0, 0, kModelTestSize, kModelTestSize);
        gl.glClearColor(0, 0, 1, 1);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        gl.glActiveTexture(GL_TEXTURE0);
        gl.glBindTexture(GL_TEXTURE_2D, tex);
        std::vector<ModelVertex> quad;
        for (auto [x, y] : {std::pair{-1.f, -1.f}, {1.f, -1.f}, {1.f, 1.f}, {-1.f, -1.f}, {1.f, 1.f}, {-1.f, 1.f}}) {
            quad.push_back({x, y, 0, normal.x, normal.y, normal.z, u, v});
        }
        renderer.streamSlotCounter = 0;
        renderer.drawStreamedTriangles(quad);
        uint8_t pixel[4] = {};
        gl.glReadPixels(kModelTestSize / 2, kModelTestSize / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        return {pixel[0], pixel[1], pixel[2], pixel[3]};
    }
};

void checkUvModes(ModelProgramBench& bench) {
    bench.reset();
    const GLuint tex = bench.coordinateTexture();
    GlFunctions& gl = bench.renderer.gl;
    gl.glUniform4f(bench.at("uChrome"), 0.1f, 0.05f, 0.02f, 0.04f);
    gl.glUniform2f(bench.at("uUvShift"), 0.1f, 0.05f);
    const V3 n{0.2f, 0.1f, 0.1f};
    struct Case {
        int mode;
        float u, v;
    };
    // Worked by hand with n = (0.2, 0.1, 0.1) and uChrome = (0.1, 0.05, 0.02, 0.04).
    const Case cases[] = {
        {0, 0.40f, 0.65f},          // the mesh's (0.3, 0.6) plus the shift
        {0x200, 0.34f, 0.45f},      // 2 x 0.05 + 0.3 x 0.8, 3 x 0.05 + 0.1 + 0.2
        {0x204, 0.34f, 0.45f},      // 0x200 before 0x04
        {0x1200, 0.34f, 0.45f},     // 0x200 before 0x1000
        {0x04, 0.15f, 0.25f},       // 0.05 + 0.1, 0.2 + 0.05
        {0x08, 0.25f, 0.55f},       // 0.05 + 0.2, 1.1 x 0.5
        {0x1000, 0.22f, 0.54f},     // q = 0.11: 0.05 + 0.06 + 0.11, 1 - 0.11 - 0.35
        {0x4400, 0.017593f, 0.908333f},  // w = 0.019: (w, 1 - w) x 0.925926
        {0x4000, 0.51f, 0.54f},     // q = 0.11: 0.3 + 0.1 + 0.11, 1 - 0.11 - 0.35
        {0x4004, 0.51f, 0.54f},     // 0x4000 before 0x04
    };
    for (const Case& c : cases) {
        gl.glUniform1i(bench.at("uUvMode"), c.mode);
        const std::array<int, 4> p = bench.draw(tex, n, 0.3f, 0.6f);
        EXPECT_NEAR(p[0], c.u * 256, 1.5) << std::hex << c.mode;
        EXPECT_NEAR(p[1], c.v * 256, 1.5) << std::hex << c.mode;
    }
}

void checkShadingAlphaAndFog(ModelProgramBench& bench) {
    bench.reset();
    GlFunctions& gl = bench.renderer.gl;
    const GLuint white = bench.texture(1, 1, {255, 255, 255, 255});
    struct Case {
        V3 normal;
        float light;
        float lit, flat;
        int expected;
    };
    // uLightVec is (1.3, 0, 2): shade = max(0.2, 0.4 + 0.8 x dot(n, L)).
    const Case cases[] = {
        {{0, 0, 1}, 0.3f, 1, 0, 153},   // shade 2.0, light 0.6
        {{0, 0, 5}, 0.3f, 1, 0, 153},   // the normal is normalised
        {{0, 0, -1}, 1.0f, 1, 0, 51},   // shade floors at 0.2
        {{1, 0, 0}, 0.5f, 1, 0, 184},   // shade 1.44, light 0.72
        {{0, 0, 1}, 1.0f, 1, 0, 255},   // clamped to 1
        {{0, 0, -1}, 0.5f, 0, 0, 128},  // unlit: the light alone
        {{0, 0, -1}, 0.5f, 1, 1, 128},  // flat glow passes are not shaded either
    };
    for (const Case& c : cases) {
        gl.glUniform3f(bench.at("uLight"), c.light, c.light, c.light);
        gl.glUniform1f(bench.at("uLit"), c.lit);
        gl.glUniform1f(bench.at("uFlat"), c.flat);
        const std::array<int, 4> p = bench.draw(white, c.normal);
        EXPECT_NEAR(p[0], c.expected, 1.5) << c.normal.x << "," << c.normal.z << " light " << c.light;
    }

    // The shading normal turns with the model: (1, 0, 0) turned to (0, 1, 0)
    // is square to the light, shade 0.4.
    gl.glUniform1f(bench.at("uLit"), 1);
    gl.glUniform1f(bench.at("uFlat"), 0);
    gl.glUniform3f(bench.at("uLight"), 1, 1, 1);
    const M4 turned = anglesToMatrix({0, 0, 90});
    gl.glUniformMatrix4fv(bench.at("uModel"), 1, GL_FALSE, turned.data());
    EXPECT_NEAR(bench.draw(white, {1, 0, 0})[0], 102, 1.5);
    const M4 identity;
    gl.glUniformMatrix4fv(bench.at("uModel"), 1, GL_FALSE, identity.data());

    // Alpha test: texels of alpha 0.25 or less are discarded; the output
    // alpha is uAlpha times the texel's.
    gl.glUniform1f(bench.at("uLit"), 0);
    gl.glUniform1f(bench.at("uAlpha"), 0.5f);
    const GLuint faint = bench.texture(1, 1, {255, 255, 255, 60});
    const GLuint solid = bench.texture(1, 1, {255, 255, 255, 80});
    gl.glUniform1f(bench.at("uAlphaTest"), 1);
    EXPECT_EQ(bench.draw(faint, {0, 0, 1}), (std::array<int, 4>{0, 0, 255, 255}));
    std::array<int, 4> p = bench.draw(solid, {0, 0, 1});
    EXPECT_EQ(p[0], 255);
    EXPECT_NEAR(p[3], 40, 1.5);
    gl.glUniform1f(bench.at("uAlphaTest"), 0);
    p = bench.draw(faint, {0, 0, 1});
    EXPECT_EQ(p[0], 255);
    EXPECT_NEAR(p[3], 128, 1.5);  // uAlpha alone
    gl.glUniform1f(bench.at("uAlpha"), 1);

    // Fog: the eye 10 units away with fog from 0 to 20 mixes half-way to
    // the fog colour; flat glow passes are not fogged.
    gl.glUniform3f(bench.at("uEye"), 0, 0, -10);
    gl.glUniform4f(bench.at("uFog"), 0, 20, 1, 0);
    gl.glUniform3f(bench.at("uFogColor"), 0, 1, 0);
    p = bench.draw(white, {0, 0, 1});
    EXPECT_NEAR(p[0], 128, 1.5);
    EXPECT_NEAR(p[1], 255, 1.5);
    EXPECT_NEAR(p[2], 128, 1.5);
    gl.glUniform1f(bench.at("uFlat"), 1);
    p = bench.draw(white, {0, 0, 1});
    EXPECT_EQ(p[1], 255);
    EXPECT_EQ(p[0], 255);
    gl.glUniform4f(bench.at("uFog"), 0, 20, 0, 0);
    gl.glUniform1f(bench.at("uFlat"), 0);
    EXPECT_EQ(bench.draw(white, {0, 0, 1})[0], 255);  // fog off
}

TEST(ModelProgramGl, CompilesAndLinksOnA33CoreContext) {
    const bool first = GlContext::contextsMade() == 0;
    setenv("MESA_GL_VERSION_OVERRIDE", "3.3", 1);
    ModelProgramBench bench(false);
    unsetenv("MESA_GL_VERSION_OVERRIDE");
    ASSERT_TRUE(bench.context->ok()) << bench.context->error();
    ASSERT_TRUE(bench.ready);
    if (first) EXPECT_EQ(bench.context->version().rfind("3.3", 0), 0u) << bench.context->version();
    EXPECT_FALSE(bench.renderer.caps.isEs);
    GLint linked = 0;
    bench.renderer.gl.glGetProgramiv(bench.renderer.modelProgram, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);
    checkUvModes(bench);
}

TEST(ModelProgramGl, ShadingAlphaTestAndFog) {
    ModelProgramBench bench(false);
    ASSERT_TRUE(bench.context->ok()) << bench.context->error();
    ASSERT_TRUE(bench.ready);
    checkShadingAlphaAndFog(bench);
}

TEST(ModelProgramGl, RenderModesSetTheirGlState) {
    ModelProgramBench bench(false);
    ASSERT_TRUE(bench.context->ok()) << bench.context->error();
    ASSERT_TRUE(bench.ready);
    auto isEnabled = glEntry<PFNGLISENABLEDPROC>("glIsEnabled");
    auto getInteger = glEntry<PFNGLGETINTEGERVPROC>("glGetIntegerv");
    auto getBoolean = glEntry<PFNGLGETBOOLEANVPROC>("glGetBooleanv");
    struct Case {
        int mode;
        bool blend;
        GLenum source, destination;
        bool cull, depthWrite;
    };
    const Case cases[] = {
        {1, true, GL_ZERO, GL_SRC_COLOR, true, true},
        {0, false, 0, 0, true, true},
        {2, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, false, true},
        {3, true, GL_ONE, GL_ONE, false, false},
        {4, true, GL_ZERO, GL_ONE_MINUS_SRC_COLOR, false, false},
        {5, true, GL_ONE_MINUS_SRC_COLOR, GL_ONE, false, false},
        {6, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, false, false},
        {9, false, 0, 0, true, true},
        {-3, false, 0, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        bench.renderer.applyMeshRenderState(c.mode);
        EXPECT_EQ(isEnabled(GL_BLEND) == GL_TRUE, c.blend);
        if (c.blend) {
            GLint source = 0, destination = 0;
            getInteger(GL_BLEND_SRC_RGB, &source);
            getInteger(GL_BLEND_DST_RGB, &destination);
            EXPECT_EQ(static_cast<GLenum>(source), c.source);
            EXPECT_EQ(static_cast<GLenum>(destination), c.destination);
        }
        EXPECT_EQ(isEnabled(GL_CULL_FACE) == GL_TRUE, c.cull);
        GLboolean depthWrite = GL_FALSE;
        getBoolean(GL_DEPTH_WRITEMASK, &depthWrite);
        EXPECT_EQ(depthWrite == GL_TRUE, c.depthWrite);
    }
}

// Drawing is checked on the desktop context only: on the ES context the
// driver's thread-local storage trips the leak checker's exit scan under
// CTest, although the pixels come out the same.
TEST(ModelProgramGl, EveryProgramBuildsOnAnEsContext) {
    ModelProgramBench bench(true);
    ASSERT_TRUE(bench.context->ok()) << bench.context->error();
    ASSERT_TRUE(bench.ready);
    EXPECT_TRUE(bench.renderer.caps.isEs);
    GLint linked = 0;
    bench.renderer.gl.glGetProgramiv(bench.renderer.modelProgram, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);
    // The header swap keeps every uniform the passes set.
    for (const char* name : {"uVP", "uModel", "uUvMode", "uChrome", "uUvShift", "uLightVec", "uTex", "uLight",
                             "uBright", "uAlphaTest", "uAlpha", "uEye", "uFog", "uFogColor", "uFlat", "uLit"}) {
        EXPECT_GE(bench.at(name), 0) << name;
    }
    ASSERT_FALSE(ovira::test::initPrograms().empty());
    for (const shaders::ProgramSource& p : ovira::test::initPrograms()) {
        std::string error;
        EXPECT_NE(bench.renderer.buildProgram(std::string(p.vertex).c_str(), std::string(p.fragment).c_str(), &error),
                  0u)
            << p.name << ": " << error;
    }
}

}  // namespace
