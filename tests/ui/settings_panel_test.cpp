// The settings panel: its tabs and rows over the real settings table, the
// steps and sliders that change them, its pixel layout and its pointer
// input, and the window that draws it over the game menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "config/settings.h"
#include "support/ui_rig.h"
#include "ui/settings/settings_panel_layout.h"
#include "ui/settings/settings_panel_model.h"
#include "ui/ui.h"

namespace {

using namespace ovira::client;
using ovira::ConnState;
using ovira::test::UiRig;
using Keys = std::vector<std::string>;

SettingsRow rowOf(int tab, const std::string& key, const SettingsPanelEnv& env = {}) {
    Settings settings;
    for (const SettingsRow& row : buildSettingsRows(tab, env, settings, PanelValues{})) {
        if (row.key == key) return row;
    }
    ADD_FAILURE() << "no row " << key << " in tab " << tab;
    return {};
}

TEST(SettingsPanelModel, TabsFollowTouch) {
    SettingsPanelEnv env;
    std::vector<int> tabs = settingsTabs(env);
    ASSERT_EQ(tabs.size(), 10u);
    EXPECT_EQ(settingsTabName(tabs[8]), "Controle");
    env.touchControls = true;
    tabs = settingsTabs(env);
    ASSERT_EQ(tabs.size(), 11u);
    EXPECT_EQ(settingsTabName(tabs[8]), "Toque");
    EXPECT_EQ(settingsTabName(11), "");
    // The scripted screens name a tab without accents, in any case.
    EXPECT_EQ(settingsTabIndexNamed(env, "video"), 1);
    EXPECT_EQ(settingsTabIndexNamed(env, "Graficos"), 2);
    EXPECT_EQ(settingsTabIndexNamed(env, "caca"), 7);
    EXPECT_EQ(settingsTabIndexNamed(env, "botoes"), 10);
    EXPECT_EQ(settingsTabIndexNamed(env, "nada"), -1);
}

TEST(SettingsPanelModel, StepsOfChoicesWrapBothWays) {
    struct Case {
        int tab;
        const char* key;
        int from;
        int direction;
        int to;
        const char* shown;
    };
    const Case cases[] = {
        {5, "Interface", 1, 1, 0, "Cl\xC3\xA1ssica"},
        {5, "Interface", 0, -1, 1, "G\xC3\xB3tica"},
        {7, "TeclaCaca", 6, 1, 0, "Home"},
        {7, "TeclaCaca", 0, -1, 6, "Nenhuma"},
        {1, "FrameRate", 144, 1, 0, "Sem limite"},
        {1, "FrameRate", 0, 1, 30, "30"},
        {1, "FrameRate", 30, -1, 0, "Sem limite"},
        {1, "FrameRate", 75, 1, 30, "30"},
        {1, "FrameRate", 75, -1, 30, "30"},
        {2, "Texturas", 2, 1, 0, "Baixa"},
        {2, "Texturas", 0, -1, 2, "Alta"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " from " + std::to_string(c.from));
        Settings settings;
        ASSERT_TRUE(settings.set(c.key, c.from));
        PanelValues values;
        const SettingsRow row = rowOf(c.tab, c.key);
        EXPECT_EQ(row.kind(), RowKind::Choice);
        const Keys changed = stepSettingsRow(row, settings, c.direction, values);
        ASSERT_FALSE(changed.empty());
        EXPECT_EQ(changed[0], c.key);
        EXPECT_EQ(settings.get(c.key), c.to);
        EXPECT_EQ(settingValueText(row, settings, values), c.shown);
    }
}

TEST(SettingsPanelModel, ResolutionStepsThroughThePresetsAndWraps) {
    struct Case {
        int width, height, direction, toWidth, toHeight;
    };
    const Case cases[] = {
        {640, 480, -1, 3840, 2160}, {3840, 2160, 1, 640, 480}, {640, 480, 1, 800, 600},
        {1300, 800, 1, 1280, 1024}, {1300, 800, -1, 1280, 720},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " + std::to_string(c.direction));
        Settings settings;
        settings.set("Largura", c.width);
        settings.set("Altura", c.height);
        PanelValues values;
        const SettingsRow row = rowOf(1, "#resolucao");
        EXPECT_EQ(stepSettingsRow(row, settings, c.direction, values), (Keys{"Largura", "Altura"}));
        EXPECT_EQ(settings.get("Largura"), c.toWidth);
        EXPECT_EQ(settings.get("Altura"), c.toHeight);
        EXPECT_EQ(settingValueText(row, settings, values),
                  std::to_string(c.toWidth) + " x " + std::to_string(c.toHeight));
    }
}

TEST(SettingsPanelModel, PanelValuesAndNumbers) {
    Settings settings;
    PanelValues values;
    // The flags flip whichever way they are stepped.
    const SettingsRow attack = rowOf(0, "#auto-ataque");
    EXPECT_EQ(stepSettingsRow(attack, settings, -1, values), Keys{"#auto-ataque"});
    EXPECT_TRUE(values.autoAttack);
    EXPECT_EQ(settingValueText(attack, settings, values), "Ligado");
    // The effect limit stops at its ends and shows 5 + 2 x level.
    const SettingsRow limit = rowOf(0, "#limitacao");
    values.effectLimit = 4;
    EXPECT_TRUE(stepSettingsRow(limit, settings, 1, values).empty());
    EXPECT_EQ(settingValueText(limit, settings, values), "13");
    values.effectLimit = 7;
    EXPECT_EQ(settingValueText(limit, settings, values), "13");
    values.effectLimit = -1;
    EXPECT_EQ(settingValueText(limit, settings, values), "5");
    // A slider snaps to its step.
    SettingsRow bloom = rowOf(3, "BloomIntensidade");
    bloom.enabled = true;
    EXPECT_EQ(setSliderValue(bloom, settings, 130, values), Keys{"BloomIntensidade"});
    EXPECT_EQ(settings.get("BloomIntensidade"), 125);
    setSliderValue(bloom, settings, 138, values);
    EXPECT_EQ(settings.get("BloomIntensidade"), 150);
    EXPECT_EQ(settingValueText(bloom, settings, values), "1,50");
    // A range that allows 0 leaves it past its top and comes back below.
    SettingsRow scale;
    scale.key = "EscalaUi";
    scale.step = 25;
    settings.set("EscalaUi", 300);
    stepSettingsRow(scale, settings, 1, values);
    EXPECT_EQ(settingValueText(scale, settings, values), "Autom\xC3\xA1tico");
    stepSettingsRow(scale, settings, -1, values);
    EXPECT_EQ(settings.get("EscalaUi"), 300);
    // The preset reports its own key only when it becomes "custom".
    const SettingsRow quality = rowOf(2, "Qualidade");
    settings.set("Qualidade", 2);
    EXPECT_EQ(stepSettingsRow(quality, settings, 1, values), Keys{"Qualidade"});
    EXPECT_EQ(settingValueText(quality, settings, values), "Personalizada");
}

// Each of the game tab's three switches steps its own value and no other,
// and its row reads that value.
TEST(SettingsPanelModel, EachSwitchRowStepsItsOwnValue) {
    struct Case {
        const char* key;
        bool PanelValues::*flag;
    };
    const Case cases[] = {
        {"#auto-ataque", &PanelValues::autoAttack},
        {"#sussurro", &PanelValues::whisperSound},
        {"#ajuda", &PanelValues::helpBar},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Settings settings;
        PanelValues values;
        const PanelValues before = values;
        const SettingsRow row = rowOf(0, c.key);
        EXPECT_EQ(row.kind(), RowKind::Toggle);
        EXPECT_EQ(stepSettingsRow(row, settings, 1, values), Keys{c.key});
        PanelValues expected = before;
        expected.*c.flag = !(before.*c.flag);
        EXPECT_EQ(values, expected);
        EXPECT_EQ(settingsRowOn(row, settings, values), values.*c.flag);
        EXPECT_EQ(settingValueText(row, settings, values), values.*c.flag ? "Ligado" : "Desligado");
        stepSettingsRow(row, settings, -1, values);
        EXPECT_EQ(values, before);
        EXPECT_EQ(settingsRowOn(row, settings, values), before.*c.flag);
    }
}

// The antialiasing row steps only through the sample counts the card
// offers: past the largest it goes round to "Desligado".
TEST(SettingsPanelModel, AntialiasingStopsAtTheCardsSamples) {
    struct Case {
        int maxSamples, from, direction, to;
    };
    const Case cases[] = {
        {4, 2, 1, 4}, {4, 4, 1, 0}, {4, 0, -1, 4}, {4, 8, 1, 0}, {4, 8, -1, 4},
        {8, 4, 1, 8}, {8, 0, -1, 8}, {2, 2, 1, 0}, {2, 0, -1, 2},
    };
    for (const Case& c : cases) {
        SettingsPanelEnv env;
        env.maxAaSamples = c.maxSamples;
        Settings settings;
        PanelValues values;
        ASSERT_TRUE(settings.set("Antiserrilhado", c.from));
        const SettingsRow aa = rowOf(2, "Antiserrilhado", env);
        stepSettingsRow(aa, settings, c.direction, values);
        EXPECT_EQ(settings.get("Antiserrilhado"), c.to) << "card " << c.maxSamples << " from " << c.from << " by "
                                                        << c.direction;
    }
}

TEST(SettingsPanelModel, DisabledRowsSayWhyAndChangeNothing) {
    SettingsPanelEnv env;
    env.maxAaSamples = 1;
    Settings settings;
    PanelValues values;
    const SettingsRow aa = rowOf(2, "Antiserrilhado", env);
    EXPECT_FALSE(aa.enabled);
    EXPECT_TRUE(stepSettingsRow(aa, settings, 1, values).empty());
    EXPECT_TRUE(setSliderValue(aa, settings, 8, values).empty());
    EXPECT_EQ(settingValueText(aa, settings, values), "indispon\xC3\xADvel nesta placa");
    // Without the improved glow its sub-rows wait for it.
    settings.set("BrilhoArmas", 0);
    const std::vector<SettingsRow> effects = buildSettingsRows(3, env, settings, values);
    ASSERT_GE(effects.size(), 2u);
    EXPECT_TRUE(effects[1].isSubRow);
    EXPECT_EQ(effects[1].disabledReason, "s\xC3\xB3 com o melhorado");
    // The last failure of ray tracing is a row of its own.
    env.rtAvailable = true;
    env.rtFailure = "sem mem\xC3\xB3ria";
    const std::vector<SettingsRow> rt = buildSettingsRows(4, env, settings, values);
    EXPECT_EQ(rt.back().key, "#queda-rt");
    EXPECT_EQ(rt.back().disabledReason, "desligado: sem mem\xC3\xB3ria");
}

TEST(SettingsPanelModel, TheHuntTabListsTheHuntRowsButTheTouchOnes) {
    Settings settings;
    PanelValues values;  // every slot 0: the potion and collecting are off
    SettingsPanelEnv env;
    std::vector<std::string> keys;
    for (const SettingsRow& row : buildSettingsRows(7, env, settings, values)) keys.push_back(row.key);
    const Keys expected = {"TeclaCaca", "#caca:AutoPocao", "#caca:AutoPocaoHP", "#caca:AutoPocaoMP",
                           "#caca:Alcance", "#caca:VoltarInicio", "#caca:Coleta", "#caca:ColetaTudo",
                           "#caca:ColetaZen", "#caca:ColetaJoias", "#caca:ColetaExcelentes", "#caca:ColetaAncient",
                           "#caca:SkillBasica", "#caca:Skill1", "#caca:Skill1Condicao", "#caca:Skill1Minimo",
                           "#caca:Skill1Atraso", "#caca:Skill2", "#caca:Skill2Condicao", "#caca:Skill2Minimo",
                           "#caca:Skill2Atraso", "#caca:Buff1", "#caca:Buff2", "#caca:BuffIntervalo"};
    EXPECT_EQ(keys, expected);
    env.touchDevice = true;
    EXPECT_EQ(buildSettingsRows(7, env, settings, values).front().key, "#caca:AutoPocao");

    // A sub-row waits for its parent and says so; with the parent on it works.
    const std::vector<SettingsRow> off = buildSettingsRows(7, {}, settings, values);
    EXPECT_TRUE(off[2].isSubRow);
    EXPECT_FALSE(off[2].enabled);
    EXPECT_EQ(settingValueText(off[2], settings, values), "s\xC3\xB3 com Po\xC3\xA7\xC3\xA3o autom\xC3\xA1tica");
    EXPECT_TRUE(stepSettingsRow(off[2], settings, 1, values).empty());
    EXPECT_EQ(stepSettingsRow(off[1], settings, -1, values), Keys{"#caca:AutoPocao"});
    EXPECT_EQ(values.hunt[0], 1);
    const std::vector<SettingsRow> on = buildSettingsRows(7, {}, settings, values);
    EXPECT_TRUE(on[2].enabled);
    EXPECT_EQ(on[2].kind(), RowKind::Slider);
    EXPECT_EQ(on[1].kind(), RowKind::Toggle);
    EXPECT_EQ(on[12].kind(), RowKind::Choice);
}

// The rows that depend on a skill rule carry two leading blanks in the hunt
// table (the on-screen panel's indent); here the sub-row indent stands for
// them, so every label and every "só com" hint starts with its first letter.
TEST(SettingsPanelModel, HuntSubRowsAreIndentedOnceWithoutTheirLeadingBlanks) {
    Settings settings;
    PanelValues values;  // no skill rule and no potion: the sub-rows wait
    struct Case {
        const char* key;
        const char* label;
        bool subRow;
        const char* reason;
    } cases[] = {
        {"Skill1", "Skill de ativa\xC3\xA7\xC3\xA3o 1", false, ""},
        {"Skill1Condicao", "Condi\xC3\xA7\xC3\xA3o 1", true, "s\xC3\xB3 com Skill de ativa\xC3\xA7\xC3\xA3o 1"},
        {"Skill1Minimo", "Monstros m\xC3\xADnimos 1", true, "s\xC3\xB3 com Skill de ativa\xC3\xA7\xC3\xA3o 1"},
        {"Skill2Atraso", "Intervalo 2", true, "s\xC3\xB3 com Skill de ativa\xC3\xA7\xC3\xA3o 2"},
        {"AutoPocaoHP", "Beber vida abaixo de", true, "s\xC3\xB3 com Po\xC3\xA7\xC3\xA3o autom\xC3\xA1tica"},
        {"BuffIntervalo", "Buffs a cada", false, ""},
    };
    const std::vector<SettingsRow> rows = buildSettingsRows(7, {}, settings, values);
    for (const Case& c : cases) {
        const auto row = std::find_if(rows.begin(), rows.end(),
                                      [&](const SettingsRow& r) { return r.key == std::string("#caca:") + c.key; });
        ASSERT_NE(row, rows.end()) << c.key;
        EXPECT_EQ(row->label, c.label) << c.key;
        EXPECT_EQ(row->isSubRow, c.subRow) << c.key;
        EXPECT_EQ(row->disabledReason, c.reason) << c.key;
    }
}

TEST(SettingsPanelModel, HuntRowsStepClampWrapAndSnap) {
    Settings settings;
    PanelValues values;
    values.hunt[0] = 1;  // the potion on, so its two levels are live
    values.hunt[15] = 1;  // the first skill rule on key '1'
    const std::vector<SettingsRow> rows = buildSettingsRows(7, {}, settings, values);
    const auto row = [&rows](const std::string& key) {
        for (const SettingsRow& r : rows) {
            if (r.key == "#caca:" + key) return r;
        }
        ADD_FAILURE() << key;
        return SettingsRow{};
    };
    // A number row steps by its step and stops at its ends; 0 % reads "Nunca".
    const SettingsRow life = row("AutoPocaoHP");
    values.hunt[1] = 90;
    EXPECT_EQ(stepSettingsRow(life, settings, 1, values), Keys{"#caca:AutoPocaoHP"});
    EXPECT_EQ(values.hunt[1], 95);
    EXPECT_TRUE(stepSettingsRow(life, settings, 1, values).empty());
    values.hunt[1] = 0;
    EXPECT_EQ(settingValueText(life, settings, values), "Nunca");
    EXPECT_TRUE(stepSettingsRow(life, settings, -1, values).empty());
    // A slider snaps to the row's step within its range.
    EXPECT_EQ(setSliderValue(life, settings, 47, values), Keys{"#caca:AutoPocaoHP"});
    EXPECT_EQ(values.hunt[1], 45);
    EXPECT_EQ(settingValueText(life, settings, values), "45 %");
    setSliderValue(row("BuffIntervalo"), settings, 9000, values);
    EXPECT_EQ(values.hunt[25], 600);
    // A delay of 120 s set by hand beyond the row's 60: "+" leaves it,
    // "-" brings it to 60.
    const SettingsRow delay = row("Skill1Atraso");
    values.hunt[18] = 120;
    EXPECT_TRUE(stepSettingsRow(delay, settings, 1, values).empty());
    EXPECT_EQ(values.hunt[18], 120);
    EXPECT_EQ(stepSettingsRow(delay, settings, -1, values), Keys{"#caca:Skill1Atraso"});
    EXPECT_EQ(values.hunt[18], 60);
    // A list wraps one step past either end, both ways.
    struct Case {
        const char* key;
        int slot, from, direction, to;
        const char* text;
    } cases[] = {
        {"Skill1Condicao", 16, 1, 1, 0, "Monstros no alcance"},
        {"Skill1Condicao", 16, 0, -1, 1, "Monstros me atacando"},
        {"Buff1", 23, 10, 1, 0, "Nenhuma"},
        {"Buff1", 23, 0, -1, 10, "0"},
        {"SkillBasica", 14, 9, 1, 0, "Ataque normal"},
    };
    for (const Case& c : cases) {
        values.hunt[size_t(c.slot)] = c.from;
        EXPECT_EQ(stepSettingsRow(row(c.key), settings, c.direction, values), Keys{std::string("#caca:") + c.key});
        EXPECT_EQ(values.hunt[size_t(c.slot)], c.to) << c.key << " from " << c.from;
        EXPECT_EQ(settingValueText(row(c.key), settings, values), c.text) << c.key;
    }
}

TEST(SettingsPanelLayout, AtTenTwentyFourByHundredsOfPixels) {
    PanelScreen screen{1024, 768};
    const SettingsLayout l = computeSettingsLayout(screen, {"Jogo"}, std::vector<SettingsRow>(3), 0, {});
    EXPECT_FLOAT_EQ(l.scale, 1.6f);
    EXPECT_FLOAT_EQ(l.fontSize, 14);
    EXPECT_NEAR(l.fontPx, 20.533f, 0.001f);
    EXPECT_NEAR(l.minTarget, 34.133f, 0.001f);
    EXPECT_EQ(l.rowHeight, 41);
    EXPECT_EQ(l.pad, 22);
    EXPECT_EQ(l.gap, 4);
    EXPECT_EQ(l.panel.x, 41);
    EXPECT_EQ(l.panel.y, 77);
    EXPECT_EQ(l.panel.w, 942);
    EXPECT_EQ(l.panel.h, 614);
    EXPECT_NEAR(l.title.x, 71.8f, 0.001f);
    EXPECT_NEAR(l.title.w, 880.4f, 0.001f);
    EXPECT_EQ(l.title.y, 90);
    EXPECT_EQ(l.title.h, 33);
    ASSERT_EQ(l.tabs.size(), 1u);
    EXPECT_EQ(l.tabs[0].y, 127);
    EXPECT_EQ(l.close.y, 632);
    EXPECT_EQ(l.columns, 1);
    EXPECT_EQ(l.pageCount, 1);
}

TEST(SettingsPanelLayout, TabsThatDoNotFitTakeTwoLines) {
    SettingsPanelEnv env;
    env.touchControls = true;
    std::vector<std::string> names;
    for (const int id : settingsTabs(env)) names.push_back(settingsTabName(id));
    const SettingsLayout l = computeSettingsLayout(PanelScreen{640, 480}, names, {}, 0, {});
    ASSERT_EQ(l.tabs.size(), 11u);
    EXPECT_EQ(l.tabFontSize, l.fontSize);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(l.tabs[i].y, l.tabs[0].y) << i;
    for (size_t i = 6; i < 11; ++i) EXPECT_EQ(l.tabs[i].y, l.tabs[0].y + l.rowHeight + l.gap) << i;
    EXPECT_EQ(l.tabs[6].x, l.tabs[0].x);
}

TEST(SettingsPanelInput, TabsSlidersAndTheWheel) {
    Settings settings;
    SettingsPanelEnv env;
    PanelValues values;
    SettingsPanelState state{true, 0, 0};
    const PanelScreen screen{640, 480};
    SettingsLayout l = layoutSettingsPanel(state, screen, env, settings, values, {});
    const auto centre = [](const PanelRect& r) { return std::pair{r.x + r.w / 2, r.y + r.h / 2}; };

    // The current tab keeps its page; another one starts at page 0.
    auto [tx, ty] = centre(l.tabs[0]);
    EXPECT_EQ(clickSettingsPanel(state, tx, ty, screen, env, settings, values, {}).kind, PanelClickKind::None);
    std::tie(tx, ty) = centre(l.tabs[6]);  // "Som"
    EXPECT_EQ(clickSettingsPanel(state, tx, ty, screen, env, settings, values, {}).kind,
              PanelClickKind::TabChanged);
    EXPECT_EQ(state.tab, 6);

    // The volume row: its label steps it up, its bar sets it and starts a drag.
    l = layoutSettingsPanel(state, screen, env, settings, values, {});
    const RowRects volume = l.rows[2];
    ASSERT_EQ(volume.kind, RowKind::Slider);
    PanelClick click = clickSettingsPanel(state, volume.label.x + 2, volume.rect.y + 5, screen, env, settings,
                                          values, {});
    EXPECT_EQ(click.kind, PanelClickKind::ValuesChanged);
    EXPECT_EQ(values.volume, 6);
    click = clickSettingsPanel(state, volume.value.x + 1, volume.rect.y + 5, screen, env, settings, values, {});
    EXPECT_EQ(values.volume, 0);
    EXPECT_EQ(click.dragRow, 2);
    EXPECT_EQ(dragSettingsSlider(state, 2, volume.value.x + volume.value.w, screen, env, settings, values, {}),
              Keys{"#volume"});
    EXPECT_EQ(values.volume, 9);

    // The wheel on a single page changes nothing; the close button closes.
    EXPECT_FALSE(wheelSettingsPanel(state, -1, screen, env, settings, {}));
    std::tie(tx, ty) = centre(l.close);
    EXPECT_EQ(clickSettingsPanel(state, tx, ty, screen, env, settings, values, {}).kind, PanelClickKind::Close);
    EXPECT_FALSE(state.open);
}

// The game menu open in the world over these settings, and a press on its
// "Opções" (the fourth row in the world): whether the press was taken.
bool pressMenuOptions(UiRig& rig, Settings& settings) {
    rig.atState(ConnState::InWorld);
    rig.ui.settings = &settings;
    rig.ui.menuState = 110;
    rig.frame();
    return rig.press(320, 160);
}

// The game menu's options entry opens the panel over the world; a press on
// a row changes the setting and queues it for the shell, and a pseudo key
// goes into the game at once.
// The panel's record takes what the shell found the card can do: the
// post effects, the most samples, and why ray tracing cannot run.
TEST(SettingsWindow, ThePanelsRecordTakesTheCardsCapacities) {
    UiRig rig;
    rig.ui.caps.rayTracingAvailable = false;
    rig.ui.caps.reason = "sem OpenGL 4.3";
    rig.ui.caps.postProcessingAvailable = false;
    rig.ui.caps.maxAntialiasSamples = 4;
    const SettingsPanelEnv env = rig.ui.panelEnv();
    EXPECT_FALSE(env.rtAvailable);
    EXPECT_EQ(env.rtUnavailableReason, "sem OpenGL 4.3");
    EXPECT_FALSE(env.postFxAvailable);
    EXPECT_EQ(env.maxAaSamples, 4);
}

TEST(SettingsWindow, OpensFromTheMenuAndQueuesWhatAClickChanged) {
    UiRig rig(ovira::test::UiFont::Default);
    Settings settings;
    EXPECT_TRUE(pressMenuOptions(rig, settings));
    rig.release();
    EXPECT_EQ(rig.ui.menuState, Ui::kSettingsPanelMenu);
    rig.frame();
    // The whole screen is the panel's.
    ASSERT_FALSE(rig.ui.frameLife.windowRects.empty());
    EXPECT_EQ(rig.ui.frameLife.windowRects.back().width, 640);

    SettingsLayout l = layoutSettingsPanel(rig.ui.settingsPanel, rig.ui.panelScreen(), rig.ui.panelEnv(), settings,
                                           rig.ui.panelValues(), rig.ui.measurePanelText());
    EXPECT_TRUE(rig.press(static_cast<int>(l.rows[0].rect.x + 5), static_cast<int>(l.rows[0].rect.y + 5)));
    rig.release();
    EXPECT_TRUE(rig.game.autoAttack);
    EXPECT_EQ(rig.ui.pendingSettingKeys, Keys{"#auto-ataque"});

    rig.ui.settingsPanel.tab = 5;  // "Interface"
    rig.frame();
    l = layoutSettingsPanel(rig.ui.settingsPanel, rig.ui.panelScreen(), rig.ui.panelEnv(), settings,
                            rig.ui.panelValues(), rig.ui.measurePanelText());
    const PanelRect next = l.rows[0].next;
    const int before = settings.get("Interface");
    EXPECT_TRUE(rig.press(static_cast<int>(next.x + next.w / 2), static_cast<int>(next.y + next.h / 2)));
    rig.release();
    EXPECT_NE(settings.get("Interface"), before);
    EXPECT_EQ(rig.ui.pendingSettingKeys.back(), "Interface");

    // Escape closes the panel and goes back to the world.
    rig.ui.keyPress(ovira::client::UiKey::Escape);
    EXPECT_EQ(rig.ui.menuState, 0);
    EXPECT_FALSE(rig.ui.settingsPanel.open);
}

// The touch tab's "Caça automática e controles" opens the hunt panel over
// the world; on the character list (the panel cannot stand there) the row
// says why and a press on it asks for nothing.
TEST(SettingsWindow, TheTouchHuntPanelRowOpensInTheWorldOnly) {
    for (const ConnState state : {ConnState::CharList, ConnState::InWorld}) {
        const bool inWorld = state == ConnState::InWorld;
        UiRig rig(ovira::test::UiFont::Default);
        Settings settings;
        rig.atState(state);
        rig.ui.settings = &settings;
        rig.ui.caps.touchControls = true;
        rig.ui.openSettingsPanel();
        rig.ui.settingsPanel.tab = settingsTabIndexNamed(rig.ui.panelEnv(), "toque");
        rig.frame();
        const SettingsLayout l = layoutSettingsPanel(rig.ui.settingsPanel, rig.ui.panelScreen(), rig.ui.panelEnv(),
                                                     settings, rig.ui.panelValues(), rig.ui.measurePanelText());
        ASSERT_FALSE(l.rows.empty()) << inWorld;
        const SettingsRow row = rowOf(8, "#caca", rig.ui.panelEnv());
        EXPECT_EQ(row.enabled, inWorld);
        EXPECT_EQ(row.disabledReason, inWorld ? "" : "s\xC3\xB3 dentro do jogo");
        const PanelRect value = l.rows[0].value;
        EXPECT_TRUE(rig.press(static_cast<int>(value.x + value.w / 2), static_cast<int>(value.y + value.h / 2)));
        rig.release();
        EXPECT_EQ(rig.ui.pendingPanelAction, inWorld ? "#caca" : "") << inWorld;
    }
}

// The player's way in and out: Escape opens the game menu, "Opções" the
// panel; Escape or the panel's "Fechar" closes it and leaves the player in
// the world, not in the menu.
TEST(SettingsWindow, ClosingThePanelOpenedFromTheMenuGoesBackToTheWorld) {
    for (const bool byEscape : {true, false}) {
        UiRig rig(ovira::test::UiFont::Default);
        Settings settings;
        rig.atState(ConnState::InWorld);
        rig.ui.settings = &settings;
        rig.frame();
        rig.ui.keyPress(ovira::client::UiKey::Escape);
        ASSERT_EQ(rig.ui.menuState, 110) << byEscape;
        rig.frame();
        EXPECT_TRUE(rig.press(320, 160));  // "Opções"
        rig.release();
        ASSERT_EQ(rig.ui.menuState, Ui::kSettingsPanelMenu) << byEscape;
        rig.frame();
        if (byEscape) {
            rig.ui.keyPress(ovira::client::UiKey::Escape);
        } else {
            const SettingsLayout l = layoutSettingsPanel(rig.ui.settingsPanel, rig.ui.panelScreen(), rig.ui.panelEnv(),
                                                         settings, rig.ui.panelValues(), rig.ui.measurePanelText());
            EXPECT_TRUE(rig.press(static_cast<int>(l.close.x + l.close.w / 2), static_cast<int>(l.close.y + l.close.h / 2)));
            rig.release();
        }
        EXPECT_FALSE(rig.ui.settingsPanel.open) << byEscape;
        EXPECT_EQ(rig.ui.menuState, 0) << byEscape;
        rig.frame();
        EXPECT_EQ(rig.ui.menuState, 0) << byEscape;
    }
}

// The server sends the hero back to the character list while a menu page
// is shown with a drag under way (a slider of the settings panel, the small
// options page's volume), the button still held: the screen's change ends
// the page, and what the press on it started ends with it. The panel is
// closed, and when a page is shown again with the button still held, the
// volume does not follow the pointer.
TEST(SettingsWindow, APageTheScreenChangeEndsTakesItsDragAlong) {
    for (const bool panel : {true, false}) {
        SCOPED_TRACE(panel ? "settings panel" : "options page");
        UiRig rig(ovira::test::UiFont::Default);
        Settings settings;
        rig.atState(ConnState::InWorld);
        rig.ui.settings = &settings;
        rig.ui.volumeLevel = 5;
        if (panel) {
            rig.ui.openSettingsPanel();
            rig.frame();
            const SettingsLayout l = layoutSettingsPanel(rig.ui.settingsPanel, rig.ui.panelScreen(),
                                                         rig.ui.panelEnv(), settings, rig.ui.panelValues(),
                                                         rig.ui.measurePanelText());
            const auto slider = std::find_if(l.rows.begin(), l.rows.end(),
                                             [](const RowRects& r) { return r.kind == RowKind::Slider; });
            ASSERT_NE(slider, l.rows.end());
            rig.press(static_cast<int>(slider->value.x + 1), static_cast<int>(slider->value.y + slider->value.h / 2));
            ASSERT_GE(rig.ui.menuVisit.sliderDragRow, 0);
        } else {
            rig.ui.menuState = 147;
            rig.frame();
            rig.press(rig.ui.volumeSliderX + 11, 130);
            ASSERT_TRUE(rig.ui.menuVisit.volumeDrag);
        }
        ASSERT_TRUE(rig.ui.leftButtonHeld);
        rig.atState(ConnState::LoggedIn);
        rig.frame();
        EXPECT_EQ(rig.ui.menuState, 0);
        EXPECT_FALSE(rig.ui.settingsPanel.open) << "the panel closed with its page";
        EXPECT_EQ(rig.ui.menuVisit.sliderDragRow, -1);
        EXPECT_FALSE(rig.ui.menuVisit.volumeDrag);
        // The options page again, the button still held and the pointer on
        // the slider's far end.
        rig.ui.volumeLevel = 5;
        rig.ui.menuState = 147;
        rig.frame();
        rig.frame(rig.ui.volumeSliderX + 46, 130);
        EXPECT_EQ(rig.ui.volumeLevel, 5) << "a drag of the page the screen change ended";
    }
}

// A tab whose rows take more than one page draws both page arrows where its
// layout puts them, and they turn the pages.
TEST(SettingsWindow, ATabOfSeveralPagesDrawsAndTurnsItsPageArrows) {
    UiRig rig(ovira::test::UiFont::Default);
    Settings settings;
    ASSERT_TRUE(pressMenuOptions(rig, settings));
    rig.release();
    ASSERT_EQ(rig.ui.menuState, Ui::kSettingsPanelMenu);
    const auto layout = [&] {
        return layoutSettingsPanel(rig.ui.settingsPanel, rig.ui.panelScreen(), rig.ui.panelEnv(), settings,
                                   rig.ui.panelValues(), rig.ui.measurePanelText());
    };
    const int tabs = static_cast<int>(settingsTabs(rig.ui.panelEnv()).size());
    int tab = 0;
    for (; tab < tabs; ++tab) {
        rig.ui.settingsPanel.tab = tab;
        if (layout().pageCount > 1) break;
    }
    ASSERT_LT(tab, tabs) << "a tab of more than one page";
    rig.frame();
    SettingsLayout l = layout();
    const auto drawnAt = [&](const PanelRect& r) {
        const float d = std::round(r.h * 0.08f);
        size_t n = 0;
        for (const ovira::gfx::Quad& q : rig.list.quads()) n += q.x0 == r.x && q.y0 == r.y + d ? 1 : 0;
        return n;
    };
    EXPECT_GT(drawnAt(l.prevPage), 0u);
    EXPECT_GT(drawnAt(l.nextPage), 0u);
    EXPECT_EQ(l.page, 0);
    EXPECT_TRUE(rig.press(static_cast<int>(l.nextPage.x + l.nextPage.w / 2),
                          static_cast<int>(l.nextPage.y + l.nextPage.h / 2)));
    rig.release();
    EXPECT_EQ(rig.ui.settingsPanel.page, 1);
    rig.frame();
    l = layout();
    EXPECT_TRUE(rig.press(static_cast<int>(l.prevPage.x + l.prevPage.w / 2),
                          static_cast<int>(l.prevPage.y + l.prevPage.h / 2)));
    rig.release();
    EXPECT_EQ(rig.ui.settingsPanel.page, 0);
}

// A switch's box is filled by its value, whatever words show it: the
// window mode reads "Tela cheia" and "Janela", and its box fills for the
// window as "Sincronia vertical" fills for "Ligado".
TEST(SettingsWindow, ASwitchFillsItsBoxByItsValueNotItsText) {
    struct Case {
        const char* key;
        int value;
        bool filled;
    };
    const Case cases[] = {{"WindowMode", 1, true}, {"WindowMode", 0, false}, {"VSync", 1, true}, {"VSync", 0, false}};
    for (const Case& c : cases) {
        UiRig rig(ovira::test::UiFont::Default);
        rig.atState(ConnState::InWorld);
        Settings settings;
        ASSERT_TRUE(settings.set(c.key, c.value));
        rig.ui.settings = &settings;
        rig.ui.openSettingsPanel();
        rig.ui.settingsPanel.tab = 1;  // "Vídeo"
        rig.frame();
        const SettingsLayout l = layoutSettingsPanel(rig.ui.settingsPanel, rig.ui.panelScreen(), rig.ui.panelEnv(),
                                                     settings, rig.ui.panelValues(), rig.ui.measurePanelText());
        const std::vector<SettingsRow> rows = buildSettingsRows(1, rig.ui.panelEnv(), settings, rig.ui.panelValues());
        const auto row = std::find_if(l.rows.begin(), l.rows.end(),
                                      [&](const RowRects& r) { return rows[static_cast<size_t>(r.row)].key == c.key; });
        ASSERT_NE(row, l.rows.end()) << c.key;
        const PanelRect box = row->prev;
        int fills = 0;
        for (const ovira::gfx::Quad& q : rig.list.quads()) {
            const float x = (q.x0 + q.x1) / 2, y = (q.y0 + q.y1) / 2;
            fills += q.colour == 0xFF4C99CCu && box.contains(x, y) ? 1 : 0;
        }
        EXPECT_EQ(fills, c.filled ? 1 : 0) << c.key << "=" << c.value;
    }
}

TEST(SettingsWindow, WithoutSettingsTheSmallOptionsPageStandsIn) {
    UiRig rig;
    rig.ui.menuState = 110;
    rig.frame();
    EXPECT_TRUE(rig.press(320, 100));  // before the world: "Opções" is the second row
    EXPECT_EQ(rig.ui.menuState, 147);
    rig.ui.menuState = Ui::kSettingsPanelMenu;
    rig.frame();
    EXPECT_EQ(rig.ui.menuState, 147);
}

}  // namespace
