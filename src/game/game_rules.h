// Small rules of the game that several of its parts share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ovira::rules {

// The eight-way direction code the server uses for a facing in degrees.
int32_t directionOf(float degrees);
// An angle in degrees reduced to [0, 360).
float positiveAngle(float degrees);
// The text with its first "%s" replaced by name, when the text is longer than
// one byte and holds one.
std::string fillName(std::string text, const std::string& name);
// The maps 18 to 23, where the Dedez Avovuv event runs.
inline bool isDedezAvovuvMap(int32_t map) { return map >= 18 && map <= 23; }

}  // namespace ovira::rules

namespace ovira::client {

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

}  // namespace ovira::client
