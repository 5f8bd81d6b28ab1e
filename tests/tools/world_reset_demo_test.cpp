// A return to the character list played on the demo's sample content
// headless, with hand-made server frames: the server sends the hero back
// (C1 05 F1 02 01) and the run picks the character again. What the first
// world opened is gone in the second (the event result box, the jewel
// mixer's page), the event result box opens again for the second world's
// result, the split window's tick ends with its window however it ends, and
// the keypad of the private ID goes with its world, and so does the chat
// line left open. The barrier's rings
// about the hero go with it too, and after a warp to another map the
// helper comes along beside the hero.
//
// And nothing else of the old world stays on the screen: one run opens
// windows, takes a gate, starts a trade, gets letters, a party, an event's
// result, a castle's mark, a chat room, a guild offer and notices, talks to
// an NPC, opens the skill tree, returns to the character list and enters
// again; a second run enters fresh. After the entry both do the same (each
// window in turn, a walk), and every frame they draw agrees, as the program
// writes it out as text ("--despejo"): the interface's draw list and the
// scene. What differs is a state the old world left behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "frame_text.h"
#include "sample_set.h"
#include "support/bytes.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;
using test::dumpLines;
using test::frameLines;
using test::le32;
using test::padded;
using test::srvStep;

class WorldResetDemo : public test::SampleSetSuite {
protected:
    static test::ProgramRun run(const std::string& name, const std::string& script, const std::string& extra = "") {
        return runOnSampleSet(name, "--interface classica --size 640x480 --duration 60 --demo-monsters 0 " + extra,
                              script);
    }
    // A longer run that builds every frame and writes each shot's frame as
    // text, started beside another.
    static std::future<test::ProgramRun> start(const std::string& name, const std::string& script) {
        return std::async(std::launch::async, [name, script] { return run(name, script, "--montar-sempre --despejo"); });
    }
};

// The server sends the hero back to the character list.
const char* const kBackToCharacters = "srv:C100F10201";

using test::okGreen;
bool lit(int r, int g, int b) { return r + g + b > 450; }

// The event result box's OK (box 139) and its ranking's rows.
int resultOk(const test::RunShot& s) { return test::pixelsIn(s, 284, 320, 354, 341, okGreen); }
int rankingRows(const test::RunShot& s) { return test::pixelsIn(s, 218, 124, 420, 156, lit); }

// The score of a Vadar Uzarid square (head 93: the hero's rank 1, two rows).
std::string rankingStep() {
    test::Bytes ranking = test::Bytes().u8(0xC1).u8(0).u8(0x93).u8(1).u8(2);
    const std::tuple<const char*, uint32_t, uint32_t, uint32_t> rows[] = {{"Ariadne", 900, 3, 1},
                                                                          {"DemoKnight", 500, 1, 3}};
    for (const auto& [name, score, a, b] : rows) ranking.fixed(name, 10).zeros(2).u32(score).u32(a).u32(b);
    const std::vector<uint8_t>& bytes = ranking.data();
    return "srv:" + test::hexOf(std::string(bytes.begin(), bytes.end()));
}

// On the square's map (9) the result box opens; the player closes it with
// its OK, goes back to the character list and into the world again: the
// next result opens the box again. A box left open at the return is not
// drawn again, empty, in the next world.
TEST_F(WorldResetDemo, TheEventResultBoxOpensAgainInTheNextWorldAndNoneIsLeftOver) {
    const std::string closed = "wait:1,warp:9:128:128,wait:2," + rankingStep() + ",wait:1,shot:um,click:319:330,wait:0.5," +
                               kBackToCharacters + ",wait:2,warp:9:128:128,wait:2," + rankingStep() +
                               ",wait:1,shot:dois";
    const test::ProgramRun first = run("resultado-de-novo", closed);
    ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
    const test::RunShot one = test::runShot(runFolder("resultado-de-novo"), "um");
    const test::RunShot two = test::runShot(runFolder("resultado-de-novo"), "dois");
    ASSERT_EQ(two.width, 640) << first.out;
    EXPECT_GT(resultOk(one), 300) << "the first world's result";
    EXPECT_GT(resultOk(two), 300) << "the next world's result";
    EXPECT_GT(rankingRows(two), 100) << "with its ranking";
    const std::string traced = test::readFile(runFolder("resultado-de-novo") / "rastro.json");
    EXPECT_EQ(test::countOf(traced, "\"P c10ef303"), 2u) << "the character chosen twice";

    const std::string leftOpen = "wait:1,warp:9:128:128,wait:2," + rankingStep() + ",wait:1,shot:aberta," +
                                 kBackToCharacters + ",wait:2,shot:volta";
    const test::ProgramRun second = run("resultado-esquecido", leftOpen);
    ASSERT_EQ(second.exitCode, 0) << second.out << second.err;
    const test::RunShot open = test::runShot(runFolder("resultado-esquecido"), "aberta");
    const test::RunShot back = test::runShot(runFolder("resultado-esquecido"), "volta");
    ASSERT_EQ(back.width, 640) << second.out;
    EXPECT_GT(resultOk(open), 300);
    EXPECT_LT(resultOk(back), 10) << "the old world's box in the next one";
}

// The jewel mixer's window (C1 04 30 09) shows its page; after the return
// to the character list the next world shows none.
TEST_F(WorldResetDemo, TheJewelMixerStaysInItsWorld) {
    const std::string script = std::string("wait:2,shot:antes,srv:C1003009,wait:0.5,shot:joias,") + kBackToCharacters +
                               ",wait:3,shot:volta";
    const test::ProgramRun result = run("joias-de-volta", script);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const fs::path shots = runFolder("joias-de-volta");
    const test::RunShot before = test::runShot(shots, "antes"), open = test::runShot(shots, "joias"),
                        back = test::runShot(shots, "volta");
    ASSERT_EQ(back.width, 640) << result.out;
    // The page's dark panel spans 213..426 from y 120, over the grass.
    const auto panel = [](int r, int g, int b) { return r < 45 && g < 40 && b < 35 && r - b < 15; };
    EXPECT_LT(test::pixelsIn(before, 370, 140, 420, 200, panel), 50);
    EXPECT_GT(test::pixelsIn(open, 370, 140, 420, 200, panel), 2000) << "the mixer's page";
    EXPECT_LT(test::pixelsIn(back, 370, 140, 420, 200, panel), 50) << "the mixer's page in the next world";
}

// The jewel mixer's page open, and in one batch of frames a game server's
// greeting and the hero's entry (F1 00, F3 03: the next world entered in
// the pump that ended the last one, as a move whose new server answers at
// once brings it): the next world shows no page, as after a step out.
TEST_F(WorldResetDemo, AWorldEnteredInThePumpThatEndedTheLastShowsNothingOfIt) {
    const std::string entry = "C100F3038286" + std::string(92, '0');
    const std::string script = std::string("wait:2,srv:C1003009,wait:0.5,shot:joias,srv:C10CF1000119033130343432+") +
                               entry + ",wait:2,shot:volta";
    const test::ProgramRun result = run("joias-num-lote", script);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(test::failedSteps(result.out), "") << result.out;
    const fs::path shots = runFolder("joias-num-lote");
    const test::RunShot open = test::runShot(shots, "joias"), back = test::runShot(shots, "volta");
    ASSERT_EQ(back.width, 640) << result.out;
    const auto panel = [](int r, int g, int b) { return r < 45 && g < 40 && b < 35 && r - b < 15; };
    EXPECT_GT(test::pixelsIn(open, 370, 140, 420, 200, panel), 2000) << "the mixer's page";
    EXPECT_LT(test::pixelsIn(back, 370, 140, 420, 200, panel), 50) << "the mixer's page in the next world";
    const std::string traced = test::readFile(shots / "rastro.json");
    EXPECT_EQ(test::countOf(traced, "\"P c10ef303"), 1u) << "the character chosen once: the batch entered the next";
}

// The chat line open with a word typed, and the server sends the hero back
// to the character list: the next world starts with the line closed (no
// input bar drawn) and the letters are the game's keys again, C opening
// the character window; the word is never said.
TEST_F(WorldResetDemo, TheChatLineEndsWithItsWorld) {
    const std::string script = std::string("wait:1,tecla:chat,digita:ola,wait:0.3,shot:aberta,") + kBackToCharacters +
                               ",wait:2,shot:volta,tecla:personagem,wait:0.5,shot:personagem";
    const test::ProgramRun result = run("chat-de-volta", script, "--despejo");
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const fs::path shots = runFolder("chat-de-volta");
    const auto inputBar = [&shots](const std::string& shot) {
        return test::countOf(test::runShotText(shots, shot), "quad ptex:Interface/dialogue1.jpg");
    };
    EXPECT_EQ(inputBar("aberta"), 1u) << "the line open in the first world";
    EXPECT_EQ(inputBar("volta"), 0u) << "the line open in the next world";
    const test::RunShot before = test::runShot(shots, "volta");
    const test::RunShot character = test::runShot(shots, "personagem");
    ASSERT_EQ(character.width, 640) << result.out;
    // The character window fills the right-hand column.
    EXPECT_GT(test::changedPixelsIn(before, character, 460, 40, 630, 380), 20000) << "C opened the character window";
    const std::string traced = test::readFile(shots / "rastro.json");
    EXPECT_EQ(test::countOf(traced, "\"P c10ef303"), 2u) << "the character chosen twice";
    EXPECT_EQ(traced.find(test::hexOf("ola")), std::string::npos) << "the old world's line said";
}

// The split window (janela 5) ticked, then ended by the server (C1 03 82)
// or by the return to the character list: the next split window starts
// unticked, and its OK asks nothing ("Deseja mover sua conta...").
TEST_F(WorldResetDemo, TheSplitWindowsTickEndsWithItsWindow) {
    struct Case {
        const char* name;
        std::string end;
    } cases[] = {{"divisao-fechada", "srv:C10382,wait:0.5"}, {"divisao-volta", std::string(kBackToCharacters) + ",wait:2"}};
    for (const Case& c : cases) {
        const std::string script = "wait:1,janela:5,wait:0.5,click:480:245,wait:0.3,mouse:100:300,wait:0.3,shot:marcado," +
                                   c.end + ",janela:5,wait:0.5,shot:de-novo,click:545:330,wait:0.3,mouse:100:300,wait:0.5,shot:ok";
        const test::ProgramRun result = run(c.name, script);
        ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
        const fs::path shots = runFolder(c.name);
        const test::RunShot ticked = test::runShot(shots, "marcado"), again = test::runShot(shots, "de-novo"),
                            ok = test::runShot(shots, "ok");
        ASSERT_EQ(ok.width, 640) << result.out;
        // The ticked box is bright green; the question box stands in the
        // middle with its red cancel button.
        const auto tick = [](int r, int g, int b) { return g > 150 && g > r + 80 && g > b + 60; };
        const auto cancelRed = [](int r, int g, int b) { return r > g + 40 && r > b + 50; };
        EXPECT_GT(test::pixelsIn(ticked, 476, 241, 490, 255, tick), 30) << c.name << ": ticked";
        EXPECT_LT(test::pixelsIn(again, 476, 241, 490, 255, tick), 5) << c.name << ": unticked again";
        EXPECT_LT(test::pixelsIn(ok, 333, 190, 403, 210, cancelRed), 50) << c.name << ": no move question";
    }
}

// The split window's OK asks to move the account; the question's OK opens
// the keypad for the private ID. The keypad goes with the world at the
// return to the character list: the next world shows none.
TEST_F(WorldResetDemo, ThePrivateIdsKeypadStaysInItsWorld) {
    const std::string script = "wait:1,janela:5,wait:0.5,click:480:245,wait:0.3,click:545:330,wait:0.3,"
                               "mouse:100:300,wait:0.3,shot:pergunta,click:268:200,wait:0.3,mouse:100:300,wait:0.3,"
                               "shot:teclado," +
                               std::string(kBackToCharacters) + ",wait:2,shot:volta";
    const test::ProgramRun result = run("teclado-de-volta", script);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const fs::path shots = runFolder("teclado-de-volta");
    const test::RunShot asked = test::runShot(shots, "pergunta"), keypad = test::runShot(shots, "teclado"),
                        back = test::runShot(shots, "volta");
    ASSERT_EQ(back.width, 640) << result.out;
    EXPECT_GT(test::pixelsIn(asked, 236, 190, 302, 210, okGreen), 300) << "the move question's OK";
    EXPECT_GT(test::pixelsIn(keypad, 265, 240, 335, 260, okGreen), 60) << "the keypad's OK";
    EXPECT_LT(test::pixelsIn(back, 265, 240, 335, 260, okGreen), 10) << "the keypad in the next world";
}

// The keypad of the private ID ends with the split window it was asked
// from: the window's Cancelar takes the keypad with it, and seven presses
// where its keys were and one on its OK then ask no account move (C1 0D 99)
// and close no window a second time (C1 03 31, once: the Cancelar's).
TEST_F(WorldResetDemo, ThePrivateIdsKeypadEndsWithTheSplitWindow) {
    std::string script = "wait:1,janela:5,wait:0.5,click:480:245,wait:0.3,click:545:330,wait:0.3,"
                         "mouse:100:300,wait:0.3,click:268:200,wait:0.3,mouse:100:300,wait:0.3,shot:teclado,"
                         "click:545:362,wait:0.3,mouse:100:300,wait:0.3,shot:cancelado";
    for (int k = 0; k < 7; ++k)
        script += ",click:" + std::to_string(239 + 40 * (k % 5)) + ":" + std::to_string(166 + 40 * (k / 5)) + ",wait:0.1";
    script += ",click:300:245,wait:0.5";
    const test::ProgramRun result = run("teclado-cancelado", script);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const fs::path shots = runFolder("teclado-cancelado");
    const test::RunShot keypad = test::runShot(shots, "teclado"), cancelled = test::runShot(shots, "cancelado");
    ASSERT_EQ(cancelled.width, 640) << result.out;
    EXPECT_GT(test::pixelsIn(keypad, 265, 240, 335, 260, okGreen), 60) << "the keypad's OK";
    EXPECT_LT(test::pixelsIn(cancelled, 265, 240, 335, 260, okGreen), 10) << "the keypad after its window";
    const std::string traced = test::readFile(shots / "rastro.json");
    EXPECT_EQ(test::countOf(traced, "c10d99"), 0u) << "the account move";
    EXPECT_EQ(test::countOf(traced, "c10331"), 1u) << "the window's close";
}

// The barrier (C1 07 with bit 0x100 on the hero, 0x1903) rings the hero
// with its blue ribbons; the server sends the hero back to the character
// list and the run picks him again: the next world never started a
// barrier, so none rings him there (nor will an end of it ever come).
TEST_F(WorldResetDemo, TheBarriersRingsStayInTheirWorld) {
    const std::string script = std::string("wait:1,srv:C10A0701000100001903,wait:2,shot:barreira,") +
                               kBackToCharacters + ",wait:3,shot:volta";
    const test::ProgramRun result = run("barreira-de-volta", script, "--despejo");
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const fs::path shots = runFolder("barreira-de-volta");
    const std::string ring = "trail Effect/flareBlue.jpg";
    EXPECT_EQ(dumpLines(shots, "barreira", ring).size(), 5u) << "the barrier's rings";
    ASSERT_FALSE(dumpLines(shots, "volta", "model ").empty()) << result.out;
    EXPECT_TRUE(dumpLines(shots, "volta", ring).empty()) << "rings in the next world";
    EXPECT_EQ(test::countOf(test::readFile(shots / "rastro.json"), "\"P c10ef303"), 2u) << "the character chosen twice";
}

// The castle owner's mark (B9 02) in one world, and another owner's in the
// next: the scene carries the next world's mark, as a fresh entry that got
// only that mark does, though the world model numbers it as it numbered the
// first world's mark (the frame and the renderer kept that one's picture).
TEST_F(WorldResetDemo, TheNextWorldsCastleMarkIsTheOneShown) {
    const auto mark = [](char pixels) { return test::srvStep(std::string("\xB9\x02", 2) + std::string(32, pixels)); };
    const std::string returning = "wait:1," + mark('\x34') + ",wait:0.5,shot:um," + kBackToCharacters + ",wait:2," +
                                  mark('\xCC') + ",wait:0.5,shot:dois";
    const std::string fresh = "wait:1," + mark('\xCC') + ",wait:0.5,shot:dois";
    std::future<test::ProgramRun> back =
        std::async(std::launch::async, [&returning] { return run("marca-de-volta", returning, "--despejo"); });
    const test::ProgramRun first = run("marca-nova", fresh, "--despejo");
    const test::ProgramRun second = back.get();
    ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
    ASSERT_EQ(second.exitCode, 0) << second.out << second.err;
    const auto banner = [](const std::string& name, const std::string& shot) {
        const std::vector<std::string> lines = dumpLines(runFolder(name), shot, "banner pixels ");
        return lines.empty() ? std::string() : lines.front();
    };
    const std::string firstWorld = banner("marca-de-volta", "um");
    const std::string nextWorld = banner("marca-de-volta", "dois");
    ASSERT_FALSE(firstWorld.empty()) << second.out;
    EXPECT_NE(nextWorld, firstWorld) << "the first world's mark in the next";
    EXPECT_EQ(nextWorld, banner("marca-nova", "dois")) << "the next world's mark, as a fresh entry shows it";
}

// The hero's helper (item 416 in the pet place) flies beside the hero on
// map 0; a warp puts the hero on map 11, some 9000 units away, and a second
// later the helper is beside him there, not on its way back from the old
// map's place.
TEST_F(WorldResetDemo, TheHelperArrivesBesideTheHeroAfterAWarp) {
    const test::ProgramRun result =
        run("ajudante-viagem", "wait:2,shot:antes,warp:11:40:40,wait:1,shot:depois", "--despejo --demo-equip 8:416");
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const fs::path shots = runFolder("ajudante-viagem");
    // "... at x y z ..." of the first line of a kind, as whole units.
    const auto placeOf = [&shots](const std::string& shot, const std::string& prefix) {
        const std::vector<std::string> lines = dumpLines(shots, shot, prefix);
        std::pair<int, int> xy{-100000, -100000};
        if (lines.empty()) return xy;
        std::istringstream in(lines.front().substr(lines.front().find(" at ") + 4));
        in >> xy.first >> xy.second;
        return xy;
    };
    for (const char* shot : {"antes", "depois"}) {
        SCOPED_TRACE(shot);
        const auto hero = placeOf(shot, "model Player/Player.bmd key 6403 hero");
        const auto helper = placeOf(shot, "effect Player/Helper01.bmd");
        ASSERT_GT(hero.first, 0) << result.out;
        EXPECT_LT(std::abs(helper.first - hero.first), 400) << "the helper beside the hero";
        EXPECT_LT(std::abs(helper.second - hero.second), 400);
    }
    EXPECT_LT(placeOf("depois", "model Player/Player.bmd key 6403 hero").first, 5000) << "the hero on map 11's tile";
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

// The first world of the returning run; the event's result box is left
// open.
std::string firstWorld() {
    std::ostringstream s;
    s << "wait:1,tecla:personagem,wait:0.3,tecla:inventario,wait:0.3," << test::friendListStep(2) << ","
      << test::letterStep(1) << "," << test::letterStep(2) << "," << test::letterStep(3)
      << ",wait:0.3,tecla:amigos,wait:0.5,click:490:288,wait:0.3,click:420:323,wait:0.3," << test::partyStep() << ","
      << kTradeSteps << ",wait:0.5," << markStep() << ",wait:0.3,"
      << "warp:0:121:147,walkto:118:150,wait:0.5,"  // the gate that leads nowhere holds the hero
      << "warp:9:128:128,wait:1.5," << rankingStep() << ",wait:1,shot:resultado,"
      << "warp:0:130:134,wait:1," << test::roomStep("Ana", 7) << "," << guildNoticeStep() << "," << guildOfferStep()
      << ",wait:0.3,falar,wait:1,tecla:mestre,wait:0.3,shot:antes,pkt:C104F10201,";
    return s.str();
}

TEST_F(WorldResetDemo, AfterAReturnToTheCharacterListTheScreenIsAFreshEntrys) {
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
        EXPECT_EQ(a, b) << shot << ":\n" << test::difference(a, b, "after a return", "entered fresh");
    }
}

}  // namespace
}  // namespace ovira
