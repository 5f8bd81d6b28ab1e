// The demo's hero with the sample bow and its arrows shoots: the arrow
// flies in the shot taken after the swing and is nowhere before it; with the
// sample blade the swing's sound is named in the run log. The glowing
// beetle's body rules wrap it in embers and smoke that the plain beetle has
// not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "content.h"
#include "sample_set.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

// The arrow's texture is pure cyan; nothing else in the demo's view is.
int arrowPixels(const test::RunShot& shot) {
    return test::pixelsIn(shot, 0, 0, 640, 480,
                          [](int r, int g, int b) { return r < 90 && g > 160 && b > 160 && g > r + 100; });
}

std::string weaponDemoArgs(const test::TempDir& root, const fs::path& shots, const std::string& rest) {
    return "--demo --sem-atualizar --headless --duration 120 --size 640x480 --client-data '" +
           (root.path() / "Data").string() + "' --tables '" + (root.path() / "tabelas").string() + "' --shots '" +
           shots.string() + "' --no-ui " + rest;
}

fs::path weaponDemoShots(const char* name) {
    const fs::path shots = fs::path(OVIRA_TEST_OUTPUT_DIR) / "demo" / name;
    std::error_code ec;
    fs::remove_all(shots, ec);
    fs::create_directories(shots, ec);
    return shots;
}

TEST(WeaponDemo, TheBowsArrowFliesAfterTheShotAndTheBladesSwingIsHeard) {
    test::TempDir root;
    std::string error;
    ASSERT_TRUE(test::writeSampleSet(root.path(), &error)) << error;
    struct Run {
        const char* name;
        const char* equipment;
    };
    // The bow in the left hand with arrows in the right, then the blade.
    const Run runs[] = {{"armas-arco", "1:128:0,0:143:0"}, {"armas-espada", "0:3:0"}};
    std::vector<std::future<test::ProgramRun>> results;
    for (const Run& run : runs) {
        const fs::path shots = weaponDemoShots(run.name);
        const std::string args =
            weaponDemoArgs(root, shots,
                     "--log '" + (shots / "diario.jsonl").string() + "' --demo-monsters 0 --demo-equip " +
                         run.equipment + " --auto 'wait:1,shot:antes,golpe,wait:0.7,shot:depois'");
        results.push_back(std::async(
            std::launch::async, [args] { return test::runSampleBinary(args, "OVIRA_DT_FIXO=0.1 OVIRA_LOG_SONS=1"); }));
    }
    for (size_t i = 0; i < results.size(); ++i) {
        const test::ProgramRun result = results[i].get();
        ASSERT_EQ(result.exitCode, 0) << runs[i].name << "\n" << result.out << result.err;
    }

    const fs::path bow = fs::path(OVIRA_TEST_OUTPUT_DIR) / "demo" / runs[0].name;
    const test::RunShot beforeShot = test::runShot(bow, "antes");
    const test::RunShot afterShot = test::runShot(bow, "depois");
    ASSERT_GT(beforeShot.width, 0) << "no shot before the swing";
    ASSERT_GT(afterShot.width, 0) << "no shot after the swing";
    const int before = arrowPixels(beforeShot);
    const int after = arrowPixels(afterShot);
    EXPECT_EQ(before, 0) << "no arrow before the bow is drawn";
    EXPECT_GT(after, 40) << "the arrow should fly after the shot";
    EXPECT_EQ(test::loggedFiles(bow / "diario.jsonl", "som"), std::vector<std::string>{"Sound/eBow.wav"});

    const fs::path blade = fs::path(OVIRA_TEST_OUTPUT_DIR) / "demo" / runs[1].name;
    const test::RunShot bladeShot = test::runShot(blade, "depois");
    ASSERT_GT(bladeShot.width, 0) << "no shot after the blade's swing";
    EXPECT_EQ(arrowPixels(bladeShot), 0) << "a blade shoots nothing";
    const std::vector<std::string> swung = test::loggedFiles(blade / "diario.jsonl", "som");
    ASSERT_EQ(swung.size(), 1u);
    EXPECT_TRUE(swung[0] == "Sound/eSwingWeapon1.wav" || swung[0] == "Sound/eSwingWeapon2.wav") << swung[0];
}

// The sample's vane blade turns its weighted vane round the blade by the
// model's own animation: held in the hero's hand outside the safe plaza, the
// vane's magenta weight stands somewhere else in each of four shots 0.3 s
// apart. Before, a weapon in the hand never played its animation and the
// weight stood still.
TEST(WeaponDemo, TheVaneBladeTurnsItsVaneInTheHand) {
    test::TempDir root;
    std::string error;
    ASSERT_TRUE(test::writeSampleSet(root.path(), &error)) << error;
    const fs::path shots = weaponDemoShots("catavento");
    const test::ProgramRun result = test::runSampleBinary(
        weaponDemoArgs(root, shots,
                       "--size 1280x720 --demo-monsters 0 --demo-equip 0:2:0 --auto "
                       "'wait:1,shot:a,wait:0.3,shot:b,wait:0.3,shot:c,wait:0.3,shot:d'"),
        "OVIRA_DT_FIXO=0.1");
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const auto weight = [](int r, int g, int b) { return r > 180 && b > 180 && g < 120; };
    // Where the weight stands in each shot: the middle of its pixels.
    std::vector<std::pair<double, double>> places;
    for (const char* name : {"a", "b", "c", "d"}) {
        const test::RunShot shot = test::runShot(shots, name);
        ASSERT_EQ(shot.width, 1280) << name << result.out;
        double x = 0, y = 0;
        int n = 0;
        for (int py = 0; py < shot.height; ++py) {
            for (int px = 0; px < shot.width; ++px) {
                if (!shot.is(px, py, weight)) continue;
                x += px;
                y += py;
                ++n;
            }
        }
        ASSERT_GT(n, 40) << name << ": the weight in sight";
        places.emplace_back(x / n, y / n);
    }
    double farthest = 0;
    for (size_t i = 1; i < places.size(); ++i) {
        farthest = std::max(farthest, std::hypot(places[i].first - places[0].first, places[i].second - places[0].second));
    }
    EXPECT_GT(farthest, 20.0) << "the vane turns round the blade";
    EXPECT_EQ(result.out.find("missing:"), std::string::npos) << result.out;
}

TEST(MonsterEffectsDemo, TheGlowingBeetleSmokesWhereThePlainOneDoesNot) {
    test::TempDir root;
    std::string error;
    ASSERT_TRUE(test::writeSampleSet(root.path(), &error)) << error;
    // Four beetles of each kind in front of the hero, the same frame.
    const struct {
        const char* name;
        const char* kind;
    } runs[] = {{"besouro-simples", "3"}, {"besouro-fulgurante", "4"}};
    std::vector<std::future<test::ProgramRun>> results;
    for (const auto& run : runs) {
        const std::string args =
            weaponDemoArgs(root, weaponDemoShots(run.name),
                     std::string("--demo-monsters 4 --demo-class ") + run.kind + " --auto 'wait:2,shot:besouros'");
        results.push_back(
            std::async(std::launch::async, [args] { return test::runSampleBinary(args, "OVIRA_DT_FIXO=0.1"); }));
    }
    std::vector<int> dark;
    for (size_t i = 0; i < results.size(); ++i) {
        const test::ProgramRun result = results[i].get();
        ASSERT_EQ(result.exitCode, 0) << runs[i].name << "\n" << result.out << result.err;
        const test::RunShot shot = test::runShot(fs::path(OVIRA_TEST_OUTPUT_DIR) / "demo" / runs[i].name, "besouros");
        ASSERT_GT(shot.width, 0) << runs[i].name;
        dark.push_back(test::pixelsIn(shot, 200, 200, 560, 430, [](int r, int g, int b) { return r + g + b < 90; }));
    }
    EXPECT_GT(dark[1], dark[0] * 3 / 2) << "the glowing beetles should be wrapped in smoke";
}

}  // namespace
}  // namespace ovira
