#include "net/session.h"

#include <chrono>
#include <cstdio>
#include <utility>

#include "data/saturate.h"
#include "net/requests.h"

namespace ovira {

namespace {

int64_t steadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

Session::Session(std::string name, const CipherKeys* keys, SessionConfig configuration, TraceRecorder* trace,
                 SocketFactory socketFactory)
    : config(std::move(configuration)),
      name_(std::move(name)),
      keys_(keys),
      trace_(trace),
      socketFactory_(std::move(socketFactory)) {}

int64_t Session::nowMs() const { return config.clock ? config.clock() : steadyMs(); }

uint32_t Session::tick() const {
    return config.tickSource ? config.tickSource() : static_cast<uint32_t>(steadyMs());
}

void Session::traceEvent(const std::string& text) {
    if (trace_ != nullptr) trace_->event(name_, text);
}

bool Session::open(const std::string& host, uint16_t port, SessionPeer peer) {
    // The new socket exists before the old one goes, and the connection
    // counter moves either way: a poll that dispatched this open stops its
    // batch even when the connect then fails.
    SessionConnectionLife next;
    next.socket = socketFactory_ ? socketFactory_() : makeTcpSocket();
    next.peer = peer;
    next.encoder = std::make_unique<FrameEncoder>(keys_ != nullptr ? &keys_->encryption : nullptr);
    next.decoder = std::make_unique<FrameDecoder>(keys_ != nullptr ? &keys_->decryption : nullptr);
    next.decoder->setStrict(config.strictSerial);
    // The last connection ends whole here: its codecs, its greeting and
    // grant, its keepalive and the reason it ended. The received queue is
    // not the connection's (see its declaration).
    connectionLife = std::move(next);
    ++connections_;

    std::string error;
    ISocket* socket = connectionLife.socket.get();
    if (!socket) {
        error = "não foi possível criar a conexão";
    } else if (socket->connect(host, port, config.connectTimeoutMs, &error)) {
        return true;
    }
    connectionLife.lastError = error;
    traceEvent("connect-failed:" + error);
    // A connect is the first stage of its connection, whatever the state
    // the last one left behind.
    state = peer == SessionPeer::GameServer ? ConnState::GsConnecting : ConnState::Idle;
    noteEnd(ConnState::Failed);
    return false;
}

bool Session::connect(const std::string& host, uint16_t port) {
    // A move belongs to the login it was made in: a new login greets its
    // server with the account's login, not with a map server's.
    serverMove.reset();
    if (!open(host, port, SessionPeer::ConnectServer)) return false;
    // The connect server speaks plain frames without the chain.
    connectionLife.encoder->setEnabled(false);
    state = ConnState::Idle;
    serverNames = proto::ServerNames{};
    return true;
}

bool Session::connectGameServer(const std::string& host, uint16_t port) {
    serverMove.reset();
    state = ConnState::GsConnecting;
    return open(host, port, SessionPeer::GameServer);
}

void Session::endWorld() {
    world.reset();
    worldLife = SessionWorldLife{};
    data::countUp(worldEnds);
}

bool Session::movingServers() const {
    return serverMove && state != ConnState::InWorld && state != ConnState::Closed && state != ConnState::Failed;
}

void Session::close(const std::string& reason, const std::string& why) {
    if (connectionLife.socket) connectionLife.socket->close();
    if (state != ConnState::Closed && state != ConnState::Failed) {
        noteEnd(ConnState::Closed);
        if (!why.empty()) connectionLife.lastError = why;
        traceEvent("closed:" + reason);
    }
}

void Session::noteEnd(ConnState to) {
    if (state != ConnState::Closed && state != ConnState::Failed) {
        data::countUp(lastEnd.count);
        lastEnd.stage = state;
        lastEnd.failed = to == ConnState::Failed;
    }
    state = to;
}

bool Session::isOpen() const { return connectionLife.socket && !connectionLife.socket->isClosed(); }

void Session::fail(ConnState to, const std::string& text) {
    connectionLife.lastError = text;
    noteEnd(to);
    traceEvent("badframe:" + text);
    if (connectionLife.socket) connectionLife.socket->close();
}

void Session::noteClosed(const char* event, const char* why) {
    if (state != ConnState::Closed && state != ConnState::Failed) {
        noteEnd(ConnState::Closed);
        connectionLife.lastError = why;
        traceEvent(event);
    }
}

bool Session::send(const TxPacket& packet, bool automatic) {
    ISocket* const socket = connectionLife.socket.get();
    FrameEncoder* const encoder = connectionLife.encoder.get();
    if (!socket || socket->isClosed() || !encoder) return false;
    if (packet.empty()) return false;
    // Encoded first: a frame the encoder cannot wrap is not sent, so it must
    // not reach the world state's bookkeeping, the observer or the trace
    // either. The encoder spends no serial on it.
    std::vector<uint8_t> wire = encoder->encode(packet);
    if (wire.empty()) return false;
    const bool secret = !packet.secrets.empty();

    world.noteSent(packet.bytes);
    if (sendObserver) sendObserver(packet.bytes);
    if (trace_ != nullptr) {
        const bool enciphered = packet.encrypt && encoder->enabled();
        if (automatic)
            trace_->autoSend(name_, enciphered ? "E" : "P", packet);
        else
            trace_->tx(name_, packet, enciphered);
    }
    const bool sent = socket->send(wire.data(), wire.size());
    // The bytes on the wire carry the secret however they were wrapped.
    if (secret) wipeBytes(wire);
    if (!sent) {
        if (state != ConnState::Closed) {
            noteEnd(ConnState::Closed);
            connectionLife.lastError = kSendFailedText;
            traceEvent("closed:send");
        }
        return false;
    }
    return true;
}

void Session::keepaliveTick() {
    if (!config.keepaliveEnabled || !connectionLife.keepaliveArmed || !isOpen()) return;
    if (nowMs() - connectionLife.lastKeepaliveMs >= config.keepalivePeriodMs) sendKeepalive(true);
}

std::array<uint16_t, 2> Session::keepaliveSpeeds() const {
    if (worldLife.keepaliveSpeeds) return *worldLife.keepaliveSpeeds;
    return {config.keepaliveSpeed1, config.keepaliveSpeed2};
}

bool Session::sendKeepalive(bool automatic) {
    connectionLife.lastKeepaliveMs = nowMs();
    const std::array<uint16_t, 2> speeds = keepaliveSpeeds();
    return send(proto::buildKeepalive(tick(), speeds[0], speeds[1]), automatic);
}

int Session::poll(int timeoutMs) {
    keepaliveTick();
    ISocket* const socket = connectionLife.socket.get();
    if (!socket) return 0;
    if (socket->isClosed()) {
        noteClosed("closed:eof", kPeerClosedText);
        return 0;
    }
    const std::vector<uint8_t> bytes = socket->recv(kPollReadSize, timeoutMs);
    if (bytes.empty()) {
        if (socket->isClosed()) noteClosed("closed:eof", kPeerClosedText);
        return 0;
    }

    std::vector<RxPacket> frames;
    const FrameStatus status = connectionLife.decoder->decode(bytes.data(), bytes.size(), frames);
    const uint64_t connection = connections_;
    for (const RxPacket& frame : frames) {
        data::countUp(receivedCount);
        if (trace_ != nullptr) trace_->rx(name_, frame);
        if (rejectPlain(frame)) continue;
        // Stamped before its dispatch: a frame that ends the world (a
        // greeting, the return to the character list) is the old world's.
        received.push_back(frame);
        received.back().world = worldEnds;
        dispatch(frame);
        // A move to another server: what is left of this batch came from
        // the old connection.
        if (connections_ != connection) return static_cast<int>(frames.size());
    }
    if (status != FrameStatus::Ok) fail(ConnState::Failed, frameStatusName(status));
    return static_cast<int>(frames.size());
}

std::vector<RxPacket> Session::takeReceived() {
    std::vector<RxPacket> out(std::make_move_iterator(received.begin()), std::make_move_iterator(received.end()));
    received.clear();
    return out;
}

bool Session::inGame() const {
    return static_cast<int>(state) >= static_cast<int>(ConnState::GsHello) || serverMove.has_value();
}

bool Session::rejectPlain(const RxPacket& frame) {
    if (!config.rejectPlain || !inGame()) return false;
    const int head = frame.headCode();
    if (head < 0) return false;
    const bool plain = frame.type == 0xC1 || frame.type == 0xC2;
    bool refuse = false;
    if (head == 0x16 || head == 0x19 || head == 0x1E || head == 0x9C)
        refuse = plain || !frame.serialOk;
    else if (head == 0x36)
        refuse = plain;
    if (!refuse) return false;
    char text[32];
    std::snprintf(text, sizeof text, "rejected-plain:%02X", head);
    traceEvent(text);
    send(proto::buildPlainReject(static_cast<uint8_t>(head)), true);
    return true;
}

bool Session::login(const std::string& account, const std::string& password) {
    const TxPacket packet =
        proto::buildLogin(account, password, tick(), config.identity.version, config.identity.serial);
    if (!send(packet, false)) return false;
    state = ConnState::LoginSent;
    loginAccount = account;
    return true;
}

bool Session::selectCharacter(const std::string& characterName) {
    if (!send(proto::buildCharacterSelect(characterName), false)) return false;
    selectedCharacter = characterName;
    if (config.questsAfterSelect) send(proto::buildQuestListRequest(), true);
    return true;
}

bool Session::checkAccount(const std::string& account, const std::string& password) {
    return sendAccountRequest(1, proto::buildAccountCheck(account, password));
}

bool Session::registerAccount(const std::string& account, const std::string& password, const std::string& email) {
    return sendAccountRequest(2, proto::buildAccountRegister(account, password, email));
}

bool Session::sendAccountRequest(int operation, const TxPacket& packet) {
    // The trace is detached for the send itself, so not even a masked copy
    // of the frame is recorded; the event says that it went out.
    TraceRecorder* const attached = trace_;
    const ConnState before = state;
    trace_ = nullptr;
    const bool sent = send(packet, false);
    trace_ = attached;
    // A failed write still leaves its usual mark, once the trace is back.
    if (state == ConnState::Closed && before != ConnState::Closed) traceEvent("closed:send");
    char text[64];
    std::snprintf(text, sizeof text, "cs-conta:op%d (bytes fora do trace: senha)", operation);
    traceEvent(text);
    return sent;
}

bool Session::requestCharacterList() { return send(proto::buildCharacterListRequest(), false); }
bool Session::requestServerList() { return send(proto::buildServerListRequest(), false); }
bool Session::logout(uint8_t kind) {
    if (!send(proto::buildLogout(kind), false)) return false;
    askedLogoutKind = kind;
    return true;
}

bool Session::moveItem(uint8_t fromKind, uint8_t fromSlot, const Item& item, uint8_t toKind, uint8_t toSlot) {
    return send(proto::buildItemMove(fromKind, fromSlot, item, toKind, toSlot), false);
}

bool Session::sellItem(uint8_t slot) { return send(proto::buildSellItem(slot), false); }

int pumpSession(Session& session, int maxPolls) {
    int total = 0;
    for (int i = 0; i < maxPolls; ++i) {
        const int n = session.poll(0);
        if (n <= 0) break;
        total += n;
    }
    return total;
}

}  // namespace ovira
