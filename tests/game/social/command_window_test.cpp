// The command window's game side: the snapshot without a hero actor or
// with a target gone from view, and the requests of a record in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/social/command_window.h"
#include "net/requests.h"
#include "support/bytes.h"
#include "support/game_rig.h"
#include "support/server_frames.h"

namespace ovira {
namespace {

using client::CommandContext;
using client::CommandEffects;
using test::GameRig;

int headOf(const std::vector<uint8_t>& frame) { return frame[0] == 0xC2 ? frame[3] : frame[2]; }

TEST(CommandWindow, WithoutAHeroActorTheContextStillNamesTheHero) {
    GameRig rig;
    ASSERT_TRUE(rig.enterWorld());
    ASSERT_EQ(rig.game.heroActor(), nullptr);
    rig.game.setCharacterName("Heroina");
    WorldState& world = rig.session.world;
    world.heroGuild.guildIndex = 3;
    world.heroGuild.status = 0x80;
    world.guilds[3].allianceName = "Liga";
    world.duelActive = 1;
    world.duelOpponentName = "Rival";
    rig.game.worldLife.partyList.members.resize(2);
    rig.game.worldLife.partyList.members[0].name = "Primeiro";
    rig.game.worldLife.partyList.count = 1;
    EXPECT_FALSE(rig.game.pickPlayer(4321));  // not in view: no target to pick

    const CommandContext c = rig.game.commandContext(0x24);
    EXPECT_TRUE(c.hero.isHero);
    EXPECT_EQ(c.hero.name, "Heroina");
    EXPECT_FALSE(c.hero.alive);
    EXPECT_EQ(c.hero.tileX, 0);
    EXPECT_EQ(c.hero.tileY, 0);
    EXPECT_EQ(c.hero.guildIndex, 3);
    EXPECT_EQ(c.hero.guildStatus, 0x80);
    EXPECT_FALSE(c.hasTarget);
    ASSERT_EQ(c.party.size(), 1u);
    EXPECT_EQ(c.party[0].name, "Primeiro");
    EXPECT_FALSE(c.noAlliance);
    EXPECT_EQ(c.openWindows, 0x24u);
    EXPECT_TRUE(c.inWorld);
    EXPECT_TRUE(c.inDuel);
    EXPECT_EQ(c.duelPartner, "Rival");
}

// The friend command may add a friend while the messenger has its friend
// list from the friend server: from world entry (when the server sends the
// list of its own), not while the friend server is gone, and again once a
// new list arrives.
TEST(CommandWindow, TheFriendListFlagFollowsTheFriendServer) {
    GameRig rig;
    ASSERT_TRUE(rig.enterWorld());
    EXPECT_TRUE(rig.game.commandContext(0).friendListRequested);

    // Friend state 252: the friend server is gone.
    rig.serverSends(test::c1Frame(test::Bytes().u8(0xC4).fixed("Amiga", 10).u8(252)));
    rig.steps(1);
    EXPECT_FALSE(rig.game.commandContext(0).friendListRequested);

    // The friend list: no letters, a mailbox of 50, one friend.
    rig.serverSends(test::c1Frame(test::Bytes().u8(0xC0).u8(0).u8(50).u8(1).fixed("Amiga", 10).u8(3)));
    rig.steps(1);
    EXPECT_TRUE(rig.game.commandContext(0).friendListRequested);
}

TEST(CommandWindow, TheTargetIsTheSelectedActorInView) {
    GameRig rig;
    ASSERT_TRUE(rig.enterFlatWorld(100, 100));
    client::Actor other = test::actorOnTile(55, client::kActorPlayer, 101, 100);
    other.name = "Vizinho";
    test::putInView(rig.game, other);
    rig.session.world.shopTitles[55] = "Loja";
    ASSERT_TRUE(rig.game.pickPlayer(55));
    const CommandContext c = rig.game.commandContext(0);
    ASSERT_TRUE(c.hasTarget);
    EXPECT_EQ(c.target.name, "Vizinho");
    EXPECT_TRUE(c.target.isPlayer);
    EXPECT_TRUE(c.target.hasShop);
    EXPECT_EQ(c.target.tileX, 101);
    EXPECT_TRUE(c.hero.alive);
    EXPECT_EQ(c.hero.tileX, 100);
    EXPECT_TRUE(c.noAlliance);
}

TEST(CommandWindow, RequestsGoOutInRecordOrder) {
    GameRig rig;
    ASSERT_TRUE(rig.enterWorld());
    client::Actor guide = test::actorOnTile(6, client::kActorPlayer, 101, 100);
    guide.name = "Guia";
    test::putInView(rig.game, guide);
    CommandEffects fx;
    fx.lines.push_back({"linha", 2});
    const size_t before = rig.server.last().frames().size();
    rig.game.applyCommandEffects(fx);  // only the line
    EXPECT_EQ(rig.server.last().frames().size(), before);

    fx.tradeTarget = 1;
    fx.shopViewTarget = 2;
    fx.shopViewName = "Loja";
    fx.partyTarget = 3;
    fx.guildJoinTarget = 4;
    fx.relationTarget = 5;
    fx.relationKind = 1;
    fx.addFriend = true;
    fx.friendName = "Novo";
    fx.followTarget = 6;
    fx.duelTarget = 7;
    fx.duelName = "Rival";
    fx.duelEnd = true;
    rig.game.applyCommandEffects(fx);
    const std::vector<int> expected = {
        headOf(proto::buildTradeRequest(1).bytes),        headOf(proto::buildShopViewRequest(2, "Loja").bytes),
        headOf(proto::buildPartyRequest(3).bytes),        headOf(proto::buildGuildJoinRequest(4).bytes),
        headOf(proto::buildGuildRelationRequest(1, 0, 5).bytes), headOf(proto::buildFriendAdd("Novo").bytes),
        headOf(proto::buildDuelRequest(7, "Rival").bytes), headOf(proto::buildDuelEnd().bytes),
    };
    std::vector<int> heads;
    const auto& frames = rig.server.last().frames();
    for (size_t i = before; i < frames.size(); ++i) heads.push_back(frames[i].head());
    EXPECT_EQ(heads, expected);
    EXPECT_EQ(rig.game.worldLife.guildOfferSender, 4);
    EXPECT_EQ(rig.game.mapLife.follow.id, 6u);
    EXPECT_EQ(rig.game.mapLife.follow.name, "Guia");
}

}  // namespace
}  // namespace ovira
