#include "app/scripted_pointer.h"

#include <gtest/gtest.h>

#include <string>

#include "support/ui_rig.h"
#include "ui/select_screen.h"

namespace ovira::client {
namespace {

TEST(ScriptedPointerTest, HooksSetOnePositionAndDropTheOthers) {
    ScriptedPointer p;
    p.pressAt(500, 400);
    p.clickAt(100, 200);
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.y, 200);
    EXPECT_EQ(p.pressX, -1);
    EXPECT_EQ(p.pendingClicks, 2);

    p.follow(ActorMark{33, 1, 0});  // a click and a follow in one frame: the click stays
    EXPECT_EQ(p.actor.id, 33u);
    EXPECT_EQ(p.x, -1);
    EXPECT_EQ(p.pendingClicks, 2);

    p.moveTo(10, 20);
    EXPECT_EQ(p.actor.id, 0u);
    p.follow(ActorMark{});  // no actor: the pointer stays where it was
    EXPECT_EQ(p.x, 10);

    p.pressAt(7, 8);
    EXPECT_EQ(p.x, -1);
    EXPECT_EQ(p.pressX, 7);
    p.dropPositions();
    EXPECT_EQ(p.pressX, -1);
    EXPECT_EQ(p.pressY, -1);
}

// The click comes on the second drawn frame, once: the first build of that
// frame takes it, and the further builds of a frame (its screenshots) count
// no frame and find no click.
TEST(ScriptedPointerTest, AClickIsDueOnTheSecondDrawnFrame) {
    ScriptedPointer p;
    p.stepDrawnFrame();
    EXPECT_FALSE(p.takeClick());
    p.clickAt(1, 1);
    p.stepDrawnFrame();
    EXPECT_FALSE(p.takeClick());
    EXPECT_FALSE(p.takeClick()) << "a screenshot's build of the first frame";
    EXPECT_EQ(p.pendingClicks, 1);
    p.stepDrawnFrame();
    EXPECT_TRUE(p.takeClick());
    EXPECT_FALSE(p.takeClick()) << "a screenshot's build of the second frame";
    p.stepDrawnFrame();
    EXPECT_FALSE(p.takeClick());
    EXPECT_EQ(p.pendingClicks, 0);
}

TEST(ScriptedPointerTest, FramePointerRules) {
    const PointerPoint centred = interfacePoint(320, 240, 1280, 720);
    struct Case {
        const char* what;
        int x, y, pressX, pressY;
        bool modal;
        int mouseX, mouseY;
        PointerPoint expected;
    } cases[] = {
        {"the shell's pointer", -1, -1, -1, -1, false, -1, -1, {11, 22}},
        {"scaled from 640x480", 320, 240, -1, -1, false, -1, -1, {640, 360}},
        {"placed like a window under a modal one", 320, 240, -1, -1, true, -1, -1, centred},
        {"the press wins, scaled alike", 320, 240, 450, 250, false, -1, -1, {900, 375}},
        {"the press placed like a window", -1, -1, 320, 240, true, -1, -1, centred},
        {"--mouse wins", 320, 240, 450, 250, false, 3, 4, {3, 4}},
    };
    for (const Case& c : cases) {
        ScriptedPointer p;
        p.x = c.x;
        p.y = c.y;
        p.pressX = c.pressX;
        p.pressY = c.pressY;
        const PointerPoint got = framePointer(p, 11, 22, 1280, 720, c.modal, c.mouseX, c.mouseY);
        EXPECT_EQ(got.x, c.expected.x) << c.what;
        EXPECT_EQ(got.y, c.expected.y) << c.what;
    }
    // A wide screen centres the 640-wide design: its middle is the screen's.
    EXPECT_EQ(centred.x, 640);
    EXPECT_EQ(centred.y, 360);
}

TEST(ScriptedPointerTest, FollowsOnlyALivingActorInTheWorldOnScreen) {
    test::UiRig rig;
    rig.putHero(100, 100);
    test::cameraOverTile(rig.game, 100, 100);
    Actor& monster = rig.addActor(20, kActorMonster, "m");
    monster.tileX = monster.tileY = 101;
    monster.x = monster.y = 10150;
    float x = 0, y = 0;
    rig.atState(ConnState::InWorld);
    const ActorMark followed = markActor(rig.game, 20);
    EXPECT_FALSE(followedActorPoint(rig.game, ActorMark{}, 640, 480, x, y));
    EXPECT_FALSE(followedActorPoint(rig.game, markActor(rig.game, 99), 640, 480, x, y));
    ASSERT_TRUE(followedActorPoint(rig.game, followed, 640, 480, x, y));
    EXPECT_GT(x, 0);
    EXPECT_LT(x, 640);
    monster.state = kStateDead;
    EXPECT_FALSE(followedActorPoint(rig.game, followed, 640, 480, x, y));
    monster.state = kStateStand;
    rig.atState(ConnState::CharList);
    EXPECT_FALSE(followedActorPoint(rig.game, followed, 640, 480, x, y));
    rig.atState(ConnState::InWorld);
    ASSERT_TRUE(followedActorPoint(rig.game, followed, 640, 480, x, y));
    // Another object in view under the id (its entry's generation, as the
    // game's sync gives it): the script pointed at the first.
    rig.game.actors.at(20).viewGeneration = followed.generation + 1;
    EXPECT_FALSE(followedActorPoint(rig.game, followed, 640, 480, x, y));
}

struct SelectRig {
    test::UiRig rig;

    SelectRig() {
        rig.atState(ConnState::CharList);
        for (const uint8_t slot : {2, 0}) {
            proto::CharacterEntry entry;
            entry.slot = slot;
            entry.name = "heroi" + std::to_string(slot);
            entry.level = 10;
            rig.session.characterList.entries.push_back(entry);
        }
    }
};

// "--selecionar 1.5": the first listed character is picked 1.5 s after the
// select screen first showed, once.
TEST(ScriptedSelectClicksTest, PicksTheFirstListedCharacterAfterItsDelay) {
    SelectRig r;
    ScriptedSelectClicks clicks{1.5, -1};
    clicks.step(r.rig.ui, 10.0, true);  // in the world: nothing starts
    EXPECT_LT(clicks.selectStart, 0);
    clicks.step(r.rig.ui, 20.0, false);
    clicks.step(r.rig.ui, 21.0, false);
    EXPECT_EQ(r.rig.ui.preGame.selectedSlot, -1);
    clicks.step(r.rig.ui, 21.5, false);
    EXPECT_EQ(r.rig.ui.preGame.selectedSlot, 2);
    EXPECT_LT(clicks.selectAfter, 0);
    r.rig.ui.preGame.selectedSlot = -1;
    clicks.step(r.rig.ui, 30.0, false);
    EXPECT_EQ(r.rig.ui.preGame.selectedSlot, -1);
}

// "--abrir-criacao 0": the create button is pressed at the first frame of
// the select screen, through the same hit test a player's press goes
// through, and only while the creation panel is closed.
TEST(ScriptedSelectClicksTest, PressesTheCreateButtonWhileThePanelIsClosed) {
    {
        SelectRig r;
        ScriptedSelectClicks clicks{-1, 0};
        r.rig.atState(ConnState::CsList);
        clicks.step(r.rig.ui, 5.0, false);
        EXPECT_LT(r.rig.ui.selectScreen.newSlot, 0);
        r.rig.atState(ConnState::CharList);
        clicks.step(r.rig.ui, 6.0, false);
        EXPECT_EQ(r.rig.ui.selectScreen.newSlot, 1);  // the first free slot
        EXPECT_LT(clicks.createAfter, 0);
    }
    {
        SelectRig r;
        ScriptedSelectClicks clicks{-1, 0};
        r.rig.ui.selectScreen.newSlot = 4;  // already open
        clicks.step(r.rig.ui, 6.0, false);
        EXPECT_EQ(clicks.createAfter, 0);
    }
    // The centre of the create button stays on it wherever the bar slides.
    for (const int slideY : {-130, 4}) {
        SelectScreenState state;
        state.slideY = slideY;
        const SpriteRect button = selectCreateButtonRect(slideY);
        EXPECT_EQ(selectScreenHitTest(state, static_cast<int>(button.x + button.w / 2),
                                      static_cast<int>(button.y + button.h / 2), false, true),
                  kSelectOpenCreate)
            << slideY;
    }
}

}  // namespace
}  // namespace ovira::client
