// A TCP listener on 127.0.0.1 for socket tests: it takes a free port, and
// hands out the accepted connections as small peers that send, receive and
// close. Also finds a port on which nothing listens.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ovira::test {

// The server side of one accepted connection. Closes on destruction.
class LoopbackPeer {
public:
    explicit LoopbackPeer(int fd = -1) : fd_(fd) {}
    ~LoopbackPeer();
    LoopbackPeer(LoopbackPeer&& other) noexcept;
    LoopbackPeer& operator=(LoopbackPeer&& other) noexcept;
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    bool valid() const { return fd_ >= 0; }
    bool send(const std::vector<uint8_t>& bytes);
    // Reads until size bytes arrived, the stream ended or timeoutMs passed.
    std::vector<uint8_t> receive(size_t size, int timeoutMs);
    // Ends the stream (the client then reads end of stream).
    void close();

private:
    int fd_ = -1;
};

class LoopbackListener {
public:
    // Binds 127.0.0.1 on a free port (or on the port given, for a program
    // that connects to a fixed one) and listens; ok() is false when the
    // port is taken. With a backlog of 0 the system queues one connection and
    // leaves later ones unanswered, which shows a connect that runs into its
    // time-out without any network.
    explicit LoopbackListener(int backlog = 8, uint16_t port = 0);
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    bool ok() const { return fd_ >= 0; }
    uint16_t port() const { return port_; }
    // The next connection, or an invalid peer when none came in time.
    LoopbackPeer accept(int timeoutMs);
    // Stops listening; connects to the port are then refused.
    void close();

private:
    int fd_ = -1;
    uint16_t port_ = 0;
};

// A loopback port that refuses connects: held, without a listener, until
// the process ends.
uint16_t unusedLoopbackPort();

}  // namespace ovira::test
