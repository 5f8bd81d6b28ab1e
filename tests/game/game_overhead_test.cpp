// What floats over actors: damage-number quads and fade, PK levels and name
// colours, the bubble height and the speech-bubble entry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game.h"
#include "support/game_rig.h"

namespace ovira {
namespace {

using client::Actor;
using client::DamageNumber;
using client::DigitQuad;
using client::Game;
using test::GameRig;

// Checks what is drawn above actors, from pure calculations to stored state. Damage numbers are
// laid out as one textured quad per digit and fade with their age. PK levels are looked up per
// actor and mapped to colours, and bubble heights combine the body's head height with the actor's
// z. The last test sends speech through the camera's view check and then reads the bubble slots
// that were taken.
TEST(GameOverhead, DamageNumberQuads) {
    DamageNumber n;
    n.scale = 20;
    n.value = 0;
    // One digit: x = -5 - 0.125 x 20, y = -0.125 x 20.
    EXPECT_EQ(n.layout(), (std::vector<DigitQuad>{{-7.5f, -2.5f, 20, 20, 0, 0, 0.0625f, 0.5f}}));

    n.value = 12345;
    const std::vector<DigitQuad> q = n.layout();
    // Stops here on a wrong count, because the loop indexes lefts, which has five entries, by the
    // quad's position.
    ASSERT_EQ(q.size(), 5u);
    // x = -25 - 0.625 s, then half a size further per digit along both axes.
    const float lefts[] = {0.0625f, 0.125f, 0.1875f, 0.25f, 0.3125f};
    for (size_t i = 0; i < q.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(q[i].dx, -37.5f + 10.0f * float(i));
        // Both axes advance by half the size, 10 of 20, so neighbouring quads overlap and the
        // number runs diagonally.
        EXPECT_FLOAT_EQ(q[i].dy, -12.5f + 10.0f * float(i));
        EXPECT_EQ(q[i].width, 20.0f);
        EXPECT_EQ(q[i].height, 20.0f);
        // The left edge is the digit divided by 16: 1 gives 0.0625 and 5 gives 0.3125. The quads
        // therefore run from the leading digit to the last.
        EXPECT_FLOAT_EQ(q[i].left, lefts[i]);
        EXPECT_FLOAT_EQ(q[i].right, lefts[i] + 0.0625f);
        EXPECT_EQ(q[i].top, 0.0f);
        EXPECT_EQ(q[i].bottom, 0.5f);
    }

    n.value = -1;  // the miss picture, whatever the scale
    EXPECT_EQ(n.layout(), (std::vector<DigitQuad>{{0, 0, 45, 20, 0, 0.53125f, 0.125f, 1}}));
}

TEST(GameOverhead, DamageNumberFade) {
    struct Case {
        float age, alpha;
    };
    // Alpha is 0.4 times the age, held within 0 and 1: age 1 gives 0.4, age 2.5 just reaches 1,
    // and -0.3 gives 0 instead of -0.12.
    for (const Case& c : {Case{2.5f, 1}, Case{9, 1}, Case{1, 0.4f}, Case{0, 0}, Case{-0.3f, 0}}) {
        DamageNumber n;
        n.age = c.age;
        EXPECT_FLOAT_EQ(n.alpha(), c.alpha) << c.age;
    }
}

TEST(GameOverhead, PkColours) {
    struct Case {
        int32_t level;
        uint32_t colour;
    };
    // Levels from 6 up share one colour, and -1 takes the colour of level 3.
    const Case cases[] = {{0, 0xFFF0FF96}, {1, 0xFFFF7864}, {2, 0xFFFFB48C}, {3, 0xFFFFDCC8},
                          {4, 0xFF3C96FF}, {5, 0xFF1E50FF}, {6, 0xFF0000FF}, {40, 0xFF0000FF},
                          {-1, 0xFFFFDCC8}};
    for (const Case& c : cases) EXPECT_EQ(Game::pkColor(c.level), c.colour) << c.level;
}

TEST(GameOverhead, PkLevelOfTheHeroOfARecordAndOfAPlayerWithout) {
    GameRig rig;
    Game& g = rig.game;
    rig.session.world.heroId = 1;
    // The hero's level comes from the world state itself; no viewport record is set for actor 1.
    rig.session.world.pkLevel = 5;
    g.actors[1] = test::actorOnTile(1, client::kActorPlayer, 10, 10);
    g.actors[2] = test::actorOnTile(2, client::kActorPlayer, 11, 10);
    g.actors[3] = test::actorOnTile(3, client::kActorPlayer, 12, 10);
    // Only actor 2 gets a record. Actor 3 has none and is given level 3.
    rig.session.world.viewport[2].pkLevel = 1;
    EXPECT_EQ(g.pkLevel(g.actors[1]), 5);
    EXPECT_EQ(g.pkLevel(g.actors[2]), 1);
    EXPECT_EQ(g.pkLevel(g.actors[3]), 3);
    EXPECT_EQ(Game::pkColor(g.pkLevel(g.actors[3])), 0xFFFFDCC8u);
}

TEST(GameOverhead, BubbleHeightAsksTheHeadHeightOfTheBody) {
    GameRig rig;
    Game& g = rig.game;
    Actor player = test::actorOnTile(1, client::kActorPlayer, 10, 10);
    player.z = 15;
    Actor monster = test::actorOnTile(2, client::kActorMonster, 10, 10);
    monster.monsterIndex = 37;
    monster.modelPath = "Monster/Monster04.bmd";
    Actor npc = test::actorOnTile(3, client::kActorNpc, 10, 10);
    npc.monsterIndex = 240;
    npc.modelPath = "NPC/Ferreiro.bmd";
    Actor dressed = npc;
    // Keeps monster index 240 but wears the player body, so the model number changes from -1 to
    // 497 while the index still reaches headHeight.
    dressed.modelPath = "Player/Player.bmd";
    // The body model number comes from the player body or the model file's
    // number; the bubble sits 60 above the head of that body.
    using client::bubble::headHeight;
    // The 75 is the player's z of 15 plus the 60 above the head.
    EXPECT_EQ(g.bubbleHeight(player), headHeight(497, -1) + 75.0f);
    EXPECT_EQ(g.bubbleHeight(monster), headHeight(322, 37) + monster.z + 60.0f);
    EXPECT_EQ(g.bubbleHeight(npc), headHeight(-1, 240) + npc.z + 60.0f);
    EXPECT_EQ(g.bubbleHeight(dressed), headHeight(497, 240) + dressed.z + 60.0f);
}

TEST(GameOverhead, SpeechBubbleOnlyInViewWithTheColourKindOfTheActor) {
    GameRig rig;
    Game& g = rig.game;
    g.camera.freeMode = false;
    // The centre of tile (10, 10) at 100 units per tile, where all three speakers stand.
    g.camera.target = {1050, 1050, 0};
    g.monsters[7].name = "Lobo Cinzento";
    Actor npc = test::actorOnTile(3, client::kActorNpc, 10, 10);
    npc.name = "Ferreiro";
    Actor monster = test::actorOnTile(4, client::kActorMonster, 10, 10);
    // Left without a name, so the bubble has to take Lobo Cinzento from the monster table.
    monster.monsterIndex = 7;
    Actor player = test::actorOnTile(5, client::kActorPlayer, 10, 10);
    player.name = "Aranel";
    rig.session.world.viewport[5].pkLevel = 4;
    EXPECT_TRUE(g.speechBubble(npc, "Ola", 0));
    EXPECT_TRUE(g.speechBubble(monster, "Grr", 1));
    EXPECT_TRUE(g.speechBubble(player, "Oi", 2));
    auto slotOf = [&](uint32_t id) -> const client::BubbleSlot* {
        for (const auto& s : g.onMap.bubbles) {
            if (s.actorId == id) return &s;
        }
        return nullptr;
    };
    ASSERT_NE(slotOf(3), nullptr);
    EXPECT_EQ(slotOf(3)->name, "Ferreiro");
    EXPECT_EQ(slotOf(3)->colourKind, 0);
    ASSERT_NE(slotOf(4), nullptr);
    EXPECT_EQ(slotOf(4)->name, "Lobo Cinzento");
    // The stored kind is not the number passed in: the monster's call passed 1 and ends up with 3.
    EXPECT_EQ(slotOf(4)->colourKind, 3);
    EXPECT_EQ(slotOf(4)->lowerText, "Grr");
    ASSERT_NE(slotOf(5), nullptr);
    EXPECT_EQ(slotOf(5)->name, "Aranel");
    EXPECT_EQ(slotOf(5)->colourKind, 4);
    EXPECT_EQ(slotOf(5)->lowerText, "Oi");

    // Out of the view frustum: refused, no slot taken.
    Actor far = test::actorOnTile(6, client::kActorNpc, 200, 200);
    EXPECT_FALSE(g.speechBubble(far, "Ola", 0));
    EXPECT_EQ(slotOf(6), nullptr);
}

}  // namespace
}  // namespace ovira
