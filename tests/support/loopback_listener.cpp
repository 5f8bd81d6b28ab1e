/*
 * Gives tests the server end of real TCP connections on 127.0.0.1. A listener binds in its
 * constructor, accept waits for a client with poll and passes the new descriptor to a
 * LoopbackPeer, which then owns it. In both types -1 means no descriptor, so closing twice or
 * destroying a moved-from peer does nothing. Failures show as an invalid object, a false or a
 * short result, not as exceptions.
 */
#include "support/loopback_listener.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <utility>

namespace ovira::test {
namespace {

// Hang-ups and socket errors also make poll return above zero, so the call that follows reports
// them without waiting out the time.
bool waitFor(int fd, short events, int timeoutMs) {
    pollfd p{};
    p.fd = fd;
    p.events = events;
    return ::poll(&p, 1, timeoutMs) > 0;
}

}  // namespace

LoopbackPeer::~LoopbackPeer() { close(); }

// The source is left at -1, so only one of the two peers closes the descriptor.
LoopbackPeer::LoopbackPeer(LoopbackPeer&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

LoopbackPeer& LoopbackPeer::operator=(LoopbackPeer&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

bool LoopbackPeer::send(const std::vector<uint8_t>& bytes) {
    size_t sent = 0;
    while (fd_ >= 0 && sent < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE would
        // end the test process. One call may take only part of the bytes, hence the loop.
        ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return fd_ >= 0;
}

std::vector<uint8_t> LoopbackPeer::receive(size_t size, int timeoutMs) {
    std::vector<uint8_t> out;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (fd_ >= 0 && out.size() < size) {
        // The time left is worked out afresh on each pass, so data that trickles in cannot stretch
        // the limit: of 500 ms, 300 remain after a first piece at 200.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        end - std::chrono::steady_clock::now())
                        .count();
        if (left <= 0 || !waitFor(fd_, POLLIN, static_cast<int>(left))) break;
        uint8_t buf[4096];
        // Bytes beyond size stay in the socket for the next receive. For 5000 bytes the passes ask
        // for at most 4096 and then, if that came whole, 904.
        size_t want = std::min(sizeof buf, size - out.size());
        ssize_t n = ::recv(fd_, buf, want, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        out.insert(out.end(), buf, buf + n);
    }
    return out;
}

void LoopbackPeer::close() {
    if (fd_ < 0) return;
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    fd_ = -1;
}

LoopbackListener::LoopbackListener(int backlog, uint16_t port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    // A fixed port may still hold an earlier run's closed connections.
    const int reuse = 1;
    if (port != 0) ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    socklen_t len = sizeof addr;
    // getsockname fills in the port the system chose when 0 was asked for. fd_ is set only after
    // all three calls succeed, so ok() implies a listening socket.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, backlog) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        return;
    }
    fd_ = fd;
    port_ = ntohs(addr.sin_port);
}

LoopbackListener::~LoopbackListener() { close(); }

LoopbackPeer LoopbackListener::accept(int timeoutMs) {
    if (fd_ < 0 || !waitFor(fd_, POLLIN, timeoutMs)) return LoopbackPeer();
    // A failed accept4 returns -1, which makes an invalid peer.
    return LoopbackPeer(::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC));
}

void LoopbackListener::close() {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
}

uint16_t unusedLoopbackPort() {
    // A socket bound to the port but never listening holds it for the rest
    // of the process: connects to it are refused, and no other process (a
    // test server of another shard running beside this one) can take it in
    // the meantime.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        return 0;
    }
    return ntohs(addr.sin_port);
}

}  // namespace ovira::test
