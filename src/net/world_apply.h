// Internal to the world state's frame application: the view of one frame that
// every handler gets, the handler result, and the handler groups, one file
// each. Not for use outside src/net.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "data/byte_cursor.h"
#include "net/item.h"
#include "net/pacote.h"
#include "net/world_state.h"

namespace ovira::worldapply {

// One received frame as the handlers read it: C1 has its head code at byte
// 2, C2 at byte 3; pos is the byte after the head code (the sub code of F3,
// FE and 3F). Offsets written for C1 frames move by shift in a C2 frame.
struct FrameView {
    const std::vector<uint8_t>& f;
    size_t h;
    size_t pos;
    uint8_t head;
    bool c2;

    size_t size() const { return f.size(); }
    bool has(size_t n) const { return f.size() >= n; }
    size_t shift() const { return h - 2; }
    uint8_t at(size_t i) const { return f[i]; }
    // Big- and little-endian numbers at i; the caller has checked the length.
    uint16_t be16(size_t i) const { return readU16be(f.data() + i); }
    uint16_t le16(size_t i) const { return static_cast<uint16_t>(data::readLittleEndian(f.data() + i, 2)); }
    uint32_t le32(size_t i) const { return static_cast<uint32_t>(data::readLittleEndian(f.data() + i, 4)); }
    int32_t i32(size_t i) const { return static_cast<int32_t>(le32(i)); }
    // The five-byte item at i; false (and an empty item) for the empty marker.
    bool item(size_t i, Item& out) const { return decodeItem(f.data() + i, out); }
};

enum class Result {
    NotMine,    // not a frame of this group: apply answers false
    Done,       // recognised (whether or not anything changed)
    Malformed,  // recognised, failed its checks, nothing changed
};

// Objects and ground items in view: 12 13 14 17 18 1C 1F 20 21 25 45 68 D0 D7, F3 08.
Result applyView(WorldState& w, const FrameView& v);
// Inventory, NPC containers, trade and personal shops: 22 23 24 28 2A 30..3F
// 81 82 83 86, F3 10, F3 14.
Result applyItems(WorldState& w, const FrameView& v);
// Hero statistics and surroundings: 0B 0F 16 9C 26 27 29 2C, F3 03..06, F3 11, FE 07.
Result applyHero(WorldState& w, const FrameView& v);
// Guilds, war and duel: 60..67 AA..AD, F3 23.
Result applyGuilds(WorldState& w, const FrameView& v);
// Events, quests and pets: 92..9F A0..A3 A7..A9, F3 20 22 24.
Result applyEvents(WorldState& w, const FrameView& v);
// Extension frames (C2 F9).
Result applyExtension(WorldState& w, const std::vector<uint8_t>& frame);

// Stores a ground item in view; past WorldState::kGroundItemsKept the one
// farthest from the hero goes.
void storeGroundItem(WorldState& w, GroundItem g);

// Adds experience from a frame; the total stays at the type's maximum.
void addExperience(WorldState& w, uint64_t gain);

// Experience needed for the next level after a level-up to level (0..65535).
int64_t nextLevelExperience(int64_t level);

// Next experience and the four derived values of pet which (0 the zari
// reduv, 1 the raven) from its level and the hero's command and strength.
void recomputePet(WorldState& w, size_t which);

// Shared item rules.
// Uses up one potion of a bag slot (12..75): one off the stack, gone at 0.
void usePotion(WorldState& w, int32_t slot);

// Whether a classic frame is one whose handler may change the inventory
// (the item frames, and the life and mana frames that use up a potion).
// Every other frame leaves it alone, so a granted extension that owns the
// inventory needs it kept aside only around these.
bool mayChangeInventory(const FrameView& v);

}  // namespace ovira::worldapply
