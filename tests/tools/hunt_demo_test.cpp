// The auto-hunt played on the demo's sample content, headless: switched on
// by a press on its "Auto" button and nothing else scripted, the hero hunts
// the demo's monsters, drinks a potion when his life falls under the
// threshold and picks up the drops; the banner shows while it runs; a
// second press stops it. A click beside the game menu does not pause it.
// Its settings panel: a mouse click on it places the touch controls again
// as a finger's tap does, and a change made there stays for the next start
// even where the store held a refused value, without rewriting the values
// set by hand in its other rows, and it shows the buffs as it saved them;
// the banner gives way to the game menu. The "Auto" button keeps beside the
// right-hand panels, whatever column they take. A monster that came into
// view under the hunt's target's id is no target the hunt kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "content.h"
#include "sample_set.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

// Near-white pixels (the banner's subtitle and its title's light face) in
// the band where the banner stands: the middle of the screen, 12 % to 24 %
// down.
int huntBannerPixels(const test::RunShot& shot) {
    const int w = shot.width, h = shot.height;
    return test::pixelsIn(shot, w * 30 / 100, h * 12 / 100, w * 70 / 100, h * 24 / 100,
                          [](int r, int g, int b) { return r > 200 && g > 190 && b > 170; });
}

unsigned huntStat(const std::string& out, const std::string& name) {
    std::smatch m;
    if (!std::regex_search(out, m, std::regex("STATS .*\\b" + name + "=(\\d+)"))) return 0;
    return static_cast<unsigned>(std::stoul(m[1].str()));
}

TEST(HuntDemo, TheAutoButtonHuntsDrinksPicksUpAndStops) {
    test::TempDir root;
    std::string error;
    ASSERT_TRUE(test::writeSampleSet(root.path(), &error)) << error;
    const fs::path shots = fs::path(OVIRA_TEST_OUTPUT_DIR) / "demo" / "caca";
    std::error_code ec;
    fs::remove_all(shots, ec);
    // The hunt settings of the player's preferences: potions and pick-ups on.
    const fs::path ini = root.path() / "ovira.ini";
    std::ofstream(ini) << "CacaAutoPocao=1\nCacaColeta=1\nCacaColetaTudo=1\n";
    // The "Auto" button of a 640x480 screen (gothic layout: centre 583, 330, raised over the ticker band);
    // the server then drops the hero's life to 600 of 2400.
    const std::string script =
        "wait:1,cursor:583:331,botao:1,wait:1,srv:C10026FF02580000,wait:1,shot:caca,wait:12,botao:1,wait:3,"
        "shot:parada";
    // Every frame is built: the interface follows the scripted pointer only in
    // the frames it builds.
    const std::string args = "--demo --sem-atualizar --client-data '" + (root.path() / "Data").string() +
                             "' --tables '" + (root.path() / "tabelas").string() + "' --shots '" + shots.string() +
                             "' --config '" + ini.string() +
                             "' --headless --montar-sempre --size 640x480 --duration 300 --auto '" + script + "'";
    const test::ProgramRun run = test::runSampleBinary(args);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const std::string& out = run.out;

    std::smatch on, off;
    ASSERT_TRUE(std::regex_search(out, on, std::regex("caca: ligada em (\\d+),(\\d+)"))) << out;
    ASSERT_TRUE(std::regex_search(out, off, std::regex("caca: desligada \\(abates (\\d+), ataques (\\d+), "
                                                       "coletas (\\d+)\\)")))
        << out;
    // Only the hunt attacked: the script has no attack step.
    EXPECT_GE(std::stoul(off[1].str()), 3u) << out;
    EXPECT_GE(std::stoul(off[3].str()), 1u) << out;
    EXPECT_NE(out.find("caca: po\xC3\xA7\xC3\xA3o do atalho 0"), std::string::npos) << out;
    // Switched off, the hunt takes no new target and picks up nothing more;
    // an attack under way ends as a player's own would.
    EXPECT_LE(huntStat(out, "kills"), std::stoul(off[1].str()) + 1) << out;
    EXPECT_LE(huntStat(out, "pickups"), std::stoul(off[3].str()) + 1) << out;

    const test::RunShot hunting = test::runShot(shots, "caca");
    const test::RunShot stopped = test::runShot(shots, "parada");
    ASSERT_GT(hunting.width, 0) << out;
    ASSERT_GT(stopped.width, 0) << out;
    const int withBanner = huntBannerPixels(hunting);
    const int without = huntBannerPixels(stopped);
    EXPECT_GT(withBanner, 60) << "the banner should show while hunting (" << shots << ")";
    EXPECT_LT(without * 4, withBanner) << "and go with the hunt (" << shots << "): " << without;
}

class HuntOnSampleSet : public test::SampleSetSuite {
protected:
    // A fresh run folder whose "ovira.ini" holds the text, for runs that
    // save what the player changes: not headless, only the folder's store.
    static fs::path storeWith(const std::string& name, const std::string& text) {
        const fs::path folder = runFolder(name);
        std::error_code ec;
        fs::remove_all(folder, ec);
        fs::create_directories(folder, ec);
        std::ofstream(folder / "ovira.ini") << text;
        return folder / "ovira.ini";
    }
    static test::ProgramRun savingRun(const fs::path& ini, const std::string& script) {
        return test::runSampleBinary("--demo --sem-atualizar --client-data '" + (root->path() / "Data").string() +
                                         "' --tables '" + (root->path() / "tabelas").string() + "' --shots '" +
                                         ini.parent_path().string() + "' --size 640x480 --config '" + ini.string() +
                                         "' --duration 60 --auto '" + script + "'",
                                     "OVIRA_DT_FIXO=0.1");
    }
    // A right press on "Auto" opens the panel of a 640x480 window; a click on
    // its first row turns the potions on.
    static constexpr const char* kPotionClick = "wait:1,cursor:583:331,botao:3,wait:0.3,cursor:260:119,botao:1,wait:0.3";
};

// A monster (id 100) comes into view beside the hero and the hunt fights
// it; then, in one batch of frames, another monster comes into view under
// its id six tiles off and a third (id 101) beside the hero. The demo's
// server knows neither, so none of them dies. The newcomer under the old id
// is no target the hunt kept, nor of the hero's attack: the hero does not
// walk to it; the hunt turns to the nearest, as on a fresh look, and its
// attack orders end on 101.
TEST_F(HuntOnSampleSet, AMonsterUnderTheTargetsIdIsNoKeptTarget) {
    const std::string script =
        "wait:1,srv:C2001513018064000300000000878A878A50000000,wait:0.5,cursor:583:331,botao:1,wait:2,"
        "srv:C20025130280640003000000008C8A8C8A5000000080650003000000008689868950000000,wait:4";
    const test::ProgramRun run = runOnSampleSet(
        "caca-id-reusado",
        "--montar-sempre --size 640x480 --duration 60 --demo-monsters 0 --demo-npcs 0 --demo-pos 134 138", script);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    ASSERT_NE(run.out.find("caca: ligada"), std::string::npos) << run.out;
    const std::string trace = test::readFile(runFolder("caca-id-reusado") / "rastro.json");
    // The attack orders (C1 07 D9, target id), in the order they went out.
    std::vector<std::string> attacks;
    const std::regex attack("\"P c107d9([0-9a-f]{4})");
    for (auto it = std::sregex_iterator(trace.begin(), trace.end(), attack); it != std::sregex_iterator(); ++it) {
        attacks.push_back((*it)[1].str());
    }
    ASSERT_FALSE(attacks.empty()) << trace;
    EXPECT_EQ(attacks.front(), "0064") << "the first monster";
    EXPECT_EQ(attacks.back(), "0065") << "the nearest after the batch";
    // Both fights stand beside the hero: no walk order (C1 .. D7 with a step
    // count in the low half of its third byte) goes out, none toward the
    // newcomer six tiles off.
    const std::regex walk("\"P c1[0-9a-f]{2}d7[0-9a-f]{4}[0-9a-f][1-9a-f]");
    EXPECT_FALSE(std::regex_search(trace, walk)) << trace;
}

// With the hunt on, a click on the world pauses it; with the game menu
// open (Escape), a click on the world beside the menu is the interface's
// and does not. The clicks come through the window system's events.
TEST_F(HuntOnSampleSet, AClickBesideTheGameMenuDoesNotPauseTheHunt) {
    fs::path shots;
    const test::ProgramRun result =
        runScript("caca-menu",
                  "wait:1,sdl:clique:583:350,wait:0.5,sdl:clique:60:300,wait:0.5,aperta:esc,wait:0.5,shot:menu,"
                  "sdl:clique:60:300,wait:0.5",
                  shots, "--interface classica");
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    ASSERT_NE(result.out.find("caca: ligada"), std::string::npos) << result.out;
    EXPECT_EQ(test::countOf(result.out, "caca: pausa (clique)"), 1u) << result.out;
}

// The hunt's key (Home, through the window system's events) starts no hunt
// behind the settings panel, which covers the world; once the panel is
// closed the same key starts it.
TEST_F(HuntOnSampleSet, TheHuntKeyWaitsWhileTheSettingsPanelIsOpen) {
    fs::path shots;
    const test::ProgramRun result =
        runScript("caca-painel-tecla",
                  "wait:1,aperta:esc,wait:0.3,click:320:160,wait:0.5,sdl:tecla:Home,wait:0.5,"
                  "click:550:407,wait:0.5,sdl:tecla:Home,wait:0.5",
                  shots, "--interface classica");
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const size_t closing = result.out.find("[auto] begin click:550:407");
    ASSERT_NE(closing, std::string::npos) << result.out;
    const size_t on = result.out.find("caca: ligada");
    ASSERT_NE(on, std::string::npos) << "the key in the world" << result.out;
    EXPECT_GT(on, closing) << "no hunt behind the panel" << result.out;
}

// The sample knob's magenta, at the fixed joystick's centre (184, 1584) of
// a 1080x2400 portrait screen.
bool knob(int r, int g, int b) { return r > 120 && b > 120 && g < r - 60 && g < b - 60; }

// Touch play on a phone: the settings panel opened by a finger (the menu
// row's "Ajustes"), then a mouse click on the "Joystick" row's box (the
// second column's fifth row, centred at 924, 1293; the script's 548, 259 in
// 640x480 units) makes the joystick float:
// closed again by a finger outside, the panel leaves the screen without the
// fixed joystick, placed again at once.
TEST_F(HuntOnSampleSet, AMouseClickOnTheHuntPanelPlacesTheTouchControlsAgain) {
    const std::string script =
        "wait:1,shot:antes,dedo:desce:1:@menu:0,dedo:sobe:1:@menu:0,wait:0.2,dedo:desce:2:@ajustes:0,"
        "dedo:sobe:2:@ajustes:0,wait:0.3,cursor:548:259,botao:1,wait:0.3,dedo:desce:3:30:30,dedo:sobe:3:30:30,"
        "wait:0.3,shot:depois";
    const test::ProgramRun run = runOnSampleSet("caca-painel-mouse", "--toque --size 1080x2400 --duration 60", script);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("caca: painel aberto"), std::string::npos) << run.out;
    // Placed at the start and once more after the click.
    size_t placed = 0;
    for (size_t at = run.out.find("toque: 1080x2400"); at != std::string::npos; at = run.out.find("toque: 1080x2400", at + 1)) {
        ++placed;
    }
    EXPECT_EQ(placed, 2u) << run.out;
    const test::RunShot before = test::runShot(runFolder("caca-painel-mouse"), "antes");
    const test::RunShot after = test::runShot(runFolder("caca-painel-mouse"), "depois");
    ASSERT_EQ(after.width, 1080);
    EXPECT_GT(test::pixelsIn(before, 154, 1554, 215, 1615, knob), 1000);
    EXPECT_LT(test::pixelsIn(after, 154, 1554, 215, 1615, knob), 100) << "the joystick floats: hidden until held";
}

// The store holds a range the start refuses (Alcance=9): the hunt runs on
// its defaults. A click on the panel's first row (potions on; the panel of
// a 640x480 window opened by a right press on "Auto") saves the whole
// record, so the next start reads the range and the potions without a
// warning. Not headless: only then does a run keep what the player changed.
TEST_F(HuntOnSampleSet, AChangeInThePanelStaysForTheNextStartOverARefusedValue) {
    const fs::path ini = storeWith("caca-grava", "CacaAlcance=9\n");
    const test::ProgramRun first = savingRun(ini, kPotionClick);
    ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
    EXPECT_NE(first.err.find("valor inv\xC3\xA1lido para alcance: 9"), std::string::npos) << first.err;
    EXPECT_NE(first.out.find("caca: painel aberto"), std::string::npos) << first.out;
    const std::string stored = test::readFile(ini);
    EXPECT_NE(stored.find("CacaAlcance=6"), std::string::npos) << stored;
    EXPECT_NE(stored.find("CacaAutoPocao=1"), std::string::npos) << stored;

    const test::ProgramRun second = savingRun(ini, "wait:1");
    ASSERT_EQ(second.exitCode, 0) << second.out << second.err;
    EXPECT_NE(second.out.find("caca.ini: alcance 6, pocao 1"), std::string::npos) << second.out;
    EXPECT_EQ(second.err.find("caca.ini linha"), std::string::npos) << second.err;
}

// A settings file kept by hand and saved by an editor that marks its text
// as UTF-8: the hunt's range on its first line is read, not lost behind the
// mark.
TEST_F(HuntOnSampleSet, AMarkedSettingsFileKeepsItsFirstKey) {
    const fs::path ini = storeWith("caca-marca", "\xEF\xBB\xBF" "CacaAlcance=3\nCacaAutoPocao=1\n");
    const test::ProgramRun run = savingRun(ini, "wait:1");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("caca.ini: alcance 3, pocao 1"), std::string::npos) << run.out;
}

// Values set by hand that the panel shows only clamped, truncated or cut
// short (buffs every 3600 s, three buffs, a delay of 2,5 s): the same click
// on the panel's first row turns the potions on and leaves them stored as
// they were.
TEST_F(HuntOnSampleSet, AChangeInThePanelKeepsTheValuesSetByHand) {
    const fs::path ini = storeWith("caca-mao", "CacaBuffIntervalo=3600\nCacaBuffs=1,2,3\nCacaSkill1Atraso=2,5\n");
    const test::ProgramRun run = savingRun(ini, kPotionClick);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("caca: painel aberto"), std::string::npos) << run.out;
    const std::string stored = test::readFile(ini);
    EXPECT_NE(stored.find("CacaAutoPocao=1"), std::string::npos) << stored;
    EXPECT_NE(stored.find("CacaBuffIntervalo=3600"), std::string::npos) << stored;
    EXPECT_NE(stored.find("CacaBuffs=1,2,3"), std::string::npos) << stored;
    EXPECT_NE(stored.find("CacaSkill1Atraso=2,5"), std::string::npos) << stored;
}

// Three buffs and a delay of 120 s set by hand (keys 0, 5, 7): on the
// panel's second page (its page button at 473, 75) Buff 1 (at 549, 207)
// tapped once becomes "Nenhuma" and the buffs close up to 5, 7, which the
// panel then shows, so the second tap makes them 6, 7 and the 7 stays. The
// "+" of the first rule's delay (at 298, 295) leaves the 120 s: "+" lowers
// nothing.
TEST_F(HuntOnSampleSet, ThePanelFollowsTheBuffsItSavedAndKeepsALongerDelay) {
    const fs::path ini = storeWith("caca-buffs", "CacaBuffs=0,5,7\nCacaSkill1Atraso=120\n");
    const test::ProgramRun run = savingRun(ini,
                                           "wait:1,cursor:583:331,botao:3,wait:0.3,cursor:473:75,botao:1,wait:0.3,"
                                           "cursor:549:207,botao:1,wait:0.3,cursor:549:207,botao:1,wait:0.3,"
                                           "cursor:298:295,botao:1,wait:0.3");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("caca: painel aberto"), std::string::npos) << run.out;
    const std::string stored = test::readFile(ini);
    EXPECT_NE(stored.find("CacaBuffs=6,7"), std::string::npos) << stored;
    EXPECT_NE(stored.find("CacaSkill1Atraso=120"), std::string::npos) << stored;
}

// Over the gothic bar the ticker band rises to just above the bar; the
// "Auto (Home)" label of the button above it keeps clear of the band, at
// 1024x768 (button centre 933, 530) with the entry's tip on the band: no
// light pixel of the label lies in the band's rows under the button.
TEST_F(HuntOnSampleSet, TheAutoLabelStandsAboveTheTickerBand) {
    const test::ProgramRun run =
        runOnSampleSet("caca-rotulo", "--size 1024x768 --interface gotica --duration 60 --demo-monsters 0",
                       "wait:1.5,shot:faixa");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const test::RunShot shot = test::runShot(runFolder("caca-rotulo"), "faixa");
    ASSERT_EQ(shot.width, 1024);
    const auto dark = [](int r, int g, int b) { return r + g + b < 120; };
    // The band's top line: the first row under the button dark at both
    // edges of the screen.
    int bandTop = -1;
    for (int y = 530; y < 700 && bandTop < 0; ++y) {
        if (shot.is(5, y, dark) && shot.is(1018, y, dark)) bandTop = y;
    }
    ASSERT_GT(bandTop, 0);
    const auto light = [](int r, int g, int b) { return r > 170 && g > 170 && b > 150; };
    EXPECT_GT(test::pixelsIn(shot, 873, bandTop - 30, 993, bandTop, light), 30) << "the label, above the band";
    EXPECT_EQ(test::pixelsIn(shot, 873, bandTop, 993, bandTop + 20, light), 0) << "nothing of it on the band";
}

// At 1280x720 the banner of a running hunt would lie over the game menu's
// first two buttons ("Sair do jogo" and "Escolher servidor", 551..729 x
// 91..167): the menu opened while hunting shows them as it does without the
// hunt. The Auto button's centre (1194, 497) is the script's 597, 331 in
// 640x480 units.
TEST_F(HuntOnSampleSet, TheBannerGivesWayToTheGameMenu) {
    const std::string script =
        "wait:1,tecla:esc,wait:0.3,shot:menu,tecla:esc,wait:0.3,cursor:597:331,botao:1,wait:1,shot:caca,"
        "tecla:esc,wait:0.3,shot:menucaca";
    const test::ProgramRun run =
        runOnSampleSet("caca-faixa-menu", "--size 1280x720 --duration 60 --demo-monsters 0 --montar-sempre", script);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    ASSERT_NE(run.out.find("caca: ligada"), std::string::npos) << run.out;
    const test::RunShot menu = test::runShot(runFolder("caca-faixa-menu"), "menu");
    const test::RunShot hunting = test::runShot(runFolder("caca-faixa-menu"), "caca");
    const test::RunShot both = test::runShot(runFolder("caca-faixa-menu"), "menucaca");
    ASSERT_EQ(both.width, 1280);
    EXPECT_GT(huntBannerPixels(hunting), 60) << "the banner shows while hunting";
    EXPECT_LT(test::changedPixelsIn(menu, both, 551, 91, 730, 168), 100) << "the banner lay over the menu";
}

// The round "Auto" button stands left of the right-hand window columns
// (640x480: centre 583, 354 with none, 393 beside one column, 203 beside
// two), also beside the panels the open-window mask does not tell apart.
// The veteran's panel (C1 05 30 0C 00) takes one column; its "Loja do
// Lorde" tab moves it left to x 257, two columns wide. The event NPC's
// dialog (C1 06 94 02: its code entry) takes one column.
TEST_F(HuntOnSampleSet, TheAutoButtonStaysBesideTheRightHandPanels) {
    struct Case {
        const char* name;
        const char* script;
        int before, after;
    };
    const Case cases[] = {
        {"caca-veterano", "wait:1,srv:C105300C00,wait:1,shot:antes,click:605:57,wait:1,shot:depois", 393, 203},
        {"caca-bilhete", "wait:1,shot:antes,srv:C10694020000,wait:1,shot:depois", 583, 393},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::ProgramRun run =
            runOnSampleSet(c.name, "--size 640x480 --duration 60 --demo-monsters 0", c.script);
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        const test::RunShot before = test::runShot(runFolder(c.name), "antes");
        const test::RunShot after = test::runShot(runFolder(c.name), "depois");
        ASSERT_EQ(after.width, 640) << run.out;
        // The button's light icon and rim inside its circle.
        const auto light = [](int r, int g, int b) { return r > 170 && g > 170 && b > 170; };
        const auto button = [&](const test::RunShot& shot, int x) {
            return test::pixelsIn(shot, x - 17, 337, x + 18, 372, light);
        };
        EXPECT_GT(button(before, c.before), 60) << "before the panel";
        EXPECT_GT(button(after, c.after), 60) << "beside the panel";
        EXPECT_EQ(button(after, c.before), 0) << "where the panel now stands";
    }
}

}  // namespace
}  // namespace ovira
