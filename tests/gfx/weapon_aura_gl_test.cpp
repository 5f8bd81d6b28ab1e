// The improved weapon glow on a real OpenGL context (SDL's offscreen
// driver, Mesa's software rasteriser): a synthetic blade carried by a model
// draw, at levels 0, 7 and 11, with the glow on and off, and with bloom;
// the item icon of that blade; and wings of a plain membrane beside bright
// veins, whose membrane takes the wing aura, whose feathers drift from its
// edge and whose veins pulse whatever the order of the model's meshes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "data/data_roots.h"
#include "gfx/draw_list.h"
#include "gfx/render/renderer.h"
#include "support/bmd_writer.h"
#include "support/gl_context.h"
#include "support/heap_counter.h"
#include "support/test_renderer.h"
#include "support/test_glow_table.h"
#include "support/test_model.h"
#include "support/temp_dir.h"

namespace {

using namespace ovira::gfx;
using ovira::test::GlContext;

constexpr int kAuraSide = 96;
constexpr int kBlade = 508;  // an item model of the weapon range

// A long thin box along z, both windings of every face, with the normals
// of a rounded blade: each corner's points away from the axis.
ovira::data::BmdModel bladeModel() {
    ovira::data::BmdModel model = ovira::test::twoBoneModel({"blade.jpg"}, 1);
    ovira::data::BmdMesh& mesh = model.meshes[0];
    const float x = 2, y = 6, top = 120;
    mesh.vertices.clear();
    mesh.normals.clear();
    for (int k = 0; k < 8; ++k) {
        const float sx = k & 1 ? 1.0f : -1.0f, sy = k & 2 ? 1.0f : -1.0f;
        mesh.vertices.push_back({0, {sx * x, sy * y, k & 4 ? top : 0.0f}});
        mesh.normals.push_back({0, {sx * 0.7071f, sy * 0.7071f, 0}, k});
    }
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    mesh.triangles.clear();
    for (const auto& face : faces) {
        ovira::data::BmdTriangle out;
        out.polygon = 4;
        out.vertexIndex = {face[0], face[1], face[2], face[3]};
        out.normalIndex = out.vertexIndex;
        out.texCoordIndex = {0, 1, 2, 3};
        ovira::data::BmdTriangle in = out;
        in.vertexIndex = {face[3], face[2], face[1], face[0]};
        in.normalIndex = in.vertexIndex;
        in.texCoordIndex = {3, 2, 1, 0};
        mesh.triangles.push_back(out);
        mesh.triangles.push_back(in);
    }
    return model;
}

weaponaura::Tabela auraTable() {
    weaponaura::Tabela t = ovira::test::bladeGlowTable();
    t.brasas = 11;
    return t;
}

// Squares of side 50 standing upright on bone 0 from x = left to the right,
// `count` of them side by side, both windings: a wing held up behind the
// body.
ovira::data::BmdMesh panel(const std::string& texture, float left, int count) {
    ovira::data::BmdMesh mesh;
    mesh.textureName = texture;
    mesh.normals = {{0, {0, -1, 0}, 0}};
    mesh.texCoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int k = 0; k < count; ++k) {
        const int first = static_cast<int>(mesh.vertices.size());
        const float x = left + 50.0f * static_cast<float>(k);
        mesh.vertices.push_back({0, {x, 0, 0}});
        mesh.vertices.push_back({0, {x + 50, 0, 0}});
        mesh.vertices.push_back({0, {x + 50, 0, 50}});
        mesh.vertices.push_back({0, {x, 0, 50}});
        ovira::data::BmdTriangle front;
        front.polygon = 4;
        front.vertexIndex = {first, first + 1, first + 2, first + 3};
        front.texCoordIndex = {0, 1, 2, 3};
        ovira::data::BmdTriangle back = front;
        back.vertexIndex = {first + 3, first + 2, first + 1, first};
        back.texCoordIndex = {3, 2, 1, 0};
        mesh.triangles.push_back(front);
        mesh.triangles.push_back(back);
    }
    return mesh;
}

// Wings of two meshes side by side: bright veins (the R letter makes them
// additive) on the left, the membrane on the right; `veinsFirst` orders them.
ovira::data::BmdModel wingModel(bool veinsFirst) {
    ovira::data::BmdModel model = ovira::test::twoBoneModel({}, 1);
    ovira::data::BmdMesh veins = panel("veio_R.jpg", -75, 1);
    ovira::data::BmdMesh membrane = panel("pena.jpg", 15, 2);
    model.meshes = veinsFirst ? std::vector{veins, membrane} : std::vector{membrane, veins};
    return model;
}

weaponaura::Tabela wingTable(float feathersPerSecond) {
    weaponaura::Tabela t = ovira::test::bladeGlowTable();
    weaponaura::AsaChave& wing = t.asas[3];
    wing.definida = true;
    wing.corBorda = {0.3f, 1.0f, 0.5f};
    wing.corNucleo = {0.9f, 1.0f, 0.9f};
    wing.forca = 1.0f;
    wing.plumasS = feathersPerSecond;
    return t;
}

struct WeaponAuraGl : ::testing::Test {
    GlContext context{4, 3, kAuraSide, kAuraSide};
    Renderer renderer;
    ovira::test::TempDir root;
    std::unique_ptr<Assets> assets;

    void SetUp() override {
        ASSERT_TRUE(context.ok()) << context.error();
        std::string error;
        ASSERT_TRUE(ovira::test::initSquareRenderer(renderer, kAuraSide, error)) << error;
        ASSERT_TRUE(renderer.auraProgram) << "the weapon-aura program should build";
        // A body too small to see carries the blade on its root bone.
        root.write("Player/Body.bmd", ovira::test::writeBmd(ovira::test::twoBoneModel({"body.jpg"}, 2, 0.01f)));
        root.write("Item/Blade.bmd", ovira::test::writeBmd(bladeModel()));
        root.write("Item/AsasVeioPrimeiro.bmd", ovira::test::writeBmd(wingModel(true)));
        root.write("Item/AsasPenaPrimeiro.bmd", ovira::test::writeBmd(wingModel(false)));
        assets = std::make_unique<Assets>(root.path().string(), nullptr);
        renderer.setAssets(assets.get());
        renderer.glowTable = auraTable();
        renderer.glowSettings = {2, true};
    }

    // The hero's body, too small to see, at a point.
    static ModelDraw heroAt(V3 position, float scale) {
        ModelDraw record;
        record.modelPath = "Player/Body.bmd";
        record.position = position;
        record.scale = scale;
        record.isHero = true;
        return record;
    }

    // The blade at a level, held on the root bone.
    static ModelAttachment bladeOf(int level) {
        ModelAttachment blade;
        blade.modelPath = "Item/Blade.bmd";
        blade.glowModel = kBlade;
        blade.level = level;
        blade.bone = 0;
        return blade;
    }

    std::vector<uint8_t> drawn(const Camera& camera, const SceneFrame& scene) {
        renderer.renderScene(camera, scene);
        std::vector<uint8_t> frame;
        EXPECT_TRUE(renderer.readFrame(frame));
        return frame;
    }

    std::vector<uint8_t> frameAt(int level, bool glowOn, float time = 0.5f) {
        renderer.weaponGlowMode = glowOn;
        const Camera camera;
        ModelDraw record = heroAt(camera.target, 4.0f);
        record.attachments = {bladeOf(level)};
        SceneFrame scene;
        scene.time = time;
        scene.models = {record};
        return drawn(camera, scene);
    }

    // The blade lying on the ground under the camera target, with the hero
    // standing `heroAway` units to its east (none when 0).
    std::vector<uint8_t> groundFrame(int level, bool glowOn, float heroAway = 0) {
        renderer.weaponGlowMode = glowOn;
        const Camera camera;
        GroundItemDraw blade;
        blade.modelPath = "Item/Blade.bmd";
        blade.position = camera.target;
        blade.scale = 4.0f;
        blade.auraModel = kBlade;
        blade.level = level;
        SceneFrame scene;
        scene.time = 0.5f;
        scene.groundItems = {blade};
        if (heroAway > 0) scene.models = {heroAt(camera.target + V3{heroAway, 0, 0}, 1.0f)};
        return drawn(camera, scene);
    }

    std::vector<uint8_t> wingFrame(const std::string& wings, bool wingGlow, float feathers, float time) {
        renderer.weaponGlowMode = true;
        renderer.wingGlow = wingGlow;
        renderer.glowTable = wingTable(feathers);
        Camera camera;
        camera.yaw = -90;
        camera.pitch = 60;
        camera.distance = 700;
        ModelDraw record = heroAt(camera.target, 1.6f);
        record.fullWingGlints = true;
        record.light = {0.5f, 0.5f, 0.5f};
        ModelAttachment attachment;
        attachment.modelPath = wings;
        attachment.bone = 0;
        // The model pass takes the wing rule from the attachment only with
        // the wing glow on, as the scene filler hands it over.
        if (wingGlow) {
            attachment.wingGeneration = 3;
            attachment.wingLevel = 0;
        }
        record.attachments = {attachment};
        SceneFrame scene;
        scene.time = time;
        scene.models = {record};
        return drawn(camera, scene);
    }
};

// Pixels that are not the clear colour.
std::vector<bool> coveredBy(const std::vector<uint8_t>& frame) {
    std::vector<bool> covered(frame.size() / 4);
    for (size_t i = 0; i < covered.size(); ++i) {
        covered[i] = frame[i * 4] + frame[i * 4 + 1] + frame[i * 4 + 2] > 0;
    }
    return covered;
}

// Grown by `reach` pixels in every direction.
std::vector<bool> grown(const std::vector<bool>& mask, int reach) {
    std::vector<bool> out(mask.size());
    for (int y = 0; y < kAuraSide; ++y) {
        for (int x = 0; x < kAuraSide; ++x) {
            if (!mask[static_cast<size_t>(y * kAuraSide + x)]) continue;
            for (int dy = -reach; dy <= reach; ++dy) {
                for (int dx = -reach; dx <= reach; ++dx) {
                    const int u = x + dx, v = y + dy;
                    if (u >= 0 && v >= 0 && u < kAuraSide && v < kAuraSide) {
                        out[static_cast<size_t>(v * kAuraSide + u)] = true;
                    }
                }
            }
        }
    }
    return out;
}

// The light a frame adds over the base, inside or outside a mask.
long addedLight(const std::vector<uint8_t>& frame, const std::vector<uint8_t>& base, const std::vector<bool>& mask,
                bool inside) {
    long sum = 0;
    for (size_t i = 0; i < mask.size(); ++i) {
        if (mask[i] != inside) continue;
        for (int c = 0; c < 3; ++c) sum += std::max(0, frame[i * 4 + c] - base[i * 4 + c]);
    }
    return sum;
}

TEST_F(WeaponAuraGl, TheAuraAddsLightNearTheBladeGrowingWithTheLevel) {
    const std::vector<uint8_t> plain = frameAt(0, true);
    const std::vector<bool> blade = coveredBy(plain);
    const long bladePixels = std::count(blade.begin(), blade.end(), true);
    ASSERT_GT(bladePixels, 60) << "the blade should show";
    ASSERT_LT(bladePixels, kAuraSide * kAuraSide / 3);
    const std::vector<bool> near = grown(blade, 8);
    const std::vector<bool> everywhere(blade.size(), true);

    const std::vector<uint8_t> seven = frameAt(7, true);
    const std::vector<uint8_t> eleven = frameAt(11, true);
    const long added7 = addedLight(seven, plain, everywhere, true);
    const long added11 = addedLight(eleven, plain, everywhere, true);
    EXPECT_GT(added7, 1000) << "a +7 blade should glow";
    EXPECT_GT(added11, added7) << "a +11 blade should glow more than a +7 one";
    EXPECT_GT(addedLight(eleven, plain, blade, false), addedLight(seven, plain, blade, false) * 11 / 10)
        << "the +11 shell and sparks should reach further than the +7 shell";
    EXPECT_EQ(addedLight(seven, plain, near, false), 0) << "the glow should stay near the blade";
    EXPECT_EQ(addedLight(eleven, plain, near, false), 0) << "the glow, sparks and embers should stay near the blade";
    // The shell reaches past the blade's own outline.
    EXPECT_GT(addedLight(seven, plain, blade, false), 0) << "the +7 shell should show around the blade";

    // With the improved glow off a +11 blade gets the level glow: it may
    // change the blade's own colour but adds nothing around it.
    const std::vector<uint8_t> off = frameAt(11, false);
    EXPECT_EQ(addedLight(off, plain, blade, false), 0) << "without the improved glow nothing glows around the blade";
    EXPECT_EQ(frameAt(0, false), plain) << "a +0 blade looks the same either way";
}

// A body far out of view is not drawn, but its glowing blade still lights
// the ground: the frame gathers the very lights it gathers when the body is
// drawn.
TEST_F(WeaponAuraGl, ABladeOutOfViewStillGivesItsLight) {
    renderer.weaponGlowMode = true;
    renderer.glowTable.luz = 1;
    const Camera camera;
    ModelDraw record = heroAt(camera.target + V3{9000, 0, 0}, 4.0f);
    record.isHero = false;  // and no hero about: the glow is whole
    record.attachments = {bladeOf(11)};
    SceneFrame scene;
    scene.time = 0.5f;
    scene.models = {record};
    std::vector<DynamicLight> lights[2];
    for (const bool cull : {false, true}) {
        renderer.cullOffscreenActors = cull;
        renderer.renderScene(camera, scene);
        EXPECT_EQ(renderer.frameLife.drawnModels, cull ? 0u : 1u);
        lights[cull] = renderer.collectLights;
    }
    ASSERT_EQ(lights[1].size(), 1u) << "the blade's light";
    ASSERT_EQ(lights[0].size(), 1u);
    const DynamicLight& kept = lights[1][0];
    const DynamicLight& drawn = lights[0][0];
    EXPECT_EQ(kept.x, record.position.x);
    EXPECT_EQ(kept.y, record.position.y);
    EXPECT_GT(kept.r + kept.g + kept.b, 0.0f);
    EXPECT_EQ(std::tie(kept.x, kept.y, kept.range, kept.r, kept.g, kept.b),
              std::tie(drawn.x, drawn.y, drawn.range, drawn.r, drawn.g, drawn.b));
}

// A +11 blade lying on the ground glows as it would in a hand: its shell
// reaches past its outline and its embers stay near it; the level glow adds
// nothing around it, and far from the hero only the rim on the blade is left.
TEST_F(WeaponAuraGl, ABladeOnTheGroundTakesTheAuraFadingFarFromTheHero) {
    const std::vector<uint8_t> plain = groundFrame(0, true);
    const std::vector<bool> blade = coveredBy(plain);
    ASSERT_GT(std::count(blade.begin(), blade.end(), true), 60) << "the blade should lie in sight";
    const std::vector<bool> near = grown(blade, 8);

    const std::vector<uint8_t> eleven = groundFrame(11, true);
    const long around = addedLight(eleven, plain, blade, false);
    EXPECT_GT(around, 200) << "the shell should show around the blade";
    EXPECT_EQ(addedLight(eleven, plain, near, false), 0) << "the glow should stay near the blade";
    EXPECT_GT(renderer.frameLife.glintsUsed, 0) << "a +11 blade with no hero about gives off embers";

    EXPECT_EQ(addedLight(groundFrame(11, false), plain, blade, false), 0)
        << "the level glow adds nothing around the blade";
    const std::vector<uint8_t> farAway = groundFrame(11, true, 1600);
    EXPECT_EQ(renderer.frameLife.glintsUsed, 0) << "no embers from a blade far from the hero";
    EXPECT_LT(addedLight(farAway, plain, blade, false), around / 10) << "no shell far from the hero";
    EXPECT_GT(addedLight(farAway, plain, blade, true), 0) << "the rim stays on the blade";
}

// A figure of the character list carries a +11 blade: after a world frame
// whose hero stood far from it, the figure still glows as one's own (embers
// and all), and every pre-game frame takes a fresh budget of embers.
TEST_F(WeaponAuraGl, APreGameFigureGlowsAsOnesOwnAfterAWorldFrame) {
    groundFrame(11, true, 1600);
    EXPECT_EQ(renderer.frameLife.glintsUsed, 0) << "the world frame's hero stood far from its blade";
    const Camera camera;
    ModelDraw figure = heroAt(camera.target - V3{100, 0, 0}, 4.0f);
    figure.isHero = false;
    figure.attachments = {bladeOf(11)};
    renderer.weaponGlowMode = true;
    const DrawList background;
    renderer.drawSelectScene(0.5f, {figure}, background, -1);
    const int32_t first = renderer.frameLife.glintsUsed;
    EXPECT_GT(first, 0) << "the figure's blade gives off embers";
    renderer.drawSelectScene(0.5f, {figure}, background, -1);
    EXPECT_EQ(renderer.frameLife.glintsUsed, first) << "each pre-game frame counts its own embers";
}

// With Bloom on, a figure of the character list whose +11 blade sheds
// embers and gives its light, drawn in two frames at two places: neither
// the bloom's list of glowing billboards nor the weapon lights grow from
// frame to frame, and the first world frame after them, with nothing that
// glows, stays black. Before, every pre-game frame added its embers to the
// bloom's list and its light to the weapon lights, and the first world frame
// replayed the whole pile into the bloom.
TEST_F(WeaponAuraGl, PreGameFramesWithBloomKeepNoGlintsOrLightsForTheWorld) {
    PostFxSettings bloom;
    bloom.bloom = true;
    renderer.setPostFx(bloom);
    ASSERT_TRUE(renderer.postFxActive);
    renderer.weaponGlowMode = true;
    renderer.glowTable.luz = 7;  // blades of +7 and more give a light
    const Camera camera;
    const DrawList background;
    // The first two slots of the character list, where the figures stand.
    for (const V3 slot : {V3{0, 0, 0}, V3{100, 50, 0}}) {
        ModelDraw figure = heroAt(slot, 1.0f);
        figure.isHero = false;
        figure.attachments = {bladeOf(11)};
        renderer.drawSelectScene(0.5f, {figure}, background, -1);
        ASSERT_GT(renderer.frameLife.glintsUsed, 0) << "the figure's blade sheds embers";
        EXPECT_TRUE(renderer.glowBillboards.empty()) << "a pre-game frame builds no bloom";
        EXPECT_LE(renderer.glowLights.size(), 1u) << "one figure, one weapon light";
    }
    const std::vector<uint8_t> world = drawn(camera, SceneFrame{});
    size_t lit = 0;
    for (size_t i = 0; i < world.size(); i += 4) lit += world[i] + world[i + 1] + world[i + 2] > 0 ? 1 : 0;
    EXPECT_EQ(lit, 0u) << "nothing glows in the world frame";
}

// A long stay on the character list with Bloom on, its figure's +11 blade
// shedding embers every frame: after a few frames the renderer holds no
// more memory however many frames follow (1000 here, some 40 s of a list). Before, each frame's embers were
// kept for a bloom that only a world frame builds, a few kilobytes a frame
// for as long as the list stayed.
TEST_F(WeaponAuraGl, TheCharacterListHoldsNoMoreMemoryFrameAfterFrameWithBloom) {
    if (!ovira::test::HeapCounter::available()) GTEST_SKIP() << "heap counting needs the sanitizer allocator";
    PostFxSettings bloom;
    bloom.bloom = true;
    renderer.setPostFx(bloom);
    renderer.weaponGlowMode = true;
    const DrawList background;
    ModelDraw figure = heroAt(V3{0, 0, 0}, 1.0f);
    figure.isHero = false;
    figure.attachments = {bladeOf(11)};
    const std::vector<ModelDraw> figures{figure};
    float t = 0.5f;
    const auto frames = [&](int count) {
        for (int frame = 0; frame < count; ++frame, t += 0.04f) {
            renderer.drawSelectScene(t, figures, background, 0);
            renderer.endFrame();
        }
    };
    frames(20);
    ASSERT_GT(renderer.frameLife.glintsUsed, 0) << "the blade sheds embers";
    const ovira::test::HeapCounter heap;
    frames(1000);
    // A frame's own passing needs (and what the driver's threads hold a
    // while, up to some 300 kB) stay well below what 1000 frames of kept
    // embers took (about 2.5 MB).
    EXPECT_LT(heap.peakBytes(), 1536u << 10) << "peak bytes held over 1000 frames of the list";
}

// The first character list of a run, before any world frame, draws a +9
// blade with the level glow (the improved glow off) at the full quality, as
// every character list after a visit to the world does: the same pixels,
// and not those of a plain +0 blade. Before, the renderer's quality started
// at 0 and only a world frame set it, so the first list showed the gear
// plain.
TEST_F(WeaponAuraGl, TheFirstCharacterListShowsGearGlowingAsAfterTheWorld) {
    renderer.weaponGlowMode = false;
    const DrawList background;
    const auto selectFrame = [&](int level) {
        ModelDraw figure = heroAt(V3{0, 0, 0}, 1.0f);
        figure.isHero = false;
        figure.attachments = {bladeOf(level)};
        renderer.drawSelectScene(0.5f, {figure}, background, -1);
        std::vector<uint8_t> pixels;
        EXPECT_TRUE(renderer.readFrame(pixels));
        return pixels;
    };
    const std::vector<uint8_t> first = selectFrame(9);
    drawn(Camera{}, SceneFrame{});  // a world frame at the default quality
    const std::vector<uint8_t> again = selectFrame(9);
    const std::vector<uint8_t> plain = selectFrame(0);
    const auto differing = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        size_t n = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i] ? 1 : 0;
        return n;
    };
    EXPECT_EQ(differing(first, again), 0u) << "the first list's blade glows as after the world";
    EXPECT_GT(differing(again, plain), 0u) << "a +9 blade glows";
}

TEST_F(WeaponAuraGl, ShellsAreKeptForTheBloomOnlyWhileItIsBuilt) {
    frameAt(11, true);
    EXPECT_TRUE(renderer.bloomShells.empty()) << "without bloom no shell is kept";
    PostFxSettings bloom;
    bloom.bloom = true;
    renderer.setPostFx(bloom);
    ASSERT_TRUE(renderer.postFxActive);
    const std::vector<uint8_t> withBloom = frameAt(11, true);
    renderer.setPostFx(PostFxSettings{});
    const std::vector<uint8_t> without = frameAt(11, true);
    // The bloom spreads the glow of the shells: the frame gets brighter.
    long brighter = 0;
    for (size_t i = 0; i < withBloom.size(); i += 4) {
        for (int c = 0; c < 3; ++c) brighter += withBloom[i + c] - without[i + c];
    }
    EXPECT_GT(brighter, 500) << "bloom should brighten the glowing blade";
}

// The icon of a +11 blade: the shell writes its brightness to alpha, so
// the icon gains a halo around the blade that the plain icon does not have.
TEST_F(WeaponAuraGl, TheItemIconOfAGlowingBladeGainsAHalo) {
    auto getTexImage = reinterpret_cast<PFNGLGETTEXIMAGEPROC>(GlContext::getProc("glGetTexImage"));
    ASSERT_NE(getTexImage, nullptr);
    auto coverage = [&](const std::string& key, bool glowOn) {
        renderer.weaponGlowMode = glowOn;
        bool mask = false;
        const GLuint icon = renderer.uiTexture(key, mask);
        EXPECT_NE(icon, renderer.whiteTexture) << key;
        std::vector<uint8_t> texels(48 * 4 * 96 * 4 * 4);
        renderer.gl.glBindTexture(GL_TEXTURE_2D, icon);
        renderer.gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
        getTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        long covered = 0;
        for (size_t i = 3; i < texels.size(); i += 4) covered += texels[i] > 8 ? 1 : 0;
        return covered;
    };
    renderer.frameTime = 0.5f;
    const long plain = coverage("item:Item/Blade.bmd|508|48|96|508|11|0|0|0", false);
    const long glowing = coverage("item:Item/Blade.bmd|508|48|96|508|11|0|0|0|-1", true);
    EXPECT_GT(plain, 100) << "the blade should show in its icon";
    EXPECT_GT(glowing, plain + plain / 20)
        << "the glowing blade's icon should cover more with its halo: " << plain << " then " << glowing;
}

long brightness(const std::vector<uint8_t>& pixels, const std::vector<bool>& mask, bool inside) {
    long sum = 0;
    for (size_t i = 0; i < mask.size(); ++i) {
        if (mask[i] == inside) sum += pixels[i * 4] + pixels[i * 4 + 1] + pixels[i * 4 + 2];
    }
    return sum;
}

// Pixels covered in the frame (anything but the clear colour).
std::vector<bool> covered(const std::vector<uint8_t>& pixels) {
    std::vector<bool> out(pixels.size() / 4);
    for (size_t i = 0; i < out.size(); ++i) out[i] = pixels[i * 4] + pixels[i * 4 + 1] + pixels[i * 4 + 2] > 0;
    return out;
}

// The covered pixels of the left and of the right half of the frame: the
// veins and the membrane.
std::pair<std::vector<bool>, std::vector<bool>> halves(const std::vector<bool>& mask) {
    std::vector<bool> left(mask.size()), right(mask.size());
    for (size_t i = 0; i < mask.size(); ++i) {
        const bool isLeft = static_cast<int>(i % kAuraSide) < kAuraSide / 2;
        (isLeft ? left : right)[i] = mask[i];
    }
    return {left, right};
}

TEST_F(WeaponAuraGl, TheMembraneTakesTheAuraAndFeathersDriftFromItsEdge) {
    const std::vector<uint8_t> plain = wingFrame("Item/AsasVeioPrimeiro.bmd", false, 4, 0.7f);
    const std::vector<bool> shape = covered(plain);
    const auto [veins, membrane] = halves(shape);
    ASSERT_GT(std::count(veins.begin(), veins.end(), true), 100) << "the veins should show";
    ASSERT_GT(std::count(membrane.begin(), membrane.end(), true), 100) << "the membrane should show";

    const std::vector<uint8_t> glowing = wingFrame("Item/AsasVeioPrimeiro.bmd", true, 4, 0.7f);
    EXPECT_GT(brightness(glowing, membrane, true), brightness(plain, membrane, true) + 2000)
        << "the wing aura should brighten the membrane";
    // Feathers are glints beside the wings: light outside the wings' own
    // outline, and none without a feather rate.
    EXPECT_EQ(brightness(plain, shape, false), 0);
    EXPECT_GT(brightness(glowing, shape, false), 200) << "feathers should drift off the membrane";
    const std::vector<uint8_t> featherless = wingFrame("Item/AsasVeioPrimeiro.bmd", true, 0, 0.7f);
    EXPECT_EQ(brightness(featherless, shape, false), 0) << "no feathers without a feather rate";
}

TEST_F(WeaponAuraGl, TheVeinsPulseAlikeWhateverTheOrderOfTheMeshes) {
    // At 0.5 s the wing light stands about 12 % above its rest; at 0 s it
    // rests. The veins' pixels show it in either mesh order.
    const std::vector<uint8_t> restFrame = wingFrame("Item/AsasVeioPrimeiro.bmd", true, 0, 0.0f);
    const std::vector<uint8_t> veinsFirst = wingFrame("Item/AsasVeioPrimeiro.bmd", true, 0, 0.5f);
    const std::vector<uint8_t> membraneFirst = wingFrame("Item/AsasPenaPrimeiro.bmd", true, 0, 0.5f);
    const auto veins = halves(covered(restFrame)).first;
    const long rest = brightness(restFrame, veins, true);
    const long first = brightness(veinsFirst, veins, true);
    const long second = brightness(membraneFirst, veins, true);
    EXPECT_EQ(first, second) << "the veins should pulse alike in both mesh orders";
    EXPECT_GT(first, rest + rest / 20) << "the veins should pulse above their rest";
    EXPECT_LT(first, rest + rest / 5);
}

}  // namespace
