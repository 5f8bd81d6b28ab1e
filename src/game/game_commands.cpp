// Lookups the windows and the packet handlers share.
#include <string>

#include "game/game.h"
#include "net/requests.h"

namespace ovira::client {

std::string Game::itemName(const Item& item) const {
    std::string name;
    if (const auto o = itemNameOverrides.find(item.index); o != itemNameOverrides.end()) {
        name = o->second;
    } else if (const data::ItemDef* def = itemDef(item.index); def && !def->name.empty()) {
        name = def->name;
    } else {
        name = "item " + std::to_string(item.index);
    }
    if (const auto p = porItemProfiles.find(item.index); p != porItemProfiles.end() && !p->second.name.empty()) {
        name = p->second.name;
    }
    if (item.level != 0) name += " +" + std::to_string(item.level);
    return name;
}

namespace {

constexpr int32_t kSplitMoveBox = 152;

bool within(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

}  // namespace

bool Game::addPoint(int32_t stat) { return session.send(proto::buildStatPointAdd(static_cast<uint8_t>(stat))); }

void Game::questClose() {
    worldLife.dialog.kind = 0;
    session.send(proto::buildWindowClose());
}

int32_t Game::splitWindowClick(int32_t x, int32_t y) {
    WorldState& w = session.world;
    if (w.windowKind != kWindowSplit) return 0;
    if (within(x, 475, 490) && within(y, 240, 255)) {
        worldLife.splitAgreed = !worldLife.splitAgreed;
        return 1;
    }
    bool cancel = false;
    if (worldLife.splitAgreed && x >= 485) {
        if (within(x, 485, 604) && within(y, 320, 343)) {
            worldLife.itemConfirmStep = kConfirmSplitMove;
            queueBox(
                {kSplitMoveBox, {text(448, "Deseja mover sua conta para o servidor dividido?")}, -1});
            return 2;
        }
        cancel = within(x, 485, 604) && within(y, 350, 373);
    } else if (!worldLife.splitAgreed) {
        cancel = within(x, 485, 604) && within(y, 350, 373);
    }
    const bool close = within(x, 475, 498) && within(y, 395, 418);
    if (!cancel && !close) return 0;
    session.send(proto::buildWindowClose());
    if (w.windowKind == kWindowSplit) {
        w.windowKind = kWindowNone;
        w.npcList.clear();
    }
    worldLife.splitAgreed = false;
    return 3;
}

int32_t Game::vaultKeyLength(int32_t keypadMode) { return keypadMode == 2 || keypadMode == 6 ? 7 : 4; }

bool Game::modalItem(int32_t kind, Item& out) const {
    const WorldState& w = session.world;
    const Item* found = nullptr;
    if (kind == 148) {
        if (worldLife.itemConfirmStep != kConfirmShopBuy) return false;
        const auto it = w.viewedItems.find(worldLife.shopPurchaseSlot);
        if (it != w.viewedItems.end()) found = &it->second;
    } else if (kind == 150 || kind == 152) {
        const int32_t slot = kind == 150 ? worldLife.useSlotAsked : worldLife.sellSlotAsked;
        if (slot < 0) return false;
        if (const auto it = w.inventory.find(slot); it != w.inventory.end()) found = &it->second;
    }
    if (!found || found->index < 0) return false;
    out = *found;
    return true;
}

std::string Game::questName(int32_t questIndex) const {
    if (const auto o = questNameOverrides.find(questIndex); o != questNameOverrides.end()) return o->second;
    if (questIndex >= 0 && size_t(questIndex) < quests.size()) return quests[size_t(questIndex)].name;
    return {};
}

}  // namespace ovira::client
