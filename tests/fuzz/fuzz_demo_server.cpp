// Random client frames against the demo server: whatever the client sends,
// the server must stay inside the frame and answer only whole frames whose
// length fields count their own bytes.
#include "demo/demo_server.h"
#include "fuzz_demo_server_frame.h"
#include "net/session.h"

#include <cstdint>
#include <optional>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    ovira::client::DemoConfig config;
    // The first byte picks the server's flavour so the extended forms, the
    // accounts and the quests are reached too.
    const uint8_t mode = data[0];
    if (mode & 1) config.extFlags = 0xFFFFFFFFu;
    if (mode & 2) config.connectServer = true;
    if (mode & 4) config.questNpcClass = 5;
    if (mode & 8) config.accounts["demo"] = "demo";
    config.sendSkills = true;
    config.monsterLife = 40;
    ovira::client::DemoServer server(config);
    // Only the connect-server dialogue needs arming, which the shell does by
    // attaching a session; that one is never connected, and the packets
    // below go to the server directly.
    std::optional<ovira::Session> session;
    if (config.connectServer) {
        session.emplace("ovira", nullptr, ovira::SessionConfig{}, nullptr, server.factory());
        server.attach(*session);
    }
    auto socket = server.factory()();
    socket->connect("", 0, 0);

    // Then packets, each one length byte and its bytes; a head type byte
    // in front makes the fuzzer try C1 and C2 forms alike.
    size_t at = 1;
    while (at < size) {
        const size_t n = data[at++];
        const size_t take = n < size - at ? n : size - at;
        server.handle(std::vector<uint8_t>(data + at, data + at + take));
        at += take;
        for (auto frame = socket->recv(65536, 0); !frame.empty(); frame = socket->recv(65536, 0))
            demo_fuzz::checkFrame(frame);
    }
    if (mode & 16) {
        server.spawnBoss(mode >> 5);
        server.bossSkill(1, mode & 32 ? 0 : 3, 1, 2, 3);
        server.setEffectState(-2, mode);
        server.setBuffs(-1, mode);
        server.showSkill(-3, mode);
        for (auto frame = socket->recv(65536, 0); !frame.empty(); frame = socket->recv(65536, 0))
            demo_fuzz::checkFrame(frame);
    }
    return 0;
}
