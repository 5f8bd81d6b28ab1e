// A running trade with another player: the partner's name, guild and rough
// level, the partner's offer and zen (shown only), the hero's own offer and
// zen, both acceptances and the warnings, with the buttons to offer zen,
// accept and cancel. Items reach the own offer by dropping them from the
// inventory and go back by carrying them to the bag; the game sends.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>

#include "game/items/item_info.h"
#include "game/items/item_rules.h"
#include "game/social/guild.h"
#include "ui/ui.h"
#include "ui/ui_sounds.h"
#include "ui/windows/item_window_rules.h"

namespace ovira::client {

namespace tradewin {

// Draws both sides of a trade and moves items and zen between the hero and his own offer.
// tradeWindow paints from the trade state and registers the actions; presses then run tradeDropOn,
// tradeZenEntry or the game's accept and cancel requests. An item being carried is just a slot
// number in one of two holds, inventory or offer, shared by the grid, the drop and the buttons. A
// press may come after the state has changed, so the pick-up and drop actions look the item up
// again before acting.
constexpr float kLeft = 260.0f;
constexpr float kGridX = 275.0f;
constexpr float kPartnerGridY = 70.0f, kOwnGridY = 270.0f;
// A slot number is column plus eight times row, so slot 19 is column 3 in row 2. The drawing below
// and dropOnBox both rely on this order.
constexpr int kCols = 8, kRows = 4;
constexpr float kButton = 24.0f, kButtonY = 390.0f;
constexpr float kZenButtonX = 286.0f, kOkButtonX = 357.0f, kCloseButtonX = 397.0f;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kName = 0xFFFFE6D2u;
constexpr uint32_t kAdvice = 0xFF96DCFFu;
constexpr uint32_t kArrow = 0xFF94DBFFu;
constexpr uint32_t kChanged = 0x5A1A33FFu;
constexpr uint32_t kChangedArrow = 0xFFFFFF00u;
constexpr uint32_t kWarnBack = 0xFF0000D2u;
constexpr uint32_t kRefusedOk = 0xFF0000FFu;

}  // namespace tradewin

// Serves both offers, at 160 for the partner and 360 for the hero, and takes no input itself. The
// colour of the number follows the amount.
void Ui::tradeZenRow(gfx::DrawList& list, float y, int64_t amount) {
    const float sx = scaleX(), sy = scaleY();
    list.quad("ptex:Interface/Item_Money.jpg", (tradewin::kLeft + 50.0f) * sx, y * sy, 113.0f * sx, 18.0f * sy,
              tradewin::kWhite, 0.0f, 0.0f, 0.883f, 0.5625f);
    font.drawText(list, (tradewin::kLeft + 20.0f) * sx, (y + 2.0f) * sy, game.text(224, "Zen"), tradewin::kAdvice,
                  12.0f);
    font.drawText(list, (tradewin::kLeft + 60.0f) * sx, (y + 2.0f) * sy, formatThousands(amount),
                  rules::zenColor(amount), 12.0f, true);
}

void Ui::tradeWindow(gfx::DrawList& list) {
    WorldState& world = game.session.world;
    if (world.windowKind != kWindowTrade) return;
    const TradeState& trade = world.trade;
    const float sx = scaleX(), sy = scaleY();
    // Left in pixels here, so the button test further down scales its bounds instead of dividing
    // the mouse position.
    const float mx = static_cast<float>(mouseX), my = static_cast<float>(mouseY);
    // The clock in thousandths, the unit for the sine factors below: 0.01 gives a cycle of about
    // 628.
    const double t = game.stepClock * 1000.0;
    // The smaller scale keeps cells square on a stretched screen: with scales 2 and 1.5 a cell is
    // 30 pixels each way. Drawing, preview and hit region must share this value, or a drop would
    // land in another cell than the one shown.
    const float cell = std::min(sx, sy) * 20.0f;

    frame640(list, tradewin::kLeft, game.text(226, "Troca"), tradewin::kWhite, 0, 12.0f);

    // ---- the partner
    if (trade.partnerGuild != -1) {
        // The trade holds just the guild's number; name and mark come from the world's list. If no
        // entry matches, neither is drawn.
        for (const GuildEntry& guild : world.guilds) {
            if (guild.number != trade.partnerGuild) continue;
            // The mark is 8 by 8 pixels stored row by row, each drawn as a square of 4 units.
            // Pixel 10 is column 2 in row 1, at 236 by 44.
            for (int i = 0; i < 64; ++i) {
                const uint32_t colour = guildMarkPixel(guild.mark[static_cast<size_t>(i)]);
                // The top byte is the opacity, so a fully transparent pixel leaves the frame
                // visible.
                if ((colour >> 24) == 0) continue;
                list.rect((228.0f + static_cast<float>(i % 8) * 4.0f) * sx,
                          (40.0f + static_cast<float>(i / 8) * 4.0f) * sy, 4.0f * sx, 4.0f * sy, colour);
            }
            font.drawText(list, 260.0f * sx, 30.0f * sy, guild.name, tradewin::kWhite, 12.0f);
        }
    }
    font.drawText(list, 280.0f * sx, 45.0f * sy, trade.partnerName, tradewin::kName, 14.0f, true);
    // The arrow sways one unit up and down around 28.
    list.quad("tex:Interface/CursorSitDown.tga", 400.0f * sx,
              (28.0f + static_cast<float>(std::sin(t * 0.01))) * sy, 15.0f * sx, 24.0f * sy, tradewin::kArrow, 0.0f,
              0.4f, 1.0f, 1.0f);
    const LevelBracket bucket = levelBucket(trade.partnerLevel);
    const std::string levelLabel = game.text(368, "N\xC3\xADvel");
    const std::string levelValue = tableText(369, "Cerca de %d", {bucket.level});
    // The wider of the two lines sets the common left edge. Pixels are turned back into layout
    // units, because the limits in the next step are layout units.
    const float widest = std::max(font.textWidth(levelLabel, 12.0f), font.textWidth(levelValue, 12.0f)) / sx;
    // Starts at 400 while the text fits before 438, and moves left for wider text: a width of 30
    // stays at 400, one of 50 starts at 388.
    const float levelX = std::min(438.0f - widest, 400.0f);
    font.drawText(list, levelX * sx, 45.0f * sy, levelLabel, bucket.colour, 12.0f);
    font.drawText(list, levelX * sx, 55.0f * sy, levelValue, bucket.colour, 12.0f);

    const float gx = tradewin::kGridX * sx;
    // The partner's grid gets no held slot and no handlers, whereas the hero's grid below passes
    // both a held slot and a pick-up action.
    itemGrid(list, gx, tradewin::kPartnerGridY * sy, tradewin::kCols, tradewin::kRows, cell, trade.partnerItems, 0,
             -1, nullptr, nullptr);
    // Items whose level or options changed during this trade are flagged.
    const std::string warning = game.text(370, "Aviso!");
    for (const auto& [slot, item] : trade.partnerItems) {
        // Flags need both a real item and its slot in the set of changed slots; a slot in the set
        // that is now empty does not occur in this loop.
        if (item.index < 0 || game.worldLife.tradeMode.changedSlots.count(slot) == 0) continue;
        int32_t w = 1, h = 1;
        game.itemSize(item.index, w, h);
        const int col = slot % tradewin::kCols, row = slot / tradewin::kCols;
        // The tint covers the item's full size but stops at the grid's edge, so an item reported
        // larger than its place cannot paint outside.
        for (int r = row; r < row + h && r < tradewin::kRows; ++r) {
            for (int c = col; c < col + w && c < tradewin::kCols; ++c) {
                // One pixel less than the cell leaves the grid lines visible between tinted cells.
                list.rect(gx + static_cast<float>(c) * cell, tradewin::kPartnerGridY * sy + static_cast<float>(r) * cell,
                          cell - 1.0f, cell - 1.0f, tradewin::kChanged);
            }
        }
        const float ax = 275.0f + static_cast<float>(col) * 20.0f;
        const float ay = 75.0f + static_cast<float>(row) * 20.0f + static_cast<float>(std::sin(t * 0.015));
        list.quad("tex:Interface/CursorSitDown.tga", ax * sx, ay * sy, 24.0f * sx, 24.0f * sy,
                  tradewin::kChangedArrow, 0.0f, 0.4f, 1.0f, 1.0f);
        const float width = font.textWidth(warning, 12.0f);
        // The word's width is in pixels and stays unscaled; the 4 extra pixels leave 2 on each
        // side of the text.
        list.rect((ax + 24.0f) * sx, (ay + 4.0f) * sy, width + 4.0f, 14.0f * sy, tradewin::kWarnBack);
        font.drawText(list, (ax + 24.0f) * sx + 2.0f, (ay + 4.0f) * sy, warning, tradewin::kWhite, 12.0f);
    }
    tradeZenRow(list, 160.0f, trade.partnerMoney);
    list.quad(trade.partnerReady ? "ptex:Interface/accept_box02.jpg" : "ptex:Interface/accept_box01.jpg",
              400.0f * sx, 185.0f * sy, 24.0f * sx, 24.0f * sy, tradewin::kWhite, 0.0f, 0.0f, 0.75f, 0.75f);
    // The sum runs from 75 to 475 and is capped at 255, so the word stays solid for more than half
    // of the cycle and then dips to 75. It cannot go negative, which the shift into the top byte
    // relies on.
    const int alpha = static_cast<int>(std::min(std::sin(t * 0.005) * 200.0 + 275.0, 255.0));
    font.drawText(list, 280.0f * sx, 185.0f * sy, warning, (static_cast<uint32_t>(alpha) << 24) | 0xD2u, 12.0f,
                  true);
    // The advice's first line follows the warning word; a word longer than
    // the room the layout leaves it pushes the line right instead of under it.
    const float adviceX = std::max(305.0f, 280.0f + (font.textWidth(warning, 12.0f) + 4.0f) / sx);
    // With sx at 1, a warning 40 pixels wide puts this line at 324; one of 21 pixels or less
    // leaves it at 305.
    font.drawText(list, adviceX * sx, 185.0f * sy, game.text(365, "Confira sempre"), tradewin::kAdvice, 12.0f);
    font.drawText(list, 280.0f * sx, 200.0f * sy, game.text(366, "o n\xC3\xADvel do item e do jogador"),
                  tradewin::kAdvice, 12.0f);
    // The literal is split because a hex escape takes in as many hex digits as follow; the letter
    // a would otherwise become part of it.
    font.drawText(list, 280.0f * sx, 215.0f * sy, game.text(367, "antes de come\xC3\xA7" "ar a negociar"),
                  tradewin::kAdvice, 12.0f);
    list.quad("tex:Interface/Trading_line.jpg", 260.0f * sx, 225.0f * sy, 190.0f * sx, 10.0f * sy, tradewin::kWhite,
              0.0f, 0.0f, 1.0f, 1.0f);

    // ---- the hero
    font.drawText(list, 280.0f * sx, 250.0f * sy, world.heroName, tradewin::kName, 12.0f);
    const float oy = tradewin::kOwnGridY * sy;
    itemGrid(list, gx, oy, tradewin::kCols, tradewin::kRows, cell, trade.ownItems, 0, mapLife.heldTrade.slot,
             [this](int slot) {
                 // One item is carried at a time: a pick-up is refused while either hold is in use
                 // or an earlier move is still pending.
                 if (mapLife.heldInventory.slot >= 0 || mapLife.heldTrade.slot >= 0 || game.itemMovePending()) return;
                 // The offer may have changed between the draw and the press, so the slot is
                 // checked again before it is held.
                 if (game.session.world.trade.ownItems.count(slot) == 0) return;
                 holdItem(mapLife.heldTrade, kMoveTradeOffer, slot);
                 game.tradePickUp();
             },
             nullptr);
    const Item* carried = nullptr;
    int source = -1, sourceSlot = -1;
    // The inventory hold is looked at first, and the offer just when that gives no item. Source
    // and slot are set together with the pointer, since the drop needs to know which container the
    // slot number belongs to.
    if (mapLife.heldInventory.slot >= 0) {
        carried = containerItem(world, kMoveInventory, mapLife.heldInventory.slot);
        source = kMoveInventory;
        sourceSlot = mapLife.heldInventory.slot;
    }
    if (!carried && mapLife.heldTrade.slot >= 0) {
        carried = containerItem(world, kMoveTradeOffer, mapLife.heldTrade.slot);
        source = kMoveTradeOffer;
        sourceSlot = mapLife.heldTrade.slot;
    }
    if (carried) {
        const Item item = *carried;
        // An item from the offer passes its own slot, so that the check can tell its present place
        // from cells taken by others; an inventory item passes -1. For a bound item the last
        // argument is false.
        const DropCheck check =
            heldDropPreview(list, trade.ownItems, 0, tradewin::kCols, tradewin::kRows, gx, oy, cell, item,
                            source == kMoveTradeOffer ? sourceSlot : -1, !rules::isBoundItem(item.index, item.level));
        // The region over the own grid exists just while an item is carried, and is registered
        // after the grid. It keeps the check made for this draw's pointer position, by value.
        addHitRegion(gx, oy, tradewin::kCols * cell, tradewin::kRows * cell,
                     [this, source, sourceSlot, check] { tradeDropOn(source, sourceSlot, check); }, 1);
    }
    tradeZenRow(list, 360.0f, trade.ownMoney);

    // ---- the buttons
    const auto over = [&](float x) {
        return mx >= x * sx && mx < (x + tradewin::kButton) * sx && my >= tradewin::kButtonY * sy &&
               my < (tradewin::kButtonY + tradewin::kButton) * sy;
    };
    const auto button = [&](float x, const char* picture, uint32_t colour) {
        list.quad(picture, x * sx, tradewin::kButtonY * sy, tradewin::kButton * sx, tradewin::kButton * sy, colour, 0.0f,
                  0.0f, 0.75f, 0.75f);
    };
    // The pressed picture needs both the pointer over the button and the left button held; it does
    // not trigger anything.
    button(tradewin::kZenButtonX,
           over(tradewin::kZenButtonX) && leftButtonHeld ? "ptex:Interface/Money_02.jpg" : "ptex:Interface/Money_01.jpg",
           tradewin::kWhite);
    // The picture shows the hero's own acceptance, while the tint shows the trade lock. The two
    // are independent, and the region below is registered even while the button is tinted.
    button(tradewin::kOkButtonX, trade.ownReady ? "ptex:Interface/accept_box02.jpg" : "ptex:Interface/accept_box01.jpg",
           game.worldLife.tradeMode.tradeLock >= 1 ? tradewin::kRefusedOk : tradewin::kWhite);
    // No action is passed here; the cancel action is registered with the other two regions below.
    closeSquare(list, tradewin::kCloseButtonX, tradewin::kButtonY, game.text(229, "Cancelar"));
    if (over(tradewin::kZenButtonX)) {
        textTip(list, tradewin::kZenButtonX, 377.0f, game.text(227, "Troca de Zen"));
    } else if (over(tradewin::kOkButtonX)) {
        textTip(list, tradewin::kOkButtonX, 377.0f, game.text(228, "OK"));
    }
    const auto region = [&](float x, std::function<void()> action) {
        addHitRegion(x * sx, tradewin::kButtonY * sy, tradewin::kButton * sx, tradewin::kButton * sy,
                     std::move(action), 1);
    };
    region(tradewin::kZenButtonX, [this] { tradeZenEntry(); });
    // The flag is true when nothing is carried from the inventory or the offer. It is worked out
    // at the press, so an item picked up after this draw still counts. Cancel passes the same
    // flag.
    region(tradewin::kOkButtonX,
           [this] { game.tradeOk(mapLife.heldInventory.slot < 0 && mapLife.heldTrade.slot < 0); });
    region(tradewin::kCloseButtonX,
           [this] { game.tradeCancel(mapLife.heldInventory.slot < 0 && mapLife.heldTrade.slot < 0); });
}

// Binds the general drop to the own offer: its container kind, its eight columns, its hold and the
// game's trade request. The rules for a drop itself are in dropOnBox.
void Ui::tradeDropOn(int sourceKind, int sourceSlot, const DropCheck& check) {
    dropOnBox(sourceKind, sourceSlot, check, kMoveTradeOffer, tradewin::kCols, mapLife.heldTrade,
              [this](int kind, int slot, const Item& item, int x, int y) { return game.tradeDrop(kind, slot, item, x, y); });
}

// Finishes a drop onto a box grid in three steps: find the item again, treat its old place as
// putting it back, or ask the drop function to move it. Items come from the inventory or from the
// box itself; another source kind counts as not found. The hold is released when the item is gone
// or the move was accepted, so a refused drop leaves the item in hand.
void Ui::dropOnBox(int sourceKind, int sourceSlot, const DropCheck& check, int boxKind, int columns, HeldSlot& heldBox,
                   const std::function<bool(int, int, const Item&, int, int)>& drop) {
    const Item* found = sourceKind == kMoveInventory || sourceKind == boxKind
                            ? containerItem(game.session.world, sourceKind, sourceSlot)
                            : nullptr;
    if (!found) {
        // Both holds are cleared, because whichever one led here points at a slot without an item.
        heldBox.slot = mapLife.heldInventory.slot = -1;
        return;
    }
    // Put back where it came from: nothing moves.
    if (sourceKind == boxKind && check.fits && check.x + check.y * columns == sourceSlot) {
        // Column 3 in row 2 of an eight-column box is 3 + 16 = 19, so dropping there an item held
        // from slot 19 ends the hold without asking for a move.
        dropHeldItem(heldBox);
        return;
    }
    // Copied because the pointer leads into the world's container, which the drop function may
    // change while it still uses the item.
    const Item item = *found;
    if (drop(sourceKind, sourceSlot, item, check.x, check.y)) {
        (sourceKind == boxKind ? heldBox : mapLife.heldInventory).slot = -1;
    }
}

// The click sounds even when another popup is open, but then nothing else happens. Otherwise a
// number entry opens, and its answer sends the amount.
void Ui::tradeZenEntry() {
    game.playSound(uisound::kClick, nullptr, 1.0f);
    if (worldLife.popup.isOpen) return;
    const bool opened = worldLife.popup.open({game.text(422, "Digite a quantidade de Zen a transferir")},
                                   kPopupTextEntry | kPopupOkCancel,
                                   [this](int answer) {
                                       // Cleared for any answer, before the answer is looked at,
                                       // so cancelling does not leave the flag set.
                                       worldLife.npcVisit.zenPopupOpen = false;
                                       if (answer != kAnswerOk) return true;
                                       const int64_t amount = zenEntryAmount(worldLife.popup.input);
                                       // A negative result means no amount and sends nothing. Zero
                                       // is sent, which lets the hero take his zen back out of the
                                       // offer.
                                       if (amount >= 0) game.tradeMoney(amount);
                                       return true;
                                   },
                                   game.stepClock * 1000.0, -1);
    // Takes the result of opening, so the flag stays false if the popup did not open. Digit entry
    // is set up after opening, and just for a popup that is really this one.
    worldLife.npcVisit.zenPopupOpen = opened;
    if (opened) worldLife.popup.digitEntry(kZenEntryDigits);
}

}  // namespace ovira::client
