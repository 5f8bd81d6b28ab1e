/*
 * Turns the words and actions of an automatic script into changes of the interface, the scripted
 * pointer, the settings and the demo server. Most hooks only record or forward: screenshots,
 * sizes, clicks and changed setting keys are queued for other code to pick up. Screen words go
 * through screenStateCommand, which opens windows by flag, by key press or by the world's window
 * kind. Hooks that act on the server are set only when a demo server runs.
 */
#include "app/ganchos_roteiro.h"

#include <cstdio>
#include <cstring>

#include "config/configuracoes.h"
#include "demo/auto_script.h"
#include "demo/servidor_demo.h"
#include "game/game.h"
#include "game/items/item_rules.h"
#include "ui/ui.h"

namespace ovira::client {

namespace {

// The pet window's bit of the interface's window mask.
constexpr uint32_t kPetWindowBit = 1024;
// How far into the next level the proof HUD shows the experience bar.
constexpr int64_t kProofExperiencePercent = 45;

// Clears four window flags only; the master tree, the pet window and the world's window kind are
// not touched.
void closeScriptWindows(Ui& ui) {
    ui.windows.character = false;
    ui.windows.inventory = false;
    ui.windows.teleport = false;
    ui.windows.party = false;
}

}  // namespace

// Opening a window does not close the others; only a word that matches no branch reaches
// closeScriptWindows.
void screenStateCommand(const std::string& word, const ScriptHookEnv& env) {
    Ui& ui = env.ui;
    WorldState& world = env.game.session.world;
    const bool demo = env.demo != nullptr;
    if (word.size() >= 7 && word.rfind("resize-", 0) == 0) {
        int width = 0, height = 0;
        // Both numbers are needed: "resize-1280x720" stores 1280 and 720, while "resize-1280"
        // changes nothing.
        if (std::sscanf(word.c_str() + 7, "%dx%d", &width, &height) == 2) {
            env.pointer.pendingWidth = width;
            env.pointer.pendingHeight = height;
        }
    } else if (word == "iface-gotica" || word == "iface-classica") {
        ui.gothicInterface = word == "iface-gotica";
    } else if (word == "char") {
        ui.windows.character = true;
    } else if (word == "inventory") {
        ui.windows.inventory = true;
    } else if (word == "chat") {
        ui.keyPress(UiKey::OpenChat);
    } else if (word == "recursos-metade") {
        // The world's values are overwritten locally, so this is done only beside a demo server.
        if (!demo) return;
        world.life = world.maxLife / 2;
        world.mana = world.maxMana / 2;
        world.ag = world.maxAg / 2;
    } else if (word == "hud-prova") {
        if (!demo) return;
        world.life = world.maxLife;
        world.mana = world.maxMana;
        world.ag = world.maxAg;
        // The world's level counts once it is above 0; until then the game's own character level
        // stands in.
        const auto level = static_cast<int32_t>(world.level > 0 ? world.level : env.game.charLevel());
        const int64_t here = calc::experienceForLevel(level);
        const int64_t next = calc::experienceForLevel(level + 1);
        world.nextExperience = next;
        // Multiplying before dividing keeps the integer result exact to the unit: from 1000 to
        // 2000 gives 1000 + 1000 * 45 / 100 = 1450.
        world.experience = here + (next - here) * kProofExperiencePercent / 100;
    } else if (word == "arvore-mestre") {
        ui.masterTree = true;
    } else if (word == "teleport") {
        ui.windows.teleport = true;
    } else if (word == "party") {
        ui.windows.party = true;
    } else if (word == "vault") {
        world.windowKind = kWindowVault;
    } else if (word == "chaos") {
        world.windowKind = kWindowChaos;
    } else if (word == "quest") {
        ui.keyPress(UiKey::T);
    } else if (word == "guild") {
        ui.keyPress(UiKey::G);
    } else if (word == "commands") {
        ui.keyPress(UiKey::D);
    } else if (word == "pet") {
        ui.toggleWindow(kPetWindowBit);
    } else if (word == "menu") {
        ui.keyPress(UiKey::Escape);
    } else if (word == "help") {
        ui.keyPress(UiKey::F1);
    } else if (word == "friends") {
        ui.keyPress(UiKey::F);
    } else {
        // The skills window, the settings panel and the demo master tree and
        // chaos-machine contents have no interface to open yet.
        closeScriptWindows(ui);
    }
}

// The hooks keep references to the interface, pointer, settings and shot list, and a bare pointer
// to the demo server, so these must outlive the script.
void installActionScriptHooks(AutoScript& script, const ScriptHookEnv& env) {
    ScriptedPointer& pointer = env.pointer;
    script.shotHook = [&shots = env.requestedShots](const std::string& name) { shots.push_back(name); };
    script.openHook = [env](const std::string& word) { screenStateCommand(word, env); };
    // Position, actor and press point are alternative aims, with -1 or 0 for unset; setting the
    // position clears the other two.
    script.pointerHook = [&pointer](int x, int y) {
        pointer.x = x;
        pointer.y = y;
        pointer.actorId = 0;
        pointer.pressX = pointer.pressY = -1;
    };
    script.clickHook = [&pointer](int x, int y) {
        pointer.x = x;
        pointer.y = y;
        pointer.actorId = 0;
        // Set, not added: a second click before the first is used up does not raise the count
        // above 2.
        pointer.pendingClicks = 2;
        pointer.pressX = pointer.pressY = -1;
    };
    script.cursorHook = [&pointer](int x, int y) {
        pointer.pressX = x;
        pointer.pressY = y;
        pointer.x = pointer.y = -1;
        pointer.actorId = 0;
    };
    script.hoverHook = [&pointer](uint32_t actorId) {
        pointer.actorId = actorId;
        // Actor 0 ends the hover but leaves a scripted position in force.
        if (actorId != 0) pointer.x = pointer.y = -1;
    };
    script.keyHook = [&ui = env.ui, messengerEnter = env.messengerEnter](UiKey key) {
        // The messenger gets Escape first unless the interface is capturing keys; if it returns
        // true, the interface never sees the key.
        if (key == UiKey::Escape && !ui.capturesKeys() && messengerEnter && messengerEnter()) return;
        ui.keyPress(key);
    };
    script.prefHook = [&ui = env.ui, &settings = env.settings](const std::string& key, const std::string& value) {
        std::string error;
        if (!settings.setText(key, value, &error)) {
            std::fprintf(stderr, "aviso: %s\n", error.c_str());
            return false;
        }
        // Queued only after the setting was accepted; a refused value prints a warning and returns
        // false.
        ui.pendingSettingKeys.push_back(key);
        return true;
    };
    script.logHook = [](const std::string& line) {
        std::printf("[auto] %s\n", line.c_str());
        std::fflush(stdout);
    };
    DemoServer* demo = env.demo;
    // Without a demo server the hooks below stay unset.
    if (!demo) return;
    script.bossSpawnHook = [demo](int monsterClass) { return demo->spawnBoss(monsterClass); };
    script.bossSkillHook = [demo](uint32_t unit, int classic, int extra, int v, int w) {
        demo->bossSkill(unit, classic, extra, v, w);
    };
    script.statesHook = [demo](int who, uint64_t states) { demo->setEffectState(who, states); };
    script.frameHook = [demo](const std::vector<uint8_t>& frame) { demo->sendToClient(frame); };
    script.buffHook = [demo](int who, uint32_t bits) { demo->setBuffs(who, bits); };
    script.magicHook = [demo](int who, int skill) { demo->showSkill(who, skill); };
    script.windowHook = [demo](int kind) { demo->openNpcWindow(kind); };
}

}  // namespace ovira::client
