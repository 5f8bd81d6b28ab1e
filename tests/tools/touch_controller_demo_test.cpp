// Touch and controller play on a portrait phone (720 x 1600), in one run on
// the sample set: a finger as the window system delivers it (the finger
// event and the mouse event made of it) presses the "Auto" button once; the
// program's virtual controller closes each touch panel and popup list with
// B and taps its cells with A after the d-pad has walked the cursor over
// them; a tap on "Usar" with nothing usable hovered does nothing. The shots
// show the potion picker open and closed, the hunt panel before and after
// the controller's tap, and a skill button's recharge after a texture
// reload.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <regex>
#include <string>

#include "sample_set.h"
#include "support/program_run.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

class ControllerOnTouchSampleSet : public test::SampleSetSuite {};

using test::countOf;

// Pixels of the rectangle whose colour differs between two shots.
int changedPixels(const test::RunShot& a, const test::RunShot& b, int x0, int y0, int x1, int y1) {
    int changed = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = a.at(x, y);
            const uint8_t* q = b.at(x, y);
            changed += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 60 ? 1 : 0;
        }
    }
    return changed;
}

TEST_F(ControllerOnTouchSampleSet, FingersActOnceAndTheControllerWorksEveryPanel) {
    const fs::path shots = fs::path(OVIRA_TEST_OUTPUT_DIR) / "controle_toque";
    std::error_code ec;
    fs::remove_all(shots, ec);
    const std::string menu = "dedo:desce:9:@menu:0,dedo:sobe:9:@menu:0,wait:0.2,";
    const std::string up = "pad:botao:cima:1,pad:botao:cima:0,wait:0.1,";
    const std::string a = "pad:botao:a:1,pad:botao:a:0,wait:0.3,";
    const std::string b = "pad:botao:b:1,pad:botao:b:0,wait:0.2,";
    const std::string script =
        // Two taps on "Auto" as the screen delivers them: on, then off.
        std::string("wait:1,sdl:dedo:desce:20:@auto:0,wait:0.2,sdl:dedo:sobe:20:@auto:0,wait:0.3,"
                    "sdl:dedo:desce:21:@auto:0,wait:0.2,sdl:dedo:sobe:21:@auto:0,wait:0.3,pad:conectar,wait:0.3,") +
        // The potion picker: B closes it; opened again, A takes its cell.
        "dedo:desce:3:@pocaoQ:0,wait:1,dedo:sobe:3:@pocaoQ:0,wait:0.2,shot:pocoes," + b + "shot:fechado," +
        "dedo:desce:4:@pocaoQ:0,wait:1,dedo:sobe:4:@pocaoQ:0,wait:0.2,pad:botao:esquerda:1,pad:botao:esquerda:0,"
        "wait:0.2," + a +
        // The skill-key panel closes with B.
        menu + "dedo:desce:2:@seletor:0,dedo:sobe:2:@seletor:0,wait:0.2," + b +
        // The hunt panel: A on the box the d-pad found changes its value,
        // B closes it.
        menu + "dedo:desce:7:@ajustes:0,dedo:sobe:7:@ajustes:0,wait:0.2,pad:botao:baixo:1,pad:botao:baixo:0,"
        "wait:0.2,shot:cacaantes," + a + "shot:cacadepois," + b +
        // Nothing usable under the finger: no "Usar" to tap.
        "dedo:desce:8:@usar:0,dedo:sobe:8:@usar:0,wait:0.2,"
        // After a texture reload the war cry, cast from skill button "1",
        // shows its recharge over the button. The last frame drawn before
        // this tap was the hunt panel's shot: the button is found under the
        // windows open now, not under that panel.
        "pref:Texturas:media,wait:0.5,atalho:6:1,wait:0.2,dedo:desce:10:@usar1:0,dedo:sobe:10:@usar1:0,wait:0.1,"
        "shot:recarga," +
        // The teleport list: B closes it; opened again, the d-pad climbs to
        // its first row and A chooses it (the last, as it takes the hero
        // away).
        menu + "dedo:desce:5:@teleporteMenu:0,dedo:sobe:5:@teleporteMenu:0,wait:0.2," + b + menu +
        "dedo:desce:6:@teleporteMenu:0,dedo:sobe:6:@teleporteMenu:0,wait:0.2," + up + up + up + up + a;
    const std::string args = "--demo --sem-atualizar --headless --toque --demo-monsters 0 --duration 300 "
                             "--size 720x1600 --client-data '" + (root->path() / "Data").string() + "' --tables '" +
                             (root->path() / "tabelas").string() + "' --shots '" + shots.string() + "' --auto '" +
                             script + "'";
    const test::ProgramRun run = test::runSampleBinary(args, "OVIRA_DT_FIXO=0.1");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const std::string& out = run.out;
    // Each finger acted once: the hunt went on and off, and no mouse click
    // made of a finger walked the hero.
    EXPECT_EQ(countOf(out, "caca: ligada"), 1u) << out;
    EXPECT_EQ(countOf(out, "caca: desligada"), 1u) << out;
    std::smatch stats;
    ASSERT_TRUE(std::regex_search(out, stats, std::regex("\nSTATS .* moves=(\\d+) "))) << out;
    EXPECT_EQ(stats[1].str(), "0") << out;
    // B closed the list, the picker, the skill-key panel and the hunt panel.
    EXPECT_EQ(countOf(out, "controle: pain\xC3\xA9is fechados"), 4u) << out;
    // The cursor stops on the panels' own cells: the list's four rows and
    // its close box, the picker's one cell and its close box, the hunt
    // panel's fourteen rows' boxes (four with two), its page button and close
    // box; A taps where it stands with the controller's own fingers.
    EXPECT_EQ(countOf(out, "(5 destinos)"), 4u) << out;
    EXPECT_EQ(countOf(out, "(2 destinos)"), 1u) << out;
    EXPECT_EQ(countOf(out, "(20 destinos)"), 1u) << out;
    EXPECT_NE(out.find("(dedo 1000001)\npocao: espaco Q = item "), std::string::npos) << out;
    EXPECT_EQ(countOf(out, "(dedo 1000002)"), 1u) << out;
    EXPECT_NE(out.find("(dedo 1000003)\nteleporte: Vale\n"), std::string::npos) << out;
    EXPECT_EQ(countOf(out, "[auto] dedo: @usar fora da tela"), 2u) << out;

    const test::RunShot open = test::runShot(shots, "pocoes");
    const test::RunShot closed = test::runShot(shots, "fechado");
    ASSERT_EQ(open.width, 720) << shots;
    ASSERT_EQ(closed.width, 720) << shots;
    // The picker stands under the Q button at the left, its one cell at
    // (106, 997): gone once B closed it.
    EXPECT_GT(changedPixels(open, closed, 20, 860, 560, 1110), 20000);
    // The controller's A on the hunt panel changed the value it stood on.
    const test::RunShot before = test::runShot(shots, "cacaantes");
    const test::RunShot after = test::runShot(shots, "cacadepois");
    ASSERT_EQ(before.width, 720) << shots;
    ASSERT_EQ(after.width, 720) << shots;
    EXPECT_GT(changedPixels(before, after, 0, 590, 720, 1010), 30);

    // The recharge sector darkens the whole button "1" (at 398, 1229) just
    // after the cast: the reload made the sectors again. The skill's own
    // sign is bright enough that a few dozen of its pixels stay light
    // under the sector; an undarkened button shows far more.
    EXPECT_EQ(countOf(out, "configuracoes: texturas recarregadas"), 1u) << out;
    EXPECT_EQ(countOf(out, "skill: tecla 1 uso 1 recarga 1.00"), 1u) << out;
    const test::RunShot recharge = test::runShot(shots, "recarga");
    ASSERT_EQ(recharge.width, 720) << shots;
    const auto light = [](int r, int g, int b) { return r + g + b > 3 * 150; };
    EXPECT_LT(test::pixelsIn(recharge, 370, 1200, 426, 1258, light), 120);
}

}  // namespace
}  // namespace ovira
