// Small rules of the game that several of its parts share.
#pragma once

#include <cstdint>

namespace ovira::rules {

// The eight-way direction code the server uses for a facing in degrees.
int32_t directionOf(float degrees);

}  // namespace ovira::rules
