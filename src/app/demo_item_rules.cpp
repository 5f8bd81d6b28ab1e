#include "app/demo_item_rules.h"

#include <utility>

#include "demo/demo_server.h"
#include "game/game.h"

namespace ovira::client {

void installDemoItemRules(DemoServer& demo, const Game& game) {
    DemoItemRules rules;
    rules.repairPrice = [&game](const Item& item, int slot, bool all) { return game.repairCharge(item, slot, all); };
    rules.maxDurability = [&game](const Item& item) { return game.itemMaxDurability(item); };
    rules.buyPrice = [&game](const Item& item) { return game.shopBuyPrice(item); };
    demo.setItemRules(std::move(rules));
}

}  // namespace ovira::client
