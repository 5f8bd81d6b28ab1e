/*
 * Turns the bytes of four record files into tables. Each reader resets its output, takes the last
 * four bytes as the stored checksum, cuts the body before them into fixed-size records, and passes
 * these one at a time through decodeRecords before using their bytes. The computed checksum covers
 * the body as it stands in the file, before decoding. A mismatch is not a failure here: both sums
 * are left in the table for the caller to compare. Body bytes too few for a whole record are
 * ignored.
 */
#include "data/item_bmd_tables.h"

#include <algorithm>

#include "data/classic_keys.h"
#include "data/decoding.h"
#include "data/text.h"

namespace ovira::data {

namespace {

constexpr size_t kChecksumSize = 4;

// Lowest byte first, whatever the machine's own byte order: 0x34 0x12 with width 2 gives 0x1234.
// width must not exceed 4, the bytes v can hold.
uint32_t little(const uint8_t* p, size_t width) {
    uint32_t v = 0;
    for (size_t i = 0; i < width; ++i) v |= uint32_t{p[i]} << (8 * i);
    return v;
}

uint32_t checksumOf(const std::vector<uint8_t>& bytes, size_t body, const keys::ChecksumKey& key) {
    return keyedChecksum(bytes.data(), body, key.start, key.key, key.parity);
}

}  // namespace

LoadResult readItemBmd(const std::vector<uint8_t>& bytes, uint32_t recordSize, ItemTable& table) {
    table.recordSize = 0;
    table.defs.clear();
    table.storedChecksum = 0;
    table.computedChecksum = 0;
    if (bytes.size() <= 3) return LoadResult::failure("Item.bmd: file too short");

    const size_t body = bytes.size() - kChecksumSize;
    table.storedChecksum = little(bytes.data() + body, 4);
    // A file of 38916 bytes has a body of 38912, and 38912 / 512 gives the 76-byte record. A
    // caller that passes recordSize skips this, so its file may hold another number of records.
    const size_t size = recordSize != 0 ? recordSize : body / kClassicItemCount;
    if (size != kItemRecordSmall && size != kItemRecordLarge) {
        return LoadResult::failure("Item.bmd: unsupported record size " + std::to_string(size));
    }
    table.recordSize = static_cast<uint32_t>(size);
    // In bytes, not characters: the wide name's 30 units take 60. The later fields sit at fixed
    // offsets after the name, so both record sizes share the code below.
    const size_t nameWidth = size == kItemRecordSmall ? 30 : 60;
    const size_t count = body / size;
    table.defs.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const std::vector<uint8_t> r = decodeRecords(bytes.data() + i * size, size, 0);
        ItemDef d;
        d.index = static_cast<int32_t>(i);
        // Index 37 gives group 1, number 5: 32 numbers to a group.
        d.group = d.index >> 5;
        d.number = d.index & 31;
        d.name = size == kItemRecordSmall ? classicToUtf8(r.data(), nameWidth) : utf16ToUtf8(r.data(), nameWidth);
        const uint8_t* f = r.data() + nameWidth;
        d.TwoHand = f[0];
        d.Level = f[1];
        d.Slot = f[2];
        d.Skill = f[3];
        d.Width = f[4];
        d.Height = f[5];
        d.DamageMin = f[6];
        d.DamageMax = f[7];
        d.DefenseSuccessRate = f[8];
        d.Defense = f[9];
        d.MagicDefense = f[10];
        d.AttackSpeed = f[11];
        d.WalkSpeed = f[12];
        d.Durability = f[13];
        d.MagicDurability = f[14];
        d.MagicDamageRate = f[15];
        d.RequireStrength = static_cast<int32_t>(little(f + 16, 2));
        d.RequireDexterity = static_cast<int32_t>(little(f + 18, 2));
        d.RequireEnergy = static_cast<int32_t>(little(f + 20, 2));
        d.RequireLeadership = static_cast<int32_t>(little(f + 22, 2));
        d.RequireLevel = f[24];
        d.Value = f[25];
        d.BuyMoney = little(f + 26, 4);
        d.SetOptionStatType = f[30];
        d.DW = f[31];
        d.DK = f[32];
        d.FE = f[33];
        d.MG = f[34];
        d.DL = f[35];
        // Whatever follows the 36 bytes mapped above: 10 in the 76-byte record, 12 in the 108-byte
        // one.
        d.extra.assign(f + 36, r.data() + size);
        d.record = r;
        table.defs.push_back(std::move(d));
    }
    table.computedChecksum = checksumOf(bytes, body, keys::kItemChecksum);
    return LoadResult::success();
}

LoadResult readSkillBmd(const std::vector<uint8_t>& bytes, SkillTable& table) {
    table.skills.clear();
    table.storedChecksum = 0;
    table.computedChecksum = 0;
    if (bytes.size() <= 3) return LoadResult::failure("Skill.bmd: file too short");

    const size_t body = bytes.size() - kChecksumSize;
    table.storedChecksum = little(bytes.data() + body, 4);
    const size_t count = body / kSkillRecordSize;
    table.skills.reserve(count);
    for (size_t n = 0; n < count; ++n) {
        const std::vector<uint8_t> r = decodeRecords(bytes.data() + n * kSkillRecordSize, kSkillRecordSize, 0);
        SkillDef d;
        d.index = static_cast<int32_t>(n);
        d.name = classicToUtf8(r.data(), 32);
        d.RequireLevel = r[32];
        d.Damage = r[33];
        d.Mana = static_cast<int32_t>(little(r.data() + 34, 2));
        d.BP = static_cast<int32_t>(little(r.data() + 36, 2));
        d.Range = r[38];
        d.Delay = static_cast<int32_t>(little(r.data() + 40, 4));
        d.eighth = r[44];
        d.Attr = r[48];
        // Not read from the record: every skill gets these two constants here.
        d.RequireEnergy = -1;
        d.levelRequirement = 0;
        // Keeps the whole decoded record, with the bytes that no field above takes, such as byte
        // 39.
        d.record = r;
        table.skills.push_back(std::move(d));
    }
    table.computedChecksum = checksumOf(bytes, body, keys::kSkillChecksum);
    return LoadResult::success();
}

LoadResult readItemSetType(const std::vector<uint8_t>& bytes, SetTypeTable& table) {
    table.entries.clear();
    table.storedChecksum = 0;
    table.computedChecksum = 0;
    if (bytes.size() <= 3) return LoadResult::failure("ItemSetType.bmd: file too short");

    const size_t body = bytes.size() - kChecksumSize;
    table.storedChecksum = little(bytes.data() + body, 4);
    const size_t count = body / kSetTypeEntrySize;
    table.entries.reserve(count * kSetTypeEntrySize);
    for (size_t n = 0; n < count; ++n) {
        const std::vector<uint8_t> e = decodeRecords(bytes.data() + n * kSetTypeEntrySize, kSetTypeEntrySize, 0);
        // Entries are joined into one flat array, so entry n starts at n * kSetTypeEntrySize.
        table.entries.insert(table.entries.end(), e.begin(), e.end());
    }
    table.computedChecksum = checksumOf(bytes, body, keys::kItemSetTypeChecksum);
    return LoadResult::success();
}

LoadResult readItemSetOption(const std::vector<uint8_t>& bytes, SetOptionTable& table) {
    table.records.clear();
    table.storedChecksum = 0;
    table.computedChecksum = 0;
    if (bytes.size() <= 3) return LoadResult::failure("ItemSetOption.bmd: file too short");

    const size_t body = bytes.size() - kChecksumSize;
    table.storedChecksum = little(bytes.data() + body, 4);
    for (size_t offset = 0; offset + kSetRecordSize <= body; offset += kSetRecordSize) {
        const std::vector<uint8_t> r = decodeRecords(bytes.data() + offset, kSetRecordSize, 0);
        SetOptionRecord rec;
        rec.name = classicToUtf8(r.data(), 32);
        // std::copy checks no bounds, so rec.bytes must have room for a whole decoded record.
        std::copy(r.begin(), r.end(), rec.bytes.begin());
        // Each whole record is kept, even one with an empty name, since its position is the set
        // number and dropping one would renumber those after it.
        table.records.push_back(std::move(rec));
    }
    table.computedChecksum = checksumOf(bytes, body, keys::kItemSetOptionChecksum);
    return LoadResult::success();
}

}  // namespace ovira::data
