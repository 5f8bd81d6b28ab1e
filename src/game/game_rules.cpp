#include "game/game_rules.h"

#include "data/regras_monstro.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ovira::rules {

int32_t directionOf(float degrees) {
    // Truncated toward zero in single precision: -30 degrees gives 0.
    return static_cast<int32_t>((degrees + 22.5f) / 45.0f + 1.0f) & 7;
}

float positiveAngle(float degrees) {
    const float reduced = std::fmod(degrees, 360.0f);
    return reduced < 0 ? reduced + 360.0f : reduced;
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
    if (type < 0) return {};
    for (const Row& row : kRows) {
        if (row.map == map && std::find(row.types.begin(), row.types.end(), type) != row.types.end()) return row.use;
    }
    return {};
}

}  // namespace ovira::client
