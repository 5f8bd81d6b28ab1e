// Post-processing settings and targets checked through the recording fake
// driver: what the device offers decides what runs, and each fallback says so.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "gfx/render/renderer.h"
#include "support/fake_gl.h"

namespace {

using namespace ovira::gfx;
using ovira::test::FakeGl;

// Members are destroyed in reverse order, so the fake driver outlives the renderer that was
// initialised through it. The 800x600 size matters to the tests below: it appears in the
// incomplete-targets warning and gives five bloom levels.
struct PostFake : ::testing::Test {
    FakeGl fake;
    Renderer renderer;

    void SetUp() override {
        RendererOptions options;
        options.width = 800;
        options.height = 600;
        ASSERT_TRUE(renderer.init(&FakeGl::getProc, options));
    }
};

// Intensity, radius and quality keep their defaults, so a request with bloom gets the level count
// of quality 1.
PostFxSettings request(bool bloom, bool heat, int32_t samples) {
    PostFxSettings s;
    s.bloom = bloom;
    s.heat = heat;
    s.samples = samples;
    return s;
}

// The rows share one renderer, so they also show that a new request replaces the previous one: the
// inactive second row follows an active one, and the last row turns on what the third was refused.
TEST_F(PostFake, SettingsFollowTheDevice) {
    struct Case {
        const char* name;
        PostFxSettings asked;
        GLint maxSamples;
        bool active;
        int32_t samples;
        bool bloom, heat;
        std::string warning;
    };
    const Case cases[] = {
        {"msaa 6 of 4", request(false, false, 6), 4, true, 4, false, false,
         "aviso: Antiserrilhado=6 indisponível (GL_MAX_SAMPLES 4); usando 4\n"},
        {"msaa 8 of 0", request(false, false, 8), 0, false, 0, false, false,
         "aviso: Antiserrilhado=8 indisponível (GL_MAX_SAMPLES 0); usando 0\n"},
        {"heat alone", request(false, true, 0), 8, false, 0, false, false,
         "aviso: DistorcaoCalor=1 só vale com Bloom=1; desligada\n"},
        {"bloom and heat", request(true, true, 2), 8, true, 2, true, true, ""},
    };
    for (const Case& c : cases) {
        // Set before setPostFx, which has to work with the driver's present limit and not one
        // remembered from the previous row.
        fake.maxSamples = c.maxSamples;
        testing::internal::CaptureStderr();
        renderer.setPostFx(c.asked);
        // The whole of stderr is compared, so an extra message fails too; the last row must stay
        // silent. Reading the text also ends the capture, which must happen before the next row
        // can start one.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.warning) << c.name;
        EXPECT_EQ(renderer.postFxActive, c.active) << c.name;
        EXPECT_EQ(renderer.postFx.samples, c.samples) << c.name;
        EXPECT_EQ(renderer.postFx.bloom, c.bloom) << c.name;
        EXPECT_EQ(renderer.postFx.heat, c.heat) << c.name;
    }
}

TEST(PostFakeBare, MissingEntryPointsSwitchEverythingOffAndAreAllNamed) {
    // Multisample storage is needed from 2 samples on; a driver that lacks
    // it still runs the bloom without antialiasing, and when something else
    // is missing the warning names it too.
    struct Case {
        const char* name;
        std::set<std::string> hidden;
        int32_t samples;
        bool active;
        std::string warning;
    };
    // Missing names follow the colon, each with a space before it, and the closing part comes
    // after the last: " glColorMask glRenderbufferStorageMultisample); desligado".
    const std::string head = "aviso: o driver não oferece as funções do pós-processo (Bloom / Antiserrilhado:";
    const Case cases[] = {
        {"no multisample, 1 sample", {"glRenderbufferStorageMultisample"}, 1, true, ""},
        {"no multisample, 2 samples", {"glRenderbufferStorageMultisample"}, 2, false,
         head + " glRenderbufferStorageMultisample); desligado\n"},
        {"no colour mask nor multisample, 1 sample", {"glColorMask", "glRenderbufferStorageMultisample"}, 1, false,
         head + " glColorMask glRenderbufferStorageMultisample); desligado\n"},
        {"no colour mask nor multisample, 4 samples", {"glColorMask", "glRenderbufferStorageMultisample"}, 4, false,
         head + " glColorMask glRenderbufferStorageMultisample); desligado\n"},
        {"no colour mask, 4 samples", {"glColorMask"}, 4, false, head + " glColorMask); desligado\n"},
    };
    for (const Case& c : cases) {
        // A fresh driver and renderer for each row. The hidden names are set before init, because
        // that is where the renderer receives the function that looks entry points up.
        FakeGl bare;
        bare.hidden = c.hidden;
        Renderer other;
        ASSERT_TRUE(other.init(&FakeGl::getProc, RendererOptions{})) << c.name;
        // Standard output is captured just to keep it out of the test log; its text is dropped,
        // and the check is on stderr.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        // Heat stays off so that its own warning cannot mix with the one under test.
        other.setPostFx(request(true, false, c.samples));
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.warning) << c.name;
        EXPECT_EQ(other.postFxActive, c.active) << c.name;
    }
}

// What the settings may offer, read from the driver before anything is
// asked of it: the post effects need their functions; antialiasing the
// multisample storage too, and no more samples than GL_MAX_SAMPLES.
TEST(PostFakeBare, TheCapacityIsWhatTheDriverOffers) {
    struct Case {
        const char* name;
        std::set<std::string> hidden;
        GLint maxSamples;
        // When the effects are not available the sample count must be 0 as well, even though the
        // driver still reports 8. Without multisample storage the effects remain and the count
        // alone drops to 0.
        bool available;
        int32_t samples;
    };
    const Case cases[] = {
        {"everything, 4 samples", {}, 4, true, 4},
        {"everything, 16 samples", {}, 16, true, 16},
        {"no multisample storage", {"glRenderbufferStorageMultisample"}, 8, true, 0},
        {"no colour mask", {"glColorMask"}, 8, false, 0},
        {"no blit", {"glBlitFramebuffer"}, 8, false, 0},
    };
    for (const Case& c : cases) {
        FakeGl bare;
        bare.hidden = c.hidden;
        bare.maxSamples = c.maxSamples;
        Renderer other;
        ASSERT_TRUE(other.init(&FakeGl::getProc, RendererOptions{})) << c.name;
        // Asked without a setPostFx call before it, so the answer has to come from what init
        // learned.
        const Renderer::PostFxCapacity capacity = other.postFxCapacity();
        EXPECT_EQ(capacity.available, c.available) << c.name;
        EXPECT_EQ(capacity.maxSamples, c.samples) << c.name;
    }
}

TEST_F(PostFake, BloomShaderFailureLeavesAntialiasing) {
    // Fails the sources that mention uPrimeira and accepts the rest. It is installed after SetUp
    // has initialised the renderer, so it affects what setPostFx compiles.
    fake.compiles = [](GLenum, const std::string& source) { return source.find("uPrimeira") == std::string::npos; };
    testing::internal::CaptureStderr();
    renderer.setPostFx(request(true, true, 4));
    const std::string err = testing::internal::GetCapturedStderr();
    // Searching backwards from position 0 can match at the start alone, which makes this a prefix
    // test. The compiler's message in the middle is left unchecked.
    EXPECT_EQ(err.rfind("aviso: shader do bloom indisponível (", 0), 0u) << err;
    EXPECT_NE(err.find("); Bloom desligado\n"), std::string::npos) << err;
    EXPECT_TRUE(renderer.postFxActive);
    EXPECT_FALSE(renderer.postFx.bloom);
    // Heat goes with the bloom it depends on, while the four samples asked for are kept.
    EXPECT_FALSE(renderer.postFx.heat);
    EXPECT_EQ(renderer.postFx.samples, 4);
    EXPECT_EQ(renderer.bloomDownProgram, 0u);
}

TEST_F(PostFake, IncompleteTargetsSwitchPostProcessingOff) {
    renderer.setPostFx(request(true, false, 4));
    ASSERT_TRUE(renderer.postFxActive);
    // Changed after setPostFx has succeeded, so the failure first shows when the targets are
    // built.
    fake.framebufferStatus = GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT;
    // Restarts the counts, so the comparison of created and deleted objects below covers
    // preparePostTargets alone.
    fake.clearCalls();
    testing::internal::CaptureStderr();
    renderer.preparePostTargets();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "aviso: alvos do pós-processo incompletos (800x600, msaa 4); pós desligado\n");
    EXPECT_FALSE(renderer.postFxActive);
    // Back to framebuffer 0, so the scene is not drawn into a target that has been deleted.
    EXPECT_EQ(renderer.frameLife.target, 0u);
    // Everything made for the targets went again.
    EXPECT_EQ(fake.count("glGenFramebuffers"), fake.count("glDeleteFramebuffers"));
    EXPECT_EQ(fake.count("glGenRenderbuffers"), fake.count("glDeleteRenderbuffers"));
}

// Targets are built on the first call, kept while the size is the same and rebuilt after a change.
// For 64x32 the levels are 32x16 and 16x8; the next would be 8x4, with a side under 8.
TEST_F(PostFake, TargetsFollowTheFrameSize) {
    renderer.setPostFx(request(true, false, 0));
    renderer.preparePostTargets();
    EXPECT_EQ(renderer.frameLife.target, renderer.sceneFramebuffer);
    EXPECT_EQ(renderer.postTargets.levelSizes.size(), 5u);
    fake.clearCalls();
    renderer.preparePostTargets();
    EXPECT_EQ(fake.count("glGenFramebuffers"), 0);  // nothing changed: kept
    renderer.setFrameSize(64, 32);
    renderer.preparePostTargets();
    EXPECT_EQ(renderer.postTargets.width, 64);
    EXPECT_EQ(renderer.postTargets.levelSizes, (std::vector<std::pair<int32_t, int32_t>>{{32, 16}, {16, 8}}));
}

}  // namespace
