// The messenger as a player uses it, played on the demo's sample content
// headless, with hand-made server frames for the friend list, the letters
// and the chat rooms the demo server does not keep: a letter typed through
// the window system's keys sets off no window or potion key; twenty friends
// and twenty letters are all reached through the wheel and the book's
// second title button; F5 shows the chat-room strip, which a press picks
// a room from, and which leaves a hidden invited room out; Enter adds a friend picked in the world, and breaks a
// letter's line while such a name waits; a letter deleted with the book
// closed, or chosen before a return to the character list, leaves no
// letter chosen.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "frame_text.h"
#include "sample_set.h"

namespace ovira {
namespace {

using test::friendListStep;
using test::letterStep;
using test::padded;
using test::roomStep;
using test::srvStep;
using test::traceHex;

class MessengerOnSampleSet : public test::SampleSetSuite {
protected:
    // One run at 640 x 480 in the classic look.
    static test::ProgramRun run(const std::string& name, const std::string& script) {
        return runOnSampleSet(name, "--interface classica --size 640x480 --duration 60", script);
    }
    static std::string traceOf(const std::string& name) { return test::readFile(runFolder(name) / "rastro.json"); }
    static test::RunShot shot(const std::string& name, const std::string& shotName) {
        return test::runShot(runFolder(name), shotName);
    }
};


// The friend book opens at (390, 262), 250 x 170: its list rows, 14 high,
// start at y 302; the last of its seven rows is at y 386.
constexpr int kBookRowX = 420, kBookFirstRowY = 309, kBookLastRowY = 393;

// A letter's content (C7) numbered n with its text, no figure; the
// server's answer to its deletion (C8, result 1).
std::string letterContentStep(int n, const std::string& text) {
    const std::string body = std::string("\xC7\x00", 2) + static_cast<char>(n) + std::string(1, '\0') +
                             static_cast<char>(text.size()) + std::string(1, '\0') + std::string(13, '\0') +
                             "\x8F\x02" + text;
    return srvStep(body);
}
std::string letterDeletedStep(int n) {
    return srvStep(std::string("\xC8\x01", 2) + static_cast<char>(n) + std::string(1, '\0'));
}

// The strip's lit row, in the messenger's bright gold, and its other rows,
// grey (as the shots show them).
bool lit(int r, int g, int b) { return r > 170 && g > 140 && b < 110 && r - b > 90; }
bool dim(int r, int g, int b) { return r > 95 && r < 145 && std::abs(r - g) < 8 && std::abs(r - b) < 8; }
// The dark brown face of the book's chosen row.
bool chosen(int r, int g, int b) { return r >= 36 && r <= 60 && g >= 28 && g <= 48 && b >= 12 && b <= 30 && r > b + 12; }

// The book's letter page: its tab, its rows (14 high from y 302) and its
// buttons "Ler" and "Apagar".
constexpr int kLettersTabX = 490, kLettersTabY = 288, kReadX = 473, kDeleteX = 575, kPageButtonY = 417;
int chosenInRow(const test::RunShot& s, int row) {
    return test::pixelsIn(s, 396, 302 + 14 * (row - 1), 634, 316 + 14 * (row - 1), chosen);
}

// A letter typed with every window and potion letter in it, through the
// window system's keys: each character arrives as a key and as text. The
// letter gets the text whole; no window opens beside it, and no potion is
// drunk (no item use, head 26, goes out). Sent, and a press on the world
// made, the I key opens the bag again.
TEST_F(MessengerOnSampleSet, TypingALetterOpensNoWindowAndDrinksNoPotion) {
    const std::string name = "carta-digitada";
    const std::string script =
        "wait:0.5,tecla:amigos,wait:0.5,click:575:417,wait:0.5,shot:antes,sdl:digita:cit,wait:0.3,sdl:tecla:Tab,"
        "wait:0.3,sdl:digita:quem,wait:0.3,sdl:tecla:Tab,wait:0.3,sdl:digita:a mgvdp iqwe tfbrs,wait:0.5,shot:depois,"
        "click:141:301,wait:0.5,sdl:clique:40:60,wait:0.3,sdl:digita:i,wait:0.5,shot:bolsa";
    const test::ProgramRun result = run(name, script);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::string trace = traceOf(name);
    // The letter (C5) carries the receiver, the subject and the body whole.
    const std::string letter = traceHex(padded("cit", 10)) + traceHex(padded("quem", 32));
    EXPECT_NE(trace.find(letter), std::string::npos) << trace.substr(0, 3000);
    EXPECT_NE(trace.find(traceHex("a mgvdp iqwe tfbrs")), std::string::npos);
    EXPECT_FALSE(std::regex_search(trace, std::regex("\"[EP] c1[0-9a-f]{2}26"))) << "a potion was drunk";

    const test::RunShot before = shot(name, "antes"), after = shot(name, "depois");
    ASSERT_EQ(before.width, 640) << result.out;
    ASSERT_EQ(after.width, 640);
    // The right-hand column above the friend book and the left edge beside
    // the letter stay as they were: no character, bag, party, guild,
    // command or teleport window opened.
    EXPECT_LT(test::changedPixelsIn(before, after, 470, 0, 640, 260), 4000);
    EXPECT_LT(test::changedPixelsIn(before, after, 0, 0, 100, 380), 4000);
    // A press on the world gives the keys back: I opens the bag there.
    const test::RunShot bag = shot(name, "bolsa");
    ASSERT_EQ(bag.width, 640);
    EXPECT_GT(test::changedPixelsIn(after, bag, 470, 0, 640, 260), 20000);
}

// Twenty friends and twenty letters: the wheel over the book's list shows
// the last friends, the last of whom is picked and asked for a room (CA);
// the letters' page turned twice by the second title button shows the
// last letters, and the last one opens (C7 with its number).
TEST_F(MessengerOnSampleSet, TwentyFriendsAndTwentyLettersAreAllReached) {
    const std::string name = "livro-de-amigos";
    std::string script = "wait:0.5,tecla:amigos,wait:0.5," + friendListStep(20);
    for (int n = 1; n <= 20; ++n) script += "," + letterStep(n);
    const std::string row = std::to_string(kBookRowX) + ":";
    // The pointer rests on the list in a drawn frame before the wheel turns.
    script += ",wait:0.5,mouse:" + row + std::to_string(kBookFirstRowY) +
              ",wait:0.3,shot:primeiros,roda:-20,wait:0.3,shot:ultimos,click:" + row + std::to_string(kBookLastRowY) + ",wait:0.3,click:" +
              row + std::to_string(kBookLastRowY) + ",wait:0.3,click:490:288,wait:0.3,click:617:274,wait:0.3,"
              "click:617:274,wait:0.3,shot:cartas,click:" + row + std::to_string(kBookLastRowY) + ",wait:0.3,click:" +
              row + std::to_string(kBookLastRowY) + ",wait:0.5";
    const test::ProgramRun result = run(name, script);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::string trace = traceOf(name);
    // The twentieth friend in the book's order is "Amigo00".
    EXPECT_NE(trace.find(traceHex(std::string("\xCA", 1) + padded("Amigo00", 10))), std::string::npos)
        << trace.substr(0, 3000);
    EXPECT_NE(trace.find("c106c7001400"), std::string::npos) << "the twentieth letter should be asked for";

    // The rows moved: the list shows other names after the wheel.
    const test::RunShot first = shot(name, "primeiros"), last = shot(name, "ultimos");
    ASSERT_EQ(first.width, 640) << result.out;
    ASSERT_EQ(last.width, 640);
    EXPECT_GT(test::changedPixelsIn(first, last, 395, 300, 635, 400), 100);
}

// Two rooms open: Ctrl+F5 is not the switcher's; F5 shows the strip above
// the HUD's messenger button with the first room lit (the second is in
// front), the next F5 lights the second; a press on the first row brings
// the first room forward and the strip goes.
TEST_F(MessengerOnSampleSet, F5ShowsTheRoomStripAndAPressPicksARoom) {
    const std::string name = "salas";
    const std::string script = "wait:0.5," + roomStep("Ana", 7) + "," + roomStep("Bia", 8) +
                               ",wait:1,sdl:tecla:F5:Left Ctrl,wait:0.3,shot:ctrl,aperta:f5,wait:0.3,shot:f5,"
                               "aperta:f5,wait:0.3,shot:f5b,click:600:429,wait:0.5,shot:escolhida";
    const test::ProgramRun result = run(name, script);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const test::RunShot ctrl = shot(name, "ctrl"), f5 = shot(name, "f5"), f5b = shot(name, "f5b"),
                        picked = shot(name, "escolhida");
    ASSERT_EQ(ctrl.width, 640) << result.out;
    ASSERT_EQ(picked.width, 640);
    // The strip's rows: 4 units each from y 427, inside x 584 to 632.
    const auto rowIs = [](const test::RunShot& s, int row, bool (*colour)(int, int, int)) {
        return test::pixelsIn(s, 588, 428 + 4 * row, 628, 430 + 4 * row, colour);
    };
    EXPECT_EQ(rowIs(ctrl, 0, lit) + rowIs(ctrl, 1, lit), 0) << "Ctrl+F5 showed the strip";
    EXPECT_GT(rowIs(f5, 0, lit), 40);
    EXPECT_GT(rowIs(f5, 1, dim), 40);
    EXPECT_GT(rowIs(f5b, 0, dim), 40);
    EXPECT_GT(rowIs(f5b, 1, lit), 40);
    EXPECT_EQ(rowIs(picked, 0, lit) + rowIs(picked, 1, lit), 0) << "the strip stays after the pick";
    // The first room (at 100, 100) comes over the second (at 105, 105).
    EXPECT_GT(test::changedPixelsIn(f5b, picked, 100, 100, 360, 280), 300);
}

// An invited room the server opens hidden (its CA answer: how 2, result 1)
// has no row in the F5 strip: alone, F5 shows no strip and a press where
// its row was shows no window; beside a shown room ("Ana", in front), the
// strip is that room's one row, lit, at y 431. Before, the hidden room had
// a row of its own.
TEST_F(MessengerOnSampleSet, TheRoomStripLeavesAHiddenInvitedRoomOut) {
    const std::string hidden = "srv:C124CA3132372E302E302E310000000000000700D2040000024269610000000000000001";
    struct Case {
        const char* name;
        std::string rooms;
        bool shownRoom;
    };
    const Case cases[] = {{"sala-oculta", hidden, false}, {"sala-oculta-e-ana", roomStep("Ana", 8) + "," + hidden, true}};
    const auto rowIs = [](const test::RunShot& s, int y, bool (*colour)(int, int, int)) {
        return test::pixelsIn(s, 588, y, 628, y + 2, colour);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::ProgramRun result = runOnSampleSet(
            c.name, "--interface classica --size 640x480 --duration 60 --despejo",
            "wait:1," + c.rooms + ",wait:0.5,sdl:tecla:F5,wait:0.3,shot:faixa,click:600:432,wait:0.3,shot:depois");
        ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
        const test::RunShot strip = shot(c.name, "faixa"), after = shot(c.name, "depois");
        ASSERT_EQ(strip.width, 640) << result.out;
        ASSERT_EQ(after.width, 640);
        EXPECT_EQ(rowIs(strip, 428, lit) + rowIs(strip, 428, dim), 0) << "a second row";
        if (c.shownRoom) {
            EXPECT_GT(rowIs(strip, 432, lit), 40) << "the shown room's row";
        } else {
            EXPECT_EQ(rowIs(strip, 432, lit) + rowIs(strip, 432, dim), 0) << "a row for the hidden room";
            EXPECT_EQ(test::runShotText(runFolder(c.name), "depois").find("win_titlebar"), std::string::npos)
                << "a window after the press";
        }
    }
}

// The add-friend box opened from the friend book, the book brought in
// front again, and a right press on a player in the world (the pointer
// rests on him in a drawn frame first): his name fills the box, and Enter
// asks for him as a friend (C1 with his name).
TEST_F(MessengerOnSampleSet, EnterAddsAFriendPickedInTheWorld) {
    const std::string name = "amigo-escolhido";
    const std::string script =
        "wait:1,outro:1:1:0:0,waitplayer:Vitrine0,tecla:amigos,wait:0.5,click:420:417,wait:0.5,click:500:330,"
        "wait:0.3,alvo:Vitrine0,wait:0.5,shot:alvo,botao:3,wait:0.5,shot:nome,aperta:enter,wait:0.5";
    const test::ProgramRun result = run(name, script);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::string trace = traceOf(name);
    EXPECT_NE(trace.find(traceHex(std::string("\xC1", 1) + padded("Vitrine0", 10))), std::string::npos)
        << trace.substr(0, 3000);
}

// A letter chosen and opened, the book closed, the letter deleted from
// its reading window ("Apagar", then "Sim"): the book opened again shows
// the two letters left with none chosen; a press on the first chooses it
// (it turns brown) and "Ler" asks for it (C7 with number 2). Before, the
// deleted letter's place stayed chosen over the next letter, and neither
// the press nor "Ler" asked for anything.
TEST_F(MessengerOnSampleSet, ALetterDeletedWhileTheBookIsClosedLeavesNoLetterChosen) {
    const std::string name = "carta-apagada";
    const std::string row1 = std::to_string(kBookRowX) + ":" + std::to_string(kBookFirstRowY);
    const std::string script =
        "wait:0.5," + friendListStep(0) + "," + letterStep(1) + "," + letterStep(2) + "," + letterStep(3) +
        ",wait:0.3,tecla:amigos,wait:0.5,click:" + std::to_string(kLettersTabX) + ":" + std::to_string(kLettersTabY) +
        ",wait:0.3,click:" + row1 + ",wait:0.3,click:" + row1 + ",wait:0.3," + letterContentStep(1, "Bom dia.") +
        ",wait:0.5,tecla:amigos,wait:0.5,shot:lendo,click:183:268,wait:0.3,click:48:403,wait:0.3," +
        letterDeletedStep(1) + ",wait:0.5,tecla:amigos,wait:0.5,shot:reaberto,click:" + row1 +
        ",wait:0.3,shot:escolhida,click:" + std::to_string(kReadX) + ":" + std::to_string(kPageButtonY) + ",wait:0.5";
    const test::ProgramRun result = run(name, script);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(result.out.find("\"ok\":false"), std::string::npos) << result.out;
    const std::string trace = traceOf(name);
    EXPECT_EQ(test::countOf(trace, "c106c7000100"), 1u) << "the first letter read";
    EXPECT_EQ(test::countOf(trace, "c106c8000100"), 1u) << "and deleted";
    EXPECT_EQ(test::countOf(trace, "c106c7000200"), 1u) << "the next letter read with \"Ler\"";

    const test::RunShot reopened = shot(name, "reaberto"), picked = shot(name, "escolhida");
    ASSERT_EQ(reopened.width, 640) << result.out;
    ASSERT_EQ(picked.width, 640);
    EXPECT_LT(chosenInRow(reopened, 1) + chosenInRow(reopened, 2), 100) << "a row shows chosen";
    EXPECT_GT(chosenInRow(picked, 1), 1000) << "the pressed row shows chosen";
}

// A letter chosen and a letter being written, then a return to the
// character list (the logout request, kind 1) and the character picked
// again: F5 shows the new world's chat-room strip with its first row lit
// (no window kept the keys), and the new character's letters show with
// none chosen, "Ler" asking for nothing and "Apagar" saying so. Before,
// the old letter's keys kept F5 dead, and the old choice's number stayed
// chosen over the new list, where "Ler" asked for the new letter 2.
TEST_F(MessengerOnSampleSet, AReturnToTheCharacterListForgetsTheChosenLetterAndTheKeys) {
    const std::string name = "cartas-de-volta";
    const std::string tab = std::to_string(kLettersTabX) + ":" + std::to_string(kLettersTabY);
    const std::string script =
        "wait:0.5," + friendListStep(0) + "," + letterStep(1) + "," + letterStep(2) + "," + letterStep(3) +
        ",wait:0.3,tecla:amigos,wait:0.5,click:" + tab + ",wait:0.3,click:" + std::to_string(kBookRowX) + ":" +
        std::to_string(kBookFirstRowY + 14) + ",wait:0.3,click:422:" + std::to_string(kPageButtonY) +
        ",wait:0.5,shot:antes,pkt:C104F10201,wait:2," + roomStep("Ana", 7) + "," + roomStep("Bia", 8) +
        ",wait:1,aperta:f5,wait:0.3,shot:f5," + friendListStep(0) + "," + letterStep(2) + "," + letterStep(9) +
        ",wait:0.3,tecla:amigos,wait:0.5,click:" + tab + ",wait:0.3,shot:novas,click:" + std::to_string(kReadX) + ":" +
        std::to_string(kPageButtonY) + ",wait:0.3,click:" + std::to_string(kDeleteX) + ":" +
        std::to_string(kPageButtonY) + ",wait:0.5,shot:apagar";
    const test::ProgramRun result = run(name, script);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(result.out.find("\"ok\":false"), std::string::npos) << result.out;
    const std::string trace = traceOf(name);
    EXPECT_EQ(test::countOf(trace, "\"P c10ef303"), 2u) << "the character picked twice";
    EXPECT_EQ(test::countOf(trace, "c106c7"), 0u) << "a letter was read";

    const test::RunShot f5 = shot(name, "f5"), fresh = shot(name, "novas"), deleting = shot(name, "apagar");
    ASSERT_EQ(f5.width, 640) << result.out;
    ASSERT_EQ(deleting.width, 640);
    EXPECT_GT(test::pixelsIn(f5, 588, 428, 628, 430, [](int r, int g, int b) { return lit(r, g, b); }), 40) << "the strip's first row";
    EXPECT_LT(chosenInRow(fresh, 1) + chosenInRow(fresh, 2), 100) << "a row shows chosen";
    // The box that says no letter is chosen: one button, "OK", at x 50.
    EXPECT_GT(test::changedPixelsIn(fresh, deleting, 50, 393, 100, 413), 200);
}

// A letter being written, the add-friend box opened over it and filled by
// a right press on a player: a press in the letter's body brings it in
// front with the keys, and Enter there breaks the line instead of asking
// for the friend. The box cancelled, "Enviar" sends the letter with its
// two lines, which the demo answers as sent: the letter closes and the
// chat says "Carta enviada.".
TEST_F(MessengerOnSampleSet, EnterInALetterBreaksItsLineWhileAPickedNameWaits) {
    const std::string name = "enter-na-carta";
    const std::string script =
        "wait:1,outro:-2:2:0:0,waitplayer:Vitrine0,wait:0.5,tecla:amigos,wait:0.5,click:575:417,wait:0.5,"
        "sdl:digita:Ana,wait:0.2,sdl:tecla:Tab,wait:0.2,sdl:digita:Oi,wait:0.2,sdl:tecla:Tab,wait:0.2,sdl:digita:a,"
        "wait:0.3,click:600:400,wait:0.3,click:422:417,wait:0.5,alvo:Vitrine0,wait:0.5,shot:alvo,botao:3,wait:0.5,"
        "shot:nome,click:200:200,wait:0.3,aperta:enter,wait:0.2,sdl:digita:b,wait:0.3,shot:carta,click:103:403,"
        "wait:0.3,click:142:302,wait:1,shot:enviada";
    const test::ProgramRun result = run(name, script);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(result.out.find("\"ok\":false"), std::string::npos) << result.out;
    const std::string trace = traceOf(name);
    EXPECT_EQ(trace.find(traceHex(std::string("\xC1", 1) + padded("Vitrine0", 10))), std::string::npos)
        << "a friend was asked for";
    // The letter (C5): the receiver, the subject, then figure, pose, the
    // body's length and the body "a", a line feed, "b".
    EXPECT_NE(trace.find(traceHex(padded("Ana", 10) + padded("Oi", 32) + "\x8F\x02\x03" + std::string(1, '\0') +
                                  "a\nb")),
              std::string::npos)
        << trace.substr(0, 3000);

    const test::RunShot picked = shot(name, "nome"), written = shot(name, "carta"), sent = shot(name, "enviada");
    ASSERT_EQ(picked.width, 640) << result.out;
    ASSERT_EQ(sent.width, 640);
    // The picked name stands in the box's field (x 35..115 at y 367).
    EXPECT_GT(test::changedPixelsIn(shot(name, "alvo"), picked, 35, 367, 115, 381), 30);
    // The letter at (100, 100) is gone, and the chat's top line says so.
    EXPECT_GT(test::changedPixelsIn(written, sent, 110, 150, 340, 290), 2000);
    EXPECT_GT(test::changedPixelsIn(written, sent, 0, 10, 70, 24), 30);
}

// A subject of 31 letters, four of them accented (35 UTF-8 bytes), typed
// whole into the letter's subject field: "Enviar" sends it whole in the
// subject's 32 wire bytes (C5). Before, the send cut it at 32 UTF-8 bytes,
// and the letter went out as "Promoção de poções no mercad".
TEST_F(MessengerOnSampleSet, AnAccentedSubjectGoesOutWhole) {
    const std::string name = "assunto-acentuado";
    const std::string script =
        "wait:0.5,tecla:amigos,wait:0.5,click:575:417,wait:0.5,sdl:digita:Ana,wait:0.2,sdl:tecla:Tab,wait:0.2,"
        "sdl:digita:Promo\xC3\xA7\xC3\xA3o de po\xC3\xA7\xC3\xB5" "es no mercado!!,wait:0.2,sdl:tecla:Tab,wait:0.2,"
        "sdl:digita:oi,wait:0.3,click:142:302,wait:1";
    const test::ProgramRun result = run(name, script);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::string trace = traceOf(name);
    const std::string subject = "Promo\xE7\xE3o de po\xE7\xF5" "es no mercado!!";
    EXPECT_NE(trace.find(traceHex(padded("Ana", 10) + padded(subject, 32) + "\x8F\x02\x02" + std::string(1, '\0') + "oi")),
              std::string::npos)
        << trace.substr(0, 3000);
}

// Three friends; the first row (Amigo02) chosen and "Excluir" pressed: the
// question names Amigo02. With it open the second row is chosen (it turns
// brown), and "Sim" deletes Amigo02 (C3 with the name), the friend the
// question named. Before, it deleted the row chosen when "Sim" came.
TEST_F(MessengerOnSampleSet, AFriendsDeletionTakesTheFriendTheQuestionNamed) {
    const std::string name = "amigo-excluido";
    const std::string script = "wait:0.5," + friendListStep(3) + ",wait:0.3,tecla:amigos,wait:0.5,click:" +
                               std::to_string(kBookRowX) + ":" + std::to_string(kBookFirstRowY) +
                               ",wait:0.3,click:473:417,wait:0.5,click:" + std::to_string(kBookRowX) + ":" +
                               std::to_string(kBookFirstRowY + 14) + ",wait:0.3,shot:outro,click:48:403,wait:0.5";
    const test::ProgramRun result = run(name, script);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::string trace = traceOf(name);
    EXPECT_EQ(test::countOf(trace, "c10dc3" + traceHex(padded("Amigo02", 10))), 1u) << trace.substr(0, 3000);
    EXPECT_EQ(trace.find("c10dc3" + traceHex(padded("Amigo01", 10))), std::string::npos) << "the row chosen at Sim";

    const test::RunShot other = shot(name, "outro");
    ASSERT_EQ(other.width, 640) << result.out;
    EXPECT_GT(chosenInRow(other, 2), 1000) << "the second row chosen while the question stood open";
    EXPECT_LT(chosenInRow(other, 1), 100);
}

// The lines of a shot's frame as text ("--despejo") that hold a piece.
std::vector<std::string> linesWith(const std::filesystem::path& folder, const std::string& shot,
                                   const std::string& piece) {
    std::vector<std::string> lines = test::dumpLines(folder, shot, "");
    std::erase_if(lines, [&piece](const std::string& line) { return line.find(piece) == std::string::npos; });
    return lines;
}

// A new letter (C6, flag 2) is announced on the bar in either look: once
// its blinking is over, the letter icon stands while the letter is unread;
// in the gothic look on the right wing, over "party" and "lista", at
// 640 x 480 and 1280 x 720; a press on it opens the friend book, as the
// classic friends button does. Before, the gothic bar drew no messenger
// icon at all. While it blinks (twelve frames shown, twelve hidden) the
// shots 0.3 s apart find it both shown and hidden, and it stops blinking
// after its six blinks, whether every frame is built or only the shots'
// and the clicks' frames are. Before, each build counted a frame of the
// blink: where only the shots built the interface, it stood still
// between them and blinked on long after its time.
TEST_F(MessengerOnSampleSet, ANewLetterIsAnnouncedInEitherLook) {
    struct Case {
        const char* name;
        const char* look;
        bool everyFrameBuilt;
        int pressX, pressY;            // the script's click: the window stretched to 640 x 480
        int left, top, right, bottom;  // where the icon must stand, pixels
    };
    const Case cases[] = {
        {"carta-classica", "--interface classica --size 640x480", true, 605, 444, 582, 435, 634, 453},
        {"carta-gotica", "--interface gotica --size 640x480", true, 605, 420, 565, 411, 617, 429},
        {"carta-gotica-larga", "--interface gotica --size 1280x720", true, 614, 420, 1167, 616, 1246, 644},
        {"carta-classica-so-fotos", "--interface classica --size 640x480", false, 605, 444, 582, 435, 634, 453},
    };
    const std::string letter =
        "srv:C150C6000100416E6100000000000000323032362D31322D31380030363A3030000000000000000000000000"
        "00004F692074750000000000000000000000000000000000000000000000000000000200";
    constexpr int kBlinkShots = 8;
    std::string blinkShots;
    for (int n = 0; n < kBlinkShots; ++n) blinkShots += ",wait:0.3,shot:pisca" + std::to_string(n);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string script = "wait:1," + letter + blinkShots + ",wait:14,shot:carta,click:" +
                                   std::to_string(c.pressX) + ":" + std::to_string(c.pressY) + ",wait:0.5,shot:livro";
        const test::ProgramRun result =
            runOnSampleSet(c.name, std::string(c.look) + (c.everyFrameBuilt ? " --montar-sempre" : "") +
                                       " --duration 60 --demo-monsters 0 --despejo",
                           script);
        ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
        const std::filesystem::path folder = runFolder(c.name);
        int shown = 0;
        for (int n = 0; n < kBlinkShots; ++n) {
            const std::string shot = "pisca" + std::to_string(n);
            shown += linesWith(folder, shot, "quad tex:Interface/win_letter.jpg ").empty() ? 0 : 1;
        }
        EXPECT_GT(shown, 0) << "the blink shows the letter";
        EXPECT_LT(shown, kBlinkShots) << "the blink hides the letter";
        const std::vector<std::string> icons = linesWith(folder, "carta", "quad tex:Interface/win_letter.jpg ");
        ASSERT_EQ(icons.size(), 1u) << result.out;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        ASSERT_EQ(std::sscanf(icons[0].c_str(), "quad %*s %d %d %d %d", &x0, &y0, &x1, &y1), 4) << icons[0];
        EXPECT_GE(x0, c.left) << icons[0];
        EXPECT_GE(y0, c.top) << icons[0];
        EXPECT_LE(x1, c.right) << icons[0];
        EXPECT_LE(y1, c.bottom) << icons[0];
        EXPECT_TRUE(linesWith(folder, "carta", "win_titlebar").empty());
        EXPECT_FALSE(linesWith(folder, "livro", "win_titlebar").empty()) << "the press opens the friend book";
    }
}

// A letter opened on a castle map (18), where the friend book cannot be,
// is put away when the hero leaves that map, by a gate's warp (1C) or by
// dying and coming back to life in town (F3 04): back in town no messenger
// window is drawn. Before, the letter stood over the town after the
// respawn.
TEST_F(MessengerOnSampleSet, LeavingACastleMapPutsTheWindowsAwayHoweverTheHeroLeaves) {
    struct Case {
        const char* name;
        std::string back;
    };
    const Case cases[] = {
        {"castelo-portal", "C1081C0100808002"},
        {"castelo-renasce", "C120F3048C8600020001000100010000" + std::string(32, '0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string script = "wait:1,srv:C1081C0112808002,wait:1," + letterStep(1) + "," +
                                   letterContentStep(1, "Oi.") + ",wait:0.5,shot:castelo,srv:" +
                                   c.back + ",wait:1,shot:voltou";
        const test::ProgramRun result = runOnSampleSet(
            c.name, "--interface classica --size 640x480 --duration 60 --demo-monsters 0 --despejo", script);
        ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
        const std::filesystem::path folder = runFolder(c.name);
        EXPECT_FALSE(linesWith(folder, "castelo", "win_titlebar").empty()) << result.out;
        EXPECT_TRUE(linesWith(folder, "voltou", "win_titlebar").empty());
    }
}

// The widths of the glyphs a shot's frame draws in that colour with their
// top left inside the rectangle, in drawing order ("--despejo" lines
// "quad font X0 Y0 X1 Y1 COLOUR").
std::vector<int> glyphWidthsIn(const std::filesystem::path& folder, const std::string& shot, const char* colour,
                               int left, int top, int right, int bottom) {
    std::vector<int> widths;
    for (const std::string& line : linesWith(folder, shot, "quad font ")) {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        char drawn[16] = {};
        if (std::sscanf(line.c_str(), "quad font %d %d %d %d %15s", &x0, &y0, &x1, &y1, drawn) != 5) continue;
        if (std::string(drawn) == colour && x0 >= left && x0 < right && y0 >= top && y0 < bottom)
            widths.push_back(x1 - x0);
    }
    return widths;
}

// A friend "João" as the server sends his name (Windows-1252): the book's
// first row spells it as the friendship question about him does, four
// letters of the same widths, and "Sim" answers him (C2) by the name as it
// came. Before, the row drew the raw bytes, which the font read as three
// letters ("Joï").
TEST_F(MessengerOnSampleSet, AnAccentedFriendsNameReadsInTheBookAsInTheQuestion) {
    const std::string name = "amigo-acentuado";
    const std::string joao = padded("Jo\xE3o", 10);
    const std::string script = "wait:1," + srvStep(std::string("\xC0\x00\x00\x14\x01", 5) + joao + std::string(1, '\0')) +
                               ",wait:0.3,tecla:amigos,wait:0.5,shot:livro," + srvStep("\xC2" + joao) +
                               ",wait:0.5,shot:pedido,click:48:403,wait:0.5";
    const test::ProgramRun result =
        runOnSampleSet(name, "--interface classica --size 640x480 --duration 60 --despejo", script);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::filesystem::path folder = runFolder(name);
    // The book at (390, 262): its first row's text at (400, 302), in the
    // label colour of an online friend. The question at (0, 332): its
    // message's first line at (10, 361), white.
    const std::vector<int> row = glyphWidthsIn(folder, "livro", "FFD7E6EB", 396, 300, 634, 316);
    const std::vector<int> question = glyphWidthsIn(folder, "pedido", "FFFFFFFF", 5, 358, 150, 374);
    ASSERT_GE(question.size(), 4u) << result.out;
    EXPECT_EQ(row, std::vector<int>(question.begin(), question.begin() + 4));
    const std::string trace = traceOf(name);
    EXPECT_NE(trace.find("c10ec201" + traceHex(joao)), std::string::npos) << trace.substr(0, 3000);
}

// A letter from Ana listed (C6, read) with a subject of 31 letters, four
// of them accented, in its field's 32 bytes: the book's letter page shows
// the sender and the whole subject, 3 + 27 glyphs (blanks draw none).
// Before, the subject was cut at 32 UTF-8 bytes and showed as "Promoção de
// poções no mercad", 24 glyphs.
TEST_F(MessengerOnSampleSet, AnAccentedSubjectReceivedShowsWhole) {
    const std::string name = "assunto-recebido";
    const std::string letter = srvStep(std::string("\xC6\x00\x01\x00", 4) + padded("Ana", 10) + padded("01/02", 10) +
                                       std::string(1, '\0') + padded("10:00", 8) + std::string(11, '\0') +
                                       padded("Promo\xE7\xE3o de po\xE7\xF5" "es no mercado!!", 32) + "\x01");
    const std::string script = "wait:0.5," + friendListStep(0) + "," + letter + ",wait:0.3,tecla:amigos,wait:0.5,click:" +
                               std::to_string(kLettersTabX) + ":" + std::to_string(kLettersTabY) + ",wait:0.3,shot:cartas";
    const test::ProgramRun result =
        runOnSampleSet(name, "--interface classica --size 640x480 --duration 60 --despejo", script);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(glyphWidthsIn(runFolder(name), "cartas", "FFD7E6EB", 396, 300, 640, 316).size(), 30u) << result.out;
}

}  // namespace
}  // namespace ovira
