/*
 * Turns the text of the skill table into parsed rows, and those rows into the list of skill
 * definitions together with the byte record each one carries. The header line decides which column
 * means what: every column name becomes a code, and each later cell is stored by the code of its
 * column. Parsing is strict and stops at the first bad line, while building a definition from a
 * row reports no errors and limits or cuts the numbers to the width of their fields. A caller
 * parses first, then hands the rows to the table builder, which places them by skill number.
 */
#include "data/skills.h"

#include <algorithm>
#include <limits>
#include <set>
#include <string>
#include <unordered_map>

#include "data/tsv_tables.h"
#include "data/saturate.h"

namespace ovira::data {

namespace {

// The position here is the code a column gets and the index into SkillPorRow::numbers, so the
// order must match the SkillPorNumber enum exactly. The two assertions below check just two
// positions; swapping two other names would still compile and mix up their values.
constexpr std::array<std::string_view, kSkillPorNumberCount> kNumberColumns = {
    "Damage", "Mana", "BP", "Range", "Radio", "Delay", "Type", "Effect",
    "RequireLevel", "RequireEnergy", "RequireLeadership", "RequireKillCount",
    "RequireGuildStatus", "DivisionStat0", "DivisionValue0", "DivisionStat1",
    "DivisionValue1", "SkillDamageType", "ElementImprintBonus", "AddDamageOption",
    "SkillUseType", "DW", "DK", "FE", "MG", "DL", "SU", "RF", "GL", "RW",
    "SL", "GC", "KM", "LM", "IK", "AL", "CS", "Attr", "SkillType", "SkillBrand",
};
static_assert(kNumberColumns[kSpSkillBrand] == "SkillBrand");
static_assert(kNumberColumns[kSpAttr] == "Attr");

// Negative gives 0; above the 32-bit range the value stays the largest, so a
// requirement never turns negative.
int32_t nonNegative32(int64_t v) {
    return v < 0 ? 0 : satCast<int32_t>(v);
}

// Low byte first: 300 (0x012C) is stored as 0x2C, 0x01. Bits above the sixteenth are dropped, so
// callers limit the value beforehand.
void put16(std::vector<uint8_t>& r, size_t at, int64_t v) {
    r[at] = static_cast<uint8_t>(v);
    r[at + 1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

bool skillPorColumns(std::string_view name, int& code) {
    // The keys are views into string literals, which live as long as the program, so the map can
    // keep them without copying.
    static const std::unordered_map<std::string_view, int> columns = [] {
        std::unordered_map<std::string_view, int> m;
        m.emplace("Index", -1);
        m.emplace("Origem", -2);
        m.emplace("Name", -3);
        for (int i = 0; i < kSkillPorNumberCount; ++i) m.emplace(kNumberColumns[static_cast<size_t>(i)], i);
        return m;
    }();
    const auto it = columns.find(name);
    if (it == columns.end()) return false;
    code = it->second;
    return true;
}

// Columns may stand in any order and may be left out, except Index. Rows are gathered in a local
// vector and moved to the caller at the very end, which is what keeps the caller's rows intact
// when a line fails.
bool readSkillPor(std::string_view text, std::vector<SkillPorRow>& rows, std::string* error,
                  std::string_view fileName) {
    const std::vector<TsvLine> lines = splitTsvLines(text, true);
    if (lines.empty()) return tsvError(error, fileName, 0, "sem cabeçalho");

    const TsvLine& header = lines.front();
    std::vector<int> codes;
    std::set<int> seen;
    for (const std::string_view cell : splitTabs(header.text)) {
        int code = 0;
        if (!skillPorColumns(cell, code)) {
            return tsvError(error, fileName, header.number, "coluna desconhecida '" + std::string(cell) + "'");
        }
        // Each name has its own code, so a code seen twice means the same column twice; the later
        // cell would silently overwrite the earlier one.
        if (!seen.insert(code).second) {
            return tsvError(error, fileName, header.number, "coluna repetida '" + std::string(cell) + "'");
        }
        codes.push_back(code);
    }
    if (!seen.count(-1)) return tsvError(error, fileName, header.number, "o cabeçalho não tem a coluna Index");

    std::vector<SkillPorRow> parsed;
    std::set<int64_t> indexes;
    for (size_t l = 1; l < lines.size(); ++l) {
        const TsvLine& line = lines[l];
        const std::vector<std::string_view> cells = splitTabs(line.text);
        // The count must match exactly, since codes[k] below is read for every cell of the line.
        if (cells.size() != codes.size()) {
            return tsvError(error, fileName, line.number,
                            std::to_string(cells.size()) + " colunas (o cabeçalho tem " +
                                std::to_string(codes.size()) + ")");
        }
        SkillPorRow row;
        // The header is known to hold Index by now, so this start value is replaced in every row
        // that parses.
        int64_t index = -1;
        for (size_t k = 0; k < cells.size(); ++k) {
            const int code = codes[k];
            if (code == -2) {
                row.origin = dashAsEmpty(cells[k]);
                continue;
            }
            if (code == -3) {
                row.name = dashAsEmpty(cells[k]);
                continue;
            }
            int64_t v = 0;
            if (!parseWholeInt(cells[k], v)) {
                return tsvError(error, fileName, line.number,
                                "coluna " + std::to_string(k + 1) + ": '" + std::string(cells[k]) + "' não é inteiro");
            }
            if (code == -1) index = v;
            else row.numbers[static_cast<size_t>(code)] = v;
        }
        // The range is checked on the number as written: cutting it to 32 bits
        // first would let 4294967301 pass as skill 5.
        if (index < 0 || index > 255) {
            return tsvError(error, fileName, line.number, "Index " + std::to_string(index) + " fora de 0..255");
        }
        if (!indexes.insert(index).second) {
            return tsvError(error, fileName, line.number, "Index " + std::to_string(index) + " repetido");
        }
        row.index = static_cast<int32_t>(index);
        parsed.push_back(std::move(row));
    }
    rows = std::move(parsed);
    return true;
}

// Fills the definition and its 60-byte record side by side. Several fields are narrower in the
// record, so the two can differ for large values; record bytes not written here stay 0.
SkillDef skillDefFromPor(const SkillPorRow& row) {
    const auto& n = row.numbers;
    SkillDef d;
    d.index = row.index;
    d.name = row.name;
    d.RequireLevel = static_cast<int32_t>(clampTableValue(n[kSpRequireLevel], 255));
    d.Damage = static_cast<uint32_t>(clampTableValue(n[kSpDamage], 4294967295LL));
    d.Mana = static_cast<int32_t>(clampTableValue(n[kSpMana], 65535));
    d.BP = static_cast<int32_t>(clampTableValue(n[kSpBP], 65535));
    d.Range = static_cast<int32_t>(clampTableValue(n[kSpRange], 255));
    // Keeps the low 32 bits instead of limiting the value: 4294967295 becomes -1 here, and its bit
    // pattern comes back unchanged when the delay is written to the record.
    d.Delay = static_cast<int32_t>(static_cast<uint32_t>(n[kSpDelay]));
    d.Attr = static_cast<int32_t>(static_cast<uint32_t>(n[kSpAttr]));
    d.eighth = 0;
    d.RequireEnergy = nonNegative32(n[kSpRequireEnergy]);
    // The required level is held twice: RequireLevel with a limit of 255 to fit the record's byte,
    // and this one with the 32-bit range. A level of 400 stays 400 here.
    d.levelRequirement = nonNegative32(n[kSpRequireLevel]);

    std::vector<uint8_t>& r = d.record;
    r.assign(kSkillRecordSize, 0);
    const std::string single = utf8ToLatin1(row.name);
    // At most 31 bytes are copied, so byte 31 stays 0 and ends even the longest name.
    std::copy_n(single.begin(), std::min<size_t>(single.size(), 31), r.begin());
    r[32] = static_cast<uint8_t>(d.RequireLevel);
    // Damage has one byte in the record: 300 is stored as 255, while d.Damage keeps 300.
    r[33] = static_cast<uint8_t>(std::min<uint32_t>(d.Damage, 255));
    put16(r, 34, d.Mana);
    put16(r, 36, d.BP);
    r[38] = static_cast<uint8_t>(d.Range);
    const auto delay = static_cast<uint32_t>(d.Delay);
    // Four bytes, lowest first, at 40 to 43. Byte 44 stays 0, in step with d.eighth.
    for (size_t i = 0; i < 4; ++i) r[40 + i] = static_cast<uint8_t>(delay >> (8 * i));
    put16(r, 46, clampTableValue(n[kSpRequireLeadership], 65535));
    r[48] = static_cast<uint8_t>(d.Attr);
    r[49] = static_cast<uint8_t>(clampTableValue(n[kSpSkillUseType], 255));
    r[50] = static_cast<uint8_t>(clampTableValue(n[kSpSkillBrand], 255));
    r[51] = static_cast<uint8_t>(clampTableValue(n[kSpRequireKillCount], 255));
    // Bits 7, 6 and 5 of the number each become a byte of 0 or 1. A value of 160 (binary 10100000)
    // gives 1, 0, 1.
    const int64_t guild = n[kSpRequireGuildStatus];
    r[52] = static_cast<uint8_t>((guild >> 7) & 1);
    r[53] = static_cast<uint8_t>((guild >> 6) & 1);
    r[54] = static_cast<uint8_t>((guild >> 5) & 1);
    // The record has places for five classes, bytes 55 to 59; the other class columns stay in the
    // row alone. Values other than 1 and 2 are written as 0.
    const int classes[5] = {kSpDW, kSpDK, kSpFE, kSpMG, kSpDL};
    for (size_t c = 0; c < 5; ++c) {
        const int64_t v = n[static_cast<size_t>(classes[c])];
        r[55 + c] = (v == 1 || v == 2) ? static_cast<uint8_t>(v) : 0;
    }
    return d;
}

SkillTable skillTableFromPor(const std::vector<SkillPorRow>& rows) {
    SkillTable table;
    table.skills.resize(kSkillCount);
    // Gives every entry its number and a zeroed record of full size, so a skill without a row can
    // still be read by record offset. Such an entry keeps RequireEnergy at -1, which a row never
    // yields, as negatives become 0 there.
    for (int i = 0; i < kSkillCount; ++i) {
        SkillDef& d = table.skills[static_cast<size_t>(i)];
        d.index = i;
        d.record.assign(kSkillRecordSize, 0);
    }
    for (const SkillPorRow& row : rows) {
        // Rows built elsewhere than in readSkillPor may hold other numbers, -1 by default, so the
        // range is checked before indexing. If two rows share a number, the later one wins.
        if (row.index < 0 || row.index >= kSkillCount) continue;
        table.skills[static_cast<size_t>(row.index)] = skillDefFromPor(row);
    }
    return table;
}

}  // namespace ovira::data
