// The pet trainer in the game: its pages, the box of items to combine, the
// combination and recovery requests, and closing it.
#include "game/game.h"
#include "net/requests.h"

namespace ovira::client {

namespace {

constexpr int32_t kTrainerColumns = 8;
constexpr int32_t kTrainerRows = 4;
constexpr int32_t kRecoveryPage = 2;
constexpr int32_t kCombinePage = 3;
// The riding pets and where the hero wears them.
constexpr int32_t kZariItem = 420;
constexpr int32_t kZariSlot = 8;
constexpr int32_t kReraItem = 421;
constexpr int32_t kReraSlot = 1;
// The combination codes of the two pet mixes.
constexpr uint8_t kMixCodeSpiritLow = 13;
constexpr uint8_t kMixCodeSpiritHigh = 14;

}  // namespace

void Game::trainerSelect(int32_t page) {
    worldLife.trainerPage = page;
    if (page < kRecoveryPage) session.world.trainerBox.clear();
}

int32_t Game::trainerState() const { return session.world.windowKind == kWindowPetTrainer ? worldLife.trainerPage : 0; }

bool Game::trainerDrop(int32_t sourceKind, int32_t sourceSlot, const Item& item, int32_t x, int32_t y) {
    const WorldState& w = session.world;
    if (w.windowKind != kWindowPetTrainer || worldLife.trainerPage != kCombinePage || itemMovePending()) return false;
    if (item.index < 0 || !isTrainerItem(item.index) || rules::isBoundItem(item.index, item.level)) return false;
    const int32_t ignored = sourceKind == kMoveTrainerBox ? sourceSlot : -1;
    const DropCheck check = checkGridDrop(
        w.trainerBox, 0, kTrainerColumns, kTrainerRows, item, ignored, x, y,
        [this](int32_t index, int32_t& width, int32_t& height) { itemSize(index, width, height); }, false);
    if (!check.inside || !check.fits) return false;
    const int32_t target = x + kTrainerColumns * y;
    if (sourceKind == kMoveTrainerBox && target == sourceSlot) return false;
    return session.moveItem(static_cast<uint8_t>(sourceKind), static_cast<uint8_t>(sourceSlot), item,
                            kMoveTrainerBox, static_cast<uint8_t>(target));
}

bool Game::trainerTake(int32_t boxSlot, const Item& item, int32_t targetSlot) {
    if (itemMovePending() || item.index < 0) return false;
    return session.moveItem(kMoveTrainerBox, static_cast<uint8_t>(boxSlot), item, kMoveInventory,
                            static_cast<uint8_t>(targetSlot));
}

PetMixCheck Game::trainerMixKind() const {
    PetMixCheck check;
    check.kind = petMixKind(session.world.trainerBox);
    check.zenShort = check.kind != kPetMixNone && session.world.money < petMixPrice(check.kind);
    return check;
}

bool Game::trainerMix() {
    if (session.world.windowKind != kWindowPetTrainer || worldLife.trainerPage != kCombinePage) return false;
    // The zen is the server's to check: a short purse still asks.
    switch (petMixKind(session.world.trainerBox)) {
        case kPetMixSpiritLow: return session.send(proto::buildTrainerMix(kMixCodeSpiritLow));
        case kPetMixSpiritHigh: return session.send(proto::buildTrainerMix(kMixCodeSpiritHigh));
        default: return false;
    }
}

int64_t Game::trainerHealPrice(int32_t which) const {
    const bool zari = which == 1;
    const int32_t slot = zari ? kZariSlot : kReraSlot;
    const int32_t index = zari ? kZariItem : kReraItem;
    const auto it = session.world.inventory.find(slot);
    if (it == session.world.inventory.end() || it->second.index != index) return -1;
    const Item& pet = it->second;
    // The item value of a riding pet in repair mode is its level's value.
    const int64_t value = itemValue(pet, itemBase(pet.index), 2);
    return petHealPrice(true, pet.durability & 0xFF, itemMaxDurability(pet), value);
}

bool Game::trainerHeal(int32_t which) {
    if (session.world.windowKind != kWindowPetTrainer || worldLife.trainerPage != kRecoveryPage) return false;
    if (which != 0 && which != 1) return false;
    const int64_t price = trainerHealPrice(which + 1);
    if (price == -1 || session.world.money < price) return false;
    // The trainer is an NPC: its repair carries the NPC flag 0, and the
    // server prices the pet itself.
    session.send(proto::buildRepairItem(static_cast<uint8_t>(which == 0 ? kZariSlot : kReraSlot), 0));
    trainerClose();
    ++petHealCount;
    return true;
}

bool Game::trainerClose() {
    WorldState& w = session.world;
    if (w.windowKind != kWindowPetTrainer) return false;
    for (const auto& [slot, item] : w.trainerBox) {
        if (item.index >= 0) {
            chatLine(text(1211, "Largue o item e saia."), 2);
            return false;
        }
    }
    worldLife.trainerPage = 0;
    session.send(proto::buildWindowClose());
    w.windowKind = kWindowNone;
    w.npcList.clear();
    return true;
}

}  // namespace ovira::client
