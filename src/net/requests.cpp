// Requests of chat, movement, combat, items, shops and trade.
#include "net/requests.h"

#include "net/requests_fields.h"

#include <algorithm>

namespace ovira::proto {

using detail::Fields;

TxPacket buildChat(std::string_view heroName, std::string_view text) {
    // The length byte counts at most 255: a longer line is cut, never sent
    // with a wrapped length that would desynchronise the stream.
    text = text.substr(0, std::min(text.size(), kMaxChatText));
    Fields f;
    f.text(heroName, kNameWidth);
    f.raw(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    // The last argument of buildC1, buildC1Sub and buildC2 is the encipher flag. It is fixed per
    // request, so two builders with the same head may still differ in it.
    return buildC1(0x00, f.bytes, false);
}

TxPacket buildWhisper(std::string_view receiver, std::string_view text) {
    Fields f;
    f.wireText(receiver, kNameWidth).wireText(text, kWhisperTextWidth);
    return buildC1(0x02, f.bytes, false);
}

// Nine payload bytes: a zero, the tick in four and both speeds in two each, low byte first.
TxPacket buildKeepalive(uint32_t tickMs, uint16_t speed1, uint16_t speed2) {
    Fields f;
    f.u8(0).le32(tickMs).le16(speed1).le16(speed2);
    return buildC1(0x0E, f.bytes, true);
}

TxPacket buildAction(uint8_t direction, uint8_t action) {
    return buildC1(0x18, {direction, action}, false);
}

// id() writes object ids high byte first, unlike le16: target 0x1234 goes out as 12 34.
TxPacket buildSkillUse(uint8_t skill, uint16_t targetId) {
    Fields f;
    f.u8(skill).id(targetId);
    return buildC1(0x19, f.bytes, true);
}

TxPacket buildTeleport(uint8_t b0, uint8_t b1, uint8_t b2) {
    return buildC1(0x1C, {b0, b1, b2}, true);
}

TxPacket buildAreaHit(uint8_t skill, uint8_t x, uint8_t y, uint8_t serial,
                      const std::vector<uint16_t>& targetIds, uint8_t flag) {
    // The capped number is both sent as the count and used for the loop, so the two cannot
    // disagree. Seven targets give a count of 5, the first five ids and 5 + 5 * 3 = 20 payload
    // bytes.
    const size_t n = std::min(targetIds.size(), kMaxAreaHitTargets);
    Fields f;
    f.u8(skill).u8(x).u8(y).u8(serial).u8(static_cast<uint8_t>(n));
    for (size_t i = 0; i < n; ++i) f.id(targetIds[i]).u8(flag);
    return buildC1(0x1D, f.bytes, true);
}

TxPacket buildAreaSkill(uint8_t skill, uint8_t x, uint8_t y, uint8_t angle, uint8_t targetOffset,
                        uint8_t secondOffset, uint16_t targetId, uint8_t serial) {
    Fields f;
    f.u8(skill).u8(x).u8(y).u8(angle).u8(targetOffset).u8(secondOffset).id(targetId).u8(serial);
    return buildC1(0x1E, f.bytes, true);
}

TxPacket buildTileReport(uint8_t x, uint8_t y) { return buildC1(0xD0, {x, y}, false); }

TxPacket buildEffectEvent(uint8_t a, uint8_t b) { return buildC1Sub(0xB7, 0x04, {a, b}, false); }

// The third byte holds the facing above the step count; the cap of 15 keeps the count inside its
// nibble. Steps {1, 2, 3} with facing 5 give x, y, 0x53, 0x12, 0x30.
TxPacket buildWalk(uint8_t x, uint8_t y, const std::vector<uint8_t>& steps, uint8_t facing) {
    const size_t n = std::min(steps.size(), kMaxWalkSteps);
    Fields f;
    f.u8(x).u8(y).u8(static_cast<uint8_t>((facing << 4) | n));
    for (size_t i = 0; i < n; i += 2) {
        uint8_t b = static_cast<uint8_t>((steps[i] & 0x0F) << 4);
        // With an odd number of steps the last low nibble stays 0; the count tells how many
        // nibbles are real.
        if (i + 1 < n) b |= static_cast<uint8_t>(steps[i + 1] & 0x0F);
        f.u8(b);
    }
    return buildC1(0xD7, f.bytes, false);
}

TxPacket buildAttack(uint16_t targetId, uint8_t direction) {
    Fields f;
    f.id(targetId).u8(120).u8(direction);
    return buildC1(0xD9, f.bytes, false);
}

// Shares head F9 with buildItemMoveExt; the first payload byte, 0x80 here and 0x20 there, tells
// them apart. The gate goes low byte first.
TxPacket buildTeleportExt(uint16_t gate) {
    Fields f;
    f.u8(0x80).le16(gate).u8(0).u8(0);
    return buildC2(0xF9, f.bytes, false);
}

TxPacket buildAllyTeleport(uint16_t allyId, uint8_t x, uint8_t y) {
    // This one id goes low byte first, unlike every other object id.
    Fields f;
    f.le16(allyId).u8(x).u8(y);
    return buildC1(0xB0, f.bytes, true);
}

TxPacket buildPickUp(uint16_t groundItemId) {
    Fields f;
    f.id(groundItemId);
    return buildC1(0x22, f.bytes, true);
}

TxPacket buildDropItem(uint8_t x, uint8_t y, uint8_t inventoryPos) {
    return buildC1(0x23, {x, y, inventoryPos}, true);
}

TxPacket buildItemMove(uint8_t sourceKind, uint8_t sourcePos, const Item& item, uint8_t targetKind,
                       uint8_t targetPos) {
    // encode fills these five bytes, so the payload has nine: source kind and position, the item,
    // target kind and position.
    uint8_t wire[5] = {};
    item.encode(wire);
    Fields f;
    f.u8(sourceKind).u8(sourcePos).raw(wire, sizeof wire).u8(targetKind).u8(targetPos);
    return buildC1(0x24, f.bytes, true);
}

// Positions take 16 bits here, against 8 in buildItemMove, and no item bytes are sent. A zero byte
// precedes each position.
TxPacket buildItemMoveExt(uint16_t sourcePos, uint16_t targetPos) {
    Fields f;
    f.u8(0x20).u8(0).le16(sourcePos).u8(0).le16(targetPos);
    return buildC2(0xF9, f.bytes, false);
}

TxPacket buildUseItem(uint8_t slot, uint8_t target) { return buildC1(0x26, {slot, target}, true); }

TxPacket buildTalk(uint16_t npcId) {
    Fields f;
    f.id(npcId);
    return buildC1(0x30, f.bytes, true);
}

TxPacket buildWindowClose() { return buildC1(0x31, {}, false); }
TxPacket buildBuyItem(uint8_t shopSlot) { return buildC1(0x32, {shopSlot}, true); }
TxPacket buildSellItem(uint8_t slot) { return buildC1(0x33, {slot}, true); }
TxPacket buildRepairItem(uint8_t slot, uint8_t flag) { return buildC1(0x34, {slot, flag}, true); }

TxPacket buildTradeRequest(uint16_t playerId) {
    Fields f;
    f.id(playerId);
    return buildC1(0x36, f.bytes, true);
}

TxPacket buildTradeAnswer(uint8_t answer) { return buildC1(0x37, {answer}, false); }

// An amount of 1000 goes out as 00 E8 03 00 00: the leading zero, then the value low byte first.
TxPacket buildTradeMoney(uint32_t amount) {
    Fields f;
    f.u8(0).le32(amount);
    return buildC1(0x3A, f.bytes, false);
}

TxPacket buildTradeOk(uint8_t state) { return buildC1(0x3C, {state}, true); }
TxPacket buildTradeCancel() { return buildC1(0x3D, {}, true); }

// The personal shop's requests share head 3F and differ by the sub code; this is 01, with the
// price low byte first.
TxPacket buildShopItemPrice(uint8_t itemSlot, uint32_t price) {
    Fields f;
    f.u8(itemSlot).le32(price);
    return buildC1Sub(0x3F, 0x01, f.bytes, true);
}

TxPacket buildShopOpen(std::string_view title) {
    Fields f;
    f.wireText(title, kShopTitleWidth);
    return buildC1Sub(0x3F, 0x02, f.bytes, true);
}

TxPacket buildShopClose() { return buildC1Sub(0x3F, 0x03, {}, true); }

// Sends the id together with the name in its fixed-width field, as the buy and close requests
// below also do.
TxPacket buildShopViewRequest(uint16_t playerId, std::string_view playerName) {
    Fields f;
    f.id(playerId).text(playerName, kNameWidth);
    return buildC1Sub(0x3F, 0x05, f.bytes, true);
}

TxPacket buildShopBuy(uint16_t sellerId, std::string_view sellerName, uint8_t itemSlot) {
    Fields f;
    f.id(sellerId).text(sellerName, kNameWidth).u8(itemSlot);
    return buildC1Sub(0x3F, 0x06, f.bytes, true);
}

TxPacket buildShopViewClose(uint16_t sellerId, std::string_view sellerName) {
    Fields f;
    f.id(sellerId).text(sellerName, kNameWidth);
    return buildC1Sub(0x3F, 0x07, f.bytes, true);
}

TxPacket buildVaultMoney(uint8_t kind, uint32_t amount) {
    Fields f;
    f.u8(kind).le32(amount);
    return buildC1(0x81, f.bytes, false);
}

TxPacket buildVaultLock(uint8_t kind, uint16_t pin, std::string_view text) {
    Fields f;
    f.u8(kind);
    // Taken after the kind and before the PIN, so the kind stays readable in the trace. The offset
    // follows from what f already holds, so this line must stay directly before the first secret
    // field.
    const size_t secretStart = f.c1Offset();
    f.le16(pin).text(text, kNameWidth);
    TxPacket p = buildC1(0x83, f.bytes, true);
    // Covers the two PIN bytes and the text field, 12 in all; the length must change along with
    // those fields.
    p.markSecret(secretStart, 2 + kNameWidth);
    return p;
}

TxPacket buildChaosClose() { return buildC1(0x82, {}, false); }
TxPacket buildChaosMix(uint8_t mixKind) { return buildC1(0x86, {mixKind}, true); }
// Same head and payload as buildChaosMix, but not enciphered, so the two cannot stand in for each
// other.
TxPacket buildTrainerMix(uint8_t mixKind) { return buildC1(0x86, {mixKind}, false); }
TxPacket buildChaosMachineClose() { return buildC1(0x87, {}, false); }

// Bundling and unbundling share head BC; sub code 00 bundles and 01 takes apart.
TxPacket buildJewelMix(uint8_t jewelKind, uint8_t bundleCode) {
    return buildC1Sub(0xBC, 0x00, {jewelKind, bundleCode}, false);
}

TxPacket buildJewelUnmix(uint8_t jewelKind, uint8_t level, uint8_t inventoryPos) {
    return buildC1Sub(0xBC, 0x01, {jewelKind, level, inventoryPos}, false);
}

TxPacket buildInventoryRequest() { return buildC1Sub(0xF3, 0x10, {}, true); }
TxPacket buildStatPointAdd(uint8_t statCode) { return buildC1Sub(0xF3, 0x06, {statCode}, false); }

// The payload order is fixed: skill keys, option bits, quick slots, the chat byte and nine zeros.
// A quick slot keeps only the low byte after the shift, so 450 + 64 = 514 goes out as 2 and an
// empty -1 would go out as 63.
TxPacket buildKeyConfigSave(const KeyConfig& c) {
    Fields f;
    for (uint8_t k : c.skillKeys) f.u8(k);
    // Auto attack and whisper sound each have one bit for on and another for off, so one of each
    // pair is set; the help bar has a bit only for hidden. Auto attack on, sound off and the bar
    // hidden give 1 + 8 + 16 = 25.
    uint8_t options = c.autoAttack ? 1 : 2;
    options |= c.whisperSound ? 4 : 8;
    if (!c.helpBarShown) options |= 16;
    f.u8(options);
    // Quick slots hold item numbers of the potion range; the server wants
    // them shifted so that the first potion (448) lands on 0.
    for (int32_t slot : c.quickItems) f.u8(static_cast<uint8_t>(static_cast<uint32_t>(slot) + 64));
    // The chat window's line count travels in thirds, its alpha in tenths.
    const int32_t lines = c.chatShown ? (c.chatLines / 3) : 0;
    // The line count takes the high nibble and the alpha the low one: 9 lines shown at alpha 0.5
    // give 0x35. A hidden chat sends 0 lines but keeps its alpha.
    const uint32_t lineBits = static_cast<uint32_t>(lines) << 4;
    const uint32_t alpha = static_cast<uint32_t>(detail::truncToInt(c.chatAlpha * 10.0f));
    // Nothing masks the alpha, so the two halves stay apart only while it is between 0 and 15
    // after scaling; a chatAlpha of 0 to 1 gives at most 10.
    f.u8(static_cast<uint8_t>(lineBits | alpha));
    for (int i = 0; i < 9; ++i) f.u8(0);
    return buildC1Sub(0xF3, 0x30, f.bytes, false);
}

}  // namespace ovira::proto
