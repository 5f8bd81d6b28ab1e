// Small rules of the game that several of its parts share.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "data/saturate.h"
#include "game/game_records.h"
#include "net/item.h"

namespace ovira::rules {

// The eight-way direction code the server uses for a facing in degrees.
int32_t directionOf(float degrees);
// An angle in degrees reduced to [0, 360).
float positiveAngle(float degrees);
// The maps 18 to 23, where the Dedez Avovuv event runs.
inline bool isDedezAvovuvMap(int32_t map) { return map >= 18 && map <= 23; }

// A standing hero may swap a left-hand weapon into the right hand: true for
// the actions 96..98 and 72..75, and outside 34..109 unless the action is
// 152, the hero fades or it is mostly transparent.
bool swapIdle(int32_t action, bool fading, float alpha);

// Whether a point lies within range tiles of the centre of a tile.
bool inRange(float x, float y, int32_t tileX, int32_t tileY, float range);

// The attack rule over the facts of a target and of the hero.
bool attackAllowed(const client::TargetFacts& target, const client::HeroFacts& hero);
// The castle siege's own answer for two players (the target on the other
// side, or a side's attacker flags); false when it has none.
bool siegeAllows(const client::TargetFacts& target, const client::HeroFacts& hero);

// The colour of a guild-mark palette index (red in the low byte, alpha in
// the high one): opaque for 1..15; any other index is empty, 0 with
// emptyIsClear, else black at half alpha.
uint32_t guildMarkColor(int32_t index, bool emptyIsClear);

}  // namespace ovira::rules

namespace ovira::client {

// World units of the centre of a tile.
inline float tileCentre(int32_t tile) { return static_cast<float>(tile) * 100.0f + 50.0f; }
// The tile under a world coordinate that comes from a map file, where a
// plain conversion of NaN or a huge number would be undefined: NaN gives
// tile 0, and a tile stays within +-kFarTile, far off any map, so that tile
// distances and steps never overflow either.
inline constexpr int32_t kFarTile = 65536;
inline int32_t tileOfUnits(float units) {
    return std::clamp(data::satTrunc<int32_t>(units / 100.0f), -kFarTile, kFarTile);
}

// The body model of players.
inline constexpr const char* kPlayerModelPath = "Player/Player.bmd";

// The model number of a body path: 497 for the player body, monster number +
// 319 for a monster model, -1 for anything else.
int32_t bodyModelNumber(std::string_view path);

// How the hero uses a placed object: kind 0 not at all, 1 to 3 by the
// object action of that kind; and whether the hero turns to face it.
struct ObjectInteraction {
    int32_t kind = 0;
    bool faces = false;

    friend bool operator==(const ObjectInteraction&, const ObjectInteraction&) = default;
};
// siegeFlag lets the castle map's gate lever (type 77) be used.
ObjectInteraction objectInteraction(int32_t map, int32_t type, bool siegeFlag);

// The bag cells an item covers, by item number.
using ItemSizeFn = std::function<void(int32_t itemIndex, int32_t& width, int32_t& height)>;
// Whether the 8 x 8 bag (inventory slots 12..75) has a free rectangle of
// width x height cells that lies wholly inside it. Without a size callback
// every item covers one cell.
bool bagHasRoom(const std::map<int32_t, Item>& inventory, const ItemSizeFn& itemSize, int32_t width, int32_t height);

}  // namespace ovira::client
