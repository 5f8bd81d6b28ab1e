/*
 * Reads item files of scrambled 708-byte rows with readItemPor and converts the rows. A file is a
 * four-byte row count, the rows and four closing bytes. itemDefFromPor turns a row into an
 * ItemDef, with a classic item as an optional base, itemProfileFromPor turns it into an
 * ItemProfile, and requirementBase works back from a final requirement to its base number. The
 * first test fixes the byte positions by hand and compares the result with the writer from the
 * support code, on which most later tests rely.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/decoding.h"
#include "data/items.h"
#include "support/bytes.h"
#include "support/item_writer.h"

namespace ovira::data {
namespace {

using test::porRow;
using test::setPorField;

TEST(ItemPor, HandBuiltRowReadsByTheFieldTable) {
    // One row written byte by byte at the positions of the format, then
    // scrambled: the writer's field table is not used here.
    std::vector<uint8_t> row(708, 0);
    // The position is the lambda's own copy and moves on with each byte, so longer numbers are
    // given low byte first: 0x58, 0x02 is 0x0258, or 600.
    const auto put = [&row](size_t at, std::initializer_list<uint8_t> bytes) {
        for (uint8_t b : bytes) row[at++] = b;
    };
    put(0, {0x58, 0x02, 0x00, 0x00});  // code 600
    put(4, {0x12, 0x00});              // group 18
    put(6, {0x18, 0x00});              // number 24
    put(8, {'D', 'a', 't', 'a', '\\', 'I', 't', 'e', 'm', '\\'});
    put(268, {'W', 'i', 'n', 'g', '.', 'b', 'm', 'd'});
    // 0xC9 is a one-byte accented letter. The reader returns UTF-8, so it comes back as the two
    // bytes C3 89.
    put(528, {'A', 's', 'a', ' ', 0xC9, 'p', 'i', 'c', 'a'});
    put(592, {0xFE});        // ItemGroup -2 (signed byte)
    put(593, {37});          // KindA
    put(596, {0x28, 0x00});  // Level 40
    put(598, {0xFF});        // Slot -1
    put(604, {0x34, 0x12});  // DamageMin
    put(636, {56, 0});       // RequireStrength
    // The bytes read as 0xB2D05E00. The price is unsigned, so the set top bit does not make it
    // negative, unlike the four 0xFF bytes of Proxy.
    put(652, {0x00, 0x5E, 0xD0, 0xB2});  // BuyMoney 3000000000
    put(679, {9});           // Resistance6
    put(690, {0xFF, 0xFF, 0xFF, 0xFF});  // Proxy -1
    put(694, {1});           // inert
    put(695, {1});           // Option
    put(704, {0x01, 0x02});  // ShieldElementalDefense
    put(699, {1});           // conflict
    std::vector<uint8_t> file = {1, 0, 0, 0};
    // decodeRecords is applied to the plain row to scramble it, so the test depends on the same
    // step undoing itself.
    const std::vector<uint8_t> scrambled = decodeRecords(row.data(), row.size(), 0);
    file.insert(file.end(), scrambled.begin(), scrambled.end());
    // The closing bytes are zero and the file is still accepted; the reader does not compare them
    // with the rows.
    file.insert(file.end(), 4, 0);

    std::vector<PorItemRow> rows;
    std::string error;
    ASSERT_TRUE(readItemPor(file, rows, &error)) << error;
    ASSERT_EQ(rows.size(), 1u);
    const PorItemRow& r = rows[0];
    EXPECT_EQ(r.code, 600);
    EXPECT_EQ(r.group, 18);
    EXPECT_EQ(r.number, 24);
    EXPECT_EQ(r.firstText, "Data\\Item\\");
    EXPECT_EQ(r.secondText, "Wing.bmd");
    EXPECT_EQ(r.thirdText, "Asa \xC3\x89pica");
    EXPECT_EQ(r.fourthText, "");
    EXPECT_EQ(r.numbers[kPfItemGroup], -2);
    EXPECT_EQ(r.numbers[kPfKindA], 37);
    EXPECT_EQ(r.numbers[kPfLevel], 40);
    EXPECT_EQ(r.numbers[kPfSlot], -1);
    EXPECT_EQ(r.numbers[kPfDamageMin], 0x1234);
    EXPECT_EQ(r.numbers[kPfRequireStrength], 56);
    EXPECT_EQ(r.numbers[kPfBuyMoney], 3000000000LL);
    EXPECT_EQ(r.numbers[kPfResistance6], 9);
    EXPECT_EQ(r.numbers[kPfProxy], -1);
    EXPECT_EQ(r.numbers[kPfOption], 1);
    EXPECT_EQ(r.numbers[kPfShieldElementalDefense], 0x0201);
    EXPECT_EQ(r.numbers[kPfSerial], 0);
    EXPECT_EQ(r.inert, "inerte");
    // The origin text comes from the conflict byte at 699, and "inerte" above from the byte at
    // 694.
    EXPECT_EQ(r.origin, "y14-conflito");

    // The writer produces the same file from the same values.
    auto written = porRow(600, 18, 24, "Data\\Item\\", "Wing.bmd", "Asa \xC9pica");
    setPorField(written, kPfItemGroup, -2);
    setPorField(written, kPfKindA, 37);
    setPorField(written, kPfLevel, 40);
    // 255 and -1 are the same single byte, so this matches the 0xFF written by hand.
    setPorField(written, kPfSlot, 255);
    setPorField(written, kPfDamageMin, 0x1234);
    setPorField(written, kPfRequireStrength, 56);
    setPorField(written, kPfBuyMoney, 3000000000LL);
    setPorField(written, kPfResistance6, 9);
    setPorField(written, kPfProxy, -1);
    setPorField(written, kPfOption, 1);
    setPorField(written, kPfShieldElementalDefense, 0x0201);
    test::setPorFlags(written, true, true);
    std::vector<uint8_t> fromWriter = test::writeItemPor({written});
    // The closing bytes are made equal first, so the comparison covers the row count and the rows
    // but not what the writer puts at the end.
    std::copy(file.end() - 4, file.end(), fromWriter.end() - 4);
    EXPECT_EQ(test::toHex(fromWriter), test::toHex(file));
}

TEST(ItemPor, TextsFillingTheirWholeWidthStopAtIt) {
    // No terminating zero: the first text takes its 260 bytes and not the
    // second text's first letter; the third its 64 and not the group byte.
    std::vector<uint8_t> row(708, 0);
    std::fill(row.begin() + 8, row.begin() + 268, uint8_t{'a'});
    row[268] = 'W';
    std::fill(row.begin() + 528, row.begin() + 592, uint8_t{'c'});
    row[592] = 'G';
    std::vector<uint8_t> file = {1, 0, 0, 0};
    const std::vector<uint8_t> scrambled = decodeRecords(row.data(), row.size(), 0);
    file.insert(file.end(), scrambled.begin(), scrambled.end());
    file.insert(file.end(), 4, 0);

    std::vector<PorItemRow> rows;
    std::string error;
    ASSERT_TRUE(readItemPor(file, rows, &error)) << error;
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].firstText, std::string(260, 'a'));
    EXPECT_EQ(rows[0].secondText, "W");
    EXPECT_EQ(rows[0].thirdText, std::string(64, 'c'));
}

TEST(ItemPor, SizeMustBeEightPlusRows) {
    struct Case {
        std::vector<uint8_t> bytes;
        bool ok;
    };
    std::vector<uint8_t> nine = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    // The count claims 4294967295 rows while the file has 8 bytes. It is refused with the same
    // size error as a file one byte too long.
    std::vector<uint8_t> huge = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    const Case cases[] = {
        {{0, 0, 0, 0, 1, 2, 3, 4}, true},
        {nine, false},
        {{0, 0, 0}, false},
        {{}, false},
        {huge, false},
    };
    for (const Case& c : cases) {
        // Two rows are there beforehand, so a valid file with no rows must empty the list and a
        // refused file must leave it alone.
        std::vector<PorItemRow> rows(2);
        std::string error;
        EXPECT_EQ(readItemPor(c.bytes, rows, &error), c.ok) << c.bytes.size();
        if (c.ok) {
            EXPECT_TRUE(rows.empty());
        } else {
            EXPECT_EQ(error, "item.bmd: tamanho " + std::to_string(c.bytes.size()) + " não é 8 + N x 708");
            EXPECT_EQ(rows.size(), 2u);
        }
    }
}

TEST(ItemPor, CodeOfTwoToTheThirtyFirstIsRefused) {
    for (const uint32_t code : {0x80000000u, 0xFFFFFFFFu}) {
        // Records are counted from 1 in the message, so the bad one is number 2. The valid first
        // row is not handed over either.
        const auto file = test::writeItemPor({porRow(5, 0, 5), porRow(code, 0, 0)});
        std::vector<PorItemRow> rows;
        std::string error;
        EXPECT_FALSE(readItemPor(file, rows, &error));
        EXPECT_EQ(error, "item.bmd: registro 2: código " + std::to_string(code) + " acima de 2147483647");
        EXPECT_TRUE(rows.empty());
    }
    // The largest code that fits the signed 32-bit field is still accepted.
    const auto file = test::writeItemPor({porRow(0x7FFFFFFF, 0, 0)});
    std::vector<PorItemRow> rows;
    ASSERT_TRUE(readItemPor(file, rows, nullptr));
    EXPECT_EQ(rows[0].code, 0x7FFFFFFF);
}

PorItemRow rowFor(const std::vector<uint8_t>& bytes) {
    std::vector<PorItemRow> rows;
    EXPECT_TRUE(readItemPor(test::writeItemPor({bytes}), rows, nullptr));
    // A failed EXPECT does not stop the function, so at() is used: it throws on an empty list,
    // where [] would read past its end.
    return rows.at(0);
}

// A classic item whose level, damage, twelve additional bytes and record all differ from what the
// new row holds, so it shows which parts survive the conversion.
ItemDef classicSeven() {
    ItemDef c;
    c.index = 7;
    c.number = 7;
    c.name = "Espada Curta";
    c.Level = 3;
    c.DamageMin = 99;
    c.extra = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    c.record = {0xAA, 0xBB};
    return c;
}

TEST(ItemPor, BmdRowKeepsTheClassicNameAndConflictRowTakesItsOwn) {
    auto bytes = porRow(7, 0, 7, "", "", "Espada Nova");
    setPorField(bytes, kPfDamageMin, 12);
    setPorField(bytes, kPfResistance0, 4);
    const ItemDef classic = classicSeven();

    const ItemDef kept = itemDefFromPor(rowFor(bytes), &classic);
    EXPECT_EQ(kept.name, "Espada Curta");
    EXPECT_EQ(kept.DamageMin, 12);
    // The row's numbers win even when they are zero: the classic level 3 does not come back.
    EXPECT_EQ(kept.Level, 0);
    EXPECT_EQ(kept.record, classic.record);
    ASSERT_EQ(kept.extra.size(), 12u);
    EXPECT_EQ(kept.extra[0], 4);
    // The seven resistances are overwritten, zeros included, so the classic 2 is gone, while index
    // 7 is the first byte left as it was.
    EXPECT_EQ(kept.extra[1], 0);
    EXPECT_EQ(kept.extra[7], 8);  // bytes after the resistances stay

    // With the conflict flag the classic item no longer serves as a base: the name is the row's
    // own, the record is empty and the additional bytes are ten new ones.
    test::setPorFlags(bytes, false, true);
    const ItemDef replaced = itemDefFromPor(rowFor(bytes), &classic);
    EXPECT_EQ(replaced.name, "Espada Nova");
    EXPECT_TRUE(replaced.record.empty());
    EXPECT_EQ(replaced.extra.size(), 10u);
    EXPECT_EQ(replaced.index, 7);
    EXPECT_EQ(replaced.group, 0);
    EXPECT_EQ(replaced.number, 7);
}

TEST(ItemPor, ConversionClampsAndConvertsRequirements) {
    auto bytes = porRow(40, 1, 8, "", "", "Machado");
    setPorField(bytes, kPfKindA, 37);
    setPorField(bytes, kPfLevel, 40);
    setPorField(bytes, kPfRequireStrength, 56);
    setPorField(bytes, kPfRequireEnergy, 0);
    setPorField(bytes, kPfSlot, 255);
    setPorField(bytes, kPfBuyMoney, 4000000000LL);
    setPorField(bytes, kPfDW, 0);
    setPorField(bytes, kPfDK, 1);
    setPorField(bytes, kPfFE, 2);
    setPorField(bytes, kPfMG, 1);
    setPorField(bytes, kPfDL, 7);  // above 2 reads as 2
    const ItemDef d = itemDefFromPor(rowFor(bytes), nullptr);
    EXPECT_EQ(d.RequireStrength, 30);  // 40 x 3 x 30 / 100 + 20 = 56
    // Zero means no requirement and stays zero; it does not go through the formula.
    EXPECT_EQ(d.RequireEnergy, 0);
    EXPECT_EQ(d.Slot, 255);
    EXPECT_EQ(d.BuyMoney, 4000000000u);
    EXPECT_EQ(d.group, 1);
    EXPECT_EQ(d.number, 8);
    EXPECT_EQ(d.DW, 0);
    EXPECT_EQ(d.DK, 1);
    EXPECT_EQ(d.FE, 2);
    EXPECT_EQ(d.MG, 1);
    EXPECT_EQ(d.DL, 2);

    test::setPorFlags(bytes, true, false);
    const ItemDef inert = itemDefFromPor(rowFor(bytes), nullptr);
    // The same row had DK 1, FE 2 and MG 1 before the flag was set. An inert row gives these
    // classes no use of the item.
    EXPECT_EQ(inert.DK + inert.FE + inert.MG, 0);

    // Numbers of a row made by hand: -5 clamps to 0, huge values to the top
    // of their range and stay positive.
    PorItemRow row;
    row.code = 3;
    row.origin = "bmd";
    row.numbers[kPfTwoHand] = -5;
    row.numbers[kPfWidth] = 300;
    row.numbers[kPfDamageMax] = 9000000000LL;
    row.numbers[kPfMagicDamageRate] = 70000;
    row.numbers[kPfSlot] = 300;
    row.numbers[kPfResistance3] = -1;
    row.fourthText = "Quarto";
    row.thirdText = "Terceiro";
    const ItemDef h = itemDefFromPor(row, nullptr);
    EXPECT_EQ(h.TwoHand, 0);
    EXPECT_EQ(h.Width, 255);
    EXPECT_EQ(h.DamageMax, 4294967295LL);
    EXPECT_EQ(h.MagicDamageRate, 65535);
    EXPECT_EQ(h.Slot, 255);
    EXPECT_EQ(h.extra[3], 0);
    // The fourth text, when present, is preferred to the third as the name.
    EXPECT_EQ(h.name, "Quarto");
}

TEST(ItemPor, RequirementBaseInvertsTheRule) {
    struct Case {
        int64_t a, level, factor;
        int32_t base;
    };
    // The rule is level x factor x base / 100 + 20 in whole numbers, and the base is found by
    // rounding up: for 21 at level 1, 1 x 100 / 3 gives 34, because 33 would give only 20. A
    // requirement of 0 or less gives 0, one of exactly 20 gives the smallest base 1, and results
    // stop at 65535. At level 0 the rule cannot be turned round, so the number itself is returned.
    const Case cases[] = {
        {56, 40, 3, 30}, {0, 40, 3, 0}, {-3, 40, 3, 0}, {100000, 0, 3, 65535}, {70, 0, 3, 70},
        {20, 40, 3, 1},  {21, 1, 3, 34}, {1000000000, 1, 3, 65535},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(requirementBase(c.a, c.level, c.factor), c.base) << c.a << " " << c.level;
        // Going forward again works only where nothing was limited. Base 1 at level 40 gives 21,
        // not the 20 it came from, so it is left out together with 65535 and level 0.
        if (c.base > 1 && c.base < 65535 && c.level > 0) {
            EXPECT_EQ(c.level * c.factor * c.base / 100 + 20, c.a);
        }
    }
}

TEST(ItemPor, ProfileTakesGroupTimes512) {
    auto bytes = porRow(9453, 18, 13);
    setPorField(bytes, kPfItemGroup, 18);
    setPorField(bytes, kPfKindA, 24);
    setPorField(bytes, kPfUnk696, 3);
    setPorField(bytes, kPfRequireVitality, 77);
    const ItemProfile p = itemProfileFromPor(rowFor(bytes));
    // The profile code is 9229, made from group and number; the row's own code 9453 plays no part
    // in it.
    EXPECT_EQ(p.code, 18 * 512 + 13);
    EXPECT_EQ(p.ItemGroup, 18);
    EXPECT_EQ(p.KindA, 24);
    EXPECT_EQ(p.Unk696, 3);
    EXPECT_EQ(p.RequireVitality, 77);
}

}  // namespace
}  // namespace ovira::data
