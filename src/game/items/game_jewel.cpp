// The jewel mixer in the game: its states from choosing the operation to the
// server's answer, the question box before the one request, and the NPC
// window answer that opens it (with the chaos machine's program choice).
#include <string>

#include "data/utf8_cut.h"
#include "game/game.h"
#include "game/items/item_grid.h"
#include "game/items/jewel_names.h"
#include "net/requests.h"

namespace ovira::client {

namespace {

// The question is wrapped at the width of every other box text, on as many
// lines as it takes: the jewel count at its end must never be cut off.
constexpr int kQuestionWidth = 38;
// The NPC window byte of the chaos machine.
constexpr int kChaosWindowByte = 3;

}  // namespace

const char* Game::jewelResultText(int textId) {
    switch (textId) {
        case 1800: return "Dissolver joia";
        case 1801: return "Mix de joias";
        case 1811: return "Zen insuficiente.";
        case 1812: return "O item correspondente é inadequado.";
        case 1815: return "Espaço insuficiente no inventário.";
        case 1816: return "Para";
        case 1817: return "Faltam itens para o sistema de mix.";
        case 1818: return "Não pode ser dissolvido.";
        default: return "";
    }
}

int32_t Game::jewelFreeCells() const {
    return freeBagCells(session.world.inventory,
                        [this](int32_t index, int32_t& w, int32_t& h) { itemSize(index, w, h); });
}

void Game::jewelStep() {
    mapLife.jewelState = mapLife.jewelRequest.stepBack();
    if (mapLife.jewelState == kJewelClosed) session.send(proto::buildWindowClose());
}

void Game::jewelClose() {
    mapLife.jewelRequest.reset();
    mapLife.jewelList.clear();
    mapLife.jewelState = kJewelClosed;
    session.send(proto::buildWindowClose());
}

void Game::jewelPickMode(int32_t mode) {
    if (mapLife.jewelState != kJewelChooseMode) return;
    mapLife.jewelRequest.mode = mode != 0 ? 1 : 0;
    mapLife.jewelState = mode != 0 ? kJewelDissolve : kJewelCombine;
}

void Game::jewelPickItem(int32_t kind) {
    if (mapLife.jewelState == kJewelCombine) {
        mapLife.jewelRequest.kind = kind != 0 ? 1 : 0;
    } else if (mapLife.jewelState == kJewelDissolve) {
        mapLife.jewelRequest.kind = kind != 0 ? 1 : 0;
        mapLife.jewelList.fill(session.world.inventory, mapLife.jewelRequest.kind);
        if (mapLife.jewelList.pairs.empty()) {
            chatLine(text(kTextJewelNoBundle, jewelResultText(kTextJewelNoBundle)), 2);
            jewelStep();
        }
    }
}

// A refused check: its line when it has one, then one step back.
void Game::jewelRefused(int32_t textId) {
    if (textId > 0) chatLine(text(textId, jewelResultText(textId)), 2);
    jewelStep();
}

void Game::jewelQuestion(int questionText, const char* questionFallback, const std::string& amount,
                         int costText, const char* costFallback) {
    mapLife.jewelState = kJewelClosed;
    const std::string name = mapLife.jewelRequest.kind == 0 ? text(kTextBlessJewel, kBlessJewelName) : text(kTextSoulJewel, kSoulJewelName);
    const std::string question = fillPlainFormatArgs(text(questionText, questionFallback), {name, amount});
    const int anyLines = static_cast<int>(utf8Length(question)) + 1;
    std::vector<std::string> lines =
        wrapByCharacters ? wrapByCharacters(question, anyLines, kQuestionWidth) : std::vector<std::string>{question};
    lines.push_back(fillPlainFormatArgs(text(costText, costFallback), {std::to_string(mapLife.jewelRequest.cost)}));
    queueBox({kBoxJewelMix, std::move(lines), -1});
}

void Game::jewelPack(int32_t step) {
    if (mapLife.jewelState != kJewelCombine || mapLife.jewelRequest.kind < 0 || step < 1 || step > 3) return;
    mapLife.jewelRequest.count = step * 10;
    const int32_t failure = mapLife.jewelRequest.errorText(session.world.inventory);
    if (failure != 0) {
        jewelRefused(failure);
        return;
    }
    jewelQuestion(1809, "Tem certeza que deseja combinar %s de %d?", std::to_string(mapLife.jewelRequest.found), 1810,
                  "Custo da combinação: %d zen");
}

void Game::jewelSelect(int32_t row) {
    if (mapLife.jewelState != kJewelDissolve || mapLife.jewelRequest.kind < 0 || row < 0 || row >= JewelMixList::kRows) return;
    if (static_cast<size_t>(mapLife.jewelList.scroll + row) >= mapLife.jewelList.pairs.size()) return;
    mapLife.jewelList.selection = mapLife.jewelList.scroll + row + 1;
}

void Game::jewelDissolve() {
    if (mapLife.jewelState != kJewelDissolve || mapLife.jewelRequest.kind < 0) return;
    if (mapLife.jewelList.selection < 1 || static_cast<size_t>(mapLife.jewelList.selection) > mapLife.jewelList.pairs.size()) return;
    const JewelBundle& chosen = mapLife.jewelList.pairs[static_cast<size_t>(mapLife.jewelList.selection - 1)];
    mapLife.jewelRequest.cell = chosen.cell;
    mapLife.jewelRequest.level = chosen.level;
    const int32_t failure = mapLife.jewelRequest.errorText(session.world.inventory);
    if (failure != 0) {
        jewelRefused(failure);
        return;
    }
    // The question names the bundle by the jewels it holds, the number the
    // list showed on the row the player chose, not by its item level.
    jewelQuestion(1813, "Tem certeza que deseja dissolver %s %d?",
                  std::to_string(JewelBundle::jewelsAt(mapLife.jewelRequest.level)), 1814, "Custo da dissolução: %d zen");
}

void Game::jewelConfirm() {
    if (mapLife.jewelState == kJewelAnswerShown) jewelStep();
}

void Game::jewelBoxAnswer(bool yes) {
    if (!yes) {
        // The question is the checked request's: once the mixer's record is
        // gone with its map or another NPC's window, a no has no page to go
        // back to, and a fresh record would open the combine page anywhere.
        if (mapLife.jewelRequest.checked && !mapLife.jewelRequest.sent) jewelStep();
        return;
    }
    // A box left over from a request that is gone (the mixer closed) sends
    // nothing: the request would go out with no jewel in it.
    TxPacket request;
    if (!mapLife.jewelRequest.build(request)) return;
    mapLife.jewelState = kJewelSent;
    session.send(request);
}

void Game::jewelPacket(const std::vector<uint8_t>& frame, size_t h) {
    if (frame.size() < h + 3) return;
    const JewelAnswer answer = jewelAnswer(frame[h + 1], frame[h + 2]);
    const auto piece = [this](int id) { return text(id, jewelResultText(id)); };
    if (answer.textIds.size() == 1) {
        chatLine(piece(answer.textIds[0]), answer.chatKind);
    } else if (answer.textIds.size() == 3) {
        chatLine(piece(answer.textIds[0]) + piece(answer.textIds[1]) + " " + piece(answer.textIds[2]), answer.chatKind);
    }
    // The words tell what the server did all the same; the mixer's pages
    // only answer the request still waiting in this map's record.
    if (!mapLife.jewelRequest.sent) return;
    if (answer.showResult) mapLife.jewelState = kJewelAnswerShown;
    if (answer.step) {
        jewelStep();
    } else if (!answer.showResult && mapLife.jewelState == kJewelSent) {
        // An answer code the mixer has no words for still answers the one
        // request it waits on: back to the page the request left from, not
        // "Por favor, aguarde" until the world is left.
        jewelStep();
    }
}

void Game::npcWindowMixes(const std::vector<uint8_t>& frame, size_t h) {
    WorldState& w = session.world;
    if (w.windowKind == kWindowChaos && frame.size() > h + 1 && frame[h + 1] == kChaosWindowByte)
        worldLife.chaosProgramPending = true;
    if (w.jewelMixerPending != 0) {
        w.jewelMixerPending = 0;
        if (!mapLife.jewelRequest.sent) mapLife.jewelState = kJewelChooseMode;
    } else if (mapLife.jewelState != kJewelClosed || mapLife.jewelRequest.checked) {
        // Another NPC's window: the mixer's interaction is over, and with it
        // its dialog and a question of it still standing (the state is 0
        // while it stands). Nothing is sent: a close now would end the new
        // window.
        mapLife.jewelRequest.reset();
        mapLife.jewelList.clear();
        mapLife.jewelState = kJewelClosed;
    }
}

}  // namespace ovira::client
