// Set bonuses: counting worn pieces, the lines of each step and of a full
// set, the class gate, the two passes, and the two digests.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "game/items/set_bonus.h"

namespace ovira {
namespace {

using calc::Equipment;
using calc::SetBonus;
using calc::SetBonusLine;
using calc::SetTable;

constexpr uint8_t kNone = 255;

// Record 1: step 0 gives strength 10 and minimum damage 7, step 1 agility
// 15 and maximum damage 8, never a full set. Record 2: step 0 gives a
// class-bound line (code 30) and defence 4, a full set from two pieces adds
// energy 6. Items 250, 280, 310 and 11, 12 belong to set 1 in tier 1;
// items 251 and 281 to set 2 in tier 2.
SetTable brasaTable() {
    std::vector<data::SetOptionRecord> records(3);
    for (auto& r : records) {
        r.bytes.fill(0);
        for (size_t i = 32; i <= 43; ++i) r.bytes[i] = kNone;
        r.bytes[56] = r.bytes[57] = kNone;
        for (size_t i = 61; i <= 65; ++i) r.bytes[i] = kNone;
        r.bytes[60] = kNone;
    }
    records[1].name = "Brasa";
    auto& one = records[1].bytes;
    one[32] = 0, one[44] = 10, one[33] = 5, one[45] = 7;
    one[34] = 1, one[46] = 15, one[35] = 6, one[47] = 8;
    one[71] = one[72] = one[73] = one[74] = one[75] = 1;
    records[2].name = "Geada";
    auto& two = records[2].bytes;
    two[32] = 30, two[44] = 9, two[33] = 10, two[45] = 4;
    two[60] = 3;
    two[61] = 2, two[66] = 6;
    two[71] = 2, two[72] = 1;

    std::vector<uint8_t> types(512 * 4, 0);
    for (int index : {250, 280, 310, 11, 12}) types[static_cast<size_t>(index) * 4] = 1;
    for (int index : {251, 281}) types[static_cast<size_t>(index) * 4 + 1] = 2;
    SetTable table;
    table.fill(types, records);
    return table;
}

Equipment heroWearing(std::map<int32_t, calc::EquipmentSlotInfo> worn, int32_t cls = 1) {
    Equipment e;
    e.cls = cls;
    e.strength = e.agility = e.energy = e.vitality = 100;
    for (auto& [slot, info] : worn) e.slots[static_cast<size_t>(slot)] = info;
    return e;
}

calc::EquipmentSlotInfo piece(int32_t index, int32_t ancient, int32_t reqStrength = 0) {
    calc::EquipmentSlotInfo s;
    s.index = index;
    s.ancient = ancient;
    s.durability = 30;
    s.reqStrength = reqStrength;
    return s;
}

std::vector<std::pair<int, uint32_t>> linePairs(const std::vector<SetBonusLine>& lines) {
    std::vector<std::pair<int, uint32_t>> pairs;
    for (const SetBonusLine& l : lines) pairs.emplace_back(l.code, l.value);
    return pairs;
}

using Lines = std::vector<std::pair<int, uint32_t>>;

TEST(SetBonus, PiecesStepsAndPartnerSlots) {
    const SetTable table = brasaTable();
    struct Case {
        const char* what;
        std::map<int32_t, calc::EquipmentSlotInfo> worn;
        Lines lines;
    };
    const Case cases[] = {
        {"one piece gives nothing", {{2, piece(250, 1)}}, {}},
        {"two pieces give step 0", {{2, piece(250, 1)}, {3, piece(280, 1)}}, {{0, 10}, {5, 7}}},
        {"three pieces give steps 0 and 1", {{2, piece(250, 1)}, {3, piece(280, 1)}, {4, piece(310, 1)}},
         {{0, 10}, {5, 7}, {1, 15}, {6, 8}}},
        {"the same item in both hands is one piece", {{0, piece(11, 1)}, {1, piece(11, 1)}}, {}},
        {"another item of the set in the left hand counts", {{0, piece(11, 1)}, {1, piece(12, 1)}}, {{0, 10}, {5, 7}}},
        {"the same ring twice is one piece", {{10, piece(11, 1)}, {11, piece(11, 1)}}, {}},
        {"wings and pet slots never count", {{7, piece(250, 1)}, {8, piece(280, 1)}}, {}},
        {"the tier must match the type table", {{2, piece(250, 2)}, {3, piece(280, 2)}}, {}},
    };
    for (const Case& c : cases) {
        const SetBonus bonus = calc::collectSets(heroWearing(c.worn), table, false, 0, 0, 0);
        EXPECT_EQ(linePairs(bonus.lines[0]), c.lines) << c.what;
        EXPECT_TRUE(bonus.lines[1].empty()) << c.what;
    }
}

TEST(SetBonus, ClassGateFullSetAndNames) {
    const SetTable table = brasaTable();
    const std::map<int32_t, calc::EquipmentSlotInfo> worn = {{2, piece(251, 2)}, {3, piece(281, 2)}};

    // Class 0 has class byte 2: its class-bound line needs the second stage.
    Equipment first = heroWearing(worn, 0);
    SetBonus bonus = calc::collectSets(first, table, false, 0, 0, 0);
    EXPECT_EQ(linePairs(bonus.lines[1]), (Lines{{10, 4}, {2, 6}}));
    EXPECT_TRUE(bonus.fullSet);
    EXPECT_EQ(bonus.sets, (std::vector<calc::SetLines>{{"Geada", 1, 0, 2}}));
    EXPECT_EQ(bonus.setNumber[1], 2);
    EXPECT_EQ(bonus.lines[1][0].classMatch, 0);

    first.flag = 1;
    bonus = calc::collectSets(first, table, false, 0, 0, 0);
    EXPECT_EQ(linePairs(bonus.lines[1]), (Lines{{30, 9}, {10, 4}, {2, 6}}));
    EXPECT_EQ(bonus.lines[1][0].classMatch, 1);

    // Class 1 has byte 1: the class-bound line counts without a second stage.
    bonus = calc::collectSets(heroWearing(worn, 1), table, false, 0, 0, 0);
    EXPECT_EQ(linePairs(bonus.lines[1]), (Lines{{30, 9}, {10, 4}, {2, 6}}));
    // Class 2 has byte 0: no class-bound line, no class match.
    bonus = calc::collectSets(heroWearing(worn, 2), table, false, 0, 0, 0);
    EXPECT_EQ(linePairs(bonus.lines[1]), (Lines{{10, 4}, {2, 6}}));
    EXPECT_EQ(bonus.lines[1][0].classMatch, 0);
}

// The class gate at the ends of each class group: classes 0..2 take byte 1,
// or byte 2 in the second stage; class 3 takes byte 1 only; class 4 and
// beyond never match, whatever the byte.
TEST(SetBonus, ClassMatchAtEachClassGroupsEnds) {
    struct Case {
        int32_t cls;
        uint8_t classByte;
        int32_t flag;
        uint8_t match;
    };
    const Case cases[] = {
        {2, 1, 0, 1}, {2, 2, 1, 1}, {2, 2, 0, 0}, {3, 1, 0, 1}, {3, 2, 1, 0},
        {3, 0, 0, 0}, {4, 1, 0, 0}, {4, 2, 1, 0}, {-1, 1, 0, 0}, {5, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SetTable table = brasaTable();
        for (size_t cls = 0; cls < 5; ++cls) table.records[2][71 + cls] = c.classByte;
        const SetBonus bonus = calc::buildSetBonus(table, {{2, 2, 1}}, c.cls, c.flag);
        ASSERT_FALSE(bonus.lines[1].empty()) << c.cls;
        EXPECT_EQ(bonus.lines[1][0].classMatch, c.match)
            << "class " << c.cls << " byte " << int(c.classByte) << " flag " << c.flag;
    }
}

TEST(SetBonus, ValueOverrideReplacesTheRecordsByte) {
    SetTable table = brasaTable();
    std::array<int32_t, data::kSetRecordSize> values{};
    values[44] = 300;
    values[45] = 1;
    table.valueOverride[1] = values;
    const SetBonus bonus =
        calc::collectSets(heroWearing({{2, piece(250, 1)}, {3, piece(280, 1)}}), table, false, 0, 0, 0);
    EXPECT_EQ(linePairs(bonus.lines[0]), (Lines{{0, 300}, {5, 1}}));
}

TEST(SetBonus, SecondPassCountsWhatTheFirstPassMadeWearable) {
    const SetTable table = brasaTable();
    // The helm needs strength 110: the hero has 100, and the first pass's
    // strength line (+10) lets it count.
    auto wearing = [](int32_t strength) {
        Equipment e = heroWearing({{2, piece(250, 1, 110)}, {3, piece(280, 1)}, {4, piece(310, 1)}});
        e.strength = strength;
        return e;
    };
    EXPECT_EQ(linePairs(calc::setStats(wearing(100), table).lines[0]), (Lines{{0, 10}, {5, 7}, {1, 15}, {6, 8}}));
    // One short: the helm fails in the second pass, two pieces remain.
    EXPECT_EQ(linePairs(calc::setStats(wearing(99), table).lines[0]), (Lines{{0, 10}, {5, 7}}));

    // An option step of a worn piece raises the statistic its definition
    // names (5 per step) before the second pass.
    Equipment stepped = wearing(90);
    stepped.slots[3].ancient = 1 | (2 << 2);
    stepped.slots[3].setKind = 1;
    EXPECT_EQ(calc::setStats(stepped, table).lines[0].size(), 4u);
}

TEST(SetBonus, WithoutSetTablesNothingCounts) {
    const SetTable empty;
    const Equipment e = heroWearing({{2, piece(250, 1)}, {3, piece(280, 1)}});
    const SetBonus bonus = calc::setStats(e, empty);
    EXPECT_TRUE(bonus.lines[0].empty());
    EXPECT_TRUE(bonus.lines[1].empty());
    EXPECT_EQ(calc::setStatBonus(e.slots, bonus), (calc::SetStatTotals{0, 0, 0, 0, 0}));
    EXPECT_TRUE(calc::setOptionMap(bonus).empty());
}

TEST(SetBonus, Digests) {
    SetBonus bonus;
    bonus.lines[0] = {{0, 0, 10}, {1, 0, 15}, {3, 0, 2}, {5, 0, 7}, {6, 0, 8}, {10, 0, 4}};
    bonus.lines[1] = {{2, 0, 6}, {4, 0, 9}, {5, 0, 1}, {7, 0, 3}, {9, 0, 11}, {22, 0, 20}, {40, 0, 5}};
    calc::EquipmentSlots slots{};
    slots[2] = piece(250, 1 | (3 << 2));
    slots[2].setKind = 4;  // vitality: 5 x 3
    slots[3] = piece(280, 1 | (1 << 2));
    slots[3].setKind = 2;
    slots[4] = piece(310, 1 | (1 << 2));
    slots[4].setKind = 1;
    slots[4].durability = 0;  // a broken piece gives no step
    EXPECT_EQ(calc::setStatBonus(slots, bonus), (calc::SetStatTotals{10, 20, 17, 6, 9}));
    EXPECT_EQ(calc::setOptionMap(bonus),
              (std::map<int32_t, int32_t>{{145, 8}, {146, 8}, {147, 3}, {149, 11}, {150, 4}, {162, 20}}));
}

}  // namespace
}  // namespace ovira
