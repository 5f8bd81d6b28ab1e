// The world as a player sees and hears it, played headless on the demo's
// sample set: a bright blade lying on the ground with its sparkles, the cry
// of a struck monster, the sparks of a spark-throwing monster, the castle
// gate's sound, a purchase after a pick-up heard and told as a purchase, a
// camera that stays still on a raising cell, a mount that
// fades under its dying rider, a hero that turns to the pointer, the siege
// side in a plain click, the statistics of a lifted armour and the siege
// role of a commander who left his guild.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "sample_set.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

class SeenAndHeardOnSampleSet : public test::SampleSetSuite {
protected:
    // A run that must succeed, with its report in the failure message.
    static test::ProgramRun played(const std::string& name, const std::string& options, const std::string& script,
                                   const std::string& environment = "OVIRA_DT_FIXO=0.1") {
        test::ProgramRun run =
            runOnSampleSet(name, "--size 640x480 --duration 60 " + options, script, environment);
        EXPECT_EQ(run.exitCode, 0) << name << "\n" << run.out << run.err;
        EXPECT_EQ(run.out.find("\"ok\":false"), std::string::npos) << name << "\n" << run.out;
        return run;
    }
    // The shot of a run by the name its step gave it; a failed assertion
    // when it is missing.
    static test::RunShot shotOf(const std::string& run, const std::string& shot) {
        test::RunShot s = test::runShot(runFolder(run), shot);
        EXPECT_EQ(s.width, 640) << run << ": no shot " << shot;
        return s;
    }
    // How often the run asked for the sound file.
    static size_t soundsOf(const std::string& run, const std::string& file) {
        const std::vector<std::string> sounds = test::loggedFiles(runFolder(run) / "diario.jsonl", "som");
        return static_cast<size_t>(std::count(sounds.begin(), sounds.end(), file));
    }
    static std::string logOption(const std::string& run) {
        return "--log '" + (runFolder(run) / "diario.jsonl").string() + "'";
    }
};

// A blade of the item glow table (model 510, the sample's amber blade) lies
// on the paving a few tiles from the hero: its blade, the bright mesh, is
// drawn additively on the ground as in the hand, a light no lit amber
// reaches (red and green both saturated over the stones); and every 48
// steps two white sparkles flash over it. A headless run starts the drop
// with the first frame it draws: the blade has landed a second later.
TEST_F(SeenAndHeardOnSampleSet, ABrightBladeOnTheGroundShinesAndSparkles) {
    std::string script = "wait:1,shot:entrada,wait:1";
    for (int i = 0; i < 12; ++i) script += ",shot:s" + std::to_string(i) + ",wait:0.2";
    played("lamina-no-chao", "--demo-monsters 0 --no-ui --bloom 0 --demo-chao 5:5:0", script);
    const auto glowing = [](int r, int g, int b) { return r > 220 && g > 200 && b < 170; };
    const auto white = [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; };
    int sparkling = 0;
    for (int i = 0; i < 12; ++i) {
        const test::RunShot s = shotOf("lamina-no-chao", "s" + std::to_string(i));
        if (s.width != 640) return;
        // The blade lies at (240..262, 18..32).
        EXPECT_GT(test::pixelsIn(s, 225, 5, 280, 45, glowing), 20) << "the blade should burn bright in shot " << i;
        if (test::pixelsIn(s, 200, 0, 300, 70, white) > 30) ++sparkling;
    }
    EXPECT_GE(sparkling, 2) << "the blade should sparkle now and then";
}

// A struck monster cries (its attack sound) on a fresh flinch: killing eight
// beetles takes some twenty blows, and about half of them draw the row's
// first attack sound; nothing else makes the beetles attack here.
TEST_F(SeenAndHeardOnSampleSet, StruckMonstersCry) {
    played("gritos", "--demo-monsters 12 " + logOption("gritos"), "wait:1,kill:8",
           "OVIRA_DT_FIXO=0.1 OVIRA_LOG_SONS=1");
    EXPECT_GE(soundsOf("gritos", "Sound/mBesouroAtaque.wav"), 3u) << "the struck beetles should cry";
}

// The sample's worm is monster 8, of the spark-throwing kind, on body 330:
// sparks of fire fly from its bones in every shot.
TEST_F(SeenAndHeardOnSampleSet, ASparkThrowingMonsterBurnsWithSparks) {
    played("verme", "--demo-monsters 1 --demo-class 8 --no-ui --bloom 0",
           "wait:1.5,shot:v0,wait:0.3,shot:v1,wait:0.3,shot:v2");
    const auto fire = [](int r, int g, int b) { return r > 230 && g > 110 && b < 140; };
    for (const char* name : {"v0", "v1", "v2"}) {
        const test::RunShot s = shotOf("verme", name);
        if (s.width != 640) return;
        // The worm stands two tiles ahead of the hero, at about (320, 300).
        EXPECT_GT(test::pixelsIn(s, 250, 200, 410, 350, fire), 200) << "its sparks should fly in " << name;
    }
}

// A castle gate that the server opens and shuts again (B2 13 on the hero's
// own id, kind 0) grinds twice, with a sound the sample set holds.
TEST_F(SeenAndHeardOnSampleSet, TheCastleGateGrindsWithASoundTheDataHolds) {
    played("portao", "--demo-monsters 0 " + logOption("portao"),
           "wait:1,srv:C100B21301EU,wait:0.5,srv:C100B21300EU,wait:0.5", "OVIRA_DT_FIXO=0.1 OVIRA_LOG_SONS=1");
    const std::string gate = "Sound/BattleCastle/oCDoorMove.wav";
    EXPECT_EQ(soundsOf("portao", gate), 2u);
    EXPECT_TRUE(fs::exists(root->path() / "Data" / gate)) << "the gate's sound should be a file of the data";
}

// A pick-up takes one answer. The money a purchase leaves comes on the
// pick-up's head (22 FE): after a pick-up the server answered (the hero
// drops a bag item and picks it up) the purchase sounds no pick-up, and
// after a click on a ground item the server does not know, which it
// refuses (22 FF), the purchase tells nothing in the notices' corner.
// Before, the pick-up's answer was still awaited at the purchase: it
// sounded as a pick-up, and after the refusal the corner told "obtido(s) 0
// Zen".
TEST_F(SeenAndHeardOnSampleSet, APurchaseAfterAPickUpIsNoPickUp) {
    const std::string env = "OVIRA_DT_FIXO=0.1 OVIRA_LOG_SONS=1";
    std::future<test::ProgramRun> answered = std::async(std::launch::async, [&] {
        return played("compra-apanhado", "--demo-monsters 0 " + logOption("compra-apanhado"),
                      "wait:1,loot,wait:2,shop,wait:2", env);
    });
    // A loaf (448) under the hero (130, 134), the hero's feet at (320, 198).
    const std::string loaf = test::srvWideStep(std::string("\x20\x01\x01\x23\x82\x86\xC0\x00\x01\x80\x00", 11));
    played("compra-recusado", "--demo-monsters 0 --montar-sempre " + logOption("compra-recusado"),
           "wait:1," + loaf + ",wait:0.5,mouse:320:198,wait:0.2,botao:1,wait:1,shop,wait:2,shot:depois", env);
    answered.get();
    EXPECT_TRUE(test::traceSent(runFolder("compra-recusado") / "rastro.json", "220123")) << "the click's pick-up";
    EXPECT_NE(test::readFile(runFolder("compra-recusado") / "rastro.json").find("c10422ff"), std::string::npos)
        << "the refusal";
    // What the purchase sounds: from the shop window's opening on.
    const auto purchaseSounds = [](const std::string& run) {
        const std::vector<std::string> heard = test::loggedFiles(runFolder(run) / "diario.jsonl", "som");
        const auto opened = std::find(heard.rbegin(), heard.rend(), "Sound/iCreateWindow.wav");
        return static_cast<size_t>(std::count(heard.rbegin(), opened, "Sound/pGetItem.wav"));
    };
    EXPECT_EQ(purchaseSounds("compra-apanhado"), 0u) << "after an answered pick-up";
    EXPECT_EQ(purchaseSounds("compra-recusado"), 0u) << "after a refused pick-up";
    EXPECT_EQ(soundsOf("compra-recusado", "Sound/pGetItem.wav"), 0u) << "the refusal sounds nothing";
    // The notices' blue letters at the top left, over the paving.
    const auto letters = [](int r, int, int b) { return b > r + 40 && b > 100; };
    EXPECT_EQ(test::pixelsIn(shotOf("compra-recusado", "depois"), 0, 0, 160, 16, letters), 0)
        << "no line told of the purchase's money";
}

// On the waste's lookout (cells of bit 0x80) the follow camera raises its
// eye and holds it there: frames one step apart show the same view, where
// an eye going up and down every step would move the whole picture.
TEST_F(SeenAndHeardOnSampleSet, TheCameraStaysStillOnARaisingCell) {
    played("mirante", "--demo-monsters 0 --no-ui --bloom 0 --demo-map 40 --demo-pos 62 62",
           "wait:1,walkto:57:62,wait:2,shot:a,shot:b,shot:c,shot:d", "OVIRA_DT_FIXO=0.04");
    std::vector<test::RunShot> frames;
    for (const char* name : {"a", "b", "c", "d"}) {
        frames.push_back(shotOf("mirante", name));
        if (frames.back().width != 640) return;
    }
    for (size_t i = 1; i < frames.size(); ++i) {
        EXPECT_LT(test::changedPixelsIn(frames[i - 1], frames[i], 0, 0, 640, 430), 1500)
            << "the view should hold still from frame " << i - 1 << " to " << i;
    }
}

// The hero rides its mount (pet 418) and dies (head 17 on its own id): the
// mount stays drawn but grows clear, its teal mixed with the ground, and is
// gone a little later; a mount drawn whole until it vanishes keeps its pure
// teal to the end.
TEST_F(SeenAndHeardOnSampleSet, AMountFadesUnderItsDyingRider) {
    played("montaria", "--demo-monsters 0 --no-ui --bloom 0 --demo-equip 8:418",
           "wait:1.5,shot:viva,srv:C1:00:17:EU:00:EU,shot:caindo,wait:1,shot:fim");
    const auto teal = [](int r, int g, int b) { return g > 150 && b > 110 && r < 120 && g > b; };
    const auto pureTeal = [](int r, int g, int b) { return g > 200 && r < 70 && b > 140; };
    const test::RunShot alive = shotOf("montaria", "viva");
    const test::RunShot falling = shotOf("montaria", "caindo");
    const test::RunShot after = shotOf("montaria", "fim");
    if (alive.width != 640 || falling.width != 640 || after.width != 640) return;
    const int whole = test::pixelsIn(alive, 200, 60, 440, 260, pureTeal);
    ASSERT_GT(whole, 300) << "the mount should stand under the living hero";
    EXPECT_GT(test::pixelsIn(falling, 200, 60, 440, 260, teal), 300) << "the fading mount is still drawn";
    EXPECT_LT(test::pixelsIn(falling, 200, 60, 440, 260, pureTeal), whole / 4) << "and the ground shows through it";
    EXPECT_EQ(test::pixelsIn(after, 200, 60, 440, 260, teal), 0) << "then it is gone";
}

// The pointer moved round the standing hero (a mouse over the world): the
// hero turns to face it, each turn an action request C1 05 18 direction 7A.
TEST_F(SeenAndHeardOnSampleSet, TheIdleHeroTurnsToThePointer) {
    played("olhar", "--demo-monsters 0 --interface classica",
           "wait:1,mouse:560:200,wait:3,mouse:320:60,wait:3,mouse:80:200,wait:3,mouse:320:330,wait:3");
    const std::string traced = test::readFile(runFolder("olhar") / "rastro.json");
    size_t turns = 0;
    for (size_t at = traced.find("\"P c10518"); at != std::string::npos; at = traced.find("\"P c10518", at + 1)) {
        if (traced.compare(at + 11, 2, "7a") == 0) ++turns;
    }
    EXPECT_GE(turns, 3u) << "the hero should turn to the pointer as it goes round";
}

// During the siege (B2 17) on the attacking side (B2 19, result 2), a plain
// click on a player of no side attacks him (head D9 with his id 0x0300)
// rather than walking up to him.
TEST_F(SeenAndHeardOnSampleSet, OnTheAttackingSideAPlainClickAttacksAnUnsidedPlayer) {
    played("cerco-lado", "--demo-monsters 0 --interface classica",
           "warp:30:128:140,wait:1,srv:C100B21701,srv:C100B21902,outro:2:0:3:0,wait:0.5,alvo:Vitrine0,wait:0.3,"
           "shot:mira,botao:1,wait:1.5");
    const std::string traced = test::readFile(runFolder("cerco-lado") / "rastro.json");
    EXPECT_NE(traced.find("\"P c107d90300"), std::string::npos) << "the click should attack the other player";
}

// The character window beside the inventory: lifting the worn armour onto
// the pointer takes its defence out of the window's defence line, and
// nothing else there changes.
TEST_F(SeenAndHeardOnSampleSet, ALiftedArmourLeavesTheDefenceTheCharacterWindowShows) {
    played("armadura", "--demo-monsters 0 --demo-equip 3:257:0 --interface classica",
           "wait:1,open:char,open:inventory,wait:0.5,mouse:355:119,wait:0.3,shot:vestida,botao:1,wait:0.5,"
           "shot:erguida");
    const test::RunShot worn = shotOf("armadura", "vestida");
    const test::RunShot lifted = shotOf("armadura", "erguida");
    if (worn.width != 640 || lifted.width != 640) return;
    // "Defesa (Esquiva): 89 (63)" stands at (474, 200) in the character
    // window (450..640).
    const int defenceLine = test::changedPixelsIn(worn, lifted, 460, 196, 640, 214);
    EXPECT_GT(defenceLine, 5) << "the defence should drop with the armour on the pointer";
    EXPECT_EQ(test::changedPixelsIn(worn, lifted, 450, 0, 640, 430), defenceLine)
        << "nothing else in the character window should change";
}

// On the castle map the hero is named guild master (head 65), so the siege
// map shows the guild's members (head B6: three green dots); leaving the
// guild (head 53, result 1) ends the command, and with it the dots.
TEST_F(SeenAndHeardOnSampleSet, ACommanderWhoLeavesHisGuildLosesTheMembersOnTheSiegeMap) {
    played("papel", "--demo-monsters 0 --interface classica",
           "warp:30:128:140,wait:1,srv:C2000065010A000000800000EU000000,wait:0.3,"
           "srv:C20000B603000000788281968C87,wait:0.5,shot:comando,srv:C1005301,wait:0.5,shot:saiu");
    const auto member = [](int r, int g, int b) { return r < 60 && g > 180 && b < 60; };
    const test::RunShot commanding = shotOf("papel", "comando");
    const test::RunShot left = shotOf("papel", "saiu");
    if (commanding.width != 640 || left.width != 640) return;
    // The siege map's panel stands at (489, 259).
    EXPECT_GT(test::pixelsIn(commanding, 489, 259, 640, 432, member), 10) << "the commander sees his members";
    EXPECT_EQ(test::pixelsIn(left, 489, 259, 640, 432, member), 0) << "a player who left the guild commands no one";
}

}  // namespace
}  // namespace ovira
