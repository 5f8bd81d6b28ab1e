// Figures arrive and leave in a demo run driven by hand-made server frames:
// the other player uses its teleport, fades out in a flash and comes back
// by the teleport at its new tile; a wall a player summons drops into view
// with its flash, its sound and its debris; a killed monster lies, then
// sinks as it fades, and is gone once its removal countdown has run, its
// viewport entry with it; one that bursts stays gone; one the server
// brings back under the dying body's id stands there once the body has
// gone. Another player's blade, changed in view, is drawn with its own look;
// a visitor under a freed id wears its own robe, not the last one's; one
// back from a glowing monster form leaves none of its light.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "sample_set.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

class ArrivalsDemo : public test::SampleSetSuite {};

// The teleport's and the summoning's glow: near white, a little green; the
// ground, the figures and the paving are all darker or less even.
bool glow(int r, int g, int b) { return r >= 200 && g >= 220 && b >= 140; }
// The summoned wall of the second kind is tinted a deep red, and so is the
// sample's fire creature: nothing else in the view is as red.
bool deepRed(int r, int g, int b) { return r >= 40 && r > 4 * g && r > 4 * b; }


// The number after "objs": in the run log's last line.
int lastViewportCount(const fs::path& log) {
    const std::string text = test::readFile(log);
    const size_t at = text.rfind("\"objs\":");
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + 7);
}

TEST_F(ArrivalsDemo, FiguresTeleportInDropIntoViewAndLeaveWhenTheirDeathEnds) {
    const fs::path shots = fs::path(OVIRA_TEST_OUTPUT_DIR) / "demo" / "chegadas";
    const fs::path deathShots = fs::path(OVIRA_TEST_OUTPUT_DIR) / "demo" / "chegadas-morte";
    for (const fs::path& folder : {shots, deathShots}) {
        std::error_code ec;
        fs::remove_all(folder, ec);
        fs::create_directories(folder, ec);
    }
    const std::string data = "--client-data '" + (fs::path(root->path()) / "Data").string() + "' --tables '" +
                             (fs::path(root->path()) / "tabelas").string() + "' ";
    // Every frame is built: the light and the wall the shots look for grow as
    // they are drawn.
    const std::string common =
        "--demo --sem-atualizar --headless --montar-sempre --duration 60 --size 640x480 --no-ui --demo-npcs 0 " + data;

    // The other player (id 0x4D, "Jandiro", standing at 131, 133) uses the
    // teleport (C1 19, skill 6, on itself); its entry comes again at
    // (132, 136) without the new flag. Then a wall of the second kind (153),
    // summoned by the visitor (C1 1F, new flag), appears at (128, 134).
    const std::string visitor = test::hexOf(std::string("\x00\x4D\x84\x88", 4)) + "40FFFFAAAAAF09FB0000400000" +
                                std::string(14, '0') + test::hexOf(test::padded("Jandiro", 10)) + "848850000000";
    const std::string wall = "80600099000000008086808650" + test::hexOf(test::padded("Jandiro", 10));
    const std::string arrivals = "wait:1.5,shot:antes,srv:C1:00:19:06:00:4D:00:4D,wait:0.1,shot:sumindo,wait:1,"
                                 "shot:sumiu,srv:C1001201" + visitor + ",wait:0.1,shot:chegando,wait:1,shot:chegou,"
                                 "srv:C1001F01" + wall + ",wait:0.2,shot:muralha,wait:1,shot:muralha2";
    // The fire creature (class 37) is killed by the hero (C1 17); its body
    // is shot one, three and four and a half seconds on.
    const std::string death =
        "wait:1.5,shot:vivo,srv:C1:00:17:AL:00:EU,wait:1,shot:morto,wait:2,shot:afundando,wait:1.5,shot:removido";
    std::future<test::ProgramRun> arrivalRun = std::async(std::launch::async, [&] {
        return test::runSampleBinary(common + "--demo-monsters 0 --shots '" + shots.string() + "' --log '" +
                                         (shots / "diario.jsonl").string() + "' --auto '" + arrivals + "'",
                                     "OVIRA_DT_FIXO=0.1 OVIRA_LOG_SONS=1");
    });
    const test::ProgramRun deathRun =
        test::runSampleBinary(common + "--demo-monsters 1 --demo-class 37 --shots '" + deathShots.string() +
                                  "' --log '" + (deathShots / "diario.jsonl").string() + "' --auto '" + death + "'",
                              "OVIRA_DT_FIXO=0.1 OVIRA_LOG_SONS=1");
    const test::ProgramRun run = arrivalRun.get();
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    ASSERT_EQ(deathRun.exitCode, 0) << deathRun.out << deathRun.err;

    std::vector<test::RunShot> s;
    for (const char* name : {"antes", "sumindo", "sumiu", "chegando", "chegou", "muralha", "muralha2"}) {
        s.push_back(test::runShot(shots, name));
        ASSERT_EQ(s.back().width, 640) << name << "\n" << run.out;
    }
    const auto count = [](const test::RunShot& shot, bool (*test)(int, int, int)) {
        return test::pixelsIn(shot, 0, 0, 640, 430, test);
    };
    // The teleport flashes where the visitor stood and again where it comes
    // back; between the two it is gone.
    EXPECT_LT(count(s[0], glow), 50);
    EXPECT_GT(count(s[1], glow), 400) << "the visitor vanishes in a flash";
    EXPECT_LT(count(s[2], glow), 50);
    EXPECT_GT(count(s[3], glow), 400) << "the visitor comes back in a flash";
    // The birds about the hero call now and then, whenever the game's dice
    // say: their calls are left out.
    std::vector<std::string> heard = test::loggedFiles(shots / "diario.jsonl", "som");
    std::erase_if(heard, [](const std::string& file) { return file.starts_with("Sound/aBird"); });
    EXPECT_EQ(heard, (std::vector<std::string>{"Sound/sMagic.wav", "Sound/sMagic.wav", "Sound/eWallFall.wav"}));
    // The wall glows as it is summoned, then stands in its kind's red.
    EXPECT_LT(count(s[4], deepRed), 100);
    EXPECT_GT(count(s[5], glow), 400) << "the summoning's light";
    EXPECT_GT(count(s[6], deepRed), 3000) << "the wall";
    EXPECT_EQ(test::lastLoggedCount(test::readFile(shots / "diario.jsonl"), "joints"), 4)
        << "the wall's four pieces of debris\n" << run.out;

    std::vector<test::RunShot> d;
    for (const char* name : {"vivo", "morto", "afundando", "removido"}) {
        d.push_back(test::runShot(deathShots, name));
        ASSERT_EQ(d.back().width, 640) << name << "\n" << deathRun.out;
    }
    // The body's place: the box around the creature's red before the kill,
    // a little larger; what of it differs from the ground once the body is
    // gone is the body.
    int x0 = 640, y0 = 430, x1 = 0, y1 = 0;
    for (int y = 0; y < 430; ++y) {
        for (int x = 0; x < 640; ++x) {
            if (!d[0].is(x, y, deepRed)) continue;
            x0 = std::min(x0, x - 20), y0 = std::min(y0, y - 20);
            x1 = std::max(x1, x + 20), y1 = std::max(y1, y + 20);
        }
    }
    ASSERT_LT(x0, x1) << "no creature before the kill";
    // How red the body's place is, above the ground's own colour.
    const auto redness = [&](const test::RunShot& shot) {
        long sum = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const uint8_t* p = shot.at(x, y);
                sum += std::max(0, p[0] - (p[1] + p[2]));
            }
        }
        return sum;
    };
    const long ground = redness(d[3]);
    const long lying = redness(d[1]) - ground;
    const long fading = redness(d[2]) - ground;
    EXPECT_GT(lying, 10000) << "the body lies where it fell";
    EXPECT_GT(fading, lying / 40) << "the body still shows as it fades";
    EXPECT_LT(fading, lying / 2) << "and shows less";
    EXPECT_EQ(count(d[3], deepRed), 0) << "the body is gone";
    EXPECT_EQ(lastViewportCount(deathShots / "diario.jsonl"), 1) << "only the visitor's entry is left";
}

// The line of a shot's frame text ("--despejo") that draws the figure with
// this key; empty when none does.
std::string modelLineOf(const fs::path& folder, const std::string& shot, int key) {
    std::istringstream in(test::runShotText(folder, shot));
    const std::string mark = " key " + std::to_string(key) + " ";
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("model ") && line.find(mark) != std::string::npos) return line;
    }
    return {};
}

// Another player comes into view holding an ancient blade (item 5; bit 2 of
// the look's byte 11), then the server shows it taking a plain blade (item 3,
// C1 25, set byte 0) and then an ancient one of the same kind (set byte 1):
// each time the figure draws the blade it now holds with that blade's own
// look, never the sheen of the one it put away.
TEST_F(ArrivalsDemo, AnotherPlayersNewBladeShowsItsOwnLook) {
    const std::string visitor = test::hexOf(std::string("\x00\x4D\x84\x88", 4)) + "2005FFAAAAAF09FB0000400400" +
                                std::string(14, '0') + test::hexOf(test::padded("Jandiro", 10)) + "848850000000";
    const std::string script = "wait:1.5,srv:C1001201" + visitor + ",wait:1,shot:antiga,srv:C10025004D0300000000,"
                               "wait:0.5,shot:simples,srv:C10025004D0300000001,wait:0.5,shot:antiga-nova";
    fs::path shots;
    const test::ProgramRun run = runScript("arma-trocada", script, shots, "--demo-monsters 0 --despejo");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const std::string held = modelLineOf(shots, "antiga", 0x4D);
    ASSERT_NE(held.find(" with "), std::string::npos) << "the visitor and its blade\n" << held << run.out;
    EXPECT_NE(held.find("/510+0a "), std::string::npos) << "the ancient blade it came with\n" << held;
    const std::string plain = modelLineOf(shots, "simples", 0x4D);
    EXPECT_NE(plain.find("/508+0 "), std::string::npos) << "the plain blade, plain\n" << plain;
    const std::string ancient = modelLineOf(shots, "antiga-nova", 0x4D);
    EXPECT_NE(ancient.find("/508+0a "), std::string::npos) << "the ancient one of its kind\n" << ancient;
}

// The server brings the fire creature back (its view frame again, with
// the new flag, at the same tile, id 100, the demo's first monster) one
// second after the hero killed it, while the body still lies there. Once
// the body has gone the creature stands there: the pointer finds it
// living, the shot shows its red, and the world model holds its entry
// beside the visitor's. Before, the body's end took the new entry with it
// and the creature never showed.
TEST_F(ArrivalsDemo, AMonsterBackUnderADyingBodysIdShowsOnceTheBodyHasGone) {
    const std::string back = test::srvStep(std::string("\x13\x01\x80\x64\x00\x25", 6) + std::string(4, '\0') +
                                           "\x84\x84\x84\x84\x50" + std::string(3, '\0'));
    const std::string script =
        "wait:1.5,srv:C1:00:17:AL:00:EU,wait:1," + back + ",wait:1,shot:morto,wait:5,hover:37,shot:voltou";
    const fs::path log = runFolder("de-volta") / "diario.jsonl";
    const test::ProgramRun run = runOnSampleSet(
        "de-volta",
        "--size 640x480 --duration 60 --no-ui --montar-sempre --demo-npcs 0 --demo-monsters 1 --demo-class 37 --log '" +
            log.string() + "'",
        script);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("\"step\":\"hover:37\",\"ok\":true"), std::string::npos) << "the creature in view\n"
                                                                                      << run.out;
    EXPECT_NE(run.out.find("actor 100 class 37 at 132,132"), std::string::npos) << run.out;
    const test::RunShot shot = test::runShot(runFolder("de-volta"), "voltou");
    ASSERT_EQ(shot.width, 640) << run.out;
    EXPECT_GT(test::pixelsIn(shot, 0, 0, 640, 430, deepRed), 200) << "the creature stands there";
    EXPECT_EQ(lastViewportCount(log), 2) << "the creature's entry beside the visitor's";
}

// The quads of the target panel (its dark box) in a shot's frame text.
int targetPanels(const fs::path& folder, const std::string& shot) {
    std::istringstream in(test::runShotText(folder, shot));
    int count = 0;
    for (std::string line; std::getline(in, line);) count += line.starts_with("quad ") && line.ends_with(" C80E0A0A");
    return count;
}

// The light lines of a shot's frame text of this range within 60 units of
// (x, y).
int lightsNear(const fs::path& folder, const std::string& shot, long x, long y, long range) {
    std::istringstream in(test::runShotText(folder, shot));
    int count = 0;
    for (std::string line; std::getline(in, line);) {
        long lx = 0, ly = 0, lr = 0;
        if (std::sscanf(line.c_str(), "light at %ld %ld range %ld", &lx, &ly, &lr) != 3) continue;
        count += lr == range && std::labs(lx - x) <= 60 && std::labs(ly - y) <= 60;
    }
    return count;
}

// The visitor (0x4D) takes form 70 of the sample's catalog (head 45, at
// 132, 136): the beetle lit by the rules of body 443, its light of range 3
// on the ground under it. A second later the server lists him again as a
// player (head 12) without his leaving the view: he stands in his own body,
// and no light is left where he changed back, at once or three seconds on.
// Before, the form's last light stayed there as long as he was in view.
TEST_F(ArrivalsDemo, AVisitorBackFromAGlowingFormLeavesNoLightBehind) {
    const std::string name = test::hexOf(test::padded("Jandiro", 10));
    const std::string form = test::hexOf(std::string("\x80\x4D\x84\x88\x00\x46", 6)) + std::string(12, '0') +
                             name + "848850000000";
    const std::string visitor = test::hexOf(std::string("\x00\x4D\x84\x88", 4)) + "40FFFFAAAAAF09FB0000400000" +
                                std::string(14, '0') + name + "848850000000";
    const std::string script = "wait:1.5,shot:antes,srv:C1004501" + form + ",wait:1,shot:forma,srv:C1001201" +
                               visitor + ",wait:1,shot:voltou,wait:3,shot:depois";
    fs::path shots;
    const test::ProgramRun run =
        runScript("forma-acesa", script, shots, "--no-ui --montar-sempre --demo-npcs 0 --demo-monsters 0 --despejo");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("\"ok\":false"), std::string::npos) << run.out;
    const auto light = [&](const char* shot) { return lightsNear(shots, shot, 13250, 13650, 3); };
    EXPECT_EQ(light("antes"), 0);
    EXPECT_NE(modelLineOf(shots, "forma", 0x4D).find("model Monster/Besouro.bmd "), std::string::npos)
        << "the visitor in the form\n" << test::runShotText(shots, "forma") << run.out;
    EXPECT_EQ(light("forma"), 1) << "the form's light under him";
    for (const char* shot : {"voltou", "depois"}) {
        const std::string drawn = modelLineOf(shots, shot, 0x4D);
        EXPECT_TRUE(drawn.starts_with("model Player/")) << shot << ": the visitor in his own body\n" << drawn;
        EXPECT_EQ(light(shot), 0) << shot << ": the form's light\n" << test::runShotText(shots, shot);
    }
}

// The hero clicks the fire creature (id 100) once, and another player
// (id 5) kills it. Its body lies, then goes; the server brings a creature
// back under the id while the body still lies, or once it has gone. The
// target panel shows the creature attacked, not the one that came back:
// the hero never attacked that. Before, the panel came back with the
// newcomer's name and a full life bar.
TEST_F(ArrivalsDemo, TheTargetPanelShowsNoNewcomerUnderAKilledTargetsId) {
    const std::string back = test::srvStep(std::string("\x13\x01\x80\x64\x00\x25", 6) + std::string(4, '\0') +
                                           "\x84\x84\x84\x84\x50" + std::string(3, '\0'));
    const std::string attack = "wait:4,hover:37,wait:0.3,segura:1,wait:0.1,solta:1,hover:0,wait:0.3,shot:atacado,"
                               "srv:C1:00:17:AL:00:00:05,";
    const struct {
        const char* name;
        std::string rest;
    } cases[] = {
        {"alvo-outro-jaz", "wait:1," + back + ",wait:7,shot:voltou"},
        {"alvo-outro-sumiu", "wait:7,shot:sumiu," + back + ",wait:2,shot:voltou"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const test::ProgramRun run = runOnSampleSet(
            c.name,
            "--size 640x480 --duration 60 --montar-sempre --demo-npcs 0 --demo-monsters 1 --demo-class 37 --despejo",
            attack + c.rest);
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_EQ(run.out.find("\"ok\":false"), std::string::npos) << run.out;
        EXPECT_FALSE(modelLineOf(runFolder(c.name), "voltou", 100).empty()) << "the creature came back\n" << run.out;
        EXPECT_EQ(targetPanels(runFolder(c.name), "atacado"), 1) << "the creature attacked";
        EXPECT_EQ(targetPanels(runFolder(c.name), "voltou"), 0) << "the creature that came back";
    }
}

// The red bubble (class 86, body 349) bursts at the end of its death motion
// and is seen no more: the body leaves unseen before its removal countdown
// and takes its view entry with it. Before, the entry stayed and the next
// synchronisation made the bubble again, standing where it burst.
TEST_F(ArrivalsDemo, ABurstMonsterStaysGone) {
    const fs::path log = runFolder("estouro") / "diario.jsonl";
    const test::ProgramRun run = runOnSampleSet(
        "estouro",
        "--size 640x480 --duration 60 --no-ui --montar-sempre --demo-npcs 0 --demo-monsters 1 --demo-class 86 --log '" +
            log.string() + "'",
        "wait:1.5,shot:viva,srv:C1:00:17:AL:00:EU,wait:3,shot:estourou", "OVIRA_DT_FIXO=0.1 OVIRA_LOG_SONS=1");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("\"ok\":false"), std::string::npos) << run.out;
    // The slug stands beside him: he strikes without a step, so any
    // footstep is the dead hero's.
    const std::vector<std::string> heard = test::loggedFiles(log, "som");
    EXPECT_NE(std::find(heard.begin(), heard.end(), "Sound/mBone2.wav"), heard.end()) << "the burst";
    const test::RunShot alive = test::runShot(runFolder("estouro"), "viva");
    const test::RunShot after = test::runShot(runFolder("estouro"), "estourou");
    ASSERT_EQ(alive.width, 640) << run.out;
    ASSERT_EQ(after.width, 640) << run.out;
    EXPECT_GT(test::pixelsIn(alive, 0, 0, 640, 430, deepRed), 200) << "the bubble before the kill";
    EXPECT_EQ(test::pixelsIn(after, 0, 0, 640, 430, deepRed), 0) << "nothing of it after the burst";
    EXPECT_EQ(lastViewportCount(log), 1) << "only the visitor's entry is left";
}

// The server's death frame for the hero riding its horse, and no respawn:
// the body falls and fades, the horse fades with it, and both stay gone
// for as long as the server keeps the hero dead (shots at 9 and 12 s after
// the death, past the 255 steps the death motion counts).
TEST_F(ArrivalsDemo, ADeadHeroAndItsHorseStayGoneUntilTheServerRevivesIt) {
    const std::string script = "wait:1.5,shot:viva,srv:C108171903000000,wait:1,shot:um,wait:8,shot:nove,wait:3,shot:doze";
    fs::path shots;
    const test::ProgramRun run = runScript("heroi-morto", script, shots, "--demo-monsters 0 --demo-equip 8:418");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("\"ok\":false"), std::string::npos) << run.out;
    // The sample hero's yellow body and the horse's teal, in a box around
    // where they stand in the middle of the view.
    const auto yellow = [](int r, int g, int b) { return r > 180 && g > 150 && b < 90; };
    const auto teal = [](int r, int g, int b) { return r < 90 && g > 150 && b > 110; };
    const auto inBox = [](const test::RunShot& shot, const auto& colour) {
        return test::pixelsIn(shot, 260, 90, 380, 230, colour);
    };
    const test::RunShot alive = test::runShot(shots, "viva");
    ASSERT_GT(alive.width, 0) << run.out;
    ASSERT_GT(inBox(alive, yellow), 200) << "the hero before the death";
    ASSERT_GT(inBox(alive, teal), 200) << "the horse before the death";
    ASSERT_GT(inBox(alive, test::capeSlate), 50) << "the cape before the death";
    EXPECT_LT(inBox(test::runShot(shots, "um"), teal), 20) << "the horse fades first";
    for (const char* late : {"nove", "doze"}) {
        const test::RunShot shot = test::runShot(shots, late);
        EXPECT_LT(inBox(shot, yellow), 20) << late << ": the body has faded";
        EXPECT_LT(inBox(shot, teal), 20) << late << ": and so has the horse";
        EXPECT_LT(inBox(shot, test::capeSlate), 20) << late << ": and the cape, which does not hang there alone";
    }
}

// A slug (class 2, id 500) comes into view beside the hero and a click on
// it starts his attack; in the fight the slug kills him (17, with no
// respawn; a frame the demo leaves unanswered, C1 04 EE 4D, marks the
// death in the trace). While he lies dead the player clicks the ground,
// then the slug, and the script orders a walk: no walk (D7) and no strike
// (D9) goes out after the death, no footstep sounds, the script's walk
// ends at once where he lies, and the body keeps its death pose (action
// 153) on its tile.
TEST_F(ArrivalsDemo, ADeadHeroNeitherWalksNorStrikesWhateverThePlayerClicks) {
    const std::string slug = test::srvStep(
        std::string("\x13\x01\x81\xF4\x00\x02\x00\x00\x00\x00\x83\x86\x83\x86\x50", 15) + std::string(3, '\0'));
    const std::string script = "wait:1.5," + slug + ",wait:0.5,hover:2,wait:0.3,botao:1,wait:1,"
                               "srv:C10817EU0001F4,wait:0.2,pkt:C104EE4D,wait:0.3,mouse:500:330,wait:0.2,botao:1,"
                               "wait:0.3,hover:2,wait:0.3,botao:1,wait:0.3,walk:3:0,wait:3,shot:deitado";
    const fs::path folder = runFolder("heroi-morto-clica");
    const fs::path log = folder / "diario.jsonl";
    const std::string options =
        "--size 640x480 --duration 60 --demo-monsters 0 --montar-sempre --despejo --log '" + log.string() + "'";
    const test::ProgramRun run =
        runOnSampleSet("heroi-morto-clica", options, script, "OVIRA_DT_FIXO=0.1 OVIRA_LOG_SONS=1");
    // The walk step alone fails, and the run with it.
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_EQ(test::failedSteps(run.out), "walk:3:0 (from 130134 to 130,134 (wanted 133,134); server says 130,134) ")
        << run.out;

    const std::string traced = test::readFile(folder / "rastro.json");
    const size_t death = traced.find("\"P c104ee4d");
    ASSERT_NE(death, std::string::npos) << run.out;
    const std::regex walkOrStrike("\"[EP] c1[0-9a-f]{2}d[79]");
    const auto count = [&](const std::string& part) {
        return std::distance(std::sregex_iterator(part.begin(), part.end(), walkOrStrike), std::sregex_iterator());
    };
    EXPECT_GE(count(traced.substr(0, death)), 1) << "the strike at the slug before the death";
    EXPECT_EQ(count(traced.substr(death)), 0) << "a walk or a strike of the dead hero";

    // The slug stands beside him: he strikes without a step, so any
    // footstep is the dead hero's.
    const std::vector<std::string> heard = test::loggedFiles(log, "som");
    EXPECT_EQ(std::count_if(heard.begin(), heard.end(), [](const std::string& file) {
                  return file.starts_with("Sound/pWalk") || file == "Sound/pSwim.wav";
              }),
              0)
        << "footsteps";

    const std::string frame = test::runShotText(folder, "deitado");
    const size_t hero = frame.find("key 6403 hero at ");
    ASSERT_NE(hero, std::string::npos) << frame;
    const std::string line = frame.substr(hero, frame.find('\n', hero) - hero);
    EXPECT_NE(line.find(" action 153 "), std::string::npos) << "the death pose\n" << line;
    const std::pair<int, int> place = test::heroPlaceInShot(folder, "deitado");
    EXPECT_EQ(place.first / 100, 130) << line;
    EXPECT_EQ(place.second / 100, 134) << line;
}

// A robed visitor leaves and the next one comes a cell away under its id
// (0x4D) before the first robe's state has been let go: it stands in a robe
// of its own, exactly as a visitor under a new id (0x4E) does in the same
// run. Before, the newcomer's robe was the last one's, hung from its
// shoulders but left a cell back, and swung across.
TEST_F(ArrivalsDemo, AVisitorUnderAFreedIdWearsARobeOfItsOwn) {
    // A player entry of class 3 (its own robe) at (x, y), with the new flag.
    const auto visitor = [](char id, char x, char y) {
        return test::srvStep(std::string("\x12\x01\x80", 3) + id + x + y +
                             std::string("\x60\xFF\xFF\xAA\xAA\xAF\x09\xFB\x00\x00\x40\x00\x00", 13) +
                             std::string(7, '\0') + test::padded("Jandiro", 10) + x + y + "\x50" +
                             std::string(3, '\0'));
    };
    const std::string leaves = test::srvStep(std::string("\x14\x01\x00\x4D", 4));
    const auto script = [&](char nextId) {
        return "wait:1.5," + visitor('\x4D', '\x83', '\x85') + ",wait:1,shot:antes," + leaves + "," +
               visitor(nextId, '\x84', '\x85') + ",shot:chegou,wait:0.1,shot:depois";
    };
    const std::string options = "--no-ui --montar-sempre --demo-monsters 0 --demo-npcs 0";
    fs::path reusedShots, freshShots;
    std::future<test::ProgramRun> freshRun = std::async(std::launch::async, [&] {
        return runScript("manto-id-novo", script('\x4E'), freshShots, options);
    });
    const test::ProgramRun reused = runScript("manto-id-reusado", script('\x4D'), reusedShots, options);
    const test::ProgramRun fresh = freshRun.get();
    ASSERT_EQ(reused.exitCode, 0) << reused.out << reused.err;
    ASSERT_EQ(fresh.exitCode, 0) << fresh.out << fresh.err;
    const auto robe = [](int r, int g, int b) { return r > 80 && b > 70 && g < 60; };
    for (const char* shot : {"chegou", "depois"}) {
        const test::RunShot a = test::runShot(reusedShots, shot);
        const test::RunShot b = test::runShot(freshShots, shot);
        ASSERT_EQ(a.width, 640) << shot << "\n" << reused.out;
        ASSERT_EQ(b.width, 640) << shot << "\n" << fresh.out;
        EXPECT_GT(test::pixelsIn(b, 0, 0, 640, 430, robe), 300) << shot << ": the newcomer's robe";
        EXPECT_LT(test::changedPixelsIn(a, b, 0, 0, 640, 430), 20) << shot << ": the same robe under either id";
    }
}

}  // namespace
}  // namespace ovira
