// The scripted test server: it speaks the game protocol from the server's
// side, over in-memory sockets (a socket factory for the session) or over
// real loopback TCP. It holds a matched key ring, deciphers and unchains what
// the client sends, keeps every client frame per connection, and answers
// with the frames of its script: frames sent when a client connects, and
// answers to client frames chosen by head and sub code. Tests may also push
// frames (or any raw bytes) to a connection at any time.
//
// The server must outlive the sockets it hands out.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "net/cipher.h"
#include "net/frames.h"
#include "net/socket.h"
#include "support/test_keys.h"

namespace ovira::test {

enum class ServerRole { ConnectServer, GameServer };

// One frame as the client sent it, in its plain form (deciphered and
// unchained).
struct ClientFrame {
    std::vector<uint8_t> bytes;
    bool enciphered = false;  // it came as C3/C4

    int head() const;  // -1 when too short
    int sub() const;
};

// Something the server writes: a plain C1/C2 frame sent as it is, the same
// frame enciphered the way a server does it, or bytes with no framing at all
// (for broken and truncated frames).
struct Reply {
    enum class Kind { Plain, Enciphered, Raw };
    std::vector<uint8_t> bytes;
    Kind kind = Kind::Plain;
};
Reply plainReply(std::vector<uint8_t> frame);
Reply encipheredReply(std::vector<uint8_t> frame);
Reply rawReply(std::vector<uint8_t> bytes);

class ScriptedServer;
struct MemoryPipe;

// One client connection as the server sees it.
class ServerConnection {
public:
    ServerConnection(ScriptedServer& server, ServerRole role, std::string host, uint16_t port);
    ~ServerConnection();

    ServerRole role() const { return role_; }
    const std::string& host() const { return host_; }
    uint16_t port() const { return port_; }
    // The time-out the client's memory socket asked for (0 over TCP).
    int connectTimeoutMs() const { return connectTimeoutMs_; }

    // Every frame the client sent, in order.
    const std::vector<ClientFrame>& frames() const { return frames_; }
    // The plain bytes of every frame, for byte-for-byte comparisons.
    std::vector<std::vector<uint8_t>> frameBytes() const;
    // The first decoding problem in what the client sent (Ok when none).
    FrameStatus status() const { return status_; }

    void send(const Reply& reply);
    void sendPlain(const std::vector<uint8_t>& frame) { send(plainReply(frame)); }
    void sendEnciphered(const std::vector<uint8_t>& frame) { send(encipheredReply(frame)); }
    void sendRaw(const std::vector<uint8_t>& bytes) { send(rawReply(bytes)); }
    // Ends the stream; the client reads what was sent before, then the end.
    void close();
    bool closed() const { return closed_; }
    bool clientClosed() const { return clientClosed_; }
    // Memory connections only: the client's next writes fail.
    void setClientSendsFail(bool on);

    // Bytes from the client (the transports call this).
    void feed(const uint8_t* data, size_t size);
    void noteClientClosed() { clientClosed_ = true; }

private:
    friend class ScriptedServer;
    ScriptedServer& server_;
    ServerRole role_;
    std::string host_;
    uint16_t port_;
    int connectTimeoutMs_ = 0;
    FrameDecoder decoder_;
    uint8_t serial_ = 0;
    std::vector<ClientFrame> frames_;
    FrameStatus status_ = FrameStatus::Ok;
    bool closed_ = false;
    bool clientClosed_ = false;
    // Transport: exactly one of them is set.
    std::shared_ptr<MemoryPipe> pipe_;
    int fd_ = -1;
};

class ScriptedServer {
public:
    using Handler = std::function<void(ServerConnection&, const ClientFrame&)>;

    explicit ScriptedServer(uint32_t keySeed = 7);
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    // The keys the client must use (the session's CipherKeys).
    const CipherKeys& clientKeys() const { return ring_.client; }
    const KeyRing& keyRing() const { return ring_; }

    // ---- in memory
    // A host and port the memory sockets can reach.
    void addEndpoint(const std::string& host, uint16_t port, ServerRole role);
    // Sockets that connect to this server's endpoints.
    SocketFactory socketFactory();
    // While set, every memory connect fails with this text (which may be
    // empty, as some sockets say nothing).
    std::optional<std::string> refuseConnects;

    // ---- loopback TCP
    // Listens on 127.0.0.1 for this role; the port, or 0 on failure.
    uint16_t listenTcp(ServerRole role);
    // Accepts pending TCP clients, reads what they sent and answers; waits
    // up to timeoutMs for the first activity. Memory connections need no
    // servicing: they are answered as the client writes.
    void service(int timeoutMs = 0);

    // ---- script
    void onConnect(ServerRole role, std::vector<Reply> replies);
    // Runs for every client frame with this head (and sub code; -1 = any).
    void on(ServerRole role, int head, int sub, Handler handler);
    void answer(ServerRole role, int head, int sub, std::vector<Reply> replies);

    const std::vector<std::unique_ptr<ServerConnection>>& connections() const { return connections_; }
    // The latest connection (there must be one).
    ServerConnection& last() { return *connections_.back(); }

    // Used by the memory sockets.
    std::shared_ptr<MemoryPipe> acceptMemory(const std::string& host, uint16_t port, int timeoutMs,
                                             std::string* error);

private:
    friend class ServerConnection;
    struct Endpoint {
        std::string host;
        uint16_t port;
        ServerRole role;
    };
    struct Listener {
        int fd;
        uint16_t port;
        ServerRole role;
    };
    struct Rule {
        ServerRole role;
        int head;
        int sub;
        Handler handler;
    };
    void accepted(ServerConnection& connection);
    void handle(ServerConnection& connection, const ClientFrame& frame);

    KeyRing ring_;
    std::vector<Endpoint> endpoints_;
    std::vector<Listener> listeners_;
    std::vector<std::pair<ServerRole, std::vector<Reply>>> greetings_;
    std::vector<Rule> rules_;
    std::vector<std::unique_ptr<ServerConnection>> connections_;
};

// The in-memory line between one memory socket and its server connection.
struct MemoryPipe {
    ServerConnection* connection = nullptr;  // null once the server forgot it
    std::vector<uint8_t> toClient;
    bool serverClosed = false;
    bool clientClosed = false;
    // A test may make the client's writes fail.
    bool failClientSends = false;
};

// ---- Server frames for scripts (plain C1/C2 forms)

std::vector<uint8_t> csHelloFrame();  // C1 04 00 01
// C2 F4 06: count, then server id (LE), load and one spare byte each.
std::vector<uint8_t> serverListFrame(const std::vector<std::pair<uint16_t, uint8_t>>& servers);
// C1 F4 03: host (16 bytes) and port (LE).
std::vector<uint8_t> serverAddressFrame(const std::string& host, uint16_t port);
// C1 F1 00: result 1, own index (BE), version; with extension flags, the
// "RV" block carrying them.
std::vector<uint8_t> gameHelloFrame(uint16_t ownIndex, const std::string& version, bool extension = false,
                                    uint32_t extensionFlags = 0);
std::vector<uint8_t> loginResultFrame(uint8_t result);  // C1 F1 01
// C1 F8 00: flags, version, and key/value entries.
std::vector<uint8_t> capabilitiesFrame(uint32_t flags, uint8_t version,
                                       const std::vector<std::pair<uint8_t, uint64_t>>& values = {});
struct ScriptCharacter {
    uint8_t slot = 0;
    std::string name;
    uint16_t level = 1;
};
// C1 F3 00 with 16-byte entries: slot, name, spare, level, code 0 and one
// appearance byte.
std::vector<uint8_t> characterListFrame(const std::vector<ScriptCharacter>& characters, uint8_t classLimit = 0,
                                        uint8_t secondByte = 0);
std::vector<uint8_t> characterSelectedFrame(const std::array<uint8_t, 4>& bytes);  // C1 F3 03
// C1 B1 00: host, port, two spare bytes, four codes.
std::vector<uint8_t> mapServerMoveFrame(const std::string& host, uint16_t port,
                                        const std::array<uint32_t, 4>& codes);

// The whole way in: on the connect server the hello, the server list on
// the list request and the game server's address on a server choice; on the
// game server the hello (extended when capabilityFlags is not 0), the grant
// on the capability request, login result 1, the character list on its
// request and the selected frame (enciphered) on a selection.
struct StandardScript {
    std::string gameHost = "gs";
    uint16_t gamePort = 55901;
    uint16_t heroIndex = 0x1234;
    std::string version = "10442";
    uint32_t capabilityFlags = 0;
    std::vector<ScriptCharacter> characters = {{0, "Arqueira", 50}, {1, "Mago", 12}};
    std::array<uint8_t, 4> selectedBytes = {0x11, 0x22, 0x33, 0x44};
};
void installStandardScript(ScriptedServer& server, const StandardScript& script);

}  // namespace ovira::test
