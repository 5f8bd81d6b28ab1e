// Game controllers, held skill keys and the script's input commands in real
// program runs: the program's own virtual controller, attached and driven by
// the action script, reaches the game through the window system's event
// queue as a plugged-in controller would. And over a test interface: when
// the controller wants the cursor, and what an unplugging lets go.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>
#include <regex>
#include <string>

#include "app/controllers.h"
#include "app/hunt_shell.h"
#include "app/input_commands.h"
#include "app/input_devices.h"
#include "app/input_devices_rig.h"
#include "app/launch_options.h"
#include "app/loop_state.h"
#include "app/target_lock.h"
#include "config/preferences.h"
#include "config/settings.h"
#include "data/image.h"
#include "input/step_input.h"
#include "support/program_run.h"
#include "support/test_keys.h"
#include "support/temp_dir.h"
#include "support/ui_rig.h"

namespace ovira::client {
namespace {

namespace fs = std::filesystem;

// A demo run's folders: key files and the sample tables.
struct PadRun {
    test::TempDir dir;
    std::string clientData;
    std::string tables;

    PadRun() {
        test::writeKeyFiles(dir, test::makeKeyRing(11).client, "Data");
        clientData = (dir.path() / "Data").string();
        tables = (dir.path() / "tabelas").string();
        fs::copy(fs::path(OVIRA_TEST_DATA_DIR) / ".." / ".." / "data" / "data" / "sample_tables", tables);
    }

    test::ProgramRun run(const std::string& script, const std::string& extra = "") const {
        return test::runBinary(OVIRA_BINARY_PATH,
                               "--headless --demo --sem-atualizar --duration 120 --size 640x480 --client-data '" +
                                   clientData + "' --tables '" + tables + "' --auto '" + script + "' " + extra,
                               "OVIRA_DT_FIXO=0.04");
    }
};

size_t countLines(const std::string& text, const std::string& start) {
    size_t count = 0;
    for (size_t at = 0; (at = text.find(start, at)) != std::string::npos; at += start.size()) {
        if (at == 0 || text[at - 1] == '\n') ++count;
    }
    return count;
}

int statsField(const std::string& out, const std::string& field) {
    std::smatch m;
    if (!std::regex_search(out, m, std::regex("STATS .*\\b" + field + "=(\\d+)"))) return -1;
    return std::stoi(m[1].str());
}

// The share of pixels in rows y0..y1 (all columns) lighter than a grey.
double lightShare(const std::string& png, int y0, int y1) {
    std::ifstream in(png, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    gfx::Image image;
    if (!gfx::decodeImage(bytes.data(), bytes.size(), image)) return -1;
    int light = 0, all = 0;
    for (int y = y0; y <= y1 && y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = &image.rgba[static_cast<size_t>((y * image.width + x) * 4)];
            light += (p[0] > 150 && p[1] > 150 && p[2] > 150) ? 1 : 0;
            ++all;
        }
    }
    return all ? static_cast<double>(light) / all : -1;
}

TEST(ControllerRun, TheLeftStickWalksTheHeroAndUnpluggingReleasesTheStep) {
    const PadRun fixture;
    const test::ProgramRun run =
        fixture.run("pad:conectar,wait:0.3,pad:eixo:lx:1,pad:eixo:ly:0.3,wait:1,pad:desconectar,wait:0.5");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(countLines(run.out, "controle virtual: ligado"), 1u) << run.out;
    EXPECT_EQ(countLines(run.out, "controle: conectado \"ovira controle virtual\""), 1u) << run.out;
    EXPECT_EQ(countLines(run.out, "[auto] pad: eixo lx 32767"), 1u) << run.out;
    EXPECT_GT(statsField(run.out, "moves"), 0) << run.out;
    // The held step goes up before the controller is gone, so the hero
    // does not walk on.
    const size_t released = run.out.find("controle: passo solto em ");
    const size_t gone = run.out.find("controle: desconectado");
    ASSERT_NE(released, std::string::npos) << run.out;
    ASSERT_NE(gone, std::string::npos) << run.out;
    EXPECT_LT(released, gone);
}

}  // namespace
}  // namespace ovira::client

namespace ovira::client {
namespace {

// A number key bound to the demo hero's skill, held on the controller's X,
// casts on the nearest monster again and again until let go; the held A
// attacks, and when its monster dies the next one is taken at once.
TEST(ControllerRun, HeldSkillKeyRepeatsAndAHeldAttackMovesOnToTheNextMonster) {
    const PadRun fixture;
    const test::ProgramRun run = fixture.run(
        "atalho:0:11,pad:conectar,wait:0.3,pad:botao:x:1,wait:2,pad:botao:x:0,wait:0.3,pad:botao:a:1,wait:6,"
        "pad:botao:a:0,wait:0.2",
        "--demo-skills 41");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(countLines(run.out, "[auto] atalho: tecla 1 na skill 41 (slot 0)"), 1u) << run.out;
    EXPECT_EQ(countLines(run.out, "repetir: segura skill 1 (controle)"), 1u) << run.out;
    EXPECT_EQ(countLines(run.out, "repetir: segura ataque (controle)"), 1u) << run.out;
    std::smatch held;
    const std::regex skillHold("repetir: solta \\((\\d+) lancamentos em [0-9.]+ s, 0 trocas");
    ASSERT_TRUE(std::regex_search(run.out, held, skillHold)) << run.out;
    EXPECT_GE(std::stoi(held[1].str()), 2) << run.out;
    EXPECT_GE(statsField(run.out, "skills"), 2) << run.out;
    EXPECT_GE(countLines(run.out, "repetir: o alvo morreu ou saiu; proximo "), 1u) << run.out;
    EXPECT_GE(statsField(run.out, "kills"), 1) << run.out;
    EXPECT_EQ(countLines(run.out, "repetir: solta ("), 2u) << run.out;
}

// While a window is open the controller drives a cursor: the stick moves
// it 0.9 screen heights a second of game time, the d-pad hops to a click
// region, B is one Escape, A clicks where the cursor is; the hint bar is in
// the shot only while a controller is connected.
TEST(ControllerRun, InAWindowTheControllerMovesACursorAndTheHintsShow) {
    const PadRun fixture;
    const std::string shots = (fixture.dir.path() / "fotos").string();
    const test::ProgramRun run = fixture.run(
        "wait:0.2,shot:sem,pad:conectar,wait:0.3,shot:com,open:inventory,pad:eixo:lx:-1,wait:0.4,pad:eixo:lx:0,"
        "wait:0.2,pad:botao:a:1,wait:0.1,pad:botao:a:0,wait:1,pad:botao:cima:1,pad:botao:cima:0,pad:botao:b:1,"
        "wait:0.2,pad:botao:b:0,wait:0.2",
        "--demo-monsters 0 --shots '" + shots + "'");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    // From the middle of 640x480, whole frames of 0.04 s at 17.28 pixels.
    std::smatch rest;
    ASSERT_TRUE(std::regex_search(run.out, rest, std::regex("controle: cursor parado em ([0-9.]+),([0-9.]+)")))
        << run.out;
    const double moved = 320 - std::stod(rest[1].str());
    const double frames = moved / (0.9 * 480 * 0.04);
    EXPECT_NEAR(frames, std::round(frames), 0.01) << moved;
    EXPECT_GE(frames, 8) << moved;
    EXPECT_LE(frames, 13) << moved;
    EXPECT_EQ(rest[2].str(), "240.0");
    EXPECT_EQ(countLines(run.out, "controle: fechar (Esc)"), 1u) << run.out;
    EXPECT_EQ(countLines(run.out, "controle: clique em "), 1u) << run.out;
    EXPECT_EQ(countLines(run.out, "controle: cursor em "), 1u) << run.out;
    // The click landed on the world left of the hero (the inventory stands
    // on the right), who walks there.
    EXPECT_GT(statsField(run.out, "moves"), 0) << run.out;

    const double without = lightShare(shots + "/000-sem.png", 14, 36);
    const double with = lightShare(shots + "/001-com.png", 14, 36);
    EXPECT_GE(without, 0);
    EXPECT_LT(without, 0.05) << without;
    EXPECT_GT(with, 0.5) << with;
}

}  // namespace
}  // namespace ovira::client

namespace ovira::client {
namespace {

TEST(ScriptInputCommands, AxisValuesWindowPointsAndRumble) {
    struct Axis {
        double value;
        int16_t raw;
    };
    for (const Axis& a : {Axis{2, 32767}, Axis{-0.5, -16384}, Axis{0.5, 16384}, Axis{-3, -32767}, Axis{0, 0},
                          Axis{std::nan(""), 0}}) {
        EXPECT_EQ(virtualAxisValue(a.value), a.raw) << a.value;
    }
    // A trigger rests at the axis' low end: 0 is released, 1 fully pulled.
    for (const Axis& a : {Axis{0, -32768}, Axis{-1, -32768}, Axis{0.5, 0}, Axis{1, 32767}, Axis{2, 32767},
                          Axis{std::nan(""), -32768}}) {
        EXPECT_EQ(virtualAxisValue(a.value, true), a.raw) << a.value;
    }
    EXPECT_TRUE(virtualAxisIsTrigger(virtualAxisIndex("lt")));
    EXPECT_TRUE(virtualAxisIsTrigger(virtualAxisIndex("rt")));
    EXPECT_FALSE(virtualAxisIsTrigger(virtualAxisIndex("ly")));
    EXPECT_EQ(virtualAxisIndex("lz"), -1);
    struct Hit {
        int64_t lost, maxLife;
        double strength;
    };
    for (const Hit& h : {Hit{5, 100, 0.25}, Hit{10, 100, 0.4}, Hit{40, 100, 1.0}, Hit{90, 100, 1.0}, Hit{1, 0, 1.0}}) {
        EXPECT_DOUBLE_EQ(rumbleStrength(h.lost, h.maxLife), h.strength) << h.lost << "/" << h.maxLife;
    }
    int x = 0, y = 0;
    drawableToWindowPoint(100, 100, 640, 480, 1280, 960, x, y);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 50);
    drawableToWindowPoint(100, 100, 640, 480, 0, 0, x, y);
    EXPECT_EQ(x, 64000);
    EXPECT_EQ(y, 48000);
}

// The hint bar's entries go into a row while it stays within the room, at
// each limit on both sides; an entry wider than the room has a row of its
// own rather than none.
TEST(ControllerHints, EntriesWrapIntoRowsThatFitTheRoom) {
    struct Case {
        std::vector<float> widths;
        float room;
        std::vector<size_t> starts;
    };
    const Case cases[] = {
        {{}, 100, {}},
        {{40, 60}, 100, {0}},          // exactly the room
        {{40, 60.5f}, 100, {0, 1}},    // just over it
        {{50, 50, 50, 50, 50}, 150, {0, 3}},
        {{50, 50, 50, 50, 50}, 149, {0, 2, 4}},
        {{250, 10, 10}, 100, {0, 1}},  // too wide for any row: alone
        {{10, 250, 10}, 100, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hintRowStarts(c.widths, c.room), c.starts) << c.widths.size() << " in " << c.room;
    }
}

// In play the face, shoulder and trigger buttons have their hints, eight
// of them: on a window of 640 x 480 they take two centred rows, which stay
// inside the window; with the hints switched off no row is there.
TEST(ControllerRun, TheEightHintsWrapIntoRowsThatFitTheWindow) {
    const PadRun fixture;
    const std::string shots = (fixture.dir.path() / "fotos").string();
    const test::ProgramRun run =
        fixture.run("pad:conectar,wait:0.3,shot:dicas,pref:ControleDicas:0,wait:0.2,shot:sem",
                    "--demo-monsters 0 --shots '" + shots + "'");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    // glyph 19 px, the first row at y 17, the second 24.7 px further.
    const double rows[2][2] = {{17, 36}, {42, 60}};
    for (const auto& row : rows) {
        const int y0 = static_cast<int>(row[0]), y1 = static_cast<int>(row[1]);
        EXPECT_GT(lightShare(shots + "/000-dicas.png", y0, y1), 0.3) << y0;
        EXPECT_LT(lightShare(shots + "/001-sem.png", y0, y1), 0.05) << y0;
    }
    // No third row: below the second the world shows again.
    EXPECT_LT(lightShare(shots + "/000-dicas.png", 70, 85), 0.05);
    EXPECT_LT(lightShare(shots + "/000-dicas.png", 100, 110), 0.05);
    // No row runs off the window: the outermost columns stay the world's.
    std::ifstream in(shots + "/000-dicas.png", std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    gfx::Image image;
    ASSERT_TRUE(gfx::decodeImage(bytes.data(), bytes.size(), image));
    int light = 0;
    for (int y = 10; y < 90; ++y) {
        for (const int x : {0, 1, 2, image.width - 3, image.width - 2, image.width - 1}) {
            const uint8_t* p = &image.rgba[static_cast<size_t>((y * image.width + x) * 4)];
            light += (p[0] > 150 && p[1] > 150 && p[2] > 150) ? 1 : 0;
        }
    }
    EXPECT_EQ(light, 0);
}

// "atalho n" counts the hero's skill list in its own order: a skill the
// server took away and gave back (here in slot 0) now stands last.
TEST(ScriptInputCommands, AShortcutCountsTheSkillListInItsOrder) {
    const PadRun fixture;
    const test::ProgramRun run = fixture.run(
        "wait:0.5,srv:C100F311FF00002900,srv:C100F311FE00002B00,wait:0.3,atalho:0:3,atalho:1:4",
        "--demo-skills 41,42 --demo-monsters 0");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(countLines(run.out, "[auto] atalho: tecla 3 na skill 42 (slot 1)"), 1u) << run.out;
    EXPECT_EQ(countLines(run.out, "[auto] atalho: tecla 4 na skill 43 (slot 0)"), 1u) << run.out;
}

// The input commands in one demo run, each through the path a person's
// hands would take.
TEST(ScriptInputCommands, DriveTheProgramsOwnInputPaths) {
    const PadRun fixture;
    const test::ProgramRun run = fixture.run(
        "dedo:desce:7:@bag:0,bagpx:-1,bagpx:99999,atalho:0:13,pad:eixo:lx:1,pad:conectar,pad:eixo:lx:-0.5,"
        "pad:eixo:lx:0,pad:botao:guide:1,pad:botao:start:1,pad:botao:start:0,wait:0.2,pad:botao:b:1,"
        "pad:botao:b:0,wait:0.2,sdl:clique:470:260,wait:1,sdl:tecla:F12,sdl:nada:1,wait:0.2",
        "--demo-skills 41 --demo-monsters 0 --shots '" + (fixture.dir.path() / "fotos").string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(countLines(run.out, "[auto] dedo: @bag fora da tela"), 1u) << run.out;
    EXPECT_GE(countLines(run.out, "[auto] mochila: slot "), 1u) << run.out;
    EXPECT_EQ(countLines(run.out, "[auto] bagpx: nenhum item 99999 na mochila"), 1u) << run.out;
    EXPECT_EQ(countLines(run.out, "[auto] atalho: tecla 3 na skill 41 (slot 0)"), 1u) << run.out;
    // Before the controller is attached an axis does nothing.
    EXPECT_EQ(countLines(run.out, "[auto] pad: eixo lx 32767"), 0u) << run.out;
    EXPECT_EQ(countLines(run.out, "[auto] pad: eixo lx -16384"), 1u) << run.out;
    EXPECT_EQ(countLines(run.out, "[auto] pad: botao guide"), 0u) << run.out;
    EXPECT_EQ(countLines(run.out, "[auto] pad: botao start apertado"), 1u) << run.out;
    // Start in the world opens the game menu with Escape; B in the menu is
    // one Escape that closes it, so the window-system click that follows
    // reaches the ground and the hero walks.
    EXPECT_EQ(countLines(run.out, "controle: fechar (Esc)"), 1u) << run.out;
    EXPECT_EQ(countLines(run.out, "[auto] sdl: clique 1 em 470,260 da janela"), 1u) << run.out;
    EXPECT_GT(statsField(run.out, "moves"), 0) << run.out;
    EXPECT_EQ(countLines(run.out, "[shot] "), 1u) << run.out;
    EXPECT_EQ(run.out.find("\"ok\":false"), std::string::npos) << run.out;
}

// "toque.txt" beside the key files: read at start, a bad one told with its
// line and replaced by the column layout, none at all said nothing about.
TEST(TouchLayoutAtStart, TheFileIsReadOrRefusedWithItsLine) {
    struct Case {
        const char* file;  // null: no file
        const char* out;
        const char* err;
    };
    const Case cases[] = {
        {"joystick 0.1 0.7 80\nbotao q q 0.8 0.5 30 Q\nmenu c c 0.1 0.1 24\n", "toque: toque.txt com 2 bot\xC3\xB5""es",
         nullptr},
        {"joystick 0.1 0.7 80\nbotao x zz 0.5 0.5 20\n", nullptr,
         "aviso: toque.txt linha 2: tecla desconhecida zz; usando o layout padr\xC3\xA3o"},
        {nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const PadRun fixture;
        if (c.file) fixture.dir.write("Data/toque.txt", c.file);
        const test::ProgramRun run = fixture.run("wait:0.1");
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        if (c.out) EXPECT_EQ(countLines(run.out, c.out), 1u) << run.out;
        if (c.err) EXPECT_EQ(countLines(run.err, c.err), 1u) << run.err;
        if (!c.file) {
            EXPECT_EQ(run.out.find("toque:"), std::string::npos) << run.out;
            EXPECT_EQ(run.err.find("toque.txt"), std::string::npos) << run.err;
        }
    }
}

}  // namespace
}  // namespace ovira::client

namespace ovira::client {
namespace {

// The controller settings as the panel or a script change them: a new
// binding takes effect at once, hold-to-repeat switched off leaves one
// cast per press, and the hint bar goes with its setting.
TEST(ControllerRun, SettingsTakeEffectAtOnce) {
    const PadRun fixture;
    const std::string shots = (fixture.dir.path() / "fotos").string();
    const test::ProgramRun run = fixture.run(
        "atalho:0:1,pref:ControleA:skill1,pref:ControleRepetir:0,pref:ControleDicas:0,wait:0.3,shot:sem,"
        "pad:botao:a:1,wait:1,pad:botao:a:0,wait:0.2",
        "--demo-skills 41 --controle-virtual --shots '" + shots + "'");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    // Attached at start, before the world: it arrives as a device.
    EXPECT_EQ(countLines(run.out, "controle: conectado \"ovira controle virtual\""), 1u) << run.out;
    EXPECT_EQ(countLines(run.out, "repetir: segura"), 0u) << run.out;
    EXPECT_EQ(countLines(run.out, "skill: tecla 1 uso "), 1u) << run.out;
    EXPECT_EQ(statsField(run.out, "skills"), 1) << run.out;
    EXPECT_LT(lightShare(shots + "/000-sem.png", 14, 36), 0.05);
}

// A "Controle…" setting changed with A reloads the bindings, which forgets
// the buttons held down: A's release must still end the left press it
// made, or the dead-zone slider it clicked follows the cursor when the
// stick moves it on. The click sets the slider once, and only once (every
// frame is drawn: the interface drags in the frames it builds).
TEST(ControllerRun, ASettingChangedWithAEndsItsPressLikeAnyOther) {
    const PadRun fixture;
    const std::string right = "pad:botao:direita:1,pad:botao:direita:0,";
    const test::ProgramRun run = fixture.run(
        "wait:0.3,open:configuracoes,open:aba-controle,wait:0.3," + right + right +
            "wait:0.2,pad:botao:a:1,wait:0.1,pad:botao:a:0,wait:0.2,pad:eixo:lx:1,wait:0.3,pad:eixo:lx:0,wait:0.3",
        "--demo-monsters 0 --controle-virtual --draw-always");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    // The d-pad hops from the middle to the "Zona morta" row's arrow, then
    // onto its slider.
    ASSERT_EQ(countLines(run.out, "controle: clique em 510,206"), 1u) << run.out;
    EXPECT_EQ(countLines(run.out, "configuracoes: ControleZonaMorta="), 1u) << run.out;
}

// A touch button buzzes through the controller's motors at 0.45 (29491 of
// 65535 on both) while "ToqueVibrar" is on; switched off, nothing rumbles.
TEST(ControllerRun, TouchButtonsBuzzThroughTheControllerUnlessSwitchedOff) {
    struct Case {
        const char* before;
        size_t buzzes;
    };
    const Case cases[] = {{"", 2}, {"pref:ToqueVibrar:0,", 0}};
    for (const Case& c : cases) {
        const PadRun fixture;
        const test::ProgramRun run = fixture.run(
            std::string(c.before) +
                "pad:conectar,wait:0.5,dedo:desce:1:@menu:0,dedo:sobe:1:@menu:0,wait:0.2,"
                "dedo:desce:2:@menu:0,dedo:sobe:2:@menu:0,wait:0.2",
            "--toque");
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_EQ(countLines(run.out, "controle: conectado \"ovira controle virtual\""), 1u) << run.out;
        EXPECT_EQ(countLines(run.out, "controle virtual: vibra 29491 29491"), c.buzzes) << c.before << run.out;
    }
}

}  // namespace
}  // namespace ovira::client

namespace ovira::client {
namespace {

// In the world with nothing open the controller plays the hero; a question
// box (a party invitation), the text popup, the master tree and the help
// page each want the cursor instead.
TEST(ControllerMode, EveryBoxAndPageThatWaitsForThePlayerTakesTheCursor) {
    struct Case {
        const char* what;
        void (*open)(Ui& ui);
        bool cursor;
    };
    const Case cases[] = {
        {"nothing", [](Ui&) {}, false},
        {"a party invitation", [](Ui& ui) { ui.worldLife.modalBoxes.openRequest(118, {"Convite"}, 0xA1); }, true},
        {"the text popup", [](Ui& ui) { ui.worldLife.popup.isOpen = true; }, true},
        {"the master tree", [](Ui& ui) { ui.worldLife.masterTree = true; }, true},
        {"the help page", [](Ui& ui) { ui.worldLife.helpPage = 1; }, true},
    };
    for (const Case& c : cases) {
        InputDevicesRig r(false);
        ASSERT_TRUE(r.rig.enterWorld());
        InputDevices devices(r.env());
        c.open(r.rig.ui);
        EXPECT_EQ(devices.controllers.controllerInterfaceMode(), c.cursor) << c.what;
    }
}

// A controller pulled out while A holds the interface's left press (or X
// its right one) lets the press go: nothing else ever would.
TEST(ControllerMode, UnpluggingReleasesTheHeldPresses) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    for (const auto& [button, mouseButton] : {std::pair{SDL_CONTROLLER_BUTTON_A, 1}, std::pair{SDL_CONTROLLER_BUTTON_X, 3}}) {
        InputDevicesRig r(false);
        r.loop.drawableWidth = r.rig.width;
        r.loop.drawableHeight = r.rig.height;
        InputDevices devices(r.env());
        GameControllers& pad = devices.controllers;
        testing::internal::CaptureStdout();
        ASSERT_TRUE(pad.attachVirtualController());
        SDL_Event event;
        int added = -1;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_CONTROLLERDEVICEADDED) added = event.cdevice.which;
        }
        ASSERT_GE(added, 0);
        pad.handleEvent({ControllerDeviceEvent::Added, added, 0, 0, 0});
        const int32_t instance = SDL_JoystickGetDeviceInstanceID(added);
        ASSERT_TRUE(pad.active());
        ASSERT_TRUE(pad.controllerInterfaceMode()) << "before the world";
        pad.handleEvent({ControllerDeviceEvent::Button, instance, button, 1, 0});
        const auto held = [&r, mouseButton = mouseButton](uint8_t type) {
            return std::count_if(r.input.events.begin(), r.input.events.end(), [&](const StepEvent& e) {
                return e.type == type && e.button == mouseButton;
            });
        };
        ASSERT_EQ(held(StepEvent::Press), 1) << mouseButton;
        pad.handleEvent({ControllerDeviceEvent::Removed, instance, 0, 0, 0});
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("controle: desconectado"), std::string::npos) << out;
        EXPECT_EQ(held(StepEvent::Release), 1) << mouseButton;
    }
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

}  // namespace
}  // namespace ovira::client
