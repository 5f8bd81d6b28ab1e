// The shell's action-script hooks: the pointer values they leave for the
// main loop, the settings hook, and the screen-state words of "open".
#include "app/script_hooks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/settings.h"
#include "demo/auto_script.h"
#include "demo/demo_server.h"
#include "game/items/item_rules.h"
#include "input/step_input.h"
#include "support/ui_rig.h"

namespace ovira::client {
namespace {

struct HookRig {
    test::UiRig rig;
    Settings settings;
    std::vector<std::string> shots;
    ScriptedPointer pointer;
    std::unique_ptr<DemoServer> demo;

    explicit HookRig(bool withDemo) {
        if (withDemo) demo = std::make_unique<DemoServer>(DemoConfig{});
    }
    ScriptHookEnv env() { return ScriptHookEnv{rig.ui, rig.game, settings, shots, pointer, demo.get(), {}}; }
};

TEST(ScriptHooks, PointerHooksLeaveTheirValuesForTheLoop) {
    HookRig h(false);
    AutoScript script(h.rig.game, "");
    installActionScriptHooks(script, h.env());
    EXPECT_FALSE(script.frameHook);  // no demo server, no demo hooks
    script.clickHook(10, 20);
    EXPECT_EQ(h.pointer.x, 10);
    EXPECT_EQ(h.pointer.y, 20);
    EXPECT_EQ(h.pointer.pendingClicks, 2);
    // An actor to point at in the same frame keeps the click but unsets the
    // pointer position.
    h.rig.addActor(77, kActorMonster, "m77");
    script.hoverHook(77);
    EXPECT_EQ(h.pointer.actor.id, 77u);
    EXPECT_EQ(h.pointer.x, -1);
    EXPECT_EQ(h.pointer.pendingClicks, 2);
    script.cursorHook(3, 4);
    EXPECT_EQ(h.pointer.pressX, 3);
    EXPECT_EQ(h.pointer.pressY, 4);
    EXPECT_EQ(h.pointer.actor.id, 0u);
    script.pointerHook(5, 6);
    EXPECT_EQ(h.pointer.pressX, -1);
    EXPECT_EQ(h.pointer.x, 5);
    script.shotHook("inv");
    EXPECT_EQ(h.shots, std::vector<std::string>{"inv"});
}

TEST(ScriptHooks, SettingHookAppliesOrRefuses) {
    HookRig h(false);
    AutoScript script(h.rig.game, "");
    installActionScriptHooks(script, h.env());
    EXPECT_TRUE(script.prefHook("FrameRate", "60"));
    EXPECT_EQ(h.settings.get("FrameRate"), 60);
    EXPECT_EQ(h.rig.ui.pendingSettingKeys, std::vector<std::string>{"FrameRate"});
    EXPECT_FALSE(script.prefHook("FrameRate", "3"));
    EXPECT_EQ(h.rig.ui.pendingSettingKeys.size(), 1u);
}

TEST(ScriptHooks, ScreenStateWords) {
    HookRig h(false);
    const ScriptHookEnv env = h.env();
    screenStateCommand("resize-800x600", env);
    EXPECT_EQ(h.pointer.pendingWidth, 800);
    EXPECT_EQ(h.pointer.pendingHeight, 600);
    screenStateCommand("resize-abc", env);
    EXPECT_EQ(h.pointer.pendingWidth, 800);
    screenStateCommand("iface-gotica", env);
    EXPECT_TRUE(h.rig.ui.gothicInterface);
    screenStateCommand("iface-classica", env);
    EXPECT_FALSE(h.rig.ui.gothicInterface);
    screenStateCommand("inventory", env);
    screenStateCommand("char", env);
    EXPECT_TRUE(h.rig.ui.worldLife.windows.inventory);
    EXPECT_TRUE(h.rig.ui.worldLife.windows.character);
    screenStateCommand("vault", env);
    EXPECT_EQ(h.rig.session.world.windowKind, kWindowVault);
    // Demo words do nothing without the demo server.
    h.rig.session.world.maxLife = 200;
    h.rig.session.world.life = 200;
    screenStateCommand("recursos-metade", env);
    EXPECT_EQ(h.rig.session.world.life, 200);
    screenStateCommand("skills", env);
    EXPECT_TRUE(h.rig.ui.worldLife.skillPickerOpen);
    EXPECT_TRUE(h.rig.ui.worldLife.windows.character) << "the skills window opens beside the others";
    screenStateCommand("anything", env);
    EXPECT_FALSE(h.rig.ui.worldLife.windows.inventory);
    EXPECT_FALSE(h.rig.ui.worldLife.windows.character);
    EXPECT_FALSE(h.rig.ui.worldLife.skillPickerOpen);
    // Chaos words fill the machine only with the demo server.
    screenStateCommand("chaos-receitas", env);
    EXPECT_TRUE(h.rig.session.world.chaosBox.empty());
    EXPECT_FALSE(h.rig.ui.chaosRecipesOpen);
}

// The settings panel's tab by its label without the five accents, and its
// page; a tab word that names no tab leaves the panel as it is.
TEST(ScriptHooks, SettingsTabAndPageWords) {
    HookRig h(false);
    const ScriptHookEnv env = h.env();
    SettingsPanelState& panel = h.rig.ui.settingsPanel;
    h.rig.ui.settings = &h.settings;
    screenStateCommand("configuracoes", env);
    EXPECT_TRUE(panel.open);
    struct Case {
        const char* word;
        int tab, page;
    };
    const Case cases[] = {
        {"pagina-3", 0, 3},   {"aba-graficos", 2, 0}, {"pagina-2", 2, 2},   {"aba-video", 1, 0},
        {"aba-caca", 7, 0},   {"aba-botoes", 9, 0},   {"aba-nada", 9, 0},   {"pagina-x", 9, 0},
        {"pagina--4", 9, 0},  {"pagina-99999999999", 9, INT32_MAX},      {"aba-ray tracing", 4, 0},
    };
    for (const Case& c : cases) {
        screenStateCommand(c.word, env);
        EXPECT_EQ(panel.tab, c.tab) << c.word;
        EXPECT_EQ(panel.page, c.page) << c.word;
    }
    EXPECT_TRUE(panel.open);
}

TEST(ScriptHooks, DemoScreenStateWords) {
    HookRig h(true);
    const ScriptHookEnv env = h.env();
    WorldState& world = h.rig.session.world;
    world.maxLife = 201;
    world.maxMana = 51;
    world.maxAg = 9;
    screenStateCommand("recursos-metade", env);
    EXPECT_EQ(world.life, 100);
    EXPECT_EQ(world.mana, 25);
    EXPECT_EQ(world.ag, 4);
    // At level 1 the bar shows 45 % of the way to level 2.
    world.level = 1;
    screenStateCommand("hud-prova", env);
    EXPECT_EQ(world.life, 201);
    EXPECT_EQ(world.nextExperience, calc::experienceForLevel(2));
    EXPECT_EQ(world.experience, calc::experienceForLevel(2) * 45 / 100);
    screenStateCommand("mestre-demo", env);
    EXPECT_EQ(world.level, 400);
    EXPECT_TRUE(world.master.received);
    EXPECT_EQ(world.master.level, 12);
    EXPECT_EQ(world.master.points, 7);
    ASSERT_EQ(world.master.skills.size(), 24u);
    EXPECT_EQ(world.master.skills[10].number, 318u);
    EXPECT_EQ(world.master.skills[10].effectValue2, 32u);
    EXPECT_EQ(world.master.skills[17].currentLevel, 10u);
    EXPECT_EQ(env.ui.worldLife.masterSelectedNode, 318u);

    // The chaos machine with a recipe's parts, then with the jewels: the
    // box, the rate of its opening, the money raised for the mix and the
    // recipe list's switch.
    world.money = 70000000;
    screenStateCommand("chaos-receitas", env);
    EXPECT_EQ(world.windowKind, kWindowChaos);
    EXPECT_EQ(world.chaosParams[0], 100);
    EXPECT_EQ(world.money, 70000000);
    ASSERT_EQ(world.chaosBox.size(), 4u);
    EXPECT_EQ(world.chaosBox.at(0).index, 446);
    EXPECT_EQ(world.chaosBox.at(0).level, 9);
    EXPECT_EQ(world.chaosBox.at(3).index, 3681);
    EXPECT_EQ(world.chaosBox.at(5).index, 399);
    EXPECT_TRUE(env.ui.chaosRecipesOpen);
    screenStateCommand("chaos-receita", env);
    EXPECT_FALSE(env.ui.chaosRecipesOpen);
    world.money = 10;
    screenStateCommand("chaos-joias-lista", env);
    EXPECT_EQ(world.chaosParams[5], 20);
    EXPECT_EQ(world.money, 50000000);
    ASSERT_EQ(world.chaosBox.size(), 18u);
    EXPECT_EQ(world.chaosBox.at(0).index, 0);
    EXPECT_EQ(world.chaosBox.at(19).index, 4791);
    EXPECT_EQ(world.chaosBox.count(8), 0u);
    EXPECT_EQ(world.chaosBox.at(9).index, 461);
    EXPECT_EQ(world.chaosBox.at(17).index, 462);
    EXPECT_TRUE(env.ui.chaosRecipesOpen);
    screenStateCommand("chaos-joias", env);
    EXPECT_FALSE(env.ui.chaosRecipesOpen);
}

// The script's answer to a question box goes through the interface: the box
// shown closes, and the game takes the answer.
TEST(ScriptHooks, UseItemAnswersTheBoxShown) {
    HookRig h(false);
    AutoScript script(h.rig.game, "");
    installActionScriptHooks(script, h.env());
    ASSERT_TRUE(script.answerHook);
    h.rig.ui.worldLife.modalBoxes.currentId = 139;
    script.answerHook(120, true);
    EXPECT_EQ(h.rig.ui.worldLife.modalBoxes.currentId, 139) << "another box stays";
    script.answerHook(139, false);
    EXPECT_EQ(h.rig.ui.worldLife.modalBoxes.currentId, 0);
}

// Typing through the input queue: "digita" into the guild kick box's
// private id (a field drawn masked) lands there, but its log lines and its
// result show "***"; typing into the chat line is shown as typed.
TEST(ScriptHooks, TypingIntoAMaskedFieldIsNeverLogged) {
    HookRig h(false);
    ASSERT_TRUE(h.rig.enterFlatWorld(100, 100));
    StepInput input{h.rig.game, h.rig.ui};
    ScriptHookEnv env = h.env();
    env.input = &input;
    AutoScript script(h.rig.game, "digita:7654321,chat-aberto,digita:ola");
    installActionScriptHooks(script, env);
    std::vector<std::string> log;
    script.logHook = [&log](const std::string& line) { log.push_back(line); };
    // "chat-aberto" stands for the press that opens the chat line.
    script.stepHook = [&h](const std::string& verb, const std::vector<std::string>&) {
        if (verb != "chat-aberto") return false;
        h.rig.ui.worldLife.modalBoxes.close();
        h.rig.ui.keyPress(UiKey::OpenChat);
        return true;
    };
    h.rig.game.worldLife.guild.members = {GuildMember{"Ana"}};
    h.rig.ui.worldLife.modalBoxes.openRequest(kBoxGuildPrivateId, {"remover"}, -1, "Ana");
    for (int i = 0; i < 20 && !script.finished(); ++i) script.tick(kStepSeconds);
    ASSERT_TRUE(script.finished());
    EXPECT_TRUE(script.allOk()) << script.resultJson();
    EXPECT_EQ(h.rig.ui.worldLife.modalInput, "7654321");
    EXPECT_EQ(h.rig.ui.worldLife.chatLine.chatText, "ola");
    for (const std::string& line : log) EXPECT_EQ(line.find("7654321"), std::string::npos) << line;
    EXPECT_EQ(script.resultJson().find("7654321"), std::string::npos) << script.resultJson();
    EXPECT_EQ(log.front(), "begin digita:***");
    EXPECT_NE(script.resultJson().find("\"step\":\"digita:ola\""), std::string::npos) << script.resultJson();
}

}  // namespace
}  // namespace ovira::client
