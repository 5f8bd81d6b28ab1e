/*
 * Answers which event a map belongs to and which levels each event step admits, from constant
 * tables, and fills text arguments through fillPlaceholders; nothing here keeps state between
 * calls.
 */
#include "game/social/events.h"

#include "data/text.h"

namespace ovira::rules {
namespace {

// The maximum of each table's last row, so the top step refuses a level for being too high only
// above 99999.
constexpr int32_t kNoCap = 99999;

}  // namespace

int32_t eventOfMap(int32_t map) {
    if (map == 9 || map == 32) return 1;
    if (map >= 11 && map <= 17) return 2;
    if (map >= 18 && map <= 23) return 3;
    return 0;
}

LevelRange cidadelaLevels(int32_t castle, bool lowerClass) {
    static constexpr LevelRange kLevels[7][2] = {
        {{15, 80}, {10, 60}},         {{81, 130}, {61, 110}},   {{131, 180}, {111, 160}},
        {{181, 230}, {161, 210}},     {{231, 280}, {211, 260}}, {{281, 330}, {261, 310}},
        {{331, kNoCap}, {311, kNoCap}},
    };
    // The row is checked before indexing. The {0, 0} returned otherwise admits no level above 0.
    // Castle 2 with lowerClass gives {111, 160}.
    if (castle < 0 || castle > 6) return {};
    return kLevels[castle][lowerClass ? 1 : 0];
}

LevelRange abismoLevels(int32_t square, bool lowerClass) {
    static constexpr LevelRange kLevels[6][2] = {
        {{15, 130}, {15, 110}},   {{131, 180}, {111, 160}}, {{181, 230}, {161, 210}},
        {{231, 280}, {211, 260}}, {{281, 330}, {261, 310}}, {{331, kNoCap}, {311, kNoCap}},
    };
    if (square < 0 || square > 5) return {};
    return kLevels[square][lowerClass ? 1 : 0];
}

}  // namespace ovira::rules

namespace ovira::client {

std::string fillFormatArgs(const std::string& text, const std::vector<std::string>& args) {
    return fillPlaceholders(text, args, {"sd", "0123456789", false});
}

}  // namespace ovira::client
