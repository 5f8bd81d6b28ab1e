// Server extension frames: extended items with the level cap, slots, lists,
// master frames gated by their capability, experience gated and saturating,
// container lists by kind, stuns and equipment.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>

#include "world_apply_cases.h"

namespace ovira {
namespace {

using test::Bytes;
using test::extFrame;
using test::makeItem;

// Appends a slot number and its item to b, which is changed in place, so callers here ignore the
// returned reference. Frames with several entries need their count written first.
Bytes& slotItem(Bytes& b, uint16_t slot, const Item& item) {
    b.u16(slot);
    return test::putExtendedItem(b, item);
}

std::function<void(WorldState&)> flags(uint32_t f) {
    // Sets the whole field, so bits that the fixture had are replaced and not added to.
    return [f](WorldState& w) { w.capabilityFlags = f; };
}

TEST(WorldExtension, Frames) {
    const Item big = makeItem(600, 20, 1);  // above the level cap of 15
    // The expected item differs from the sent one in its level alone. A level cut from 20 to 15
    // also raises cappedLevelCount by one.
    Item capped = big;
    capped.level = 15;
    Bytes inv = Bytes().u16(2);
    slotItem(inv, 12, big);
    slotItem(inv, 13, Item{});
    Bytes one = Bytes();
    slotItem(one, 20, big);
    Bytes none = Bytes();
    slotItem(none, 12, Item{});
    auto list = [](uint8_t kind, uint16_t slot, const Item& item) {
        Bytes b = Bytes().u8(kind).u16(1);
        slotItem(b, slot, item);
        return extFrame(0x24, b);
    };
    // Entries are written in the given order, and slots may repeat. Cases below rely on both,
    // since a later entry acts on what an earlier one left.
    auto listOf = [](uint8_t kind, const std::vector<std::pair<uint16_t, Item>>& entries) {
        Bytes b = Bytes().u8(kind).u16(static_cast<uint16_t>(entries.size()));
        for (const auto& [slot, item] : entries) slotItem(b, slot, item);
        return extFrame(0x24, b);
    };
    // Four cases share this frame and differ only in their setup, so the changed result comes from
    // the capability bits or the starting experience.
    const std::vector<uint8_t> exp = extFrame(0x53, Bytes().u32(5).u64(1000).u32(1).u8(0));
    test::runWorldCases({
        {"inventory keeps empty items, levels capped", extFrame(0x10, inv),
         [=](WorldState& w) {
             // The list replaces the whole inventory, and its empty item stays as an entry in slot
             // 13. The single-slot frame 0x13 differs: an empty item there erases the slot.
             w.inventory = {{12, capped}, {13, Item{}}};
             ++w.cappedLevelCount;
         }},
        {"inventory malformed", extFrame(0x10, Bytes().u16(2).zeros(26)), {}, {}, true},
        {"one slot", extFrame(0x13, one),
         [=](WorldState& w) {
             w.inventory[20] = capped;
             ++w.cappedLevelCount;
         }},
        {"one slot empty removes it", extFrame(0x13, none), [](WorldState& w) { w.inventory.erase(12); }},
        {"item obtained empty leaves the slot", extFrame(0x23, none), [](WorldState& w) { ++w.extItemCount; }},
        {"item obtained", extFrame(0x23, one),
         [=](WorldState& w) {
             w.inventory[20] = capped;
             ++w.cappedLevelCount;
             // Frame 0x23 counts even when its item is empty, but then leaves the inventory alone.
             ++w.extItemCount;
         }},
        {"position on another map", extFrame(0x12, Bytes().u32(7).u16(100).u16(101).u8(3).u8(0)),
         [](WorldState& w) {
             test::viewForgotten(w);
             w.map = 7;
             w.x = 100;
             w.y = 101;
             w.direction = 3;
         }},
        {"21 recognised", extFrame(0x21, Bytes().zeros(2)), {}},
        {"master level without the capability", extFrame(0x38, Bytes().zeros(45)), {}},
        {"experience without the capability", exp, {}},
        {"experience counted but owned by 0x08", exp, [](WorldState& w) { ++w.experienceFrameCount; },
         flags(0x4008)},
        {"experience", exp,
         [](WorldState& w) {
             // Bit 0x4000 is needed for the frame to count at all. With 0x4008 the extra bit 0x08
             // keeps the experience itself unchanged and leaves just the count.
             ++w.experienceFrameCount;
             w.experience += 1000;
         },
         flags(0x4000)},
        {"experience saturates", exp,
         [](WorldState& w) {
             ++w.experienceFrameCount;
             // Starting 10 below the maximum, adding 1000 would overflow a signed 64-bit value,
             // which is undefined in C++. The sum has to stop at the maximum.
             w.experience = std::numeric_limits<int64_t>::max();
         },
         [](WorldState& w) {
             w.capabilityFlags = 0x4000;
             w.experience = std::numeric_limits<int64_t>::max() - 10;
         }},
        {"partner offer refuses a classic item it does not hold", list(2, 5, makeItem(100)),
         [](WorldState& w) { ++w.extItemsRefused; }},
        {"partner offer stores an extension item", list(2, 5, makeItem(600)),
         [](WorldState& w) {
             // An extension item such as 600 may enter an unfilled place. A classic one is
             // accepted where the same item is already held, as 9 is in place 3, while 100 in
             // place 5 is refused.
             w.trade.partnerItems[5] = makeItem(600);
             ++w.extItemsApplied;
         }},
        {"same index replaces", list(2, 3, makeItem(9, 2)),
         [](WorldState& w) {
             w.trade.partnerItems[3] = makeItem(9, 2);
             ++w.extItemsApplied;
         }},
        {"shop goods in a shop window", list(6, 8, makeItem(700)),
         [](WorldState& w) {
             // Shop goods are appended behind the present entries and counted in extShopEntries,
             // not in extItemsApplied.
             w.npcList.push_back({8, makeItem(700)});
             ++w.extShopEntries;
         }},
        {"shop goods slot 120 refused", list(6, 120, makeItem(700)), [](WorldState& w) { ++w.extItemsRefused; }},
        {"vault list entry", list(1, 4, makeItem(800)),
         [](WorldState& w) {
             w.npcList = {{4, makeItem(800)}};
             ++w.extItemsApplied;
         },
         [](WorldState& w) { w.windowKind = kWindowVault; }},
        {"vault list: a slot named twice keeps the later item, at the end",
         listOf(1, {{4, makeItem(800)}, {9, makeItem(801)}, {4, makeItem(802)}}),
         [](WorldState& w) {
             // Slot 4 gets 800, slot 9 gets 801, then the second entry for slot 4 removes 800 and
             // appends 802 behind slot 9. All three count as applied although two remain.
             w.npcList = {{9, makeItem(801)}, {4, makeItem(802)}};
             w.extItemsApplied += 3;
         },
         [](WorldState& w) { w.windowKind = kWindowVault; }},
        {"list of kind 1 replaces the same item in place, in any window", list(1, 4, makeItem(7, 3)),
         [](WorldState& w) {
             w.npcList = {{4, makeItem(7, 3)}};
             ++w.extItemsApplied;
         }},
        {"shop goods: the slot's entries go, the new one is appended",
         listOf(6, {{4, makeItem(700)}, {5, makeItem(701)}, {4, Item{}}}),
         [](WorldState& w) {
             // From slots 4 and 6, the first entry takes out the old 4 and appends 700, and the
             // second appends 701. The empty item for slot 4 is refused and must not remove 700.
             w.npcList = {{6, makeItem(50)}, {4, makeItem(700)}, {5, makeItem(701)}};
             w.extShopEntries += 2;
             ++w.extItemsRefused;
         },
         [](WorldState& w) {
             w.windowKind = kWindowShop;
             // Slot 6 is placed behind the entry of slot 4, so that a replacement in place would
             // leave a different order from removing and appending.
             w.npcList.insert(w.npcList.begin() + 1, {6, makeItem(50)});
         }},
        {"viewed shop: an extension item at any slot, a classic one only in place",
         listOf(3, {{100, makeItem(650)}, {101, makeItem(100)}, {90, makeItem(11, 4)}}),
         [](WorldState& w) {
             w.viewedItems[100] = makeItem(650);
             w.viewedItems[90] = makeItem(11, 4);
             w.extItemsApplied += 2;
             ++w.extItemsRefused;
         }},
        {"chaos box: extension items below slot 32", listOf(4, {{2, makeItem(600)}, {32, makeItem(601)}, {0, makeItem(13, 1)}}),
         [](WorldState& w) {
             // Slot 2 lies below the limit of 32, and slot 32 is the first one refused. The
             // classic item 13 goes into slot 0, where it replaces its like.
             w.chaosBox[2] = makeItem(600);
             w.chaosBox[0] = makeItem(13, 1);
             w.extItemsApplied += 2;
             ++w.extItemsRefused;
         }},
        {"kind 4 fills the trainer box while its window is open", listOf(4, {{3, makeItem(610)}, {1, makeItem(14, 2)}}),
         [](WorldState& w) {
             // Kind 4 serves two boxes and the open window decides: with the pet trainer window
             // these entries must not reach chaosBox.
             w.trainerBox[3] = makeItem(610);
             w.trainerBox[1] = makeItem(14, 2);
             w.extItemsApplied += 2;
         },
         [](WorldState& w) { w.windowKind = kWindowPetTrainer; }},
        {"own trade offer", listOf(5, {{7, makeItem(620)}, {4, makeItem(10, 5)}, {8, makeItem(300)}}),
         [](WorldState& w) {
             w.trade.ownItems[7] = makeItem(620);
             w.trade.ownItems[4] = makeItem(10, 5);
             w.extItemsApplied += 2;
             ++w.extItemsRefused;
         }},
        {"stun", extFrame(0x41, Bytes().u32(0x10200).u64(9)),
         [](WorldState& w) {
             ++w.stunCount;
             // The wide id 0x10200 is cut to 0x0200, the key under which the stun is kept.
             w.stuns[0x0200] = 9;
         }},
        {"unknown sub", extFrame(0x20, Bytes().zeros(3)), {}, {}, false, false},
    });
}

// A vault of 10,000 entries that container frames replace slot by slot, some
// slots twice: the list ends as taking every entry out of its slot and
// appending it, one after the other, would leave it (reckoned here by the
// order in which each slot was last written).
TEST(WorldExtension, ContainerListsReplaceTenThousandVaultEntries) {
    constexpr int kEntries = 10000, kPerFrame = 2500;
    WorldState w;
    w.windowKind = kWindowVault;
    // For each slot, holds the number of its last write and the item written. Order runs on from
    // the first filling through all frames, so a larger number means nearer to the end of the
    // list.
    std::map<int32_t, std::pair<int, Item>> lastWritten;
    int order = 0;
    for (int i = 0; i < kEntries; ++i) {
        w.npcList.push_back({i, makeItem(7)});
        lastWritten[i] = {order++, makeItem(7)};
    }
    int32_t applied = 0;
    for (int first = 0; first < kEntries; first += kPerFrame) {
        Bytes b = Bytes().u8(1).u16(kPerFrame);
        for (int i = first; i < first + kPerFrame; ++i) {
            // Every seventh entry names a slot of the frame before again,
            // with another item.
            const int32_t slot = i % 7 == 0 && i >= kPerFrame ? i - kPerFrame : i;
            // Items vary from 600 to 696, so an entry that ends in the wrong place is likely to
            // show as a wrong item too.
            const Item item = makeItem(600 + i % 97);
            slotItem(b, static_cast<uint16_t>(slot), item);
            // Overwriting drops the earlier write of the slot. For example i = 2506 is a multiple
            // of 7 and writes slot 6 again, while slot 2506 itself is named by no frame and keeps
            // its number from the filling.
            lastWritten[slot] = {order++, item};
            ++applied;
        }
        ASSERT_TRUE(w.apply(extFrame(0x24, b)));
    }
    std::vector<std::pair<int, ContainerEntry>> byOrder;
    for (const auto& [slot, written] : lastWritten) byOrder.push_back({written.first, {slot, written.second}});
    // The map runs by slot, so the entries are sorted by write number. Those numbers are unique,
    // which makes the result certain although std::sort is not stable.
    std::sort(byOrder.begin(), byOrder.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<ContainerEntry> expected;
    for (const auto& [key, entry] : byOrder) expected.push_back(entry);

    EXPECT_EQ(w.extItemsApplied, applied);
    ASSERT_EQ(w.npcList.size(), expected.size());
    EXPECT_TRUE(w.npcList == expected);
}

TEST(WorldExtension, MasterFramesWithTheCapability) {
    WorldState w;
    // Without this bit the frames are ignored, as the table above shows for 0x38.
    w.capabilityFlags = 0x20000;
    proto::MasterLevel m;
    m.level = 5;
    m.points = 3;
    // 5 is binary 101, so flags 0 and 2 are expected set and flag 1 clear.
    m.flags = 5;
    ASSERT_TRUE(w.apply(proto::writeMasterLevel(m)));
    m.level = 8;
    ASSERT_TRUE(w.apply(proto::writeMasterLevel(m)));
    EXPECT_TRUE(w.master.received);
    EXPECT_EQ(w.master.level, 8);
    // The gain is 8 - 5 = 3. The first frame sets the starting level and its 5 levels do not count
    // as gained.
    EXPECT_EQ(w.master.levelsGained, 3);
    EXPECT_TRUE(w.master.flags[0]);
    EXPECT_FALSE(w.master.flags[1]);
    EXPECT_TRUE(w.master.flags[2]);
    EXPECT_EQ(w.master.levelFrames, 2);
    proto::MasterNode node;
    node.number = 7;
    node.name = "No";
    ASSERT_TRUE(w.apply(proto::writeMasterTree(4, {node})));
    EXPECT_EQ(w.master.listKey, 4);
    ASSERT_EQ(w.master.skills.size(), 1u);
    EXPECT_EQ(w.master.skills[0], node);
    // Extension frames share the head 0xF9 in the counters whatever their sub byte: two level
    // frames and one tree make 3.
    EXPECT_EQ(w.framesByHead[0xF9], 3);
    EXPECT_EQ(w.malformedFrames, 0);
}

TEST(WorldExtension, EquipmentOfObjectsAndCharacters) {
    WorldState w;
    Bytes entries;
    // Twelve entries of 8 bytes: index, level and two single bytes. Entry 0 has the index
    // 0xFFFFFFFF, which reads as -1, and entry 1 has level 40, which is cut to 15.
    for (int i = 0; i < 12; ++i) entries.u32(i == 0 ? 0xFFFFFFFFu : 100 + i).u16(i == 1 ? 40 : 3).u8(1).u8(2);
    ASSERT_TRUE(w.apply(extFrame(0x43, Bytes().u32(0x8203).raw(entries.data()))));
    // The key is 0x8203 without its top bit. The check must come before the operator[] below,
    // which would insert a missing entry.
    ASSERT_EQ(w.extendedEquipment.count(0x0203), 1u);
    const auto& slots = w.extendedEquipment[0x0203];
    EXPECT_EQ(slots[0].index, -1);
    EXPECT_EQ(slots[1].index, 101);
    EXPECT_EQ(slots[1].level, 15);
    // Checked before the next frame, which carries the level 40 entry again.
    EXPECT_EQ(w.cappedLevelCount, 1);
    ASSERT_TRUE(w.apply(extFrame(0x14, Bytes().u8(2).raw(entries.data()))));
    EXPECT_EQ(w.characterListEquipment[2].size(), 12u);
    EXPECT_EQ(w.characterListEquipmentCount, 1);
    // One byte too many makes the frame malformed, so the length must match exactly. Apply still
    // returns true, as it does for other malformed frames.
    EXPECT_TRUE(w.apply(extFrame(0x14, Bytes().u8(2).raw(entries.data()).u8(0))));
    EXPECT_EQ(w.malformedFrames, 1);
}

}  // namespace
}  // namespace ovira
