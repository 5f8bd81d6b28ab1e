/*
 * Answers small questions about angles, distance, combat and the bag from the caller's arguments
 * alone; nothing is kept between calls, so the same input gives the same answer. The attack rule
 * is a chain of early returns in which the first case that fits decides, and the siege rule is one
 * link of it. The object lookup works the same way, with one special case ahead of a fixed table.
 */
#include "game/game_rules.h"

#include "data/monster_rules.h"
#include "game/items/item_grid.h"
#include "game/items/item_rules.h"
#include "gfx/world/cape_emblem.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ovira::rules {

// The mask folds whole turns back: 0 degrees gives 1, 315 gives 8 & 7 = 0, and 350 gives 9 & 7 =
// 1.
int32_t directionOf(float degrees) {
    // Truncated toward zero in single precision: -30 degrees gives 0.
    return static_cast<int32_t>((degrees + 22.5f) / 45.0f + 1.0f) & 7;
}

float positiveAngle(float degrees) {
    const float reduced = std::fmod(degrees, 360.0f);
    // fmod keeps the sign of its input, so -30 stays -30 and becomes 330 here.
    return reduced < 0 ? reduced + 360.0f : reduced;
}

bool swapIdle(int32_t action, bool fading, float alpha) {
    // These actions lie inside the 34..109 span refused next, so they must be tested first; they
    // pass whatever the fade and alpha.
    if ((action >= 96 && action <= 98) || (action >= 72 && action <= 75)) return true;
    if (action >= 34 && action <= 109) return false;
    return action != 152 && !fading && alpha >= 0.7f;
}

bool inRange(float x, float y, int32_t tileX, int32_t tileY, float range) {
    const float dx = static_cast<float>(tileX) * 100.0f + 50.0f - x;
    const float dy = static_cast<float>(tileY) * 100.0f + 50.0f - y;
    const float reach = range * 100.0f;
    // Comparing squares needs no root, and the border counts as inside: with range 2, a point 200
    // units from the centre passes.
    return dx * dx + dy * dy <= reach * reach;
}

namespace {

bool siegeSideA(int32_t relation) { return relation == 6 || relation == 7; }
bool siegeSideB(int32_t relation) { return relation == 8 || relation == 9; }

constexpr uint32_t kSiegeShielded = 0x4000;
constexpr uint32_t kSiegeAttacker = 0x80000;
constexpr uint32_t kSiegeDefender = 0x40000;
constexpr uint8_t kOutlawPk = 5;

}  // namespace

bool siegeAllows(const client::TargetFacts& t, const client::HeroFacts& h) {
    const bool opposite = (siegeSideA(h.relation) && siegeSideB(t.relation)) ||
                          (siegeSideB(h.relation) && siegeSideA(t.relation));
    // The shield flag only cancels this ground; the flag tests below can still allow the target.
    if (opposite && !(t.flags & kSiegeShielded)) return true;
    if ((h.flags & kSiegeAttacker) && !(t.flags & kSiegeAttacker)) return true;
    // A hero with both flags counts as an attacker only.
    return !(h.flags & kSiegeAttacker) && (h.flags & kSiegeDefender) && !(t.flags & kSiegeDefender);
}

bool attackAllowed(const client::TargetFacts& t, const client::HeroFacts& h) {
    if (h.blocked) return false;
    if (h.map >= 18 && h.map <= 23) return !t.isHero;
    if (t.kind == 1) return !(h.warActive && !h.warColours);
    if (t.kind != 0) return false;
    // Only a yes ends the chain here; a no from the siege rule falls through to the ordinary
    // player rules.
    if (h.siege && siegeAllows(t, h)) return true;
    if (t.guild.third == 2 || t.guild.third == 8) return true;
    // Stands before the duel test, so during a war it refuses even a duel opponent of the hero's
    // own guild. The empty check keeps two guildless names from matching.
    if (h.warActive && t.pkLevel > kOutlawPk && t.guild.guildIndex >= 0 && !h.heroGuild.empty() &&
        h.targetGuild == h.heroGuild)
        return false;
    // A freed id can pass to another object, so the name must match too. During a duel the war,
    // outlaw and forced rules below are not reached.
    if (h.duelActive) return t.id == h.duelId && t.name == h.duelName;
    if (h.warActive) return t.guild.relation == 2 && !t.isHero;
    return t.pkLevel > kOutlawPk || (h.forced && !t.isHero);
}

uint32_t guildMarkColor(int32_t index, bool emptyIsClear) {
    if (index < 1 || index > 15) return emptyIsClear ? 0u : 0x80000000u;
    const gfx::GuildMarkRgba c = gfx::guildMarkColor(index);
    // Widening before the shifts keeps them unsigned: bytes 11, 22, 33, FF (hex) pack to
    // 0xFF332211.
    return uint32_t{c[0]} | uint32_t{c[1]} << 8 | uint32_t{c[2]} << 16 | uint32_t{c[3]} << 24;
}

}  // namespace ovira::rules

namespace ovira::client {

int32_t bodyModelNumber(std::string_view path) {
    if (path == kPlayerModelPath) return 497;
    const int32_t monster = monsterNumberFromPath(path);
    return monster >= 0 ? monster + 319 : -1;
}

ObjectInteraction objectInteraction(int32_t map, int32_t type, bool siegeFlag) {
    struct Row {
        int32_t map;
        std::array<int32_t, 4> types;  // -1 pads
        ObjectInteraction use;
    };
    static constexpr Row kRows[] = {
        {0, {6, 146, -1, -1}, {1, false}},  {0, {145, -1, -1, -1}, {1, true}}, {0, {133, -1, -1, -1}, {2, true}},
        {1, {59, -1, -1, -1}, {1, false}},  {1, {60, -1, -1, -1}, {2, true}},  {2, {45, 73, -1, -1}, {1, false}},
        {2, {22, 25, 39, 55}, {1, true}},   {2, {91, -1, -1, -1}, {2, true}},  {3, {8, -1, -1, -1}, {1, false}},
        {3, {38, -1, -1, -1}, {3, true}},   {7, {39, -1, -1, -1}, {2, true}},  {8, {78, -1, -1, -1}, {1, false}},
        {30, {84, -1, -1, -1}, {1, true}},
    };
    if (map == 30 && type == 77) return siegeFlag ? ObjectInteraction{1, true} : ObjectInteraction{};
    // Without this, type -1 would match the padding in the rows.
    if (type < 0) return {};
    for (const Row& row : kRows) {
        if (row.map == map && std::find(row.types.begin(), row.types.end(), type) != row.types.end()) return row.use;
    }
    return {};
}

// A size of zero or less is raised to one cell, so a full bag still answers no.
bool bagHasRoom(const std::map<int32_t, Item>& inventory, const ItemSizeFn& itemSize, int32_t width, int32_t height) {
    // The bag's one occupancy rule: an item covers its whole rectangle and a
    // place must lie in the bag, never hanging over its right or bottom edge.
    return findFreeSlot(inventory, kBagFirstSlot, kBagColumns, kBagRows, std::max(width, 1), std::max(height, 1),
                        itemSize) >= 0;
}

}  // namespace ovira::client
