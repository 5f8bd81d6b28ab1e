// The vault at its NPC: moves between bag and vault, zen transfers with
// their limits, the storage fee, the lock and the PIN keypad. A locked
// vault keeps a take-out or a withdrawal until the server accepts the PIN.
// The keypad's entries are secrets: they go only into the lock request,
// whose builder marks them, and are never logged.
#include <string>

#include "data/item_rules.h"
#include "game/game.h"
#include "net/requests.h"

namespace ovira::client {

namespace {

constexpr int32_t kVaultColumns = 8;
constexpr int32_t kVaultRows = 15;
// The hero may carry at most this much zen.
constexpr int64_t kZenCarried = 2'000'000'000;

// Keypad modes.
constexpr int32_t kKeypadClosed = 0;
constexpr int32_t kKeypadTakeOut = 1;
constexpr int32_t kKeypadUnlock = 3;
constexpr int32_t kKeypadNewPin = 4;
constexpr int32_t kKeypadNewPinAgain = 5;
constexpr int32_t kKeyErase = 10;
constexpr int32_t kKeyConfirm = 11;
constexpr int32_t kKeyClose = 12;

// Lock request kinds.
constexpr uint8_t kLockCheckPin = 0;
constexpr uint8_t kLockSetPin = 1;
constexpr uint8_t kLockUnlock = 2;

// PIN answers (head 0x83).
constexpr int kPinAccepted = 12;

// The vault's items by slot; of a slot listed again the last entry wins.
std::map<int32_t, Item> vaultGrid(const std::vector<ContainerEntry>& entries) {
    std::map<int32_t, Item> grid;
    for (const ContainerEntry& e : entries) {
        if (e.item.index >= 0) grid[e.slot] = e.item;
    }
    return grid;
}

bool sameDigits(const std::string& entry) {
    return entry.size() == 4 && entry.find_first_not_of(entry[0]) == std::string::npos;
}

}  // namespace

bool Game::vaultDrop(int32_t sourceKind, int32_t sourceSlot, const Item& item, int32_t x, int32_t y) {
    const WorldState& w = session.world;
    if (w.windowKind != kWindowVault || itemMovePending()) return false;
    if (item.index < 0) return false;
    if (sourceKind == kMoveInventory && rules::isBoundItem(item.index, item.level)) return false;
    const int32_t ignored = sourceKind == kMoveVault ? sourceSlot : -1;
    const DropCheck check = checkGridDrop(
        vaultGrid(w.npcList), 0, kVaultColumns, kVaultRows, item, ignored, x, y,
        [this](int32_t index, int32_t& width, int32_t& height) { itemSize(index, width, height); }, false);
    if (!check.inside || !check.fits) return false;
    const int32_t target = x + kVaultColumns * y;
    if (sourceKind == kMoveVault && target == sourceSlot) return false;
    return session.moveItem(static_cast<uint8_t>(sourceKind), static_cast<uint8_t>(sourceSlot), item, kMoveVault,
                            static_cast<uint8_t>(target));
}

bool Game::vaultAutoMove(int32_t sourceKind, int32_t sourceSlot, const Item& item) {
    if (sourceKind == kMoveInventory && rules::isBoundItem(item.index, item.level)) return false;
    int32_t width = 1, height = 1;
    itemSize(item.index, width, height);
    const ItemSizeFn size = [this](int32_t index, int32_t& w, int32_t& h) { itemSize(index, w, h); };
    const WorldState& w = session.world;
    int32_t target = -1;
    int32_t targetKind = kMoveInventory;
    if (sourceKind == kMoveVault) {
        std::map<int32_t, Item> bag;
        for (const auto& [slot, bagItem] : w.inventory)
            if (inBag(slot) && bagItem.index >= 0) bag[slot] = bagItem;
        target = findFreeSlot(bag, kBagFirstSlot, kBagColumns, kBagRows, width, height, size);
    } else {
        target = findFreeSlot(vaultGrid(w.npcList), 0, kVaultColumns, kVaultRows, width, height, size);
        targetKind = kMoveVault;
    }
    if (target < 0) return false;
    playSound(kItemSound, nullptr, 1.0f);
    // Out of a locked vault the PIN comes first, as for an item carried
    // out of it.
    if (sourceKind == kMoveVault) return vaultTake(sourceSlot, item, target);
    return session.moveItem(static_cast<uint8_t>(sourceKind), static_cast<uint8_t>(sourceSlot), item,
                            static_cast<uint8_t>(targetKind), static_cast<uint8_t>(target));
}

bool Game::retrieveFromVault(int32_t vaultSlot) {
    const WorldState& w = session.world;
    if (itemUseLock > 0 || itemMovePending() || w.windowKind != kWindowVault) return false;
    for (const ContainerEntry& e : w.npcList) {
        if (e.slot == vaultSlot && e.item.index >= 0) return vaultAutoMove(kMoveVault, vaultSlot, e.item);
    }
    return false;
}

bool Game::vaultTake(int32_t vaultSlot, const Item& item, int32_t targetSlot) {
    if (itemMovePending() || item.index < 0) return false;
    const WorldState& w = session.world;
    if (w.vaultLocked == 0 || w.vaultLockKind12 != 0) {
        return session.moveItem(kMoveVault, static_cast<uint8_t>(vaultSlot), item, kMoveInventory,
                                static_cast<uint8_t>(targetSlot));
    }
    worldLife.pendingVault = {1, vaultSlot, targetSlot, item, 0};
    vaultKeypad(kKeypadTakeOut);
    return true;
}

bool Game::vaultMoney(int32_t direction, int64_t amount) {
    const WorldState& w = session.world;
    if (w.windowKind != kWindowVault || amount <= 0) return false;
    const auto notice = [&](int number, const char* fallback) {
        noticeBox(text(number, fallback));
    };
    if (amount > kZenPerTransfer) {
        notice(424, "Você pode transferir até 50 kk por vez");
        return false;
    }
    if (direction == 0) {
        if (w.money >= amount) return session.send(proto::buildVaultMoney(0, static_cast<uint32_t>(amount)));
        notice(423, "Você não tem Zen suficiente");
        return false;
    }
    if (w.money + amount > kZenCarried) return false;
    if (w.vaultMoney < amount) {
        notice(423, "Você não tem Zen suficiente");
        return false;
    }
    if (w.vaultLocked == 0 || w.vaultLockKind12 != 0)
        return session.send(proto::buildVaultMoney(1, static_cast<uint32_t>(amount)));
    worldLife.pendingVault = {2, -1, -1, Item{}, amount};
    vaultKeypad(kKeypadTakeOut);
    return false;
}

int64_t Game::vaultStorageFee(int64_t level, bool locked) const {
    const double square = 0.04 * static_cast<double>(level) * static_cast<double>(level);
    const int64_t fee = (locked ? 2 * level : 0) + static_cast<int64_t>(square);
    if (fee < 1) return 1;
    return data::roundPrice(fee);
}

void Game::vaultLock() {
    playSound(kButtonSound, nullptr, 1.0f);
    if (session.world.windowKind != kWindowVault) return;
    vaultKeypad(session.world.vaultLocked != 0 ? kKeypadUnlock : kKeypadNewPin);
}

namespace {

// Overwrites a secret's bytes before emptying it: a plain clear would leave
// the digits in the string's buffer.
void wipeSecret(std::string& secret) {
    wipeBytes(secret.data(), secret.size());
    secret.clear();
}

// Sends a request that carries a secret, then overwrites the built frame.
void sendSecret(Session& session, TxPacket packet) {
    session.send(packet);
    packet.wipe();
}

// The keypad modes that act on the open vault (the private ID is asked for
// a server move, not at the vault).
bool vaultBound(int32_t mode) {
    return mode == kKeypadTakeOut || mode == kKeypadUnlock || mode == kKeypadNewPin || mode == kKeypadNewPinAgain;
}

}  // namespace

void Game::closeVaultKeypad() {
    worldLife.keypadMode = kKeypadClosed;
    wipeSecret(worldLife.keypadEntry);
    wipeSecret(worldLife.firstNewPin);
}

void Game::vaultGoneCheck() {
    // The vault closed under the keypad (its NPC's close, a map change).
    if (session.world.windowKind != kWindowVault) endVaultVisit();
}

void Game::endVaultVisit() {
    // The typed digits go with the visit, and so does the move that waited
    // on them, also once the PIN went out: the next visit's unlock must not
    // carry out a take-out asked for in this one.
    if (vaultBound(worldLife.keypadMode)) closeVaultKeypad();
    worldLife.pendingVault = {};
}

void Game::vaultKeypad(int32_t mode) {
    for (int32_t k = 0; k < 10; ++k) worldLife.keypadLayout[static_cast<size_t>(k)] = k;
    for (int n = 0; n < 20; ++n) {
        const int a = random();
        const int b = random();
        const size_t i = static_cast<size_t>(a % 10), j = static_cast<size_t>(b % 10);
        if (i != j) std::swap(worldLife.keypadLayout[i], worldLife.keypadLayout[j]);
    }
    wipeSecret(worldLife.keypadEntry);
    worldLife.keypadMode = mode;
}

void Game::vaultKeypadKey(int32_t key) {
    if (worldLife.keypadMode == kKeypadClosed || key < 0 || key > kKeyClose) return;
    playSound(kButtonSound, nullptr, 1.0f);
    const auto needed = static_cast<size_t>(vaultKeyLength(worldLife.keypadMode));
    if (key == kKeyClose) {
        closeVaultKeypad();
        return;
    }
    if (key == kKeyErase) {
        if (!worldLife.keypadEntry.empty()) {
            worldLife.keypadEntry.back() = '\0';
            worldLife.keypadEntry.pop_back();
        }
        return;
    }
    if (key < 10) {
        if (worldLife.keypadEntry.size() < needed)
            worldLife.keypadEntry.push_back(static_cast<char>('0' + worldLife.keypadLayout[static_cast<size_t>(key)]));
        return;
    }
    if (worldLife.keypadEntry.size() != needed) return;
    vaultGoneCheck();
    if (worldLife.keypadMode == kKeypadClosed) return;
    if (sameDigits(worldLife.keypadEntry)) {
        wipeSecret(worldLife.keypadEntry);
        noticeBox(text(442, "Não é permitido usar os mesmos 4 números"));
        return;
    }
    const int32_t mode = worldLife.keypadMode;
    worldLife.keypadMode = kKeypadClosed;
    // Copied, then wiped where it was typed; the copy is wiped once sent.
    std::string entry = worldLife.keypadEntry;
    wipeSecret(worldLife.keypadEntry);
    uint16_t typedPin = 0;
    for (char c : entry) typedPin = static_cast<uint16_t>(typedPin * 10 + (c - '0'));
    switch (mode) {
        case kKeypadTakeOut: {
            const std::string& account = session.loginAccount.empty() ? session.config.account : session.loginAccount;
            sendSecret(session, proto::buildVaultLock(kLockCheckPin, typedPin, account));
            break;
        }
        case kKeypadUnlock: sendSecret(session, proto::buildVaultLock(kLockUnlock, typedPin, "")); break;
        case kKeypadNewPin:
            worldLife.firstNewPin = entry;
            vaultKeypad(kKeypadNewPinAgain);
            break;
        case kKeypadNewPinAgain:
            if (entry != worldLife.firstNewPin) {
                noticeBox(text(445, "A senha está incorreta"));
            } else {
                sendSecret(session, proto::buildVaultLock(kLockSetPin, typedPin, ""));
            }
            wipeSecret(worldLife.firstNewPin);
            break;
        case kKeypadPrivateId:
            session.send(proto::buildWindowClose());
            ++windowSyncCount;
            sendSecret(session, proto::buildSplitTransfer(entry));
            break;
        default: break;
    }
    wipeSecret(entry);
}

void Game::vaultLockAnswer(const std::vector<uint8_t>& frame, size_t h) {
    if (frame.size() <= h + 1) return;
    const int result = frame[h + 1];
    if (result == kPinAccepted) {
        const VaultPending action = worldLife.pendingVault;
        worldLife.pendingVault = {};
        if (action.kind == 1) {
            session.moveItem(kMoveVault, static_cast<uint8_t>(action.sourceSlot), action.item, kMoveInventory,
                             static_cast<uint8_t>(action.targetSlot));
        } else if (action.kind == 2) {
            session.send(proto::buildVaultMoney(1, static_cast<uint32_t>(action.amount)));
        }
        return;
    }
    if (result == 10) noticeBox(text(440, "Senha incorreta"));
    else if (result == 11) noticeBox(text(441, "Inventário trancado"));
    else if (result == 13) noticeBox(text(401, "Você digitou um número de ID incorreto"));
}

}  // namespace ovira::client
