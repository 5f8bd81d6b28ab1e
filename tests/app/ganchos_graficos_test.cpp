#include "app/ganchos_graficos.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/opcoes.h"
#include "config/configuracoes.h"
#include "data/raizes_dados.h"
#include "game/game.h"
#include "gfx/graphics_caps.h"
#include "gfx/render/renderer.h"
#include "support/interface_teste.h"
#include "support/tela_teste.h"

namespace ovira::client {
namespace {

// The seams capture this, so a rig must stay where it was built: a copy or a move would leave them
// counting into the old object. Tests that change the seams do so before calling hooks(), which
// hands them over.
struct GraphicsRig {
    test::UiScreen screen{320, 240};
    test::UiRig rig;
    Settings settings;
    GraphicsCaps caps;
    LaunchOptions options;
    gfx::Assets roots{"", [](const std::string&) { return std::string(); }};
    int tableReads = 0;
    std::vector<bool> trails;
    std::vector<gfx::RtSettings> rtAsked;
    // The tracer's answer to a request. It is false unless a test sets it, so a request is refused
    // by default.
    bool rtAnswer = false;
    GraphicsSeams seams;

    GraphicsRig() {
        options.tables = "/tabelas";
        // Succeeds for one path only, which also checks how the path is put together: the tables
        // option "/tabelas" followed by the table's file name.
        seams.readGlowTable = [this](const std::string& path, std::string*) {
            ++tableReads;
            return path == "/tabelas/brilho_armas.txt";
        };
        // Answers with the state asked for, as a trail service that can always obey.
        seams.setWeaponTrail = [this](bool on) {
            trails.push_back(on);
            return on;
        };
        seams.setRayTracing = [this](const gfx::RtSettings& rt) {
            rtAsked.push_back(rt);
            return rtAnswer;
        };
    }
    GraphicsHooks hooks() {
        return GraphicsHooks(settings, screen.renderer(), caps, options, roots, {"/hd-1", "/hd-2"}, seams);
    }
};

// Reading is put off until the glow is first wanted: no read while it is off, one at the first
// apply with it on, and none at the second, so the count stays at 1.
TEST(GraphicsHooksTest, GlowTableReadOnceTheFirstTimeTheGlowIsOn) {
    GraphicsRig r;
    ASSERT_TRUE(r.screen.ok()) << r.screen.error();
    GraphicsHooks hooks = r.hooks();
    ASSERT_TRUE(r.settings.set("BrilhoArmas", 0));
    hooks.applyWeaponGlow();
    EXPECT_EQ(r.tableReads, 0);
    EXPECT_FALSE(r.screen.renderer().weaponGlowMode);
    ASSERT_TRUE(r.settings.set("BrilhoArmas", 1));
    // Wings and armour get opposite values, so that a mix-up of the two flags in the renderer
    // would show.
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

// The trail needs both settings on. The glow must be applied first, as the trail follows the state
// it leaves.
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
        // Compares the whole list: exactly one call is expected, also when the answer is off. Glow
        // 0 with trail 1 must give {false}, not an empty list.
        EXPECT_EQ(r.trails, std::vector<bool>{c.on}) << c.glow << c.trail;
    }
}

// Level 2 puts both folders given to hooks() in the roots, and going down to 1 empties the list
// again instead of leaving the earlier folders there.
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

// The four outcomes of a request, each on a fresh rig. The result does not say whether rays are
// being traced: it is true in the last block, where a failure has just switched the setting off.
TEST(GraphicsHooksTest, RayTracing) {
    {
        GraphicsRig r;  // a context without ray tracing: nothing asked, nothing changed
        ASSERT_TRUE(r.screen.ok());
        GraphicsHooks hooks = r.hooks();
        ASSERT_TRUE(r.settings.set("RayTracing", 1));
        EXPECT_FALSE(hooks.applyRayTracing());
        EXPECT_TRUE(r.rtAsked.empty());
        // The player's choice is kept even where the context cannot carry it out.
        EXPECT_EQ(r.settings.get("RayTracing"), 1);
    }
    {
        GraphicsRig r;  // the tracer runs: the settings reach it
        ASSERT_TRUE(r.screen.ok());
        r.caps.rayTracingAvailable = true;
        // Left over from an earlier run of the tracer; a successful start must clear it.
        r.caps.lastFailure = "antiga";
        r.rtAnswer = true;
        GraphicsHooks hooks = r.hooks();
        ASSERT_TRUE(r.settings.set("RayTracing", 1));
        // A percentage in the settings, a fraction for the tracer: 50 arrives as 0.5.
        ASSERT_TRUE(r.settings.set("RtForca", 50));
        ASSERT_TRUE(r.settings.set("RtOclusao", 0));
        testing::internal::CaptureStdout();
        EXPECT_TRUE(hooks.applyRayTracing());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "gl: ray tracing ligado\n");
        ASSERT_EQ(r.rtAsked.size(), 1u);
        EXPECT_TRUE(r.rtAsked[0].on);
        EXPECT_FALSE(r.rtAsked[0].occlusion);
        EXPECT_FLOAT_EQ(r.rtAsked[0].strength, 0.5f);
        EXPECT_EQ(r.caps.lastFailure, "");
    }
    {
        GraphicsRig r;  // refused without a failure: unavailable from now on
        ASSERT_TRUE(r.screen.ok());
        r.caps.rayTracingAvailable = true;
        GraphicsHooks hooks = r.hooks();
        ASSERT_TRUE(r.settings.set("RayTracing", 1));
        // The seam answers false and the renderer has noted no failure, which is taken as a tracer
        // that cannot run here: the offer is withdrawn and a reason is given.
        EXPECT_FALSE(hooks.applyRayTracing());
        EXPECT_FALSE(r.caps.rayTracingAvailable);
        EXPECT_FALSE(r.caps.reason.empty());
    }
    {
        GraphicsRig r;  // a failure switches the setting off and is kept
        ASSERT_TRUE(r.screen.ok());
        r.caps.rayTracingAvailable = true;
        // Noted before the apply, which finds it there; this is what sets this block apart from
        // the plain refusal above.
        r.screen.renderer().noteRtFailure("sem memoria");
        GraphicsHooks hooks = r.hooks();
        ASSERT_TRUE(r.settings.set("RayTracing", 1));
        testing::internal::CaptureStdout();
        EXPECT_TRUE(hooks.applyRayTracing());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "rt: desligado depois de uma falha (sem memoria)\n");
        EXPECT_EQ(r.settings.get("RayTracing"), 0);
        // The text is kept in two places, the hooks' message and the capabilities, and both must
        // agree with the line printed.
        EXPECT_EQ(hooks.rtMessage, "sem memoria");
        EXPECT_EQ(r.caps.lastFailure, "sem memoria");
    }
}

// A build whose services are not there yet: the settings it cannot carry
// out are reported as not in this build, once, and ray tracing is not
// offered even where the context could trace.
TEST(GraphicsHooksTest, ServicesNotInTheBuildAreSaidPlainly) {
    GraphicsRig r;
    ASSERT_TRUE(r.screen.ok());
    r.seams = GraphicsSeams{};
    r.caps.rayTracingAvailable = true;
    GraphicsHooks hooks = r.hooks();
    ASSERT_TRUE(r.settings.set("BrilhoArmas", 1));
    ASSERT_TRUE(r.settings.set("RastroArma", 1));
    // Off on purpose: the offer must be withdrawn even if the player never asked for ray tracing.
    ASSERT_TRUE(r.settings.set("RayTracing", 0));
    testing::internal::CaptureStderr();
    hooks.applyWeaponGlow();
    hooks.applyWeaponGlow();
    hooks.applyWeaponTrail();
    hooks.applyWeaponTrail();
    EXPECT_FALSE(hooks.applyRayTracing());
    // The whole output is compared, so a warning repeated by the second calls would fail. The
    // literals are split before "do" because d is a hexadecimal digit and would be read as part of
    // the escape \xAD.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "aviso: brilho_armas.txt: leitor n\xC3\xA3o inclu\xC3\xAD""do nesta vers\xC3\xA3o; usando o brilho do 42.17\n"
              "aviso: rastro das armas n\xC3\xA3o inclu\xC3\xAD""do nesta vers\xC3\xA3o\n");
    // The built-in glow stands in; no trail; no ray tracing on offer.
    EXPECT_TRUE(r.screen.renderer().weaponGlowMode);
    EXPECT_FALSE(hooks.trailOn);
    EXPECT_FALSE(r.caps.rayTracingAvailable);
    EXPECT_EQ(r.caps.reason, "n\xC3\xA3o inclu\xC3\xAD""do nesta vers\xC3\xA3o");
}

// The effects the renderer's placed objects ask for start in the game.
TEST(GraphicsHooksTest, TheRendererSpawnsThroughTheGame) {
    GraphicsRig r;
    ASSERT_TRUE(r.screen.ok());
    GraphicsHooks hooks = r.hooks();
    std::vector<std::pair<int32_t, gfx::V3>> spawned;
    // Stands in for the game's own spawning and keeps only the type and the place, the two values
    // checked below.
    r.rig.game.seams.spawnEffect = [&](Game&, int32_t type, int32_t, gfx::V3 at, uint32_t, gfx::V3,
                                       const EffectValues&) {
        spawned.push_back({type, at});
        return 0;
    };
    EXPECT_FALSE(r.screen.renderer().effectCallback);
    hooks.installEffectSpawner(r.rig.game);
    // Stops the test if nothing was installed, since the next line calls it.
    ASSERT_TRUE(r.screen.renderer().effectCallback);
    r.screen.renderer().effectCallback(230, {1, 2, 3}, {0, 0, 90});
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(spawned[0].first, 230);
    EXPECT_FLOAT_EQ(spawned[0].second.z, 3.0f);
}

// Intensity and radius are percentages, 250 becoming 2.5 and 50 becoming 0.5, while the sample
// count goes through unchanged.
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
    // Only the start of the line is matched; the values printed after it are left open.
    EXPECT_NE(out.find("gl: pos-processo: bloom="), std::string::npos) << out;
}

}  // namespace
}  // namespace ovira::client
