// The server's answers about items, money and the NPC windows: what the
// player sees and hears of them, and the release of the game's own waits.
// The world state has already stored what each frame says.
#include <string>
#include <utility>

#include "data/text.h"
#include "game/chat_commands.h"
#include "game/game.h"
#include "game/items/item_use.h"
#include "game/items/item_value.h"
#include "game/siege_state.h"
#include "net/readers.h"
#include "net/pacote.h"
#include "net/requests.h"

namespace ovira::client {

namespace {

constexpr size_t kGroundEntrySize = 9;
constexpr int32_t kSplitIdBox = 143;
constexpr int32_t kSplitErrorBox = 144;
constexpr int32_t kAmmoHandFirstSlot = 12;

// Replaces the first "%s" with name and then the first "%d" with amount.
std::string fillFruitLine(const std::string& line, const std::string& name, int32_t amount) {
    return fillPlaceholders(fillName(line, name), {std::to_string(amount)}, kNumberPlaceholder);
}

}  // namespace

int32_t classicItemIndex(const uint8_t* item) { return item[0] + 256 * ((item[3] >> 7) & 1); }

void Game::groundItemsPacket(const std::vector<uint8_t>& f, size_t h) {
    if (f.size() < h + 2) return;
    const size_t count = f[h + 1];
    for (size_t i = 0; i < count; ++i) {
        const size_t at = h + 2 + i * kGroundEntrySize;
        if (at + kGroundEntrySize > f.size()) break;
        // Bit 7 of the id marks an item that was just dropped.
        if ((f[at] & 0x80) == 0) continue;
        SoundEvent e;
        e.path = dropSound(classicItemIndex(&f[at + 4]));
        e.positional = true;
        e.x = f[at + 2] * 100.0f + 50.0f;
        e.y = f[at + 3] * 100.0f + 50.0f;
        soundEvents.push_back(std::move(e));
    }
}

void Game::groundItemsGonePacket(const std::vector<uint8_t>& f, size_t h) {
    if (f.size() < h + 2) return;
    const size_t count = f[h + 1];
    for (size_t i = 0; i < count; ++i) {
        const size_t at = h + 2 + i * 2;
        if (at + 2 > f.size()) break;
        const uint16_t id = readU16be(f.data() + at);
        if (id == worldLife.pickup.item.id) {
            // The item left the ground, to the hero or to anyone else: the
            // hero need not wait for its answer to pick up the next.
            worldLife.pickup.onGround = false;
            worldLife.pickup.pending = false;
        }
        // The item's drop ends with it: an id given again is a new drop.
        drops.erase(id);
        fullBagNotes.erase(id);
    }
}

void Game::pickupAnswerPacket(const std::vector<uint8_t>& f, size_t h) {
    // One answer per request: the same head brings the money a purchase
    // leaves, which must not sound or be told as a pick-up.
    worldLife.pickup.pending = false;
    const bool expected = std::exchange(worldLife.pickup.answerDue, false);
    if (f.size() < h + 2 || !expected) return;
    const int result = f[h + 1];
    if (result == 0xFF) return;
    const int32_t index = f.size() >= h + 7 ? classicItemIndex(&f[h + 2]) : -1;
    playSound(pickupSound(index), nullptr, 1.0f);
    const std::string obtained = text(918, "obtido(s)") + " ";
    if (result == 0xFE) {
        if (worldLife.pickup.onGround)
            chatLine(obtained + std::to_string(worldLife.pickup.item.amount) + " " + text(224, "Zen"), kLineInfo);
        return;
    }
    chatLine(obtained + itemName(worldLife.pickup.item.item), kLineInfo);
}

void Game::answerTimeouts() {
    if (worldLife.pickup.answerDue && ++worldLife.pickup.waitSteps >= kAnswerWaitSteps) {
        // Told only while the hero still waited: an item that left the
        // ground already said what became of it.
        if (worldLife.pickup.pending) chatLine(text(1166, "Não foi possível adquirir. Tente novamente."), kLineRefusal);
        worldLife.pickup = PickupState{};
    }
    WorldState& w = session.world;
    if (w.pendingMoveSlot < 0) {
        worldLife.moveWaitSteps = 0;
    } else if (++worldLife.moveWaitSteps >= kAnswerWaitSteps) {
        w.pendingMoveSlot = -1;
        worldLife.moveWaitSteps = 0;
        chatLine("Não foi possível mover o item. Tente novamente.", kLineRefusal);
    }
}

void Game::itemObtainedPacket(const std::vector<uint8_t>& f) {
    proto::SlotItem obtained;
    worldLife.pickup.pending = false;
    const bool expected = std::exchange(worldLife.pickup.answerDue, false);
    if (!proto::readItemObtained(f, obtained) || !expected) return;
    playSound(pickupSound(obtained.item.index), nullptr, 1.0f);
    chatLine(text(918, "obtido(s)") + " " + itemName(worldLife.pickup.item.item), kLineInfo);
}

void Game::itemRemovedPacket(const std::vector<uint8_t>& f, size_t h) {
    if (f.size() > h + 2 && f[h + 2] != 0) itemUseLock = 0;
    if (f.size() < h + 2) return;
    const int slot = f[h + 1];
    if ((slot == 0 || slot == 1) && rules::ammoState(handItems()) == 2) reloadAmmo();
}

bool Game::reloadAmmo() {
    if (!heroActor()) return false;
    const HandItems hands = handItems();
    BagCells cells;
    bagCells(cells);
    const int32_t cls = heroClass();
    const int32_t cell = rules::ammoCell(cls, hands, cells);
    if (cell < 0) {
        chatLine(text(251, "Sem flechas"), kLineInfo);
        return false;
    }
    if (worldLife.inputFold.carrying) return false;
    const int32_t hand = rules::ammoHandSlot(cls, hands);
    if (hand < 0) return false;
    const bool moved = moveItem(cell + kAmmoHandFirstSlot, hand);
    chatLine(text(250, "Flechas carregadas"), kLineInfo);
    return moved;
}

void Game::fruitResultPacket(const std::vector<uint8_t>& f, size_t h) {
    itemUseLock = 0;
    if (f.size() < h + 2) return;
    const int b = f[h + 1];
    const int result = b >> 6;
    const int32_t amount = b & 15;
    const int32_t statistic = statFruitTextId(kStatFruit, ((b >> 4) & 3) << 3);
    const std::string name = text(statistic, statFruitWord(statistic));
    std::string line;
    switch (result) {
        case 0:
            line = fillFruitLine(text(377, "(%s)%d pontos gerados que você pode adicionar."), name, amount);
            break;
        case 1: line = text(378, "Não há pontos para adicionar"); break;
        case 2: line = fillFruitLine(text(379, "(%s)%d pontos que você perdeu."), name, amount); break;
        default: line = text(446, "Não é possível distribuir mais atributos no seu nível."); break;
    }
    noticeBox(line);
}

void Game::npcWindowPacket(const std::vector<uint8_t>& f, size_t h) {
    WorldState& w = session.world;
    // Every window the server opens starts a new visit, the vault's own
    // included: nothing asked at the last vault carries over.
    endVaultVisit();
    if (w.siegeRequestPending != 0) {
        w.siegeRequestPending = 0;
        session.send(proto::buildSiegeStateRequest());
    }
    if (w.windowKind == kWindowVeteran) {
        // The castle lord's lists are asked for once a connection.
        for (std::vector<uint8_t>& request : siege::of(w).requestLordLists()) session.send(TxPacket(std::move(request)));
    }
    // The chaos lock and the jewel mixer.
    npcWindowMixes(f, h);
    if (w.windowKind == kWindowPetTrainer && f.size() > h + 1 && f[h + 1] == 7) {
        w.trainerBox.clear();
        worldLife.trainerPage = 1;
    }
    playSound(kButtonSound, nullptr, 1.0f);
    playSound("Sound/iCreateWindow.wav", nullptr, 1.0f);
}

void Game::mixAnswerPacket(const std::vector<uint8_t>& f, size_t h) {
    if (f.size() < h + 2) return;
    const int answer = f[h + 1];
    if (answer != 3 && answer != 5) return;
    if (answer == 5) chatLine(text(1208, "A ressurreição falhou."), kLineInfo);
    playSound("Sound/eMix.wav", nullptr, 1.0f);
    playSound("Sound/eBreak.wav", nullptr, 1.0f);
}

void Game::siegeAnswerPacket(const std::vector<uint8_t>& f, size_t h) {
    if (f.size() > h + 3 && f[h + 1] == 0x1A) {
        if (f[h + 2] == 2) worldLife.shopTaxPercent = f[h + 3];
        else if (f[h + 2] == 1) worldLife.chaosTaxPercent = f[h + 3];
    }
}

void Game::chaosResultPacket(const std::vector<uint8_t>& f, size_t h) {
    if (f.size() < h + 2) return;
    switch (f[h + 1]) {
        case 0: chatLine(text(594, "A lavagem falhou"), kLineInfo); break;
        case 1:
            chatLine(text(595, "A lavagem foi bem-sucedida"), kLineInfo);
            playSound("Sound/eMix.wav", nullptr, 1.0f);
            playSound("Sound/eGem.wav", nullptr, 1.0f);
            break;
        case 2:
        case 11: chatLine(text(596, "Zen insuficiente para lavar"), kLineInfo); break;
        case 4:
            noticeBox(text(649, "Você precisa ser acima do nível 10 para criar um passe para o Vadar Uzarid"));
            break;
        case 9:
            noticeBox(text(689, "Você precisa ser nível 15 para criar o Cloak of Invisibility"));
            break;
        default: break;
    }
}

void Game::serverSplitPacket(const std::vector<uint8_t>& f, size_t h) {
    if (f.size() < h + 2) return;
    if (f[h + 1] == 0)
        queueBox({kSplitIdBox, {text(401, "Você digitou um número de ID incorreto")}, -1});
    else if (f[h + 1] == 1)
        queueBox({kSplitErrorBox, {"Erro ao mudar de servidor: contate o suporte"}, -1});
}

}  // namespace ovira::client
