// The improved glow seen in program runs on the sample set: the hero wearing
// the sample wings with their glow, a blade hot enough for the heat haze, and
// the glow table read from a packed tables file. Each test starts its runs
// side by side and compares their shots.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "sample_set.h"
#include "support/package_writer.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

class GlowOnTheSampleSet : public test::SampleSetSuite {
protected:
    struct Run {
        const char* name;
        std::string args;
    };
    struct Outcome {
        test::ProgramRun result;
        test::RunShot shot;
    };

    // The runs at once, each behind the hero as the camera step puts it,
    // one shot a second in; `tables` is the tables source.
    std::vector<Outcome> runAll(const std::vector<Run>& runs, const std::string& tables = "") {
        const std::string source = tables.empty() ? (root->path() / "tabelas").string() : tables;
        std::vector<std::future<test::ProgramRun>> started;
        for (const Run& run : runs) {
            const fs::path shots = fs::path(OVIRA_TEST_OUTPUT_DIR) / "demo" / run.name;
            std::error_code ec;
            fs::remove_all(shots, ec);
            const std::string args = "--demo --sem-atualizar --headless --duration 120 --size 640x480 "
                                     "--client-data '" + (root->path() / "Data").string() + "' --tables '" + source +
                                     "' --shots '" + shots.string() +
                                     "' --no-ui --demo-monsters 0 --auto 'camera:450:-45:20:30:110,wait:1,shot:brilho' " +
                                     run.args;
            started.push_back(
                std::async(std::launch::async, [args] { return test::runSampleBinary(args, "OVIRA_DT_FIXO=0.1"); }));
        }
        std::vector<Outcome> out;
        for (size_t i = 0; i < started.size(); ++i) {
            Outcome o;
            o.result = started[i].get();
            EXPECT_EQ(o.result.exitCode, 0) << runs[i].name << "\n" << o.result.out << o.result.err;
            o.shot = test::runShot(fs::path(OVIRA_TEST_OUTPUT_DIR) / "demo" / runs[i].name, "brilho");
            EXPECT_EQ(o.shot.width, 640) << runs[i].name << "\n" << o.result.out;
            out.push_back(std::move(o));
        }
        return out;
    }
};

// The membrane of the sample's fourth-generation wings, lit or glowing.
bool auroraMembrane(int r, int g, int b) { return b > 150 && r > 100 && g < r - 30; }

long brightnessWhere(const test::RunShot& shot, const std::vector<bool>& mask) {
    long sum = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            if (mask[static_cast<size_t>(y * shot.width + x)]) sum += shot.at(x, y)[0] + shot.at(x, y)[1] + shot.at(x, y)[2];
    return sum;
}

TEST_F(GlowOnTheSampleSet, TheHeroWearsTheSampleWingsAndTheirGlow) {
    const std::vector<Outcome> runs = runAll({{"asas-nenhuma", ""},
                                              {"asas-originais", "--demo-equip 7:413 --brilho-asas original"},
                                              {"asas-brilho", "--demo-equip 7:413"}});
    ASSERT_EQ(runs.size(), 3u);
    for (const Outcome& o : runs) ASSERT_EQ(o.shot.width, 640);
    const test::RunShot& none = runs[0].shot;
    const test::RunShot& plain = runs[1].shot;
    const test::RunShot& glowing = runs[2].shot;
    EXPECT_LT(test::pixelsIn(none, 0, 0, 640, 480, auroraMembrane), 50) << "no wings without them";
    const int membrane = test::pixelsIn(plain, 0, 0, 640, 480, auroraMembrane);
    EXPECT_GT(membrane, 1500) << "the hero should wear the wings";
    // The wings spread across the hero's back, above the waist.
    EXPECT_GT(test::pixelsIn(plain, 150, 50, 480, 260, auroraMembrane), membrane * 9 / 10);

    // With the wing glow the same membrane shines: light added where the
    // plain wings are.
    std::vector<bool> wings(640 * 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) wings[static_cast<size_t>(y * 640 + x)] = plain.is(x, y, auroraMembrane);
    EXPECT_GT(brightnessWhere(glowing, wings), brightnessWhere(plain, wings) * 11 / 10)
        << "the wing aura should brighten the membrane";

    // The hero's own wings shed every feather: the sample wings have few
    // edge points, so their feathers pile into one white spot under the
    // right wing tip. A third of them, as another player's wings shed,
    // leaves about 30 such pixels there.
    const auto white = [](int r, int g, int b) { return r + g + b > 600; };
    EXPECT_EQ(test::pixelsIn(plain, 405, 215, 440, 235, white), 0) << "no feathers without the wing glow";
    EXPECT_GT(test::pixelsIn(glowing, 405, 215, 440, 235, white), 50) << "the hero's feathers under the wing tip";
}

TEST_F(GlowOnTheSampleSet, AHotBladeShimmersTheSceneOnlyWithTheHeatHaze) {
    // A +25 blade (the wide item levels of the extension frames carry it)
    // is above the heat threshold; the haze bends the picture around it.
    const std::string hot = "--demo-ext 8801 --demo-equip 0:3:25 --bloom 1 ";
    const std::vector<Outcome> runs =
        runAll({{"calor-ligado", hot + "--distorcao-calor 1"}, {"calor-desligado", hot + "--distorcao-calor 0"}});
    ASSERT_EQ(runs.size(), 2u);
    const test::RunShot& on = runs[0].shot;
    const test::RunShot& off = runs[1].shot;
    ASSERT_EQ(on.width, 640);
    ASSERT_EQ(off.width, 640);
    int changed = 0, left = 640, right = -1;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            int d = 0;
            for (int c = 0; c < 3; ++c) d += std::abs(on.at(x, y)[c] - off.at(x, y)[c]);
            if (d == 0) continue;
            ++changed;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    EXPECT_GT(changed, 100) << "the heat haze should bend the picture";
    EXPECT_LT(right - left, 160) << "only around the hot blade";
}

TEST_F(GlowOnTheSampleSet, APackedTablesFileKeepsTheImprovedGlow) {
    // Every table of the set in one package, handed over as the tables
    // source: the glow table comes out of it like the others.
    test::PackageWriter package;
    const fs::path tables = root->path() / "tabelas";
    for (const auto& entry : fs::recursive_directory_iterator(tables)) {
        if (!entry.is_regular_file()) continue;
        package.add(fs::relative(entry.path(), tables).generic_string(), test::readFile(entry.path()));
    }
    const fs::path packed = package.writeTo(root->path() / "tabelas.mpk");
    const std::vector<Outcome> runs = runAll({{"tabelas-empacotadas", "--demo-equip 0:3:11 --bloom 0"}}, packed.string());
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].result.err.find("brilho_armas.txt"), std::string::npos)
        << "the glow table should come out of the package:\n" << runs[0].result.err;
    // The +11 blade's icy aura, as the folder of tables shows it.
    const auto icy = [](int r, int, int b) { return b > r + 40 && b > 140; };
    EXPECT_GT(test::pixelsIn(runs[0].shot, 0, 0, 640, 480, icy), 100) << "the improved glow should be on";
}

}  // namespace
}  // namespace ovira
