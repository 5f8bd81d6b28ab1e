#include "net/trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>

#include <sys/stat.h>

#include "net/requests.h"
#include "net/frames.h"
#include "net/chat_rooms.h"
#include "net/session.h"
#include "support/bytes.h"
#include "support/full_disk.h"
#include "support/heap_counter.h"
#include "support/server_frames.h"
#include "support/scripted_server.h"
#include "support/temp_dir.h"

namespace ovira {
namespace {

using test::fromHex;

TEST(Trace, DocumentWithOneStepMatchesByteForByte) {
    TraceRecorder trace;
    trace.tx("ovira", TxPacket(fromHex("C1 04 F3 00"), false), false);
    trace.event("ovira", "closed:exit");
    EXPECT_EQ(trace.writeJson("ovira-live", ""),
              "{\n"
              "  \"meta\": {\"client\": \"ovira-bot\", \"scenario\": \"ovira-live\"},\n"
              "  \"steps\": [\n"
              "    {\"label\": \"-\", \"conn\": \"ovira\", \"tx\": [\"P c104f300\"], \"rx\": [], "
              "\"events\": [\"closed:exit\"], \"auto\": []}\n"
              "  ]\n"
              "}\n");
}

TEST(Trace, EmptyRecorderAndExtraMeta) {
    TraceRecorder trace;
    EXPECT_EQ(trace.writeJson("ovira-live", ""),
              "{\n"
              "  \"meta\": {\"client\": \"ovira-bot\", \"scenario\": \"ovira-live\"},\n"
              "  \"steps\": [\n"
              "  ]\n"
              "}\n");
    EXPECT_EQ(trace.writeJson("a\"b", "\"run\": 3"),
              "{\n"
              "  \"meta\": {\"client\": \"ovira-bot\", \"scenario\": \"a\\\"b\", \"run\": 3},\n"
              "  \"steps\": [\n"
              "  ]\n"
              "}\n");
}

TEST(Trace, Escapes) {
    struct Case {
        std::string text;
        const char* json;
    };
    const Case cases[] = {
        {"q\"b\\t\tx\x7F", "q\\\"b\\\\t\\tx\\u007f"},
        {"a\nb\rc", "a\\nb\\rc"},
        {std::string("\x01\x1F\x00z", 4), "\\u0001\\u001f\\u0000z"},
        {"s\xC3\xA3o", "s\\u00c3\\u00a3o"},
        {" ~", " ~"},
    };
    for (const Case& c : cases) EXPECT_EQ(jsonEscape(c.text), c.json);
    // The text form keeps whole UTF-8 characters and escapes every other
    // byte that JSON cannot carry raw: control bytes and stray high bytes.
    const Case utf8[] = {
        {"q\"b\\t\tx\x7F", "q\\\"b\\\\t\\tx\x7F"},
        {std::string("\x01\x1F\x00z\r\n", 6), "\\u0001\\u001f\\u0000z\\r\\n"},
        {"s\xC3\xA3o \xE2\x82\xAC \xF0\x9F\x98\x80", "s\xC3\xA3o \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"\xFF\xC3 \xE2\x82 \xC0\x80 \xED\xA0\x80", "\\u00ff\\u00c3 \\u00e2\\u0082 \\u00c0\\u0080 \\u00ed\\u00a0\\u0080"},
    };
    for (const Case& c : utf8) EXPECT_EQ(jsonEscape(c.text, JsonText::Utf8), c.json) << c.json;
    EXPECT_EQ(jsonStringArray({}), "[]");
    EXPECT_EQ(jsonStringArray({"a", "b\"c"}), "[\"a\", \"b\\\"c\"]");
    EXPECT_EQ(hexLower(fromHex("00 0A FF C1")), "000affc1");
}

TEST(Trace, LineFormats) {
    TraceRecorder trace;
    RxPacket deciphered;
    deciphered.type = 0xC3;
    deciphered.bytes = fromHex("C1 05 26 01 02");
    trace.rx("ovira", deciphered);
    trace.rx("ovira", 0xC4, fromHex("C2 00 05 F3 10"));
    trace.rx("ovira", 0xC1, fromHex("C1 03 71"));
    trace.rx("ovira", 0xC1, fromHex("C1 02"));
    trace.autoSend("ovira", "E", TxPacket(fromHex("C1 0C 0E 00"), true));
    trace.tx("ovira", TxPacket(fromHex("C1 04 F1 01"), true), true);

    const TraceStep& step = trace.steps().at(0);
    EXPECT_EQ(step.rx, (std::vector<std::string>{"C3 26/01 c105260102", "C4 F3/10 c20005f310", "C1 71/-- c10371",
                                                 "C1 00/-- c102"}));
    EXPECT_EQ(step.autoSent, std::vector<std::string>{"E c10c0e00"});
    EXPECT_EQ(step.tx, std::vector<std::string>{"E c104f101"});
}

TEST(Trace, EachConnectionKeepsItsStep) {
    TraceRecorder trace;
    trace.event("ovira", "connected");
    trace.event("chat3", "open");
    trace.event("chat3", "line");
    trace.event("ovira", "closed:eof");
    trace.event("chat7", "open");
    trace.event("ovira", "again");
    ASSERT_EQ(trace.steps().size(), 3u);
    EXPECT_EQ(trace.steps()[0].conn, "ovira");
    EXPECT_EQ(trace.steps()[0].events, (std::vector<std::string>{"connected", "closed:eof", "again"}));
    EXPECT_EQ(trace.steps()[1].events, (std::vector<std::string>{"open", "line"}));
    EXPECT_EQ(trace.steps()[2].conn, "chat7");
    for (const TraceStep& s : trace.steps()) EXPECT_EQ(s.label, "-");
}

TEST(Trace, SecretFieldsNeverReachTheFile) {
    // A login frame: sub code, account (10), password (10), tick, version,
    // serial. The builder marks the password as secret.
    const std::string password = "Pw9sEcReT";
    test::Bytes frame;
    frame.u8(0xC1).u8(49).u8(0xF1).u8(0x01).fixed("heroi", 10).fixed(password, 10).u32(123456).fixed("10525", 5)
        .fixed("SerialDoCliente1", 16);
    ASSERT_EQ(frame.size(), 49u);
    TxPacket login(frame.data(), true);
    login.markSecret(14, 10);

    TraceRecorder trace;
    trace.tx("ovira", login, true);
    trace.autoSend("ovira", "E", login);
    test::TempDir dir;
    const std::string path = (dir.path() / "trace.json").string();
    std::string error;
    ASSERT_TRUE(trace.writeFile(path, "ovira-live", "", &error)) << error;
    const std::string text = test::readFile(path);

    const std::string secretHex = hexLower(fixedBytes(password, 10));
    const std::string partialHex = hexLower(reinterpret_cast<const uint8_t*>(password.data()), 4);
    EXPECT_EQ(text.find(password), std::string::npos);
    EXPECT_EQ(text.find(secretHex), std::string::npos);
    EXPECT_EQ(text.find(partialHex), std::string::npos);

    // The rest of the frame is kept and the masked field is named.
    std::vector<uint8_t> masked = frame.data();
    std::fill(masked.begin() + 14, masked.begin() + 24, uint8_t{0});
    EXPECT_NE(text.find("\"E " + hexLower(masked) + " masked=14+10\""), std::string::npos) << text;
    EXPECT_NE(text.find(hexLower(fixedBytes("heroi", 10))), std::string::npos);
    // Marking does not change what is sent.
    EXPECT_EQ(login.bytes, frame.data());
}

TEST(Trace, AccountsAndCodesNeverReachTheFileAndOnlyItsOwnerReadsIt) {
    struct Case {
        const char* name;
        TxPacket packet;
        size_t at;  // the field that must not be seen, in the frame's bytes
        size_t length;
    };
    const Case cases[] = {
        {"login account", proto::buildLogin("conta77x", "Pw9sEcReT", 1, "10442", "OviraQo42x17RVcl"), 4, 10},
        {"login password", proto::buildLogin("conta77x", "Pw9sEcReT", 1, "10442", "OviraQo42x17RVcl"), 14, 10},
        {"room join code", proto::buildChatJoin(7, 987654321u), 6, 10},
        {"room invite code", proto::buildRoomInvite("Amiga", 9, 0xC0DE1234u), 16, 4},
        {"ticket code", proto::buildTicketCode("QZ7KWX3MPV9T"), 3, 15},
    };
    TraceRecorder trace;
    for (const Case& c : cases) trace.tx("ovira", c.packet, c.packet.encrypt);
    // A received map-server move: the host and port stay, the codes go.
    const std::vector<uint8_t> move = test::mapServerMoveFrame("ms", 55902, {0x7A6B5C4Du, 0x11, 0x22, 0x33});
    trace.rx("ovira", 0xC3, move);
    // A received room answer: the chat server's host and the room stay, the
    // ticket that admits its holder to the room goes.
    const std::vector<uint8_t> room =
        test::c1Frame(test::Bytes().u8(0xCA).fixed("10.0.0.7", 15).u8(9).u8(0).u32(0x5EC2E7A1u).u8(1).fixed("Amiga", 10).u8(1));
    ASSERT_EQ(room.size(), 36u);
    trace.rx("ovira", 0xC1, room);
    test::TempDir dir;
    const std::string path = (dir.path() / "trace.json").string();
    dir.write("trace.json", "velho");
    ::chmod(path.c_str(), 0644);  // an older file anyone could read
    ASSERT_TRUE(trace.writeFile(path, "ovira-live", ""));
    const std::string text = test::readFile(path);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GE(c.packet.bytes.size(), c.at + c.length);
        const std::string clear = hexLower(c.packet.bytes.data() + c.at, c.length);
        EXPECT_EQ(text.find(clear), std::string::npos);
        EXPECT_NE(text.find(" masked="), std::string::npos);
    }
    EXPECT_EQ(text.find("4d5c6b7a"), std::string::npos);
    std::vector<uint8_t> masked = move;
    std::fill(masked.begin() + 24, masked.begin() + 40, uint8_t{0});
    EXPECT_NE(text.find("\"C3 B1/00 " + hexLower(masked) + " masked=24+16\""), std::string::npos) << text;
    EXPECT_EQ(text.find("a1e7c25e"), std::string::npos) << "the room's ticket";
    std::vector<uint8_t> maskedRoom = room;
    std::fill(maskedRoom.begin() + 20, maskedRoom.begin() + 24, uint8_t{0});
    EXPECT_NE(text.find("\"C1 CA/31 " + hexLower(maskedRoom) + " masked=20+4\""), std::string::npos) << text;

    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(Trace, AFloodOfReceivedFramesStopsAtTheLimit) {
    // Frames as large as a C2 frame gets, far past the limit in all.
    test::Bytes body;
    body.u8(0x30).u8(0x01).zeros(0xFFFF - 5);
    const std::vector<uint8_t> frame = test::c2Frame(body);
    ASSERT_EQ(frame.size(), 0xFFFFu);
    const size_t frames = kTraceLimit / (2 * frame.size()) + 64;
    TraceRecorder trace;
    for (size_t i = 0; i < frames; ++i) trace.rx("ovira", 0xC2, frame);
    trace.event("ovira", "closed:eof");

    const TraceStep& step = trace.stepFor("ovira");
    size_t held = 0, reserved = 0;
    for (const std::string& line : step.rx) {
        held += line.size();
        reserved += line.capacity();
    }
    EXPECT_LT(step.rx.size(), frames);
    EXPECT_GT(step.rx.size(), frames - 70);
    EXPECT_LE(held, kTraceLimit);
    EXPECT_LE(reserved, kTraceLimit + kTraceLimit / 64);
    // One line says so; the connection's later events are still kept.
    ASSERT_EQ(step.events.size(), 2u);
    EXPECT_EQ(step.events[0], "trace-full:64MiB");
    EXPECT_EQ(step.events[1], "closed:eof");
}

// A game server that floods the connection with small frames: a socket
// that hands the session its hello and then, batch by batch, pings (which
// the session answers by itself) and plain frames it must refuse, and
// forgets what the session sends back.
class FloodSocket : public ISocket {
public:
    explicit FloodSocket(int frames) : left_(frames) {}
    bool connect(const std::string&, uint16_t, int, std::string*) override { return true; }
    bool send(const uint8_t*, size_t) override { return true; }
    std::vector<uint8_t> recv(size_t maxBytes, int) override {
        std::vector<uint8_t> out;
        if (!helloSent_) {
            helloSent_ = true;
            return test::gameHelloFrame(0x1234, "10442");
        }
        static const std::vector<uint8_t> ping = test::c1Frame(test::Bytes().u8(0x71));
        static const std::vector<uint8_t> refused = test::c1Frame(test::Bytes().u8(0x1E).zeros(4));
        for (int i = 0; i < 500 && left_ > 0; ++i, --left_) {
            const std::vector<uint8_t>& f = left_ % 10 == 0 ? refused : ping;
            if (out.size() + f.size() > maxBytes) break;
            out.insert(out.end(), f.begin(), f.end());
        }
        return out;
    }
    bool isClosed() const override { return false; }
    void close() override {}

private:
    int left_;
    bool helloSent_ = false;
};

// The trace's lines of every list together stay within the recorder's
// limit, in memory and in the file, and the connection's end is still told.
TEST(Trace, AFloodOfSmallFramesStaysWithinTheLimitInEveryList) {
    constexpr size_t kLimit = size_t{2} << 20;
    constexpr int kFrames = 100000;
    TraceRecorder trace(kLimit);
    Session session("ovira", nullptr, SessionConfig{}, &trace, [=] { return std::make_unique<FloodSocket>(kFrames); });
    ASSERT_TRUE(session.connectGameServer("gs", 55901));
    session.poll(0);
    ASSERT_EQ(session.state, ConnState::GsHello);

    const bool counting = test::HeapCounter::available();
    std::optional<test::HeapCounter> heap;
    if (counting) heap.emplace();
    while (session.poll(0) > 0) session.takeReceived();
    session.close("exit");
    const uint64_t peak = counting ? heap->peakBytes() : 0;
    heap.reset();

    // Every list got lines until the limit, and the limit was reached.
    const TraceStep& step = trace.stepFor("ovira");
    EXPECT_GT(step.rx.size(), 1000u);
    EXPECT_GT(step.autoSent.size(), 1000u);
    EXPECT_GT(step.events.size(), 100u);
    EXPECT_LT(step.rx.size(), static_cast<size_t>(kFrames));
    EXPECT_NE(std::find(step.events.begin(), step.events.end(), "trace-full:2MiB"), step.events.end());
    EXPECT_EQ(step.events.back(), "closed:exit");

    // What the lines hold, reckoned from the lists themselves: each list's
    // slots and each line's heap text.
    size_t held = 0;
    for (const TraceStep& s : trace.steps()) {
        for (const auto* list : {&s.tx, &s.rx, &s.events, &s.autoSent}) {
            held += list->capacity() * sizeof(std::string);
            for (const std::string& line : *list) held += line.capacity() + 1;
        }
    }
    EXPECT_LE(held, kLimit);
    // The document holds the lines and a few hundred bytes around them.
    EXPECT_LE(trace.writeJson("ovira-live", "").size(), kLimit + 512);
    // Measured by the allocator: the flood took no more than the limit and
    // what the session holds for one batch of frames.
    if (counting) EXPECT_LE(peak, kLimit + (size_t{1} << 20)) << "peak " << peak;
}

// A trace that cannot be written says why; on a full disk the last good
// trace stays whole and nothing is left beside it.
TEST(Trace, UnwritableFileIsReportedWithItsReason) {
    TraceRecorder trace;
    trace.event("ovira", std::string(4000, 'x'));
    test::TempDir dir;
    std::string error;
    const std::string missing = (dir.path() / "no" / "such" / "trace.json").string();
    EXPECT_FALSE(trace.writeFile(missing, "x", "", &error));
    EXPECT_EQ(error.rfind("cannot write " + missing + " (", 0), 0u) << error;
    EXPECT_NE(error.find(std::strerror(ENOENT)), std::string::npos) << error;

    const std::string path = (dir.path() / "trace.json").string();
    dir.write("trace.json", "{\"ultimo\": \"bom\"}\n");
    {
        const test::FullDisk full(1000);
        error.clear();
        EXPECT_FALSE(trace.writeFile(path, "x", "", &error));
    }
    EXPECT_EQ(error.rfind("cannot write " + path + " (", 0), 0u) << error;
    EXPECT_NE(error.find(std::strerror(EFBIG)), std::string::npos) << error;
    EXPECT_EQ(test::readFile(path), "{\"ultimo\": \"bom\"}\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);

    // With room again the trace replaces it whole.
    ASSERT_TRUE(trace.writeFile(path, "x", "", &error)) << error;
    EXPECT_NE(test::readFile(path).find(std::string(4000, 'x')), std::string::npos);
}

}  // namespace
}  // namespace ovira
