// Whole C1 frames that some windows send as they are.
#pragma once

#include <array>
#include <cstdint>

namespace ovira {

// Asks for the castle-siege state.
inline constexpr std::array<uint8_t, 3> kSiegeStateRequest = {0xC1, 0x03, 0x31};
// Sent by an interface window handler.
inline constexpr std::array<uint8_t, 4> kWindowRequestB202 = {0xC1, 0x04, 0xB2, 0x02};

}  // namespace ovira
