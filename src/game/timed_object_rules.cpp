/*
 * Runs one timed map event a step at a time. A call sizes the flag bytes to the objects, visits
 * the objects in block order and acts once the countdown stands at 0: the first object of the
 * event's type is hidden, the event is reset and the passage tiles are freed. The countdown lives
 * in the caller's event and carries the progress from call to call.
 */
#include "game/timed_object_rules.h"

#include <algorithm>
#include <climits>
#include <numeric>

namespace ovira::rules {

namespace {

constexpr float kBlockUnits = 1600.0f;
constexpr uint8_t kFlagUnset = 255;
// The passage the removed object stood in: columns 13..15 of rows 70..75
// lose their no-walk bit.
constexpr int32_t kPassageFirstRow = 70, kPassageLastRow = 75;
constexpr int32_t kPassageFirstColumn = 13, kPassageLastColumn = 15;
constexpr uint16_t kNoWalkBit = 0x0008;
constexpr size_t kGridSide = 256;

bool eventLive(const TimedObjectEvent& e, int32_t currentMap) {
    return e.map >= 0 && e.objectType >= 0 && e.countdown >= 0 && e.map == currentMap;
}

void openPassage(std::vector<uint16_t>& grid) {
    if (grid.size() < kGridSide * kGridSide) return;
    for (int32_t row = kPassageFirstRow; row <= kPassageLastRow; ++row) {
        for (int32_t column = kPassageFirstColumn; column <= kPassageLastColumn; ++column) {
            grid[size_t(row) * kGridSide + size_t(column)] &= static_cast<uint16_t>(~kNoWalkBit);
        }
    }
}

}  // namespace

int32_t placedBlockKey(float x, float y) {
    return 16 * static_cast<int32_t>(x / kBlockUnits) + static_cast<int32_t>(y / kBlockUnits);
}

void timedObjectRemoval(TimedObjectEvent& event, int32_t currentMap, const std::vector<int32_t>& objectTypes,
                        const std::vector<int32_t>& blockKeys, std::vector<uint8_t>& flags,
                        std::vector<uint16_t>* grid) {
    const size_t n = std::min(objectTypes.size(), blockKeys.size());
    if (flags.size() != n) flags.assign(n, kFlagUnset);
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t{0});
    // Stable, so objects sharing a block keep their list order, which decides which of two
    // matching objects goes.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return blockKeys[a] < blockKeys[b]; });
    for (const size_t i : order) {
        if (blockKeys[i] < 0 || blockKeys[i] > 255) continue;
        if (!eventLive(event, currentMap)) break;
        if (event.countdown != 0) continue;  // nothing changes before the last step
        if (objectTypes[i] == event.objectType) {
            flags[i] = 0;
            event = TimedObjectEvent{};
            if (grid) openPassage(*grid);
            break;
        }
        if (objectTypes[i] == 9 || objectTypes[i] == 10) flags[i] = 1;
    }
    // Runs on calls for other maps too. A countdown of 2 reaches 0 after two calls and the third
    // removes the object. The stop at INT_MIN avoids signed overflow.
    if (event.countdown != INT_MIN) --event.countdown;
}

}  // namespace ovira::rules
