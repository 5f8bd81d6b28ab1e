/*
 * Connects the action script's runner to the running client: its hooks turn script verbs into
 * changes of the pointer, the input queue, the interface, the settings or the demo server. Pointer
 * verbs leave values in ScriptedPointer for the main loop, while typing, queued keys, wheel and
 * buttons become StepEvents. The words of the open verb go through screenStateCommand, which sets
 * interface flags, presses interface keys or writes into WorldState. Words that fill in character
 * values or box contents do nothing without a demo server, and the hooks that need that server
 * stay unset then.
 */
#include "app/script_hooks.h"

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "config/settings.h"
#include "data/integers.h"
#include "data/text.h"
#include "demo/auto_script.h"
#include "demo/demo_server.h"
#include "game/game.h"
#include "game/items/item_rules.h"
#include "input/step_input.h"
#include "net/server_frames.h"
#include "net/session_config.h"
#include "ui/ui.h"

namespace ovira::client {

namespace {

// The pet window's bit of the interface's window mask.
constexpr uint32_t kPetWindowBit = 1024;
// How far into the next level the proof HUD shows the experience bar.
constexpr int64_t kProofExperiencePercent = 45;

// One node of the demo master tree the "mestre-demo" word shows. A cell
// counts within its own tree's panel (column in bits 0-1, row in bits 2-5,
// nine rows to a panel), as the window reads what a server sends.
struct MasterNodeSpec {
    // The number is the key other nodes name in "required", so it must be unique within the table.
    int number;
    uint8_t tree, cell, level, maxLevel;
    // The number of the node this one depends on, 0 for none.
    int required;
    // These two and the two below are copied unchanged into the node's effectByte and effectValue
    // fields.
    uint8_t display1, display2;
    int display3, display4;
    const char* name;
};

// Cell 14 decodes to column 14 & 3 = 2 and row 14 >> 2 = 3. Each nonzero "required" names a node
// listed earlier in the same tree; keep that when adding rows. Names are UTF-8 bytes written as
// hex escapes, and the literal of node 320 is split before its last "a" because that letter is a
// hex digit and would otherwise be read as part of the escape.
constexpr MasterNodeSpec kDemoMasterNodes[] = {
    {300, 1, 1, 1, 20, 0, 3, 0, 0, 0, "Durabilidade dos itens"},
    {301, 1, 4, 1, 20, 0, 0, 0, 0, 0, "Taxa de defesa PvP"},
    {302, 1, 6, 1, 20, 0, 0, 0, 0, 0, "SD m\xC3\xA1ximo"},
    {303, 1, 8, 1, 20, 0, 0, 0, 0, 0, "Recupera\xC3\xA7\xC3\xA3o de mana"},
    {305, 1, 9, 1, 20, 300, 0, 0, 0, 0, "Durabilidade dos itens"},
    {306, 1, 10, 1, 20, 302, 0, 0, 0, 0, "Recupera\xC3\xA7\xC3\xA3o de SD"},
    {309, 1, 14, 1, 20, 0, 2, 6, 75, 89, "Defesa"},
    {313, 1, 18, 1, 20, 309, 0, 0, 0, 0, "Taxa de defesa"},
    {315, 1, 23, 1, 20, 0, 0, 0, 0, 0, "B\xC3\xB4nus de conjunto"},
    {317, 1, 25, 1, 20, 0, 0, 4, 0, 14, "Energia"},
    {318, 1, 26, 1, 20, 0, 4, 3, 27, 32, "Vitalidade"},
    {319, 1, 27, 1, 20, 0, 0, 2, 0, 14, "Agilidade"},
    {320, 1, 28, 1, 20, 0, 1, 1, 14, 19, "For\xC3\xA7""a"},
    {325, 2, 1, 1, 20, 0, 0, 11, 0, 511, "Taxa de ataque"},
    {334, 2, 15, 1, 20, 0, 2, 7, 107, 119, "Vida m\xC3\xA1xima"},
    {338, 2, 19, 1, 20, 334, 0, 8, 0, 102, "Mana m\xC3\xA1xima"},
    {341, 2, 23, 1, 20, 338, 0, 9, 0, 27, "AG m\xC3\xA1ximo"},
    {495, 2, 30, 10, 10, 0, 0, 0, 0, 0, "Nova Skill"},
    {347, 3, 1, 1, 20, 0, 0, 0, 0, 0, "Taxa de ataque PvP"},
    {397, 3, 5, 1, 20, 0, 0, 0, 0, 0, "Dano de cajado de 1 m\xC3\xA3o"},
    {405, 3, 18, 1, 20, 0, 0, 14, 0, 5, "Dano m\xC3\xA1gico m\xC3\xADnimo"},
    {407, 3, 22, 1, 20, 405, 0, 15, 0, 5, "Dano m\xC3\xA1gico m\xC3\xA1ximo"},
    {366, 3, 24, 1, 20, 0, 0, 18, 0, 1, "Chance de cr\xC3\xADtico"},
    {369, 3, 28, 1, 20, 366, 0, 19, 0, 1, "Chance de excelente"},
};

// The master level, points and tree of a level-400 demo hero, applied as
// if the server had sent them.
void applyDemoMasterTree(WorldState& world) {
    // Or-ed in, so the other capabilities the world already has are kept.
    world.capabilityFlags |= static_cast<uint32_t>(Capability::MasterLevel);
    world.level = 400;
    proto::MasterLevel level;
    level.level = 12;
    // The first value lies between the third and the second, 55% of the way: (955 - 900) / (1000 -
    // 900), in millions.
    level.values[0] = 955000000;
    level.values[1] = 1000000000;
    level.values[2] = 900000000;
    level.points = 7;
    level.levelLimit = 400;
    level.shownLevel = 400;
    level.flags = 7;
    // Encoded as a server frame and passed to apply, rather than written field by field, so the
    // demo values take the route of received data.
    world.apply(proto::writeMasterLevel(level));
    std::vector<proto::MasterNode> nodes;
    for (const MasterNodeSpec& spec : kDemoMasterNodes) {
        proto::MasterNode node;
        node.number = static_cast<uint32_t>(spec.number);
        node.tree = spec.tree;
        node.position = spec.cell;
        node.firstCost = 1;
        node.maxLevel = spec.maxLevel;
        node.requiredNode = static_cast<uint32_t>(spec.required);
        node.currentLevel = spec.level;
        node.effectByte1 = spec.display1;
        node.effectByte2 = spec.display2;
        node.effectValue1 = static_cast<uint32_t>(spec.display3);
        node.effectValue2 = static_cast<uint32_t>(spec.display4);
        // The table holds UTF-8, while a node carries its name in the wire's text form, hence the
        // conversion.
        node.name = toWireText(spec.name);
        nodes.push_back(std::move(node));
    }
    // One frame carries the nodes of all three trees; each node's own tree field tells them apart.
    world.apply(proto::writeMasterTree(0, nodes));
}

// The script's hands: events as the window system's would be, at the
// pointer the interface was last built with and the game's current time.
void installInputHooks(AutoScript& script, StepInput& input, Ui& ui, Game& game) {
    // Pointer, clock and size are read when a hook fires, not when it is installed. Each hook
    // below holds its own copy of this lambda, but that copy refers to the same interface and
    // game, which must therefore outlive the script.
    const auto event = [&ui, &game](uint8_t type) {
        StepEvent e;
        e.type = type;
        e.time = game.stepClock;
        e.x = ui.mouseX;
        e.y = ui.mouseY;
        e.width = ui.screenWidth;
        e.height = ui.screenHeight;
        return e;
    };
    script.typeHook = [&input, event](const std::string& text) {
        StepEvent e = event(StepEvent::Text);
        e.text = text;
        input.push(std::move(e));
    };
    // Lets the runner ask whether the text being typed is secret at that moment; the answer
    // depends on the interface's current state, so it is not stored.
    script.secretTypingHook = [&ui] { return ui.typedTextIsSecret(); };
    script.queueKeyHook = [&input, event](int key, bool down) {
        StepEvent e = event(down ? StepEvent::KeyDown : StepEvent::KeyUp);
        e.key = key;
        input.push(std::move(e));
    };
    script.wheelHook = [&input, event](int delta) {
        StepEvent e = event(StepEvent::Wheel);
        e.delta = delta;
        input.push(std::move(e));
    };
    script.buttonHook = [&input, event](int button, bool down) {
        StepEvent e = event(down ? StepEvent::Press : StepEvent::Release);
        e.button = button;
        input.push(std::move(e));
    };
}

// Clears just these five flags. The window kind, the master tree, the chaos recipe list and the
// settings panel stay as they are, so a script that opened one of those must close it another way.
void closeScriptWindows(Ui& ui) {
    ui.worldLife.windows.character = false;
    ui.worldLife.windows.inventory = false;
    ui.worldLife.windows.teleport = false;
    ui.worldLife.windows.party = false;
    ui.worldLife.skillPickerOpen = false;
}

// One item a demo chaos machine holds: box slot, item code and level.
struct DemoChaosItem {
    int slot, code, level;
};

// The chaos machine open with a box the script shows, as if the server had
// opened it with that success rate and sent the box; the money is raised
// so that the mix can be paid.
void showDemoChaosMachine(WorldState& world, int rate, std::initializer_list<DemoChaosItem> items) {
    constexpr int64_t kDemoChaosMoney = 50000000;
    world.windowKind = kWindowChaos;
    world.chaosState = 0;
    // Each entry gets the same rate, so the shown chance does not depend on which one is read.
    world.chaosParams.fill(rate);
    // Raises the money to at least 50,000,000 and leaves a larger sum alone.
    world.money = std::max(world.money, kDemoChaosMoney);
    // Emptied first, or items from an earlier chaos word would remain in slots this list does not
    // name.
    world.chaosBox.clear();
    for (const DemoChaosItem& entry : items) {
        Item item;
        item.index = entry.code;
        item.level = static_cast<int16_t>(entry.level);
        item.durability = 255;
        // Keyed by slot: if a list named a slot twice, the later item would replace the earlier
        // one.
        world.chaosBox[entry.slot] = item;
    }
}

// A recipe's parts: a +9 weapon, two jewels and a rune.
void showDemoChaosRecipe(WorldState& world) {
    showDemoChaosMachine(world, 100, {{0, 446, 9}, {3, 3681, 0}, {4, 470, 0}, {5, 399, 0}});
}

// The jewel mix: a weapon, a jewel, two extension items and fourteen
// jewels of two kinds.
void showDemoChaosJewels(WorldState& world) {
    // The fourteen jewels are seven of code 461 and seven of code 462. Slots 8 and 16 are left
    // empty.
    showDemoChaosMachine(world, 20,
                         {{0, 0, 0},    {1, 399, 0},  {18, 4790, 0}, {19, 4791, 0}, {2, 461, 0},  {3, 461, 0},
                          {4, 461, 0},  {5, 461, 0},  {6, 461, 0},   {7, 461, 0},   {9, 461, 0},  {10, 462, 0},
                          {11, 462, 0}, {12, 462, 0}, {13, 462, 0},  {14, 462, 0},  {15, 462, 0}, {17, 462, 0}});
}

}  // namespace

// The first matching branch wins, and the last one closes windows, so a misspelt word closes them
// instead of reporting an error. A new word needs its own branch before that one.
void screenStateCommand(const std::string& word, const ScriptHookEnv& env) {
    Ui& ui = env.ui;
    WorldState& world = env.game.session.world;
    const bool demo = env.demo != nullptr;
    if (word.size() >= 7 && word.rfind("resize-", 0) == 0) {
        int width = 0, height = 0;
        // Both numbers are required: "resize-800x600" requests 800 by 600, while "resize-800"
        // yields one number and leaves the pending size untouched. The size limits are applied
        // later by the main loop.
        if (std::sscanf(word.c_str() + 7, "%dx%d", &width, &height) == 2) {
            env.pointer.pendingWidth = width;
            env.pointer.pendingHeight = height;
        }
    } else if (word == "iface-gotica" || word == "iface-classica") {
        ui.gothicInterface = word == "iface-gotica";
    } else if (word == "char") {
        ui.worldLife.windows.character = true;
    } else if (word == "inventory") {
        ui.worldLife.windows.inventory = true;
    } else if (word == "chat") {
        ui.keyPress(UiKey::OpenChat);
    } else if (word == "recursos-metade") {
        // Returning here, inside the matched branch, keeps the word from reaching the closing
        // branch: without a demo server it changes nothing at all.
        if (!demo) return;
        world.life = world.maxLife / 2;
        world.mana = world.maxMana / 2;
        world.ag = world.maxAg / 2;
    } else if (word == "hud-prova") {
        if (!demo) return;
        world.life = world.maxLife;
        world.mana = world.maxMana;
        world.ag = world.maxAg;
        // Falls back to the character's level from the game while the world has no level of its
        // own yet.
        const auto level = static_cast<int32_t>(world.level > 0 ? world.level : env.game.charLevel());
        const int64_t here = calc::experienceForLevel(level);
        const int64_t next = calc::experienceForLevel(level + 1);
        world.nextExperience = next;
        // With 1000 at this level and 2000 at the next, the bar shows 1000 + 1000 * 45 / 100 =
        // 1450. Multiplying before dividing keeps the integer division from losing the fraction.
        world.experience = here + (next - here) * kProofExperiencePercent / 100;
    } else if (word == "arvore-mestre") {
        ui.worldLife.masterTree = true;
    } else if (word == "mestre-demo") {
        if (!demo) return;
        applyDemoMasterTree(world);
        // Node 318 is in the demo table, tree 1, cell 26, which is column 2 of row 6; if that row
        // is removed, choose another number here.
        ui.worldLife.masterSelectedNode = 318;
    } else if (word == "teleport") {
        ui.worldLife.windows.teleport = true;
    } else if (word == "party") {
        ui.worldLife.windows.party = true;
    } else if (word == "skills") {
        ui.worldLife.skillPickerOpen = true;
    } else if (word == "vault") {
        world.windowKind = kWindowVault;
    } else if (word == "chaos") {
        world.windowKind = kWindowChaos;
    } else if (word == "chaos-receita" || word == "chaos-receitas") {
        if (!demo) return;
        showDemoChaosRecipe(world);
        // Both words lay out the same box and differ in the list alone; the shorter word also
        // closes a list left open before.
        ui.chaosRecipesOpen = word == "chaos-receitas";
    } else if (word == "chaos-joias" || word == "chaos-joias-lista") {
        if (!demo) return;
        showDemoChaosJewels(world);
        ui.chaosRecipesOpen = word == "chaos-joias-lista";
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
    } else if (word == "configuracoes") {
        ui.openSettingsPanel();
    } else if (word.starts_with("aba-")) {
        // A tab of the settings panel, by its label without accents.
        const int tab = settingsTabIndexNamed(ui.panelEnv(), word.substr(4));
        // An unknown label gives a negative index and leaves the panel on its present tab.
        if (tab >= 0) {
            ui.settingsPanel.tab = tab;
            // Back to page 0, since the page reached in the previous tab need not exist in this
            // one.
            ui.settingsPanel.page = 0;
        }
    } else if (word.starts_with("pagina-")) {
        // The panel's layout keeps the page within the tab's pages.
        size_t at = 7;
        int64_t page = 0;
        // Reads from just after the seven characters of "pagina-", so "pagina-2" stores 2.
        // Saturating at INT32_MAX keeps a huge number within the int it is cast to; without a
        // readable number the page stays.
        if (scanInt(word, at, 0, INT32_MAX, IntOverflow::Saturate, page)) {
            ui.settingsPanel.page = static_cast<int>(page);
        }
    } else if (word == "help") {
        ui.keyPress(UiKey::F1);
    } else if (word == "friends") {
        ui.keyPress(UiKey::F);
    } else {
        closeScriptWindows(ui);
    }
}

// Capturing the local reference "pointer" by reference binds to the object it refers to, so the
// hooks remain valid after this function returns, as long as that object lives.
void installActionScriptHooks(AutoScript& script, const ScriptHookEnv& env) {
    ScriptedPointer& pointer = env.pointer;
    script.shotHook = [&shots = env.requestedShots](const std::string& name) { shots.push_back(name); };
    // Copies the environment, because screenStateCommand needs it whole; its reference members
    // still refer to the caller's objects.
    script.openHook = [env](const std::string& word) { screenStateCommand(word, env); };
    script.pointerHook = [&pointer](int x, int y) { pointer.moveTo(x, y); };
    script.bagPointerHook = [&pointer](int slot, int width, int height, int x, int y) {
        pointer.moveToBag(slot, width, height, x, y);
    };
    script.clickHook = [&pointer](int x, int y) { pointer.clickAt(x, y); };
    // Sets a held press point, unlike the click above, which moves the pointer and counts down two
    // drawn frames.
    script.cursorHook = [&pointer](int x, int y) { pointer.pressAt(x, y); };
    // A mark is stored rather than the bare id, so the pointer does not go on to another object
    // that later takes the same id.
    script.hoverHook = [&pointer, &game = env.game](uint32_t actorId) { pointer.follow(markActor(game, actorId)); };
    script.groundLabelHook = [&pointer, &ui = env.ui](int index) {
        float x = 0, y = 0;
        // With no such label the pointer stays where it was and the runner is told by the false
        // result.
        if (!ui.groundLabelCentre(index, x, y)) return false;
        // Label centres come in drawable pixels and moveTo takes design units: at a scale of 2, x
        // 300 becomes 150.
        pointer.moveTo(static_cast<int>(x / ui.scaleX()), static_cast<int>(y / ui.scaleY()));
        return true;
    };
    // Escape goes to the messenger first as the key does from the keyboard:
    // its own fields (a letter, the add-friend box) close with their window.
    script.keyHook = [&ui = env.ui, messengerEnter = env.messengerEnter](UiKey key) {
        // While the chat line is open Escape goes straight to the interface. Otherwise the
        // messenger is asked first, if there is one, and a true answer means it used the key, so
        // the interface must not see it too.
        if (key == UiKey::Escape && !ui.worldLife.chatLine.chatInputOpen && messengerEnter && messengerEnter()) return;
        ui.keyPress(key);
    };
    script.prefHook = [&ui = env.ui, &settings = env.settings](const std::string& key, const std::string& value) {
        std::string error;
        if (!settings.setText(key, value, &error)) {
            std::fprintf(stderr, "aviso: %s\n", error.c_str());
            return false;
        }
        // Queued only once the settings accepted the value; a refused one has already returned
        // false with a warning.
        ui.pendingSettingKeys.push_back(key);
        return true;
    };
    // Answered through the interface, so that its box closes with the answer.
    script.answerHook = [&ui = env.ui](int boxKind, bool accept) { ui.answerModalBox(boxKind, accept); };
    // Without an input queue the typing, key, wheel and button hooks stay empty.
    if (StepInput* input = env.input) installInputHooks(script, *input, env.ui, env.game);
    script.logHook = [](const std::string& line) {
        std::printf("[auto] %s\n", line.c_str());
        // Flushed line by line, so progress reaches a redirected log even if the run ends
        // abruptly.
        std::fflush(stdout);
    };
    DemoServer* demo = env.demo;
    // Everything below captures the demo pointer and calls through it unchecked, so hooks that
    // need the demo server belong after this return, and others before it.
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
