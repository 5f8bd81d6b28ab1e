#include "app/graphics_hooks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/launch_options.h"
#include "config/settings.h"
#include "data/data_roots.h"
#include "game/game.h"
#include "gfx/graphics_caps.h"
#include "gfx/raytrace/ray_tracer.h"
#include "gfx/render/renderer.h"
#include "gfx/world/world.h"
#include "support/env_guard.h"
#include "support/world_writer.h"
#include "support/temp_dir.h"
#include "support/ui_rig.h"
#include "support/ui_screen.h"

namespace ovira::client {
namespace {

// The seams capture this, so a rig must not be copied or moved after it is built. There is no seam
// for ray tracing: the tests look at the tracer held by the renderer instead.
struct GraphicsRig {
    test::UiScreen screen{320, 240};
    test::UiRig rig;
    Settings settings;
    GraphicsCaps caps;
    LaunchOptions options;
    gfx::Assets roots{"", [](const std::string&) { return std::string(); }};
    int tableReads = 0;
    std::vector<bool> trails;
    GraphicsSeams seams;

    GraphicsRig() {
        options.tables = "/tabelas";
        // Counts every attempt and succeeds only for the table's file name under the tables
        // option, so a wrongly built path shows up as a table not loaded.
        seams.readGlowTable = [this](const std::string& path, std::string*) {
            ++tableReads;
            return path == "/tabelas/brilho_armas.txt";
        };
        // Reading and installing are separate seams; this one accepts whatever was read.
        seams.installGlowTable = [] { return true; };
        seams.setWeaponTrail = [this](bool on) {
            trails.push_back(on);
        };
    }
    GraphicsHooks hooks() {
        return GraphicsHooks(settings, screen.renderer(), caps, options, roots, {"/hd-1", "/hd-2"}, seams);
    }
};

// The table is read when the glow is first wanted, not before, and the second apply with the glow
// on reuses it: three applies in all, one read.
TEST(GraphicsHooksTest, GlowTableReadOnceTheFirstTimeTheGlowIsOn) {
    GraphicsRig r;
    ASSERT_TRUE(r.screen.ok()) << r.screen.error();
    GraphicsHooks hooks = r.hooks();
    ASSERT_TRUE(r.settings.set("BrilhoArmas", 0));
    hooks.applyWeaponGlow();
    EXPECT_EQ(r.tableReads, 0);
    EXPECT_FALSE(r.screen.renderer().weaponGlowMode);
    ASSERT_TRUE(r.settings.set("BrilhoArmas", 1));
    // Opposite values for wings and armour, so that swapped flags would be noticed.
    ASSERT_TRUE(r.settings.set("BrilhoAsas", 1));
    ASSERT_TRUE(r.settings.set("BrilhoArmaduras", 0));
    hooks.applyWeaponGlow();
    hooks.applyWeaponGlow();
    EXPECT_EQ(r.tableReads, 1);
    EXPECT_TRUE(hooks.tableLoaded);
    EXPECT_TRUE(r.screen.renderer().weaponGlowMode);
    EXPECT_TRUE(r.screen.renderer().wingGlow);
    EXPECT_FALSE(r.screen.renderer().armourGlow);
}

TEST(GraphicsHooksTest, TrailOnlyWithTheGlowOn) {
    struct Case {
        int glow, trail;
        bool on;
    } cases[] = {{1, 1, true}, {0, 1, false}, {1, 0, false}};
    for (const Case& c : cases) {
        GraphicsRig r;
        ASSERT_TRUE(r.screen.ok());
        GraphicsHooks hooks = r.hooks();
        ASSERT_TRUE(r.settings.set("BrilhoArmas", c.glow));
        ASSERT_TRUE(r.settings.set("RastroArma", c.trail));
        hooks.applyWeaponGlow();
        hooks.applyWeaponTrail();
        // The comparison covers the number of calls too: one per apply, even when the outcome is
        // off, so glow 1 with trail 0 gives {false} and not an empty list.
        EXPECT_EQ(r.trails, std::vector<bool>{c.on}) << c.glow << c.trail;
    }
}

// The lower level must take away the folders that the high level put in, not just refrain from
// adding them.
TEST(GraphicsHooksTest, OnlyTheHighTextureLevelKeepsTheHdFolders) {
    GraphicsRig r;
    ASSERT_TRUE(r.screen.ok());
    GraphicsHooks hooks = r.hooks();
    ASSERT_TRUE(r.settings.set("Texturas", 2));
    hooks.applyTextureQuality();
    EXPECT_EQ(r.roots.hdRoots, (std::vector<std::string>{"/hd-1", "/hd-2"}));
    ASSERT_TRUE(r.settings.set("Texturas", 1));
    hooks.applyTextureQuality();
    EXPECT_TRUE(r.roots.hdRoots.empty());
}

// In every block the result tells whether ray tracing is still on offer, not whether it is
// running: it is true after switching off, with both effects off and after a failed map, and false
// where the context lacks it or the tracer refuses to start.
TEST(GraphicsHooksTest, RayTracing) {
    // Declared outside the blocks so that it spans all of them, including the two that set
    // OVIRA_RT_FORCAR_FALHA.
    test::EnvGuard env{"OVIRA_RT_FORCAR_FALHA", "OVIRA_RT_ATORES"};
    {
        GraphicsRig r;  // a context without ray tracing: nothing asked, nothing changed
        ASSERT_TRUE(r.screen.ok());
        GraphicsHooks hooks = r.hooks();
        ASSERT_TRUE(r.settings.set("RayTracing", 1));
        EXPECT_FALSE(hooks.applyRayTracing());
        // No tracer is created, and the setting stays at 1: the player's choice is not rewritten
        // because this context cannot carry it out.
        EXPECT_EQ(r.screen.renderer().rayTracer, nullptr);
        EXPECT_EQ(r.settings.get("RayTracing"), 1);
    }
    {
        GraphicsRig r;  // the tracer runs: the settings reach it
        ASSERT_TRUE(r.screen.ok());
        r.caps.rayTracingAvailable = true;
        // An old failure text, there to show that a successful start clears it.
        r.caps.lastFailure = "antiga";
        // Frame 0 is a valid frame to dump and must reach the tracer as it is. No folder is named
        // here, and the current one is expected below.
        r.options.rtDump = 0;
        GraphicsHooks hooks = r.hooks();
        ASSERT_TRUE(r.settings.set("RayTracing", 1));
        ASSERT_TRUE(r.settings.set("RtForca", 50));
        ASSERT_TRUE(r.settings.set("RtOclusao", 0));
        testing::internal::CaptureStdout();
        EXPECT_TRUE(hooks.applyRayTracing());
        const std::string out = testing::internal::GetCapturedStdout();
        // The renderer's own status follows the tracer's line: what it traces.
        EXPECT_EQ(out.substr(out.find("\n") + 1),
                  "gl: ray tracing ligado: sombras 1, oclusao 0, qualidade media, resolucao meia\n");
        EXPECT_EQ(r.screen.renderer().statusText,
                  "ray tracing ligado: sombras 1, oclusao 0, qualidade media, resolucao meia");
        // The minor version is left open, as it depends on the machine that runs the test.
        EXPECT_EQ(out.rfind("rt: ligado (OpenGL 4.", 0), 0u) << out;
        EXPECT_NE(out.find("oclusao 0, forca 0.50"), std::string::npos) << out;
        // Borrowed from the renderer, which gives the tracer up when the setting goes off further
        // down; the pointer must not be used after that.
        const gfx::RayTracer* tracer = r.screen.renderer().rayTracer.get();
        ASSERT_NE(tracer, nullptr);
        EXPECT_FALSE(tracer->settings.occlusion);
        // The setting is a percentage and the tracer takes a fraction: 50 becomes 0.5, printed as
        // 0.50 in its line.
        EXPECT_FLOAT_EQ(tracer->settings.strength, 0.5f);
        EXPECT_EQ(tracer->dumpFrame, 0);
        EXPECT_EQ(tracer->dumpFolder, ".");
        EXPECT_TRUE(hooks.rtOn);
        EXPECT_EQ(r.caps.lastFailure, "");
        // Switched off again: no tracer, and still offered.
        ASSERT_TRUE(r.settings.set("RayTracing", 0));
        EXPECT_TRUE(hooks.applyRayTracing());
        EXPECT_EQ(r.screen.renderer().rayTracer, nullptr);
        EXPECT_FALSE(hooks.rtOn);
        EXPECT_TRUE(r.caps.rayTracingAvailable);
    }
    {
        // RayTracing itself is on, but with neither shadows nor occlusion there is nothing to
        // trace. This must not be mistaken for a refusal, which would take the option away.
        GraphicsRig r;  // both effects off: nothing traced, but not unavailable
        ASSERT_TRUE(r.screen.ok());
        r.caps.rayTracingAvailable = true;
        GraphicsHooks hooks = r.hooks();
        ASSERT_TRUE(r.settings.set("RayTracing", 1));
        ASSERT_TRUE(r.settings.set("RtSombras", 0));
        ASSERT_TRUE(r.settings.set("RtOclusao", 0));
        EXPECT_TRUE(hooks.applyRayTracing());
        EXPECT_FALSE(hooks.rtOn);
        EXPECT_TRUE(r.caps.rayTracingAvailable);
    }
    {
        GraphicsRig r;  // refused without a failure: unavailable from now on, with the reason
        ASSERT_TRUE(r.screen.ok());
        r.caps.rayTracingAvailable = true;
        // Must be in place before the apply below, where the tracer starts and finds it. The value
        // 1 makes the start itself fail, while "mundo" in the next block fails only the building
        // of a map's scene.
        test::EnvGuard::set("OVIRA_RT_FORCAR_FALHA", "1");
        GraphicsHooks hooks = r.hooks();
        ASSERT_TRUE(r.settings.set("RayTracing", 1));
        testing::internal::CaptureStderr();
        EXPECT_FALSE(hooks.applyRayTracing());
        testing::internal::GetCapturedStderr();
        EXPECT_FALSE(r.caps.rayTracingAvailable);
        EXPECT_EQ(r.caps.reason, "OVIRA_RT_FORCAR_FALHA=1");
        // Cleared here so that the next rig can load its world without a forced refusal in force.
        unsetenv("OVIRA_RT_FORCAR_FALHA");
    }
    {
        GraphicsRig r;  // a map whose scene fails to build switches the setting off and keeps the text
        ASSERT_TRUE(r.screen.ok());
        r.caps.rayTracingAvailable = true;
        // A failure in building the scene needs a scene to build, so a full world is written to a
        // temporary folder, loaded as world 0 and handed to the renderer before the failure is
        // switched on.
        test::TempDir data;
        test::WorldFolder folder;
        folder.layers = test::fullLayers(0);
        test::writeWorldFolder(data.path(), folder);
        // Reads from the temporary folder. It is separate from the rig's own roots, which are the
        // ones the hooks hold.
        const gfx::Assets roots(data.path().string(), nullptr);
        data::World world;
        ASSERT_TRUE(data::loadWorld(roots, 0, world));
        ASSERT_TRUE(r.screen.renderer().setWorld(roots, world));
        test::EnvGuard::set("OVIRA_RT_FORCAR_FALHA", "mundo");
        GraphicsHooks hooks = r.hooks();
        ASSERT_TRUE(r.settings.set("RayTracing", 1));
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_TRUE(hooks.applyRayTracing());
        testing::internal::GetCapturedStderr();
        // The literal is split because the a that follows is a hexadecimal digit and would be
        // taken into the escape \xA7.
        const std::string text = "montagem da cena: falha for\xC3\xA7" "ada na montagem (OVIRA_RT_FORCAR_FALHA=mundo)";
        const std::string out = testing::internal::GetCapturedStdout();
        // The first line is dropped as above; what remains must be exactly the notice of the
        // switch-off, with the same text that the hooks and the capabilities keep.
        EXPECT_EQ(out.substr(out.find("\n") + 1), "rt: desligado depois de uma falha (" + text + ")\n");
        EXPECT_EQ(r.settings.get("RayTracing"), 0);
        EXPECT_EQ(hooks.rtMessage, text);
        EXPECT_EQ(r.caps.lastFailure, text);
        EXPECT_TRUE(r.caps.rayTracingAvailable);  // a failed map does not take the offer away
    }
}

// A build whose services are not there yet: the settings it cannot carry
// out are reported as not in this build, once. (Ray tracing is no seam: the
// renderer switches it itself, so it stays on offer where the context can
// trace.)
TEST(GraphicsHooksTest, ServicesNotInTheBuildAreSaidPlainly) {
    GraphicsRig r;
    ASSERT_TRUE(r.screen.ok());
    // Replaced before hooks() is called, so the hooks are made with no services at all.
    r.seams = GraphicsSeams{};
    r.caps.rayTracingAvailable = true;
    GraphicsHooks hooks = r.hooks();
    ASSERT_TRUE(r.settings.set("BrilhoArmas", 1));
    ASSERT_TRUE(r.settings.set("RastroArma", 1));
    ASSERT_TRUE(r.settings.set("RayTracing", 0));
    testing::internal::CaptureStderr();
    hooks.applyWeaponGlow();
    hooks.applyWeaponGlow();
    hooks.applyWeaponTrail();
    // True although the setting is 0, since the result follows the offer and the context can
    // trace.
    EXPECT_TRUE(hooks.applyRayTracing());
    // Compares the whole error output: one warning for two glow applies, and nothing about the
    // trail, which was not asked for.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "aviso: brilho_armas.txt: leitor n\xC3\xA3o inclu\xC3\xAD""do nesta vers\xC3\xA3o; usando o brilho do 42.17\n");
    // The level glow stands in (the improved glow is off), so no trail is
    // asked for; ray tracing still on offer.
    EXPECT_FALSE(r.screen.renderer().weaponGlowMode);
    EXPECT_TRUE(r.caps.rayTracingAvailable);

    // With the table read but no trail service, the trail says so, once.
    GraphicsRig t;
    ASSERT_TRUE(t.screen.ok());
    // Removes this one service and leaves the table seams in place, so the improved glow comes on
    // and the trail is really asked for.
    t.seams.setWeaponTrail = nullptr;
    GraphicsHooks withTable = t.hooks();
    ASSERT_TRUE(t.settings.set("BrilhoArmas", 1));
    ASSERT_TRUE(t.settings.set("RastroArma", 1));
    testing::internal::CaptureStderr();
    withTable.applyWeaponGlow();
    withTable.applyWeaponTrail();
    withTable.applyWeaponTrail();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "aviso: rastro das armas n\xC3\xA3o inclu\xC3\xAD""do nesta vers\xC3\xA3o\n");
    // The missing trail does not take the glow down with it.
    EXPECT_TRUE(t.screen.renderer().weaponGlowMode);
}

// The effects the renderer's placed objects ask for start in the game.
TEST(GraphicsHooksTest, TheRendererSpawnsThroughTheGame) {
    GraphicsRig r;
    ASSERT_TRUE(r.screen.ok());
    GraphicsHooks hooks = r.hooks();
    EXPECT_FALSE(r.screen.renderer().effectCallback);
    hooks.installEffectSpawner(r.rig.game);
    ASSERT_TRUE(r.screen.renderer().effectCallback);
    // Empties the list first, so the single effect found below can only come from the call that
    // follows.
    r.rig.game.effectList.clear();
    r.screen.renderer().effectCallback(230, {1, 2, 3}, {0, 0, 90});
    const std::vector<gfx::effects::Effect> spawned = test::liveEffects(r.rig.game);
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(spawned[0].type, 230);
    // The burst starts at the point, up to 180 above it and 64 aside.
    EXPECT_GE(spawned[0].position.z, 3.0f);
    // 183 is the starting height 3 plus 180, with the limit itself excluded; aside, x may lie from
    // -63 to 65.
    EXPECT_LT(spawned[0].position.z, 183.0f);
    EXPECT_NEAR(spawned[0].position.x, 1.0f, 64.0f);
}

// Intensity and radius are stored as percentages, 250 giving 2.5 and 50 giving 0.5; the sample
// count is passed on as it is.
TEST(GraphicsHooksTest, PostProcessingFromTheSettings) {
    GraphicsRig r;
    ASSERT_TRUE(r.screen.ok());
    GraphicsHooks hooks = r.hooks();
    ASSERT_TRUE(r.settings.set("Bloom", 1));
    ASSERT_TRUE(r.settings.set("BloomIntensidade", 250));
    ASSERT_TRUE(r.settings.set("BloomRaio", 50));
    ASSERT_TRUE(r.settings.set("Antiserrilhado", 4));
    testing::internal::CaptureStdout();
    hooks.applyPostFx();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(hooks.postFx.bloom);
    EXPECT_FLOAT_EQ(hooks.postFx.intensity, 2.5f);
    EXPECT_FLOAT_EQ(hooks.postFx.radius, 0.5f);
    EXPECT_EQ(hooks.postFx.samples, 4);
    // Matches only the start of the line, so the values printed after it are not tied down here.
    EXPECT_NE(out.find("gl: pos-processo: bloom="), std::string::npos) << out;
}

}  // namespace
}  // namespace ovira::client
