// The program against hand-made servers on 127.0.0.1: how an unattended run
// ends when a server takes the connection and says nothing or ends it, what
// the character choice offers after a character list the client could not
// read, what the box says of a refused login, and how an item move or a
// pick-up whose answer never comes stops holding the next one back.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>

#include "data/stb_image_decoder.h"
#include "support/bytes.h"
#include "support/game_rig.h"
#include "support/program_run.h"
#include "support/scripted_server.h"
#include "support/server_frames.h"
#include "support/test_keys.h"
#include "support/test_world.h"
#include "support/temp_dir.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;
using test::ServerRole;

// Key files that match the server's keys and the sample tables: what a run
// needs to reach its main loop.
struct RunFolders {
    test::TempDir dir;

    explicit RunFolders(const CipherKeys& keys) {
        test::writeKeyFiles(dir, keys, "Data");
        fs::copy(fs::path(OVIRA_TEST_DATA_DIR) / ".." / ".." / "data" / "data" / "sample_tables",
                 dir.path() / "tabelas");
    }
    std::string args() const {
        return "--client-data '" + (dir.path() / "Data").string() + "' --tables '" + (dir.path() / "tabelas").string() +
               "'";
    }
};

// Runs the program while the server answers on this thread.
test::ProgramRun runAgainst(test::ScriptedServer& server, const std::string& args,
                            const std::string& environment = "OVIRA_DT_FIXO=0.25") {
    std::atomic<bool> done{false};
    test::ProgramRun run;
    std::thread child([&] {
        run = test::runBinary(OVIRA_BINARY_PATH, args, environment);
        done = true;
    });
    while (!done) server.service(20);
    child.join();
    return run;
}

bool hasLine(const std::string& text, const std::string& start) {
    return text.rfind(start, 0) == 0 || text.find("\n" + start) != std::string::npos;
}

const std::string kLogin = " --account heroi77 --password s3nh4x --char Arqueira ";

// A connect server that accepts and never speaks, one that ends the
// connection when asked for the server list, and one that sends the list and
// never answers the server choice: the unattended run ends as failed (exit
// code 1) with the flow's status, which says why. The game
// clock runs a quarter second a frame, so the thirty seconds of silence
// pass in a moment (a run that never ended would stop at its duration, with
// exit code 0).
TEST(ConnectionRun, ASilentOrClosingConnectServerEndsTheUnattendedRun) {
    enum Answer { Nothing, GreetsThenCloses, ListOnly };
    struct Case {
        const char* what;
        Answer answer;
        std::string why;  // the session's reason, in both
        std::string event;
    } cases[] = {
        {"silent", Nothing, "o servidor n\xC3\xA3o respondeu em 30 s", "closed:silent"},
        {"closes", GreetsThenCloses, "o servidor encerrou a conex\xC3\xA3o", "closed:eof"},
        {"server choice never answered", ListOnly, "o servidor n\xC3\xA3o respondeu em 30 s", "closed:silent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::ScriptedServer server(41);
        const RunFolders folders(server.clientKeys());
        const uint16_t port = server.listenTcp(ServerRole::ConnectServer);
        ASSERT_NE(port, 0);
        if (c.answer == GreetsThenCloses) {
            server.onConnect(ServerRole::ConnectServer, {test::plainReply(test::csHelloFrame())});
            server.on(ServerRole::ConnectServer, 0xF4, 0x06,
                      [](test::ServerConnection& connection, const test::ClientFrame&) { connection.close(); });
        } else if (c.answer == ListOnly) {
            server.onConnect(ServerRole::ConnectServer, {test::plainReply(test::csHelloFrame())});
            server.answer(ServerRole::ConnectServer, 0xF4, 0x06, {test::plainReply(test::serverListFrame({{3, 10}}))});
        }
        const std::string trace = (folders.dir.path() / "rastro.json").string();
        const test::ProgramRun run = runAgainst(server, "--headless --sem-atualizar --duration 20 --cs 127.0.0.1:" +
                                                            std::to_string(port) + kLogin + "--trace '" + trace +
                                                            "' " + folders.args());
        EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
        // The log keeps the flow's own words; the player is told in a box
        // (logged by a run without a window) in Portuguese.
        EXPECT_TRUE(hasLine(run.err, "connection flow failed: connection closed: " + c.why)) << run.err;
        EXPECT_TRUE(hasLine(run.err, "caixa: ovira: A entrada no jogo falhou: a conex\xC3\xA3o com o servidor "
                                     "terminou: " + c.why + ". O jogo vai fechar."))
            << run.err;
        EXPECT_NE(test::readFile(trace).find("\"" + c.event + "\""), std::string::npos);
    }
}

// The game server sends the character list and then, in the same answer,
// one whose entries the client cannot read: no character of the first list
// stays on offer, so the unattended run, which takes the first character
// listed, finds none and ends as failed, having selected nothing.
TEST(ConnectionRun, ACharacterListTheClientCannotReadOffersNoCharacter) {
    test::ScriptedServer server(43);
    const RunFolders folders(server.clientKeys());
    const uint16_t port = server.listenTcp(ServerRole::GameServer);
    ASSERT_NE(port, 0);
    server.onConnect(ServerRole::GameServer, {test::plainReply(test::gameHelloFrame(0x1234, "10442"))});
    server.answer(ServerRole::GameServer, 0xF1, 0x01, {test::plainReply(test::loginResultFrame(1))});
    server.answer(ServerRole::GameServer, 0xF3, 0x03,
                  {test::encipheredReply(test::characterSelectedFrame({1, 2, 3, 4}))});
    // Both lists in one write, so that the client reads them in one go: a
    // good one, then count 3 over 40 bytes (entries of 13 bytes, shorter than
    // any entry).
    std::vector<uint8_t> lists = test::characterListFrame({{0, "Arqueira", 50}, {1, "Mago", 12}});
    std::vector<uint8_t> unreadable = {0xC1, 47, 0xF3, 0x00, 0, 0, 3};
    unreadable.resize(47, 0x41);
    lists.insert(lists.end(), unreadable.begin(), unreadable.end());
    server.answer(ServerRole::GameServer, 0xF3, 0x00, {test::rawReply(lists)});
    const test::ProgramRun run = runAgainst(server,
                                            "--headless --sem-atualizar --duration 6 --gs 127.0.0.1:" +
                                                std::to_string(port) + " --account heroi77 --password s3nh4x " +
                                                folders.args(),
                                            "OVIRA_DT_FIXO=0.04");
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_TRUE(hasLine(run.err, "connection flow failed: no character on the account")) << run.err;
    EXPECT_FALSE(hasLine(run.out, "in world: ")) << run.out;
    size_t selections = 0;
    for (const test::ClientFrame& f : server.last().frames())
        if (f.head() == 0xF3 && f.sub() == 0x03) ++selections;
    EXPECT_EQ(selections, 0u);
}

// A game server that refuses the unattended login because the account is
// still connected (result 3): the run ends as failed, and the box gives the
// sentence the entry screens give for that code, with its own full stop,
// not the bare number.
TEST(ConnectionRun, ARefusedUnattendedLoginSaysWhyInTheEntryScreensWords) {
    test::ScriptedServer server(45);
    const RunFolders folders(server.clientKeys());
    const uint16_t port = server.listenTcp(ServerRole::GameServer);
    ASSERT_NE(port, 0);
    server.onConnect(ServerRole::GameServer, {test::plainReply(test::gameHelloFrame(0x1234, "10442"))});
    server.answer(ServerRole::GameServer, 0xF1, 0x01, {test::plainReply(test::loginResultFrame(3))});
    const test::ProgramRun run = runAgainst(server,
                                            "--headless --sem-atualizar --duration 6 --gs 127.0.0.1:" +
                                                std::to_string(port) + " --account heroi77 --password s3nh4x " +
                                                folders.args(),
                                            "OVIRA_DT_FIXO=0.04");
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_TRUE(hasLine(run.err, "connection flow failed: login refused, result 3")) << run.err;
    EXPECT_TRUE(hasLine(run.err, "caixa: ovira: A entrada no jogo falhou: Esta conta j\xC3\xA1 est\xC3\xA1 conectada. "
                                 "Tente de novo em instantes. O jogo vai fechar."))
        << run.err;
    size_t logins = 0;
    for (const test::ClientFrame& f : server.last().frames()) logins += f.head() == 0xF1 && f.sub() == 0x01;
    EXPECT_EQ(logins, 1u);
}

// A game server that ends the connection at once: the screen says the
// connection closed and why, on one centred line ("conexão: closed: o
// servidor encerrou a conexão") about 270 pixels wide; without the reason
// the line would be a third of that.
TEST(ConnectionRun, AClosedConnectionSaysWhyOnTheScreen) {
    test::ScriptedServer server(47);
    const RunFolders folders(server.clientKeys());
    const uint16_t port = server.listenTcp(ServerRole::GameServer);
    ASSERT_NE(port, 0);
    const std::string shots = (folders.dir.path() / "fotos").string();
    std::atomic<bool> done{false};
    test::ProgramRun run;
    std::thread child([&] {
        run = test::runBinary(OVIRA_BINARY_PATH,
                              "--headless --sem-atualizar --draw-always --size 640x480 --gs 127.0.0.1:" + std::to_string(port) +
                                  " --shots '" + shots + "' --tela 'espera:1,foto:fechada' " + folders.args(),
                              "OVIRA_DT_FIXO=0.04");
        done = true;
    });
    while (!done) {
        server.service(20);
        for (const auto& connection : server.connections())
            if (!connection->closed()) connection->close();
    }
    child.join();
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    ASSERT_TRUE(hasLine(run.out, "[shot] " + shots + "/000-fechada.png")) << run.out;
    const std::string png = test::readFile(fs::path(shots) / "000-fechada.png");
    data::RgbaImage shot;
    ASSERT_TRUE(data::decodeStbImage(reinterpret_cast<const uint8_t*>(png.data()), png.size(), shot));
    ASSERT_EQ(shot.width, 640u);
    // The message's row: its lit pixels, leftmost and rightmost.
    int left = 640, right = -1;
    for (uint32_t y = 195; y < 215; ++y) {
        for (uint32_t x = 0; x < shot.width; ++x) {
            const uint8_t* p = &shot.pixels[(y * shot.width + x) * 4];
            if (p[0] > 100 && p[1] > 100 && p[2] > 100) {
                left = std::min(left, static_cast<int>(x));
                right = std::max(right, static_cast<int>(x));
            }
        }
    }
    EXPECT_GT(right - left, 220) << left << ".." << right;
}

// A move to another game server (B1 00) while the hero stands in the world:
// the map server takes its time to put the hero into its world. Meanwhile
// the player sees the loading screen (a black screen whose picture band
// lies between rows 100 and 356 at 640 x 480), not the screens before the
// world; the map is loaded as an entry ("conexão"), and the line the
// player was typing goes to the map server once there.
TEST(ConnectionRun, AServerMoveShowsTheLoadingScreenAndKeepsTheTypedLine) {
    using Clock = std::chrono::steady_clock;
    test::ScriptedServer server(53);
    const RunFolders folders(server.clientKeys());
    const uint16_t gamePort = server.listenTcp(ServerRole::GameServer);
    const uint16_t mapPort = server.listenTcp(ServerRole::GameServer);
    ASSERT_NE(gamePort, 0);
    ASSERT_NE(mapPort, 0);
    server.onConnect(ServerRole::GameServer, {test::plainReply(test::gameHelloFrame(0x1234, "10442"))});
    server.answer(ServerRole::GameServer, 0xF1, 0x01, {test::plainReply(test::loginResultFrame(1))});
    server.answer(ServerRole::GameServer, 0xF3, 0x00,
                  {test::plainReply(test::characterListFrame({{0, "Arqueira", 50}}))});
    test::ServerConnection* game = nullptr;
    test::ServerConnection* mapServer = nullptr;
    Clock::time_point enteredAt{}, mapLoginAt{};
    server.on(ServerRole::GameServer, 0xF3, 0x03, [&](test::ServerConnection& c, const test::ClientFrame&) {
        c.sendEnciphered(test::joinedFrame(0, 120, 120));
        game = &c;
        enteredAt = Clock::now();
    });
    server.on(ServerRole::GameServer, 0xB1, 0x01, [&](test::ServerConnection& c, const test::ClientFrame&) {
        mapServer = &c;
        mapLoginAt = Clock::now();
    });
    const std::string shots = (folders.dir.path() / "fotos").string();
    const std::string script =
        "ate:mundo:20,espera:1,tecla:enter,texto:ola,foto:antes,espera:4,foto:mudando,ate:mundo:20,espera:1,"
        "foto:depois,tecla:enter,espera:1";
    std::atomic<bool> done{false};
    test::ProgramRun run;
    std::thread child([&] {
        run = test::runBinary(OVIRA_BINARY_PATH,
                              "--headless --sem-atualizar --draw-always --size 640x480 --gs 127.0.0.1:" +
                                  std::to_string(gamePort) + kLogin + "--shots '" + shots + "' --tela '" + script +
                                  "' " + folders.args(),
                              "OVIRA_DT_FIXO=0.04");
        done = true;
    });
    bool moved = false, arrived = false;
    while (!done) {
        server.service(20);
        const Clock::time_point now = Clock::now();
        // Four seconds after the entry, then the move (the client may take
        // up to three of them to load the map on a loaded machine and still
        // take its shot in the world); five seconds at the map
        // server before it answers the login with its world.
        if (game && !moved && now - enteredAt > std::chrono::seconds(4)) {
            game->sendEnciphered(test::mapServerMoveFrame("127.0.0.1", mapPort, {1, 2, 3, 4}));
            moved = true;
        }
        if (mapServer && !arrived && now - mapLoginAt > std::chrono::seconds(5)) {
            mapServer->sendEnciphered(test::joinedFrame(0, 122, 122));
            arrived = true;
        }
    }
    child.join();
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    ASSERT_TRUE(moved && arrived) << run.out;

    // Both entries loaded their map behind the loading screen of an entry.
    size_t entries = 0;
    for (size_t at = run.out.find("(conex\xC3\xA3o)"); at != std::string::npos; at = run.out.find("(conex\xC3\xA3o)", at + 1))
        ++entries;
    EXPECT_EQ(entries, 2u) << run.out;
    EXPECT_EQ(run.out.find("troca de mapa"), std::string::npos) << run.out;

    const auto shotOf = [&shots](const std::string& name) {
        data::RgbaImage image;
        for (const auto& entry : fs::directory_iterator(shots)) {
            const std::string file = entry.path().filename().string();
            if (file.size() > name.size() + 4 && file.compare(file.size() - name.size() - 4, name.size(), name) == 0) {
                const std::string png = test::readFile(entry.path());
                data::decodeStbImage(reinterpret_cast<const uint8_t*>(png.data()), png.size(), image);
            }
        }
        return image;
    };
    // Lit pixels outside the loading screen's picture band: none on the
    // loading screen, the interface's in the world.
    const auto litOutsideBand = [](const data::RgbaImage& shot) {
        int lit = 0;
        for (uint32_t y = 0; y < shot.height; ++y) {
            if (y >= 100 && y < 356) continue;
            for (uint32_t x = 0; x < shot.width; ++x) {
                const uint8_t* p = &shot.pixels[(y * shot.width + x) * 4];
                lit += p[0] + p[1] + p[2] > 60 ? 1 : 0;
            }
        }
        return lit;
    };
    const data::RgbaImage before = shotOf("antes"), moving = shotOf("mudando"), after = shotOf("depois");
    ASSERT_EQ(moving.width, 640u) << run.out;
    ASSERT_EQ(before.width, 640u);
    EXPECT_GT(litOutsideBand(before), 1000) << "the world's interface";
    EXPECT_EQ(litOutsideBand(moving), 0) << "the loading screen during the move";
    EXPECT_GT(litOutsideBand(after), 1000) << "back in the world";

    // The typed line went to the map server after the move.
    ASSERT_NE(mapServer, nullptr);
    bool said = false;
    for (const test::ClientFrame& f : mapServer->frames())
        said = said || (f.head() == 0x00 && std::string(f.bytes.begin(), f.bytes.end()).find("ola") != std::string::npos);
    EXPECT_TRUE(said) << "the line typed before the move";
}

// The red text pixels of a shot's top-left rows, where the newest system
// lines show: a refusal or warning line is drawn there in red.
int redLinePixels(const std::string& png) {
    data::RgbaImage shot;
    if (!data::decodeStbImage(reinterpret_cast<const uint8_t*>(png.data()), png.size(), shot)) return -1;
    int red = 0;
    for (uint32_t y = 8; y < 42 && y < shot.height; ++y) {
        for (uint32_t x = 0; x < 200 && x < shot.width; ++x) {
            const uint8_t* p = &shot.pixels[(y * shot.width + x) * 4];
            red += p[0] > 150 && p[1] < 90 && p[2] < 90 ? 1 : 0;
        }
    }
    return red;
}

// A game server that never answers an item move nor a pick-up, as when an
// answer is lost. The script's move of a flask to bag slot 60 goes out and
// waits; 5 s later the wait ends with the red line "Não foi possível mover o
// item. Tente novamente." at the top left (shot right after the script gave
// up on the move), and the next move goes out. The pick-up of a flask on the
// hero's tile likewise: the script gives up on it after 30 s, and the next
// pick-up is asked for. The steps that wait for an answer fail, as they must.
TEST(ConnectionRun, AMoveAndAPickUpWhoseAnswersNeverComeEndTheirWait) {
    test::ScriptedServer server(59);
    const RunFolders folders(server.clientKeys());
    const uint16_t port = server.listenTcp(ServerRole::GameServer);
    ASSERT_NE(port, 0);
    server.onConnect(ServerRole::GameServer, {test::plainReply(test::gameHelloFrame(0x1234, "10442"))});
    server.answer(ServerRole::GameServer, 0xF1, 0x01, {test::plainReply(test::loginResultFrame(1))});
    server.answer(ServerRole::GameServer, 0xF3, 0x00,
                  {test::plainReply(test::characterListFrame({{0, "Arqueira", 50}}))});
    test::Bytes bag = test::Bytes().u8(0xF3).u8(0x10).u8(2).u8(12);
    test::putItem(bag, test::makeItem(448, 0, 1));
    test::putItem(bag.u8(13), test::makeItem(449, 0, 1));
    test::Bytes ground = test::Bytes().u8(0x20).u8(1).u16be(0x0055).u8(120).u8(120);
    test::putItem(ground, test::makeItem(450, 0, 1));
    server.on(ServerRole::GameServer, 0xF3, 0x03, [&](test::ServerConnection& c, const test::ClientFrame&) {
        c.sendEnciphered(test::joinedFrame(0, 120, 120));
        c.sendPlain(test::c2Frame(bag));
        c.sendPlain(test::c2Frame(ground));
    });
    const fs::path shots = folders.dir.path() / "fotos";
    const std::string script = "wait:1,shot:antes,equip:448:60,shot:linha,equip:449:61,loot,loot,wait:1";
    runAgainst(server, "--headless --sem-atualizar --draw-always --size 640x480 --duration 120 --gs 127.0.0.1:" +
                           std::to_string(port) + kLogin + "--shots '" + shots.string() + "' --auto '" + script + "' " +
                           folders.args());
    int moves = 0, pickUps = 0;
    for (const test::ClientFrame& f : server.last().frames()) {
        moves += f.head() == 0x24 ? 1 : 0;
        pickUps += f.head() == 0x22 ? 1 : 0;
    }
    EXPECT_EQ(moves, 2) << "the first move, and the one after its wait ended";
    EXPECT_EQ(pickUps, 2) << "the first pick-up, and the one after its wait ended";
    EXPECT_EQ(redLinePixels(test::readFile(shots / "000-antes.png")), 0);
    EXPECT_GT(redLinePixels(test::readFile(shots / "001-linha.png")), 150) << "the line of the move's time-out";
}

}  // namespace
}  // namespace ovira
