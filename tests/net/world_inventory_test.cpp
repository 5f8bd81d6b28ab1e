// A granted extension that owns the inventory: every classic frame leaves
// the inventory as it was and changes everything else as it would without
// the grant, whether or not the frame is one that may touch the inventory.
#include <gtest/gtest.h>

#include <random>

#include "world_apply_cases.h"

namespace ovira {
namespace {

using test::Bytes;
using test::c1;
using test::c2;

constexpr uint32_t kOwnsInventory = 0x01;

// The fixture with a full bag and an item in every equipment slot, so that
// moves, sales, drops and potions find something to change.
const WorldState& fullBag() {
    static const WorldState bag = [] {
        WorldState w = test::fixtureWorld();
        for (int32_t slot = 0; slot <= 90; ++slot) w.inventory[slot] = test::makeItem(slot % 40, 1, 5);
        w.level = 0;  // the hero's entry clears the level without a grant
        return w;
    }();
    return bag;
}

// Applies the frame with the grant and, apart, without it; the two states
// must differ only in the inventory, which the grant keeps.
void expectInventoryKept(const std::vector<uint8_t>& frame, bool* changedWithoutGrant = nullptr) {
    WorldState granted = fullBag();
    granted.capabilityFlags = kOwnsInventory;
    WorldState plain = fullBag();
    const std::map<int32_t, Item> before = granted.inventory;
    EXPECT_EQ(granted.apply(frame), plain.apply(frame));
    if (changedWithoutGrant) *changedWithoutGrant = plain.inventory != before;
    plain.inventory = before;
    plain.capabilityFlags = kOwnsInventory;
    EXPECT_TRUE(granted == plain) << "differs in: " << test::worldDiff(granted, plain);
}

TEST(WorldOwnedInventory, FramesThatChangeTheBagChangeNothingOfItWithTheGrant) {
    const struct {
        const char* name;
        std::vector<uint8_t> frame;
    } cases[] = {
        {"item picked up", c1(Bytes().u8(0x22).u8(20).u8(0x10).u8(0).u8(5).u8(0).u8(0))},
        {"item dropped", c1(Bytes().u8(0x23).u8(1).u8(12))},
        {"move result", c1(Bytes().u8(0x24).u8(0).u8(30).u8(0x10).u8(0).u8(5).u8(0).u8(0))},
        {"item gone", c1(Bytes().u8(0x28).u8(14).u8(0))},
        {"durability", c1(Bytes().u8(0x2A).u8(15).u8(2).u8(0))},
        {"bought", c1(Bytes().u8(0x32).u8(40).u8(0x10).u8(0).u8(5).u8(0).u8(0))},
        {"sold", c1(Bytes().u8(0x33).u8(1).u32(500))},
        {"life potion", c1(Bytes().u8(0x26).u8(16).u16be(0).u8(0))},
        {"mana potion", c1(Bytes().u8(0x27).u8(17).u16be(50).u16be(0))},
        {"one inventory slot", c1(Bytes().u8(0xF3).u8(0x14).u8(18).u8(0x10).u8(0).u8(5).u8(0).u8(0))},
        {"inventory list", c1(Bytes().u8(0xF3).u8(0x10).u8(1).u8(12).u8(0x10).u8(0).u8(5).u8(0).u8(0))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool changed = false;
        expectInventoryKept(c.frame, &changed);
        EXPECT_TRUE(changed) << "the case must change the bag without the grant";
    }
}

// Frames of every classic head with random content, plain and wide: the
// grant keeps the inventory whatever the frame.
TEST(WorldOwnedInventory, AnyClassicFrameKeepsTheOwnedInventory) {
    std::mt19937 rng(2024);
    auto byte = [&] { return static_cast<uint8_t>(rng() & 0xFF); };
    for (int head = 0; head < 256; ++head) {
        if (head == 0xF9) continue;
        SCOPED_TRACE(head);
        for (int round = 0; round < 6; ++round) {
            Bytes b = Bytes().u8(static_cast<uint8_t>(head));
            // Sub codes and slot bytes that the item and potion frames use
            // come up often.
            const uint8_t first = round % 3 == 0 ? static_cast<uint8_t>(12 + rng() % 64)
                                  : round % 3 == 1 ? static_cast<uint8_t>(rng() % 2 ? 0x10 : 0x14)
                                                   : byte();
            b.u8(first);
            const size_t rest = rng() % 60;
            for (size_t i = 0; i < rest; ++i) b.u8(byte());
            expectInventoryKept(round % 2 ? c2(b) : c1(b));
        }
    }
}

}  // namespace
}  // namespace ovira
