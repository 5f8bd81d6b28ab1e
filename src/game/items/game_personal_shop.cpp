// The hero's personal shop (setting it up, pricing, opening and closing)
// and buying from another player's shop. The world state keeps the shop's
// authoritative state and reads the server's 0x3F answers first.
#include <algorithm>
#include <cstdlib>

#include "data/text.h"
#include "game/chat_commands.h"
#include "game/game.h"
#include "game/items/item_info.h"
#include "game/items/personal_shop.h"
#include "net/requests.h"

namespace ovira::client {

namespace {

constexpr int32_t kLastOwnedSlot = 75;  // equipment and bag
constexpr int32_t kLastShopSlot = kShopFirstSlot + kShopColumns * kShopRows - 1;
constexpr int32_t kBoxShopBuy = 148;
// The price request carries 32 bits: a larger price would reach the server
// cut to its low bits, a tiny price for a dear item.
constexpr int64_t kHighestPrice = 0xFFFFFFFFll;

// The decimal number at the start of a typed text (blanks and a sign
// allowed), 0 when no digit follows.
int64_t typedNumber(const std::string& typed) { return std::strtoll(typed.c_str(), nullptr, 10); }

}  // namespace

void Game::shopEditMode() { session.world.shopMode = kShopOwn; }

bool Game::shopOpen(const std::string& name) {
    if (!shopNameAllowed(name, filterWords)) {
        chatLine(text(1130, "Nome de loja inválido"), 1);
        return false;
    }
    std::string wire = toWireText(name);
    if (wire.size() > proto::kShopTitleWidth) wire.resize(proto::kShopTitleWidth);
    session.world.shopTitle = fromWireText(wire);
    return true;
}

bool Game::shopPriceAsked() const {
    return worldLife.itemConfirmStep == kConfirmShopPrice && worldLife.shopEntrySource >= 0;
}

bool Game::shopEntryStands() const {
    const WorldState& w = session.world;
    if (w.shopMode != kShopOwn || worldLife.shopEntrySource < 0) return false;
    const auto it = w.inventory.find(worldLife.shopEntrySource);
    return it != w.inventory.end() && it->second == worldLife.shopEntryItem;
}

bool Game::shopPickItem(int32_t bagSlot, int32_t shopSlot) {
    const WorldState& w = session.world;
    // The price question is about the entry it was asked for: no other item
    // takes its place until it is answered.
    if (shopPriceAsked()) return false;
    if (w.shopMode != kShopOwn || itemMovePending() || bagSlot < 0 || bagSlot > kLastOwnedSlot) return false;
    const auto it = w.inventory.find(bagSlot);
    if (it == w.inventory.end() || it->second.index < 0) return false;
    if (rules::isBoundItem(it->second.index, it->second.level)) return false;
    worldLife.shopEntrySource = bagSlot;
    worldLife.shopEntryTarget = shopSlot;
    worldLife.shopEntryFromBag = true;
    worldLife.shopEntryItem = it->second;
    return true;
}

bool Game::shopEditPrice(int32_t shopSlot) {
    const WorldState& w = session.world;
    if (shopPriceAsked() || w.shopMode != kShopOwn || itemMovePending()) return false;
    const auto it = w.inventory.find(shopSlot);
    if (it == w.inventory.end() || it->second.index < 0) return false;
    worldLife.shopEntrySource = worldLife.shopEntryTarget = shopSlot;
    worldLife.shopEntryFromBag = false;
    worldLife.shopEntryItem = it->second;
    return true;
}

void Game::shopPickClear() {
    // A question whether to sell it that cheap goes with the entry.
    if (worldLife.itemConfirmStep == kConfirmShopPrice) {
        worldLife.itemConfirmStep = 0;
        queueBox({0, {}, kBoxShopPrice});
    }
    worldLife.shopEntrySource = worldLife.shopEntryTarget = -1;
    worldLife.shopEntryFromBag = false;
    worldLife.shopPendingPrice = 0;
}

int32_t Game::shopSetPrice(const std::string& typed) {
    if (worldLife.shopEntrySource < 0) return -1;
    // The request carries 32 bits: a price past them (or below 0) is brought
    // to the nearest one it can carry and always asked about, so the player
    // sees the price that would go out instead of a cut one.
    const int64_t typedPrice = typedNumber(typed);
    worldLife.shopPendingPrice = std::clamp<int64_t>(typedPrice, 0, kHighestPrice);
    const bool broughtInRange = worldLife.shopPendingPrice != typedPrice;
    const Item& entry = worldLife.shopEntryItem;
    if (!broughtInRange && worldLife.shopPendingPrice >= itemValue(entry, itemBase(entry.index), 2)) {
        shopPriceCommit();
        return 0;
    }
    const std::string line = fillName(text(1132, "Preço : %s zen"), formatThousands(worldLife.shopPendingPrice));
    worldLife.itemConfirmStep = kConfirmShopPrice;
    queueBox(
        {kBoxShopPrice, {line, text(1133, "Deseja vender este item por este preço?")}, -1});
    return 1;
}

void Game::shopPriceCommit() {
    const int32_t source = worldLife.shopEntrySource, target = worldLife.shopEntryTarget;
    const bool fromBag = worldLife.shopEntryFromBag;
    worldLife.shopEntrySource = worldLife.shopEntryTarget = -1;
    worldLife.shopEntryFromBag = false;
    if (source < 0) return;
    WorldState& w = session.world;
    // The shop closes while it changes.
    if (w.ownShopOpen != 0) session.send(proto::buildShopClose());
    const auto price = static_cast<uint32_t>(worldLife.shopPendingPrice);
    if (fromBag) {
        w.ownPrices.erase(source);
        session.send(proto::buildShopItemPrice(static_cast<uint8_t>(source), price));
        const auto it = w.inventory.find(source);
        if (!itemMovePending() && it != w.inventory.end() && it->second.index >= 0) {
            session.moveItem(kMoveInventory, static_cast<uint8_t>(source), it->second, kMoveOwnShop,
                             static_cast<uint8_t>(target));
        }
        w.ownPrices[target] = worldLife.shopPendingPrice;
        worldLife.shopPricedBagSlot = source;
        worldLife.shopPricedShopSlot = target;
    } else {
        session.send(proto::buildShopItemPrice(static_cast<uint8_t>(source), price));
        w.ownPrices[source] = worldLife.shopPendingPrice;
    }
    worldLife.shopPendingPrice = 0;
}

bool Game::shopMoveItem(int32_t fromSlot, int32_t toSlot) {
    WorldState& w = session.world;
    if (w.shopMode != kShopOwn || itemMovePending() || fromSlot == toSlot) return false;
    const auto it = w.inventory.find(fromSlot);
    if (it == w.inventory.end() || it->second.index < 0) return false;
    const Item item = it->second;
    if (w.ownShopOpen != 0) session.send(proto::buildShopClose());
    return session.moveItem(kMoveOwnShop, static_cast<uint8_t>(fromSlot), item, kMoveOwnShop,
                            static_cast<uint8_t>(toSlot));
}

bool Game::shopTakeItem(int32_t shopSlot, int32_t bagSlot) {
    WorldState& w = session.world;
    if (w.shopMode != kShopOwn || itemMovePending()) return false;
    const auto it = w.inventory.find(shopSlot);
    if (it == w.inventory.end() || it->second.index < 0) return false;
    const Item item = it->second;
    if (w.ownShopOpen != 0) session.send(proto::buildShopClose());
    return session.moveItem(kMoveOwnShop, static_cast<uint8_t>(shopSlot), item, kMoveInventory,
                            static_cast<uint8_t>(bagSlot));
}

int32_t Game::shopStart() {
    const WorldState& w = session.world;
    if (w.shopMode != kShopOwn) return 0;
    std::vector<int32_t> slots;
    for (const auto& [slot, item] : w.inventory)
        if (slot >= kShopFirstSlot && slot <= kLastShopSlot && item.index >= 0) slots.push_back(slot);
    if (!shopReady(slots, w.ownPrices, w.shopTitle)) {
        chatLine(text(1119, "Falta o nome da loja ou o preço do item."), 2);
        return 1;
    }
    if (w.ownShopOpen != 0) {
        // The server takes the new layout with the open request.
        session.send(proto::buildShopOpen(w.shopTitle));
        return 3;
    }
    return 2;
}

void Game::shopRequestOpen() {
    // Only the own shop being set up opens: not once a view of another
    // player's shop took the shop's state over.
    if (session.world.shopMode != kShopOwn) return;
    session.send(proto::buildShopOpen(session.world.shopTitle));
    ++windowSyncCount;
}

bool Game::shopClose() {
    if (session.world.ownShopOpen == 0) return false;
    session.send(proto::buildShopClose());
    return true;
}

bool Game::shopBuyAsk(int32_t viewedSlot) {
    const WorldState& w = session.world;
    if (w.shopMode != kShopViewing || w.windowKind != kWindowPersonalShop) return false;
    if (itemUseLock >= 1 || itemMovePending()) return false;
    // One purchase question at a time: its box shows and buys the slot it
    // asked about, which a second question would take over.
    if (worldLife.itemConfirmStep == kConfirmShopBuy) return false;
    const auto it = w.viewedItems.find(viewedSlot);
    if (it == w.viewedItems.end() || it->second.index < 0) return false;
    worldLife.shopPurchaseSlot = viewedSlot;
    worldLife.itemConfirmStep = kConfirmShopBuy;
    queueBox({kBoxShopBuy, {text(1100, "Deseja comprar algum item?")}, -1});
    return true;
}

void Game::closePersonalShop() {
    WorldState& w = session.world;
    if (w.shopMode != kShopViewing) return;
    if (w.sellerId != 0) session.send(proto::buildShopViewClose(static_cast<uint16_t>(w.sellerId), w.sellerName));
    if (worldLife.itemConfirmStep == kConfirmShopBuy) {
        worldLife.itemConfirmStep = 0;
        worldLife.shopPurchaseSlot = -1;
        // The purchase question goes with the shop: its box closes, and no
        // other box with it.
        queueBox({0, {}, kBoxShopBuy});
    }
    w.closeViewedShop();
}

void Game::endShopLookOf(int32_t id) {
    const WorldState& w = session.world;
    if (w.shopMode == kShopViewing && w.sellerId != 0 && (id & 0x7FFF) == w.sellerId) closePersonalShop();
}

void Game::viewLeftPacket(const std::vector<uint8_t>& frame, size_t h) {
    if (frame.size() <= h + 1) return;
    const size_t n = frame[h + 1];
    if (frame.size() < h + 2 + 2 * n) return;
    for (size_t i = 0; i < n; ++i) endShopLookOf(frame[h + 2 + 2 * i] << 8 | frame[h + 3 + 2 * i]);
}

void Game::shopPacket(const std::vector<uint8_t>& frame, size_t h) {
    if (frame.size() <= h + 1) return;
    // The results sit at fixed frame positions 4 and 5.
    const auto at = [&](size_t k) { return frame.size() > k ? frame[k] : -1; };
    switch (frame[h + 1]) {
        case 0x01:
            if (frame.size() >= 5 && at(4) != 1 && session.world.shopMode == kShopOwn) {
                // The world model dropped the price of the slot named; a bag
                // item's price waits under its shop slot, which goes too.
                if (at(5) >= 0 && at(5) == worldLife.shopPricedBagSlot) session.world.ownPrices.erase(worldLife.shopPricedShopSlot);
                session.send(proto::buildInventoryRequest());
            }
            if (at(5) >= 0 && at(5) == worldLife.shopPricedBagSlot) worldLife.shopPricedBagSlot = worldLife.shopPricedShopSlot = -1;
            break;
        case 0x03:
            // The seller closed the shop being looked at: the look ends
            // with it, as leaving its window does.
            if (at(h + 2) == 1 && frame.size() >= h + 5) endShopLookOf(frame[h + 3] << 8 | frame[h + 4]);
            break;
        case 0x05:
            if (frame.size() >= 6 && at(5) == 3) chatLine(text(1120, "A loja não está aberta no momento."), 1);
            break;
        case 0x06:
            if (frame.size() < 5) break;
            if (at(4) == 6) chatLine(text(1166, "Não foi possível adquirir. Tente novamente."), 1);
            else if (at(4) == 7) chatLine(text(423, "Você não tem Zen suficiente"), 1);
            else if (at(4) == 8) chatLine(text(375, "O inventário está cheio"), 1);
            break;
        default: break;
    }
}

}  // namespace ovira::client
