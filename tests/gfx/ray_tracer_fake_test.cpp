// Switching the ray tracer on through the renderer on the recording fake
// driver: which contexts qualify, the texts of the refusals, the switches
// read from the environment and the line printed when it runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gfx/raytrace/ray_tracer.h"
#include "gfx/render/renderer.h"
#include "support/env_guard.h"
#include "support/fake_gl.h"

namespace {

using namespace ovira::gfx;
using ovira::test::EnvGuard;
using ovira::test::FakeGl;

// Switches ray tracing on against a fake GL driver whose version, extensions, limits and compile
// results a test can set, then compares the answer, the stored failure text and the captured
// output. The fixture initialises the renderer with the fake's defaults first, so a case that
// changes the fake affects just what the tracer asks for afterwards. Most tests go through
// switchOn, which packs one call's results into an Outcome. Tables run on a single renderer, so a
// case starts from whatever tracer the one before it left. The last test checks shader text and
// needs no driver.
RtSettings requested() {
    RtSettings s;
    s.on = true;
    return s;
}

struct RayTracerFake : ::testing::Test {
    EnvGuard env{"OVIRA_RT_FORCAR_FALHA", "OVIRA_RT_ATORES", "OVIRA_RT_DEPURA"};
    FakeGl fake;
    // Declared after the fake so that it is destroyed before it: its destructor still makes GL
    // delete calls, and the fake has to be there to take them.
    Renderer renderer;

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(renderer.init(&FakeGl::getProc, RendererOptions{}, &error)) << error;
    }

    // Switches on; the answer, what the renderer kept and what it printed.
    struct Outcome {
        bool on = false;
        std::string failure, out, err;
        bool pending = false;
    };
    // Both captures must end inside this method, since gtest allows one capture per stream at a
    // time. The failure fields are read directly and not through takeRtFailure, which would clear
    // the pending flag.
    Outcome switchOn(const RtSettings& settings = requested()) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        Outcome o;
        o.on = renderer.setRayTracing(settings);
        o.out = testing::internal::GetCapturedStdout();
        o.err = testing::internal::GetCapturedStderr();
        o.failure = renderer.rtFailureText;
        o.pending = renderer.rtFailurePending;
        return o;
    }
};

// Version 4.3 is enough by itself, while 4.2 needs both extensions. The storage block limit is
// tested on its edge: 16777216 is 16 x 1024 x 1024 and passes, one byte less is refused.
TEST_F(RayTracerFake, WhichContextsQualifyAndWhatTheOthersSay) {
    const std::string compute = "GL_ARB_compute_shader", storage = "GL_ARB_shader_storage_buffer_object";
    struct Case {
        int major, minor;
        std::vector<std::string> extensions;
        int limit;
        std::set<std::string> hidden;
        std::string failure;  // empty: it runs
    } cases[] = {
        {4, 3, {}, 16777216, {}, ""},
        {4, 2, {compute, storage}, 16777216, {}, ""},
        {4, 2, {compute}, 16777216, {}, "contexto OpenGL 4.2 sem compute shader"},
        {3, 3, {}, 16777216, {}, "contexto OpenGL 3.3 sem compute shader"},
        {4, 5, {}, 16777215, {}, "GL_MAX_SHADER_STORAGE_BLOCK_SIZE 16777215 abaixo de 16 MB"},
        // Named in table order, whatever order the driver lacks them in.
        {4, 5, {}, 16777216, {"glFinish", "glMemoryBarrier"},
         "fun\xC3\xA7\xC3\xB5" "es do GL 4.3 ausentes: glMemoryBarrier glFinish"},
        {4, 5, {}, 16777216, {"glBlitFramebuffer"}, "sem glGetIntegerv / glBlitFramebuffer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failure);
        fake.majorVersion = c.major;
        fake.minorVersion = c.minor;
        fake.extensionList = c.extensions;
        fake.maxStorageBlock = c.limit;
        fake.hidden = c.hidden;
        // The renderer's own table was loaded before; only what the tracer
        // asks for now is hidden, so the blit goes from the table itself.
        if (c.hidden.count("glBlitFramebuffer")) renderer.gl.glBlitFramebuffer = nullptr;
        const Outcome o = switchOn();
        EXPECT_EQ(o.on, c.failure.empty());
        EXPECT_EQ(o.failure, c.failure);
        EXPECT_FALSE(o.pending);  // a context that cannot trace is not a failure
        // The second case leaves a tracer running and the third is refused on the same renderer,
        // so this also shows that a refusal drops the earlier tracer.
        EXPECT_EQ(renderer.rayTracer != nullptr, c.failure.empty());
        if (!c.failure.empty()) {
            EXPECT_EQ(o.err, "aviso: RT indispon\xC3\xADvel (" + c.failure +
                                 "); usando o caminho OpenGL 3.3 com a sombra planar\n");
        }
        // Put back after each case, because the table belongs to the shared renderer and a null
        // entry would carry over into the next one.
        renderer.gl.glBlitFramebuffer = reinterpret_cast<PFNGLBLITFRAMEBUFFERPROC>(FakeGl::getProc("glBlitFramebuffer"));
    }
}

TEST_F(RayTracerFake, ProgramFailuresNameTheirStage) {
    struct Case {
        // The last case uses 0, which equals no shader stage, so every shader compiles and the
        // link step is the one that fails.
        GLenum failingStage;
        bool links;
        std::string prefix;
    } cases[] = {
        {GL_COMPUTE_SHADER, true, "compute: fake compile error in "},
        {GL_FRAGMENT_SHADER, true, "composi\xC3\xA7\xC3\xA3o: fake compile error in "},
        {GL_VERTEX_SHADER, true, "composi\xC3\xA7\xC3\xA3o: fake compile error in "},
        {0, false, "link: fake link error"},
    };
    for (const Case& c : cases) {
        // Installed after SetUp has built the renderer's own programs, so only the shaders of the
        // tracer are put to this test.
        fake.compiles = [&c](GLenum stage, const std::string&) { return stage != c.failingStage; };
        fake.links = c.links;
        const Outcome o = switchOn();
        EXPECT_FALSE(o.on) << c.prefix;
        // rfind with position 0 is a starts-with check; the rest of the text is the fake's own
        // log.
        EXPECT_EQ(o.failure.rfind(c.prefix, 0), 0u) << o.failure;
    }
}

TEST_F(RayTracerFake, AFailedTracerLeavesItsGlObjectsToTheTeardown) {
    // The occlusion program fails to compile: the tracer made two programs
    // before it gave up. None of them is deleted then, into a driver that
    // has just failed; the renderer's teardown deletes them with everything
    // else it holds.
    fake.compiles = [](GLenum stage, const std::string& source) {
        return stage != GL_COMPUTE_SHADER || source.find("#define PASSO_AO 1") == std::string::npos;
    };
    // A renderer of its own, so that the test can run the teardown with reset() and look at the
    // calls it makes.
    auto local = std::make_unique<Renderer>();
    ASSERT_TRUE(local->init(&FakeGl::getProc, RendererOptions{}));
    const size_t programsBefore = local->glObjects.programs.size();
    fake.clearCalls();
    testing::internal::CaptureStderr();
    const bool on = local->setRayTracing(requested());
    testing::internal::GetCapturedStderr();
    ASSERT_FALSE(on);
    for (const char* deleter : {"glDeleteProgram", "glDeleteBuffers", "glDeleteTextures", "glDeleteVertexArrays",
                                "glDeleteQueries"}) {
        EXPECT_EQ(fake.count(deleter), 0) << deleter;
    }
    // New programs are appended to the tracker, so what lies past the earlier count belongs to the
    // tracer.
    const std::vector<uint32_t> left(local->glObjects.programs.begin() + static_cast<long>(programsBefore),
                                     local->glObjects.programs.end());
    ASSERT_EQ(left.size(), 2u) << "the two programs built before the failure stay recorded";
    fake.clearCalls();
    local.reset();
    // The fake records arguments as doubles, which hold any 32-bit object name exactly.
    std::set<double> deleted;
    for (const ovira::test::GlCall& c : fake.named("glDeleteProgram")) deleted.insert(c.args[0]);
    for (uint32_t program : left) EXPECT_TRUE(deleted.count(program)) << program;
}

// A forced failure is read by its leading number: "1x" refuses, while "0", "mundoo" and an empty
// value do not. The actor switch goes off on a leading 0, as in "0x". Quality 7 prints as the
// highest level, alta.
TEST_F(RayTracerFake, EnvironmentSwitchesAndTheLineItPrints) {
    struct Case {
        const char* forced;  // null: unset
        const char* actors;
        int quality;
        bool full;
        bool on;
        std::string line;
    } cases[] = {
        {nullptr, nullptr, 1, false, true,
         "rt: ligado (OpenGL 4.5, qualidade media, resolucao meia, sombras 1, oclusao 1, forca 0.70, raio 250, "
         "atores 1)\n"},
        {"0", "0x", 7, true, true,
         "rt: ligado (OpenGL 4.5, qualidade alta, resolucao cheia, sombras 1, oclusao 1, forca 0.70, raio 250, "
         "atores 0)\n"},
        {"mundoo", "1", 0, false, true,
         "rt: ligado (OpenGL 4.5, qualidade baixa, resolucao meia, sombras 1, oclusao 1, forca 0.70, raio 250, "
         "atores 1)\n"},
        {"", "", 1, false, true,
         "rt: ligado (OpenGL 4.5, qualidade media, resolucao meia, sombras 1, oclusao 1, forca 0.70, raio 250, "
         "atores 1)\n"},
        {"1x", nullptr, 1, false, false, ""},
    };
    for (const Case& c : cases) {
        // Both variables are set or unset in every round, otherwise a value from the previous case
        // would still be read.
        if (c.forced) EnvGuard::set("OVIRA_RT_FORCAR_FALHA", c.forced); else unsetenv("OVIRA_RT_FORCAR_FALHA");
        if (c.actors) EnvGuard::set("OVIRA_RT_ATORES", c.actors); else unsetenv("OVIRA_RT_ATORES");
        RtSettings s = requested();
        s.quality = c.quality;
        s.fullResolution = c.full;
        const Outcome o = switchOn(s);
        EXPECT_EQ(o.on, c.on) << c.line;
        EXPECT_EQ(o.out, c.line);
        if (!c.on) EXPECT_EQ(o.failure, "OVIRA_RT_FORCAR_FALHA=1");
        // An empty value has the terminating zero as its first character, not '0', so actors stay
        // traced. The check is skipped after a refusal, when there may be no tracer to read.
        if (c.on) EXPECT_EQ(renderer.rayTracer->traceActors, c.actors == nullptr || c.actors[0] != '0');
    }
}

// Strength is held to 0 to 1 and the radius to 50 to 800, so 1.5 becomes 1.00 and 10 becomes 50. A
// NaN strength, which no comparison would catch, falls back to 0.70.
TEST_F(RayTracerFake, SettingsAreHeldToTheirLimits) {
    struct Case {
        float strength;
        int radius;
        bool shadows, occlusion;
        bool on;
        std::string strengthText, radiusText;
    } cases[] = {
        {1.5f, 10, true, true, true, "forca 1.00", "raio 50"},
        {-0.5f, 5000, true, false, true, "forca 0.00", "raio 800"},
        {std::numeric_limits<float>::quiet_NaN(), 300, false, true, true, "forca 0.70", "raio 300"},
        // Neither effect asked for: nothing is switched on and nothing said.
        {0.5f, 250, false, false, false, "", ""},
    };
    for (const Case& c : cases) {
        RtSettings s = requested();
        s.strength = c.strength;
        s.aoRadius = c.radius;
        s.shadows = c.shadows;
        s.occlusion = c.occlusion;
        const Outcome o = switchOn(s);
        EXPECT_EQ(o.on, c.on);
        // For the case that stays off the searched text is empty and is found at position 0, so
        // the silence itself is checked further down.
        EXPECT_NE(o.out.find(c.strengthText), std::string::npos) << o.out;
        EXPECT_NE(o.out.find(c.radiusText), std::string::npos) << o.out;
        if (!c.on) {
            EXPECT_EQ(o.out + o.err + o.failure, "");
            // The case before left a tracer on, so null here means that asking for neither effect
            // removes it.
            EXPECT_EQ(renderer.rayTracer, nullptr);
        }
    }
}

TEST_F(RayTracerFake, ADumpAskedWithoutATracerChangesNothing) {
    renderer.setRtDump(3, "/tmp");
    EXPECT_EQ(renderer.rayTracer, nullptr);
    ASSERT_TRUE(switchOn().on);
    // With a tracer present the request lands in its own fields, and frame 0 is a valid frame to
    // ask for.
    renderer.setRtDump(0, "fotos");
    EXPECT_EQ(renderer.rayTracer->dumpFrame, 0);
    EXPECT_EQ(renderer.rayTracer->dumpFolder, "fotos");
}

TEST(RayTracerSource, TheTraceProgramsGetTheirSwitchAfterTheVersionLine) {
    for (bool occlusion : {false, true}) {
        const std::string text = assembleTraceSource(occlusion);
        EXPECT_EQ(text.rfind(std::string("#version 430 core\n#define PASSO_AO ") + (occlusion ? "1" : "0") + "\n", 0),
                  0u);
        EXPECT_EQ(text.find('$'), std::string::npos);
        EXPECT_NE(text.find("insts[inst]"), std::string::npos);
    }
    // A replacement that holds the searched text is not replaced again.
    EXPECT_EQ(replaceAll("a$Xb$X", "$X", "[$X]"), "a[$X]b[$X]");
    // An empty search text matches at every position, so it has to return the input unchanged
    // instead of looping.
    EXPECT_EQ(replaceAll("abc", "", "z"), "abc");
}

}  // namespace
