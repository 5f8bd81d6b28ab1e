/*
 * Keeps one encrypted connection per chat room and builds and reads the frames sent over it.
 * Opening a room reserves a slot and hands the connect to a worker thread; a later poll or
 * awaitConnects joins it, creates the room and sends the join. Poll also collects incoming frames,
 * while failed connects and ended lines wait in a shared list until takeFailures empties it. An
 * ended room keeps its slot until it is closed or dropped. Workers touch only their own job and
 * the connect lock; the rooms and slots belong to the calling thread.
 */
#include "net/chat_rooms.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "net/requests.h"
#include "net/readers_world.h"

namespace ovira {

namespace {

std::string label(int roomId) { return "chat" + std::to_string(roomId); }

}  // namespace

ChatRoom::ChatRoom(int room, int window, std::unique_ptr<ISocket> s, const CipherKeys& keys)
    : roomId(room), windowId(window), socket(std::move(s)), encoder(&keys.encryption),
      decoder(&keys.decryption) {
    // A chat server's serial is only counted, never a reason to refuse.
    decoder.setStrict(false);
}

ChatRoom::~ChatRoom() {
    if (socket) socket->close();
}

// Only the address of the keys is kept and each new room reads them, so they must outlive the
// client.
ChatClient::ChatClient(const CipherKeys& keys, SocketFactory factory, TraceRecorder* trace)
    : keys_(&keys), factory_(std::move(factory)), trace_(trace) {}

// A thread still joinable when destroyed would end the program, and a worker uses its job until it
// is done. This can wait for connects still running.
ChatClient::~ChatClient() {
    for (auto& p : pending_) {
        if (p->worker.joinable()) p->worker.join();
    }
}

// Abandoned jobs are passed over, so a room closed while connecting can be opened again before the
// old worker ends.
ChatClient::PendingConnect* ChatClient::pendingRoom(int roomId) {
    for (auto& p : pending_) {
        if (p->roomId == roomId && !p->abandoned) return p.get();
    }
    return nullptr;
}

bool ChatClient::open(int roomId, int windowId, const std::string& hostText, uint32_t code,
                      std::string* error) {
    auto fail = [&](const std::string& text) {
        lastError_ = text;
        if (error && error != &lastError_) *error = lastError_;
        return false;
    };
    if (rooms_.count(roomId) || pendingRoom(roomId)) return fail("room already open");

    int probes = 0;
    // The cursor stays on the slot it takes, so the next open steps on from there. After 256 busy
    // slots the open fails.
    while (inUse_[cursor_]) {
        ++cursor_;
        if (++probes >= 256) return fail("max chat count over");
    }
    uint8_t slot = cursor_;
    inUse_[slot] = 1;
    slots_[slot] = roomId;

    // The slot is already reserved here, so a missing socket must give it back.
    std::unique_ptr<ISocket> socket = factory_ ? factory_() : makeTcpSocket();
    if (!socket) {
        inUse_[slot] = 0;
        slots_.erase(slot);
        return fail("connect failed");
    }
    auto job = std::make_unique<PendingConnect>();
    job->roomId = roomId;
    job->windowId = windowId;
    job->code = code;
    job->target = host.empty() ? hostText : host;
    job->port = port;
    job->socket = std::move(socket);
    // The job lives on the heap, so this pointer stays valid when the unique_ptr moves into
    // pending_ or the vector grows.
    PendingConnect* p = job.get();
    job->worker = std::thread([p, lock = connectLock_, timeout = connectTimeoutMs] {
        // The shared lock lets connects run one at a time; the others wait in their own threads,
        // not in the caller's.
        std::lock_guard<std::mutex> one(*lock);
        p->ok = p->socket->connect(p->target, p->port, timeout, &p->error);
        // Stored last with release order, so that whoever reads true with acquire also sees ok and
        // error complete.
        p->done.store(true, std::memory_order_release);
    });
    pending_.push_back(std::move(job));
    return true;
}

// Without wait, only finished connects are handled and the call does not block; with wait, it
// joins every worker.
void ChatClient::finishConnects(bool wait) {
    for (auto it = pending_.begin(); it != pending_.end();) {
        PendingConnect& p = **it;
        if (!wait && !p.done.load(std::memory_order_acquire)) {
            ++it;
            continue;
        }
        // The join comes before the job is taken out and freed, since the worker writes into it
        // until its end.
        p.worker.join();
        std::unique_ptr<PendingConnect> job = std::move(*it);
        it = pending_.erase(it);
        if (job->abandoned || !job->ok) {
            if (job->socket) job->socket->close();
            freeSlot(job->roomId);
            // An abandoned connect ends silently, even when it failed, because the caller has
            // already given up the room.
            if (!job->abandoned) {
                lastError_ = job->error.empty() ? std::string("connect failed") : job->error;
                failures_.push_back({job->roomId, job->windowId, lastError_});
            }
            continue;
        }
        if (trace_) {
            char text[300];
            std::snprintf(text, sizeof text, "connect:%s:%u", job->target.c_str(), unsigned{job->port});
            trace_->event(label(job->roomId), text);
        }
        // The room must be in rooms_ before the join is sent, as send looks it up there.
        rooms_[job->roomId] = std::make_unique<ChatRoom>(job->roomId, job->windowId, std::move(job->socket), *keys_);
        // The join goes out whatever happens to it: a dead line shows at the
        // next poll, and the messenger drops the room then.
        send(job->roomId, proto::buildChatJoin(static_cast<uint16_t>(job->roomId), job->code), false);
    }
}

std::vector<ChatConnectFailure> ChatClient::takeFailures() { return std::exchange(failures_, {}); }

// Blocks until no connect is pending; the outcomes are then in the rooms and in the failure list.
void ChatClient::awaitConnects() { finishConnects(true); }

// A room reopened while its abandoned connect runs holds two slots under one id. Each call frees
// one of them, and as slots are interchangeable it does not matter which goes first.
void ChatClient::freeSlot(int roomId) {
    for (auto it = slots_.begin(); it != slots_.end(); ++it) {
        if (it->second == roomId) {
            inUse_[it->first] = 0;
            slots_.erase(it);
            return;
        }
    }
}

void ChatClient::close(int roomId) {
    // A running connect is not interrupted: it is only marked, and finishConnects closes its
    // socket and frees the slot later.
    if (PendingConnect* p = pendingRoom(roomId)) p->abandoned = true;
    if (!rooms_.count(roomId)) return;
    send(roomId, proto::buildChatLeave(), false);
    drop(roomId);
}

// Unlike close, sends no leave. Erasing the room closes its socket through the destructor.
void ChatClient::drop(int roomId) {
    if (PendingConnect* p = pendingRoom(roomId)) p->abandoned = true;
    auto it = rooms_.find(roomId);
    if (it == rooms_.end()) return;
    rooms_.erase(it);
    freeSlot(roomId);
}

std::vector<ChatMessage> ChatClient::poll() {
    finishConnects(false);
    std::vector<ChatMessage> out;
    for (auto& [id, room] : rooms_) {
        // Runs before the reads so that a room without a socket, or with a closed one, is reported
        // and skipped rather than read.
        endedRoom(*room);
        if (room->endTold) continue;
        // At most 16 reads a poll, so that one busy room cannot hold up the others; the rest waits
        // for the next poll.
        for (int i = 0; i < 16; ++i) {
            std::vector<uint8_t> bytes = room->socket->recv(65536, 0);
            if (bytes.empty()) break;
            std::vector<RxPacket> frames;
            FrameStatus status = room->decoder.decode(bytes.data(), bytes.size(), frames);
            for (RxPacket& f : frames) {
                if (trace_) trace_->rx(label(id), f);
                out.push_back(ChatMessage{room->windowId, id, f.type, f.serial, f.serialOk, std::move(f.bytes)});
            }
            // Frames decoded ahead of the bad one have already been handed out. Closing the socket
            // makes the check after the loop report the end in this same poll.
            if (status != FrameStatus::Ok) {
                if (trace_) trace_->event(label(id), std::string("badframe:") + frameStatusName(status));
                room->socket->close();
                break;
            }
        }
        endedRoom(*room);
    }
    return out;
}

void ChatClient::endedRoom(ChatRoom& room) {
    // The room stays until the messenger drops it; the messenger learns of
    // the end as of a failed connect, or its window would take lines that
    // go nowhere and never say so.
    if (room.endTold || (room.socket && !room.socket->isClosed())) return;
    // Set once per room, so its end enters the failure list a single time however often poll runs.
    room.endTold = true;
    lastError_ = "connection closed";
    failures_.push_back({room.roomId, room.windowId, lastError_});
}

bool ChatClient::send(int roomId, const TxPacket& packet, bool automatic) {
    auto it = rooms_.find(roomId);
    if (it == rooms_.end()) return false;
    ChatRoom& room = *it->second;
    if (!room.socket || room.socket->isClosed()) return false;
    // An empty packet is a builder that could not fit its payload, and a
    // frame the encoder cannot wrap never goes out: neither is traced.
    if (packet.empty()) return false;
    std::vector<uint8_t> wire = room.encoder.encode(packet);
    if (wire.empty()) return false;
    if (trace_) {
        if (automatic)
            trace_->autoSend(label(roomId), "P", packet);
        else
            trace_->tx(label(roomId), packet, packet.encrypt);
    }
    // The trace is written before this, so a traced packet may still fail to go out; the result
    // tells.
    return room.socket->send(wire.data(), wire.size());
}

// Sends to every open room each 15 seconds and returns how many sends succeeded. The first call
// only starts the schedule.
int ChatClient::keepalive(int64_t nowMs) {
    const int64_t now = nowMs;
    if (nextKeepalive_ < 0) {
        nextKeepalive_ = now + 15000;
        return 0;
    }
    if (now < nextKeepalive_) return 0;
    // After a long pause one round is enough; the schedule keeps its phase.
    while (nextKeepalive_ <= now) nextKeepalive_ += 15000;
    int sent = 0;
    for (int id : roomIds())
        if (send(id, proto::buildChatKeepalive(), true)) ++sent;
    return sent;
}

// A copy of the ids, open rooms only; rooms still connecting are not listed.
std::vector<int> ChatClient::roomIds() const {
    std::vector<int> ids;
    for (const auto& [id, room] : rooms_) ids.push_back(id);
    return ids;
}

// Gives 0 for an unknown room and also for one still connecting.
int ChatClient::windowOf(int roomId) const {
    auto it = rooms_.find(roomId);
    return it == rooms_.end() ? 0 : it->second->windowId;
}

namespace proto {

namespace {
constexpr size_t kRoomTextMax = 100;
}  // namespace

TxPacket buildChatJoin(uint16_t roomId, uint32_t code) {
    std::vector<uint8_t> f = {0xC1, 0x10, 0x00, 0x01, static_cast<uint8_t>(roomId & 0xFF),
                              static_cast<uint8_t>(roomId >> 8)};
    std::string digits = std::to_string(code);
    // Ten places hold the longest 32-bit code, 4294967295. A shorter one is filled with zeros,
    // which are masked too: 4821 gives four digits and six masked zeros, for 16 bytes in all.
    for (size_t i = 0; i < 10; ++i) {
        uint8_t b = i < digits.size() ? static_cast<uint8_t>(digits[i]) : 0;
        f.push_back(proto::accountMasked(b, i));
    }
    // The code admits whoever holds it to the room.
    TxPacket p(std::move(f), false);
    // Marks the ten masked code bytes that follow the six-byte head.
    p.markSecret(6, 10);
    return p;
}

TxPacket buildChatLeave() { return TxPacket({0xC1, 0x03, 0x01}, false); }
TxPacket buildChatKeepalive() { return TxPacket({0xC1, 0x03, 0x05}, false); }

TxPacket buildChatText(std::string_view wireText) {
    // Cut at 100 bytes, so the frame is at most 105 long and both length bytes hold their values.
    const size_t n = std::min<size_t>(wireText.size(), kRoomTextMax);
    std::vector<uint8_t> f = {0xC1, static_cast<uint8_t>(5 + n), 0x04, 0x00, static_cast<uint8_t>(n)};
    for (size_t i = 0; i < n; ++i) f.push_back(proto::accountMasked(static_cast<uint8_t>(wireText[i]), i));
    return TxPacket(std::move(f), false);
}

bool readRoomAnswer(const std::vector<uint8_t>& f, RoomAnswer& out) {
    // 36 bytes reach just past the last field read, the result at offset 35; longer frames pass
    // and their extra bytes are ignored.
    if (f.size() < 36 || f[0] != 0xC1 || f[2] != 0xCA) return false;
    out.host = readFixedString(f, 3, 15);
    out.roomId = readU16Le(f, 18);
    out.code = readU32Le(f, 20);
    out.kind = f[24];
    out.friendName = readFixedString(f, 25, 10);
    out.result = f[35];
    return true;
}

bool readRoomText(const std::vector<uint8_t>& f, RoomText& out) {
    if (f.size() < 5 || f[4] > kRoomTextMax) return false;
    // A frame shorter than its stated length gives the text that is there, without reading past
    // the end.
    size_t n = std::min<size_t>(f[4], f.size() - 5);
    std::string text;
    for (size_t i = 0; i < n; ++i) {
        // The same masking call as in buildChatText restores the byte, with the index again
        // counted from the start of the text, not of the frame.
        char c = static_cast<char>(proto::accountMasked(f[5 + i], i));
        if (c == 0) break;
        text.push_back(c);
    }
    out.sender = f[3];
    out.text = std::move(text);
    return true;
}

}  // namespace proto

}  // namespace ovira
