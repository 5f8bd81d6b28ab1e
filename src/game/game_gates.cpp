// Gates and travel: the gate check of the hero's tile with its refusal
// lines and the gate request, and travel to an entry of the warp list.
#include "data/text.h"
#include "game/game.h"
#include "net/requests.h"

namespace ovira::client {

namespace {

constexpr size_t kClassicGateRows = 256;
constexpr size_t kWideGateRows = 65536;
// The equipment slot of the wings.
constexpr int32_t kGateWingsSlot = 7;

std::string gateFallback(int32_t text) {
    switch (text) {
        case 261: return "Você não pode entrar em Rivazu montado em cavalo ou grifo";
        case 263: return "Você só pode ir a Vezuze com grifo ou asas";
        case 569: return "Você não pode se teletransportar montado em um Unicórnio.";
        default: return "Apenas personagens a partir do nível %d podem entrar.";
    }
}

}  // namespace

void Game::gateStep(Actor& hero) {
    if (gates.empty()) return;
    const WorldState& w = session.world;
    HeroGateFacts facts;
    facts.map = w.map;
    facts.tileX = hero.tileX;
    facts.tileY = hero.tileY;
    facts.level = charLevel();
    facts.cls = hero.appearance.cls & 7;
    const auto wings = w.inventory.find(kGateWingsSlot);
    facts.wings = wings != w.inventory.end() && wings->second.index >= 0 ? wings->second.index : -1;
    facts.pet = handItems().pet;
    facts.heldItem = worldLife.inputFold.carrying ? worldLife.inputFold.carriedItemCode : -1;
    facts.sliding = hero.slideSteps != 0;
    const size_t rows = hasCapability(w.capabilityFlags, Capability::WideGate) ? kWideGateRows : kClassicGateRows;

    const GateDecision d = checkGate(gates, facts, worldLife.gateState, gateNowMs(), rows);
    for (const GateMessage& m : d.messages) {
        std::string line = text(m.text, gateFallback(m.text));
        if (m.number >= 0) line = fillPlaceholders(line, {std::to_string(m.number)}, kNumberPlaceholder);
        chatLine(line, 2);
    }
    if (d.gate >= 0) {
        if (d.gate >= 256)
            session.send(proto::buildTeleportExt(static_cast<uint16_t>(d.gate)));
        else
            session.send(proto::buildTeleport(static_cast<uint8_t>(d.gate), 0, 0));
    }
    if (d.siege) {
        // The castle maps run on their own server: the key settings and the
        // macros are saved before the hero leaves for them.
        sendHotkeys();
        if (!macroPath.empty()) saveChatMacros();
    }
    if (d.gate >= 0) {
        mapLife.lastAttackTarget = {};
        walk.idleSteps = 0;
    }
}

bool Game::teleportTo(int destination) {
    const auto& destinations = moveTable.destinations;
    if (destination < 0 || size_t(destination) >= destinations.size()) return false;
    if (!sendChatText(joinWithSpace(text(260, "/move"), destinations[size_t(destination)].name))) return false;
    worldLife.gateState.teleportWait = kGateWarpWaitSteps;
    return true;
}

}  // namespace ovira::client
