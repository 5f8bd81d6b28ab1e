// Item use through the game against the scripted server: the use cool-down,
// the fruit's question and its answer, jewels on items, the mana potion,
// quick slots, refusals while the vault or a trade is open, moves inside
// the inventory and throwing items on the ground.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/game.h"
#include "game/items/item_use.h"
#include "support/game_rig.h"
#include "support/item_writer.h"
#include "support/server_frames.h"
#include "support/test_world.h"

namespace ovira {
namespace {

using client::Game;
using client::PopupRequest;
using test::GameRig;
using test::makeItem;

using Frame = std::vector<uint8_t>;


struct UseRig {
    GameRig rig;
    Game& game = rig.game;
    WorldState& world = rig.session.world;

    UseRig() {
        EXPECT_TRUE(rig.enterWorld());
        world.level = 100;
    }
    std::vector<Frame> uses() { return rig.framesWithHead(0x26); }
};

// The server answers the entry time (0x91 4, open now) and the game asks
// box 154: its value.
int32_t eventTimeBox(UseRig& r) {
    r.game.worldLife.popupQueue.clear();
    r.rig.server.last().sendPlain(test::c1Frame(test::Bytes().u8(0x91).u8(4).u8(0).u8(5).u8(0)));
    r.rig.steps(2);
    EXPECT_EQ(r.game.worldLife.popupQueue.size(), 1u);
    return r.game.worldLife.popupQueue.empty() ? -1 : r.game.worldLife.popupQueue[0].value;
}

TEST(ItemUse, UseKindTable) {
    struct Case {
        int32_t index, level, status, kind;
    };
    const Case cases[] = {{391, 0, 0, 4},  {399, 0, 0, 7},   {408, 3, 0, 4},  {427, 0, 0x80, 6}, {427, 1, 0, 6},
                          {427, 1, 0x80, 0}, {427, 2, 0, 0}, {431, 2, 0, 5},  {434, 0, 0, 2},    {445, 1, 0, 2},
                          {467, 0, 0, 2},  {448, 0, 0, 3},   {457, 0, 0, 3},  {458, 0, 0, 1},    {468, 0, 0, 3},
                          {468, 1, 0, 7},  {480, 0, 0, 4},   {511, 0, 0, 4},  {5, 0, 0, 7},      {459, 0, 0, 7}};
    for (const Case& c : cases) {
        EXPECT_EQ(client::itemUseKind(c.index, c.level, c.status), c.kind) << c.index << "/" << c.level;
    }
    EXPECT_EQ(client::ticketKind(467), 1);
    EXPECT_EQ(client::ticketKind(434), 2);
    EXPECT_EQ(client::ticketKind(445), 4);
    EXPECT_EQ(client::ticketKind(446), 0);
    EXPECT_EQ(client::useSoundKind(448), 33);
    EXPECT_EQ(client::useSoundKind(449), 32);
    EXPECT_EQ(client::useSoundKind(457), 32);
    EXPECT_EQ(client::useSoundKind(458), 0);
    EXPECT_TRUE(client::jewelApplies(461, 5, 5));
    EXPECT_FALSE(client::jewelApplies(461, 5, 6));
    EXPECT_TRUE(client::jewelApplies(462, 390, 8));
    EXPECT_FALSE(client::jewelApplies(462, 390, 9));
    EXPECT_TRUE(client::jewelApplies(464, 446, 15));
    EXPECT_FALSE(client::jewelApplies(464, 143, 0));
    EXPECT_FALSE(client::jewelApplies(464, 391, 0));
    EXPECT_FALSE(client::jewelApplies(470, 5, 0));
}

// The status byte the use rule reads is the hero's, as the join frame gave
// it (byte 45); before the hero stands in the world it reads 255.
TEST(ItemUse, TheUseKindReadsTheHerosStatusByte) {
    GameRig rig;
    ASSERT_TRUE(rig.enterWorld());
    const ovira::Item stone = makeItem(427, 1);
    EXPECT_EQ(rig.game.itemUseKind(stone), 6) << "no hero yet";
    std::vector<uint8_t> joined = test::joinedFrame(0, 100, 100);
    joined[45] = 0x80;
    rig.serverSends(joined);
    rig.steps(2);
    ASSERT_NE(rig.game.heroActor(), nullptr);
    EXPECT_EQ(rig.game.itemUseKind(stone), 0) << "the second use is spent";
    joined[45] = 0;
    rig.serverSends(joined);
    rig.steps(2);
    EXPECT_EQ(rig.game.itemUseKind(stone), 6);
}

TEST(ItemUse, TwoRightClicksWithinTheCooldownSendOneUse) {
    UseRig r;
    r.world.inventory[20] = makeItem(450, 0, 3);
    EXPECT_TRUE(r.game.useInventoryItem(20));
    r.rig.steps(5);
    EXPECT_FALSE(r.game.useInventoryItem(20));
    r.rig.steps(4);
    EXPECT_FALSE(r.game.useInventoryItem(20));
    ASSERT_EQ(r.uses().size(), 1u);
    EXPECT_EQ(r.uses()[0], (Frame{0xC1, 0x05, 0x26, 20, 0x00}));
    for (const test::ClientFrame& f : r.rig.server.last().frames())
        if (f.head() == 0x26) EXPECT_TRUE(f.enciphered);
    ASSERT_FALSE(r.game.soundEvents.empty());
    EXPECT_EQ(r.game.soundEvents.back().path, "Sound/pDrink.wav");

    // The tenth step ends the cool-down.
    r.rig.steps(1);
    EXPECT_TRUE(r.game.useInventoryItem(20));
    EXPECT_EQ(r.uses().size(), 2u);
}

TEST(ItemUse, RightClickRefusals) {
    UseRig r;
    r.world.inventory[20] = makeItem(450, 0, 3);
    r.world.inventory[3] = makeItem(450, 0, 3);
    r.world.inventory[21] = makeItem(-1);
    EXPECT_FALSE(r.game.useInventoryItem(3));   // not a bag slot
    EXPECT_FALSE(r.game.useInventoryItem(21));  // no item
    EXPECT_FALSE(r.game.useInventoryItem(22));  // no entry
    r.world.pendingMoveSlot = 5;
    EXPECT_FALSE(r.game.useInventoryItem(20));
    r.world.pendingMoveSlot = -1;

    // With the vault or a trade open: the refusal line, nothing sent.
    for (int32_t window : {kWindowVault, kWindowTrade}) {
        r.world.windowKind = window;
        EXPECT_FALSE(r.game.useInventoryItem(20));
        EXPECT_EQ(r.rig.takeSystemLog(), "Você não pode usar itens enquanto usa o baú ou durante uma troca");
        EXPECT_FALSE(r.game.useItem(20));
        r.rig.takeSystemLog();
    }
    EXPECT_TRUE(r.uses().empty());
}

// Items of the extension table built on a classic one (their rule code)
// are used by its rules throughout: a juice on the fruit (431) names the
// statistic its level gives, a ticket on the event ticket (467) asks for
// its event's time, a draught on the red draught (450) is drunk with its
// sound.
TEST(ItemUse, AnExtensionItemIsUsedByTheRulesOfTheItemItIsBuiltOn) {
    struct Case {
        int32_t rule;
        uint8_t level;
        std::vector<PopupRequest> boxes;
        std::vector<Frame> eventAsks;
        std::vector<std::string> sounds;
    };
    const Case cases[] = {
        {431, 2, {PopupRequest{150, {"Deseja beber o Suco?", "( Agilidade )"}, 1}}, {}, {}},
        {467, 1, {}, {Frame{0xC1, 0x05, 0x91, 1, 1}}, {}},
        {450, 0, {}, {}, {"Sound/pDrink.wav"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        UseRig r;
        data::ExtItemDef record;
        record.code = 3004;
        record.ruleCode = c.rule;
        r.rig.catalog.itemStatsExt.items[3004] = record;
        r.world.inventory[30] = makeItem(3004, c.level);
        r.game.soundEvents.clear();
        EXPECT_TRUE(r.game.useInventoryItem(30));
        EXPECT_EQ(r.game.worldLife.popupQueue, c.boxes);
        EXPECT_EQ(r.rig.framesWithHead(0x91), c.eventAsks);
        std::vector<std::string> sounds;
        for (const auto& e : r.game.soundEvents) sounds.push_back(e.path);
        EXPECT_EQ(sounds, c.sounds);
    }
}

TEST(ItemUse, TheFruitAsksFirst) {
    UseRig r;
    r.world.inventory[30] = makeItem(431, 2);
    ASSERT_TRUE(r.game.useInventoryItem(30));
    ASSERT_EQ(r.game.worldLife.popupQueue.size(), 1u);
    EXPECT_EQ(r.game.worldLife.popupQueue[0], (PopupRequest{150, {"Deseja beber o Suco?", "( Agilidade )"}, 1}));
    EXPECT_TRUE(r.uses().empty());

    // No ends the question; a later yes does nothing.
    r.game.modalAnswer(150, false, 1);
    r.game.modalAnswer(150, true, 1);
    EXPECT_TRUE(r.uses().empty());

    // Yes uses the fruit asked about.
    r.game.worldLife.popupQueue.clear();
    r.world.inventory[30] = makeItem(431, 7);
    ASSERT_TRUE(r.game.useInventoryItem(30));
    EXPECT_EQ(r.game.worldLife.popupQueue[0].lines[1], "(  )");
    r.game.modalAnswer(150, true, r.game.worldLife.popupQueue[0].value);
    ASSERT_EQ(r.uses().size(), 1u);
    EXPECT_EQ(r.uses()[0][3], 30);

    // A loaded text replaces the word.
    r.rig.steps(10);
    r.game.texts.resize(200);
    r.game.texts[166] = "For\xC3\xA7" "a!";
    r.game.worldLife.popupQueue.clear();
    r.world.inventory[31] = makeItem(431, 3);
    ASSERT_TRUE(r.game.useInventoryItem(31));
    EXPECT_EQ(r.game.worldLife.popupQueue[0].lines[1], "( For\xC3\xA7" "a! )");
}

// Two fruits asked about before either answer: each yes drinks the fruit its
// box named (a stat fruit's effect is for good), whichever is answered
// first; a box whose fruit has left its slot drinks nothing.
TEST(ItemUse, EachFruitQuestionDrinksTheFruitItAskedAbout) {
    struct Case {
        const char* what;
        bool laterFirst;
        bool firstMoved;
        std::vector<int> drunk;  // the slots used, in order
    };
    const Case cases[] = {{"in order", false, false, {42, 48}},
                          {"the later box first", true, false, {48, 42}},
                          {"the first fruit moved away", false, true, {48}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseRig r;
        r.world.inventory[42] = makeItem(431, 0);  // Energia
        r.world.inventory[48] = makeItem(431, 1);  // Vitalidade
        ASSERT_TRUE(r.game.useInventoryItem(42));
        ASSERT_TRUE(r.game.useInventoryItem(48));
        ASSERT_EQ(r.game.worldLife.popupQueue.size(), 2u);
        EXPECT_EQ(r.game.worldLife.popupQueue[0].lines[1], "( Energia )");
        const int32_t energy = r.game.worldLife.popupQueue[0].value, vitality = r.game.worldLife.popupQueue[1].value;
        if (c.firstMoved) r.world.inventory.erase(42);
        for (const int32_t box : c.laterFirst ? std::vector<int32_t>{vitality, energy}
                                              : std::vector<int32_t>{energy, vitality}) {
            r.game.modalAnswer(150, true, box);
            r.rig.steps(12);  // past the use cool-down
        }
        std::vector<int> drunk;
        for (const Frame& use : r.uses()) drunk.push_back(use[3]);
        EXPECT_EQ(drunk, c.drunk);
    }
}

// The question names the statistic by the fruit's level: levels 0 to 3,
// and none past them.
TEST(ItemUse, TheFruitQuestionNamesItsStatistic) {
    const std::pair<int, const char*> cases[] = {
        {0, "( Energia )"}, {1, "( Vitalidade )"}, {2, "( Agilidade )"}, {3, "( For\xC3\xA7" "a )"}, {4, "(  )"}};
    for (const auto& [level, line] : cases) {
        UseRig r;
        r.world.inventory[30] = makeItem(431, level);
        ASSERT_TRUE(r.game.useInventoryItem(30));
        ASSERT_EQ(r.game.worldLife.popupQueue.size(), 1u) << level;
        EXPECT_EQ(r.game.worldLife.popupQueue[0].lines[1], line) << level;
    }
}

TEST(ItemUse, AFruitBelowLevelTenOnlyTellsWhy) {
    UseRig r;
    r.world.level = 9;
    r.world.inventory[30] = makeItem(431, 0);
    ASSERT_TRUE(r.game.useInventoryItem(30));
    ASSERT_EQ(r.game.worldLife.popupQueue.size(), 1u);
    EXPECT_EQ(r.game.worldLife.popupQueue[0], (PopupRequest{138, {"Você precisa ser nível 10 para beber o suco."}, -1}));
    r.game.modalAnswer(150, true);
    EXPECT_TRUE(r.uses().empty());
}

TEST(ItemUse, JewelsOnItems) {
    UseRig r;
    r.world.inventory[12] = makeItem(461);
    r.world.inventory[13] = makeItem(5, 5);
    r.world.inventory[14] = makeItem(5, 6);
    r.world.inventory[15] = makeItem(450);
    r.world.inventory[16] = makeItem(409);
    EXPECT_TRUE(r.game.applyItemOn(12, 14));  // +6: handled, nothing sent
    EXPECT_TRUE(r.uses().empty());
    EXPECT_TRUE(r.game.applyItemOn(12, 13));
    ASSERT_EQ(r.uses().size(), 1u);
    EXPECT_EQ(r.uses()[0], (Frame{0xC1, 0x05, 0x26, 12, 13}));
    // The cool-down holds the next one back, silently.
    EXPECT_TRUE(r.game.applyItemOn(16, 14));
    EXPECT_EQ(r.uses().size(), 1u);
    // Neither a jewel nor an upgrade item: not handled.
    EXPECT_FALSE(r.game.applyItemOn(15, 13));
    EXPECT_FALSE(r.game.applyItemOn(12, 40));
}

// An upgrade item that the later edition's item profile lists is no upgrade
// item: dropped on a weapon it is not used on it. The profile comes in
// through the table loader, as in the program.
TEST(ItemUse, AnUpgradeItemOfTheLaterProfileIsNotUsedOnAnItem) {
    for (const bool listed : {false, true}) {
        UseRig r;
        r.rig.session.config.identity.extended = 1;
        std::vector<std::vector<uint8_t>> rows = {test::porRow(7, 0, 7, "", "", "Espada")};
        if (listed) rows.push_back(test::porRow(409, 12, 25, "", "", "Pedra"));
        r.rig.root.write("Local/Por/item_por.bmd", test::writeItemPor(rows));
        r.game.loadBmdTables();
        ASSERT_EQ(r.game.porItemProfiles.count(409), listed ? 1u : 0u);
        r.world.inventory[12] = makeItem(409);
        r.world.inventory[13] = makeItem(5, 3);
        EXPECT_EQ(r.game.applyItemOn(12, 13), !listed) << listed;
        EXPECT_EQ(r.uses().size(), listed ? 0u : 1u) << listed;
    }
}

TEST(ItemUse, ManaPotionForASkill) {
    UseRig r;
    EXPECT_EQ(r.game.manaPotion(), 4);
    r.world.inventory[12 + 7] = makeItem(452, 0, 2);
    r.world.inventory[12 + 63] = makeItem(453, 0, 1);
    EXPECT_EQ(r.game.manaPotion(), 3);
    ASSERT_EQ(r.uses().size(), 1u);
    EXPECT_EQ(r.uses()[0][3], 12 + 63);
    EXPECT_EQ(r.game.itemUseLock, 10);
    EXPECT_EQ(r.game.manaPotion(), 3);  // the cool-down runs: nothing sent
    EXPECT_EQ(r.uses().size(), 1u);
    r.world.windowKind = kWindowTrade;
    EXPECT_EQ(r.game.manaPotion(), 4);
}

TEST(ItemUse, QuickSlots) {
    UseRig r;
    r.world.inventory[12] = makeItem(449, 0, 3);
    r.world.inventory[12 + 9] = makeItem(450, 0, 2);
    EXPECT_EQ(r.game.quickSlotCount(0), 5);
    EXPECT_EQ(r.game.quickSlotCount(3), 0);
    EXPECT_FALSE(r.game.quickSlotUse(3));
    EXPECT_FALSE(r.game.quickSlotUse(1));  // no mana potion
    EXPECT_TRUE(r.game.quickSlotUse(0));
    ASSERT_EQ(r.uses().size(), 1u);
    EXPECT_EQ(r.uses()[0][3], 12 + 9);  // the highest candidate first
    EXPECT_FALSE(r.game.quickSlotUse(0));

    // A scroll bound with its level is not used while a teleport waits.
    r.rig.steps(10);
    r.world.inventory[40] = makeItem(458, 2, 1);
    r.game.quickSlots[2] = 458;
    r.game.quickSlotLevels[2] = 2;
    r.game.worldLife.gateState.teleportWait = 1;
    EXPECT_FALSE(r.game.quickSlotUse(2));
    r.game.worldLife.gateState.teleportWait = 0;
    EXPECT_TRUE(r.game.quickSlotUse(2));
    EXPECT_EQ(r.uses().back()[3], 40);
}

TEST(ItemUse, VaultOnlyItemsMoveIntoTheOpenVault) {
    UseRig r;
    r.world.inventory[25] = makeItem(399);
    EXPECT_FALSE(r.game.useInventoryItem(25));
    EXPECT_TRUE(r.rig.framesWithHead(0x24).empty());
    r.world.windowKind = kWindowVault;
    EXPECT_TRUE(r.game.useInventoryItem(25));
    // From the bag (kind 0, slot 25) to the empty vault's first free place,
    // the rightmost column's bottom cell (kind 2, slot 7 + 8 x 14).
    const std::vector<Frame> moves = r.rig.framesWithHead(0x24);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0][3], 0);
    EXPECT_EQ(moves[0][4], 25);
    EXPECT_EQ(moves[0][10], 2);
    EXPECT_EQ(moves[0][11], 119);
    EXPECT_TRUE(r.uses().empty());
}

TEST(ItemUse, TicketsAskForTheEventTime) {
    UseRig r;
    r.world.inventory[26] = makeItem(445, 3);
    r.world.windowKind = kWindowShop;
    EXPECT_FALSE(r.game.useInventoryItem(26));
    r.world.windowKind = kWindowNone;
    ASSERT_TRUE(r.game.useInventoryItem(26));
    const std::vector<Frame> asks = r.rig.framesWithHead(0x91);
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_EQ(asks[0], (Frame{0xC1, 0x05, 0x91, 4, 3}));
    // The entry time's answer asks about that ticket.
    const int32_t box = eventTimeBox(r);
    r.game.modalAnswer(154, true, box);
    const std::vector<Frame> entries = r.rig.framesWithHead(0xAF);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0], (Frame{0xC1, 0x06, 0xAF, 0x01, 3, 26}));
    r.game.modalAnswer(154, true, box);  // taken: nothing more
    EXPECT_EQ(r.rig.framesWithHead(0xAF).size(), 1u);
    // A time answer nobody's ticket asked for enters with nothing.
    r.game.modalAnswer(154, true, eventTimeBox(r));
    EXPECT_EQ(r.rig.framesWithHead(0xAF).size(), 1u);
}

// A second ticket used while the first one's box is open: the first box
// enters with the first ticket, the second box with the second.
TEST(ItemUse, EachTicketBoxEntersWithItsOwnTicket) {
    UseRig r;
    r.world.inventory[26] = makeItem(445, 3);
    r.world.inventory[27] = makeItem(445, 5);
    ASSERT_TRUE(r.game.useInventoryItem(26));
    const int32_t first = eventTimeBox(r);
    ASSERT_TRUE(r.game.useInventoryItem(27));
    const int32_t second = eventTimeBox(r);
    r.game.modalAnswer(154, true, first);
    r.game.modalAnswer(154, true, second);
    EXPECT_EQ(r.rig.framesWithHead(0xAF),
              (std::vector<Frame>{{0xC1, 0x06, 0xAF, 0x01, 3, 26}, {0xC1, 0x06, 0xAF, 0x01, 5, 27}}));
}

TEST(ItemMoves, InsideTheInventory) {
    UseRig r;
    r.world.inventory[12] = makeItem(5);
    r.world.inventory[13] = makeItem(600);
    EXPECT_FALSE(r.game.moveItem(14, 20));  // nothing there
    EXPECT_FALSE(r.game.moveItem(13, 20));  // extension items need the flag
    r.world.capabilityFlags = 1;
    EXPECT_TRUE(r.game.moveItem(13, 300));
    const std::vector<Frame> ext = r.rig.framesWithHead(0xF9);
    ASSERT_EQ(ext.size(), 1u);
    EXPECT_EQ(ext[0], (Frame{0xC2, 0x00, 0x0B, 0xF9, 0x20, 0x00, 13, 0, 0x00, 0x2C, 0x01}));

    EXPECT_TRUE(r.game.moveItem(12, 0));
    ASSERT_EQ(r.rig.framesWithHead(0x24).size(), 1u);
    EXPECT_FALSE(r.game.moveItem(12, 1));  // the first move waits for its answer
}

// A move whose answer never comes holds the next one back for 5 s (125
// steps, not 124); then the wait ends with a line for the player, and the
// next move goes out.
TEST(ItemMoves, AMoveWhoseAnswerNeverComesEndsItsWaitWithALine) {
    UseRig r;
    r.world.inventory[12] = makeItem(5);
    r.world.inventory[13] = makeItem(6);
    r.rig.takeSystemLog();
    ASSERT_TRUE(r.game.moveItem(12, 20));
    r.rig.steps(client::kAnswerWaitSteps - 1);
    EXPECT_FALSE(r.game.moveItem(13, 21));
    EXPECT_EQ(r.rig.takeSystemLog(), "");
    r.rig.steps(1);
    EXPECT_EQ(r.rig.takeSystemLog(), "Não foi possível mover o item. Tente novamente.");
    EXPECT_TRUE(r.game.moveItem(13, 21));
    EXPECT_EQ(r.rig.framesWithHead(0x24).size(), 2u);
    // An answered move leaves no wait behind: the next one's time starts
    // with it.
    r.rig.serverSends({0xC1, 0x0A, 0x24, 0x00, 21, 0x06, 0x00, 0x00, 0x00, 0x00});
    r.rig.steps(client::kAnswerWaitSteps - 1);
    ASSERT_TRUE(r.game.moveItem(21, 22));
    r.rig.steps(client::kAnswerWaitSteps - 1);
    EXPECT_FALSE(r.game.moveItem(22, 23));
    EXPECT_EQ(r.rig.takeSystemLog(), "");
}

TEST(ItemMoves, ThrowingOnTheGround) {
    UseRig r;
    r.world.inventory[12] = makeItem(5, 5);
    r.world.inventory[13] = makeItem(436, 1);
    r.world.inventory[14] = makeItem(5, 2);
    EXPECT_TRUE(r.game.dropItemAt(12, 100, 101));
    EXPECT_EQ(r.rig.takeSystemLog(), "Este item é caro demais para ser jogado fora");
    r.world.level = 39;
    EXPECT_FALSE(r.game.dropItemAt(13, 100, 101));
    EXPECT_EQ(r.rig.takeSystemLog(), "Você poderá largar o anel ao atingir o nível 40.");
    EXPECT_TRUE(r.rig.framesWithHead(0x23).empty());

    EXPECT_TRUE(r.game.dropItemAt(14, 100, 101));
    EXPECT_EQ(r.rig.framesWithHead(0x23), (std::vector<Frame>{{0xC1, 0x06, 0x23, 100, 101, 14}}));
    r.world.windowKind = kWindowTrade;
    EXPECT_FALSE(r.game.dropItemAt(14, 100, 101));
    // Without a hero actor there is no tile below the hero.
    r.world.windowKind = kWindowNone;
    EXPECT_FALSE(r.game.dropItem(14));
}

}  // namespace
}  // namespace ovira
