// The messenger's chat rooms in the demo: the game server (here the demo
// server, through a hand-made frame) grants a room on a chat server, and
// the room's connection goes where the answer says, since the demo has no
// host override; a chat server on this machine takes the room's join, then
// lets the line go, which the room's window tells.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "sample_set.h"
#include "support/loopback_listener.h"
#include "support/temp_dir.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

class ChatRoomDemo : public test::SampleSetSuite {};

TEST_F(ChatRoomDemo, AGrantedRoomConnectsToTheChatServerTheAnswerNames) {
    // The chat servers' port, on this machine.
    test::LoopbackListener chatServer(8, 55980);
    ASSERT_TRUE(chatServer.ok()) << "the chat servers' port 55980 is taken";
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

}  // namespace
}  // namespace ovira
