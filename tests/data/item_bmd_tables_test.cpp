/*
 * Checks the readers of the item, skill, set-type and set-option tables, using files built in
 * memory. Such a file is a run of fixed-size scrambled records followed by a four-byte checksum; a
 * reader unscrambles the records, converts names to UTF-8 and keeps both the stored and the
 * computed checksum. A mismatch between the two does not fail the read, so a caller has to compare
 * them. A file too short for the checksum does fail, and it clears whatever the table held before.
 * Hand-written records pin the byte layout, and files from the shared writer cover the checksums.
 */
#include <gtest/gtest.h>

#include "data/decoding.h"
#include "data/item_bmd_tables.h"
#include "support/bytes.h"
#include "support/bmd_table_writer.h"

namespace ovira::data {
namespace {

using test::itemField;

// Makes the 512 records of a full table, all unnamed but number 33, whose \xC9 is a CP1252 letter
// that must come out as the two UTF-8 bytes C3 89.
std::vector<std::vector<uint8_t>> items76() {
    std::vector<std::vector<uint8_t>> records;
    for (int i = 0; i < 512; ++i) records.push_back(test::itemRecord76(i == 33 ? "Machado \xC9pico" : ""));
    return records;
}

TEST(ItemBmd, HandBuiltRecordPinsTheLayout) {
    // Record 0 of a 76-byte table, written out byte by byte (decoded form).
    const std::vector<uint8_t> record = test::fromHex(
        "45 73 70 61 64 61 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"  // name
        "01 02 03 04 01 03 10 14 05 06 07 08 09 22 0A 0B"  // TwoHand .. MagicDamageRate
        "2C 01 F4 01 00 00 10 00"                          // strength 300, dexterity 500, energy 0, leadership 16
        "0C 0D 40 42 0F 00 02"                             // level 12, value 13, BuyMoney 1000000, set stat 2
        "01 00 01 00 02"                                   // classes
        "0A 0B 0C 0D 0E 0F 10 11 12 13");                  // resistances and further bytes
    ASSERT_EQ(record.size(), 76u);
    // The XOR is its own inverse, so the decoder also serves to scramble the record.
    std::vector<uint8_t> file = decodeRecords(record.data(), record.size(), 0);
    for (int i = 1; i < 512; ++i) {
        const std::vector<uint8_t> empty(76, 0);
        // Each record is scrambled from start 0, because the key cycle begins again with every
        // record. As 76 leaves a remainder of 1 when divided by 3, one run over the whole file
        // would be out of phase from the second record on.
        const auto scrambled = decodeRecords(empty.data(), empty.size(), 0);
        file.insert(file.end(), scrambled.begin(), scrambled.end());
    }
    // The checksum is read little-endian, giving 0x04030201. It is made up here, and the read
    // still succeeds.
    file.insert(file.end(), {1, 2, 3, 4});

    ItemTable table;
    // A passed size of 0 makes the reader work the record size out from the file: 38916 bytes less
    // the 4 of the checksum, over 512 records, is 76.
    const LoadResult r = readItemBmd(file, 0, table);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(table.defs.size(), 512u);
    EXPECT_EQ(table.recordSize, 76u);
    EXPECT_EQ(table.storedChecksum, 0x04030201u);
    const ItemDef& d = table.defs[0];
    EXPECT_EQ(d.name, "Espada");
    EXPECT_EQ(d.TwoHand, 1);
    EXPECT_EQ(d.Level, 2);
    EXPECT_EQ(d.Slot, 3);
    EXPECT_EQ(d.Skill, 4);
    EXPECT_EQ(d.Width, 1);
    EXPECT_EQ(d.Height, 3);
    EXPECT_EQ(d.DamageMin, 16);
    EXPECT_EQ(d.DamageMax, 20);
    EXPECT_EQ(d.DefenseSuccessRate, 5);
    EXPECT_EQ(d.Defense, 6);
    EXPECT_EQ(d.MagicDefense, 7);
    EXPECT_EQ(d.AttackSpeed, 8);
    EXPECT_EQ(d.WalkSpeed, 9);
    EXPECT_EQ(d.Durability, 34);
    EXPECT_EQ(d.MagicDurability, 10);
    EXPECT_EQ(d.MagicDamageRate, 11);
    // Two-byte fields have their low byte first: 2C 01 is 0x012C, or 300.
    EXPECT_EQ(d.RequireStrength, 300);
    EXPECT_EQ(d.RequireDexterity, 500);
    EXPECT_EQ(d.RequireEnergy, 0);
    EXPECT_EQ(d.RequireLeadership, 16);
    EXPECT_EQ(d.RequireLevel, 12);
    EXPECT_EQ(d.Value, 13);
    EXPECT_EQ(d.BuyMoney, 1000000u);
    EXPECT_EQ(d.SetOptionStatType, 2);
    EXPECT_EQ(d.DW, 1);
    EXPECT_EQ(d.DK, 0);
    EXPECT_EQ(d.FE, 1);
    EXPECT_EQ(d.MG, 0);
    EXPECT_EQ(d.DL, 2);
    EXPECT_EQ(d.extra, (std::vector<uint8_t>{10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    // The definition keeps the unscrambled bytes of its record, not the bytes as they lie in the
    // file.
    EXPECT_EQ(d.record, record);
    EXPECT_EQ(table.defs[511].index, 511);
    // An item index is group x 32 + number, so 511 is 15 x 32 + 31.
    EXPECT_EQ(table.defs[511].group, 15);
    EXPECT_EQ(table.defs[511].number, 31);
}

TEST(ItemBmd, BothRecordSizesLoad512Definitions) {
    auto small = items76();
    // The offset counts from the end of the name: 30 name bytes + 26 puts BuyMoney at byte 56, as
    // in the hand-built record. The high bit of the value is set to show that the field is read as
    // unsigned.
    itemField(small[33], 26, 0xA1B2C3D4u, 4);
    const auto file76 = test::writeRecordTable(small, keys::kItemChecksum);
    ASSERT_EQ(file76.size(), 512u * 76 + 4);
    ItemTable t76;
    ASSERT_TRUE(readItemBmd(file76, 0, t76).ok);
    EXPECT_EQ(t76.defs.size(), 512u);
    EXPECT_EQ(t76.defs[33].name, "Machado \xC3\x89pico");
    EXPECT_EQ(t76.defs[33].BuyMoney, 0xA1B2C3D4u);
    EXPECT_EQ(t76.storedChecksum, t76.computedChecksum);

    std::vector<std::vector<uint8_t>> large;
    for (int i = 0; i < 512; ++i) large.push_back(test::itemRecord108(u""));
    // A surrogate pair makes one code point; a lone surrogate becomes U+FFFD.
    large[7] = test::itemRecord108(u"Asa \U0001F525");
    large[8] = test::itemRecord108(std::u16string(u"x") + char16_t(0xDC00) + u"y");
    // The longer record has room for 30 UTF-16 units, so this name fills the field with no
    // terminator and is cut after "trinta ".
    large[9] = test::itemRecord108(u"Pe\u00e7a longa de nome com trinta unidades!");
    itemField(large[7], 26, 123456789u, 4);  // BuyMoney sits unaligned here
    // Offsets 36 and 47 are the first and last of the 12 bytes that follow the known fields in a
    // 108-byte record; the 76-byte form has 10 of them.
    itemField(large[7], 36, 0x77, 1);
    itemField(large[7], 47, 0x99, 1);
    const auto file108 = test::writeRecordTable(large, keys::kItemChecksum);
    ItemTable t108;
    ASSERT_TRUE(readItemBmd(file108, 0, t108).ok);
    EXPECT_EQ(t108.recordSize, 108u);
    ASSERT_EQ(t108.defs.size(), 512u);
    EXPECT_EQ(t108.defs[7].name, "Asa \xF0\x9F\x94\xA5");
    EXPECT_EQ(t108.defs[8].name, "x\xEF\xBF\xBDy");
    // The literal is split because the "a" after \xA7 would otherwise be read as another hex
    // digit.
    EXPECT_EQ(t108.defs[9].name, "Pe\xC3\xA7" "a longa de nome com trinta ");
    EXPECT_EQ(t108.defs[7].BuyMoney, 123456789u);
    ASSERT_EQ(t108.defs[7].extra.size(), 12u);
    EXPECT_EQ(t108.defs[7].extra.front(), 0x77);
    EXPECT_EQ(t108.defs[7].extra.back(), 0x99);
    EXPECT_EQ(t108.defs[7].record.size(), 108u);
    EXPECT_EQ(t108.storedChecksum, t108.computedChecksum);
}

TEST(ItemBmd, WrongSizesAreRefused) {
    struct Case {
        size_t size;
        uint32_t passed;
        std::string error;
    };
    // The size is derived when 0 is passed: 4 bytes leave nothing for records, hence size 0, while
    // 3 cannot even hold the checksum. In the last case the file would fit 76, but the passed 77
    // is what gets judged.
    const Case cases[] = {
        {512 * 80 + 4, 0, "Item.bmd: unsupported record size 80"},
        {4, 0, "Item.bmd: unsupported record size 0"},
        {3, 0, "Item.bmd: file too short"},
        {0, 0, "Item.bmd: file too short"},
        {512 * 76 + 4, 77, "Item.bmd: unsupported record size 77"},
    };
    for (const Case& c : cases) {
        ItemTable table;
        // Leftovers from an earlier use, which the refusal must clear.
        table.recordSize = 76;
        table.defs.resize(3);
        const LoadResult r = readItemBmd(std::vector<uint8_t>(c.size, 0), c.passed, table);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(table.recordSize, 0u);
        EXPECT_TRUE(table.defs.empty());
    }
    // A passed size wins over the file size; a trailing part is ignored.
    ItemTable table;
    // Of 378 bytes, 374 remain without the checksum: three records of 108 and 50 bytes left over.
    // With a passed size the table need not have 512 records.
    ASSERT_TRUE(readItemBmd(std::vector<uint8_t>(108 * 3 + 50 + 4, 0), 108, table).ok);
    EXPECT_EQ(table.defs.size(), 3u);
}

TEST(ItemBmd, ChecksumMismatchIsKeptNotRefused) {
    auto file = test::writeRecordTable(items76(), keys::kItemChecksum);
    // Byte 100 is byte 24 of record 1, inside its name, so the record still parses and the damage
    // shows up in the checksum alone.
    file[100] ^= 0x40;
    ItemTable table;
    ASSERT_TRUE(readItemBmd(file, 0, table).ok);
    EXPECT_NE(table.storedChecksum, table.computedChecksum);
    EXPECT_EQ(table.defs.size(), 512u);
}

TEST(SkillBmd, HandBuiltRecordAndCount) {
    const std::vector<uint8_t> record = test::fromHex(
        "46 6F 67 6F 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
        "0A 14 E8 03 0F 00 06 00 40 42 0F 00 07 00 10 00 03 01 02 05 01 00 01 01 02 00 00 01");
    ASSERT_EQ(record.size(), 60u);
    std::vector<uint8_t> file = decodeRecords(record.data(), record.size(), 0);
    const auto second = decodeRecords(record.data(), record.size(), 0);
    file.insert(file.end(), second.begin(), second.end());
    // The count comes from the file size: (154 - 4) / 60 gives 2, and the 30 odd bytes are
    // dropped.
    file.insert(file.end(), 30, 0);  // not a whole record
    file.insert(file.end(), 4, 0);
    SkillTable table;
    ASSERT_TRUE(readSkillBmd(file, table).ok);
    ASSERT_EQ(table.skills.size(), 2u);
    const SkillDef& s = table.skills[0];
    EXPECT_EQ(s.index, 0);
    EXPECT_EQ(table.skills[1].index, 1);
    EXPECT_EQ(s.name, "Fogo");
    EXPECT_EQ(s.RequireLevel, 10);
    EXPECT_EQ(s.Damage, 20u);
    EXPECT_EQ(s.Mana, 1000);
    EXPECT_EQ(s.BP, 15);
    EXPECT_EQ(s.Range, 6);
    EXPECT_EQ(s.Delay, 1000000);
    EXPECT_EQ(s.eighth, 7);
    EXPECT_EQ(s.Attr, 3);
    // No byte of the record is FF, so this -1 is not read from the file.
    EXPECT_EQ(s.RequireEnergy, -1);
    EXPECT_EQ(s.levelRequirement, 0);
    EXPECT_EQ(s.record, record);

    const auto written = test::writeRecordTable({record}, keys::kSkillChecksum);
    SkillTable t2;
    ASSERT_TRUE(readSkillBmd(written, t2).ok);
    EXPECT_EQ(t2.storedChecksum, t2.computedChecksum);

    // Filled beforehand so that the failed read has something to clear.
    SkillTable t3;
    t3.skills.resize(2);
    const LoadResult r = readSkillBmd({1, 2, 3}, t3);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "Skill.bmd: file too short");
    EXPECT_TRUE(t3.skills.empty());
}

TEST(SetBmd, SetTypeAndSetOptionReaders) {
    std::vector<std::vector<uint8_t>> entries(512, std::vector<uint8_t>(4, 0));
    entries[20] = {12, 255, 7, 9};
    const auto typeFile = test::writeRecordTable(entries, keys::kItemSetTypeChecksum);
    ASSERT_EQ(typeFile.size(), 2052u);
    SetTypeTable types;
    ASSERT_TRUE(readItemSetType(typeFile, types).ok);
    ASSERT_EQ(types.entries.size(), 512u * 4);
    // Entries are stored flat, four bytes each, so entry 20 starts at 80. The 255 next to it must
    // not turn negative.
    EXPECT_EQ(types.entries[80], 12);
    EXPECT_EQ(types.entries[81], 255);
    EXPECT_EQ(types.entries[83], 9);
    EXPECT_EQ(types.storedChecksum, types.computedChecksum);

    std::vector<uint8_t> record(76, 0);
    const std::string name = "Conjunto Le\xE3o";
    // Copies the CP1252 bytes without a terminator; the zeros already in the record end the name.
    std::copy(name.begin(), name.end(), record.begin());
    record[60] = 4;
    record[75] = 2;
    const auto optionFile = test::writeRecordTable({record}, keys::kItemSetOptionChecksum);
    ASSERT_EQ(optionFile.size(), 80u);
    SetOptionTable options;
    ASSERT_TRUE(readItemSetOption(optionFile, options).ok);
    ASSERT_EQ(options.records.size(), 1u);
    EXPECT_EQ(options.records[0].name, "Conjunto Le\xC3\xA3o");
    // Positions in bytes count from the start of the record, name included: 60 here is the 60
    // written above.
    EXPECT_EQ(options.records[0].bytes[60], 4);
    EXPECT_EQ(options.records[0].bytes[75], 2);
    EXPECT_EQ(options.storedChecksum, options.computedChecksum);

    // A set table filled from both, as the loader does.
    calc::SetTable table;
    table.fill(types.entries, options.records);
    EXPECT_EQ(table.records.size(), 1u);
    EXPECT_EQ(table.names[0], "Conjunto Le\xC3\xA3o");

    SetOptionTable short79;
    // Without the checksum 75 bytes remain, one less than a record. That is a successful read of
    // an empty table, unlike a file shorter than 4 bytes.
    ASSERT_TRUE(readItemSetOption(std::vector<uint8_t>(79, 0), short79).ok);
    EXPECT_TRUE(short79.records.empty());

    // The two set files keep checksums of their own.
    const auto crossed = test::writeRecordTable(entries, keys::kItemSetOptionChecksum);
    // The entries are valid and load, but the sum was made with the other file's key, so the two
    // checksums differ.
    SetTypeTable crossedTypes;
    ASSERT_TRUE(readItemSetType(crossed, crossedTypes).ok);
    EXPECT_NE(crossedTypes.storedChecksum, crossedTypes.computedChecksum);

    for (size_t size : {0u, 3u}) {
        SetTypeTable t;
        EXPECT_EQ(readItemSetType(std::vector<uint8_t>(size, 0), t).error, "ItemSetType.bmd: file too short");
        SetOptionTable o;
        EXPECT_EQ(readItemSetOption(std::vector<uint8_t>(size, 0), o).error, "ItemSetOption.bmd: file too short");
    }
}

// A table handed back for a second read keeps nothing of the first when the
// second file is too short: both checksums and the records are cleared, so
// a stale match never vouches for a file that did not load.
TEST(ItemBmdReaders, AFailedReadIntoAUsedTableLeavesNothingStale) {
    const std::vector<uint8_t> tooShort(3, 0);
    ItemTable items;
    ASSERT_TRUE(readItemBmd(test::writeRecordTable(items76(), keys::kItemChecksum), 0, items).ok);
    // The sum has to be nonzero first, or the zero expected after the failed read would prove
    // nothing.
    ASSERT_NE(items.computedChecksum, 0u);
    ASSERT_FALSE(readItemBmd(tooShort, 0, items).ok);
    EXPECT_EQ(items.storedChecksum, 0u);
    EXPECT_EQ(items.computedChecksum, 0u);

    SkillTable skills;
    ASSERT_TRUE(readSkillBmd(test::writeRecordTable({std::vector<uint8_t>(60, 9)}, keys::kSkillChecksum), skills).ok);
    ASSERT_NE(skills.computedChecksum, 0u);
    ASSERT_FALSE(readSkillBmd(tooShort, skills).ok);
    EXPECT_TRUE(skills.skills.empty());
    EXPECT_EQ(skills.storedChecksum, 0u);
    EXPECT_EQ(skills.computedChecksum, 0u);

    SetTypeTable types;
    // One entry is enough for a successful read: this reader does not insist on 512.
    ASSERT_TRUE(readItemSetType(test::writeRecordTable({{1, 2, 3, 4}}, keys::kItemSetTypeChecksum), types).ok);
    ASSERT_NE(types.computedChecksum, 0u);
    ASSERT_FALSE(readItemSetType(tooShort, types).ok);
    EXPECT_TRUE(types.entries.empty());
    EXPECT_EQ(types.storedChecksum, 0u);
    EXPECT_EQ(types.computedChecksum, 0u);

    SetOptionTable options;
    ASSERT_TRUE(
        readItemSetOption(test::writeRecordTable({std::vector<uint8_t>(76, 5)}, keys::kItemSetOptionChecksum), options)
            .ok);
    ASSERT_NE(options.computedChecksum, 0u);
    ASSERT_FALSE(readItemSetOption(tooShort, options).ok);
    EXPECT_TRUE(options.records.empty());
    EXPECT_EQ(options.storedChecksum, 0u);
    EXPECT_EQ(options.computedChecksum, 0u);
}

}  // namespace
}  // namespace ovira::data
