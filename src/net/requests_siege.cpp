// Requests of the castle siege: its state and guild lists, the registration
// and its mark, the lord's gates, hunting-zone fee and squads, the siege
// weapons and the entry to the hunting zone.
#include "net/requests.h"

#include "net/requests_fields.h"

namespace ovira::proto {

using detail::Fields;

TxPacket buildSiegeStateRequest() { return buildC1Sub(0xB2, 0x00, {}, false); }
TxPacket buildSiegeRegister() { return buildC1Sub(0xB2, 0x01, {}, false); }
TxPacket buildSiegeGiveUp() { return buildC1Sub(0xB2, 0x02, {}, false); }
TxPacket buildSiegeRegistrationRequest() { return buildC1Sub(0xB2, 0x03, {}, false); }
TxPacket buildSiegeMark(uint8_t cell) { return buildC1Sub(0xB2, 0x04, {cell}, false); }
TxPacket buildSiegeTaxesRequest() { return buildC1Sub(0xB2, 0x08, {}, false); }

TxPacket buildSiegeHuntFee(uint32_t fee) {
    // The fee goes high byte first, unlike the entry's.
    return buildC1Sub(0xB2, 0x09,
                      {0x03, static_cast<uint8_t>(fee >> 24), static_cast<uint8_t>(fee >> 16),
                       static_cast<uint8_t>(fee >> 8), static_cast<uint8_t>(fee)},
                      false);
}

TxPacket buildSiegeGateLever(bool open, uint16_t gateIndex) {
    Fields f;
    f.u8(open ? 1 : 0).id(gateIndex);
    return buildC1Sub(0xB2, 0x12, f.bytes, false);
}

TxPacket buildSiegeSquadOrder(uint8_t squad, uint8_t x, uint8_t y, uint8_t order) {
    return buildC1Sub(0xB2, 0x1D, {squad, x, y, order}, false);
}

TxPacket buildSiegeHuntZoneOpen(bool open) { return buildC1Sub(0xB2, 0x1F, {static_cast<uint8_t>(open ? 1 : 0)}, false); }
TxPacket buildSiegeLordList(uint8_t which) { return buildC1Sub(0xB3, which, {}, false); }
TxPacket buildSiegeRegisteredGuilds() { return buildC1(0xB4, {}, false); }
TxPacket buildSiegeFinalGuilds() { return buildC1(0xB5, {}, false); }

TxPacket buildSiegeWeaponFire(uint16_t weaponId, uint8_t target) {
    Fields f;
    f.id(weaponId).u8(target);
    return buildC1Sub(0xB7, 0x01, f.bytes, false);
}

TxPacket buildSiegeHuntEntry(uint32_t fee) {
    Fields f;
    f.le32(fee);
    return buildC1Sub(0xB9, 0x05, f.bytes, false);
}

}  // namespace ovira::proto
