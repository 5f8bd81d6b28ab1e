// Feeds random frames through the world state and after each one runs the
// hero synchronisation and the smaller ones after it (pets, relation marks
// and ravens, party links), as the pump does. The first byte places the hero
// (0xFF: not yet placed) and chooses the map; then come frames, cut as
// fuzz_frame_table.h says, with the heads that fill what the
// synchronisation reads (selector bit 6 also kills the first actor).
// Checks: once placed, the hero exists and is the only actor with its id;
// every other actor is in view of the world state or dead; the party links
// name actors in view.
//
// Speed: the game is built once; every input starts from a fresh world state
// and no actors.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game/game.h"
#include "fuzz_frame_table.h"
#include "support/game_rig.h"

namespace {

using ovira::client::Actor;
using ovira::client::Game;

constexpr uint8_t kHeads[] = {0x12, 0x13, 0x14, 0x1F, 0x45, 0x68, 0xF3, 0xA1, 0xA2,
                              0xA3, 0xA7, 0xA8, 0x9B, 0xF9, 0x24, 0x17, 0x65};
constexpr int32_t kHero = 0x0101;

ovira::test::GameRig& rig() {
    static ovira::test::GameRig* r = [] {
        auto* made = new ovira::test::GameRig;
        Game& g = made->game;
        g.attributes.assign(ovira::client::kGridCells, 0);
        g.monsters[152] = {"Espectro de %s", 1, 10};
        return made;
    }();
    return *r;
}

void resetGame(Game& g, uint8_t setup) {
    ovira::WorldState& w = g.session.world;
    w.reset();
    w.heroId = kHero;
    w.x = setup == 0xFF ? -1 : setup;
    w.y = setup == 0xFF ? -1 : 255 - setup;
    g.mapNumber = setup % 32;
    g.setCharacterName("Heroina");
    g.actors.clear();
    g.loadedMap.ravens.clear();
    for (auto& p : g.pets) p = {};
    g.worldLife.partyList.members = {{"Heroina", 0, 0}, {"Outro", 0, 0}};
    g.worldLife.seenCounts = ovira::client::CounterCopies{};
    g.worldLife.mountCode = -1;
    g.mapLife = ovira::client::GameMapLife{};
    g.eventLog.clear();
    g.soundEvents.clear();
    for (auto& e : g.effectList.slots) e = {};
}

void check(const Game& g) {
    const ovira::WorldState& w = g.session.world;
    if (w.x >= 0 && !g.heroActor()) std::abort();
    for (const auto& [id, a] : g.actors) {
        if (a.id != id) std::abort();
        if (id == uint32_t(kHero)) continue;
        if (!a.dead && !w.viewport.count(int32_t(id))) std::abort();
    }
    for (const auto& m : g.worldLife.partyList.members) {
        if (m.viewId >= 0 && !g.findActor(uint32_t(m.viewId))) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    Game& g = rig().game;
    resetGame(g, data[0]);
    game_fuzz::forEachFrame(data, size, 1, kHeads, [&](uint8_t selector, const std::vector<uint8_t>& frame) {
        g.session.world.apply(frame);
        // A dead actor in the frame's wake: the sync must keep it.
        if ((selector & 0x40) && !g.actors.empty()) g.actors.begin()->second.dead = true;
        g.syncHero();
        g.syncPets();
        g.syncActorMarks();
        g.linkParty();
        check(g);
    });
    return 0;
}
