#include "net/socket.h"

#include "plataforma/tcp_socket.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <mutex>
#include <utility>

namespace ovira {
namespace {

std::mutex& redirectMutex() {
    static std::mutex m;
    return m;
}

ConnectRedirect& redirectHook() {
    static ConnectRedirect hook;
    return hook;
}

ConnectRedirect copyRedirect() {
    std::lock_guard<std::mutex> lock(redirectMutex());
    return redirectHook();
}

void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

class TcpSocket final : public ISocket {
public:
    explicit TcpSocket(int sendStallMs) : sendStallMs_(sendStallMs) {}

    bool connect(const std::string& host, uint16_t port, int timeoutMs,
                 std::string* error) override {
        // The hook runs on a copy so that it may block (the overlay network
        // dials inside it) without holding the lock that its installer needs.
        if (ConnectRedirect hook = copyRedirect()) {
            std::string toHost;
            uint16_t toPort = 0;
            Destino d = hook(host, port, timeoutMs, &toHost, &toPort, error);
            if (d == Destino::Redirecionar) return connectTo(toHost, toPort, timeoutMs, error);
            if (d == Destino::Falhar) {
                close();
                return false;
            }
        }
        std::string address;
        if (isDottedIPv4(host)) {
            address = host;
        } else {
            std::string why;
            if (!resolveIPv4(host, &address, &why)) {
                close();
                setError(error, "não foi possível encontrar o servidor " + host + ":" +
                                    std::to_string(port) + " (" + lookupMessage(host, why) +
                                    "); verifique a internet");
                return false;
            }
        }
        if (connectTo(address, port, timeoutMs, nullptr)) return true;
        // A refusal comes back at once from a host that is up; a server
        // that does not answer is a different fault for the player to fix.
        const std::string what = refused_ ? "recusou a conexão" : "não respondeu";
        if (address != host) {
            setError(error, "o servidor " + host + " (" + address + ") " + what + " na porta " + std::to_string(port));
        } else {
            setError(error, "o servidor " + host + ":" + std::to_string(port) + " " + what);
        }
        return false;
    }

    bool send(const uint8_t* data, size_t size) override {
        if (!conn_.isOpen()) return false;
        if (size == 0) return true;
        using S = plataforma::TcpConnection::SendResult;
        switch (conn_.sendAll(data, size, sendStallMs_)) {
        case S::Sent: return true;
        case S::Failed: return false;
        case S::Stalled: break;
        }
        // Half a frame is in the stream and the peer takes nothing more: the
        // connection cannot carry another frame, so it ends here.
        std::fprintf(stderr, "rede: o servidor parou de receber por %d ms; conexão encerrada\n", sendStallMs_);
        close();
        return false;
    }

    std::vector<uint8_t> recv(size_t maxBytes, int timeoutMs) override {
        if (!conn_.isOpen() || maxBytes == 0) return {};
        // The session polls often with nothing to read: the read buffer is
        // kept, and a result is allocated only for bytes that arrived.
        const size_t want = std::min(maxBytes, kMaxRead);
        if (buffer_.size() < want) buffer_.resize(want);
        size_t got = 0;
        using R = plataforma::TcpConnection::ReceiveResult;
        switch (conn_.receive(buffer_.data(), want, timeoutMs, &got)) {
        case R::Data:
            return std::vector<uint8_t>(buffer_.begin(),
                                        buffer_.begin() + static_cast<std::ptrdiff_t>(got));
        case R::Ended:
        case R::Failed: closed_ = true; break;
        case R::Idle: break;
        }
        return {};
    }

    bool isClosed() const override { return closed_ || !conn_.isOpen(); }

    void close() override { conn_.close(); }

private:
    // The lookup's own reason, without the "cannot resolve the name" lead
    // that resolveIPv4 puts before it, so the player reads it only once.
    static std::string lookupMessage(const std::string& host, const std::string& why) {
        const std::string lead = "não foi possível resolver o nome \"" + host + "\": ";
        if (why.compare(0, lead.size(), lead) == 0) return why.substr(lead.size());
        return why;
    }

    bool connectTo(const std::string& host, uint16_t port, int timeoutMs, std::string* error) {
        close();
        const std::string portText = std::to_string(port);
        std::string address;
        int code = plataforma::lookupIPv4(host, &portText, &address);
        if (code != 0) {
            setError(error, "não foi possível resolver o nome \"" + host + "\": " +
                                resolverErrorText(code));
            return false;
        }
        int sysError = 0;
        refused_ = false;
        using C = plataforma::TcpConnection::ConnectResult;
        switch (conn_.connect(address, port, timeoutMs, &sysError)) {
        case C::Connected: closed_ = false; return true;
        case C::SocketFailed:
            setError(error, "socket(): winsock error " + std::to_string(sysError));
            return false;
        case C::Refused:
            refused_ = true;
            setError(error, "conexão recusada por " + host + ":" + portText);
            return false;
        case C::NoAnswer: break;
        }
        setError(error, "sem resposta de " + host + ":" + portText);
        return false;
    }

    // One read never asks the system for more than this, whatever the caller
    // allows; the rest stays in the stream for the next read.
    static constexpr size_t kMaxRead = 1 << 20;

    plataforma::TcpConnection conn_;
    int sendStallMs_;
    std::vector<uint8_t> buffer_;
    bool closed_ = false;
    bool refused_ = false;  // the last connect was refused, not unanswered
};

}  // namespace

std::unique_ptr<ISocket> makeTcpSocket(int sendStallMs) { return std::make_unique<TcpSocket>(sendStallMs); }

void setConnectRedirect(ConnectRedirect hook) {
    std::lock_guard<std::mutex> lock(redirectMutex());
    redirectHook() = std::move(hook);
}

}  // namespace ovira
