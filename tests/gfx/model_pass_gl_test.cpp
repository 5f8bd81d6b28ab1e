// The model pass on a real OpenGL context (SDL's offscreen driver, Mesa's
// software rasteriser): a synthetic two-bone model drawn through a model
// draw shows where the camera projects it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/data_roots.h"
#include "gfx/render/renderer.h"
#include "support/bmd_writer.h"
#include "support/gl_context.h"
#include "support/test_renderer.h"
#include "support/test_model.h"
#include "support/temp_dir.h"

namespace {

using namespace ovira::gfx;
using ovira::test::GlContext;

constexpr int kModelFrameSide = 64;

struct ModelPassGl : ::testing::Test {
    GlContext context{4, 3, kModelFrameSide, kModelFrameSide};
    Renderer renderer;
    ovira::test::TempDir root;
    std::unique_ptr<Assets> assets;

    void SetUp() override {
        ASSERT_TRUE(context.ok()) << context.error();
        std::string error;
        ASSERT_TRUE(ovira::test::initSquareRenderer(renderer, kModelFrameSide, error)) << error;
        root.write("Player/Body.bmd", ovira::test::writeBmd(ovira::test::twoBoneModel({"body.jpg"})));
        assets = std::make_unique<Assets>(root.path().string(), nullptr);
        renderer.setAssets(assets.get());
    }

    // One world frame; its pixels.
    std::vector<uint8_t> renderFrame(const Camera& camera, const SceneFrame& scene) {
        renderer.renderScene(camera, scene);
        std::vector<uint8_t> frame;
        EXPECT_TRUE(renderer.readFrame(frame));
        return frame;
    }

    // One model drawn through a world frame; the frame's pixels.
    std::vector<uint8_t> renderModel(const Camera& camera, const ModelDraw& record) {
        SceneFrame scene;
        scene.models = {record};
        return renderFrame(camera, scene);
    }

    // Pixel (column, row from the top) where the camera puts a world point.
    static std::pair<int, int> projected(const Camera& camera, V3 p) {
        const M4 vp = multiply(perspective(camera.fov, 1.0f, camera.nearPlane, camera.farPlane), camera.viewMatrix());
        const float x = vp[0] * p.x + vp[4] * p.y + vp[8] * p.z + vp[12];
        const float y = vp[1] * p.x + vp[5] * p.y + vp[9] * p.z + vp[13];
        const float w = vp[3] * p.x + vp[7] * p.y + vp[11] * p.z + vp[15];
        return {static_cast<int>((x / w + 1) / 2 * kModelFrameSide),
                static_cast<int>((1 - y / w) / 2 * kModelFrameSide)};
    }

    static const uint8_t* pixel(const std::vector<uint8_t>& frame, std::pair<int, int> at) {
        return &frame[(static_cast<size_t>(at.second) * kModelFrameSide + static_cast<size_t>(at.first)) * 4];
    }
};

TEST_F(ModelPassGl, ModelAppearsAtItsProjectedPositionAndCastsAShadow) {
    const Camera camera;
    V3 forward, right, up;
    camera.axes(forward, right, up);
    struct Case {
        V3 position;
    };
    const Case cases[] = {{camera.target}, {camera.target + right * 250.0f}};
    for (const Case& c : cases) {
        SceneFrame scene;
        ModelDraw record;
        record.modelPath = "Player/Body.bmd";
        record.position = c.position;
        scene.models = {record};
        renderer.renderScene(camera, scene);
        std::vector<uint8_t> frame;
        ASSERT_TRUE(renderer.readFrame(frame));
        const auto at = projected(camera, c.position);
        ASSERT_GE(at.first, 0);
        ASSERT_LT(at.first, kModelFrameSide);
        // The stand-in texture (200 grey), fully lit from above.
        const uint8_t* p = pixel(frame, at);
        EXPECT_EQ(p[0], 200) << at.first << "," << at.second;
        EXPECT_EQ(p[1], 200);
        EXPECT_EQ(p[2], 200);
        // The corners of the frame stay clear.
        EXPECT_EQ(pixel(frame, {0, 0})[0], 0);
        ASSERT_EQ(renderer.shadowCasters.size(), 1u);
        EXPECT_EQ(renderer.shadowCasters[0].meshes.size(), 1u);
        EXPECT_EQ(renderer.frameLife.drawnModels, 1u);
    }
    // The side case left the centre of the view clear.
    std::vector<uint8_t> frame;
    ASSERT_TRUE(renderer.readFrame(frame));
    EXPECT_EQ(pixel(frame, {kModelFrameSide / 2, kModelFrameSide / 2})[0], 0);
}

TEST_F(ModelPassGl, AGlowOverAMeshLandsOnEveryPixelOfIt) {
    // A glowing part (model 600 at +9: two additive shine passes) on a
    // square seen at a slant: each pass must reach the depth of the mesh
    // itself on every pixel, or the glow shows as speckles.
    Camera camera;
    camera.pitch = 25;  // a flat view, where depths are closest
    ModelDraw record;
    record.modelPath = "Player/Body.bmd";
    record.partPaths = {"Player/Body.bmd"};
    record.partGlows = {{600, 9, false, false}};
    record.position = camera.target;
    record.scale = 8.0f;
    const std::vector<uint8_t> frame = renderModel(camera, record);
    std::map<uint32_t, int> colours;
    for (size_t i = 0; i + 3 < frame.size(); i += 4) {
        if (frame[i] == 0 && frame[i + 1] == 0 && frame[i + 2] == 0) continue;  // the clear colour
        ++colours[uint32_t(frame[i]) << 16 | uint32_t(frame[i + 1]) << 8 | frame[i + 2]];
    }
    ASSERT_FALSE(colours.empty());
    int covered = 0;
    int most = 0;
    uint32_t common = 0;
    for (const auto& [colour, n] : colours) {
        covered += n;
        if (n > most) {
            most = n;
            common = colour;
        }
    }
    EXPECT_GT(covered, 200) << "the square should cover a good part of the frame";
    EXPECT_EQ(most, covered) << "every pixel of the square should carry the same glow; " << (covered - most)
                             << " of " << covered << " differ from " << std::hex << common;
    // And the glow is there: brighter than the plain grey 200 of the texture.
    EXPECT_GT(common >> 16, 200u);
}

TEST_F(ModelPassGl, AGroundItemsBrightMeshShinesAlikeAtEveryLevel) {
    // An item whose only mesh is bright (the R letter) lying under the
    // camera: the level glow of +3 and more dims and tints an item's other
    // meshes, never its bright one, so every level draws the same pixels.
    root.write("Item/Veins.bmd", ovira::test::writeBmd(ovira::test::twoBoneModel({"vein_R.jpg"})));
    Camera camera;
    camera.pitch = 60;
    auto frameAt = [&](int level) {
        GroundItemDraw item;
        item.modelPath = "Item/Veins.bmd";
        item.position = camera.target;
        item.scale = 4.0f;
        item.light = {0.8f, 0.8f, 0.8f};
        item.auraModel = 916;  // an item model whose glow level is its own level
        item.level = level;
        SceneFrame scene;
        scene.groundItems = {item};
        return renderFrame(camera, scene);
    };
    const std::vector<uint8_t> plain = frameAt(0);
    int lit = 0;
    for (size_t i = 0; i + 3 < plain.size(); i += 4) lit += plain[i] > 100 ? 1 : 0;
    ASSERT_GT(lit, 100) << "the bright mesh should shine over a good part of the frame";
    for (int level : {2, 3, 5, 7, 9, 15}) {
        const std::vector<uint8_t> frame = frameAt(level);
        int differing = 0;
        for (size_t i = 0; i < frame.size(); ++i) differing += frame[i] != plain[i] ? 1 : 0;
        EXPECT_EQ(differing, 0) << "+" << level;
    }
}

// The world frame gathers the shadow casters of its own models and lays
// their planar shadows on the ground: a model that casts one darkens pixels
// around it; one that does not, or the option turned off, leaves the clear
// colour alone.
TEST_F(ModelPassGl, AFramesOwnModelsLayTheirShadowsThroughTheWorldFrame) {
    const float grey[3] = {0.6f, 0.6f, 0.6f};  // 153
    std::memcpy(renderer.options.clearColour, grey, sizeof grey);
    struct Case {
        bool castsShadow;
        bool planarShadows;
        bool shadowed;
    };
    const Case cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
    for (const Case& c : cases) {
        renderer.options.planarShadows = c.planarShadows;
        const Camera camera;
        ModelDraw record;
        record.modelPath = "Player/Body.bmd";
        record.position = camera.target;
        record.castsShadow = c.castsShadow;
        record.scale = 4.0f;
        const std::vector<uint8_t> frame = renderModel(camera, record);
        size_t shadow = 0, model = 0, clear = 0;
        for (size_t i = 0; i + 3 < frame.size(); i += 4) {
            shadow += frame[i] == 0 && frame[i + 1] == 0 && frame[i + 2] == 0;  // map 0: opaque black
            model += frame[i] == 200;
            clear += frame[i] == 153;
        }
        EXPECT_GT(model, 0u) << c.castsShadow << c.planarShadows;
        EXPECT_GT(clear, 0u) << c.castsShadow << c.planarShadows;
        if (c.shadowed) {
            EXPECT_GT(shadow, 20u) << "the model's shadow should darken the ground";
        } else {
            EXPECT_EQ(shadow, 0u) << c.castsShadow << c.planarShadows;
        }
    }
}

// A body walked out of the view to the east: culled or not, every frame
// is the same. Its tall shadow, thrown to the west, still reaches into the
// view after the body has left it; further out nothing of it is drawn; the
// hero is drawn wherever it stands.
TEST_F(ModelPassGl, ABodyOutOfViewLeavesTheFrameAsItWasWithItsShadowInIt) {
    const float grey[3] = {0.6f, 0.6f, 0.6f};  // 153
    std::memcpy(renderer.options.clearColour, grey, sizeof grey);
    renderer.options.planarShadows = true;
    // Two small squares, one on the ground and one 1200 units above it.
    root.write("Player/Alto.bmd",
               ovira::test::writeBmd(ovira::test::twoBoneModel({"body.jpg", "body.jpg"}, 2, 20.0f, 300.0f)));
    const Camera camera;
    ModelDraw record;
    record.modelPath = "Player/Alto.bmd";
    record.scale = 4.0f;
    bool onlyShadowShows = false, culled = false;
    for (float away = 0; away <= 9000; away += 150) {
        record.position = camera.target + V3(away, 0, 0);
        renderer.cullOffscreenActors = false;
        const std::vector<uint8_t> whole = renderModel(camera, record);
        ASSERT_EQ(renderer.frameLife.drawnModels, 1u);
        renderer.cullOffscreenActors = true;
        const std::vector<uint8_t> frame = renderModel(camera, record);
        ASSERT_EQ(frame, whole) << "a body " << away << " units away";
        size_t shadow = 0, model = 0;
        for (size_t i = 0; i + 3 < frame.size(); i += 4) {
            shadow += frame[i] == 0 && frame[i + 1] == 0 && frame[i + 2] == 0;
            model += frame[i] == 200;
        }
        onlyShadowShows = onlyShadowShows || (model == 0 && shadow > 0 && renderer.frameLife.drawnModels == 1);
        if (renderer.frameLife.drawnModels == 0) {
            culled = true;
            EXPECT_EQ(shadow, 0u);
            EXPECT_TRUE(renderer.shadowCasters.empty());
        }
    }
    EXPECT_TRUE(onlyShadowShows) << "somewhere only the shadow should be in view, and drawn";
    EXPECT_TRUE(culled) << "far out the body should not be drawn at all";

    record.isHero = true;
    renderModel(camera, record);
    EXPECT_EQ(renderer.frameLife.drawnModels, 1u) << "the hero is drawn wherever it stands";
}

// A body whose own mesh hangs as cloth: a strip pinned 400 units from its
// origin and lying back over it, blown out by a steady side push until it
// swings nearly twice as far as anything of the body at rest. Walked out of
// the view to the right, the strip streaming back into it, culled or not
// every frame is the same: the swung cloth still shows after the rest of the
// body has left the view, and further out nothing of it is drawn.
TEST_F(ModelPassGl, ABodyWhoseMeshIsClothLeavesTheFrameAsItWasWhileItSwings) {
    ovira::data::BmdModel model = ovira::test::twoBoneModel({"body.jpg"});
    // Pinned on bone 1 (100 up): the corners 400 along -x; free on bone 0:
    // the corners over the origin.
    model.meshes[0].vertices = {{1, {-400, -60, 0}}, {1, {-400, 60, 0}}, {0, {0, 60, 100}}, {0, {0, -60, 100}}};
    root.write("Player/Pano.bmd", ovira::test::writeBmd(model));
    Renderer whole;
    std::string error;
    ASSERT_TRUE(ovira::test::initSquareRenderer(whole, kModelFrameSide, error)) << error;
    whole.setAssets(assets.get());
    whole.cullOffscreenActors = false;
    renderer.cullOffscreenActors = true;

    const Camera camera;
    V3 forward, right, up;
    camera.axes(forward, right, up);
    ModelDraw record;
    record.key = 5;
    record.modelPath = "Player/Pano.bmd";
    // Turned so that the model's +x is the view's right: the strip and its
    // push point back into the view.
    record.rotZ = std::atan2(right.y, right.x) * 57.29578f;
    const V3 modelX = rotate(anglesToMatrix({0, 0, record.rotZ}), {1, 0, 0});
    ASSERT_NEAR(dot(modelX, right), 1.0f, 1e-3f);
    record.castsShadow = false;  // no shadow to widen what may show
    record.clothMesh = 0;
    record.cloth.bone = 1;
    record.cloth.flags = 0x400;        // heavy
    record.cloth.lateral[0] = -20.0f;  // a steady push along -x
    bool onlyClothShows = false, culled = false;
    float away = 0;
    for (int frame = 0; away <= 2000; ++frame) {
        // Time to swing out in view first, then a slow walk to the right.
        if (frame >= 60) away += 40;
        record.position = camera.target + right * away;
        SceneFrame scene;
        scene.time = 1.0f + 0.04f * static_cast<float>(frame);
        scene.models = {record};
        std::vector<uint8_t> frames[2];
        Renderer* renderers[2] = {&renderer, &whole};
        for (int r = 0; r < 2; ++r) {
            renderers[r]->renderScene(camera, scene);
            ASSERT_TRUE(renderers[r]->readFrame(frames[r]));
        }
        ASSERT_EQ(frames[0], frames[1]) << "a body " << away << " units away";
        size_t lit = 0;
        for (size_t i = 0; i + 3 < frames[0].size(); i += 4) lit += frames[0][i] != 0;
        // Where the pinned edge stands: beyond the right edge of the frame.
        const auto pin = projected(camera, record.position + modelX * -400.0f + V3(0, 0, 100));
        if (lit > 0 && pin.first >= kModelFrameSide) onlyClothShows = true;
        if (renderer.frameLife.drawnModels == 0) {
            culled = true;
            EXPECT_EQ(lit, 0u) << away;
        }
    }
    EXPECT_TRUE(onlyClothShows) << "somewhere only the swung cloth should be in view, and drawn";
    EXPECT_TRUE(culled) << "far out the body should not be drawn at all";
}

}  // namespace
