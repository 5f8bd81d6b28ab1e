// The client's requests: one builder per request, each returning the plain
// frame with its head, sub code and encipher flag fixed, and the composite
// encoders some of them share (walk steps, letter body and photo byte,
// guild mark, key settings). Builders keep no state and never fail: values
// are cut to their fields' widths, texts to their fields. Fields holding a
// secret (password, PIN, private ID, delete code, move codes) are marked on
// the packet so the trace never shows them.
#pragma once

#include "net/key_config.h"
#include "net/item.h"
#include "net/pacote.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ovira::proto {

// Widths of the fixed text fields.
inline constexpr size_t kNameWidth = 10;        // account, password, names, codes
inline constexpr size_t kMapLoginWidth = 12;    // account and character of the map-server login
inline constexpr size_t kVersionWidth = 5;
inline constexpr size_t kSerialWidth = 16;
inline constexpr size_t kGuildNameWidth = 8;
inline constexpr size_t kLetterSubjectWidth = 32;
inline constexpr size_t kWhisperTextWidth = 60;
inline constexpr size_t kShopTitleWidth = 36;

// Longest chat text that still fits a C1 frame after the hero's name.
inline constexpr size_t kMaxChatText = kMaxC1Payload - kNameWidth;
inline constexpr size_t kMaxLetterBody = 1000;
inline constexpr size_t kMaxWalkSteps = 15;
inline constexpr size_t kMaxAreaHitTargets = 5;

// ---- Composite encoders ----

// The letter text as the wire body: CP1252, line breaks as single LF, an
// empty line holding one blank, at most kMaxLetterBody bytes.
std::vector<uint8_t> encodeLetterBody(std::string_view text);
// The letter picture's rotation (degrees) and zoom packed into one byte.
uint8_t letterPhotoByte(float rotationDegrees, float zoom);
// 64 colour indices (0..15, row by row) packed two to a byte.
std::array<uint8_t, 32> packGuildMark(const std::array<uint8_t, 64>& cells);
// The 41 payload bytes of the guild creation: 0, name (8), packed mark.
std::vector<uint8_t> guildCreatePayload(std::string_view guildName,
                                        const std::array<uint8_t, 64>& cells);

// ---- Chat, movement, combat ----

// text goes out as the caller holds it (the chat line is already CP1252);
// a text longer than kMaxChatText is cut so the length byte cannot wrap.
TxPacket buildChat(std::string_view heroName, std::string_view text);
TxPacket buildWhisper(std::string_view receiver, std::string_view text);
TxPacket buildKeepalive(uint32_t tickMs, uint16_t speed1, uint16_t speed2);
TxPacket buildAction(uint8_t direction, uint8_t action);
TxPacket buildSkillUse(uint8_t skill, uint16_t targetId);
TxPacket buildTeleport(uint8_t b0, uint8_t b1, uint8_t b2);
// At most kMaxAreaHitTargets targets, each followed by the same flag.
TxPacket buildAreaHit(uint8_t skill, uint8_t x, uint8_t y, uint8_t serial,
                      const std::vector<uint16_t>& targetIds, uint8_t flag);
TxPacket buildAreaSkill(uint8_t skill, uint8_t x, uint8_t y, uint8_t angle, uint8_t targetOffset,
                        uint8_t secondOffset, uint16_t targetId, uint8_t serial);
TxPacket buildTileReport(uint8_t x, uint8_t y);
// An event an effect reports: C1 06 B7 04 a b, not enciphered.
TxPacket buildEffectEvent(uint8_t a, uint8_t b);
// At most kMaxWalkSteps direction codes; the facing goes in the high nibble.
TxPacket buildWalk(uint8_t x, uint8_t y, const std::vector<uint8_t>& steps, uint8_t facing);
// Sends action code 120 (attack) with the direction.
TxPacket buildAttack(uint16_t targetId, uint8_t direction);
TxPacket buildTeleportExt(uint16_t gate);
TxPacket buildAllyTeleport(uint16_t allyId, uint8_t x, uint8_t y);

// ---- Items, shops, trade ----

TxPacket buildPickUp(uint16_t groundItemId);
TxPacket buildDropItem(uint8_t x, uint8_t y, uint8_t inventoryPos);
TxPacket buildItemMove(uint8_t sourceKind, uint8_t sourcePos, const Item& item, uint8_t targetKind,
                       uint8_t targetPos);
TxPacket buildItemMoveExt(uint16_t sourcePos, uint16_t targetPos);
TxPacket buildUseItem(uint8_t slot, uint8_t target);
TxPacket buildTalk(uint16_t npcId);
TxPacket buildWindowClose();
TxPacket buildBuyItem(uint8_t shopSlot);
TxPacket buildSellItem(uint8_t slot);
TxPacket buildRepairItem(uint8_t slot, uint8_t flag);
TxPacket buildTradeRequest(uint16_t playerId);
TxPacket buildTradeAnswer(uint8_t answer);
TxPacket buildTradeMoney(uint32_t amount);
TxPacket buildTradeOk(uint8_t state);
TxPacket buildTradeCancel();
TxPacket buildShopItemPrice(uint8_t itemSlot, uint32_t price);
TxPacket buildShopOpen(std::string_view title);
TxPacket buildShopClose();
TxPacket buildShopViewRequest(uint16_t playerId, std::string_view playerName);
TxPacket buildShopBuy(uint16_t sellerId, std::string_view sellerName, uint8_t itemSlot);
TxPacket buildShopViewClose(uint16_t sellerId, std::string_view sellerName);
TxPacket buildVaultMoney(uint8_t kind, uint32_t amount);
// The PIN and the text are secrets.
TxPacket buildVaultLock(uint8_t kind, uint16_t pin, std::string_view text);
TxPacket buildChaosClose();
TxPacket buildChaosMix(uint8_t mixKind);
TxPacket buildTrainerMix(uint8_t mixKind);
TxPacket buildChaosMachineClose();
TxPacket buildJewelMix(uint8_t jewelKind, uint8_t bundleCode);
TxPacket buildJewelUnmix(uint8_t jewelKind, uint8_t level, uint8_t inventoryPos);
TxPacket buildInventoryRequest();
TxPacket buildStatPointAdd(uint8_t statCode);
TxPacket buildKeyConfigSave(const KeyConfig& config);

// ---- Party, guild, duel ----

TxPacket buildPartyRequest(uint16_t playerId);
TxPacket buildPartyAnswer(uint8_t answer, uint16_t inviterId);
TxPacket buildPartyListRequest();
TxPacket buildPartyKick(uint8_t memberIndex);
TxPacket buildGuildJoinRequest(uint16_t masterId);
TxPacket buildGuildJoinAnswer(uint8_t answer, uint16_t requesterId);
TxPacket buildGuildListRequest();
// The private ID is a secret.
TxPacket buildGuildMemberRemove(std::string_view memberName, std::string_view privateId);
TxPacket buildGuildMasterAnswer(uint8_t answer);
TxPacket buildGuildCreate(std::string_view guildName, const std::array<uint8_t, 64>& cells);
TxPacket buildGuildWarAnswer(uint8_t answer);
TxPacket buildGuildInfoRequest(uint32_t guildNumber);
TxPacket buildGuildStatusAssign(uint8_t kind, uint8_t status, std::string_view memberName);
TxPacket buildGuildRelationRequest(uint8_t relationType, uint8_t requestType, uint16_t targetId);
TxPacket buildGuildRelationAnswer(uint8_t relationType, uint8_t requestType, uint8_t answer,
                                  uint16_t requesterId);
TxPacket buildUnionListRequest();
TxPacket buildUnionRemove(std::string_view guildName);
TxPacket buildDuelRequest(uint16_t targetId, std::string_view targetName);
TxPacket buildDuelEnd();
TxPacket buildDuelAnswer(uint8_t answer, uint16_t requesterId, std::string_view requesterName);

// ---- Events, quests, pets ----

TxPacket buildAbismoEnter(uint8_t square, uint8_t invitationPos);
TxPacket buildEventTimeRequest(uint8_t eventKind, uint8_t itemLevel);
TxPacket buildEventChipRegister(uint8_t kind, uint8_t cell);
TxPacket buildEventChipClose();
// C1 04 98 01: the stone exchange of the event NPC window, a confirmation
// that carries nothing more.
TxPacket buildLuckyNumberRequest();
// The private ID is a secret.
TxPacket buildSplitTransfer(std::string_view privateId);
TxPacket buildCidadelaEnter(uint8_t castle, uint8_t ticketPos);
// Characters 1-4, 5-8 and 9-12 of the code, each group followed by a zero;
// the code is a secret.
TxPacket buildTicketCode(std::string_view code);
TxPacket buildQuestListRequest();
TxPacket buildQuestStateSet(uint8_t questIndex, uint8_t state);
TxPacket buildPetCommand(uint8_t petKind, uint8_t command, uint16_t targetId);
TxPacket buildPetInfoRequest(uint8_t petKind, uint8_t container, uint8_t slot);
TxPacket buildLabirintoEnter(uint8_t itemLevel, uint8_t inventoryPos);
TxPacket buildLabirintoPosition(uint8_t x, uint8_t y);
TxPacket buildMasterPoint(uint32_t node);
TxPacket buildMasterReset();

// ---- Messenger ----

TxPacket buildFriendListRequest();  // C1 03 C0
TxPacket buildFriendAdd(std::string_view friendName);
TxPacket buildFriendAnswer(uint8_t answer, std::string_view requesterName);
TxPacket buildFriendDelete(std::string_view friendName);
// The body is encodeLetterBody(text).
TxPacket buildLetterSend(uint32_t requestNumber, std::string_view recipient,
                         std::string_view subject, uint8_t photoByte, uint8_t pose,
                         std::string_view text);
TxPacket buildLetterRead(uint16_t letterNumber);
TxPacket buildLetterDelete(uint16_t letterNumber);
TxPacket buildRoomRequest(std::string_view friendName);
// The room code is a secret.
TxPacket buildRoomInvite(std::string_view friendName, uint16_t roomId, uint32_t code);

// ---- Account, connection, session ----

using AccountMask = std::array<uint8_t, 3>;
// The protocol's account mask as this client ships it.
AccountMask defaultAccountMask();

// Byte `index` of a masked field: XORed with the mask, which repeats every
// three bytes. The same call masks and unmasks.
inline uint8_t accountMasked(uint8_t byte, size_t index, const AccountMask& mask = defaultAccountMask()) {
    return static_cast<uint8_t>(byte ^ mask[index % mask.size()]);
}

// Account and password masked; both are secrets.
TxPacket buildLogin(std::string_view account, std::string_view password, uint32_t tickMs,
                    std::string_view version, std::string_view serial,
                    const AccountMask& mask = defaultAccountMask());
// Account masked; the account and the four move codes are secrets (the codes
// admit the holder to the new server).
TxPacket buildMapServerLogin(std::string_view account, std::string_view character,
                             const std::array<uint32_t, 4>& moveCodes, uint32_t tickMs,
                             std::string_view version, std::string_view serial,
                             const AccountMask& mask = defaultAccountMask());
TxPacket buildLogout(uint8_t kind);
TxPacket buildPlainReject(uint8_t refusedHead);
TxPacket buildCharacterListRequest();
TxPacket buildCharacterCreate(std::string_view name, uint8_t classCode);
// The confirmation code is a secret.
TxPacket buildCharacterDelete(std::string_view name, std::string_view code);
TxPacket buildCharacterSelect(std::string_view name);
TxPacket buildMapReady();
TxPacket buildServerSelect(uint16_t serverId);
TxPacket buildServerListRequest();
TxPacket buildServerNamesRequest();
TxPacket buildCapabilities(uint32_t bits, uint32_t extension1, uint8_t extension2);
TxPacket buildPingAnswer();

// ---- Account check and creation on the connect server ----

inline constexpr uint8_t kAccountCheck = 1;
inline constexpr uint8_t kAccountCreate = 2;
// Longest e-mail the creation frame carries; a longer one is cut.
inline constexpr size_t kMaxAccountEmail = 50;

// Appends the text's first kNameWidth bytes, zero padded, every byte of the
// field masked with the account mask.
void putMaskedField(std::vector<uint8_t>& out, std::string_view text,
                    const AccountMask& mask = defaultAccountMask());
// C1 00 F4 30 01, the operation, the masked account and password fields;
// the length byte is still 0. Both fields are secrets.
TxPacket buildAccountRequest(uint8_t operation, std::string_view account, std::string_view password,
                             const AccountMask& mask = defaultAccountMask());
// The check frame (26 bytes, plain).
TxPacket buildAccountCheck(std::string_view account, std::string_view password,
                           const AccountMask& mask = defaultAccountMask());
// The creation frame: the common part, then the e-mail's length and its
// first kMaxAccountEmail bytes, unmasked.
TxPacket buildAccountRegister(std::string_view account, std::string_view password, std::string_view email,
                              const AccountMask& mask = defaultAccountMask());


// ---- Castle siege ----

// The siege state (B2 00), the registration (01), its give-up (02), the
// registration information (03), the registration mark's bag cell (04) and
// the tax rates with the castle's money (08).
TxPacket buildSiegeStateRequest();
TxPacket buildSiegeRegister();
TxPacket buildSiegeGiveUp();
TxPacket buildSiegeRegistrationRequest();
TxPacket buildSiegeMark(uint8_t cell);
TxPacket buildSiegeTaxesRequest();
// The lord's hunting-zone fee (B2 09 03), high byte first.
TxPacket buildSiegeHuntFee(uint32_t fee);
// Opens or closes a castle gate (B2 12).
TxPacket buildSiegeGateLever(bool open, uint16_t gateIndex);
// A squad's order on the siege map (B2 1D).
TxPacket buildSiegeSquadOrder(uint8_t squad, uint8_t x, uint8_t y, uint8_t order);
// Opens the hunting zone to visitors, or closes it (B2 1F).
TxPacket buildSiegeHuntZoneOpen(bool open);
// One of the castle lord's lists (B3 01, B3 02).
TxPacket buildSiegeLordList(uint8_t which);
// The registered guilds (B4) and the final guild list (B5).
TxPacket buildSiegeRegisteredGuilds();
TxPacket buildSiegeFinalGuilds();
// A siege weapon's shot at one of its targets (B7 01).
TxPacket buildSiegeWeaponFire(uint16_t weaponId, uint8_t target);
// Pays the hunting zone's entry fee (B9 05), low byte first.
TxPacket buildSiegeHuntEntry(uint32_t fee);

}  // namespace ovira::proto
