/*
 * Answers what must be known around a skill use: whether map, weapon, mount, action or cooldown
 * permit it, how far it reaches, which target or tile it takes, which animation plays and how an
 * area skill's fields are packed. State lives with the caller: startCooldown and skillSendAllowed
 * test and record in one call, so a call that is only a question can still use up the turn.
 * Attribute grids are read as 256 by 256 tiles, row by row in y, and a null grid means that no
 * tile is refused.
 */
#include "game/skill_use.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include "game/game_rules.h"
#include "game/items/item_info.h"
#include "net/world_state.h"

namespace ovira::client {

PetCommand petCommandSlot(int32_t slot, bool ravenPresent, bool targetFlag, uint16_t value) {
    if (!ravenPresent || slot < 120 || slot > 123) return {};
    // Slots 120 to 122 become commands 0 to 2 without a target, so 121 gives command 1 and -1.
    if (slot < 123) return {true, slot - 120, -1};
    // The attack command needs someone to attack.
    if (!targetFlag) return {};
    return {true, 3, value};
}

}  // namespace ovira::client

namespace ovira::rules {

namespace {

bool oneOf(int32_t v, std::initializer_list<int32_t> values) {
    return std::find(values.begin(), values.end(), v) != values.end();
}

constexpr int32_t kSkillThrottleMs = 300;
constexpr int32_t kChargedSkill = 40;
constexpr int32_t kZariReduv = 420;
constexpr int32_t kAllyTileTries = 11;
// A broken random source must not spin the tile search for ever.
constexpr int32_t kAllyTileDraws = 1000;

}  // namespace

// Both the repetition in CastState::step and the lock clearing in findSkillSlot depend on this
// answer.
bool locksTargets(int32_t map) { return map != 6 && !calc::inRange(map, 18, 23); }

// The angle is in degrees from -180 to 180: 0 points toward smaller y and 90 toward larger x. From
// (0, 0) to (1, 0) gives 90.
float facingToPoint(float fromX, float fromY, float toX, float toY) {
    return std::atan2(toX - fromX, -(toY - fromY)) * 57.29578f;
}

bool siegeOnlySkill(int32_t skill) { return oneOf(skill, {44, 45, 46, 57, 73, 74}); }

// Outside maps 11 to 23 nothing is allowed here, whatever the skill.
bool safeZoneAllows(int32_t map, int32_t skill) {
    if (!calc::inRange(map, 11, 23)) return false;
    return oneOf(skill, {16, 26, 27, 28, 48, 53, 63, 64, 75}) || calc::inRange(skill, 67, 72);
}

// The 2 is the same number CastState::step requires for repeating on a locked target; -1 keeps a
// skill from repeating.
int32_t skillRepeatMode(int32_t cls, int32_t skill) {
    if (calc::inRange(skill, 67, 72) || skill == 75) return -1;
    if (cls == 0 && (skill == 40 || skill == 58)) return -1;
    if (cls == 1 && skill == 48) return -1;
    if (cls == 2 && oneOf(skill, {24, 25, 52, 54})) return -1;
    if (cls == 4 && (skill == 63 || skill == 64)) return -1;
    return 2;
}

bool actionAllowsSkill(int32_t action) { return calc::inRange(action, 1, 12) || oneOf(action, {68, 72, 74, 96}); }

// 56 to 59 are the actions castAction gives for skills 19 to 22; 107 and 110 are what
// skillAttackAction gives for 14 and 18.
bool actionBlocksWeaponSkill(int32_t action) { return calc::inRange(action, 56, 59) || action == 107 || action == 110; }

bool weaponMountAllows(int32_t skill, const client::HandItems& hands) {
    // The mount test comes before the weapon test, so a skill missing from this list fails on a
    // mount whatever the hand holds.
    if (isMountItem(hands.pet) && !oneOf(skill, {43, 47, 49, 60, 61, 62, 65, 74})) return false;
    switch (skill) {
        case 43: return hands.right >= 0 && !isStaff(hands.right);
        case 47: return isMountItem(hands.pet) && calc::inRange(hands.right, 96, 127);
        case 57: return calc::inRange(hands.right, 0, 31);
        default: return true;
    }
}

bool summonAllowed(int32_t skill, int32_t map) {
    return !(calc::inRange(skill, 30, 36) && (map == 10 || calc::inRange(map, 18, 23)));
}

bool startCooldown(std::vector<int32_t>& cooldowns, int32_t slot, int32_t cooldownMs) {
    // A skill without a cooldown, or a slot outside the table's range, passes and records nothing.
    if (cooldownMs <= 0 || slot < 0 || slot > kLastCooldownSlot) return true;
    const auto at = static_cast<size_t>(slot);
    // A refused call leaves the running value as it was, so repeated tries do not prolong the
    // cooldown.
    if (at < cooldowns.size() && cooldowns[at] > 0) return false;
    if (cooldowns.size() <= at) cooldowns.resize(at + 1, 0);
    cooldowns[at] = cooldownMs;
    return true;
}

float skillRange(int32_t range, int32_t pet) { return static_cast<float>(range + (pet == kZariReduv ? 2 : 0)); }

// Range 3 with pet 420 gives (3 + 2) * 1.2 = 6. Skills 19 to 23 on maps 11 to 17 ignore both range
// and pet.
float meleeRange(int32_t skill, int32_t range, int32_t pet, int32_t map) {
    if (calc::inRange(skill, 19, 23) && calc::inRange(map, 11, 17)) return 1.8f;
    return skillRange(range, pet) * 1.2f;
}

int32_t areaKind(int32_t skill) {
    if (oneOf(skill, {5, 8, 9, 12, 24, 38, 39})) return 2;
    if (oneOf(skill, {42, 52, 56, 62, 65})) return 1;
    return 0;
}

bool areaApproach(int32_t skill, int32_t cls, bool targetIsPlayer) {
    if (oneOf(skill, {5, 8, 9, 12, 38, 39})) return cls == 0 || cls == 3;
    if (skill == 24 || skill == 52) return cls == 2 && targetIsPlayer;
    if (skill == 56) return cls == 3;
    return false;
}

bool actionBlocksSkill(int32_t action, bool isPlayer, int32_t fadePhase, float alpha) {
    return action == (isPlayer ? 105 : 5) || fadePhase == 1 || fadePhase == 2 || alpha < 0.7f;
}

// Draws one of the eight tiles around the hero at random. The eleventh refused tile ends the
// search with nullopt; draws of the hero's own tile count only toward the draw limit. random must
// not return negative numbers, or the offsets leave the neighbouring tiles.
std::optional<std::pair<int32_t, int32_t>> allyTeleportTile(int32_t heroTileX, int32_t heroTileY,
                                                            const std::vector<uint16_t>* grid,
                                                            const std::function<int()>& random) {
    int32_t refused = 0;
    for (int32_t draws = 0; draws < kAllyTileDraws; ++draws) {
        const int32_t dx = random() % 3;
        const int32_t dy = random() % 3;
        if (dx == 1 && dy == 1) continue;  // the hero's own tile
        const int32_t x = heroTileX + dx - 1, y = heroTileY + dy - 1;
        if (!grid) return std::pair{x, y};
        // Only the lookup wraps to 256; the returned tile keeps its unwrapped coordinates.
        const uint16_t attribute = (*grid)[size_t(y & 255) * 256 + size_t(x & 255)];
        if (attribute == 0 || attribute == 0x20) return std::pair{x, y};
        if (++refused >= kAllyTileTries) break;
    }
    return std::nullopt;
}

// Steps along the longer axis and moves the other one when the error passes half the length. From
// (0, 0) to (4, 2) the tiles are (0, 0), (1, 0), (2, 1), (3, 1), (4, 2). Both ends are included,
// and equal ends give one tile.
std::vector<std::pair<int32_t, int32_t>> lineOfTiles(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    const int32_t dx = x1 - x0, dy = y1 - y0;
    const int32_t adx = std::abs(dx), ady = std::abs(dy);
    const int32_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    const bool majorY = ady >= adx;
    const int32_t n = std::max(adx, ady);
    std::vector<std::pair<int32_t, int32_t>> tiles;
    tiles.reserve(size_t(n) + 1);
    int32_t x = x0, y = y0, error = 0;
    for (int32_t i = 0; i <= n; ++i) {
        tiles.emplace_back(x, y);
        if (majorY) {
            y += sy;
            error += adx;
            if (error > n / 2) {
                x += sx;
                error -= n;
            }
        } else {
            x += sx;
            error += ady;
            if (error > n / 2) {
                y += sy;
                error -= n;
            }
        }
    }
    return tiles;
}

// The reserved text counts anywhere in the name, not only at its start.
bool isStaffName(const std::string& name) { return name.find(kReservedCharacterName) != std::string::npos; }

int32_t castAction(int32_t skill, int32_t map) {
    switch (skill) {
        case 43: return 67;
        case 44: return 91;
        case 47: return 66;
        case 49: return (map == 8 || map == 10) ? 65 : 64;
        case 60: case 61: case 74: return -1;
        // Skill 19 gives 56 and skill 22 gives 59, the codes skillHitRule uses for other casters.
        default: return skill + 37;
    }
}

int32_t skillAttackAction(int32_t skill, int32_t pet, bool inSafeZone) {
    switch (skill) {
        case 10: return 108;
        case 12: return 106;
        case 14: return 107;
        case 18: return 110;
        case 24: case 46: case 51: case 52: return -2;
        case 40: return 69;
        case 41: case 55: return 61;
        case 42: return 62;
        case 48: return 63;
        case 56: return 99;
        case 58: return 68;
        case 62: return 83;
        case 63: case 64: case 75: return -3;
        case 65: return pet == kZariReduv && !inSafeZone ? 81 : 106;
        default: break;
    }
    if (calc::inRange(skill, 67, 72)) {
        // In a safe zone the pet is ignored, as it is in skillHitRule.
        if (inSafeZone) return 63;
        return pet == kZariReduv ? 82 : pet == 418 ? 64 : pet == 419 ? 65 : 63;
    }
    return -1;
}

bool usesAreaSerial(int32_t skill) { return skill == 8 || skill == 9; }

// Runs from 1 to 50 and back to 1, so a counter started at 0 does not return to 0.
int32_t nextAreaSerial(int32_t counter) { return counter >= 50 ? 1 : counter + 1; }

bool skillSendAllowed(int64_t& lastMs, int64_t nowMs, int32_t skill) {
    // The charged skill passes without writing lastMs, so it neither waits for the throttle nor
    // delays the next skill.
    if (skill == kChargedSkill) return true;
    // After a send at 1000 ms, 1300 is still refused and 1301 passes. A refusal leaves lastMs
    // alone, so the wait does not grow.
    if (std::llabs(nowMs - lastMs) <= kSkillThrottleMs) return false;
    lastMs = nowMs;
    return true;
}

bool castTargetTile(const CastTileInput& in, const std::vector<uint16_t>* grid, int32_t& outX, int32_t& outY) {
    // This return leaves outX and outY unwritten; the later ones return false with the tile
    // already filled in.
    if ((in.flags & 0x20) != 0 || in.mountMarker == 925) return false;
    int32_t x = in.targetTileX, y = in.targetTileY;
    // Where the target stands in the way the report names the tile in front.
    if (calc::inRange(in.map, 11, 17) || oneOf(in.skill, {44, 57, 60}) || oneOf(in.targetMonster, {277, 278, 283, 288})) {
        static constexpr int32_t kDx[8] = {0, -1, -1, -1, 0, 1, 1, 1};
        static constexpr int32_t kDy[8] = {1, 1, 0, -1, -1, -1, 0, 1};
        // A facing of 90 gives index 2 and the step (-1, 0). With facingToPoint's angles the steps
        // run against the facing, from the target back toward the hero. An index of 8, from 360
        // degrees, would pass the tables' end, so the target's tile is kept.
        const int32_t i = std::abs(static_cast<int32_t>(in.facing / 45.0f));
        if (i < 8) {
            x += kDx[i];
            y += kDy[i];
        }
    }
    outX = x & 255;
    outY = y & 255;
    if (grid && ((*grid)[size_t(outY) * 256 + size_t(outX)] & 0x0C) != 0) return false;
    return !oneOf(in.skill, {43, 47, 49, 60, 61, 74});
}

AreaSkillFields areaSkillFields(const AreaSkillInput& in) {
    AreaSkillFields f;
    if (oneOf(in.skill, {5, 13, 38, 39, 67})) {
        // Points are in units of a hundredth of a tile, so 12345 becomes tile 123.
        f.x = static_cast<uint8_t>(static_cast<int32_t>(static_cast<double>(in.pointX) * 0.01));
        f.y = static_cast<uint8_t>(static_cast<int32_t>(static_cast<double>(in.pointY) * 0.01));
    } else {
        f.x = static_cast<uint8_t>(in.heroTileX);
        f.y = static_cast<uint8_t>(in.heroTileY);
    }
    // A negative facing is brought up by full turns first, so -90 is packed as 270.
    double h = in.facing;
    while (h < 0) h += 360.0;
    if (in.skill == 56) {
        // This skill scales a turn to 255 and the others to about 256: 100 degrees gives 70 here
        // and 71 below.
        f.heading = static_cast<uint8_t>(static_cast<int64_t>(h * 0.0027777778 * 255.0));
    } else {
        f.heading = static_cast<uint8_t>(static_cast<int64_t>(h * 0.7111111));
    }
    if (oneOf(in.skill, {55, 56, 62, 65})) {
        // The clamp makes each offset fit four bits after adding 8. Offsets 3 and -2 give 11 * 16
        // + 6 = 182.
        const int32_t dx = std::clamp(in.pointTileX - in.heroTileX, -8, 7);
        const int32_t dy = std::clamp(in.pointTileY - in.heroTileY, -8, 7);
        f.tileDelta = static_cast<uint8_t>((dx + 8) * 16 + (dy + 8) % 16);
    }
    if (oneOf(in.skill, {42, 62, 65})) {
        const auto tiles = [](double v) { return static_cast<int64_t>(static_cast<double>(static_cast<int64_t>(v)) * -0.01); };
        const int64_t a = static_cast<int64_t>(static_cast<double>(in.heroY) * -0.01);
        const int64_t b = tiles(in.pointY);
        const int64_t c = static_cast<int64_t>(static_cast<double>(in.heroX) * -0.01);
        const int64_t d = tiles(in.pointX);
        // Here y takes the high half, unlike tileDelta. Both sides are negated, so hero minus
        // point is the point's offset: heroY 1050 and pointY 1250 give -10 + 12 + 8 = 10. There is
        // no clamp, so an offset outside -8 to 7 spills out of its half.
        const auto high = static_cast<uint64_t>(a - b + 8) << 4;
        f.second = static_cast<uint8_t>(high | static_cast<uint64_t>(c - d + 8));
    } else if (in.skill == 56) {
        f.second = static_cast<uint8_t>(static_cast<int64_t>((h + 180.0) / 360.0 * 255.0));
    }
    if (oneOf(in.skill, {5, 8, 9, 10, 12, 14})) {
        f.id = 0xFFFF;
    } else if (in.skill == 67) {
        // Without a target, skill 67 falls back to the hero.
        f.id = in.targetId == 0xFFFF ? in.heroId : in.targetId;
    } else {
        f.id = in.targetId;
    }
    if (in.skill == 8 || in.skill == 9) f.serial = in.serial;
    return f;
}

// Returns the target's id if the skill may hit it, else -1. The first rule that applies decides,
// so the order of the tests is part of the result.
int32_t skillTargetRule(const client::TargetFacts& t, const client::HeroFacts& h) {
    constexpr int32_t kOutlawPk = 5;
    const int32_t id = t.id;
    if (h.blocked) return -1;
    if (calc::inRange(h.map, 18, 23)) return id;
    // A player the siege lets the hero attack is a skill's target too.
    if (h.siege && t.kind == 0 && siegeAllows(t, h)) return id;
    // Standing before the duel and third tests, this refusal for a member of the hero's own guild
    // wins over both.
    if (h.warActive && t.pkLevel > kOutlawPk && t.guild.guildIndex >= 0 && !h.heroGuild.empty() &&
        h.targetGuild == h.heroGuild)
        return -1;
    // During a duel nobody but the opponent passes, and the rules below are not reached.
    if (h.duelActive) return t.id == h.duelId ? id : -1;
    if (t.guild.third == 2 || t.guild.third == 8) return id;
    // An active war ends the decision here, so neither a high pkLevel nor forced opens a target
    // outside relation 2.
    if (h.warActive) return t.guild.relation == 2 && !t.isHero ? id : -1;
    if (t.pkLevel > kOutlawPk || (h.forced && !t.isHero)) return id;
    return -1;
}

}  // namespace ovira::rules
