// Touch play in real program runs on the sample set, on a 1080x2400
// portrait screen: finger events pushed by the action script walk the hero
// with the joystick, attack with the attack button, choose and drink a
// potion through the potion panel, scroll the teleport list and choose a
// row, and bind a skill to a button in the skill picker (a key that lost
// its skill to another shows none). The shots show the
// touch HUD and the panels, and the list laid out again on a turned screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "sample_set.h"
#include "support/program_run.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

class TouchOnSampleSet : public test::SampleSetSuite {
protected:
    static void SetUpTestSuite() {
        SampleSetSuite::SetUpTestSuite();
        // Thirty destinations that a new hero may all take: more than twice
        // what the list shows at once, so that it scrolls far.
        std::ofstream moves(root->path() / "tabelas" / "movereq-y14.txt");
        for (int i = 1; i <= 30; ++i) moves << i << " \"Destino" << i << "\" \"Destino " << i << "\" 0 1 0\n";
    }

    static fs::path shotsOf(const std::string& name) { return fs::path(OVIRA_TEST_OUTPUT_DIR) / "toque" / name; }

    static std::future<test::ProgramRun> start(const std::string& name, const std::string& script,
                                               const std::string& extra = "") {
        std::error_code ec;
        fs::remove_all(shotsOf(name), ec);
        const std::string args = "--demo --sem-atualizar --headless --toque --duration 300 "
                                 "--size 1080x2400 --client-data '" + (root->path() / "Data").string() +
                                 "' --tables '" + (root->path() / "tabelas").string() + "' --shots '" +
                                 shotsOf(name).string() + "' --auto '" + script + "' " + extra;
        return std::async(std::launch::async, [args] { return test::runSampleBinary(args, "OVIRA_DT_FIXO=0.1"); });
    }
};

using test::countOf;
using test::failedSteps;

int statsField(const std::string& out, const std::string& field) {
    std::smatch m;
    if (!std::regex_search(out, m, std::regex("STATS .*\\b" + field + "=(\\d+)"))) return -1;
    return std::stoi(m[1].str());
}

// Pixels in a square around a point that pass a colour test.
int pixelsNear(const test::RunShot& image, int cx, int cy, int half, const std::function<bool(const uint8_t*)>& test) {
    int count = 0;
    for (int y = std::max(cy - half, 0); y <= cy + half && y < image.height; ++y) {
        for (int x = std::max(cx - half, 0); x <= cx + half && x < image.width; ++x) {
            if (test(&image.rgba[static_cast<size_t>((y * image.width + x) * 4)])) ++count;
        }
    }
    return count;
}

// The mean of the three channels over a square around a point.
double meanBrightness(const test::RunShot& image, int cx, int cy, int half) {
    double sum = 0;
    int count = 0;
    for (int y = std::max(cy - half, 0); y <= cy + half && y < image.height; ++y) {
        for (int x = std::max(cx - half, 0); x <= cx + half && x < image.width; ++x) {
            const uint8_t* c = &image.rgba[static_cast<size_t>((y * image.width + x) * 4)];
            sum += (c[0] + c[1] + c[2]) / 3.0;
            ++count;
        }
    }
    return count ? sum / count : -1;
}

// The sample knob's magenta, and the blue of the key coins.
bool knob(const uint8_t* c) { return c[0] > 120 && c[2] > 120 && c[1] < c[0] - 60 && c[1] < c[2] - 60; }
bool coin(const uint8_t* c) { return c[2] > 100 && c[2] > c[0] + 50 && c[1] > c[0]; }

// At 1080x2400 a dp is 1080 / 411 = 2.63 pixels (the short side). The
// fixed joystick (70 dp, 184 px) sits one radius in from the left edge at
// 66% down, (184, 1584); its knob (0.4 of the radius) goes 110 px to the
// right when held there. The potion panel of Q (button centre y 1128) opens
// a cell (56 dp, 147 px) under it, pinned 8 px from the left edge: its first
// cell is centred at (155, 1496).
TEST_F(TouchOnSampleSet, TheHudWalksAttacksAndDrinksAPotionChosenInItsPanel) {
    std::future<test::ProgramRun> started = start(
        "combate",
        "wait:1,shot:hud,"
        "dedo:desce:1:184:1584,dedo:move:1:584:1584,wait:1.2,shot:joystick,dedo:sobe:1:584:1584,wait:0.3,"
        "dedo:desce:2:@ataque:0,wait:1.5,dedo:sobe:2:@ataque:0,wait:0.5,"
        "dedo:desce:3:@pocaoQ:0,wait:1,dedo:sobe:3:@pocaoQ:0,wait:0.2,shot:pocoes,"
        "dedo:desce:4:155:1496,dedo:sobe:4:155:1496,wait:0.3,"
        "dedo:desce:5:@pocaoQ:0,dedo:sobe:5:@pocaoQ:0,valor:vida:2150:3");
    const test::ProgramRun run = started.get();
    EXPECT_EQ(failedSteps(run.out), "") << run.out;
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(countOf(run.out, "toque: 1080x2400, 2.63 px/dp (EscalaUi 1.00), margens 0 0 0 0"), 1u) << run.out;
    EXPECT_GT(statsField(run.out, "moves"), 0) << run.out;
    EXPECT_GT(statsField(run.out, "attacks"), 0) << run.out;
    EXPECT_EQ(countOf(run.out, "repetir: segura ataque (toque)"), 1u) << run.out;
    EXPECT_EQ(countOf(run.out, "pocao: escolha do espaco Q com 1 itens"), 1u) << run.out;
    // The drink itself shows in the hero's life, healed past 2150 above.
    EXPECT_EQ(countOf(run.out, "pocao: espaco Q = item 451 +0"), 1u) << run.out;

    const fs::path shots = shotsOf("combate");
    const test::RunShot hud = test::runShot(shots, "hud");
    const test::RunShot walking = test::runShot(shots, "joystick");
    const test::RunShot panel = test::runShot(shots, "pocoes");
    ASSERT_EQ(hud.width, 1080) << shots;
    ASSERT_EQ(hud.height, 2400) << shots;
    // The knob rests in the joystick's centre, then follows the finger right.
    EXPECT_GT(pixelsNear(hud, 184, 1584, 30, knob), 1000);
    EXPECT_LT(pixelsNear(hud, 184 + 110, 1584, 30, knob), 100);
    EXPECT_GT(pixelsNear(walking, 184 + 110, 1584, 30, knob), 1000);
    EXPECT_LT(pixelsNear(walking, 184, 1584, 30, knob), 100);
    // The coin of the skill key "1" (its button centred at 597, 1844, radius
    // 27 dp = 71 px) sits at its lower right.
    EXPECT_GT(pixelsNear(hud, 597 + 47, 1844 + 47, 20, coin), 300);
    // The potion panel, dimming the screen around it, covers the picture
    // between its cell and the joystick.
    ASSERT_EQ(panel.width, 1080);
    int changed = 0;
    for (int y = 1300; y < 1650; y += 5) {
        for (int x = 200; x < 460; x += 5) {
            const size_t i = static_cast<size_t>((y * 1080 + x) * 4);
            if (std::abs(panel.rgba[i] - walking.rgba[i]) + std::abs(panel.rgba[i + 1] - walking.rgba[i + 1]) > 40) {
                ++changed;
            }
        }
    }
    EXPECT_GT(changed, 1000);
}

// The controls' opacity, a hunt setting of the touch section (30 to 100 %),
// fades the whole of them: at 30 % the knob's magenta is only a tint over
// the world, where at 100 % it stands out at the same place.
TEST_F(TouchOnSampleSet, TheControlsFadeWholeToTheirOpacity) {
    const fs::path config = fs::path(OVIRA_TEST_OUTPUT_DIR) / "toque" / "opacidade-30.ini";
    fs::create_directories(config.parent_path());
    std::ofstream(config) << "CacaToqueOpacidade=30\n";
    std::future<test::ProgramRun> faintRun = start("opacidade-30", "wait:1,shot:hud", "--config '" + config.string() + "'");
    std::future<test::ProgramRun> fullRun = start("opacidade-100", "wait:1,shot:hud");
    const test::ProgramRun faint = faintRun.get();
    const test::ProgramRun full = fullRun.get();
    ASSERT_EQ(faint.exitCode, 0) << faint.out << faint.err;
    ASSERT_EQ(full.exitCode, 0) << full.out << full.err;
    const test::RunShot faintShot = test::runShot(shotsOf("opacidade-30"), "hud");
    const test::RunShot fullShot = test::runShot(shotsOf("opacidade-100"), "hud");
    ASSERT_EQ(faintShot.width, 1080);
    ASSERT_EQ(fullShot.width, 1080);
    EXPECT_GT(pixelsNear(fullShot, 184, 1584, 30, knob), 1000);
    EXPECT_LT(pixelsNear(faintShot, 184, 1584, 30, knob), 100);
    // Still there, faintly: the mean of red and blue less green, over the knob.
    const auto tint = [](const test::RunShot& image) {
        double sum = 0;
        int count = 0;
        for (int y = 1584 - 30; y <= 1584 + 30; ++y) {
            for (int x = 184 - 30; x <= 184 + 30; ++x) {
                const uint8_t* c = &image.rgba[static_cast<size_t>((y * image.width + x) * 4)];
                sum += (c[0] + c[2]) / 2.0 - c[1];
                ++count;
            }
        }
        return sum / count;
    };
    // The grass there reads about -45 without the knob; the knob at 30 %
    // lifts it a little above 0 (about 14), at 100 % far above (about 110).
    EXPECT_GT(tint(faintShot), 0.0);
    EXPECT_GT(tint(fullShot), tint(faintShot) + 50.0);
}

// The gothic bar on phones held upright: made smaller to fit the width
// (a 640th of it a unit), it stands on the bottom edge with the red life
// orb on the left and the blue mana orb on the right, apart, and the world
// reaches down to it. Each orb's inner box is (99, 406) to (161, 468) and
// (479, 406) to (541, 468) in units of a bar 480 units tall at the bottom.
TEST_F(TouchOnSampleSet, TheGothicBarFitsTheWidthOfAPhoneHeldUpright) {
    struct Phone {
        int width, height;
    };
    const Phone phones[] = {{1080, 2400}, {720, 1600}};
    std::vector<std::future<test::ProgramRun>> runs;
    const auto nameOf = [](const Phone& p) { return "barra-" + std::to_string(p.width) + "x" + std::to_string(p.height); };
    for (const Phone& p : phones) {
        runs.push_back(start(nameOf(p), "wait:1,shot:barra",
                             "--size " + std::to_string(p.width) + "x" + std::to_string(p.height)));
    }
    const auto red = [](int r, int g, int b) { return r > 150 && g < 90 && b < 90; };
    const auto blue = [](int r, int, int b) { return b > 150 && r < 90; };
    const auto dark = [](int r, int g, int b) { return r + g + b < 60; };
    for (size_t i = 0; i < std::size(phones); ++i) {
        const Phone& p = phones[i];
        SCOPED_TRACE(nameOf(p));
        const test::ProgramRun run = runs[i].get();
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        const test::RunShot shot = test::runShot(shotsOf(nameOf(p)), "barra");
        ASSERT_EQ(shot.width, p.width) << run.out;
        const float s = static_cast<float>(p.width) / 640.0f;
        const float top = static_cast<float>(p.height) / s - 480.0f;
        const auto box = [&](float x0, float x1, const std::function<bool(int, int, int)>& test) {
            return test::pixelsIn(shot, static_cast<int>(x0 * s), static_cast<int>((406 + top) * s),
                                  static_cast<int>(x1 * s), static_cast<int>((468 + top) * s), test);
        };
        const int orbArea = static_cast<int>(62 * s * 62 * s);
        EXPECT_GT(box(99, 161, red), orbArea / 3) << "the life orb should stand at the lower left";
        EXPECT_GT(box(479, 541, blue), orbArea / 3) << "the mana orb should stand at the lower right";
        EXPECT_EQ(box(99, 161, blue), 0) << "the orbs should lie apart";
        EXPECT_EQ(box(479, 541, red), 0) << "the orbs should lie apart";
        // Just above the wings (the bar's top, 100 units from the bottom).
        const int bandTop = p.height - static_cast<int>(110 * s), bandBottom = p.height - static_cast<int>(100 * s);
        EXPECT_EQ(test::pixelsIn(shot, 0, bandTop, p.width, bandBottom, dark), 0)
            << "the world should reach down to the bar";
    }
}

// With the ground names on, a tap on an item's name label picks the item
// up: no walk and no click on the world, the item reaches the bag.
TEST_F(TouchOnSampleSet, ATapOnAGroundItemsNamePicksItUp) {
    std::future<test::ProgramRun> started =
        start("nome", "wait:1,pref:ToqueNomesChao:1,wait:0.5,dedo:desce:1:@rotulo0:0,dedo:sobe:1:@rotulo0:0,"
                      "wait:0.2,nabolsa:35",
              "--demo-chao 0:35");
    const test::ProgramRun run = started.get();
    EXPECT_EQ(failedSteps(run.out), "") << run.out;
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(countOf(run.out, "nomes: dedo no nome do item "), 1u) << run.out;
    EXPECT_EQ(countOf(run.out, "nomes: pegar item "), 1u) << run.out;
}

// The context button shows what the hero can do beside him: with an item
// on the ground next to him it reads "Pegar" and a tap picks the item up;
// with only a merchant near it reads "Falar" and a tap talks to him, whose
// shop then covers the right of the screen; with nothing near it is hidden,
// and a finger there falls through to the world as a plain tap that walks.
TEST_F(TouchOnSampleSet, TheContextButtonPicksUpOrTalksToWhatIsBesideTheHero) {
    const char* script = "wait:1,shot:antes,dedo:desce:1:@contexto:0,dedo:sobe:1:@contexto:0,wait:2,shot:depois";
    std::future<test::ProgramRun> pickRun = start("contexto-pegar", script, "--demo-chao 0:35 --demo-npcs 0");
    std::future<test::ProgramRun> talkRun = start("contexto-falar", script, "--demo-monsters 0");
    std::future<test::ProgramRun> noneRun = start("contexto-nada", script, "--demo-monsters 0 --demo-npcs 0");
    const test::ProgramRun pick = pickRun.get(), talk = talkRun.get(), none = noneRun.get();
    for (const test::ProgramRun* run : {&pick, &talk, &none}) {
        EXPECT_EQ(failedSteps(run->out), "") << run->out;
        ASSERT_EQ(run->exitCode, 0) << run->out << run->err;
    }
    EXPECT_EQ(statsField(pick.out, "pickups"), 1) << pick.out;
    EXPECT_EQ(statsField(pick.out, "moves"), 0) << pick.out;
    EXPECT_EQ(statsField(talk.out, "pickups"), 0) << talk.out;
    EXPECT_EQ(statsField(talk.out, "moves"), 0) << talk.out;
    EXPECT_EQ(statsField(none.out, "pickups"), 0) << none.out;
    EXPECT_EQ(statsField(none.out, "moves"), 1) << none.out;
    // The shop's item grid, at the right of the portrait screen, where the
    // world showed before the talk.
    const test::RunShot before = test::runShot(shotsOf("contexto-falar"), "antes");
    const test::RunShot after = test::runShot(shotsOf("contexto-falar"), "depois");
    ASSERT_EQ(before.width, 1080);
    ASSERT_EQ(after.width, 1080);
    EXPECT_GT(test::changedPixelsIn(before, after, 540, 240, 760, 660), 75000);
}

// The menu row opens the teleport list and the skill picker. The list
// (56 dp rows, 147 px) starts at y 355: dragged up by 1050 px it chooses
// nothing, and a tap at y 700 then picks row (700 - 355 + 1050) / 147 = 9,
// the tenth destination. In the picker (48 dp units) the key "3" is the
// third choice at (544, 1175) and the hero's one skill at (259, 1332).
TEST_F(TouchOnSampleSet, TheTeleportListScrollsAndTheSkillPickerBindsAKey) {
    std::future<test::ProgramRun> started = start(
        "listas",
        "wait:1,dedo:desce:1:@menu:0,dedo:sobe:1:@menu:0,wait:0.2,"
        "dedo:desce:2:@teleporteMenu:0,dedo:sobe:2:@teleporteMenu:0,wait:0.2,"
        "dedo:desce:3:540:1800,dedo:move:3:540:1300,dedo:move:3:540:750,dedo:sobe:3:540:750,wait:0.2,shot:lista,"
        "dedo:desce:4:540:700,dedo:sobe:4:540:700,wait:0.5,"
        "dedo:desce:5:@menu:0,dedo:sobe:5:@menu:0,wait:0.2,"
        "dedo:desce:6:@seletor:0,dedo:sobe:6:@seletor:0,wait:0.2,"
        "dedo:desce:7:544:1175,dedo:sobe:7:544:1175,dedo:desce:8:259:1332,dedo:sobe:8:259:1332,wait:0.2,"
        "shot:skills,dedo:desce:9:100:100,dedo:sobe:9:100:100,wait:0.3,"
        "dedo:desce:10:@usar3:0,dedo:sobe:10:@usar3:0,wait:0.5",
        "--demo-skills 41");
    const test::ProgramRun run = started.get();
    EXPECT_EQ(failedSteps(run.out), "") << run.out;
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(countOf(run.out, "teleporte: lista com 30 destinos"), 1u) << run.out;
    EXPECT_EQ(countOf(run.out, "teleporte: Destino10\n"), 1u) << run.out;
    EXPECT_EQ(countOf(run.out, "teleporte: Destino"), 1u) << run.out;
    EXPECT_EQ(countOf(run.out, "toque: escolha de skills com 1 skills"), 1u) << run.out;
    EXPECT_EQ(countOf(run.out, "toque: skill 0 na tecla 3"), 1u) << run.out;
    // The bound key is live: its button uses the skill.
    EXPECT_EQ(countOf(run.out, "skill: tecla 3 uso "), 1u) << run.out;

    const fs::path shots = shotsOf("listas");
    const test::RunShot list = test::runShot(shots, "lista");
    const test::RunShot picker = test::runShot(shots, "skills");
    ASSERT_EQ(list.width, 1080) << shots;
    ASSERT_EQ(picker.width, 1080) << shots;
    // Scrolled by 1050 px the ninth row is the first whole one, at y 483;
    // the rows above it are not drawn, so the list's top shows the dimmed
    // backdrop, darker than a row's face.
    EXPECT_GT(meanBrightness(list, 300, 483 + 71, 40), meanBrightness(list, 300, 419, 40) + 15);
    // After "3" took the skill the fourth key is selected: its cell is lit.
    EXPECT_GT(meanBrightness(picker, 714, 1175, 40), meanBrightness(picker, 205, 1175, 40) + 30);
}

// The glyphs of the skill picker's key cells' second line (the skill a key
// holds, below its digit) between two columns, in a shot's frame as text:
// the panels are drawn from the screen's dimming on, before the scene.
int keyCellLabelGlyphs(const std::string& frame, int x0, int x1) {
    const size_t dim = frame.find("quad white 0 0 1080 2400 ");
    if (dim == std::string::npos) return -1;
    std::istringstream lines(frame.substr(dim, frame.find("\n# cena\n", dim) - dim));
    int n = 0;
    for (std::string line; std::getline(lines, line);) {
        int x = 0, y = 0, right = 0, bottom = 0;
        if (std::sscanf(line.c_str(), "quad font %d %d %d %d", &x, &y, &right, &bottom) != 4) continue;
        n += x >= x0 && right <= x1 && y >= 1170 && bottom <= 1250 ? 1 : 0;
    }
    return n;
}

// The hero's one skill chosen for key "2" (its cell at 374, 1175), then
// again, for "3", to which the picker moved on: the key map gives a skill
// one key, so "2" is empty again, and its cell shows no skill, as the
// HUD's button 2 does; "3"'s cell (463..625) shows the skill's name.
TEST_F(TouchOnSampleSet, ASkillChosenForAnotherKeyLeavesItsOldKeysCellBlank) {
    std::future<test::ProgramRun> started = start(
        "seletor-tecla-velha",
        "wait:1,dedo:desce:1:@menu:0,dedo:sobe:1:@menu:0,wait:0.2,dedo:desce:6:@seletor:0,dedo:sobe:6:@seletor:0,"
        "wait:0.2,dedo:desce:7:374:1175,dedo:sobe:7:374:1175,dedo:desce:8:259:1332,dedo:sobe:8:259:1332,wait:0.2,"
        "dedo:desce:9:259:1332,dedo:sobe:9:259:1332,wait:0.3,shot:dois",
        "--demo-skills 41 --demo-monsters 0 --despejo");
    const test::ProgramRun run = started.get();
    EXPECT_EQ(failedSteps(run.out), "") << run.out;
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(countOf(run.out, "toque: skill 0 na tecla 2\n"), 1u) << run.out;
    EXPECT_EQ(countOf(run.out, "toque: skill 0 na tecla 3\n"), 1u) << run.out;
    const std::string frame = test::runShotText(shotsOf("seletor-tecla-velha"), "dois");
    ASSERT_FALSE(frame.empty()) << run.out;
    EXPECT_GT(keyCellLabelGlyphs(frame, 463, 625), 3) << "key 3 holds the skill";
    EXPECT_EQ(keyCellLabelGlyphs(frame, 293, 455), 0) << "key 2's cell kept the skill it lost";
}

// A finger goes down on the hunt panel (at the place the skill picker's
// one skill will take) and stays; a mouse click outside closes the panel.
// The skill picker opened next is no panel of that finger: its lift over
// the skill binds nothing, and the picker stays on its first key, which a
// new tap then binds.
TEST_F(TouchOnSampleSet, AFingerOnTheHuntPanelAClickClosedIsNoTapOfThePickerOpenedNext) {
    const std::string menu = "dedo:desce:1:@menu:0,dedo:sobe:1:@menu:0,wait:0.2,";
    std::future<test::ProgramRun> started = start(
        "dedo-do-painel",
        "wait:1," + menu + "dedo:desce:2:@ajustes:0,dedo:sobe:2:@ajustes:0,wait:0.3,dedo:desce:5:259:1332,wait:0.2,"
            "cursor:18:6,botao:1,wait:0.3," + menu + "dedo:desce:7:@seletor:0,dedo:sobe:7:@seletor:0,wait:0.2,"
            "dedo:sobe:5:259:1332,wait:0.2,shot:seletor,dedo:desce:8:259:1332,dedo:sobe:8:259:1332,wait:0.2",
        "--demo-skills 41");
    const test::ProgramRun run = started.get();
    EXPECT_EQ(failedSteps(run.out), "") << run.out;
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(countOf(run.out, "caca: painel aberto"), 1u) << run.out;
    EXPECT_EQ(countOf(run.out, "toque: escolha de skills com 1 skills"), 1u) << run.out;
    EXPECT_EQ(countOf(run.out, "toque: skill "), 1u) << run.out;
    EXPECT_EQ(countOf(run.out, "toque: skill 0 na tecla 1\n"), 1u) << run.out;
    const test::RunShot picker = test::runShot(shotsOf("dedo-do-painel"), "seletor");
    ASSERT_EQ(picker.width, 1080);
    // After the stale lift the first key is still the one chosen: its cell is lit.
    EXPECT_GT(meanBrightness(picker, 205, 1175, 40), meanBrightness(picker, 374, 1175, 40) + 30);
}

// The teleport list and the skill picker opened again, after a scroll and a
// chosen key and a tap outside that closed them, show as at their first
// opening: the list at its top (its first row drawn where the scrolled list
// showed only the dimmed backdrop), the picker on its first key.
TEST_F(TouchOnSampleSet, TheTeleportListAndTheSkillPickerOpenAgainAsAtFirst) {
    const std::string menu = "dedo:desce:9:@menu:0,dedo:sobe:9:@menu:0,wait:0.2,";
    const std::string list = menu + "dedo:desce:2:@teleporteMenu:0,dedo:sobe:2:@teleporteMenu:0,wait:0.2,";
    const std::string picker = menu + "dedo:desce:6:@seletor:0,dedo:sobe:6:@seletor:0,wait:0.2,";
    const std::string outside = "dedo:desce:4:100:100,dedo:sobe:4:100:100,wait:0.2,";
    std::future<test::ProgramRun> started = start(
        "reabertas",
        "wait:1," + list + "shot:primeira," +
            "dedo:desce:3:540:1800,dedo:move:3:540:1300,dedo:move:3:540:750,dedo:sobe:3:540:750,wait:0.2,"
            "shot:rolada," + outside + list + "shot:lista-de-novo," + outside + picker +
            "dedo:desce:7:544:1175,dedo:sobe:7:544:1175,wait:0.2,shot:escolhida," + outside + picker +
            "shot:seletor-de-novo," + outside,
        "--demo-skills 41 --despejo");
    const test::ProgramRun run = started.get();
    EXPECT_EQ(failedSteps(run.out), "") << run.out;
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(countOf(run.out, "teleporte: lista com 30 destinos"), 2u) << run.out;
    EXPECT_EQ(countOf(run.out, "toque: escolha de skills com 1 skills"), 2u) << run.out;
    EXPECT_EQ(countOf(run.out, "teleporte: Destino"), 0u) << run.out;

    const fs::path shots = shotsOf("reabertas");
    const test::RunShot first = test::runShot(shots, "primeira");
    const test::RunShot scrolled = test::runShot(shots, "rolada");
    const test::RunShot again = test::runShot(shots, "lista-de-novo");
    const test::RunShot chosen = test::runShot(shots, "escolhida");
    const test::RunShot pickerAgain = test::runShot(shots, "seletor-de-novo");
    for (const test::RunShot* shot : {&first, &scrolled, &again, &chosen, &pickerAgain}) ASSERT_EQ(shot->width, 1080);
    // The first row's face at y 430: lit at the first opening and again,
    // the backdrop's dimness in the scrolled list.
    EXPECT_NEAR(meanBrightness(again, 300, 430, 30), meanBrightness(first, 300, 430, 30), 2.0);
    EXPECT_GT(meanBrightness(again, 300, 430, 30), meanBrightness(scrolled, 300, 430, 30) + 15);
    // The list as drawn, from the screen's dimming to the end of the
    // interface's list (the scene after it has birds of their own): the
    // same at both openings.
    const auto listFrame = [&](const std::string& name) {
        const std::string text = test::runShotText(shots, name);
        const size_t dim = text.find("quad white 0 0 1080 2400 ");
        if (dim == std::string::npos) return std::string();
        return text.substr(dim, text.find("\n# cena\n", dim) - dim);
    };
    EXPECT_FALSE(listFrame("primeira").empty());
    EXPECT_EQ(listFrame("lista-de-novo"), listFrame("primeira"));
    // The chosen third key's cell is lit; opened again, the first key's.
    EXPECT_GT(meanBrightness(chosen, 544, 1175, 40), meanBrightness(chosen, 205, 1175, 40) + 30);
    EXPECT_GT(meanBrightness(pickerAgain, 205, 1175, 40), meanBrightness(pickerAgain, 544, 1175, 40) + 30);
}

// A desktop mouse on the touch layout, through the window system's own
// events: a click on the round menu button opens the menu (it does not
// reach the world behind it, where the hero would walk), a click on its
// "Teleporte" opens the list, and a click on the list's first row (at y
// 430) takes that destination.
TEST_F(TouchOnSampleSet, AMouseClickPressesTheTouchButtonsAndTheListsRows) {
    std::future<test::ProgramRun> started =
        start("mouse-botoes", "wait:1,sdl:clique:@menu:0,wait:0.3,shot:menu,sdl:clique:@teleporteMenu:0,wait:0.3,"
                              "shot:lista,sdl:clique:540:430,wait:0.5");
    const test::ProgramRun run = started.get();
    EXPECT_EQ(failedSteps(run.out), "") << run.out;
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(countOf(run.out, "teleporte: lista com 30 destinos"), 1u) << run.out;
    EXPECT_EQ(countOf(run.out, "teleporte: Destino1\n"), 1u) << run.out;
    EXPECT_EQ(statsField(run.out, "moves"), 0) << run.out;
}

// The teleport list open at a return to the character list (C1 05 F1 02 01)
// ends with the world it was filled from: after the hero enters again, no
// list dims the screen, and a tap where its first row stood takes no
// destination.
TEST_F(TouchOnSampleSet, TheTeleportListEndsAtTheReturnToTheCharacterList) {
    std::future<test::ProgramRun> started =
        start("lista-retorno",
              "wait:1,dedo:desce:1:@menu:0,dedo:sobe:1:@menu:0,wait:0.2,"
              "dedo:desce:2:@teleporteMenu:0,dedo:sobe:2:@teleporteMenu:0,wait:0.2,shot:lista,"
              "srv:C105F10201,wait:2,shot:depois,dedo:desce:3:540:430,dedo:sobe:3:540:430,wait:0.5");
    const test::ProgramRun run = started.get();
    EXPECT_EQ(failedSteps(run.out), "") << run.out;
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(countOf(run.out, "teleporte: lista com 30 destinos"), 1u) << run.out;
    EXPECT_EQ(countOf(run.out, "toque: pain\xC3\xA9is fechados fora do mundo"), 1u) << run.out;
    EXPECT_EQ(countOf(run.out, "teleporte: Destino"), 0u) << run.out;
    // The list's backdrop dims the whole screen; the world after the
    // return is seen undimmed at the left edge, beside where the list was.
    const test::RunShot list = test::runShot(shotsOf("lista-retorno"), "lista");
    const test::RunShot after = test::runShot(shotsOf("lista-retorno"), "depois");
    ASSERT_EQ(list.width, 1080);
    ASSERT_EQ(after.width, 1080);
    EXPECT_GT(meanBrightness(after, 20, 900, 15), meanBrightness(list, 20, 900, 15) + 15);
}

// The skill picker on the second page of skill keys: a swipe on the attack
// button turns the page (its buttons read 6 7 8 9 0), the picker then
// offers those digits, and the skill bound to the first lands on key 6,
// which the first button (now "6") uses. The picker's shot shows the
// choice move on to the next key, "7".
TEST_F(TouchOnSampleSet, TheSkillPickerOnThePageOfSixToZeroBindsThoseKeys) {
    std::future<test::ProgramRun> started = start(
        "listas-pagina2",
        "wait:1,dedo:desce:1:@ataque:0,dedo:move:1:@ataque:1,dedo:sobe:1:@ataque:1,wait:0.3,"
        "dedo:desce:2:@menu:0,dedo:sobe:2:@menu:0,wait:0.2,dedo:desce:3:@seletor:0,dedo:sobe:3:@seletor:0,wait:0.2,"
        "dedo:desce:4:205:1175,dedo:sobe:4:205:1175,dedo:desce:5:259:1332,dedo:sobe:5:259:1332,wait:0.2,"
        "shot:skills,dedo:desce:6:100:100,dedo:sobe:6:100:100,wait:0.3,"
        "dedo:desce:7:@usar1:0,dedo:sobe:7:@usar1:0,wait:0.5",
        "--demo-skills 41 --demo-monsters 0");
    const test::ProgramRun run = started.get();
    EXPECT_EQ(failedSteps(run.out), "") << run.out;
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(countOf(run.out, "toque: skill 0 na tecla 6"), 1u) << run.out;
    EXPECT_EQ(countOf(run.out, "toque: skill 0 na tecla "), 1u) << run.out;
    EXPECT_EQ(countOf(run.out, "skill: tecla 6 uso "), 1u) << run.out;
    // After "6" took the skill the next key is selected: its cell is lit.
    const test::RunShot picker = test::runShot(shotsOf("listas-pagina2"), "skills");
    ASSERT_EQ(picker.width, 1080) << run.out;
    EXPECT_GT(meanBrightness(picker, 374, 1175, 40), meanBrightness(picker, 205, 1175, 40) + 30);
}

// The marker over the locked target stands over its name bubble, which
// already counts the ground under it: on the field by the square (ground
// 90 units up) and on the bay's bank (300 up) the target stands at the same place from
// the hero, and the camera follows the hero, so the marker's ring shows at
// the same height of the picture on both; counted twice, the ground would
// lift it on the bank by another 210 units, some 480 pixels.
TEST_F(TouchOnSampleSet, TheTargetMarkerKeepsItsPlaceOnHighGround) {
    const char* script = "wait:1,dedo:desce:1:@alvo:0,dedo:sobe:1:@alvo:0,wait:0.5,shot:marca";
    // Beside the square (ground 90 units up, outside its safe zone).
    std::future<test::ProgramRun> squareRun =
        start("marca-campo", script, "--demo-monsters 1 --demo-npcs 0 --demo-pos 134 138");
    std::future<test::ProgramRun> bankRun =
        start("marca-margem", script, "--demo-monsters 1 --demo-npcs 0 --demo-map 25 --demo-pos 134 138");
    const test::ProgramRun square = squareRun.get(), bank = bankRun.get();
    ASSERT_EQ(square.exitCode, 0) << square.out << square.err;
    ASSERT_EQ(bank.exitCode, 0) << bank.out << bank.err;
    EXPECT_EQ(countOf(square.out, "alvo: travado 100"), 1u) << square.out;
    EXPECT_EQ(countOf(bank.out, "alvo: travado 100"), 1u) << bank.out;
    // The ring's red, above the "Alvo" button (its top at y 778) and clear
    // of the HUD's other reds; its top row in each picture.
    const auto ringTop = [](const test::RunShot& shot) {
        for (int y = 0; y < 770; ++y) {
            int red = 0;
            for (int x = 440; x < 640; ++x) {
                red += shot.is(x, y, [](int r, int g, int b) { return r > 190 && g < 120 && b < 110; });
            }
            if (red >= 4) return y;
        }
        return -1;
    };
    const test::RunShot onSquare = test::runShot(shotsOf("marca-campo"), "marca");
    const test::RunShot onBank = test::runShot(shotsOf("marca-margem"), "marca");
    ASSERT_EQ(onSquare.width, 1080) << square.out;
    ASSERT_EQ(onBank.width, 1080) << bank.out;
    const int squareTop = ringTop(onSquare), bankTop = ringTop(onBank);
    ASSERT_GT(squareTop, 0) << "no marker over the square's target";
    // The marker bobs by an eighth of its size (16 pixels) either way with
    // the clock, which runs on in each run of its own.
    EXPECT_NEAR(bankTop, squareTop, 34) << "the marker on the bank";
}

// The marker quad of a shot's frame text: its colour, "" when none is drawn.
std::string markerColour(const std::string& frameText) {
    std::istringstream text(frameText);
    for (std::string line; std::getline(text, line);) {
        if (line.starts_with("quad tex:hud/toque/marca_alvo.png ")) return line.substr(line.rfind(' ') + 1);
    }
    return "";
}

// The monster "Alvo" locked (id 100), and another object comes into view
// under its id (C2 13) at another tile: as the game sees it when the first
// one's leave and the newcomer's entry come in one batch of frames (the
// game takes the new entry's generation). The lock was on the first, so
// the marker over the newcomer is no lock's (at most the attack's paler
// one). Two runs of the script draw the locked marker alike: its bob runs
// on the frame's clock.
TEST_F(TouchOnSampleSet, ALockEndsWhenItsIdComesBackAsAnotherMonster) {
    const std::string script = "wait:1,dedo:desce:1:@alvo:0,dedo:sobe:1:@alvo:0,wait:0.5,shot:travado,"
                               "srv:C20015130180640003000000008788878850000000,wait:0.5,shot:outro";
    const std::string options = "--demo-monsters 1 --demo-npcs 0 --demo-pos 134 138 --despejo";
    std::future<test::ProgramRun> firstRun = start("trava-reuso", script, options);
    std::future<test::ProgramRun> secondRun = start("trava-reuso-2", script, options);
    const test::ProgramRun run = firstRun.get(), again = secondRun.get();
    EXPECT_EQ(failedSteps(run.out), "") << run.out;
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    ASSERT_EQ(again.exitCode, 0) << again.out << again.err;
    EXPECT_EQ(countOf(run.out, "alvo: travado 100"), 1u) << run.out;
    const std::string locked = test::runShotText(shotsOf("trava-reuso"), "travado");
    EXPECT_EQ(markerColour(locked), "FFFFFFFF") << locked;
    EXPECT_NE(markerColour(test::runShotText(shotsOf("trava-reuso"), "outro")), "FFFFFFFF");
    std::string lockedMarker, againMarker;
    for (const auto& [text, marker] : {std::pair{locked, &lockedMarker},
                                       std::pair{test::runShotText(shotsOf("trava-reuso-2"), "travado"), &againMarker}}) {
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            if (line.starts_with("quad tex:hud/toque/marca_alvo.png ")) *marker = line;
        }
    }
    EXPECT_FALSE(lockedMarker.empty());
    EXPECT_EQ(lockedMarker, againMarker) << "the bob of one frame clock";
}

// Two potion buttons pressed together: Q waits for its tap or its choice
// while W, pressed meanwhile, uses its potion at once; lifted, W lets its
// key go and Q's tap uses Q's potion; Q pressed alone later uses it again.
// The bag's slot 15 holds W's draught, slot 13 a flask Q takes.
TEST_F(TouchOnSampleSet, TwoPotionButtonsPressedTogetherEachUseTheirPotion) {
    std::future<test::ProgramRun> started = start(
        "pocoes-juntas",
        "wait:1,dedo:desce:1:@pocaoQ:0,dedo:desce:2:@pocaoW:0,valor:vida:2150,dedo:sobe:2:@pocaoW:0,"
        "dedo:sobe:1:@pocaoQ:0,wait:0.6,dedo:desce:3:@pocaoQ:0,dedo:sobe:3:@pocaoQ:0,valor:vida:2400:3,shot:fim",
        "--demo-monsters 0 --demo-equip 14:448,15:452 --trace '" + (shotsOf("pocoes-juntas") / "rastro.json").string() +
            "'");
    const test::ProgramRun run = started.get();
    EXPECT_EQ(failedSteps(run.out), "") << run.out;
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(countOf(run.out, "pocao: escolha"), 0u) << "no choice opened: " << run.out;
    const std::string traced = test::readFile(shotsOf("pocoes-juntas") / "rastro.json");
    EXPECT_EQ(countOf(traced, "\"E c105260f00"), 1u) << "W's draught, at its press";
    EXPECT_EQ(countOf(traced, "\"E c105260d00"), 2u) << "Q's flask, at each of its taps";
}


// The Q button drinks in each of the three target modes (the mode button
// tapped 0, 1 or 2 times), after a finger has tapped a scroll in the open
// bag twice (taken up, put back) on a 1280x720 screen. Before, the forced
// mode's held Ctrl made Q bind the scroll the finger last touched to Q's
// slot, and nothing was drunk.
TEST_F(TouchOnSampleSet, ThePotionButtonDrinksInEveryTargetMode) {
    const std::string tap = "dedo:desce:9:@menu:0,dedo:sobe:9:@menu:0,wait:0.2,";
    const std::string mode = "dedo:desce:2:@modo:0,dedo:sobe:2:@modo:0,wait:0.2,";
    const std::string scroll = "dedo:desce:4:1110:322,dedo:sobe:4:1110:322,wait:0.3,";
    std::vector<std::future<test::ProgramRun>> runs;
    for (int taps = 0; taps < 3; ++taps) {
        std::string modes = tap;
        for (int i = 0; i < taps; ++i) modes += mode;
        const std::string name = "pocao-modo-" + std::to_string(taps);
        runs.push_back(start(name,
                             "wait:1," + modes + tap + "open:inventory,wait:0.5," + scroll + scroll +
                                 "dedo:desce:5:@pocaoQ:0,wait:0.1,dedo:sobe:5:@pocaoQ:0,valor:vida:2150:3,shot:fim",
                             "--size 1280x720 --trace '" + (shotsOf(name) / "rastro.json").string() + "'"));
    }
    for (int taps = 0; taps < 3; ++taps) {
        const test::ProgramRun run = runs[static_cast<size_t>(taps)].get();
        EXPECT_EQ(failedSteps(run.out), "") << taps << " taps\n" << run.out;
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        const std::string traced = test::readFile(shotsOf("pocao-modo-" + std::to_string(taps)) / "rastro.json");
        EXPECT_EQ(countOf(traced, "\"E c10526"), 1u) << taps << " taps: one item used, the potion";
    }
}

// A chat room opened by the server (a hand-made room grant) is on top when
// the finger taps "Opções" in the menu row in the forced target mode (the
// mode button tapped twice) on a 1280x720 screen: the tap closes the room's
// window, as in the other modes. Before, the Ctrl the forced mode holds made
// the button's Escape read as the keyboard's Ctrl+Escape, which passes the
// messenger by: the game menu opened over the room left open.
TEST_F(TouchOnSampleSet, OptionsClosesTheOpenRoomInTheForcedTargetMode) {
    const std::string menu = "dedo:desce:1:@menu:0,dedo:sobe:1:@menu:0,wait:0.3,";
    const std::string mode = "dedo:desce:2:@modo:0,dedo:sobe:2:@modo:0,wait:0.2,";
    const std::string name = "opcoes-modo-forcado";
    const test::ProgramRun run =
        start(name,
              "wait:1.5," + menu + mode + mode + menu + test::roomStep("Ana", 7) + ",wait:1,shot:sala," + menu +
                  "dedo:desce:3:@opcoes:0,dedo:sobe:3:@opcoes:0,wait:0.5,shot:depois",
              "--size 1280x720 --despejo")
            .get();
    EXPECT_EQ(failedSteps(run.out), "") << run.out;
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    // The room's window draws the messenger's title bar; nothing else does.
    const std::string roomBar = "quad ptex:Interface/win_titlebar.jpg";
    EXPECT_NE(test::runShotText(shotsOf(name), "sala").find(roomBar), std::string::npos) << "the room open first";
    EXPECT_EQ(test::runShotText(shotsOf(name), "depois").find(roomBar), std::string::npos) << "the room closed";
}

// A draught (452, five of them) put in the bag (slot 48) gets a cell of its
// own in the Q button's potion picker beside the bag's flasks; set out in
// the personal shop (slot 80) it adds none: the quick slots neither count
// nor drink the shop's.
TEST_F(TouchOnSampleSet, ThePotionPickerTakesTheBagNotTheShop) {
    struct Case {
        const char* name;
        const char* slot;
        const char* line;
    };
    const Case cases[] = {{"pocao-bolsa", "30", "pocao: escolha do espaco Q com 2 itens"},
                          {"pocao-loja", "50", "pocao: escolha do espaco Q com 1 itens"}};
    std::vector<std::future<test::ProgramRun>> runs;
    for (const Case& c : cases) {
        runs.push_back(start(c.name, std::string("wait:1,srv:C10922") + c.slot +
                                         "C400058000,wait:0.3,dedo:desce:3:@pocaoQ:0,wait:1,dedo:sobe:3:@pocaoQ:0,"
                                         "wait:0.2"));
    }
    for (size_t i = 0; i < runs.size(); ++i) {
        const test::ProgramRun run = runs[i].get();
        EXPECT_EQ(failedSteps(run.out), "") << run.out;
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_EQ(countOf(run.out, cases[i].line), 1u) << cases[i].name << "\n" << run.out;
    }
}

// The list's rows: the nine-slice panel's brown.
bool rowBrown(int r, int g, int b) { return r > 70 && r < 170 && g > 40 && g < r && b < g && r - b > 40; }

// The teleport list open on a 1280x720 window that turns upright
// (720x1280): the list is laid out again for the new screen, its rows down
// to the lower part of it and its close box inside it; laid out only when
// it opened, it stood 768 pixels wide from x 256, half off the turned
// screen, with nothing below y 684.
TEST_F(TouchOnSampleSet, ATurnedScreenLaysTheOpenTeleportListOutAgain) {
    const std::string menu = "dedo:desce:9:@menu:0,dedo:sobe:9:@menu:0,wait:0.2,";
    const test::ProgramRun run =
        start("giro-teleporte",
              "wait:1," + menu + "dedo:desce:5:@teleporteMenu:0,dedo:sobe:5:@teleporteMenu:0,wait:0.3,"
              "open:resize-720x1280,wait:0.5,shot:virada",
              "--size 1280x720")
            .get();
    EXPECT_EQ(failedSteps(run.out), "") << run.out;
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(countOf(run.out, "teleporte: lista com 30 destinos"), 1u) << run.out;
    EXPECT_EQ(countOf(run.out, "toque: 720x1280, "), 1u) << run.out;
    const test::RunShot turned = test::runShot(shotsOf("giro-teleporte"), "virada");
    ASSERT_EQ(turned.width, 720) << run.out;
    ASSERT_EQ(turned.height, 1280) << run.out;
    // Rows stand in the lower half, between the panel's edges (144..576).
    EXPECT_GT(test::pixelsIn(turned, 160, 900, 560, 1200, rowBrown), 40000);
    EXPECT_LT(test::pixelsIn(turned, 600, 900, 720, 1200, rowBrown), 4000);
}

// The hero says "oi" twice, three seconds apart (the client lets a line
// said again go after 2.8 s): the chat feed over the world
// (from 26% of the width, its newest line at 84% of the height) shows both
// lines, the second like the first one row higher.
TEST_F(TouchOnSampleSet, TheChatFeedShowsALineSaidTwice) {
    const test::ProgramRun run =
        start("feed-repetido", "wait:2,chat:oi,wait:3,chat:oi,wait:0.5,shot:dois", "--despejo").get();
    EXPECT_EQ(failedSteps(run.out), "") << run.out;
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    // The letters of normal chat at full strength in the feed's place (from
    // 26% of the width, between half the height and its newest row's
    // bottom), grouped into rows by their tops.
    struct Glyph {
        int x, y, right, bottom;
    };
    std::vector<Glyph> glyphs;
    std::istringstream lines(test::runShotText(shotsOf("feed-repetido"), "dois"));
    for (std::string line; std::getline(lines, line);) {
        Glyph g{};
        char colour[16] = {};
        if (std::sscanf(line.c_str(), "quad font %d %d %d %d %15s", &g.x, &g.y, &g.right, &g.bottom, colour) != 5)
            continue;
        if (std::string(colour) == "FFC8DCE6" && g.x >= 280 && g.right <= 1080 && g.y >= 1200 && g.bottom <= 2030)
            glyphs.push_back(g);
    }
    std::sort(glyphs.begin(), glyphs.end(), [](const Glyph& a, const Glyph& b) { return a.y < b.y; });
    std::vector<std::string> rows;  // each row's glyphs, left to right, its top taken away
    int rowTop = -1000, last = -1000;
    std::vector<Glyph> row;
    const auto close = [&] {
        if (row.empty()) return;
        std::sort(row.begin(), row.end(), [](const Glyph& a, const Glyph& b) { return a.x < b.x; });
        std::string text;
        for (const Glyph& g : row) text += std::to_string(g.x) + "," + std::to_string(g.y - rowTop) + "," +
                                           std::to_string(g.right) + "," + std::to_string(g.bottom - rowTop) + " ";
        rows.push_back(text);
        row.clear();
    };
    for (const Glyph& g : glyphs) {
        if (g.y - last > 12) {
            close();
            rowTop = g.y;
        }
        last = g.y;
        row.push_back(g);
    }
    close();
    ASSERT_EQ(rows.size(), 2u) << run.out;
    EXPECT_EQ(rows[0], rows[1]) << "the same line twice";
}

}  // namespace
}  // namespace ovira
