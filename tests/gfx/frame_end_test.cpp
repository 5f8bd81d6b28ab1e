// The end of a frame and the vertex streams: how many frames the driver may
// hold, what each frame's end waits for, and that drawing frame after frame
// makes no GL object and holds no memory beyond a few frames.
#include <gtest/gtest.h>

#include <cstring>

#include "gfx/draw_list.h"
#include "gfx/render/renderer.h"
#include "support/fake_gl.h"
#include "support/gl_context.h"
#include "support/heap_counter.h"

namespace {

using namespace ovira::gfx;
using ovira::test::FakeGl;
using ovira::test::GlCall;
using ovira::test::GlContext;
using ovira::test::HeapCounter;

// The fence each call of `name` named, in order.
std::vector<uint32_t> fencesOf(const FakeGl& fake, const char* name) {
    std::vector<uint32_t> out;
    for (const GlCall& c : fake.named(name)) out.push_back(c.names.at(0));
    return out;
}

TEST(FrameEndFake, EachFrameWaitsForTheOneTwoBeforeIt) {
    FakeGl fake;
    std::vector<uint32_t> made;
    {
        Renderer renderer;
        ASSERT_TRUE(renderer.init(&FakeGl::getProc, RendererOptions{}));
        fake.clearCalls();
        for (int frame = 0; frame < 5; ++frame) renderer.endFrame();
        made = fencesOf(fake, "glFenceSync");
        ASSERT_EQ(made.size(), 5u);
        for (const GlCall& c : fake.named("glFenceSync")) {
            EXPECT_EQ(c.args, (std::vector<double>{GL_SYNC_GPU_COMMANDS_COMPLETE, 0}));
        }
        // Frames 3, 4 and 5 each wait for the fence of the frame two before,
        // flushing it, then drop it; two fences stay alive.
        EXPECT_EQ(fencesOf(fake, "glClientWaitSync"), (std::vector<uint32_t>{made[0], made[1], made[2]}));
        for (const GlCall& c : fake.named("glClientWaitSync")) EXPECT_EQ(c.args[0], GL_SYNC_FLUSH_COMMANDS_BIT);
        EXPECT_EQ(fencesOf(fake, "glDeleteSync"), (std::vector<uint32_t>{made[0], made[1], made[2]}));
        EXPECT_EQ(renderer.frameNumber, 5u);
        // The wait comes before the frame's own fence.
        const auto sequence = fake.sequence();
        EXPECT_EQ(sequence[sequence.size() - 3], "glClientWaitSync");
        EXPECT_EQ(sequence.back(), "glFenceSync");
        fake.clearCalls();
    }
    // The renderer's end drops the two left.
    EXPECT_EQ(fencesOf(fake, "glDeleteSync"), (std::vector<uint32_t>{made[3], made[4]}));
}

TEST(FrameEndFake, ADriverThatNeverSignalsHoldsTheFrameOnlyAWhile) {
    FakeGl fake;
    fake.waitResult = GL_TIMEOUT_EXPIRED;
    Renderer renderer;
    ASSERT_TRUE(renderer.init(&FakeGl::getProc, RendererOptions{}));
    for (int frame = 0; frame < 3; ++frame) renderer.endFrame();
    const auto waits = fake.named("glClientWaitSync");
    ASSERT_EQ(waits.size(), 20u);  // 20 waits of a quarter second, then the frame is let go
    EXPECT_EQ(waits[0].args[0], GL_SYNC_FLUSH_COMMANDS_BIT);
    EXPECT_EQ(waits[1].args[0], 0);
    EXPECT_EQ(waits[0].args[1], 250e6);
    EXPECT_EQ(fake.count("glDeleteSync"), 1);
    EXPECT_EQ(fake.count("glFenceSync"), 3);
}

TEST(FrameEndFake, WithoutFencesAFrameEndsWithoutWaiting) {
    FakeGl fake;
    fake.hidden = {"glFenceSync", "glClientWaitSync", "glDeleteSync"};
    Renderer renderer;
    ASSERT_TRUE(renderer.init(&FakeGl::getProc, RendererOptions{}));
    fake.clearCalls();
    for (int frame = 0; frame < 3; ++frame) renderer.endFrame();
    EXPECT_TRUE(fake.calls.empty());
}

// `quads` white quads of 10 by 10 pixels.
DrawList quadList(int quads) {
    DrawList list;
    list.clear();
    for (int i = 0; i < quads; ++i) {
        Quad q;
        q.x0 = static_cast<float>(i % 50) * 10;
        q.y0 = static_cast<float>(i / 50) * 10;
        q.x1 = q.x0 + 10;
        q.y1 = q.y0 + 10;
        q.colour = 0xFFFFFFFFu;
        q.texture = -1;
        list.append(q);
    }
    return list;
}

TEST(VertexStreamFake, RenewsItsStorageWhenFullAndGrowsToHoldAFrame) {
    FakeGl fake;
    Renderer renderer;
    ASSERT_TRUE(renderer.init(&FakeGl::getProc, RendererOptions{}));
    constexpr size_t kQuadBytes = 6 * 32;
    const DrawList list = quadList(500);  // 96,000 bytes a draw
    struct Case {
        int drawsPerFrame;
        int frames;
        int renewals;        // storage given back to the driver
        size_t capacity;     // where the stream settles
    };
    const Case cases[] = {
        // Two frames fit in a storage, the third starts a new one.
        {1, 6, 3, 256 * 1024},
        // Three draws a frame overflow the first storage in the first frame
        // and again in the second: the stream doubles, and from then on
        // renews at most once a frame.
        {3, 8, 6, 512 * 1024},
    };
    for (const Case& c : cases) {
        Renderer fresh;
        ASSERT_TRUE(fresh.init(&FakeGl::getProc, RendererOptions{}));
        fake.clearCalls();
        for (int frame = 0; frame < c.frames; ++frame) {
            for (int d = 0; d < c.drawsPerFrame; ++d) fresh.drawUi(list);
            fresh.endFrame();
        }
        SCOPED_TRACE(c.drawsPerFrame);
        EXPECT_EQ(fake.count("glBufferData"), c.renewals);
        EXPECT_EQ(fresh.uiVertexArray.capacity, c.capacity);
        EXPECT_EQ(fake.count("glGenBuffers"), 0);
        EXPECT_EQ(fake.count("glGenVertexArrays"), 0);
        // Every draw read what it filled, at its own offset.
        const auto drawn = fake.drawnVertexBytes(32);
        ASSERT_EQ(drawn.size(), static_cast<size_t>(c.drawsPerFrame * c.frames));
        for (const auto& bytes : drawn) ASSERT_EQ(bytes.size(), 500 * kQuadBytes);
        float lastX = 0;
        std::memcpy(&lastX, drawn.back().data() + drawn.back().size() - 32, sizeof lastX);
        EXPECT_EQ(lastX, 490.0f);
        ASSERT_FALSE(fake.named("glBufferSubData").empty());
        for (const GlCall& sub : fake.named("glBufferSubData")) {
            EXPECT_LE(sub.args[1] + sub.args[2], static_cast<double>(c.capacity));
        }
    }
}

TEST(VertexStreamFake, OneDrawLargerThanTheStreamGetsStorageOfItsOwnSize) {
    FakeGl fake;
    Renderer renderer;
    ASSERT_TRUE(renderer.init(&FakeGl::getProc, RendererOptions{}));
    fake.clearCalls();
    renderer.drawUi(quadList(3000));  // 576,000 bytes
    const auto storage = fake.named("glBufferData");
    ASSERT_EQ(storage.size(), 1u);
    EXPECT_EQ(storage[0].args[1], 1024 * 1024);
    EXPECT_EQ(storage[0].args[2], 0);  // no data: the old storage is orphaned
    EXPECT_EQ(fake.drawnVertexBytes(32).at(0).size(), 576000u);
}

// A frame of the interface and a few planar shadows on the real driver.
struct FrameLoop {
    Renderer renderer;
    DrawList list = quadList(1500);
    std::vector<Renderer::ShadowCaster> casters;

    bool start(std::string& error) {
        RendererOptions options;
        options.width = 500;
        options.height = 300;
        if (!renderer.init(&GlContext::getProc, options, &error)) return false;
        for (int i = 0; i < 8; ++i) {
            Renderer::ShadowCaster caster;
            caster.model = translation({static_cast<float>(i * 40), 0, 0});
            PosedMesh mesh;
            for (int t = 0; t < 300; ++t) {
                const float x = static_cast<float>(t % 20) * 5, y = static_cast<float>(t / 20) * 5;
                for (const auto& corner : {std::pair{0.0f, 0.0f}, {5.0f, 0.0f}, {0.0f, 5.0f}}) {
                    ModelVertex v;
                    v.x = x + corner.first;
                    v.y = y + corner.second;
                    v.z = 50;
                    mesh.vertices.push_back(v);
                }
            }
            caster.meshes.push_back(mesh);
            casters.push_back(caster);
        }
        return true;
    }

    void frame() {
        Camera camera;
        camera.target = {100, 100, 0};
        renderer.renderScene(camera, SceneFrame{});
        renderer.gl.glBindFramebuffer(GL_FRAMEBUFFER, renderer.sceneFramebuffer);
        const M4 viewProjection =
            multiply(perspective(60, 500.0f / 300.0f, 10, 5000), lookAt({150, -300, 400}, {150, 40, 0}, {0, 0, 1}));
        renderer.drawPlanarShadows(viewProjection, 0, casters);
        renderer.drawUi(list);
        renderer.endFrame();
    }
};

TEST(FrameEndGl, AHundredFramesMakeNoGlObjectAndHoldNoMoreMemory) {
    GlContext context(4, 3, 500, 300);
    ASSERT_TRUE(context.ok()) << context.error();
    FrameLoop loop;
    std::string error;
    ASSERT_TRUE(loop.start(error)) << error;
    for (int i = 0; i < 10; ++i) loop.frame();
    const GlObjectTracker before = loop.renderer.glObjects;
    const bool counting = HeapCounter::available();
    HeapCounter heap;
    for (int i = 0; i < 100; ++i) loop.frame();
    const GlObjectTracker& after = loop.renderer.glObjects;
    EXPECT_EQ(after.textures.size(), before.textures.size());
    EXPECT_EQ(after.buffers.size(), before.buffers.size());
    EXPECT_EQ(after.vertexArrays.size(), before.vertexArrays.size());
    EXPECT_EQ(after.framebuffers.size(), before.framebuffers.size());
    EXPECT_EQ(after.programs.size(), before.programs.size());
    // The driver keeps what a queued frame's draws need until the frame is
    // drawn: with two frames in flight it never holds many at once.
    if (counting) EXPECT_LT(heap.peakBytes(), 8u << 20) << "peak bytes held over 100 frames";
}

}  // namespace
