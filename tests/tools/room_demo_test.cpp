// The messenger's chat rooms in the demo: the game server (here the demo
// server, through a hand-made frame) grants a room on a chat server, and
// the room's connection goes where the answer says, since the demo has no
// host override; a chat server on this machine takes the room's join, then
// lets the line go, which the room's window tells.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "sample_set.h"
#include "support/loopback_listener.h"
#include "support/temp_dir.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

class ChatRoomDemo : public test::SampleSetSuite {};

// The chat servers' port, on this machine; a run of another case of this
// file may hold it for a while.
std::unique_ptr<test::LoopbackListener> chatServerPort() {
    for (int attempt = 0; attempt < 600; ++attempt) {
        auto listener = std::make_unique<test::LoopbackListener>(8, 55980);
        if (listener->ok()) return listener;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return nullptr;
}

// A room answer (CA) granting room n on this machine's chat server, asked
// by this player (how 0), with the friend named.
std::string localRoomAnswer(int room, const std::string& friendName) {
    return std::string("\xCA", 1) + test::padded("127.0.0.1", 15) + static_cast<char>(room) + std::string(1, '\0') +
           std::string("\xA1\xE7\xC2\x5E", 4) + std::string(1, '\0') + test::padded(friendName, 10) + "\x01";
}

TEST_F(ChatRoomDemo, AGrantedRoomConnectsToTheChatServerTheAnswerNames) {
    const std::unique_ptr<test::LoopbackListener> port = chatServerPort();
    ASSERT_TRUE(port) << "the chat servers' port 55980 is taken";
    test::LoopbackListener& chatServer = *port;
    std::atomic<bool> done{false};
    std::vector<uint8_t> join;
    std::thread server([&] {
        while (!done && join.empty()) {
            test::LoopbackPeer peer = chatServer.accept(100);
            if (peer.valid()) join = peer.receive(16, 3000);
        }
    });

    // Room answer (CA): host, room 7, ticket 0x5EC2E7A1, asked by this
    // player (how 0), friend "Amigo", granted.
    const std::string answer = std::string("\xCA", 1) + test::padded("127.0.0.1", 15) + std::string("\x07\x00", 2) +
                               std::string("\xA1\xE7\xC2\x5E", 4) + std::string(1, '\0') + test::padded("Amigo", 10) +
                               "\x01";
    const std::string trace = (root->path() / "rastro-sala.json").string();
    const test::ProgramRun run = test::runSampleDemo(
        root->path(), "sala", "wait:0.5," + test::srvStep(answer) + ",espera:salafora:20,wait:0.2,shot:sala", "--trace '" + trace + "'");
    done = true;
    server.join();
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;

    // The room connected to the host of the answer and sent its join
    // (C1 10 00 01, room 7; chained on the wire), which the chat server got.
    const std::string text = test::readFile(trace);
    EXPECT_NE(text.find("\"connect:127.0.0.1:55980\""), std::string::npos) << text.substr(0, 2000);
    EXPECT_NE(text.find("\"P c11000010700"), std::string::npos);
    // The ticket admits whoever holds it to the room: the answer's line in
    // the trace has it zeroed, as the join's has its code.
    EXPECT_EQ(text.find("a1e7c25e"), std::string::npos) << "the room's ticket in the clear";
    EXPECT_NE(text.find(test::traceHex(test::padded("127.0.0.1", 15) + std::string("\x07\x00", 2) +
                                       std::string(5, '\0') + test::padded("Amigo", 10) + "\x01") +
                        " masked=20+4\""),
              std::string::npos)
        << "the answer's line, its ticket zeroed";
    ASSERT_EQ(join.size(), 16u);
    EXPECT_EQ(join[0], 0xC1);
    EXPECT_EQ(join[1], 0x10);
    // The chat server let the line go once it had the join: the room's
    // window says so on its last row ("Sem conexão com o servidor do
    // jogo.") and marks its title "(fora)", where it used to stay as if up.
    const test::RunShot room = test::runShot(test::sampleDemoShots("sala"), "sala");
    ASSERT_EQ(room.width, 640) << run.out;
    const auto gold = [](int r, int g, int b) { return r > 140 && g > 110 && b < 120 && r > b + 60; };
    const auto light = [](int r, int g, int b) { return r > 150 && g > 150 && b > 150; };
    EXPECT_GT(test::pixelsIn(room, 106, 222, 300, 236, gold), 150) << "the room's last row";
    EXPECT_GT(test::pixelsIn(room, 106, 94, 142, 108, light), 30) << "the title's mark";
}


// Two rooms on the chat server, the second over the first; a friend's line
// comes into each, and the first, under the other, is left unread: the
// HUD's room icon blinks.
// Both rooms closed with Escape (the top one first; the first is never
// brought up, so never read), the icon is gone. Before, the closed room's
// unread mark stayed, and the icon blinked on until the next world entry.
TEST_F(ChatRoomDemo, ClosingAnUnreadRoomPutsTheRoomIconOut) {
    const std::unique_ptr<test::LoopbackListener> port = chatServerPort();
    ASSERT_TRUE(port) << "the chat servers' port 55980 is taken";
    std::atomic<bool> done{false};
    std::atomic<bool> lineSent{false};
    std::thread server([&] {
        std::vector<test::LoopbackPeer> peers;
        size_t joined = 0;
        while (!done && peers.size() < 2) {
            test::LoopbackPeer peer = port->accept(100);
            if (!peer.valid()) continue;
            if (peer.receive(16, 3000).size() == 16) ++joined;
            peers.push_back(std::move(peer));
        }
        // Both rooms are open: "oi" from participant 1 (scrambled with the
        // chat key) in each, which only the room under the other keeps as
        // unread; then the chat server lets the lines go, which the script
        // waits for.
        bool sent = joined == 2;
        for (test::LoopbackPeer& peer : peers) {
            sent = peer.send({0xC1, 0x07, 0x04, 0x01, 0x02, 0xC9, 0x54}) && sent;
            peer.close();
        }
        lineSent = sent;
        while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    });

    // A shot a second: with a step of a quarter second the blink's 24
    // frames (12 shown) take six seconds, and seven shots four frames apart
    // find it shown at least once.
    const auto shots = [](const std::string& prefix) {
        std::string steps;
        for (int n = 0; n < 7; ++n) steps += ",wait:1,shot:" + prefix + std::to_string(n);
        return steps;
    };
    const std::string script = "wait:0.5," + test::srvStep(localRoomAnswer(7, "Amigo")) + ",wait:0.5," +
                               test::srvStep(localRoomAnswer(8, "Brisa")) + ",espera:salafora:20" + shots("lida") +
                               ",sdl:tecla:Escape,wait:0.5,sdl:tecla:Escape,wait:0.5" + shots("fechada");
    const test::ProgramRun run = test::runSampleDemo(root->path(), "sala-fechada", script, "--despejo");
    done = true;
    server.join();
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    ASSERT_TRUE(lineSent);

    const std::filesystem::path folder = test::sampleDemoShots("sala-fechada");
    const auto iconShots = [&folder](const std::string& prefix) {
        int shown = 0;
        for (int n = 0; n < 7; ++n) {
            const std::string frame = test::runShotText(folder, prefix + std::to_string(n));
            EXPECT_FALSE(frame.empty()) << prefix << n;
            if (frame.find("tex:Interface/win_man.jpg") != std::string::npos) ++shown;
        }
        return shown;
    };
    EXPECT_GT(iconShots("lida"), 0) << "the unread room's icon";
    EXPECT_LT(iconShots("lida"), 7) << "the icon blinks";
    EXPECT_EQ(iconShots("fechada"), 0) << "the icon after both rooms closed";
    EXPECT_EQ(test::runShotText(folder, "fechada6").find("win_titlebar"), std::string::npos) << "a window left open";
}

}  // namespace
}  // namespace ovira
