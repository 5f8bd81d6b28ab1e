// Readers of the extension frames (C2, head F9) that carry what the classic
// frames cannot: wide items, 64-bit statistics, stun, skills and experience.
#include <algorithm>

#include "net/frame_cursor.h"
#include "net/readers.h"

namespace ovira::proto {
namespace {

// Count at `countAt` followed by entries of `entrySize` from `countAt + 2`:
// the frame must hold exactly that many, not one byte more or less.
bool exactListSize(const Frame& frame, size_t countAt, size_t entrySize, size_t& count) {
    // An empty list is valid too: with the count at 5 the frame must then be exactly 7 bytes,
    // while two slot items make 7 + 2 * 26 = 59.
    FrameCursor c(frame, countAt);
    count = c.u16();
    return c.ok() && frame.size() - c.pos() == entrySize * count;
}

// Callers must have checked the frame type. countAt is 5 when the count opens the payload and 6
// when a kind byte comes before it. out is cleared only once the size has proved right, so a frame
// refused for its size leaves the old list in place.
bool readSlotItems(const Frame& frame, size_t countAt, std::vector<SlotItem>& out) {
    size_t count = 0;
    if (!exactListSize(frame, countAt, 2 + kExtendedItemSize, count)) return false;
    out.clear();
    out.reserve(count);
    FrameCursor c(frame, countAt + 2);
    for (size_t i = 0; i < count; ++i) {
        SlotItem e;
        e.slot = c.u16();
        // readExtendedItem works with a cursor of its own and does not move c, hence the skip
        // after it. An empty item is still added, so the caller learns which slot is empty.
        e.item = readExtendedItem(frame, c.pos());
        c.skip(kExtendedItemSize);
        out.push_back(e);
    }
    return c.ok();
}

// Reads the slot at 5 and the item at 7, which makes 31 bytes in all. Callers check the frame type
// first, and out is set only when the item lies whole inside the frame.
bool readOneSlotItem(const Frame& frame, SlotItem& out) {
    FrameCursor c(frame, 5);
    SlotItem e;
    e.slot = c.u16();
    if (!c.has(kExtendedItemSize)) return false;
    e.item = readExtendedItem(frame, c.pos());
    out = e;
    return true;
}

}  // namespace

// The order matters: the type test runs before readSlotItems can clear the caller's list.
bool readInventory(const Frame& frame, std::vector<SlotItem>& out) {
    return isExtFrame(frame, 0x10) && readSlotItems(frame, 5, out);
}

bool readCharacterStats(const Frame& frame, CharacterStats& out) {
    if (!isExtFrame(frame, 0x11) || frame.size() < 85) return false;
    FrameCursor c(frame, 5);
    CharacterStats s;
    s.level = c.u32();
    s.experience = c.u64();
    s.nextExperience = c.u64();
    s.money = c.u64();
    // Fills the twelve values in frame order, which is the order listed at CharacterStats::stats;
    // moving one there changes its meaning here.
    for (auto& v : s.stats) v = c.u32();
    s.pkLevel = c.u8();
    s.status = c.u8();
    s.heroClass = c.u8();
    if (!c.ok()) return false;
    out = s;
    return true;
}

// The fields end at 5 + 4 + 2 + 2 + 1 + 1 = 15; a longer frame is accepted and its rest ignored.
bool readPosition(const Frame& frame, Position& out) {
    if (!isExtFrame(frame, 0x12) || frame.size() < 15) return false;
    FrameCursor c(frame, 5);
    Position p;
    p.map = c.u32();
    p.x = c.u16();
    p.y = c.u16();
    p.direction = c.u8();
    p.spare = c.u8();
    if (!c.ok()) return false;
    out = p;
    return true;
}

// Accepts bytes after the item, unlike readItemObtained, which wants exactly 31.
bool readInventorySlot(const Frame& frame, SlotItem& out) {
    return isExtFrame(frame, 0x13) && frame.size() >= 31 && readOneSlotItem(frame, out);
}

// An entry is id, x, y and the new flag in 7 bytes plus 24 of item, so one ground item makes a
// frame of 7 + 31 = 38 bytes.
bool readGroundItems(const Frame& frame, std::vector<GroundItemEntry>& out) {
    size_t count = 0;
    if (!isExtFrame(frame, 0x22) || !exactListSize(frame, 5, 7 + kExtendedItemSize, count)) return false;
    out.clear();
    out.reserve(count);
    FrameCursor c(frame, 7);
    for (size_t i = 0; i < count; ++i) {
        GroundItemEntry e;
        e.id = c.u16();
        e.x = c.u16();
        e.y = c.u16();
        e.isNew = c.u8() != 0;
        e.item = readExtendedItem(frame, c.pos());
        c.skip(kExtendedItemSize);
        out.push_back(e);
    }
    return c.ok();
}

bool readItemObtained(const Frame& frame, SlotItem& out) {
    return isExtFrame(frame, 0x23) && frame.size() == 31 && readOneSlotItem(frame, out);
}

// The kind byte at 5 pushes the count to 6. The items go to a local list first, so kind and out
// change together or not at all.
bool readItemList(const Frame& frame, uint8_t& kind, std::vector<SlotItem>& out) {
    if (!isExtFrame(frame, 0x24) || frame.size() < 8) return false;
    std::vector<SlotItem> items;
    if (!readSlotItems(frame, 6, items)) return false;
    kind = frame[5];
    out = std::move(items);
    return true;
}

// The size must be exact: 5 + 4 + 8 = 17.
bool readStun(const Frame& frame, StunState& out) {
    if (!isExtFrame(frame, 0x41) || frame.size() != 17) return false;
    FrameCursor c(frame, 5);
    StunState s;
    s.objectId = c.u32();
    s.value = c.u64();
    if (!c.ok()) return false;
    out = s;
    return true;
}

// Twelve two-byte levels follow the object id: 5 + 4 + 24 = 33 bytes. The resize fixes how many
// the loop reads.
bool readEquipmentLevels(const Frame& frame, EquipmentLevels& out) {
    if (!isExtFrame(frame, 0x42) || frame.size() != 33) return false;
    FrameCursor c(frame, 5);
    EquipmentLevels e;
    e.objectId = c.u32();
    e.levels.resize(12);
    for (auto& level : e.levels) level = c.u16();
    if (!c.ok()) return false;
    out = std::move(e);
    return true;
}

// The fields are packed without padding: four of 4 bytes, four of 2, three single bytes and two of
// 2 add up to 31 after the header, hence 36. The statements must keep this order, since the cursor
// position alone decides which field gets which bytes.
bool readSkillUse(const Frame& frame, SkillUse& out) {
    if (!isExtFrame(frame, 0x52) || frame.size() != 36) return false;
    FrameCursor c(frame, 5);
    SkillUse s;
    s.caster = c.u32();
    s.secondId = c.u32();
    s.skill = c.u32();
    s.target = c.u32();
    s.value1 = c.u16();
    s.value2 = c.u16();
    s.tileX = c.u16();
    s.tileY = c.u16();
    s.direction = c.u8();
    s.byte1 = c.u8();
    s.byte2 = c.u8();
    s.effect1 = c.u16();
    s.effect2 = c.u16();
    if (!c.ok()) return false;
    out = s;
    return true;
}

// 5 + 4 + 8 + 4 + 1 = 22 bytes. target and marker are passed on raw; readExtKillExperience
// combines them into one id.
bool readExperience(const Frame& frame, ExperienceGain& out) {
    if (!isExtFrame(frame, 0x53) || frame.size() != 22) return false;
    FrameCursor c(frame, 5);
    ExperienceGain g;
    g.target = c.u32();
    g.experience = c.u64();
    g.damage = c.u32();
    g.marker = c.u8();
    if (!c.ok()) return false;
    out = g;
    return true;
}

}  // namespace ovira::proto
