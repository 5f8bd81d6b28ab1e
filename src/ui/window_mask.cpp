// The open-window mask of the interface and the changes of the open
// windows: the flags, the requests that opening or closing a window needs,
// the held items they tidy, and the right-hand column edge.
#include <algorithm>
#include <cmath>

#include "game/items/pet_bars.h"
#include "game/social/siege/siege_map.h"
#include "net/requests.h"
#include "ui/ui.h"
#include "ui/ui_sounds.h"
#include "ui/windows/event_window_rules.h"

namespace ovira::client {

namespace {

using namespace winbit;

constexpr int kVeteranRefusalText = 1641;
constexpr const char* kVeteranRefusalFallback = "Por favor, retire os itens da Loja do Lorde.";

bool newlySet(uint32_t oldMask, uint32_t newMask, uint32_t bit) { return !(oldMask & bit) && (newMask & bit); }

}  // namespace

uint32_t Ui::openWindowMask() const {
    uint32_t mask = 0;
    const Messenger& messenger = game.messenger;
    if (messenger.friendBook != 0 && messenger.window(messenger.friendBook)) mask |= kFriendList;
    if (worldLife.windows.teleport) mask |= kTeleport;
    if (worldLife.windows.party) mask |= kParty;
    if (game.worldLife.dialog.kind != 0) mask |= kQuest;
    if (worldLife.windows.guild) mask |= kGuild;
    if (worldLife.windows.command) mask |= kCommand;
    if (worldLife.windows.pet) mask |= kPet;
    if (worldLife.windows.ownShop) mask |= kOwnShop;
    if (worldLife.windows.createGuild) mask |= kCreateGuild;
    if (worldLife.windows.siegeGuard) mask |= kSiegeGuard;
    if (worldLife.windows.hunt) mask |= kHunt;
    if (worldLife.windows.lever) mask |= kLever;
    if (worldLife.windows.character) mask |= kCharacter;
    if (worldLife.windows.inventory) mask |= kInventory;
    return mask | kindBit(game.session.world.windowKind);
}

void Ui::windowSnapshot(WindowSnapshot& out) const {
    const WorldState& world = game.session.world;
    out = WindowSnapshot{};
    out.openMask = openWindowMask();
    out.modalBoxId = worldLife.modalBoxes.currentId;
    out.eventDialog = world.dialogMode != 0;
    // The veteran exchange holds items while the pointer carries one or its
    // exchange list (the NPC list of that window) has one in a slot.
    bool exchangeHolds = false;
    for (const ContainerEntry& entry : world.npcList) exchangeHolds = exchangeHolds || entry.item.index >= 0;
    out.exchangeBusy = world.windowKind == kWindowVeteran && (mapLife.heldInventory.slot >= 0 || exchangeHolds);
    out.trainerOnPage3 = game.trainerState() == 3;
    out.mapNumber = game.mapNumber;
    out.questStep = game.worldLife.dialog.kind;
}

void Ui::playWindowSounds() {
    game.playSound(uisound::kClick, nullptr, 1.0f);
    game.playSound(uisound::kWindow, nullptr, 1.0f);
}

void Ui::dropHeldItem(HeldSlot& held) {
    if (held.slot < 0) return;
    held = {};
    game.playSound(uisound::kItemBack, nullptr, 1.0f);
}

void Ui::holdItem(HeldSlot& held, int sourceKind, int slot) {
    const Item* item = containerItem(game.session.world, sourceKind, slot);
    held = HeldSlot{slot, item ? *item : Item{}};
}

void Ui::dropStaleHolds() {
    const WorldState& world = game.session.world;
    const auto check = [&world](HeldSlot& held, int sourceKind) {
        if (held.held() && !held.refersTo(containerItem(world, sourceKind, held.slot))) held = {};
    };
    check(mapLife.heldInventory, kMoveInventory);
    check(mapLife.heldTrade, kMoveTradeOffer);
    check(mapLife.heldVault, kMoveVault);
    check(worldLife.npcVisit.heldChaos, kMoveChaosBox);
    check(worldLife.npcVisit.heldTrainer, kMoveTrainerBox);
    check(worldLife.heldShop, kMoveOwnShop);
}

void Ui::sendPackets(const RequestFrames& packets) {
    for (const std::vector<uint8_t>& bytes : packets) {
        if (!bytes.empty()) game.session.send(TxPacket(bytes));
    }
}

bool Ui::toggleWindow(uint32_t bit) {
    if (game.worldLife.leaveRequested) return false;
    WindowSnapshot s;
    windowSnapshot(s);
    const uint32_t oldMask = s.openMask;
    if (!s.open(bit)) return false;
    if (game.worldLife.holdModalBoxes) {
        game.worldLife.holdModalBoxes = false;
    } else if (worldLife.modalBoxes.currentId != kNoticeBox) {
        // The box goes with an answer, not in silence: a question that left
        // the screen was declined, and its asker must not wait for it.
        refuseShownBox();
    }
    applyWindowMask(oldMask, s.openMask);
    if (bringsInventory(bit) && !(oldMask & kInventory)) playWindowSounds();
    playWindowSounds();
    return true;
}

uint32_t Ui::closeWindow(uint32_t bit) {
    WindowSnapshot s;
    windowSnapshot(s);
    const uint32_t oldMask = s.openMask;
    bool refused = false;
    const uint32_t closed = s.close(bit, &refused);
    if (refused) game.chatLine(game.text(kVeteranRefusalText, kVeteranRefusalFallback), kLineInfo);
    applyWindowMask(oldMask, s.openMask);
    if (oldMask & bit) playWindowSounds();
    return closed;
}

void Ui::closeAllExcept(uint32_t keptBits) {
    applyWindowMask(openWindowMask() & ~keptBits, 0);
    if (game.messenger.friendBook != 0) game.messenger.closeWindow(game.messenger.friendBook);
    worldLife.popup.dismiss();
}

void Ui::applyWindowMask(uint32_t oldMask, uint32_t newMask) {
    WorldState& world = game.session.world;
    const auto has = [&](uint32_t bit) { return (newMask & bit) != 0; };
    // A question asked from a window goes with it, however the window goes:
    // its asker hears the popup's default answer, never a later OK.
    if (worldLife.popup.isOpen && worldLife.popup.window != 0 && !has(worldLife.popup.window)) {
        worldLife.popup.dismiss();
    }

    worldLife.windows.character = has(kCharacter);
    worldLife.windows.inventory = has(kInventory);
    worldLife.windows.teleport = has(kTeleport);

    if (has(kParty) && !worldLife.windows.party) {
        game.session.send(proto::buildPartyListRequest());
    }
    worldLife.windows.party = has(kParty);

    if (has(kGuild) && !worldLife.windows.guild) {
        game.guildWindowOpened();
    } else if (!has(kGuild) && worldLife.windows.guild) {
        worldLife.guildWindow = {};
        game.guildWindowClosed();
    }
    worldLife.windows.guild = has(kGuild);

    // The creation window keeps its mark, colour and name over a close; the
    // guild master hears that nothing is being created.
    if (!has(kCreateGuild) && worldLife.windows.createGuild) {
        worldLife.guildCreate.guildCreateStep = GuildCreateStep{};
        game.playSound(uisound::kWindow, nullptr, 1.0f);
        worldLife.popup.dismiss();
        game.session.send(proto::buildGuildMasterAnswer(0));
    }
    worldLife.windows.createGuild = has(kCreateGuild);

    worldLife.windows.command = has(kCommand);
    if (!worldLife.windows.command) worldLife.selectedCommand = -1;

    // What the own shop's window holds ends with it: the carried shop slot
    // and its question whether to open the shop, which would otherwise
    // stand alone over the world and still open a shop the player left;
    // so does the item being priced, with the question whether to sell it
    // that cheap.
    if (has(kOwnShop) && !worldLife.windows.ownShop) {
        game.shopEditMode();
    } else if (!has(kOwnShop)) {
        worldLife.heldShop.slot = -1;
        worldLife.shopMessage = ShopMsgBox{};
        if (worldLife.windows.ownShop) game.shopPickClear();
    }
    worldLife.windows.ownShop = has(kOwnShop);

    if (has(kPet) && !worldLife.windows.pet) {
        game.session.send(proto::buildPetInfoRequest(0, 0, 1));
        game.session.send(proto::buildPetInfoRequest(1, 0, 8));
        worldLife.petWindowState = 2;
    } else if (!has(kPet) && worldLife.windows.pet) {
        worldLife.petWindowState = 0;
    }
    worldLife.windows.pet = has(kPet);

    // The siege records answer the frames their opening or closing needs.
    const auto recordWindow = [&](bool& flag, uint32_t bit) {
        if (has(bit) == flag) return;
        flag = has(bit);
        sendPackets(siegeRecordWindow(bit, flag));
    };
    recordWindow(worldLife.windows.siegeGuard, kSiegeGuard);
    recordWindow(worldLife.windows.hunt, kHunt);
    recordWindow(worldLife.windows.lever, kLever);

    const uint32_t closed = oldMask & ~newMask;
    if ((closed & kFriendList) && game.messenger.friendBook != 0) {
        game.messenger.closeWindow(game.messenger.friendBook);
    }
    if (closed & kQuest) {
        game.questClose();
    } else if (newlySet(oldMask, newMask, kQuest)) {
        game.dialogOpen();
    }
    if (closed & kTrade) {
        // The trade ends here, once: the kind goes back to none, so no later
        // change sees the trade open again.
        game.closeTrade();
    }
    if (closed & kPersonalShop) game.closePersonalShop();

    const auto closeNpc = [&](bool itemsHeld) { return game.closeChaos(itemsHeld); };
    // A refused close keeps the inventory that the rule took along.
    const auto keepInventory = [&] {
        if (oldMask & kInventory) worldLife.windows.inventory = true;
    };
    const int kind = world.windowKind;
    if (closed & kVault) {
        if (closeNpc(false)) {
            dropHeldItem(mapLife.heldInventory);
            dropHeldItem(mapLife.heldVault);
        } else {
            keepInventory();
        }
    } else if (closed & kShop) {
        closeNpc(false);
    } else if ((closed & kChaos) && kind == kWindowChaos) {
        if (closeNpc(mapLife.heldInventory.slot >= 0 || worldLife.npcVisit.heldChaos.slot >= 0)) {
            worldLife.npcVisit.heldChaos.slot = -1;
        } else {
            keepInventory();
        }
    } else if ((closed & kPetTrainer) && kind == kWindowPetTrainer) {
        if (game.trainerClose()) {
            worldLife.npcVisit.heldTrainer.slot = -1;
        } else {
            keepInventory();
        }
    } else if ((closed & kSplit) && kind == kWindowSplit) {
        game.closeSplitWindow();
    } else {
        const uint32_t bit = kindBit(kind);
        if (bit != 0 && bit != kTrade && (closed & bit)) closeNpc(false);
    }
}

std::vector<std::vector<uint8_t>> Ui::siegeRecordWindow(uint32_t bit, bool open) {
    const siege::State& state = siege::of(game.session.world);
    if (bit == kSiegeGuard) {
        if (!open) return siegewin::guardClose(worldLife.siegeGuardRecord);
        return worldLife.siegeGuardRecord.open ? RequestFrames{} : siegewin::guardOpen(worldLife.siegeGuardRecord);
    }
    if (bit == kHunt) {
        if (!open) return siegewin::feeClose(worldLife.huntRecord);
        if (!worldLife.huntRecord.open) client::openWindowRecord(worldLife.huntRecord, state);
        return {};
    }
    if (bit == kLever) {
        if (!open) return siegewin::leverClose(worldLife.leverRecord);
        if (!worldLife.leverRecord.open) siegewin::leverOpen(worldLife.leverRecord, state, state.leverGate);
        return {};
    }
    return {};
}

void Ui::siegePopupSync() {
    std::vector<SiegePopup> entries;
    entries.swap(game.worldLife.siegePopups);
    for (SiegePopup& entry : entries) {
        if (entry.closeFirst && worldLife.popup.isOpen) worldLife.popup.dismiss();
        if (entry.lines.empty()) continue;
        if (worldLife.popup.isOpen) continue;  // another popup holds the screen
        if (entry.durationMs > 0) worldLife.popup.duration = entry.durationMs;
        worldLife.popup.open(std::move(entry.lines), entry.kind, nullptr, game.stepClock * 1000.0);
    }
}

void Ui::siegeMapInput(bool left, bool right, bool toggle) {
    siege::State& state = siege::of(game.session.world);
    if (state.role < 0 || game.mapNumber != siege::kCastleMap) return;
    siegewin::SiegeMapInputState input;
    input.x = toggle ? static_cast<int>(static_cast<float>(mouseX) / scaleX()) : pressX640();
    input.y = toggle ? static_cast<int>(static_cast<float>(mouseY) / scaleY()) : pressY640();
    input.left = left;
    input.right = right;
    input.toggle = toggle;
    input.typing = worldLife.chatLine.chatInputOpen;
    sendPackets(siegewin::applySiegeMapInput(state.panel, state.role, input).requests);
}

int Ui::windowsLeftEdge() const {
    ColumnPanels panels;
    panels.catapult = mapLife.catapultRecord.mode != 0;
    panels.lever = worldLife.windows.lever;
    panels.eventDialog = ticketDialogShown();
    panels.veteranShopTab = worldLife.seniorTab == kSeniorShopTab;
    return layout().fromRight(windowsLeftEdge640(openWindowMask(), panels));
}

int Ui::hudRightEdge() const {
    if (gothicInterface) return static_cast<int>(layout().virtualWidth);
    return windowsLeftEdge();
}

}  // namespace ovira::client

namespace ovira::client {

float Ui::statusStackHeight() const {
    const WorldState& world = game.session.world;
    const int members = game.worldLife.partyList.size();
    const bool partyShown = members > 0 && !worldLife.windows.party;
    const float partyPart = partyShown ? static_cast<float>(members * 19 + 8) : 0.0f;
    const bool ammoShown = ammoCounterShown();
    float stack = partyPart;
    const auto petSlot = world.inventory.find(8);
    const Item* pet = petSlot == world.inventory.end() ? nullptr : &petSlot->second;
    // The ammunition line takes the top row, down to where a pet bar below
    // it would start.
    if (ammoShown) stack = std::max(stack, 24.0f);
    PetBarLayout bar;
    const int32_t barFoot = petLifeBar(pet ? pet->index : -1, pet ? static_cast<uint8_t>(pet->durability & 0xFF) : 0,
                                       windowsLeftEdge(), partyShown, ammoShown, bar);
    // Down to the bar's foot, not its caption's: the bar hangs below the name.
    if (bar.shown) stack = std::max(stack, static_cast<float>(barFoot));
    // The summoned creature's bar, which the heads-up display draws from
    // the same value with the same layout.
    const PetBarLayout summoned = ravenLifeBar(world.summonLife, windowsLeftEdge());
    if (summoned.shown) stack = std::max(stack, 23.0f);
    return stack * scaleY();
}

}  // namespace ovira::client
