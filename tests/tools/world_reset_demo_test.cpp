// A return to the character list leaves nothing of the old world on the
// screen. One run on the sample set opens windows, takes a gate, starts a
// trade, gets letters, a party, an event's result, a castle's mark, a chat
// room, a guild offer and notices, talks to an NPC, opens the skill tree,
// returns to the character list and enters again; a second run enters fresh. After the
// entry both do the same (each window in turn, a walk), and every frame
// they draw agrees, as the program writes it out as text ("--despejo"):
// the interface's draw list and the scene. What differs is a state the
// old world left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "sample_set.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;
using test::le32;
using test::padded;
using test::srvStep;

class WorldResetOnSampleSet : public test::SampleSetSuite {
protected:
    static std::future<test::ProgramRun> start(const std::string& name, const std::string& script) {
        return std::async(std::launch::async, [name, script] {
            return runOnSampleSet(name, "--interface classica --size 640x480 --duration 90 --demo-monsters 0 --draw-always --despejo",
                                  script);
        });
    }
};

// The event's ranking (93) on the event map: the hero's own row, then two.
std::string rankingStep() {
    std::string body = std::string("\x93\x01\x03", 3);
    const struct {
        const char* name;
        uint32_t score, experience, zen;
    } rows[] = {{"Ariadne", 900, 3, 1}, {"Boris", 700, 2, 2}, {"DemoKnight", 500, 1, 3}};
    for (const auto& r : rows) body += padded(r.name, 10) + std::string(2, '\0') + le32(r.score) + le32(r.experience) + le32(r.zen);
    return srvStep(body);
}

// The party list (42): the hero and Bruna, both on the hero's tile.
std::string partyStep() {
    std::string body = std::string("\x42\x00\x02", 3);
    for (const char* name : {"DemoKnight", "Bruna"})
        body += padded(name, 10) + std::string("\x00\x00\x82\x86\x00\x00", 6) + le32(500) + le32(1000);
    return srvStep(body);
}

// The castle owner's mark (B9 02), a guild notice (0D type 2) and a guild's
// offer (50) from a player out of view.
std::string markStep() { return srvStep(std::string("\xB9\x02", 2) + std::string(32, '\x34')); }
std::string guildNoticeStep() { return srvStep(std::string("\x0D\x02", 2) + std::string(9, '\0') + "Reuniao hoje" + '\0'); }
std::string guildOfferStep() { return srvStep(std::string("\x50\x03\x01", 3)); }

// The trade with Bruna (37 accepted), her item and her zen.
const char kTradeSteps[] =
    "srv:C10037014272756E610000000000FA00FFFFFFFF,srv:C1003903C000018000,srv:C1003B0088130000";

// What both runs do once in the world: a quiet look, then each window in
// turn, and a walk; every shot is compared.
const char* const kAfterShots[] = {"quieto", "personagem", "inventario", "amigos", "party", "guilda",
                                   "move",   "comandos",   "quest",      "mapa",   "andou"};
const char kAfter[] =
    "mouse:320:240,wait:11,espera:semticker,shot:quieto,"
    "tecla:personagem,wait:0.3,click:545:405,wait:0.5,shot:personagem,tecla:personagem,wait:0.2,"
    "tecla:inventario,wait:0.3,shot:inventario,tecla:inventario,wait:0.2,"
    "tecla:amigos,wait:0.5,click:490:288,wait:0.3,shot:amigos,tecla:amigos,wait:0.2,"
    "tecla:party,wait:0.3,shot:party,tecla:party,wait:0.2,"
    "tecla:guilda,wait:0.3,shot:guilda,tecla:guilda,wait:0.2,"
    "tecla:move,wait:0.3,shot:move,tecla:move,wait:0.2,"
    "tecla:comandos,wait:0.3,shot:comandos,tecla:comandos,wait:0.2,"
    "tecla:quest,wait:0.3,shot:quest,tecla:quest,wait:0.2,"
    "tecla:minimapa,wait:0.3,shot:mapa,tecla:minimapa,wait:0.2,"
    "mouse:320:240,walk:2:0,wait:0.5,shot:andou";

// The first world of the returning run. The event's result box is closed
// with its OK before the return.
std::string firstWorld() {
    std::ostringstream s;
    s << "wait:1,tecla:personagem,wait:0.3,tecla:inventario,wait:0.3," << test::friendListStep(2) << ","
      << test::letterStep(1) << "," << test::letterStep(2) << "," << test::letterStep(3)
      << ",wait:0.3,tecla:amigos,wait:0.5,click:490:288,wait:0.3,click:420:323,wait:0.3," << partyStep() << ","
      << kTradeSteps << ",wait:0.5," << markStep() << ",wait:0.3,"
      << "warp:0:121:147,walkto:118:150,wait:0.5,"  // the gate that leads nowhere holds the hero
      << "warp:9:128:128,wait:1.5," << rankingStep() << ",wait:1,shot:resultado,click:319:330,wait:0.3,"
      << "warp:0:130:134,wait:1," << test::roomStep("Ana", 7) << "," << guildNoticeStep() << "," << guildOfferStep()
      << ",wait:0.3,falar,wait:1,tecla:mestre,wait:0.3,shot:antes,pkt:C104F10201,";
    return s.str();
}

// A shot's frame as text, its lines as the comparison takes them: the
// system lines at the top left (their letters and bands) are the run's own
// log, which outlives its worlds, and the sky's birds fly where chance
// takes them, so only their number counts.
std::vector<std::string> frameLines(const fs::path& folder, const std::string& shot) {
    std::vector<std::string> lines;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (!entry.path().filename().string().ends_with("-" + shot + ".txt")) continue;
        std::istringstream in(test::readFile(entry.path()));
        for (std::string line; std::getline(in, line);) {
            if (line.starts_with("quad ") && (line.ends_with(" FFFF9664") || line.ends_with(" 96000000"))) continue;
            if (line.starts_with("effect Object1/Bird")) line = line.substr(0, line.find(" at "));
            lines.push_back(line);
        }
    }
    return lines;
}

// The lines one list has and the other lacks, the first few of each.
std::string difference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::vector<std::string> sa = a, sb = b, onlyA, onlyB;
    std::sort(sa.begin(), sa.end());
    std::sort(sb.begin(), sb.end());
    std::set_difference(sa.begin(), sa.end(), sb.begin(), sb.end(), std::back_inserter(onlyA));
    std::set_difference(sb.begin(), sb.end(), sa.begin(), sa.end(), std::back_inserter(onlyB));
    std::string out;
    for (size_t i = 0; i < std::min<size_t>(onlyA.size(), 12); ++i) out += "  after a return: " + onlyA[i] + "\n";
    for (size_t i = 0; i < std::min<size_t>(onlyB.size(), 12); ++i) out += "  entered fresh:  " + onlyB[i] + "\n";
    return out;
}

TEST_F(WorldResetOnSampleSet, AfterAReturnToTheCharacterListTheScreenIsAFreshEntrys) {
    std::future<test::ProgramRun> returning = start("mundo-de-volta", firstWorld() + kAfter);
    std::future<test::ProgramRun> fresh = start("mundo-novo", kAfter);
    const test::ProgramRun back = returning.get(), first = fresh.get();
    for (const test::ProgramRun* run : {&back, &first}) {
        ASSERT_EQ(run->exitCode, 0) << run->out << run->err;
        EXPECT_EQ(run->out.find("\"ok\":false"), std::string::npos) << run->out;
    }
    EXPECT_EQ(test::countOf(test::readFile(runFolder("mundo-de-volta") / "rastro.json"), "\"P c10ef303"), 2u)
        << "the character picked twice";

    // The first world had what the comparison looks for: the party's
    // member column, the shop the NPC opened and the box of the guild offer.
    const std::vector<std::string> before = frameLines(runFolder("mundo-de-volta"), "antes");
    ASSERT_FALSE(before.empty()) << back.out;
    const auto has = [&before](const std::string& part) {
        return std::any_of(before.begin(), before.end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    };
    EXPECT_TRUE(has(" B31A1A1A")) << "a member's box";
    EXPECT_TRUE(has("Interface/buy_")) << "the shop's buttons";
    EXPECT_TRUE(has("Interface/win_titlebar")) << "the chat room";
    EXPECT_TRUE(has("Interface/Message_box")) << "the guild offer's box";

    for (const char* shot : kAfterShots) {
        const std::vector<std::string> a = frameLines(runFolder("mundo-de-volta"), shot);
        const std::vector<std::string> b = frameLines(runFolder("mundo-novo"), shot);
        ASSERT_FALSE(b.empty()) << shot << first.out;
        EXPECT_EQ(a, b) << shot << ":\n" << difference(a, b);
    }
}

}  // namespace
}  // namespace ovira
