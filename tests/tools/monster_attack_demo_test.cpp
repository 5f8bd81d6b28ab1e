// A demo monster attacks the hero: the server's skill frame starts its
// attack, whose steps throw fire from the monster at the hero and bolts at
// it; a blow on the hero makes the hero flinch. A creature on the horned
// boss's rules glows as it stomps; one with spinning bolts opens its skill
// 50 with a flash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

#include "sample_set.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

// The attack's fire: bright yellow-orange, brighter than the saffron hero,
// the ground or the red monster.
bool attackFire(const uint8_t* p) { return p[0] >= 250 && p[1] >= 170 && p[2] >= 60; }

// Pixels of the whole shot that pass the test.
int pixelsWhere(const test::RunShot& s, bool (*test)(const uint8_t*)) {
    int n = 0;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) n += test(s.at(x, y)) ? 1 : 0;
    return n;
}

// Pixels of [x0, x1) x [y0, y1) that changed clearly between two shots,
// leaving out the fire, which drifts on its own.
int changedPixels(const test::RunShot& a, const test::RunShot& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = a.at(x, y);
            const uint8_t* q = b.at(x, y);
            if (attackFire(p) || attackFire(q)) continue;
            n += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 90 ? 1 : 0;
        }
    }
    return n;
}

long reported(const std::string& out, const std::string& name) {
    std::smatch m;
    return std::regex_search(out, m, std::regex("STATS .*\\b" + name + "=(\\d+)")) ? std::stol(m[1].str()) : -1;
}

// Runs the demo with one monster of the class, two tiles from the hero, and
// the script; the shots and the run log ("diario.jsonl") go to a folder of
// the run's name.
test::ProgramRun runWithMonster(const test::TempDir& root, int monsterClass, const std::string& name,
                                const std::string& script, fs::path& shots) {
    shots = fs::path(OVIRA_TEST_OUTPUT_DIR) / "demo" / name;
    std::error_code ec;
    fs::remove_all(shots, ec);
    fs::create_directories(shots, ec);
    const std::string args = "--demo --sem-atualizar --headless --duration 60 --size 640x480 --no-ui "
                             "--demo-class " + std::to_string(monsterClass) +
                             " --demo-monsters 1 --demo-npcs 0 --client-data '" + (root.path() / "Data").string() +
                             "' --tables '" + (root.path() / "tabelas").string() + "' --shots '" + shots.string() +
                             "' --log '" + (shots / "diario.jsonl").string() + "' --auto '" + script + "'";
    return test::runSampleBinary(args, "OVIRA_DT_FIXO=0.04");
}

TEST(MonsterAttackDemo, TheMonsterThrowsFireAtTheHeroAndTheHeroFlinches) {
    test::TempDir root;
    std::string error;
    ASSERT_TRUE(test::writeSampleSet(root.path(), &error)) << error;
    // The only monster is the sample's fire creature (class 37), two tiles
    // from the hero. The skill frame (C1 19, skill 3) makes it attack the
    // hero (AL: the nearest monster, EU: the hero); the damage frame (C1 D9)
    // strikes the hero. Two calm shots measure how much the scene moves by
    // itself in 0.1 s.
    const std::string script =
        "camera:900:-45:40:30,wait:2,shot:antes,srv:C1:00:19:03:AL:EU,wait:0.3,shot:ataque,wait:0.6,shot:calma1,"
        "wait:0.1,shot:calma2,srv:C1:00:D9:EU:00:28:01,wait:0.1,shot:golpe";
    fs::path shots;
    const test::ProgramRun run = runWithMonster(root, 37, "ataque-monstro", script, shots);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;

    const test::RunShot before = test::runShot(shots, "antes");
    const test::RunShot attack = test::runShot(shots, "ataque");
    const test::RunShot calm1 = test::runShot(shots, "calma1");
    const test::RunShot calm2 = test::runShot(shots, "calma2");
    const test::RunShot struck = test::runShot(shots, "golpe");
    for (const test::RunShot* s : {&before, &attack, &calm1, &calm2, &struck}) ASSERT_EQ(s->width, 640) << run.out;

    // No fire before the attack; a flame between the monster and the hero
    // during it.
    EXPECT_EQ(pixelsWhere(before, attackFire), 0);
    EXPECT_GT(pixelsWhere(attack, attackFire), 500);
    // The bolts of every step went into the joint list.
    EXPECT_GT(test::lastLoggedCount(test::readFile(shots / "diario.jsonl"), "joints"), 20) << run.out;

    // The hero (in the upper middle of the picture) flinches at the blow:
    // far more of it changes than in the calm tenth of a second before.
    EXPECT_EQ(reported(run.out, "dmgTaken"), 40) << run.out;
    const int calm = changedPixels(calm1, calm2, 230, 0, 430, 180);
    const int flinch = changedPixels(calm2, struck, 230, 0, 430, 180);
    EXPECT_GT(flinch, 2500);
    EXPECT_GT(flinch, 3 * calm) << "calm " << calm;
}

// The sample's horned creature follows the horned boss body: its first
// attack (action 3) only cries, its second (action 4) stomps, and the stomp
// lights a pale green glow at its hand.
bool stompGlow(const uint8_t* p) { return p[1] >= 235 && p[2] >= 190 && p[1] >= p[0]; }

TEST(MonsterAttackDemo, TheHornedBossStompGlows) {
    test::TempDir root;
    std::string error;
    ASSERT_TRUE(test::writeSampleSet(root.path(), &error)) << error;
    const std::string script = "camera:900:-45:40:30,wait:2,shot:antes,srv:C1:00:19:03:AL:EU,wait:1.5,"
                               "srv:C1:00:19:03:AL:EU,wait:0.2,shot:pisao";
    fs::path shots;
    const test::ProgramRun run = runWithMonster(root, 62, "pisao-chifrudo", script, shots);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const test::RunShot before = test::runShot(shots, "antes");
    const test::RunShot stomp = test::runShot(shots, "pisao");
    ASSERT_EQ(before.width, 640) << run.out;
    ASSERT_EQ(stomp.width, 640) << run.out;
    EXPECT_LT(pixelsWhere(before, stompGlow), 3000);
    EXPECT_GT(pixelsWhere(stomp, stompGlow), 10000);
}

// The flash of a burst: three crossed bars lit pale yellow, far paler than
// the saffron hero or the bolts' fire.
bool burstFlash(const uint8_t* p) { return p[0] >= 240 && p[1] >= 240 && p[2] <= 170; }

// The sample's spiral fighter fights as the spinning-bolt creatures do: its
// skill 50 (C1 19, skill 0x32) opens with a flash at its feet, under the
// bolts it throws from both weapon bones.
TEST(MonsterAttackDemo, TheSpiralFighterOpensSkillFiftyWithAFlash) {
    test::TempDir root;
    std::string error;
    ASSERT_TRUE(test::writeSampleSet(root.path(), &error)) << error;
    const std::string script = "camera:900:-45:40:30,wait:2,shot:antes,srv:C1:00:19:32:AL:EU,wait:0.08,shot:s1,"
                               "wait:0.08,shot:s2,wait:0.2,shot:s3";
    fs::path shots;
    const test::ProgramRun run = runWithMonster(root, 89, "espiral-abertura", script, shots);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const test::RunShot before = test::runShot(shots, "antes");
    ASSERT_EQ(before.width, 640) << run.out;
    EXPECT_LT(pixelsWhere(before, burstFlash), 100);
    int flash = 0;
    for (const char* name : {"s1", "s2", "s3"}) {
        const test::RunShot s = test::runShot(shots, name);
        ASSERT_EQ(s.width, 640) << name << "\n" << run.out;
        flash = std::max(flash, pixelsWhere(s, burstFlash));
    }
    EXPECT_GT(flash, 2500);
    // The bolts of every step went into the joint list too.
    EXPECT_GT(test::lastLoggedCount(test::readFile(shots / "diario.jsonl"), "joints"), 20) << run.out;
}

}  // namespace
}  // namespace ovira
