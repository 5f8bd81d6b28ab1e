// The party frames, the kick and the invitation boxes through the game,
// answered against the scripted server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game.h"
#include "support/bytes.h"
#include "support/game_rig.h"
#include "support/server_frames.h"

namespace ovira {
namespace {

using client::Game;
using client::PopupRequest;
using test::GameRig;

using Frame = std::vector<uint8_t>;

struct PartyRig {
    GameRig rig;
    Game& game = rig.game;

    PartyRig() { EXPECT_TRUE(rig.enterWorld()); }
    // A member list frame naming these members.
    static Frame memberList(const std::vector<std::string>& names) {
        Frame out = {0xC1, 0, 0x42, 0x00, static_cast<uint8_t>(names.size())};
        uint8_t number = 10;
        for (const std::string& name : names) {
            Frame r(24, 0);
            std::copy(name.begin(), name.end(), r.begin());
            r[10] = number++;
            out.insert(out.end(), r.begin(), r.end());
        }
        out[1] = static_cast<uint8_t>(out.size());
        return out;
    }
};

TEST(GameParty, MemberListLeavingAndKick) {
    PartyRig r;
    const std::string hero = "Heroi";
    r.game.setCharacterName(hero);
    const Frame list = PartyRig::memberList({"Lider", hero, "Outro"});
    r.game.partyPacket(0x42, list, 2);
    ASSERT_EQ(r.game.worldLife.partyList.size(), 3);
    EXPECT_EQ(r.game.worldLife.partyList.valid()[2].name, "Outro");

    // Not the leader: only the hero's own row kicks (and sends his number).
    EXPECT_FALSE(r.game.partyKick(2));
    EXPECT_TRUE(r.rig.framesWithHead(0x43).empty());
    EXPECT_TRUE(r.game.partyKick(1));
    EXPECT_EQ(r.rig.framesWithHead(0x43), (std::vector<Frame>{{0xC1, 0x04, 0x43, 11}}));

    r.rig.takeSystemLog();
    r.game.partyPacket(0x43, {0xC1, 0x03, 0x43}, 2);
    EXPECT_EQ(r.game.worldLife.partyList.count, 0);
    EXPECT_TRUE(r.game.worldLife.partyList.valid().empty());
    EXPECT_NE(r.rig.takeSystemLog().find("Você saiu do grupo"), std::string::npos);
    EXPECT_FALSE(r.game.partyKick(1));
}

TEST(GameParty, EachPartyBoxAnswersItsOwnInviter) {
    PartyRig r;
    const Frame fromA = {0xC1, 0x05, 0x40, 0x12, 0x34};
    const Frame fromB = {0xC1, 0x05, 0x40, 0x05, 0x06};
    r.game.partyInvitationFrame(fromA, 2);
    r.game.partyInvitationFrame(fromB, 2);
    ASSERT_EQ(r.game.worldLife.popupQueue.size(), 2u);
    // Inviters the hero has not seen leave the first line empty.
    EXPECT_EQ(r.game.worldLife.popupQueue[0], (PopupRequest{119, {"", "Você recebeu um convite para o grupo"}, 0x1234}));
    EXPECT_EQ(r.game.worldLife.partyInviterId, 0x0506);
    EXPECT_EQ(r.game.worldLife.invitation.id, 0x0506);

    r.game.modalAnswer(119, true, r.game.worldLife.popupQueue[0].value);
    r.game.modalAnswer(119, false, r.game.worldLife.popupQueue[1].value);
    EXPECT_EQ(r.rig.framesWithHead(0x41),
              (std::vector<Frame>{{0xC1, 0x06, 0x41, 1, 0x12, 0x34}, {0xC1, 0x06, 0x41, 0, 0x05, 0x06}}));
    EXPECT_EQ(r.game.worldLife.invitation.kind, 0);

    // A box without a value answers the last inviter; a frame too short opens nothing.
    r.game.modalAnswer(119, true);
    EXPECT_EQ(r.rig.framesWithHead(0x41).back(), (Frame{0xC1, 0x06, 0x41, 1, 0x05, 0x06}));
    r.game.partyInvitationFrame(Frame(fromA.begin(), fromA.begin() + 4), 2);
    EXPECT_EQ(r.game.worldLife.popupQueue.size(), 2u);
}

TEST(GameParty, TradeAndGuildChallengeBoxes) {
    PartyRig r;
    r.game.invitationPacket(120, "Mercador", -1, false);
    r.game.invitationPacket(127, "Lobos", -1, true);
    r.game.invitationPacket(127, "Lobos", -1, false);
    ASSERT_EQ(r.game.worldLife.popupQueue.size(), 3u);
    EXPECT_EQ(r.game.worldLife.popupQueue[0], (PopupRequest{120, {"Mercador", "Quer negociar com você"}, -1}));
    EXPECT_EQ(r.game.worldLife.popupQueue[1].lines,
              (std::vector<std::string>{"A guilda Lobos desafia você", "Você foi convidado para jogar futebol"}));
    EXPECT_EQ(r.game.worldLife.popupQueue[2].lines[1], "para a guerra.");

    // Answering the older trade box leaves the newer challenge pending.
    r.game.modalAnswer(120, true);
    EXPECT_EQ(r.game.worldLife.invitation.kind, 127);
    EXPECT_EQ(r.rig.framesWithHead(0x37).size(), 1u);
    r.game.modalAnswer(127, false);
    EXPECT_EQ(r.game.worldLife.invitation.kind, 0);
    EXPECT_EQ(r.rig.framesWithHead(0x61), (std::vector<Frame>{{0xC1, 0x04, 0x61, 0}}));
}

TEST(GameParty, PartyAndChallengeFramesFromTheServer) {
    PartyRig r;
    auto receive = [&](const Frame& frame) {
        r.rig.serverSends(frame);
        r.rig.steps(2);
    };
    // A list promising five members but holding three keeps three.
    Frame list = PartyRig::memberList({"Ana", "Beto", "Caio"});
    list[4] = 5;
    receive(list);
    EXPECT_EQ(r.game.worldLife.partyList.count, 3);
    ASSERT_EQ(r.game.worldLife.partyList.size(), 3);
    EXPECT_EQ(r.game.worldLife.partyList.valid()[2].name, "Caio");
    receive(test::c1Frame(test::Bytes().u8(0x44).u8(1).u8(0x1F)));
    EXPECT_EQ(r.game.worldLife.partyList.members[1].lifeLevel, 10);

    receive(test::c1Frame(test::Bytes().u8(0x40).u16be(0x1234)));
    ASSERT_EQ(r.game.worldLife.popupQueue.size(), 1u);
    EXPECT_EQ(r.game.worldLife.popupQueue[0].value, 0x1234);

    // A soccer challenge declined, then a war challenge: the second box
    // invites to war.
    receive(test::c1Frame(test::Bytes().u8(0x61).fixed("Lobos", 8).u8(1)));
    receive(test::c1Frame(test::Bytes().u8(0x61).fixed("Ursos", 8).u8(0)));
    ASSERT_EQ(r.game.worldLife.popupQueue.size(), 3u);
    EXPECT_EQ(r.game.worldLife.popupQueue[1].lines,
              (std::vector<std::string>{"A guilda Lobos desafia você", "Você foi convidado para jogar futebol"}));
    EXPECT_EQ(r.game.worldLife.popupQueue[2].lines,
              (std::vector<std::string>{"A guilda Ursos desafia você", "para a guerra."}));

    r.rig.takeSystemLog();
    receive(test::c1Frame(test::Bytes().u8(0x43)));
    EXPECT_EQ(r.game.worldLife.partyList.count, 0);
    EXPECT_TRUE(r.game.worldLife.partyList.valid().empty());
    EXPECT_EQ(r.rig.takeSystemLog(), "Você saiu do grupo");
}

// After the server's "you left" (0x43) the hero is in no party for every
// rule that asks: "/party" no longer answers that he is in one.
TEST(GameParty, AfterLeavingThePartyCommandInvitesAgain) {
    PartyRig r;
    auto receive = [&](const Frame& frame) {
        r.rig.serverSends(frame);
        r.rig.steps(2);
    };
    receive(PartyRig::memberList({"Ana", "Beto"}));
    r.rig.takeSystemLog();
    r.game.submitChat("/party", 0, false);
    EXPECT_EQ(r.rig.takeSystemLog(), "Você já está em uma party");
    receive(test::c1Frame(test::Bytes().u8(0x43)));
    r.rig.takeSystemLog();
    r.game.submitChat("/party", 0, false);
    EXPECT_EQ(r.rig.takeSystemLog().find("Você já está em uma party"), std::string::npos);
}

}  // namespace
}  // namespace ovira
