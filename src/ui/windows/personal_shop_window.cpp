// The personal shop: the hero's own (items carried from the inventory into
// the 8 x 4 shop area, each priced, a shop name, open, apply and close) or
// another player's being browsed (its goods and prices, a click asks to
// buy). Beside it the name and price entries and the shop's own message
// box that asks before the shop opens. The game checks and sends.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>

#include "game/items/item_rules.h"
#include "game/items/personal_shop.h"
#include "ui/ui.h"
#include "ui/ui_sounds.h"

namespace ovira::client {

namespace pshopwin {

constexpr float kLeft = 260.0f;
// The corner of the item area. Drawing, dropping and the price lookup all measure from it.
constexpr float kGridX = 275.0f, kGridY = 110.0f;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kTitle = 0xFFDCDCDCu;
constexpr uint32_t kOpenBar = 0x991ACC1Au;
constexpr uint32_t kPreparingBar = 0xCC000099u;
constexpr uint32_t kOpenText = 0xBE000000u;
constexpr uint32_t kName = 0xFF0DE90Du;
constexpr uint32_t kNotice = 0xFF96DCFFu;
constexpr uint32_t kNoticeBack = 0xFF141414u;
constexpr uint32_t kButtonLabel = 0xFF19CCFFu;
constexpr uint32_t kButtonIdle = 0xFFAAAAAAu;
constexpr uint32_t kBoxText = 0xFFD7E6EBu;
// Stored in the message box as its value, so the answer handler can tell that the question was
// about opening the shop.
constexpr int kOpenShopBox = 1000;
constexpr int kNameCharacters = 28;
// Eight digits limit the typed price to 99999999.
constexpr int kPriceDigits = 8;
// The drawing loop reads exactly five numbers from whichever list is chosen, so both lists must
// keep five entries.
constexpr int kOwnNotices[] = {1109, 1111, 1112, 1113, 1115};
constexpr int kBrowseNotices[] = {1110, 1111, 1112, 1114, 1116};

}  // namespace pshopwin

// Draws the frame and name, then the grid with its presses, and last the hover price and notices.
// Browsing wins when both window bits are set. The hero's goods are read from world.inventory, in
// the slots from kShopFirstSlot on, and the other player's from world.viewedItems under the same
// slot numbers.
void Ui::personalShopWindow(gfx::DrawList& list) {
    const uint32_t mask = openWindowMask();
    const bool browse = (mask & kPersonalShopBit) != 0;
    if (!browse && (mask & kOwnShopBit) == 0) return;
    WorldState& world = game.session.world;
    const float sx = scaleX(), sy = scaleY();
    const float mx = static_cast<float>(mouseX), my = static_cast<float>(mouseY);
    // The smaller scale is used for both directions, so cells stay square when the screen is
    // stretched. With scales 2 and 1.5 a cell is 30 pixels. The grid, the drop preview and the
    // price lookup must share this value, or they would disagree about which cell is meant.
    const float cell = std::min(sx, sy) * 20.0f;
    const float lineHeight = static_cast<float>(font.lineHeightRounded(12.0f));
    // Takes x and width in interface units, while the text width is already in pixels. That is why
    // only the former are scaled.
    const auto centred = [&](float x, float width, float y, const std::string& text, uint32_t colour) {
        font.drawText(list, x * sx + (width * sx - font.textWidth(text, 12.0f)) / 2.0f, y * sy, text, colour, 12.0f);
    };

    frame640(list, pshopwin::kLeft, game.text(1102, "Loja"), pshopwin::kTitle, 0, 12.0f);
    const bool open = world.ownShopOpen != 0;
    if (!browse) {
        list.rect(280.0f * sx, 48.0f * sy, 150.0f * sx, lineHeight + 2.0f,
                  open ? pshopwin::kOpenBar : pshopwin::kPreparingBar);
        if (open) {
            centred(280.0f, 150.0f, 50.0f, game.text(1103, "Ainda aberta"), pshopwin::kOpenText);
        } else {
            centred(280.0f, 150.0f, 50.0f, game.text(560, "Em prepara\xC3\xA7\xC3\xA3o"), pshopwin::kWhite);
        }
    }
    list.quad("ptex:Interface/Item_Money.jpg", 280.0f * sx, 65.0f * sy, 150.0f * sx, 24.0f * sy, pshopwin::kWhite,
              0.0f, 0.0f, 0.8828f, 0.5625f);
    // The prompt to type a name appears only for the hero's own unnamed shop. When browsing, an
    // empty title is shown as it is.
    const std::string name =
        !world.shopTitle.empty() || browse ? world.shopTitle : game.text(1105, "Digite o nome da loja");
    centred(280.0f, 150.0f, 72.0f, name, pshopwin::kName);

    const float gx = pshopwin::kGridX * sx, gy = pshopwin::kGridY * sy;
    if (browse) {
        itemGrid(
            list, gx, gy, kShopColumns, kShopRows, cell, world.viewedItems, kShopFirstSlot, -1,
            [this](int slot) {
                // A press with an item in hand from one of these places is not a wish to buy, so
                // it is ignored.
                if (mapLife.heldInventory.slot >= 0 || mapLife.heldTrade.slot >= 0 || mapLife.heldVault.slot >= 0 ||
                    worldLife.npcVisit.heldChaos.slot >= 0) {
                    return;
                }
                // A modal box is already being shown. The buying question waits for a new press
                // once that box is gone.
                if (worldLife.modalBoxes.currentId != 0) return;
                game.shopBuyAsk(slot);
            },
            nullptr);
    } else {
        itemGrid(
            list, gx, gy, kShopColumns, kShopRows, cell, world.inventory, kShopFirstSlot, worldLife.heldShop.slot,
            [this](int slot) {
                // One item is carried at a time. Picking up is also refused while a popup is open
                // or an earlier move is still pending, so a second move cannot start on top of the
                // first.
                if (mapLife.heldInventory.slot >= 0 || mapLife.heldTrade.slot >= 0 || mapLife.heldVault.slot >= 0 ||
                    worldLife.npcVisit.heldChaos.slot >= 0 || worldLife.heldShop.slot >= 0 || worldLife.popup.isOpen ||
                    game.itemMovePending())
                    return;
                // An empty cell has nothing to pick up: no hold, no sound.
                if (!containerItem(game.session.world, kMoveOwnShop, slot)) return;
                holdItem(worldLife.heldShop, kMoveOwnShop, slot);
                game.playSound(uisound::kItemBack, nullptr, 1.0f);
            },
            [this](int slot) {
                // Changes the price of an item already in the shop. The entry opens only if the
                // game accepts the slot. An item in hand or an open popup blocks it.
                if (mapLife.heldInventory.slot >= 0 || worldLife.heldShop.slot >= 0 || worldLife.popup.isOpen) return;
                if (game.shopEditPrice(slot)) shopPriceBox();
            });

        // A carried inventory or shop item over the shop area.
        const int sourceSlot = worldLife.heldShop.slot >= 0 ? worldLife.heldShop.slot : mapLife.heldInventory.slot;
        if (sourceSlot >= 0) {
            const auto it = world.inventory.find(sourceSlot);
            // The item left its slot while it was being carried. Both holds are dropped, so no
            // empty hand remains to block later presses.
            if (it == world.inventory.end() || it->second.index < 0) {
                worldLife.heldShop.slot = mapLife.heldInventory.slot = -1;
            } else {
                const Item item = it->second;
                // Only the shop's part of the inventory, with its slot numbers unchanged, so items
                // carried elsewhere do not count as obstacles in the preview.
                std::map<int32_t, Item> area;
                for (const auto& [slot, entry] : world.inventory) {
                    if (slot >= kShopFirstSlot && slot < kShopFirstSlot + kShopColumns * kShopRows && entry.index >= 0)
                        area[slot] = entry;
                }
                // The held shop slot is -1 when the item comes from the inventory, and the item's
                // own slot when it is moved within the shop.
                const DropCheck check = heldDropPreview(list, area, kShopFirstSlot, kShopColumns, kShopRows, gx, gy,
                                                        cell, item, worldLife.heldShop.slot, true);
                int32_t w = 1, h = 1;
                game.itemSize(item.index, w, h);
                const bool fromShop = worldLife.heldShop.slot >= 0;
                // Added after the grid, so while an item is carried a press on the area drops it
                // instead of reaching the cells. The check and sizes are captured by value because
                // they are locals of this frame.
                addHitRegion(gx, gy, kShopColumns * cell, kShopRows * cell,
                             [this, check, sourceSlot, fromShop, w, h] { ownShopDrop(check, sourceSlot, fromShop, w, h); },
                             1);
            }
        }
        myShopButtons(list, pshopwin::kLeft);
    }

    // The price of the item under the pointer, for its tooltip.
    const std::map<int32_t, Item>& shown = browse ? world.viewedItems : world.inventory;
    const std::map<int32_t, int64_t>& prices = browse ? world.viewedPrices : world.ownPrices;
    for (const auto& [slot, item] : shown) {
        // The hero's map also holds the ordinary inventory, which must not be taken for goods in
        // the shop.
        if (slot < kShopFirstSlot || slot >= kShopFirstSlot + kShopColumns * kShopRows || item.index < 0) continue;
        int32_t w = 1, h = 1;
        game.itemSize(item.index, w, h);
        // The offset from the first shop slot gives the cell, counted row by row. With 8 columns,
        // offset 10 is column 2 of row 1.
        const float x = gx + static_cast<float>((slot - kShopFirstSlot) % kShopColumns) * cell;
        const float y = gy + static_cast<float>((slot - kShopFirstSlot) / kShopColumns) * cell;
        // The full size of the item is tested, so a larger one answers from each of its cells and
        // not just the upper left one.
        if (mx >= x && mx < x + static_cast<float>(w) * cell && my >= y && my < y + static_cast<float>(h) * cell) {
            frameLife.shopHoverMode = browse ? 2 : 1;
            const auto price = prices.find(slot);
            // Kept apart from the price itself, so an item without a price can be told from one
            // priced at 0.
            frameLife.shopHoverHasPrice = price != prices.end();
            frameLife.shopHoverPrice = frameLife.shopHoverHasPrice ? price->second : 0;
        }
    }

    // The notices under the grid.
    const int alpha = std::min(255, static_cast<int>(275.0 + 200.0 * std::sin(game.stepClock * 1000.0 * 0.005)));
    const uint32_t pulse = (static_cast<uint32_t>(alpha) << 24) | 0xD2u;
    const auto notice = [&](float y, const std::string& text, uint32_t colour) {
        // Without this an empty text would still leave a strip of backing two pixels wide.
        if (text.empty()) return;
        const float x = (pshopwin::kLeft + 30.0f) * sx;
        list.rect(x - 1.0f, y * sy, font.textWidth(text, 12.0f) + 2.0f, lineHeight, pshopwin::kNoticeBack);
        font.drawText(list, x, y * sy, text, colour, 12.0f);
    };
    notice(230.0f, game.text(370, "Aviso!"), pulse);
    const int* ids = browse ? pshopwin::kBrowseNotices : pshopwin::kOwnNotices;
    for (int i = 0; i < 5; ++i) notice(245.0f + 15.0f * static_cast<float>(i), game.text(ids[i], ""), pshopwin::kNotice);
    notice(330.0f, game.text(1134, "Todos os itens podem ser"), pulse);
    notice(345.0f, game.text(1135, "vendidos usando apenas zen"), pulse);
}

// Handles a press made with an item in hand over the shop area. A drop that is outside, does not
// fit or comes while a popup is open changes nothing, and the item stays in hand. From the shop it
// is a move, from the inventory a new item that still needs its price.
void Ui::ownShopDrop(const DropCheck& check, int sourceSlot, bool fromShop, int width, int height) {
    if (!check.inside || !check.fits || worldLife.popup.isOpen) return;
    const int target = shopSlotAt(check.x, check.y, width, height);
    if (target < 0) return;
    if (fromShop) {
        // Put back where it came from, so the game is not asked for a move. If the game refuses a
        // real move, the item stays in hand.
        if (target == sourceSlot) {
            dropHeldItem(worldLife.heldShop);
        } else if (game.shopMoveItem(sourceSlot, target)) {
            worldLife.heldShop.slot = -1;
        }
        return;
    }
    // The game notes the item and its target first, then the price is asked for. The answer to
    // that entry either sets the price or clears the pick.
    if (game.shopPickItem(sourceSlot, target)) {
        mapLife.heldInventory.slot = -1;
        shopPriceBox();
    }
}

void Ui::myShopButtons(gfx::DrawList& list, float x) {
    const float sx = scaleX(), sy = scaleY();
    const bool open = game.session.world.ownShopOpen != 0;
    const auto button = [&](float dx, const std::string& label, uint32_t colour) {
        list.quad("ptex:Interface/text_button.jpg", (x + dx) * sx, 396.0f * sy, 56.0f * sx, 24.0f * sy,
                  pshopwin::kWhite, 0.0f, 0.0f, 0.875f, 0.75f);
        // The label is centred in the 52 units left inside the picture after 2 units on each side.
        const float left = (x + dx + 2.0f) * sx + (52.0f * sx - font.textWidth(label, 12.0f)) / 2.0f;
        font.drawText(list, left, 403.0f * sy, label, colour, 12.0f, true);
    };
    button(30.0f, open ? game.text(1106, "Aplicar") : game.text(1107, "Abrir"), pshopwin::kButtonLabel);
    // The idle colour changes only the look. The press area is added whether the shop is open or
    // not.
    button(105.0f, game.text(1108, "Fechar"), open ? pshopwin::kButtonLabel : pshopwin::kButtonIdle);
    const auto region = [&](float rx, float ry, float w, int action) {
        addHitRegion(rx * sx, ry * sy, w * sx, 24.0f * sy, [this, action] { myShopButton(action); }, 1);
    };
    // These places are absolute and fit a window whose left edge is 260. The third area matches
    // the name bar, so a press on the shop's name edits it.
    region(291.0f, 396.0f, 55.0f, 1);
    region(365.0f, 396.0f, 56.0f, 2);
    region(280.0f, 65.0f, 150.0f, 3);
}

void Ui::myShopButton(int action) {
    // A press is ignored while an entry or the shop's message box is waiting for its answer, so it
    // cannot start a second question.
    if (worldLife.popup.isOpen || worldLife.shopMessage.open) return;
    switch (action) {
        case 1: {
            // The game decides what the press leads to: 2 asks for confirmation first and 3 closes
            // the inventory window. Other results need nothing more here.
            const int32_t result = game.shopStart();
            if (result == 2) {
                openShopMsgBox(worldLife.shopMessage, pshopwin::kOpenShopBox, game.text(1131, "Deseja abrir a loja?"),
                               2);
            } else if (result == 3) {
                closeWindow(kInventoryBit);
            }
            return;
        }
        case 2: game.shopClose(); return;
        default: shopNameBox(); return;
    }
}

void Ui::shopNameBox() {
    if (worldLife.popup.isOpen) return;
    const bool opened = worldLife.popup.open(
        {game.text(1128, "Digite o nome da loja")}, kPopupTextEntry | kPopupOkCancel,
        [this](int answer) {
            // The answer comes later, when the shop window may already be gone, so it is checked
            // again. Cancelling leaves the name as it was.
            if (answer == kAnswerOk && worldLife.windows.ownShop) game.shopOpen(worldLife.popup.input);
            return true;
        },
        game.stepClock * 1000.0, -1);
    if (!opened) return;
    // Set only after a successful open, so the limits of a popup that is already up are not
    // overwritten.
    worldLife.popup.maxCharacters = pshopwin::kNameCharacters;
    worldLife.popup.window = kOwnShopBit;
}

void Ui::shopPriceBox() {
    // The price cannot be asked for now, so the noted item is given up instead of waiting for a
    // price that never comes.
    if (worldLife.popup.isOpen || !worldLife.windows.ownShop) {
        game.shopPickClear();
        return;
    }
    const bool opened = worldLife.popup.open(
        {game.text(1129, "Digite o pre\xC3\xA7o de venda")}, kPopupTextEntry | kPopupOkCancel,
        [this](int answer) {
            // Only while the window it was asked from stands.
            if (answer == kAnswerOk && worldLife.windows.ownShop) {
                game.shopSetPrice(worldLife.popup.input);
            } else {
                // Reached by cancelling, and also by OK when the shop window has closed meanwhile.
                // In both cases the noted item is let go.
                game.shopPickClear();
            }
            return true;
        },
        game.stepClock * 1000.0, -1);
    if (!opened) return;
    worldLife.popup.digitEntry(pshopwin::kPriceDigits);
    worldLife.popup.window = kOwnShopBit;
}

// The box grows with its lines between two edges of 5 units. With a step of 18 and two lines,
// height is 36: the body runs from 125 to 201, where the lower edge begins, and the buttons are at
// 176.
void Ui::shopMsgBox(gfx::DrawList& list) {
    if (!worldLife.shopMessage.open) return;
    const float sx = scaleX(), sy = scaleY();
    // The font's height is in pixels, so it is divided back into interface units. The same whole
    // number goes to shopMsgBoxButton, which keeps the drawn lines and the button test in step.
    const int lineHeight = static_cast<int>(static_cast<float>(font.lineHeightRounded(12.0f)) / sy);
    const int step = lineHeight + 2;
    const float height = static_cast<float>(step * static_cast<int>(worldLife.shopMessage.lines.size()));
    list.quad("tex:Interface/Message_box2.jpg", 213.0f * sx, 120.0f * sy, 213.0f * sx, 5.0f * sy, pshopwin::kWhite,
              0.0f, 0.0f, 1.0f, 1.0f);
    list.quad("tex:Interface/Message_box1.jpg", 213.0f * sx, 125.0f * sy, 213.0f * sx, (height + 40.0f) * sy,
              pshopwin::kWhite, 0.0f, 0.0f, 1.0f, 1.0f);
    list.quad("tex:Interface/Message_box2.jpg", 213.0f * sx, (height + 165.0f) * sy, 213.0f * sx, 5.0f * sy,
              pshopwin::kWhite, 0.0f, 0.0f, 1.0f, 1.0f);
    for (size_t i = 0; i < worldLife.shopMessage.lines.size(); ++i) {
        const std::string& line = worldLife.shopMessage.lines[i];
        font.drawText(list, 320.0f * sx - font.textWidth(line, 12.0f) / 2.0f,
                      (135.0f + static_cast<float>(i) * static_cast<float>(step)) * sy, line, pshopwin::kBoxText,
                      12.0f);
    }
    const int hovered =
        shopMsgBoxButton(worldLife.shopMessage, lineHeight, static_cast<int>(static_cast<float>(mouseX) / sx),
                         static_cast<int>(static_cast<float>(mouseY) / sy));
    // The hovered button takes the picture whose name ends in 2, for example ok2.jpg in place of
    // ok.jpg.
    const auto button = [&](float bx, int number, const char* name) {
        list.quad(std::string("ptex:Interface/") + name + (hovered == number ? "2.jpg" : ".jpg"), bx * sx,
                  (height + 140.0f) * sy, 52.0f * sx, 16.0f * sy, pshopwin::kWhite, 0.0f, 0.0f, 0.547f, 0.656f);
    };
    if (worldLife.shopMessage.kind == 1) {
        button(295.0f, 1, "ok");
    } else {
        button(255.0f, 1, "ok");
        button(330.0f, 2, "cancel");
    }
    // The box takes every left press no later region takes. A region over
    // the whole screen is never slid, so its press arrives in screen
    // pixels: the slide of the box's scope comes off here.
    const int slide = frameLife.slideOffset;
    addHitRegion(0.0f, 0.0f, static_cast<float>(screenWidth), static_cast<float>(screenHeight),
                 [this, lineHeight, slide] {
                     // Only x has the slide taken off. The result is divided by the scale
                     // afterwards, as the slide is in screen pixels.
                     const float bx = static_cast<float>(clickX - slide) / scaleX();
                     const float by = static_cast<float>(clickY) / scaleY();
                     // Worked out anew from the place of the press, not from the hovered button of
                     // the drawn frame, since the pointer may have moved in between.
                     const int chosen = shopMsgBoxButton(worldLife.shopMessage, lineHeight, static_cast<int>(bx),
                                                         static_cast<int>(by));
                     // A press beside the buttons is swallowed and the box stays open.
                     if (chosen == 0) return;
                     // Saved before the next line resets the box, which would wipe it. The box is
                     // thus already closed when the game is asked to open the shop.
                     const int value = worldLife.shopMessage.value;
                     worldLife.shopMessage = ShopMsgBox{};
                     // The answer opens the shop only while its window still sets it up.
                     if (value == pshopwin::kOpenShopBox && chosen == 1 && worldLife.windows.ownShop) {
                         game.shopRequestOpen();
                     }
                 },
                 1);
}

}  // namespace ovira::client
