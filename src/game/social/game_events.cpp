// The game's side of the timed events: entry requests from the event-entry
// window, the event frames' boxes and counters, the event NPC window's
// operations, and the per-step map effects of the Dedez Avovuv castle.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/items/item_grid.h"
#include "game/items/item_rules.h"
#include "game/game_rules.h"
#include "game/social/events.h"
#include "gfx/math/camera.h"
#include "gfx/world/terrain_mesh.h"
#include "net/requests.h"

namespace ovira::client {
namespace {

// Box kind of the castle time notice; its request also carries worldLife.ticketQuestion as the
// value.
constexpr int32_t kDedezNoticeBox = 154;
constexpr int32_t kCidadelaTicket = 434;
constexpr int32_t kAbismoInvitation = 467;
constexpr int32_t kEventChip = 469;

// Picks the second column of the level tables, whose bounds are lower.
bool lowerClass(int32_t cls) { return cls == 3 || cls == 4; }

// The result texts of the Vadar Uzarid entry (0x90): id and fallback.
std::pair<int32_t, const char*> abismoResult(int32_t r) {
    // Shared by three callers: the 0x90 answer, the refusals enterAbismo decides itself (1, 3 and
    // 4) and the fallbacks in eventEntryText. The default's id -1 tells eventPacket to open no
    // box.
    switch (r) {
        case 1: return {677, "Traga o convite para o Vadar Uzarid para entrar"};
        case 2: return {678, "O Vadar Uzarid já fechou! Você chegou tarde."};
        case 3: return {686, "Você se subestima. Escolha outro nível do Vadar Uzarid."};
        case 4: return {687, "Se quiser continuar vivo, escolha outro nível do Vadar Uzarid."};
        case 5: return {679, "O Vadar Uzarid está cheio."};
        default: return {-1, ""};
    }
}

}  // namespace

// Returns 0 when the castle number, the open window or the level refuses, 1 when the ticket is
// missing and a box says so, 2 when the request was issued. A level outside the range is refused
// without a box, unlike in enterAbismo.
int32_t Game::enterCidadela(int32_t castle) {
    if (castle < 0 || castle > 6 || session.world.windowKind != kWindowCidadela) return 0;
    const rules::LevelRange range = rules::cidadelaLevels(castle, lowerClass(heroClass()));
    const int64_t level = charLevel();
    if (level < range.minimum || level > range.maximum) return 0;
    const auto& bag = session.world.inventory;
    // Tickets are looked up one above the castle number, so castle 0 takes 1 and castle 6 takes 7.
    int32_t cell = rules::findBagItem(bag, kCidadelaTicket, castle + 1);
    // Only the last castle has a second choice: when 7 is not found, 6 is accepted too.
    if (cell < 0 && castle == 6) cell = rules::findBagItem(bag, kCidadelaTicket, 6);
    if (cell < 0) {
        noticeBox(text(854, "Ingresso inválido"));
        return 1;
    }
    // Both numbers are shifted for the wire: castle 2 goes out as 3, and the bag cell, counted
    // from 0, becomes an inventory position by adding kBagFirstSlot.
    session.send(proto::buildCidadelaEnter(static_cast<uint8_t>(castle + 1), static_cast<uint8_t>(cell + kBagFirstSlot)));
    // Raised on this path only, so a refused entry leaves the counter as it was.
    ++inventoryCloses;
    return 2;
}

// Returns 0 for a bad square or another window, 1 without an invitation, 2 when the request was
// issued and 3 when the level does not fit. The square is sent counted from 0, while enterCidadela
// sends its castle counted from 1.
int32_t Game::enterAbismo(int32_t square) {
    if (square < 0 || square > 5 || session.world.windowKind != kWindowAbismo) return 0;
    const rules::LevelRange range = rules::abismoLevels(square, lowerClass(heroClass()));
    const int64_t level = charLevel();
    if (level >= range.minimum && level <= range.maximum) {
        const auto& bag = session.world.inventory;
        // The lookup with 0 does not depend on the square and comes first; only when it finds
        // nothing is the square's own number tried, so square 2 falls back to 3.
        int32_t cell = rules::findBagItem(bag, kAbismoInvitation, 0);
        if (cell < 0) cell = rules::findBagItem(bag, kAbismoInvitation, square + 1);
        if (cell < 0) {
            const auto [id, fallback] = abismoResult(1);
            noticeBox(text(id, fallback));
            return 1;
        }
        // Sent as the inventory position like every other request (12..75).
        session.send(proto::buildAbismoEnter(static_cast<uint8_t>(square), static_cast<uint8_t>(cell + kBagFirstSlot)));
        ++inventoryCloses;
        return 2;
    }
    // Reached only with a level outside the range, so not being above the maximum means being
    // below the minimum. For square 1 in the first column, 131 to 180, level 181 gives text 3 and
    // level 130 gives text 4.
    const auto [id, fallback] = abismoResult(level > range.maximum ? 3 : 4);
    noticeBox(text(id, fallback));
    return 3;
}

// Turns an entry result into the line of its box; an empty string means that eventPacket shows
// none. Event 2 takes the first name, any other number the second.
std::string Game::eventEntryText(int32_t event, int32_t result) const {
    const std::string cidadela = text(1146, "Didav Erozuv");
    const std::string dedez = text(1147, "Dedez Avovuv");
    const std::string& name = event == 2 ? cidadela : dedez;
    switch (result) {
        case 1: return text(854, "Ingresso inválido");
        case 2: return fillFormatArgs(text(852, "O tempo de entrada em %s acabou."), {name});
        case 3: return text(686, abismoResult(3).second);
        case 4: return text(687, abismoResult(4).second);
        case 5:
            return fillFormatArgs(text(853, "Capacidade máxima de %s atingida. O máximo é %d ."),
                                  {name, event == 2 ? "10" : "100"});
        case 6: return fillFormatArgs(text(867, "Você não pode entrar aqui mais de %d vezes por dia."), {"6"});
        case 7: return event == 2 ? std::string() : text(423, "Você não tem Zen suficiente");
        // Results 8 and 9 have a text for event 2 only. They repeat the messages of 2 and 5, but
        // with the other castle's name and its limit of 100.
        case 8: return event == 2 ? fillFormatArgs(text(852, "O tempo de entrada em %s acabou."), {dedez}) : "";
        case 9:
            return event == 2
                       ? fillFormatArgs(text(853, "Capacidade máxima de %s atingida. O máximo é %d ."), {dedez, "100"})
                       : "";
        default: return {};
    }
}

// Handles the event packets by head code, where h is the index of that code in f. Packets too
// short for the bytes they need are dropped without effect.
void Game::eventPacket(int head, const std::vector<uint8_t>& f, size_t h) {
    const WorldState& w = session.world;
    // Byte n after the head code.
    const auto has = [&](size_t n) { return f.size() > h + n; };
    // Does no bounds check, so a case must first call has with the highest byte it reads.
    const auto at = [&](size_t n) { return f[h + n]; };
    const auto box = [&](const std::string& line) { noticeBox(line); };
    switch (head) {
        case 0x90: {
            if (!has(1)) return;
            const auto [id, fallback] = abismoResult(at(1));
            if (id >= 0) box(text(id, fallback));
            return;
        }
        case 0x91: {
            if (!has(2)) return;
            const int32_t kind = at(1);
            const std::string opens = " Faltam %d minutos para a abertura de %s.";
            if (kind == 1) {
                const int32_t minutes = static_cast<int8_t>(at(2));
                box(minutes == 0 ? text(643, "Você pode entrar no Vadar Uzarid")
                                 : fillFormatArgs(text(644, "O Vadar Uzarid abrirá em %d minutos"),
                                                  {std::to_string(minutes)}));
            } else if (kind == 2) {
                const int32_t minutes = static_cast<int8_t>(at(2));
                const std::string name = text(1146, "Didav Erozuv");
                box(minutes == 0 ? fillFormatArgs(text(850, "Você já pode entrar em %s ."), {name})
                                 : fillFormatArgs(text(851, opens), {std::to_string(minutes), name}));
            } else if (kind == 4) {
                // This kind reads up to byte 4, beyond the two bytes checked for the other kinds.
                if (!has(4)) return;
                // The minutes are split around byte 3, which holds the count shown in the second
                // line. Bytes 1 and 45 make 301 minutes, written as 5 hours and 1 minute.
                const int32_t minutes = at(2) * 256 + at(4);
                const std::string name = text(1147, "Dedez Avovuv");
                // The box asks about the ticket whose use asked the time.
                PopupRequest notice{kDedezNoticeBox, {}, worldLife.ticketQuestion != 0 ? worldLife.ticketQuestion : -1};
                // Cleared only after the notice has copied it, so a later time answer does not ask
                // about the same ticket again.
                worldLife.ticketQuestion = 0;
                if (minutes == 0) {
                    notice.lines = {fillFormatArgs(text(850, "Você já pode entrar em %s ."), {name}),
                                    fillFormatArgs(text(1156, "Castle %s [%d/%d]"),
                                                   {name, std::to_string(at(3)), "100"})};
                } else {
                    notice.lines = {fillFormatArgs(text(1164, "%d Horas"), {std::to_string(minutes / 60)}) +
                                    fillFormatArgs(text(851, opens), {std::to_string(minutes % 60), name})};
                }
                queueBox(std::move(notice));
            }
            return;
        }
        case 0x93:
            // The world state's count is compared with the last one seen, so one ranking opens at
            // most one box. The count is stored before the kind is tested, which means a ranking
            // of kind 0 is used up as well.
            if (w.rankingCount == worldLife.seenCounts.ranking) return;
            worldLife.seenCounts.ranking = w.rankingCount;
            if (w.rankingKind != 0) queueBox({w.rankingKind, {}, -1});
            return;
        case 0x94:
            // The same comparison as for the ranking, but a new serial only raises the window
            // counter and opens no box.
            if (w.codeEntrySerial == worldLife.seenCounts.codeEntry) return;
            worldLife.seenCounts.codeEntry = w.codeEntrySerial;
            ++windowSyncCount;
            return;
        case 0x9A: {
            if (!has(1)) return;
            // Raised before the text is looked up, so it also counts results that have no line,
            // such as 7 for event 2.
            ++windowSyncCount;
            const std::string line = eventEntryText(2, at(1));
            if (!line.empty()) box(line);
            return;
        }
        case 0x9D: {
            if (!has(1)) return;
            // Results 0 to 4 map to the texts 886 to 890 in order, and 5 to text 899; other values
            // open no box.
            const int32_t r = at(1);
            // A missing text leaves the box's line empty.
            if (r >= 0 && r <= 4) box(text(886 + r, ""));
            else if (r == 5) box(text(899, ""));
            return;
        }
        case 0xAF: {
            // Byte 1 must be 1 for the packet to count as an entry answer; the result itself
            // follows in byte 2.
            if (!has(2) || at(1) != 1) return;
            ++windowSyncCount;
            const std::string line = eventEntryText(3, at(2));
            if (!line.empty()) box(line);
            return;
        }
        default: return;
    }
}

// The dialog mode selects the chip: mode 1 looks for 0 and mode 2 for 1. Returns false without
// sending in another mode or when the bag holds no such chip.
bool Game::eventChipRegister() {
    const int32_t kind = session.world.dialogMode;
    if (kind != 1 && kind != 2) return false;
    const int32_t cell = rules::findBagItem(session.world.inventory, kEventChip, kind - 1);
    if (cell < 0) return false;
    return session.send(proto::buildEventChipRegister(static_cast<uint8_t>(kind), static_cast<uint8_t>(cell)));
}

bool Game::ticketExchange(const std::string& code) {
    if (session.world.dialogMode != 3) return false;
    // Items can cover several cells, so counting the free ones needs each item's width and height.
    const ItemSizeFn size = [this](int32_t index, int32_t& w, int32_t& h) { itemSize(index, w, h); };
    if (freeBagCells(session.world.inventory, size) < 1) {
        noticeBox(text(896, "Deixe pelo menos um espaço vazio no seu inventário."));
        return false;
    }
    return session.send(proto::buildTicketCode(code));
}

bool Game::luckyNumberSubmit() {
    if (session.world.dialogMode != 4) return false;
    return session.send(proto::buildLuckyNumberRequest());
}

void Game::eventChipClose() {
    // Mode 0 means that no dialog is open. The mode is reset before the request goes out, so a
    // second call sends nothing.
    if (session.world.dialogMode == 0) return;
    session.world.dialogMode = 0;
    session.send(proto::buildEventChipClose());
}

// Runs one step of the castle's effects: the stage is set from the timer, then the objects and the
// ground in view add to a shared frame, which is applied at the end. Does nothing without a hero,
// whose position sets the view area.
void Game::chaosFrame() {
    // Only once the map effects built the object states for this castle map.
    if (!rules::isDedezAvovuvMap(mapNumber) || loadedMap.objectFxMap != mapNumber ||
        loadedMap.objectFx.size() != world.placed.size())
        return;
    const Actor* hero = heroActor();
    if (!hero) return;
    loadedMap.castle.stageFromTimer(mapNumber);
    gfx::mapfx::Frame frame;
    const gfx::mapfx::Random draw = [this] { return random(); };
    const gfx::V3 heroPosition = hero->position();
    const gfx::GroundFrustum area = gfx::groundFrustum(heroPosition, mapNumber, viewWidth(), 0);

    // The objects in view, block by block: their sector of 16 x 16 tiles
    // first, then their own tile.
    walkObjectsInView(area, [&](size_t i, bool visible) {
        if (!visible) return;
        const gfx::Placed& object = world.placed[i];
        // Types above 3 use their own position; the others take the anchor from mapObjectAnchor.
        // The index i is valid for objectFx as well, because the sizes were compared at the start.
        const gfx::V3 anchor = object.type > 3 ? object.position : mapObjectAnchor(object);
        loadedMap.castle.objectTick(object.type, anchor, {0, 0, object.heading}, loadedMap.objectFx[i], draw, frame);
    });

    // The ground in view: the tiles the camera sees, in blocks of 4 x 4.
    const std::array<int32_t, 4> rect =
        gfx::terrainCullRect(camera.eye(), camera.viewMatrix(), viewAspect,
                             gfx::viewDistance(mapNumber, heroPosition.x, heroPosition.y));
    constexpr int kGridTiles = 256;
    for (int by = rect[1]; by <= rect[3]; by += 4) {
        for (int bx = rect[0]; bx <= rect[2]; bx += 4) {
            // The block is tested at its centre, two tiles in, with a margin of -40, and its tiles
            // at their own centres with 0. A block that fails saves up to 16 tile tests.
            if (!gfx::insideGroundFrustum(area, bx + 2.0f, by + 2.0f, -40.0f)) continue;
            // A block may start near the edge of the grid, so the tile loops also stop at 256:
            // from 254 only 254 and 255 are visited.
            for (int ty = by; ty < by + 4 && ty < kGridTiles; ++ty) {
                for (int tx = bx; tx < bx + 4 && tx < kGridTiles; ++tx) {
                    if (gfx::insideGroundFrustum(area, tx + 0.5f, ty + 0.5f, 0.0f))
                        loadedMap.castle.groundSmoke(mapNumber, tx, ty, heroPosition.z, draw, frame);
                }
            }
        }
    }
    // Called once after both passes, since until then the effects are only collected in frame.
    applyMapFx(frame);
}

}  // namespace ovira::client
