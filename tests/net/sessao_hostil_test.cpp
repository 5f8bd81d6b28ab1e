// A hostile server: random bytes, truncated and broken frames, real frames
// at the wrong time, moves to hosts that do not answer and sudden ends of
// the stream, for a bounded number of steps. The session must end failed or
// closed or keep going, and never crash (the suite runs under ASan/UBSan).
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "net/sessao.h"
#include "net/pedidos.h"
#include "support/bytes.h"
#include "support/server_frames.h"
#include "support/scripted_server.h"

namespace ovira {
namespace {

using test::ServerRole;

// Complete frames to send whole or cut. Some name "nowhere", for which the test's server has no
// endpoint, so a session that follows the move cannot connect; others carry 0xFFFFFFFF to try the
// end of a number field's range.
std::vector<std::vector<uint8_t>> realFrames() {
    return {
        test::csHelloFrame(),
        test::serverListFrame({{0, 1}, {1, 2}, {2, 3}}),
        test::serverAddressFrame("gs", 55901),
        test::serverAddressFrame("nowhere", 1),
        test::gameHelloFrame(9, "10442", true, 0xFFFFFFFF),
        test::loginResultFrame(1),
        test::loginResultFrame(3),
        test::capabilitiesFrame(0xFFFFFFFF, 2, {{11, 70000}, {3, 1}}),
        test::characterListFrame({{0, "Um", 1}, {3, "Dois", 400}}),
        test::characterSelectedFrame({1, 2, 3, 4}),
        test::mapServerMoveFrame("gs", 55901, {1, 2, 3, 4}),
        test::mapServerMoveFrame("nowhere", 2, {0, 0, 0, 0}),
        test::c1Frame(test::Bytes().u8(0xF1).u8(0x02).u8(0x01)),
        test::c1Frame(test::Bytes().u8(0xF3).u8(0x01).u8(0x01).fixed("Tres", 10).u8(2).u16(5).u8(0x10)),
        test::c1Frame(test::Bytes().u8(0xF3).u8(0x02).u8(0x01)),
        test::c1Frame(test::Bytes().u8(0xF4).u8(0x30).u8(0x01).u8(0x02).u8(0x00)),
        test::c1Frame(test::Bytes().u8(0xF4).u8(0x05)),
        test::c1Frame(test::Bytes().u8(0x71)),
        test::c1Frame(test::Bytes().u8(0x1C).u8(0x01).u8(0x02).u8(0x03).u8(0x04).u8(0x05)),
        test::c1Frame(test::Bytes().u8(0xFE).u8(0x07).u32(0xFFFFFFFF)),
        test::c2Frame(test::Bytes().u8(0xF4).u8(0x20).u8(0x01).u8(0x01).u16(1).u8(1).u16(4).u16(1).u8(0).u8(0)),
    };
}

TEST(SessionHostile, RandomAndTruncatedFramesNeverBreakTheSession) {
    const auto frames = realFrames();
    // The seed fixes every draw: picks use % on mt19937, whose output the standard defines, and
    // the session's clock and tick come from the config. Adding or moving a draw changes all that
    // follows in that seed.
    for (uint32_t seed = 1; seed <= 24; ++seed) {
        std::mt19937 rng(seed);
        auto pick = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
        test::ScriptedServer server(seed);
        server.addEndpoint("cs", 44405, ServerRole::ConnectServer);
        server.addEndpoint("gs", 55901, ServerRole::GameServer);
        test::installStandardScript(server, {});
        int64_t now = 0;
        SessionConfig config;
        // Holds now by reference, so the loop moves the session's time by changing it; now must
        // outlive the session.
        config.clock = [&now] { return now; };
        config.tickSource = [] { return 1u; };
        // Even seeds run with strict serials and odd ones without, 12 each.
        config.strictSerial = (seed % 2) == 0;
        config.identity.extended = 1;
        TraceRecorder trace;
        Session session("ovira", &server.clientKeys(), config, &trace, server.socketFactory());
        ASSERT_TRUE(session.connect("cs", 44405));

        for (int step = 0; step < 300; ++step) {
            now += pick(30000);
            // Fetched again at each step, since the session may have opened a new connection in
            // the one before.
            test::ServerConnection& peer = server.last();
            switch (pick(9)) {
            case 0: {  // noise
                std::vector<uint8_t> noise(1 + pick(64));
                for (uint8_t& b : noise) b = static_cast<uint8_t>(rng());
                peer.sendRaw(noise);
                break;
            }
            case 1: {  // a real frame cut short
                const auto& f = frames[pick(static_cast<uint32_t>(frames.size()))];
                // 0 to size - 1 bytes, so never the whole frame. On a stream the bytes of the next
                // send then stand where the missing tail should be.
                peer.sendRaw(std::vector<uint8_t>(f.begin(), f.begin() + pick(static_cast<uint32_t>(f.size()))));
                break;
            }
            case 2:
            case 3:  // a real frame, plain or enciphered, maybe at the wrong time
                if (pick(2) == 0)
                    peer.sendPlain(frames[pick(static_cast<uint32_t>(frames.size()))]);
                else
                    peer.sendEnciphered(frames[pick(static_cast<uint32_t>(frames.size()))]);
                break;
            case 4: {  // a well-framed frame with random contents
                test::Bytes body;
                const uint32_t n = 1 + pick(40);
                for (uint32_t i = 0; i < n; ++i) body.u8(rng() & 0xFF);
                peer.sendPlain(pick(2) == 0 ? test::c1Frame(body) : test::c2Frame(body));
                break;
            }
            case 5:
                // One step in nine and then one in eight: about 4 in 300 steps, which leaves long
                // stretches with the connection open.
                if (pick(8) == 0) peer.close();
                break;
            case 6:  // the player keeps clicking
                // Results are ignored, because these requests may come in a state that refuses
                // them.
                switch (pick(5)) {
                case 0: session.login("conta", "senha"); break;
                case 1: session.requestCharacterList(); break;
                case 2: session.selectCharacter("Um"); break;
                case 3: session.send(proto::buildServerSelect(static_cast<uint16_t>(pick(3)))); break;
                default: session.logout(static_cast<uint8_t>(pick(3))); break;
                }
                break;
            // Draws 7 and 8 send nothing, so only time passes before the polls.
            default:
                break;
            }
            // The bound is drawn again at each check: one poll is certain, a second follows 2
            // times in 3, a third 1 time in 3 after that, and there is no fourth.
            for (int i = 0; i < 1 + static_cast<int>(pick(3)); ++i) ASSERT_GE(session.poll(0), 0);
            session.takeReceived();
            const int state = static_cast<int>(session.state);
            ASSERT_GE(state, 0);
            // A ConnState added with a value above 10 needs this bound raised.
            ASSERT_LE(state, 10);
            // An ended session is reopened with a chance of 1 in 3 per step, so it also gets
            // requests and polls while it is down. Going straight to the game server skips the
            // connect server's part.
            if ((session.state == ConnState::Closed || session.state == ConnState::Failed) && pick(3) == 0) {
                if (pick(2) == 0)
                    session.connect("cs", 44405);
                else
                    session.connectGameServer("gs", 55901);
            }
        }
    }
}

}  // namespace
}  // namespace ovira
