// The sample set's weapon-glow table: its writer's format pinned byte for
// byte, the table read back as written, and the demo's hero carrying a +11
// blade, whose aura shows in a shot and brightens under the bloom.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "content.h"
#include "sample_set.h"
#include "support/glow_writer.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

TEST(GlowTableWriter, WritesTheRowsTheReaderReads) {
    gfx::weaponaura::Tabela t;
    t.aura = 8;
    t.cintila = true;
    t.asas[3].definida = true;
    t.asas[3].corBorda = {1, 0, 0};
    t.asas[3].corNucleo = {0, 0, 1};
    t.asas[3].forca = 0.5f;
    t.asas[3].plumasS = 4;
    gfx::weaponaura::NivelChave row;
    row.nivel = 9;
    row.corBorda = {1, 128.0f / 255, 0};
    row.corNucleo = {1, 1, 1};
    row.forca = 0.75f;
    row.pulsoHz = 1.5f;
    row.fluxoVel = 0;
    row.faiscasS = 12;
    t.niveis = {row};
    const std::string expected =
        "# brilho das armas: limiares, extras, asas e niveis-chave\n"
        "inicio\t2\nfluxo\t5\naura\t8\nfaiscas\t9\nteto\t40\nprisma\t0\nvarredura\t0\nmarcas\t0\nluz\t0\n"
        "nivel_max\t0\ninscricao\t0\nbrasas\t0\nlinguas\t0\nlampejo\t0\npecas\t0\nanel_set\t0\naura_corpo\t0\n"
        "excellent\tfaiscas_extra=0.5\n"
        "ancient\ttom2=60,255,180\n"
        "cintila\t1\n"
        "aneis_ancient\t0\n"
        "asa\t3\t255,0,0\t0,0,255\t0.5\t4\n"
        "# nivel\tborda\tnucleo\tforca\tpulso_hz\tfluxo_vel\tfaiscas_s\n"
        "9\t255,128,0\t255,255,255\t0.75\t1.5\t0\t12\n";
    EXPECT_EQ(test::writeGlowTable(t), expected);
}

TEST(GlowTableWriter, TheSampleTableReadsBackWhole) {
    const gfx::weaponaura::Tabela written = demo_data::sampleGlowTable();
    gfx::weaponaura::Tabela read;
    std::string error;
    ASSERT_TRUE(gfx::weaponaura::interpretar(test::writeGlowTable(written), read, &error)) << error;
    ASSERT_EQ(read.niveis.size(), written.niveis.size());
    for (size_t i = 0; i < read.niveis.size(); ++i) {
        EXPECT_EQ(read.niveis[i].nivel, written.niveis[i].nivel);
        EXPECT_NEAR(read.niveis[i].corBorda.x, written.niveis[i].corBorda.x, 1e-6);
        EXPECT_FLOAT_EQ(read.niveis[i].forca, written.niveis[i].forca);
        EXPECT_FLOAT_EQ(read.niveis[i].faiscasS, written.niveis[i].faiscasS);
    }
    EXPECT_EQ(read.luz, written.luz);
    EXPECT_EQ(read.brasas, written.brasas);
    EXPECT_EQ(read.anelSet, written.anelSet);
    for (size_t g = 1; g <= 4; ++g) {
        EXPECT_TRUE(read.asas[g].definida) << g;
        EXPECT_FLOAT_EQ(read.asas[g].plumasS, written.asas[g].plumasS) << g;
    }
}

// The blade's glow of the sample table at +11: an ice core under a magenta
// rim, far bluer than the steel, the saffron hero or the ground.
bool icyGlow(const uint8_t* c) { return c[2] > c[0] + 40 && c[2] > 140; }

TEST(GlowDemo, AnElevenBladeShowsItsAuraAndTheBloomBrightensIt) {
    test::TempDir root;
    std::string error;
    ASSERT_TRUE(test::writeSampleSet(root.path(), &error)) << error;
    struct Run {
        const char* name;
        const char* args;
    };
    // The same frame three times: a +0 blade, a +11 one, and the +11 one
    // with bloom. The camera comes close behind the hero, whose blade
    // shows above the shoulder.
    const Run runs[] = {{"brilho-0", "--demo-equip 0:3:0 --bloom 0"},
                        {"brilho-11", "--demo-equip 0:3:11 --bloom 0"},
                        {"brilho-11-bloom", "--demo-equip 0:3:11 --bloom 1"}};
    std::vector<std::future<test::ProgramRun>> results;
    for (const Run& run : runs) {
        const fs::path shots = fs::path(OVIRA_TEST_OUTPUT_DIR) / "demo" / run.name;
        std::error_code ec;
        fs::remove_all(shots, ec);
        const std::string args = "--demo --sem-atualizar --headless --duration 120 --size 640x480 "
                                 "--client-data '" + (root.path() / "Data").string() + "' --tables '" +
                                 (root.path() / "tabelas").string() + "' --shots '" + shots.string() +
                                 "' --no-ui --demo-monsters 0 --auto 'camera:450:-45:20:30:110,wait:1,shot:brilho' " +
                                 run.args;
        results.push_back(
            std::async(std::launch::async, [args] { return test::runSampleBinary(args, "OVIRA_DT_FIXO=0.1"); }));
    }
    std::vector<test::RunShot> shots;
    for (size_t i = 0; i < results.size(); ++i) {
        const test::ProgramRun result = results[i].get();
        ASSERT_EQ(result.exitCode, 0) << runs[i].name << "\n" << result.out << result.err;
        EXPECT_EQ(result.err.find("brilho_armas"), std::string::npos)
            << "the sample glow table should be read without a warning:\n" << result.err;
        shots.push_back(test::runShot(fs::path(OVIRA_TEST_OUTPUT_DIR) / "demo" / runs[i].name, "brilho"));
        ASSERT_EQ(shots.back().width, 640) << runs[i].name << "\n" << result.out;
    }
    const test::RunShot& plain = shots[0];
    const test::RunShot& glowing = shots[1];
    const test::RunShot& bloomed = shots[2];

    // The aura: icy pixels where the +11 blade is, none in the +0 shot.
    int left = 640, top = 480, right = -1, bottom = -1, icy = 0, icyPlain = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            icyPlain += icyGlow(plain.at(x, y)) ? 1 : 0;
            if (!icyGlow(glowing.at(x, y))) continue;
            ++icy;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    EXPECT_GT(icy, 100) << "the +11 blade should show its aura";
    EXPECT_LT(icyPlain * 10, icy) << "the +0 blade should show none";
    ASSERT_GE(right, left);
    EXPECT_LT(right - left, 120) << "the aura should stay on the blade";

    // The bloom: the same frame gets brighter, nearly all of it within 40
    // pixels of the aura.
    long gain = 0, gainNear = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            long d = 0;
            for (int c = 0; c < 3; ++c) d += bloomed.at(x, y)[c] - glowing.at(x, y)[c];
            if (d <= 0) continue;
            gain += d;
            if (x >= left - 40 && x <= right + 40 && y >= top - 40 && y <= bottom + 40) gainNear += d;
        }
    }
    EXPECT_GT(gain, 3000) << "the bloom should brighten the frame around the aura";
    EXPECT_GT(gainNear * 10, gain * 9) << "the bloom's light should gather around the aura";
}

}  // namespace
}  // namespace ovira
