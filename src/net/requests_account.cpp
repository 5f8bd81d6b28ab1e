// Requests of the account, the connection and the session: logins, server
// list, characters, capabilities.
#include "net/requests.h"

#include <algorithm>

#include "data/classic_keys.h"
#include "net/requests_fields.h"

namespace ovira::proto {
namespace {

using detail::Fields;

void appendMasked(std::vector<uint8_t>& out, std::string_view text, size_t width, const AccountMask& mask) {
    std::vector<uint8_t> field = fixedBytes(text, width);
    // The zero fill is masked too: an empty password still goes out as the
    // mask bytes, so the server cannot tell the field's length from zeros.
    for (size_t i = 0; i < field.size(); ++i) field[i] = accountMasked(field[i], i, mask);
    out.insert(out.end(), field.begin(), field.end());
}

void maskedText(Fields& f, std::string_view text, size_t width, const AccountMask& mask) {
    appendMasked(f.bytes, text, width, mask);
}

// Both account frames fit a C1 length byte: 26 bytes plus at most 51.
void finishLength(TxPacket& p) { p.bytes[1] = static_cast<uint8_t>(p.bytes.size()); }

}  // namespace

void putMaskedField(std::vector<uint8_t>& out, std::string_view text, const AccountMask& mask) {
    appendMasked(out, text, kNameWidth, mask);
}

TxPacket buildAccountRequest(uint8_t operation, std::string_view account, std::string_view password,
                             const AccountMask& mask) {
    std::vector<uint8_t> frame = {0xC1, 0x00, 0xF4, 0x30, 0x01, operation};
    const size_t accountAt = frame.size();
    putMaskedField(frame, account, mask);
    putMaskedField(frame, password, mask);
    TxPacket p(std::move(frame), false);
    // The account counts as a secret here: these frames exist to probe and
    // create accounts, so the name is the half of the credentials the
    // password alone would not hide.
    p.markSecret(accountAt, 2 * kNameWidth);
    return p;
}

TxPacket buildAccountCheck(std::string_view account, std::string_view password, const AccountMask& mask) {
    TxPacket p = buildAccountRequest(kAccountCheck, account, password, mask);
    finishLength(p);
    return p;
}

TxPacket buildAccountRegister(std::string_view account, std::string_view password, std::string_view email,
                              const AccountMask& mask) {
    TxPacket p = buildAccountRequest(kAccountCreate, account, password, mask);
    const std::string_view cut = email.substr(0, std::min(email.size(), kMaxAccountEmail));
    p.bytes.push_back(static_cast<uint8_t>(cut.size()));
    p.bytes.insert(p.bytes.end(), cut.begin(), cut.end());
    finishLength(p);
    return p;
}

AccountMask defaultAccountMask() { return data::keys::kAccountMask; }

TxPacket buildLogin(std::string_view account, std::string_view password, uint32_t tickMs,
                    std::string_view version, std::string_view serial, const AccountMask& mask) {
    Fields f;
    f.u8(0x01);
    // The XOR mask hides nothing from whoever reads a trace: the account is
    // kept out of it as well as the password.
    const size_t accountAt = f.c1Offset();
    maskedText(f, account, kNameWidth, mask);
    maskedText(f, password, kNameWidth, mask);
    f.le32(tickMs).text(version, kVersionWidth).text(serial, kSerialWidth);
    TxPacket p = buildC1(0xF1, f.bytes, true);
    p.markSecret(accountAt, 2 * kNameWidth);
    return p;
}

TxPacket buildMapServerLogin(std::string_view account, std::string_view character,
                             const std::array<uint32_t, 4>& moveCodes, uint32_t tickMs,
                             std::string_view version, std::string_view serial,
                             const AccountMask& mask) {
    Fields f;
    f.u8(0x01);
    // As in the connect-server login, the mask hides nothing from whoever
    // reads a trace, so the account stays out of it.
    const size_t accountAt = f.c1Offset();
    maskedText(f, account, kMapLoginWidth, mask);
    f.text(character, kMapLoginWidth);
    const size_t codesAt = f.c1Offset();
    for (uint32_t code : moveCodes) f.le32(code);
    f.le32(tickMs).text(version, kVersionWidth).text(serial, kSerialWidth);
    TxPacket p = buildC1(0xB1, f.bytes, true);
    p.markSecret(accountAt, kMapLoginWidth);
    p.markSecret(codesAt, 4 * moveCodes.size());
    return p;
}

TxPacket buildLogout(uint8_t kind) { return buildC1Sub(0xF1, 0x02, {kind}, true); }

TxPacket buildPlainReject(uint8_t refusedHead) {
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
    f.le32(bits).le32(extension1).u8(extension2);
    return buildC1Sub(0xF8, 0x00, f.bytes, false);
}

TxPacket buildPingAnswer() { return buildC1(0x71, {}, false); }

}  // namespace ovira::proto
