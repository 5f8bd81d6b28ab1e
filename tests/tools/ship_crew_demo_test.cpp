// The login screen's ship with its crew on the demo's sample content
// ("--tripulacao-intro 1"): the two crew members stand in the ship's shade,
// their capes as dim as their bodies, where capes at full light glowed red
// over the dimmed figures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "sample_set.h"
#include "support/program_run.h"

namespace ovira {
namespace {

class ShipCrewOnSampleSet : public test::SampleSetSuite {};

// The capes' red, whatever its light.
bool capeRed(int r, int g, int b) { return r > g + 25 && r > b + 10; }

TEST_F(ShipCrewOnSampleSet, TheCrewsCapesAreAsDimAsTheCrew) {
    const std::string shots = runFolder("tripulacao").string();
    std::error_code ec;
    std::filesystem::remove_all(shots, ec);
    // The screen script ends the run; its "ate" step's own limit stops one
    // that never shows the login screen.
    const test::ProgramRun run = test::runSampleBinary(
        "--demo --sem-atualizar --headless --manual --demo-cs --tripulacao-intro 1 --size 640x480"
        " --client-data '" + (root->path() / "Data").string() + "' --tables '" + (root->path() / "tabelas").string() +
            "' --shots '" + shots + "' --tela 'ate:entrar,espera:0.5,foto:login,fim'",
        "OVIRA_DT_FIXO=0.1");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const test::RunShot login = test::runShot(runFolder("tripulacao"), "login");
    ASSERT_EQ(login.width, 640) << run.out;
    // The crew aboard the ship on the left of the sea (90..180 x 195..255):
    // their capes cover a few hundred pixels, all of them in shade (red
    // about 60 where full light gave about 140).
    const int cape = test::pixelsIn(login, 90, 195, 180, 255, capeRed);
    const int lit = test::pixelsIn(login, 90, 195, 180, 255,
                                   [](int r, int g, int b) { return capeRed(r, g, b) && r > 110 && g < 90 && b < 90; });
    EXPECT_GT(cape, 200);
    EXPECT_LT(lit, 20) << "capes at full light over the shaded crew";
}

}  // namespace
}  // namespace ovira
