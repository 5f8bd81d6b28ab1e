// The hero's inventory: the twelve equipment slots with their wear tints,
// the 8 x 8 bag, the zen line, the footer buttons by state and the bar of
// the set options. Items are picked up onto the pointer, equipped, moved in
// the bag, used with the right button and taken back from the trade offer,
// the vault, the chaos and trainer boxes and the hero's own shop; every
// request goes through the game.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>

#include "game/colours.h"
#include "game/items/item_grid.h"
#include "game/items/item_value.h"
#include "game/items/set_bonus.h"
#include "ui/ui.h"
#include "ui/ui_sounds.h"
#include "ui/widgets/itemtip_layout.h"
#include "ui/windows/item_window_rules.h"

namespace ovira::client {

namespace invwin {

// Draws the inventory and turns presses into requests to the game. Slots 0 to 11 are worn items
// and 12 to 75 the bag, one numbering shared by drawing, holding and moving. An item picked up
// stays in its container; just its slot number is kept in one of several held slots, where a
// negative value means nothing is held. While something is held, bagDrops tests the cells under
// the pointer and registers a region that passes that test to bagDrop. Held slots are read again
// at the press, as the contents may have changed since the drawing.
struct EquipSlot {
    float x, y, w, h;  // x from the window's left edge
    const char* image;
};

// The position in this table is the equipment slot number, which also indexes the wear warnings
// and goes into the move requests. The entries must not be reordered.
constexpr EquipSlot kEquipSlots[12] = {
    {15, 89, 40, 60, "Item_Weapon01.jpg"}, {134, 89, 40, 60, "Item_Weapon02.jpg"},
    {75, 46, 40, 40, "Item_Cap.jpg"},      {75, 89, 40, 60, "Item_Upper.jpg"},
    {75, 152, 40, 40, "Item_Lower.jpg"},   {15, 152, 40, 40, "Item_Gloves.jpg"},
    {134, 152, 40, 40, "Item_Boots.jpg"},  {115, 46, 60, 40, "Item_Wing.jpg"},
    {15, 46, 40, 40, "Item_Fairy.jpg"},    {55, 89, 20, 20, "Item_NeckLace.jpg"},
    {55, 152, 20, 20, "Item_Ring.jpg"},    {115, 152, 20, 20, "Item_Ring.jpg"},
};

constexpr int kHeadSlot = 2;
constexpr int kArmourSlot = 3;
constexpr int kHeadlessClass = 3;
constexpr int kFirstBagSlot = 12;
constexpr int kBagSide = 8;
// bagGrid turns these design units into pixels, for the drawing and for bagSlotPoint alike.
constexpr float kBagX = 15.0f, kBagY = 200.0f, kBagCell = 20.0f;
// The marks are about a third opaque, so the cell or item beneath stays visible.
constexpr uint32_t kFits = 0x5AFFB399u;
constexpr uint32_t kStacks = 0x5A99FF80u;
constexpr uint32_t kRefused = 0x5A1A33FFu;
constexpr uint32_t kZenColour = 0xFFA0E6FFu;
constexpr uint32_t kSetActive = 0xFF1ACCFFu;
constexpr uint32_t kSetIdle = 0xFF808080u;
constexpr float kButtonY = 395.0f, kButton = 24.0f;
constexpr int64_t kRepairLevel = 50;
constexpr int64_t kOwnShopLevel = 6;

}  // namespace invwin

void Ui::bagGrid(float left, float& x, float& y, float& cell) const {
    const float sx = scaleX(), sy = scaleY();
    // Square cells, however the window stretches the design.
    cell = std::min(sx, sy) * invwin::kBagCell;
    x = (left + invwin::kBagX) * sx;
    y = invwin::kBagY * sy;
}

bool Ui::bagSlotPoint(int slot, int width, int height, float& x, float& y) const {
    // The last bag slot is 12 + 64 - 1 = 75.
    const int last = invwin::kFirstBagSlot + invwin::kBagSide * invwin::kBagSide - 1;
    const uint32_t mask = openWindowMask();
    // On failure x and y are left as they were, so the caller must look at the result first.
    if ((mask & kInventoryBit) == 0 || slot < invwin::kFirstBagSlot || slot > last || width < 1 || height < 1) {
        return false;
    }
    float gridX = 0, gridY = 0, cell = 0;
    bagGrid(inventoryLeftEdge(mask, game.session.world.windowKind), gridX, gridY, cell);
    const int local = slot - invwin::kFirstBagSlot;
    // Gives the middle of the item, not of its first cell. Slot 29 is local 17, so column 1 and
    // row 2; an item of 2 by 2 is centred 2 cells right of and 3 below the grid's corner.
    x = gridX + (static_cast<float>(local % invwin::kBagSide) + static_cast<float>(width) / 2.0f) * cell;
    y = gridY + (static_cast<float>(local / invwin::kBagSide) + static_cast<float>(height) / 2.0f) * cell;
    // The inventory's group of windows is shrunk in the gothic look and
    // then moved to the right edge of a wide window.
    if (gothicInterface) {
        // The shrink and shift apply to the plain position, so the extra width has to be added
        // afterwards or it would be shrunk too.
        x = x * kGothicShrink + kGothicShift * scaleX();
        y *= kGothicShrink;
    }
    x += extraWidth();
    return true;
}

void Ui::inventoryWindow(gfx::DrawList& list) {
    const uint32_t mask = openWindowMask();
    if ((mask & kInventoryBit) == 0) return;
    WorldState& world = game.session.world;
    const float left = inventoryLeftEdge(mask, world.windowKind);
    // Stored with the frame's data, so that other code can read where the window was drawn.
    frameLife.inventoryLeft = left;

    const float sx = scaleX(), sy = scaleY();
    const float mx = static_cast<float>(mouseX), my = static_cast<float>(mouseY);
    const auto pointerIn = [&](float x, float y, float w, float h) {
        // The right and lower edges are left out, so a pointer on the border of two touching areas
        // counts for one of them.
        return mx >= x * sx && mx < (x + w) * sx && my >= y * sy && my < (y + h) * sy;
    };
    frame640(list, left, game.text(223, "Inventory"), 0xFFFFFFFFu, 0, 12.0f);

    // ---- equipment
    const int cls = game.equipLimits().cls & 7;
    const Item* heldItem = containerItem(world, kMoveInventory, mapLife.heldInventory.slot);
    for (int s = 0; s < 12; ++s) {
        // For this class the head slot gets neither a picture nor a press region.
        if (s == invwin::kHeadSlot && cls == invwin::kHeadlessClass) continue;
        const invwin::EquipSlot& e = invwin::kEquipSlots[s];
        const float x = left + e.x;
        const Item* item = containerItem(world, kMoveInventory, s);
        // An empty slot takes the tint of warning level 0, whatever its stored warning says.
        const SlotTint wear = warnTint(item ? worldLife.durabilityWarn[static_cast<size_t>(s)] : 0);
        const uint32_t tint = packColor(wear.red, wear.green, wear.blue);
        list.quad(std::string("tex:Interface/") + e.image, x * sx, e.y * sy, e.w * sx, e.h * sy, tint, 0.0f, 0.0f,
                  1.0f, 1.0f);
        // An item being held is left out of its slot, although the container still lists it.
        if (item && mapLife.heldInventory.slot != s) {
            // The armour icon is drawn 10 units higher than its slot; the slot's picture and press
            // area stay put.
            const float iy = s == invwin::kArmourSlot ? e.y - 10.0f : e.y;
            drawItemIcon(list, *item, x * sx, iy * sy, e.w * sx, e.h * sy, false, tint, false);
        }
        if (pointerIn(x, e.y, e.w, e.h)) {
            // The fit colours appear just for an item held from the inventory. Items held from
            // other containers are checked when the slot is pressed.
            if (heldItem) {
                list.rect(x * sx, e.y * sy, e.w * sx, e.h * sy,
                          game.equipCheck(*heldItem, s) ? invwin::kFits : invwin::kRefused);
            } else if (item && mapLife.heldInventory.slot < 0) {
                frameLife.hoveredItem = HoveredItem{*item,    (x + e.w / 2.0f) * sx, e.y * sy,
                                                    e.h * sy, frameLife.slideOffset, frameLife.inTransform,
                                                    false};
                // Worn items are asked about in the bag's numbering.
                const itemtip::SlotRef place = itemtip::equipSlotRef(s);
                frameLife.hoveredPetPlace = static_cast<int>(place.kind);
                frameLife.hoveredPetSlot = place.slot;
            }
        }
        // Empty slots need a region too, since a held item can be put on there.
        addHitRegion(x * sx, e.y * sy, e.w * sx, e.h * sy, [this, s] { equipmentClick(s); }, 1);
    }

    // ---- the bag
    std::map<int32_t, Item> bag;
    for (const auto& [slot, item] : world.inventory) {
        // Leaves out the worn slots and entries with a negative item index, so the grid and the
        // drop test see real bag items alone.
        if (slot >= invwin::kFirstBagSlot && slot < invwin::kFirstBagSlot + 64 && item.index >= 0) bag[slot] = item;
    }
    float bagX = 0, bagY = 0, cell = 0;
    bagGrid(left, bagX, bagY, cell);
    itemGrid(
        list, bagX, bagY, invwin::kBagSide, invwin::kBagSide, cell, bag, invwin::kFirstBagSlot,
        mapLife.heldInventory.slot, [this](int slot) { bagClick(slot); },
        [this](int slot) {
            // An item cannot be used while another from the inventory is on the pointer.
            if (mapLife.heldInventory.slot < 0) game.useInventoryItem(slot);
        });
    // Comes after the grid, so that the coloured cells lie over it.
    bagDrops(list, bag, bagX, bagY, cell);

    // ---- zen
    list.quad("tex:Interface/Item_Money.jpg", (left + 50.0f) * sx, 367.7f * sy, 113.0f * sx, 18.0f * sy, 0xFFFFFFFFu,
              0.0f, 0.0f, 1.0f, 1.0f);
    const std::string zen = std::to_string(world.money);
    // Right-aligned at 155 units from the window's edge, so the amount grows to the left.
    font.drawText(list, (left + 155.0f) * sx - font.textWidth(zen, 12.0f), 370.0f * sy, zen, invwin::kZenColour, 12.0f,
                  true);

    // ---- footer
    const InventoryFooter footer = inventoryFooter(mask, world.dialogMode);
    const float closeX = left + 20.0f;
    // The square is drawn for every footer, but what a press there does is set by the branches
    // below. They register their own region, and the chaos one closes the chaos window instead of
    // the inventory alone.
    closeSquare(list, closeX, invwin::kButtonY, {}, {.padded = false, .press = ClosePress::WhileOver, .tip = false});
    const auto button = [&](float x, std::function<void()> action) {
        addHitRegion(x * sx, invwin::kButtonY * sy, invwin::kButton * sx, invwin::kButton * sy, std::move(action), 1);
    };
    if (footer == InventoryFooter::Free) {
        const int64_t level = game.charLevel();
        if (level >= invwin::kRepairLevel) {
            list.quad(game.worldLife.repairMode != 0 ? "ptex:Interface/repair_02.jpg" : "ptex:Interface/repair_01.jpg",
                      (left + 48.0f) * sx, invwin::kButtonY * sy, invwin::kButton * sx, invwin::kButton * sy,
                      0xFFFFFFFFu, 0.0f, 0.0f, 0.75f, 0.75f);
            button(left + 48.0f, [this] { toggleSelfRepair(); });
        }
        if (level >= invwin::kOwnShopLevel) {
            // Either shop window changes the picture and the tip, while the press below looks at
            // the hero's own shop alone.
            const bool shopOpen = (mask & (kOwnShopBit | kPersonalShopBit)) != 0;
            list.quad(shopOpen ? "ptex:Interface/btn_pshop2.jpg" : "ptex:Interface/btn_pshop.jpg", (left + 76.0f) * sx,
                      invwin::kButtonY * sy, invwin::kButton * sx, invwin::kButton * sy, 0xFFFFFFFFu, 0.0f, 0.0f,
                      0.75f, 0.75f);
            const int px = static_cast<int>(mx / sx), py = static_cast<int>(my / sy);
            // The bounds are inclusive in whole units: 76 to 99 and 395 to 418 are the button's 24
            // by 24.
            if (px >= static_cast<int>(left) + 76 && px <= static_cast<int>(left) + 99 && py >= 395 && py <= 418) {
                textTip(list, left + 76.0f, 382.0f,
                        shopOpen ? game.text(1127, "Fechar loja particular (S)") : game.text(1125, "Abrir loja (S)"));
            }
            button(left + 76.0f, [this] {
                // The level is checked again at the press, with the same limit as the drawing: 5
                // is refused and 6 allowed.
                if (game.charLevel() <= 5) return;
                if (openWindowMask() & kOwnShopBit) {
                    closeWindow(kOwnShopBit);
                } else {
                    toggleWindow(kOwnShopBit);
                }
            });
        }
        button(closeX, [this] { closeWindow(kInventoryBit); });
    } else if (footer == InventoryFooter::EventEntry) {
        button(left + 25.0f, [this] { closeWindow(kInventoryBit); });
    } else if (world.windowKind == kWindowShop) {
        button(left + 25.0f, [this] { closeWindow(kInventoryBit); });
    } else if (world.windowKind == kWindowChaos) {
        button(left + 25.0f, [this] { closeWindow(kOpenChaos); });
    }
    if (world.windowKind == kWindowVault) vaultCloseSpot();

    // ---- the set options bar
    list.quad("ptex:Interface/setitem.jpg", (left + 14.0f) * sx, 22.0f * sy, 162.0f * sx, 20.0f * sy, 0xFFFFFFFFu,
              0.0f, 0.0f, 0.633f, 0.625f);
    bool anySet = false;
    if (game.setTable.loaded()) {
        const calc::SetBonus bonus = calc::setStats(game.equipmentInfo(), game.setTable);
        // One line in either of the two lists is enough to light the label.
        anySet = !bonus.lines[0].empty() || !bonus.lines[1].empty();
    }
    const std::string label = "[" + game.text(989, "Op\xC3\xA7\xC3\xB5" "es do Set") + "]";
    const float labelWidth = font.textWidth(label, 12.0f);
    // Centres the text's height on 32, the middle of the bar from 22 to 42.
    const float labelY = 32.0f * sy - static_cast<float>(font.lineHeightRounded(12.0f)) / 2.0f;
    // A black copy one unit to the right goes first, so the coloured label is drawn on top of it.
    font.drawText(list, (left + 96.0f) * sx - (labelWidth + 1.0f) / 2.0f, labelY, label, 0xFF000000u, 12.0f, true);
    font.drawText(list, (left + 95.0f) * sx - (labelWidth + 1.0f) / 2.0f, labelY, label,
                  anySet ? invwin::kSetActive : invwin::kSetIdle, 12.0f, true);
    addHitRegion((left + 14.0f) * sx, 22.0f * sy, 162.0f * sx, 20.0f * sy, [] {}, 0);
    if (mx >= (left + 14.0f) * sx && mx < (left + 176.0f) * sx && my >= 22.0f * sy && my < 42.0f * sy) {
        // Just the place is noted here; the pointer has to be over the bar for it to be set.
        frameLife.setOptionsPlace = SetOptionsPlace{frameLife.slideOffset, frameLife.inTransform, left};
    }
}

void Ui::equipmentClick(int slot) {
    // A slot cannot be pressed while an earlier item move is still pending.
    if (game.itemMovePending()) return;
    const WorldState& world = game.session.world;
    if (game.worldLife.repairMode != 0) {
        // In repair mode a press repairs and never picks up. The second argument is 1 for worn
        // items and 0 in bagClick.
        if (mapLife.heldInventory.slot < 0 && mapLife.heldTrade.slot < 0 && mapLife.heldVault.slot < 0)
            game.repairItem(slot, 1, game.worldLife.repairBySelf ? 1 : 0);
        return;
    }
    // An item from another container is worn straight from there.
    const auto wearFrom = [&](HeldSlot& held, int sourceKind) {
        if (held.slot < 0) return false;
        if (const Item* item = containerItem(world, sourceKind, held.slot)) {
            // Copied before the request, so the item passed on does not depend on the container
            // staying unchanged.
            const Item copy = *item;
            if (game.equipCheck(copy, slot)) game.equipItem(sourceKind, held.slot, copy, slot);
        }
        // The hold ends even when the item did not fit or is gone. Returning true then marks the
        // press as used, so the slot's own item is not picked up by it.
        held.slot = -1;
        return true;
    };
    // The tests stop at the first container with a held item, so one press wears one item at most.
    if (wearFrom(mapLife.heldTrade, kMoveTradeOffer) || wearFrom(worldLife.npcVisit.heldChaos, kMoveChaosBox) ||
        wearFrom(mapLife.heldVault, kMoveVault))
        return;
    if (mapLife.heldInventory.slot >= 0) {
        const Item* item = containerItem(world, kMoveInventory, mapLife.heldInventory.slot);
        const int from = mapLife.heldInventory.slot;
        // Cleared before the outcome is known: fitting, refused or vanished, the item leaves the
        // pointer. The slot it came from is saved above for the request.
        mapLife.heldInventory.slot = -1;
        // Put back where it came from: nothing to ask the server.
        if (item && from != slot && game.equipCheck(*item, slot)) {
            const Item copy = *item;
            game.equipItem(kMoveInventory, from, copy, slot);
        } else {
            game.playSound(uisound::kItemBack, nullptr, 1.0f);
        }
        return;
    }
    // A locked slot keeps its item, and an empty one has nothing to pick up.
    if (containerItem(world, kMoveInventory, slot) && !game.equipLocked(slot)) {
        holdItem(mapLife.heldInventory, kMoveInventory, slot);
        game.playSound(uisound::kItemBack, nullptr, 1.0f);
    }
}

void Ui::toggleSelfRepair() {
    const bool on = game.worldLife.repairMode == 0;
    // Mode and flag change together, because the repair calls pass the flag on to tell this kind
    // of repair from another.
    game.worldLife.repairMode = on ? 1 : 0;
    game.worldLife.repairBySelf = on;
}

void Ui::bagClick(int slot) {
    // With an inventory item in hand the press is a drop, which the region from bagDrops handles.
    if (mapLife.heldInventory.slot >= 0) return;
    if (game.worldLife.repairMode != 0) {
        if (mapLife.heldTrade.slot < 0 && mapLife.heldVault.slot < 0)
            game.repairItem(slot, 0, game.worldLife.repairBySelf ? 1 : 0);
        return;
    }
    // An item held from another container must be put down before a bag item can be picked up.
    if (mapLife.heldTrade.slot >= 0 || mapLife.heldVault.slot >= 0 || worldLife.npcVisit.heldChaos.slot >= 0 ||
        worldLife.heldShop.slot >= 0 || worldLife.npcVisit.heldTrainer.slot >= 0) {
        return;
    }
    // A slot the server lists as empty has nothing to pick up.
    if (!containerItem(game.session.world, kMoveInventory, slot)) return;
    holdItem(mapLife.heldInventory, kMoveInventory, slot);
    game.playSound(uisound::kItemBack, nullptr, 1.0f);
}

void Ui::bagDrops(gfx::DrawList& list, const std::map<int32_t, Item>& bag, float bagX, float bagY, float cell) {
    const WorldState& world = game.session.world;
    const float side = static_cast<float>(invwin::kBagSide) * cell;
    struct Held {
        int* slot;
        int kind;
    };
    const Held kinds[] = {{&mapLife.heldInventory.slot, kMoveInventory}, {&mapLife.heldTrade.slot, kMoveTradeOffer},
                          {&worldLife.heldShop.slot, kMoveOwnShop},       {&worldLife.npcVisit.heldChaos.slot, kMoveChaosBox},
                          {&worldLife.npcVisit.heldTrainer.slot, kMoveTrainerBox}, {&mapLife.heldVault.slot, kMoveVault}};
    for (const Held& h : kinds) {
        if (*h.slot < 0) continue;
        // A vault hold counts just while the vault window is open; otherwise it marks no cells and
        // takes no drop.
        if (h.kind == kMoveVault && world.windowKind != kWindowVault) continue;
        const Item* found = containerItem(world, h.kind, *h.slot);
        if (!found) continue;
        const Item item = *found;
        const bool own = h.kind == kMoveInventory;
        // An item from the bag has its own slot ignored, so it can move by one cell onto space it
        // covers itself. Items from elsewhere pass -1, as they cover nothing here.
        const GridDrop drop = gridDropUnderPointer(bag, invwin::kFirstBagSlot, invwin::kBagSide, invwin::kBagSide, item,
                                                   own ? *h.slot : -1, bagX, bagY, cell, true);
        const DropCheck& check = drop.check;
        if (check.inside) {
            uint32_t colour = check.fits ? invwin::kFits : invwin::kRefused;
            // Bag items are coloured by the detailed result, which has a third colour for the
            // jewel case. Items from other containers just fit or do not.
            if (own) {
                colour = check.result == kDropAccepted      ? invwin::kFits
                         : check.result == kDropRefusedJewel ? invwin::kStacks
                                                             : invwin::kRefused;
            }
            paintDropCells(list, drop, bagX, bagY, cell, invwin::kBagSide, invwin::kBagSide, colour);
        }
        // The slot of the item's top left cell: column 3 in row 2 gives 12 + 16 + 3 = 31.
        const int target = invwin::kFirstBagSlot + drop.cellY * invwin::kBagSide + drop.cellX;
        const int kind = h.kind;
        // One region covers the whole bag and carries copies of the item and the test, so the drop
        // acts on the cells that were marked.
        addHitRegion(bagX, bagY, side, side, [this, kind, check, target, item] { bagDrop(kind, check, target, item); },
                     1);
    }
}

Ui::GridDrop Ui::gridDropUnderPointer(const std::map<int32_t, Item>& bag, int firstSlot, int cols, int rows,
                                      const Item& item, int ignoredSlot, float originX, float originY, float cell,
                                      bool stacking) const {
    GridDrop drop;
    game.itemSize(item.index, drop.width, drop.height);
    // A size of 0 would cover no cells, so each side counts as at least 1.
    drop.width = std::max(drop.width, 1);
    drop.height = std::max(drop.height, 1);
    // The item's width and height go in as well, because the cell wanted is that of its top left
    // corner.
    drop.cellX = gridCellAt(static_cast<float>(mouseX), originX, cell, drop.width);
    drop.cellY = gridCellAt(static_cast<float>(mouseY), originY, cell, drop.height);
    const ItemSizeFn size = [this](int32_t index, int32_t& w, int32_t& h) { game.itemSize(index, w, h); };
    drop.check = checkGridDrop(bag, firstSlot, cols, rows, item, ignoredSlot, drop.cellX, drop.cellY, size, stacking);
    return drop;
}

void Ui::paintDropCells(gfx::DrawList& list, const GridDrop& drop, float originX, float originY, float cell, int cols,
                        int rows, uint32_t colour) {
    for (int i = 0; i < drop.height; ++i) {
        for (int j = 0; j < drop.width; ++j) {
            const int x = drop.cellX + j, y = drop.cellY + i;
            // An item hanging over the edge is marked just on the cells inside the grid.
            if (x < 0 || y < 0 || x >= cols || y >= rows) continue;
            // One pixel less than the cell, which leaves a line free between marked cells.
            list.rect(originX + static_cast<float>(x) * cell, originY + static_cast<float>(y) * cell, cell - 1.0f,
                      cell - 1.0f, colour);
        }
    }
}

void Ui::bagDrop(int kind, const DropCheck& check, int target, const Item& item) {
    if (kind == kMoveInventory) {
        inventoryDrop(check, target);
        return;
    }
    const WorldState& world = game.session.world;
    int* slot = kind == kMoveTradeOffer  ? &mapLife.heldTrade.slot
                : kind == kMoveOwnShop   ? &worldLife.heldShop.slot
                : kind == kMoveChaosBox  ? &worldLife.npcVisit.heldChaos.slot
                : kind == kMoveTrainerBox ? &worldLife.npcVisit.heldTrainer.slot
                                          : &mapLife.heldVault.slot;
    // The hold may have ended between the drawing and the press.
    if (*slot < 0) return;
    // The item left its container meanwhile: the hold ends.
    if (kind != kMoveOwnShop && !containerItem(world, kind, *slot)) {
        *slot = -1;
        return;
    }
    // A poor place leaves the item on the pointer, so another cell can be tried.
    if (!check.inside || !check.fits) return;
    bool taken = false;
    switch (kind) {
        case kMoveTradeOffer: taken = game.tradeTake(*slot, item, target); break;
        case kMoveOwnShop: taken = game.shopTakeItem(*slot, target); break;
        case kMoveChaosBox: taken = game.chaosTake(*slot, item, target); break;
        case kMoveTrainerBox: taken = game.trainerTake(*slot, item, target); break;
        default: taken = game.vaultTake(*slot, item, target); break;
    }
    // The hold ends when the game took the request; on a refusal the item stays in hand.
    if (taken) *slot = -1;
}

void Ui::inventoryDrop(const DropCheck& check, int target) {
    const WorldState& world = game.session.world;
    const int from = mapLife.heldInventory.slot;
    const Item* item = containerItem(world, kMoveInventory, from);
    // The item can have left the bag while it was held, and then there is nothing to drop.
    if (!item) {
        mapLife.heldInventory.slot = -1;
        return;
    }
    // On an occupied cell where it neither fits nor stacks, the item is first tried on the one
    // under it. If that is accepted, the hold is not touched here; if not, the checks below go on.
    if (check.inside && !check.fits && !check.stack && check.slotUnder >= 0) {
        if (game.applyItemOn(from, check.slotUnder)) return;
    }
    if (check.inside && (check.fits || check.stack)) {
        // Dropping it on its own slot just ends the hold with a sound and sends no move, unless
        // the test reports a stack.
        if (target != from || check.stack) {
            // A move that is refused keeps the item on the pointer.
            if (game.moveItem(from, target)) mapLife.heldInventory.slot = -1;
        } else {
            mapLife.heldInventory.slot = -1;
            game.playSound(uisound::kItemBack, nullptr, 1.0f);
        }
        return;
    }
    // Reached when the item found no place. A valuable one goes back to its slot at once, and any
    // other stays held.
    if (isValuableItem(*item)) {
        mapLife.heldInventory.slot = -1;
        game.playSound(uisound::kItemBack, nullptr, 1.0f);
    }
}

}  // namespace ovira::client
