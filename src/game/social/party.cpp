// The hero's party list: the server's member list and health levels, which
// members stand in view, the kick rule and the party window's geometry.
#include <algorithm>
#include <cstring>

#include "game/social.h"

namespace ovira::client {

namespace {

// Keeps the hero's party from two kinds of server data: readList fills the members and count,
// readLife their health levels. matchView then ties members to the characters in view, and
// memberAt uses those ids to tell whom a point hits. members may be longer than count and keep old
// entries past it, so the valid range is the smaller of the two. The free functions give texts,
// rectangles and hit tests for drawing the party.
constexpr size_t kPartyRecord = 24;
constexpr size_t kPartyNameBytes = 10;

// Low byte first: 2C 01 00 00 reads as 300. Widening to unsigned before the shift keeps a set top
// bit from shifting into a signed value.
int32_t partyWordLe(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

void PartyList::readList(const uint8_t* data, size_t size) {
    if (size < 2) {
        count = 0;
        return;
    }
    // A frame may announce more members than it carries: keep those it holds.
    const size_t n = std::min<size_t>(data[1], (size - 2) / kPartyRecord);
    if (members.size() < n) members.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* r = data + 2 + i * kPartyRecord;
        // A name that fills all ten bytes has no closing zero.
        const void* zero = std::memchr(r, 0, kPartyNameBytes);
        const size_t nameLen = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - r) : kPartyNameBytes;
        PartyMember& m = members[i];
        m.name.assign(reinterpret_cast<const char*>(r), nameLen);
        m.number = r[10];
        m.map = r[11];
        m.x = r[12];
        m.y = r[13];
        m.life = partyWordLe(r + 16);
        m.maxLife = partyWordLe(r + 20);
    }
    count = static_cast<int32_t>(n);
}

// Each byte holds a member's position in its high half and the level in its low half, capped at
// 10: 0x3C is position 3, level 12 cut to 10. The list may grow here, but count does not.
void PartyList::readLife(const uint8_t* data, size_t size) {
    if (size == 0) return;
    for (size_t i = 1; i - 1 < data[0] && i < size; ++i) {
        const uint8_t c = data[i];
        const size_t index = c >> 4;
        if (members.size() < index + 1) members.resize(index + 1);
        members[index].lifeLevel = std::min(c & 15, 10);
    }
}

// -2 marks a member not matched yet. Each view entry goes to the first such member of its name, so
// two of one name take two entries. Those left over end as -3 for the hero and -1 for others.
void PartyList::matchView(const std::vector<PartyViewEntry>& view, const std::string& heroName) {
    const size_t valid = std::min<size_t>(static_cast<size_t>(std::max(count, 0)), members.size());
    for (size_t i = 0; i < valid; ++i) members[i].viewId = -2;
    for (const PartyViewEntry& e : view) {
        for (size_t i = 0; i < valid; ++i) {
            PartyMember& m = members[i];
            if (m.viewId != -2) continue;
            if (m.name == e.name) {
                m.viewId = e.id;
                m.viewValue = e.value;
                break;
            }
            m.viewValue = 0;
        }
    }
    for (size_t i = 0; i < valid; ++i) {
        PartyMember& m = members[i];
        if (m.viewId >= 0) continue;
        m.viewValue = 0;
        m.viewId = m.name == heroName ? -3 : -1;
    }
}

int32_t PartyList::memberAt(int32_t x, int32_t y, int32_t right, int32_t classBits, int32_t skill, bool busy) const {
    if (busy) return -1;
    const bool healer = classBits == 0 || classBits == 2;
    const bool partySkill = skill == 15 || skill == 16 || skill == 26 || skill == 27 || skill == 28;
    const bool canHit = healer && partySkill;
    const size_t valid = std::min<size_t>(static_cast<size_t>(std::max(count, 0)), members.size());
    int32_t result = -1;
    int32_t top = 5;
    // Every member keeps the row the column draws him in, the hero's own
    // and those out of view included; only a member in view can be hit.
    for (size_t i = 0; i < valid; ++i) {
        const PartyMember& m = members[i];
        // Rows are 19 apart but include both ends, so y 24 lies in the first row (5 to 24) and the
        // second (24 to 43); the later one wins because the loop runs on.
        if (m.viewId >= 0 && canHit && x >= right - 53 && x <= right && y >= top && y <= top + 19) result = m.viewId;
        top += 19;
    }
    return result;
}

// The name may be that of the row asked for or of the first member, who therefore matches every
// valid row.
bool nameEquals(const PartyList& list, int32_t index, const std::string& name) {
    if (index < 0 || index >= list.count || static_cast<size_t>(index) >= list.members.size()) return false;
    return list.members[0].name == name || list.members[static_cast<size_t>(index)].name == name;
}

// Some ranges of maps share one text; maps not listed use map + 30, so map 3 gives 33.
int32_t partyMapText(int32_t map) {
    if (map == 10) return 55;
    if (map >= 11 && map <= 17) return 56;
    if (map >= 18 && map <= 23) return 57;
    if (map >= 24 && map <= 29) return 58;
    if (map == 30) return 669;
    if (map == 31) return 59;
    if (map == 32) return 39;
    return map + 30;
}

std::string partyLifeText(int32_t lifeLevel) {
    // Level 0 reads "00%", like every other level followed by its zero.
    return "HP : " + std::to_string(lifeLevel) + "0%";
}

PartyRect partyCloseRect(int32_t windowX) { return {windowX + 25, 395, 24, 24}; }

PartyRect partyKickRect(int32_t windowX, int32_t index) { return {windowX + 140, 55 + 35 * index, 24, 24}; }

bool partyBarHit(int32_t barX, int32_t barY, int32_t px, int32_t py) {
    return px >= barX - 3 && px <= barX + 50 && py >= barY && py <= barY + 19;
}

bool partyMarkHit(int32_t markX, int32_t markY, int32_t px, int32_t py) {
    return px >= markX - 19 && px < markX + 19 && py >= markY - 2 && py < markY + 6;
}

}  // namespace ovira::client
