// The screens before the world on the real session: the coded message box
// and its queue, the server list's groups, names and load bars, the classic
// login box's slide, and the account-entry screens against the scripted
// connect and game servers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/ui_rig.h"
#include "support/scripted_server.h"
#include "ui/pre_game.h"
#include "ui/ui.h"

namespace {

using ovira::ConnState;
using ovira::client::Ui;
using ovira::client::UiKey;
using ovira::gfx::DrawList;
using ovira::gfx::Quad;
using ovira::test::fromHex;
using ovira::test::ServerRole;
using ovira::test::UiFont;
using ovira::test::UiRig;

constexpr uint16_t kCsPort = 44405;
constexpr uint16_t kGsPort = 55901;

std::vector<Quad> quadsWithKey(const DrawList& list, const std::string& key) {
    std::vector<Quad> out;
    for (const Quad& q : list.quads()) {
        if (list.textureKeys()[static_cast<size_t>(q.texture)] == key) out.push_back(q);
    }
    return out;
}

// ---- the coded message box

TEST(TitleBox, QueuesOneCodeAndALaterOneReplacesIt) {
    UiRig rig;
    rig.ui.showMessageCode(21);
    rig.ui.showMessageCode(22);
    rig.ui.showMessageCode(23);
    EXPECT_EQ(rig.ui.preGame.messageCode, 21);
    EXPECT_EQ(rig.ui.preGame.queuedMessageCode, 23);
    rig.ui.keyPress(UiKey::Enter);
    EXPECT_EQ(rig.ui.preGame.messageCode, 23);
    EXPECT_EQ(rig.ui.preGame.queuedMessageCode, 0);
    rig.ui.keyPress(UiKey::Escape);
    EXPECT_EQ(rig.ui.preGame.messageCode, 0);
}

TEST(TitleBox, LinesByCode) {
    UiRig rig;
    rig.game.texts.resize(500);
    rig.game.texts[397] = " ser\xC3\xA1 apagado.";
    rig.game.texts[410] = "Conta bloqueada.";
    struct Case {
        int code, argument;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {0x99, 0, {"(99)"}},
        {7, 0, {"(07)"}},
        {29, 0, {"Conta bloqueada."}},  // 29 + 381
        {113, 0, {"Lia ser\xC3\xA1 apagado.", ""}},
        {146, 0, {""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ovira::client::titleBoxLines(rig.game, c.code, c.argument, "Lia"), c.lines) << c.code;
    }
    EXPECT_EQ(ovira::client::titleBoxContent(58, 0).textIds, std::vector<int>{438});
    EXPECT_EQ(ovira::client::titleBoxContent(58, 3).textIds, std::vector<int>{439});
    EXPECT_EQ(ovira::client::titleBoxContent(58, 4).textIds, std::vector<int>{401});
    EXPECT_EQ(ovira::client::loginResultMessage(1), 0);
    EXPECT_EQ(ovira::client::loginResultMessage(209), 35);
    EXPECT_EQ(ovira::client::loginResultMessage(7), 27);
}

TEST(TitleBox, AnUnknownCodeClosesWithOkAndSwallowsClicksUnderIt) {
    UiRig rig;
    int chosen = 0;
    rig.ui.serverChosenHook = [&](int code) { chosen = code; };
    rig.atState(ConnState::CsList);
    rig.ui.preGame.accountScreensOn = false;
    rig.session.serverList = {{87, 10}};
    rig.ui.preGame.selectedGroup = 4;
    rig.ui.showMessageCode(0x7E);
    rig.frame();
    // The server row lies under the box's screen-wide region.
    rig.press(400, 230);
    EXPECT_EQ(chosen, 0);
    EXPECT_EQ(rig.ui.preGame.messageCode, 0x7E);
    // OK at (284, 98, 70, 21).
    rig.press(300, 105);
    EXPECT_EQ(rig.ui.preGame.messageCode, 0);
}

TEST(TitleBox, DeletionConfirmationSendsTheTypedCode) {
    UiRig rig;
    ASSERT_TRUE(rig.session.connectGameServer("gs", kGsPort));
    rig.steps(1);
    rig.atState(ConnState::CharList);
    rig.ui.preGame.deleteCandidateName = "Mago";
    rig.ui.showMessageCode(113);
    rig.ui.textInput("1234567");
    rig.ui.keyPress(UiKey::Enter);
    rig.steps(1);
    const auto frames = rig.framesWithHead(0xF3);
    ASSERT_FALSE(frames.empty());
    const std::vector<uint8_t>& f = frames.back();
    ASSERT_GE(f.size(), 24u);
    EXPECT_EQ(f[3], 0x02);
    EXPECT_EQ(std::string(f.begin() + 4, f.begin() + 8), "Mago");
    EXPECT_EQ(std::string(f.begin() + 14, f.begin() + 21), "1234567");
    EXPECT_EQ(rig.session.pendingDeleteName, "Mago");
    EXPECT_TRUE(rig.ui.preGame.messageInput.empty());
    EXPECT_EQ(rig.ui.preGame.messageCode, 0);
}

// The deletion question is about a character of the list on screen: when
// the list is left (here the connection is lost under it) the question and
// its typed code go, and Enter sends no deletion through whatever session
// comes next.
TEST(TitleBox, TheDeletionQuestionEndsWithTheCharacterList) {
    UiRig rig;
    ASSERT_TRUE(rig.session.connectGameServer("gs", kGsPort));
    rig.steps(1);
    rig.atState(ConnState::CharList);
    rig.frame();
    rig.ui.preGame.deleteCandidateName = "Mago";
    rig.ui.showMessageCode(113);
    rig.ui.textInput("1234567");
    rig.atState(ConnState::Closed);
    rig.frame();
    EXPECT_EQ(rig.ui.preGame.messageCode, 0);
    EXPECT_TRUE(rig.ui.preGame.messageInput.empty());
    rig.atState(ConnState::CharList);
    rig.ui.keyPress(UiKey::Enter);
    rig.steps(1);
    for (const auto& f : rig.framesWithHead(0xF3)) EXPECT_FALSE(f.size() > 3 && f[3] == 0x02);
    EXPECT_TRUE(rig.session.pendingDeleteName.empty());
}

TEST(TitleBox, QuitCodesEndTheProgramOnOk) {
    UiRig rig;
    int quits = 0;
    rig.ui.quitHook = [&] { ++quits; };
    rig.ui.showMessageCode(112);
    rig.ui.keyPress(UiKey::Escape);  // Cancel does not quit
    rig.ui.showMessageCode(112);
    rig.ui.keyPress(UiKey::Enter);
    EXPECT_EQ(quits, 1);
}

TEST(TitleBox, AVersionMismatchOnTheHelloShowsCode111) {
    UiRig rig;
    rig.session.config.identity.version = "10443";
    ASSERT_TRUE(rig.session.connectGameServer("gs", kGsPort));
    rig.steps(1);
    ASSERT_EQ(rig.session.state, ConnState::GsHello);
    rig.frame();
    EXPECT_EQ(rig.ui.preGame.messageCode, 111);
}

// The connect server hands the client to a game server whose connect is
// refused: the connection fails inside the poll that read the address, so
// no frame ever sees gs-connecting. With the classic screens the coded box
// 112 says so (the entry screens show their own text instead).
TEST(TitleBox, AGameServerThatCannotBeReachedShowsCode112) {
    for (const bool entryScreens : {false, true}) {
        SCOPED_TRACE(entryScreens);
        UiRig rig;
        rig.ui.preGame.accountScreensOn = entryScreens;
        rig.server.addEndpoint("cs", kCsPort, ServerRole::ConnectServer);
        ASSERT_TRUE(rig.session.connect("cs", kCsPort));
        rig.steps(1);
        rig.frame();
        rig.server.refuseConnects = "conex\xC3\xA3o recusada";
        rig.server.last().sendPlain(ovira::test::serverAddressFrame("gs", kGsPort));
        rig.steps(1);
        ASSERT_EQ(rig.session.state, ConnState::Failed);
        rig.frame();
        EXPECT_EQ(rig.ui.preGame.messageCode, entryScreens ? 0 : 112);
    }
}

// The failure screen is laid out on the 640 x 480 design as the other
// screens before the world are: on a bigger window its line and its
// "Servidores" button grow and move with it, and a press on the button's
// middle goes back to the servers.
TEST(FailureScreen, ItsLineAndButtonScaleWithTheWindow) {
    struct Size {
        int width, height;
    };
    for (const Size size : {Size{640, 480}, Size{1280, 960}, Size{1600, 900}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        UiRig rig(UiFont::Default);
        rig.width = size.width;
        rig.height = size.height;
        rig.ui.preGame.accountScreensOn = false;
        int backs = 0;
        rig.ui.backToServersHook = [&] { ++backs; };
        rig.atState(ConnState::Failed);
        rig.frame();
        const float sx = rig.ui.scaleX(), sy = rig.ui.scaleY();
        const float left = 240.0f * sx + std::round(rig.ui.extraWidth() / 2.0f);
        const auto buttons = quadsWithKey(rig.list, "tex:Interface/text_button.jpg");
        ASSERT_EQ(buttons.size(), 1u);
        EXPECT_NEAR(buttons[0].x0, left, 1.0f);
        EXPECT_NEAR(buttons[0].y0, 240.0f * sy, 1.0f);
        EXPECT_NEAR(buttons[0].x1 - buttons[0].x0, 160.0f * sx, 1.0f);
        EXPECT_NEAR(buttons[0].y1 - buttons[0].y0, 26.0f * sy, 1.0f);
        // The line's letters, above the button, start at its row.
        float top = 1.0e9f;
        for (const Quad& q : quadsWithKey(rig.list, "font")) {
            if (q.y0 < 240.0f * sy) top = std::min(top, q.y0);
        }
        ASSERT_LT(top, 240.0f * sy) << "the failure line";
        EXPECT_GE(top, 200.0f * sy - 1.0f);
        EXPECT_LT(top, 200.0f * sy + 14.0f * sy);
        EXPECT_TRUE(rig.press(static_cast<int>(left + 80.0f * sx), static_cast<int>(253.0f * sy)));
        EXPECT_EQ(backs, 1);
    }
}

// ---- the server list

TEST(ServerList, GroupsInTheirOrderWithHiddenOnesLeftOut) {
    UiRig rig;
    rig.ui.preGame.accountScreensOn = false;
    rig.atState(ConnState::CsList);
    // Group 12 (240), group 24 (480), group 25 (500), group 0, group 4.
    rig.session.serverList = {{241, 0}, {480, 0}, {500, 0}, {1, 0}, {87, 10}};
    rig.frame();
    const auto boxes = quadsWithKey(rig.list, "tex:Logo/0Box.jpg");
    ASSERT_EQ(boxes.size(), 3u);  // groups 4, 0 and 12, top to bottom
    EXPECT_FLOAT_EQ(boxes[0].y0, 220.0f);
    EXPECT_FLOAT_EQ(boxes[2].y0, 252.0f);
    // Pressing the last button selects group 12.
    rig.press(300, 255);
    EXPECT_EQ(rig.ui.preGame.selectedGroup, 12);
    rig.press(300, 222);
    EXPECT_EQ(rig.ui.preGame.selectedGroup, 4);
}

TEST(ServerList, NamesLoadBarsAndTheChoice) {
    UiRig rig;
    rig.ui.preGame.accountScreensOn = false;
    rig.atState(ConnState::CsList);
    EXPECT_EQ(ovira::client::serverDisplayName(rig.game, 87, ovira::client::groupDisplayName(rig.game, 4)),
              "Servidor 5-8");
    EXPECT_EQ(ovira::client::groupDisplayName(rig.game, 12), "Teste");
    rig.session.serverNames.servers[81] = {"Aurora", ""};
    EXPECT_EQ(ovira::client::serverDisplayName(rig.game, 81, "x"), "Aurora");

    rig.session.serverList = {{87, 0x80 + 50}, {88, 120}};
    rig.ui.preGame.selectedGroup = 4;
    std::vector<int> chosen;
    rig.ui.serverChosenHook = [&](int code) { chosen.push_back(code); };
    rig.frame();
    const auto segments = quadsWithKey(rig.list, "tex:Interface/level01.jpg");
    ASSERT_EQ(segments.size(), 40u);
    const uint32_t dim = 0xFF141414u;  // 0.1 x 0.8, unlit
    int lit87 = 0, lit88 = 0;
    for (size_t i = 0; i < 20; ++i) lit87 += segments[i].colour != dim;
    for (size_t i = 20; i < 40; ++i) lit88 += segments[i].colour != dim;
    EXPECT_EQ(lit87, 10);
    EXPECT_EQ(lit88, 20);
    // Two rows centred on 228: the first at 208; the flagged row is orange-brown.
    const auto rows = quadsWithKey(rig.list, "tex:Logo/0Box.jpg");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_FLOAT_EQ(rows[1].y0, 208.0f);
    EXPECT_EQ(rows[1].colour, 0xFF668ECCu);  // 0.8, 0.56, 0.4
    EXPECT_EQ(rows[2].colour, 0xFF5151CCu);  // full: 0.8, 0.32, 0.32
    rig.press(400, 210);
    EXPECT_EQ(chosen, std::vector<int>{87});
    EXPECT_EQ(rig.game.currentServerName, "Servidor 5-8");
}

// A server row (365..499 x its 20 units) lights under the pointer on its
// own pixels, each edge from both sides; the next row starts where it ends.
TEST(ServerList, ARowLightsUnderThePointerOnItsOwnPixels) {
    struct Case {
        int x, y;
        int lit;  // 1 or 2 the row lit, 0 none
    };
    const Case cases[] = {
        {365, 210, 1}, {364, 210, 0}, {498, 210, 1}, {499, 210, 0}, {400, 208, 1}, {400, 207, 0},
        {400, 227, 1}, {400, 228, 2}, {400, 247, 2}, {400, 248, 0},
    };
    for (const Case& c : cases) {
        UiRig rig;
        rig.ui.preGame.accountScreensOn = false;
        rig.atState(ConnState::CsList);
        rig.session.serverList = {{87, 10}, {88, 10}};
        rig.ui.preGame.selectedGroup = 4;
        rig.frame(c.x, c.y);
        const auto rows = quadsWithKey(rig.list, "tex:Logo/0Box.jpg");
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_FLOAT_EQ(rows[1].y0, 208.0f);
        for (int row = 1; row <= 2; ++row) {
            EXPECT_EQ(rows[static_cast<size_t>(row)].colour, row == c.lit ? 0xFFFFFFFFu : 0xFFCCCCCCu)
                << c.x << "," << c.y << " row " << row;
        }
    }
}

TEST(ServerList, RowsStartAboveTheScreenForLongGroups) {
    UiRig rig;
    rig.ui.preGame.accountScreensOn = false;
    rig.atState(ConnState::CsList);
    rig.ui.preGame.selectedGroup = 1;
    for (const int n : {5, 30}) {
        rig.session.serverList.clear();
        for (int i = 0; i < n; ++i) rig.session.serverList.push_back({static_cast<uint16_t>(20 + i % 20), 0});
        rig.frame();
        const auto rows = quadsWithKey(rig.list, "tex:Logo/0Box.jpg");
        ASSERT_GE(rows.size(), 2u);
        EXPECT_FLOAT_EQ(rows[1].y0, n == 5 ? 178.0f : -120.0f);
    }
}

// ---- the classic login box

// The box slides up and comes to rest with its 216 units inside the screen:
// its bottom at 474, above the bottom edge of any window size.
TEST(ClassicLogin, SlidesUpAndRestsInsideTheScreen) {
    UiRig rig;
    rig.ui.preGame.accountScreensOn = false;
    rig.atState(ConnState::GsHello);
    rig.frame();
    std::vector<int> seen;
    for (int i = 0; i < 16; ++i) {
        rig.steps(1);
        rig.frame();
        seen.push_back(static_cast<int>(rig.ui.preGame.loginBoxY));
    }
    const std::vector<int> expected = {406, 356, 323, 301, 286, 276, 270, 266,
                                       263, 261, 260, 259, 258, 258, 258, 258};
    EXPECT_LE(seen.back() + 216, 480 - 6);
    EXPECT_EQ(seen, expected);
    rig.atState(ConnState::CsList);
    rig.frame();
    EXPECT_FLOAT_EQ(rig.ui.preGame.loginBoxY, 480.0f);
}

TEST(ClassicLogin, OkOnlyWhileTheHelloWaits) {
    UiRig rig;
    rig.ui.preGame.accountScreensOn = false;
    int logins = 0, backs = 0;
    rig.ui.gameLoginHook = [&] { ++logins; };
    rig.ui.backToServersHook = [&] { ++backs; };
    rig.session.connectionLife.hello.version = rig.session.config.identity.version;
    rig.atState(ConnState::GsHello);
    rig.ui.preGame.loginBoxY = 266;
    rig.press(330, 266 + 100);
    rig.atState(ConnState::LoginSent);
    rig.press(330, 266 + 100);
    rig.press(300, 266 + 185);
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(backs, 1);
    // Typed text: 21 bytes are dropped whole, 20 are taken.
    rig.ui.preGame.loginFocus = 0;
    rig.ui.textInput(std::string(21, 'a'));
    EXPECT_TRUE(rig.ui.preGame.loginAccount.empty());
    rig.ui.textInput(std::string(20, 'a'));
    EXPECT_EQ(rig.ui.preGame.loginAccount.size(), 20u);
}

// ---- the account-entry screens

struct EntryRig : UiRig {
    int accepted = 0, gameLogins = 0, backs = 0;
    std::vector<uint8_t> accountAnswer;  // empty: the connect server stays silent

    EntryRig() {
        ui.preGame.accountScreensOn = true;
        server.addEndpoint("cs", kCsPort, ServerRole::ConnectServer);
        server.on(ServerRole::ConnectServer, 0xF4, 0x30, [this](ovira::test::ServerConnection& c, const auto&) {
            if (!accountAnswer.empty()) c.sendPlain(accountAnswer);
        });
        ui.accountLoginHook = [this] {
            session.checkAccount(ui.preGame.loginAccount, ui.preGame.loginPassword);
        };
        ui.accountAcceptedHook = [this] { ++accepted; };
        ui.gameLoginHook = [this] {
            ++gameLogins;
            session.state = ConnState::LoginSent;
        };
        ui.backToServersHook = [this] { ++backs; };
        EXPECT_TRUE(session.connect("cs", kCsPort));
        steps(1);
        frame();
    }

    void typeLogin() {
        ui.textInput("heroi77");
        ui.keyPress(UiKey::Enter);
        ui.textInput("s3nh4x");
        ui.keyPress(UiKey::Enter);
    }
};

TEST(EntryScreens, AnAcceptedCheckMovesToTheServerListOnce) {
    EntryRig rig;
    rig.accountAnswer = fromHex("C1 07 F4 30 01 01 00");
    EXPECT_TRUE(rig.ui.entryScreenActive());
    rig.typeLogin();
    EXPECT_TRUE(rig.ui.entry.busy);
    EXPECT_EQ(rig.ui.entry.status, "Conferindo...");
    rig.steps(1);
    rig.frame();
    rig.frame();
    EXPECT_EQ(rig.ui.entry.mode, 2);
    EXPECT_EQ(rig.accepted, 1);
    EXPECT_FALSE(rig.ui.entry.busy);
}

TEST(EntryScreens, NoAnswerWithinTwelveSeconds) {
    EntryRig rig;
    rig.typeLogin();
    rig.steps(295);
    rig.frame();
    EXPECT_TRUE(rig.ui.entry.busy);
    rig.steps(10);
    rig.frame();
    EXPECT_FALSE(rig.ui.entry.busy);
    EXPECT_EQ(rig.ui.entry.status, "O servidor n\xC3\xA3o respondeu. Tente de novo.");
    EXPECT_TRUE(rig.ui.entry.statusError);
}

// A refusal is seen whether a poll saw login-sent before it came or the
// answer came back before the next poll (a near server answers within a
// frame).
TEST(EntryScreens, RefusedGameLoginsGoBackByCode) {
    struct Case {
        int code;
        bool pollBetween;  // a frame between the login and its answer
    };
    for (const Case c : {Case{2, true}, Case{4, true}, Case{2, false}, Case{4, false}}) {
        SCOPED_TRACE(c.pollBetween ? "a poll between" : "answered at once");
        const int code = c.code;
        EntryRig rig;
        rig.ui.preGame.loginAccount = "heroi77";
        rig.ui.preGame.loginPassword = "s3nh4x";
        rig.ui.entry.mode = 2;
        ASSERT_TRUE(rig.session.connectGameServer("gs", kGsPort));
        rig.steps(1);
        ASSERT_EQ(rig.session.state, ConnState::GsHello);
        rig.frame();
        EXPECT_EQ(rig.gameLogins, 1);
        EXPECT_EQ(rig.ui.entry.mode, 3);
        if (c.pollBetween) rig.frame();  // the poll sees login-sent
        rig.serverSends(ovira::test::loginResultFrame(static_cast<uint8_t>(code)));
        rig.steps(1);
        ASSERT_EQ(rig.session.state, ConnState::GsHello);
        rig.frame();
        EXPECT_EQ(rig.backs, 1) << code;
        EXPECT_TRUE(rig.ui.entry.statusError);
        if (code == 2) {
            EXPECT_EQ(rig.ui.entry.mode, 0);
            EXPECT_TRUE(rig.ui.preGame.loginPassword.empty());
            EXPECT_EQ(rig.ui.entry.focus, 1);
        } else {
            EXPECT_EQ(rig.ui.entry.mode, 2);
            EXPECT_EQ(rig.ui.preGame.loginPassword, "s3nh4x");
        }
    }
}

// The server chosen, the connect server hands the client to a game server
// whose connect is refused: the connection fails inside the poll that read
// the address, and the screens go back to the server list (once) with the
// text that says why. A later game server that takes the hero ends that
// line: going back to the list from the game shows it no more.
TEST(EntryScreens, AGameServerThatCannotBeReachedGoesBackToTheServerList) {
    EntryRig rig;
    rig.accountAnswer = fromHex("C1 07 F4 30 01 01 00");
    rig.typeLogin();
    rig.steps(1);
    rig.frame();
    ASSERT_EQ(rig.ui.entry.mode, 2);
    rig.server.refuseConnects = "conex\xC3\xA3o recusada";
    rig.server.last().sendPlain(ovira::test::serverAddressFrame("gs", kGsPort));
    rig.steps(1);
    ASSERT_EQ(rig.session.state, ConnState::Failed);
    rig.frame();
    rig.frame();
    EXPECT_EQ(rig.backs, 1);
    EXPECT_EQ(rig.ui.entry.mode, 2);
    EXPECT_EQ(rig.ui.entry.status, "N\xC3\xA3o foi poss\xC3\xADvel conectar ao servidor do jogo.");
    EXPECT_TRUE(rig.ui.entry.statusError);

    rig.server.refuseConnects.reset();
    ASSERT_TRUE(rig.session.connectGameServer("gs", kGsPort));
    rig.steps(1);
    ASSERT_EQ(rig.session.state, ConnState::GsHello);
    rig.frame();
    EXPECT_EQ(rig.gameLogins, 1);
    EXPECT_EQ(rig.ui.entry.mode, 3);
    rig.atState(ConnState::CsConnected);
    rig.frame();
    EXPECT_EQ(rig.ui.entry.mode, 2);
    EXPECT_EQ(rig.ui.entry.status, "");
}

// A game server that took the login and then went away, at the character
// list or before it (it closes, or sends a frame the decoder refuses): the
// screens stop saying the hero is entering and show the failure screen, whose
// "Servidores" button goes back to the list; the connect server's answer
// then brings the account line back.
TEST(EntryScreens, AGameServerLostAfterTheLoginShowsTheFailureScreen) {
    struct Case {
        const char* name;
        bool characterList;  // the list came before the end
        bool refusedFrame;   // the end: a frame the decoder refuses, else a close
    };
    for (const Case c : {Case{"logged in, closed", false, false}, Case{"character list, closed", true, false},
                         Case{"character list, refused frame", true, true}}) {
        SCOPED_TRACE(c.name);
        EntryRig rig;
        rig.ui.preGame.loginAccount = "heroi77";
        rig.ui.preGame.loginPassword = "s3nh4x";
        rig.ui.entry.mode = 2;
        ASSERT_TRUE(rig.session.connectGameServer("gs", kGsPort));
        rig.steps(1);
        rig.frame();
        ASSERT_EQ(rig.ui.entry.mode, 3);
        rig.serverSends(ovira::test::loginResultFrame(1));
        if (c.characterList) rig.serverSends(ovira::test::characterListFrame({{0, "Lunara", 7}}));
        rig.steps(1);
        rig.frame();
        ASSERT_EQ(rig.session.state, c.characterList ? ConnState::CharList : ConnState::LoggedIn);
        if (c.refusedFrame) {
            rig.server.last().sendRaw(fromHex("C2 00 00"));
        } else {
            rig.server.last().close();
        }
        rig.steps(1);
        ASSERT_TRUE(rig.session.state == ConnState::Closed || rig.session.state == ConnState::Failed);
        rig.frame();
        rig.frame();
        const auto buttons = quadsWithKey(rig.list, "tex:Interface/text_button.jpg");
        ASSERT_EQ(buttons.size(), 1u) << "the failure screen's button";
        EXPECT_EQ(rig.backs, 0);
        EXPECT_TRUE(rig.press(static_cast<int>((buttons[0].x0 + buttons[0].x1) / 2),
                              static_cast<int>((buttons[0].y0 + buttons[0].y1) / 2)));
        EXPECT_EQ(rig.backs, 1);
        rig.atState(ConnState::CsConnected);
        rig.frame();
        EXPECT_EQ(rig.ui.entry.mode, 2);
        EXPECT_FALSE(rig.ui.entry.gameLoginSent);
    }
}

// The login form's buttons, under the box's top: "Cadastrar" opens the
// registration form, "Sair" asks the shell to quit, and the pointer over a
// button lights it.
TEST(EntryScreens, TheLoginFormsButtonsAct) {
    {
        EntryRig rig;
        const int top = static_cast<int>(rig.ui.preGame.loginBoxY);
        rig.frame(195 + 128 + 10, top + 95 + 5);
        const auto lit = quadsWithKey(rig.list, "tex:Logo/0On_Botton.jpg");
        ASSERT_EQ(lit.size(), 1u);
        EXPECT_FLOAT_EQ(lit[0].x0, 195.0f + 128.0f);
        EXPECT_FLOAT_EQ(lit[0].y0, static_cast<float>(top) + 95.0f);
        EXPECT_TRUE(rig.press(195 + 52 + 35, top + 95 + 9));
        EXPECT_EQ(rig.ui.entry.mode, 1);
    }
    EntryRig rig;
    int quits = 0;
    rig.ui.entryQuitHook = [&] { ++quits; };
    const int top = static_cast<int>(rig.ui.preGame.loginBoxY);
    EXPECT_TRUE(rig.press(195 + 90 + 35, top + 180 + 10));
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(rig.ui.entry.mode, 0);
}

TEST(EntryScreens, FieldsFilterAndLimitTypedBytes) {
    EntryRig rig;
    rig.ui.textInput("ab\xC3\xA7" "c d");
    EXPECT_EQ(rig.ui.preGame.loginAccount, "abcd");
    rig.ui.keyPress(UiKey::Tab);
    rig.ui.textInput("senha'123456789");
    EXPECT_EQ(rig.ui.preGame.loginPassword, "senha12345");
    // Escape in the login form is left to the classic handling.
    EXPECT_FALSE(rig.ui.entradaTecla(UiKey::Escape));
    rig.ui.entry.mode = 1;
    rig.ui.entry.focus = 1;
    rig.ui.textInput(std::string(60, 'e'));
    EXPECT_EQ(rig.ui.entry.email.size(), 50u);
    EXPECT_TRUE(rig.ui.entradaTecla(UiKey::Escape));
    EXPECT_EQ(rig.ui.entry.mode, 0);
    EXPECT_EQ(rig.ui.entry.focus, 1);
}

}  // namespace
