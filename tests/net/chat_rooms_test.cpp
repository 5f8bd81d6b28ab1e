// The chat-room client: its frames byte for byte, and the client itself
// against the scripted server in memory (joining once the connect has ended,
// failed and abandoned connects, the room limit, polling several rooms, the
// keepalive schedule).
#include "net/chat_rooms.h"

#include <gtest/gtest.h>

#include "support/bytes.h"
#include "support/scripted_server.h"
#include "support/test_keys.h"

namespace {

using ovira::ChatClient;
using ovira::ChatMessage;
using ovira::test::fromHex;
using ovira::test::ServerConnection;
using ovira::test::ServerRole;
using ovira::test::toHex;

struct ChatFixture : ::testing::Test {
    ovira::test::ScriptedServer server;
    ovira::TraceRecorder trace;
    ChatClient client{server.clientKeys(), server.socketFactory(), &trace};

    ChatFixture() {
        // A chat server frames and chains like a game server.
        for (const char* host : {"10.0.0.9", "127.0.0.1", "h"}) server.addEndpoint(host, 55980, ServerRole::GameServer);
    }

    ServerConnection& line(size_t i) { return *server.connections().at(i); }
    size_t lines() const { return server.connections().size(); }
    // Opens a room and waits for its connect to end, as the steps of a
    // game eventually find it.
    bool join(int roomId, int windowId, const std::string& host, uint32_t code, std::string* error = nullptr) {
        const bool started = client.open(roomId, windowId, host, code, error);
        client.awaitConnects();
        return started;
    }
};

TEST(ChatFrames, GoldenBytes) {
    // Code field: the digits, zero padded to 10, every byte XOR A6 3D 91.
    EXPECT_EQ(ovira::proto::buildChatJoin(0x1234, 0).bytes,
              fromHex("C1 10 00 01 34 12 96 3D 91 A6 3D 91 A6 3D 91 A6"));
    EXPECT_EQ(ovira::proto::buildChatJoin(7, 4294967295u).bytes,
              fromHex("C1 10 00 01 07 00 92 0F A8 92 04 A7 91 0F A8 93"));
    EXPECT_EQ(ovira::proto::buildChatLeave().bytes, fromHex("C1 03 01"));
    EXPECT_EQ(ovira::proto::buildChatKeepalive().bytes, fromHex("C1 03 05"));
    // A said line: "oi" masked with A6 3D; at most 100 bytes go out.
    EXPECT_EQ(ovira::proto::buildChatText("oi").bytes, fromHex("C1 07 04 00 02 C9 54"));
    const auto longest = ovira::proto::buildChatText(std::string(130, 'a')).bytes;
    EXPECT_EQ(longest.size(), 105u);
    EXPECT_EQ(longest[1], 105);
    EXPECT_EQ(longest[4], 100);
}

TEST(ChatFrames, RoomText) {
    ovira::proto::RoomText t;
    std::vector<uint8_t> f = fromHex("C1 00 04 03 65");
    EXPECT_FALSE(ovira::proto::readRoomText(f, t));
    f[4] = 50;
    // "oi" masked, then 18 further bytes that unmask to a zero and beyond.
    f.push_back('o' ^ 0xA6);
    f.push_back('i' ^ 0x3D);
    f.push_back(0x91);
    for (int i = 0; i < 17; ++i) f.push_back(0x41);
    ASSERT_TRUE(ovira::proto::readRoomText(f, t));
    EXPECT_EQ(t.sender, 3);
    EXPECT_EQ(t.text, "oi");
    EXPECT_FALSE(ovira::proto::readRoomText(fromHex("C1 05 04 00"), t));
}

TEST(ChatFrames, RoomAnswer) {
    std::vector<uint8_t> f = fromHex("C1 24 CA");
    std::string host = "10.1.2.3";
    for (size_t i = 0; i < 15; ++i) f.push_back(i < host.size() ? host[i] : 0);
    for (uint8_t x : fromHex("39 30 78 56 34 12 02")) f.push_back(x);
    std::string name = "amigo";
    for (size_t i = 0; i < 10; ++i) f.push_back(i < name.size() ? name[i] : 0);
    f.push_back(1);
    ovira::proto::RoomAnswer a;
    ASSERT_TRUE(ovira::proto::readRoomAnswer(f, a));
    EXPECT_EQ(a.host, host);
    EXPECT_EQ(a.roomId, 12345);
    EXPECT_EQ(a.code, 0x12345678u);
    EXPECT_EQ(a.kind, 2);
    EXPECT_EQ(a.friendName, name);
    EXPECT_EQ(a.result, 1);
    f.pop_back();
    EXPECT_FALSE(ovira::proto::readRoomAnswer(f, a));
}

TEST_F(ChatFixture, OpenJoinsAndTwiceIsRefused) {
    std::string error;
    ASSERT_TRUE(join(7, 77, "10.0.0.9", 4294967295u, &error)) << error;
    ASSERT_EQ(lines(), 1u);
    EXPECT_EQ(line(0).host(), "10.0.0.9");
    EXPECT_EQ(line(0).port(), 55980);
    EXPECT_EQ(line(0).connectTimeoutMs(), 3000);
    // The join, its code's digits masked; it travels chained, not enciphered.
    ASSERT_EQ(line(0).frames().size(), 1u);
    EXPECT_EQ(toHex(line(0).frames()[0].bytes), toHex(fromHex("C1 10 00 01 07 00 92 0F A8 92 04 A7 91 0F A8 93")));
    EXPECT_FALSE(line(0).frames()[0].enciphered);
    EXPECT_EQ(line(0).status(), ovira::FrameStatus::Ok);
    EXPECT_EQ(client.windowOf(7), 77);
    EXPECT_EQ(client.windowOf(6), 0);
    const auto& step = trace.stepFor("chat7");
    ASSERT_FALSE(step.events.empty());
    EXPECT_EQ(step.events[0], "connect:10.0.0.9:55980");

    EXPECT_FALSE(client.open(7, 78, "10.0.0.9", 0, &error));
    EXPECT_EQ(error, "room already open");
    EXPECT_EQ(client.windowOf(7), 77);
    EXPECT_EQ(lines(), 1u);

    // The host override wins over the answer's host.
    client.host = "127.0.0.1";
    ASSERT_TRUE(join(6, 1, "10.0.0.9", 1, &error));
    EXPECT_EQ(line(1).host(), "127.0.0.1");

    client.close(7);
    ASSERT_EQ(line(0).frames().size(), 2u);
    EXPECT_EQ(toHex(line(0).frames()[1].bytes), toHex(fromHex("C1 03 01")));
    EXPECT_TRUE(line(0).clientClosed());
    client.drop(6);
    EXPECT_EQ(line(1).frames().size(), 1u);
    EXPECT_TRUE(line(1).clientClosed());
    EXPECT_TRUE(client.roomIds().empty());
}

TEST_F(ChatFixture, AnEmptyPacketIsNotSent) {
    ASSERT_TRUE(join(7, 77, "h", 1));
    const size_t traced = trace.stepFor("chat7").tx.size();
    // What a builder gives back when its payload does not fit.
    EXPECT_FALSE(client.send(7, ovira::TxPacket(), false));
    EXPECT_FALSE(client.send(7, ovira::TxPacket(), true));
    EXPECT_EQ(line(0).frames().size(), 1u);  // the join alone
    EXPECT_EQ(trace.stepFor("chat7").tx.size(), traced);
    EXPECT_TRUE(trace.stepFor("chat7").autoSent.empty());
    // The room still works.
    EXPECT_TRUE(client.send(7, ovira::proto::buildChatKeepalive(), true));
    EXPECT_EQ(line(0).frames().size(), 2u);
}

TEST_F(ChatFixture, FailedConnectLeavesNoRoomAndFreesTheSlot) {
    // The attempt starts at once; how it ended comes with the connect.
    server.refuseConnects = "";
    EXPECT_TRUE(join(1, 1, "h", 0));
    std::vector<ovira::ChatConnectFailure> failed = client.takeFailures();
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].roomId, 1);
    EXPECT_EQ(failed[0].windowId, 1);
    EXPECT_EQ(failed[0].error, "connect failed");
    server.refuseConnects = "recusada";
    EXPECT_TRUE(join(1, 2, "h", 0));
    failed = client.takeFailures();
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].error, "recusada");
    EXPECT_EQ(client.lastError(), "recusada");
    EXPECT_TRUE(client.takeFailures().empty());
    EXPECT_TRUE(client.roomIds().empty());
    server.refuseConnects.reset();
    for (int i = 0; i < 256; ++i) ASSERT_TRUE(join(100 + i, i, "h", 0)) << i;
}

TEST_F(ChatFixture, ARoomDroppedWhileConnectingIsClosedUnjoined) {
    ASSERT_TRUE(client.open(5, 55, "h", 0));
    std::string error;
    EXPECT_FALSE(client.open(5, 56, "h", 0, &error));  // already on its way
    EXPECT_EQ(error, "room already open");
    client.drop(5);
    client.awaitConnects();
    EXPECT_EQ(client.connecting(), 0u);
    EXPECT_TRUE(client.roomIds().empty());
    EXPECT_TRUE(client.takeFailures().empty());
    ASSERT_EQ(lines(), 1u);
    EXPECT_TRUE(line(0).frames().empty());  // no join went out
    EXPECT_TRUE(line(0).clientClosed());
    EXPECT_TRUE(join(5, 57, "h", 0));  // the id and its slot are free again
    EXPECT_EQ(client.windowOf(5), 57);
}

TEST_F(ChatFixture, RoomLimit) {
    std::string error;
    for (int i = 0; i < 256; ++i) ASSERT_TRUE(join(i, i, "h", 0)) << i;
    const size_t made = lines();
    EXPECT_FALSE(client.open(1000, 1, "h", 0, &error));
    EXPECT_EQ(error, "max chat count over");
    EXPECT_EQ(lines(), made);
    client.close(17);
    EXPECT_TRUE(join(1000, 1, "h", 0, &error)) << error;
    EXPECT_EQ(lines(), made + 1);
    EXPECT_EQ(client.roomIds().size(), 256u);
}

TEST_F(ChatFixture, PollDeliversFramesAndClosesOnlyTheBrokenRoom) {
    ASSERT_TRUE(join(1, 11, "h", 0));
    ASSERT_TRUE(join(2, 22, "h", 0));
    ServerConnection& one = line(0);
    ServerConnection& two = line(1);
    // Room 1: the first half of a plain frame; room 2: one good frame, then
    // garbage.
    one.sendRaw(fromHex("C1 06 04 00"));
    two.sendRaw(fromHex("C1 03 07 FF 00 00"));

    std::vector<ChatMessage> msgs = client.poll();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].roomId, 2);
    EXPECT_EQ(msgs[0].windowId, 22);
    EXPECT_EQ(msgs[0].bytes, fromHex("C1 03 07"));
    EXPECT_FALSE(one.clientClosed());
    EXPECT_TRUE(two.clientClosed());
    EXPECT_EQ(trace.stepFor("chat2").events.back(), "badframe:header-error");

    // Room 1: the rest of the frame, then an enciphered frame with a serial
    // the client did not expect (delivered, marked).
    one.sendRaw(fromHex("01 41"));
    one.sendRaw(ovira::test::serverEncipher(fromHex("C1 04 05 09"), 9, server.keyRing().server.encryption));
    msgs = client.poll();
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_EQ(msgs[0].roomId, 1);
    EXPECT_EQ(msgs[0].windowId, 11);
    EXPECT_EQ(msgs[0].bytes, fromHex("C1 06 04 00 01 41"));
    EXPECT_EQ(msgs[1].type, 0xC3);
    EXPECT_EQ(msgs[1].serial, 9);
    EXPECT_FALSE(msgs[1].serialOk);
    EXPECT_EQ(msgs[1].bytes, fromHex("C1 04 05 09"));
    EXPECT_EQ(trace.stepFor("chat1").rx.size(), 2u);

    // The broken room stays until dropped; it takes no sends.
    EXPECT_EQ(client.roomIds(), (std::vector<int>{1, 2}));
    EXPECT_FALSE(client.send(2, ovira::proto::buildChatKeepalive(), false));
    EXPECT_TRUE(client.poll().empty());
}

// A room whose line ends after its join (the chat server closed it, a
// frame broke it) is told once, as a failed connect is, with its window: the
// messenger then knows the room is gone. A room still up is not told.
TEST_F(ChatFixture, ARoomWhoseLineEndsIsToldOnce) {
    ASSERT_TRUE(join(1, 11, "h", 0));
    ASSERT_TRUE(join(2, 22, "h", 0));
    ASSERT_TRUE(join(3, 33, "h", 0));
    line(0).close();
    line(1).sendRaw(fromHex("C1 03 07 FF 00 00"));
    EXPECT_EQ(client.poll().size(), 1u);  // room 2's good frame
    std::vector<ovira::ChatConnectFailure> ended = client.takeFailures();
    ASSERT_EQ(ended.size(), 2u);
    EXPECT_EQ(ended[0].roomId, 1);
    EXPECT_EQ(ended[0].windowId, 11);
    EXPECT_EQ(ended[0].error, "connection closed");
    EXPECT_EQ(ended[1].roomId, 2);
    EXPECT_EQ(ended[1].windowId, 22);
    client.poll();
    EXPECT_TRUE(client.takeFailures().empty()) << "told once";
    EXPECT_TRUE(client.send(3, ovira::proto::buildChatKeepalive(), false)) << "room 3 is up";
}

TEST_F(ChatFixture, KeepaliveSchedule) {
    ASSERT_TRUE(join(1, 1, "h", 0));
    ASSERT_TRUE(join(2, 2, "h", 0));
    auto sentCount = [&] { return line(0).frames().size() + line(1).frames().size(); };
    const size_t base = sentCount();
    EXPECT_EQ(client.keepalive(1000), 0);
    EXPECT_EQ(client.keepalive(15999), 0);
    EXPECT_EQ(sentCount(), base);
    EXPECT_EQ(client.keepalive(16000), 2);
    EXPECT_EQ(toHex(line(0).frames().back().bytes), toHex(fromHex("C1 03 05")));
    EXPECT_EQ(toHex(line(1).frames().back().bytes), toHex(fromHex("C1 03 05")));
    EXPECT_EQ(trace.stepFor("chat1").autoSent.size(), 1u);
    // A 40 s pause: one round, and the next is due at 1000 + 4 x 15000.
    EXPECT_EQ(client.keepalive(56000), 2);
    EXPECT_EQ(client.keepalive(60999), 0);
    EXPECT_EQ(client.keepalive(61000), 2);
    EXPECT_EQ(sentCount(), base + 6);
    EXPECT_EQ(line(0).status(), ovira::FrameStatus::Ok);
}

// A client running past 2^32 ms (49.7 days) keeps its rooms alive: the round
// due just past that mark goes out, and the ones after it.
TEST_F(ChatFixture, KeepaliveScheduleCrossesTheThirtyTwoBitMark) {
    ASSERT_TRUE(join(1, 1, "h", 0));
    const int64_t mark = int64_t{1} << 32;
    EXPECT_EQ(client.keepalive(mark - 10000), 0);
    EXPECT_EQ(client.keepalive(mark + 4999), 0);
    EXPECT_EQ(client.keepalive(mark + 5000), 1);
    EXPECT_EQ(client.keepalive(mark + 19999), 0);
    EXPECT_EQ(client.keepalive(mark + 20000), 1);
    EXPECT_EQ(line(0).status(), ovira::FrameStatus::Ok);
}

}  // namespace
