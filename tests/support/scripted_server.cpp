/*
 * Stands in for the servers a client talks to, answering its frames from rules a test sets up.
 * Clients arrive over an in-memory pipe, where each send is handled on the spot, or over loopback
 * TCP, where nothing moves until service() is called. Both ways meet in ServerConnection::feed,
 * which decodes the bytes, records each frame and passes it to ScriptedServer::handle; the
 * matching rules then reply through the connection's send. The server owns the connections through
 * unique_ptr, so references to them hold while the list grows.
 */
#include "support/scripted_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace ovira::test {

namespace {

// The client's end of an in-memory line.
class MemorySocket final : public ISocket {
public:
    explicit MemorySocket(ScriptedServer& server) : server_(server) {}
    ~MemorySocket() override { close(); }

    bool connect(const std::string& host, uint16_t port, int timeoutMs, std::string* error) override {
        // Connecting again first drops the old line, so its connection learns that the client has
        // gone.
        close();
        eof_ = false;
        pipe_ = server_.acceptMemory(host, port, timeoutMs, error);
        return pipe_ != nullptr;
    }

    bool send(const uint8_t* data, size_t size) override {
        if (!pipe_ || pipe_->clientClosed || pipe_->serverClosed || pipe_->failClientSends) return false;
        // The frames are decoded and their handlers run before this call returns, so the replies
        // are already queued for the client's next recv.
        if (pipe_->connection != nullptr) pipe_->connection->feed(data, size);
        return true;
    }

    // Never waits, whatever time-out is passed: an empty result means that nothing is queued now.
    std::vector<uint8_t> recv(size_t maxBytes, int) override {
        std::vector<uint8_t> out;
        if (!pipe_ || pipe_->clientClosed) return out;
        const size_t n = std::min(maxBytes, pipe_->toClient.size());
        out.assign(pipe_->toClient.begin(), pipe_->toClient.begin() + static_cast<std::ptrdiff_t>(n));
        pipe_->toClient.erase(pipe_->toClient.begin(), pipe_->toClient.begin() + static_cast<std::ptrdiff_t>(n));
        // The end of stream shows only once the queue is drained, so the client still gets what
        // the server sent before closing. isClosed() turns true after the recv that finds nothing.
        if (out.empty() && pipe_->serverClosed) eof_ = true;
        return out;
    }

    bool isClosed() const override { return !pipe_ || pipe_->clientClosed || eof_; }

    void close() override {
        if (!pipe_) return;
        pipe_->clientClosed = true;
        if (pipe_->connection != nullptr) pipe_->connection->noteClientClosed();
        pipe_.reset();
    }

private:
    ScriptedServer& server_;
    std::shared_ptr<MemoryPipe> pipe_;
    bool eof_ = false;
};

void setNonBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL, 0);
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

bool writeAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            // The socket is non-blocking, so a full send buffer ends up here. The wait lasts at
            // most a second at a time, and the write is then tried again until the client makes
            // room or the connection fails.
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                pollfd p{fd, POLLOUT, 0};
                ::poll(&p, 1, 1000);
                continue;
            }
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

int ClientFrame::head() const {
    // A C2 frame has a two-byte length, which moves the head from index 2 to 3: in C2 00 05 F3 03
    // the head is F3 and the sub is 03. A frame too short to have one gives -1.
    const size_t at = !bytes.empty() && bytes[0] == 0xC2 ? 3 : 2;
    return at < bytes.size() ? bytes[at] : -1;
}

int ClientFrame::sub() const {
    const size_t at = (!bytes.empty() && bytes[0] == 0xC2 ? 3 : 2) + 1;
    return at < bytes.size() ? bytes[at] : -1;
}

Reply plainReply(std::vector<uint8_t> frame) { return Reply{std::move(frame), Reply::Kind::Plain}; }
Reply encipheredReply(std::vector<uint8_t> frame) { return Reply{std::move(frame), Reply::Kind::Enciphered}; }
Reply rawReply(std::vector<uint8_t> bytes) { return Reply{std::move(bytes), Reply::Kind::Raw}; }

// ---- ServerConnection

ServerConnection::ServerConnection(ScriptedServer& server, ServerRole role, std::string host, uint16_t port)
    : server_(server),
      role_(role),
      host_(std::move(host)),
      port_(port),
      decoder_(&server.keyRing().server.decryption) {}

ServerConnection::~ServerConnection() {
    // The client's socket may still hold the pipe, and its send and close check this pointer for
    // null before using it.
    if (pipe_) pipe_->connection = nullptr;
    if (fd_ >= 0) ::close(fd_);
}

std::vector<std::vector<uint8_t>> ServerConnection::frameBytes() const {
    std::vector<std::vector<uint8_t>> out;
    for (const ClientFrame& f : frames_) out.push_back(f.bytes);
    return out;
}

void ServerConnection::setClientSendsFail(bool on) {
    // Works on in-memory lines only; a TCP connection has no pipe to mark.
    if (pipe_) pipe_->failClientSends = on;
}

void ServerConnection::send(const Reply& reply) {
    if (closed_) return;
    std::vector<uint8_t> wire;
    // Only enciphered replies use up a serial number, so plain and raw ones can be mixed in
    // without disturbing the sequence. Those two kinds are both written as given.
    if (reply.kind == Reply::Kind::Enciphered)
        wire = serverEncipher(reply.bytes, serial_++, server_.keyRing().server.encryption);
    else
        wire = reply.bytes;
    if (pipe_) {
        pipe_->toClient.insert(pipe_->toClient.end(), wire.begin(), wire.end());
    } else if (fd_ >= 0) {
        writeAll(fd_, wire.data(), wire.size());
    }
}

void ServerConnection::close() {
    if (closed_) return;
    closed_ = true;
    if (pipe_) pipe_->serverClosed = true;
    // The descriptor stays open until the destructor, so service() can still read from it and see
    // the client's end of stream.
    if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
}

void ServerConnection::feed(const uint8_t* data, size_t size) {
    std::vector<RxPacket> packets;
    const FrameStatus status = decoder_.decode(data, size, packets);
    // Keeps the first failure; later results do not replace it. Packets decoded in the same call
    // are still handled below.
    if (status != FrameStatus::Ok && status_ == FrameStatus::Ok) status_ = status;
    for (RxPacket& packet : packets) {
        ClientFrame frame;
        frame.enciphered = packet.type == 0xC3 || packet.type == 0xC4;
        frame.bytes = std::move(packet.bytes);
        // Only game servers get chained frames; the connect server's are plain.
        if (role_ == ServerRole::GameServer) unchainFrame(frame.bytes);
        // Recorded before the handlers run, so a handler that looks at the connection's frames
        // finds the current one there.
        frames_.push_back(frame);
        server_.handle(*this, frames_.back());
    }
}

// ---- ScriptedServer

ScriptedServer::ScriptedServer(uint32_t keySeed) : ring_(makeKeyRing(keySeed)) {}

ScriptedServer::~ScriptedServer() {
    // The connections go first, while the key ring that their decoders point into still exists.
    connections_.clear();
    for (const Listener& l : listeners_) ::close(l.fd);
}

void ScriptedServer::addEndpoint(const std::string& host, uint16_t port, ServerRole role) {
    endpoints_.push_back({host, port, role});
}

SocketFactory ScriptedServer::socketFactory() {
    // The factory and its sockets keep a pointer to this server, which must outlive any connect
    // made through them.
    return [this]() -> std::unique_ptr<ISocket> { return std::make_unique<MemorySocket>(*this); };
}

std::shared_ptr<MemoryPipe> ScriptedServer::acceptMemory(const std::string& host, uint16_t port, int timeoutMs,
                                                         std::string* error) {
    // Looked at on each in-memory connect, so a test can switch refusal on and off between
    // attempts.
    if (refuseConnects) {
        if (error != nullptr) *error = *refuseConnects;
        return nullptr;
    }
    for (const Endpoint& e : endpoints_) {
        // Host and port must match exactly, and the first matching endpoint decides the role. With
        // no match the connect fails at once, without using up timeoutMs.
        if (e.host != host || e.port != port) continue;
        auto pipe = std::make_shared<MemoryPipe>();
        connections_.push_back(std::make_unique<ServerConnection>(*this, e.role, host, port));
        ServerConnection& connection = *connections_.back();
        // Both directions are linked before accepted() runs, because the greetings it sends are
        // written into this pipe. They are thus waiting for the client when connect returns.
        connection.pipe_ = pipe;
        connection.connectTimeoutMs_ = timeoutMs;
        pipe->connection = &connection;
        accepted(connection);
        return pipe;
    }
    if (error != nullptr) *error = "sem resposta de " + host + ":" + std::to_string(port);
    return nullptr;
}

uint16_t ScriptedServer::listenTcp(ServerRole role) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return 0;
    }
    // The accept loop in service() ends only when accept fails for want of clients, which a
    // blocking socket would never report.
    setNonBlocking(fd);
    const uint16_t port = ntohs(address.sin_port);
    listeners_.push_back({fd, port, role});
    return port;
}

void ScriptedServer::service(int timeoutMs) {
    std::vector<pollfd> fds;
    for (const Listener& l : listeners_) fds.push_back({l.fd, POLLIN, 0});
    // Connections whose client has left are skipped: a socket at end of stream is always readable,
    // so poll would return at once each time.
    for (const auto& c : connections_)
        if (c->fd_ >= 0 && !c->clientClosed_) fds.push_back({c->fd_, POLLIN, 0});
    if (fds.empty()) return;
    ::poll(fds.data(), fds.size(), timeoutMs);

    for (const Listener& l : listeners_) {
        for (;;) {
            const int fd = ::accept(l.fd, nullptr, nullptr);
            if (fd < 0) break;
            setNonBlocking(fd);
            connections_.push_back(std::make_unique<ServerConnection>(*this, l.role, "127.0.0.1", l.port));
            connections_.back()->fd_ = fd;
            accepted(*connections_.back());
        }
    }
    // Indexes, not iterators: a handler may not add connections here, but
    // accepting above may have.
    for (size_t i = 0; i < connections_.size(); ++i) {
        ServerConnection& c = *connections_[i];
        if (c.fd_ < 0 || c.clientClosed_) continue;
        uint8_t buffer[4096];
        for (;;) {
            const ssize_t n = ::recv(c.fd_, buffer, sizeof buffer, 0);
            if (n > 0) {
                c.feed(buffer, static_cast<size_t>(n));
                continue;
            }
            // Zero is the client's end of stream. A negative result, normally an empty buffer,
            // only ends the reading for this pass.
            if (n == 0) c.clientClosed_ = true;
            break;
        }
    }
}

void ScriptedServer::onConnect(ServerRole role, std::vector<Reply> replies) {
    greetings_.emplace_back(role, std::move(replies));
}

void ScriptedServer::on(ServerRole role, int head, int sub, Handler handler) {
    rules_.push_back({role, head, sub, std::move(handler)});
}

void ScriptedServer::answer(ServerRole role, int head, int sub, std::vector<Reply> replies) {
    // The replies are copied into the handler and sent again on each matching frame.
    on(role, head, sub, [replies](ServerConnection& c, const ClientFrame&) {
        for (const Reply& r : replies) c.send(r);
    });
}

void ScriptedServer::accepted(ServerConnection& connection) {
    // Greetings go out in the order they were added, and only to connections accepted afterwards.
    for (const auto& [role, replies] : greetings_)
        if (role == connection.role())
            for (const Reply& r : replies) connection.send(r);
}

void ScriptedServer::handle(ServerConnection& connection, const ClientFrame& frame) {
    // Copied: a handler may add rules.
    const std::vector<Rule> rules = rules_;
    // The search does not stop at the first match: a rule for any sub (negative) and one for the
    // exact sub both run, in the order added. Rules added by a handler apply from the next frame
    // on.
    for (const Rule& rule : rules) {
        if (rule.role != connection.role() || rule.head != frame.head()) continue;
        if (rule.sub >= 0 && rule.sub != frame.sub()) continue;
        rule.handler(connection, frame);
    }
}

}  // namespace ovira::test
