// The demo server's world over a run on the sample set: the bag it fills
// from its first free slot where the whole item fits, its people seen again after a map warp back
// onto the demo's own map, the smith at rest, who stands and now and then
// takes her hammering stance, the sounds of items picked up, and what a
// return to the character list leaves of it (the people on their tiles, no
// buff the new world never got), and another map holding none of the town's
// people and keeping what was dropped on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "frame_text.h"
#include "sample_set.h"
#include "support/program_run.h"

namespace ovira {
namespace {

class DemoWorldOnSampleSet : public test::SampleSetSuite {};

// A purchase takes the first free bag slot (14, after the start items in
// 12, 13, 20 and 22); the potion of slot 12 dropped, the next purchase
// takes slot 12 again. Warped to the sea map ("/xmap 25 64 64") and back
// ("/xmap 0 130 134"), the hero finds the other player, the shop NPC, the
// guard and the beetles where they were.
TEST_F(DemoWorldOnSampleSet, TheBagRefillsItsFreedSlotAndAWarpBackShowsThePeople) {
    std::filesystem::path shots;
    const char* script =
        "wait:1,shop,drop:451,shop,item:14:448,item:12:448,warp:25:64:64,warp:0:130:134,waitplayer:Jandiro:5,"
        "shot:volta,falar:5";
    const test::ProgramRun run = runScript("mundo-demo", script, shots);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("\"ok\":false"), std::string::npos) << run.out;
    const test::RunShot back = test::runShot(shots, "volta");
    ASSERT_EQ(back.width, 640) << run.out;
    // The beetles (monster class 3) to the hero's right and below.
    const auto beetle = [](int r, int g, int b) { return r > 130 && g < 60 && b < 60; };
    EXPECT_GT(test::pixelsIn(back, 430, 200, 640, 340, beetle), 300) << "the beetles back in view";
}

// Where a shot's frame as text draws an item's picture in the bag (right of
// x 460): left, top, right and bottom; all 0 when it draws none there.
std::vector<int> bagPicture(const std::filesystem::path& shots, const std::string& shot, const std::string& model) {
    for (const std::string& line : test::dumpLines(shots, shot, "quad item:Item/" + model + ".bmd|")) {
        std::istringstream in(line);
        std::string quad, name;
        std::vector<int> box(4);
        in >> quad >> name >> box[0] >> box[1] >> box[2] >> box[3];
        if (in && box[0] >= 460) return box;
    }
    return {0, 0, 0, 0};
}

// The axe (2 x 3 cells, slot 20) thrown down and picked up again lies where
// all its cells are free: not in slot 14, over the scroll (1 x 2, slot 22),
// but in slot 15, beside it (the classic bag's cells are 20 units from 465, 200).
// The same with every extension bit below 0x10000 offered: the demo grants
// none of those that would hand the bag (and money, vitals, experience, map)
// to extension frames it never sends, says so, and the classic frames hold.
TEST_F(DemoWorldOnSampleSet, AnAxePickedUpAgainLiesBesideTheScrollNotOverIt) {
    const struct {
        const char* name;
        const char* options;
        const char* warning;
    } runs[] = {
        {"machado-de-volta", "", nullptr},
        {"machado-de-volta-ext", " --demo-ext FFFF", "aviso: --demo-ext FFFF: a demonstração não concede 0x4F"},
    };
    for (const auto& r : runs) {
        SCOPED_TRACE(r.name);
        std::filesystem::path shots;
        const char* script = "wait:1,open:inventory,drop:33,wait:1,item:20:-1,loot,wait:1,item:15:33,shot:de-volta";
        const std::string options = std::string("--interface classica --demo-monsters 0 --despejo") + r.options;
        const test::ProgramRun run = runScript(r.name, script, shots, options);
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_EQ(run.err.find("aviso: --demo-ext") != std::string::npos, r.warning != nullptr) << run.err;
        if (r.warning) EXPECT_NE(run.err.find(r.warning), std::string::npos) << run.err;
        EXPECT_EQ(run.out.find("\"ok\":false"), std::string::npos) << run.out;
        const std::vector<int> axe = bagPicture(shots, "de-volta", "MachadoSeixo");
        const std::vector<int> scroll = bagPicture(shots, "de-volta", "PergaminhoFaisca");
        ASSERT_GT(axe[2], 0) << run.out;
        ASSERT_GT(scroll[2], 0) << run.out;
        EXPECT_EQ(axe[0], 525);
        EXPECT_EQ(axe[1], 200);
        const bool overlap = axe[0] < scroll[2] && scroll[0] < axe[2] && axe[1] < scroll[3] && scroll[1] < axe[3];
        EXPECT_FALSE(overlap) << "axe " << axe[0] << "," << axe[1] << "-" << axe[2] << "," << axe[3] << " scroll "
                              << scroll[0] << "," << scroll[1] << "-" << scroll[2] << "," << scroll[3];
    }
}

// Pixels of the smith's box (she stands at the top left of the hero, with
// the paving behind her) that changed clearly between two shots.
int changedAroundTheSmith(const test::RunShot& a, const test::RunShot& b) {
    int n = 0;
    for (int y = 15; y < 110; ++y) {
        for (int x = 190; x < 260; ++x) {
            const uint8_t* p = a.at(x, y);
            const uint8_t* q = b.at(x, y);
            n += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 90 ? 1 : 0;
        }
    }
    return n;
}

// Her stand loops round every 1.6 s; each time round her kind draws its
// next pose, mostly the stand again, at times the hammering one of her
// model's third action. Over 18 s most shots show her as she began (head
// turns and the wind's specks change little), and a few show her swinging.
TEST_F(DemoWorldOnSampleSet, TheSmithHammersNowAndThenBetweenStands) {
    constexpr int kShots = 60;
    std::string script = "wait:1";
    for (int i = 0; i < kShots; ++i) script += ",shot:s" + std::to_string(i) + ",wait:0.3";
    const test::ProgramRun run = runOnSampleSet("ferreira-ociosa", "--size 640x480 --duration 60 --demo-monsters 0 --no-ui --bloom 0", script);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("\"ok\":false"), std::string::npos) << run.out;

    const test::RunShot first = test::runShot(runFolder("ferreira-ociosa"), "s0");
    ASSERT_EQ(first.width, 640);
    int standing = 0, hammering = 0;
    for (int i = 1; i < kShots; ++i) {
        const test::RunShot s = test::runShot(runFolder("ferreira-ociosa"), "s" + std::to_string(i));
        ASSERT_EQ(s.width, 640) << i;
        const int changed = changedAroundTheSmith(first, s);
        if (changed < 400) ++standing;
        if (changed > 700) ++hammering;
    }
    EXPECT_GE(hammering, 2) << "the smith should take her hammering stance now and then";
    EXPECT_GT(standing, kShots / 2) << "and stand most of the time";
}

// Two items fall by the hero's feet as the run starts, a blessing jewel
// nearer and a flask: the hero picks both up, and each pick-up sounds once,
// as the server's answer says: the jewel its own sound (heard twice in all,
// with its fall), the flask the plain one.
TEST_F(DemoWorldOnSampleSet, EachPickUpSoundsOnceWithTheSoundOfWhatItBrought) {
    const std::filesystem::path log = runFolder("apanhar-sons") / "diario.jsonl";
    const test::ProgramRun run =
        runOnSampleSet("apanhar-sons",
                       "--size 640x480 --duration 60 --demo-monsters 0 --demo-chao '0:461,1:448' --log '" +
                           log.string() + "'",
                       "wait:1,loot,wait:1,loot,wait:1", "OVIRA_DT_FIXO=0.1 OVIRA_LOG_SONS=1");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("\"ok\":false"), std::string::npos) << run.out;
    const std::vector<std::string> heard = test::loggedFiles(log, "som");
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "Sound/pDropItem.wav"), 1) << run.out;
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "Sound/eGem.wav"), 2) << run.out;
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "Sound/pGetItem.wav"), 1) << run.out;
}

// The server lists the bag with slot 12 empty (an item of index -1) and a
// draught in slot 14: a click on the first cell takes nothing and is not
// heard; a click on the draught picks it up with the pick-up sound. Before,
// the empty cell played the pick-up sound too.
TEST_F(DemoWorldOnSampleSet, ABagCellTheServerListsEmptyTakesNothing) {
    const std::filesystem::path log = runFolder("bolsa-vazia") / "diario.jsonl";
    const std::string list =
        "C2003BF91002000c00ffffffff0000000000000000000000000000000000000000"
        "0e00c00100000000000000000000000000000000000001000000";
    const test::ProgramRun run = runOnSampleSet(
        "bolsa-vazia", "--size 640x480 --duration 30 --demo-monsters 0 --log '" + log.string() + "'",
        "wait:1,srv:" + list +
            ",open:inventory,wait:1,mouse:490:188,wait:0.3,click:490:188,wait:1,mouse:527:188,wait:0.3,"
            "click:527:188,wait:1",
        "OVIRA_DT_FIXO=0.04 OVIRA_LOG_SONS=1");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("\"ok\":false"), std::string::npos) << run.out;
    const std::vector<std::string> heard = test::loggedFiles(log, "som");
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "Sound/pGetItem.wav"), 1) << run.out;
}

// A click fourteen tiles east, the path finder's longest path: the walk
// packet carries all fourteen steps the hero walks, and the hero stops on
// the tile the server has him on. Before, the packet carried thirteen and
// the server kept the hero a tile short of where he stood.
TEST_F(DemoWorldOnSampleSet, ALongWalkEndsWhereTheServerHasTheHero) {
    std::filesystem::path shots;
    const test::ProgramRun run =
        runScript("caminhada-longa", "wait:1,walk:14:0,wait:2", shots, "--demo-monsters 0");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("\"ok\":false"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("from 130134 to 144,134 (wanted 144,134); server says 144,134"), std::string::npos)
        << run.out;
    // C1 0D D7, the start tile 130,134 (82 86), facing east and 14 steps
    // (3E), the steps east two to a byte.
    const std::string traced = test::readFile(shots / "rastro.json");
    EXPECT_EQ(test::countOf(traced, "P c10dd782863e33333333333333"), 1u) << traced.substr(0, 4000);
}

// The hero walks six tiles away, is given a buff (tinted green), goes back
// to the character list and enters again where he stopped: the other
// player still stands on his own tile (131, 137), not six tiles along with
// the hero, and the same buff given again reaches the new world and tints
// the hero once more.
TEST_F(DemoWorldOnSampleSet, AfterAReturnToTheCharacterListThePeopleStayAndABuffIsShownAgain) {
    std::filesystem::path shots;
    const char* script =
        "wait:1,waitplayer:Jandiro:5,walk:6:0,buff:heroi:5,wait:0.5,shot:antes,pkt:C105F10201,wait:3,"
        "waitplayer:Jandiro:5,shot:sem,buff:heroi:5,wait:0.5,shot:depois";
    const test::ProgramRun run = runScript("mundo-demo-volta", script, shots, "--interface classica --demo-monsters 0");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("\"ok\":false"), std::string::npos) << run.out;
    const auto count = [&run](const char* pattern) {
        const std::regex re(pattern);
        return std::distance(std::sregex_iterator(run.out.begin(), run.out.end(), re), std::sregex_iterator());
    };
    EXPECT_GE(count("Jandiro \\([^)]*\\) em 131,137"), 2) << run.out;
    EXPECT_EQ(count("Jandiro \\([^)]*\\) em (?!131,137)"), 0) << "Jandiro moved: " << run.out;
    // The hero stands in the middle of the view; the buff tints him green.
    const auto green = [](int r, int g, int b) { return g > r + 40 && g > b + 40; };
    const auto tinted = [&](const char* name) {
        return test::pixelsIn(test::runShot(shots, name), 300, 115, 345, 210, green);
    };
    const int before = tinted("antes"), plain = tinted("sem"), after = tinted("depois");
    EXPECT_GT(before, 200) << "the first buff tints the hero";
    EXPECT_LT(plain, 50) << "the new world starts with no buff";
    EXPECT_GT(after, 200) << "the same buff in the new world tints the hero again";
}

// Given a buff each, the hero and the other player go through a warp to the
// sea map and back, which takes both figures' state away on the client: the
// hero stands untinted, and the same buffs given again reach both of them
// in full and tint the hero once more.
TEST_F(DemoWorldOnSampleSet, AfterAWarpAwayAndBackTheSameBuffsAreShownAgain) {
    std::filesystem::path shots;
    const char* script =
        "wait:1,waitplayer:Jandiro:5,buff:heroi:5,buff:outro:5,wait:0.5,shot:antes,warp:25:64:64,warp:0:130:134,"
        "waitplayer:Jandiro:5,wait:0.5,shot:sem,buff:heroi:5,buff:outro:5,wait:0.5,shot:depois";
    const test::ProgramRun run = runScript("buff-depois-da-viagem", script, shots, "--interface classica --demo-monsters 0");
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("\"ok\":false"), std::string::npos) << run.out;
    const auto green = [](int r, int g, int b) { return g > r + 40 && g > b + 40; };
    const auto tinted = [&](const char* name) {
        return test::pixelsIn(test::runShot(shots, name), 300, 115, 345, 210, green);
    };
    EXPECT_GT(tinted("antes"), 200) << "the first buff tints the hero";
    EXPECT_LT(tinted("sem"), 50) << "the warp took it away";
    EXPECT_GT(tinted("depois"), 200) << "the same buff after the warp tints the hero again";
    // The buff's frame (head 07, added, bits 5) for the hero (19 03) and the
    // other player (00 4D), each received both times.
    const std::string trace = test::readFile(shots / "rastro.json");
    EXPECT_EQ(test::countOf(trace, "c10a0701050000001903"), 2u);
    EXPECT_EQ(test::countOf(trace, "c10a070105000000004d"), 2u);
}

// One frame the client received, as the protocol trace lists it.
struct TracedFrame {
    std::string head;  // the head byte in hex, upper case
    std::string hex;   // the whole frame, lower case
};

std::vector<TracedFrame> receivedFrames(const std::filesystem::path& trace) {
    std::vector<TracedFrame> frames;
    const std::string text = test::readFile(trace);
    const std::regex frame("\"C[12] ([0-9A-F]{2})/[0-9A-F]{2} ([0-9a-f]+)\"");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), frame); it != std::sregex_iterator(); ++it)
        frames.push_back({(*it)[1].str(), (*it)[2].str()});
    return frames;
}

// The byte at a frame's offset.
int byteAt(const TracedFrame& f, size_t offset) { return std::stoi(f.hex.substr(2 * offset, 2), nullptr, 16); }

// Warped to the basalt waste (map 40), the hero sees none of the town's
// people; the axe he drops there, and a return to the character list that
// brings him back there, show none of them either. Home again, the guard
// and the other player stand where they did, and the axe is not there to
// be picked up: it waits on the waste, where the hero picks it up.
TEST_F(DemoWorldOnSampleSet, TheBasaltWasteShowsNoneOfTheTownAndKeepsWhatWasDroppedThere) {
    std::filesystem::path shots;
    const char* script =
        "wait:1,waitplayer:Jandiro:5,shot:casa,warp:40:130:134,wait:1,shot:ermo,drop:33,wait:1,pkt:C105F10201,"
        "wait:3,waitmap:40,wait:1,shot:reentrada,warp:0:130:134,wait:1,shot:volta,warp:40:130:134,loot,"
        "nabolsa:33";
    const test::ProgramRun run = runScript("ermo-proprio", script, shots);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("\"ok\":false"), std::string::npos) << run.out;
    // The guard's blue coat left of the hero, the other player's green right above him.
    const auto coat = [](int r, int g, int b) { return b > r + 60 && b > g + 40; };
    const auto green = [](int r, int g, int b) { return g > r + 50 && g > b + 50; };
    for (const char* name : {"casa", "ermo", "reentrada", "volta"}) {
        SCOPED_TRACE(name);
        const test::RunShot shot = test::runShot(shots, name);
        ASSERT_EQ(shot.width, 640);
        const bool home = std::string(name) == "casa" || std::string(name) == "volta";
        const int guard = test::pixelsIn(shot, 40, 100, 140, 230, coat);
        const int visitor = test::pixelsIn(shot, 430, 70, 500, 170, green);
        if (home) {
            EXPECT_GT(guard, 400);
            EXPECT_GT(visitor, 200);
        } else {
            EXPECT_LT(guard, 20);
            EXPECT_LT(visitor, 20);
        }
    }
    // In the trace: no creature or player list while on map 40, and the
    // dropped axe's ground frame never while at home.
    int map = -1, axe = -1;
    bool dropAnswered = false;
    for (const TracedFrame& f : receivedFrames(shots / "rastro.json")) {
        if (f.head == "1C") map = byteAt(f, 4);
        if (f.head == "F3" && byteAt(f, 3) == 0x03) map = byteAt(f, 6);
        if (f.head == "23") dropAnswered = true;
        if (f.head == "20" && dropAnswered && axe < 0) axe = ((byteAt(f, 5) << 8) | byteAt(f, 6)) & 0x7FFF;
        if (map == 40) EXPECT_TRUE(f.head != "12" && f.head != "13") << f.hex;
        if (map == 0 && f.head == "20" && axe >= 0)
            EXPECT_NE(((byteAt(f, 5) << 8) | byteAt(f, 6)) & 0x7FFF, axe) << "the axe shown at home: " << f.hex;
    }
    EXPECT_GE(axe, 0) << "the drop's ground frame";
}

}  // namespace
}  // namespace ovira
