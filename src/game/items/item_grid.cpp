/*
 * Answers questions about items lying on slot-numbered grids, and about what may be thrown from
 * the bag. The drop test, the free-place search and the free-cell count each paint the items into
 * a fresh table of covered cells and read their answer from it, so nothing is kept between calls.
 * The flat bag views skip that table and look up the bag slots one by one. The ground-drop rule
 * and the bracket lookup depend on their arguments alone.
 */
#include "game/items/item_grid.h"

#include <algorithm>
#include <vector>

#include "game/items/item_info.h"

namespace ovira::client {

namespace {

void cellsOf(const ItemSizeFn& size, int32_t index, int32_t& width, int32_t& height) {
    // Set before the call, so a missing callback, or one that leaves its outputs alone, yields a
    // single cell.
    width = 1;
    height = 1;
    if (size) size(index, width, height);
}

// One cell per grid cell: -1 free, else the slot of the item covering it.
// Items are clipped at the right edge and the bottom.
std::vector<int32_t> occupancy(const std::map<int32_t, Item>& bag, int32_t firstSlot, int32_t columns, int32_t rows,
                               int32_t ignoredSlot, const ItemSizeFn& size) {
    // Widened to 64 bits before multiplying, so large dimensions do not overflow. Both dimensions
    // must be positive: the divisions below need a nonzero column count.
    const int64_t cellCount = int64_t{columns} * rows;
    std::vector<int32_t> cells(static_cast<size_t>(cellCount), -1);
    for (const auto& [slot, item] : bag) {
        // An entry with a negative index counts as an empty slot and covers nothing.
        if (slot == ignoredSlot || item.index < 0) continue;
        const int64_t r = int64_t{slot} - firstSlot;
        // The map may hold slots outside this grid; they are passed over. With firstSlot 12 and 8
        // columns, slot 25 gives r = 13, which is row 1, column 5.
        if (r < 0 || r >= cellCount) continue;
        int32_t w = 1, h = 1;
        cellsOf(size, item.index, w, h);
        const int64_t top = r / columns, left = r % columns;
        for (int64_t y = top; y < top + h && y < rows; ++y)
            for (int64_t x = left; x < left + w && x < columns; ++x) cells[static_cast<size_t>(y * columns + x)] = slot;
    }
    return cells;
}

// Every cell of the rectangle lies in the grid and is free.
bool rectangleFree(const std::vector<int32_t>& cells, int32_t columns, int32_t rows, int64_t x, int64_t y,
                   int32_t width, int32_t height) {
    // Without this test an empty rectangle would skip both loops and count as free.
    if (width < 1 || height < 1) return false;
    for (int64_t row = y; row < y + height; ++row) {
        for (int64_t column = x; column < x + width; ++column) {
            // The bounds come before the read, which keeps the index into cells valid.
            if (row < 0 || column < 0 || row >= rows || column >= columns) return false;
            if (cells[static_cast<size_t>(row * columns + column)] != -1) return false;
        }
    }
    return true;
}

// These four get their own refusal code in checkGridDrop, and dropRule refuses them as too
// valuable.
bool isRefusedJewel(int32_t index) { return index == 461 || index == 462 || index == 464 || index == 470; }

// Needs equal indexes first. Indexes 448 to 456 and 477 then stack whatever their level, while 135
// and 143 must also agree in level, skill, luck and option.
bool stacksOnto(const Item& dragged, const Item& target) {
    if (dragged.index < 0 || dragged.index != target.index) return false;
    if (calc::inRange(dragged.index, 448, 456) || dragged.index == 477) return true;
    if (dragged.index == 135 || dragged.index == 143) {
        return dragged.level == target.level && dragged.skill == target.skill && dragged.luck == target.luck &&
               dragged.option == target.option;
    }
    return false;
}

}  // namespace

DropCheck checkGridDrop(const std::map<int32_t, Item>& bag, int32_t firstSlot, int32_t columns, int32_t rows,
                        const Item& dragged, int32_t ignoredSlot, int32_t x, int32_t y, const ItemSizeFn& size,
                        bool allowStacking) {
    DropCheck check;
    check.x = x;
    check.y = y;
    // Negative coordinates leave the result at kDropNotEvaluated. A target beyond the right or
    // bottom edge still counts as inside and ends as a refusal.
    if (x < 0 || y < 0) return check;
    check.inside = true;
    if (columns < 1 || rows < 1) return check;

    const std::vector<int32_t> cells = occupancy(bag, firstSlot, columns, rows, ignoredSlot, size);
    int32_t width = 1, height = 1;
    cellsOf(size, dragged.index, width, height);
    check.fits = rectangleFree(cells, columns, rows, x, y, width, height);
    // Stays -1 whenever the item fits, since the target cell is then free.
    if (x < columns && y < rows) check.slotUnder = cells[static_cast<size_t>(int64_t{y} * columns + x)];

    // Only the item under the target cell matters here, not others the rectangle would touch. The
    // ignored slot is absent from cells, so an item cannot stack onto itself.
    if (!check.fits && allowStacking && check.slotUnder >= 0) {
        const auto target = bag.find(check.slotUnder);
        check.stack = target != bag.end() && stacksOnto(dragged, target->second);
    }
    if (check.fits || check.stack) check.result = kDropAccepted;
    else check.result = isRefusedJewel(dragged.index) ? kDropRefusedJewel : kDropRefused;
    return check;
}

int32_t findFreeSlot(const std::map<int32_t, Item>& bag, int32_t firstSlot, int32_t columns, int32_t rows,
                     int32_t width, int32_t height, const ItemSizeFn& size) {
    if (columns < 1 || rows < 1) return -1;
    const std::vector<int32_t> cells = occupancy(bag, firstSlot, columns, rows, -1, size);
    // The start already leaves room for the item; one wider or taller than the grid starts below 0
    // and finds nothing. In an empty 8 x 8 grid a 1 x 2 item gets column 7, row 6, which is
    // firstSlot + 55.
    for (int32_t c = columns - width; c >= 0; --c) {
        for (int32_t r = rows - height; r >= 0; --r) {
            if (rectangleFree(cells, columns, rows, c, r, width, height)) return firstSlot + c + r * columns;
        }
    }
    return -1;
}

int32_t freeBagCells(const std::map<int32_t, Item>& inventory, const ItemSizeFn& size) {
    const std::vector<int32_t> cells = occupancy(inventory, kBagFirstSlot, kBagColumns, kBagRows, -1, size);
    // Counts single cells wherever they lie, so a large enough count does not prove that a bigger
    // item fits.
    return static_cast<int32_t>(std::count(cells.begin(), cells.end(), -1));
}

BagCells bagCellsOf(const std::map<int32_t, Item>& inventory) {
    BagCells cells = emptyBagCells();
    for (int32_t cell = 0; cell < kBagCells; ++cell) {
        const auto it = inventory.find(kBagFirstSlot + cell);
        // Only the slot an item is stored in is filled; the other cells it covers stay empty in
        // this view.
        if (it == inventory.end() || it->second.index < 0) continue;
        cells[static_cast<size_t>(cell)] = makeBagCell(it->second.index, it->second.durability);
    }
    return cells;
}

void bagCellsWithLevel(const std::map<int32_t, Item>& inventory, BagCellsWithLevel& out) {
    // Clears the caller's buffer first, so cells from an earlier call do not survive.
    out.fill(BagCellLevel{});
    for (int32_t cell = 0; cell < kBagCells; ++cell) {
        const auto it = inventory.find(kBagFirstSlot + cell);
        if (it == inventory.end() || it->second.index < 0) continue;
        const Item& item = it->second;
        out[static_cast<size_t>(cell)] = {item.index, static_cast<uint16_t>(item.level), item.durability};
    }
}

// The first matching rule decides. The value rules come first, so an excellent item 436 is too
// valuable before its ring rules are reached.
DropRuleResult dropRule(const Item& item, int64_t heroLevel, int32_t revavoBracket, int32_t map, bool inSafeZone) {
    const int32_t index = item.index;
    if (calc::inRange(index, 416, 419) || calc::inRange(index, 384, 390)) return {kDropTooValuable, 0};
    static constexpr int32_t kValuable[] = {461, 462, 464, 470, 420, 421, 446, 19,  170,
                                            146, 399, 430, 431, 435, 479, 414, 415};
    for (int32_t v : kValuable)
        if (index == v) return {kDropTooValuable, 0};
    const int32_t setKind = item.set & 3;
    if (setKind == 1 || setKind == 2 || item.excellent != 0) return {kDropTooValuable, 0};
    // The level limit applies below index 384 only; later indexes pass it at any level.
    if (item.level >= 5 && index < 384) return {kDropTooValuable, 0};
    if (index == 436) {
        // A hero of level 39 is refused with 40 as the needed level; at 40 the drop is allowed.
        if (item.level == 1) return heroLevel < 40 ? DropRuleResult{kDropRingLevel, 40} : DropRuleResult{};
        if (item.level == 2) return heroLevel < 80 ? DropRuleResult{kDropRingLevel, 80} : DropRuleResult{};
        if (item.level == 3) return {kDropRingNever, 0};
        return {};
    }
    if (index == 476) {
        if (item.level != revavoBracket || calc::inRange(map, 24, 29)) return {kDropWrongMap, 0};
        if (inSafeZone) return {kDropSafeZone, 0};
        // Still needed after the bracket test, because revavoLevel answers 6 for heroes below 15
        // as well.
        if (heroLevel < 15) return {kDropHeroLevel, 15};
        return {};
    }
    return {};
}

int32_t revavoLevel(int32_t cls, int64_t level) {
    static constexpr int32_t kLowClasses[6][2] = {{15, 29}, {30, 99}, {100, 159}, {160, 219}, {220, 279}, {280, 999}};
    static constexpr int32_t kOtherClasses[6][2] = {{15, 49},   {50, 119},  {120, 179},
                                                    {180, 239}, {240, 299}, {300, 999}};
    // Classes 3 and 4 reach the brackets earlier: level 100 is bracket 3 for them and bracket 2
    // for the others.
    const auto& ranges = cls == 3 || cls == 4 ? kLowClasses : kOtherClasses;
    for (int32_t i = 0; i < 6; ++i)
        if (level >= ranges[i][0] && level <= ranges[i][1]) return i + 1;
    // Levels outside the table, below 15 or above 999, end here.
    return 6;
}

}  // namespace ovira::client
