// The TCP socket calls of the platform: IPv4 name lookup, a connect that
// waits at most a time-out, whole sends, receives that wait at most a
// time-out, and close. The network layer builds its sockets on these; it
// never sees a system socket type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ovira::plataforma {

// Lookup error codes, in the numbering the connection messages were written
// for. The system's own lookup errors are translated into these; one without
// a counterpart keeps its system value.
inline constexpr int kLookupNoMemory = 8;
inline constexpr int kLookupNoIPv4 = 10047;
inline constexpr int kLookupNotFound = 11001;
inline constexpr int kLookupTryAgain = 11002;
inline constexpr int kLookupServerFailure = 11003;

// The host name of the in-process demo server: what a session is pointed at
// when the build names no server of its own.
inline constexpr std::string_view kDemoHost = "demo";

// The first IPv4 address of host as dotted text. With a port, the lookup is
// made for that service (as a connect does); the port does not change the
// answer. Returns 0 on success, else one of the codes above (kLookupNotFound
// when the lookup succeeded without an address). A host that holds a zero
// byte is never found.
int lookupIPv4(const std::string& host, const std::string* port, std::string* address);

// One connected TCP stream. Movable, not copyable; the destructor closes.
class TcpConnection {
public:
    TcpConnection() = default;
    ~TcpConnection();
    TcpConnection(TcpConnection&& other) noexcept;
    TcpConnection& operator=(TcpConnection&& other) noexcept;
    TcpConnection(const TcpConnection&) = delete;
    TcpConnection& operator=(const TcpConnection&) = delete;

    enum class ConnectResult {
        Connected,
        SocketFailed,  // no socket could be made; errorCode tells why
        NoAnswer,      // unreachable or not answered in time
        Refused,       // the host answered that nothing listens on the port
    };

    // Connects to a dotted IPv4 address: a non-blocking connect waited on
    // for at most timeoutMs (a negative time-out counts as 0). On success
    // the socket is blocking again and has TCP_NODELAY on. Any connection
    // held before is closed first.
    ConnectResult connect(const std::string& address, uint16_t port, int timeoutMs,
                          int* errorCode = nullptr);

    bool isOpen() const { return fd_ >= 0; }

    enum class SendResult {
        Sent,     // every byte was handed to the system
        Failed,   // a call failed (the peer has gone, the connection broke)
        Stalled,  // the system took no byte for stallMs: the peer stopped reading
    };
    // Hands every byte to the system, waiting at most stallMs for it to take
    // more whenever its buffer is full. Never raises SIGPIPE when the peer
    // has gone.
    SendResult sendAll(const uint8_t* data, size_t size, int stallMs);

    enum class ReceiveResult {
        Data,    // *received bytes were written
        Idle,    // nothing arrived in time (or the call would block)
        Ended,   // the peer ended the stream
        Failed,  // the read failed
    };
    // Waits at most timeoutMs for the stream to become readable, then reads
    // once, at most maxBytes into out.
    ReceiveResult receive(uint8_t* out, size_t maxBytes, int timeoutMs, size_t* received);

    // Shuts both directions down and releases the socket; nothing without one.
    void close();

private:
    int fd_ = -1;
};

}  // namespace ovira::plataforma
