/*
 * Gives the demo server callbacks that take prices, durability and bag room from the game's item
 * rules; they hold the game by reference, so it must outlive their use.
 */
#include "app/demo_item_rules.h"

#include <utility>

#include "demo/demo_server.h"
#include "game/game.h"
#include "game/items/item_grid.h"

namespace ovira::client {

void installDemoItemRules(DemoServer& demo, const Game& game) {
    DemoItemRules rules;
    rules.repairPrice = [&game](const Item& item, int slot, bool all) { return game.repairCharge(item, slot, all); };
    rules.maxDurability = [&game](const Item& item) { return game.itemMaxDurability(item); };
    rules.buyPrice = [&game](const Item& item) { return game.shopBuyPrice(item); };
    rules.sellPrice = [&game](const Item& item) { return game.shopSellPrice(item); };
    rules.fitsBag = [&game](const std::map<int, Item>& held, const Item& item, int slot) {
        // Refused before the subtraction below, which would give a cell off the grid.
        if (!inBag(slot)) return false;
        const ItemSizeFn size = [&game](int32_t index, int32_t& w, int32_t& h) { game.itemSize(index, w, h); };
        const int32_t cell = slot - kBagFirstSlot;
        // Cells run row by row, so cell kBagColumns + 2 is column 2 of row 1.
        return checkGridDrop(held, kBagFirstSlot, kBagColumns, kBagRows, item, -1, cell % kBagColumns,
                             cell / kBagColumns, size, false)
            .fits;
    };
    demo.setItemRules(std::move(rules));
}

}  // namespace ovira::client
