// The pet trainer through the game against the scripted server: its pages,
// the box, the combination and recovery requests and closing it.
#include <gtest/gtest.h>

#include <vector>

#include "game/game.h"
#include "support/game_rig.h"
#include "support/test_world.h"

namespace ovira {
namespace {

using test::GameRig;
using test::makeItem;

using Frame = std::vector<uint8_t>;

const Frame kNpcClose = {0xC1, 0x03, 0x31};

struct TrainerRig {
    GameRig rig;
    client::Game& game = rig.game;
    WorldState& world = rig.session.world;

    TrainerRig() {
        EXPECT_TRUE(rig.enterWorld());
        world.windowKind = kWindowPetTrainer;
        // A Zari Reduv of level 3 in the pet slot, good for 255 points.
        test::defineClassicItem(game, 420, [](data::ItemDef& def) { def.Durability = 255; });
        test::defineClassicItem(game, 421, [](data::ItemDef& def) { def.Durability = 255; });
        world.petInfo[1].level = 3;
        world.petInfo[0].level = 2;
    }
};

TEST(GameTrainer, RecoveryPricesOfTheZariReduv) {
    TrainerRig r;
    struct Case {
        int32_t durability;
        int64_t price;
    };
    for (const Case& c : {Case{0, 12'000'000}, Case{127, 6'000'000}, Case{255, 0}}) {
        r.world.inventory[8] = makeItem(420, 0, c.durability);
        EXPECT_EQ(r.game.trainerHealPrice(1), c.price) << c.durability;
    }
    // The Rera Dediv is worn in the left hand: 2 x 1,000,000 a level.
    EXPECT_EQ(r.game.trainerHealPrice(2), -1);
    r.world.inventory[1] = makeItem(421, 0, 100);
    EXPECT_EQ(r.game.trainerHealPrice(0), 2'000'000);
    r.world.inventory[1] = makeItem(0, 0, 0);
    EXPECT_EQ(r.game.trainerHealPrice(0), -1);
}

TEST(GameTrainer, RecoverySendsTheRepairAndCloses) {
    TrainerRig r;
    r.world.inventory[8] = makeItem(420, 0, 0);
    r.world.money = 12'000'000;
    // Only on the recovery page, and only for a worn pet.
    EXPECT_FALSE(r.game.trainerHeal(0));
    r.game.trainerSelect(2);
    EXPECT_FALSE(r.game.trainerHeal(1));  // no Rera Dediv in slot 1
    EXPECT_FALSE(r.game.trainerHeal(2));
    r.world.money = 11'999'999;
    EXPECT_FALSE(r.game.trainerHeal(0));
    EXPECT_TRUE(r.rig.framesWithHead(0x34).empty());
    r.world.money = 12'000'000;
    ASSERT_TRUE(r.game.trainerHeal(0));
    EXPECT_EQ(r.rig.framesWithHead(0x34), (std::vector<Frame>{{0xC1, 0x05, 0x34, 8, 0}}));
    EXPECT_EQ(r.rig.framesWithHead(0x31), std::vector<Frame>{kNpcClose});
    EXPECT_EQ(r.world.windowKind, kWindowNone);
    EXPECT_EQ(r.game.trainerState(), 0);
    EXPECT_EQ(r.game.petHealCount, 1);
}

TEST(GameTrainer, CombinationAsksEvenWhenZenIsShort) {
    TrainerRig r;
    int32_t slot = 0;
    r.world.trainerBox[slot++] = makeItem(447, 1);
    for (int32_t index : {461, 461, 462, 462, 470, 399}) r.world.trainerBox[slot++] = makeItem(index);
    r.world.money = 999'999;
    EXPECT_EQ(r.game.trainerMixKind(), (client::PetMixCheck{2, true}));
    r.world.money = 1'000'000;
    EXPECT_EQ(r.game.trainerMixKind(), (client::PetMixCheck{2, false}));
    r.world.money = 999'999;
    EXPECT_FALSE(r.game.trainerMix());  // not on the combination page
    r.game.trainerSelect(3);
    EXPECT_TRUE(r.game.trainerMix());
    EXPECT_EQ(r.rig.framesWithHead(0x86), (std::vector<Frame>{{0xC1, 0x04, 0x86, 0x0E}}));
    r.world.trainerBox.erase(0);
    EXPECT_EQ(r.game.trainerMixKind(), (client::PetMixCheck{0, false}));
    EXPECT_FALSE(r.game.trainerMix());
}

TEST(GameTrainer, DropsOntoTheBox) {
    TrainerRig r;
    // Only on the combination page.
    EXPECT_FALSE(r.game.trainerDrop(0, 20, makeItem(464), 0, 0));
    r.game.trainerSelect(3);
    EXPECT_FALSE(r.game.trainerDrop(0, 20, makeItem(463), 0, 0));
    EXPECT_FALSE(r.game.trainerDrop(0, 20, makeItem(464), 8, 0));  // outside the grid
    ASSERT_TRUE(r.game.trainerDrop(0, 20, makeItem(464), 2, 1));
    const std::vector<Frame> moves = r.rig.framesWithHead(0x24);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0][3], 0);
    EXPECT_EQ(moves[0][4], 20);
    EXPECT_EQ(moves[0][10], 5);
    EXPECT_EQ(moves[0][11], 10);
    // Onto its own place inside the box: nothing to send.
    r.world.pendingMoveSlot = -1;
    r.world.trainerBox[10] = makeItem(464);
    EXPECT_FALSE(r.game.trainerDrop(5, 10, makeItem(464), 2, 1));
    EXPECT_EQ(r.rig.framesWithHead(0x24).size(), 1u);
}

TEST(GameTrainer, ClosingWithItemsInTheBoxIsRefused) {
    TrainerRig r;
    r.game.trainerSelect(3);
    r.world.trainerBox[0] = makeItem(461);
    EXPECT_FALSE(r.game.trainerClose());
    EXPECT_EQ(r.rig.takeSystemLog(), "Largue o item e saia.");
    EXPECT_EQ(r.game.trainerState(), 3);
    EXPECT_TRUE(r.rig.framesWithHead(0x31).empty());
    // Pages 0 and 1 empty the box on this side.
    r.game.trainerSelect(1);
    EXPECT_TRUE(r.world.trainerBox.empty());
    r.world.npcList.push_back({3, makeItem(5)});
    EXPECT_TRUE(r.game.trainerClose());
    EXPECT_EQ(r.rig.framesWithHead(0x31), std::vector<Frame>{kNpcClose});
    EXPECT_TRUE(r.world.npcList.empty());
    EXPECT_FALSE(r.game.trainerClose());  // the trainer is no longer open
}

}  // namespace
}  // namespace ovira
