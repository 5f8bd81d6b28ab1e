// What the demo's effects leave in the picture and in the run log, played on
// the sample set: the hero's beam runs from its hand to the beetle it drains;
// every skill of the hero's class changes the picture it is cast in; the
// horned boss's stomp drops violet stones around it (and a stone whose model
// is missing is named once and left out), lit as the ground it falls on;
// the whirl's light fades out with its wheel; the spirits of skill 9 make
// the beetle they strike flash; the wave of skill 14 right after a kill
// passes over the fallen beetle; a spark burst with its flash, and the
// swarm of the hive bow bursting on a beetle, are heard as the explosion; a
// skill cut short by the hero's death plays nothing at the revived hero.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "sample_set.h"
#include "support/program_run.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

class EffectsDemo : public test::SampleSetSuite {
protected:
    // The shots of a run go to a fresh folder of its name.
    static fs::path shotsOf(const std::string& name) {
        const fs::path shots = fs::path(OVIRA_TEST_OUTPUT_DIR) / "demo" / name;
        std::error_code ec;
        fs::remove_all(shots, ec);
        fs::create_directories(shots, ec);
        return shots;
    }
    static std::string args(const fs::path& shots, const std::string& rest, const fs::path& tables = {}) {
        return "--demo --sem-atualizar --headless --size 640x480 --no-ui --duration 60 --client-data '" +
               (root->path() / "Data").string() + "' --tables '" +
               (tables.empty() ? root->path() / "tabelas" : tables).string() + "' --shots '" + shots.string() + "' " +
               rest;
    }
    static std::future<test::ProgramRun> start(const std::string& arguments, const char* stepTime = "0.04") {
        const std::string environment = std::string("OVIRA_LOG_SONS=1 OVIRA_DT_FIXO=") + stepTime;
        return std::async(std::launch::async,
                          [arguments, environment] { return test::runSampleBinary(arguments, environment); });
    }
};

void expectRunOk(const test::ProgramRun& run) {
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("FAILED"), std::string::npos) << run.out;
}

using test::changedPixelsIn;

// The hero's beam (skill 3) cast at the beetle two tiles south of it: the
// shot 0.2 s later shows a bolt between the hero's feet and the beetle,
// where the same moment without the cast shows only the ground; the far
// corner of the view is the same in both.
TEST_F(EffectsDemo, TheBeamRunsFromTheHeroToItsTarget) {
    const fs::path cast = shotsOf("efeitos-raio"), plain = shotsOf("efeitos-sem-raio");
    auto withCast = start(args(cast, "--demo-skills 3 --auto 'wait:1,skill:0,wait:0.2,shot:raio'"), "0.1");
    auto without = start(args(plain, "--demo-skills 3 --auto 'wait:1,srv:C103FE,wait:0.2,shot:raio'"), "0.1");
    expectRunOk(withCast.get());
    expectRunOk(without.get());
    const test::RunShot a = test::runShot(cast, "raio"), b = test::runShot(plain, "raio");
    ASSERT_EQ(a.width, 640);
    ASSERT_EQ(b.width, 640);
    // The hero stands at (320, 165), its target below it at (320, 300): the
    // strip between them.
    const int alongTheLine = changedPixelsIn(a, b, 290, 212, 346, 285);
    EXPECT_GT(alongTheLine, 150) << "the beam should run between the hero and the beetle";
    EXPECT_EQ(changedPixelsIn(a, b, 0, 0, 160, 120), 0);
}

// The skills of the hero's class cast in turn at the beetles (the weapon
// skills 19 to 23 and the fury of 42; the whirl and the wall, which light
// the ground at the hero, have their own demo test): the shot half a second
// after each cast differs around the hero and the beetles clearly more than
// two shots of a calm half second do.
TEST_F(EffectsDemo, EveryClassSkillShowsItsEffect) {
    const fs::path shots = shotsOf("efeitos-classe");
    struct Cast {
        int slot;
        const char* skill;
    };
    const Cast casts[] = {{0, "19"}, {1, "20"}, {2, "21"}, {3, "22"}, {4, "23"}, {6, "42"}};
    std::string script = "wait:1,shot:calma1,wait:0.5,shot:calma2";
    for (const Cast& c : casts) {
        const std::string n = std::to_string(c.slot);
        script += ",shot:antes" + n + ",skill:" + n + ",wait:0.5,shot:depois" + n + ",wait:0.8";
    }
    const test::ProgramRun run =
        start(args(shots, "--demo-skills 19,20,21,22,23,41,42,43 --auto '" + script + "'"), "0.1").get();
    expectRunOk(run);
    const auto region = [](const test::RunShot& a, const test::RunShot& b) {
        return changedPixelsIn(a, b, 200, 100, 640, 430);
    };
    const test::RunShot calm1 = test::runShot(shots, "calma1"), calm2 = test::runShot(shots, "calma2");
    ASSERT_EQ(calm1.width, 640);
    ASSERT_EQ(calm2.width, 640);
    const int calm = region(calm1, calm2);
    for (const Cast& c : casts) {
        const std::string n = std::to_string(c.slot);
        const test::RunShot before = test::runShot(shots, "antes" + n), after = test::runShot(shots, "depois" + n);
        ASSERT_EQ(before.width, 640) << c.skill;
        ASSERT_EQ(after.width, 640) << c.skill;
        // The calm half second already moves the hero's cape, the leaves and
        // the birds; a cast must change clearly more than that on top.
        EXPECT_GT(region(before, after), calm + 900) << "skill " << c.skill << " (calm " << calm << ")";
    }
}

// The horned boss stomps (its second attack): the boulder of its stomp
// darkens the ground while violet stones fall around it, above the boulder
// in the view, where before the stomp nothing is violet. The run's tables
// name a model file that is not there for the boulder's twin: it is named
// once among the missing and the stones fall all the same.
TEST_F(EffectsDemo, TheBossStompDropsStonesThatShow) {
    const fs::path tables = root->path() / "tabelas-sem-modelo";
    std::error_code ec;
    fs::remove_all(tables, ec);
    fs::copy(root->path() / "tabelas", tables, fs::copy_options::recursive, ec);
    ASSERT_FALSE(ec) << ec.message();
    std::string models = test::readFile(tables / "skill_models.txt");
    const size_t twin = models.find("315\t");
    ASSERT_NE(twin, std::string::npos) << models;
    models.replace(twin, models.find('\n', twin) - twin, "315\tSkill/Ausente.bmd");
    root->write("tabelas-sem-modelo/skill_models.txt", models);

    const fs::path shots = shotsOf("efeitos-pedras");
    const std::string script = "camera:900:-45:40:30,wait:2,shot:antes,srv:C1:00:19:03:AL:EU,wait:1.5,"
                               "srv:C1:00:19:03:AL:EU,wait:0.6,shot:a,wait:0.6,shot:b,wait:0.6,shot:c";
    const test::ProgramRun run =
        start(args(shots, "--demo-class 62 --demo-monsters 1 --demo-npcs 0 --auto '" + script + "'", tables), "0.1")
            .get();
    expectRunOk(run);
    const auto violet = [](int r, int g, int b) { return b > 110 && b > g + 50 && r > g + 20; };
    const test::RunShot before = test::runShot(shots, "antes");
    ASSERT_EQ(before.width, 640);
    EXPECT_EQ(test::pixelsIn(before, 0, 0, 640, 480, violet), 0);
    int stones = 0;
    for (const char* name : {"a", "b", "c"}) {
        const test::RunShot shot = test::runShot(shots, name);
        ASSERT_EQ(shot.width, 640) << name;
        stones = std::max(stones, test::pixelsIn(shot, 0, 0, 640, 280, violet));
    }
    EXPECT_GT(stones, 300) << "falling stones should show around the boss";
    size_t named = 0;
    for (size_t at = run.out.find("missing: "); at != std::string::npos; at = run.out.find("missing: ", at + 1)) {
        EXPECT_EQ(run.out.compare(at, 33, "missing: model Skill/Ausente.bmd\n"), 0) << run.out.substr(at, 60);
        ++named;
    }
    EXPECT_EQ(named, 1u) << run.out;
}

// The same stomp on the first map and in the grove, whose evening light is
// a good deal dimmer: the boulder and the stones it sheds take the light of
// the ground the boss stands on, so in the grove their violet is clearly
// darker than on the first map. (Lit white, both would show one violet.)
TEST_F(EffectsDemo, TheStompsStonesTakeTheLightOfTheGround) {
    const fs::path bright = shotsOf("efeitos-pedras-campo"), dim = shotsOf("efeitos-pedras-bosque");
    const std::string script = "camera:900:-45:40:30,wait:2,srv:C1:00:19:03:AL:EU,wait:1.5,"
                               "srv:C1:00:19:03:AL:EU,wait:1.2,shot:b";
    const std::string boss = "--demo-class 62 --demo-monsters 1 --demo-npcs 0 --auto '" + script + "'";
    auto field = start(args(bright, boss), "0.1");
    auto grove = start(args(dim, boss + " --demo-map 11 --demo-pos 64 64"), "0.1");
    expectRunOk(field.get());
    expectRunOk(grove.get());
    // The mean brightness of the violet pixels of a shot.
    const auto violetBrightness = [](const test::RunShot& s, int& count) {
        long sum = 0;
        count = 0;
        for (int y = 0; y < s.height; ++y) {
            for (int x = 0; x < s.width; ++x) {
                const uint8_t* p = s.at(x, y);
                if (p[2] > 110 && p[2] > p[1] + 50 && p[0] > p[1] + 20) {
                    sum += p[0] + p[1] + p[2];
                    ++count;
                }
            }
        }
        return count > 0 ? static_cast<double>(sum) / count : 0.0;
    };
    const test::RunShot onField = test::runShot(bright, "b"), inGrove = test::runShot(dim, "b");
    ASSERT_EQ(onField.width, 640);
    ASSERT_EQ(inGrove.width, 640);
    int fieldCount = 0, groveCount = 0;
    const double fieldViolet = violetBrightness(onField, fieldCount);
    const double groveViolet = violetBrightness(inGrove, groveCount);
    EXPECT_GT(fieldCount, 5000) << bright;
    EXPECT_GT(groveCount, 5000) << dim;
    EXPECT_LT(groveViolet, fieldViolet * 0.94)
        << "the grove's stones should be darker: " << groveViolet << " against " << fieldViolet;
}

// The spirits of skill 9 sweep about the hero and strike the beetle they
// reach: that beetle flashes a brighter red for a few steps, which none of
// the beetles shows before the cast.
TEST_F(EffectsDemo, TheSpiritsMakeTheBeetleTheyStrikeFlash) {
    const fs::path shots = shotsOf("efeitos-lampejo");
    std::string script = "wait:1,shot:antes,skill:0";
    for (int i = 1; i <= 10; ++i) script += ",wait:0.08,shot:s" + std::to_string(i);
    const test::ProgramRun run = start(args(shots, "--demo-skills 9 --auto '" + script + "'")).get();
    expectRunOk(run);
    const auto flashed = [](int r, int g, int b) { return r > 235 && g > 70 && b > 50 && r > g + 100; };
    const test::RunShot before = test::runShot(shots, "antes");
    ASSERT_EQ(before.width, 640);
    const int calm = test::pixelsIn(before, 0, 0, 640, 430, flashed);
    int brightest = 0;
    for (int i = 1; i <= 10; ++i) {
        const test::RunShot shot = test::runShot(shots, "s" + std::to_string(i));
        ASSERT_EQ(shot.width, 640) << i;
        brightest = std::max(brightest, test::pixelsIn(shot, 0, 0, 640, 430, flashed));
    }
    EXPECT_LT(calm, 50);
    EXPECT_GT(brightest, calm + 150) << "a struck beetle should flash";
}

// The frames of a head the client sent, as the run's trace writes them
// ("E c1..."), and those it received ("C1 17/00 c1..."), in order.
std::vector<std::string> tracedFrames(const fs::path& trace, const std::string& mark, const std::string& head) {
    const std::string text = test::readFile(trace);
    std::vector<std::string> found;
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1)) {
        const size_t frame = text.find(" c", at + 1);
        const size_t end = text.find('"', frame);
        const std::string bytes = text.substr(frame + 1, end - frame - 1);
        if (bytes.substr(4, 2) == head) found.push_back(bytes);
    }
    return found;
}

// The hero strikes the nearest beetle down (unit 0x64), then at once sends
// the shock wave of skill 14 around it: the body still lies within the
// wave's reach, falling and fading, yet the wave's hit names only the live
// beetles around the hero.
TEST_F(EffectsDemo, TheWaveAfterAKillHitsOnlyTheLivingBeetles) {
    const fs::path shots = shotsOf("efeitos-corpo");
    const fs::path trace = shots / "rastro.json";
    const test::ProgramRun run =
        start(args(shots, "--demo-skills 14 --trace '" + trace.string() + "' --auto 'wait:1,kill:1,skill:0,wait:1'"),
              "0.1")
            .get();
    expectRunOk(run);
    ASSERT_EQ(tracedFrames(trace, "\"C1 17/", "17"), std::vector<std::string>{"c108170064001903"})
        << "the first beetle should die by the hero's hand";
    const std::vector<std::string> hits = tracedFrames(trace, "\"E c1", "1d");
    ASSERT_EQ(hits.size(), 1u) << "the wave should report one hit";
    // c1 len 1d skill x y serial count, then per target its id and a flag.
    const std::string& hit = hits[0];
    const size_t count = std::stoul(hit.substr(14, 2), nullptr, 16);
    ASSERT_GE(count, 1u) << hit;
    ASSERT_EQ(hit.size(), 16 + 6 * count) << hit;
    for (size_t k = 0; k < count; ++k) {
        EXPECT_NE(hit.substr(16 + 6 * k, 4), "0064") << "the fallen beetle is no target: " << hit;
    }
}

// The whirl of skill 41 circles the hero a turn and a quarter, lighting
// the ground under its wheel. Its light flickers with the effect and fades
// out in the wheel's last steps: the ground south of the hero, which the
// wheel passes early and again at its end, is lit clearly less on the
// second pass. (A light that kept its full colour to the end lit both
// passes alike.)
TEST_F(EffectsDemo, TheWhirlsLightFadesOutInItsLastSteps) {
    const fs::path shots = shotsOf("efeitos-roda");
    std::string script = "wait:1,shot:antes,skill:0";
    for (int i = 1; i <= 24; ++i) script += ",wait:0.04,shot:s" + std::to_string(i);
    const test::ProgramRun run = start(args(shots, "--demo-skills 41 --demo-monsters 0 --auto '" + script + "'")).get();
    expectRunOk(run);
    const test::RunShot before = test::runShot(shots, "antes");
    ASSERT_EQ(before.width, 640);
    // How much brighter the ground south of the hero is than before the
    // cast, on the mean of its pixels.
    const auto lit = [&before](const test::RunShot& s) {
        long gained = 0, pixels = 0;
        for (int y = 220; y < 300; ++y) {
            for (int x = 200; x < 440; ++x) {
                const uint8_t* p = s.at(x, y);
                const uint8_t* q = before.at(x, y);
                gained += (p[0] + p[1] + p[2]) - (q[0] + q[1] + q[2]);
                ++pixels;
            }
        }
        return static_cast<double>(gained) / static_cast<double>(pixels);
    };
    // Two shots a step apart: the first pass falls in shots 8 to 15 (the
    // swing comes first), the second in 16 to 24.
    double first = 0, second = 0;
    for (int i = 1; i <= 24; ++i) {
        const test::RunShot shot = test::runShot(shots, "s" + std::to_string(i));
        ASSERT_EQ(shot.width, 640) << i;
        double& pass = i < 16 ? first : second;
        pass = std::max(pass, lit(shot));
    }
    EXPECT_GT(first, 100) << "the wheel should light the ground on its first pass";
    EXPECT_LT(second, first * 0.85) << "the light should fade on the wheel's last pass: " << second << " after "
                                    << first;
}

// The files of the run log's sound records, in order.
std::vector<std::string> loggedSounds(const fs::path& log) {
    const std::string text = test::readFile(log);
    std::vector<std::string> heard;
    for (size_t at = text.find("\"k\":\"som\""); at != std::string::npos; at = text.find("\"k\":\"som\"", at + 1)) {
        const size_t file = text.find("\"file\":\"", at);
        if (file == std::string::npos) break;
        heard.push_back(text.substr(file + 8, text.find('"', file + 8) - file - 8));
    }
    return heard;
}

// The hero casts skill 10 (slot 9 of a hero of class 0) and, before its pose
// ends, the beetle kills him (17: EU the hero, AL the beetle); the server
// revives him on the same map (F3 04) after a mark the demo leaves
// unanswered (C1 04 EE 4D). The flames of skill 10 and their sound come at
// the end of the pose: the same cast without the death shows and plays
// them, and with it neither comes, not at the revived hero either.
TEST_F(EffectsDemo, ASkillCutShortByTheHerosDeathDoesNotPlayAfterTheRevive) {
    const fs::path cut = shotsOf("efeitos-golpe-morte"), whole = shotsOf("efeitos-golpe-inteiro");
    const auto script = [](const std::string& death) {
        return "wait:1,skill:9,wait:0.1," + death + "wait:2,pkt:C104EE4D,"
               "srv:C119F304828600016400640064000000000000000000000000,wait:0.2,shot:revive,wait:1,shot:depois";
    };
    const auto options = [](const fs::path& shots, const std::string& steps) {
        return "--demo-hero 0 --demo-monsters 1 --despejo --log '" + (shots / "diario.jsonl").string() +
               "' --trace '" + (shots / "rastro.json").string() + "' --auto '" + steps + "'";
    };
    auto withDeath = start(args(cut, options(cut, script("srv:C10817EU00AL,"))));
    auto without = start(args(whole, options(whole, "wait:1,skill:9,wait:0.6,shot:chamas,wait:1")));
    expectRunOk(withDeath.get());
    expectRunOk(without.get());
    const std::string flames = "Sound/sHellFire.wav";
    const std::vector<std::string> heardWhole = loggedSounds(whole / "diario.jsonl");
    EXPECT_EQ(std::count(heardWhole.begin(), heardWhole.end(), flames), 1) << "the whole pose plays its flames";
    const std::vector<std::string> heardCut = loggedSounds(cut / "diario.jsonl");
    EXPECT_EQ(std::count(heardCut.begin(), heardCut.end(), flames), 0) << "the cut pose plays them after the revive";
    ASSERT_NE(test::readFile(cut / "rastro.json").find("\"P c104ee4d"), std::string::npos) << "no revive";
    // The ring and the column of the flames, in the frames the shots drew.
    const auto burns = [](const fs::path& shots, const std::string& shot) {
        const std::string drawn = test::runShotText(shots, shot);
        EXPECT_FALSE(drawn.empty()) << shots << ": no frame of " << shot;
        return drawn.find("effect Skill/AnelFogo.bmd") != std::string::npos ||
               drawn.find("effect Skill/ColunaFogo.bmd") != std::string::npos;
    };
    EXPECT_TRUE(burns(whole, "chamas"));
    EXPECT_FALSE(burns(cut, "revive"));
    EXPECT_FALSE(burns(cut, "depois"));
}

// A monster's skill that ends in a spark burst with its flash (the sample
// set's unit 8): the run log names the explosion's sound, once. The hero
// with the hive bow shoots its swarm at the nearest beetle: the swarm
// bursts where it strikes, and that burst is heard too, after the shot.
TEST_F(EffectsDemo, BurstsWithTheirFlashAreHeardAsTheExplosion) {
    const fs::path shots = shotsOf("efeitos-explosao"), swarm = shotsOf("efeitos-enxame");
    auto burst = start(args(shots, "--demo-ext 2000 --log '" + (shots / "diario.jsonl").string() +
                                       "' --auto 'wait:1,mskill:3:8,wait:2'"),
                       "0.1");
    auto shot = start(args(swarm, "--demo-equip 1:145:0,0:143:0 --log '" + (swarm / "diario.jsonl").string() +
                                      "' --auto 'wait:1,kill:1,wait:0.5'"),
                      "0.1");
    expectRunOk(burst.get());
    expectRunOk(shot.get());
    EXPECT_EQ(loggedSounds(shots / "diario.jsonl"), std::vector<std::string>{"Sound/eExplosion.wav"});
    const std::vector<std::string> heard = loggedSounds(swarm / "diario.jsonl");
    const auto bow = std::find(heard.begin(), heard.end(), "Sound/eBow.wav");
    ASSERT_NE(bow, heard.end()) << "the hive bow should shoot";
    EXPECT_NE(std::find(bow, heard.end(), "Sound/eExplosion.wav"), heard.end())
        << "the swarm should burst on the beetle";
}

}  // namespace
}  // namespace ovira
