// The guild and alliance through the game against the scripted server: the
// member and alliance lists, offers and requests refused while a popup is
// busy, the kick through the private-ID popup, leaving and dissolving, and
// the result texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game.h"
#include "game/social/guild.h"
#include "support/game_rig.h"
#include "support/server_frames.h"

namespace ovira {
namespace {

using client::Game;
using client::GuildQuestion;
using client::PopupRequest;
using test::GameRig;

using Frame = std::vector<uint8_t>;

void putName(Frame& f, size_t at, const std::string& name) {
    for (size_t i = 0; i < name.size(); ++i) f[at + i] = static_cast<uint8_t>(name[i]);
}

struct Member {
    std::string name;
    uint8_t number, server, status;
};

// A member list (C2, head 52) announcing count members, holding those given.
Frame memberList(uint8_t count, const std::vector<Member>& members, const std::array<uint8_t, 4>& score,
                 const std::string& hostile = "") {
    Frame f(24 + 13 * members.size(), 0);
    f[0] = 0xC2;
    f[1] = static_cast<uint8_t>(f.size() >> 8);
    f[2] = static_cast<uint8_t>(f.size());
    f[3] = 0x52;
    f[5] = count;
    std::copy(score.begin(), score.end(), f.begin() + 8);
    putName(f, 13, hostile);
    for (size_t i = 0; i < members.size(); ++i) {
        const size_t at = 24 + 13 * i;
        putName(f, at, members[i].name);
        f[at + 10] = members[i].number;
        f[at + 11] = members[i].server;
        f[at + 12] = members[i].status;
    }
    return f;
}

// An alliance list (C2, head E9) with these guild names; mark byte 1 of
// each entry is 0x1F.
Frame unionList(const std::vector<std::string>& names, uint8_t result = 1) {
    Frame f(8 + 41 * names.size(), 0);
    f[0] = 0xC2;
    f[2] = static_cast<uint8_t>(f.size());
    f[1] = static_cast<uint8_t>(f.size() >> 8);
    f[3] = 0xE9;
    f[4] = static_cast<uint8_t>(names.size());
    f[5] = result;
    for (size_t i = 0; i < names.size(); ++i) {
        const size_t at = 8 + 41 * i;
        f[at] = static_cast<uint8_t>(i + 1);
        f[at + 1] = 0x1F;
        putName(f, at + 33, names[i]);
    }
    return f;
}

struct GuildRig {
    GameRig rig;
    Game& game = rig.game;
    WorldState& world = rig.session.world;

    GuildRig() { EXPECT_TRUE(rig.enterWorld()); }
    void c1(const std::vector<uint8_t>& body) {
        const Frame f = test::c1Frame(test::Bytes().raw(body));
        game.guildPacket(f[2], f, 2);
    }
    // The hero as rank in guild table entry 5, named guild, in alliance.
    void heroGuild(uint8_t rank, const std::string& guild, const std::string& alliance) {
        world.heroGuild.guildIndex = 5;
        world.heroGuild.status = rank;
        world.guilds[5].number = 77;
        world.guilds[5].name = guild;
        world.guilds[5].allianceName = alliance;
    }
};

TEST(GameGuild, MemberListStopsAtTheFrameAndReadsTheScore) {
    GuildRig r;
    const std::vector<Member> members = {{"Ana", 1, 0x83, 0x80}, {"Bento", 2, 0x05, 0x20}};
    r.game.guildPacket(0x52, memberList(5, members, {0x10, 0x27, 0, 0}, "Corvos"), 3);
    const client::GuildState& g = r.game.worldLife.guild;
    EXPECT_EQ(g.memberCount, 5);
    EXPECT_EQ(g.score, 10000);
    EXPECT_EQ(g.hostileGuild, "Corvos");
    ASSERT_EQ(g.members.size(), 2u);
    EXPECT_EQ(g.members[0], (GuildMember{"Ana", 1, 3, 0x80}));
    EXPECT_EQ(g.members[1], (GuildMember{"Bento", 2, 255, 0x20}));
    EXPECT_EQ(r.game.guildCounters.memberLists, 1);

    // The score's top bit makes it 0; a frame shorter than the head is left.
    r.game.guildPacket(0x52, memberList(1, {members[0]}, {0x10, 0x27, 0, 0x80}), 3);
    EXPECT_EQ(g.score, 0);
    EXPECT_EQ(g.members.size(), 1u);
    const Frame full = memberList(1, {members[0]}, {1, 0, 0, 0});
    r.game.guildPacket(0x52, Frame(full.begin(), full.begin() + 23), 3);
    EXPECT_EQ(r.game.guildCounters.memberLists, 2);
    EXPECT_EQ(g.score, 0);
}

TEST(GameGuild, AllianceListsAppendAfterTheMemberList) {
    GuildRig r;
    const client::GuildState& g = r.game.worldLife.guild;
    r.game.guildPacket(0xE9, unionList({"Lobos", "Ursos"}), 3);
    r.game.guildPacket(0x52, memberList(0, {}, {0, 0, 0, 0}), 3);
    EXPECT_TRUE(g.alliance.empty());
    r.game.guildPacket(0xE9, unionList({"Lobos"}), 3);
    r.game.guildPacket(0xE9, unionList({"Ursos", "Gatos"}), 3);
    r.game.guildPacket(0xE9, unionList({"Raposas"}, 0), 3);  // not a list: ignored
    ASSERT_EQ(g.alliance.size(), 3u);
    EXPECT_EQ(g.alliance[2].name, "Gatos");
    EXPECT_EQ(g.alliance[0].mark[0], 1);
    EXPECT_EQ(g.alliance[0].mark[1], 0x0F);
    EXPECT_EQ(g.alliance[0].memberCount, 1);

    // A server that answers again and again without a member list between:
    // the list keeps the last 255 entries, the newest answer whole.
    for (int i = 0; i < 3; ++i) {
        std::vector<std::string> names;
        for (int k = 0; k < 200; ++k) names.push_back("G" + std::to_string(i) + "-" + std::to_string(k));
        r.game.guildPacket(0xE9, unionList(names), 3);
    }
    ASSERT_EQ(g.alliance.size(), 255u);
    EXPECT_EQ(g.alliance.front().name, "G1-145");
    EXPECT_EQ(g.alliance.back().name, "G2-199");
    r.game.guildPacket(0x52, memberList(0, {}, {0, 0, 0, 0}), 3);
    r.game.guildPacket(0xE9, unionList({"Lobos"}), 3);
    r.game.guildPacket(0xE9, unionList({"Ursos", "Gatos"}), 3);

    // A removal with more than two rows asks again half a second later.
    const double now = r.game.stepClock;
    r.c1({0xEB, 1, 1});
    EXPECT_TRUE(g.alliance.empty());
    EXPECT_DOUBLE_EQ(r.game.worldLife.allianceListAt, now + 0.5);
    r.game.worldLife.allianceListAt = -1;
    r.game.guildPacket(0xE9, unionList({"Lobos", "Ursos"}), 3);
    r.c1({0xEB, 1, 1});
    EXPECT_LT(r.game.worldLife.allianceListAt, 0);
    r.rig.takeSystemLog();
    r.c1({0xEB, 1, 0});
    EXPECT_EQ(r.rig.takeSystemLog(), "Falhou");
}

// A removal empties the list and asks again half a second later; the tab
// chosen in between asks too: the list goes out once, not twice (two
// answers would list every guild twice).
TEST(GameGuild, ARemovalsLaterRequestAndTheTabsAskOnce) {
    GuildRig r;
    r.game.guildPacket(0xE9, unionList({"Lobos", "Ursos", "Gatos"}), 3);
    r.c1({0xEB, 1, 1});
    r.game.allianceListRequest();
    r.rig.steps(20);
    EXPECT_EQ(r.rig.framesWithHead(0xE9).size(), 1u);
    EXPECT_LT(r.game.worldLife.allianceListAt, 0);
}

TEST(GameGuild, OffersAndRequestsWhilePopupBusyAreRefusedAtOnce) {
    GuildRig r;
    client::Actor& master = test::putInView(r.game, test::actorOnTile(0x0304, 0, 130, 130));
    master.name = "Mestre";
    client::GuildState& g = r.game.worldLife.guild;

    r.game.guildCounters.popupBusy = true;
    r.c1({0xE5, 1, 1, 0x03, 0x04});
    EXPECT_EQ(r.rig.framesWithHead(0xE6), (std::vector<Frame>{{0xC1, 0x08, 0xE6, 1, 1, 0, 0x03, 0x04}}));
    r.c1({0x50, 0x03, 0x04});
    EXPECT_EQ(r.rig.framesWithHead(0x51), (std::vector<Frame>{{0xC1, 0x06, 0x51, 0, 0x03, 0x04}}));
    EXPECT_TRUE(g.questions.empty());

    r.game.guildCounters.popupBusy = false;
    r.c1({0xE5, 1, 1, 0x03, 0x04});
    ASSERT_EQ(g.questions.size(), 1u);
    EXPECT_EQ(g.questions[0], (GuildQuestion{2,
                                             {"Para aliança de Guildas", "Você recebeu um pedido de adesão de Mestre",
                                              "Você aceita?"},
                                             4,
                                             {0x0304, 1, 1, ""}}));
    // A waiting question refuses the next offer as well.
    r.c1({0x50, 0x03, 0x04});
    EXPECT_EQ(r.rig.framesWithHead(0x51).size(), 2u);
    r.game.guildAction(g.questions[0], true, false);
    EXPECT_EQ(r.rig.framesWithHead(0xE6).back(), (Frame{0xC1, 0x08, 0xE6, 1, 1, 1, 0x03, 0x04}));

    // From an actor not in view: nothing queued, nothing sent.
    g.questions.clear();
    r.c1({0xE5, 2, 1, 0x0A, 0x0B});
    EXPECT_TRUE(g.questions.empty());
    EXPECT_EQ(r.rig.framesWithHead(0xE6).size(), 2u);

    // The offer, through the packet dispatch, then declined when it cannot be shown.
    r.rig.serverSends({0xC1, 0x05, 0x50, 0x03, 0x04});
    r.rig.steps(2);
    ASSERT_EQ(g.questions.size(), 1u);
    EXPECT_EQ(g.questions[0].lines,
              (std::vector<std::string>{"Mestre", "Você recebeu uma oferta para entrar em uma guilda."}));
    r.game.declineGuildRequest(g.questions[0]);
    EXPECT_EQ(r.rig.framesWithHead(0x51).back(), (Frame{0xC1, 0x06, 0x51, 0, 0x03, 0x04}));
}

TEST(GameGuild, KickGoesThroughThePrivateIdPopup) {
    GuildRig r;
    r.heroGuild(0x80, "Lobos", "");
    r.game.guildPacket(0x52, memberList(3, {{"Chefe", 1, 0x81, 0x80}, {"Ana", 2, 0x81, 0}, {"Bia", 3, 0x81, 0x40}},
                                        {0, 0, 0, 0}),
                       3);
    client::GuildState& g = r.game.worldLife.guild;
    EXPECT_FALSE(r.game.guildKickAsk(0));  // the master's own row
    EXPECT_FALSE(r.game.guildKickAsk(3));
    ASSERT_TRUE(r.game.guildKickAsk(1));
    ASSERT_EQ(g.questions.size(), 1u);
    EXPECT_EQ(g.questions[0].lines, (std::vector<std::string>{"Personagem 'Ana'", "Deseja executar?"}));
    r.game.guildAction(g.questions[0], true, false);
    ASSERT_EQ(r.game.worldLife.popupQueue.size(), 1u);
    EXPECT_EQ(r.game.worldLife.popupQueue[0],
              (PopupRequest{125,
                            {"Se quiser sair da sua guilda", "você deve informar seu número de ID privado"},
                            -1,
                            "Ana"}));
    r.game.guildKickAnswer(true, "1234567", "Ana");
    Frame expected = {0xC1, 0x17, 0x53, 'A', 'n', 'a', 0, 0, 0, 0, 0, 0, 0, '1', '2', '3', '4', '5', '6', '7', 0, 0, 0};
    EXPECT_EQ(r.rig.framesWithHead(0x53), (std::vector<Frame>{expected}));
    r.game.guildKickAnswer(true, "1234567", "Zeca");  // not in the list: nobody to remove
    EXPECT_EQ(r.rig.framesWithHead(0x53).size(), 1u);

    // The master's dissolving removes the first row.
    g.questions.clear();
    r.game.guildDisbandAsk();
    ASSERT_EQ(g.questions.size(), 1u);
    EXPECT_EQ(g.questions[0].kind, 3);
    EXPECT_EQ(g.questions[0].lines.size(), 4u);
    r.game.guildAction(g.questions[0], true, false);
    EXPECT_EQ(r.game.worldLife.popupQueue.back().name, "Chefe");

    // Rank removal of the assistant: the request, then the list again.
    g.questions.clear();
    EXPECT_FALSE(r.game.guildRankRemoveAsk(1));
    ASSERT_TRUE(r.game.guildRankRemoveAsk(2));
    r.game.guildAction(g.questions[0], true, false);
    const Frame assign = {0xC1, 0x0F, 0xE1, 3, 0, 'B', 'i', 'a', 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(r.rig.framesWithHead(0xE1), (std::vector<Frame>{assign}));
    EXPECT_EQ(r.rig.framesWithHead(0x52).size(), 1u);
}

// The master picks a member for a rank, or asks to take one's rank away,
// and the server sends the list again before the answer: a member still in
// it gets the request, one who left gets none (the answer carries the name,
// and a name the list no longer holds names nobody).
TEST(GameGuild, ARankAnswerForAMemberWhoLeftSendsNothing) {
    struct Case {
        const char* what;
        bool assign;  // the rank popup's OK, else the removal question's yes
        bool stillListed;
        size_t requests;
    };
    const Case cases[] = {
        {"appointment, member listed", true, true, 1u},
        {"appointment, member gone", true, false, 0u},
        {"removal, member listed", false, true, 1u},
        {"removal, member gone", false, false, 0u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GuildRig r;
        r.heroGuild(0x80, "Lobos", "");
        const Member master{"Chefe", 1, 0x81, 0x80}, ana{"Ana", 2, 0x81, 0}, bia{"Bia", 3, 0x81, 0x40};
        r.game.guildPacket(0x52, memberList(3, {master, ana, bia}, {0, 0, 0, 0}), 3);
        client::GuildState& g = r.game.worldLife.guild;
        if (c.assign) {
            ASSERT_TRUE(r.game.guildPickMember(2));
        } else {
            ASSERT_TRUE(r.game.guildRankRemoveAsk(2));
        }
        // Bia's row is taken by the next member once she has left.
        const std::vector<Member> after = c.stillListed ? std::vector<Member>{master, bia, ana}
                                                        : std::vector<Member>{master, ana, {"Caio", 4, 0x81, 0x40}};
        r.game.guildPacket(0x52, memberList(static_cast<uint8_t>(after.size()), after, {0, 0, 0, 0}), 3);
        if (c.assign) {
            r.game.guildAssignRank(0x20);
        } else {
            ASSERT_EQ(g.questions.size(), 1u);
            r.game.guildAction(g.questions[0], true, false);
        }
        const std::vector<Frame> sent = r.rig.framesWithHead(0xE1);
        ASSERT_EQ(sent.size(), c.requests);
        if (!sent.empty()) {
            EXPECT_EQ(std::string(sent[0].begin() + 5, sent[0].begin() + 8), "Bia") << "the member asked about";
        }
        EXPECT_EQ(r.rig.framesWithHead(0x52).size(), c.requests) << "the list asked again after a request only";
    }
}

TEST(GameGuild, LeavingAndDissolving) {
    GuildRig r;
    r.heroGuild(0x00, "Lobos", "");
    r.game.setCharacterName("Heroi");
    // Leaving with the hero missing from the list still asks for the ID,
    // and its answer sends nothing.
    r.game.guildDisbandAsk();
    ASSERT_EQ(r.game.worldLife.popupQueue.size(), 1u);
    EXPECT_TRUE(r.game.worldLife.popupQueue[0].name.empty());
    r.game.modalAnswer(125, true);
    EXPECT_TRUE(r.rig.framesWithHead(0x53).empty());

    // An alliance leader may not dissolve.
    r.heroGuild(0x80, "Lobos", "Lobos");
    r.game.guildDisbandAsk();
    EXPECT_EQ(r.game.worldLife.guild.questions.back(),
              (GuildQuestion{5, {"O líder da aliança não pode dissolver a Guilda"}, 1, {}}));
    r.game.allianceLeave();
    EXPECT_EQ(r.game.worldLife.guild.questions.back().lines[0], "O líder da aliança não pode retirar a Guilda");
    r.heroGuild(0x80, "Lobos", "Matilha");
    r.rig.takeSystemLog();
    r.game.allianceLeave();
    const uint16_t hero = static_cast<uint16_t>(r.world.heroId);
    EXPECT_EQ(r.rig.framesWithHead(0xE5),
              (std::vector<Frame>{{0xC1, 0x07, 0xE5, 1, 2, static_cast<uint8_t>(hero >> 8), static_cast<uint8_t>(hero)}}));
    EXPECT_EQ(r.rig.takeSystemLog(), "Pedido a Matilha para sair da aliança.");

    // Dissolved: the table entry is freed and the hero is in no guild.
    const int32_t left = r.game.guildCounters.left;
    r.c1({0x53, 4});
    EXPECT_EQ(r.rig.takeSystemLog(), "A guilda foi dissolvida");
    EXPECT_EQ(r.world.guilds[5].number, -1);
    EXPECT_TRUE(r.world.guilds[5].name.empty());
    EXPECT_EQ(r.world.heroGuild.guildIndex, -1);
    EXPECT_EQ(r.world.heroGuild.status, 0xFF);
    EXPECT_EQ(r.game.worldLife.guild.memberCount, -1);
    EXPECT_EQ(r.game.guildCounters.left, left + 1);
    // A removed member asks for the list again.
    r.c1({0x53, 5});
    EXPECT_EQ(r.rig.takeSystemLog(), "O membro da guilda foi removido");
    EXPECT_EQ(r.rig.framesWithHead(0x52).size(), 1u);
}

TEST(GameGuild, ResultTexts) {
    GuildRig r;
    struct Case {
        Frame body;
        std::string line;
    };
    const std::vector<Case> cases = {
        {{0x51, 1}, "Você entrou na guilda"},
        {{0x51, 8}, ""},
        {{0x56, 2}, "O nome da guilda deve ter pelo menos 4 caracteres"},
        {{0x56, 1}, ""},
        {{0x56, 1 + 0}, ""},
        {{0xE1, 2, 1}, "Mudança"},
        {{0xE1, 2, 9}, "Nomeação de guilda inválida"},
        {{0xE6, 1, 1, 1, 0, 0}, "A aliança foi aceita com sucesso"},
        {{0xE6, 2, 2, 1, 0, 0}, "A Guilda hostil não está presente."},
        {{0xE6, 1, 1, 24, 0, 0}, "Lista de Guildas hostis."},
        {{0xE6, 1, 1, 31, 0, 0}, "Resultado de relação de guilda inválido"},
        {{0xE6, 1, 1, 1, 0}, ""},  // short
    };
    for (const Case& c : cases) {
        r.rig.takeSystemLog();
        r.c1(c.body);
        EXPECT_EQ(r.rig.takeSystemLog(), c.line) << int(c.body[0]) << " " << int(c.body[1]);
    }
    EXPECT_EQ(r.game.guildCounters.created, 2);
    // A join result ends whatever box shows: an empty request for no box
    // in particular.
    EXPECT_EQ(r.game.worldLife.popupQueue.back(), (PopupRequest{0, {}, -1}));

    // The hero's guild leaving its alliance empties the alliance name.
    r.heroGuild(0x80, "Lobos", "Matilha");
    const uint16_t hero = static_cast<uint16_t>(r.world.heroId);
    r.c1({0xE6, 1, 2, 1, static_cast<uint8_t>(hero >> 8), static_cast<uint8_t>(hero)});
    EXPECT_TRUE(r.world.guilds[5].allianceName.empty());
}

TEST(GuildRules, TabsAndMarkPixels) {
    EXPECT_EQ(rules::guildTabAt(450, 465, 75), 0);
    EXPECT_EQ(rules::guildTabAt(450, 516, 90), 0);
    EXPECT_EQ(rules::guildTabAt(450, 517, 80), 1);
    EXPECT_EQ(rules::guildTabAt(450, 621, 80), -1);
    EXPECT_EQ(rules::guildTabAt(450, 620, 80), 2);
    EXPECT_EQ(rules::guildTabAt(450, 465, 91), -1);
    EXPECT_EQ(client::guildMarkPixel(0x14), 0xFF0000FFu);
    EXPECT_EQ(client::guildMarkPixel(0x10), 0u);
}

TEST(GuildRules, WhichCapesShowTheMark) {
    struct Case {
        int32_t map, guild;
        bool player;
        float opacity;
        bool known, hidden, shows;
    };
    const Case cases[] = {
        {0, 5, true, 1, true, false, true},      {17, 5, true, 0.5f, true, false, true},
        {18, 5, true, 1, true, false, false},    {23, 5, true, 1, true, false, false},  // the labyrinth
        {24, 5, true, 1, true, false, true},     {0, -1, true, 1, true, false, false},
        {0, 5, false, 1, true, false, false},    {0, 5, true, 0, true, false, false},   // faded out
        {0, 5, true, 1, false, false, false},    {0, 1999, true, 1, false, false, true},  // unregistered
        {0, 5, true, 1, true, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(client::capeShowsGuildMark(c.map, c.guild, c.player, c.opacity, c.known, c.hidden), c.shows)
            << c.map << " " << c.guild << " " << c.player << " " << c.opacity << " " << c.known << " " << c.hidden;
    }
}

}  // namespace
}  // namespace ovira
