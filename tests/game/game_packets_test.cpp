// Packet application: the head code found after a C1 or C2 header, extension
// frames gated by what the server granted, and the handlers of hits, kills,
// experience, levels, pk lines and state bits on a game with hand-placed
// actors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "game/game.h"
#include "support/game_rig.h"
#include "support/server_frames.h"

namespace ovira {
namespace {

using client::Actor;
using ovira::ConnState;
using client::DamageNumber;
using client::Game;
using test::Bytes;
using test::GameRig;

// Each id repeats one byte, so it reads the same in either byte order: 03 03 in a frame is the
// other player. The high byte stays below 0x80, which leaves the top bit free for the flag that
// some frames put on an id, as in 82 02 for the monster.
constexpr uint32_t kHeroId = 0x0101;
constexpr uint32_t kMonsterId = 0x0202;
constexpr uint32_t kPlayerId = 0x0303;

// Takes the type from the first byte and gives an empty vector type 0, so the empty frame among
// the ignored ones can be built without reading past its end.
RxPacket rx(const std::vector<uint8_t>& bytes) {
    RxPacket p;
    p.type = bytes.empty() ? 0 : bytes[0];
    p.bytes = bytes;
    return p;
}

// A game with the hero, a monster and another player in view.
struct Arena {
    // The rig must stay declared before g: members are initialised in that order and g binds to
    // the game inside it. Pass an Arena by reference, since a copied g would still name the first
    // rig's game.
    GameRig rig;
    Game& g = rig.game;

    // Puts the three actors in a row along x, on tiles (10, 10), (11, 10) and (12, 10). The kill
    // tests depend on this: the monster stands one tile towards -x from the player, and its own
    // tile has a known index in the attribute grid.
    Arena() {
        rig.session.world.heroId = kHeroId;
        Actor hero = test::actorOnTile(kHeroId, client::kActorPlayer, 10, 10);
        hero.isHero = true;
        hero.name = "Heroina";
        g.actors[kHeroId] = hero;
        Actor monster = test::actorOnTile(kMonsterId, client::kActorMonster, 11, 10);
        // The index has to match the key of the g.monsters entry set below; that is where the name
        // in the kill log and the life behind the monster's bar come from.
        monster.monsterIndex = 7;
        g.actors[kMonsterId] = monster;
        Actor player = test::actorOnTile(kPlayerId, client::kActorPlayer, 12, 10);
        player.name = "Outro";
        g.actors[kPlayerId] = player;
        g.monsters[7] = {"Lesma Rubra", 3, 0};
        g.setCharacterName("Heroina");
        // No line is long enough to be split in the system log.
        g.textWidth = [](const std::string&) { return 0.0f; };
    }
    // What the frames started, read from the game's own lists.
    std::vector<int32_t> effects() const { return test::liveEffectTypes(g); }
    std::vector<gfx::effects::Joint> joints() const { return test::liveJoints(g); }
    // The actors a hit made flinch.
    int hitReactions() const {
        // Counts actors that are in the hit state now, not hits: two blows on one actor still give
        // 1.
        int n = 0;
        for (const auto& [id, actor] : g.actors) n += actor.state == client::kStateHit ? 1 : 0;
        return n;
    }
    // Hands the frame straight to the game and returns when it is done, so checks can follow at
    // once. The session's world state takes no part here, and a test that needs something from it
    // fills it in by hand.
    void apply(const std::vector<uint8_t>& bytes) { g.applyPacket(rx(bytes)); }
    // at() throws for an id not in view, so a wrong id fails the test; operator[] would quietly
    // add an empty actor and change what is being measured.
    Actor& actor(uint32_t id) { return g.actors.at(id); }
    // The lines of the system log, oldest first.
    std::vector<std::pair<std::string, int>> chat() const {
        // Text and kind are kept together so one comparison can check both; most callers look at
        // the text alone.
        std::vector<std::pair<std::string, int>> lines;
        for (const client::ChatEntry& e : g.systemLog.entries) lines.push_back({e.text, e.kind});
        return lines;
    }
    std::vector<DamageNumber> numbers() const {
        // The damage numbers sit in a fixed pool whose slots stay in place when dead, so the live
        // ones are copied out in slot order. On a fresh arena that is the order in which a hit
        // made them, which the tests of echoes rely on.
        std::vector<DamageNumber> alive;
        for (const DamageNumber& d : g.loadedMap.damageNumbers)
            if (d.alive) alive.push_back(d);
        return alive;
    }
};

// The same body as a C1 and as a C2 frame.
std::vector<uint8_t> asC1(const std::string& hex) { return test::c1Frame(Bytes().hex(hex)); }
// The C2 header has a two-byte length, so the body starts one byte later than under C1: head 29
// alone is C1 03 29 or C2 00 04 29. A handler that reads at fixed frame positions therefore sees
// different fields in the two forms.
std::vector<uint8_t> asC2(const std::string& hex) { return test::c2Frame(Bytes().hex(hex)); }

// Applies one body in both forms to two separate games and compares what came of it, so the
// expected values need not be written down here.
TEST(PacketApplication, C1AndC2FormsGiveTheSameEffect) {
    // Damage on the monster, and a state bit switched on for the player.
    for (const std::string body : {"D9 02 02 00 0A 01", "07 01 10 00 00 00 03 03"}) {
        // New arenas for each body keep the damage of the first from showing up in the comparison
        // of the second.
        Arena c1, c2;
        c1.apply(asC1(body));
        c2.apply(asC2(body));
        // The monster is the target of the first body and the player of the second. Comparing both
        // actors also shows a form that reads the id from the wrong place.
        for (uint32_t id : {kMonsterId, kPlayerId}) {
            EXPECT_EQ(c1.actor(id).lifeFraction, c2.actor(id).lifeFraction) << body;
            EXPECT_EQ(c1.actor(id).flags, c2.actor(id).flags) << body;
        }
        EXPECT_EQ(c1.numbers().size(), c2.numbers().size()) << body;
        EXPECT_EQ(c1.effects(), c2.effects()) << body;
        // Two ignored frames would compare equal as well. This demands a visible result: a number
        // from the damage frame, or an effect from the state bit.
        EXPECT_TRUE(c1.numbers().size() + c1.effects().size() > 0) << body;
    }
}

// The party, trade, duel and war heads reach the game's own handlers, in
// both frame forms.
TEST(PacketApplication, PartyTradeAndDuelHeadsReachTheGame) {
    // The pairs are a body without its header and the single log line it must produce. 43 and AB
    // are complete with the head alone, while the others choose their line by the byte after it.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"43", "Você saiu do grupo"},
        {"37 02", "Você não pode trocar agora"},
        {"3D 00", "A troca foi cancelada"},
        {"60 04", "Você não pode declarar guerra agora"},
        {"AB", "O duelo foi cancelado"},
    };
    // Each frame gets its own arena, so a log of exactly one line proves that this frame wrote it
    // and wrote nothing else.
    for (const auto& [body, line] : cases) {
        for (bool c2 : {false, true}) {
            Arena a;
            a.apply(c2 ? asC2(body) : asC1(body));
            ASSERT_EQ(a.chat().size(), 1u) << body;
            EXPECT_EQ(a.chat()[0].first, line) << body;
        }
    }
    // The vault's PIN refusals and the personal shop's purchase answers are
    // the game's own too.
    for (const auto& [body, line] : std::vector<std::pair<std::string, std::string>>{
             {"83 0A", "Senha incorreta"}, {"83 0D", "Você digitou um número de ID incorreto"}}) {
        for (bool c2 : {false, true}) {
            Arena a;
            a.apply(c2 ? asC2(body) : asC1(body));
            // ASSERT stops the test before the queue is indexed; with EXPECT an empty queue would
            // be read at [0]. The price is that the remaining cases do not run after a failure.
            ASSERT_EQ(a.g.worldLife.popupQueue.size(), 1u) << body;
            EXPECT_EQ(a.g.worldLife.popupQueue[0].lines, std::vector<std::string>{line}) << body;
        }
    }
    {
        // Sent as C1 only, because the shop's reader uses fixed frame positions and the shifted C2
        // body gives another refusal line.
        Arena a;
        a.apply(asC1("3F 06 07"));
        ASSERT_EQ(a.chat().size(), 1u);
        EXPECT_EQ(a.chat()[0].first, "Você não tem Zen suficiente");
    }
    Arena a;
    // The invitation carries only the id 03 03. The name in the box comes from the actor with that
    // id, so the player has to be in view.
    a.apply(asC1("40 03 03"));
    ASSERT_EQ(a.g.worldLife.popupQueue.size(), 1u);
    EXPECT_EQ(a.g.worldLife.popupQueue[0].lines[0], "Outro");  // the inviter in view
}

// What a frame can change in the game: for frames that must change nothing,
// and for handlers that must change something.
std::string observable(Arena& a) {
    // Writes the state into one string, so a test needs a single comparison before and after a
    // frame. Separators keep neighbours apart: 1,23 and 12,3 stay different. A new handler whose
    // result is not among these fields needs its field added here, or its row in the handler table
    // fails and an unwanted change by an ignored frame goes unseen.
    std::ostringstream s;
    for (const auto& [id, actor] : a.g.actors) {
        s << id << ":" << actor.flags << "," << actor.lifeFraction << "," << actor.dead << "," << actor.stateBits
          << "," << actor.facing << "," << actor.action << "," << actor.attackCode << "," << actor.attackStep << ","
          << actor.tileX << "," << actor.tileY << "," << actor.marker << "," << actor.guildRank << ","
          << actor.castMark << "," << actor.hitTileX << "," << actor.targetId << ";";
    }
    // packetsApplied is left out on purpose: it rises for ignored frames too and would make every
    // comparison differ.
    const client::GameStatistics& st = a.g.statistics;
    s << st.kills << "," << st.deaths << "," << st.damageDealt << "," << st.experienceGained << "," << st.levelUps
      << "," << st.ungrantedExtFrames.size() << "," << st.worldEntries;
    // Lists go in by length only, so an entry replaced by another leaves the string as it was. The
    // text of a line or the type of an effect is checked by the helpers further down.
    s << "|" << a.numbers().size() << "," << a.g.eventLog.size() << "," << a.g.soundEvents.size() << ","
      << a.chat().size() << "," << a.effects().size() << "," << a.joints().size() << "," << a.g.itemUseLock;
    // The + binds tighter than <<, so the two ticker queues go in as one sum, and an entry in
    // either of them counts the same.
    s << "|" << a.g.worldLife.popupQueue.size() << "," << a.g.worldLife.guild.questions.size() << "," << a.g.worldLife.partyList.size()
      << "," << a.g.worldLife.shopTaxPercent << "," << a.g.worldLife.chaosTaxPercent << "," << a.g.worldLife.pickup.onGround << ","
      << a.g.windowSyncCount << "," << a.g.mapLife.jewelState << ","
      << a.g.worldLife.chaosProgramPending << "," << a.g.tickers.upper.queue.size() + a.g.tickers.lower.queue.size() << ","
      << a.g.mapBanner.map << "," << a.g.worldLife.invitation.kind << "," << a.g.worldLife.tradeMode.changedSlots.size() << ","
      << a.g.worldLife.heroEffectPending << "," << a.g.autoAttack << "," << a.g.loadedMap.mapGateFx.map << ","
      << a.g.messenger.friends.size();
    // Notices go in by their text, not by a count, so a changed line shows even when the number of
    // slots stays the same.
    for (const client::NoticeSlot& slot : a.g.worldLife.noticeBoard.slots) s << "," << slot.text;
    for (const client::PartyMember& m : a.g.worldLife.partyList.members) s << "," << m.lifeLevel;
    // The cast writes the state as a number, even where its type is one that streams print as a
    // character.
    for (const auto& f : a.g.messenger.friends) s << "," << int(f.state);
    s << "," << a.g.guildCounters.masterQuestions;
    return s.str();
}

// Feeds frames that must be refused into one game and expects the same picture before and after.
// Only the count of applied packets may move.
TEST(PacketApplication, ShortAndUnlistedFramesChangeNothingButTheCount) {
    // The length in each header matches the bytes given, so the refusal must come from the head
    // code, the sub code or the size of the body, not from a broken length. 26 FC and the short 2A
    // are near misses of answers that do release the item lock.
    const std::vector<std::vector<uint8_t>> frames = {
        test::fromHex("C1 02"),           test::fromHex("C2 00 03"),       // no head code
        test::fromHex("C1 03 F3"),        test::fromHex("C2 00 04 F3"),    // a head but no sub code
        test::fromHex("C1 03 F9"),        test::fromHex("C1 04 05 01"),    // below 07
        test::fromHex("C1 04 FA 01"),     test::fromHex("C1 04 FF 01"),    // above F9
        test::fromHex("C1 04 08 01"),     test::fromHex("C1 04 0C 01"),    test::fromHex("C1 04 0E 02"),
        test::fromHex("C1 04 15 02"),     test::fromHex("C1 04 47 10"),    test::fromHex("C1 04 26 FC"),
        test::fromHex("C1 05 2A 00 00"),  // item answer without byte 3
        test::fromHex("C1 07 D9 02 02 00 0A"),  // damage one byte short
        test::fromHex("C1 05 1B 00 02"),        // effect end one byte short
        test::fromHex("C1 09 07 01 10 00 00 00 03"),  // state bits one byte short
        test::fromHex("C1 05 48 03 03"),         // a level-up without its flag byte
        test::fromHex("C1 07 17 02 02 00 01"),   // kill one byte short
        test::fromHex("C1 0A 07 01 10 00 00 00 7F 7F"),  // state bits for nobody
        {},
    };
    Arena a;
    // With the lock at 0, a frame that wrongly released it would leave no trace. Any other value
    // does, and it has to be set before the first picture is taken.
    a.g.itemUseLock = 5;
    const std::string before = observable(a);
    // All frames run on the same arena, so a failure shows what changed but not which frame did
    // it; to find that one, apply them singly.
    for (const auto& f : frames) a.apply(f);
    EXPECT_EQ(observable(a), before);
    // Refused frames are counted as well, down to the empty one at the end of the list.
    EXPECT_EQ(a.g.statistics.packetsApplied, int64_t(frames.size()));
}

// What a handler shows: a line of the system log, a box of that kind (and
// first line), a sound, an effect.
bool said(Arena& a, const std::string& line) {
    // Looks through the whole log and ignores the kind, so the line may stand anywhere among
    // others. Tests that care about the order or the kind read chat() directly.
    for (const auto& [text, kind] : a.chat())
        if (text == line) return true;
    return false;
}
// An empty firstLine accepts a box of that kind with any content, even without lines. When a line
// is given, the check for an empty list comes before lines[0], so a box without lines simply does
// not match.
bool boxed(Arena& a, int32_t kind, const std::string& firstLine) {
    for (const client::PopupRequest& r : a.g.worldLife.popupQueue)
        if (r.kind == kind && (firstLine.empty() || (!r.lines.empty() && r.lines[0] == firstLine))) return true;
    return false;
}
// The path has to match in full, and it may be any event since the arena was made, not only the
// last.
bool sounded(Arena& a, const std::string& path) {
    for (const client::SoundEvent& e : a.g.soundEvents)
        if (e.path == path) return true;
    return false;
}
bool spawned(Arena& a, int32_t type) {
    const std::vector<int32_t> effects = a.effects();
    return std::find(effects.begin(), effects.end(), type) != effects.end();
}
// Joints store their target as a signed number, so the id is converted before comparing. Only live
// joints are counted, which keeps unused slots with a leftover target out of the result.
int jointsOf(Arena& a, uint32_t owner) {
    const auto owned = [owner](const gfx::effects::Joint& j) { return j.target == int32_t(owner); };
    const std::vector<gfx::effects::Joint> joints = a.joints();
    return static_cast<int>(std::count_if(joints.begin(), joints.end(), owned));
}
// One member of a party list (head 42): name, number and life, 24 bytes.
std::string partyMemberHex(const std::string& name, uint8_t number, uint8_t life) {
    // Builds the 24 bytes as 10 for the name, 1 for the number, 5 fixed, 1 for the life and 7
    // fixed. A shorter name is filled up with zeros and a longer one is cut at 10; changing any
    // part shifts the next member in the list.
    std::string hex;
    // Holds two hex digits, a space and the terminator, exactly what one byte needs.
    char cell[4];
    for (size_t i = 0; i < 10; ++i) {
        // Without the unsigned cast, a name byte above 7F could become negative where char is
        // signed, print as eight digits and be cut short by the small buffer.
        std::snprintf(cell, sizeof cell, "%02X ", i < name.size() ? static_cast<unsigned char>(name[i]) : 0);
        hex += cell;
    }
    std::snprintf(cell, sizeof cell, "%02X ", number);
    hex += cell;
    hex += "00 82 78 00 00 ";
    std::snprintf(cell, sizeof cell, "%02X ", life);
    hex += cell;
    return hex + "00 00 00 64 00 00 00 ";
}

// Every head the game handles reaches its handler, in both frame forms
// where its reader takes both: each row names the handler, gives a frame it
// acts on and checks what that handler alone does with it. (The castle
// map's state frames, 9B, the extension frames, F9, the guild and alliance
// lists, the letters' bodies and the chat rooms have tests of their own;
// the siege flag of B2 17 is the world state's.)
TEST(PacketApplication, EachHeadReachesItsHandler) {
    // The body has no header, since the loops add one. before may stay empty when a fresh arena is
    // enough, but ran is called for every row and must be set. A row that leaves out the last
    // field runs in both forms.
    struct Case {
        const char* handler;
        std::string body;
        std::function<void(Arena&)> before;
        std::function<bool(Arena&)> ran;
        bool bothForms = true;  // false: the handler's reader takes the C1 form only
    };
    // Shared by the rows that release the item lock. The lock has to be set first, because on a
    // fresh game it would already count as released and the second loop below would reject the
    // row.
    const auto locked = [](Arena& a) { a.g.itemUseLock = 5; };
    const auto unlocked = [](Arena& a) { return a.g.itemUseLock == 0; };
    // Reading a body, by two rows: 07 01 10 00 00 00 03 03 switches on (01) the mask 0x10, sent
    // low byte first, for id 03 03. In 44 01 17 the first byte after the head is one entry, and 17
    // holds member 1 in its high half and life 7 in its low half.
    const std::vector<Case> cases = {
        {"stateBitsPacket", "07 01 10 00 00 00 03 03", {},
         [](Arena& a) { return a.actor(kPlayerId).flags == 0x10; }},
        {"noticePacket", "0D 0A 01 00 00 00 00 00 00 00 64 41 76 69 73 6F",
         [](Arena& a) { a.rig.session.state = ConnState::InWorld; },
         [](Arena& a) { return a.g.tickers.upper.queue.size() + a.g.tickers.lower.queue.size() == 1; }, false},
        {"killNotice (16)", "16 02 02 00 07 00 09", {},
         [](Arena& a) {
             // The frame gives the id 02 02 and then the experience 00 07. The line and the
             // counter tell this handler from the plain kill of head 17, which marks the monster
             // dead but gives no experience.
             return a.g.statistics.experienceGained == 7 && a.actor(kMonsterId).dead &&
                    said(a, "Você recebeu 7 de Experiência");
         },
         false},
        {"killNotice (9C)", "9C 82 02 00 00 00 07 00 09 00 00", {},
         [](Arena& a) { return a.g.statistics.experienceGained == 7 && a.actor(kMonsterId).dead; }, false},
        {"killPacket", "17 02 02 00 01 01", {},
         [](Arena& a) { return a.actor(kMonsterId).dead && a.g.statistics.experienceGained == 0; }, false},
        {"actionPacket", "18 03 03 03 01", {},
         [](Arena& a) { return a.actor(kPlayerId).facing == 90.0f && a.actor(kPlayerId).action == 1; }, false},
        {"skillHitPacket", "19 03 01 01 02 02", {},
         [](Arena& a) { return a.actor(kHeroId).attackCode == 3 && sounded(a, "Sound/eThunder.wav"); }},
        {"multiHitPacket", "1A 01 01 05 00 00 00", {},
         [](Arena& a) { return a.actor(kHeroId).attackCode == 5 && sounded(a, "Sound/sMagic.wav"); }},
        {"stateEffectEndPacket", "1B 30 03 03", [](Arena& a) { a.actor(kPlayerId).flags |= 0x10; },
         [](Arena& a) { return a.actor(kPlayerId).flags == 0; }},
        {"warpPacket", "1C 0F 01 00 14 14 00", {},
         [](Arena& a) { return said(a, "Bem-vindo a Mapa 1") && spawned(a, 1567); }, false},
        {"areaSkillPacket", "1E 09 03 03 0C 0A 40", {},
         [](Arena& a) { return a.actor(kPlayerId).attackCode == 9 && a.actor(kPlayerId).hitTileX == 12; }},
        {"groundItemsPacket", "20 01 80 05 0B 0A 01 00 00 00 00", {},
         [](Arena& a) { return sounded(a, "Sound/pDropItem.wav"); }},
        {"groundItemsGonePacket", "21 01 00 05",
         [](Arena& a) {
             // The pickup names item 5, the same id as 00 05 in the frame, and starts on the
             // ground. That makes onGround turning false a sign that the removal was matched to
             // it.
             a.g.worldLife.pickup.item.id = 5;
             a.g.worldLife.pickup.onGround = true;
         },
         [](Arena& a) { return !a.g.worldLife.pickup.onGround; }},
        {"pickupAnswerPacket", "22 FE",
         [](Arena& a) {
             // Puts the pickup in the state of a request still waiting for its answer, so that the
             // frame has something to settle.
             a.g.worldLife.pickup.pending = a.g.worldLife.pickup.answerDue = true;
             a.g.worldLife.pickup.onGround = true;
         },
         [](Arena& a) { return said(a, "obtido(s) 0 Zen") && sounded(a, "Sound/pGetItem.wav"); }},
        {"item use answer (26)", "26 FD", locked, unlocked},
        {"item use answer (29)", "29", locked, unlocked},
        {"item use answer (2A)", "2A 00 00 01", locked, unlocked},
        {"itemRemovedPacket", "28 00 01", locked, unlocked},
        {"fruitResultPacket", "2C 40", {}, [](Arena& a) { return boxed(a, 138, "Não há pontos para adicionar"); }},
        {"npcWindowPacket", "30 00", {}, [](Arena& a) { return sounded(a, "Sound/iCreateWindow.wav"); }},
        {"mixAnswerPacket", "31 03", {},
         [](Arena& a) { return sounded(a, "Sound/eMix.wav") && sounded(a, "Sound/eBreak.wav"); }},
        {"tradePacket", "37 02", {}, [](Arena& a) { return said(a, "Você não pode trocar agora"); }},
        // The shop reads its result at fixed frame positions: in the C2 form
        // that is the sub code's byte again (6, another purchase refusal).
        {"shopPacket", "3F 06 07", {},
         [](Arena& a) {
             return said(a, "Você não tem Zen suficiente") ||
                    said(a, "Não foi possível adquirir. Tente novamente.");
         }},
        {"partyInvitationFrame", "40 03 03", {},
         [](Arena& a) { return boxed(a, 119, "Outro") && a.g.worldLife.popupQueue.back().value == int32_t(kPlayerId); }},
        {"partyPacket", "43", {}, [](Arena& a) { return said(a, "Você saiu do grupo"); }},
        {"tileAttributesPacket", "46 00 08 00 00", [](Arena& a) { a.g.mapNumber = 12; },
         [](Arena& a) { return a.g.loadedMap.mapGateFx.map == 12; }},
        {"guildPacket", "51 00 01", {},
         [](Arena& a) { return said(a, "O Mestre da Guilda recusou sua entrada na guilda."); }},
        {"pvpPacket", "60 04", {}, [](Arena& a) { return said(a, "Você não pode declarar guerra agora"); }},
        {"guildChallengeFrame", "61 00 00 00 00 00 00 00 00 00", {},
         [](Arena& a) { return boxed(a, 127, "") && a.g.worldLife.invitation.kind == 127; }},
        {"figureMarksPacket", "65 01 00 00 00 00 05 07 00 03 03 00 00 00", {},
         [](Arena& a) { return a.actor(kPlayerId).marker == 7 && a.actor(kPlayerId).guildRank == 5; }},
        {"vaultLockAnswer", "83 0A", {}, [](Arena& a) { return boxed(a, 138, "Senha incorreta"); }},
        {"chaosResultPacket", "86 00", {}, [](Arena& a) { return said(a, "A lavagem falhou"); }},
        {"eventPacket", "9D 00", {}, [](Arena& a) { return boxed(a, 138, ""); }},
        {"serverSplitPacket", "99 00", {},
         [](Arena& a) { return boxed(a, 143, "Você digitou um número de ID incorreto"); }},
        {"siegeAnswerPacket", "B2 1A 02 05", {}, [](Arena& a) { return a.g.worldLife.shopTaxPercent == 5; }},
        {"castMarkerPacket", "BA 03 03 28 07", {}, [](Arena& a) { return a.actor(kPlayerId).castMark == 7; }},
        // The answer to a combination the mixer sent (an answer to none shows
        // only its words).
        {"jewelPacket", "BC 00 00", [](Arena& a) { a.g.mapLife.jewelRequest.sent = true; },
         [](Arena& a) { return said(a, "Mix de joiasPara ") && a.g.mapLife.jewelState == 166; }},
        {"messengerPacket", "C1 01 43 69 64 00 00 00 00 00 00 00", {},
         [](Arena& a) { return a.g.messenger.friends.size() == 1; }, false},
        {"slidePacket", "D0 03 03 0C 0B", {},
         [](Arena& a) { return a.actor(kPlayerId).tileX == 12 && a.actor(kPlayerId).tileY == 11; }},
        {"damagePacket", "D9 02 02 00 0A 01", {}, [](Arena& a) { return a.actor(kMonsterId).lastDamage == 10; }},
        {"worldJoinedPacket", "F3 03 00", {}, [](Arena& a) { return a.g.statistics.worldEntries == 1; }},
        {"levelUpFx", "F3 05", {},
         [](Arena& a) { return sounded(a, "Sound/pLevelUp.wav") && jointsOf(a, kHeroId) > 0; }},
        {"pkLinePacket", "F3 08 03 03 05", {}, [](Arena& a) { return said(a, "Outro: Foragido 1Bandido"); }, false},
        {"guildPairPacket", "F3 23", {}, [](Arena& a) { return spawned(a, 1550); }},
        {"applyKeyConfig", "F3 30 00 00 00 00 00 00 00 00 00 00 01 00 00 00 24", {},
         [](Arena& a) { return a.g.autoAttack; }, false},
        {"eventPopup", "F3 40 02 00 00", {}, [](Arena& a) { return sounded(a, "Sound/eMedal.wav"); }},
        {"worldJoinedPacket (04)", "F3 04", {},
         [](Arena& a) { return a.g.statistics.worldEntries == 1 && !a.g.worldLife.heroEffectPending; }},
        {"levelUpPacket", "48 03 03 10", {},
         [](Arena& a) { return sounded(a, "Sound/pLevelUp.wav") && jointsOf(a, kPlayerId) > 0; }},
        // Trade: a request, the partner's item out and in, the end.
        {"tradePacket (36)", "36 4D 65 72 63 61 64 6F 72 00 00", {}, [](Arena& a) { return boxed(a, 120, ""); },
         false},
        {"tradePacket (38)", "38 00", {}, [](Arena& a) { return sounded(a, "Sound/pGetItem.wav"); }},
        {"tradePacket (39)", "39 00 01 00 FF 00 00", {}, [](Arena& a) { return sounded(a, "Sound/pGetItem.wav"); }},
        {"tradePacket (3D)", "3D 00", {}, [](Arena& a) { return said(a, "A troca foi cancelada"); }},
        // The party list of two, and a member's life.
        {"partyPacket (42)", "42 01 02 " + partyMemberHex("Heroina", 0, 80) + partyMemberHex("Outro", 1, 30), {},
         [](Arena& a) { return a.g.worldLife.partyList.count == 2 && a.g.worldLife.partyList.members[1].name == "Outro"; }},
        {"partyPacket (44)", "44 01 17", {},
         [](Arena& a) { return a.g.worldLife.partyList.members.size() >= 2 && a.g.worldLife.partyList.members[1].lifeLevel == 7; }},
        // Guild: an offer, a removed member, a name refused, an alliance
        // answer, a failed removal.
        {"guildPacket (50)", "50 03 03", {}, [](Arena& a) { return a.g.worldLife.guild.questions.size() == 1; }},
        {"guildPacket (53)", "53 05", {}, [](Arena& a) { return said(a, "O membro da guilda foi removido"); }},
        {"guildPacket (54)", "54", {}, [](Arena& a) { return a.g.guildCounters.masterQuestions == 1; }},
        {"guildPacket (56)", "56 02", {},
         [](Arena& a) { return said(a, "O nome da guilda deve ter pelo menos 4 caracteres"); }},
        {"guildPacket (E1)", "E1 02 09", {}, [](Arena& a) { return said(a, "Nomeação de guilda inválida"); }},
        {"guildPacket (E5)", "E5 01 01 03 03", {}, [](Arena& a) { return a.g.worldLife.guild.questions.size() == 1; }},
        {"guildPacket (E6)", "E6 01 01 01 00 00", {},
         [](Arena& a) { return said(a, "A aliança foi aceita com sucesso"); }},
        {"guildPacket (EB)", "EB 01 00", {}, [](Arena& a) { return said(a, "Falhou"); }},
        // War, soccer and duel.
        {"pvpPacket (62)", "62 4C 6F 62 6F 73 00 00 00 00 00", {},
         [](Arena& a) {
             // War notices go to the notice board and not to the system log, so said() cannot find
             // them. Any slot may hold the line, and only its beginning is compared.
             for (const client::NoticeSlot& slot : a.g.worldLife.noticeBoard.slots)
                 if (slot.text.starts_with("A guerra contra")) return true;
             return false;
         }},
        {"pvpPacket (63)", "63 01", {},
         [](Arena& a) {
             for (const client::NoticeSlot& slot : a.g.worldLife.noticeBoard.slots)
                 if (slot.text == "Você venceu a guerra de guildas!!!!") return true;
             return false;
         }},
        {"pvpPacket (AA)", "AA 00", {},
         [](Arena& a) { return !a.chat().empty() && a.chat()[0].first.ends_with("recusou o seu desafio"); }},
        {"pvpPacket (AB)", "AB", {}, [](Arena& a) { return said(a, "O duelo foi cancelado"); }},
        {"pvpPacket (AC)", "AC 00 00 00", {}, [](Arena& a) { return sounded(a, "Sound/iDuelWindow.wav"); }},
        // Events: an entry answer, an opening time, a ranking and a ticket
        // the world state has taken, the entry results of two events.
        {"eventPacket (90)", "90 02", {}, [](Arena& a) { return !a.g.worldLife.popupQueue.empty(); }},
        {"eventPacket (91)", "91 01 00", {},
         [](Arena& a) { return boxed(a, 138, "Você pode entrar no Vadar Uzarid"); }},
        {"eventPacket (93)", "93 00",
         [](Arena& a) {
             // The ranking is read from the session's world, which apply does not fill, so it is
             // placed there by hand. The kind 160 set here is the kind the box must then have.
             a.rig.session.world.rankingCount = 1;
             a.rig.session.world.rankingKind = 160;
         },
         [](Arena& a) { return boxed(a, 160, ""); }},
        {"eventPacket (94)", "94 00", [](Arena& a) { a.rig.session.world.codeEntrySerial = 1; },
         [](Arena& a) { return a.g.windowSyncCount == 1; }},
        {"eventPacket (9A)", "9A 00", {}, [](Arena& a) { return a.g.windowSyncCount == 1; }},
        {"eventPacket (AF)", "AF 01 00", {}, [](Arena& a) { return a.g.windowSyncCount == 1; }},
        // The messenger: the friend list, a friend's request, one removed,
        // one's state, a letter sent, a letter not deleted.
        {"messengerPacket (C0)", "C0 00 00 05 01 43 69 64 00 00 00 00 00 00 00 01", {},
         [](Arena& a) { return a.g.messenger.friends.size() == 1 && a.g.messenger.mailboxSize == 5; }, false},
        {"messengerPacket (C2)", "C2 43 69 64 00 00 00 00 00 00 00", {},
         [](Arena& a) { return !a.g.soundEvents.empty(); }, false},
        {"messengerPacket (C3)", "C3 01 43 69 64 00 00 00 00 00 00 00",
         [](Arena& a) { a.apply(asC1("C1 01 43 69 64 00 00 00 00 00 00 00")); },
         [](Arena& a) { return a.g.messenger.friends.empty(); }, false},
        {"messengerPacket (C4)", "C4 43 69 64 00 00 00 00 00 00 00 07",
         [](Arena& a) { a.apply(asC1("C1 01 43 69 64 00 00 00 00 00 00 00")); },
         [](Arena& a) { return a.g.messenger.friends.size() == 1 && a.g.messenger.friends[0].state == 7; }, false},
        {"messengerPacket (C5)", "C5 01 00 00 00 00", {}, [](Arena& a) { return a.chat().size() == 1; }, false},
    };
    // Runs every row in the forms its reader takes. Two checks are needed: the picture must
    // differ, and the row's own check must hold, so a frame that lands in a neighbouring handler
    // is noticed.
    for (const Case& c : cases) {
        for (bool c2 : {false, true}) {
            if (c2 && !c.bothForms) continue;
            Arena a;
            // Calling an empty std::function throws, hence the test before the call.
            if (c.before) c.before(a);
            // Taken after the preparation, so what before() did is not mistaken for the work of
            // the frame.
            const std::string before = observable(a);
            a.apply(c2 ? asC2(c.body) : asC1(c.body));
            EXPECT_NE(observable(a), before) << c.handler << (c2 ? " (C2)" : " (C1)") << ": " << c.body;
            EXPECT_TRUE(c.ran(a)) << c.handler << (c2 ? " (C2)" : " (C1)") << ": " << c.body;
        }
    }
    // Each row's check fails on a fresh game: it tells its handler ran.
    for (const Case& c : cases) {
        // Applies the preparation but no frame. A check that already held here would pass in the
        // loop above without its handler, so a new row must start from a state where its check is
        // false.
        Arena a;
        if (c.before) c.before(a);
        EXPECT_FALSE(c.ran(a)) << c.handler;
    }
}

// The other side of the refused frames above: with FD in place of FC, or with its byte 3 present,
// the answer does release the lock. 2A appears in both forms, since its last byte sits at another
// position under C2.
TEST(PacketApplication, ItemUseAnswersReleaseTheLock) {
    for (const std::string hex : {"C1 04 26 FD", "C1 03 29", "C1 06 2A 00 00 01", "C2 00 07 2A 00 00 01"}) {
        Arena a;
        a.g.itemUseLock = 5;
        a.apply(test::fromHex(hex));
        EXPECT_EQ(a.g.itemUseLock, 0) << hex;
    }
}

// Sends the same three kinds of extension frame before and after the server grants them. Refused
// ones must only be counted by code, and the same bytes must then take full effect.
TEST(PacketApplication, ExtensionFramesNeedTheirCapability) {
    // The word sets bits 0 and 32, so one frame shows both destinations: the whole value goes to
    // stateBits, while only its low half reaches the 32-bit flags.
    const auto stun = test::extFrame(0x41, Bytes().u32(kPlayerId).u64(0x100000001ull));
    // Holds the victim's id, 500 experience, damage 20 and a final byte 1.
    const auto experience = test::extFrame(0x53, Bytes().u32(kMonsterId).u64(500).u32(20).u8(1));
    // The monster uses a skill no script shows: it only attacks, and the
    // miss is counted.
    const auto monsterSkill =
        test::extFrame(0x52, Bytes().u32(kMonsterId).u32(7).u32(9).u32(0xFFFFFFFFu).zeros(8).u8(3).zeros(6));
    Arena a;
    // A reference, so both checks below read the counter's value at that moment.
    const int32_t& monsterSkills = a.g.unscriptedMonsterSkills;
    // The experience frame goes twice, so the map of refused codes must hold a count of 2 for 0x53
    // and cannot be a mere list of codes seen.
    for (const auto& f : {stun, experience, monsterSkill, experience}) a.apply(f);
    EXPECT_EQ(a.g.statistics.ungrantedExtFrames, (std::map<int, int64_t>{{0x41, 1}, {0x52, 1}, {0x53, 2}}));
    EXPECT_EQ(a.actor(kPlayerId).stateBits, 0u);
    EXPECT_EQ(a.g.statistics.experienceGained, 0u);
    EXPECT_TRUE(a.chat().empty());
    EXPECT_EQ(monsterSkills, 0);

    // Other tests use 0x200 alone for frame 0x41 and 0x4000 alone for 0x53, which leaves 0x2000
    // for the monster skill 0x52.
    a.rig.session.world.capabilityFlags = 0x200 | 0x2000 | 0x4000;
    for (const auto& f : {stun, monsterSkill, experience}) a.apply(f);
    EXPECT_EQ(a.actor(kPlayerId).stateBits, 0x100000001ull);
    EXPECT_EQ(a.actor(kPlayerId).flags, 0x1u);
    // Exactly 500: the two refused frames were dropped for good and not held back to run once the
    // capability came.
    EXPECT_EQ(a.g.statistics.experienceGained, 500u);
    EXPECT_TRUE(a.actor(kMonsterId).dead);
    EXPECT_EQ(monsterSkills, 1);
    EXPECT_EQ(a.g.statistics.ungrantedExtFrames.size(), 3u);
    // Four refused and three granted frames: the total counts both.
    EXPECT_EQ(a.g.statistics.packetsApplied, 7);
}

// Checks which floating numbers one damage frame creates, in pool order, with their colour, size
// and height, and whether the target flinches. A miss is shown as the value -1 and causes no
// flinch.
TEST(Damage, NumbersByKindAndFlag) {
    struct Expected {
        int32_t value;
        float r, g, b, size, height;
    };
    struct Case {
        std::string what;
        std::string body;
        std::vector<Expected> numbers;
        int hitReactions;
    };
    // A body is the id, the damage with its high byte first, and the kind. Kind 81 is bit 7 plus
    // row 1, whose colour is 0, 1, 1. Its echoes take 0.4, 0.2 and 0 off each channel, at sizes
    // 50, 55, 60 and heights 140, 150, 160; the number itself follows at 50 and 140. Kind 44 is
    // bit 6 plus row 4, with two echoes. Channels below zero are kept, not clamped.
    const std::vector<Case> cases = {
        {"a miss is grey", "D9 02 02 00 00 00", {{-1, 0.5f, 0.5f, 0.5f, 15, 140}}, 0},
        {"the hero's miss is white", "D9 01 01 00 00 00", {{-1, 1, 1, 1, 15, 140}}, 0},
        {"a plain hit is orange", "D9 02 02 00 0C 00", {{12, 1, 0.6f, 0, 15, 140}}, 1},
        {"on the hero red", "D9 01 01 00 0C 00", {{12, 1, 0, 0, 15, 140}}, 1},
        {"the flag shows red and ignores the kind", "D9 82 02 01 00 81", {{256, 1, 0, 0, 15, 140}}, 1},
        {"kind 0x81: three rising echoes and the number",
         "D9 02 02 00 21 81",
         {{33, -0.4f, 0.6f, 0.6f, 50, 140}, {33, -0.2f, 0.8f, 0.8f, 55, 150}, {33, 0, 1, 1, 60, 160},
          {33, 0, 1, 1, 50, 140}},
         1},
        {"bit 6: two echoes at the row's size", "D9 02 02 00 05 44",
         {{5, 0.6f, -0.4f, 0.6f, 15, 140}, {5, 0.8f, -0.2f, 0.8f, 20, 150}, {5, 1, 0, 1, 15, 140}}, 1},
        {"rows past five are white", "D9 02 02 00 05 3F", {{5, 1, 1, 1, 15, 140}}, 1},
    };
    for (const Case& c : cases) {
        Arena a;
        a.apply(asC1(c.body));
        const std::vector<DamageNumber> shown = a.numbers();
        // The sizes must agree before the loop indexes both lists by the same i.
        ASSERT_EQ(shown.size(), c.numbers.size()) << c.what;
        for (size_t i = 0; i < shown.size(); ++i) {
            const Expected& e = c.numbers[i];
            EXPECT_EQ(shown[i].value, e.value) << c.what << " #" << i;
            // Colours come from float subtraction, so they are compared with a tolerance; sizes
            // and heights are whole numbers and must match exactly.
            EXPECT_NEAR(shown[i].r, e.r, 1e-6) << c.what << " #" << i;
            EXPECT_NEAR(shown[i].g, e.g, 1e-6) << c.what << " #" << i;
            EXPECT_NEAR(shown[i].b, e.b, 1e-6) << c.what << " #" << i;
            EXPECT_EQ(shown[i].scale, e.size) << c.what << " #" << i;
            EXPECT_EQ(shown[i].z, e.height) << c.what << " #" << i;
            // A new number has not moved yet, so its previous height must equal its present one.
            EXPECT_EQ(shown[i].prevZ, e.height) << c.what << " #" << i;
        }
        EXPECT_EQ(a.hitReactions(), c.hitReactions) << c.what;
    }
}

// Follows a series of hits on one game: the monster's bar first, then the two damage counters, and
// last a pool with no free slot.
TEST(Damage, LifeBarsCountersAndAFullPool) {
    Arena a;
    a.apply(asC1("D9 02 02 00 05 00"));
    // With no life set yet for this monster, the total is an estimate that grows with the blow:
    // damage 5 is taken from 60 here, and damage 20 from 120 below.
    EXPECT_NEAR(a.actor(kMonsterId).lifeFraction, 1.0f - 5.0f / 60.0f, 1e-6);
    // Refills the bar so that the next expectation does not include the first hit.
    a.actor(kMonsterId).lifeFraction = 1.0f;
    a.apply(asC1("D9 02 02 00 14 00"));
    EXPECT_NEAR(a.actor(kMonsterId).lifeFraction, 1.0f - 20.0f / 120.0f, 1e-6);
    EXPECT_EQ(a.actor(kMonsterId).lastDamage, 20);
    a.g.monsters[7].life = 50;
    a.apply(asC1("D9 02 02 00 30 00"));
    // A hit of 48 against a life of 50 is more than the bar had left, yet the bar keeps 0.02. A
    // damage frame does not empty it; the value 0 comes with the kill.
    EXPECT_NEAR(a.actor(kMonsterId).lifeFraction, 0.02f, 1e-6);
    a.apply(asC1("D9 01 01 00 07 00"));
    EXPECT_EQ(a.actor(kHeroId).lifeFraction, 1.0f);  // the hero's bar is the statistics'
    EXPECT_EQ(a.g.statistics.damageDealt, 5 + 20 + 48);
    EXPECT_EQ(a.g.statistics.damageTaken, 7);

    a.apply(asC1("D9 7F 7F 00 07 00"));  // nobody
    // A hit on an id not in view adds to neither counter: 5 + 20 + 48 stays 73.
    EXPECT_EQ(a.g.statistics.damageDealt, 73);
    // No time passes between the frames, so no number fades out and the pool fills up. Further
    // hits must still be handled while the live count stays at the size of the pool.
    for (int i = 0; i < 200; ++i) a.apply(asC1("D9 02 02 00 01 00"));
    EXPECT_EQ(a.numbers().size(), client::kDamageNumbers);
}

// A kill frame holds the victim's id, one byte for the cause and the killer's id. Three kills on
// one game show who is credited: the counters follow the hero's part in each, so the order of the
// frames matters for the totals.
TEST(Kills, KillerVictimCountersAndTheAttackTarget) {
    Arena a;
    a.g.mapNumber = 0;
    // Set so that it can be seen to survive the player's death and to be cleared only when this
    // same monster dies.
    a.g.mapLife.lastAttackTarget.id = kMonsterId;
    // The monster kills the other player with a blow that throws the body
    // back (cause 40): the body turns to its killer, one tile towards -x.
    a.apply(asC1("17 03 03 28 02 02"));
    const Actor& player = a.actor(kPlayerId);
    EXPECT_TRUE(player.dead);
    EXPECT_EQ(player.dying.step, 1);
    EXPECT_EQ(player.dying.cause, 40);
    EXPECT_TRUE(player.dying.flying);
    EXPECT_EQ(player.facing, 270.0f);
    // A kill between others is neither a kill nor a death for the hero.
    EXPECT_EQ(a.g.statistics.kills, 0);
    EXPECT_EQ(a.g.mapLife.lastAttackTarget.id, kMonsterId);
    EXPECT_TRUE(a.g.soundEvents.empty());

    // Both ids carry the top bit, 82 02 and 81 01, and must still be read as the monster and the
    // hero.
    a.apply(asC1("17 82 02 05 81 01"));  // the hero kills the monster with skill 5
    const Actor& monster = a.actor(kMonsterId);
    EXPECT_TRUE(monster.dead);
    EXPECT_FALSE(monster.walking);
    EXPECT_EQ(monster.lifeFraction, 0.0f);
    EXPECT_EQ(monster.dying.cause, 5);
    EXPECT_EQ(a.g.statistics.kills, 1);
    EXPECT_EQ(a.g.mapLife.lastAttackTarget.id, 0u);
    // The log shows the id in decimal: 0x0202 is 514.
    EXPECT_EQ(a.rig.eventCount("abatido: Lesma Rubra (514)"), 1);

    a.apply(asC1("17 01 01 00 02 02"));
    EXPECT_EQ(a.g.statistics.deaths, 1);
    EXPECT_EQ(a.rig.eventCount("você morreu"), 1);
    EXPECT_EQ(a.g.statistics.kills, 1);
}

TEST(Kills, TheBodyReadsItsOwnTileAndTheTwoBesideIt) {
    // The monster dies on tile (11, 10), killed by nobody the game knows.
    // On the event maps its own tile throws or drops the body and the tile
    // on either side chooses where it flies.
    struct Case {
        const char* what;
        int32_t map;
        uint16_t own, left, right;
        // A thrown body may face anywhere in a narrow band, so a low and a high bound are given.
        // Rows with 0 and 0 demand that the facing is left alone.
        float facingLow, facingHigh;  // the body's facing after the kill
        bool screams;
    };
    // The body flies towards the side marked 0x08: a mark on the right gives about -90 degrees,
    // one on the left about 90. The map matters as much as the tile: 0x08 under the body drops it
    // on map 19 but does nothing on map 12, and the tiles of the first row do nothing on map 0.
    const Case cases[] = {
        {"thrown towards +x", 12, 0x20, 0, 0x08, -94, -85, false},
        {"thrown towards -x", 12, 0x20, 0x08, 0, 85, 94, false},
        {"falls off the edge", 19, 0x08, 0, 0, 0, 0, true},
        {"an ordinary tile", 12, 0x08, 0x08, 0x08, 0, 0, false},
        {"no event map", 0, 0x20, 0, 0x08, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Arena a;
        a.g.mapNumber = c.map;
        // Sizes the grid and clears it, so the three tiles below are the only ones with
        // attributes.
        a.g.attributes.assign(client::kGridCells, 0);
        // The row sits above the low eight bits: 10 x 256 + 11 = 2571, so the neighbours along x
        // are 2570 and 2572.
        const size_t tile = (10u << 8) | 11u;
        a.g.attributes[tile - 1] = c.left;
        a.g.attributes[tile] = c.own;
        a.g.attributes[tile + 1] = c.right;
        // With a killer nobody knows there is no one to turn to, so any change of facing comes
        // from the tiles.
        a.apply(asC1("17 02 02 00 7F 7F"));
        const Actor& body = a.actor(kMonsterId);
        EXPECT_GE(body.facing, c.facingLow);
        EXPECT_LE(body.facing, c.facingHigh);
        // Flying is expected wherever the facing band is not zero, and for the fall too, which
        // flies without turning.
        EXPECT_EQ(body.dying.flying, c.facingLow != 0 || c.screams);
        // The list is tested for being empty before back() is read, as an ordinary death may leave
        // no sound.
        EXPECT_EQ(!a.g.soundEvents.empty() && a.g.soundEvents.back().path == "Sound/pMaleScream.wav", c.screams);
    }
}

// Follows experience through both kill notices, 9C with a four-byte amount and 16 with a two-byte
// one. The log, the totals and the hero carry over from step to step, so later numbers include
// earlier ones.
TEST(Experience, LinesDeathsAndTheHerosTarget) {
    Arena a;
    // The monster's death effects start its dying state.
    const auto deathFx = [&a] { return a.actor(kMonsterId).state == client::kStateDying ? 1 : 0; };
    // 9C: experience 1 x 65536 + 2, the flag on the id, damage 300.
    a.apply(asC1("9C 82 02 00 01 00 02 00 01 2C"));
    ASSERT_EQ(a.chat().size(), 1u);
    EXPECT_EQ(a.chat()[0], (std::pair<std::string, int>{"Você recebeu 65538 de Experiência", 1}));
    EXPECT_EQ(a.g.statistics.experienceGained, 65538u);
    EXPECT_EQ(deathFx(), 1);
    EXPECT_TRUE(a.actor(kMonsterId).dead);
    EXPECT_EQ(a.actor(kMonsterId).dying.step, 1);
    ASSERT_EQ(a.numbers().size(), 1u);
    EXPECT_EQ(a.numbers()[0].value, 300);
    // The green of 0.6 belongs to the orange of a plain hit on someone other than the hero.
    EXPECT_EQ(a.numbers()[0].g, 0.6f);
    // With the flag on the id the hero does not turn to the victim; the notice without it below
    // sets the kind to 2 and the target.
    EXPECT_EQ(a.actor(kHeroId).hitFxKind, 0);

    // 16 without the flag: the hero turns to the victim; a text table entry
    // replaces the fallback.
    a.g.texts.resize(487);
    // The entry is a format whose %d takes the experience, so 7 becomes "+7 pontos". While the
    // table is empty, as in the step above, the built-in line is used.
    a.g.texts[486] = "+%d pontos";
    a.apply(asC1("16 03 03 00 07 00 09"));
    EXPECT_EQ(a.chat().back().first, "+7 pontos");
    EXPECT_EQ(a.actor(kHeroId).hitFxKind, 2);
    EXPECT_EQ(a.actor(kHeroId).targetId, int32_t(kPlayerId));
    // Still 1 because it reads the monster's state, which the player's death must not touch.
    EXPECT_EQ(deathFx(), 1);

    // An unknown victim still counts and tells; no experience, no line.
    a.apply(asC1("16 7F 7F 00 03 00 00"));
    a.apply(asC1("16 7F 7F 00 00 00 00"));
    // The victim's presence does not matter for the sum: 65538, 7 and 3 are added, and the notice
    // with 0 adds neither experience nor a line, which leaves three lines.
    EXPECT_EQ(a.g.statistics.experienceGained, 65538u + 7 + 3);
    EXPECT_EQ(a.chat().size(), 3u);
}

// The damage travels as an unsigned 32-bit number, and 0x80000000 is 2147483648, one more than a
// signed one can hold. It must stop at 2147483647; a plain conversion would turn it negative. With
// 0 experience no line is written.
TEST(Experience, ExtensionDamageAboveTheIntRangeShowsTheLargest) {
    Arena a;
    a.rig.session.world.capabilityFlags = 0x4000;
    a.apply(test::extFrame(0x53, Bytes().u32(kMonsterId).u64(0).u32(0x80000000u).u8(1)));
    ASSERT_EQ(a.numbers().size(), 1u);
    EXPECT_EQ(a.numbers()[0].value, 2147483647);
    EXPECT_TRUE(a.chat().empty());
}

// The byte after the id decides: 10 is a level-up and 11 is not. The two refused frames come
// first, so the zero below speaks for both of them.
TEST(Levels, LevelUpLooksOfPlayersAndTheHero) {
    Arena a;
    a.apply(asC1("48 02 02 10"));  // a monster never levels up
    a.apply(asC1("48 03 03 11"));
    EXPECT_EQ(a.g.statistics.levelUps, 0);
    // Gives the player a facing that the joints must take over as their angle.
    a.actor(kPlayerId).facing = 90.0f;
    a.apply(asC1("48 03 03 10"));
    ASSERT_EQ(a.joints().size(), 15u);
    EXPECT_EQ(a.joints()[0].kind, 1551);
    EXPECT_EQ(a.joints()[0].target, int32_t(kPlayerId));
    EXPECT_EQ(a.joints()[0].angle.z, 90.0f);
    EXPECT_EQ(a.effects(), std::vector<int32_t>{1566});
    EXPECT_EQ(a.g.soundEvents.back().path, "Sound/pLevelUp.wav");
    // The sound has no position, even though the level-up belongs to another player.
    EXPECT_FALSE(a.g.soundEvents.back().positional);
    a.apply(asC1("F3 05 00 00"));
    // The count takes in other players as well as the hero: one from head 48 and one from F3 05.
    EXPECT_EQ(a.g.statistics.levelUps, 2);
    EXPECT_EQ(a.joints().back().target, int32_t(kHeroId));
}

TEST(Levels, PkStatusLines) {
    struct Case {
        std::string body;
        std::string line;  // empty: none
    };
    // The last byte is the level. Level 6 gives the second outlaw line and 5 the first, 83 03 is
    // still the player, and levels 0 and 7 or an id not in view give no line at all.
    const std::vector<Case> cases = {
        {"F3 08 03 03 06", "Outro: Foragido 2Bandido"},
        {"F3 08 83 03 05", "Outro: Foragido 1Bandido"},
        {"F3 08 01 01 01", "Heroina: Herói"},
        {"F3 08 03 03 03", "Outro: Normal"},
        {"F3 08 03 03 04", "Outro: Deixe este pobre coitado em paz, assassino!"},
        {"F3 08 03 03 07", ""},
        {"F3 08 03 03 00", ""},
        {"F3 08 7F 7F 03", ""},
    };
    for (const Case& c : cases) {
        Arena a;
        a.apply(asC1(c.body));
        if (c.line.empty()) {
            EXPECT_TRUE(a.chat().empty()) << c.body;
        } else {
            ASSERT_EQ(a.chat().size(), 1u) << c.body;
            EXPECT_EQ(a.chat()[0], (std::pair<std::string, int>{c.line, 1})) << c.body;
        }
    }
}

// Walks one game through state bits going on and off, with effects and a joint placed by hand to
// see what gets removed. Flags build up over the steps, so each expected value includes what was
// set before.
TEST(Buffs, FramesRunTheRulesAndTheCommands) {
    Arena a;
    // Two equal effects with different owners: ending the aura on the player must take slot 3 and
    // leave slot 4.
    a.g.effectList.slots[3] = test::liveEffect(1452, 1, kPlayerId);
    a.g.effectList.slots[4] = test::liveEffect(1452, 1, kMonsterId);
    // An older joint on the player, which the barrier has to remove. In slot 9 it lies clear of
    // the five new joints, so its own live flag still tells what became of it.
    a.g.jointList.slots[9].live = true;
    a.g.jointList.slots[9].kind = 268;
    a.g.jointList.slots[9].target = kPlayerId;
    a.actor(kPlayerId).facing = 30.0f;
    // The barrier on a player body, then the aura 0x10 on the monster's id
    // with the flag bit kept: the id is not masked.
    a.apply(asC1("07 01 00 01 00 00 03 03"));
    EXPECT_EQ(a.actor(kPlayerId).flags, 0x100u);
    EXPECT_FALSE(a.g.jointList.slots[9].live);
    ASSERT_EQ(a.joints().size(), 5u);
    EXPECT_EQ(a.joints()[0].width, 50.0f);
    EXPECT_EQ(a.g.soundEvents.back().path, "Sound/eSoulBarrier.wav");
    a.apply(asC1("07 01 10 00 00 00 82 02"));
    // 82 02 names nobody here, unlike in the damage and kill frames where the top bit is stripped,
    // so the monster keeps its flags at 0.
    EXPECT_EQ(a.actor(kMonsterId).flags, 0u);

    // Effect 48 ended on the player: only its own aura goes.
    a.actor(kPlayerId).flags |= 0x10;
    // 30 is effect 48. It clears only 0x10, so 0x110 becomes 0x100 and the barrier's flag stays.
    a.apply(asC1("1B 30 03 03"));
    EXPECT_EQ(a.actor(kPlayerId).flags, 0x100u);
    EXPECT_FALSE(a.g.effectList.slots[3].live);
    EXPECT_TRUE(a.g.effectList.slots[4].live);

    // The blessing tells the hero, with the text table's fallback.
    a.apply(asC1("07 01 00 00 00 02 01 01"));
    ASSERT_EQ(a.chat().size(), 1u);
    EXPECT_EQ(a.chat()[0].first, "Defesa e ataque melhorados com a bênção");
    a.apply(asC1("07 01 00 00 00 02 03 03"));
    EXPECT_EQ(a.chat().size(), 1u);
    // The mask 00 00 00 02 is 0x2000000, low byte first, added to the barrier's 0x100. The other
    // player gets the flag, but the line is kept for the hero.
    EXPECT_EQ(a.actor(kPlayerId).flags, 0x2000100u);
}

// The extension word and the state frames share one set of flags. buffAux remembers which bits the
// word itself switched on, and only those may be cleared when a later word lacks them.
TEST(Buffs, ExtensionWordKeepsBitsOthersSetAndLogsTheStunOnce) {
    Arena a;
    a.rig.session.world.capabilityFlags = 0x200;
    auto word = [&](uint32_t id, uint64_t value) { a.apply(test::extFrame(0x41, Bytes().u32(id).u64(value))); };
    Actor& p = a.actor(kPlayerId);
    p.flags = 0x1;  // from a state frame
    // Bit 0 is already on, so the word does not claim it and buffAux stays 0. That is why the word
    // 0 below cannot switch it off.
    word(kPlayerId, 1);
    EXPECT_EQ(p.flags, 0x1u);
    EXPECT_EQ(p.buffAux, 0u);
    word(kPlayerId, 0);
    EXPECT_EQ(p.flags, 0x1u);

    word(0x10000 | kPlayerId, 2);  // only the low 16 bits name the actor
    // The word 2 switches on bit 1 and claims it, giving flags 3. Bit 0 is missing from that word
    // but belongs to the state frame, so it stays.
    EXPECT_EQ(p.flags, 0x3u);
    EXPECT_EQ(p.buffAux, 0x2u);
    // Bit 1 was claimed and is now missing, so it goes. Bit 0 is again present beforehand and
    // stays unclaimed.
    word(kPlayerId, 1);
    EXPECT_EQ(p.flags, 0x1u);
    EXPECT_EQ(p.buffAux, 0u);
    // stateBits is the last word as it came, with no regard to who set what.
    EXPECT_EQ(p.stateBits, 1u);

    // The shift needs a 64-bit operand; a plain int cannot be shifted by 32.
    const uint64_t stun = uint64_t{1} << 32;
    word(kHeroId, stun);
    word(kHeroId, stun | 1);
    word(kPlayerId, stun);
    // Three stun words give one entry: the second finds the hero already stunned, and the third is
    // for another player, whose stun is not logged.
    EXPECT_EQ(a.rig.eventCount("atordoado: sem andar nem atacar"), 1);
    word(kHeroId, 0);
    EXPECT_EQ(a.rig.eventCount("atordoamento terminou"), 1);
    // Only the start and the end of the hero's stun are in the log; the other words added nothing.
    EXPECT_EQ(a.g.eventLog.size(), 2u);
    // Called directly, since the return value cannot be seen through a frame: an id not in view is
    // refused.
    EXPECT_FALSE(a.g.statusPacket(0x7F7F, 1));
}

}  // namespace
}  // namespace ovira
