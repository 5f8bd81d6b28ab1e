// The pet trainer on the demo's sample content, reached by talking to it
// (class 252, id 73): its greeting; the recovery page pricing the worn steed
// (item 420 in slot 8, its life lowered to 100 and its level answered as 7),
// refusing the heal while the zen falls short and sending it once the purse
// holds the price; and the resurrection panel, whose box takes the fallen
// steed's spirit (item 447, bag slot 44) from the bag by a move the server
// answers and gives it back the same way. The server's side of the heal (the
// mended life and the charge) comes as hand-made frames.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "sample_set.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

class TrainerOnSampleSet : public test::SampleSetSuite {};

using test::countOf;

bool light(int r, int g, int b) { return r + g + b > 450; }
// The trainer's button labels.
bool golden(int r, int g, int b) { return r > 170 && g > 140 && r > b + 60; }
// The short purse's red band.
bool red(int r, int g, int b) { return r > 150 && g < 60 && b < 60; }
// The worn steed's life line over the world.
bool yellow(int r, int g, int b) { return r > 150 && g > 150 && b < 100; }

TEST_F(TrainerOnSampleSet, TheTrainerHealsTheWornSteedAndTakesAndReturnsItsSpirit) {
    const std::string script =
        "wait:1,srv:C1062A086400,srv:C10CA9010008070000102700,falar:10:252,wait:0.5,shot:saudacao,"
        // Recovery: the steed's button with zen short, then with 20,000,000.
        "click:319:191,wait:0.3,shot:recuperar,click:319:161,wait:0.3,srv:C10822FE01312D00,wait:0.3,shot:pago,"
        "click:319:161,wait:0.3,srv:C1062A08FF00,srv:C10822FE005B8D80,wait:0.3,shot:curado,"
        // Resurrection: the spirit onto the box's first cell and back to its
        // bag cell.
        "falar:10:252,wait:0.5,click:319:221,wait:0.5,shot:painel,mousebag:447,botao:1,wait:0.2,cursor:285:120,"
        "wait:0.2,botao:1,wait:0.5,shot:caixa,botao:1,wait:0.2,cursor:475:290,wait:0.2,botao:1,wait:0.5,"
        "shot:devolvido";
    // Every frame is built: the interface follows the pointer, and the item
    // it carries, only in the frames it builds.
    const test::ProgramRun run = runOnSampleSet(
        "treinador",
        "--montar-sempre --interface classica --size 640x480 --duration 120 --demo-monsters 0 --demo-treinador 252 "
        "--demo-equip 8:420,44:447",
        script);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const fs::path shots = runFolder("treinador");
    const std::string traced = test::readFile(shots / "rastro.json");
    EXPECT_EQ(countOf(traced, "c105300049"), 2u) << "two talks to the trainer";
    EXPECT_EQ(countOf(run.out, "\"note\":\"pettrainer\""), 2u) << run.out;

    const auto shot = [&](const char* name) {
        test::RunShot s = test::runShot(shots, name);
        EXPECT_EQ(s.width, 640) << name << run.out;
        return s;
    };
    const test::RunShot greeting = shot("saudacao"), pricing = shot("recuperar"), paid = shot("pago"),
                        healed = shot("curado"), panel = shot("painel"), taken = shot("caixa"),
                        returned = shot("devolvido");
    if (::testing::Test::HasFailure()) return;

    // The greeting offers its two services, the second in its golden label.
    EXPECT_GT(test::pixelsIn(greeting, 259, 210, 379, 232, golden), 40) << "Ressuscitar esp\xC3\xADrito";
    // Recovery: the short purse shows its red band and the first press sends
    // nothing; with the price in the purse the band goes and the press asks
    // for the heal of slot 8 (C1 05 34 08 00) and ends the talk (C1 03 31);
    // the mended steed's life line leaves the screen.
    EXPECT_GT(test::pixelsIn(pricing, 213, 178, 426, 194, red), 1000) << "the missing zen";
    EXPECT_LT(test::pixelsIn(paid, 213, 178, 426, 194, red), 50);
    EXPECT_EQ(countOf(traced, "c105340800"), 1u) << "one heal, after the zen came";
    EXPECT_NE(traced.find("P c10331"), std::string::npos) << "the talk ends with the heal";
    EXPECT_GT(test::pixelsIn(pricing, 515, 25, 640, 40, yellow), 100) << "the worn steed's life line";
    EXPECT_LT(test::pixelsIn(healed, 515, 25, 640, 40, yellow), 20) << "the steed was not mended";

    // Resurrection: the spirit leaves bag slot 44 (2C) for the box's slot 0
    // (kind 05) and comes back, each move answered by the server.
    EXPECT_EQ(countOf(traced, "E c10c24002cbf00ff80000500"), 1u);
    EXPECT_EQ(countOf(traced, "c10a240500bf00ff8000"), 1u) << "the box took the spirit";
    EXPECT_EQ(countOf(traced, "E c10c240500bf00ff8000002c"), 1u);
    EXPECT_EQ(countOf(traced, "c10a24002cbf00ff8000"), 1u) << "the bag got the spirit back";
    const auto boxCell = [](const test::RunShot& s) { return test::pixelsIn(s, 276, 111, 295, 130, light); };
    const auto bagCell = [](const test::RunShot& s) { return test::pixelsIn(s, 466, 281, 485, 300, light); };
    EXPECT_LT(boxCell(panel), 10);
    EXPECT_GT(bagCell(panel), 20);
    EXPECT_GT(boxCell(taken), 60) << "the spirit in the trainer's box";
    EXPECT_LT(bagCell(taken), 10);
    EXPECT_LT(boxCell(returned), 10);
    EXPECT_GT(bagCell(returned), 60) << "the spirit back in its bag cell";
    EXPECT_EQ(run.out.find("missing:"), std::string::npos) << run.out;
}

// On a 1280x720 window (half the extra 320 pixels is 160) the greeting is a
// box in the middle of the screen, as the other boxes there: its pieces
// centred on x 640, its choices pressed where they stand (script points
// are 640x480 units across the whole window: 319 is pixel 638); the
// resurrection page that the second choice opens stays the right-hand panel
// at 260 units, slid the whole extra width.
TEST_F(TrainerOnSampleSet, TheGreetingBoxStandsInTheMiddleOfAWideScreen) {
    const test::ProgramRun run = runOnSampleSet(
        "treinador-largo",
        "--draw-always --interface classica --size 1280x720 --duration 60 --demo-monsters 0 --demo-treinador 252 "
        "--demo-equip 8:420,44:447 --despejo",
        "wait:1,falar:10:252,wait:0.5,shot:saudacao,click:319:221,wait:0.5,shot:painel");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const fs::path shots = runFolder("treinador-largo");
    const auto quads = [](const std::string& frame, const std::string& key) {
        std::vector<std::pair<int, int>> spans;  // x0, x1
        std::istringstream lines(frame);
        for (std::string line; std::getline(lines, line);) {
            if (!line.starts_with("quad " + key + " ")) continue;
            std::istringstream fields(line.substr(6 + key.size()));
            int x0 = 0, y0 = 0, x1 = 0;
            fields >> x0 >> y0 >> x1;
            spans.emplace_back(x0, x1);
        }
        return spans;
    };
    const std::string greeting = test::runShotText(shots, "saudacao");
    const auto box = quads(greeting, "ptex:Interface/Message_box1.jpg");
    ASSERT_EQ(box.size(), 5u) << run.out;
    for (const auto& [x0, x1] : box) {
        EXPECT_NEAR(x0, 213 * 1.5 + 160, 1);
        EXPECT_NEAR((x0 + x1) / 2.0, 640, 1.5);
    }
    // A box in the middle cuts no chat: the chat box's right frame (past
    // x 800) is drawn whole, not cut to nothing where a right-hand window
    // would begin.
    const auto chatFrame = quads(greeting, "tex:Interface/nis_vframe.jpg");
    ASSERT_FALSE(chatFrame.empty());
    for (const auto& [x0, x1] : chatFrame) EXPECT_GT(x1, x0) << x0;
    EXPECT_EQ(countOf(run.out, "\"note\":\"pettrainer\""), 1u) << run.out;
    const auto panel = quads(test::runShotText(shots, "painel"), "tex:Interface/Item_Back01.jpg");
    ASSERT_FALSE(panel.empty()) << "the resurrection page opened from its choice";
    EXPECT_NEAR(panel.front().first, 260 * 1.5 + 320, 1);
}

}  // namespace
}  // namespace ovira
