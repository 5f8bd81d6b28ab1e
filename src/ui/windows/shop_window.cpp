// The list the server fills for an NPC shop or for the vault: an 8 x 15
// grid of goods or stored items with, below it, the shop's footer (tax,
// buy, sell, repair and repair-all with its cost) or the vault's (fee,
// deposit, withdraw, lock). A click on a shop item buys it, an inventory
// item dropped on the shop sells it, vault items are carried and dropped
// like bag items; every request goes through the game.
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>

#include "game/items/item_info.h"
#include "game/items/item_rules.h"
#include "ui/ui.h"
#include "ui/ui_sounds.h"
#include "ui/widgets/text_layout.h"
#include "ui/windows/item_window_rules.h"

namespace ovira::client {

namespace shopwin {

// Draws the grid and footer for the window kind the world state names, and arms the presses on
// them. shopWindow rebuilds the grid's items from world.npcList each frame, then branches: the
// shop gets a selling area and shopFooter, the vault a preview of the carried item and a drop
// region leading to vaultDrop. Presses run after the drawing, so cell clicks, sales and vault
// drops check the list or the held slot again. The held slots in mapLife are the shared state: -1
// means nothing is carried.
constexpr float kLeft = 260.0f;
constexpr float kGridX = 275.0f, kGridY = 50.0f;
constexpr int kCols = 8, kRows = 15;
constexpr float kButton = 24.0f;
constexpr float kFooterY = 365.0f;
constexpr float kCloseX = 280.0f, kCloseY = 395.0f;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kGood = 0x5AFFB399u;
constexpr uint32_t kBad = 0x5A1A33FFu;
constexpr uint32_t kLabel = 0xFF96DCFFu;
constexpr uint32_t kTax = 0xFFDCDCDCu;
constexpr uint32_t kRepairAllIdle = 0xFFFFB380u;
constexpr uint32_t kLockedTitle = 0xFF00FFFFu;

}  // namespace shopwin

// Finds the cells the item would take under the pointer and tints them while the pointer is inside
// the grid. The flag good affects only the tint: the returned check still reports a fit for an
// item the caller considers unsuitable. ignoredSlot is the slot whose item must not block the
// drop, -1 for none.
DropCheck Ui::heldDropPreview(gfx::DrawList& list, const std::map<int32_t, Item>& bag, int firstSlot, int cols,
                              int rows, float x, float y, float cell, const Item& item, int ignoredSlot, bool good) {
    const GridDrop drop = gridDropUnderPointer(bag, firstSlot, cols, rows, item, ignoredSlot, x, y, cell, false);
    if (drop.check.inside) {
        paintDropCells(list, drop, x, y, cell, cols, rows, drop.check.fits && good ? shopwin::kGood : shopwin::kBad);
    }
    return drop.check;
}

void Ui::shopWindow(gfx::DrawList& list) {
    WorldState& world = game.session.world;
    const int kind = world.windowKind;
    if (kind != kWindowShop && kind != kWindowVault) return;
    const bool shop = kind == kWindowShop;
    const float sx = scaleX(), sy = scaleY();

    if (shop) {
        frame640(list, shopwin::kLeft, game.text(230, "Shop"), shopwin::kWhite, 0, 8.0f);
    } else {
        const std::string title = game.text(234, "Ba\xC3\xBA") + " (" +
                                  (world.vaultLocked ? game.text(241, "Fechar") : game.text(240, "Abrir")) + ")";
        frame640(list, shopwin::kLeft, title, world.vaultLocked ? shopwin::kLockedTitle : shopwin::kWhite, 0, 12.0f);
    }

    // The list as the grid shows it: a later entry of a slot wins, entries
    // without an item are left out.
    std::map<int32_t, Item> goods;
    for (const ContainerEntry& entry : world.npcList) {
        if (entry.item.index >= 0) goods[entry.slot] = entry.item;
    }

    // The smaller scale keeps cells square. With sx = 2 and sy = 1.5 a cell is 30 pixels, so the
    // eight columns take 240 pixels and not the 320 that sx alone would give.
    const float cell = std::min(sx, sy) * 20.0f;
    const float gx = shopwin::kGridX * sx, gy = shopwin::kGridY * sy;
    // Clearing the hovered item first shows whether this grid sets one. If it does, the item is
    // marked as shop or vault goods below; if not, the earlier value is put back, so a hover found
    // before this window is not lost.
    const std::optional<HoveredItem> before = frameLife.hoveredItem;
    frameLife.hoveredItem.reset();
    const auto cellClick = [this, shop](int slot) {
        // The list as it stands at the press: a cell that shows nothing
        // holds nothing to buy or to take.
        bool shows = false;
        for (const ContainerEntry& entry : game.session.world.npcList)
            shows = shows || (entry.slot == slot && entry.item.index >= 0);
        if (!shows) return;
        if (shop) {
            // A press buys only with an empty hand and repair mode off. With an inventory item in
            // hand the press belongs to the sale.
            if (mapLife.heldInventory.slot < 0 && game.worldLife.repairMode == 0) game.buyItem(slot);
            return;
        }
        // Only one item is carried at a time, and none is picked up while an earlier move is still
        // pending.
        if (mapLife.heldInventory.slot >= 0 || mapLife.heldVault.slot >= 0 || mapLife.heldTrade.slot >= 0 ||
            game.itemMovePending())
            return;
        holdItem(mapLife.heldVault, kMoveVault, slot);
        game.playSound(uisound::kItemBack, nullptr, 1.0f);
    };
    std::function<void(int)> rightClick;
    // For the shop the function stays empty, so itemGrid gets no right-click action there.
    if (!shop) {
        rightClick = [this](int slot) {
            if (mapLife.heldInventory.slot < 0 && mapLife.heldVault.slot < 0) game.retrieveFromVault(slot);
        };
    }
    itemGrid(list, gx, gy, shopwin::kCols, shopwin::kRows, cell, goods, 0, shop ? -1 : mapLife.heldVault.slot,
             cellClick, rightClick);
    if (frameLife.hoveredItem) {
        frameLife.hoveredItem->fromShop = shop;
    } else {
        frameLife.hoveredItem = before;
    }

    if (shop) {
        if (mapLife.heldInventory.slot >= 0) {
            // The selling area exists only while an inventory item is held. It spans 180 by 320
            // units, a little more than the grid's 160 by 300, so a drop just past the right or
            // bottom edge still sells.
            addHitRegion(gx, gy, 180.0f * sx, 320.0f * sy,
                         [this] {
                             // The held slot is read at the press, since it may have changed after
                             // the drawing. A sale that returns 0 leaves the item in hand.
                             if (mapLife.heldInventory.slot >= 0 && game.sellItem(mapLife.heldInventory.slot) != 0) {
                                 mapLife.heldInventory.slot = -1;
                             }
                         },
                         1);
        }
        shopFooter(list, shopwin::kLeft);
        closeSquare(list, shopwin::kCloseX, shopwin::kCloseY, {},
                    {.padded = false, .press = ClosePress::WhileOver, .tip = false},
                    [this] { closeWindow(kOpenNpcShop); });
        return;
    }

    // The vault: a carried inventory or vault item over the grid.
    const Item* carried = nullptr;
    int source = -1, sourceSlot = -1;
    // A held inventory item takes precedence over a held vault item. If the slot no longer yields
    // an item, carried stays null and neither the preview nor the drop region is made.
    if (mapLife.heldInventory.slot >= 0) {
        carried = containerItem(world, kMoveInventory, mapLife.heldInventory.slot);
        source = kMoveInventory;
        sourceSlot = mapLife.heldInventory.slot;
    } else if (mapLife.heldVault.slot >= 0) {
        const auto it = goods.find(mapLife.heldVault.slot);
        carried = it == goods.end() ? nullptr : &it->second;
        source = kMoveVault;
        sourceSlot = mapLife.heldVault.slot;
    }
    if (carried) {
        const Item item = *carried;
        // A bound item from the inventory gets the bad tint even where it fits; one already in the
        // vault may be moved around there.
        const bool good = source == kMoveVault || !rules::isBoundItem(item.index, item.level);
        // A vault item ignores its own slot, otherwise it would collide with itself when shifted
        // by a cell. An inventory item passes -1, because its slot number belongs to another
        // container.
        const DropCheck check = heldDropPreview(list, goods, 0, shopwin::kCols, shopwin::kRows, gx, gy, cell, item,
                                                source == kMoveVault ? sourceSlot : -1, good);
        // The check is captured by value, so the press drops on the cells previewed in this frame.
        addHitRegion(gx, gy, shopwin::kCols * cell, shopwin::kRows * cell,
                     [this, source, sourceSlot, check] { vaultDrop(source, sourceSlot, check); }, 1);
    }
    vaultFooter(list, shopwin::kLeft);
}

// Finishes a drop on the vault grid. The item is looked up again by container and slot because the
// list may have changed since the region was made; if it is gone, both hands are emptied and
// nothing is requested. For repeated slots the last entry wins, as in the drawn grid.
void Ui::vaultDrop(int sourceKind, int sourceSlot, const DropCheck& check) {
    const WorldState& world = game.session.world;
    const auto forget = [this] { mapLife.heldVault.slot = mapLife.heldInventory.slot = -1; };
    const Item* found = nullptr;
    if (sourceKind == kMoveVault) {
        for (const ContainerEntry& entry : world.npcList) {
            if (entry.slot == sourceSlot && entry.item.index >= 0) found = &entry.item;
        }
    } else if (sourceKind == kMoveInventory) {
        found = containerItem(world, kMoveInventory, sourceSlot);
    }
    if (!found) {
        forget();
        return;
    }
    // Dropping a vault item back on its own cell only releases it, without a request. Slots count
    // row by row: x = 3, y = 2 is 3 + 2 * 8 = slot 19.
    if (sourceKind == kMoveVault && check.fits && check.x + check.y * shopwin::kCols == sourceSlot) {
        dropHeldItem(mapLife.heldVault);
        return;
    }
    const Item item = *found;
    // Only the hand the item came from is emptied, and only if the game accepts the drop;
    // otherwise the item stays held.
    if (game.vaultDrop(sourceKind, sourceSlot, item, check.x, check.y)) {
        (sourceKind == kMoveVault ? mapLife.heldVault.slot : mapLife.heldInventory.slot) = -1;
    }
}

// Whether the pointer lies on the footer's 24-unit cell at (windowX + x, y).
bool Ui::footerCellHover(float windowX, float x, float y) const {
    const float sx = scaleX(), sy = scaleY();
    const float mx = static_cast<float>(mouseX), my = static_cast<float>(mouseY);
    // The left and top edges count and the right and bottom ones do not, so touching cells would
    // never both be hovered.
    return mx >= (windowX + x) * sx && mx < (windowX + x + shopwin::kButton) * sx && my >= y * sy &&
           my < (y + shopwin::kButton) * sy;
}

// Draws the tax line and the buttons, then adds the repair parts and press regions if the shop
// offers repairs. The lambda button only paints and requests the hint; region makes a spot
// clickable, and the sell picture gets none here.
void Ui::shopFooter(gfx::DrawList& list, float x) {
    const float sx = scaleX(), sy = scaleY();
    font.drawText(list, (x + 35.0f) * sx, 20.0f * sy,
                  tableText(1623, "Imposto: %d%% (alterar)", {game.worldLife.shopTaxPercent}), shopwin::kTax, 12.0f);
    const auto button = [&](float bx, const std::string& name, uint32_t colour, int tip, const char* fallback) {
        list.quad("ptex:Interface/" + name + ".jpg", (x + bx) * sx, shopwin::kFooterY * sy, shopwin::kButton * sx,
                  shopwin::kButton * sy, colour, 0.0f, 0.0f, 0.75f, 0.75f);
        // The repair-all hint runs past the shop into the inventory beside
        // it, which is drawn later: the footer's hints wait for the frame's
        // tooltips.
        if (footerCellHover(x, bx, shopwin::kFooterY)) {
            textTipOverWindows(x + bx, shopwin::kFooterY - 13.0f, game.text(tip, fallback));
        }
    };
    button(25.0f, game.worldLife.shopCursorMode == 0 ? "buy_02" : "buy_01", shopwin::kWhite, 231, "Comprar(B)");
    button(55.0f, "sell_01", shopwin::kWhite, 232, "Vender(S)");
    // Everything after this point, including the region on the buy picture, exists only where
    // repairs are offered.
    if (!game.worldLife.repairOffered) return;
    button(85.0f, game.worldLife.repairMode != 0 ? "repair_02" : "repair_01", shopwin::kWhite, 233, "Reparar(R)");
    // The held look follows the pointer and the left button directly. The repair itself is started
    // by the region below.
    const bool pressed = footerCellHover(x, 115.0f, shopwin::kFooterY) && leftButtonHeld;
    button(115.0f, pressed ? "repair_02" : "repair_01", pressed ? shopwin::kWhite : shopwin::kRepairAllIdle, 237,
           "Reparar tudo(A)");
    const auto region = [&](float bx, std::function<void()> action) {
        addHitRegion((x + bx) * sx, shopwin::kFooterY * sy, shopwin::kButton * sx, shopwin::kButton * sy,
                     std::move(action), 1);
    };
    region(25.0f, [this] { game.toggleRepairMode(); });
    region(85.0f, [this] { game.toggleRepairButton(false); });
    region(115.0f, [this] { game.repairAll(); });

    list.quad("ptex:Interface/Item_Money.jpg", (x + 55.0f) * sx, 395.0f * sy, 113.0f * sx, 18.0f * sy,
              shopwin::kWhite, 0.0f, 0.0f, 0.883f, 0.5625f);
    font.drawText(list, (x + 60.0f) * sx, 398.0f * sy, game.text(239, "Reparar tudo"), shopwin::kLabel, 12.0f);
    const int64_t cost = game.repairAllCost();
    const std::string amount = formatThousands(cost);
    // The amount is right-aligned: its width in pixels is taken off the right end at x + 163,
    // which is unit 423 for a window at 260.
    font.drawText(list, (x + 163.0f) * sx - font.textWidth(amount, 12.0f), 398.0f * sy, amount,
                  rules::zenColor(cost), 12.0f, true);
}

// Asks for an amount to deposit (mode 0) or withdraw (any other mode). The click sounds even if
// another popup is already open, but that popup is left alone. While the question stands,
// vaultZenMode holds the mode; it is set only after the popup has opened and returns to -1 on any
// answer.
void Ui::openVaultZenPopup(int mode) {
    game.playSound(uisound::kClick, nullptr, 1.0f);
    if (worldLife.popup.isOpen) return;
    const std::string prompt = mode == 0 ? game.text(420, "Digite a quantidade de zen que deseja depositar")
                                         : game.text(421, "Digite a quantidade de Zen que deseja sacar");
    const bool opened = worldLife.popup.open({prompt}, kPopupTextEntry | kPopupOkCancel,
                                   [this, mode](int answer) {
                                       worldLife.npcVisit.vaultZenMode = -1;
                                       if (answer != kAnswerOk) return true;
                                       const int64_t amount = zenEntryAmount(worldLife.popup.input);
                                       // A negative result from the entry sends nothing; zero
                                       // still goes through to the game.
                                       if (amount >= 0) game.vaultMoney(mode, amount);
                                       return true;
                                   },
                                   game.stepClock * 1000.0, -1);
    if (opened) {
        worldLife.npcVisit.vaultZenMode = mode;
        // Only digits, and no more than an amount may hold, reach the
        // entry: what the player sees typed is what goes out.
        worldLife.popup.digitEntry(kZenEntryDigits);
    }
}

}  // namespace ovira::client
