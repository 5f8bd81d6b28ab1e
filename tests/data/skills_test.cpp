/*
 * Checks how a tab-separated skill table becomes the in-memory skill table. readSkillPor turns the
 * text into rows and reports the first problem as a message; skillDefFromPor then converts one row
 * into a definition with clamped fields and a 60-byte binary record, and skillTableFromPor places
 * the definitions in a table of 256 entries addressed by index. The messages, the clamping and the
 * record's byte offsets are compared exactly, so a change to any of them shows up here.
 */
#include <gtest/gtest.h>

#include "data/skills.h"

namespace ovira::data {
namespace {

TEST(SkillPor, RowBuildsTheSkillAndTheOtherEntriesStayEmpty) {
    std::vector<SkillPorRow> rows;
    std::string error;
    ASSERT_TRUE(readSkillPor("Index\tName\tMana\n5\tFire\t30\n", rows, &error, "skill_por.txt")) << error;
    ASSERT_EQ(rows.size(), 1u);
    // The single row has Index 5 and must land in slot 5, not in slot 0 where its position in the
    // rows would put it.
    const SkillTable table = skillTableFromPor(rows);
    ASSERT_EQ(table.skills.size(), 256u);
    EXPECT_EQ(table.skills[5].index, 5);
    EXPECT_EQ(table.skills[5].name, "Fire");
    EXPECT_EQ(table.skills[5].Mana, 30);
    for (size_t i = 0; i < 256; ++i) {
        if (i == 5) continue;
        EXPECT_EQ(table.skills[i].index, static_cast<int32_t>(i));
        EXPECT_TRUE(table.skills[i].name.empty());
        // A slot without a row holds -1 here, while a row that carries -1 itself is converted to
        // 0, as the clamping test below shows.
        EXPECT_EQ(table.skills[i].RequireEnergy, -1);
        EXPECT_EQ(table.skills[i].record, std::vector<uint8_t>(60, 0));
    }
    EXPECT_EQ(table.storedChecksum, 0u);
    EXPECT_EQ(table.computedChecksum, 0u);
}

TEST(SkillPor, ErrorsNameFileLineAndProblem) {
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"Index\tMana\tMana\n", "skill_por.txt:1: coluna repetida 'Mana'"},
        {"Index\tmana\n", "skill_por.txt:1: coluna desconhecida 'mana'"},
        {"# c\nName\tMana\n", "skill_por.txt:2: o cabeçalho não tem a coluna Index"},
        {"Index\tName\tMana\n1\tA\t12a\n", "skill_por.txt:2: coluna 3: '12a' não é inteiro"},
        {"Index\tName\n\tA\n", "skill_por.txt:2: coluna 1: '' não é inteiro"},
        {"Index\tName\n256\tA\n", "skill_por.txt:2: Index 256 fora de 0..255"},
        {"Index\tName\n-1\tA\n", "skill_por.txt:2: Index -1 fora de 0..255"},
        {"Index\tName\n4294967301\tA\n", "skill_por.txt:2: Index 4294967301 fora de 0..255"},
        {"Index\tName\n3\tA\n\n3\tB\n", "skill_por.txt:4: Index 3 repetido"},
        {"Index\tName\n3\tA\tx\n", "skill_por.txt:2: 3 colunas (o cabeçalho tem 2)"},
        {"Index\tName\n3\n", "skill_por.txt:2: 1 colunas (o cabeçalho tem 2)"},
        {"# only\n# comments\n", "skill_por.txt:0: sem cabeçalho"},
        {"", "skill_por.txt:0: sem cabeçalho"},
        {"Index\tMana\n1\t-5\n2\t 7x\n", "skill_por.txt:3: coluna 2: ' 7x' não é inteiro"},
    };
    for (const Case& c : cases) {
        // The output starts with a marked row so that a failed read can be seen to leave the
        // caller's rows untouched, even when earlier lines of the text were valid.
        std::vector<SkillPorRow> rows(1);
        rows[0].name = "kept";
        std::string error;
        EXPECT_FALSE(readSkillPor(c.text, rows, &error, "skill_por.txt")) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].name, "kept");
    }
    std::vector<SkillPorRow> rows;
    // The error pointer is optional: a failure with nullptr must still return false.
    EXPECT_FALSE(readSkillPor("Index\tIndex\n", rows, nullptr, "skill_por.txt"));
}

TEST(SkillPor, DashNameOriginAndCarriageReturns) {
    std::vector<SkillPorRow> rows;
    std::string error;
    // The byte-order mark must go before the header is matched, or the first column would not be
    // recognised as Origem. Index comes second here, so cells are found by column name and not by
    // position. Both "-" and an empty cell read as empty text.
    ASSERT_TRUE(readSkillPor("\xEF\xBB\xBFOrigem\tIndex\tName\r\n-\t7\t-\r\nbmd\t8\t\r\n", rows, &error, "f")) << error;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].index, 7);
    EXPECT_EQ(rows[0].name, "");
    EXPECT_EQ(rows[0].origin, "");
    EXPECT_EQ(rows[1].origin, "bmd");
}

TEST(SkillPor, ConversionClampsAndWritesTheRecord) {
    SkillPorRow row;
    row.index = 9;
    row.name = "Raio de Lu\xC3\xA1";  // "á" becomes one byte
    row.numbers[kSpRequireLevel] = 300;
    row.numbers[kSpDamage] = 5000000000LL;
    row.numbers[kSpMana] = -4;
    row.numbers[kSpBP] = 70000;
    row.numbers[kSpRange] = 6;
    row.numbers[kSpDelay] = 0x01020304;
    row.numbers[kSpAttr] = 0x1FF;
    row.numbers[kSpRequireEnergy] = -1;
    row.numbers[kSpRequireLeadership] = 1234;
    row.numbers[kSpSkillUseType] = 3;
    row.numbers[kSpSkillBrand] = 999;
    row.numbers[kSpRequireKillCount] = -2;
    row.numbers[kSpRequireGuildStatus] = 0xA0;  // bits 7 and 5
    row.numbers[kSpDW] = 1;
    row.numbers[kSpDK] = 2;
    row.numbers[kSpFE] = 3;
    row.numbers[kSpMG] = -1;
    row.numbers[kSpDL] = 1;
    // Each number is clamped to the width of its destination, not masked: -4 becomes 0 and 70000
    // becomes 65535, where masking would give 4464.
    const SkillDef d = skillDefFromPor(row);
    EXPECT_EQ(d.index, 9);
    EXPECT_EQ(d.RequireLevel, 255);
    // Clamped to the unsigned 32-bit range and still positive.
    EXPECT_EQ(d.Damage, 4294967295u);
    EXPECT_EQ(d.Mana, 0);
    EXPECT_EQ(d.BP, 65535);
    EXPECT_EQ(d.Range, 6);
    EXPECT_EQ(d.Delay, 0x01020304);
    EXPECT_EQ(d.Attr, 0x1FF);
    EXPECT_EQ(d.eighth, 0);
    EXPECT_EQ(d.RequireEnergy, 0);
    // The level is kept twice: RequireLevel stops at 255, while levelRequirement preserves the 300
    // of the row.
    EXPECT_EQ(d.levelRequirement, 300);

    // The expected record starts as zeros, so bytes not set below are also checked to be zero.
    // Numbers wider than a byte are little-endian: 0x01020304 at offset 40 is 04 03 02 01, and
    // 1234 (0x04D2) at offset 46 is D2 04.
    std::vector<uint8_t> want(60, 0);
    const std::string single = "Raio de Lu\xE1";
    std::copy(single.begin(), single.end(), want.begin());
    want[32] = 255;
    want[33] = 255;
    want[34] = 0;
    want[35] = 0;
    want[36] = 0xFF;
    want[37] = 0xFF;
    want[38] = 6;
    want[40] = 0x04;
    want[41] = 0x03;
    want[42] = 0x02;
    want[43] = 0x01;
    want[46] = 0xD2;
    want[47] = 0x04;
    want[48] = 0xFF;
    want[49] = 3;
    // 999 stops at 255; keeping just its low byte would have given 231.
    want[50] = 255;
    want[51] = 0;
    // Bits 7, 6 and 5 of 0xA0 are spread over three bytes as 1, 0, 1.
    want[52] = 1;
    want[53] = 0;
    want[54] = 1;
    // The five class values follow in the order set above. 1 and 2 are stored as they are, while 3
    // and -1 both become 0.
    want[55] = 1;
    want[56] = 2;
    want[57] = 0;
    want[58] = 0;
    want[59] = 1;
    EXPECT_EQ(d.record, want);
}

TEST(SkillPor, LongNameIsCutInTheRecordOnly) {
    SkillPorRow row;
    row.index = 1;
    row.name = std::string(40, 'x');
    const SkillDef d = skillDefFromPor(row);
    EXPECT_EQ(d.name.size(), 40u);
    // The name field takes 32 bytes, and the last one stays zero as terminator, which leaves 31
    // for a 40-character name.
    EXPECT_EQ(std::string(d.record.begin(), d.record.begin() + 31), std::string(31, 'x'));
    EXPECT_EQ(d.record[31], 0);
}

TEST(SkillPor, EveryColumnNameMapsOnce) {
    int code = 0;
    ASSERT_TRUE(skillPorColumns("Index", code));
    // Negative codes mark the three columns with their own place in the row; codes from 0 up are
    // the kSp positions in the row's numbers, which is why the code for RequireGuildStatus equals
    // its constant.
    EXPECT_EQ(code, -1);
    ASSERT_TRUE(skillPorColumns("Origem", code));
    EXPECT_EQ(code, -2);
    ASSERT_TRUE(skillPorColumns("Name", code));
    EXPECT_EQ(code, -3);
    ASSERT_TRUE(skillPorColumns("Damage", code));
    EXPECT_EQ(code, 0);
    ASSERT_TRUE(skillPorColumns("SkillBrand", code));
    EXPECT_EQ(code, 39);
    ASSERT_TRUE(skillPorColumns("RequireGuildStatus", code));
    EXPECT_EQ(code, kSpRequireGuildStatus);
    EXPECT_FALSE(skillPorColumns("index", code));
}

}  // namespace
}  // namespace ovira::data
