// Which actors a hit area reports to the server, and where it may not.
#pragma once

#include <cstdint>
#include <vector>

namespace ovira::client {

// One actor as the area-hit target choice sees it, in the game's actor order.
struct AreaCandidate {
    uint8_t alive = 0;  // not removed, not dying, not dead
    uint8_t valid = 1;
    uint8_t self = 0;   // the hero, or an actor with the hero's id
    uint8_t spare = 0;
    int32_t side = 4;   // 1 player, 2 monster, 4 anything else
    int16_t id = 0;
    float x = 0, y = 0;
};

}  // namespace ovira::client

namespace ovira::rules {

inline constexpr int32_t kAreaSidePlayer = 1;
inline constexpr int32_t kAreaSideMonster = 2;
inline constexpr int32_t kAreaSideOther = 4;

// During the siege the castle ground (tile bit 0x100 on the siege map)
// takes no area hits.
bool areaHitAllowed(int32_t map, bool siege, uint16_t attribute);
// At most five ids in candidate order: live, listed, not the hero, within
// the radius in x and y; monsters always, players only when players may be
// hit or the player is the locked target.
std::vector<uint16_t> areaHitTargets(const std::vector<client::AreaCandidate>& candidates, float x, float y,
                                     float radius, int32_t lockedId, bool playersAllowed);
// Monsters that show no hit mark (on every map, and more on the siege map).
bool ignoresHitMark(int32_t monster, int32_t map);

}  // namespace ovira::rules
