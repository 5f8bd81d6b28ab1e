// The messenger as a player uses it, played on the demo's sample content
// headless, with hand-made server frames for the friend list, the letters
// and the chat rooms the demo server does not keep: a letter typed through
// the window system's keys sets off no window or potion key; twenty friends
// and twenty letters are all reached through the wheel and the book's
// second title button; F5 shows the chat-room strip, which a press picks
// a room from; Enter adds a friend picked in the world.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>

#include "sample_set.h"

namespace ovira {
namespace {

using test::padded;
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

// The friend list (C0): no letter waiting, a mail box of twenty, the
// friends "Amigo00" ... online on server 0. The list shows them from the
// last name down.
std::string friendListStep(int count) {
    std::string body = std::string("\xC0\x00\x00", 3) + static_cast<char>(20) + static_cast<char>(count);
    for (int i = 0; i < count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "Amigo%02d", i);
        body += padded(name, 10) + std::string(1, '\0');
    }
    return srvStep(body);
}

// A listed letter (C6) numbered n, dated so that the list keeps the
// numbers' order.
std::string letterStep(int n) {
    char date[16];
    std::snprintf(date, sizeof date, "01/%02d", n);
    const std::string body = std::string("\xC6\x00", 2) + static_cast<char>(n) + std::string(1, '\0') +
                             padded("Rem" + std::to_string(n), 10) + padded(date, 10) + std::string(1, '\0') +
                             padded("10:00", 8) + std::string(11, '\0') + padded("Assunto" + std::to_string(n), 32) +
                             "\x01";
    return srvStep(body);
}

// The game server grants a room (CA) with that friend on a chat server
// that refuses the connection at once: the room window opens all the same.
std::string roomStep(const std::string& friendName, int room) {
    const std::string body = "\xCA" + padded("127.0.0.2", 15) + static_cast<char>(room) + std::string(1, '\0') +
                             std::string("\x01\x00\x00\x00", 4) + std::string(1, '\0') + padded(friendName, 10) +
                             "\x01";
    return srvStep(body);
}

// The strip's lit row, in the messenger's bright gold, and its other rows,
// grey (as the shots show them).
bool lit(int r, int g, int b) { return r > 170 && g > 140 && b < 110 && r - b > 90; }
bool dim(int r, int g, int b) { return r > 95 && r < 145 && std::abs(r - g) < 8 && std::abs(r - b) < 8; }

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

}  // namespace
}  // namespace ovira
