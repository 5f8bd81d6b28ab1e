// The byte-stream interface every connection talks through (game session,
// chat rooms, the demo server's in-process socket), its TCP implementation,
// the process-wide connect-redirect hook the overlay network installs, and
// the parser of "host:port" server address texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ovira {

class ISocket {
public:
    virtual ~ISocket() = default;
    // True when connected; false with *error set (when given).
    virtual bool connect(const std::string& host, uint16_t port, int timeoutMs,
                         std::string* error = nullptr) = 0;
    // True when every byte was handed to the system. A failure leaves the
    // connection in place: the caller decides what it means.
    virtual bool send(const uint8_t* data, size_t size) = 0;
    // The bytes that arrived within timeoutMs (at most maxBytes), or none.
    // An empty result with isClosed() false means the line is only idle.
    virtual std::vector<uint8_t> recv(size_t maxBytes, int timeoutMs) = 0;
    // True when the peer ended the stream, a read failed, or no connection
    // is held.
    virtual bool isClosed() const = 0;
    virtual void close() = 0;
};

using SocketFactory = std::function<std::unique_ptr<ISocket>()>;

// How long a send waits while the peer takes no byte before the connection
// is given up (instead of freezing the thread that sends).
inline constexpr int kSendStallMs = 10000;

// A new, unconnected TCP socket. A send that makes no progress for
// sendStallMs closes the connection, says so on stderr and fails.
std::unique_ptr<ISocket> makeTcpSocket(int sendStallMs = kSendStallMs);

// What the connect-redirect hook decided for one connect.
enum class Destino : int {
    Direto = 0,        // not the hook's host: connect directly
    Redirecionar = 1,  // connect to the host and port the hook wrote out
    Falhar = 2,        // do not connect; the hook wrote its reason
};

// host, port, time-out (ms), output host, output port, error text.
using ConnectRedirect = std::function<Destino(const std::string& host, uint16_t port,
                                              int timeoutMs, std::string* outHost,
                                              uint16_t* outPort, std::string* error)>;

// Replaces the process-wide hook; an empty function removes it. Safe from
// any thread. A connect calls a copy taken under the lock, outside it, so a
// hook may take locks of its own.
void setConnectRedirect(ConnectRedirect hook);

// Exactly four groups of one to three decimal digits, each at most 255,
// joined by three dots, nothing else.
bool isDottedIPv4(const std::string& text);

// The first IPv4 address of host as dotted text. False with a Portuguese
// reason in *error (when given).
bool resolveIPv4(const std::string& host, std::string* address, std::string* error = nullptr);

// The message of a name lookup error code.
std::string resolverErrorText(int code);

// "name:port" or "ip:port". True with host and port written (each only when
// its pointer is given); false with the reason in *error.
bool parseServerAddress(const std::string& text, std::string* host = nullptr,
                        uint16_t* port = nullptr, std::string* error = nullptr);

}  // namespace ovira
