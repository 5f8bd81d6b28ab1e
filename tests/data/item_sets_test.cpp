/*
 * Fills a SetTable with classic records, widens it through applyExtensions with rows from a
 * data::ItemStatsExt, and reads it back through setOf and setName. An extension row is kept twice:
 * as a 76-byte record with narrowed numbers, and as an entry in valueOverride that holds the full
 * ones. Item assignments go to itemSetOverride. The table has to be filled before applyExtensions,
 * since one without a type table takes nothing from the extensions.
 */
#include <gtest/gtest.h>

#include "data/item_sets.h"

namespace ovira::calc {
namespace {

// A table of count classic records; record n is named "Set n" with first
// byte n (never 255).
SetTable classicTable(size_t count) {
    std::vector<data::SetOptionRecord> records(count);
    for (size_t n = 0; n < count; ++n) {
        records[n].name = "Set " + std::to_string(n);
        records[n].bytes[0] = static_cast<uint8_t>(n);
    }
    SetTable t;
    // Four type bytes for each of 512 items, all zero, so no item points to a set until a test
    // writes to typeTable.
    t.fill(std::vector<uint8_t>(512 * 4, 0), records);
    return t;
}

data::ExtSetRow setRow(int32_t number, const std::string& name, int32_t fill) {
    data::ExtSetRow row;
    row.number = number;
    row.name = name;
    row.numbers.fill(fill);
    return row;
}

TEST(SetTable, ClassicSetStaysAndNewSetGrowsTheTable) {
    SetTable t = classicTable(40);
    data::ItemStatsExt ext;
    ext.sets[3] = setRow(3, "Outro", 5);
    ext.sets[90] = setRow(90, "Novo", 5);
    // A copy, because row 3 carries fives and a record overwritten by it would differ.
    const auto before = t.records[3];
    t.applyExtensions(ext, false);
    EXPECT_EQ(t.records[3], before);
    EXPECT_EQ(t.names[3], "Set 3");
    // The set number is the index, so set 90 needs 91 entries.
    ASSERT_EQ(t.records.size(), 91u);
    ASSERT_EQ(t.names.size(), 91u);
    // The records between stand for no set: no option codes, no full set.
    std::array<uint8_t, 76> none{};
    none.fill(255);
    for (size_t n = 40; n < 90; ++n) {
        EXPECT_EQ(t.records[n], none) << n;
        EXPECT_TRUE(t.names[n].empty());
    }
    EXPECT_EQ(t.names[90], "Novo");
    EXPECT_FALSE(t.valueOverride.count(3));
    EXPECT_TRUE(t.valueOverride.count(90));
}

TEST(SetTable, RecordBuiltFromTheRowNumbers) {
    SetTable t = classicTable(2);
    // Starting from -1 shows how an absent cell is stored: 255 in a type byte, 0 in a value byte.
    data::ExtSetRow row = setRow(5, "Z", -1);
    // Tier 1 has pair 2 (x4 = type 7, x5 = value 300); pair 12 (x24) present.
    row.numbers[4] = 7;
    row.numbers[5] = 300;
    row.numbers[24] = 9;
    row.numbers[25] = 12;
    row.numbers[28] = 260;  // full-set type: low byte
    row.numbers[29] = 40;
    row.numbers[38] = 1;
    row.numbers[39] = 0;
    row.numbers[40] = 2;
    data::ItemStatsExt ext;
    ext.sets[5] = row;
    t.applyExtensions(ext, false);
    const auto& r = t.records.at(5);
    // The row is named "Z", so zeros here show that the name does not go into the record.
    for (size_t k = 0; k < 32; ++k) EXPECT_EQ(r[k], 0) << k;
    EXPECT_EQ(r[32], 255);  // x0 = -1
    EXPECT_EQ(r[44], 0);    // x1 = -1
    EXPECT_EQ(r[34], 7);
    EXPECT_EQ(r[46], 255);  // 300 clamps to 255
    EXPECT_EQ(r[56], 9);
    EXPECT_EQ(r[58], 12);
    EXPECT_EQ(r[57], 255);
    // Types keep their low byte while values are clamped: 260 becomes 4 as a type, 300 becomes 255
    // as a value.
    EXPECT_EQ(r[61], 4);  // 260 & 255
    EXPECT_EQ(r[66], 40);
    EXPECT_EQ(r[62], 255);
    EXPECT_EQ(r[71], 1);
    EXPECT_EQ(r[72], 0);
    EXPECT_EQ(r[73], 2);
    EXPECT_EQ(r[74], 0);  // -1 is below 1
    // Tier 1 (pairs 2 and 3) and pair 12 count, plus 2.
    EXPECT_EQ(r[60], 4);
    // The wide values use the same positions as the record bytes, so 46 is the place where the
    // record had to stop at 255.
    const auto& wide = t.valueOverride.at(5);
    EXPECT_EQ(wide[46], 300);
    EXPECT_EQ(wide[44], 0);
    EXPECT_EQ(wide[58], 12);
    EXPECT_EQ(wide[66], 40);
    EXPECT_EQ(wide[34], 0);  // a type byte has no wide value
}

TEST(SetTable, OnlyFullSetPairsGiveCountTwo) {
    SetTable t = classicTable(1);
    data::ExtSetRow row = setRow(1, "F", -1);
    // Cells 28 to 37 are the five full-set pairs. None of them adds to byte 60, which leaves the
    // fixed 2.
    for (size_t k = 28; k < 38; ++k) row.numbers[k] = 3;
    data::ItemStatsExt ext;
    ext.sets[1] = row;
    t.applyExtensions(ext, false);
    EXPECT_EQ(t.records.at(1)[60], 2);
}

TEST(SetTable, NothingWithoutSetTypesAndNoSetsWithoutRecords) {
    data::ItemStatsExt ext;
    ext.sets[90] = setRow(90, "N", 1);
    data::ExtItemDef item;
    item.code = 600;
    item.setNumbers = {90, 0};
    ext.items[600] = item;
    SetTable empty;
    empty.applyExtensions(ext, true);
    EXPECT_TRUE(empty.records.empty());
    EXPECT_TRUE(empty.itemSetOverride.empty());

    SetTable noRecords;
    // Eight bytes cover two items, yet item 600 gets its assignment: the type table must only be
    // present. Set 90 is still not added, as there are no records to extend.
    noRecords.typeTable.assign(8, 0);
    noRecords.applyExtensions(ext, false);
    EXPECT_TRUE(noRecords.records.empty());
    EXPECT_EQ(noRecords.itemSetOverride.at(600), std::make_pair(90, 0));
}

TEST(SetTable, SetTypesOfTheExtendedProfileReplaceItemOnes) {
    SetTable t = classicTable(20);
    data::ItemStatsExt ext;
    data::ExtItemDef item;
    item.code = 30;
    item.setNumbers = {5, 0};
    ext.items[30] = item;
    data::ExtItemDef none;
    none.code = 31;
    ext.items[31] = none;
    ext.setTypes[30] = {12, 0};
    // Copied before either call, so both runs start from the same table and only the flag differs.
    SetTable plain = t;
    plain.applyExtensions(ext, false);
    EXPECT_EQ(plain.itemSetOverride.at(30), std::make_pair(5, 0));
    EXPECT_FALSE(plain.itemSetOverride.count(31));
    t.applyExtensions(ext, true);
    EXPECT_EQ(t.itemSetOverride.at(30), std::make_pair(12, 0));
}

TEST(SetTable, SetOfReadsTheTypeByteThenTheOverride) {
    SetTable t = classicTable(13);
    t.typeTable[7 * 4 + 0] = 255;
    t.typeTable[7 * 4 + 1] = 4;
    t.typeTable[8 * 4 + 0] = 50;  // beyond the records, no extension assignment
    t.typeTable[10 * 4 + 0] = 50;  // beyond the records: no set, the assignment is not asked
    t.typeTable[10 * 4 + 1] = 200;
    t.typeTable[11 * 4 + 0] = 5;   // a loaded classic set wins over the assignment
    // The first number answers for set byte 1 and the second for set byte 2, matching type bytes 0
    // and 1 of the item.
    t.itemSetOverride[7] = {12, 13};
    t.itemSetOverride[9] = {13, 0};  // 13 is not below the record count
    t.itemSetOverride[10] = {6, 11};
    t.itemSetOverride[11] = {9, 0};
    struct Case {
        int32_t item, setByte, set;
    } cases[] = {
        {7, 1, 12},   {7, 2, 4},   {7, 0, 0},  {7, 2 | 4, 4}, {8, 1, 0},  {-1, 1, 0},
        {9, 1, 0},    {10, 1, 0},  {10, 2, 0},  {11, 1, 5},   {100000, 1, 0},
    };
    // Item 7 has 255 in its first type byte and gets 12 from the assignment. Its second byte, 4,
    // is used directly, and 2 | 4 gives the same result as 2. Items -1 and 100000 lie outside the
    // type table and give 0.
    for (const Case& c : cases) EXPECT_EQ(t.setOf(c.item, c.setByte), c.set) << c.item << " byte " << c.setByte;
    // A found name comes back with a space after it; no set gives an empty text without one.
    EXPECT_EQ(t.setName(7, 1), "Set 12 ");
    EXPECT_EQ(t.setName(10, 1), "");
    EXPECT_EQ(t.setName(9, 1), "");
}

TEST(SetTable, HugeSetNumberDoesNotGrowTheTable) {
    SetTable t = classicTable(4);
    data::ItemStatsExt ext;
    // Since the number is the index, this row would ask for 2000000001 records of 76 bytes. It is
    // dropped whole, with no wide values left behind.
    ext.sets[2000000000] = setRow(2000000000, "Grande", 1);
    t.applyExtensions(ext, false);
    EXPECT_EQ(t.records.size(), 4u);
    EXPECT_TRUE(t.valueOverride.empty());
}

}  // namespace
}  // namespace ovira::calc
