// The small classic frame readers of the world state.
#include "net/readers_world.h"

#include <algorithm>

#include "data/items_ext.h"
#include "net/frame_cursor.h"
#include "net/readers.h"

namespace ovira::proto {
namespace {

// A C1 frame of at least minSize bytes with this head (these frames have no
// sub code).
bool isC1WithHead(const std::vector<uint8_t>& f, size_t minSize, uint8_t head) {
    // minSize must be at least 3 for the indexing to hold. Callers pass the full size of what they
    // read, which is why they do not test the cursor afterwards.
    return f.size() >= minSize && f[0] == 0xC1 && f[2] == head;
}

}  // namespace

// Returns the offset of the head code, or 0 when the type is unknown or the frame ends before that
// byte. No valid frame has its head at 0, so the value is free to mean failure.
size_t frameHeaderSize(const std::vector<uint8_t>& frame) {
    if (frame.empty() || (frame[0] != 0xC1 && frame[0] != 0xC2)) return 0;
    const size_t h = frameHeadOffset(frame[0]);
    return frame.size() > h ? h : 0;
}

// A value that does not lie whole inside the frame reads as 0, which the caller cannot tell from a
// stored 0.
uint16_t readU16Le(const std::vector<uint8_t>& frame, size_t offset) {
    FrameCursor c(frame);
    c.seek(offset);
    const uint16_t v = c.u16();
    return c.ok() ? v : 0;
}

uint32_t readU32Le(const std::vector<uint8_t>& frame, size_t offset) {
    FrameCursor c(frame);
    c.seek(offset);
    const uint32_t v = c.u32();
    return c.ok() ? v : 0;
}

// The id is big-endian and keeps its top bit here, whereas readPk and readMonsterEntry strip it.
bool readAction(const std::vector<uint8_t>& frame, ActionFrame& out) {
    if (!isC1WithHead(frame, 7, 0x18)) return false;
    FrameCursor c(frame, 3);
    out.id = c.u16be();
    out.direction = c.u8();
    out.action = c.u8();
    return true;
}

bool readDeath(const std::vector<uint8_t>& frame, DeathFrame& out) {
    if (!isC1WithHead(frame, 8, 0x17)) return false;
    FrameCursor c(frame, 3);
    out.id = c.u16be();
    out.skill = c.u8();
    out.killer = c.u16be();
    return true;
}

bool readKillExperience(const std::vector<uint8_t>& frame, KillExperience& out) {
    if (!isC1WithHead(frame, 9, 0x16)) return false;
    FrameCursor c(frame, 3);
    out.id = c.u16be();
    out.experience = c.u16be();
    out.damage = c.u16be();
    return true;
}

// The experience comes as two halves, the high one first: halves 1 and 2 give 65538. The 12 bytes
// include one skipped after the id.
bool readKillExperienceLong(const std::vector<uint8_t>& frame, KillExperience& out) {
    if (!isC1WithHead(frame, 12, 0x9C)) return false;
    FrameCursor c(frame, 3);
    out.id = c.u16be();
    c.skip(1);
    const uint64_t high = c.u16();
    const uint64_t low = c.u16();
    out.experience = high * 65536 + low;
    out.damage = c.u16be();
    return true;
}

bool readExtKillExperience(const std::vector<uint8_t>& frame, KillExperience& out) {
    ExperienceGain gain;
    if (!readExperience(frame, gain)) return false;
    // The marker supplies the bits above the low 15 of the target: marker 1 with target 8005 hex
    // gives 32768 + 5 = 32773. A target of FFFFFFFF means none and becomes -1.
    out.id = gain.target == 0xFFFFFFFFu ? -1 : static_cast<int32_t>((uint32_t{gain.marker} << 15) + (gain.target & 0x7FFF));
    out.experience = gain.experience;
    out.damage = gain.damage;
    return true;
}

// A frame of exactly 13 bytes is valid and gives an empty text; without a closing zero the text
// runs to the end of the frame. Only type and text are set, the other fields keep what they held.
bool readNotice(const std::vector<uint8_t>& frame, Notice& out) {
    if (!isC1WithHead(frame, 13, 0x0D)) return false;
    out.type = frame[3];
    // The text runs to its closing zero byte; what the frame carries after
    // it is padding, not text.
    const auto text = frame.begin() + 13;
    out.text.assign(text, std::find(text, frame.end(), uint8_t{0}));
    return true;
}

// Adds the fields between type and text, bytes 4 to 12, which the minimum size tested in
// readNotice already covers.
bool readNoticeFull(const std::vector<uint8_t>& frame, Notice& out) {
    if (!readNotice(frame, out)) return false;
    FrameCursor c(frame, 4);
    out.count = c.u8();
    c.skip(1);
    out.delay = c.u16();
    out.colour = c.u32();
    out.speed = c.u8();
    return true;
}

// Head F3 is shared by several messages, so the sub code at 3 must match as well.
bool readPk(const std::vector<uint8_t>& frame, PkFrame& out) {
    if (!isC1WithHead(frame, 7, 0xF3) || frame[3] != 0x08) return false;
    FrameCursor c(frame, 4);
    out.id = c.u16be() & 0x7FFF;
    out.pkLevel = c.u8();
    return true;
}

bool readTeleport(const std::vector<uint8_t>& frame, TeleportFrame& out) {
    if (!isC1WithHead(frame, 8, 0x1C)) return false;
    out.flag = frame[3];
    out.map = frame[4];
    out.x = frame[5];
    out.y = frame[6];
    out.direction = frame[7];
    return true;
}

// The fixed ranges and the extended list are asked before the table. An empty table is allowed: it
// tests false, while calling it would throw.
bool isNpcClass(int32_t cls, const std::function<bool(int32_t)>& table) {
    if ((cls >= 200 && cls <= 260) || (cls >= 367 && cls <= 380)) return true;
    if (cls >= 0 && client::isExtNpcClass(static_cast<uint32_t>(cls))) return true;
    return table && table(cls);
}

// Reads one entry of a list at offset; out changes only when the whole entry fits.
bool readMonsterEntry(const std::vector<uint8_t>& frame, size_t offset, ViewportObject& out,
                      const std::function<bool(int32_t)>& npcTable) {
    FrameCursor c(frame);
    c.seek(offset);
    if (!c.has(kMonsterEntrySize)) return false;
    ViewportObject o;
    const uint16_t id = c.u16be();
    // The top bit of the id is the new flag: 8123 hex means new, with id 123 hex.
    o.isNew = static_cast<uint8_t>(id >> 15);
    o.id = id & 0x7FFF;
    const uint8_t typeHigh = c.u8();
    const uint8_t typeLow = c.u8();
    // The type bytes hold several values: 91 and 2C hex give class 1 * 256 + 44 = 300, type bits 1
    // and top bit 1. Two bits of the high byte are ignored.
    o.cls = (typeHigh & 3) * 256 + typeLow;
    o.typeBits = (typeHigh >> 4) & 7;
    o.typeTopBit = typeHigh >> 7;
    o.state = static_cast<int32_t>(c.u32());
    o.x = c.u8();
    o.y = c.u8();
    o.targetX = c.u8();
    o.targetY = c.u8();
    o.direction = c.u8() >> 4;
    // Needs cls, so it must come after the class is put together.
    o.kind = isNpcClass(o.cls, npcTable) ? 2 : 1;
    out = std::move(o);
    return true;
}

}  // namespace ovira::proto
