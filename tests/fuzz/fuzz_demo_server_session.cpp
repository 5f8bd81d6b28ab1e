// Random client frames sent through a session attached to the demo server:
// the frames reach the server through the session's send tap as they would
// from the game, mixed with the session's own requests and the script hooks.
// Whatever the client sends, the server must stay inside the frame and queue
// only whole frames whose length fields count their own bytes, and the
// session must read every one of them without a framing error.
#include "demo/demo_server.h"
#include "fuzz_demo_server_frame.h"
#include "net/requests.h"
#include "net/session.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Stands between the session and the demo socket and checks every frame the
// session takes; the demo socket hands out exactly one frame per read.
class CheckedSocket final : public ovira::ISocket {
public:
    explicit CheckedSocket(std::unique_ptr<ovira::ISocket> inner) : inner_(std::move(inner)) {}
    bool connect(const std::string& host, uint16_t port, int timeoutMs, std::string* error) override {
        return inner_->connect(host, port, timeoutMs, error);
    }
    bool send(const uint8_t* data, size_t size) override { return inner_->send(data, size); }
    std::vector<uint8_t> recv(size_t maxBytes, int timeoutMs) override {
        std::vector<uint8_t> frame = inner_->recv(maxBytes, timeoutMs);
        if (!frame.empty()) demo_fuzz::checkFrame(frame);
        return frame;
    }
    bool isClosed() const override { return inner_->isClosed(); }
    void close() override { inner_->close(); }

private:
    std::unique_ptr<ovira::ISocket> inner_;
};

int target(uint8_t b) {
    static constexpr int kTargets[] = {-1, -2, -3, 100, ovira::client::DemoServer::kOwnIndex, 77, 70, -4};
    return kTargets[b & 7];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // The first byte picks the server's flavour and the client's profile.
    const uint8_t mode = data[0];
    ovira::client::DemoConfig config;
    if (mode & 1) config.extFlags = 0xFFFFFFFFu;
    if (mode & 2) config.connectServer = true;
    if (mode & 4) config.questNpcClass = 5;
    if (mode & 8) config.accounts["demo"] = "demo";
    if (mode & 16) config.equipment = {{0, 600, 20, 0, 3}};
    if (mode & 32) config.weather = 0x1A;
    config.pickupFailAnswer = (mode & 64) == 0;
    config.sendSkills = true;
    config.monsterLife = 40;
    ovira::client::DemoServer server(config);

    // Never loaded: enciphering runs, with values left as they are.
    static const ovira::CipherKeys keys;
    int64_t now = 0;
    ovira::SessionConfig sessionConfig;
    sessionConfig.clock = [&now] { return now; };
    sessionConfig.tickSource = [] { return 1u; };
    sessionConfig.identity.extended = (mode & 128) ? 1 : 0;
    ovira::SocketFactory demoSockets = server.factory();
    ovira::Session session("ovira", &keys, sessionConfig, nullptr,
                           [&demoSockets] { return std::make_unique<CheckedSocket>(demoSockets()); });
    server.attach(session);

    const std::string host(ovira::client::kDemoHost);
    auto connect = [&] {
        if (config.connectServer)
            session.connect(host, 44405);
        else
            session.connectGameServer(host, 55901);
    };
    connect();

    // Then a script: a length byte and that many bytes of one client frame
    // (an odd length asks for it enciphered), or 0 and an action byte with
    // its argument byte.
    size_t at = 1;
    while (at < size) {
        const uint8_t length = data[at++];
        if (length == 0) {
            if (size - at < 2) break;
            const uint8_t action = data[at];
            const uint8_t arg = data[at + 1];
            at += 2;
            switch (action % 14) {
            case 0: session.login("demo", arg & 1 ? "demo" : "outra"); break;
            case 1: session.requestCharacterList(); break;
            case 2: session.selectCharacter(server.config().heroName); break;
            case 3: session.send(ovira::proto::buildServerSelect(arg)); break;
            case 4: server.spawnBoss(arg); break;
            case 5: server.bossSkill(arg, static_cast<int>(arg % 7) - 1, arg, arg, arg); break;
            case 6: server.setEffectState(target(arg), uint64_t{arg} * 0x0100000001ull); break;
            case 7: server.setBuffs(target(arg), arg * 0x01010101u); break;
            case 8: server.showSkill(target(arg), arg); break;
            case 9: server.openNpcWindow(arg); break;
            case 10: session.logout(arg & 3); break;
            case 11: session.sellItem(arg); break;
            case 12: now += 20000; break;
            default: connect(); break;
            }
        } else {
            const size_t n = length < size - at ? length : size - at;
            ovira::TxPacket packet(std::vector<uint8_t>(data + at, data + at + n), (length & 1) != 0);
            at += n;
            session.send(packet);
        }
        ovira::pumpSession(session);
        session.takeReceived();
        // Only a framing error can fail a session on demo sockets.
        if (session.state == ovira::ConnState::Failed) std::abort();
        const int state = static_cast<int>(session.state);
        if (state < 0 || state > 10) std::abort();
    }
    return 0;
}
