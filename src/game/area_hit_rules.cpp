/*
 * Filters what an area hit may strike and which monsters show a hit mark, from the arguments alone
 * and with no state kept between calls.
 */
#include "game/area_hit_rules.h"

#include <cmath>

#include "net/requests.h"

namespace ovira::rules {

namespace {

constexpr int32_t kSiegeMap = 30;
constexpr uint16_t kCastleGround = 0x100;

}  // namespace

bool areaHitAllowed(int32_t map, bool siege, uint16_t attribute) {
    return !(map == kSiegeMap && siege && (attribute & kCastleGround) != 0);
}

std::vector<uint16_t> areaHitTargets(const std::vector<client::AreaCandidate>& candidates, float x, float y,
                                     float radius, int32_t lockedId, bool playersAllowed) {
    std::vector<uint16_t> ids;
    for (const client::AreaCandidate& c : candidates) {
        // The limit is checked before each candidate, so with a crowd the first ones in list order
        // are taken, not the nearest.
        if (ids.size() == proto::kMaxAreaHitTargets) break;
        if (!c.alive || !c.valid || c.self || c.spare) continue;
        // A candidate exactly on the radius still counts.
        if (std::hypot(c.x - x, c.y - y) > radius) continue;
        // A locked player is taken even while players may not be hit; side 4 never is.
        const bool takes = c.side == kAreaSideMonster ||
                           (c.side == kAreaSidePlayer && (playersAllowed || c.id == lockedId));
        if (takes) ids.push_back(static_cast<uint16_t>(c.id));
    }
    return ids;
}

bool ignoresHitMark(int32_t monster, int32_t map) {
    switch (monster) {
        case 73: case 75: case 77: case 131: case 132: case 133: case 134: return true;
        default: break;
    }
    // From here on ranges include both ends; 215 to 221 and the last list count only on map 30.
    if (monster >= 152 && monster <= 157) return true;
    if (map != kSiegeMap) return false;
    if (monster >= 215 && monster <= 221) return true;
    switch (monster) {
        case 104: case 223: case 224: case 277: case 278: case 283: case 286: case 287: case 288: return true;
        default: return false;
    }
}

}  // namespace ovira::rules
