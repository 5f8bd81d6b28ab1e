// Requests of party, guild, duel, events, quests, pets, master tree and the
// messenger.
#include "net/requests.h"

#include "net/requests_fields.h"

namespace ovira::proto {

using detail::Fields;

// The id goes out high byte first through Fields::id, so player 0x1234 becomes the bytes 12 34.
// Swapping in le16 would address a different player.
TxPacket buildPartyRequest(uint16_t playerId) {
    Fields f;
    f.id(playerId);
    return buildC1(0x40, f.bytes, true);
}

TxPacket buildPartyAnswer(uint8_t answer, uint16_t inviterId) {
    Fields f;
    f.u8(answer).id(inviterId);
    return buildC1(0x41, f.bytes, true);
}

TxPacket buildPartyListRequest() { return buildC1(0x42, {}, false); }
TxPacket buildPartyKick(uint8_t memberIndex) { return buildC1(0x43, {memberIndex}, false); }

// Takes the same high-byte-first object id as the party request, here naming the guild master who
// is asked.
TxPacket buildGuildJoinRequest(uint16_t masterId) {
    Fields f;
    f.id(masterId);
    return buildC1(0x50, f.bytes, false);
}

TxPacket buildGuildJoinAnswer(uint8_t answer, uint16_t requesterId) {
    Fields f;
    f.u8(answer).id(requesterId);
    return buildC1(0x51, f.bytes, false);
}

TxPacket buildGuildListRequest() { return buildC1(0x52, {}, false); }

TxPacket buildGuildMemberRemove(std::string_view memberName, std::string_view privateId) {
    Fields f;
    f.text(memberName, kNameWidth);
    // The offset has to be taken before the private id is appended, because c1Offset counts the
    // three frame bytes plus the payload so far. The member name is always padded or cut to
    // kNameWidth, so the secret starts at 3 + kNameWidth however long the name is.
    const size_t secretStart = f.c1Offset();
    f.text(privateId, kNameWidth);
    TxPacket p = buildC1(0x53, f.bytes, false);
    p.markSecret(secretStart, kNameWidth);
    return p;
}

TxPacket buildGuildMasterAnswer(uint8_t answer) { return buildC1(0x54, {answer}, false); }

// The payload is a zero byte, the fixed-width guild name and the mark packed to 32 bytes. Two
// cells share a byte, the even one in the high half: cells 0x0A and 0x03 become 0xA3. Only the low
// four bits of a cell survive.
TxPacket buildGuildCreate(std::string_view guildName, const std::array<uint8_t, 64>& cells) {
    return buildC1(0x55, guildCreatePayload(guildName, cells), false);
}

TxPacket buildGuildWarAnswer(uint8_t answer) { return buildC1(0x61, {answer}, false); }

TxPacket buildGuildInfoRequest(uint32_t guildNumber) {
    Fields f;
    // A guild number is not an object id: it takes four bytes, low byte first.
    f.le32(guildNumber);
    return buildC1Sub(0x66, 0x00, f.bytes, false);
}

TxPacket buildGuildStatusAssign(uint8_t kind, uint8_t status, std::string_view memberName) {
    Fields f;
    f.u8(kind).u8(status).text(memberName, kNameWidth);
    return buildC1(0xE1, f.bytes, false);
}

TxPacket buildGuildRelationRequest(uint8_t relationType, uint8_t requestType, uint16_t targetId) {
    Fields f;
    f.u8(relationType).u8(requestType).id(targetId);
    return buildC1(0xE5, f.bytes, false);
}

// Repeats the two type bytes of the relation request in the same order, then puts the answer ahead
// of the requester's id.
TxPacket buildGuildRelationAnswer(uint8_t relationType, uint8_t requestType, uint8_t answer,
                                  uint16_t requesterId) {
    Fields f;
    f.u8(relationType).u8(requestType).u8(answer).id(requesterId);
    return buildC1(0xE6, f.bytes, false);
}

TxPacket buildUnionListRequest() { return buildC1(0xE9, {}, false); }

TxPacket buildUnionRemove(std::string_view guildName) {
    Fields f;
    f.text(guildName, kGuildNameWidth);
    return buildC1Sub(0xEB, 0x01, f.bytes, false);
}

TxPacket buildDuelRequest(uint16_t targetId, std::string_view targetName) {
    Fields f;
    f.id(targetId).text(targetName, kNameWidth);
    return buildC1(0xAA, f.bytes, true);
}

TxPacket buildDuelEnd() { return buildC1(0xAB, {}, true); }

TxPacket buildDuelAnswer(uint8_t answer, uint16_t requesterId, std::string_view requesterName) {
    Fields f;
    f.u8(answer).id(requesterId).text(requesterName, kNameWidth);
    return buildC1(0xAC, f.bytes, true);
}

TxPacket buildAbismoEnter(uint8_t square, uint8_t invitationPos) {
    return buildC1(0x90, {square, invitationPos}, false);
}

TxPacket buildEventTimeRequest(uint8_t eventKind, uint8_t itemLevel) {
    return buildC1(0x91, {eventKind, itemLevel}, false);
}

TxPacket buildEventChipRegister(uint8_t kind, uint8_t cell) {
    return buildC1(0x95, {kind, cell}, false);
}

TxPacket buildEventChipClose() { return buildC1(0x97, {}, false); }

TxPacket buildLuckyNumberRequest() { return buildC1Sub(0x98, 0x01, {}, false); }

TxPacket buildSplitTransfer(std::string_view privateId) {
    Fields f;
    f.text(privateId, kNameWidth);
    TxPacket p = buildC1(0x99, f.bytes, true);
    // The private id is the first field, so it starts right after the three C1 frame bytes. A
    // field added before it would shift the secret and leave this constant wrong.
    p.markSecret(3, kNameWidth);
    return p;
}

TxPacket buildCidadelaEnter(uint8_t castle, uint8_t ticketPos) {
    return buildC1(0x9A, {castle, ticketPos}, false);
}

TxPacket buildTicketCode(std::string_view code) {
    Fields f;
    // The code is cut into three groups of four, each followed by a zero byte, and anything past
    // the twelfth character is dropped. "ABCDEF" gives "ABCD", "EF" padded to four, then an empty
    // group.
    for (size_t g = 0; g < 3; ++g) {
        const size_t start = g * 4;
        // The bounds test matters for short codes: substr throws when its start lies past the end,
        // as 8 would for a six-character code.
        f.text(start < code.size() ? code.substr(start, 4) : std::string_view(), 4).u8(0);
    }
    TxPacket p = buildC1(0x9D, f.bytes, false);
    // Covers the whole payload, 3 * (4 + 1) = 15 bytes, group terminators included.
    p.markSecret(3, f.bytes.size());
    return p;
}

TxPacket buildQuestListRequest() { return buildC1(0xA0, {}, true); }

TxPacket buildQuestStateSet(uint8_t questIndex, uint8_t state) {
    return buildC1(0xA2, {questIndex, state}, true);
}

TxPacket buildPetCommand(uint8_t petKind, uint8_t command, uint16_t targetId) {
    Fields f;
    f.u8(petKind).u8(command).id(targetId);
    return buildC1(0xA7, f.bytes, false);
}

TxPacket buildPetInfoRequest(uint8_t petKind, uint8_t container, uint8_t slot) {
    return buildC1(0xA9, {petKind, container, slot}, false);
}

TxPacket buildLabirintoEnter(uint8_t itemLevel, uint8_t inventoryPos) {
    return buildC1Sub(0xAF, 0x01, {itemLevel, inventoryPos}, false);
}

TxPacket buildLabirintoPosition(uint8_t x, uint8_t y) {
    return buildC1Sub(0xAF, 0x02, {x, y}, false);
}

TxPacket buildMasterPoint(uint32_t node) {
    // This request is a C2 frame built by hand, so the node must be appended before finishC2Frame
    // closes it.
    std::vector<uint8_t> frame = beginExtFrame(0x3A);
    putU32(frame, node);
    return TxPacket(finishC2Frame(std::move(frame)), false);
}

TxPacket buildMasterReset() { return TxPacket(finishC2Frame(beginExtFrame(0x3C)), false); }

TxPacket buildFriendListRequest() { return buildC1(0xC0, {}, false); }

TxPacket buildFriendAdd(std::string_view friendName) {
    Fields f;
    // The name is converted to CP1252 before it is fitted to the field, so kNameWidth counts
    // converted bytes, not those of the caller's text.
    f.wireText(friendName, kNameWidth);
    return buildC1(0xC1, f.bytes, false);
}

TxPacket buildFriendAnswer(uint8_t answer, std::string_view requesterName) {
    Fields f;
    // Unlike the name in a friend request, this one is sent in the bytes the caller holds, with no
    // conversion.
    f.u8(answer).text(requesterName, kNameWidth);
    return buildC1(0xC2, f.bytes, false);
}

TxPacket buildFriendDelete(std::string_view friendName) {
    Fields f;
    f.wireText(friendName, kNameWidth);
    return buildC1(0xC3, f.bytes, false);
}


TxPacket buildLetterSend(uint32_t requestNumber, std::string_view recipient,
                         std::string_view subject, uint8_t photoByte, uint8_t pose,
                         std::string_view text) {
    // Encoding comes first because the length field below must count the encoded bytes. "a\n\nb"
    // grows from four bytes to five: each break becomes one LF, and a blank is put between the
    // two.
    const std::vector<uint8_t> body = encodeLetterBody(text);
    Fields f;
    f.le32(requestNumber).text(recipient, kNameWidth).wireText(subject, kLetterSubjectWidth);
    // encodeLetterBody caps the body at kMaxLetterBody, so its size fits the 16-bit length field.
    // An empty text sends length 0 and no body bytes.
    f.u8(photoByte).u8(pose).le16(static_cast<uint16_t>(body.size()));
    f.raw(body.data(), body.size());
    // A full body would overflow the single length byte of a C1 frame, hence C2 here.
    return buildC2(0xC5, f.bytes, true);
}

TxPacket buildLetterRead(uint16_t letterNumber) {
    Fields f;
    // A zero byte precedes the letter number, which goes low byte first: letter 0x0102 is sent as
    // 00 02 01.
    f.u8(0).le16(letterNumber);
    return buildC1(0xC7, f.bytes, false);
}

TxPacket buildLetterDelete(uint16_t letterNumber) {
    Fields f;
    f.u8(0).le16(letterNumber);
    return buildC1(0xC8, f.bytes, false);
}

TxPacket buildRoomRequest(std::string_view friendName) {
    Fields f;
    f.text(friendName, kNameWidth);
    return buildC1(0xCA, f.bytes, false);
}

TxPacket buildRoomInvite(std::string_view friendName, uint16_t roomId, uint32_t code) {
    Fields f;
    f.text(friendName, kNameWidth).u8(0).le16(roomId);
    // The code admits whoever holds it to the room.
    const size_t codeAt = f.c1Offset();
    f.le32(code);
    TxPacket p = buildC1(0xCB, f.bytes, false);
    // The length 4 matches the le32 field just written and must change with it.
    p.markSecret(codeAt, 4);
    return p;
}

}  // namespace ovira::proto
