// The timed events' rules: the event of each map, the level range of each
// event level and the filling of the texts' "%s" and "%d" places.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ovira::rules {

// The timed event held on a map: 1 Vadar Uzarid (maps 9 and 32), 2 Didav
// Erozuv (11..17), 3 Dedez Avovuv (18..23), 0 none.
int32_t eventOfMap(int32_t map);

struct LevelRange {
    int32_t minimum = 0;
    int32_t maximum = 0;
    friend bool operator==(const LevelRange&, const LevelRange&) = default;
};

// Castle 0..6 of Didav Erozuv and square 0..5 of Vadar Uzarid; the second
// column serves the classes 3 and 4. Out of range: {0, 0}.
LevelRange cidadelaLevels(int32_t castle, bool lowerClass);
LevelRange abismoLevels(int32_t square, bool lowerClass);

}  // namespace ovira::rules

namespace ovira::client {

// Each "%s" or "%d" (digits between them skipped) takes the next argument;
// a "%" without one, or past the last argument, stays as it is.
std::string fillFormatArgs(const std::string& text, const std::vector<std::string>& args);

}  // namespace ovira::client
