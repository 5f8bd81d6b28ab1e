// The item, money and NPC-window answers: sounds, pick-up lines, the fruit
// box, taxes and siege mode, the window requests and the item names.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/siege_state.h"
#include "game/world_state_rules.h"
#include "support/bytes.h"
#include "support/game_rig.h"
#include "support/server_frames.h"

namespace ovira {
namespace {

using test::Bytes;
using test::GameRig;

struct AnswerRig {
    GameRig rig;
    client::Game& g = rig.game;

    AnswerRig() { g.textWidth = [](const std::string&) { return 0.0f; }; }
    void apply(const Bytes& body) {
        RxPacket p;
        p.bytes = test::c1Frame(body);
        p.type = p.bytes[0];
        g.applyPacket(p);
    }
    std::vector<std::string> sounds() const {
        std::vector<std::string> paths;
        for (const client::SoundEvent& e : g.soundEvents) paths.push_back(e.path);
        return paths;
    }
    void pickingUp(int32_t id, int64_t amount, int32_t index) {
        g.worldLife.pickup.item.id = id;
        g.worldLife.pickup.item.amount = amount;
        g.worldLife.pickup.item.item.index = index;
        g.worldLife.pickup.onGround = true;
        g.worldLife.pickup.pending = g.worldLife.pickup.answerDue = true;
    }
};

TEST(ItemAnswers, OnlyJustDroppedItemsSoundAtTheirTile) {
    AnswerRig a;
    Bytes body;
    body.u8(0x20).u8(3);
    body.u8(0x00).u8(0x01).u8(4).u8(5).u8(0x0D).u8(0).u8(0).u8(0).u8(0);   // on the ground before
    body.u8(0x80).u8(0x02).u8(7).u8(9).u8(0xCF).u8(0).u8(0).u8(0x80).u8(0); // money (463), just dropped
    body.u8(0x00).u8(0x03).u8(8).u8(8).u8(0xCD).u8(0).u8(0).u8(0x80).u8(0);
    a.apply(body);
    ASSERT_EQ(a.g.soundEvents.size(), 1u);
    const client::SoundEvent& e = a.g.soundEvents[0];
    EXPECT_EQ(e.path, "Sound/pDropMoney.wav");
    EXPECT_TRUE(e.positional);
    EXPECT_FLOAT_EQ(e.x, 750.0f);
    EXPECT_FLOAT_EQ(e.y, 950.0f);
}

TEST(ItemAnswers, MoneyPickupLineAndTheItemThatLeftTheGround) {
    AnswerRig a;
    a.pickingUp(0x0102, 1500, 463);
    a.apply(Bytes().u8(0x22).u8(0xFE).u8(0xCF).u8(0).u8(0).u8(0x80).u8(0));
    EXPECT_FALSE(a.g.worldLife.pickup.pending);
    EXPECT_EQ(a.rig.takeSystemLog(), "obtido(s) 1500 Zen");
    EXPECT_EQ(a.sounds(), std::vector<std::string>{"Sound/pGetItem.wav"});
    // The pick-up had its answer: the money a later purchase leaves comes
    // on the same head and is no pick-up, told or sounded.
    a.apply(Bytes().u8(0x22).u8(0xFE).u8(0xCF).u8(0).u8(0).u8(0x80).u8(0));
    EXPECT_EQ(a.rig.takeSystemLog(), "");
    EXPECT_EQ(a.sounds(), std::vector<std::string>{"Sound/pGetItem.wav"});

    // A refused pick-up (FF) is its answer too.
    AnswerRig refused;
    refused.pickingUp(0x0102, 1500, 463);
    refused.apply(Bytes().u8(0x22).u8(0xFF).zeros(5));
    refused.apply(Bytes().u8(0x22).u8(0xFE).u8(0xCF).u8(0).u8(0).u8(0x80).u8(0));
    EXPECT_EQ(refused.rig.takeSystemLog(), "");
    EXPECT_TRUE(refused.sounds().empty());

    AnswerRig gone;
    gone.pickingUp(0x0102, 1500, 463);
    gone.apply(Bytes().u8(0x21).u8(2).u16be(0x0005).u16be(0x0102));
    EXPECT_FALSE(gone.g.worldLife.pickup.onGround);
    gone.apply(Bytes().u8(0x22).u8(0xFE).u8(0xCF).u8(0).u8(0).u8(0x80).u8(0));
    EXPECT_EQ(gone.rig.takeSystemLog(), "");
    EXPECT_EQ(gone.sounds(), std::vector<std::string>{"Sound/pGetItem.wav"});
}

TEST(ItemAnswers, ItemPickupLinesAndSounds) {
    AnswerRig a;
    a.pickingUp(7, 0, 300);
    a.g.itemNameOverrides[300] = "Espada Curta";
    a.apply(Bytes().u8(0x22).u8(3).u8(0xCD).u8(0).u8(0).u8(0x80).u8(0));  // a jewel's wire bytes
    EXPECT_EQ(a.rig.takeSystemLog(), "obtido(s) Espada Curta");
    EXPECT_EQ(a.sounds(), std::vector<std::string>{"Sound/eGem.wav"});

    // Without the whole item the index is -1: the plain sound.
    AnswerRig cut;
    cut.pickingUp(7, 0, 300);
    cut.apply(Bytes().u8(0x22).u8(3).u8(0xCD).u8(0).u8(0));
    EXPECT_EQ(cut.sounds(), std::vector<std::string>{"Sound/pGetItem.wav"});

    // No pick-up awaits an answer: the frame is no pick-up's.
    AnswerRig idle;
    idle.apply(Bytes().u8(0x22).u8(3).u8(0xCD).u8(0).u8(0).u8(0x80).u8(0));
    EXPECT_FALSE(idle.g.worldLife.pickup.pending);
    EXPECT_TRUE(idle.g.soundEvents.empty());
}

TEST(ItemAnswers, FruitResultBoxes) {
    struct Case {
        uint8_t b;
        std::string line;
    };
    for (const Case& c : {Case{0x25, "(Agilidade)5 pontos gerados que você pode adicionar."},
                          Case{0x43, "Não há pontos para adicionar"},
                          Case{0xB2, "(Força)2 pontos que você perdeu."},
                          Case{0xC0, "Não é possível distribuir mais atributos no seu nível."}}) {
        AnswerRig a;
        a.g.itemUseLock = 10;
        a.apply(Bytes().u8(0x2C).u8(c.b));
        EXPECT_EQ(a.g.itemUseLock, 0);
        ASSERT_EQ(a.g.worldLife.popupQueue.size(), 1u);
        EXPECT_EQ(a.g.worldLife.popupQueue[0], (client::PopupRequest{138, {c.line}, -1}));
    }
}

TEST(ItemAnswers, TaxesAndSiegeMode) {
    AnswerRig a;
    a.apply(Bytes().u8(0xB2).u8(0x1A).u8(2).u8(7));
    a.apply(Bytes().u8(0xB2).u8(0x1A).u8(1).u8(4));
    EXPECT_EQ(a.g.worldLife.shopTaxPercent, 7);
    EXPECT_EQ(a.g.worldLife.chaosTaxPercent, 4);
    a.apply(Bytes().u8(0xB2).u8(0x1A).u8(3).u8(9));
    EXPECT_EQ(a.g.worldLife.shopTaxPercent, 7);
    EXPECT_EQ(a.g.worldLife.chaosTaxPercent, 4);
}

TEST(ItemAnswers, TheSiegeFlagIsTheSiegeStatesAndEndsWithTheWorld) {
    // One flag for the light map, the siege ground and the object focus:
    // the world state's, which a new world clears. The game kept its own
    // copy once and went on in siege mode after leaving the world.
    GameRig rig;
    ASSERT_TRUE(rig.enterFlatWorld(100, 100));
    rig.serverSends(test::siegeFlagFrame(true));
    rig.steps(1);
    EXPECT_TRUE(rig.game.siegeMode());
    EXPECT_EQ(siege::of(rig.session.world).running, 1);
    rig.serverSends(test::siegeFlagFrame(false));
    rig.steps(1);
    EXPECT_FALSE(rig.game.siegeMode());

    rig.serverSends(test::siegeFlagFrame(true));
    rig.steps(1);
    ASSERT_TRUE(rig.game.siegeMode());
    rig.serverSends(test::leaveAnswerFrame());
    rig.steps(1);
    EXPECT_FALSE(rig.game.siegeMode());
}

TEST(ItemAnswers, ChaosMixAndServerSplitAnswers) {
    AnswerRig a;
    a.apply(Bytes().u8(0x86).u8(1));
    EXPECT_EQ(a.rig.takeSystemLog(), "A lavagem foi bem-sucedida");
    EXPECT_EQ(a.sounds(), (std::vector<std::string>{"Sound/eMix.wav", "Sound/eGem.wav"}));
    a.apply(Bytes().u8(0x86).u8(11));
    EXPECT_EQ(a.rig.takeSystemLog(), "Zen insuficiente para lavar");
    a.apply(Bytes().u8(0x99).u8(1));
    ASSERT_EQ(a.g.worldLife.popupQueue.size(), 1u);
    EXPECT_EQ(a.g.worldLife.popupQueue[0].kind, 144);
    a.g.soundEvents.clear();
    a.apply(Bytes().u8(0x31).u8(5));
    EXPECT_EQ(a.rig.takeSystemLog(), "A ressurreição falhou.");
    EXPECT_EQ(a.sounds(), (std::vector<std::string>{"Sound/eMix.wav", "Sound/eBreak.wav"}));
}

TEST(ItemAnswers, NpcWindowSoundsAndTheSiegeRequestsOfTheFirstVisit) {
    AnswerRig a;
    ASSERT_TRUE(a.rig.enterWorld());
    a.g.soundEvents.clear();
    a.rig.session.world.windowKind = kWindowVeteran;
    a.rig.session.world.siegeRequestPending = 1;
    a.apply(Bytes().u8(0x30).u8(9));
    a.apply(Bytes().u8(0x30).u8(9));
    a.rig.steps(1);
    EXPECT_EQ(a.rig.receivedCount(0xB2, 0x00), 1);
    EXPECT_EQ(a.rig.receivedCount(0xB3, 0x01), 1);
    EXPECT_EQ(a.rig.receivedCount(0xB3, 0x02), 1);
    EXPECT_EQ(a.rig.receivedCount(0xB2, 0x08), 1);
    EXPECT_EQ(a.rig.session.world.siegeRequestPending, 0);
    const std::vector<std::string> sounds = a.sounds();
    ASSERT_GE(sounds.size(), 2u);
    EXPECT_EQ(sounds[0], "Sound/iButtonClick.wav");
    EXPECT_EQ(sounds[1], "Sound/iCreateWindow.wav");
}

TEST(ItemAnswers, ThePetTrainerWindowStartsWithAnEmptyBoxOnItsFirstPage) {
    for (const uint8_t kind : {uint8_t(7), uint8_t(2)}) {
        SCOPED_TRACE(int(kind));
        AnswerRig a;
        ASSERT_TRUE(a.rig.enterWorld());
        Item egg;
        egg.index = 77;
        a.rig.session.world.trainerBox[0] = egg;
        a.g.worldLife.trainerPage = 3;
        // The trainer's window is the one open: only its own sub-kind (7)
        // clears the box, another byte keeps it.
        a.rig.session.world.windowKind = kWindowPetTrainer;
        a.apply(Bytes().u8(0x30).u8(kind));
        EXPECT_EQ(a.rig.session.world.trainerBox.empty(), kind == 7);
        EXPECT_EQ(a.g.worldLife.trainerPage, kind == 7 ? 1 : 3);
    }
}

TEST(ItemNames, OverridesDefinitionsAndFallback) {
    struct Case {
        int32_t index, level;
        std::string name;
    };
    AnswerRig a;
    test::defineClassicItem(a.g, 12, [](data::ItemDef& d) { d.name = "Machado Pesado"; });
    a.g.itemNameOverrides[13] = "Lança Longa";
    for (const Case& c : {Case{300, 0, "item 300"}, Case{300, 7, "item 300 +7"}, Case{12, 0, "Machado Pesado"},
                          Case{13, 3, "Lança Longa +3"}}) {
        Item item;
        item.index = c.index;
        item.level = static_cast<int16_t>(c.level);
        EXPECT_EQ(a.g.itemName(item), c.name);
    }
}

// The later edition's rows name their items over the classic table and the
// Portuguese overrides; past 511 only they know the item.
TEST(ItemNames, TheLaterEditionRowsNameTheirItems) {
    AnswerRig a;
    test::defineClassicItem(a.g, 12, [](data::ItemDef& d) { d.name = "Machado Pesado"; });
    a.g.itemNameOverrides[13] = "Lança Longa";
    std::vector<data::PorItemRow> rows(3);
    rows[0].code = 13;
    rows[0].thirdText = "Lança do Norte";
    rows[1].code = 600;
    rows[1].group = 1;
    rows[1].number = 88;
    rows[1].thirdText = "Espada Rúnica";
    rows[2].code = 14;  // a row without a name leaves the others' name
    a.g.itemNameOverrides[14] = "Arco Curto";
    a.g.mergePortugueseTables(rows, nullptr);
    struct Case {
        int32_t index, level;
        std::string name;
    };
    for (const Case& c : {Case{13, 0, "Lança do Norte"}, Case{600, 2, "Espada Rúnica +2"}, Case{14, 0, "Arco Curto"},
                          Case{12, 0, "Machado Pesado"}, Case{601, 0, "item 601"}}) {
        Item item;
        item.index = c.index;
        item.level = static_cast<int16_t>(c.level);
        EXPECT_EQ(a.g.itemName(item), c.name) << c.index;
    }
}

TEST(ItemNames, ClassicIndexOfTheWireForm) {
    const uint8_t wire[5] = {0x2C, 0x00, 0x00, 0x80, 0x00};
    EXPECT_EQ(client::classicItemIndex(wire), 300);
    const uint8_t plain[5] = {0x2C, 0x00, 0x00, 0x7F, 0x00};
    EXPECT_EQ(client::classicItemIndex(plain), 44);
}

}  // namespace
}  // namespace ovira

namespace ovira {
namespace {

// An archer on map 0 holding a bow in the left hand with the right empty.
struct ArcherRig : AnswerRig {
    ArcherRig() {
        EXPECT_TRUE(rig.enterFlatWorld(10, 10));
        g.heroActor()->appearance.cls = 2;
        Item bow;
        bow.index = 130;
        bow.durability = 20;
        rig.session.world.inventory[1] = bow;
        rig.takeSystemLog();
    }
    void putArrows(int32_t slot) {
        Item arrows;
        arrows.index = 143;
        arrows.durability = 50;
        rig.session.world.inventory[slot] = arrows;
    }
};

TEST(ItemAnswers, AnEmptiedHandReloadsOnlyWhenAmmunitionIsMissing) {
    struct Case {
        uint8_t slot;
        bool arrowsInBag;
        std::string line;
    };
    for (const Case& c : {Case{0, true, "Flechas carregadas"}, Case{2, true, ""}, Case{0, false, "Sem flechas"},
                          Case{1, true, "Flechas carregadas"}}) {
        SCOPED_TRACE(int(c.slot) * 10 + c.arrowsInBag);
        ArcherRig a;
        if (c.arrowsInBag) a.putArrows(40);
        a.g.itemUseLock = 5;
        a.apply(Bytes().u8(0x28).u8(c.slot).u8(1));
        EXPECT_EQ(a.g.itemUseLock, 0);
        EXPECT_EQ(a.rig.takeSystemLog(), c.line);
    }
    // With arrows already in the right hand nothing is missing.
    ArcherRig full;
    full.putArrows(0);
    full.putArrows(40);
    full.apply(Bytes().u8(0x28).u8(0).u8(0));
    EXPECT_EQ(full.rig.takeSystemLog(), "");
}

TEST(ItemAnswers, ReloadSendsTheMoveOfTheArrowsIntoTheFreeHand) {
    ArcherRig a;
    a.putArrows(40);
    EXPECT_TRUE(a.g.reloadAmmo());
    a.rig.steps(1);
    const std::vector<std::vector<uint8_t>> moves = a.rig.framesWithHead(0x24);
    ASSERT_EQ(moves.size(), 1u);
    // Still nothing moves while the pointer carries an item.
    ArcherRig carrying;
    carrying.putArrows(40);
    carrying.g.worldLife.inputFold.carrying = true;
    EXPECT_FALSE(carrying.g.reloadAmmo());
    EXPECT_EQ(carrying.rig.takeSystemLog(), "");
}

TEST(ItemAnswers, ReloadFailsWithAnEmptyQuiverOrNoHandFree) {
    // No arrows in the bag: the line tells so and nothing is moved.
    ArcherRig empty;
    EXPECT_FALSE(empty.g.reloadAmmo());
    EXPECT_EQ(empty.rig.takeSystemLog(), "Sem flechas");
    // Arrows in the bag but a sword in the right hand: no hand takes them.
    ArcherRig busy;
    busy.putArrows(40);
    Item sword;
    sword.index = 5;
    sword.durability = 30;
    busy.rig.session.world.inventory[0] = sword;
    EXPECT_FALSE(busy.g.reloadAmmo());
    EXPECT_EQ(busy.rig.takeSystemLog(), "");
    for (ArcherRig* a : {&empty, &busy}) {
        a->rig.steps(1);
        EXPECT_TRUE(a->rig.framesWithHead(0x24).empty());
    }
}

// Arrows in the very first bag cell load like any others, and the lines
// come from the game's own texts.
TEST(ItemAnswers, ReloadTakesArrowsFromTheFirstBagCellWithTheGamesTexts) {
    ArcherRig a;
    a.g.texts.assign(252, "");
    a.g.texts[250] = "Aljava cheia";
    a.g.texts[251] = "Aljava vazia";
    a.putArrows(12);
    EXPECT_TRUE(a.g.reloadAmmo());
    EXPECT_EQ(a.rig.takeSystemLog(), "Aljava cheia");
    a.rig.steps(1);
    EXPECT_EQ(a.rig.framesWithHead(0x24).size(), 1u);
    ArcherRig empty;
    empty.g.texts = a.g.texts;
    EXPECT_FALSE(empty.g.reloadAmmo());
    EXPECT_EQ(empty.rig.takeSystemLog(), "Aljava vazia");
}

}  // namespace
}  // namespace ovira
