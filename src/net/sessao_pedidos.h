// The requests the session sends by itself or for its owner, declared apart
// from the request builders' header: that header's key-settings record
// shares its name with the readers' one, so no file can include both, and
// the session needs the readers' records. Each function is the builder of
// the same name.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "net/item.h"
#include "net/pacote.h"

namespace ovira::sessao {

TxPacket login(std::string_view account, std::string_view password, uint32_t tick, std::string_view version,
               std::string_view serial);
TxPacket mapServerLogin(std::string_view account, std::string_view character,
                        const std::array<uint32_t, 4>& codes, uint32_t tick, std::string_view version,
                        std::string_view serial);
TxPacket keepalive(uint32_t tick, uint16_t speed1, uint16_t speed2);
TxPacket characterSelect(std::string_view name);
TxPacket characterListRequest();
TxPacket serverListRequest();
TxPacket serverNamesRequest();
TxPacket serverSelect(uint16_t serverId);
TxPacket logout(uint8_t kind);
TxPacket itemMove(uint8_t fromKind, uint8_t fromSlot, const Item& item, uint8_t toKind, uint8_t toSlot);
TxPacket sellItem(uint8_t slot);
TxPacket questListRequest();
TxPacket plainReject(uint8_t head);
TxPacket pingAnswer();
TxPacket guildInfoRequest(uint32_t guildNumber);
TxPacket mapReady();
TxPacket capabilities(uint32_t bits, uint32_t value, uint8_t byte);
TxPacket accountCheck(std::string_view account, std::string_view password);
TxPacket accountRegister(std::string_view account, std::string_view password, std::string_view email);

}  // namespace ovira::sessao
