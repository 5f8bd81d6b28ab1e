/*
 * Turns host names into dotted IPv4 text and carries one TCP stream over the system's socket
 * calls. The text lookupIPv4 yields is the form connect accepts; connect stores its descriptor in
 * fd_ only once the stream is fully set up. From then on sendAll and receive work on fd_, until
 * close sets it back to -1, the mark of an object without a socket. Waits for a connect, for
 * buffer space and for incoming data all go through pollOne, while the name lookup blocks for as
 * long as getaddrinfo takes.
 */
#include "plataforma/tcp_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <utility>

namespace ovira::plataforma {
namespace {

int translateLookupError(int code) {
    switch (code) {
    case EAI_MEMORY: return kLookupNoMemory;
    case EAI_NONAME: return kLookupNotFound;
    case EAI_AGAIN: return kLookupTryAgain;
    case EAI_FAIL: return kLookupServerFailure;
#ifdef EAI_ADDRFAMILY
    // Not every system's netdb.h defines this code or EAI_NODATA, so each case is compiled only
    // where its macro exists.
    case EAI_ADDRFAMILY: return kLookupNoIPv4;
#endif
#ifdef EAI_NODATA
    case EAI_NODATA: return kLookupNoIPv4;
#endif
    default: return code;
    }
}

// poll() with a millisecond time-out that survives signals: an interrupted
// wait is taken up again with what is left of the time-out only when it was
// positive; a zero wait is answered at once.
int pollOne(int fd, short events, int timeoutMs, short* revents) {
    pollfd p{};
    p.fd = fd;
    p.events = events;
    for (;;) {
        int r = ::poll(&p, 1, timeoutMs < 0 ? 0 : timeoutMs);
        if (r < 0 && errno == EINTR && timeoutMs > 0) continue;
        if (r > 0 && revents) *revents = p.revents;
        return r;
    }
}

bool setBlocking(int fd, bool blocking) {
    int flags = ::fcntl(fd, F_GETFL, 0);
    if (flags < 0) return false;
    // Only the O_NONBLOCK bit changes; the descriptor's other status flags are written back as
    // read.
    flags = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    return ::fcntl(fd, F_SETFL, flags) == 0;
}

}  // namespace

int lookupIPv4(const std::string& host, const std::string* port, std::string* address) {
    // c_str() would be cut at the zero byte, so "demo", a zero byte and "x" would be looked up as
    // plain "demo".
    if (host.find('\0') != std::string::npos) return kLookupNotFound;
    if (port && port->find('\0') != std::string::npos) return kLookupNotFound;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Naming one socket type keeps getaddrinfo from listing the same address once per type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* result = nullptr;
    int rc = ::getaddrinfo(host.c_str(), port ? port->c_str() : nullptr, &hints, &result);
    if (rc != 0) return translateLookupError(rc);
    if (!result) return kLookupNotFound;
    int code = kLookupNotFound;
    for (addrinfo* ai = result; ai; ai = ai->ai_next) {
        if (ai->ai_family != AF_INET || !ai->ai_addr) continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* in = reinterpret_cast<const sockaddr_in*>(ai->ai_addr);
        if (!::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) {
            code = kLookupNoIPv4;
            break;
        }
        if (address) *address = text;
        code = 0;
        break;
    }
    ::freeaddrinfo(result);
    return code;
}

TcpConnection::~TcpConnection() { close(); }

TcpConnection::TcpConnection(TcpConnection&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)) {}

TcpConnection& TcpConnection::operator=(TcpConnection&& other) noexcept {
    // Without this test a self-move would close the very socket it is meant to keep.
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

TcpConnection::ConnectResult TcpConnection::connect(const std::string& address, uint16_t port,
                                                    int timeoutMs, int* errorCode) {
    close();
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    if (address.find('\0') != std::string::npos ||
        ::inet_pton(AF_INET, address.c_str(), &target.sin_addr) != 1) {
        if (errorCode) *errorCode = EINVAL;
        return ConnectResult::NoAnswer;
    }
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        if (errorCode) *errorCode = errno;
        return ConnectResult::SocketFailed;
    }
    // Takes the error by value, so errno is read before ::close can change it. fd_ is still -1 on
    // these paths, so the descriptor must be released here.
    auto fail = [&](int code) {
        if (errorCode) *errorCode = code;
        ::close(fd);
        return code == ECONNREFUSED ? ConnectResult::Refused : ConnectResult::NoAnswer;
    };
    if (!setBlocking(fd, false)) return fail(errno);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) {
        // With either error the attempt goes on in the background, so it is waited for rather than
        // started again.
        if (errno != EINPROGRESS && errno != EINTR) return fail(errno);
        short revents = 0;
        int r = pollOne(fd, POLLOUT, timeoutMs, &revents);
        if (r <= 0) return fail(r == 0 ? ETIMEDOUT : errno);
        // A writable socket only shows that the attempt is over. SO_ERROR tells how it ended:
        // ECONNREFUSED, for one, reaches the caller as Refused.
        int soError = 0;
        socklen_t len = sizeof soError;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len) != 0) return fail(errno);
        if (soError != 0) return fail(soError);
    }
    if (!setBlocking(fd, true)) return fail(errno);
    int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    fd_ = fd;
    if (errorCode) *errorCode = 0;
    return ConnectResult::Connected;
}

TcpConnection::SendResult TcpConnection::sendAll(const uint8_t* data, size_t size, int stallMs) {
    if (fd_ < 0) return SendResult::Failed;
    using Clock = std::chrono::steady_clock;
    // The socket stays blocking for everything else; these writes never wait
    // in the kernel, so a peer that stops reading costs at most stallMs.
    auto lastProgress = Clock::now();
    size_t sent = 0;
    while (sent < size) {
        const ssize_t n = ::send(fd_, data + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            lastProgress = Clock::now();
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // errno means something only after a negative result, so n == 0 is tested first.
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return SendResult::Failed;
        // Each accepted piece restarts the clock, so a slow but moving send may last longer than
        // stallMs in total. With stallMs 5000 and 2000 ms since the last progress, the poll below
        // gets 3000.
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lastProgress).count();
        if (waited >= stallMs) return SendResult::Stalled;
        short revents = 0;
        const int r = pollOne(fd_, POLLOUT, static_cast<int>(stallMs - waited), &revents);
        if (r < 0) return SendResult::Failed;
    }
    return SendResult::Sent;
}

TcpConnection::ReceiveResult TcpConnection::receive(uint8_t* out, size_t maxBytes, int timeoutMs,
                                                    size_t* received) {
    if (received) *received = 0;
    // A zero-length recv would return 0 and be mistaken for the end of the stream.
    if (fd_ < 0 || maxBytes == 0) return ReceiveResult::Idle;
    short revents = 0;
    if (pollOne(fd_, POLLIN, timeoutMs, &revents) <= 0) return ReceiveResult::Idle;
    ssize_t n = ::recv(fd_, out, maxBytes, 0);
    if (n > 0) {
        if (received) *received = static_cast<size_t>(n);
        return ReceiveResult::Data;
    }
    if (n == 0) return ReceiveResult::Ended;
    // Readiness is only a hint: the read may still find nothing, which leaves the stream usable.
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return ReceiveResult::Idle;
    return ReceiveResult::Failed;
}

void TcpConnection::close() {
    if (fd_ < 0) return;
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    // Makes a second close, such as the destructor's, do nothing instead of closing a descriptor
    // number the system may have reused.
    fd_ = -1;
}

}  // namespace ovira::plataforma
