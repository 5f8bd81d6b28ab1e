// The passes of the billboard program through the recording fake driver:
// billboard lists, decals, set rings and quad batches; which records are
// drawn in how many calls, with which blending, depth and offset, the
// vertices they upload, and the GL state they leave.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gfx/render/billboard_quads.h"
#include "gfx/render/renderer.h"
#include "support/fake_gl.h"

namespace {

using namespace ovira::gfx;
using ovira::test::FakeGl;
using ovira::test::GlCall;
using Billboard = Renderer::Billboard;

// Arbitrary distinct texture names. SetUp puts them straight into the texture cache, so the passes
// find both paths there and no image has to be on disk.
constexpr GLuint kOpaqueTexture = 901, kAlphaTexture = 902;

// Each test gets a freshly initialised renderer and an empty call log. The expectations are then
// read back from the recorded GL calls, through the helpers below or directly from the log.
struct BillboardPassesFake : ::testing::Test {
    FakeGl fake;
    Renderer renderer;

    void SetUp() override {
        RendererOptions options;
        options.width = 320;
        options.height = 240;
        ASSERT_TRUE(renderer.init(&FakeGl::getProc, options));
        // The second value says whether the texture has alpha. The decal test depends on it: with
        // additiveIfOpaque set, the opaque one is added and the other is mixed by alpha.
        renderer.modelTextures["Effect/opaque.jpg"] = {kOpaqueTexture, false};
        renderer.modelTextures["Effect/alpha.tga"] = {kAlphaTexture, true};
        // Initialising makes GL calls of its own. They are dropped here so that counts, and
        // indices such as upload(0), start at the test's own first call.
        fake.clearCalls();
    }

    // A blendMode of -1 leaves the mode to blendKind and darkening, while 0 or more fixes it. The
    // half grey colour matters too: an alpha taken from red reads 0.5 and can't be mistaken for
    // the usual 1.
    static Renderer::Billboard record(GLuint texture, int blendMode = -1) {
        Renderer::Billboard b;
        b.texture = texture;
        b.width = b.height = 1;
        b.blendMode = blendMode;
        b.colour = {0.5f, 0.5f, 0.5f};
        return b;
    }

    // Vertex counts of the draw calls, in order.
    std::vector<double> drawnCounts() const {
        // The arguments of glDrawArrays are mode, first and count, so args[2] is the vertex count.
        // A quad takes six vertices, so 18 means three records in one draw.
        std::vector<double> counts;
        for (const auto& c : fake.named("glDrawArrays")) counts.push_back(c.args[2]);
        return counts;
    }

    // Over the flat ground at height 0 that these tests run on, the bias alone decides the height
    // of the vertices, which come out at z 5.
    static DecalDraw decal(const char* texture) {
        DecalDraw d;
        d.texture = texture;
        d.x = d.y = 5050;
        d.width = d.height = 100;
        d.heightBias = 5;
        return d;
    }

    // Blend factors of each draw call, in order.
    std::vector<std::vector<double>> blendAtDraws() const {
        // Walks the log in order and carries the last glBlendFunc along, so a draw that inherits
        // its factors from an earlier call is still reported with them. A draw before any
        // glBlendFunc gives an empty entry, and no draw gives no entry.
        std::vector<std::vector<double>> out;
        std::vector<double> blend;
        for (const GlCall& c : fake.calls) {
            if (c.name == "glBlendFunc") blend = {c.args[0], c.args[1]};
            if (c.name == "glDrawArrays") out.push_back(blend);
        }
        return out;
    }

    // The floats of the n-th upload.
    std::vector<float> upload(size_t n) const {
        const std::vector<GlCall> uploads = fake.named("glBufferData");
        std::vector<float> out;
        // An upload that was never made gives an empty vector instead of a read past the end, so
        // callers assert on the size before they index.
        if (n >= uploads.size()) return out;
        // The log keeps raw bytes. Copying them into floats avoids reading through a cast pointer
        // with the wrong type or alignment.
        out.resize(uploads[n].data.size() / sizeof(float));
        std::memcpy(out.data(), uploads[n].data.data(), out.size() * sizeof(float));
        return out;
    }
};

// Only neighbours are merged and the order of the list is kept: textures 7, 8, 7, 8 stay four
// draws of 6. One texture with modes default, 2, 2, default gives 6, 12, 6, because a change of
// mode ends a run as well.
TEST_F(BillboardPassesFake, RunsOfEqualTextureAndModeShareOneDraw) {
    struct Case {
        std::vector<Billboard> list;
        std::vector<double> counts;
    };
    const Case cases[] = {
        {{record(7), record(7), record(7)}, {18}},
        {{record(7), record(8), record(7), record(8)}, {6, 6, 6, 6}},
        {{record(7), record(7, 2), record(7, 2), record(7)}, {6, 12, 6}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        fake.clearCalls();
        renderer.drawBillboardQuads(c.list, M4::identity(), M4::identity());
        EXPECT_EQ(drawnCounts(), c.counts) << c.list.size();
        // An empty list must not touch the GL state at all. The continue also keeps the calls to
        // back() below away from empty vectors.
        if (c.list.empty()) {
            EXPECT_TRUE(fake.calls.empty());
            continue;
        }
        // Afterwards depth writes on, blending off.
        ASSERT_FALSE(fake.named("glDepthMask").empty());
        EXPECT_EQ(fake.named("glDepthMask").back().args[0], GL_TRUE);
        EXPECT_EQ(fake.named("glDisable").back().args[0], GL_BLEND);
    }
}

// All three records share texture 7, so it is the mode alone that splits them into runs. The first
// has neither kind nor darkening set and falls to the additive default.
TEST_F(BillboardPassesFake, ModeChangesSetBlendFactorsAndDepthWrites) {
    // Kind 2 is alpha blending with depth writes; darkening is mode 4.
    Billboard blended = record(7);
    blended.blendKind = 2;
    Billboard dark = record(7);
    dark.darkening = 1;
    renderer.drawBillboardQuads({record(7), blended, dark}, M4::identity(), M4::identity());
    std::vector<std::vector<double>> factors;
    for (const auto& c : fake.named("glBlendFunc")) factors.push_back({c.args[0], c.args[1]});
    const std::vector<std::vector<double>> expected = {
        {GL_ONE, GL_ONE}, {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}, {GL_ZERO, GL_ONE_MINUS_SRC_COLOR}};
    EXPECT_EQ(factors, expected);
    std::vector<double> depthWrites;
    for (const auto& c : fake.named("glDepthMask")) depthWrites.push_back(c.args[0]);
    // One entry for each mode and one for the restore: additive off, alpha on, darkening off, then
    // on again for whatever is drawn next.
    EXPECT_EQ(depthWrites, (std::vector<double>{GL_FALSE, GL_TRUE, GL_FALSE, GL_TRUE}));
}

// The two textures differ, so each record gets its own upload and the first vertex of upload i
// belongs to record i. Texture 8 is in the set and turns its red of 0.5 into alpha; texture 7
// keeps 1.
TEST_F(BillboardPassesFake, AlphaComesFromRedOnAlphaSpriteTexturesOnly) {
    renderer.alphaSpriteTextures.insert(8);
    renderer.drawBillboardQuads({record(7), record(8)}, M4::identity(), M4::identity());
    const std::vector<GlCall> uploads = fake.named("glBufferData");
    ASSERT_EQ(uploads.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        float alpha = 0;
        // Within a vertex the position starts at float 0, the texture coordinates at 5 and the
        // colour at 7, which puts alpha at float 10.
        std::memcpy(&alpha, uploads[i].data.data() + 10 * sizeof(float), sizeof alpha);
        EXPECT_FLOAT_EQ(alpha, i == 0 ? 1.0f : 0.5f) << i;
    }
}

// The two records make one draw of 12 vertices. Since drawing empties the list, a second call
// without new records must draw nothing, or the same light would be added twice.
TEST_F(BillboardPassesFake, FrameListIsDrawnOnceAndEmptied) {
    renderer.billboards = {record(7), record(7)};
    renderer.drawBillboards(M4::identity(), M4::identity());
    EXPECT_EQ(drawnCounts(), std::vector<double>{12});
    EXPECT_TRUE(renderer.billboards.empty());
    fake.clearCalls();
    renderer.drawBillboards(M4::identity(), M4::identity());
    EXPECT_EQ(fake.count("glDrawArrays"), 0);
}

// The expected list has one entry per draw, so an empty one means that no draw was made. A side of
// zero or less is enough to skip a decal, whatever the other side is, and so is a texture that
// can't be found or has no name.
TEST_F(BillboardPassesFake, DecalsChooseBlendingAndSkipWhatCannotDraw) {
    struct Case {
        const char* texture;
        float width, height;
        bool additive, additiveIfOpaque;
        std::vector<std::vector<double>> blends;  // none: skipped
    };
    const std::vector<double> add{GL_ONE, GL_ONE}, mix{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    const Case cases[] = {
        {"Effect/opaque.jpg", 100, 100, true, false, {add}},
        {"Effect/opaque.jpg", 100, 100, false, false, {mix}},
        {"Effect/opaque.jpg", 100, 100, false, true, {add}},
        // Additive-if-opaque on a texture with alpha blends by alpha even
        // when additive is set.
        {"Effect/alpha.tga", 100, 100, true, true, {mix}},
        {"Effect/opaque.jpg", 50, 0, true, false, {}},
        {"Effect/opaque.jpg", -1, 50, true, false, {}},
        {"Effect/missing.jpg", 100, 100, true, false, {}},  // the white stand-in is not drawn
        {"", 100, 100, true, false, {}},
    };
    for (const Case& c : cases) {
        DecalDraw d = decal(c.texture);
        d.width = c.width;
        d.height = c.height;
        d.additive = c.additive;
        d.additiveIfOpaque = c.additiveIfOpaque;
        fake.clearCalls();
        renderer.drawDecals({d}, M4{});
        EXPECT_EQ(blendAtDraws(), c.blends) << c.texture << " " << c.width << " " << c.additiveIfOpaque;
    }
}

TEST_F(BillboardPassesFake, DecalsUseAnOffsetNeverWriteDepthAndRestoreTheState) {
    renderer.drawDecals({decal("Effect/opaque.jpg")}, M4{});
    const std::vector<GlCall> offsets = fake.named("glPolygonOffset");
    ASSERT_EQ(offsets.size(), 1u);
    // A negative offset pulls the decal towards the viewer in depth, so it wins against the ground
    // it lies on instead of flickering with it.
    EXPECT_EQ(offsets[0].args, (std::vector<double>{-2, -2}));
    // Depth mask, offset and draw calls are folded into one list of words, so a single comparison
    // checks their order as well as their number.
    std::vector<std::string> order;
    for (const GlCall& c : fake.calls) {
        if (c.name == "glDepthMask") order.push_back(c.args[0] ? "depth on" : "depth off");
        if (c.name == "glDrawArrays") order.push_back("draw");
        if ((c.name == "glEnable" || c.name == "glDisable") && c.args[0] == GL_POLYGON_OFFSET_FILL) {
            order.push_back(c.name == "glEnable" ? "offset on" : "offset off");
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"depth off", "offset on", "draw", "offset off", "depth on"}));
    const double clampUv = fake.uniformLocation(renderer.billboardProgram, "uClampUv");
    std::vector<double> clamps;
    for (const GlCall& c : fake.named("glUniform1f")) {
        if (c.args[0] == clampUv) clamps.push_back(c.args[1]);
    }
    // Uniform values stay with the program between draws. The clamp has to go back to 0, or later
    // passes using the billboard program would draw with clamped texture coordinates.
    EXPECT_EQ(clamps, (std::vector<double>{1, 0}));
    EXPECT_EQ(fake.named("glDisable").back().args[0], GL_BLEND);
}

TEST_F(BillboardPassesFake, DecalsOnWaterFollowTheSurfaceOnlyWhileItExists) {
    // The water's first layer at 100 everywhere: 500 above the ground.
    const std::vector<int32_t> waterLayer(256 * 256, 100);
    // The expected z is the surface plus the decal's bias of 5: 500 + 5 = 505 on the water. It is
    // 0 + 5 = 5 when the decal doesn't ask for water or when there is no water layer to follow.
    struct Case {
        bool onWater, water;
        float z;
    };
    const Case cases[] = {{true, true, 505}, {true, false, 5}, {false, true, 5}};
    for (const Case& c : cases) {
        renderer.mapLife.water.heights = c.water ? &waterLayer : nullptr;
        DecalDraw d = decal("Effect/opaque.jpg");
        d.onWater = c.onWater;
        fake.clearCalls();
        renderer.drawDecals({d}, M4{});
        const std::vector<float> vertices = upload(0);
        // Makes sure that there is at least one whole vertex before its z is read.
        ASSERT_GE(vertices.size(), kBillboardFloats);
        EXPECT_FLOAT_EQ(vertices[2], c.z) << c.onWater << " " << c.water;
    }
    // The renderer holds only a pointer to the layer, and it outlives this local vector, so the
    // pointer is cleared before the vector goes.
    renderer.mapLife.water.heights = nullptr;
}

TEST_F(BillboardPassesFake, QuadBatchesBlendByKindAndSwitchTheDepthTestPerBatch) {
    auto batch = [](const char* texture, int kind, bool depthTest) {
        QuadBatchDraw b;
        b.texture = texture;
        b.blendKind = kind;
        b.depthTest = depthTest;
        QuadBatchDraw::Quad quad;
        quad.useColorB = true;
        // Colour A is marked in green and colour B in blue, with the other channels left at 1, so
        // each vertex shows which of the two it took.
        quad.colorA[1] = 0.5f;
        quad.colorB[2] = 0.25f;
        b.quads = {quad};
        return b;
    };
    QuadBatchDraw empty = batch("Effect/opaque.jpg", 3, true);
    empty.quads.clear();
    // Six batches go in and four are drawn: the one with the missing texture and the one without
    // quads are skipped. Kind 2 mixes by alpha, 3 darkens, 4 adds through the inverse source
    // colour, and 9, which has no blending of its own here, is plainly additive.
    renderer.drawQuadBatches({batch("Effect/opaque.jpg", 2, false), batch("Effect/missing.jpg", 3, false), empty,
                              batch("Effect/opaque.jpg", 3, true), batch("Effect/alpha.tga", 4, true),
                              batch("Effect/alpha.tga", 9, true)},
                             M4{});
    EXPECT_EQ(blendAtDraws(), (std::vector<std::vector<double>>{{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
                                                                {GL_ZERO, GL_ONE_MINUS_SRC_COLOR},
                                                                {GL_ONE_MINUS_SRC_COLOR, GL_ONE},
                                                                {GL_ONE, GL_ONE}}));
    // Only the first batch is drawn without the depth test, and alpha
    // blending (kind 2) is the one that writes depth.
    std::vector<std::string> order;
    for (const GlCall& c : fake.calls) {
        if (c.name == "glDrawArrays") order.push_back("draw");
        if (c.name == "glDepthMask") order.push_back(c.args[0] ? "depth on" : "depth off");
        if ((c.name == "glEnable" || c.name == "glDisable") && c.args[0] == GL_DEPTH_TEST) {
            order.push_back(c.name == "glEnable" ? "test on" : "test off");
        }
    }
    // The depth test goes off just before the first batch's draw and comes back before the next
    // one, so later batches are tested again. The depth mask is set for each drawn batch, and the
    // last entry is the restore. Skipped batches leave no entry.
    EXPECT_EQ(order, (std::vector<std::string>{"depth on", "test off", "draw", "test on", "depth off", "draw",
                                               "depth off", "draw", "depth off", "draw", "depth on"}));
    // Corners 0 and 1 take colour A, 2 and 3 colour B; alpha is 1.
    const std::vector<float> vertices = upload(0);
    ASSERT_EQ(vertices.size(), 6 * kBillboardFloats);
    // The quad is two triangles that share the diagonal from corner 0 to corner 2. Vertex 3 is
    // therefore corner 0 again and takes colour A, while vertices 2, 4 and 5 take colour B.
    const size_t order6[6] = {0, 1, 2, 0, 2, 3};
    for (size_t v = 0; v < 6; ++v) {
        const float* colour = &vertices[v * kBillboardFloats + 7];
        const bool b = order6[v] >= 2;
        EXPECT_FLOAT_EQ(colour[1], b ? 1.0f : 0.5f) << v;
        EXPECT_FLOAT_EQ(colour[2], b ? 0.25f : 1.0f) << v;
        EXPECT_FLOAT_EQ(colour[3], 1.0f) << v;
    }
}

TEST_F(BillboardPassesFake, SetRingsNeedTheImprovedGlowAnOpaqueModelAndAnActiveState) {
    // Keeps the arguments of each question put to the ring callback, so the test sees which models
    // were asked about and not just which got rings.
    struct Asked {
        int level;
        bool full;
        float distance;
    };
    std::vector<Asked> asked;
    // Level 3 fills in the ring like the others but returns false, so the return value alone must
    // suppress it. Two rings ask for an inner ring beside the main one.
    renderer.setRingState = [&asked](int32_t level, double, bool full, float distance, SetRing& ring) {
        asked.push_back({level, full, distance});
        ring.radius = 40;
        ring.alpha = level > 1 ? 1.0f : 0.0f;
        ring.rings = 2;
        return level != 3;
    };
    SceneFrame frame;
    ModelDraw hero;
    hero.isHero = true;
    hero.prismLevel = 2;
    hero.position = {1000, 1000, 0};
    hero.scale = 0.2f;  // rings keep at least half size
    // An alpha just below 1 is already enough to lose the ring, and the callback is not even
    // asked.
    ModelDraw faded = hero;
    faded.isHero = false;
    faded.alpha = 0.99f;
    ModelDraw other = hero;
    other.isHero = false;
    other.position = {1300, 1400, 0};
    other.scale = 2;
    ModelDraw off = other;
    off.prismLevel = 3;  // the state says no ring
    ModelDraw plain = other;
    plain.prismLevel = 0;
    frame.models = {hero, faded, other, off, plain};

    // Without the improved glow and the armour glow there are no rings.
    renderer.weaponGlowMode = false;
    // The armour glow alone is not enough: with weaponGlowMode off the update asks for no state
    // and leaves the list empty.
    renderer.armourGlow = true;
    renderer.updateSetRings(frame);
    EXPECT_TRUE(renderer.setRings.empty());
    EXPECT_TRUE(asked.empty());

    renderer.weaponGlowMode = true;
    // The distance given to the callback is measured from this position, so it has to be set
    // before the update.
    renderer.frameLife.heroPresent = true;
    renderer.frameLife.heroPosition = hero.position;
    fake.clearCalls();
    renderer.updateSetRings(frame);
    // Asked about are the hero, the other and the one at level 3. The faded model and the one at
    // prism level 0 drop out earlier.
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_TRUE(asked[0].full);
    EXPECT_FALSE(asked[1].full);
    // From (1000, 1000) to (1300, 1400) is 300 by 400, which makes 500.
    EXPECT_FLOAT_EQ(asked[1].distance, 500.0f);
    // The hero's main and inner ring (radius 40 x 0.5), then the other's
    // (radius 40 x 2).
    ASSERT_EQ(renderer.setRings.size(), 4u);
    // The width is 2.5 times the scaled radius: 40 x 0.5 x 2.5 = 50 for the hero, whose scale of
    // 0.2 is raised to 0.5, and 40 x 2 x 2.5 = 200 for the other.
    EXPECT_FLOAT_EQ(renderer.setRings[0].width, 50.0f);
    EXPECT_FLOAT_EQ(renderer.setRings[2].width, 200.0f);
    EXPECT_FLOAT_EQ(renderer.setRings[2].x, 1300.0f);
    // The four ring textures are made once.
    for (int kind = 0; kind < 4; ++kind) EXPECT_EQ(renderer.modelTextures.count(ringTextureKey(kind)), 1u);
    // All four are made at the first update that needs rings, although only two are used here. The
    // second update below finds them in the cache and uploads none.
    EXPECT_EQ(fake.count("glTexImage2D"), 4);
    fake.clearCalls();
    renderer.updateSetRings(frame);
    EXPECT_EQ(fake.count("glTexImage2D"), 0);

    // One additive draw per ring texture in use.
    fake.clearCalls();
    renderer.drawSetRings(M4{});
    // Four rings need only two draws. The list alternates main and inner for each model, so rings
    // are gathered by texture across models and not just when they are neighbours.
    EXPECT_EQ(blendAtDraws(), (std::vector<std::vector<double>>{{GL_ONE, GL_ONE}, {GL_ONE, GL_ONE}}));
    std::vector<double> textures;
    for (const GlCall& c : fake.named("glBindTexture")) textures.push_back(c.args[1]);
    const double main = renderer.modelTextures["ovira:anel_set"].texture;
    const double inner = renderer.modelTextures["ovira:anel_interno"].texture;
    EXPECT_EQ(textures, (std::vector<double>{main, inner}));
}

}  // namespace
