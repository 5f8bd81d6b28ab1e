// The teleport window's small rules: the least level a class needs for a
// destination, whether the hero may go there now, and the table's size.
#pragma once

#include <cstdint>

namespace ovira::client {

// Classes 3 and 4 need two thirds of the destination's level. The table's
// numbers are unsigned 32-bit, and so are their comparisons' sides.
int64_t teleportMinLevel(uint32_t level, int heroClass);

struct TeleportAccess {
    int64_t minLevel = 0;
    bool levelOk = false;
    bool zenOk = false;
    bool usable = false;  // level and zen enough, and a PK level below 6
};
TeleportAccess teleportAccess(uint32_t level, uint32_t cost, int heroClass, int64_t heroLevel, int64_t zen,
                              int pkLevel);

// Columns of at most 28 rows, 190 units wide; 14 more units of height for
// each line of the note shown when a destination lies above the server's
// maximum level (0 lines without one).
struct TeleportLayout {
    int columns = 1;
    int rows = 0;
    int width = 190;
    int height = 60;
};
TeleportLayout teleportWindowLayout(int count, int noteLines);

}  // namespace ovira::client
