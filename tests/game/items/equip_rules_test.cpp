// The equipment rules: the slot, hand, class, requirement and map tests of
// an item for a slot, the hand redirect, the sky map's flight lock, and the
// game's side (requirements from the item table, the hero's values, the
// equip request and the lock of worn items).
#include <gtest/gtest.h>

#include <string>

#include "game/game.h"
#include "game/items/equip_rules.h"
#include "support/game_rig.h"
#include "support/test_world.h"

namespace ovira {
namespace {

using client::EquipLimits;
using client::EquipNeeds;
using test::GameRig;
using test::makeItem;

EquipNeeds needsOf(int32_t index, int32_t slot, int32_t width = 1) {
    EquipNeeds n;
    n.index = index;
    n.slot = slot;
    n.width = width;
    n.class4 = 1;
    return n;
}

EquipLimits limitsOf(int32_t cls, int32_t rightHand = -1, int32_t leftHand = -1) {
    EquipLimits l;
    l.cls = cls;
    l.strength = l.agility = l.energy = 1000;
    l.command = 0;
    l.level = 400;
    l.rightHand = rightHand;
    l.leftHand = leftHand;
    return l;
}

TEST(EquipRules, SlotRuleTable) {
    struct Case {
        std::string name;
        EquipNeeds needs;
        int32_t target;
        EquipLimits limits;
        bool allowed;
    };
    EquipNeeds strong = needsOf(5, 0);
    strong.reqStrength = 1001;
    EquipNeeds highWings = needsOf(384, 7);
    highWings.reqLevel = 180;
    EquipNeeds highArmour = needsOf(224, 3);
    highArmour.reqLevel = 180;
    EquipNeeds noClass4 = needsOf(5, 0);
    noClass4.class4 = 0;
    EquipLimits low = limitsOf(1);
    low.level = 10;
    EquipLimits commander = limitsOf(4);
    commander.command = 200;
    EquipLimits weakCommander = commander;
    weakCommander.command = 199;
    EquipLimits map7 = limitsOf(1), map10 = limitsOf(1), map20 = limitsOf(1);
    map7.map = 7;
    map10.map = 10;
    map20.map = 20;
    const Case cases[] = {
        {"sword into its own slot", needsOf(5, 0), 0, limitsOf(1), true},
        {"one-column sword into the left hand", needsOf(5, 0), 1, limitsOf(1), true},
        {"two-column weapon into the left hand", needsOf(20, 0, 2), 1, limitsOf(1), false},
        {"class 0 keeps slot-0 items in slot 0", needsOf(5, 0), 1, limitsOf(0), false},
        {"class 4 the same", needsOf(5, 0), 1, limitsOf(4), false},
        {"class 4 without its class flag", noClass4, 0, limitsOf(4), false},
        {"class 2: a bow may change hands", needsOf(130, 0), 1, limitsOf(2), true},
        {"class 2: a sword may not", needsOf(5, 0), 1, limitsOf(2), false},
        {"arrows into the left hand", needsOf(143, 1), 1, limitsOf(2), false},
        {"arrows into the right hand", needsOf(143, 0), 0, limitsOf(2), true},
        {"a sword while a crossbow is held", needsOf(5, 0), 0, limitsOf(1, 140), false},
        {"a sword while bolts are held", needsOf(5, 0), 0, limitsOf(1, -1, 135), true},
        {"class 3 with a bow held", needsOf(5, 0), 0, limitsOf(3, -1, 130), true},
        {"a shield into the left hand", needsOf(192, 1), 1, limitsOf(1), true},
        {"a shield into the right hand", needsOf(192, 1), 0, limitsOf(1), false},
        {"ring of slot 10 into slot 11", needsOf(440, 10), 11, limitsOf(1), true},
        {"ring of slot 11 into slot 10", needsOf(441, 11), 10, limitsOf(1), false},
        {"armour into slot 11", needsOf(224, 3), 11, limitsOf(1), false},
        {"helm into the armour slot", needsOf(224, 2), 3, limitsOf(1), false},
        {"items 430..435", needsOf(432, 9), 9, limitsOf(1), false},
        {"too weak", strong, 0, limitsOf(1), false},
        {"raven with command 200", needsOf(421, 1), 1, commander, true},
        {"raven with command 199", needsOf(421, 1), 1, weakCommander, false},
        {"level 10 and wings of level 180", highWings, 7, low, false},
        {"level 10 and armour of level 180", highArmour, 3, low, true},
        {"horse on map 7", needsOf(418, 8), 8, map7, false},
        {"pet 419 on map 20", needsOf(419, 8), 8, map20, false},
        {"pet 419 on map 10", needsOf(419, 8), 8, map10, true},
        {"horse on map 10", needsOf(418, 8), 8, map10, false},
        {"horse elsewhere", needsOf(418, 8), 8, limitsOf(1), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(client::equipSlotRule(c.needs, c.target, c.limits), c.allowed);
    }
}

TEST(EquipRules, HandRedirect) {
    EXPECT_EQ(client::handRedirect(1, 5, -1), 0);
    EXPECT_EQ(client::handRedirect(1, 5, 10), 1);
    EXPECT_EQ(client::handRedirect(1, 170, -1), 0);
    EXPECT_EQ(client::handRedirect(1, 130, -1), 1);  // a bow stays in the left hand
    EXPECT_EQ(client::handRedirect(1, 192, -1), 1);
    EXPECT_EQ(client::handRedirect(0, 5, -1), 0);
}

TEST(EquipRules, FlightLockOnTheSkyMap) {
    // Wings worn without a flying pet: the wings stay on.
    EXPECT_TRUE(client::flightLock(10, 385, -1, 385));
    EXPECT_TRUE(client::flightLock(10, -1, 419, 419));
    EXPECT_TRUE(client::flightLock(10, 446, 418, 446));
    // Both flying items: neither is locked.
    EXPECT_FALSE(client::flightLock(10, 385, 419, 385));
    EXPECT_FALSE(client::flightLock(10, 446, 416, 416));
    // Other items and other maps.
    EXPECT_FALSE(client::flightLock(10, 385, -1, 5));
    EXPECT_FALSE(client::flightLock(10, 385, -1, 416));
    EXPECT_FALSE(client::flightLock(9, 385, -1, 385));
}

data::ItemDef& define(client::Game& g, int32_t index, int32_t slot, int32_t width) {
    return test::defineClassicItem(g, index, [&](data::ItemDef& def) {
        def.Slot = slot;
        def.Width = width;
        def.Height = 1;
    });
}

TEST(EquipRules, GameSideOfTheRules) {
    GameRig rig;
    ASSERT_TRUE(rig.enterWorld());
    client::Game& g = rig.game;
    WorldState& w = rig.session.world;
    w.heroClass = 1 << 5;
    w.strength = w.agility = w.energy = 500;
    w.level = 100;
    data::ItemDef& sword = define(g, 5, 0, 1);
    sword.RequireStrength = 40;
    sword.DL = 1;
    define(g, 421, 1, 1);

    const EquipNeeds needs = g.equipNeeds(makeItem(5));
    EXPECT_EQ(needs.slot, 0);
    EXPECT_EQ(needs.width, 1);
    EXPECT_EQ(needs.class4, 1);
    EXPECT_GT(needs.reqStrength, 0);
    // Unknown items are not wearable.
    EXPECT_EQ(g.equipNeeds(makeItem(600)).slot, client::kNotWearable);

    EXPECT_EQ(g.equipLimits().cls, 1);
    EXPECT_TRUE(g.equipCheck(makeItem(5), 1));
    EXPECT_FALSE(g.equipCheck(makeItem(-1), 0));
    // The raven needs command 200.
    w.command = 199;
    EXPECT_FALSE(g.equipCheck(makeItem(421), 1));
    w.command = 200;
    EXPECT_TRUE(g.equipCheck(makeItem(421), 1));

    // A one-column sword dropped on the left hand goes to the empty right
    // hand: the item-move request names slot 0.
    w.inventory[20] = makeItem(5);
    ASSERT_TRUE(g.equipItem(0, 20, makeItem(5), 1));
    // The move waits for its answer: no second request.
    EXPECT_FALSE(g.equipItem(0, 20, makeItem(5), 1));
    std::vector<std::vector<uint8_t>> moves;
    for (const auto& f : rig.server.last().frameBytes())
        if (f.size() > 2 && f[2] == 0x24) moves.push_back(f);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].size(), 12u);
    EXPECT_EQ(moves[0][3], 0);   // from the inventory
    EXPECT_EQ(moves[0][4], 20);  // slot 20
    EXPECT_EQ(moves[0][10], 0);
    EXPECT_EQ(moves[0][11], 0);  // into the right hand
}

TEST(EquipRules, WingsLockOnMapTen) {
    GameRig rig;
    ASSERT_TRUE(rig.enterWorld());
    client::Game& g = rig.game;
    WorldState& w = rig.session.world;
    w.inventory[7] = makeItem(386);
    w.map = 10;
    EXPECT_TRUE(g.equipLocked(7));
    w.inventory[8] = makeItem(417);
    EXPECT_FALSE(g.equipLocked(7));
    EXPECT_FALSE(g.equipLocked(8));
    w.inventory.erase(8);
    w.map = 11;
    EXPECT_FALSE(g.equipLocked(7));
    w.map = 10;
    EXPECT_FALSE(g.equipLocked(20));
}

}  // namespace
}  // namespace ovira

namespace ovira {
namespace {

TEST(EquipRules, EquippingFromTheVaultAndTheTradeOffer) {
    GameRig rig;
    ASSERT_TRUE(rig.enterWorld());
    client::Game& g = rig.game;
    WorldState& w = rig.session.world;
    w.heroClass = 1 << 5;
    test::defineClassicItem(g, 5, [](data::ItemDef& def) {
        def.Slot = 0;
        def.Width = 1;
    });

    // A locked vault asks for the PIN first and keeps the move.
    w.vaultLocked = 1;
    EXPECT_TRUE(g.equipItem(2, 9, makeItem(5, 3), 1));
    EXPECT_EQ(g.worldLife.keypadMode, 1);
    EXPECT_EQ(g.worldLife.pendingVault.kind, 1);
    EXPECT_EQ(g.worldLife.pendingVault.sourceSlot, 9);
    EXPECT_EQ(g.worldLife.pendingVault.targetSlot, 0);  // after the hand redirect
    EXPECT_EQ(g.worldLife.pendingVault.item, makeItem(5, 3));
    int moves = 0;
    for (const auto& f : rig.server.last().frameBytes()) moves += f.size() > 2 && f[2] == 0x24;
    EXPECT_EQ(moves, 0);

    // Once the PIN was accepted the move goes out from the vault.
    w.vaultLockKind12 = 1;
    EXPECT_TRUE(g.equipItem(2, 9, makeItem(5, 3), 0));
    const std::vector<uint8_t> sent = rig.server.last().frameBytes().back();
    ASSERT_EQ(sent.size(), 12u);
    EXPECT_EQ(sent[3], 2);
    EXPECT_EQ(sent[4], 9);
    EXPECT_EQ(g.worldLife.keypadMode, 1);

    // From the own trade offer while OK is not pressed: the OK lock.
    w.pendingMoveSlot = -1;
    EXPECT_TRUE(g.equipItem(1, 4, makeItem(5), 0));
    EXPECT_EQ(g.worldLife.tradeMode.tradeLock, 150);
}

}  // namespace
}  // namespace ovira
