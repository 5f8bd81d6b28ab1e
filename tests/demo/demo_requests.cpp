/*
 * Passes the arguments of each wrapper on to its proto builder, except for the account request,
 * which is put together here.
 */
#include "demo_requests.h"

#include "net/requests.h"

namespace ovira::test::demo {

TxPacket walk(uint8_t x, uint8_t y, const std::vector<uint8_t>& steps, uint8_t facing) {
    return proto::buildWalk(x, y, steps, facing);
}
TxPacket attack(uint16_t targetId, uint8_t direction) { return proto::buildAttack(targetId, direction); }
TxPacket pickUp(uint16_t groundItemId) { return proto::buildPickUp(groundItemId); }
TxPacket talk(uint16_t npcId) { return proto::buildTalk(npcId); }
TxPacket buy(uint8_t shopSlot) { return proto::buildBuyItem(shopSlot); }
TxPacket chat(std::string_view heroName, std::string_view text) { return proto::buildChat(heroName, text); }
TxPacket drop(uint8_t x, uint8_t y, uint8_t bagSlot) { return proto::buildDropItem(x, y, bagSlot); }

TxPacket accountRequest(uint8_t action, std::string_view name, std::string_view password) {
    // The length 26 is set before the fields are added: these 6 bytes leave 20, so the two masked
    // fields must append exactly that many between them, name first.
    std::vector<uint8_t> p{0xC1, 26, 0xF4, 0x30, 0x00, action};
    for (std::string_view field : {name, password}) proto::putMaskedField(p, field);
    return TxPacket(std::move(p));
}

}  // namespace ovira::test::demo
