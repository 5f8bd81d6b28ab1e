/*
 * Passes each session request, arguments unchanged, to the matching packet builder and returns the
 * builder's packet as it is. Nothing is sent, checked or remembered here; that is left to the
 * caller. The builders' header is included here and not in this unit's own header, which keeps its
 * clashing record name away from callers, so the readers' header must not be brought in here.
 */
#include "net/sessao_pedidos.h"

#include "net/pedidos.h"

namespace ovira::sessao {

// The texts are all string views, so swapped arguments would still compile; the order must match
// the builder's.
TxPacket login(std::string_view account, std::string_view password, uint32_t tick, std::string_view version,
               std::string_view serial) {
    return proto::buildLogin(account, password, tick, version, serial);
}
TxPacket mapServerLogin(std::string_view account, std::string_view character,
                        const std::array<uint32_t, 4>& codes, uint32_t tick, std::string_view version,
                        std::string_view serial) {
    return proto::buildMapServerLogin(account, character, codes, tick, version, serial);
}
// The caller supplies the tick, as no clock is read here.
TxPacket keepalive(uint32_t tick, uint16_t speed1, uint16_t speed2) {
    return proto::buildKeepalive(tick, speed1, speed2);
}
TxPacket characterSelect(std::string_view name) { return proto::buildCharacterSelect(name); }
TxPacket characterListRequest() { return proto::buildCharacterListRequest(); }
TxPacket serverListRequest() { return proto::buildServerListRequest(); }
TxPacket serverNamesRequest() { return proto::buildServerNamesRequest(); }
TxPacket serverSelect(uint16_t serverId) { return proto::buildServerSelect(serverId); }
TxPacket logout(uint8_t kind) { return proto::buildLogout(kind); }
// The source pair comes before the item and the target pair after it; all four are plain bytes, so
// the compiler cannot catch a mix-up.
TxPacket itemMove(uint8_t fromKind, uint8_t fromSlot, const Item& item, uint8_t toKind, uint8_t toSlot) {
    return proto::buildItemMove(fromKind, fromSlot, item, toKind, toSlot);
}
TxPacket sellItem(uint8_t slot) { return proto::buildSellItem(slot); }
TxPacket questListRequest() { return proto::buildQuestListRequest(); }
TxPacket plainReject(uint8_t head) { return proto::buildPlainReject(head); }
TxPacket pingAnswer() { return proto::buildPingAnswer(); }
TxPacket guildInfoRequest(uint32_t guildNumber) { return proto::buildGuildInfoRequest(guildNumber); }
TxPacket mapReady() { return proto::buildMapReady(); }
TxPacket capabilities(uint32_t bits, uint32_t value, uint8_t byte) {
    return proto::buildCapabilities(bits, value, byte);
}
TxPacket accountCheck(std::string_view account, std::string_view password) {
    return proto::buildAccountCheck(account, password);
}
TxPacket accountRegister(std::string_view account, std::string_view password, std::string_view email) {
    return proto::buildAccountRegister(account, password, email);
}

}  // namespace ovira::sessao
