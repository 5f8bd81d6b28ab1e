// Item use in the game: the right-click use with its kinds, the script use,
// items dropped on items, the mana potion a skill asks for, the potion
// quick slots, and the confirmation answers of the uses. Every use goes out
// as the same use request, guarded by one short cool-down.
#include "game/items/item_use.h"

#include "data/saturate.h"
#include "game/game.h"
#include "game/items/ext_items.h"
#include "game/items/item_info.h"
#include "net/requests.h"

namespace ovira::client {

using calc::inRange;

namespace {

// Steps of 40 ms before another use may be sent.
constexpr int32_t kUseCooldownSteps = 10;
constexpr uint8_t kStatusSecondUseSpent = 0x80;
constexpr int32_t kFruitMinLevel = 10;
constexpr int32_t kTicketWithBox = 445;
constexpr int32_t kQuestScroll = 498;
constexpr int32_t kBoxFruit = 150;
constexpr int32_t kBoxTicket = 154;

struct FruitStatistic {
    int32_t textId;
    const char* word;
};
constexpr FruitStatistic kFruitStatistics[] = {
    {168, "Energia"}, {169, "Vitalidade"}, {167, "Agilidade"}, {166, "For\xC3\xA7" "a"}};

// Weapons, armour and wings; the ammunition takes nothing.
bool upgradeTarget(int32_t index) {
    return (inRange(index, 0, 390) || index == 446) && index != 135 && index != 143;
}

}  // namespace

int32_t itemUseKind(int32_t index, int32_t level, int32_t statusByte) {
    if (index == 399) return kUseVaultOnly;
    if (inRange(index, 391, 408) || inRange(index, 480, 511)) return kUseLearn;
    if (index == 427) {
        if (level == 0 || (level == 1 && statusByte != kStatusSecondUseSpent)) return kUseSummon;
        return kUseNone;
    }
    if (index == kStatFruit) return kUseFruit;
    if (index == 434 || index == 445 || index == 467) return kUseTicket;
    if (inRange(index, 448, 457)) return kUsePotion;
    if (index == 458) return kUsePlain;
    if (index == 468) return level == 0 ? kUsePotion : kUseVaultOnly;
    return kUseVaultOnly;
}

int32_t ticketKind(int32_t index) {
    if (index == 467) return 1;
    if (index == 434) return 2;
    if (index == 445) return 4;
    return 0;
}

int32_t statFruitTextId(int32_t itemIndex, int32_t levelByte) {
    if (itemIndex != kStatFruit) return -1;
    const int32_t level = (levelByte >> 3) & 0xF;
    return level < 4 ? kFruitStatistics[level].textId : -1;
}

const char* statFruitWord(int32_t textId) {
    for (const FruitStatistic& statistic : kFruitStatistics) {
        if (statistic.textId == textId) return statistic.word;
    }
    return "";
}

int32_t useSoundKind(int32_t index) {
    if (index == 448) return kUseSoundEat;
    if (inRange(index, 449, 457)) return kUseSoundDrink;
    return kUseSoundNone;
}

bool jewelApplies(int32_t source, int32_t targetIndex, int32_t targetLevel) {
    if (source != 461 && source != 462 && source != 464) return false;
    if (targetIndex < 0 || !upgradeTarget(targetIndex)) return false;
    if (source == 461) return targetLevel < 6;
    if (source == 462) return targetLevel < 9;
    return true;
}

bool sendUseOn(Session& session, int32_t sourceSlot, int32_t targetSlot) {
    return session.send(proto::buildUseItem(static_cast<uint8_t>(sourceSlot), static_cast<uint8_t>(targetSlot)));
}

bool Game::refuseWhileVaultOrTrade() {
    const int32_t kind = session.world.windowKind;
    if (kind != kWindowVault && kind != kWindowTrade) return false;
    chatLine(text(474, "Você não pode usar itens enquanto usa o baú ou durante uma troca"), 2);
    return true;
}

int32_t Game::itemRuleIndex(const Item& item) const {
    if (item.index < 512) return item.index;
    const data::ExtItemDef* record = extItem(item.index);
    return record ? calc::ruleIndex(item, *record) : item.index;
}

int32_t Game::itemUseKind(const Item& item) const {
    // The hero's status byte as the server last gave it; 255 before the
    // hero stands in the world.
    const int32_t status = heroActor() ? (session.world.statusByte & 0xFF) : 255;
    return client::itemUseKind(itemRuleIndex(item), item.level, status);
}

void Game::useItemRequest(int32_t slot) {
    itemUseLock = kUseCooldownSteps;
    session.send(proto::buildUseItem(static_cast<uint8_t>(slot), 0));
    const auto it = session.world.inventory.find(slot);
    if (it == session.world.inventory.end()) return;
    const int32_t sound = useSoundKind(itemRuleIndex(it->second));
    if (sound == kUseSoundEat) playSound("Sound/pEatApple.wav", nullptr, 1.0f);
    if (sound == kUseSoundDrink) playSound("Sound/pDrink.wav", nullptr, 1.0f);
}

bool Game::useInventoryItem(int32_t slot) {
    if (itemUseLock >= 1 || itemMovePending() || !inBag(slot)) return false;
    const WorldState& w = session.world;
    const auto it = w.inventory.find(slot);
    if (it == w.inventory.end() || it->second.index < 0) return false;
    const Item item = it->second;
    const int32_t kind = itemUseKind(item);
    if (kind == kUseNone) return false;
    // An extension item is used as the classic item it is built on.
    const int32_t rule = itemRuleIndex(item);

    if (kind == kUseTicket) {
        if (rule == kTicketWithBox) {
            const int32_t npc = w.windowKind;
            if (npc == kWindowShop || npc == kWindowVault || npc == kWindowTrade || npc == kWindowAbismo ||
                npc == kWindowCidadela)
                return false;
            // The entry time's answer opens the question about this ticket;
            // a ticket used again before it asks about the later one.
            if (worldLife.ticketQuestion != 0) takeItemQuestion(kBoxTicket, worldLife.ticketQuestion);
            worldLife.ticketQuestion = askAboutItem(kBoxTicket, slot);
        }
        return session.send(proto::buildEventTimeRequest(static_cast<uint8_t>(ticketKind(rule)),
                                                         static_cast<uint8_t>(item.level)));
    }
    if (kind == kUseLearn) {
        const data::ItemDef* def = itemDef(item.index);
        const EquipNeeds needs = equipNeeds(item);
        const int64_t level = charLevel();
        if (level < (def ? def->RequireLevel : 0)) return false;
        if (w.strength < needs.reqStrength) return false;
        if (porItemProfiles.empty() && w.energy < needs.reqEnergy) return false;
        // The scroll of the second quest asks for that quest finished: state
        // 2 in bits 4-5 of the first quest byte.
        if (rule == kQuestScroll && ((w.questBytes[0] >> 4) & 3) != 2) return false;
    }
    if (kind == kUseFruit) {
        if (charLevel() < kFruitMinLevel) {
            noticeBox(text(749, "Você precisa ser nível 10 para beber o suco."));
            return true;
        }
        const int32_t statistic = statFruitTextId(rule, int32_t{item.level} << 3);
        const std::string word = statistic < 0 ? std::string() : text(statistic, statFruitWord(statistic));
        queueBox({kBoxFruit,
                  {text(376, "Deseja beber o Suco?"), word.empty() ? "(  )" : "( " + word + " )"},
                  askAboutItem(kBoxFruit, slot)});
        return true;
    }
    if (kind == kUseVaultOnly) {
        return w.windowKind == kWindowVault && vaultAutoMove(kMoveInventory, slot, item);
    }
    if (refuseWhileVaultOrTrade()) return false;
    useItemRequest(slot);
    return true;
}

bool Game::useItem(int32_t slot) {
    if (itemUseLock >= 1) return false;
    if (refuseWhileVaultOrTrade()) return false;
    useItemRequest(slot);
    return true;
}

bool Game::applyItemOn(int32_t sourceSlot, int32_t targetSlot) {
    const std::map<int32_t, Item>& inventory = session.world.inventory;
    const auto source = inventory.find(sourceSlot);
    const auto target = inventory.find(targetSlot);
    if (source == inventory.end() || target == inventory.end()) return false;
    const Item& from = source->second;
    const Item& onto = target->second;
    if (from.index < 0 || onto.index < 0) return false;

    // The later edition's profile lists the upgrade items it gives other
    // uses; its rows sit in the requirement map, classic indices included.
    const bool upgrade = rules::isApplicableJewel(from.index) && !porItemProfiles.count(from.index);
    bool applies = false;
    if (from.index == 461 || from.index == 462 || from.index == 464) {
        applies = jewelApplies(from.index, onto.index, onto.level);
    } else {
        if (!upgrade) return false;
        applies = upgradeTarget(onto.index);
    }
    if (applies && !refuseWhileVaultOrTrade() && itemUseLock < 1) {
        itemUseLock = kUseCooldownSteps;
        sendUseOn(session, sourceSlot, targetSlot);
    }
    // The drop is handled whether or not the item took it.
    return true;
}

int32_t Game::manaPotion() {
    BagCells cells;
    bagCells(cells);
    const int32_t cell = rules::manaPotionCell(cells);
    if (cell < 0) return 4;
    if (refuseWhileVaultOrTrade()) return 4;
    if (itemUseLock > 0) return 3;
    itemUseLock = kUseCooldownSteps;
    session.send(proto::buildUseItem(static_cast<uint8_t>(cell + kBagFirstSlot), 0));
    playSound("Sound/pDrink.wav", nullptr, 1.0f);
    return 3;
}

int32_t Game::quickSlotCount(int32_t quickSlot) const {
    BagCellsWithLevel cells;
    bagCellsWithLevel(session.world.inventory, cells);
    const bool bound = quickSlot >= 0 && quickSlot <= 2;
    const int32_t index = bound ? quickSlots[static_cast<size_t>(quickSlot)] : -1;
    const int32_t level = bound ? quickSlotLevels[static_cast<size_t>(quickSlot)] : 0;
    return rules::quickSlotCount(quickSlot, index, level, cells);
}

bool Game::quickSlotUse(int32_t quickSlot) {
    if (quickSlot < 0 || quickSlot > 2 || heroDead()) return false;
    BagCellsWithLevel cells;
    bagCellsWithLevel(session.world.inventory, cells);
    const size_t q = static_cast<size_t>(quickSlot);
    const int32_t cell = rules::quickSlotFind(quickSlot, quickSlots[q], quickSlotLevels[q], cells,
                                              worldLife.gateState.teleportPending());
    if (cell < 0) return false;
    if (refuseWhileVaultOrTrade()) return false;
    if (itemUseLock >= 1) return false;
    useItemRequest(cell + kBagFirstSlot);
    return true;
}

void Game::modalAnswer(int32_t kind, bool yes, int32_t value, const std::string& name) {
    if (kind == kBoxGuildOffer || kind == kBoxPartyInvite || kind == kBoxTradeInvite || kind == kBoxGuildChallenge) {
        invitationAnswer(kind, yes, value);
        return;
    }
    switch (kind) {
        case kBoxFruit: {
            // The fruit this box asked about, still where it lay.
            const std::optional<ItemQuestion> fruit = takeItemQuestion(kBoxFruit, value);
            if (!yes || !fruit) return;
            if (refuseWhileVaultOrTrade()) return;
            if (itemUseLock < 1) useItemRequest(fruit->slot);
            return;
        }
        case kBoxGuildPrivateId: guildKickAnswer(yes, std::string(), name); return;
        case kBoxTradeWarning:
            if (worldLife.itemConfirmStep == kConfirmTradeOk) {
                tradeWarningAnswer(yes);
            } else if (worldLife.itemConfirmStep == kConfirmShopBuy) {
                worldLife.itemConfirmStep = 0;
                const int32_t slot = worldLife.shopPurchaseSlot;
                worldLife.shopPurchaseSlot = -1;
                const WorldState& w = session.world;
                if (yes && w.sellerId != 0 && slot >= 0)
                    session.send(proto::buildShopBuy(static_cast<uint16_t>(w.sellerId), w.sellerName,
                                                     static_cast<uint8_t>(slot)));
            }
            return;
        case kBoxSellValuable: {
            // The mix, the split move and each sale ask in boxes of this
            // kind: a box answers only the question it was asked for.
            const int32_t confirmed = confirmationAnswered(kind, value);
            if (confirmed == kConfirmChaosCombine) {
                chaosConfirmAnswer(yes);
                return;
            }
            if (confirmed == kConfirmSplitMove) {
                worldLife.itemConfirmStep = 0;
                worldLife.itemConfirmNumber = 0;
                if (yes && session.world.windowKind == kWindowSplit) vaultKeypad(kKeypadPrivateId);
                else worldLife.splitAgreed = false;
                return;
            }
            // The item this box asked about, at the shop it was asked at:
            // once that has closed, a late yes sells nothing.
            const std::optional<ItemQuestion> sale = takeItemQuestion(kBoxSellValuable, value);
            if (yes && sale && session.world.windowKind == kWindowShop)
                session.sellItem(static_cast<uint8_t>(sale->slot));
            return;
        }
        case kBoxSplitPrivateId:
            if (yes) vaultKeypad(kKeypadPrivateId);
            return;
        case kBoxShopPrice:
            if (worldLife.itemConfirmStep != kConfirmShopPrice) return;
            worldLife.itemConfirmStep = 0;
            // Only while the item asked about still lies where it was picked
            // from: a yes must not price whatever came to lie there since.
            if (yes && shopEntryStands()) shopPriceCommit();
            else if (yes) shopPickClear();
            else if (worldLife.shopEntrySource >= 0) ++priceBoxCount;
            return;
        case kBoxTicket: {
            const std::optional<ItemQuestion> ticket = takeItemQuestion(kBoxTicket, value);
            if (yes && ticket)
                session.send(proto::buildLabirintoEnter(static_cast<uint8_t>(ticket->item.level),
                                                        static_cast<uint8_t>(ticket->slot)));
            return;
        }
        case kBoxJewelMix: jewelBoxAnswer(yes); return;
        default: return;
    }
}

}  // namespace ovira::client
