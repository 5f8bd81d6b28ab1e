// Client requests for the demo tests that drive a whole session. The request
// builders' header cannot share a file with the session's, so those tests
// reach the builders through these wrappers.
#pragma once

#include "net/pacote.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace ovira::test::demo {

TxPacket walk(uint8_t x, uint8_t y, const std::vector<uint8_t>& steps, uint8_t facing);
TxPacket attack(uint16_t targetId, uint8_t direction);
TxPacket pickUp(uint16_t groundItemId);
TxPacket talk(uint16_t npcId);
TxPacket buy(uint8_t shopSlot);
TxPacket chat(std::string_view heroName, std::string_view text);
TxPacket drop(uint8_t x, uint8_t y, uint8_t bagSlot);

// The connect server's account request (check 1, registration 2), built by
// hand: the client has no builder of its own for it.
TxPacket accountRequest(uint8_t action, std::string_view name, std::string_view password);

}  // namespace ovira::test::demo
