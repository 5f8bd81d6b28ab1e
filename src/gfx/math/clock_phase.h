// The float a frame needs of a clock that runs for the whole run: the value
// within one period, reduced in double first. A float of the run's
// milliseconds steps by 64 ms on the sixth day; the phase within a period
// keeps the precision it had in the first hour.
#pragma once

#include <cmath>

namespace ovira::gfx {

inline float phaseWithin(double value, double period) { return static_cast<float>(std::fmod(value, period)); }

}  // namespace ovira::gfx
