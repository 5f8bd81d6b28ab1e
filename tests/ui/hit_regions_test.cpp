// Click regions and the pointer questions: which region takes a press, the
// frame a callback sees the press in, the controller's rectangles, the HUD's
// potion slots and the right press on a player.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ui_rig.h"
#include "support/test_world.h"
#include "ui/ui.h"

namespace {

using ovira::client::DrawScope;
using ovira::client::Ui;
using ovira::client::WindowRect;
using ovira::gfx::DrawList;
using ovira::test::UiRig;

struct RegionPlace {
    float x, y, w, h;
    int button;
};

TEST(HitRegionClick, TopmostRegionThatAnswersTheButtonTakesThePress) {
    struct Case {
        const char* what;
        std::vector<RegionPlace> regions;  // in the order they are added
        int x, y, button;
        int taker;  // index of the region that runs, -1 none
        bool result;
    };
    const Case cases[] = {
        {"overlap: the later one", {{10, 10, 50, 50, 0}, {20, 20, 50, 50, 0}}, 30, 30, 1, 1, true},
        {"overlap outside the later one", {{10, 10, 50, 50, 0}, {20, 20, 50, 50, 0}}, 15, 15, 1, 0, true},
        {"right-only over any-button: the lower one", {{10, 10, 50, 50, 0}, {10, 10, 50, 50, 3}}, 30, 30, 1, 0, true},
        {"right-only alone swallows a left press", {{10, 10, 50, 50, 3}}, 30, 30, 1, -1, true},
        {"right-only takes a right press", {{10, 10, 50, 50, 0}, {10, 10, 50, 50, 3}}, 30, 30, 3, 1, true},
        {"left edge hits", {{10, 10, 50, 50, 0}}, 10, 10, 1, 0, true},
        {"right edge misses", {{10, 10, 50, 50, 0}}, 60, 30, 1, -1, false},
        {"bottom edge misses", {{10, 10, 50, 50, 0}}, 30, 60, 1, -1, false},
        {"nothing there", {{10, 10, 50, 50, 0}}, 200, 200, 2, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UiRig rig;
        rig.frame();
        std::vector<int> ran;
        for (size_t i = 0; i < c.regions.size(); ++i) {
            const RegionPlace& r = c.regions[i];
            rig.ui.addHitRegion(r.x, r.y, r.w, r.h, [&ran, i] { ran.push_back(static_cast<int>(i)); }, r.button);
        }
        EXPECT_EQ(rig.ui.click(c.x, c.y, c.button), c.result);
        if (c.taker < 0) {
            EXPECT_TRUE(ran.empty());
        } else {
            EXPECT_EQ(ran, std::vector<int>{c.taker});
        }
    }
}

TEST(HitRegionClick, ScopedRegionSeesThePressInItsOwnFrame) {
    UiRig rig;
    int seenX = -1, seenMouse = -1;
    rig.testWindow([&](Ui& u, DrawList& list) {
        DrawScope right(u, list, 100);
        u.addHitRegion(50, 10, 40, 40, [&] {
            seenX = u.clickX;
            seenMouse = u.mouseX;
        }, 0);
    });
    EXPECT_TRUE(rig.press(150, 20));
    EXPECT_EQ(seenX, 50);
    // The pointer keeps the slide: only the transform is taken off it.
    EXPECT_EQ(seenMouse, 150);
    EXPECT_EQ(rig.ui.mouseX, 150);
    EXPECT_EQ(rig.ui.clickX, 50);
}

TEST(HitRegionClick, TransformedRegionSeesThePressMappedBack) {
    UiRig rig;
    int seenX = -1, seenMouseX = -1;
    rig.testWindow([&](Ui& u, DrawList& list) {
        u.withTransform(list, 0.9f, 64.0f, 0.0f, [&] {
            u.addHitRegion(100, 100, 100, 100, [&] {
                seenX = u.clickX;
                seenMouseX = u.mouseX;
            }, 1);
        });
    });
    for (int p : {154, 200, 243}) {
        SCOPED_TRACE(p);
        seenX = -1;
        EXPECT_TRUE(rig.press(p, 150));
        EXPECT_EQ(seenX, static_cast<int>((p - 64) / 0.9f));
        EXPECT_EQ(seenMouseX, static_cast<int>((p - 64) / 0.9f));
    }
    EXPECT_FALSE(rig.press(153, 150));  // left of 100 x 0.9 + 64
}

TEST(HitRegionClick, CallbackMayRebuildTheFrame) {
    UiRig rig;
    int runs = 0;
    rig.testWindow([&](Ui& u, DrawList&) {
        u.addHitRegion(0, 0, 100, 100, [&] {
            ++runs;
            rig.frame();  // replaces every region, this one included
        }, 0);
    });
    EXPECT_TRUE(rig.press(10, 10));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(rig.ui.frameLife.hitRegions.size(), 1u);
}

TEST(HitRegionClick, PressOutsideTheUseButtonHidesIt) {
    UiRig rig;
    rig.frame();
    rig.ui.worldLife.useButton = {true, 100, 100, 60, 30};
    rig.ui.click(120, 110, 1);
    EXPECT_TRUE(rig.ui.worldLife.useButton.shown);
    rig.ui.click(160, 110, 1);  // the right edge is outside
    EXPECT_FALSE(rig.ui.worldLife.useButton.shown);
}

// Each edge of the use button (100..160 x 100..130) from both sides: its
// first row and column keep it, the one past its last hides it.
TEST(HitRegionClick, TheUseButtonKeepsEveryPressOnItsOwnPixels) {
    struct Case {
        int x, y;
        bool kept;
    };
    const Case cases[] = {
        {100, 110, true}, {99, 110, false}, {159, 110, true}, {160, 110, false},
        {120, 100, true}, {120, 99, false}, {120, 129, true}, {120, 130, false},
    };
    for (const Case& c : cases) {
        UiRig rig;
        rig.frame();
        rig.ui.worldLife.useButton = {true, 100, 100, 60, 30};
        rig.ui.click(c.x, c.y, 1);
        EXPECT_EQ(rig.ui.worldLife.useButton.shown, c.kept) << c.x << "," << c.y;
    }
}

TEST(HitRegionQueries, ClickableRectsKeepWhatLiesAboveTheLastFullScreenRegion) {
    UiRig rig;
    rig.frame();
    rig.ui.addHitRegion(10, 10, 100, 100, [] {}, 0);   // a window
    rig.ui.addHitRegion(200, 10, 100, 100, [] {}, 1);  // another
    rig.ui.addHitRegion(0, 0, 640, 480, [] {}, 0);     // a dialog's dimming
    rig.ui.addHitRegion(220, 200, 200, 80, [] {}, 0);  // the dialog
    rig.ui.addHitRegion(240, 250, 1, 20, [] {}, 0);    // too thin to move to
    rig.ui.addHitRegion(300, 250, 60, 20, [] {}, 1);   // its button
    const std::vector<WindowRect> expected = {{220, 200, 200, 80}, {300, 250, 60, 20}};
    EXPECT_EQ(rig.ui.clickableRects(), expected);
}

TEST(HitRegionQueries, RightRegionsAndWindowRectangles) {
    UiRig rig;
    rig.frame();
    rig.ui.addHitRegion(0, 0, 640, 480, [] {}, 3);  // whole screen: not counted
    rig.ui.addHitRegion(10, 10, 50, 50, [] {}, 3);
    rig.ui.addHitRegion(100, 10, 50, 50, [] {}, 1);
    EXPECT_TRUE(rig.ui.rightRegionAt(10, 10));
    EXPECT_FALSE(rig.ui.rightRegionAt(60, 10));
    EXPECT_FALSE(rig.ui.rightRegionAt(120, 20));
    rig.ui.frameLife.windowRects.push_back(WindowRect{450, 0, 190, 433});
    EXPECT_TRUE(rig.ui.insideWindowRect(450, 0));
    EXPECT_TRUE(rig.ui.insideWindowRect(639, 432));
    EXPECT_FALSE(rig.ui.insideWindowRect(449, 100));
    EXPECT_FALSE(rig.ui.insideWindowRect(500, 433));
}

TEST(HitRegionQueries, QuickSlotsOfTheClassicHud) {
    struct Case {
        int width;
        int hx;
        int slot;  // -1 none
    };
    // The potion each quick slot finds with its default binding.
    static constexpr int32_t kPotionOfSlot[3] = {449, 453, 456};
    // hx in 640-unit coordinates of the centred HUD; at 1280 x 480 the HUD
    // is centred 320 pixels in.
    const Case cases[] = {{640, 208, 0},  {640, 227, 0}, {640, 228, -1}, {640, 238, -1},  {640, 239, 1},
                          {640, 270, 2},  {640, 290, -1}, {1280, 208, 0}, {1280, 270, 2}, {1280, 200, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " " + std::to_string(c.hx));
        for (int slot = 0; slot < 3; ++slot) {
            // Only the potion of one slot is in the bag: a use proves which
            // slot the click reached.
            UiRig rig;
            rig.width = c.width;
            rig.putHero(130, 130);
            rig.session.world.inventory[20] = ovira::test::makeItem(kPotionOfSlot[slot], 0, 5);
            rig.frame();
            const int x = c.hx + (c.width - 640) / 2;
            EXPECT_EQ(rig.ui.quickSlotClick(x, 460), c.slot >= 0);
            EXPECT_EQ(rig.game.itemUseLock > 0, c.slot == slot) << slot;
        }
    }
}

TEST(HitRegionQueries, QuickSlotsNeedALivingHeroAndTheClassicHud) {
    UiRig rig;
    rig.session.world.inventory[20] = ovira::test::makeItem(449, 0, 5);
    rig.frame();
    EXPECT_FALSE(rig.ui.quickSlotClick(210, 460));  // no hero
    ovira::client::Actor& hero = rig.putHero(130, 130);
    for (int state : {4, 5}) {
        hero.state = state;
        EXPECT_FALSE(rig.ui.quickSlotClick(210, 460));
    }
    hero.state = 0;
    hero.dead = true;
    EXPECT_FALSE(rig.ui.quickSlotClick(210, 460));
    hero.dead = false;
    rig.ui.gothicInterface = true;
    EXPECT_FALSE(rig.ui.quickSlotClick(210, 460));
    rig.ui.gothicInterface = false;
    EXPECT_EQ(rig.game.itemUseLock, 0);
    EXPECT_TRUE(rig.ui.quickSlotClick(210, 460));
    EXPECT_EQ(rig.game.itemUseLock, 10);
}

TEST(HitRegionQueries, RightClickOnAPlayerSetsTheWhisperTarget) {
    UiRig rig;
    rig.game.mapNumber = 2;
    rig.putHero(120, 120);
    rig.markSafeZone(120, 120);
    // Eleven bytes whose tenth and eleventh form one character.
    const std::string longName = "Guerreira\xC3\xA7";
    rig.addActor(77, ovira::client::kActorPlayer, longName);
    rig.addActor(78, ovira::client::kActorMonster, "Lobo");
    // The messenger's add-friend box is open.
    ovira::client::MessengerEffects fx;
    const int32_t box = rig.game.messenger.openWindow(4, 200, 150, "", fx);
    ASSERT_NE(box, 0);
    rig.game.messenger.inputBox = box;
    rig.frame();

    EXPECT_FALSE(rig.ui.rightClickPlayer(77));  // the chat input is closed
    rig.ui.worldLife.chatLine.chatInputOpen = true;
    EXPECT_FALSE(rig.ui.rightClickPlayer(78));  // not a player
    EXPECT_FALSE(rig.ui.rightClickPlayer(static_cast<int>(rig.session.world.heroId)));
    EXPECT_FALSE(rig.ui.rightClickPlayer(99));  // nobody
    rig.ui.whisperHistory.index = 2;
    EXPECT_TRUE(rig.ui.rightClickPlayer(77));
    EXPECT_EQ(rig.ui.worldLife.chatLine.whisperTarget, "Guerreira");
    EXPECT_EQ(rig.ui.whisperHistory.names[2], "Guerreira");
    // The add-friend box takes the player's name, also when the whisper
    // target does not change; monsters and the hero leave it alone.
    EXPECT_EQ(rig.game.messenger.window(box)->input, "Guerreira");
    EXPECT_TRUE(rig.game.messenger.window(box)->inputReady);
    rig.game.messenger.window(box)->input.clear();
    rig.ui.worldLife.chatLine.chatInputOpen = false;
    EXPECT_FALSE(rig.ui.rightClickPlayer(78));
    EXPECT_TRUE(rig.game.messenger.window(box)->input.empty());
    EXPECT_FALSE(rig.ui.rightClickPlayer(77));
    EXPECT_EQ(rig.game.messenger.window(box)->input, "Guerreira");
    rig.ui.worldLife.chatLine.chatInputOpen = true;

    rig.ui.worldLife.chatLine.whisperTarget.clear();
    rig.game.attributes.clear();  // out of the safe zone
    EXPECT_FALSE(rig.ui.rightClickPlayer(77));
    rig.markSafeZone(120, 120);
    rig.game.mapNumber = 20;  // names are hidden here
    EXPECT_FALSE(rig.ui.rightClickPlayer(77));
    EXPECT_TRUE(rig.ui.worldLife.chatLine.whisperTarget.empty());
}

}  // namespace
