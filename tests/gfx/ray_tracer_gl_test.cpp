// The ray tracer on a real OpenGL 4.3 context (SDL's offscreen driver,
// Mesa's software rasteriser): a sunlit plain with a box, traced at
// 160 x 120 and read back; switching on and off; the failures it must
// survive and the texts it gives for them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>

#include "data/data_roots.h"
#include "gfx/image/image.h"
#include "gfx/raytrace/ray_tracer.h"
#include "gfx/render/renderer.h"
#include "gfx/scene/object_rules.h"
#include "gfx/world/world.h"
#include "support/env_guard.h"
#include "support/bmd_writer.h"
#include "support/image_writer.h"
#include "support/world_writer.h"
#include "support/gfx_checks.h"
#include "support/gl_context.h"
#include "support/test_model.h"
#include "support/temp_dir.h"

namespace {

using namespace ovira;
using gfx::RtSettings;
using test::GlContext;

constexpr int kWidth = 160, kHeight = 120;
constexpr int kMap = 2;
constexpr int kBoxType = 5;
constexpr float kCentre = 12800.0f;
constexpr float kHalf = 100.0f, kBoxHeight = 400.0f;

// A closed box of 12 triangles standing on its base, centred on the origin.
data::BmdMesh boxMesh() {
    data::BmdMesh mesh;
    mesh.textureName = "caixa.jpg";
    mesh.normals = {{0, {0, 0, 1}, 0}};
    mesh.texCoords = {{0, 0}};
    for (int corner = 0; corner < 8; ++corner) {
        mesh.vertices.push_back({0, {corner & 1 ? kHalf : -kHalf, corner & 2 ? kHalf : -kHalf,
                                     corner & 4 ? kBoxHeight : 0.0f}});
    }
    static constexpr int kFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                         {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& face : kFaces) {
        for (const auto& tri : {std::array<int, 3>{face[0], face[1], face[2]}, {face[0], face[2], face[3]}}) {
            data::BmdTriangle t;
            t.polygon = 3;
            t.vertexIndex = {tri[0], tri[1], tri[2], 0};
            mesh.triangles.push_back(t);
        }
    }
    return mesh;
}

struct RayTracerGl : ::testing::Test {
    GlContext context{4, 3, kWidth, kHeight};
    gfx::Renderer renderer;
    test::TempDir root;
    std::unique_ptr<gfx::Assets> assets;
    data::World world;

    void SetUp() override {
        ASSERT_TRUE(context.ok()) << context.error();
        gfx::RendererOptions options;
        options.width = kWidth;
        options.height = kHeight;
        std::string error;
        ASSERT_TRUE(renderer.init(&GlContext::getProc, options, &error)) << error;
    }

    // A flat grey plain with one box in its middle.
    void loadMap() {
        test::WorldFolder folder;
        folder.map = kMap;
        folder.dir = "World" + std::to_string(kMap + 1);
        folder.scrambled = false;
        folder.layers = test::fullLayers(0);
        folder.tiles = {{0, {160, 160, 160, 255}}};
        data::TerrainObject box;
        box.type = kBoxType;
        box.position = {kCentre, kCentre, 0};
        folder.objects.objects = {box};
        folder.objects.mapNumber = kMap;
        test::writeWorldFolder(root.path(), folder);
        std::string modelFolder, file;
        ASSERT_TRUE(gfx::objectModelPath(kMap, kBoxType, modelFolder, file));
        data::BmdModel model = test::twoBoneModel({}, 1);
        model.meshes = {boxMesh()};
        root.write(modelFolder + "/" + file, test::writeBmd(model, 10));
        assets = std::make_unique<gfx::Assets>(root.path().string(), nullptr);
        std::string error;
        ASSERT_TRUE(data::loadWorld(*assets, kMap, world, &error)) << error;
        ASSERT_TRUE(renderer.setWorld(*assets, world, &error)) << error;
    }

    // A frame with the box as an actor standing at a point.
    gfx::SceneFrame boxActorAt(gfx::V3 position) {
        data::BmdModel model = test::twoBoneModel({}, 1);
        model.meshes = {boxMesh()};
        root.write("Monster/Caixa.bmd", test::writeBmd(model, 10));
        gfx::SceneFrame frame;
        gfx::ModelDraw actor;
        actor.modelPath = "Monster/Caixa.bmd";
        actor.position = position;
        frame.models = {actor};
        return frame;
    }

    static RtSettings traced(bool shadows = true, bool occlusion = true) {
        RtSettings s;
        s.on = true;
        s.shadows = shadows;
        s.occlusion = occlusion;
        return s;
    }

    // Straight down onto the box: about 9 world units a pixel.
    static gfx::Camera topDown() { return test::topDownCamera(kCentre, kCentre); }

    // A few frames, so the interleaved occlusion fills every pixel, then
    // the pixels (top row first), also written as a PNG to look at.
    std::vector<uint8_t> draw(const std::string& name, int frames = 4, const gfx::SceneFrame& frame = {}) {
        for (int i = 0; i < frames; ++i) renderer.renderScene(topDown(), frame);
        std::vector<uint8_t> pixels;
        EXPECT_TRUE(renderer.readFrame(pixels));
        const std::filesystem::path folder = OVIRA_TEST_OUTPUT_DIR;
        std::filesystem::create_directories(folder);
        gfx::savePng((folder / ("ray-tracer-" + name + ".png")).string(), kWidth, kHeight, pixels);
        return pixels;
    }

    // The mean red of a small block around a world point of the plain.
    static double groundAt(const std::vector<uint8_t>& pixels, float worldX, float worldY) {
        const float unitsPerPixel = 2.0f * 2000.0f * 0.267949f / kHeight;
        const int column = kWidth / 2 + static_cast<int>((worldX - kCentre) / unitsPerPixel);
        const int row = kHeight / 2 - static_cast<int>((worldY - kCentre) / unitsPerPixel);
        double sum = 0;
        int count = 0;
        for (int y = row - 1; y <= row + 1; ++y) {
            for (int x = column - 1; x <= column + 1; ++x) {
                sum += pixels[(static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4];
                ++count;
            }
        }
        return sum / count;
    }

    size_t trackedObjects() const {
        const gfx::GlObjectTracker& t = renderer.glObjects;
        return t.textures.size() + t.buffers.size() + t.vertexArrays.size() + t.framebuffers.size() +
               t.renderbuffers.size() + t.programs.size();
    }
};

TEST_F(RayTracerGl, TheBoxDarkensThePlainOnItsShadowSideOnly) {
    loadMap();
    const std::vector<uint8_t> plain = draw("sem");
    ASSERT_TRUE(renderer.setRayTracing(traced()));
    const std::vector<uint8_t> lit = draw("com");
    // The sun stands toward +x, so the box's shadow falls toward -x: a box
    // 400 high throws it 200 units along the ground.
    const float shadowSide = kCentre - kHalf - 80.0f, sunSide = kCentre + kHalf + 80.0f;
    const double before = groundAt(plain, shadowSide, kCentre);
    EXPECT_NEAR(groundAt(plain, sunSide, kCentre), before, 2.0);
    EXPECT_LT(groundAt(lit, shadowSide, kCentre), before * 0.6);
    EXPECT_GT(groundAt(lit, sunSide, kCentre), before * 0.8);
    // Far from the box the plain keeps its colour.
    EXPECT_NEAR(groundAt(lit, kCentre - 400.0f, kCentre + 400.0f), groundAt(plain, kCentre - 400.0f, kCentre + 400.0f),
                3.0);
    // The planar shadows stay off while the tracer traces the actors.
    EXPECT_TRUE(renderer.frameLife.rtActive);
}

TEST_F(RayTracerGl, ActorsCastAndHiddenObjectsDoNot) {
    loadMap();
    // The same box as an actor, 400 units south of the placed one.
    gfx::SceneFrame frame = boxActorAt({kCentre, kCentre - 400.0f, 0});
    frame.objectVisibility = {0};  // the placed box is hidden
    ASSERT_TRUE(renderer.setRayTracing(traced(true, false)));
    const std::vector<uint8_t> lit = draw("ator", 2, frame);
    const float shadowSide = kCentre - kHalf - 80.0f, sunSide = kCentre + kHalf + 80.0f;
    EXPECT_LT(groundAt(lit, shadowSide, kCentre - 400.0f), groundAt(lit, sunSide, kCentre - 400.0f) * 0.6);
    EXPECT_NEAR(groundAt(lit, shadowSide, kCentre), groundAt(lit, sunSide, kCentre), 2.0);
    // Shown again, the placed box casts again.
    frame.objectVisibility = {1};
    const std::vector<uint8_t> again = draw("objeto-de-volta", 2, frame);
    EXPECT_LT(groundAt(again, shadowSide, kCentre), groundAt(again, sunSide, kCentre) * 0.6);
}

TEST_F(RayTracerGl, AnActorBehindAClearTextureCastsNoShadow) {
    loadMap();
    // A box whose picture is clear everywhere: its mask lets every ray through.
    data::BmdModel model = test::twoBoneModel({}, 1);
    model.meshes = {boxMesh()};
    model.meshes[0].textureName = "vidro.tga";
    root.write("Monster/Vidro.bmd", test::writeBmd(model, 10));
    test::TgaSpec tga;
    tga.width = tga.height = 2;
    root.write("Monster/vidro.OZT", test::wrapPayload(test::writeTga(tga, std::vector<uint8_t>(16, 0)), 4));
    gfx::SceneFrame frame;
    gfx::ModelDraw actor;
    actor.modelPath = "Monster/Vidro.bmd";
    actor.position = {kCentre, kCentre - 400.0f, 0};
    frame.models = {actor};
    ASSERT_TRUE(renderer.setRayTracing(traced(true, false)));
    const std::vector<uint8_t> lit = draw("ator-transparente", 2, frame);
    const float shadowSide = kCentre - kHalf - 80.0f, sunSide = kCentre + kHalf + 80.0f;
    EXPECT_NEAR(groundAt(lit, shadowSide, kCentre - 400.0f), groundAt(lit, sunSide, kCentre - 400.0f), 2.0);
    // One layer cut for it, once, while the placed box still casts.
    ASSERT_NE(renderer.rayTracer, nullptr);
    EXPECT_EQ(renderer.rayTracer->scene->maskCount, 1);
    EXPECT_EQ(renderer.rayTracer->uploadedMasks, 1);
    EXPECT_EQ(renderer.rayTracer->maskOfPath, (std::map<std::string, int32_t>{{"Monster/vidro.tga", 0}}));
    EXPECT_LT(groundAt(lit, shadowSide, kCentre), groundAt(lit, sunSide, kCentre) * 0.6);
}

TEST_F(RayTracerGl, TracingTerrainOnlyLosesTheBoxShadow) {
    test::EnvGuard guard{"OVIRA_RT_DEPURA"};
    test::EnvGuard::set("OVIRA_RT_DEPURA", "6");
    loadMap();
    ASSERT_TRUE(renderer.setRayTracing(traced(true, false)));
    const std::vector<uint8_t> lit = draw("so-terreno");
    const double shadowSide = groundAt(lit, kCentre - kHalf - 80.0f, kCentre);
    const double sunSide = groundAt(lit, kCentre + kHalf + 80.0f, kCentre);
    EXPECT_NEAR(shadowSide, sunSide, 2.0);
}

// The dark pixels of a dumped picture.
int darkPixels(const std::filesystem::path& file) {
    const std::string bytes = test::readFile(file);
    gfx::Image image;
    if (!gfx::decodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image)) return -1;
    int dark = 0;
    for (size_t i = 0; i < image.rgba.size(); i += 4) dark += image.rgba[i] < 128 ? 1 : 0;
    return dark;
}

TEST_F(RayTracerGl, TheDumpFindsTheProcessorAgreeingWithTheCard) {
    loadMap();
    // An actor beside the placed box, so all three parts of the scene are traced.
    const gfx::SceneFrame frame = boxActorAt({kCentre + 150.0f, kCentre - 350.0f, 0});
    struct Case {
        int quality;
        bool fullResolution;
        bool boxOnlyOnTheCard;  // the processor's copy of the map loses the box
    } cases[] = {{2, true, false}, {0, true, false}, {1, false, false}, {0, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.quality << (c.fullResolution ? " cheia" : " meia")
                                        << (c.boxOnlyOnTheCard ? " sem caixa" : ""));
        const test::TempDir shots;
        RtSettings s = traced();
        s.quality = c.quality;
        s.fullResolution = c.fullResolution;
        ASSERT_TRUE(renderer.setRayTracing(s));
        renderer.setRtDump(0, shots.path().string());
        if (c.boxOnlyOnTheCard) renderer.rayTracer->scene->tlas = {};
        testing::internal::CaptureStdout();
        renderer.renderScene(topDown(), frame);
        renderer.renderScene(topDown(), frame);
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string base = (shots.path() / "rt-dump-0").string();
        // Once, at frame 0, over the pixels that show ground.
        std::smatch line;
        ASSERT_TRUE(std::regex_match(out, line, std::regex("rt: dump quadro 0: ([0-9]+) pixels, ([0-9]+) divergentes "
                                                           "\\(([0-9.]+)%\\) -> (.*)-\\*\\.png\n")))
            << out;
        const int area = c.fullResolution ? kWidth * kHeight : kWidth * kHeight / 4;
        const int counted = std::stoi(line[1]), divergent = std::stoi(line[2]);
        EXPECT_GT(counted, area * 9 / 10);
        EXPECT_LE(counted, area);
        EXPECT_EQ(line[4], base);
        for (const char* name : {"-gpu-sombra.png", "-cpu-sombra.png", "-gpu-oclusao.png", "-cpu-oclusao.png",
                                 "-divergentes.png"}) {
            EXPECT_TRUE(std::filesystem::exists(base + name)) << name;
        }
        const int gpuDark = darkPixels(base + "-gpu-sombra.png");
        const int cpuDark = darkPixels(base + "-cpu-sombra.png");
        const int agreeing = darkPixels(base + "-divergentes.png");
        EXPECT_GT(gpuDark, c.fullResolution ? 400 : 100);
        if (!c.boxOnlyOnTheCard) {
            // Every pixel agrees: the same shadows on both sides.
            EXPECT_EQ(divergent, 0);
            EXPECT_EQ(line[3], "0.000");
            EXPECT_EQ(cpuDark, gpuDark);
            EXPECT_EQ(agreeing, area);
        } else {
            // The box's shadow is the card's alone, and is marked.
            EXPECT_GT(divergent, 100);
            EXPECT_LT(cpuDark, gpuDark - 100);
            EXPECT_EQ(agreeing, area - divergent);
            char percent[32];
            std::snprintf(percent, sizeof percent, "%.3f", 100.0 * divergent / counted);
            EXPECT_EQ(line[3], percent);
        }
    }
}

TEST_F(RayTracerGl, FailuresSwitchItselfOffWithTheirTexts) {
    struct Case {
        const char* forced;
        int framesTraced;  // frames composed before the failure; -1: the scene build fails
        std::string text;
    } cases[] = {
        {"mundo", -1, "montagem da cena: falha for\xC3\xA7" "ada na montagem (OVIRA_RT_FORCAR_FALHA=mundo)"},
        {"acesso", -1, "montagem da cena: exce\xC3\xA7\xC3\xA3o do sistema 0xc0000005"},
        {"quadro", 30, "atores do quadro: falha for\xC3\xA7" "ada nos atores (OVIRA_RT_FORCAR_FALHA=quadro)"},
        {"gl", 30, "erro do OpenGL for\xC3\xA7" "ado (OVIRA_RT_FORCAR_FALHA=gl)"},
    };
    test::EnvGuard guard{"OVIRA_RT_FORCAR_FALHA"};
    loadMap();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.forced);
        test::EnvGuard::set("OVIRA_RT_FORCAR_FALHA", c.forced);
        testing::internal::CaptureStderr();
        const bool on = renderer.setRayTracing(traced(true, false));
        std::string text;
        if (c.framesTraced < 0) {
            EXPECT_FALSE(on);
            EXPECT_EQ(testing::internal::GetCapturedStderr(),
                      "aviso: ray tracing desligado no mapa 2: " + c.text +
                          "; usando o caminho OpenGL 3.3 com a sombra planar\n");
        } else {
            ASSERT_TRUE(on);
            gfx::SceneFrame frame;
            int traced = 0;
            while (renderer.rayTracer && traced <= c.framesTraced) {
                renderer.renderScene(topDown(), frame);
                if (renderer.rayTracer) ++traced;
            }
            EXPECT_EQ(traced, c.framesTraced);
            EXPECT_EQ(testing::internal::GetCapturedStderr(),
                      "aviso: ray tracing desligado no mapa 2: " + c.text +
                          "; usando o caminho OpenGL 3.3 com a sombra planar\naviso: ray tracing desligado (" +
                          c.text + ")\n");
        }
        EXPECT_EQ(renderer.rayTracer, nullptr);
        ASSERT_TRUE(renderer.takeRtFailure(&text));
        EXPECT_EQ(text, c.text);
        EXPECT_FALSE(renderer.takeRtFailure(nullptr));
    }
    // A name that is not exactly one of them forces nothing.
    for (const char* near : {"mundoo", "Mundo", "gl "}) {
        test::EnvGuard::set("OVIRA_RT_FORCAR_FALHA", near);
        EXPECT_TRUE(renderer.setRayTracing(traced(true, false))) << near;
    }
}

TEST_F(RayTracerGl, SwitchingOnAndOffLeavesNoGlObjectsBehind) {
    loadMap();
    draw("antes", 1);
    const size_t before = trackedObjects();
    for (int i = 0; i < 20; ++i) {
        RtSettings s = traced();
        s.strength = 0.3f + 0.02f * static_cast<float>(i);
        s.aoRadius = 100 + 10 * i;
        s.quality = i % 3;
        s.fullResolution = i % 2 == 0;
        ASSERT_TRUE(renderer.setRayTracing(s));
        draw("alternando", 1);
        // A map loaded again builds its scene again in the same objects.
        if (i % 5 == 0) ASSERT_TRUE(renderer.setWorld(*assets, world));
        renderer.setRayTracing(RtSettings{});
        EXPECT_EQ(renderer.rayTracer, nullptr);
    }
    EXPECT_EQ(trackedObjects(), before);
}

TEST_F(RayTracerGl, AMapWithoutShadowsKeepsTheTracerWithoutAScene) {
    loadMap();
    ASSERT_TRUE(renderer.setRayTracing(traced()));
    data::World sea = world;
    sea.map = 24;
    testing::internal::CaptureStdout();
    renderer.setWorld(*assets, sea);
    EXPECT_NE(
        testing::internal::GetCapturedStdout().find("rt: mapa 24 sem sombra no original (Vezuze / Revavo): sem RT\n"),
        std::string::npos);
    ASSERT_NE(renderer.rayTracer, nullptr);
    EXPECT_FALSE(renderer.rayTracer->sceneReady);
    EXPECT_FALSE(renderer.takeRtFailure(nullptr));
    draw("mapa-sem-sombra", 1);
    EXPECT_FALSE(renderer.frameLife.rtActive);
}

}  // namespace
