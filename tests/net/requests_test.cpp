/*
 * Pins the exact bytes of the request frames that the builders return, along with their encrypt
 * flag and the ranges hidden from traces. One large table runs the builders with fixed arguments
 * and compares each frame with hex written out by hand. The tests after it take the edges: masked
 * fields, text and lists too long for their space, letter bodies, and values packed into single
 * bytes. The last test feeds a built frame to the reader to show that both agree on one layout.
 * The tests share constants and sample makers but no changing state, so they can run in any order.
 */
#include "net/requests.h"
#include "net/readers.h"

#include "support/bytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace ovira::proto {
namespace {

using test::fromHex;
using test::toHex;

// n zero bytes as hex.
std::string z(size_t n) {
    // Each byte brings its own leading space, so the result can be appended directly to hex text
    // that ends in a digit.
    std::string s;
    for (size_t i = 0; i < n; ++i) s += " 00";
    return s;
}

// The part must carry its own separator, as " 11" does in the guild create row, because nothing is
// put between the copies.
std::string repeat(const std::string& part, size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += part;
    return s;
}

// "Ana" and "Heroi" in their 10-byte fields.
const std::string kAna = "41 6E 61" + z(7);
const std::string kHeroNameField = "48 65 72 6F 69" + z(5);

Item movedItem() {
    // index 300, skill, level 9, luck, option 6, durability 200,
    // excellent 0x2A, set 5: 2C CE C8 EA 05 in the five-byte form.
    Item item;
    // The index above 255 and the option above 3 make both spill into the fourth byte. 300 is
    // 0x12C, so 2C goes first. CE is skill 0x80, level 9 << 3 = 0x48, luck 0x04 and the option's
    // low two bits, 2. C8 is durability 200. EA is excellent 0x2A plus 0xC0 for the index's 256
    // and the option's 4. The set comes last as 05.
    item.index = 300;
    item.skill = 1;
    item.level = 9;
    item.luck = 1;
    item.option = 6;
    item.durability = 200;
    item.excellent = 0x2A;
    item.set = 5;
    return item;
}

KeyConfig sampleKeys() {
    KeyConfig c;
    // The keys run from 1 to 10, all different and none zero, so a skipped or shifted key shows up
    // in the frame.
    for (uint8_t i = 0; i < 10; ++i) c.skillKeys[i] = static_cast<uint8_t>(i + 1);
    // On the wire each slot is one byte counted from 448, so these become 00, 04 and 08.
    c.quickItems = {448, 452, 456};
    // Sent in tenths in the low four bits of the chat byte: 0.5 becomes 5.
    c.chatAlpha = 0.5f;
    return c;
}

std::array<uint8_t, 64> allCells(uint8_t v) {
    // The array starts out uninitialised; the fill below gives all 64 cells a value before it is
    // returned.
    std::array<uint8_t, 64> cells;
    cells.fill(v);
    return cells;
}

// One request and everything expected of its packet: the whole frame as hex, the encrypt flag and
// the hidden ranges.
struct BuilderRow {
    const char* name;
    // Held as a callable so that the packet is built inside the checking loop, where the row's
    // name is already attached to failures.
    std::function<TxPacket()> build;
    std::string hex;
    bool encrypt;
    // Offset and length pairs, with the offset counted from the first byte of the frame. In the
    // guild member remove row, {13, 10} skips the 3 header bytes and the 10-byte name and covers
    // the 10-byte code.
    std::vector<SecretRange> secrets;
};

// The expected hex is written by hand and not derived from the builders, so a change of layout in
// a builder fails here. A new request needs its own row, as nothing checks that the table is
// complete.
TEST(RequestBuilders, EveryRequestHasItsExactBytes) {
    // Byte order differs between requests and has to be checked for each one: skill use sends
    // 0x1234 as 12 34, while keepalive sends 0x0102 as 02 01. Some frames also carry a filler
    // zero, such as byte 3 of keepalive, which puts its first number at offset 4. Encryption does
    // not follow from the code byte alone: chaos mix and trainer mix both use 86, but only the
    // first is encrypted. Text goes out as one byte per character, so "olá" takes three bytes and
    // leaves 57 zeros in the 60-byte field.
    const std::vector<BuilderRow> rows = {
        {"chat", [] { return buildChat("Heroi", "oi"); }, "C1 0F 00 " + kHeroNameField + " 6F 69", false, {}},
        {"whisper", [] { return buildWhisper("Ana", "olá"); },
         "C1 49 02 " + kAna + " 6F 6C E1" + z(57), false, {}},
        {"keepalive", [] { return buildKeepalive(0x12345678, 0x0102, 0x0304); },
         "C1 0C 0E 00 78 56 34 12 02 01 04 03", true, {}},
        {"action", [] { return buildAction(3, 0x7A); }, "C1 05 18 03 7A", false, {}},
        {"skill use", [] { return buildSkillUse(0x2A, 0x1234); }, "C1 06 19 2A 12 34", true, {}},
        {"teleport", [] { return buildTeleport(0x11, 0x22, 0x33); }, "C1 06 1C 11 22 33", true, {}},
        {"area hit", [] { return buildAreaHit(9, 100, 101, 7, {0x0102, 0x0304}, 1); },
         "C1 0E 1D 09 64 65 07 02 01 02 01 03 04 01", true, {}},
        {"area skill", [] { return buildAreaSkill(9, 10, 11, 12, 13, 14, 0xABCD, 15); },
         "C1 0C 1E 09 0A 0B 0C 0D 0E AB CD 0F", true, {}},
        {"pick up", [] { return buildPickUp(0x0456); }, "C1 05 22 04 56", true, {}},
        {"drop item", [] { return buildDropItem(1, 2, 12); }, "C1 06 23 01 02 0C", true, {}},
        {"item move", [] { return buildItemMove(0, 12, movedItem(), 2, 20); },
         "C1 0C 24 00 0C 2C CE C8 EA 05 02 14", true, {}},
        {"use item", [] { return buildUseItem(12, 0); }, "C1 05 26 0C 00", true, {}},
        {"talk", [] { return buildTalk(0x0102); }, "C1 05 30 01 02", true, {}},
        {"window close", [] { return buildWindowClose(); }, "C1 03 31", false, {}},
        {"buy item", [] { return buildBuyItem(5); }, "C1 04 32 05", true, {}},
        {"sell item", [] { return buildSellItem(13); }, "C1 04 33 0D", true, {}},
        {"repair item", [] { return buildRepairItem(13, 1); }, "C1 05 34 0D 01", true, {}},
        {"trade request", [] { return buildTradeRequest(0x0203); }, "C1 05 36 02 03", true, {}},
        {"trade answer", [] { return buildTradeAnswer(1); }, "C1 04 37 01", false, {}},
        {"trade money", [] { return buildTradeMoney(1000000); }, "C1 08 3A 00 40 42 0F 00", false, {}},
        {"trade ok", [] { return buildTradeOk(1); }, "C1 04 3C 01", true, {}},
        {"trade cancel", [] { return buildTradeCancel(); }, "C1 03 3D", true, {}},
        {"shop item price", [] { return buildShopItemPrice(14, 5000); },
         "C1 09 3F 01 0E 88 13 00 00", true, {}},
        {"shop open", [] { return buildShopOpen("Loja ç"); },
         "C1 28 3F 02 4C 6F 6A 61 20 E7" + z(30), true, {}},
        {"shop close", [] { return buildShopClose(); }, "C1 04 3F 03", true, {}},
        {"shop view request", [] { return buildShopViewRequest(0x0102, "Ana"); },
         "C1 10 3F 05 01 02 " + kAna, true, {}},
        {"shop buy", [] { return buildShopBuy(0x0102, "Ana", 7); },
         "C1 11 3F 06 01 02 " + kAna + " 07", true, {}},
        {"shop view close", [] { return buildShopViewClose(0x0102, "Ana"); },
         "C1 10 3F 07 01 02 " + kAna, true, {}},
        {"party request", [] { return buildPartyRequest(0x0304); }, "C1 05 40 03 04", true, {}},
        {"party answer", [] { return buildPartyAnswer(1, 0x0304); }, "C1 06 41 01 03 04", true, {}},
        {"party list", [] { return buildPartyListRequest(); }, "C1 03 42", false, {}},
        {"party kick", [] { return buildPartyKick(2); }, "C1 04 43 02", false, {}},
        {"guild join request", [] { return buildGuildJoinRequest(0x0506); }, "C1 05 50 05 06", false, {}},
        {"guild join answer", [] { return buildGuildJoinAnswer(1, 0x0506); },
         "C1 06 51 01 05 06", false, {}},
        {"guild list", [] { return buildGuildListRequest(); }, "C1 03 52", false, {}},
        {"guild member remove", [] { return buildGuildMemberRemove("Ana", "1234567"); },
         "C1 17 53 " + kAna + " 31 32 33 34 35 36 37 00 00 00", false, {{13, 10}}},
        {"guild master answer", [] { return buildGuildMasterAnswer(1); }, "C1 04 54 01", false, {}},
        {"guild create", [] { return buildGuildCreate("Lobos", allCells(1)); },
         "C1 2C 55 00 4C 6F 62 6F 73 00 00 00" + repeat(" 11", 32), false, {}},
        {"guild war answer", [] { return buildGuildWarAnswer(0); }, "C1 04 61 00", false, {}},
        {"guild info", [] { return buildGuildInfoRequest(0x01020304); },
         "C1 08 66 00 04 03 02 01", false, {}},
        {"ping answer", [] { return buildPingAnswer(); }, "C1 03 71", false, {}},
        {"vault money", [] { return buildVaultMoney(1, 250); }, "C1 08 81 01 FA 00 00 00", false, {}},
        {"chaos close", [] { return buildChaosClose(); }, "C1 03 82", false, {}},
        {"vault lock", [] { return buildVaultLock(1, 1234, "segredo"); },
         "C1 10 83 01 D2 04 73 65 67 72 65 64 6F 00 00 00", true, {{4, 12}}},
        {"chaos mix", [] { return buildChaosMix(1); }, "C1 04 86 01", true, {}},
        {"trainer mix", [] { return buildTrainerMix(2); }, "C1 04 86 02", false, {}},
        {"chaos machine close", [] { return buildChaosMachineClose(); }, "C1 03 87", false, {}},
        {"abismo enter", [] { return buildAbismoEnter(3, 36); }, "C1 05 90 03 24", false, {}},
        {"event time", [] { return buildEventTimeRequest(2, 1); }, "C1 05 91 02 01", false, {}},
        {"event chip register", [] { return buildEventChipRegister(1, 17); }, "C1 05 95 01 11", false, {}},
        {"event chip close", [] { return buildEventChipClose(); }, "C1 03 97", false, {}},
        {"lucky number", [] { return buildLuckyNumberRequest(); }, "C1 04 98 01", false, {}},
        {"split transfer", [] { return buildSplitTransfer("7654321"); },
         "C1 0D 99 37 36 35 34 33 32 31 00 00 00", true, {{3, 10}}},
        {"cidadela enter", [] { return buildCidadelaEnter(2, 20); }, "C1 05 9A 02 14", false, {}},
        // Five characters: the five bytes, seven zeros and the separators.
        {"ticket code", [] { return buildTicketCode("ABCDE"); },
         "C1 12 9D 41 42 43 44 00 45 00 00 00 00 00 00 00 00 00", false, {{3, 15}}},
        {"quest list", [] { return buildQuestListRequest(); }, "C1 03 A0", true, {}},
        {"quest state", [] { return buildQuestStateSet(5, 1); }, "C1 05 A2 05 01", true, {}},
        {"pet command", [] { return buildPetCommand(0, 2, 0x0708); }, "C1 07 A7 00 02 07 08", false, {}},
        {"pet info", [] { return buildPetInfoRequest(1, 0, 8); }, "C1 06 A9 01 00 08", false, {}},
        {"duel request", [] { return buildDuelRequest(0x0102, "Ana"); },
         "C1 0F AA 01 02 " + kAna, true, {}},
        {"duel end", [] { return buildDuelEnd(); }, "C1 03 AB", true, {}},
        {"duel answer", [] { return buildDuelAnswer(1, 0x0102, "Ana"); },
         "C1 10 AC 01 01 02 " + kAna, true, {}},
        {"labirinto enter", [] { return buildLabirintoEnter(3, 20); }, "C1 06 AF 01 03 14", false, {}},
        {"labirinto position", [] { return buildLabirintoPosition(100, 200); },
         "C1 06 AF 02 64 C8", false, {}},
        {"ally teleport", [] { return buildAllyTeleport(0x0102, 10, 20); },
         "C1 07 B0 02 01 0A 14", true, {}},
        {"map-server login",
         [] { return buildMapServerLogin("conta", "Heroi", {1, 2, 3, 4}, 0x11223344, "12345", "SERIAL"); },
         "C1 45 B1 01 C5 52 FF D2 5C 91 A6 3D 91 A6 3D 91 48 65 72 6F 69" + z(7) +
             " 01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00 44 33 22 11 31 32 33 34 35"
             " 53 45 52 49 41 4C" + z(10),
         true, {{4, 12}, {28, 16}}},
        {"jewel mix", [] { return buildJewelMix(0, 1); }, "C1 06 BC 00 00 01", false, {}},
        {"jewel unmix", [] { return buildJewelUnmix(1, 2, 20); }, "C1 07 BC 01 01 02 14", false, {}},
        {"friend list", [] { return buildFriendListRequest(); }, "C1 03 C0", false, {}},
        {"friend add", [] { return buildFriendAdd("João"); }, "C1 0D C1 4A 6F E3 6F" + z(6), false, {}},
        {"friend answer", [] { return buildFriendAnswer(1, "Ana"); }, "C1 0E C2 01 " + kAna, false, {}},
        {"friend delete", [] { return buildFriendDelete("Ana"); }, "C1 0D C3 " + kAna, false, {}},
        {"letter send", [] { return buildLetterSend(7, "Ana", "Olá", 0x8F, 5, "a\nb"); },
         "C2 00 39 C5 07 00 00 00 " + kAna + " 4F 6C E1" + z(29) + " 8F 05 03 00 61 0A 62", true, {}},
        {"letter read", [] { return buildLetterRead(0x0102); }, "C1 06 C7 00 02 01", false, {}},
        {"letter delete", [] { return buildLetterDelete(3); }, "C1 06 C8 00 03 00", false, {}},
        {"room request", [] { return buildRoomRequest("Ana"); }, "C1 0D CA " + kAna, false, {}},
        {"room invite", [] { return buildRoomInvite("Ana", 0x0102, 0x0A0B0C0D); },
         "C1 14 CB " + kAna + " 00 02 01 0D 0C 0B 0A", false, {{16, 4}}},
        {"tile report", [] { return buildTileReport(120, 45); }, "C1 05 D0 78 2D", false, {}},
        {"walk, facing only", [] { return buildWalk(120, 45, {}, 3); }, "C1 06 D7 78 2D 30", false, {}},
        {"walk, three steps", [] { return buildWalk(120, 45, {1, 2, 3}, 3); },
         "C1 08 D7 78 2D 33 12 30", false, {}},
        {"attack", [] { return buildAttack(0x0102, 5); }, "C1 07 D9 01 02 78 05", false, {}},
        {"guild status assign", [] { return buildGuildStatusAssign(1, 0x20, "Ana"); },
         "C1 0F E1 01 20 " + kAna, false, {}},
        {"guild relation request", [] { return buildGuildRelationRequest(1, 2, 0x0304); },
         "C1 07 E5 01 02 03 04", false, {}},
        {"guild relation answer", [] { return buildGuildRelationAnswer(1, 2, 1, 0x0304); },
         "C1 08 E6 01 02 01 03 04", false, {}},
        {"union list", [] { return buildUnionListRequest(); }, "C1 03 E9", false, {}},
        {"union remove", [] { return buildUnionRemove("Lobos"); },
         "C1 0C EB 01 4C 6F 62 6F 73 00 00 00", false, {}},
        {"login", [] { return buildLogin("conta", "senha", 0x11223344, "12345", "SERIAL"); },
         "C1 31 F1 01 C5 52 FF D2 5C 91 A6 3D 91 A6 D5 58 FF CE 5C 91 A6 3D 91 A6"
         " 44 33 22 11 31 32 33 34 35 53 45 52 49 41 4C" + z(10),
         true, {{4, 20}}},
        {"logout", [] { return buildLogout(1); }, "C1 05 F1 02 01", true, {}},
        {"plain reject", [] { return buildPlainReject(0x55); }, "C1 06 F1 03 00 55", true, {}},
        {"character list", [] { return buildCharacterListRequest(); }, "C1 04 F3 00", false, {}},
        {"character create", [] { return buildCharacterCreate("Heroi", 0x20); },
         "C1 0F F3 01 " + kHeroNameField + " 20", false, {}},
        {"character delete", [] { return buildCharacterDelete("Heroi", "1234567"); },
         "C1 18 F3 02 " + kHeroNameField + " 31 32 33 34 35 36 37 00 00 00", false, {{14, 10}}},
        {"character select", [] { return buildCharacterSelect("Heroi"); }, "C1 0E F3 03 " + kHeroNameField, false, {}},
        {"stat point", [] { return buildStatPointAdd(2); }, "C1 05 F3 06 02", false, {}},
        {"inventory request", [] { return buildInventoryRequest(); }, "C1 04 F3 10", true, {}},
        {"map ready", [] { return buildMapReady(); }, "C1 04 F3 12", false, {}},
        // All options clear, quick slots 448/452/456, no mode, level 0.5.
        {"key settings", [] { return buildKeyConfigSave(sampleKeys()); },
         "C1 1C F3 30 01 02 03 04 05 06 07 08 09 0A 1A 00 04 08 05" + z(9), false, {}},
        {"server select", [] { return buildServerSelect(0x0102); }, "C1 06 F4 03 02 01", false, {}},
        {"server list", [] { return buildServerListRequest(); }, "C1 04 F4 06", false, {}},
        {"server names", [] { return buildServerNamesRequest(); }, "C1 05 F4 20 01", false, {}},
        {"capabilities", [] { return buildCapabilities(0x00020001, 0x11, 1); },
         "C1 0D F8 00 01 00 02 00 11 00 00 00 01", false, {}},
        {"item move ext", [] { return buildItemMoveExt(600, 12); },
         "C2 00 0B F9 20 00 58 02 00 0C 00", false, {}},
        {"master point", [] { return buildMasterPoint(0x0102); }, "C2 00 09 F9 3A 02 01 00 00", false, {}},
        {"master reset", [] { return buildMasterReset(); }, "C2 00 05 F9 3C", false, {}},
        {"high-gate teleport", [] { return buildTeleportExt(300); },
         "C2 00 09 F9 80 2C 01 00 00", false, {}},
        {"siege state", [] { return buildSiegeStateRequest(); }, "C1 04 B2 00", false, {}},
        {"siege register", [] { return buildSiegeRegister(); }, "C1 04 B2 01", false, {}},
        {"siege give up", [] { return buildSiegeGiveUp(); }, "C1 04 B2 02", false, {}},
        {"siege registration", [] { return buildSiegeRegistrationRequest(); }, "C1 04 B2 03", false, {}},
        {"siege mark", [] { return buildSiegeMark(0x2A); }, "C1 05 B2 04 2A", false, {}},
        {"siege taxes", [] { return buildSiegeTaxesRequest(); }, "C1 04 B2 08", false, {}},
        {"hunt fee", [] { return buildSiegeHuntFee(0x01020304); }, "C1 09 B2 09 03 01 02 03 04", false, {}},
        {"gate lever", [] { return buildSiegeGateLever(true, 0x0506); }, "C1 07 B2 12 01 05 06", false, {}},
        {"squad order", [] { return buildSiegeSquadOrder(2, 0x40, 0x50, 3); }, "C1 08 B2 1D 02 40 50 03", false, {}},
        {"hunt zone", [] { return buildSiegeHuntZoneOpen(false); }, "C1 05 B2 1F 00", false, {}},
        {"lord list", [] { return buildSiegeLordList(2); }, "C1 04 B3 02", false, {}},
        {"registered guilds", [] { return buildSiegeRegisteredGuilds(); }, "C1 03 B4", false, {}},
        {"final guilds", [] { return buildSiegeFinalGuilds(); }, "C1 03 B5", false, {}},
        {"weapon fire", [] { return buildSiegeWeaponFire(0x0708, 2); }, "C1 07 B7 01 07 08 02", false, {}},
        {"hunt entry", [] { return buildSiegeHuntEntry(0x01020304); }, "C1 08 B9 05 04 03 02 01", false, {}},
    };
    for (const BuilderRow& r : rows) {
        // Adds the row's name to any failure below; without it a mismatch would show only bytes,
        // not which request they belong to.
        SCOPED_TRACE(r.name);
        const TxPacket p = r.build();
        // Both sides pass through toHex, so the spacing used in the table does not matter and a
        // mismatch prints as readable hex.
        EXPECT_EQ(toHex(p.bytes), toHex(fromHex(r.hex)));
        EXPECT_EQ(p.encrypt, r.encrypt);
        // Vectors compare in order, so a builder with two hidden fields must list them as the row
        // does; map-server login gives the account first, then the codes.
        EXPECT_EQ(p.secrets, r.secrets);
        // The length field always counts the whole frame.
        ASSERT_GE(p.bytes.size(), 3u);
        // A C2 frame has a two-byte length, high byte first; the others here have one byte. For
        // the letter row, 00 39 gives 57. The widening to size_t comes before the shift, and the
        // size check above guarantees that bytes 1 and 2 exist. That check is an ASSERT, so a
        // shorter frame ends the whole test and the later rows do not run.
        const size_t declared =
            p.bytes[0] == 0xC2 ? (size_t{p.bytes[1]} << 8 | p.bytes[2]) : p.bytes[1];
        EXPECT_EQ(declared, p.bytes.size());
    }
}

TEST(RequestBuilders, SecretFieldsNeverReachTheMaskedForm) {
    // The two hidden fields lie side by side: account at 4 to 13, password at 14 to 23. One range
    // {4, 20} covers both.
    const TxPacket login = buildLogin("conta", "senha", 1, "12345", "SERIAL");
    const auto masked = login.maskedBytes();
    // The account and the password are hidden; the rest goes to the trace.
    EXPECT_EQ(toHex(std::vector<uint8_t>(masked.begin() + 4, masked.begin() + 24)), toHex(fromHex(z(20))));
    // The bytes before and after the range are compared as well, so a range that is too wide fails
    // just as one that is too narrow does.
    EXPECT_EQ(std::vector<uint8_t>(masked.begin(), masked.begin() + 4),
              std::vector<uint8_t>(login.bytes.begin(), login.bytes.begin() + 4));
    EXPECT_EQ(std::vector<uint8_t>(masked.begin() + 24, masked.end()),
              std::vector<uint8_t>(login.bytes.begin() + 24, login.bytes.end()));
    // The mask changes only the recorded form, never what is sent.
    EXPECT_EQ(login.bytes, buildLogin("conta", "senha", 1, "12345", "SERIAL").bytes);
}

TEST(RequestBuilders, MapServerLoginKeepsTheAccountOutOfTheTrace) {
    // The codes 1 to 4 are non-zero on purpose: each is sent as four bytes, so byte 28 would read
    // 01 and byte 32 would read 02 if the range did not hide them.
    const TxPacket login = buildMapServerLogin("conta", "Heroi", {1, 2, 3, 4}, 7, "12345", "SERIAL");
    const auto masked = login.maskedBytes();
    // Header, then the 12-byte account hidden and the character name kept;
    // the four move codes are hidden too.
    EXPECT_EQ(toHex(std::vector<uint8_t>(masked.begin(), masked.begin() + 33)),
              toHex(fromHex("C1 45 B1 01" + z(12) + " 48 65 72 6F 69" + z(7) + z(5))));
    // 28 is the 4-byte header, the 12-byte account and the 12-byte name; the four codes of 4 bytes
    // each then end at 44.
    EXPECT_EQ(toHex(std::vector<uint8_t>(masked.begin() + 28, masked.begin() + 44)), toHex(fromHex(z(16))));
    EXPECT_EQ(std::vector<uint8_t>(masked.begin() + 44, masked.end()),
              std::vector<uint8_t>(login.bytes.begin() + 44, login.bytes.end()));
    // What is sent still carries the masked account.
    EXPECT_EQ(login.bytes[4], 'c' ^ 0xA6);
}

// The fields are filled with zeros to their full width before the mask is applied. This is why an
// empty password still puts ten non-zero bytes in the frame, and why the frame keeps its size
// whatever the text length.
TEST(RequestBuilders, LoginMasksWholeFields) {
    // A 12-byte account: its first 10 bytes, masked; an empty password: the
    // mask alone.
    const TxPacket p = buildLogin("abcdefghijkl", "", 0, "", "");
    const auto mask = defaultAccountMask();
    const std::string account = "abcdefghij";
    for (size_t i = 0; i < 10; ++i) {
        // The three-byte mask repeats along the field, so i = 9 uses mask[0] again.
        EXPECT_EQ(p.bytes[4 + i], static_cast<uint8_t>(account[i] ^ mask[i % 3])) << i;
        // The mask starts over at the password instead of running on from the account: byte 14
        // uses mask[0], although the account ended on mask[0] too.
        EXPECT_EQ(p.bytes[14 + i], mask[i % 3]) << i;
    }
    // 4 header bytes, 10 account, 10 password, 4 for the number, 5 for the version text and 16 for
    // the serial make 49, with the empty texts still taking their full width.
    EXPECT_EQ(p.bytes.size(), 49u);
    // Another server's mask is taken when given.
    const TxPacket other = buildLogin("a", "", 0, "", "", {0, 0, 0});
    EXPECT_EQ(other.bytes[4], 'a');
    EXPECT_EQ(other.bytes[5], 0);
}

TEST(RequestBuilders, ChatTooLongForAFrameIsCutNotWrapped) {
    // The longest text that fits: 3 header bytes and the 10-byte name leave 255 - 13 = 242 for it,
    // as the length has only one byte.
    const std::string fits(kMaxChatText, 'x');
    const TxPacket full = buildChat("Heroi", fits);
    ASSERT_EQ(full.bytes.size(), 255u);
    EXPECT_EQ(full.bytes[1], 0xFF);

    // The two letters tell which end was dropped: only the 'z' tail may go, and the 'y' part must
    // arrive whole.
    const std::string longer = std::string(kMaxChatText, 'y') + std::string(58, 'z');
    const TxPacket cut = buildChat("Heroi", longer);
    ASSERT_EQ(cut.bytes.size(), 255u);
    EXPECT_EQ(cut.bytes[1], 0xFF);
    // The text starts at 13, right behind the header and the name, and runs to the end of the
    // frame without a closing zero.
    EXPECT_EQ(std::string(cut.bytes.begin() + 13, cut.bytes.end()), longer.substr(0, kMaxChatText));
    // 13 + 300 would have been 313, written as 0x39 in one byte.
    const TxPacket huge = buildChat("Heroi", std::string(300, 'w'));
    EXPECT_EQ(huge.bytes.size(), 255u);
    EXPECT_EQ(huge.bytes[1], 0xFF);
}

TEST(RequestBuilders, FixedTextFieldsAreCutToTheirWidth) {
    // Both texts exceed their fields. The frame stays at 3 + 10 + 60 = 73 bytes, and a full field
    // has no room left for a terminating zero, so a reader must go by the width.
    const TxPacket whisper = buildWhisper("NomeMuitoComprido", std::string(80, 'a'));
    ASSERT_EQ(whisper.bytes.size(), 73u);
    EXPECT_EQ(std::string(whisper.bytes.begin() + 3, whisper.bytes.begin() + 13), "NomeMuitoC");
    EXPECT_EQ(std::string(whisper.bytes.begin() + 13, whisper.bytes.end()), std::string(60, 'a'));
    EXPECT_EQ(buildShopOpen(std::string(50, 't')).bytes.size(), 40u);
    // A code longer than twelve characters sends the first twelve.
    EXPECT_EQ(toHex(buildTicketCode("ABCDEFGHIJKLMN").bytes),
              toHex(fromHex("C1 12 9D 41 42 43 44 00 45 46 47 48 00 49 4A 4B 4C 00")));
}

TEST(RequestBuilders, WalkAndAreaHitDropWhatDoesNotFit) {
    // Twenty steps are more than the four-bit step count can hold; 15 is the most, and the other
    // five are dropped.
    std::vector<uint8_t> twenty(20, 7);
    const TxPacket walk = buildWalk(1, 2, twenty, 3);
    // Six bytes up to and including the facing and count, then two steps to a byte: 15 steps need
    // 8 bytes, which makes 14.
    EXPECT_EQ(walk.bytes.size(), 14u);
    EXPECT_EQ(walk.bytes[5], 0x3F);  // facing 3, 15 steps
    EXPECT_EQ(walk.bytes[13], 0x70);  // the fifteenth step alone in the last byte
    // Only the facing's low four bits survive.
    EXPECT_EQ(buildWalk(0, 0, {}, 0x1B).bytes[5], 0xB0);

    // Seven targets are cut to five. Each takes three bytes, the id with its high byte first and
    // then the last argument, so the frame is 8 + 5 * 3 = 23 bytes long.
    const TxPacket hit = buildAreaHit(1, 2, 3, 4, {1, 2, 3, 4, 5, 6, 7}, 9);
    EXPECT_EQ(hit.bytes.size(), 23u);
    // The count must be the number of targets actually sent, not the seven passed in; otherwise a
    // reader would run past the end of the frame.
    EXPECT_EQ(hit.bytes[7], 5);
    // The last entry is the fifth target, id 5, followed by the argument 9. This shows that the
    // surplus is taken from the end of the list.
    EXPECT_EQ(toHex(std::vector<uint8_t>(hit.bytes.end() - 3, hit.bytes.end())), "00 05 09");
}

TEST(LetterBody, LineBreaksBlanksAndLength) {
    struct Case {
        const char* name;
        std::string text;
        std::string hex;
    };
    // The different break styles all end as a single LF. The zero-byte case gives its length of 5
    // explicitly, because a string made from the bare literal would already stop at the zero and
    // the encoder would not be tested.
    const Case cases[] = {
        {"one break", "a\nb", "61 0A 62"},
        {"empty line keeps a blank", "a\n\nb", "61 0A 20 0A 62"},
        {"CR LF", "a\r\nb", "61 0A 62"},
        {"lone CR is a break", "a\rb", "61 0A 62"},
        {"CP1252", "é", "E9"},
        {"ends at a zero byte", std::string("ab\0cd", 5), "61 62"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(toHex(encodeLetterBody(c.text)), toHex(fromHex(c.hex)));
    }
    // Plain characters map one to one, so the limit of 1000 bytes shows directly.
    EXPECT_EQ(encodeLetterBody(std::string(1500, 'x')).size(), 1000u);
    // Breaks count before they shrink: 600 LFs become 1200 CR LF bytes, of
    // which the first 1000 are taken.
    const auto breaks = encodeLetterBody(std::string(600, '\n'));
    // The cut leaves 500 CR LF pairs. Each shrinks to one LF with at most one blank added, so the
    // result cannot grow past 1000 again.
    EXPECT_LE(breaks.size(), 1000u);
    EXPECT_EQ(breaks[0], '\n');
    EXPECT_EQ(breaks[1], ' ');

    const TxPacket letter = buildLetterSend(1, "Ana", "", 0, 0, std::string(1500, 'x'));
    // 54 is everything before the body: 4 header bytes, 4 for the number, 10 for the name, 32 for
    // the subject, one each for the photo and the next value, and 2 for the body length. The total
    // of 1054 does not fit in one byte, hence the C2 header.
    EXPECT_EQ(letter.bytes.size(), 54u + 1000u);
    EXPECT_EQ(letter.bytes[52], 0xE8);  // 1000, low byte first
    EXPECT_EQ(letter.bytes[53], 0x03);
}

// The top two bits hold the zoom in steps of 0.1 from 0.8, the low six the rotation in units of 6
// degrees. For 90 degrees at 1.0 that is 15 and 2, so 2 << 6 | 15 = 0x8F.
TEST(LetterPhoto, PacksRotationAndZoom) {
    EXPECT_EQ(letterPhotoByte(90.0f, 1.0f), 0x8F);
    EXPECT_EQ(letterPhotoByte(0.0f, 0.8f) >> 6, 0);
    // 0.9f lies slightly below 0.9 and 0.8f slightly above 0.8, so (0.9f - 0.8f) * 10 comes out
    // just under 1. Plain truncation would give step 0 here.
    EXPECT_EQ(letterPhotoByte(0.0f, 0.9f) >> 6, 1);
    EXPECT_EQ(letterPhotoByte(0.0f, 1.0f) >> 6, 2);
    EXPECT_EQ(letterPhotoByte(0.0f, 1.1f) >> 6, 3);
    // 390 / 6 = 65 needs seven bits. Only six are kept, leaving 1, so a large rotation cannot
    // spill into the zoom bits.
    EXPECT_EQ(letterPhotoByte(390.0f, 0.8f), 65 & 0x3F);
    // Nonsense from the window must not be undefined behaviour.
    (void)letterPhotoByte(std::numeric_limits<float>::quiet_NaN(), 1e30f);
    (void)letterPhotoByte(-1e30f, -1e30f);
}

// The even cell goes into the high half of the byte and the odd one after it into the low half, so
// 64 cells take 32 bytes.
TEST(GuildMark, PacksTwoCellsToAByte) {
    const auto ones = packGuildMark(allCells(1));
    for (uint8_t b : ones) EXPECT_EQ(b, 0x11);
    std::array<uint8_t, 64> cells{};
    // Two different values in one pair show the order of the halves: 2 then 3 must give 0x23, not
    // 0x32.
    cells[0] = 2;
    cells[1] = 3;
    cells[63] = 0xF;
    // Without the cut to four bits, the extra 0x10 of 0x1E would be lost in or mixed into the
    // packed byte; the pair with cell 63 must come out as 0xEF.
    cells[62] = 0x1E;  // only the low four bits are a colour
    const auto packed = packGuildMark(cells);
    EXPECT_EQ(packed[0], 0x23);
    EXPECT_EQ(packed[31], 0xEF);
    const auto payload = guildCreatePayload("NomeGrandeDemais", cells);
    // One leading byte, the 8-byte name and the 32-byte mark make 41; with the 3-byte header this
    // gives the 44 bytes (2C) of the guild create row.
    ASSERT_EQ(payload.size(), 41u);
    EXPECT_EQ(payload[0], 0);
    EXPECT_EQ(std::string(payload.begin() + 1, payload.begin() + 9), "NomeGran");
    // The mark follows straight after the name, at 1 + 8 = 9, even when the name fills its field.
    EXPECT_EQ(payload[9], 0x23);
}

TEST(KeySettings, OptionsChatLinesAndAlpha) {
    KeyConfig c = sampleKeys();
    c.autoAttack = c.whisperSound = c.helpBarShown = true;
    c.chatShown = true;
    c.chatLines = 10;  // 10 / 3 = 3
    c.chatAlpha = 0.25f;
    const TxPacket p = buildKeyConfigSave(c);
    ASSERT_EQ(p.bytes.size(), 28u);
    // The offsets count from the sub-code at byte 3: keys at 1 to 10, options at 11, quick slots
    // at 12 to 14, chat at 15. Clear options are not written as zero: the sample with all three
    // clear gives 0x1A, and with all three set the five low bits flip to 0x05.
    EXPECT_EQ(p.bytes[3 + 11], 0x05);
    // The high half is the chat lines divided by 3, the low half the alpha in tenths, rounded
    // down: 0.25 gives 2.
    EXPECT_EQ(p.bytes[3 + 15], 0x32);
    c.chatLines = -7;  // truncated towards zero: -2
    // -2 * 16 is -32, or 0xE0 as a byte; with the alpha's 2 it becomes 0xE2.
    EXPECT_EQ(buildKeyConfigSave(c).bytes[3 + 15], static_cast<uint8_t>((-2 * 16) | 2));
}

// The server sends back what the client saved, and both sides use one record.
TEST(KeySettings, ReaderGetsBackWhatTheBuilderSent) {
    // The saved form is coarser than the struct, so the values here are ones that survive it: line
    // counts that are multiples of 3, alpha in whole tenths and quick slots from 448 up. Ten chat
    // lines, for example, would be stored as 3, the same as nine.
    KeyConfig sent = sampleKeys();
    sent.autoAttack = true;
    // This option differs from the other two, so a reader that takes its bit from a neighbour's
    // place is caught.
    sent.whisperSound = false;
    sent.helpBarShown = true;
    sent.chatShown = true;
    sent.chatLines = 9;
    sent.chatAlpha = 0.7f;
    const TxPacket p = buildKeyConfigSave(sent);
    KeyConfig back;
    // The reader takes the whole frame, header included. If it refuses the frame, the test stops
    // here, as comparing the fields would then say nothing about the layout.
    ASSERT_TRUE(readKeyConfig(p.bytes, back));
    EXPECT_EQ(back.skillKeys, sent.skillKeys);
    EXPECT_TRUE(back.autoAttack);
    EXPECT_FALSE(back.whisperSound);
    EXPECT_TRUE(back.helpBarShown);
    EXPECT_EQ(back.quickItems, (std::array<int32_t, 3>{448, 452, 456}));
    EXPECT_TRUE(back.chatShown);
    EXPECT_EQ(back.chatLines, 9);
    EXPECT_FLOAT_EQ(back.chatAlpha, 0.7f);
}

}  // namespace
}  // namespace ovira::proto
