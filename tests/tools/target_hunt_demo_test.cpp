// The target pick while the hunt runs, played on the sample set: two taps on
// the touch "Alvo" button, or two presses of the controller's target switch,
// move the hunt's own target, so every attack after the first on the monster
// picked last names that monster (the protocol trace shows the attack
// frames). The hunt's settings panel opened then lies over the hunt banner
// and the target marker.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "sample_set.h"
#include "support/program_run.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

class TargetWhileHuntingOnSampleSet : public test::SampleSetSuite {
protected:
    static fs::path shotsOf(const std::string& name) { return fs::path(OVIRA_TEST_OUTPUT_DIR) / "alvo_caca" / name; }

    static test::ProgramRun run(const std::string& name, const std::string& options, const std::string& script) {
        std::error_code ec;
        fs::remove_all(shotsOf(name), ec);
        fs::create_directories(shotsOf(name), ec);
        const std::string args = "--demo --sem-atualizar --headless --duration 300 " + options + " --client-data '" +
                                 (root->path() / "Data").string() + "' --tables '" +
                                 (root->path() / "tabelas").string() + "' --shots '" + shotsOf(name).string() +
                                 "' --trace '" + (shotsOf(name) / "rastro.json").string() + "' --auto '" + script +
                                 "'";
        return test::runSampleBinary(args, "OVIRA_DT_FIXO=0.1");
    }
};

// The monsters named by the attack requests (C1 07 D9, id, 78, direction)
// the client sent, in order.
std::vector<unsigned> attackedIds(const std::string& trace) {
    std::vector<unsigned> ids;
    const std::regex attack("c107d9([0-9a-f]{4})78");
    for (std::sregex_iterator it(trace.begin(), trace.end(), attack), end; it != end; ++it) {
        ids.push_back(static_cast<unsigned>(std::stoul((*it)[1].str(), nullptr, 16)));
    }
    return ids;
}

// The ids the pick printed, in order.
std::vector<unsigned> lockedIds(const std::string& out) {
    std::vector<unsigned> ids;
    const std::regex locked("alvo: travado (\\d+)\n");
    for (std::sregex_iterator it(out.begin(), out.end(), locked), end; it != end; ++it) {
        ids.push_back(static_cast<unsigned>(std::stoul((*it)[1].str())));
    }
    return ids;
}

// Two picks; once the hero attacks the monster picked last, the hunt keeps
// him on it: the next attack names it too (the hunt moves on only when it
// has fallen, which takes more than one blow on the sample set).
void expectTheHuntKeepsToThePick(const test::ProgramRun& result, const fs::path& trace) {
    const std::vector<unsigned> picks = lockedIds(result.out);
    ASSERT_EQ(picks.size(), 2u) << result.out;
    EXPECT_NE(picks[0], picks[1]) << "the second pick moves on";
    const std::vector<unsigned> attacks = attackedIds(test::readFile(trace));
    size_t first = attacks.size();
    for (size_t i = 0; i < attacks.size(); ++i) {
        if (attacks[i] == picks[1]) {
            first = i;
            break;
        }
    }
    ASSERT_LT(first + 1, attacks.size()) << "the picked monster is attacked, and then again";
    EXPECT_EQ(attacks[first + 1], picks[1]) << "the hunt went back to its own target";
}

TEST_F(TargetWhileHuntingOnSampleSet, TouchTapsMoveTheHuntsTargetAndItsPanelLiesOverTheOverlays) {
    const std::string tap = "dedo:desce:2:@alvo:0,dedo:sobe:2:@alvo:0,";
    const std::string script =
        "wait:1,dedo:desce:1:@auto:0,dedo:sobe:1:@auto:0,wait:2," + tap + "wait:0.3," + tap +
        "wait:1.5,shot:caca,dedo:desce:9:@menu:0,dedo:sobe:9:@menu:0,wait:0.2,dedo:desce:7:@ajustes:0,"
        "dedo:sobe:7:@ajustes:0,wait:0.3,shot:ajustes";
    const test::ProgramRun result = run("toque", "--toque --size 720x1600", script);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    expectTheHuntKeepsToThePick(result, shotsOf("toque") / "rastro.json");

    const test::RunShot hunting = test::runShot(shotsOf("toque"), "caca");
    const test::RunShot panel = test::runShot(shotsOf("toque"), "ajustes");
    ASSERT_EQ(hunting.width, 720) << result.out;
    ASSERT_EQ(panel.width, 720) << result.out;
    // The banner's bright title (its band: 12 % to 24 % down, the middle):
    // with the panel open the screen's dimming lies over it, so none of its
    // pixels keeps its light.
    const auto bright = [](const uint8_t* p) { return p[0] + p[1] + p[2] > 500; };
    int title = 0, kept = 0;
    for (int y = 1600 * 12 / 100; y < 1600 * 24 / 100; ++y) {
        for (int x = 720 * 20 / 100; x < 720 * 80 / 100; ++x) {
            if (!bright(hunting.at(x, y))) continue;
            ++title;
            kept += bright(panel.at(x, y)) ? 1 : 0;
        }
    }
    EXPECT_GT(title, 300) << "the banner shows while hunting";
    EXPECT_LT(kept * 20, title) << "the banner stays under the panel: " << kept << " of " << title;
    // The target marker's red ring shows while hunting, and nowhere once the
    // panel is over it (the life orb at the bottom is left out).
    const auto ring = [](int r, int g, int b) { return r > 200 && g < 120 && b < 100; };
    EXPECT_GT(test::pixelsIn(hunting, 0, 0, 720, 1400, ring), 100) << "the marker shows while hunting";
    EXPECT_LT(test::pixelsIn(panel, 0, 0, 720, 1400, ring), 10) << "no marker over the panel";
}

TEST_F(TargetWhileHuntingOnSampleSet, TheControllersTargetSwitchMovesTheHuntsTarget) {
    // The desktop's "Auto" button (640x480, centre 583, 330) switches the
    // hunt on; the d-pad's left is the target switch.
    const std::string press = "pad:botao:esquerda:1,pad:botao:esquerda:0,";
    const std::string script =
        "wait:1,pad:conectar,wait:0.3,cursor:583:331,botao:1,wait:2," + press + "wait:0.3," + press + "wait:1.5";
    const test::ProgramRun result = run("controle", "--montar-sempre --size 640x480", script);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    expectTheHuntKeepsToThePick(result, shotsOf("controle") / "rastro.json");
}

}  // namespace
}  // namespace ovira
