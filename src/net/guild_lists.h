// The guild's member list (head 52, C2) and alliance list (head E9) as the
// server sends them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ovira {

// A guild member's rank byte as the server sends it: 0x80 master, 0x40
// assistant master, 0x20 battle commander, 0x00 member, 0xFF no guild.
using GuildStatus = uint8_t;

// A member of the hero's guild: server is the low 7 bits of the wire byte
// when its top bit is set, else 255 (offline); status is the rank byte.
struct GuildMember {
    std::string name;  // at most 10 bytes
    uint8_t number = 0;
    uint8_t server = 255;
    GuildStatus status = 0;

    friend bool operator==(const GuildMember&, const GuildMember&) = default;
};

// One guild of the hero's alliance: its mark as 8 rows of 8 colour indexes.
struct UnionEntry {
    uint8_t memberCount = 0;  // the first byte of the entry, shown by the guild window as a count
    std::array<uint8_t, 64> mark{};
    std::string name;  // at most 8 bytes

    friend bool operator==(const UnionEntry&, const UnionEntry&) = default;
};

namespace proto {

struct GuildList {
    int32_t count = 0;
    int32_t score = 0;
    std::string hostileGuild;
    std::vector<GuildMember> members;
};

// False when the frame is shorter than the list's head; members are read
// while both the count and the frame allow a whole record.
bool readGuildList(const std::vector<uint8_t>& frame, GuildList& out);
// False without the head or with a result byte other than 1; whole entries
// are appended to out.
bool readUnionList(const std::vector<uint8_t>& frame, std::vector<UnionEntry>& out);

}  // namespace proto
}  // namespace ovira
