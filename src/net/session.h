// The client's one game connection: it owns the socket and the frame codecs
// of the current TCP connection, the queue of received frames and the
// network-side world state; it walks from the connect server through a game
// server to the world, sends what the request builders make, answers a few
// frames by itself and keeps the connection alive.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/cipher.h"
#include "net/item.h"
#include "net/readers.h"
#include "net/pacote.h"
#include "net/frames.h"
#include "net/server_frames.h"
#include "net/trace.h"
#include "net/account_answer.h"
#include "net/session_config.h"
#include "net/session_life.h"
#include "net/socket.h"
#include "net/world_state.h"

namespace ovira {

// Why a connection ended, as the error text says it to the player.
inline constexpr const char* kPeerClosedText = "o servidor encerrou a conex\xC3\xA3o";
inline constexpr const char* kSendFailedText = "n\xC3\xA3o foi poss\xC3\xADvel enviar ao servidor";

// Most polls one network pump makes (each with a zero time-out).
inline constexpr int kMaxPollsPerPump = 16;
// Most bytes one poll reads.
inline constexpr size_t kPollReadSize = 0x10000;

// How the last connection ended: the state it had reached (a game server
// refused at gs-connecting, a login cut at login-sent ...) and a count of
// ends. A connection can open and fail inside one poll, so a screen that
// looks once a frame learns of an end from the count, not from the state.
struct ConnectionEnd {
    int count = 0;
    ConnState stage = ConnState::Idle;
    bool failed = false;  // refused or broken, not closed
};

class Session {
public:
    // keys must outlive the session; trace may be null; an empty factory
    // means TCP sockets.
    Session(std::string name, const CipherKeys* keys, SessionConfig config, TraceRecorder* trace = nullptr,
            SocketFactory socketFactory = {});
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // To a connect server (plain frames, no chain); true when connected.
    bool connect(const std::string& host, uint16_t port);
    // Straight to a game server; true when connected.
    bool connectGameServer(const std::string& host, uint16_t port);
    // Ends the connection; reason goes to the trace ("closed:" + reason),
    // why (when given) becomes the error text that says why it ended.
    void close(const std::string& reason, const std::string& why = {});
    bool isOpen() const;

    // Reads once (with the time-out) and handles what arrived; the number of
    // frames decoded in this call.
    int poll(int timeoutMs);
    // The queued frames, oldest first; the queue is emptied.
    std::vector<RxPacket> takeReceived();

    // True when the packet was written. An empty packet (a builder that could
    // not fit its payload) or a frame the encoder cannot wrap is not sent.
    bool send(const TxPacket& packet, bool automatic = false);

    bool login(const std::string& account, const std::string& password);
    bool selectCharacter(const std::string& name);
    bool requestCharacterList();
    bool requestServerList();
    bool logout(uint8_t kind);
    // A move to another game server is under way: from the move until the
    // new server puts the hero into its world, or the connection ends.
    // The player is still in the game meanwhile (the loading screen, not the
    // screens before the world).
    bool movingServers() const;
    bool moveItem(uint8_t fromKind, uint8_t fromSlot, const Item& item, uint8_t toKind, uint8_t toSlot);
    bool sellItem(uint8_t slot);
    bool sendKeepalive(bool automatic);
    // The speeds the keepalive carries: the world's, else the configured.
    std::array<uint16_t, 2> keepaliveSpeeds() const;
    // The connect server's account check and creation. Their frames hold the
    // password, so they never reach the trace; only an event naming the
    // operation does. True when sent.
    bool checkAccount(const std::string& account, const std::string& password);
    bool registerAccount(const std::string& account, const std::string& password, const std::string& email);

    std::string errorText() const { return connectionLife.lastError; }
    static const char* stateName(int state) { return connStateName(state); }
    static const char* stateName(ConnState state) { return connStateName(state); }

    const CipherKeys* keys() const { return keys_; }
    TraceRecorder* trace() const { return trace_; }
    // The demo server watches every packet before it is encoded.
    void setSendObserver(std::function<void(const std::vector<uint8_t>&)> observer) {
        sendObserver = std::move(observer);
    }

    ISocket* socket() const { return connectionLife.socket.get(); }

    // Milliseconds of the configured clock (or the steady clock), and the
    // 32-bit tick the login and keepalive carry.
    int64_t nowMs() const;
    uint32_t tick() const;

    // What lives as long as the process: the configuration (its keepalive
    // speeds are the configured ones; a world's own are in worldLife), and
    // the facts learnt from the servers that outlast a connection. The
    // screens and the shell read them; each count below only ever rises,
    // since a screen learns of an answer by comparing it with its copy.
    SessionConfig config;
    // The account of the last login sent: a move to another server logs in
    // with it on a connection of its own.
    std::string loginAccount;
    // The walk's stage: every transition sets it, and each connection
    // starts it (connect, connectGameServer, the address, a move).
    ConnState state = ConnState::Idle;
    // Frames waiting for the game, whatever connection brought them: a
    // connection opened inside a poll (a move, the connect server's
    // address) follows frames the world model applied and the game has
    // not taken yet. takeReceived empties it every pump.
    std::deque<RxPacket> received;
    // The connect server's last answers, kept through the game server's
    // connection for the way back to the server list.
    std::vector<proto::ServerListEntry> serverList;
    proto::ServerNames serverNames;
    std::string gameServerHost;
    uint16_t gameServerPort = 0;
    uint8_t loginResult = 0;
    // Counts login answers: loginResult alone cannot tell a refusal with
    // code 0 from no answer at all.
    int loginResultCount = 0;
    // The character list and the answers about it, kept up to date by
    // creations and deletions; the screens before the world show them.
    proto::CharacterList characterList;
    int createResult = -1;
    int deleteResult = -1;
    int characterOpCount = 0;
    int characterOpKind = 0;
    std::string pendingDeleteName;
    int logoutCount = 0;
    // The kind of the last logout the client asked for through `logout` (the
    // player's menu, the exit); -1 before any. Kept across connections: once
    // the player left the world by choice, the way back in is theirs.
    int askedLogoutKind = -1;
    // The last character selection sent: a move to another server logs the
    // same hero in on its own connection.
    std::string selectedCharacter;
    uint64_t receivedCount = 0;
    proto::AccountResult accountResult;
    int accountResultCount = 0;
    // The connect server accepted the account of the entry screens.
    bool accountChecked = false;
    // Its count rises for the process: a screen that looks once a frame
    // learns of an end from the count.
    ConnectionEnd lastEnd;
    // Counts the world model's endings (endWorld); each queued frame
    // carries the count it came under (RxPacket::world), so the game ends
    // its world at the frame that follows the end, even when the next world
    // is entered within the same poll (a move whose new server answers at
    // once). Only rises.
    int worldEnds = 0;
    std::function<void(const std::vector<uint8_t>&)> sendObserver;

    // The current connection, ended by each open.
    SessionConnectionLife connectionLife;
    // A move to another game server, while it stands.
    std::optional<ServerMove> serverMove;
    // The network-side world: WorldState::reset starts it afresh, keeping
    // only what its comment names; with it ends worldLife (endWorld).
    WorldState world;
    SessionWorldLife worldLife;

private:
    // A new connection to a server of that kind; the last one's record ends.
    bool open(const std::string& host, uint16_t port, SessionPeer peer);
    // The world model and what the session keeps of the world end together:
    // at a game server's greeting and at the return to the character list.
    void endWorld();
    void fail(ConnState to, const std::string& text);
    // The connection ends (closed or failed) in the state it had reached.
    void noteEnd(ConnState to);
    void keepaliveTick();
    void noteClosed(const char* event, const char* why);
    bool inGame() const;
    // True when the frame was refused (and answered).
    bool rejectPlain(const RxPacket& frame);
    void dispatch(const RxPacket& frame);
    void onGameHello(const proto::Hello& hello);
    void onCharacterCreated(const proto::CharacterEntry& entry);
    void onMapServerMove(const proto::MapServerMove& move);
    void onCapabilities(const proto::Capabilities& caps);
    // A server handover (F4 03 address, B1 00 map-server move) refused
    // because it came from the wrong server, in the wrong state or plain:
    // traced and said on stderr.
    void dropHandover(const char* what, const char* why);
    // Why a map-server move may not be followed now; null when it may.
    const char* mapMoveRefusal(const RxPacket& frame) const;
    void traceEvent(const std::string& text);
    bool sendAccountRequest(int operation, const TxPacket& packet);

    std::string name_;
    const CipherKeys* keys_;
    TraceRecorder* trace_;
    SocketFactory socketFactory_;
    // Counts the connections opened; a poll stops its batch when it moves.
    uint64_t connections_ = 0;
};

// Polls with a zero time-out while a poll decodes frames, at most maxPolls
// times; the frames decoded in all.
int pumpSession(Session& session, int maxPolls = kMaxPollsPerPump);

}  // namespace ovira
