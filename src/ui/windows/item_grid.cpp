// One container of items as a grid of square cells: the cell backdrops with
// the pointer's outline, the items' thumbnails with their count badges, the
// hover highlight and record the tooltip reads, and the click regions of
// the items and of the empty cells. What a click does is the caller's.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "ui/ui.h"
#include "ui/widgets/itemtip_layout.h"
#include "ui/windows/item_window_rules.h"

namespace ovira::client {

namespace {

constexpr uint32_t kCellBack = 0x96140C0Au;
constexpr uint32_t kCellOutline = 0xFFC88C78u;
constexpr uint32_t kHoverFill = 0x5AFFB399u;
constexpr uint32_t kBadgeColour = 0xFFB3E6FFu;
constexpr float kBadgeUnits = 20.0f;  // a cell is 20 badge units wide
constexpr int kInventoryFirstSlot = 12;

}  // namespace

// Tells which container a grid shows, as the number itemGrid passes to petInfoPlace. Maps are
// matched by address, so the caller must pass the world's own map; a copy would fall through to
// the later tests. Any grid starting at slot 12 gives 0 before the maps are compared. No match
// gives -1.
int Ui::petInfoContainer(const std::map<int32_t, Item>& bag, int firstSlot, int rows) const {
    constexpr int kVaultRows = 15;
    const WorldState& world = game.session.world;
    if (firstSlot == kInventoryFirstSlot) return 0;
    if (&bag == &world.viewedItems) return 5;
    if (&bag == &world.chaosBox || &bag == &world.trainerBox) return 4;
    if (&bag == &world.trade.ownItems) return 2;
    if (&bag == &world.trade.partnerItems) return 3;
    // This case is told by shape alone: a grid from slot 0 with another row count gives -1.
    if (firstSlot == 0 && rows == kVaultRows) return 1;
    return -1;
}

void Ui::itemGrid(gfx::DrawList& list, float x, float y, int cols, int rows, float cell,
                  const std::map<int32_t, Item>& bag, int firstSlot, int hiddenSlot,
                  const std::function<void(int)>& onClick, const std::function<void(int)>& onRightClick) {
    // Later steps divide by cols and size a vector by the cell count, so both must be positive.
    if (cols <= 0 || rows <= 0) return;
    const float mx = static_cast<float>(mouseX), my = static_cast<float>(mouseY);
    const int cells = cols * rows;

    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const float x0 = x + static_cast<float>(c) * cell, y0 = y + static_cast<float>(r) * cell;
            list.rect(x0, y0, cell - 1.0f, cell - 1.0f, kCellBack);
            // The far edges use the same expression as the next cell's near edge, so a pointer on
            // a border belongs to one cell only. The one-pixel gap counts as part of the cell
            // before it.
            if (mx >= x0 && mx < x + static_cast<float>(c + 1) * cell && my >= y0 &&
                my < y + static_cast<float>(r + 1) * cell) {
                list.rect(x0, y0, cell - 1.0f, 1.0f, kCellOutline);
                list.rect(x0, y0 + cell - 2.0f, cell - 1.0f, 1.0f, kCellOutline);
                list.rect(x0, y0, 1.0f, cell - 1.0f, kCellOutline);
                list.rect(x0 + cell - 2.0f, y0, 1.0f, cell - 1.0f, kCellOutline);
            }
        }
    }

    // The bag lists an item only under its top-left slot; this marks every cell it covers, so the
    // last pass adds no empty-cell region under it.
    std::vector<bool> occupied(static_cast<size_t>(cells), false);
    const int petContainer = petInfoContainer(bag, firstSlot, rows);
    for (const auto& [slot, item] : bag) {
        // The hidden item is skipped before its cells are marked, so it blocks none of its
        // neighbours.
        if (slot < firstSlot || slot >= firstSlot + cells || slot == hiddenSlot) continue;
        const int local = slot - firstSlot;
        // Slots run row by row: with firstSlot 12 and 8 columns, slot 29 is local 17, so column 1,
        // row 2.
        const int col = local % cols, row = local / cols;
        int32_t w = 1, h = 1;
        game.itemSize(item.index, w, h);
        w = std::max(w, 1);
        h = std::max(h, 1);
        const float ix = x + static_cast<float>(col) * cell, iy = y + static_cast<float>(row) * cell;
        const float iw = static_cast<float>(w) * cell, ih = static_cast<float>(h) * cell;
        // Clipped to the grid: without the column test an item at the right edge would mark the
        // next row's first cell, and without the row test the index could pass the vector's end.
        for (int i = 0; i < h && row + i < rows; ++i) {
            for (int j = 0; j < w && col + j < cols; ++j) {
                occupied[static_cast<size_t>((row + i) * cols + col + j)] = true;
            }
        }
        // Nothing is hovered while an inventory item is held.
        const bool hovered = mapLife.heldInventory.slot < 0 && mx >= ix && mx < ix + iw && my >= iy && my < iy + ih;
        if (hovered) {
            for (int i = 0; i < h && row + i < rows; ++i) {
                for (int j = 0; j < w && col + j < cols; ++j) {
                    // Drawn before the icon, so the highlight lies behind it.
                    list.rect(ix + static_cast<float>(j) * cell, iy + static_cast<float>(i) * cell, cell - 1.0f,
                              cell - 1.0f, kHoverFill);
                }
            }
        }
        drawItemIcon(list, item, ix, iy, iw - 1.0f, ih - 1.0f, true, 0xFFFFFFFFu, false);
        const StackLabel badge = itemCountBadge(item.index, item.level, item.durability);
        if (badge.count > 0) {
            // Scales badge units to the cell: at a cell of 30, one unit is 1.5, so a digit 6 units
            // wide takes 9.
            const float unit = cell / kBadgeUnits;
            for (const CountGlyph& g : countGlyphs(badge.x, 0.0f, badge.count, badge.digitWidth, badge.digitHeight)) {
                list.quad(kDigitStripTexture, ix + g.x * unit, iy + g.y * unit, g.w * unit, g.h * unit, kBadgeColour,
                          g.u0, g.v0, g.u1, g.v1);
            }
        }
        if (hovered) {
            const itemtip::Point anchor = itemtip::gridTipAnchor(x, y, col, row, w, cell);
            frameLife.hoveredItem =
                HoveredItem{item, anchor.x, anchor.y, ih, frameLife.slideOffset, frameLife.inTransform, false};
            const WorldState& world = game.session.world;
            // Takes the position within this grid, not the bag's slot number.
            const itemtip::SlotRef place = itemtip::petInfoPlace(petContainer, local, world.windowKind == kWindowVault,
                                                                 world.shopMode);
            // With -1 here, petTipLines sends no request and shows no box.
            frameLife.hoveredPetPlace = place.valid ? static_cast<int>(place.kind) : -1;
            frameLife.hoveredPetSlot = place.valid ? place.slot : 0;
            frameLife.hoverIndex = item.index;
            frameLife.hoverLevel = item.level;
        }
        // The lambda copies the callback and the slot, so the region does not depend on this
        // call's references.
        if (onClick) addHitRegion(ix, iy, iw, ih, [onClick, slot = slot] { onClick(slot); }, 1);
        if (onRightClick) addHitRegion(ix, iy, iw, ih, [onRightClick, slot = slot] { onRightClick(slot); }, 3);
    }

    // Empty cells answer only to onClick; onRightClick is for items alone.
    if (!onClick) return;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const int slot = firstSlot + r * cols + c;
            if (bag.count(slot) != 0 || occupied[static_cast<size_t>(r * cols + c)]) continue;
            addHitRegion(x + static_cast<float>(c) * cell, y + static_cast<float>(r) * cell, cell, cell,
                         [onClick, slot] { onClick(slot); }, 1);
        }
    }
}

}  // namespace ovira::client
