// Writes classic model files (BMD versions 10 and 12) from a model record,
// and the XOR chain that scrambles version-12 bodies and terrain files.
#pragma once

#include <cstdint>
#include <vector>

#include "data/bmd.h"

namespace ovira::test {

// The inverse of ovira::data::decodeChain.
std::vector<uint8_t> encodeChain(const std::vector<uint8_t>& plain);

// Names are written as UTF-8 bytes (tests use ASCII); version 10 or 12.
// Counts are taken from the list sizes; a dummy bone writes its flag only.
std::vector<uint8_t> writeBmd(const ovira::data::BmdModel& model, int version = 10);

}  // namespace ovira::test
