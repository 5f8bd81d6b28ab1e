// The hero's bag and equipment in the game: the bag views, moves inside the
// inventory, throwing items on the ground, and the equipment rules with the
// hero's side of the comparison.
#include "data/saturate.h"
#include "data/text.h"
#include "game/game.h"
#include "game/items/ext_items.h"
#include "net/requests.h"

namespace ovira::client {

namespace {

constexpr int32_t kWingsSlot = 7;
constexpr int32_t kPetSlot = 8;
constexpr int32_t kTradeOkLockSteps = 150;
constexpr int32_t kInventoryKind = 0;
constexpr int32_t kTradeOfferKind = 1;
constexpr int32_t kVaultKind = 2;
// The vault's PIN keypad mode that carries out the waiting move.
constexpr int32_t kKeypadForMove = 1;
// Items above the classic range move through the extension request.
constexpr int32_t kFirstExtensionIndex = 512;

}  // namespace

void Game::bagCells(BagCells& out) const { out = bagCellsOf(session.world.inventory); }

// A negative slot means that no move is waiting. Moves, equipping, the chaos box and closing the
// vault all test this, so that one move is settled before the next begins.
bool Game::itemMovePending() const { return session.world.pendingMoveSlot >= 0; }

// Picks the request by the item's index: below 512 the classic move with one-byte slots, from 512
// up the extension move with 16-bit slots. Returns false if another move is waiting or the source
// slot has no entry.
bool Game::moveItem(int32_t fromSlot, int32_t toSlot) {
    if (itemMovePending()) return false;
    const auto it = session.world.inventory.find(fromSlot);
    if (it == session.world.inventory.end()) return false;
    // A copy, so the record stays valid even if the entry in the inventory changes during the
    // move.
    const Item item = it->second;
    if (item.index < kFirstExtensionIndex) {
        return session.moveItem(kInventoryKind, static_cast<uint8_t>(fromSlot), item, kInventoryKind,
                                static_cast<uint8_t>(toSlot));
    }
    // Without bit 0 of the capability flags the extension request is not sent and the item stays
    // where it is.
    if ((session.world.capabilityFlags & 1u) == 0) return false;
    return session.send(proto::buildItemMoveExt(static_cast<uint16_t>(fromSlot), static_cast<uint16_t>(toSlot)));
}

// Throws the item on the tile next to the hero, one step up in y; without a hero there is no
// position to use.
bool Game::dropItem(int32_t slot) {
    const Actor* hero = heroActor();
    if (!hero) return false;
    return dropItemAt(slot, hero->tileX, hero->tileY + 1);
}

bool Game::dropItemAt(int32_t slot, int32_t tileX, int32_t tileY) {
    const WorldState& w = session.world;
    const auto it = w.inventory.find(slot);
    if (it != w.inventory.end() && it->second.index >= 0) {
        const int64_t level = charLevel();
        // The rule is checked here first, so that a refusal can be explained in the chat without
        // asking the server.
        const DropRuleResult rule =
            dropRule(it->second, level, revavoLevel(heroClass(), level), w.map, heroInSafeZone());
        switch (rule.code) {
            case kDropAllowed: break;
            case kDropTooValuable:
                chatLine(text(269, "Este item é caro demais para ser jogado fora"), 2);
                return true;
            case kDropRingLevel:
                chatLine(fillPlaceholders(text(923, "Você poderá largar o anel ao atingir o nível %d."),
                                          {std::to_string(rule.level)}, kNumberPlaceholder),
                         1);
                return false;
            case kDropSafeZone: chatLine(text(1238, "Não pode ser usado em zona neutra"), 2); return false;
            case kDropHeroLevel:
                chatLine(fillPlaceholders(text(1123, "só pode ser usado acima do nível %d."),
                                          {std::to_string(rule.level)}, kNumberPlaceholder),
                         2);
                return false;
            // Refusals without a text of their own end silently.
            default: return false;
        }
    }
    // Tested after the rule, so the rule's messages also appear during a trade.
    if (w.windowKind == kWindowTrade) return false;
    return session.send(proto::buildDropItem(static_cast<uint8_t>(tileX), static_cast<uint8_t>(tileY),
                                             static_cast<uint8_t>(slot)));
}

// Gathers what the two hands and the pet slot hold. A missing slot and a record with a negative
// index count alike as empty and leave the defaults of HandItems in place.
HandItems Game::handItems() const {
    const std::map<int32_t, Item>& inventory = session.world.inventory;
    HandItems hands;
    const auto slotItem = [&](int32_t slot) -> const Item* {
        const auto it = inventory.find(slot);
        return it != inventory.end() && it->second.index >= 0 ? &it->second : nullptr;
    };
    if (const Item* right = slotItem(0)) {
        hands.right = right->index;
        hands.rightDurability = right->durability;
        hands.rightSkill = right->skill;
    }
    if (const Item* left = slotItem(1)) {
        hands.left = left->index;
        hands.leftDurability = left->durability;
        hands.leftSkill = left->skill;
    }
    if (const Item* pet = slotItem(kPetSlot)) hands.pet = pet->index;
    return hands;
}

// Looks the item up in the classic table first and then in the catalogue, where an extension
// record supplies the requirements if there is one. Only the requirements, slot, width and class
// flag are passed on to equipSlotRule.
EquipNeeds Game::equipNeeds(const Item& item) const {
    EquipNeeds needs;
    needs.index = item.index;
    const int32_t heroLevel = data::satCast<int32_t>(charLevel());
    calc::ItemInfo info;
    if (const data::ItemDef* def = itemDef(item.index)) {
        needs.slot = def->Slot;
        needs.width = def->Width;
        needs.class4 = def->DL != 0 ? 1 : 0;
        // Only the words the requirements grow from.
        const calc::ItemBase full = calc::itemBaseOf(*def);
        calc::ItemBase base;
        base.dropLevel = full.dropLevel;
        base.reqStrength = full.reqStrength;
        base.reqAgility = full.reqAgility;
        base.reqEnergy = full.reqEnergy;
        base.reqCommand = full.reqCommand;
        base.reqLevel = full.reqLevel;
        info = calc::itemInfo(item, base, heroLevel);
        // Runs before the requirements are copied at the end, so that whatever it changes in them
        // reaches needs.
        applyExtItemStats(item, info);
    } else {
        const ItemIdEntry* entry = catalogItem(item.index);
        // An unknown item keeps kNotWearable as its slot, which matches no equipment slot, so
        // equipSlotRule refuses it.
        if (!entry) return needs;
        needs.slot = entry->slot < 0 ? kNotWearable : entry->slot;
        needs.width = entry->width;
        // Catalogue entries put no limit on class 4.
        needs.class4 = 1;
        if (const data::ExtItemDef* record = extItem(item.index)) {
            info = calc::extItemInfo(item, *record, heroLevel);
            applyExtItemStats(item, info);
        }
    }
    needs.reqStrength = info.reqStrength;
    needs.reqAgility = info.reqAgility;
    needs.reqEnergy = info.reqEnergy;
    needs.reqLevel = info.reqLevel;
    return needs;
}

// The ravenFactor is left at its default of 1, so the raven asks for 200 command.
EquipLimits Game::equipLimits() const {
    const WorldState& w = session.world;
    const HandItems hands = handItems();
    EquipLimits limits;
    limits.cls = heroClass();
    limits.strength = w.strength;
    limits.agility = w.agility;
    limits.energy = w.energy;
    limits.command = w.command;
    limits.level = data::satCast<int32_t>(charLevel());
    limits.map = w.map;
    limits.rightHand = hands.right;
    limits.leftHand = hands.left;
    return limits;
}

// The test alone, without a request or any change of state; equipItem applies the same rule before
// it moves anything.
bool Game::equipCheck(const Item& item, int32_t targetSlot) const {
    return item.index >= 0 && equipSlotRule(equipNeeds(item), targetSlot, equipLimits());
}

// Checks the rule and then either sends the move or, for a locked vault, parks it until the PIN is
// entered. True therefore does not mean that the item is already worn.
bool Game::equipItem(int32_t sourceKind, int32_t sourceSlot, const Item& item, int32_t targetSlot) {
    if (itemMovePending() || item.index < 0) return false;
    const EquipLimits limits = equipLimits();
    if (!equipSlotRule(equipNeeds(item), targetSlot, limits)) return false;
    // The rule above judged the slot that was aimed at; only the move uses the redirected one. An
    // item of index 5 aimed at slot 1 with an empty right hand goes to slot 0.
    const int32_t target = handRedirect(targetSlot, item.index, limits.rightHand);
    WorldState& w = session.world;
    // Wearing an item of the own offer changes the offer: OK is held back
    // (picking it up withdrew an OK already).
    if (sourceKind == kTradeOfferKind) worldLife.tradeMode.tradeLock = kTradeOkLockSteps;
    // The PIN accepted during this visit unlocks the vault until it closes.
    if (sourceKind == kVaultKind && w.vaultLocked != 0 && w.vaultLockKind12 == 0) {
        // The redirected target is stored, so the keypad can finish the move without working out
        // the hand again.
        worldLife.pendingVault = {1, sourceSlot, target, item, 0};
        vaultKeypad(kKeypadForMove);
        return true;
    }
    return session.moveItem(static_cast<uint8_t>(sourceKind), static_cast<uint8_t>(sourceSlot), item,
                            kInventoryKind, static_cast<uint8_t>(target));
}

// Slots outside the equipment are never locked. The slot's own item is compared with the worn
// wings and pet, so that the last flying item stays on while the hero is on the sky map.
bool Game::equipLocked(int32_t slot) const {
    if (slot < 0 || slot >= calc::kEquipmentSlots) return false;
    const std::map<int32_t, Item>& inventory = session.world.inventory;
    const auto indexAt = [&](int32_t s) {
        const auto it = inventory.find(s);
        return it == inventory.end() ? -1 : it->second.index;
    };
    return flightLock(session.world.map, indexAt(kWingsSlot), indexAt(kPetSlot), indexAt(slot));
}

calc::SetStatTotals Game::setBonus() const {
    calc::SetStatTotals totals{};
    // Without a loaded set table all totals are zero, and the cape's command is left out too.
    if (!setTable.loaded()) return totals;
    const calc::Equipment equipment = equipmentInfo();
    totals = calc::setStatBonus(equipment.slots, calc::setStats(equipment, setTable));
    // A cape lifted from its slot onto the cursor stops counting at once, although the inventory
    // may still list it there.
    if (worldLife.inputFold.carriedEquipSlot != kWingsSlot) {
        // Entry 4 is the command total; the map number is passed because the cape gives nothing on
        // some maps.
        totals[4] = data::satAdd(totals[4], calc::capeCommandBonus(equippedInfo(kWingsSlot), mapNumber));
    }
    return totals;
}

// Counts over the bag cells, with the hero's class and hand items deciding what counts; 0 without
// a hero.
int32_t Game::ammoCount() const {
    if (!heroActor()) return 0;
    BagCells cells;
    bagCells(cells);
    return rules::ammoCellCount(heroClass(), handItems(), cells);
}

}  // namespace ovira::client
