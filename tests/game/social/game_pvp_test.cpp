// Duel, guild war and soccer frames through the game: texts, gestures and
// their announcements, and the duel answer, against the scripted server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game.h"
#include "support/game_rig.h"
#include "support/test_world.h"

namespace ovira {
namespace {

using client::Actor;
using test::GameRig;

using Frame = std::vector<uint8_t>;

// Common start for the tests here, with the hero already in the world. The two references point
// into rig, so rig has to stay declared before them. A constructor cannot use ASSERT_TRUE, which
// returns from the function, so a failed entry is recorded and the test runs on.
struct PvpRig {
    GameRig rig;
    client::Game& game = rig.game;
    WorldState& world = rig.session.world;

    PvpRig() { EXPECT_TRUE(rig.enterWorld()); }
    // Stores the hero under the world's heroId, replacing an entry already there, and returns a
    // reference to the stored actor, so a test sees what later frames change in it. Action 1 and
    // facing 90 are the known start the gesture checks compare against.
    Actor& placeHero(int32_t cls) {
        Actor hero = test::actorOnTile(static_cast<uint32_t>(world.heroId), client::kActorPlayer, world.x, world.y);
        hero.isHero = true;
        hero.appearance.cls = cls;
        hero.action = 1;
        hero.facing = 90;
        return game.actors[static_cast<uint32_t>(world.heroId)] = hero;
    }
    // Takes the body without its header and hands the finished frame straight to pvpPacket, past
    // the connection. The size is read before the insert: a body of {0} with head 0x63 becomes C1
    // 04 63 00.
    void frame(uint8_t head, Frame body) {
        body.insert(body.begin(), {0xC1, static_cast<uint8_t>(body.size() + 3), head});
        game.pvpPacket(head, body, 2);
    }
    // Every notice on the board, joined: a wide one fills two slots.
    std::string notices() const {
        // The texts are joined with no separator and older notices stay in front, so tests match
        // the newest one with ends_with.
        std::string all;
        for (int32_t i = 0; i < game.noticeBoard.count; ++i) all += game.noticeBoard.slots[size_t(i)].text;
        return all;
    }
    std::vector<Frame> announced() { return rig.framesWithHead(0x18); }
};

TEST(GamePvp, WarEndTextsAndGestures) {
    struct Case {
        uint8_t result;
        int32_t cls;
        const char* text;
        int32_t action;  // -1: no gesture
        uint8_t announced;
    };
    // The class picks the victory gesture but not the announced byte: result 1 plays 131 for class
    // 1 and 132 for class 2, and both announce 141. Result 9 shows no text yet still plays a
    // gesture.
    const Case cases[] = {
        {0, 1, "Você perdeu a guerra de guildas", 125, 137},
        {1, 1, "Você venceu a guerra de guildas!!!!", 131, 141},
        {1, 2, "Você venceu a guerra de guildas!!!!", 132, 141},
        {5, 2, "Vocês perderam a Guerra!!! (O Mestre cancelou a guerra)", 126, 137},
        {6, 1, "Empate!!", -1, 0},
        {9, 1, "", 125, 137},
    };
    for (const Case& c : cases) {
        // A fresh rig for each case, so the announcements compared below come from this result
        // alone.
        PvpRig r;
        Actor& hero = r.placeHero(c.cls);
        const int32_t noticesBefore = r.game.noticeBoard.count;
        r.frame(0x63, {c.result});
        if (*c.text) EXPECT_TRUE(r.notices().ends_with(c.text)) << r.notices();
        else EXPECT_EQ(r.game.noticeBoard.count, noticesBefore);
        if (c.action < 0) {
            EXPECT_EQ(hero.action, 1);
            EXPECT_TRUE(r.announced().empty());
        } else {
            EXPECT_EQ(hero.action, c.action) << int(c.result) << "/" << c.cls;
            EXPECT_EQ(hero.lastStateAction, c.action);  // standing holds the gesture
            // Facing 90 degrees is direction 3.
            EXPECT_EQ(r.announced(), (std::vector<Frame>{{0xC1, 0x05, 0x18, 3, c.announced}}));
        }
    }
}

TEST(GamePvp, WarAndSoccerStart) {
    PvpRig r;
    Actor& hero = r.placeHero(2);
    // A walking hero stops to play it.
    hero.state = client::kStateWalk;
    // Not zero, so the reset to 0 checked below is visible.
    hero.stateTime = 3;
    r.world.warOpponentName = "Lobos";
    // The byte after the 8-byte name picks the text: 1 is the soccer match, 0 the guild war.
    r.frame(0x62, {'L', 'o', 'b', 'o', 's', 0, 0, 0, 1, 0});
    EXPECT_TRUE(r.notices().ends_with("Começou uma partida de futebol com a guilda Lobos .")) << r.notices();
    EXPECT_EQ(hero.action, 150);
    EXPECT_EQ(hero.state, client::kStateStand);
    EXPECT_EQ(hero.stateTime, 0);
    r.frame(0x62, {'L', 'o', 'b', 'o', 's', 0, 0, 0, 0, 0});
    EXPECT_TRUE(r.notices().ends_with("A guerra contra Lobos começou!")) << r.notices();
    EXPECT_EQ(r.announced().size(), 2u);
    const int32_t before = r.game.noticeBoard.count;
    // A body that ends inside the name must add no notice.
    r.frame(0x62, {'L', 'o', 'b'});
    EXPECT_EQ(r.game.noticeBoard.count, before);
}

TEST(GamePvp, NoHeroNoGesture) {
    PvpRig r;
    // The same result announces 137 when placeHero has run; without it nothing may go out.
    r.frame(0x63, {0});
    EXPECT_TRUE(r.announced().empty());
}

TEST(GamePvp, DuelTextsAndAnswer) {
    PvpRig r;
    r.world.duelOpponentName = "Rival";
    r.world.duelOpponentId = 0x0102;
    // Empties the log first, since the checks below compare its whole text.
    r.rig.takeSystemLog();
    r.frame(0xAA, {1});
    EXPECT_EQ(r.rig.takeSystemLog(), "Rival aceitou o seu desafio");
    r.frame(0xAA, {0});
    EXPECT_EQ(r.rig.takeSystemLog(), "Rival recusou o seu desafio");
    r.frame(0x60, {5});
    EXPECT_EQ(r.rig.takeSystemLog(), "Somente o Mestre da Guilda pode declarar guerra");
    // A code with no text of its own must leave the log empty.
    r.frame(0x60, {7});
    EXPECT_EQ(r.rig.takeSystemLog(), "");

    // No pending request: nothing is sent.
    r.game.duelAnswer(1);
    EXPECT_TRUE(r.rig.framesWithHead(0xAC).empty());
    r.world.duelChallenge = DuelChallenge{0x0102, "Rival"};
    r.game.duelAnswer(0);
    // The answer byte, the challenger's number high byte first, then the name zero-filled to 10
    // bytes: 3 + 1 + 2 + 10 = 16, or 0x10.
    EXPECT_EQ(r.rig.framesWithHead(0xAC),
              (std::vector<Frame>{{0xC1, 0x10, 0xAC, 0, 0x01, 0x02, 'R', 'i', 'v', 'a', 'l', 0, 0, 0, 0, 0}}));
    // Answering uses up the pending request, whichever answer is given.
    EXPECT_FALSE(r.world.duelChallenge);
}

// A challenge its challenger cancels (AB naming him) is over: a late yes
// sends nothing. The end of another duel (AB naming someone else) leaves
// the challenge, whose answer still goes to the challenger by his name.
TEST(GamePvp, AChallengeEndsWithItsChallengersCancelOnly) {
    // Builds a whole frame of 3 + 2 + 10 = 15 bytes; a longer name is cut at 10 and a shorter one
    // is filled with zeros.
    const auto named = [](uint8_t head, uint16_t id, const std::string& name) {
        Frame f = {0xC1, 15, head, static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(id)};
        for (size_t i = 0; i < 10; ++i) f.push_back(i < name.size() ? static_cast<uint8_t>(name[i]) : 0);
        return f;
    };
    struct Case {
        const char* what;
        uint16_t endedId;
        const char* endedName;
        std::vector<Frame> answered;
    };
    const Case cases[] = {
        {"the challenger cancels", 0x0102, "Rival", {}},
        {"another duel ends", 0x0304, "Outro",
         {{0xC1, 0x10, 0xAC, 1, 0x01, 0x02, 'R', 'i', 'v', 'a', 'l', 0, 0, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        PvpRig r;
        // Both frames come through the connection, the challenge first, so the ending meets a
        // challenge that is already pending.
        r.rig.serverSends(named(0xAC, 0x0102, "Rival"));
        r.rig.serverSends(named(0xAB, c.endedId, c.endedName));
        r.rig.steps(2);
        r.game.duelAnswer(1);
        EXPECT_EQ(r.rig.framesWithHead(0xAC), c.answered) << c.what;
    }
}

TEST(GamePvp, GuildChallengeNeedsTheWholeFrame) {
    PvpRig r;
    r.world.warOpponentName = "Lobos";
    // Eleven bytes end right after the 8-byte name, one short of what the handler needs.
    Frame challenge = {0xC1, 11, 0x61, 'L', 'o', 'b', 'o', 's', 0, 0, 0};
    r.game.guildChallengeFrame(challenge, 2);
    EXPECT_TRUE(r.game.popupQueue.empty());
    // The twelfth byte is enough to open the box even though the length byte still says 11: the
    // bytes present count, not the stated length.
    challenge.push_back(0);
    r.game.guildChallengeFrame(challenge, 2);
    ASSERT_EQ(r.game.popupQueue.size(), 1u);
    EXPECT_EQ(r.game.popupQueue[0].lines[0], "A guilda Lobos desafia você");
}

}  // namespace
}  // namespace ovira
