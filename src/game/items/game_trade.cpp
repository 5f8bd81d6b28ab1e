// Trading with another player: what the hero's offer, zen, OK and cancel
// send, the server's trade frames, and the warning before accepting when the
// partner has swapped a valuable item for a worse one. The world state keeps
// the hero's own offer and OK state; the game keeps the partner's offer and
// what the partners have shown.
#include "data/saturate.h"
#include "game/game.h"
#include "game/window_mask.h"
#include "net/requests.h"

namespace ovira::client {

namespace {

constexpr int32_t kOfferKind = 1;
constexpr int32_t kBagKind = 0;
constexpr int32_t kOfferColumns = 8;
constexpr int32_t kOfferRows = 4;
constexpr int32_t kOkLockSteps = 150;

}  // namespace

bool Game::tradeDrop(int32_t sourceKind, int32_t sourceSlot, const Item& item, int32_t x, int32_t y) {
    if (session.world.windowKind != kWindowTrade || itemMovePending()) return false;
    if (item.index < 0 || rules::isBoundItem(item.index, item.level)) return false;
    const int32_t ignored = sourceKind == kOfferKind ? sourceSlot : -1;
    const DropCheck check = checkGridDrop(
        session.world.trade.ownItems, 0, kOfferColumns, kOfferRows, item, ignored, x, y,
        [this](int32_t index, int32_t& w, int32_t& h) { itemSize(index, w, h); }, false);
    if (!check.inside || !check.fits) return false;
    const int32_t target = x + kOfferColumns * y;
    if (sourceKind == kOfferKind && target == sourceSlot) return false;
    // Changing the offer withdraws the hero's OK first, and holds it back
    // as every change of the offer does: the partner gets time to see it.
    if (sourceKind == kBagKind) session.send(proto::buildTradeOk(0));
    const bool sent = session.moveItem(static_cast<uint8_t>(sourceKind), static_cast<uint8_t>(sourceSlot), item,
                                       kOfferKind, static_cast<uint8_t>(target));
    if (sent && sourceKind == kBagKind) worldLife.tradeMode.tradeLock = kOkLockSteps;
    return sent;
}

bool Game::tradeTake(int32_t offerSlot, const Item& item, int32_t targetSlot) {
    if (itemMovePending() || item.index < 0) return false;
    const bool sent = session.moveItem(kOfferKind, static_cast<uint8_t>(offerSlot), item, kBagKind,
                                       static_cast<uint8_t>(targetSlot));
    // Held back whether or not OK was pressed: picking the item up withdrew
    // an OK already, before the server has said so.
    if (sent) worldLife.tradeMode.tradeLock = kOkLockSteps;
    return sent;
}

void Game::tradePickUp() {
    if (session.world.windowKind == kWindowTrade && session.world.trade.ownReady != 0)
        session.send(proto::buildTradeOk(0));
    playSound(kItemSound, nullptr, 1.0f);
}

bool Game::tradeMoney(int64_t amount) {
    WorldState& w = session.world;
    if (w.windowKind != kWindowTrade || amount <= 0) return false;
    if (amount > kZenPerTransfer) {
        noticeBox(text(424, "Você pode transferir até 50 kk por vez"));
        return false;
    }
    if (amount > data::satAdd(w.money, w.trade.ownMoney)) {
        noticeBox(text(423, "Você não tem Zen suficiente"));
        return false;
    }
    if (w.trade.ownReady != 0) session.send(proto::buildTradeOk(0));
    // The first zen offered is as much a change as a new sum.
    worldLife.tradeMode.tradeLock = kOkLockSteps;
    session.send(proto::buildTradeMoney(static_cast<uint32_t>(amount)));
    return true;
}

bool Game::tradeOk(bool freeHand) {
    if (session.world.windowKind != kWindowTrade || worldLife.tradeMode.tradeLock != 0 || !freeHand) return false;
    playSound(kButtonSound, nullptr, 1.0f);
    uint8_t ok = session.world.trade.ownReady;
    if (toggleTradeOk(ok, worldLife.tradeMode.warning) == 0) {
        session.send(proto::buildTradeOk(ok));
        return true;
    }
    worldLife.itemConfirmStep = kConfirmTradeOk;
    queueBox({kBoxTradeWarning,
                          {text(371, "nível e opções"), text(372, "foram alterados durante a negociação"),
                           text(373, "Por favor, verifique se o item"),
                           text(374, "é o que você queria comprar/trocar.")},
                          -1});
    return true;
}

bool Game::tradeCancel(bool freeHand) {
    if (session.world.windowKind != kWindowTrade) return false;
    playSound(kButtonSound, nullptr, 1.0f);
    if (!freeHand) return false;
    worldLife.tradeMode.warning = false;
    // A cancel that never left is no cancel: the caller keeps the window.
    return session.send(proto::buildTradeCancel());
}

bool Game::closeTrade() {
    WorldState& w = session.world;
    if (w.windowKind != kWindowTrade) return false;
    const bool sent = session.send(proto::buildTradeCancel());
    // Leaving is a cancel like the button's: what the partner showed is
    // remembered now, since the server's end finds the offer already gone.
    for (const auto& [slot, item] : w.trade.partnerItems) w.trade.partnerWithdrawn.push_back(item);
    rememberWithdrawn();
    w.trade.ownItems.clear();
    w.trade.partnerItems.clear();
    w.windowKind = kWindowNone;
    endTrade();
    return sent;
}

void Game::tradeWarningAnswer(bool yes) {
    worldLife.itemConfirmStep = 0;
    // The question was about this trade's OK: with the trade gone, a yes
    // would accept whatever trade the server has next.
    if (!yes || session.world.windowKind != kWindowTrade) return;
    uint8_t ok = session.world.trade.ownReady;
    flipTradeOk(ok, worldLife.tradeMode.warning);
    session.send(proto::buildTradeOk(ok));
}

bool Game::shopWindowOpen() const {
    return openWindows && (openWindows() & (kOpenOwnShop | kOpenPlayerShop)) != 0;
}

void Game::endTrade() {
    if (worldLife.itemConfirmStep == kConfirmTradeOk) {
        worldLife.itemConfirmStep = 0;
        queueBox({0, {}, kBoxTradeWarning});
    }
    worldLife.tradeMode = TradeMode{};
}

void Game::tradePacket(int head, const std::vector<uint8_t>& f, size_t h) {
    const WorldState& w = session.world;
    // d[k] is f[h + k]; each frame needs the bytes it reads.
    auto has = [&](size_t k) { return f.size() > h + k; };
    switch (head) {
        case 0x36:
            if (!has(10)) return;
            if (shopWindowOpen()) {
                session.send(proto::buildTradeAnswer(0));
                return;
            }
            // The requester is not yet a partner: the last partner's name
            // stays until a trade starts, so that the start can tell
            // whether the partner changed and forget what the last one
            // showed.
            invitationPacket(kBoxTradeInvite, w.trade.partnerName, -1, false);
            return;
        case 0x37:
            if (!has(1)) return;
            switch (f[h + 1]) {
                case 0: chatLine(text(492, "O pedido de troca foi cancelado"), 1); return;
                case 2: chatLine(text(493, "Você não pode trocar agora"), 1); return;
                case 1:
                    // What another partner showed means nothing in this
                    // trade. (The last trade's warning flag ended with it:
                    // an OK pressed there keeps no memory for someone else.)
                    if (w.trade.partnerName != worldLife.tradeRecall.lastPartner) worldLife.tradeRecall = TradeRecall{};
                    worldLife.tradeRecall.lastPartner = w.trade.partnerName;
                    endTrade();
                    return;
                default: return;
            }
        case 0x38: {
            if (!has(1)) return;
            rememberWithdrawn();
            tradeItemsChanged();
            playSound(kItemSound, nullptr, 1.0f);
            return;
        }
        case 0x39: {
            // A slot beyond the trade grid is refused whole (the world
            // model has not taken it either).
            if (!has(6) || !tradeCell(f[h + 1])) return;
            tradeItemsChanged();
            playSound(kItemSound, nullptr, 1.0f);
            return;
        }
        case 0x3D:
            if (!has(1)) return;
            switch (f[h + 1]) {
                case 0:
                    chatLine(text(494, "A troca foi cancelada"), 1);
                    rememberWithdrawn();
                    break;
                case 2: chatLine(text(495, "A troca falhou porque o inventário está cheio"), 1); break;
                case 3:
                    chatLine(text(496, "Pedido de troca cancelado"), 1);
                    // The request box still open goes away with its request.
                    worldLife.invitation = {};
                    queueBox({0, {}, kBoxTradeInvite});
                    break;
                default: break;
            }
            // Whatever the result, the trade is over: its warning flag, its
            // question box and the partner's offer end with it.
            endTrade();
            return;
        default: return;
    }
}

void Game::rememberWithdrawn() {
    std::vector<Item>& withdrawn = session.world.trade.partnerWithdrawn;
    for (const Item& item : withdrawn) rememberTradeItem(worldLife.tradeRecall.items, tradeItemView(item));
    withdrawn.clear();
}

void Game::tradeItemsChanged() {
    // The offer the window shows, extended items included.
    std::map<int32_t, TradeItemView> views;
    for (const auto& [slot, item] : session.world.trade.partnerItems) {
        if (item.index >= 0) views.emplace(slot, tradeItemView(item));
    }
    worldLife.tradeMode.changedSlots = changedTradeSlots(views, worldLife.tradeRecall.items, worldLife.tradeMode.warning);
}

TradeItemView Game::tradeItemView(const Item& item) const {
    const data::ItemDef* def = itemDef(item.index);
    const calc::ItemBase base = def ? calc::itemBaseOf(*def) : calc::ItemBase{};
    return {item, calc::itemInfo(item, base, data::satCast<int32_t>(charLevel())).options};
}

}  // namespace ovira::client
