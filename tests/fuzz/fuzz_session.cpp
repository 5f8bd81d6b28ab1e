// A hostile server for the session: the input is a script of byte chunks
// that an in-memory socket hands to one poll each, with client actions and
// ends of the stream between them. Whatever arrives, the session must stay
// in one of its states and never read or write out of bounds.
//
// With flag 0x10 the session holds a matched key pair, and the script may
// carry frames that the target enciphers the way a server does: those get
// past the decipher into the session's and the world's handling.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "net/requests.h"
#include "net/session.h"
#include "support/test_keys.h"

namespace {

struct Line {
    std::deque<std::vector<uint8_t>> chunks;
    bool ended = false;
};

class ScriptSocket final : public ovira::ISocket {
public:
    explicit ScriptSocket(std::shared_ptr<Line> line) : line_(std::move(line)) {}
    bool connect(const std::string& host, uint16_t, int, std::string* error) override {
        // Hosts the frames name are reached; an empty one is not.
        if (host.empty()) {
            if (error != nullptr) *error = "sem resposta";
            return false;
        }
        open_ = true;
        return true;
    }
    bool send(const uint8_t*, size_t) override { return open_; }
    std::vector<uint8_t> recv(size_t maxBytes, int) override {
        if (!open_ || line_->chunks.empty()) {
            if (line_->ended) eof_ = true;
            return {};
        }
        std::vector<uint8_t> out = std::move(line_->chunks.front());
        line_->chunks.pop_front();
        if (out.size() > maxBytes) out.resize(maxBytes);
        return out;
    }
    bool isClosed() const override { return !open_ || eof_; }
    void close() override { open_ = false; }

private:
    std::shared_ptr<Line> line_;
    bool open_ = false;
    bool eof_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t flags = data[0];
    auto line = std::make_shared<Line>();
    static const ovira::CipherKeys unloaded;  // enciphered frames fail cleanly
    static const ovira::test::KeyRing ring = ovira::test::makeKeyRing(7);
    const bool matched = (flags & 0x10) != 0;
    const ovira::CipherKeys& keys = matched ? ring.client : unloaded;
    uint8_t serial = 0;  // the next server serial on this connection
    int64_t now = 0;
    ovira::SessionConfig config;
    config.clock = [&now] { return now; };
    config.tickSource = [] { return 1u; };
    config.strictSerial = (flags & 2) != 0;
    config.rejectPlain = (flags & 4) != 0;
    config.identity.extended = (flags & 8) != 0 ? 1 : 0;
    ovira::Session session("ovira", &keys, config, nullptr,
                           [line] { return std::make_unique<ScriptSocket>(line); });
    if ((flags & 1) != 0)
        session.connect("cs", 44405);
    else
        session.connectGameServer("gs", 55901);

    size_t at = 1;
    while (at < size) {
        const uint8_t length = data[at++];
        if (length == 0) {
            line->ended = true;
        } else if (length == 0xFF && at < size) {
            switch (data[at++] % 6) {
            case 0: session.login("conta", "senha"); break;
            case 1: session.requestCharacterList(); break;
            case 2: session.selectCharacter("Um"); break;
            case 3: session.send(ovira::proto::buildServerSelect(1)); break;
            case 4:
                session.connectGameServer("gs", 55901);
                line->ended = false;
                serial = 0;
                break;
            default: now += 20000; break;
            }
        } else if (length == 0xFE && at < size) {
            // A frame body (head on), sent as a C1 or C2 frame enciphered
            // with the server's keys.
            const size_t asked = data[at++];
            const size_t n = std::min<size_t>(asked, size - at);
            std::vector<uint8_t> frame;
            if (n + 2 <= 0xFF)
                frame = {0xC1, static_cast<uint8_t>(n + 2)};
            else
                frame = {0xC2, 0x00, static_cast<uint8_t>(n + 3)};
            frame.insert(frame.end(), data + at, data + at + n);
            at += n;
            line->chunks.push_back(ovira::test::serverEncipher(frame, serial++, ring.server.encryption));
        } else {
            const size_t n = length < size - at ? length : size - at;
            line->chunks.emplace_back(data + at, data + at + n);
            at += n;
        }
        ovira::pumpSession(session);
        session.takeReceived();
        const int state = static_cast<int>(session.state);
        if (state < 0 || state > 10) __builtin_trap();
    }
    return 0;
}
