// Buying from and selling to the NPC shop, and repairs at an NPC or from the
// inventory window. The server decides the outcome; these check the
// situation, ask the player where the item is worth keeping, and send.
#include "game/game.h"
#include "data/item_rules.h"
#include "game/items/item_rules.h"
#include "game/items/item_value.h"
#include "net/requests.h"

namespace ovira::client {

namespace {

constexpr int32_t kNeverSold = 435;
constexpr int32_t kRepairEverything = 255;
// The repair kinds of a click on an equipment slot and on a bag cell.
constexpr int32_t kRepairWorn = 1;
constexpr int32_t kRepairCarried = 0;

// Items the shop will not take unless they carry something worth asking about.
bool sellRestricted(const Item& item) {
    const int32_t i = item.index;
    if (i == 459 || i == 471 || i == 472 || i == 473 || i == 474) return true;
    return i == 468 && item.level >= 1 && item.level <= 5;
}

}  // namespace

bool Game::buyItem(int32_t shopSlot) {
    const bool sent = session.send(proto::buildBuyItem(static_cast<uint8_t>(shopSlot)));
    if (sent) ++purchases;
    return sent;
}

int32_t Game::sellItem(int32_t slot) {
    if (session.world.windowKind != kWindowShop) return 0;
    const auto it = session.world.inventory.find(slot);
    if (it == session.world.inventory.end() || it->second.index < 0) return 0;
    const Item& item = it->second;
    if (item.index == kNeverSold) return 0;
    if (!isValuableItem(item)) {
        if (sellRestricted(item)) return 0;
        // A sale that never left reports failure, so the drag is not ended
        // as though the item were gone.
        return session.sellItem(static_cast<uint8_t>(slot)) ? 1 : 0;
    }
    queueBox({kBoxSellValuable, {text(536, "Item caro demais!!!")}, askAboutItem(kBoxSellValuable, slot)});
    return 2;
}

bool Game::repairAll() {
    return session.send(proto::buildRepairItem(static_cast<uint8_t>(kRepairEverything), 0));
}

int64_t Game::repairAllCost() const {
    return repairAllSum(
        session.world.inventory, [this](const Item& item) { return itemValue(item, itemBase(item.index), 2); },
        [this](const Item& item) { return itemMaxDurability(item); });
}

bool Game::repairItem(int32_t slot, int32_t kind, int32_t flag) {
    const auto it = session.world.inventory.find(slot);
    if (it == session.world.inventory.end() || it->second.index < 0) return false;
    if (notRepairable(it->second.index, kind)) return false;
    return session.send(proto::buildRepairItem(static_cast<uint8_t>(slot), static_cast<uint8_t>(flag)));
}

int64_t Game::repairPrice(const Item& item) const {
    if ((item.durability & 0xFF) >= itemMaxDurability(item)) return -1;
    return itemValue(item, itemBase(item.index), 2);
}

int64_t Game::repairCharge(const Item& item, int32_t slot, bool all) const {
    const int32_t kind = slot < kBagFirstSlot ? kRepairWorn : kRepairCarried;
    if (all ? skippedByRepairAll(item.index) : notRepairable(item.index, kind)) return -1;
    const int64_t price = repairPrice(item);
    return price < 0 ? -1 : data::roundPrice(price);
}

int64_t Game::shopBuyPrice(const Item& item) const {
    return data::addPercent(itemValue(item, itemBase(item.index), data::kValueBuy), worldLife.shopTaxPercent);
}

int64_t Game::shopSellPrice(const Item& item) const { return itemValue(item, itemBase(item.index), data::kValueSell); }

int32_t Game::toggleRepairMode() {
    worldLife.repairBySelf = false;
    if (worldLife.shopCursorMode == 0) {
        worldLife.repairMode = 1;
        worldLife.shopCursorMode = 2;
    } else {
        worldLife.repairMode = 0;
        worldLife.shopCursorMode = 0;
    }
    return worldLife.shopCursorMode;
}

int32_t Game::toggleRepairButton(bool) {
    // The mode is 2 while the pointer shows a worn item's repair price: an
    // exclusive-or would turn that into 3 and leave repairs on. Either way
    // the button turns repairs off when they are on.
    const int32_t before = worldLife.repairMode;
    worldLife.repairBySelf = false;
    worldLife.repairMode = before == 0 ? 1 : 0;
    worldLife.shopCursorMode = before == 0 ? 2 : 0;
    return worldLife.shopCursorMode;
}

}  // namespace ovira::client
