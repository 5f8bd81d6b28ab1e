// Feeds random frames through Game::applyPacket on a game with the hero, a
// monster and another player in view. The first byte chooses the granted
// extensions; then each frame is a selector (C1 or C2, and a head from the
// table of the heads the game handles itself or the input's own head), a
// body length and the body, so the fuzzer gets past the head and length
// tests of every handler. Checks: every frame is counted, the damage-number
// pool keeps its size and every life bar stays between 0 and 1.
//
// Speed: the game is built once; every input starts from the same three
// actors and empty counters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game/game.h"
#include "support/jogo_teste.h"

namespace {

using ovira::client::Actor;
using ovira::client::Game;

constexpr uint8_t kHeads[] = {0x07, 0x16, 0x17, 0x1B, 0x26, 0x29, 0x2A, 0x48, 0x9C, 0xBA, 0xD9, 0xF3, 0xF9};
constexpr uint32_t kIds[] = {0x0101, 0x0202, 0x0303};

ovira::test::GameRig& rig() {
    static ovira::test::GameRig* r = [] {
        auto* made = new ovira::test::GameRig;
        made->session.world.heroId = kIds[0];
        made->game.monsters[7] = {"Lesma", 3, 40};
        made->game.attributes.assign(ovira::client::kGridCells, 1);
        return made;
    }();
    return *r;
}

void resetGame(Game& g, uint8_t setup) {
    g.actors.clear();
    // Tiles at the grid's corners reach the wrap of the neighbouring
    // attribute entries.
    constexpr int32_t kTiles[3][2] = {{255, 255}, {0, 0}, {1, 0}};
    for (size_t i = 0; i < 3; ++i) {
        Actor a = ovira::test::actorOnTile(kIds[i], i == 1 ? ovira::client::kActorMonster : ovira::client::kActorPlayer,
                                           kTiles[i][0], kTiles[i][1]);
        a.isHero = i == 0;
        a.monsterIndex = i == 1 ? 7 : 0;
        g.actors[kIds[i]] = a;
    }
    g.session.world.capabilityFlags = (setup & 1 ? 0x200u : 0) | (setup & 2 ? 0x4000u : 0) | (setup & 4 ? 0x2000u : 0);
    g.statistics = {};
    g.eventLog.clear();
    g.soundEvents.clear();
    g.messageBoxes.clear();
    g.chatLog = {};
    g.systemLog = {};
    for (auto& d : g.damageNumbers) d = {};
    for (auto& e : g.effects.slots) e = {};
    for (auto& j : g.joints.slots) j = {};
    g.effects.slots[0] = {true, 1452, 1, kIds[2], {}};
    g.joints.slots[0] = {true, 268, 4, kIds[0], {}};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    Game& g = rig().game;
    resetGame(g, data[0]);
    size_t pos = 1;
    int64_t frames = 0;
    while (pos + 2 <= size) {
        const uint8_t selector = data[pos];
        const size_t length = data[pos + 1];
        pos += 2;
        const size_t take = std::min(length, size - pos);
        const bool c2 = selector & 0x80;
        std::vector<uint8_t> frame;
        frame.push_back(c2 ? 0xC2 : 0xC1);
        if (c2) frame.push_back(0);
        frame.push_back(0);
        const uint8_t tableIndex = selector & 0x7F;
        if (tableIndex < sizeof kHeads) frame.push_back(kHeads[tableIndex]);
        frame.insert(frame.end(), data + pos, data + pos + take);
        pos += take;
        // The declared length is the frame's own, as the decoder hands it on.
        if (c2) {
            frame[1] = uint8_t(frame.size() >> 8);
            frame[2] = uint8_t(frame.size());
        } else {
            frame[1] = uint8_t(frame.size());
        }
        ovira::RxPacket packet;
        packet.type = frame[0];
        packet.bytes = std::move(frame);
        g.applyPacket(packet);
        ++frames;
    }
    if (g.statistics.packetsApplied != frames) std::abort();
    if (g.damageNumbers.size() != ovira::client::kDamageNumbers) std::abort();
    for (const auto& [id, a] : g.actors)
        if (!(a.lifeFraction >= 0.0f && a.lifeFraction <= 1.0f)) std::abort();
    return 0;
}
