#include "game/game_rules.h"

namespace ovira::rules {

int32_t directionOf(float degrees) {
    // Truncated toward zero in single precision: -30 degrees gives 0.
    return static_cast<int32_t>((degrees + 22.5f) / 45.0f + 1.0f) & 7;
}

}  // namespace ovira::rules
