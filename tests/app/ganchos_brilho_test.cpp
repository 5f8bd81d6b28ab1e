// The shell's glow table: read from the tables folder the first time the
// improved glow is on, copied into the renderer with the set rings, and a
// bad file leaving the level glow with its warning.
#include "app/ganchos_brilho.h"

#include <gtest/gtest.h>

#include <string>

#include "app/ganchos_graficos.h"
#include "app/opcoes.h"
#include "config/configuracoes.h"
#include "data/raizes_dados.h"
#include "gfx/graphics_caps.h"
#include "gfx/render/renderer.h"
#include "support/ui_screen.h"
#include "support/temp_dir.h"

namespace ovira::client {
namespace {

// Gives each test its own screen, empty tables folder, settings and seams, with the glow hooks
// already wired to the screen's renderer. A test writes brilho_armas.txt, sets BrilhoArmas and
// calls applyWeaponGlow, which reads the file through the seams; the result is then checked on the
// renderer and on stderr.
struct GlowRig {
    test::UiScreen screen{64, 64};
    test::TempDir tables;
    Settings settings;
    GraphicsCaps caps;
    LaunchOptions options;
    gfx::Assets roots{"", [](const std::string&) { return std::string(); }};
    GraphicsSeams seams;

    GlowRig() {
        options.tables = tables.path().string();
        wireGlowTableHooks(seams, screen.renderer());
    }
    // Each call builds a separate object over the rig's own members. It sees settings changed
    // after it was built, so the rig must outlive it.
    GraphicsHooks hooks() { return GraphicsHooks(settings, screen.renderer(), caps, options, roots, {}, seams); }
};

TEST(GlowTableHooks, TheTableReachesTheRendererWithItsRings) {
    GlowRig r;
    ASSERT_TRUE(r.screen.ok()) << r.screen.error();
    // Fields are split by tabs. The two named lines set table-wide values and the two numbered
    // lines are levels, hence the two entries expected in niveis.
    r.tables.write("brilho_armas.txt",
                   "anel_set\t9\naura_corpo\t13\n"
                   "2\t90,150,255\t200,230,255\t0.25\t0.8\t0.4\t0\n"
                   "11\t255,60,200\t120,220,255\t0.85\t1.6\t1\t14\n");
    GraphicsHooks hooks = r.hooks();
    ASSERT_TRUE(r.settings.set("BrilhoArmas", 1));
    ASSERT_TRUE(r.settings.set("BrilhoArmaduras", 1));
    ASSERT_TRUE(r.settings.set("BrilhoQualidade", 1));
    // Capture has to begin before applyWeaponGlow, because the file is read, and would be
    // complained about, inside that call.
    testing::internal::CaptureStderr();
    hooks.applyWeaponGlow();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    gfx::Renderer& renderer = r.screen.renderer();
    EXPECT_TRUE(hooks.tableLoaded);
    EXPECT_TRUE(renderer.weaponGlowMode);
    EXPECT_TRUE(renderer.armourGlowOn());
    ASSERT_EQ(renderer.glowTable.niveis.size(), 2u);
    EXPECT_EQ(renderer.glowTable.anelSet, 9);
    EXPECT_EQ(renderer.glowSettings.qualidade, 1);

    // The set rings: none below the table's level; from it, one ring the
    // size of a character, in the colours of that level.
    ASSERT_TRUE(renderer.setRingState);
    gfx::SetRing ring;
    // Level 8 is just under the 9 given by anel_set, so no ring is produced.
    EXPECT_FALSE(renderer.setRingState(8, 0, true, 0, ring));
    ASSERT_TRUE(renderer.setRingState(11, 0, true, 0, ring));
    EXPECT_FLOAT_EQ(ring.radius, 78.0f);
    EXPECT_EQ(ring.rings, 1);
    // The red part of level 11's first colour, 255, scaled to 1.0; level 2's 90 would give about
    // 0.35.
    EXPECT_FLOAT_EQ(ring.color.x, 1.0f);
    EXPECT_GT(ring.alpha, 0.2f);
    // Level 20 has no row of its own and lies past the last one, 11, yet still gets rings.
    ASSERT_TRUE(renderer.setRingState(20, 0, false, 1600, ring));
    EXPECT_EQ(ring.rings, 2) << "far from the hero at most two rings";

    // Switched off and on again: the table is not read again, and the
    // renderer keeps it.
    ASSERT_TRUE(r.settings.set("BrilhoArmas", 0));
    hooks.applyWeaponGlow();
    EXPECT_FALSE(renderer.weaponGlowMode);
    // The junk line makes a second read visible: the two levels expected below can't come from
    // this file.
    r.tables.write("brilho_armas.txt", "lixo\n");
    ASSERT_TRUE(r.settings.set("BrilhoArmas", 1));
    hooks.applyWeaponGlow();
    EXPECT_TRUE(renderer.weaponGlowMode);
    EXPECT_EQ(renderer.glowTable.niveis.size(), 2u);
}

TEST(GlowTableHooks, ABadOrMissingTableLeavesTheLevelGlow) {
    {
        GlowRig r;
        ASSERT_TRUE(r.screen.ok());
        std::string text;
        for (int i = 0; i < 3; ++i) text += "# nada\n";
        r.tables.write("brilho_armas.txt", text + "cintila\t2\n");
        GraphicsHooks hooks = r.hooks();
        ASSERT_TRUE(r.settings.set("BrilhoArmas", 1));
        testing::internal::CaptureStderr();
        hooks.applyWeaponGlow();
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "aviso: brilho_armas.txt linha 4: esperado 'cintila<TAB>0|1'; usando o brilho do 42.17\n");
        // The setting is still 1 here, so the mode stays off because the table failed, not because
        // it wasn't asked for.
        EXPECT_FALSE(hooks.tableLoaded);
        EXPECT_FALSE(r.screen.renderer().weaponGlowMode);
        EXPECT_TRUE(r.screen.renderer().glowTable.niveis.empty());
    }
    {
        // Nothing is written to this rig's folder, so the read fails on a missing file and the
        // warning carries the full path.
        GlowRig r;
        ASSERT_TRUE(r.screen.ok());
        GraphicsHooks hooks = r.hooks();
        ASSERT_TRUE(r.settings.set("BrilhoArmas", 1));
        testing::internal::CaptureStderr();
        hooks.applyWeaponGlow();
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "aviso: brilho_armas.txt ausente: " + r.options.tables + "/brilho_armas.txt; usando o brilho do "
                  "42.17\n");
        EXPECT_FALSE(r.screen.renderer().weaponGlowMode);
    }
}

TEST(GlowTableHooks, ASecondWiringKeepsTheFirst) {
    GlowRig r;
    ASSERT_TRUE(r.screen.ok());
    r.tables.write("brilho_armas.txt", "7\t255,0,0\t0,0,255\t0.5\t1\t1\t5\n");
    // The seams are called directly, without GraphicsHooks, so that the second wiring can fall
    // between reading the table and installing it. A wiring that started with an empty table would
    // leave niveis with 0 entries, not 1.
    ASSERT_TRUE(r.seams.readGlowTable(r.options.tables + "/brilho_armas.txt", nullptr));
    wireGlowTableHooks(r.seams, r.screen.renderer());
    ASSERT_TRUE(r.seams.installGlowTable());
    EXPECT_EQ(r.screen.renderer().glowTable.niveis.size(), 1u) << "the table read before the second wiring stays";
}

}  // namespace
}  // namespace ovira::client
