// A timed map event that takes one kind of placed object away when its
// countdown runs out: the object's visibility byte goes to 0, the gate tiles
// it blocked open, and the event ends.
#pragma once

#include <cstdint>
#include <vector>

namespace ovira::rules {

struct TimedObjectEvent {
    int32_t map = -1;         // -1 none
    int32_t objectType = -1;  // -1 none
    int32_t countdown = -1;   // steps
    float value = -1.0f;
};

// 16 x 16 blocks of 1600 units: 16 * trunc(x / 1600) + trunc(y / 1600).
int32_t placedBlockKey(float x, float y);

// One step of the event on the current map. flags holds one byte per placed
// object (255 unset); it is refilled with 255 when its length differs from
// the objects'. grid, when given, is the 256 x 256 attribute grid by row.
void timedObjectRemoval(TimedObjectEvent& event, int32_t currentMap, const std::vector<int32_t>& objectTypes,
                        const std::vector<int32_t>& blockKeys, std::vector<uint8_t>& flags,
                        std::vector<uint16_t>* grid);

}  // namespace ovira::rules
