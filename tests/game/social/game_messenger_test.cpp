// The messenger inside the game: what an effects record turns into
// (requests in order, sounds), the server's messenger frames, the buttons
// outside the world, Escape, and a chat room over loopback TCP against the
// scripted server: it opens, the members and a message arrive, and closing
// its window drops the connection.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "game/social/messenger/messenger.h"
#include "net/requests.h"
#include "net/socket.h"
#include "support/bytes.h"
#include "support/game_rig.h"
#include "support/loopback_listener.h"
#include "support/server_frames.h"

namespace ovira {
namespace {

using client::MessengerEffects;
using test::Bytes;
using test::GameRig;

std::vector<int> headsSince(GameRig& rig, size_t from) {
    std::vector<int> heads;
    const auto& frames = rig.server.last().frames();
    for (size_t i = from; i < frames.size(); ++i) heads.push_back(frames[i].head());
    return heads;
}

std::vector<std::string> soundPaths(const client::Game& game) {
    std::vector<std::string> paths;
    for (const auto& e : game.soundEvents) paths.push_back(e.path);
    return paths;
}

TEST(MessengerInGame, EffectsGoOutInTheirOrderAndSoundsMapByCode) {
    GameRig rig;
    ASSERT_TRUE(rig.enterWorld());
    rig.game.soundEvents.clear();
    rig.game.chatClient.port = test::unusedLoopbackPort();
    MessengerEffects open;
    const int room = rig.game.messenger.openWindow(1, 100, 100, "sala", open);
    rig.game.messenger.window(room)->room = 4;

    MessengerEffects fx;
    fx.letterSends.push_back({9, "Ana", "assunto", "corpo", 0x8F, 2});
    fx.letterDeletes = {7};
    fx.letterReads = {6};
    fx.friendAnswers.push_back({true, "Bia"});
    fx.friendDelete = "Caio";
    fx.friendAdd = "Duda";
    fx.invitations.push_back({"Enzo", 4, room});
    fx.chatRequest = "Fabi";
    fx.requestFriendList = true;
    fx.sounds = {25, 28, 42, 41, 40, 7};
    fx.roomConnections.push_back({room, 4, "10.9.8.7", 1234});
    const size_t before = rig.server.last().frames().size();
    rig.game.applyMessengerEffects(fx);

    EXPECT_EQ(headsSince(rig, before), (std::vector<int>{0xC0, 0xCA, 0xCB, 0xC1, 0xC3, 0xC2, 0xC7, 0xC8, 0xC5}));
    EXPECT_EQ(soundPaths(rig.game),
              (std::vector<std::string>{"Sound/iButtonClick.wav", "Sound/iCreateWindow.wav", "Sound/iFLogInAlert.wav",
                                        "Sound/iFMailAlert.wav", "Sound/iFMSGAlert.wav", "Sound/iButtonClick.wav"}));
    for (const auto& e : rig.game.soundEvents) {
        EXPECT_FALSE(e.positional);
        EXPECT_EQ(e.volume, 1.0f);
    }
    // The chat server did not answer: once its connect has ended, the next
    // step marks the room as not connected.
    rig.game.chatClient.awaitConnects();
    rig.steps(1);
    EXPECT_EQ(rig.game.messenger.window(room)->room, -1);
    EXPECT_TRUE(rig.game.chatClient.roomIds().empty());
    // The room request names the friend in a 10-byte field.
    EXPECT_EQ(rig.framesWithHead(0xCA).back(), proto::buildRoomRequest("Fabi").bytes);
}

TEST(MessengerInGame, ButtonsDoNothingOutsideTheWorld) {
    GameRig rig;
    rig.game.messenger.heroLevel = 50;
    rig.game.messengerOpenFriends();
    rig.game.messengerFriendButton(4);
    EXPECT_TRUE(rig.game.messenger.windows.empty());
    EXPECT_FALSE(rig.game.messengerEscape());

    ASSERT_TRUE(rig.enterWorld());
    rig.game.setCharacterName("Heroina");
    rig.game.session.world.level = 50;
    rig.game.messengerOpenFriends();
    EXPECT_NE(rig.game.messenger.friendBook, 0);
    EXPECT_EQ(rig.game.messenger.ownName, "Heroina");
}

TEST(MessengerInGame, EscapeTakesTheKeyOnlyForAShownTopWindow) {
    GameRig rig;
    ASSERT_TRUE(rig.enterWorld());
    MessengerEffects fx;
    const int room = rig.game.messenger.openWindow(1, 100, 100, "sala", fx);
    rig.game.messenger.window(room)->state = 3;  // minimised
    EXPECT_FALSE(rig.game.messengerEscape());
    rig.game.messenger.window(room)->state = 0;
    EXPECT_TRUE(rig.game.messengerEscape());
    rig.steps(1);
    EXPECT_EQ(rig.game.messenger.window(room), nullptr);
}

TEST(MessengerInGame, AFriendshipRequestBehindAnOpenBoxStillSounds) {
    GameRig rig;
    ASSERT_TRUE(rig.enterWorld());
    MessengerEffects fx;
    ASSERT_NE(rig.game.messenger.openWindow(8, -1, -1, "aviso", fx), 0);
    rig.game.soundEvents.clear();
    rig.serverSends(test::c1Frame(Bytes().u8(0xC2).fixed("Gabi", 10)));
    rig.steps(1);
    const auto paths = soundPaths(rig.game);
    EXPECT_NE(std::find(paths.begin(), paths.end(), "Sound/iFLogInAlert.wav"), paths.end());
}

// C1 CA: the game server grants a chat room on this host.
std::vector<uint8_t> roomAnswerFrame(const std::string& host, uint16_t room, uint32_t ticket, const std::string& friendName) {
    return test::c1Frame(Bytes().u8(0xCA).fixed(host, 15).u16(room).u32(ticket).u8(0).fixed(friendName, 10).u8(1));
}

// The chat server's member list (02): index and name of each member.
std::vector<uint8_t> memberListFrame(const std::vector<std::pair<uint8_t, std::string>>& members) {
    Bytes b;
    b.u8(0x02).u8(0).u8(0).u8(0).u8(static_cast<uint8_t>(members.size())).u8(0);
    for (const auto& [index, name] : members) b.u8(index).fixed(name, 10);
    return test::c1Frame(b);
}

// The chat server's text line (04): the sender's index and the masked text.
std::vector<uint8_t> roomTextFrame(uint8_t sender, const std::string& text) {
    Bytes b;
    b.u8(0x04).u8(sender).u8(static_cast<uint8_t>(text.size()));
    for (size_t i = 0; i < text.size(); ++i) b.u8(proto::accountMasked(static_cast<uint8_t>(text[i]), i));
    return test::c1Frame(b);
}

TEST(MessengerInGame, AChatServerThatDoesNotAnswerNeverHoldsUpTheStep) {
    // The chat server's connect hangs for as long as the test says (a dead
    // host would hang for the whole connect time-out): the steps go on, and
    // the room is marked as not connected once the connect gives up, which
    // its window says.
    GameRig rig;
    ASSERT_TRUE(rig.enterWorld());
    rig.game.texts.resize(1000);
    rig.game.texts[402] = "Sem conexao.";
    rig.game.chatClient.port = 55981;
    std::atomic<bool> answer{false};
    setConnectRedirect([&](const std::string&, uint16_t port, int, std::string*, uint16_t*, std::string* error) {
        if (port != 55981) return Destino::Direto;
        for (int i = 0; i < 500 && !answer; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (error) *error = "sem resposta";
        return Destino::Falhar;
    });
    rig.serverSends(roomAnswerFrame("10.20.30.40", 77, 4321, "Amiga"));
    const auto start = std::chrono::steady_clock::now();
    rig.steps(5);
    const auto spent = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(rig.game.messenger.chatWindows.size(), 1u);
    const int window = rig.game.messenger.chatWindows[0];
    EXPECT_LT(spent, std::chrono::milliseconds(1500));
    EXPECT_EQ(rig.game.chatClient.connecting(), 1u);
    EXPECT_EQ(rig.game.messenger.window(window)->room, 77);

    answer = true;
    rig.game.chatClient.awaitConnects();
    rig.steps(1);
    setConnectRedirect({});
    EXPECT_EQ(rig.game.messenger.window(window)->room, -1);
    EXPECT_TRUE(rig.game.chatClient.roomIds().empty());
    EXPECT_EQ(rig.game.chatClient.lastError(), "sem resposta");
    ASSERT_FALSE(rig.game.messenger.window(window)->lines.empty());
    EXPECT_EQ(rig.game.messenger.window(window)->lines.back().text, "Sem conexao.");
}

TEST(MessengerInGame, AChatRoomOverLoopbackOpensReceivesAndDropsWithItsWindow) {
    GameRig rig;
    // The game server is reached as 127.0.0.1, where its chat rooms live.
    rig.server.addEndpoint("127.0.0.1", 55902, test::ServerRole::GameServer);
    ASSERT_TRUE(test::walkIntoWorld(rig.session, rig.game, "127.0.0.1", 55902, 50));
    rig.game.setCharacterName("Heroina");

    test::ScriptedServer chat;  // same key seed as the game server
    const uint16_t port = chat.listenTcp(test::ServerRole::GameServer);
    ASSERT_NE(port, 0);
    rig.game.chatClient.port = port;
    int joins = 0;
    chat.on(test::ServerRole::GameServer, 0x00, 0x01, [&](test::ServerConnection& c, const test::ClientFrame&) {
        ++joins;
        c.sendPlain(memberListFrame({{0, "Heroina"}, {1, "Amiga"}}));
        c.sendPlain(roomTextFrame(1, "ola"));
    });

    // The answer names another host: with a host override for the game
    // servers (the connect server's host, when the run came through one) the
    // room goes there too.
    rig.session.config.overrideHost = "127.0.0.1";
    rig.serverSends(roomAnswerFrame("10.20.30.40", 77, 4321, "Amiga"));
    rig.steps(1);
    const auto& rooms = rig.game.messenger.chatWindows;
    ASSERT_EQ(rooms.size(), 1u);
    const int window = rooms[0];
    rig.game.chatClient.awaitConnects();
    EXPECT_EQ(rig.game.chatClient.roomIds(), std::vector<int>{77});

    const client::MessengerWindow* w = nullptr;
    for (int i = 0; i < 100; ++i) {
        chat.service(20);
        rig.steps(1);
        w = rig.game.messenger.window(window);
        if (w && !w->lines.empty()) break;
    }
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(joins, 1);
    ASSERT_EQ(w->members.size(), 2u);
    EXPECT_EQ(w->members[1].name, "Amiga");
    ASSERT_EQ(w->lines.size(), 1u);
    EXPECT_EQ(w->lines[0].speaker, "Amiga");
    EXPECT_EQ(w->lines[0].text, "ola");

    // A line typed into the room goes out on the room's connection.
    std::vector<proto::RoomText> said;
    chat.on(test::ServerRole::GameServer, 0x04, 0x00, [&](test::ServerConnection&, const test::ClientFrame& f) {
        proto::RoomText t;
        if (proto::readRoomText(f.bytes, t)) said.push_back(t);
    });
    rig.game.messenger.window(window)->input = "olá";
    EXPECT_TRUE(rig.game.messengerRoomSay(window));
    EXPECT_TRUE(rig.game.messenger.window(window)->input.empty());
    EXPECT_FALSE(rig.game.messengerRoomSay(window));  // nothing typed
    for (int i = 0; i < 100 && said.empty(); ++i) chat.service(20);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].text, "ol\xE1");  // the wire's single-byte form

    rig.game.messenger.closeWindow(window);
    rig.steps(1);
    EXPECT_TRUE(rig.game.chatClient.roomIds().empty());
    bool closed = false;
    for (int i = 0; i < 50 && !closed; ++i) {
        chat.service(20);
        closed = chat.last().clientClosed();
    }
    EXPECT_TRUE(closed);
}

// A room whose chat server closes the line after the join: the window says
// so (the line "no connection", the title's offline mark, as when the
// friend server goes) and its connection is let go, where before it stayed
// up taking lines that went nowhere.
TEST(MessengerInGame, ARoomWhoseLineEndsSaysSoAndLetsItGo) {
    GameRig rig;
    rig.server.addEndpoint("127.0.0.1", 55902, test::ServerRole::GameServer);
    ASSERT_TRUE(test::walkIntoWorld(rig.session, rig.game, "127.0.0.1", 55902, 50));
    rig.game.texts.resize(1000);
    rig.game.texts[402] = "Sem conexao.";
    rig.game.texts[995] = "[off] ";
    test::ScriptedServer chat;
    const uint16_t port = chat.listenTcp(test::ServerRole::GameServer);
    ASSERT_NE(port, 0);
    rig.game.chatClient.port = port;
    rig.session.config.overrideHost = "127.0.0.1";
    rig.serverSends(roomAnswerFrame("10.20.30.40", 77, 4321, "Amiga"));
    rig.steps(1);
    ASSERT_EQ(rig.game.messenger.chatWindows.size(), 1u);
    const int window = rig.game.messenger.chatWindows[0];
    rig.game.chatClient.awaitConnects();
    for (int i = 0; i < 100 && chat.connections().empty(); ++i) chat.service(20);
    ASSERT_FALSE(chat.connections().empty());
    chat.last().close();
    const client::MessengerWindow* w = rig.game.messenger.window(window);
    for (int i = 0; i < 100 && w && w->room >= 0; ++i) {
        chat.service(20);
        rig.steps(1);
        w = rig.game.messenger.window(window);
    }
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->room, -1);
    ASSERT_FALSE(w->lines.empty());
    EXPECT_EQ(w->lines.back().text, "Sem conexao.");
    EXPECT_TRUE(w->partnerOffline);
    EXPECT_EQ(w->title.rfind("[off] ", 0), 0u) << w->title;
    rig.steps(1);
    EXPECT_TRUE(rig.game.chatClient.roomIds().empty());
}

}  // namespace
}  // namespace ovira
