// The messenger's chat rooms: one TCP connection per room to a chat server
// (port 55980, the game's framing), the frames the network layer builds and
// reads for them, and the client that owns the rooms' connections. A room's
// connect runs on a thread of its own, so a chat server that does not answer
// never holds up the frame; the game sees the room once poll() finds the
// connect done.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <string_view>
#include <vector>

#include "net/cipher.h"
#include "net/pacote.h"
#include "net/frames.h"
#include "net/trace.h"
#include "net/socket.h"

namespace ovira {

inline constexpr uint16_t kChatPort = 55980;

struct ChatMessage {
    int windowId = 0;
    int roomId = 0;
    uint8_t type = 0;
    uint8_t serial = 0;
    bool serialOk = true;
    std::vector<uint8_t> bytes;  // plain C1/C2 form
};

// A room whose connect failed, or whose line ended after its join, as
// poll() found it.
struct ChatConnectFailure {
    int roomId = 0;
    int windowId = 0;
    std::string error;
};

struct ChatRoom {
    int roomId = 0;
    int windowId = 0;
    std::unique_ptr<ISocket> socket;
    FrameEncoder encoder;
    FrameDecoder decoder;
    bool endTold = false;  // its line ended, and takeFailures() said so

    ChatRoom(int room, int window, std::unique_ptr<ISocket> s, const CipherKeys& keys);
    ~ChatRoom();
    ChatRoom(const ChatRoom&) = delete;
    ChatRoom& operator=(const ChatRoom&) = delete;
};

class ChatClient {
public:
    // keys are shared with the session and must outlive the client; trace
    // may be null. An empty factory means real TCP sockets.
    ChatClient(const CipherKeys& keys, SocketFactory factory, TraceRecorder* trace);
    // Waits for the connects still running (each ends within its time-out).
    ~ChatClient();
    ChatClient(const ChatClient&) = delete;
    ChatClient& operator=(const ChatClient&) = delete;

    // Starts the connect of one room and returns at once; the join goes out
    // when poll() finds the connect done, and a failed connect is told by
    // takeFailures(). On false (a room of that id open or connecting, no room
    // left) the reason is in lastError() and, when error is given, copied
    // there.
    bool open(int roomId, int windowId, const std::string& host, uint32_t code,
              std::string* error = nullptr);
    // Sends the leave frame, then closes the room; a room still connecting
    // is given up.
    void close(int roomId);
    // Closes the room without a leave frame; a room still connecting is
    // given up.
    void drop(int roomId);
    // Finishes the connects that are done (joining their rooms), then reads
    // every room.
    std::vector<ChatMessage> poll();
    // The connects that failed, and the rooms whose line ended (each once),
    // since the last call.
    std::vector<ChatConnectFailure> takeFailures();
    // Blocks until every running connect is done and finishes them as poll()
    // does. The program never waits (poll() takes the connects that are
    // done); tests wait here so that a room's connect has ended when they
    // look.
    void awaitConnects();
    // Rooms whose connect still runs.
    size_t connecting() const { return pending_.size(); }
    // True when the packet was written; an empty packet, or one the encoder
    // cannot wrap, is not sent (as with Session::send).
    bool send(int roomId, const TxPacket& packet, bool automatic);
    // Sends the keepalive round when due; the number of rooms it was sent to.
    // The clock is 64 bits wide: a 32-bit one wraps after 49.7 days and
    // would hold the next round back for as long again.
    int keepalive(int64_t nowMs);

    std::vector<int> roomIds() const;
    int windowOf(int roomId) const;
    const std::string& lastError() const { return lastError_; }

    // When not empty, every room connects here instead of the answer's host.
    std::string host;
    // The chat servers' port (tests move it to a free loopback port).
    uint16_t port = kChatPort;
    int connectTimeoutMs = 3000;

private:
    // One connect on its thread. The thread owns the socket until `done`.
    struct PendingConnect {
        int roomId = 0;
        int windowId = 0;
        uint32_t code = 0;
        std::string target;
        uint16_t port = 0;
        std::unique_ptr<ISocket> socket;
        std::thread worker;
        std::atomic<bool> done{false};
        bool ok = false;
        std::string error;
        bool abandoned = false;  // dropped while connecting: closed once done
    };

    void freeSlot(int roomId);
    void finishConnects(bool wait);
    // Tells the messenger, once, of a room whose line ended.
    void endedRoom(ChatRoom& room);
    PendingConnect* pendingRoom(int roomId);

    const CipherKeys* keys_;
    SocketFactory factory_;
    TraceRecorder* trace_;
    std::map<int, std::unique_ptr<ChatRoom>> rooms_;
    uint8_t cursor_ = 0;
    std::array<uint8_t, 256> inUse_{};
    std::map<uint8_t, int> slots_;
    int64_t nextKeepalive_ = -1;
    std::string lastError_;
    std::vector<std::unique_ptr<PendingConnect>> pending_;
    std::vector<ChatConnectFailure> failures_;
    // Connects run one at a time: a socket factory need not be thread-safe
    // with itself.
    std::shared_ptr<std::mutex> connectLock_ = std::make_shared<std::mutex>();
};

namespace proto {

// C1 10 00 01, room id (LE16), the masked decimal code in 10 bytes (a
// secret).
TxPacket buildChatJoin(uint16_t roomId, uint32_t code);
TxPacket buildChatLeave();      // C1 03 01
TxPacket buildChatKeepalive();  // C1 03 05
// A line said in the room, in the form the room's lines arrive in: C1, size,
// 04, sender 0 (the server knows who speaks), the text length, the wire
// text (at most 100 bytes) scrambled as room texts are.
TxPacket buildChatText(std::string_view wireText);

// The game server's answer to a room request (head CA).
struct RoomAnswer {
    std::string host;        // raw bytes up to the first zero
    uint16_t roomId = 0;
    uint32_t code = 0;
    uint8_t kind = 0;
    std::string friendName;  // raw CP1252 bytes
    uint8_t result = 0;      // 1 = room granted
};
bool readRoomAnswer(const std::vector<uint8_t>& frame, RoomAnswer& out);

// A chat server's text line: the sender's index and the unmasked text (raw
// CP1252, up to the first zero). The frame's head is not tested.
struct RoomText {
    uint8_t sender = 0;
    std::string text;
};
bool readRoomText(const std::vector<uint8_t>& frame, RoomText& out);

}  // namespace proto

}  // namespace ovira
