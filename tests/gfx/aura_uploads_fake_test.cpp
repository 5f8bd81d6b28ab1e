// What the improved glow sends to the driver, counted through the recording
// fake driver over ten frames: a glowing mesh goes up once a frame however
// many aura passes (and bloom and heat replays) go over it, and the rest
// pose of an armour piece goes up once in all. A mesh drawn at once with
// its auras still lies under the additive light queued before it, and the
// glints of a draw whose key is any 32-bit value wrap their seeds.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "data/data_roots.h"
#include "gfx/render/renderer.h"
#include "support/bmd_writer.h"
#include "support/fake_gl.h"
#include "support/test_model.h"
#include "support/test_glow_table.h"
#include "support/temp_dir.h"

namespace {

using namespace ovira::gfx;
using ovira::test::FakeGl;
using ovira::test::GlCall;

constexpr int kFrames = 10;
constexpr double kSquareBytes = 12 * 32;  // one square of the test model, both windings

weaponaura::Tabela glowTable() {
    weaponaura::Tabela t = ovira::test::bladeGlowTable();
    t.pecas = 2;
    t.asas[1].definida = true;
    t.asas[1].corBorda = {0.5f, 0.8f, 1.0f};
    t.asas[1].corNucleo = {1.0f, 1.0f, 1.0f};
    t.asas[1].forca = 0.5f;
    t.asas[1].plumasS = 6;
    t.anelSet = 2;
    t.auraCorpo = 2;
    return t;
}

struct AuraUploads : ::testing::Test {
    FakeGl fake;
    Renderer renderer;
    ovira::test::TempDir root;
    std::unique_ptr<Assets> assets;

    void SetUp() override {
        RendererOptions options;
        options.width = 320;
        options.height = 240;
        options.planarShadows = false;
        ASSERT_TRUE(renderer.init(&FakeGl::getProc, options));
        // A body of bones alone, a helm and a blade of one square each: every
        // upload of a square is one of the glowing mesh.
        root.write("Player/Body.bmd", ovira::test::writeBmd(ovira::test::twoBoneModel({}, 1)));
        root.write("Player/Helm.bmd", ovira::test::writeBmd(ovira::test::twoBoneModel({"helm.jpg"}, 1)));
        root.write("Item/Blade.bmd", ovira::test::writeBmd(ovira::test::twoBoneModel({"blade.jpg"}, 1)));
        root.write("Item/Wings.bmd", ovira::test::writeBmd(ovira::test::twoBoneModel({"wing.jpg", "wing.jpg"}, 2)));
        // Two squares of bright veins (the R letter), then the membrane.
        root.write("Item/VeinedWings.bmd",
                   ovira::test::writeBmd(ovira::test::twoBoneModel({"veio_R.jpg", "veio_R.jpg", "pena.jpg"}, 2)));
        assets = std::make_unique<Assets>(root.path().string(), nullptr);
        renderer.setAssets(assets.get());
        renderer.glowTable = glowTable();
        renderer.glowSettings = {2, true};
        renderer.weaponGlowMode = true;
        renderer.armourGlow = true;
    }

    // Uploads of one square's vertices, and uploads that stay (static).
    struct Uploads {
        int square = 0;
        int kept = 0;
    };
    Uploads uploads() const {
        Uploads u;
        for (const GlCall& c : fake.named("glBufferData")) {
            if (c.args[3] == GL_STATIC_DRAW) ++u.kept;
            if (c.args[1] == kSquareBytes && c.args[3] == GL_DYNAMIC_DRAW) ++u.square;
        }
        return u;
    }
};

TEST_F(AuraUploads, AnArmourPiecesRestPoseGoesUpOnceInTenFrames) {
    // A +9 helm under a set ring: the piece's blade pass and the ring's body
    // aura both go over the helm, the second through its rest pose.
    ModelDraw record;
    record.modelPath = "Player/Body.bmd";
    record.partPaths = {"Player/Helm.bmd"};
    record.partGlows = {{729, 9, false, false}};
    record.prismLevel = 9;
    record.isHero = true;
    int kept = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        fake.clearCalls();
        renderer.frameTime = 0.1f * static_cast<float>(frame);
        renderer.streamSlotCounter = 0;
        std::vector<Renderer::ShadowCaster> casters;
        renderer.drawModel(record, M4{}, Camera{}, casters);
        const Uploads u = uploads();
        EXPECT_EQ(u.square, 1) << "frame " << frame << ": the helm should go up once for its mesh and its auras";
        kept += u.kept;
        ASSERT_GE(fake.count("glDrawArrays"), 3) << "the helm, its own aura and the ring's";
    }
    EXPECT_EQ(kept, 1) << "the rest pose should go up once in all";
}

TEST_F(AuraUploads, ABladeGoesUpOnceAFrameThroughItsPassesAndTheBloomsReplays) {
    PostFxSettings post;
    post.bloom = true;
    post.heat = true;
    renderer.setPostFx(post);
    ASSERT_TRUE(renderer.postFxActive);
    // A +25 blade in the hero's hand: blade and shell passes, the shell
    // replayed into the bloom source and, hot at this level, into the heat
    // mask.
    ModelDraw record;
    record.modelPath = "Player/Body.bmd";
    record.isHero = true;
    ModelAttachment blade;
    blade.modelPath = "Item/Blade.bmd";
    blade.glowModel = 508;
    blade.level = 25;
    blade.bone = 0;
    record.attachments = {blade};
    for (int frame = 0; frame < kFrames; ++frame) {
        SceneFrame scene;
        scene.time = 0.1f * static_cast<float>(frame);
        scene.models = {record};
        fake.clearCalls();
        renderer.renderScene(Camera{}, scene);
        int overBlade = 0;
        for (const GlCall& c : fake.named("glDrawArrays")) overBlade += c.args[2] == 12 ? 1 : 0;
        ASSERT_GE(overBlade, 5) << "the blade, its blade and shell passes, and the shell's two replays";
        bool heatMask = false;
        for (const GlCall& c : fake.named("glBlendEquationSeparate")) heatMask = heatMask || c.args[1] == GL_MAX;
        ASSERT_TRUE(heatMask) << "the hot shell should be drawn into the heat mask";
        EXPECT_EQ(uploads().square, 1) << "frame " << frame;
    }
}

TEST_F(AuraUploads, GlintsOfAnyDrawKeyWrapTheirSeeds) {
    // The largest keys: the seeds of the blade's sparks and of the wings'
    // feathers are mixed from them and must wrap, not overflow.
    renderer.wingGlow = true;
    for (int32_t key : {INT32_MAX, INT32_MIN, -1}) {
        ModelDraw record;
        record.key = key;
        record.modelPath = "Player/Body.bmd";
        record.isHero = true;
        record.fullWingGlints = true;
        ModelAttachment blade;
        blade.modelPath = "Item/Blade.bmd";
        blade.glowModel = 508;
        blade.level = 11;
        blade.bone = 0;
        ModelAttachment wings;
        wings.modelPath = "Item/Wings.bmd";
        wings.bone = 0;
        wings.wingGeneration = 1;
        record.attachments = {blade, wings};
        renderer.billboards.clear();
        renderer.frameLife.glintsUsed = 0;
        renderer.frameTime = 0.3f;
        std::vector<Renderer::ShadowCaster> casters;
        renderer.drawModel(record, M4{}, Camera{}, casters);
        EXPECT_FALSE(renderer.sparkList.empty()) << key;
        EXPECT_FALSE(renderer.wingFeathers.empty()) << key;
        EXPECT_GE(renderer.billboards.size(), renderer.sparkList.size() + renderer.wingFeathers.size()) << key;
    }
}

TEST_F(AuraUploads, QueuedAdditiveLightStaysOverAMeshDrawnWithItsAura) {
    // The veins come first in the model and are queued; the membrane takes
    // the wing aura and is drawn at once. The veins' light must still land
    // on it: drawn after it, not before.
    renderer.wingGlow = true;
    ModelDraw record;
    record.modelPath = "Player/Body.bmd";
    record.isHero = true;
    ModelAttachment wings;
    wings.modelPath = "Item/VeinedWings.bmd";
    wings.bone = 0;
    wings.wingGeneration = 1;
    record.attachments = {wings};
    fake.clearCalls();
    std::vector<Renderer::ShadowCaster> casters;
    renderer.beginModelBatch();
    renderer.drawModel(record, M4{}, Camera{}, casters);
    renderer.endModelBatch();
    std::vector<double> counts;
    for (const GlCall& c : fake.named("glDrawArrays")) counts.push_back(c.args[2]);
    const auto membrane = std::find(counts.begin(), counts.end(), 12.0);
    const auto veins = std::find(counts.begin(), counts.end(), 24.0);
    ASSERT_NE(membrane, counts.end());
    ASSERT_NE(veins, counts.end()) << "both squares of veins in one additive draw";
    EXPECT_LT(membrane, veins) << "the membrane first, then the veins' light over it";
    EXPECT_GE(std::count(counts.begin(), counts.end(), 12.0), 2) << "the membrane and its aura";
}

}  // namespace
