// Cloth and the guild mark on a real OpenGL context (SDL's offscreen
// driver): a figure wearing a red cape shows it, hiding the piece hides it,
// the cape keeps moving from frame to frame, a failed simulation starts
// again, a figure under a reused id gets a cape of its own, and a guild
// member's mark shows its colours.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "data/data_roots.h"
#include "gfx/render/renderer.h"
#include "gfx/world/cloth_pieces.h"
#include "support/bmd_writer.h"
#include "support/image_writer.h"
#include "support/gl_context.h"
#include "support/test_renderer.h"
#include "support/test_model.h"
#include "support/temp_dir.h"

namespace {

using namespace ovira::gfx;
using ovira::test::GlContext;

constexpr int kSide = 96;

struct ClothPassGl : ::testing::Test {
    GlContext context{4, 3, kSide, kSide};
    Renderer renderer;
    ovira::test::TempDir root;
    std::unique_ptr<Assets> assets;
    Camera camera;

    void SetUp() override {
        ASSERT_TRUE(context.ok()) << context.error();
        std::string error;
        ASSERT_TRUE(ovira::test::initSquareRenderer(renderer, kSide, error)) << error;
        // A skeleton of 30 bones and no meshes of its own: only what is hung
        // on it shows.
        root.write("Player/Esqueleto.bmd", ovira::test::writeBmd(ovira::test::twoBoneModel({}, 30)));
        ovira::test::TgaSpec tga;
        tga.width = tga.height = 2;
        std::vector<uint8_t> red;
        for (int i = 0; i < 4; ++i) red.insert(red.end(), {230, 20, 20, 255});
        root.write("Player/capa_vermelha.OZT", ovira::test::wrapPayload(ovira::test::writeTga(tga, red), 4));
        assets = std::make_unique<Assets>(root.path().string(), nullptr);
        renderer.setAssets(assets.get());
    }

    ModelDraw figure() const {
        ModelDraw d;
        d.key = 7;
        d.modelPath = "Player/Esqueleto.bmd";
        d.position = camera.target;
        return d;
    }

    static ClothInstance cape() {
        return makeClothPiece(0, 0, 0, 0, 6, 6, 240, 260, "Player/capa_vermelha.tga", "Player/capa_vermelha.tga", 0);
    }

    std::vector<uint8_t> draw(const ModelDraw& d, float time) {
        SceneFrame scene;
        scene.time = time;
        scene.models = {d};
        renderer.renderScene(camera, scene);
        std::vector<uint8_t> frame;
        EXPECT_TRUE(renderer.readFrame(frame));
        return frame;
    }

    template <typename Test>
    static int count(const std::vector<uint8_t>& frame, Test&& test) {
        int n = 0;
        for (size_t i = 0; i + 3 < frame.size(); i += 4) n += test(&frame[i]) ? 1 : 0;
        return n;
    }
    static bool red(const uint8_t* p) { return p[0] > 120 && p[1] < 60 && p[2] < 60; }
    static bool green(const uint8_t* p) { return p[1] > 120 && p[0] < 60 && p[2] < 60; }
};

TEST_F(ClothPassGl, ACapeShowsMovesAndHides) {
    ModelDraw d = figure();
    d.clothPieces = {cape()};
    const std::vector<uint8_t> first = draw(d, 1.0f);
    const int shown = count(first, red);
    EXPECT_GT(shown, 100) << "the cape should cover part of the view";
    ASSERT_EQ(renderer.mapLife.clothPieceStates.count(d.key), 1u);
    const ClothSim& sim = renderer.mapLife.clothPieceStates[d.key].sims.at(0);
    ASSERT_TRUE(sim.ready);
    const V3 corner = sim.particles.back().position;

    // Frames go by: the same simulation keeps falling and swinging.
    std::vector<uint8_t> later;
    for (int i = 1; i <= 10; ++i) later = draw(d, 1.0f + 0.04f * static_cast<float>(i));
    ASSERT_EQ(renderer.mapLife.clothPieceStates.count(d.key), 1u);
    EXPECT_GT(length(renderer.mapLife.clothPieceStates[d.key].sims.at(0).particles.back().position - corner), 1.0f);
    EXPECT_GT(count(later, red), 100);

    // Hidden by the mask: neither drawn nor stepped.
    d.hiddenClothPieces = 1;
    const V3 before = renderer.mapLife.clothPieceStates[d.key].sims.at(0).particles.back().position;
    EXPECT_EQ(count(draw(d, 1.5f), red), 0);
    EXPECT_EQ(renderer.mapLife.clothPieceStates[d.key].sims.at(0).particles.back().position, before);

    // A draw without pieces drops the state; unused states go after 2 s.
    d.clothPieces.clear();
    draw(d, 1.6f);
    EXPECT_EQ(renderer.mapLife.clothPieceStates.count(d.key), 0u);
    d.clothPieces = {cape()};
    draw(d, 1.7f);
    EXPECT_EQ(renderer.mapLife.clothPieceStates.count(d.key), 1u);
    ModelDraw other = figure();
    other.key = 8;
    draw(other, 4.0f);
    EXPECT_TRUE(renderer.mapLife.clothPieceStates.empty());
}

// A caped body out of view is not drawn but its cape keeps stepping, with
// the wind's random numbers it takes: the cape of a body in view after it
// moves exactly as it does when both are drawn.
TEST_F(ClothPassGl, ACapeOutOfViewKeepsSteppingAndLeavesTheOthersAlone) {
    Renderer whole;
    std::string error;
    ASSERT_TRUE(ovira::test::initSquareRenderer(whole, kSide, error)) << error;
    whole.setAssets(assets.get());
    whole.cullOffscreenActors = false;
    ModelDraw away = figure();
    away.position = camera.target + V3{9000, 0, 0};
    away.clothPieces = {cape()};
    ModelDraw near = figure();
    near.key = 8;
    near.clothPieces = {cape()};
    SceneFrame scene;
    scene.models = {away, near};
    for (int i = 0; i < 8; ++i) {
        scene.time = 1.0f + 0.04f * static_cast<float>(i);
        std::vector<uint8_t> frames[2];
        Renderer* renderers[2] = {&renderer, &whole};
        for (int r = 0; r < 2; ++r) {
            renderers[r]->renderScene(camera, scene);
            ASSERT_TRUE(renderers[r]->readFrame(frames[r]));
        }
        EXPECT_EQ(renderer.frameLife.drawnModels, 1u);
        EXPECT_EQ(whole.frameLife.drawnModels, 2u);
        EXPECT_EQ(frames[0], frames[1]) << "frame " << i;
        EXPECT_GT(count(frames[0], red), 100);
    }
    EXPECT_EQ(renderer.windSeed, whole.windSeed);
    for (const int32_t key : {away.key, near.key}) {
        ASSERT_EQ(renderer.mapLife.clothPieceStates.count(key), 1u) << key;
        const std::vector<ClothParticle>& kept = renderer.mapLife.clothPieceStates[key].sims.at(0).particles;
        const std::vector<ClothParticle>& drawn = whole.mapLife.clothPieceStates[key].sims.at(0).particles;
        ASSERT_EQ(kept.size(), drawn.size());
        for (size_t p = 0; p < kept.size(); ++p) EXPECT_EQ(kept[p].position, drawn[p].position) << key << " " << p;
    }
}

TEST_F(ClothPassGl, AJumpTooFarStartsTheCapeAgain) {
    ModelDraw d = figure();
    d.clothPieces = {cape()};
    draw(d, 1.0f);
    draw(d, 1.04f);
    // The figure is suddenly far away: the step breaks and the state goes;
    // the next frame builds it afresh where the figure now stands.
    d.position = d.position + V3{40000, 0, 0};
    draw(d, 1.08f);
    EXPECT_EQ(renderer.mapLife.clothPieceStates.count(d.key), 0u);
    draw(d, 1.12f);
    ASSERT_EQ(renderer.mapLife.clothPieceStates.count(d.key), 1u);
    EXPECT_LT(length(renderer.mapLife.clothPieceStates[d.key].sims.at(0).particles[0].position - d.position), 400.0f);
}

// The server hands a freed id to the next figure: a caped figure leaves and
// another wearing the same cape comes under its id six cells away, before
// the first one's cape has been let go. The newcomer's cape hangs from its
// own shoulders at once (its 240-unit width about them); it is not the first
// one's cape, left where the first stood and dragged across the ground.
TEST_F(ClothPassGl, AFigureUnderAReusedIdGetsACapeOfItsOwn) {
    ModelDraw first = figure();
    first.keyGeneration = 1;
    first.clothPieces = {cape()};
    for (int i = 0; i < 10; ++i) draw(first, 1.0f + 0.04f * static_cast<float>(i));
    ModelDraw next = first;
    next.keyGeneration = 2;
    next.position = first.position + V3{600, 0, 0};
    draw(next, 1.42f);
    ASSERT_EQ(renderer.mapLife.clothPieceStates.count(next.key), 1u);
    const std::vector<ClothParticle>& particles = renderer.mapLife.clothPieceStates[next.key].sims.at(0).particles;
    ASSERT_FALSE(particles.empty());
    for (size_t p = 0; p < particles.size(); ++p) {
        EXPECT_LT(std::fabs(particles[p].position.x - next.position.x), 250.0f) << "particle " << p;
    }
}

TEST_F(ClothPassGl, ABodyMeshHangsAsClothAndKeepsItsMotion) {
    // One upright square: its top corners on bone 1 (100 up), its bottom
    // ones on bone 0. Hung by bone 1, the bottom swings free.
    ovira::data::BmdModel model = ovira::test::twoBoneModel({"capa_vermelha.tga"});
    ovira::data::BmdMesh& mesh = model.meshes[0];
    mesh.vertices = {{1, {-60, 0, 0}}, {1, {60, 0, 0}}, {0, {60, 0, 0}}, {0, {-60, 0, 0}}};
    root.write("Player/Pano.bmd", ovira::test::writeBmd(model));
    ModelDraw d = figure();
    d.modelPath = "Player/Pano.bmd";
    d.clothMesh = 0;
    d.cloth.bone = 1;
    d.cloth.flags = 0x400;
    draw(d, 1.0f);
    ASSERT_EQ(renderer.mapLife.bodyCloth.count(d.key), 1u);
    const ClothSim* sim = &renderer.mapLife.bodyCloth[d.key].sims.at(0);
    ASSERT_TRUE(sim->meshMode);
    ASSERT_EQ(sim->particles.size(), 4u);
    EXPECT_TRUE(sim->particles[0].pinned);
    EXPECT_FALSE(sim->particles[2].pinned);
    const V3 start = sim->particles[2].position;
    std::vector<uint8_t> frame;
    for (int i = 1; i <= 10; ++i) frame = draw(d, 1.0f + 0.04f * static_cast<float>(i));
    // The same simulation, its free corners moved on from where they began.
    ASSERT_EQ(renderer.mapLife.bodyCloth.count(d.key), 1u);
    sim = &renderer.mapLife.bodyCloth[d.key].sims.at(0);
    EXPECT_GT(length(sim->particles[2].position - start), 1.0f);
    for (const ClothParticle& p : sim->particles) {
        EXPECT_TRUE(std::isfinite(p.position.x) && std::isfinite(p.position.y) && std::isfinite(p.position.z));
    }
    EXPECT_GT(count(frame, red), 20) << "the cloth mesh is drawn";
    // A draw with parts has no body cloth: its state goes.
    d.partPaths = {"Player/Pano.bmd"};
    draw(d, 1.5f);
    EXPECT_EQ(renderer.mapLife.bodyCloth.count(d.key), 0u);
}

TEST_F(ClothPassGl, AGuildMemberShowsTheMark) {
    ModelDraw d = figure();
    d.scale = 24.0f;  // the mark is 10 units wide
    d.showGuildMark = true;
    for (size_t i = 0; i < d.guildMark.size(); ++i) d.guildMark[i] = i % 8 < 4 ? 8 : 0;  // green, then clear
    // The mark is drawn one-sided: some of these turns show its face to
    // the camera above, the others its back.
    auto mostGreen = [&] {
        int most = 0;
        for (const float tilt : {0.0f, 90.0f, 180.0f, 270.0f}) {
            for (const float facing : {0.0f, 90.0f, 180.0f, 270.0f}) {
                d.rotX = tilt;
                d.rotZ = facing;
                most = std::max(most, count(draw(d, 1.0f), green));
            }
        }
        return most;
    };
    EXPECT_GT(mostGreen(), 100) << "the mark's green half should show from one side at least";
    // No mark without the flag.
    d.showGuildMark = false;
    EXPECT_EQ(mostGreen(), 0);
}

}  // namespace
