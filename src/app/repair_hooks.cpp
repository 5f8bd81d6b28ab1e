/*
 * Gives the demo server two callbacks that ask the running game for repair prices and maximum
 * durability; both hold the game by reference, so it must outlive their use.
 */
#include "app/repair_hooks.h"

#include <utility>

#include "demo/demo_server.h"
#include "game/game.h"

namespace ovira::client {

void installDemoRepairRules(DemoServer& demo, const Game& game) {
    DemoRepairRules rules;
    rules.price = [&game](const Item& item, int slot, bool all) { return game.repairCharge(item, slot, all); };
    rules.maxDurability = [&game](const Item& item) { return game.itemMaxDurability(item); };
    demo.setRepairRules(std::move(rules));
}

}  // namespace ovira::client
