// Feeds random frames through Game::applyPacket on a game with the hero, a
// monster and another player in view. The first byte chooses the granted
// extensions; then come frames, cut as fuzz_frame_table.h says, with the
// heads the game handles itself. Checks: every frame is counted, the
// damage-number pool keeps its size, every life bar stays between 0 and 1,
// the hero's life never drops below 0, queued monster skill steps due now
// all fire and the timed models stay within their cap,
// the party's count matches its members and only partner slots on offer are
// marked.
//
// Speed: the game is built once; every input starts from the same three
// actors and empty counters.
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

constexpr uint8_t kHeads[] = {0x07, 0x16, 0x17, 0x1B, 0x26, 0x29, 0x2A, 0x48, 0x9C, 0xBA, 0xD9, 0xF3, 0xF9,
                              // trade, invitations, party, duel and war
                              0x36, 0x37, 0x38, 0x39, 0x3D, 0x40, 0x42, 0x43, 0x44, 0x60, 0x61, 0x62, 0x63,
                              0xAA, 0xAB, 0xAC,
                              // actions, skills, marks and slides of figures
                              0x18, 0x19, 0x1A, 0x1E, 0x65, 0xD0};
constexpr uint32_t kIds[] = {0x0101, 0x0202, 0x0303};

ovira::test::GameRig& rig() {
    static ovira::test::GameRig* r = [] {
        auto* made = new ovira::test::GameRig;
        made->session.world.heroId = kIds[0];
        made->game.monsters[7] = {"Lesma", 3, 40};
        made->game.attributes.assign(ovira::client::kGridCells, 1);
        // A monster skill script with a step of every kind, due at once,
        // under the extension key 1 and under the key of skill 1 on head 19
        // (the monster's model comes from the extension tables).
        ovira::client::FxUnit unit;
        unit.action = -2;
        for (int32_t kind = 0; kind <= 6; ++kind) {
            ovira::client::FxStep step;
            step.kind = kind;
            step.where = kind % 5;
            step.to = ovira::client::kFxArea;
            step.repeat = 16;
            step.file = "Sound/x.wav";
            unit.steps.push_back(step);
        }
        made->catalog.monsterSkillFx.units[1] = unit;
        made->catalog.monsterSkillFx.units[1 + ovira::client::kFxLegacyBase] = unit;
        ovira::client::ActorModel model;
        model.id = 7;
        model.fromExtension = 1;
        made->catalog.actorModels[7] = model;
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
    g.worldLife.popupQueue.clear();
    g.chatLog = {};
    g.systemLog = {};
    for (auto& d : g.loadedMap.damageNumbers) d = {};
    for (auto& e : g.effectList.slots) e = {};
    for (auto& j : g.jointList.slots) j = {};
    g.worldLife.partyList = {};
    g.worldLife.popupQueue.clear();
    g.worldLife.invitation = {};
    g.worldLife.noticeBoard = {};
    g.worldLife.tradeMode = {};
    g.worldLife.tradeRecall = {};
    g.mskillQueue.clear();
    g.mskillModels.clear();
    g.mskillSteps = 0;
    g.unscriptedMonsterSkills = 0;
    g.session.world.life = 100;
    g.effectList.slots[0] = ovira::test::liveEffect(1452, 1, kIds[2]);
    g.jointList.slots[0].live = true;
    g.jointList.slots[0].kind = 268;
    g.jointList.slots[0].sub = 4;
    g.jointList.slots[0].target = static_cast<int32_t>(kIds[0]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    Game& g = rig().game;
    resetGame(g, data[0]);
    int64_t frames = 0;
    game_fuzz::forEachFrame(data, size, 1, kHeads, [&](uint8_t, std::vector<uint8_t>& frame) {
        ovira::RxPacket packet;
        packet.type = frame[0];
        packet.bytes = std::move(frame);
        g.applyPacket(packet);
        ++frames;
    });
    // Fire what the monster skills queued, several times over.
    for (int i = 0; i < 5; ++i) g.mskillStep();
    if (g.statistics.packetsApplied != frames) std::abort();
    if (g.mskillModels.size() > ovira::client::kMskillModelMax || !g.mskillQueue.empty()) std::abort();
    if (g.session.world.life < 0) std::abort();
    if (g.loadedMap.damageNumbers.size() != ovira::client::kDamageNumbers) std::abort();
    for (const auto& [id, a] : g.actors)
        if (!(a.lifeFraction >= 0.0f && a.lifeFraction <= 1.0f)) std::abort();
    // The party's valid members exist; only partner slots on offer are marked.
    if (g.worldLife.partyList.count < 0 || static_cast<size_t>(g.worldLife.partyList.count) > g.worldLife.partyList.members.size()) std::abort();
    for (int32_t slot : g.worldLife.tradeMode.changedSlots)
        if (!g.session.world.trade.partnerItems.count(slot)) std::abort();
    return 0;
}
