// Requests of the account, the connection and the session: logins, server
// list, characters, capabilities.
#include "net/pedidos.h"

#include "data/chaves_classicas.h"
#include "net/pedidos_campos.h"

namespace ovira::proto {
namespace {

using detail::Fields;

// Cuts or zero-fills the text to width, then XORs it with the three mask bytes in turn, starting
// again at the first one for each field. With mask 01 02 03 and width 4, "AB" becomes 40 40 03 01.
void maskedText(Fields& f, std::string_view text, size_t width, const AccountMask& mask) {
    std::vector<uint8_t> field = fixedBytes(text, width);
    // The zero fill is masked too: an empty password still goes out as the
    // mask bytes, so the server cannot tell the field's length from zeros.
    for (size_t i = 0; i < field.size(); ++i) field[i] ^= mask[i % 3];
    f.raw(field.data(), field.size());
}

}  // namespace

AccountMask defaultAccountMask() { return data::chaves::kAccountMask; }

TxPacket buildLogin(std::string_view account, std::string_view password, uint32_t tickMs,
                    std::string_view version, std::string_view serial, const AccountMask& mask) {
    Fields f;
    f.u8(0x01);
    maskedText(f, account, kNameWidth, mask);
    // Taken before the password is written, while the next field to be added is still the
    // password. markSecret needs this position in the finished frame.
    const size_t passwordAt = f.c1Offset();
    maskedText(f, password, kNameWidth, mask);
    f.le32(tickMs).text(version, kVersionWidth).text(serial, kSerialWidth);
    TxPacket p = buildC1(0xF1, f.bytes, true);
    p.markSecret(passwordAt, kNameWidth);
    return p;
}

TxPacket buildMapServerLogin(std::string_view account, std::string_view character,
                             const std::array<uint32_t, 4>& moveCodes, uint32_t tickMs,
                             std::string_view version, std::string_view serial,
                             const AccountMask& mask) {
    Fields f;
    f.u8(0x01);
    maskedText(f, account, kMapLoginWidth, mask);
    // Unlike the account above, the character name is written without the mask.
    f.text(character, kMapLoginWidth);
    const size_t codesAt = f.c1Offset();
    for (uint32_t code : moveCodes) f.le32(code);
    f.le32(tickMs).text(version, kVersionWidth).text(serial, kSerialWidth);
    TxPacket p = buildC1(0xB1, f.bytes, true);
    // Covers the four move codes of four bytes each, 16 bytes in all, so maskedBytes blanks them.
    // The masked account is not marked.
    p.markSecret(codesAt, 4 * moveCodes.size());
    return p;
}

TxPacket buildLogout(uint8_t kind) { return buildC1Sub(0xF1, 0x02, {kind}, true); }

TxPacket buildPlainReject(uint8_t refusedHead) {
    // The refused head follows a zero byte, giving C1 06 F1 03 00 and then the head.
    return buildC1Sub(0xF1, 0x03, {0x00, refusedHead}, true);
}

TxPacket buildCharacterListRequest() { return buildC1Sub(0xF3, 0x00, {}, false); }

TxPacket buildCharacterCreate(std::string_view name, uint8_t classCode) {
    Fields f;
    f.text(name, kNameWidth).u8(classCode);
    return buildC1Sub(0xF3, 0x01, f.bytes, false);
}

TxPacket buildCharacterDelete(std::string_view name, std::string_view code) {
    Fields f;
    // The sub code is written as the first field and the frame built with buildC1, so codeAt
    // already counts it. Passing it to buildC1Sub instead would put an extra byte ahead of the
    // fields and shift the marked range.
    f.u8(0x02).text(name, kNameWidth);
    const size_t codeAt = f.c1Offset();
    f.text(code, kNameWidth);
    TxPacket p = buildC1(0xF3, f.bytes, false);
    p.markSecret(codeAt, kNameWidth);
    return p;
}

TxPacket buildCharacterSelect(std::string_view name) {
    Fields f;
    f.text(name, kNameWidth);
    return buildC1Sub(0xF3, 0x03, f.bytes, false);
}

TxPacket buildMapReady() { return buildC1Sub(0xF3, 0x12, {}, false); }

TxPacket buildServerSelect(uint16_t serverId) {
    // Low byte first, as the server list names its ids.
    Fields f;
    f.le16(serverId);
    return buildC1Sub(0xF4, 0x03, f.bytes, false);
}

TxPacket buildServerListRequest() { return buildC1Sub(0xF4, 0x06, {}, false); }
TxPacket buildServerNamesRequest() { return buildC1Sub(0xF4, 0x20, {0x01}, false); }

TxPacket buildCapabilities(uint32_t bits, uint32_t extension1, uint8_t extension2) {
    Fields f;
    // Nine payload bytes after the sub code make a 13-byte frame, starting C1 0D F8 00.
    f.le32(bits).le32(extension1).u8(extension2);
    return buildC1Sub(0xF8, 0x00, f.bytes, false);
}

// The whole frame is C1 03 71. The XOR chain starts at byte 3, so chainFrame changes nothing in
// it.
TxPacket buildPingAnswer() { return buildC1(0x71, {}, false); }

}  // namespace ovira::proto
