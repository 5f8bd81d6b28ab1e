// The answer of a skill attempt, the skill record the checks read, and the
// pure rules behind the hero's skill use: which skills a map, a zone, an
// action or the hands allow, ranges and area kinds, the teleport tiles, the
// request throttle and the fields of the area-skill request.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/game_records.h"
#include "game/items/item_rules.h"

namespace ovira::client {

enum class SkillUse : int32_t {
    None = 0,       // nothing done
    Cast = 1,       // used, or the pet command or teleport request went out
    Approach = 2,   // the hero walks towards the target first
    PotionUsed = 3, // too little mana; a mana potion was used instead
    NoMana = 4,
    NoAg = 5,
    Cooldown = 6,
    Blocked = 7,    // refused; Game::blockReason may say why
    NoTargetPoint = 8,
    BadTarget = 9,
    NoAmmo = 10,
    OutOfRange = 11,
};

// The words of a skill record the checks read.
struct SkillInfo {
    int32_t first = 0;
    int32_t mana = 0;
    int32_t ag = 0;
    int32_t range = 0;  // tiles
    int32_t fourth = 255;
    int32_t need = 0;    // 2: the skill needs the hero state flag 0x200
    int32_t linked = 0;  // number of a linked skill
    int32_t need2 = 0;
    int32_t linkedFirst = 0;
    int64_t damage = 0;  // the record's damage word

    friend bool operator==(const SkillInfo&, const SkillInfo&) = default;
};

// Where the last skill check or cast aimed.
struct SkillPoint {
    float x = 0, y = 0;
    int32_t tileX = 0, tileY = 0;
    bool set = false;  // a skill check or cast has aimed somewhere
};

// A pet command slot (120..123) as the raven understands it.
struct PetCommand {
    bool valid = false;
    int32_t index = 0;
    int32_t value = -1;

    friend bool operator==(const PetCommand&, const PetCommand&) = default;
};
PetCommand petCommandSlot(int32_t slot, bool ravenPresent, bool targetFlag, uint16_t value);

}  // namespace ovira::client

namespace ovira::rules {

// Automatic attack locks onto monsters everywhere but on map 6 and the
// maps 18..23.
bool locksTargets(int32_t map);
// The facing in degrees of a turn towards a point: atan2(dx, -dy).
float facingToPoint(float fromX, float fromY, float toX, float toY);

bool siegeOnlySkill(int32_t skill);
// In a safe zone only the maps 11..23 allow skills, and only a few.
bool safeZoneAllows(int32_t map, int32_t skill);
// -1: the skill never repeats on a locked monster; 2: it does.
int32_t skillRepeatMode(int32_t cls, int32_t skill);
bool actionAllowsSkill(int32_t action);
bool actionBlocksWeaponSkill(int32_t action);
bool weaponMountAllows(int32_t skill, const client::HandItems& hands);
bool summonAllowed(int32_t skill, int32_t map);
// A cooldown above 0 refuses while the slot's entry runs, else starts it;
// the vector, indexed by slot number, grows with zeros up to the slot. Slots
// are one byte on the wire; one past that starts nothing.
inline constexpr int32_t kLastCooldownSlot = 255;
bool startCooldown(std::vector<int32_t>& cooldowns, int32_t slot, int32_t cooldownMs);
// Tiles, with the riding pet's reach.
float skillRange(int32_t range, int32_t pet);
float meleeRange(int32_t skill, int32_t range, int32_t pet, int32_t map);
// 2: an area that needs a clear line, 1: an area without, 0: no area.
int32_t areaKind(int32_t skill);
bool areaApproach(int32_t skill, int32_t cls, bool targetIsPlayer);
// Action 105 (or 5 for non-players), a fade or a mostly transparent body.
bool actionBlocksSkill(int32_t action, bool isPlayer, int32_t fadePhase, float alpha);
// A free tile beside the hero for an ally teleport; none after eleven
// refused tiles. grid is the 256 x 256 attribute grid or null.
std::optional<std::pair<int32_t, int32_t>> allyTeleportTile(int32_t heroTileX, int32_t heroTileY,
                                                            const std::vector<uint16_t>* grid,
                                                            const std::function<int()>& random);
// The tiles of a line from one tile to another, both included.
std::vector<std::pair<int32_t, int32_t>> lineOfTiles(int32_t x0, int32_t y0, int32_t x1, int32_t y1);

// Staff characters send no skill requests and no tile reports.
bool isStaffName(const std::string& name);
int32_t castAction(int32_t skill, int32_t map);
// -3 no action, -2 a plain weapon attack, -1 the class's attack action.
int32_t skillAttackAction(int32_t skill, int32_t pet, bool inSafeZone);
// Skills 8 and 9 number their area hits with nextAreaSerial (1..50).
bool usesAreaSerial(int32_t skill);
int32_t nextAreaSerial(int32_t counter);
// Skill 40 always passes; others only more than 300 ms after the last
// request that passed, whose time is then recorded.
bool skillSendAllowed(int64_t& lastMs, int64_t nowMs, int32_t skill);

struct CastTileInput {
    int32_t skill = 0;
    int32_t map = 0;
    int32_t targetMonster = 0;  // 0 for players
    int32_t targetTileX = 0, targetTileY = 0;
    float facing = 0;           // 0..360
    int32_t flags = 0;          // bit 0x20 refuses the report
    int32_t mountMarker = 0;    // 925 while riding the pet 420
};
// The tile of the tile report after a weapon skill; false when none is due
// (then the tile is not written when the flags or the mount refuse).
bool castTargetTile(const CastTileInput& in, const std::vector<uint16_t>* grid, int32_t& x, int32_t& y);

struct AreaSkillInput {
    int32_t skill = 0;
    float facing = 0;
    float heroX = 0, heroY = 0;
    int32_t heroTileX = 0, heroTileY = 0;
    float pointX = 0, pointY = 0;
    int32_t pointTileX = 0, pointTileY = 0;
    uint16_t targetId = 0;
    uint16_t heroId = 0;
    uint8_t serial = 0;
};
struct AreaSkillFields {
    uint8_t x = 0, y = 0;
    uint8_t heading = 0;
    uint8_t tileDelta = 0;
    uint8_t second = 0;
    uint16_t id = 0;
    uint8_t serial = 0;

    friend bool operator==(const AreaSkillFields&, const AreaSkillFields&) = default;
};
AreaSkillFields areaSkillFields(const AreaSkillInput& in);

// The target id a skill may take, or -1.
int32_t skillTargetRule(const client::TargetFacts& target, const client::HeroFacts& hero);

}  // namespace ovira::rules
