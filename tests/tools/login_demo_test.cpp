// The way in on the sample set: the unattended login that names no
// character plays the one it picks, under that character's name and level;
// a password typed by the screen script into the classic login box lands
// in the password field and never in the log; a game server that refuses
// the connection leads back to the server list, which says why, and one
// that refuses the game login at once back to the login form.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "sample_set.h"
#include "support/program_run.h"
#include "support/scripted_server.h"
#include "support/temp_dir.h"
#include "support/test_keys.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

class LoginOnSampleSet : public test::SampleSetSuite {};

// The operator's unattended run: a connect server, an account and a
// password, no "--char". The demo's connect server leads to its one
// character, DemoKnight of level 100, whom the login takes as the list's
// first. His chat line goes out under his name, the bubble and the chat
// window show it, and the HUD fills its experience bar for his level (a
// hero without a name has no level, and no bar).
TEST_F(LoginOnSampleSet, TheUnattendedLoginPlaysTheCharacterItPicks) {
    const test::ProgramRun run = runOnSampleSet(
        "login-sem-personagem",
        "--demo-cs --cs 127.0.0.1:44405 --account heroi77 --password s3nh4x --size 640x480 --duration 60",
        "wait:1,chat:oi,open:hud-prova,wait:0.5,shot:heroi");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("\"ok\":false"), std::string::npos) << run.out;
    const std::string traced = test::readFile(runFolder("login-sem-personagem") / "rastro.json");
    EXPECT_NE(traced.find("c11000" + test::traceHex(test::padded("DemoKnight", 10) + "oi")), std::string::npos)
        << "the chat line under the hero's name";

    const test::RunShot shot = test::runShot(runFolder("login-sem-personagem"), "heroi");
    ASSERT_EQ(shot.width, 640) << run.out;
    // The bar's light blue fill (about 100, 180, 240) over its dark blue
    // trough (about 35, 45, 100), left of its middle.
    const auto barFill = [](int, int g, int b) { return g > 140 && b > 200; };
    EXPECT_GT(test::pixelsIn(shot, 190, 426, 290, 431, barFill), 400) << "the experience bar of level 100";
}

// The classic login box (the demo's game server greets first, "--manual"
// leaves the login to the player) comes with the demo's account and
// password filled in. The script focuses the password field, erases its
// four letters and types "zz": the log shows "texto:***", never the
// password, and the box shows the account "demo" still whole over a
// password of two stars.
TEST_F(LoginOnSampleSet, APasswordTypedIntoTheClassicBoxStaysOutOfTheLog) {
    const std::string erase = "tecla:apagar,tecla:apagar,tecla:apagar,tecla:apagar,";
    const test::ProgramRun run =
        runOnSampleSet("login-classico",
                       "--manual --size 640x480 --tela 'espera:2,campo:1," + erase +
                           "texto:zz,espera:0.5,foto:login,fim'",
                       "");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("tela: texto:***\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("texto:zz"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("tela: roteiro ok"), std::string::npos) << run.out;

    const test::RunShot shot = test::runShot(runFolder("login-classico"), "login");
    ASSERT_EQ(shot.width, 640) << run.out;
    const auto lit = [](int r, int g, int b) { return r > 150 && g > 150 && b > 150; };
    // The rightmost lit pixel of a field's row: how far its text reaches.
    const auto reach = [&](int y0, int y1) {
        int right = -1;
        for (int y = y0; y < y1; ++y)
            for (int x = 296; x < 420; ++x)
                if (shot.is(x, y, lit)) right = std::max(right, x);
        return right - 296;
    };
    // "demo" reaches about 27 pixels, "zz" and a caret 10; two stars about
    // 9, four 18.
    EXPECT_GT(reach(303, 320), 20) << "the account keeps its four letters";
    EXPECT_LT(reach(325, 342), 14) << "two stars, not four";
}

// "Escolher servidor" from the game menu: the game server answers the
// logout and hangs up, and the player lands on the connect server's list
// (not on the game server's login box), picks a server again and walks back
// into the world through the character list.
TEST_F(LoginOnSampleSet, ChoosingAnotherServerFromTheWorldLeadsToTheServerList) {
    const std::string enter = "ate:servidores:5,servidor:0,ate:personagens:5,espera:1,clique:280:320,clique:280:320,"
                              "ate:mundo,espera:1,";
    const std::string screens = "ate:entrar,campo:0,texto:heroi,campo:1,texto:segredo,tecla:enter," + enter +
                                "tecla:esc,espera:0.5,clique:320:101," + enter + "fim";
    const test::ProgramRun run =
        runOnSampleSet("outro-servidor", "--demo-cs --manual --size 640x480 --tela '" + screens + "'", "");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("tela: roteiro ok"), std::string::npos) << run.out;
    // The logout to the server list, then the connect server's server
    // choice and a new login.
    const std::string traced = test::readFile(runFolder("outro-servidor") / "rastro.json");
    const size_t logout = traced.find("c105f10202");
    ASSERT_NE(logout, std::string::npos) << traced;
    const size_t chosen = traced.find("c106f4030000", logout);
    EXPECT_NE(chosen, std::string::npos) << "a server chosen again after the logout";
    EXPECT_NE(traced.find("c131f101", chosen), std::string::npos) << "a new login";
}

// Without a connect server (the plain demo) the way back to the servers
// has nowhere to go: the game server's close answers the player's own
// logout, the screen asks for a new start, and the run goes on to show it
// and ends as the script ends. Before, that close was told in a box as a
// lost connection and the program closed with a failure.
TEST_F(LoginOnSampleSet, ChoosingAnotherServerWithoutAConnectServerIsNoLostConnection) {
    const test::ProgramRun run = runOnSampleSet(
        "sem-servidores", "--size 640x480 --tela 'ate:mundo,espera:1,tecla:esc,espera:0.5,clique:320:101,espera:2,fim'",
        "");
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("tela: roteiro ok"), std::string::npos) << run.out;
    EXPECT_EQ(run.err.find("caixa:"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("session ended"), std::string::npos) << run.err;
}

// A game server that refuses the connection. A connect server of our own
// on 127.0.0.1 accepts the account typed into the entry form, lists one
// server and, when it is chosen, hands the client (F4 03) to a port whose
// socket is bound but does not listen: the connect is refused inside the
// poll that read the address. The client goes back to the connect server,
// whose list shows again under the account line with "Não foi possível
// conectar ao servidor do jogo." in the error colour. Before, the screen
// said only "conexão: failed: …" with a button.
TEST_F(LoginOnSampleSet, AGameServerThatRefusesTheConnectionLeadsBackToTheServerList) {
    const int refusing = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(refusing, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(refusing, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::getsockname(refusing, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const uint16_t refusingPort = ntohs(address.sin_port);

    test::ScriptedServer server;
    const uint16_t port = server.listenTcp(test::ServerRole::ConnectServer);
    ASSERT_NE(port, 0);
    server.onConnect(test::ServerRole::ConnectServer, {test::plainReply(test::csHelloFrame())});
    server.answer(test::ServerRole::ConnectServer, 0xF4, 0x30,
                  {test::plainReply({0xC1, 0x07, 0xF4, 0x30, 0x01, 0x01, 0x00})});
    server.answer(test::ServerRole::ConnectServer, 0xF4, 0x06,
                  {test::plainReply(test::serverListFrame({{0, 20}}))});
    server.answer(test::ServerRole::ConnectServer, 0xF4, 0x03,
                  {test::plainReply(test::serverAddressFrame("127.0.0.1", refusingPort))});

    const fs::path shots = runFolder("servidor-recusa");
    std::error_code ec;
    fs::remove_all(shots, ec);
    fs::create_directories(shots, ec);
    const std::string screens =
        "ate:entrar,campo:0,texto:heroi,campo:1,texto:segredo,tecla:enter,ate:servidores:5,servidor:0,espera:1,"
        "ate:servidores:5,espera:0.5,foto:lista,fim";
    const std::string args = "--sem-atualizar --headless --client-data '" + (root->path() / "Data").string() +
                             "' --tables '" + (root->path() / "tabelas").string() + "' --shots '" + shots.string() +
                             "' --trace '" + (shots / "rastro.json").string() + "' --cs 127.0.0.1:" +
                             std::to_string(port) + " --size 640x480 --tela '" + screens + "'";
    std::atomic<bool> done{false};
    test::ProgramRun run;
    std::thread child([&] {
        run = test::runSampleBinary(args, "OVIRA_DT_FIXO=0.1");
        done = true;
    });
    while (!done) server.service(20);
    child.join();
    ::close(refusing);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("tela: roteiro ok"), std::string::npos) << run.out;
    EXPECT_GE(server.connections().size(), 2u) << "back to the connect server";
    const std::string traced = test::readFile(shots / "rastro.json");
    EXPECT_NE(traced.find("connect-failed:"), std::string::npos) << traced;

    const test::RunShot shot = test::runShot(shots, "lista");
    ASSERT_EQ(shot.width, 640) << run.out;
    // The status line (0xFF5060FF) centred under the account line, from
    // y 410; the list's group button above it.
    const auto errorRed = [](int r, int g, int b) { return r > 200 && g < 130 && b < 120; };
    EXPECT_GT(test::pixelsIn(shot, 160, 404, 480, 426, errorRed), 150) << "the line that says why";
    const auto grey = [](int r, int g, int b) { return r > 120 && std::abs(r - g) < 12 && std::abs(g - b) < 12; };
    EXPECT_LT(test::pixelsIn(shot, 100, 195, 540, 215, grey), 20) << "the bare \"conexão: failed\" screen";
}

// A game server that refuses the game login at once. Our connect server
// on 127.0.0.1 accepts the account typed into the entry form, lists one
// server and hands the client to our game server, which greets with the
// client's version and answers the login with result 2 (wrong password) as
// soon as it reads it, well within a frame. The entry form comes back with
// "Usuário ou senha incorretos." in the error colour. Before, the screen
// stayed on "Entrando no servidor..." for good.
TEST_F(LoginOnSampleSet, AGameLoginRefusedAtOnceGoesBackToTheLoginForm) {
    test::ScriptedServer server;
    const test::TempDir set;
    std::string error;
    ASSERT_TRUE(test::writeSampleSet(set.path(), &error)) << error;
    test::writeKeyFiles(set.path(), server.clientKeys(), "Data");
    const uint16_t port = server.listenTcp(test::ServerRole::ConnectServer);
    const uint16_t gamePort = server.listenTcp(test::ServerRole::GameServer);
    ASSERT_NE(port, 0);
    ASSERT_NE(gamePort, 0);
    server.onConnect(test::ServerRole::ConnectServer, {test::plainReply(test::csHelloFrame())});
    server.answer(test::ServerRole::ConnectServer, 0xF4, 0x30,
                  {test::plainReply({0xC1, 0x07, 0xF4, 0x30, 0x01, 0x01, 0x00})});
    server.answer(test::ServerRole::ConnectServer, 0xF4, 0x06,
                  {test::plainReply(test::serverListFrame({{0, 20}}))});
    server.answer(test::ServerRole::ConnectServer, 0xF4, 0x03,
                  {test::plainReply(test::serverAddressFrame("127.0.0.1", gamePort))});
    server.onConnect(test::ServerRole::GameServer, {test::plainReply(test::gameHelloFrame(0x1234, "10442"))});
    server.answer(test::ServerRole::GameServer, 0xF1, 0x01, {test::plainReply(test::loginResultFrame(2))});

    const fs::path shots = runFolder("login-recusado");
    std::error_code ec;
    fs::remove_all(shots, ec);
    fs::create_directories(shots, ec);
    const std::string screens =
        "ate:entrar,campo:0,texto:heroi,campo:1,texto:segredo,tecla:enter,ate:servidores:5,servidor:0,"
        "ate:entrar:5,espera:1,foto:formulario,fim";
    const std::string args = "--sem-atualizar --headless --despejo --client-data '" + (set.path() / "Data").string() +
                             "' --tables '" + (set.path() / "tabelas").string() + "' --shots '" + shots.string() +
                             "' --trace '" + (shots / "rastro.json").string() + "' --cs 127.0.0.1:" +
                             std::to_string(port) + " --size 640x480 --tela '" + screens + "'";
    std::atomic<bool> done{false};
    test::ProgramRun run;
    std::thread child([&] {
        run = test::runSampleBinary(args, "OVIRA_DT_FIXO=0.1");
        done = true;
    });
    while (!done) server.service(5);
    child.join();
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("tela: roteiro ok"), std::string::npos) << run.out;
    size_t logins = 0;
    for (const auto& connection : server.connections()) {
        if (connection->role() != test::ServerRole::GameServer) continue;
        for (const test::ClientFrame& f : connection->frames())
            if (f.head() == 0xF1 && f.sub() == 0x01) ++logins;
    }
    EXPECT_EQ(logins, 1u) << "one login, refused";
    // The refusal's words in the error colour (0xFF5060FF) under the form.
    const std::string frame = test::runShotText(shots, "formulario");
    ASSERT_FALSE(frame.empty()) << run.out;
    EXPECT_NE(frame.find(" FF5060FF"), std::string::npos) << "the refusal's line";
}

// A game server lost at the character list: a frame the decoder refuses
// (an empty C2 frame) ends the connection as a drop would. The screen shows
// the failure line and its "Servidores" button, and a press on the button
// opens a new connection (the demo greets it again). Before, the screen
// said "Entrando no servidor..." for good and Escape offered only leaving.
TEST_F(LoginOnSampleSet, AGameServerLostAtTheCharacterListShowsTheFailureScreen) {
    const std::string screens = "ate:entrar,tecla:enter,ate:servidores:10,servidor:0,ate:personagens:10,srv:C20000,"
                                "espera:2,foto:perdido,clique:320:253,espera:1,fim";
    const test::ProgramRun run = runOnSampleSet(
        "perdido-na-lista", "--demo-cs --manual --despejo --size 640x480 --duration 60 --tela '" + screens + "'", "");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("tela: roteiro ok"), std::string::npos) << run.out;
    const std::string lost = test::runShotText(runFolder("perdido-na-lista"), "perdido");
    ASSERT_FALSE(lost.empty()) << run.out;
    EXPECT_NE(lost.find("quad tex:Interface/text_button.jpg 240 240 400 266"), std::string::npos)
        << "the \"Servidores\" button\n" << lost;
    EXPECT_EQ(lost.find(" FF5AD7FF"), std::string::npos) << "\"Entrando no servidor...\"\n" << lost;
    // The game server's greeting, then the one the press brought.
    const std::string traced = test::readFile(runFolder("perdido-na-lista") / "rastro.json");
    const size_t first = traced.find("c10cf100");
    ASSERT_NE(first, std::string::npos) << traced;
    const size_t dropped = traced.find("badframe:", first);
    ASSERT_NE(dropped, std::string::npos) << traced;
    EXPECT_NE(traced.find("c10cf100", first + 1), std::string::npos) << "a new connection after the press";
}

// A connection lost in the world (an empty C2 frame, which the decoder
// refuses): the macro the player stored there ("/2 ..." in the chat) is in
// the macro file when the program closes after the box that tells of the
// loss. Before, the macros were saved only by a program that ended in the
// world, and this one was lost.
TEST_F(LoginOnSampleSet, AMacroStoredInAWorldWhoseConnectionIsLostIsSaved) {
    const fs::path macros = runFolder("macro-perdida") / "Macro.txt";
    const test::ProgramRun run = runOnSampleSet(
        "macro-perdida",
        "--size 640x480 --duration 60 --macro-file '" + macros.string() +
            "' --tela 'ate:mundo,espera:1,tecla:enter,texto:/2 bom dia,tecla:enter,espera:0.5,srv:C20000,"
            "espera:2,fim'",
        "");
    // The lost world's box closes the program (as failed).
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_NE(run.err.find("caixa: ovira: A conex\xC3\xA3o com o servidor caiu"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("tela: srv:C20000"), std::string::npos) << run.out;
    EXPECT_EQ(test::readFile(macros), "\nbom dia\n" + std::string(8, '\n'));
}

// Then "Sair do jogo" of the menu over that screen (at 320, 71): a leave
// the player asked for, no lost connection. Its countdown shows 5 at once
// and a lower count soon after, and ends the program (normally, without a
// box) before the script's own end; before, the closed session was told as
// a lost connection in a box that ended the run as failed, the count at 5.
TEST_F(LoginOnSampleSet, LeavingAfterTheWayBackWithoutAConnectServerCountsDownAndEnds) {
    const test::ProgramRun run = runOnSampleSet(
        "sair-sem-servidores",
        "--size 640x480 --duration 60 --tela 'ate:mundo,espera:1,tecla:esc,espera:0.5,clique:320:101,espera:2,"
        "tecla:esc,espera:0.5,clique:320:71,foto:cinco,espera:0.2,espera:0.2,foto:um,espera:8,"
        "fim'",
        "");
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.err.find("caixa:"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("session ended"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("tela: foto:um"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("tela: roteiro ok"), std::string::npos) << "the countdown ended it first";
    // The status line under the menu (y 415..435): its digit changed.
    const test::RunShot five = test::runShot(runFolder("sair-sem-servidores"), "cinco");
    const test::RunShot one = test::runShot(runFolder("sair-sem-servidores"), "um");
    ASSERT_EQ(five.width, 640) << run.out;
    ASSERT_EQ(one.width, 640) << run.out;
    EXPECT_GT(test::changedPixelsIn(five, one, 380, 415, 420, 435), 10);
    EXPECT_LT(test::changedPixelsIn(five, one, 230, 415, 380, 435), 5) << "the rest of the line stands";
}

}  // namespace
}  // namespace ovira
