/*
 * Checks chat room frames byte by byte, then runs a chat client over sockets that exist only in
 * memory. The client asks the fixture's factory for a socket when it opens a room, and the fixture
 * keeps the record behind that socket, so a test can queue input there and read back what was
 * written even after the client has let the socket go. Records stay in creation order, failed
 * connects included, so lines[0] belongs to the first attempt.
 */
#include "net/sala_chat.h"

#include <gtest/gtest.h>

#include <deque>

#include "support/bytes.h"
#include "support/chaves_teste.h"

namespace {

using ovira::ChatClient;
using ovira::ChatMessage;
using ovira::ISocket;
using ovira::test::fromHex;

// What one fake room connection saw and will deliver.
struct Line {
    std::string host;
    uint16_t port = 0;
    int timeout = 0;
    bool connectOk = true;
    std::string connectError;
    bool closed = false;
    std::vector<std::vector<uint8_t>> sent;  // wire bytes of each send
    std::deque<std::vector<uint8_t>> incoming;
};

// Works on a record shared with the test. A read hands over one queued chunk whole, ignoring the
// size and timeout asked for, so the test decides where the stream is split. An empty read only
// means that nothing is queued; the end of a connection shows in isClosed().
class FakeSocket : public ISocket {
public:
    explicit FakeSocket(std::shared_ptr<Line> line) : line_(std::move(line)) {}
    bool connect(const std::string& host, uint16_t port, int timeoutMs, std::string* error) override {
        line_->host = host;
        line_->port = port;
        line_->timeout = timeoutMs;
        if (!line_->connectOk) {
            line_->closed = true;
            if (error) *error = line_->connectError;
        }
        return line_->connectOk;
    }
    bool send(const uint8_t* data, size_t size) override {
        if (line_->closed) return false;
        line_->sent.emplace_back(data, data + size);
        return true;
    }
    std::vector<uint8_t> recv(size_t, int) override {
        if (line_->incoming.empty()) return {};
        auto b = std::move(line_->incoming.front());
        line_->incoming.pop_front();
        return b;
    }
    bool isClosed() const override { return line_->closed; }
    void close() override { line_->closed = true; }

private:
    std::shared_ptr<Line> line_;
};

// Member order matters: client is built last, from ring and trace, and is destroyed first, while
// the trace it points to still exists.
struct ChatFixture : ::testing::Test {
    ovira::test::KeyRing ring = ovira::test::makeKeyRing(7);
    std::vector<std::shared_ptr<Line>> lines;
    bool nextConnectOk = true;
    std::string nextConnectError;
    ovira::TraceRecorder trace;
    ChatClient client{ring.client,
                      [this] {
                          // The flags are copied when a socket is asked for, so changing them
                          // affects later opens and leaves existing connections alone.
                          auto l = std::make_shared<Line>();
                          l->connectOk = nextConnectOk;
                          l->connectError = nextConnectError;
                          lines.push_back(l);
                          return std::make_unique<FakeSocket>(l);
                      },
                      &trace};

    // The plain bytes of a sent frame (plain frames travel XOR-chained).
    static std::vector<uint8_t> plain(std::vector<uint8_t> wire) {
        ovira::unchainFrame(wire);
        return wire;
    }
};

TEST(ChatFrames, GoldenBytes) {
    // Code field: the digits, zero padded to 10, every byte XOR A6 3D 91.
    EXPECT_EQ(ovira::proto::buildChatJoin(0x1234, 0).bytes,
              fromHex("C1 10 00 01 34 12 96 3D 91 A6 3D 91 A6 3D 91 A6"));
    // Ten digits fill the field with no padding: '4' is 34, XOR A6 gives 92; '2' is 32, XOR 3D
    // gives 0F; '9' is 39, XOR 91 gives A8, and then the mask starts over. The id 7 goes low byte
    // first, as 07 00.
    EXPECT_EQ(ovira::proto::buildChatJoin(7, 4294967295u).bytes,
              fromHex("C1 10 00 01 07 00 92 0F A8 92 04 A7 91 0F A8 93"));
    EXPECT_EQ(ovira::proto::buildChatLeave().bytes, fromHex("C1 03 01"));
    EXPECT_EQ(ovira::proto::buildChatKeepalive().bytes, fromHex("C1 03 05"));
}

TEST(ChatFrames, RoomText) {
    ovira::proto::RoomText t;
    std::vector<uint8_t> f = fromHex("C1 00 04 03 65");
    EXPECT_FALSE(ovira::proto::readRoomText(f, t));
    // Byte 4 now says 50 though only 20 bytes will follow it; the read still succeeds, and the
    // text ends at the first byte that unmasks to zero.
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
    // The host field is 15 bytes and the name field below is 10, both zero filled. With 3 bytes of
    // head, 7 of numbers and the final result byte this makes 36, the 0x24 in byte 1.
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
    ASSERT_TRUE(client.open(5, 77, "10.0.0.9", 0, &error)) << error;
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->host, "10.0.0.9");
    EXPECT_EQ(lines[0]->port, 55980);
    EXPECT_EQ(lines[0]->timeout, 3000);
    ASSERT_EQ(lines[0]->sent.size(), 1u);
    EXPECT_EQ(plain(lines[0]->sent[0]), ovira::proto::buildChatJoin(5, 0).bytes);
    EXPECT_EQ(client.windowOf(5), 77);
    EXPECT_EQ(client.windowOf(6), 0);
    const auto& step = trace.stepFor("chat5");
    ASSERT_FALSE(step.events.empty());
    EXPECT_EQ(step.events[0], "connect:10.0.0.9:55980");

    // The refusal must leave the first room alone and make no second socket; lines[1] below relies
    // on that.
    EXPECT_FALSE(client.open(5, 78, "10.0.0.9", 0, &error));
    EXPECT_EQ(error, "room already open");
    EXPECT_EQ(client.windowOf(5), 77);

    // The host override wins over the answer's host.
    client.host = "127.0.0.1";
    ASSERT_TRUE(client.open(6, 1, "10.0.0.9", 1, &error));
    EXPECT_EQ(lines[1]->host, "127.0.0.1");

    // close() sends a leave frame before closing the socket; drop() removes the room without one,
    // so room 6 has sent nothing but its join.
    client.close(5);
    ASSERT_EQ(lines[0]->sent.size(), 2u);
    EXPECT_EQ(plain(lines[0]->sent[1]), ovira::proto::buildChatLeave().bytes);
    EXPECT_TRUE(lines[0]->closed);
    client.drop(6);
    EXPECT_EQ(lines[1]->sent.size(), 1u);
    EXPECT_TRUE(client.roomIds().empty());
}

TEST_F(ChatFixture, FailedConnectLeavesNoRoomAndFreesTheSlot) {
    std::string error;
    nextConnectOk = false;
    EXPECT_FALSE(client.open(1, 1, "h", 0, &error));
    EXPECT_EQ(error, "connect failed");
    nextConnectError = "recusada";
    EXPECT_FALSE(client.open(1, 1, "h", 0, &error));
    EXPECT_EQ(error, "recusada");
    EXPECT_EQ(client.lastError(), "recusada");
    EXPECT_TRUE(client.roomIds().empty());
    nextConnectOk = true;
    // All 256 places must still be free: a failed attempt that kept one would make the last opens
    // fail.
    for (int i = 0; i < 256; ++i) ASSERT_TRUE(client.open(100 + i, i, "h", 0, &error)) << i;
}

TEST_F(ChatFixture, RoomLimit) {
    std::string error;
    for (int i = 0; i < 256; ++i) ASSERT_TRUE(client.open(i, i, "h", 0)) << i;
    // The limit is checked before a socket is made, so the refused open must not add a record.
    size_t made = lines.size();
    EXPECT_FALSE(client.open(1000, 1, "h", 0, &error));
    EXPECT_EQ(error, "max chat count over");
    EXPECT_EQ(lines.size(), made);
    client.close(17);
    EXPECT_TRUE(client.open(1000, 1, "h", 0, &error)) << error;
    EXPECT_EQ(client.roomIds().size(), 256u);
}

TEST_F(ChatFixture, PollDeliversFramesAndClosesOnlyTheBrokenRoom) {
    ASSERT_TRUE(client.open(1, 11, "h", 0));
    ASSERT_TRUE(client.open(2, 22, "h", 0));
    auto& one = *lines[0];
    auto& two = *lines[1];
    // Room 1: a plain frame split over two reads, then an enciphered frame
    // with an unexpected serial (delivered, marked).
    one.incoming.push_back(fromHex("C1 06 04 00"));
    one.incoming.push_back(fromHex("01 41"));
    one.incoming.push_back(ovira::test::serverEncipher(fromHex("C1 04 05 09"), 9, ring.server.encryption));
    // Room 2: one good frame, then garbage.
    two.incoming.push_back(fromHex("C1 03 07 FF 00 00"));

    std::vector<ChatMessage> msgs = client.poll();
    ASSERT_EQ(msgs.size(), 3u);
    EXPECT_EQ(msgs[0].roomId, 1);
    EXPECT_EQ(msgs[0].windowId, 11);
    EXPECT_EQ(msgs[0].bytes, fromHex("C1 06 04 00 01 41"));
    // type keeps the C3 the frame arrived as, while bytes holds the deciphered C1 frame.
    EXPECT_EQ(msgs[1].type, 0xC3);
    EXPECT_EQ(msgs[1].serial, 9);
    EXPECT_FALSE(msgs[1].serialOk);
    EXPECT_EQ(msgs[1].bytes, fromHex("C1 04 05 09"));
    // The size byte 03 ends the good frame after 07. FF cannot begin a frame, so the room is
    // closed, but what came before it is still delivered.
    EXPECT_EQ(msgs[2].roomId, 2);
    EXPECT_EQ(msgs[2].bytes, fromHex("C1 03 07"));
    EXPECT_FALSE(one.closed);
    EXPECT_TRUE(two.closed);
    EXPECT_EQ(trace.stepFor("chat2").events.back(), "badframe:header-error");
    EXPECT_EQ(trace.stepFor("chat1").rx.size(), 2u);

    // The broken room stays until dropped; it takes no sends.
    EXPECT_EQ(client.roomIds(), (std::vector<int>{1, 2}));
    EXPECT_FALSE(client.send(2, ovira::proto::buildChatKeepalive(), false));
    EXPECT_TRUE(client.poll().empty());
}

TEST_F(ChatFixture, KeepaliveSchedule) {
    ASSERT_TRUE(client.open(1, 1, "h", 0));
    ASSERT_TRUE(client.open(2, 2, "h", 0));
    auto sentCount = [&] { return lines[0]->sent.size() + lines[1]->sent.size(); };
    size_t base = sentCount();
    // The first call sends nothing and starts the schedule: with an interval of 15000 the first
    // round is due at 1000 + 15000 = 16000. The return value is the number of rooms written to.
    EXPECT_EQ(client.keepalive(1000), 0);
    EXPECT_EQ(client.keepalive(15999), 0);
    EXPECT_EQ(sentCount(), base);
    EXPECT_EQ(client.keepalive(16000), 2);
    EXPECT_EQ(plain(lines[0]->sent.back()), ovira::proto::buildChatKeepalive().bytes);
    EXPECT_EQ(trace.stepFor("chat1").autoSent.size(), 1u);
    // A 40 s pause: one round, and the next is due at 1000 + 4 x 15000.
    EXPECT_EQ(client.keepalive(56000), 2);
    EXPECT_EQ(client.keepalive(60999), 0);
    EXPECT_EQ(client.keepalive(61000), 2);
    EXPECT_EQ(sentCount(), base + 6);
}

}  // namespace
