// Numbers from server frames that would run past their field's limits: the
// sums and differences hold at the limit, and wide unsigned wire numbers are
// not read back as negative values.
#include <gtest/gtest.h>

#include <limits>

#include "net/server_frames.h"
#include "world_apply_cases.h"

namespace ovira {
namespace {

using test::Bytes;
using test::c1;
using test::extFrame;

constexpr int32_t kI32Max = std::numeric_limits<int32_t>::max();
constexpr int32_t kI32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kI64Max = std::numeric_limits<int64_t>::max();

// The frame carries 100 and 200 as its two closing words. 200 becomes maxAg in both cases that use
// it, while 100 reaches maxLife just in the vitality case, so the low nibble decides what the
// first word means.
std::vector<uint8_t> statRaised(uint8_t which) {
    return c1(Bytes().u8(0xF3).u8(0x06).u8(0x10 | which).u8(0).u16(100).u16(200));
}

// Only the level is set, so every other field of the frame keeps the default of
// proto::MasterLevel.
std::vector<uint8_t> masterLevel(uint32_t level) {
    proto::MasterLevel m;
    m.level = level;
    return proto::writeMasterLevel(m);
}

TEST(WorldSaturation, FramesHoldTheirSumsAtTheLimits) {
    // Each case gives a name, the frame, the change expected and, last, the state set up
    // beforehand. A field that the setup puts at its limit and the expected change leaves out must
    // come through unmoved.
    test::runWorldCases({
        {"a statistic point at the limits", statRaised(0),
         [](WorldState& w) {
             // levelUpPoints and strength are missing here on purpose: spending a point at the
             // minimum and adding one at the maximum must leave both where they were.
             w.maxAg = 200;
             ++w.f306Count;
         },
         [](WorldState& w) {
             w.levelUpPoints = kI32Min;
             w.strength = kI32Max;
         }},
        {"vitality at the limit", statRaised(2),
         [](WorldState& w) {
             // Points still drop from 5 to 4 although vitality cannot rise, so holding one side
             // does not stop the other.
             w.levelUpPoints = 4;
             w.maxLife = 100;
             w.maxAg = 200;
             ++w.f306Count;
         },
         [](WorldState& w) {
             w.levelUpPoints = 5;
             w.vitality = kI32Max;
         }},
        {"fruit gain", c1(Bytes().u8(0x2C).u8(0x0F)), {},
         [](WorldState& w) {
             w.energy = kI32Max;
             w.fruitTotal = kI32Max;
         }},
        {"fruit gain near the limit", c1(Bytes().u8(0x2C).u8(0x0F)),
         [](WorldState& w) {
             w.energy = kI32Max;
             w.fruitTotal = kI32Max;
         },
         [](WorldState& w) {
             // The two start at different distances below the maximum, 3 and 14, so each sum has
             // to be held by itself.
             w.energy = kI32Max - 3;
             w.fruitTotal = kI32Max - 14;
         }},
        {"fruit loss", c1(Bytes().u8(0x2C).u8(0x9F)),
         [](WorldState& w) {
             w.vitality = kI32Min;
             w.fruitTotal = kI32Min;
         },
         [](WorldState& w) {
             // Vitality has room for a loss of 2 and stops at the minimum, while the total is
             // there already.
             w.vitality = kI32Min + 2;
             w.fruitTotal = kI32Min;
         }},
        {"kill experience", c1(Bytes().u8(0x16).u16be(5).u16be(0xFFFF).u16be(1)),
         [](WorldState& w) { w.experience = kI64Max; },
         [](WorldState& w) { w.experience = kI64Max - 10; }},
        {"long kill experience", c1(Bytes().u8(0x9C).u16be(5).u8(0).u16(0xFFFF).u16(0xFFFF).u16be(1)),
         [](WorldState& w) { w.experience = kI64Max; },
         [](WorldState& w) { w.experience = kI64Max - 0xFFFF; }},
        {"quest reward of points", c1(Bytes().u8(0xA3).u16be(0x0101).u8(200).u8(255)),
         [](WorldState& w) {
             // The start is 5 below the maximum and the reward adds 255. The reward record still
             // keeps the full 255; the limit applies to the points alone.
             w.levelUpPoints = kI32Max;
             w.addReward({0x0101, 200, 255});
             ++w.rewardCount;
         },
         [](WorldState& w) { w.levelUpPoints = kI32Max - 5; }},
        {"master levels gained", masterLevel(0xFFFFFFFF),
         [](WorldState& w) {
             // The level itself is stored in full. The rise from 2 is 4294967293, which together
             // with the 7 already gained passes the int32 maximum.
             w.master.level = 0xFFFFFFFF;
             w.master.levelsGained = kI32Max;
             w.master.flags[0] = w.master.flags[1] = w.master.flags[2] = false;
             ++w.master.levelFrames;
         },
         [](WorldState& w) {
             w.capabilityFlags = 0x20000;
             w.master.received = true;
             w.master.level = 2;
             w.master.levelsGained = 7;
         }},
        {"wide statistics", extFrame(0x11, Bytes().u32(7).u64(~uint64_t{0}).u64(9).u64(uint64_t{1} << 63)
                                               .u32(0xFFFFFFFF).u32(0x80000000).u32(10).u32(11).u32(12).u32(13)
                                               .u32(0xFFFFFFFF).zeros(20).u8(1).u8(2).u8(3).u8(0)),
         [](WorldState& w) {
             w.level = 7;
             // All 64 bits are set on the wire, which a signed reading would turn into -1.
             w.experience = kI64Max;
             w.nextExperience = 9;
             // Money arrives as 2^63, one more than the int64 maximum.
             w.money = kI64Max;
             w.levelUpPoints = kI32Max;
             w.strength = kI32Max;
             w.agility = 10;
             w.vitality = 11;
             w.energy = 12;
             w.command = 13;
             w.life = 0xFFFFFFFF;
             // These five come from the 20 zero bytes, four bytes each.
             w.maxLife = w.mana = w.maxMana = w.ag = w.maxAg = 0;
             w.pkLevel = 1;
             w.statusByte = 2;
             w.heroClass = 3;
         }},
        {"extension experience", extFrame(0x53, Bytes().u32(5).u64(~uint64_t{0}).u32(1).u8(0)),
         [](WorldState& w) {
             // The frame is still counted when its value has to be held.
             ++w.experienceFrameCount;
             w.experience = kI64Max;
         },
         [](WorldState& w) {
             w.capabilityFlags = 0x4000;
             w.experience = -5;
         }},
        {"a counter at its limit", c1(Bytes().u8(0x94).u8(0).u16(3)),
         [](WorldState& w) {
             w.eventRegisteredCount = 3;
             w.dialogMode = 1;
         },
         [](WorldState& w) { w.codeEntrySerial = kI32Max; }},
    });
}

}  // namespace
}  // namespace ovira
