#include "app/changed_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/glow_hooks.h"
#include "app/graphics_hooks.h"
#include "app/trail_hooks.h"
#include "app/data_sources.h"
#include "app/launch_options.h"
#include "config/preferences.h"
#include "config/settings.h"
#include "data/data_roots.h"
#include "gfx/graphics_caps.h"
#include "config/hunt_config.h"
#include "config/migration.h"
#include "input/controller_buttons.h"
#include "ui/settings/settings_panel_model.h"
#include "support/ui_rig.h"
#include "support/temp_dir.h"
#include "support/ui_screen.h"

namespace ovira::client {
namespace {

// The interface, game and a real renderer (offscreen) for the settings step
// of a headless run.
struct SettingsRig {
    test::UiScreen screen{320, 240};
    test::UiRig rig;
    Settings settings;
    prefs::MemoryStore store;
    LaunchOptions options;
    int drawableWidth = 320;
    int drawableHeight = 240;
    int worldMapLoaded = 3;
    int textureReloadCountdown = 0;
    ChangedSettingsEnv env{rig.ui,        settings,       store,          false, rig.game,
                           options,       nullptr,        drawableWidth,  drawableHeight,
                           screen.renderer(), worldMapLoaded, textureReloadCountdown, 5};

    SettingsRig() { options.headless = true; }

    std::string apply() {
        testing::internal::CaptureStdout();
        applyChangedSettings(env);
        return testing::internal::GetCapturedStdout();
    }
};

TEST(ChangedSettingsTest, WindowSizeAppliedOnceAfterItsKeysAndNothingSavedHeadless) {
    SettingsRig r;
    ASSERT_TRUE(r.screen.ok()) << r.screen.error();
    ASSERT_TRUE(r.settings.set("Largura", 800));
    ASSERT_TRUE(r.settings.set("Altura", 600));
    r.rig.ui.pendingSettingKeys = {"Largura", "Altura"};
    r.rig.ui.volumeLevel = 7;
    const std::string out = r.apply();
    EXPECT_EQ(out, "configuracoes: Largura=800\nconfiguracoes: Altura=600\nconfiguracoes: quadro 800x600 (janela)\n");
    EXPECT_EQ(r.drawableWidth, 800);
    EXPECT_EQ(r.drawableHeight, 600);
    EXPECT_EQ(r.screen.renderer().options.width, 800);
    EXPECT_TRUE(r.rig.ui.pendingSettingKeys.empty());
    // Not persisting: neither the keys nor the volume reach the store.
    EXPECT_FALSE(r.store.getInt("Largura").has_value());
    EXPECT_FALSE(r.store.getInt("VolumeLevel").has_value());
}

// The same change on a preferences file: a headless run leaves the file as
// it was, byte for byte; a persisting run writes the keys and the volume.
TEST(ChangedSettingsTest, OnlyAPersistingRunWritesThePreferencesFile) {
    for (const bool persist : {false, true}) {
        SettingsRig r;
        ASSERT_TRUE(r.screen.ok()) << r.screen.error();
        test::TempDir dir;
        const std::string before = "Largura=1024\r\nAltura=768\r\n";
        const std::filesystem::path file = dir.write("ovira-config.ini", before);
        prefs::IniStore ini(file.string());
        ChangedSettingsEnv env{r.rig.ui,       r.settings,         ini,           persist,           r.rig.game,
                               r.options,      nullptr,            r.drawableWidth, r.drawableHeight, r.screen.renderer(),
                               r.worldMapLoaded, r.textureReloadCountdown, 5};
        ASSERT_TRUE(r.settings.set("Largura", 800));
        ASSERT_TRUE(r.settings.set("Altura", 600));
        r.rig.ui.pendingSettingKeys = {"Largura", "Altura"};
        r.rig.ui.volumeLevel = 7;
        testing::internal::CaptureStdout();
        applyChangedSettings(env);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "configuracoes: Largura=800\nconfiguracoes: Altura=600\nconfiguracoes: quadro 800x600 (janela)\n");
        if (!persist) {
            EXPECT_EQ(test::readFile(file), before);
        } else {
            EXPECT_EQ(ini.getInt("Largura"), std::optional<int32_t>(800));
            EXPECT_EQ(ini.getInt("Altura"), std::optional<int32_t>(600));
            EXPECT_EQ(ini.getInt("VolumeLevel"), std::optional<int32_t>(7));
        }
    }
}

TEST(ChangedSettingsTest, GroupsTakeTheirNewValues) {
    SettingsRig r;
    ASSERT_TRUE(r.screen.ok()) << r.screen.error();
    r.settings.set("FrameRate", 30);
    r.settings.set("VSync", 0);
    r.settings.set("Sombras", 0);
    r.settings.set("Interface", 0);
    r.rig.ui.gothicInterface = true;
    r.rig.ui.pendingSettingKeys = {"FrameRate", "VSync", "Sombras", "Texturas", "Interface", "#volume"};
    const std::string out = r.apply();
    EXPECT_EQ(r.rig.ui.frameRate, 30);
    EXPECT_FALSE(r.rig.ui.vsyncOn);
    EXPECT_TRUE(r.options.noShadow);
    EXPECT_FALSE(r.screen.renderer().options.planarShadows);
    EXPECT_EQ(r.worldMapLoaded, -1);  // the world is handed over again
    EXPECT_EQ(r.textureReloadCountdown, 2);
    EXPECT_EQ(r.rig.ui.panelNotice, "Carregando texturas...");
    EXPECT_FALSE(r.rig.ui.gothicInterface);
    // Pseudo-keys choose a group but are never printed.
    EXPECT_EQ(out.find("volume"), std::string::npos) << out;
}

// An improved glow switched on in the panel but not drawn is said in the
// panel with what is really the case: the glow table of the tables folder,
// read by the program's own reader, missing or wrong at a line; the trail,
// which needs it, goes with it. A sound table says nothing.
TEST(ChangedSettingsTest, AnImprovedGlowThatCannotShowSaysWhy) {
    struct Case {
        const char* what;
        const char* table;  // brilho_armas.txt; nullptr: none
        bool trail;
        std::string notice;  // with the tables folder's path for "%s"
    };
    const std::string keep = "): fica o brilho embutido";
    const Case cases[] = {
        {"no file", nullptr, false,
         "Brilho melhorado indispon\xC3\xADvel (brilho_armas.txt ausente: %s/brilho_armas.txt" + keep},
        {"no file, trail asked", nullptr, true,
         "Brilho melhorado indispon\xC3\xADvel (brilho_armas.txt ausente: %s/brilho_armas.txt" + keep +
             ", sem rastro do golpe"},
        {"a bad line", "anel_set\t9\n2\t90,150,255\n", false,
         "Brilho melhorado indispon\xC3\xADvel (brilho_armas.txt linha 2: "},
        {"a sound table", "anel_set\t9\n2\t90,150,255\t200,230,255\t0.25\t0.8\t0.4\t0\n", true, ""},
    };
    for (const Case& c : cases) {
        SettingsRig r;
        ASSERT_TRUE(r.screen.ok()) << r.screen.error();
        test::TempDir tables;
        if (c.table) tables.write("brilho_armas.txt", c.table);
        r.options.tables = tables.path().string();
        GraphicsCaps caps;
        gfx::Assets roots("", [](const std::string&) { return std::string(); });
        GraphicsSeams seams;
        wireGlowTableHooks(seams, r.screen.renderer());
        GraphicsHooks graphics(r.settings, r.screen.renderer(), caps, r.options, roots, {}, seams);
        wireWeaponTrailHooks(seams, r.rig.game, r.screen.renderer());
        r.env.graphics = &graphics;
        ASSERT_TRUE(r.settings.set("BrilhoArmas", 1));
        ASSERT_TRUE(r.settings.set("RastroArma", c.trail ? 1 : 0));
        r.rig.ui.pendingSettingKeys = {"BrilhoArmas", "RastroArma"};
        testing::internal::CaptureStderr();
        r.apply();
        testing::internal::GetCapturedStderr();
        std::string notice = c.notice;
        if (const size_t at = notice.find("%s"); at != std::string::npos) notice.replace(at, 2, r.options.tables);
        if (notice.empty()) {
            EXPECT_EQ(r.rig.ui.panelNotice, "") << c.what;
            EXPECT_TRUE(r.screen.renderer().weaponGlowMode) << c.what;
            EXPECT_EQ(r.rig.game.smoothTrails, c.trail) << c.what;
        } else {
            EXPECT_EQ(r.rig.ui.panelNotice.substr(0, notice.size()), notice) << c.what << "\n" << r.rig.ui.panelNotice;
            EXPECT_FALSE(r.screen.renderer().weaponGlowMode) << c.what;
            EXPECT_FALSE(r.rig.game.smoothTrails) << c.what;
        }
    }
}

TEST(ChangedSettingsTest, GraphicsGroupsReachTheRendererAndTheGame) {
    SettingsRig r;
    ASSERT_TRUE(r.screen.ok()) << r.screen.error();
    GraphicsCaps caps;
    caps.reason = "sem OpenGL 4.3";
    gfx::Assets roots("", [](const std::string&) { return std::string(); });
    GraphicsSeams seams;  // a glow table that reads and has rows
    seams.readGlowTable = [](const std::string&, std::string*) { return true; };
    seams.installGlowTable = [] { return true; };
    GraphicsHooks graphics(r.settings, r.screen.renderer(), caps, r.options, roots, {}, seams);
    r.env.graphics = &graphics;
    ASSERT_TRUE(r.settings.set("Bloom", 1));
    ASSERT_TRUE(r.settings.set("RayTracing", 1));
    ASSERT_TRUE(r.settings.set("BrilhoArmas", 1));
    ASSERT_TRUE(r.settings.set("ToqueNomesChao", 1));
    r.rig.ui.pendingSettingKeys = {"Bloom", "RayTracing", "BrilhoArmas", "ToqueNomesChao"};
    const std::string out = r.apply();
    EXPECT_TRUE(graphics.postFx.bloom);
    EXPECT_NE(out.find("gl: pos-processo: bloom="), std::string::npos) << out;
    EXPECT_EQ(r.rig.ui.panelNotice, "Ray tracing indispon\xC3\xADvel nesta placa (sem OpenGL 4.3)");
    EXPECT_EQ(r.rig.ui.caps.reason, "sem OpenGL 4.3");
    EXPECT_TRUE(r.screen.renderer().weaponGlowMode);
    EXPECT_TRUE(r.rig.game.groundNameLabels);
}

// After the reload the footer names the texture quality as the panel's own
// row shows it, accents and capitals included.
TEST(ChangedSettingsTest, TheReloadNoticeNamesTheQualityAsTheRowShowsIt) {
    const std::pair<int, const char*> cases[] = {
        {0, "Texturas: Baixa"}, {1, "Texturas: M\xC3\xA9" "dia"}, {2, "Texturas: Alta"}};
    for (const auto& [value, notice] : cases) {
        Settings settings;
        ASSERT_TRUE(settings.set("Texturas", value));
        EXPECT_EQ(textureReloadNotice(settings), notice);
    }
}

TEST(ChangedSettingsTest, ThePanelSwitchesRayTracingOnAndOff) {
    SettingsRig r;
    ASSERT_TRUE(r.screen.ok()) << r.screen.error();
    GraphicsCaps caps;
    caps.rayTracingAvailable = true;
    gfx::Assets roots("", [](const std::string&) { return std::string(); });
    GraphicsSeams seams;
    GraphicsHooks graphics(r.settings, r.screen.renderer(), caps, r.options, roots, {}, seams);
    r.env.graphics = &graphics;
    struct Step {
        const char* key;
        int value;
        bool tracing;
        std::string notice;
    } steps[] = {
        {"RayTracing", 1, true, "Ray tracing ligado"},
        {"RtForca", 40, true, "Ray tracing ligado"},
        {"RayTracing", 0, false, "Ray tracing desligado"},
    };
    for (const Step& step : steps) {
        ASSERT_TRUE(r.settings.set(step.key, step.value));
        r.rig.ui.pendingSettingKeys = {step.key};
        r.apply();
        EXPECT_EQ(r.screen.renderer().rayTracer != nullptr, step.tracing) << step.key;
        EXPECT_EQ(r.rig.ui.panelNotice, step.notice);
    }
}

TEST(ChangedSettingsTest, PersistingSavesKeysAndVolume) {
    SettingsRig r;
    ASSERT_TRUE(r.screen.ok()) << r.screen.error();
    r.env.persist = true;
    r.settings.set("FrameRate", 120);
    r.rig.ui.pendingSettingKeys = {"FrameRate"};
    r.rig.ui.volumeLevel = 2;
    r.apply();
    EXPECT_EQ(r.store.getInt("FrameRate"), std::optional<int32_t>(120));
    EXPECT_EQ(r.store.getInt("VolumeLevel"), std::optional<int32_t>(2));
}

// A preset chosen in the panel is saved with all five of its keys, also
// those whose value this run's command line already gave (unchanged in
// memory, so the panel does not report them); the command line's own values
// are still never saved.
TEST(ChangedSettingsTest, AChosenPresetIsSavedWithAllItsKeys) {
    const std::vector<std::string> keys = {"Qualidade", "BrilhoQualidade", "BrilhoOutros", "Grama", "Sombras",
                                           "Texturas"};
    struct Case {
        const char* name;
        std::vector<int32_t> stored;  // in the order of keys
        bool noGrass;
        bool noShadow;
        const char* texturas;
        std::vector<int> steps;  // notches of the "Qualidade" row
        std::vector<int32_t> saved;
    };
    const Case cases[] = {
        {"alta to baixa through personalizada, grass and textures from the command line",
         {2, 2, 1, 1, 1, 2}, true, false, "baixa", {1, 1}, {0, 0, 0, 0, 0, 0}},
        {"media to baixa, shadows from the command line", {1, 1, 0, 1, 1, 1}, false, true, "", {-1},
         {0, 0, 0, 0, 0, 0}},
        {"baixa to media, textures from the command line", {0, 0, 0, 0, 0, 0}, false, false, "media", {1},
         {1, 1, 0, 1, 1, 1}},
        {"alta to media, no command line", {2, 2, 1, 1, 1, 2}, false, false, "", {-1}, {1, 1, 0, 1, 1, 1}},
        // No preset chosen: the command line's values stay out of the store.
        {"alta to personalizada", {2, 2, 1, 1, 1, 2}, true, true, "baixa", {1}, {3, 2, 1, 1, 1, 2}},
    };
    for (const Case& c : cases) {
        SettingsRig r;
        ASSERT_TRUE(r.screen.ok()) << r.screen.error();
        r.env.persist = true;
        for (size_t i = 0; i < keys.size(); ++i) r.store.setInt(keys[i], c.stored[i]);
        loadSettings(r.store, r.settings);
        LaunchOptions line;
        line.grassGiven = c.noGrass;
        line.grass = !c.noGrass;
        line.shadowGiven = c.noShadow;
        line.noShadow = c.noShadow;
        line.texturas = c.texturas;
        applyCommandLineAppearance(line, r.settings, nullptr);
        SettingsRow row;
        row.key = "Qualidade";
        PanelValues values;
        for (const int step : c.steps) {
            r.rig.ui.pendingSettingKeys = stepSettingsRow(row, r.settings, step, values);
            r.apply();
        }
        for (size_t i = 0; i < keys.size(); ++i) {
            EXPECT_EQ(r.store.getInt(keys[i]), std::optional<int32_t>(c.saved[i])) << c.name << ": " << keys[i];
        }
    }
}

TEST(ChangedSettingsTest, ControllerDefaultsComeBackAsChangedKeys) {
    SettingsRig r;
    ASSERT_TRUE(r.screen.ok()) << r.screen.error();
    const std::string keyA = controllerBindingKey(0);
    ASSERT_TRUE(r.settings.set(keyA, 9));
    r.rig.ui.pendingPanelAction = "#padrao-controle";
    const std::string out = r.apply();
    EXPECT_TRUE(r.rig.ui.pendingPanelAction.empty());
    EXPECT_EQ(r.rig.ui.panelNotice, "Bot\xC3\xB5" "es do controle no padr\xC3\xA3o");
    // The restored key is saved and printed in the same step.
    EXPECT_TRUE(r.rig.ui.pendingSettingKeys.empty());
    EXPECT_EQ(r.settings.get(keyA), 1);
    EXPECT_EQ(out, "configuracoes: " + keyA + "=contexto\n");
}

TEST(ChangedSettingsTest, InterfaceScaleFromUiScale) {
    struct Case {
        int percent;
        double scale;
    } cases[] = {{300, 3.0}, {301, 1.0}, {50, 0.5}, {49, 1.0}, {125, 1.25}, {0, 1.0}, {-100, 1.0}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(uiScaleOf(c.percent), c.scale) << c.percent;
}

// A hunt change saves every line whose value the store does not hold: one
// it holds already is not written again, one it lacks or holds otherwise
// (a refused hand edit among them) is; the touch layout is placed again
// only when one of its three values changed. Nothing is written, or said,
// by a run that does not persist.
TEST(ChangedSettingsTest, AHuntChangeSavesEveryLineTheStoreDoesNotHold) {
    struct Case {
        const char* what;
        bool storeHoldsAll;  // every line of the defaults, before the one below
        const char* range;   // a "CacaAlcance" put in the store; null: none
        int slot, value;     // the panel value changed; slot -1: none
        bool persist;
        int written, placed;
        const char* rangeAfter;
    };
    const Case cases[] = {
        {"the same values", true, nullptr, -1, 0, true, 0, 0, "6"},
        {"one change", true, nullptr, 0, 1, true, 1, 0, "6"},
        {"a refused range replaced", true, "9", 0, 1, true, 2, 0, "6"},
        {"an empty store", false, nullptr, 0, 1, true, 31, 0, "6"},
        {"the joystick", true, nullptr, 11, 1, true, 1, 1, "6"},
        {"not persisting", true, "9", 12, 50, false, 0, 1, "9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prefs::MemoryStore store;
        HuntConfig hunt;
        if (c.storeHoldsAll) saveHuntSettings(store, formatHuntConfig(hunt));
        if (c.range) store.setString("CacaAlcance", c.range);
        HuntPanelValues values = huntPanelValuesFromConfig(hunt, hunt.joystick, hunt.toqueOpacidade);
        if (c.slot >= 0) values[static_cast<size_t>(c.slot)] = c.value;
        int placed = 0;
        testing::internal::CaptureStdout();
        const int written = applyHuntPanelValues(values, hunt, store, c.persist, [&placed] { ++placed; });
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(placed, c.placed);
        EXPECT_EQ(store.getString("CacaAlcance"), std::optional<std::string>(c.rangeAfter));
        EXPECT_EQ(out.find(std::to_string(c.written) + " chave(s) da ca") != std::string::npos, c.written > 0) << out;
        EXPECT_EQ(huntPanelValuesFromConfig(hunt, hunt.joystick, hunt.toqueOpacidade), values);
    }
}

// The scale, controller and hunt groups reach their doors once each (the
// placement the scale's door makes is the touch shell's test); the "#caca"
// command opens the hunt panel only in touch mode.
TEST(ChangedSettingsTest, TouchControllerAndHuntGroups) {
    for (const bool touch : {false, true}) {
        SettingsRig r;
        ASSERT_TRUE(r.screen.ok()) << r.screen.error();
        r.env.persist = true;
        r.env.touchMode = touch;
        HuntConfig hunt;
        r.env.hunt = &hunt;
        saveHuntSettings(r.store, formatHuntConfig(hunt));  // the store holds every hunt line
        int panels = 0, layouts = 0, reloads = 0;
        r.env.openHuntPanel = [&] { ++panels; };
        r.env.placeTouchLayout = [&](int w, int h) {
            ++layouts;
            EXPECT_EQ(w, 320);
            EXPECT_EQ(h, 240);
        };
        r.env.reloadControllerBindings = [&] { ++reloads; };
        r.rig.ui.huntValues = huntPanelValuesFromConfig(hunt, 0, 100);
        r.rig.ui.huntValues[3] = 7;  // the range's slot, as the hunt tab sets it
        ASSERT_TRUE(r.settings.set("EscalaUi", 150));
        r.rig.ui.pendingPanelAction = "#caca";
        r.rig.ui.pendingSettingKeys = {"EscalaUi", "ToqueMira", controllerBindingKey(2), "#caca:alcance"};
        const std::string out = r.apply();
        EXPECT_EQ(panels, touch ? 1 : 0);
        EXPECT_EQ(layouts, 1);  // two keys of the group, one layout
        EXPECT_EQ(reloads, 1);
        EXPECT_EQ(hunt.alcance, 7);
        EXPECT_NE(out.find("configuracoes: 1 chave(s) da ca\xC3\xA7" "a gravadas\n"), std::string::npos) << out;
        // The same values again change no line: nothing saved, nothing said.
        r.rig.ui.pendingSettingKeys = {"#caca:alcance"};
        EXPECT_EQ(r.apply(), "");
    }
}

}  // namespace
}  // namespace ovira::client
