// Small readers of classic game-server frames that the world state uses and
// offers to the game: header size, actions, deaths, experience, notices, pk
// levels, teleports and the monster entry of the view lists. Each takes the
// plain frame bytes and answers false for a frame it does not read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "net/world_state.h"

namespace ovira::proto {

// 2 for a C1 frame longer than 2 bytes, 3 for a C2 frame of at least 4
// bytes, else 0.
size_t frameHeaderSize(const std::vector<uint8_t>& frame);

// u16 and u32 little-endian at offset; 0 when the bytes are not there.
uint16_t readU16Le(const std::vector<uint8_t>& frame, size_t offset);
uint32_t readU32Le(const std::vector<uint8_t>& frame, size_t offset);

struct ActionFrame {
    uint16_t id = 0;  // all 16 bits as sent
    uint8_t direction = 0;
    uint8_t action = 0;
};
bool readAction(const std::vector<uint8_t>& frame, ActionFrame& out);  // C1 18

struct DeathFrame {
    uint16_t id = 0;
    uint8_t skill = 0;
    uint16_t killer = 0;
};
bool readDeath(const std::vector<uint8_t>& frame, DeathFrame& out);  // C1 17

struct KillExperience {
    int32_t id = 0;  // extension form: -1 for no target
    uint64_t experience = 0;
    uint32_t damage = 0;
};
bool readKillExperience(const std::vector<uint8_t>& frame, KillExperience& out);      // C1 16
bool readKillExperienceLong(const std::vector<uint8_t>& frame, KillExperience& out);  // C1 9C
bool readExtKillExperience(const std::vector<uint8_t>& frame, KillExperience& out);   // C2 F9 53

struct Notice {
    uint8_t type = 0;
    std::string text;  // raw bytes 13 to the end
    uint8_t count = 0;
    uint16_t delay = 0;
    uint32_t colour = 0;
    uint8_t speed = 0;
};
// Type and text only; the full form also fills count, delay, colour, speed.
bool readNotice(const std::vector<uint8_t>& frame, Notice& out);      // C1 0D
bool readNoticeFull(const std::vector<uint8_t>& frame, Notice& out);  // C1 0D

struct PkFrame {
    int32_t id = 0;  // 15 bits
    uint8_t pkLevel = 0;
};
bool readPk(const std::vector<uint8_t>& frame, PkFrame& out);  // C1 F3 08

struct TeleportFrame {
    uint8_t flag = 0;  // byte 3: not 0 when the map changes
    uint8_t map = 0;
    uint8_t x = 0;
    uint8_t y = 0;
    uint8_t direction = 0;
};
bool readTeleport(const std::vector<uint8_t>& frame, TeleportFrame& out);  // C1 1C

// Size of one monster entry of the view lists.
inline constexpr size_t kMonsterEntrySize = 13;

// True for NPC classes: the built-in ranges 200..260 and 367..380, the
// classes of the program's NPC class table (client::isExtNpcClass), or what
// the optional table test accepts.
bool isNpcClass(int32_t cls, const std::function<bool(int32_t)>& table);

// One monster entry at offset into a fresh ViewportObject (kind 2 for NPC
// classes, else 1). False when the 13 bytes are not all in the frame.
bool readMonsterEntry(const std::vector<uint8_t>& frame, size_t offset, ViewportObject& out,
                      const std::function<bool(int32_t)>& npcTable = {});

}  // namespace ovira::proto
