// Window faults a player could hit, played on the demo's sample content
// headless with hand-made server frames where the demo server has no
// answer: a visitor of guard mode 4 facing a closed entry presses the grey
// "Entrar" and nothing is paid; the vault, opened by talking to its keeper,
// takes its keypad away with its close; a scrolling notice runs under the
// chat box's rows and clear of the notices in both looks (in the gothic one
// between the bar's wings);
// the wheel scrolls the guild's member list; a whisper goes out from the
// input bar's name field in both looks; the friend list shows its
// title, tabs, buttons and the friends the server names; a letter is
// opened from its row and read; the coded message box before the world
// shows its line; the jewel mix sends its request after the question's OK
// and the server's answer changes the bag; the pet window shows the
// answered pet with its life gauge; the event result panel lists the
// ranking the server sends; a horse in a trade partner's offer is asked
// about as the partner's; the tip of a window button of the classic bar
// reads whole over the bar's right part, and the vault's lock hint, the
// smith's repair-all hint and the bar's mana and experience tips over the
// windows drawn after their buttons; no item tip shows through the settings
// panel; the sample set's help tips
// (Local/Slide.bmd) cross the ticker's band from the world's entry on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <utility>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "sample_set.h"
#include "net/item.h"
#include "support/bytes.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

class WindowFaultsOnSampleSet : public test::SampleSetSuite {
protected:
    static fs::path shotsOf(const std::string& name) { return runFolder(name); }
    // One run at 640 x 480 in the given look.
    static test::ProgramRun run(const std::string& name, const std::string& look, const std::string& script,
                                const std::string& extra = "") {
        return runOnSampleSet(name, "--interface " + look + " --size 640x480 --duration 60 " + extra, script);
    }
};

// A "srv" step of a whole frame (C1 or C2; the step writes its length).
std::string srvOf(const test::Bytes& frame) {
    const std::vector<uint8_t>& b = frame.data();
    return "srv:" + test::hexOf(std::string(b.begin(), b.end()));
}

using test::okGreen;
bool bright(int r, int g, int b) { return r + g + b > 560; }

TEST_F(WindowFaultsOnSampleSet, TheGreyEnterButtonPaysNothingAndTheKeypadGoesWithTheVault) {
    // The guard's answer for a visitor of mode 4 with entry refused: fee
    // 5000, maximum 12000, step 5000. Its "Entrar" (520, 105) is grey.
    const test::Bytes guard = test::Bytes().u8(0xC1).u8(0).u8(0xB9).u8(0x03).u8(4).u8(0).u8(0).u8(0).u32(5000).u32(
        12000).u32(5000);
    const std::string script =
        "wait:1," + srvOf(guard) +
        ",wait:0.5,shot:guarda,click:555:115,wait:0.5,shot:recusa,click:320:135,wait:0.3,click:487:407,wait:1,"
        // A talk to the vault keeper (class 253, id 72) opens the vault; the
        // lock button asks for a new PIN; two digits typed; then the server
        // closes the vault (C1 03 82).
        "falar:10:253,wait:0.5,shot:bau,click:398:402,wait:0.3,click:239:170,wait:0.2,click:279:170,wait:0.3,shot:teclado,"
        "srv:C10382,wait:0.5,shot:fechado,click:305:249,wait:0.3";
    const test::ProgramRun result = run("faltas-janelas", "classica", script, "--demo-bau 253");
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const fs::path shots = shotsOf("faltas-janelas");
    const std::string traced = test::readFile(shots / "rastro.json");

    // The guard window showed, the press on its grey button paid nothing
    // and opened the refusal.
    const test::RunShot guardShot = test::runShot(shots, "guarda");
    ASSERT_EQ(guardShot.width, 640) << result.out;
    EXPECT_GT(test::pixelsIn(guardShot, 455, 40, 635, 80, bright), 60) << "the guard window's refusal line";
    EXPECT_EQ(traced.find("c108b905"), std::string::npos) << "the grey Entrar must pay nothing";
    const test::RunShot refusal = test::runShot(shots, "recusa");
    EXPECT_GT(test::pixelsIn(refusal, 215, 100, 425, 125, bright), test::pixelsIn(guardShot, 215, 100, 425, 125, bright) + 40)
        << "the refusal box's line";

    // The vault came by talking to its keeper: the talk request, the vault's
    // window with its title beside the inventory.
    EXPECT_NE(traced.find("c105300048"), std::string::npos) << "the talk to the vault keeper";
    const test::RunShot vault = test::runShot(shots, "bau");
    ASSERT_EQ(vault.width, 640);
    EXPECT_GT(test::pixelsIn(vault, 320, 10, 395, 24, bright), 30) << "the vault window's title";
    EXPECT_NE(result.out.find("\"note\":\"vault\""), std::string::npos) << result.out;
    // The keypad with its OK button while the vault is open; gone with the
    // vault's close, and a press where its OK was sends no lock request.
    const test::RunShot keypad = test::runShot(shots, "teclado");
    const test::RunShot closed = test::runShot(shots, "fechado");
    ASSERT_EQ(keypad.width, 640);
    ASSERT_EQ(closed.width, 640);
    EXPECT_GT(test::pixelsIn(keypad, 265, 240, 335, 260, okGreen), 60) << "the keypad's OK";
    EXPECT_LT(test::pixelsIn(closed, 265, 240, 335, 260, okGreen), 10) << "the keypad outlived its vault";
    EXPECT_EQ(traced.find("c11083"), std::string::npos) << "no lock request without a vault";
    EXPECT_EQ(result.out.find("missing:"), std::string::npos) << result.out;
}

// A trade with "Vizinha" (C1 37, level 100, no guild) whose offer holds a
// horse in its fourth cell (C1 39): pointing at it asks the server for the
// horse's statistics where it lies, the partner's offer (code 3), cell 3,
// and the horse's tooltip follows the answer (a hand-made A9, level 5).
TEST_F(WindowFaultsOnSampleSet, AHorseInThePartnersOfferIsAskedAboutWhereItLies) {
    Item horse;
    horse.index = 420;
    horse.durability = 255;
    uint8_t packed[5];
    horse.encode(packed);
    const test::Bytes open =
        test::Bytes().u8(0xC1).u8(0).u8(0x37).u8(1).fixed("Vizinha", 10).u16(100).u32(0xFFFFFFFFu);
    const test::Bytes offer =
        test::Bytes().u8(0xC1).u8(0).u8(0x39).u8(3).raw(std::vector<uint8_t>(packed, packed + 5));
    // The partner's grid starts at (275, 70) in cells of 20.
    const std::string script =
        "wait:1," + srvOf(open) + ",wait:0.5," + srvOf(offer) +
        ",wait:0.5,mouse:345:80,wait:0.5,shot:oferta,srv:C100A9010003050064000000,mouse:346:81,wait:1,"
        "shot:depois";
    const test::ProgramRun result = run("pet-na-troca", "classica", script);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::string traced = test::readFile(shotsOf("pet-na-troca") / "rastro.json");
    EXPECT_NE(traced.find("c106a9010303"), std::string::npos) << "the horse asked about in the partner's offer";
    EXPECT_EQ(traced.find("c106a9010003"), std::string::npos) << "not as a bag item";
    // No tip while the answer is awaited; then the horse's.
    const test::RunShot asking = test::runShot(shotsOf("pet-na-troca"), "oferta");
    const test::RunShot shown = test::runShot(shotsOf("pet-na-troca"), "depois");
    ASSERT_EQ(asking.width, 640) << result.out;
    ASSERT_EQ(shown.width, 640) << result.out;
    const int before = test::pixelsIn(asking, 262, 110, 430, 245, bright);
    EXPECT_GT(test::pixelsIn(shown, 262, 110, 430, 245, bright), before + 200) << "the horse's tooltip";
}

// The sample table's tips are for every level up to 400: one enters the
// ticker's band as the hero enters the world.
TEST_F(WindowFaultsOnSampleSet, TheSlideTablesTipsCrossTheTickerBand) {
    const test::ProgramRun result = run("dicas", "classica", "espera:ticker:10,wait:3,shot:dica");
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const test::RunShot tip = test::runShot(shotsOf("dicas"), "dica");
    ASSERT_EQ(tip.width, 640) << result.out;
    // Its light letters run in the dark band over the bar, which shows none.
    EXPECT_GT(test::pixelsIn(tip, 0, 412, 640, 430, bright), 40) << "the tip's text in its band";
    EXPECT_EQ(result.out.find("missing:"), std::string::npos) << result.out;
}

TEST_F(WindowFaultsOnSampleSet, TheGothicLookShowsTheTickerUnderTheChatAndTheWheelScrollsTheGuild) {
    // A scrolling notice (type 10, once, yellow) closed by its zero byte,
    // with padding after it.
    const test::Bytes ticker = test::Bytes().u8(0xC1).u8(0).u8(0x0D).u8(10).u8(1).u8(0).u16(0).u32(0xFF00FFFF).u8(
        0).raw("Castelo aberto ao meio dia").u8(0).raw("XX");
    // The hero in guild 41 as its master (0x65, the hero's id in place of
    // "EU"), the guild's name and mark (0x66), and thirty members (0x52).
    const std::string standing = "srv:C2000065012900000080""0000EU000000";
    test::Bytes info = test::Bytes().u8(0xC1).u8(0).u8(0x66).u8(0).u32(41).u8(0).fixed("", 8).fixed("Corujas", 8);
    for (int i = 0; i < 32; ++i) info.u8(i < 16 ? 0x45 : 0x00);
    test::Bytes members = test::Bytes().u8(0xC2).u8(0).u8(0).u8(0x52).u8(1).u8(30).u8(0).u8(0).u32(1200).u8(0).fixed(
        "", 8).zeros(3);
    for (int i = 0; i < 30; ++i) members.fixed("Membro" + std::to_string(10 + i), 10).u8(static_cast<uint8_t>(i)).u8(0x80).u8(0);
    // The help tip that crosses the band at the world's entry goes first.
    const std::string script = "espera:semticker:40," + srvOf(ticker) + ",wait:3,shot:faixa," + standing + "," + srvOf(info) +
                               ",wait:0.5,tecla:guilda,wait:0.5," + srvOf(members) +
                               ",wait:0.5,mouse:540:250,wait:0.3,shot:lista,roda:-1,wait:0.3,shot:rolada";
    const test::ProgramRun result = run("gotico-janelas", "gotica", script);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const fs::path shots = shotsOf("gotico-janelas");

    // The yellow text runs in its band under the chat box, between the
    // bar's wings (which rise to 380 of 480 and hide the band's ends).
    const test::RunShot band = test::runShot(shots, "faixa");
    ASSERT_EQ(band.width, 640) << result.out;
    const auto yellow = [](int r, int g, int b) { return r > 150 && g > 150 && b < 100; };
    EXPECT_GT(test::pixelsIn(band, 170, 400, 470, 420, yellow), 40) << "the notice between the wings";

    // The member list moved under the wheel.
    const test::RunShot before = test::runShot(shots, "lista");
    const test::RunShot after = test::runShot(shots, "rolada");
    ASSERT_EQ(before.width, 640);
    ASSERT_EQ(after.width, 640);
    int changed = 0;
    // The list's rows (the ticker's band lies lower, out of the count).
    for (int y = 95; y < 310; ++y) {
        for (int x = 470; x < 640; ++x) {
            const uint8_t* a = before.at(x, y);
            const uint8_t* b = after.at(x, y);
            changed += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 90 ? 1 : 0;
        }
    }
    EXPECT_GT(changed, 150) << "the wheel should scroll the guild's member list";
    EXPECT_EQ(result.out.find("missing:"), std::string::npos) << result.out;
}

// A scrolling notice while the chat box holds six lines and six server
// notices show, as a player meets it in both looks: the band, in the frame
// as the program wrote it out, covers none of the box's rows; then, the
// chat view floating (F4 twice) and the notices lower, none of those. Before,
// the gothic band lay over the docked box's third row and over the sixth
// notice of the floating view.
TEST_F(WindowFaultsOnSampleSet, TheTickerBandCoversNoChatRowAndNoNoticeInEitherLook) {
    const auto chat = [](const std::string& text) {
        return test::srvStep(std::string(1, '\0') + test::padded("Fulano", 10) + text + std::string(1, '\0')) + ",";
    };
    const auto notice = [](const std::string& text) {
        return test::srvStep(std::string("\x0D\x00", 2) + std::string(9, '\0') + text + std::string(1, '\0')) + ",";
    };
    const test::Bytes ticker = test::Bytes().u8(0xC1).u8(0).u8(0x0D).u8(10).u8(1).u8(0).u16(0).u32(0xFF00FFFF).u8(
        0).raw("Castelo aberto ao meio dia").u8(0);
    std::string script = "wait:1,espera:semticker:40,";
    for (int n = 1; n <= 6; ++n) script += chat("linha " + std::to_string(n)) + notice("Aviso " + std::to_string(n));
    script += srvOf(ticker) + ",wait:3,shot:fixa,tecla:f4,wait:0.2,tecla:f4,wait:0.5,shot:solta";
    for (const char* look : {"gotica", "classica"}) {
        SCOPED_TRACE(look);
        const std::string name = std::string("faixa-") + look;
        const test::ProgramRun result = run(name, look, script, "--demo-monsters 0 --despejo");
        ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
        for (const char* shot : {"fixa", "solta"}) {
            SCOPED_TRACE(shot);
            struct Box {
                int y0, y1;
            };
            Box band{10000, -1};
            std::vector<Box> rows, notices;
            std::istringstream lines(test::runShotText(shotsOf(name), shot));
            for (std::string line; std::getline(lines, line);) {
                char key[128] = {}, colour[16] = {};
                int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
                if (std::sscanf(line.c_str(), "quad %127s %d %d %d %d", key, &x0, &y0, &x1, &y1) != 5) continue;
                std::sscanf(line.c_str() + line.rfind(' ') + 1, "%15s", colour);
                const std::string k = key, c = colour;
                if (k == "white" && x0 == 0 && x1 == 640 && c.ends_with("000000") && c != "80000000") {
                    band = {std::min(band.y0, y0), std::max(band.y1, y1)};
                } else if (k == "white" && c == "80000000" && y1 - y0 == 14) {
                    notices.push_back({y0, y1});
                } else if (k == "font" && (c == "FFEFDCCD" || c == "FFC8DCE6")) {
                    rows.push_back({y0, y1});
                }
            }
            ASSERT_LT(band.y0, band.y1) << "the band drawn";
            ASSERT_GT(rows.size(), 6u * 8u) << "the six chat lines drawn";
            ASSERT_EQ(notices.size(), 6u) << "the six notices drawn";
            for (const Box& r : rows) EXPECT_TRUE(r.y1 <= band.y0 || r.y0 >= band.y1) << "a chat row at " << r.y0;
            for (const Box& n : notices) EXPECT_TRUE(n.y1 <= band.y0 || n.y0 >= band.y1) << "a notice at " << n.y0;
        }
    }
}

// A whisper from the input bar as a new player finds it: Enter opens the
// bar, a click on its name field (right of the text field) takes the name,
// a click on the text field the message, Enter sends the whisper (head 02:
// the name in ten bytes, then the text). The gothic bar stands 19 units
// higher; its fields are clicked where they are drawn.
TEST_F(WindowFaultsOnSampleSet, AWhisperGoesOutFromTheBarsNameFieldInBothLooks) {
    for (const auto& [look, y] : {std::pair{"classica", 428}, std::pair{"gotica", 405}}) {
        const std::string row = std::to_string(y);
        const std::string script = "wait:1,tecla:enter,wait:0.2,click:400:" + row +
                                   ",wait:0.2,digita:Fulano,wait:0.2,click:250:" + row +
                                   ",wait:0.2,digita:oi,wait:0.2,tecla:enter,wait:0.5";
        const std::string name = std::string("sussurro-") + look;
        const test::ProgramRun result = run(name, look, script);
        ASSERT_EQ(result.exitCode, 0) << look << result.out << result.err;
        const std::string traced = test::readFile(shotsOf(name) / "rastro.json");
        // C1 49 02, "Fulano" in ten bytes, then "oi".
        EXPECT_NE(traced.find("c1490246756c616e6f000000006f69"), std::string::npos) << look;
    }
}

// A name typed into the pressed name field replaces the one there, also
// after an Up at the first remembered name (which changes nothing): the
// whisper goes to the new name, not to the old one.
TEST_F(WindowFaultsOnSampleSet, UpAtTheFirstNameKeepsThePressedNameFieldReplaced) {
    const std::string script =
        "wait:1,tecla:enter,wait:0.2,click:400:428,wait:0.2,digita:Fulano,wait:0.2,click:400:428,wait:0.2,"
        "tecla:cima,wait:0.2,digita:Beltra,wait:0.2,click:250:428,wait:0.2,digita:oi,wait:0.2,tecla:enter,wait:0.5";
    const test::ProgramRun result = run("sussurro-cima", "classica", script);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::string traced = test::readFile(shotsOf("sussurro-cima") / "rastro.json");
    // C1 49 02, "Beltra" in ten bytes, then "oi".
    EXPECT_NE(traced.find("c1490242656c747261000000006f69"), std::string::npos) << traced;
}

// The quest view (key T) on a 1280 x 960 window (everything twice as big):
// the "Quest" label's dark grey box hugs its text, its line high (rows 23
// to 46 here), and the window's bluish frame shows right below it, under
// the quest's name and past it (a box scaled twice would reach row 71).
TEST_F(WindowFaultsOnSampleSet, TheQuestLabelsBoxHugsItsTextOnABigWindow) {
    const test::ProgramRun result =
        runOnSampleSet("quest-grande", "--interface classica --size 1280x960 --duration 60",
                       "wait:1,tecla:quest,wait:0.5,shot:quest");
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const test::RunShot shot = test::runShot(shotsOf("quest-grande"), "quest");
    ASSERT_EQ(shot.width, 1280) << result.out;
    const auto boxGrey = [](int r, int g, int b) { return r == g && g == b && r < 0x18; };
    EXPECT_GT(test::pixelsIn(shot, 1065, 43, 1110, 47, boxGrey), 150) << "the label's box, under the text";
    EXPECT_EQ(test::pixelsIn(shot, 1065, 64, 1110, 72, boxGrey), 0) << "the box ends with its text";
    EXPECT_EQ(result.out.find("missing:"), std::string::npos) << result.out;
}

// The friend list (F, "amigos") with its title, tabs and buttons from the
// sample text table, and the friends the server lists (C2 C0: letters,
// mailbox, count, then name and status per friend; status FD is offline).
TEST_F(WindowFaultsOnSampleSet, TheFriendListShowsItsTitleTabsAndFriends) {
    test::Bytes friends = test::Bytes().u8(0xC2).u8(0).u8(0).u8(0xC0).u8(0).u8(0x32).u8(3);
    for (const auto& [name, status] : {std::pair{"Ariadne", 0}, std::pair{"Boris", 0}, std::pair{"Celia", 0xFD}}) {
        friends.fixed(name, 10).u8(static_cast<uint32_t>(status));
    }
    const test::ProgramRun result =
        run("lista-amigos", "classica", "wait:1,tecla:amigos,wait:0.5," + srvOf(friends) + ",wait:1,shot:amigos");
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const test::RunShot shot = test::runShot(shotsOf("lista-amigos"), "amigos");
    ASSERT_EQ(shot.width, 640) << result.out;
    const auto light = [](int r, int g, int b) { return r + g + b > 450; };
    // The window stands at (390, 262): its title, its tabs' labels, three
    // friends' rows and the four buttons' labels.
    EXPECT_GT(test::pixelsIn(shot, 395, 266, 460, 282, light), 25) << "the title";
    // The tabs not shown are dim, yet plain on the black body.
    const auto shown = [](int r, int g, int b) { return r + g + b > 240; };
    EXPECT_GT(test::pixelsIn(shot, 470, 283, 600, 296, shown), 25) << "the tabs";
    EXPECT_GT(test::pixelsIn(shot, 396, 298, 460, 342, light), 60) << "the friends' rows";
    EXPECT_GT(test::pixelsIn(shot, 396, 410, 600, 422, light), 60) << "the buttons";
}

// A letter as the player reads it: the server lists it (C2 C6: number 5,
// sender, date, time, subject, flag 0), the friend list's "Cartas" tab
// shows its row, a second press on the row asks for it (C1 06 C7 00 05 00),
// and the server's answer (C2 C7: number, text length, fifteen bytes, the
// text) opens its window with the subject in the title and the text.
TEST_F(WindowFaultsOnSampleSet, ALetterIsOpenedFromItsRowAndRead) {
    const test::Bytes listed = test::Bytes().u8(0xC2).u8(0).u8(0).u8(0xC6).u16(5).fixed("Ariadne", 10).fixed(
        "2026-12-15", 11).fixed("10:30", 8).zeros(11).fixed("Encontro na praca", 32).u8(0);
    const std::string text = "Ola! Nos vemos ao meio dia.\nTraga a lamina.";
    const test::Bytes content = test::Bytes().u8(0xC2).u8(0).u8(0).u8(0xC7).u16(5).u16(static_cast<uint32_t>(
        text.size())).zeros(15).raw(text).u8(0);
    const std::string script = "wait:1,tecla:amigos,wait:0.5," + srvOf(listed) +
                               ",wait:0.5,click:490:288,wait:0.5,click:405:307,wait:0.3,click:405:307,wait:0.5," +
                               srvOf(content) + ",wait:0.5,shot:carta";
    const test::ProgramRun result = run("carta", "classica", script);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::string traced = test::readFile(shotsOf("carta") / "rastro.json");
    EXPECT_NE(traced.find("c106c7000500"), std::string::npos) << "the letter is asked for";
    const test::RunShot shot = test::runShot(shotsOf("carta"), "carta");
    ASSERT_EQ(shot.width, 640) << result.out;
    const auto light = [](int r, int g, int b) { return r + g + b > 450; };
    // The letter's window at (100, 100): its title and its two lines.
    EXPECT_GT(test::pixelsIn(shot, 105, 104, 300, 120, light), 60) << "the letter's title";
    EXPECT_GT(test::pixelsIn(shot, 105, 138, 300, 168, light), 150) << "the letter's text";
}

// The coded message box before the world, with its line from the sample
// text table: at the character select, "Criar" and a two-letter name end in
// box 121, "O nome é curto demais.", with its OK.
TEST_F(WindowFaultsOnSampleSet, TheCodedMessageBoxShowsItsLine) {
    const std::string screens =
        "ate:servidores,servidor:0,ate:personagens,espera:0.5,clique:320:150,espera:0.5,texto:ab,tecla:enter,"
        "espera:0.5,foto:curto,fim";
    // The screen script ends the run; its "ate" steps' own limit stops one
    // that never reaches a screen.
    const test::ProgramRun result =
        runOnSampleSet("caixa-codigo", "--demo-cs --pick-char --size 640x480 --tela '" + screens + "'", "");
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("tela: roteiro ok"), std::string::npos) << result.out;
    const test::RunShot shot = test::runShot(shotsOf("caixa-codigo"), "curto");
    ASSERT_EQ(shot.width, 640) << result.out;
    const auto light = [](int r, int g, int b) { return r + g + b > 450; };
    EXPECT_GT(test::pixelsIn(shot, 255, 72, 385, 88, light), 60) << "the box's line";
    EXPECT_GT(test::pixelsIn(shot, 284, 98, 354, 118, okGreen), 200) << "the box's OK";
}

// The jewel mix really mixing: ten jewels (item 461) in bag slots 44 to 53;
// the mixer's window (C1 04 30 09), "Mix de joias", the first jewel and a
// bundle of ten ask the question; only its OK sends the mix (C1 06 BC 00 00
// 00). The server's answer (BC 00 result 1), the ten jewels gone (28) and
// the bundle (item 414) placed in slot 44 (F3 14) change the bag.
TEST_F(WindowFaultsOnSampleSet, TheJewelMixSendsItsRequestAfterTheOkAndTheBagChanges) {
    std::string jewels, gone;
    for (int slot = 44; slot < 54; ++slot) {
        jewels += (slot > 44 ? "," : "") + std::to_string(slot) + ":461:0";
        gone += ",srv:C10528" + test::hexOf(std::string(1, static_cast<char>(slot))) + "00";
    }
    const std::string script =
        "wait:1,srv:C1043009,wait:0.5,click:320:200,wait:0.3,click:250:190,wait:0.3,click:300:240,wait:0.5,"
        "shot:pergunta,click:269:310,wait:0.5,srv:C105BC0001" +
        gone + ",srv:C10AF3142C9E00018000,wait:0.5,item:44:414,item:45:-1,item:53:-1";
    const test::ProgramRun result = run("mix-joias", "classica", script, "--demo-equip " + jewels);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(result.out.find("\"ok\":false"), std::string::npos) << "the bag after the answer\n" << result.out;
    const std::string traced = test::readFile(shotsOf("mix-joias") / "rastro.json");
    const size_t mix = traced.find("c106bc000000");
    EXPECT_NE(mix, std::string::npos) << "the mix request";
    EXPECT_EQ(traced.find("c106bc000000", mix + 1), std::string::npos) << "sent once";
    // The question stood with its OK before anything went out.
    const test::RunShot asked = test::runShot(shotsOf("mix-joias"), "pergunta");
    ASSERT_EQ(asked.width, 640) << result.out;
    EXPECT_GT(test::pixelsIn(asked, 236, 301, 302, 319, okGreen), 200) << "the question's OK";
}

// The pet window with the horse (item 420 in slot 8): the character
// window's pet button opens it and it asks for both pets (C1 06 A9 00 00 01
// and C1 06 A9 01 00 08); the server's answers (A9: kind, action, slot,
// level 7, experience) fill its record, and the window shows the horse's
// details with its red life gauge full (the slot's durability 255).
TEST_F(WindowFaultsOnSampleSet, ThePetWindowShowsTheAnsweredPetWithItsLifeGauge) {
    const std::string script =
        "wait:1,tecla:personagem,wait:0.5,click:545:405,wait:0.5,srv:C10CA9000001000000000000,"
        "srv:C10CA9010008070000102700,wait:0.5,shot:pet";
    const test::ProgramRun result = run("mascote", "classica", script, "--demo-equip 8:420:0");
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::string traced = test::readFile(shotsOf("mascote") / "rastro.json");
    EXPECT_NE(traced.find("c106a9000001"), std::string::npos) << "the first pet asked for";
    const size_t firstHorse = traced.find("c106a9010008");
    ASSERT_NE(firstHorse, std::string::npos);
    EXPECT_NE(traced.find("c106a9010008", firstHorse + 1), std::string::npos) << "the horse asked for again";
    const test::RunShot shot = test::runShot(shotsOf("mascote"), "pet");
    ASSERT_EQ(shot.width, 640) << result.out;
    const auto red = [](int r, int g, int b) { return r > 150 && g < 60 && b < 60; };
    EXPECT_GT(test::pixelsIn(shot, 280, 138, 432, 148, red), 300) << "the full life gauge";
    const auto light = [](int r, int g, int b) { return r + g + b > 450; };
    EXPECT_GT(test::pixelsIn(shot, 280, 120, 400, 210, light), 300) << "the pet's details";
}

// The pet window's raven tab with the raven on the hero's hand (item 421 in
// slot 1, durability 255): before the server answers the raven has no life;
// its answer (A9: the raven, slot 1, level 7, experience 5000) fills the
// record, and the tab shows its details with the red life gauge full, the
// life of the worn raven.
TEST_F(WindowFaultsOnSampleSet, TheRavensAnswerFillsItsTabWithTheWornRavensLife) {
    const std::string script =
        "wait:1,tecla:personagem,wait:0.5,click:545:405,wait:0.5,click:345:72,wait:0.5,shot:antes,"
        "srv:C10CA9000001070088130000,wait:0.5,shot:corvo";
    const test::ProgramRun result = run("mascote-corvo", "classica", script, "--demo-equip 1:421:0");
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::string traced = test::readFile(shotsOf("mascote-corvo") / "rastro.json");
    EXPECT_NE(traced.find("c106a9000001"), std::string::npos) << "the raven asked for";
    const test::RunShot before = test::runShot(shotsOf("mascote-corvo"), "antes");
    const test::RunShot shot = test::runShot(shotsOf("mascote-corvo"), "corvo");
    ASSERT_EQ(before.width, 640) << result.out;
    ASSERT_EQ(shot.width, 640) << result.out;
    const auto red = [](int r, int g, int b) { return r > 150 && g < 60 && b < 60; };
    EXPECT_LT(test::pixelsIn(before, 280, 138, 432, 148, red), 30) << "no life before the answer";
    EXPECT_GT(test::pixelsIn(shot, 280, 138, 432, 148, red), 300) << "the raven's full life gauge";
    const auto light = [](int r, int g, int b) { return r + g + b > 450; };
    EXPECT_GT(test::pixelsIn(shot, 280, 120, 400, 210, light), 300) << "the raven's details";
}

// A spare raven in the bag (slot 46) beside the worn one (slot 1): its box
// shows the answer about it (A9: the raven, slot 46, level 3). The pointer
// elsewhere, a warp asks for the worn raven again, and its answer (level
// 40) fills the one record of ravens. Pointed at again in the same cell, the spare is asked about
// once more and shows no box until its own answer is back, then the same
// lines as at first.
TEST_F(WindowFaultsOnSampleSet, ASpareRavensBoxShowsItsOwnFiguresAfterAWarp) {
    const std::string spareAnswer = "srv:C10CA900002E030000000000";
    // Only the shots' frames are drawn: the first one sends the box's request.
    const std::string script = "wait:1,srv:C10CA9000001050000000000,tecla:inventario,wait:0.5,mousebag:421,wait:0.5,"
                               "shot:pedido," +
                               spareAnswer +
                               ",wait:0.5,shot:antes,cursor:100:100,wait:0.3,shot:longe,warp:0:130:134,wait:2,"
                               "srv:C10CA9000001280000000000,wait:0.5,mousebag:421,wait:0.5,shot:de-novo," +
                               spareAnswer + ",wait:0.5,shot:depois";
    const test::ProgramRun result =
        run("corvo-reserva", "classica", script, "--demo-monsters 0 --demo-equip '1:421:0,46:421:0'");
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::string traced = test::readFile(shotsOf("corvo-reserva") / "rastro.json");
    const size_t first = traced.find("c106a900002e");
    ASSERT_NE(first, std::string::npos) << "the spare raven asked about";
    EXPECT_NE(traced.find("c106a900002e", first + 1), std::string::npos) << "asked about again after the warp";
    const test::RunShot before = test::runShot(shotsOf("corvo-reserva"), "antes");
    const test::RunShot asking = test::runShot(shotsOf("corvo-reserva"), "pedido");
    const test::RunShot waiting = test::runShot(shotsOf("corvo-reserva"), "de-novo");
    const test::RunShot after = test::runShot(shotsOf("corvo-reserva"), "depois");
    for (const test::RunShot* shot : {&asking, &before, &waiting, &after}) ASSERT_EQ(shot->width, 640) << result.out;
    // The box stands over the inventory's upper cells, above the raven.
    const int x0 = 430, y0 = 140, x1 = 610, y1 = 310;
    // Pointing at the spare while its answer is awaited shows no box.
    const int none = test::pixelsIn(asking, x0, y0, x1, y1, bright);
    EXPECT_GT(test::pixelsIn(before, x0, y0, x1, y1, bright) - none, 300) << "the spare raven's box";
    EXPECT_LT(std::abs(test::pixelsIn(waiting, x0, y0, x1, y1, bright) - none), 40)
        << "no box with the worn raven's figures";
    // The same lines as before the warp: the box's bright text pixel for pixel.
    int differ = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) differ += before.is(x, y, bright) != after.is(x, y, bright) ? 1 : 0;
    }
    EXPECT_LT(differ, 20) << "the spare raven's own level, experience and requirement";
}

// The event result panel: on a Vadar Uzarid map (9) the server's ranking
// (head 93: the hero's rank 1, three rows of name, score and two counts)
// opens box 139, which lists the ranking above the hero's own row and its
// OK.
TEST_F(WindowFaultsOnSampleSet, TheEventResultPanelListsTheRanking) {
    test::Bytes ranking = test::Bytes().u8(0xC1).u8(0).u8(0x93).u8(1).u8(3);
    const std::tuple<const char*, uint32_t, uint32_t, uint32_t> rows[] = {
        {"Ariadne", 900, 3, 1}, {"Boris", 700, 2, 2}, {"DemoKnight", 500, 1, 3}};
    for (const auto& [name, score, a, b] : rows) ranking.fixed(name, 10).zeros(2).u32(score).u32(a).u32(b);
    const test::ProgramRun result =
        run("resultado-evento", "classica", "wait:1,warp:9:128:128,wait:2," + srvOf(ranking) + ",wait:1,shot:resultado");
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const test::RunShot shot = test::runShot(shotsOf("resultado-evento"), "resultado");
    ASSERT_EQ(shot.width, 640) << result.out;
    const auto light = [](int r, int g, int b) { return r + g + b > 450; };
    const auto yellow = [](int r, int g, int b) { return r > 150 && g > 150 && b < 100; };
    EXPECT_GT(test::pixelsIn(shot, 218, 124, 420, 156, light), 150) << "the ranking's rows";
    EXPECT_GT(test::pixelsIn(shot, 216, 284, 420, 314, yellow), 100) << "the hero's own row";
    EXPECT_GT(test::pixelsIn(shot, 284, 320, 354, 341, okGreen), 300) << "the panel's OK";
}

// The inventory button's tip starts at x 410 and runs past the middle of the
// bar (x 440): its letters must stand over the bar's right picture, not
// under it.
TEST_F(WindowFaultsOnSampleSet, AWindowButtonsTipReadsWholeOverTheClassicBar) {
    const test::ProgramRun result = run("dica-barra", "classica", "wait:1,mouse:420:463,wait:0.3,shot:dica");
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const test::RunShot shot = test::runShot(shotsOf("dica-barra"), "dica");
    ASSERT_EQ(shot.width, 640) << result.out;
    const auto dark = [](int r, int g, int b) { return r + g + b < 60; };
    EXPECT_GT(test::pixelsIn(shot, 442, 434, 482, 452, bright), 25) << "the tip's letters right of x 440";
    EXPECT_GT(test::pixelsIn(shot, 442, 434, 482, 452, dark), 200) << "the tip's dark box right of x 440";
}

// A hint that runs where windows drawn after its button lie: the vault's
// lock hint ("Baú Fechar/Abrir") and the smith's repair-all hint
// ("Reparar tudo(A)") into the inventory beside their windows, the bar's
// mana tip into the inventory and its experience tip into the smith's
// shop. No picture of a window drawn after the hint's dark box may cover
// it, in either look. Only the hint's own letters and the pointer lie over
// it.
TEST_F(WindowFaultsOnSampleSet, AHintLiesAboveTheWindowsDrawnAfterIt) {
    struct Case {
        const char* name;
        const char* look;
        const char* open;     // the windows: the vault's keeper, the smith or the inventory's key
        const char* pointer;  // on the button (the gothic look draws the windows smaller)
        int letters;          // the hint's least letters
    };
    for (const Case& c : {Case{"dica-bau-classica", "classica", "falar:10:253", "398:402", 14},
                          Case{"dica-bau-gotica", "gotica", "falar:10:253", "420:360", 14},
                          Case{"dica-reparar-classica", "classica", "falar:10:251", "387:377", 14},
                          Case{"dica-reparar-gotica", "gotica", "falar:10:251", "412:339", 14},
                          Case{"dica-mana", "classica", "tecla:inventario", "515:460", 10},
                          Case{"dica-exp", "classica", "falar:10:251", "300:442", 8}}) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        const test::ProgramRun result =
            run(name, c.look, std::string("wait:1,") + c.open + ",wait:0.5,mouse:" + c.pointer + ",wait:0.3,shot:bau",
                "--demo-monsters 0 --demo-bau 253 --despejo");
        ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
        struct Box {
            int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
        };
        std::optional<Box> tip;
        std::vector<std::string> over;
        int letters = 0;
        std::istringstream lines(test::runShotText(shotsOf(name), "bau"));
        for (std::string line; std::getline(lines, line);) {
            char key[256] = {};
            Box q;
            if (std::sscanf(line.c_str(), "quad %255s %d %d %d %d", key, &q.x0, &q.y0, &q.x1, &q.y1) != 5) continue;
            const std::string k = key;
            if (!tip) {
                if (k == "white" && line.ends_with(" CC000000") && q.x1 - q.x0 > 60) tip = q;
                continue;
            }
            if (!q.overlaps(*tip)) continue;
            if (k == "font" && line.ends_with(" FFFFFFFF")) {
                ++letters;
            } else if (k != "tex:Interface/Cursor.tga") {
                over.push_back(line);
            }
        }
        ASSERT_TRUE(tip) << "the hint's box";
        EXPECT_GE(letters, c.letters) << "the hint's letters over its box";
        EXPECT_TRUE(over.empty()) << "drawn over the hint: " << over.front();
    }
}

// At 1024 x 768 the settings panel covers the inventory. The pointer left
// on a bag item shows the item's tip over the bag; once the panel is open
// no tip box comes after the panel's dimming of the screen.
TEST_F(WindowFaultsOnSampleSet, NoItemTipShowsThroughTheSettingsPanel) {
    const std::string name = "dica-sob-painel";
    const test::ProgramRun result = runOnSampleSet(
        name, "--size 1024x768 --duration 60 --montar-sempre --despejo",
        "wait:1,tecla:inventario,wait:0.3,mousebag:33,wait:0.3,shot:bolsa,open:configuracoes,wait:0.5,shot:painel");
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(test::failedSteps(result.out), "") << result.out;
    // The tip boxes (their dark fill) drawn after the first line that
    // starts with `from` (from the frame's start when it is empty).
    const auto tipBoxesAfter = [&](const std::string& shot, const std::string& from) {
        std::istringstream lines(test::runShotText(shotsOf(name), shot));
        int boxes = 0;
        bool counting = from.empty();
        for (std::string line; std::getline(lines, line);) {
            if (!counting) {
                counting = line.starts_with(from);
                continue;
            }
            if (line.starts_with("quad white ") && line.ends_with(" CC000000")) ++boxes;
        }
        return counting ? boxes : -1;
    };
    EXPECT_GE(tipBoxesAfter("bolsa", ""), 1) << "the item's tip over the bag";
    EXPECT_EQ(tipBoxesAfter("painel", "quad white 0 0 1024 768 0 0 1000 1000 78000000"), 0)
        << "a tip over the settings panel";
}

// The event-chip window (the server's 94 frame: the low chips, 99
// registered) keeps each label apart from its orange count, at 640 x 480
// and at 1280 x 720: the last pale column of the label lies a few pixels
// left of the count's first orange one.
TEST_F(WindowFaultsOnSampleSet, TheChipLabelsStayApartFromTheirCounts) {
    struct Size {
        const char* name;
        const char* size;
        int left, top, bottom;  // the row of "Registradas" and its count
    };
    const auto pale = [](int r, int g, int b) { return r > 150 && g > 150 && b > 150; };
    const auto orange = [](int r, int g, int b) { return r > 180 && g > 100 && g < 200 && b < 90; };
    for (const Size& s : {Size{"fichas-640", "640x480", 470, 290, 306}, Size{"fichas-1280", "1280x720", 1030, 436, 456}}) {
        const test::ProgramRun result = runOnSampleSet(
            s.name, std::string("--size ") + s.size + " --duration 60", "wait:1,srv:C1079400630000,wait:0.5,shot:fichas");
        ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
        const test::RunShot shot = test::runShot(shotsOf(s.name), "fichas");
        ASSERT_GT(shot.width, 0) << result.out;
        int countStart = -1;
        for (int x = s.left; x < shot.width && countStart < 0; ++x)
            if (test::pixelsIn(shot, x, s.top, x + 1, s.bottom, orange) > 0) countStart = x;
        ASSERT_GT(countStart, 0) << s.name << ": the count";
        int labelEnd = -1;
        for (int x = s.left; x < countStart; ++x)
            if (test::pixelsIn(shot, x, s.top, x + 1, s.bottom, pale) > 0) labelEnd = x;
        ASSERT_GT(labelEnd, 0) << s.name << ": the label";
        EXPECT_GE(countStart - labelEnd, 6) << s.name << ": the label runs into its count";
    }
}

// The hero's eight skills, listed over the bar, each show an icon of its
// own: every two icons differ in their colour or their sign over a good
// part of their middle.
TEST_F(WindowFaultsOnSampleSet, EachSkillShowsItsOwnIcon) {
    const test::ProgramRun result = run("icones", "gotica", "wait:1,open:skills,wait:0.5,shot:icones");
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const test::RunShot shot = test::runShot(shotsOf("icones"), "icones");
    ASSERT_GT(shot.width, 0) << result.out;
    // The icons stand 21 pixels apart from (217, 393); their middles are
    // 14 x 14 pixels around (226 + 21 i, 403).
    constexpr int kIcons = 8, kHalf = 7;
    const auto differing = [&shot](int a, int b) {
        int n = 0;
        for (int dy = -kHalf; dy < kHalf; ++dy) {
            for (int dx = -kHalf; dx < kHalf; ++dx) {
                const uint8_t* p = shot.at(226 + 21 * a + dx, 403 + dy);
                const uint8_t* q = shot.at(226 + 21 * b + dx, 403 + dy);
                n += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 90 ? 1 : 0;
            }
        }
        return n;
    };
    for (int a = 0; a < kIcons; ++a) {
        // An icon, not the list's dark back: a bright sign in its middle.
        const auto vivid = [](int r, int g, int b) { return std::max({r, g, b}) > 200; };
        EXPECT_GT(test::pixelsIn(shot, 219 + 21 * a, 396, 233 + 21 * a, 410, vivid), 10) << "icon " << a;
        for (int b = a + 1; b < kIcons; ++b) EXPECT_GE(differing(a, b), 20) << "icons " << a << " and " << b;
    }
}

// A new player's first minutes show no placeholder word: the account
// screen before the world, and in the world the shop and every window the
// script opens by name, in both looks, ask the text table only for texts
// it holds (the exit report's TEXTS line lists none that fell back).
TEST_F(WindowFaultsOnSampleSet, TheFirstMinutesAskOnlyForTextsTheTableHolds) {
    std::string windows = "wait:1,falar,wait:1,shot:loja,open:none";
    for (const char* name : {"char", "inventory", "skills", "party", "quest", "guild", "commands", "friends", "menu",
                             "configuracoes", "help", "teleport", "vault", "chaos", "pet"}) {
        windows += std::string(",open:") + name + ",wait:0.3,shot:" + name + ",open:none";
    }
    struct Run {
        const char* name;
        std::string options, script;
    };
    const std::vector<Run> runs = {
        {"textos-classica", "--interface classica --size 640x480 --duration 120", windows},
        {"textos-gotica", "--interface gotica --size 1280x720 --duration 120", windows},
    };
    for (const Run& r : runs) {
        const test::ProgramRun result = runOnSampleSet(r.name, r.options, r.script);
        EXPECT_EQ(result.exitCode, 0) << r.name << result.out << result.err;
        EXPECT_NE(result.out.find("TEXTS fallback="), std::string::npos) << r.name << result.out;
        EXPECT_EQ(test::fallenBackTexts(result.out), "") << r.name << ": texts the sample table lacks";
    }
    // The account screen of the demo's connect server, before the world;
    // the screen script ends the run (its "ate" step's limit, one that never
    // shows the screen).
    const fs::path shots = shotsOf("textos-conta");
    fs::remove_all(shots);
    fs::create_directories(shots);
    const test::ProgramRun login = test::runSampleBinary(
        "--demo --sem-atualizar --headless --manual --demo-cs --size 640x480 --client-data '" +
            (root->path() / "Data").string() + "' --tables '" + (root->path() / "tabelas").string() + "' --shots '" +
            shots.string() + "' --tela 'ate:entrar,foto:conta,fim'",
        "OVIRA_DT_FIXO=0.1");
    EXPECT_EQ(login.exitCode, 0) << login.out << login.err;
    EXPECT_NE(login.out.find("TEXTS fallback="), std::string::npos) << login.out;
    EXPECT_EQ(test::fallenBackTexts(login.out), "") << "the account screen: texts the sample table lacks";
}

// The sample pet table gives the breeze sprite (3001) two option rows:
// more zen always, more attack speed with its first excellent bit. Put in
// bag slot 30 with that bit, its tooltip shows both rows as blue lines
// under its name; without the bit only the first.
TEST_F(WindowFaultsOnSampleSet, ThePetTablesRowsShowAsTheCompanionsOptionLines) {
    const auto blue = [](int r, int g, int b) { return b > 200 && r < 160 && g > 90 && g < 200; };
    int bluePixels[2] = {0, 0};
    for (int bit = 0; bit < 2; ++bit) {
        const std::string name = bit ? "companheiro-excelente" : "companheiro";
        const test::ProgramRun result = run(name, "classica", "wait:1,open:inventory,wait:0.5,cursor:515:250,wait:0.5,shot:dica",
                                            "--demo-equip 30:3001:0:" + std::to_string(bit));
        ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
        EXPECT_EQ(test::fallenBackTexts(result.out), "") << name;
        const test::RunShot shot = test::runShot(shotsOf(name), "dica");
        ASSERT_GT(shot.width, 0) << result.out;
        // The blue text of the tooltip (left of the pointer, above the slot).
        bluePixels[bit] = test::pixelsIn(shot, 400, 150, 640, 250, blue);
    }
    // One blue line, then two of about the same length.
    EXPECT_GT(bluePixels[0], 50) << "the zen row";
    EXPECT_GT(bluePixels[1], bluePixels[0] * 16 / 10) << "the zen row and the attack-speed row";
    EXPECT_LT(bluePixels[1], bluePixels[0] * 3) << "the zen row and the attack-speed row";
}

}  // namespace
}  // namespace ovira
