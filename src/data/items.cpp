/*
 * Decodes the later edition's item file into rows and turns a row into an item definition or a
 * requirement profile. readItemPor checks the file size, decodes each record and reads its numbers
 * through the field table, storing them in PorField order. itemDefFromPor lays such a row over an
 * optional classic definition and, for certain kinds, works final requirements back to bases.
 * itemProfileFromPor keeps the requirements as the row gives them. The functions change no shared
 * state, so rows can be converted in any order once they are read.
 */
#include "data/items.h"

#include <algorithm>
#include <limits>

#include "data/decoding.h"
#include "data/tsv_tables.h"

namespace ovira::data {

// The order must match enum PorField, because readItemPor stores entry f in numbers[f] and the
// conversions read it back by enum value. An entry moved here alone would silently swap fields.
// Position -1 makes porNumber give 0.
const std::array<PorFieldSpec, kPorNumberCount> kPorFields = {{
    {"ItemGroup", 592, 'b'}, {"KindA", 593, 'B'}, {"KindB", 594, 'B'}, {"TwoHand", 595, 'B'},
    {"Level", 596, 'H'}, {"Slot", 598, 's'}, {"Skill", 600, 'H'}, {"Width", 602, 'B'},
    {"Height", 603, 'B'}, {"DamageMin", 604, 'H'}, {"DamageMax", 606, 'H'},
    {"DefenseSuccessRate", 608, 'H'}, {"Defense", 610, 'H'}, {"MagicDefense", 612, 'H'},
    {"AttackSpeed", 614, 'B'}, {"WalkSpeed", 615, 'B'}, {"Durability", 616, 'H'},
    {"LegendaryDefense", 618, 'H'}, {"MagicDurability", 620, 'H'}, {"MagicDamageRate", 624, 'H'},
    {"CombatPowerRate", 628, 'H'}, {"LegendaryOption", 632, 'H'}, {"RequireStrength", 636, 'H'},
    {"RequireDexterity", 638, 'H'}, {"RequireEnergy", 640, 'H'}, {"RequireVitality", 642, 'H'},
    {"RequireLeadership", 644, 'H'}, {"RequireLevel", 646, 'H'}, {"Value", 648, 'H'},
    {"BuyMoney", 652, 'I'}, {"SetOptionStatType", 656, 'B'}, {"DW", 657, 'B'}, {"DK", 658, 'B'},
    {"FE", 659, 'B'}, {"MG", 660, 'B'}, {"DL", 661, 'B'}, {"SU", 662, 'B'}, {"RF", 663, 'B'},
    {"GL", 664, 'B'}, {"RW", 665, 'B'}, {"SL", 666, 'B'}, {"GC", 667, 'B'}, {"KM", 668, 'B'},
    {"LM", 669, 'B'}, {"IK", 670, 'B'}, {"AL", 671, 'B'}, {"CS", 672, 'B'},
    {"Resistance0", 673, 'B'}, {"Resistance1", 674, 'B'}, {"Resistance2", 675, 'B'},
    {"Resistance3", 676, 'B'}, {"Resistance4", 677, 'B'}, {"Resistance5", 678, 'B'},
    {"Resistance6", 679, 'B'}, {"Dump", 680, 'B'}, {"Transaction", 681, 'B'},
    {"PersonalStore", 682, 'B'}, {"StoreWarehouse", 683, 'B'}, {"SellToNPC", 684, 'B'},
    {"Expensive", 685, 'B'}, {"Repair", 686, 'B'}, {"ItemOverlap", 687, 'B'}, {"PCRoom", 688, 'B'},
    {"NonValue", 689, 'B'}, {"Proxy", 690, 'i'}, {"Option", 695, 'B'}, {"Unk696", 696, 'B'},
    {"Unk697", 697, 'B'}, {"Unk698", 698, 'B'}, {"ElementalAttack", 700, 'H'},
    {"ElementalDefense", 702, 'H'}, {"ShieldElementalDefense", 704, 'H'}, {"Serial", -1, 'i'},
    {"Drop", -1, 'i'},
}};

namespace {

// Both flags sit in bytes that the field table skips: 694 between Proxy (690..693) and Option
// (695), 699 between Unk698 and ElementalAttack (700).
constexpr size_t kPorInertFlag = 694;
constexpr size_t kPorConflictFlag = 699;

// The lowest byte comes first whatever the host's byte order: bytes 44 and 1 give 44 + 1 x 256 =
// 300. Width must be at most 4, the size of the result.
uint32_t little(const uint8_t* p, size_t width) {
    uint32_t v = 0;
    for (size_t i = 0; i < width; ++i) v |= uint32_t{p[i]} << (8 * i);
    return v;
}

std::string latin1Field(const uint8_t* p, size_t width) {
    // The text ends at the first zero byte or at the field's width, so a completely filled field
    // does not run into the next one.
    size_t n = 0;
    while (n < width && p[n] != 0) ++n;
    return latin1ToUtf8(std::string_view(reinterpret_cast<const char*>(p), n));
}

}  // namespace

int64_t porNumber(const uint8_t* row, size_t length, int pos, char type) {
    if (pos < 0) return 0;
    const auto at = static_cast<size_t>(pos);
    const size_t width = (type == 'H') ? 2 : (type == 'I' || type == 'i') ? 4 : 1;
    // Testing at first keeps length - at from wrapping below zero. An H at 707 of a 708-byte row
    // needs two bytes where one is left, and gives 0.
    if (at > length || width > length - at) return 0;
    const uint32_t raw = little(row + at, width);
    // The cast to the field's own width keeps the sign: byte 254 is -2 as b and 254 as B. For s
    // only 255 is special and becomes -1.
    switch (type) {
        case 'b': return static_cast<int8_t>(raw);
        case 's': return raw == 255 ? -1 : int64_t{raw};
        case 'i': return static_cast<int32_t>(raw);
        default: return int64_t{raw};
    }
}

bool readItemPor(const std::vector<uint8_t>& bytes, std::vector<PorItemRow>& rows, std::string* error) {
    const size_t size = bytes.size();
    const uint64_t count = size >= 4 ? little(bytes.data(), 4) : 0;
    // The count is held in 64 bits, so the product cannot wrap. Four bytes of count precede the
    // rows and four more follow the last one: two rows need exactly 1424 bytes.
    if (size < 8 || count * kPorRowSize + 8 != size) {
        if (error) *error = "item.bmd: tamanho " + std::to_string(size) + " não é 8 + N x 708";
        return false;
    }
    // Rows are collected aside, so a bad code midway leaves the caller's rows as they were.
    std::vector<PorItemRow> parsed;
    parsed.reserve(static_cast<size_t>(count));
    for (size_t n = 0; n < count; ++n) {
        const std::vector<uint8_t> r = decodeRecords(bytes.data() + 4 + kPorRowSize * n, kPorRowSize, 0);
        PorItemRow row;
        const uint32_t code = little(r.data(), 4);
        // A code of 2^31 or more would turn negative as an item index and
        // pass every "classic item" test; such a file is not ours to read.
        if (code > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) {
            if (error) {
                *error = "item.bmd: registro " + std::to_string(n + 1) + ": código " + std::to_string(code) +
                         " acima de 2147483647";
            }
            return false;
        }
        row.code = static_cast<int32_t>(code);
        row.group = static_cast<int32_t>(little(r.data() + 4, 2));
        row.number = static_cast<int32_t>(little(r.data() + 6, 2));
        // The three texts fill bytes 8 to 591 without a gap, up to the first numbered field at
        // 592.
        row.firstText = latin1Field(r.data() + 8, 260);
        row.secondText = latin1Field(r.data() + 268, 260);
        row.thirdText = latin1Field(r.data() + 528, 64);
        for (size_t f = 0; f < kPorFields.size(); ++f) {
            row.numbers[f] = porNumber(r.data(), r.size(), kPorFields[f].position, kPorFields[f].type);
        }
        row.inert = r[kPorInertFlag] ? "inerte" : "";
        // This origin later keeps itemDefFromPor from inheriting the classic definition.
        row.origin = r[kPorConflictFlag] ? kOriginConflict : "bmd";
        parsed.push_back(std::move(row));
    }
    rows = std::move(parsed);
    return true;
}

bool isRequirementKind(const PorItemRow& row) {
    const int64_t k = row.numbers[kPfKindA];
    return k == 36 || k == 37 || k == 38 || k == 39 || k == 91;
}

int32_t requirementBase(int64_t a, int64_t level, int64_t factor) {
    // Zero or less means no requirement. Without a positive level the formula would divide by
    // zero, so a itself is returned, up to 65535. Up to 20 the constant alone covers the
    // requirement, and 1 keeps it apart from none.
    if (a <= 0) return 0;
    if (level <= 0) return static_cast<int32_t>(std::min<int64_t>(a, 65535));
    if (a <= 20) return 1;
    // Bounded so that the products below cannot overflow; the answer is
    // capped at 65535 anyway.
    a = std::min<int64_t>(a, int64_t{1} << 40);
    level = std::min<int64_t>(level, int64_t{1} << 20);
    factor = std::clamp<int64_t>(factor, 1, int64_t{1} << 10);
    const int64_t s = level * factor;
    // This is (a - 20) x 100 / s rounded up, the lowest base that reaches a. For a = 80, level 20
    // and factor 4, s is 80 and e is 6079 / 80 = 75; 75 x 80 / 100 + 20 is 80 again.
    const int64_t e = (a * 100 + s - 2001) / s;
    // Some requirements have no exact base because the division drops fractions. With a = 100 and
    // s = 150, base 53 gives 99 and 54 gives 101, so nothing matches and e = 54 is returned.
    for (int64_t i = std::max<int64_t>(e - 2, 1); i <= e + 2; ++i) {
        if ((s * i) / 100 + 20 == a) return static_cast<int32_t>(std::min<int64_t>(i, 65535));
    }
    return static_cast<int32_t>(std::min<int64_t>(e, 65535));
}

ItemDef itemDefFromPor(const PorItemRow& row, const ItemDef* classic) {
    const auto& n = row.numbers;
    ItemDef d;
    // Starting from the classic definition keeps what the row does not overwrite, such as the
    // name, the record bytes and the extra bytes after the resistances. A conflict row starts from
    // an empty definition.
    if (classic && row.origin != kOriginConflict) d = *classic;
    d.index = row.code;
    // Both come from the code at 32 numbers per group, not from the row's own group and number:
    // code 69 gives group 2, number 5.
    d.group = row.code / 32;
    d.number = row.code % 32;
    if (d.name.empty()) d.name = row.fourthText.empty() ? row.thirdText : row.fourthText;

    constexpr int64_t kU32 = 4294967295LL;
    d.TwoHand = static_cast<int32_t>(clampTableValue(n[kPfTwoHand], 255));
    d.Level = clampTableValue(n[kPfLevel], kU32);
    // porNumber read byte 255 as -1; this turns it back into ItemDef's mark for no slot.
    d.Slot = n[kPfSlot] < 0 ? 255 : static_cast<int32_t>(clampTableValue(n[kPfSlot], 255));
    d.Skill = clampTableValue(n[kPfSkill], kU32);
    d.Width = static_cast<int32_t>(clampTableValue(n[kPfWidth], 255));
    d.Height = static_cast<int32_t>(clampTableValue(n[kPfHeight], 255));
    d.DamageMin = clampTableValue(n[kPfDamageMin], kU32);
    d.DamageMax = clampTableValue(n[kPfDamageMax], kU32);
    d.DefenseSuccessRate = clampTableValue(n[kPfDefenseSuccessRate], kU32);
    d.Defense = clampTableValue(n[kPfDefense], kU32);
    d.MagicDefense = clampTableValue(n[kPfMagicDefense], kU32);
    d.AttackSpeed = static_cast<int32_t>(clampTableValue(n[kPfAttackSpeed], 255));
    d.WalkSpeed = static_cast<int32_t>(clampTableValue(n[kPfWalkSpeed], 255));
    d.Durability = clampTableValue(n[kPfDurability], kU32);
    d.MagicDurability = clampTableValue(n[kPfMagicDurability], kU32);
    d.MagicDamageRate = static_cast<int32_t>(clampTableValue(n[kPfMagicDamageRate], 65535));

    int64_t s = n[kPfRequireStrength];
    int64_t dx = n[kPfRequireDexterity];
    int64_t e = n[kPfRequireEnergy];
    if (isRequirementKind(row)) {
        // These rows carry final requirements; the definition keeps bases.
        s = requirementBase(s, n[kPfLevel], 3);
        // The factors belong to the requirement formula: 3 for strength and dexterity, 4 for
        // energy. Leadership and level are not converted.
        dx = requirementBase(dx, n[kPfLevel], 3);
        e = requirementBase(e, n[kPfLevel], 4);
    }
    d.RequireStrength = static_cast<int32_t>(clampTableValue(s, 65535));
    d.RequireDexterity = static_cast<int32_t>(clampTableValue(dx, 65535));
    d.RequireEnergy = static_cast<int32_t>(clampTableValue(e, 65535));
    d.RequireLeadership = static_cast<int32_t>(clampTableValue(n[kPfRequireLeadership], 65535));
    d.RequireLevel = static_cast<int32_t>(clampTableValue(n[kPfRequireLevel], 65535));
    d.Value = static_cast<int32_t>(clampTableValue(n[kPfValue], 65535));
    d.BuyMoney = static_cast<uint32_t>(clampTableValue(n[kPfBuyMoney], kU32));
    d.SetOptionStatType = static_cast<uint8_t>(clampTableValue(n[kPfSetOptionStatType], 255));

    uint8_t* classes[5] = {&d.DW, &d.DK, &d.FE, &d.MG, &d.DL};
    const int classFields[5] = {kPfDW, kPfDK, kPfFE, kPfMG, kPfDL};
    for (size_t c = 0; c < 5; ++c) {
        // An inert row gets 0 for all five classes whatever its fields hold. Otherwise values
        // above 1 fold to 2, so 3 becomes 2.
        const int64_t v = n[static_cast<size_t>(classFields[c])];
        *classes[c] = !row.inert.empty() ? 0 : v < 1 ? 0 : v == 1 ? 1 : 2;
    }

    // The loop below needs seven slots. A classic definition that has them keeps its size and
    // later bytes; a shorter one becomes ten bytes, padded with zeros.
    if (d.extra.size() < 7) d.extra.resize(10, 0);
    for (size_t r = 0; r < 7; ++r) {
        d.extra[r] = static_cast<uint8_t>(clampTableValue(n[kPfResistance0 + r], 255));
    }
    return d;
}

ItemProfile itemProfileFromPor(const PorItemRow& row) {
    const auto& n = row.numbers;
    ItemProfile p;
    // Profiles count 512 numbers per group: group 2, number 5 gives 1029, where the classic index
    // of that pair is 69.
    p.code = low32(int64_t{row.group} * 512 + row.number);
    p.ItemGroup = low32(n[kPfItemGroup]);
    p.KindA = low32(n[kPfKindA]);
    p.KindB = low32(n[kPfKindB]);
    p.Level = low32(n[kPfLevel]);
    p.Unk696 = low32(n[kPfUnk696]);
    // These skip requirementBase, so for the kinds in isRequirementKind they can differ from the
    // definition's bases.
    p.RequireStrength = low32(n[kPfRequireStrength]);
    p.RequireDexterity = low32(n[kPfRequireDexterity]);
    p.RequireEnergy = low32(n[kPfRequireEnergy]);
    p.RequireVitality = low32(n[kPfRequireVitality]);
    p.RequireLeadership = low32(n[kPfRequireLeadership]);
    p.RequireLevel = low32(n[kPfRequireLevel]);
    p.name = row.fourthText.empty() ? row.thirdText : row.fourthText;
    return p;
}

}  // namespace ovira::data
