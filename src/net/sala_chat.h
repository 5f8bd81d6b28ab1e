// The messenger's chat rooms: one TCP connection per room to a chat server
// (port 55980, the game's framing), the frames the network layer builds and
// reads for them, and the client that owns the rooms' connections.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "net/cifra.h"
#include "net/pacote.h"
#include "net/quadros.h"
#include "net/rastro.h"
#include "net/soquete.h"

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

struct ChatRoom {
    int roomId = 0;
    int windowId = 0;
    std::unique_ptr<ISocket> socket;
    FrameEncoder encoder;
    FrameDecoder decoder;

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

    // Opens and joins one room. On false the reason is in lastError() and,
    // when error is given, copied there.
    bool open(int roomId, int windowId, const std::string& host, uint32_t code,
              std::string* error = nullptr);
    // Sends the leave frame, then closes the room.
    void close(int roomId);
    // Closes the room without a leave frame.
    void drop(int roomId);
    std::vector<ChatMessage> poll();
    // True when the packet was written; an empty packet, or one the encoder
    // cannot wrap, is not sent (as with Session::send).
    bool send(int roomId, const TxPacket& packet, bool automatic);
    // Sends the keepalive round when due; the number of rooms it was sent to.
    int keepalive(uint32_t nowMs);

    std::vector<int> roomIds() const;
    int windowOf(int roomId) const;
    const std::string& lastError() const { return lastError_; }

    // When not empty, every room connects here instead of the answer's host.
    std::string host;
    // The chat servers' port (tests move it to a free loopback port).
    uint16_t port = kChatPort;
    int connectTimeoutMs = 3000;

private:
    void freeSlot(int roomId);

    const CipherKeys* keys_;
    SocketFactory factory_;
    TraceRecorder* trace_;
    std::map<int, std::unique_ptr<ChatRoom>> rooms_;
    uint8_t cursor_ = 0;
    std::array<uint8_t, 256> inUse_{};
    std::map<uint8_t, int> slots_;
    int64_t nextKeepalive_ = -1;
    std::string lastError_;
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
