/*
 * Runs the step that applies changed settings against a real offscreen renderer and an in-memory
 * store. Each test names the changed keys, or a panel action, in the interface's pending fields,
 * calls apply() once, then checks the interface, options, renderer, store and printed text. A
 * key's group runs because the key is listed, so a value set without listing its key is no
 * request.
 */
#include "app/ajustes_mudados.h"

#include <gtest/gtest.h>

#include <string>

#include "app/opcoes.h"
#include "config/configuracoes.h"
#include "config/preferencias.h"
#include "input/controle_botoes.h"
#include "support/interface_teste.h"
#include "support/tela_teste.h"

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
    // Declared last because it refers to the members above, which must be constructed first; this
    // is also how apply() changes drawableWidth and the others. The false is persist, so a test
    // that wants saving sets env.persist before apply().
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
    // A volume worth saving, so that its absence from the store below shows that persist held it
    // back.
    r.rig.ui.volumeLevel = 7;
    const std::string out = r.apply();
    // Keys are printed in list order, then the frame size once, although both keys ask for it.
    EXPECT_EQ(out, "configuracoes: Largura=800\nconfiguracoes: Altura=600\nconfiguracoes: quadro 800x600 (janela)\n");
    EXPECT_EQ(r.drawableWidth, 800);
    EXPECT_EQ(r.drawableHeight, 600);
    EXPECT_EQ(r.screen.renderer().options.width, 800);
    EXPECT_TRUE(r.rig.ui.pendingSettingKeys.empty());
    // Not persisting: neither the keys nor the volume reach the store.
    EXPECT_FALSE(r.store.getInt("Largura").has_value());
    EXPECT_FALSE(r.store.getInt("VolumeLevel").has_value());
}

TEST(ChangedSettingsTest, GroupsTakeTheirNewValues) {
    SettingsRig r;
    ASSERT_TRUE(r.screen.ok()) << r.screen.error();
    r.settings.set("FrameRate", 30);
    r.settings.set("VSync", 0);
    r.settings.set("Sombras", 0);
    r.settings.set("Interface", 0);
    r.rig.ui.gothicInterface = true;
    // "Texturas" is listed without a new value: the key alone starts the texture reload, with its
    // countdown going from 0 to 2.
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

TEST(ChangedSettingsTest, PersistingSavesKeysAndVolume) {
    SettingsRig r;
    ASSERT_TRUE(r.screen.ok()) << r.screen.error();
    r.env.persist = true;
    r.settings.set("FrameRate", 120);
    r.rig.ui.pendingSettingKeys = {"FrameRate"};
    // No volume key is pending here, yet the volume is saved along with the frame rate.
    r.rig.ui.volumeLevel = 2;
    r.apply();
    EXPECT_EQ(r.store.getInt("FrameRate"), std::optional<int32_t>(120));
    EXPECT_EQ(r.store.getInt("VolumeLevel"), std::optional<int32_t>(2));
}

TEST(ChangedSettingsTest, ControllerDefaultsComeBackAsChangedKeys) {
    SettingsRig r;
    ASSERT_TRUE(r.screen.ok()) << r.screen.error();
    const std::string keyA = controllerBindingKey(0);
    // Any value other than the default 1 would do; it makes this binding the one key that the
    // restore reports.
    ASSERT_TRUE(r.settings.set(keyA, 9));
    r.rig.ui.pendingPanelAction = "#padrao-controle";
    const std::string out = r.apply();
    EXPECT_TRUE(r.rig.ui.pendingPanelAction.empty());
    // The literal is split because the "e" after \xB5 would otherwise be read as another hex
    // digit.
    EXPECT_EQ(r.rig.ui.panelNotice, "Bot\xC3\xB5" "es do controle no padr\xC3\xA3o");
    // The restored key is saved and printed in the same step.
    EXPECT_TRUE(r.rig.ui.pendingSettingKeys.empty());
    EXPECT_EQ(r.settings.get(keyA), 1);
    EXPECT_EQ(out, "configuracoes: " + keyA + "=contexto\n");
}

}  // namespace
}  // namespace ovira::client
