// The list box: rows, slots and selection, wheel and keys, the held arrows
// and track, dragging the thumb, and a box whose window drops it while the
// button is down.
#include "ui/widgets/list_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "support/ui_rig.h"
#include "ui/ui.h"

namespace {

using ovira::client::Ui;
using ovira::gfx::DrawList;
using ovira::lbox::Box;
using ovira::test::UiRig;

// 10 rows of 13 units between y 170 and 300; the scroll column is x 237..250.
Box boxOfTen() {
    Box box;
    box.x = 100;
    box.bottom = 300;
    box.width = 150;
    box.height = 130;
    box.visible = 10;
    return box;
}

int clickSounds(const ovira::client::Game& game) {
    return static_cast<int>(std::count_if(game.soundEvents.begin(), game.soundEvents.end(),
                                          [](const auto& e) { return e.path == "Sound/iButtonClick.wav"; }));
}

TEST(ListBoxRows, ResetShowsTheFirstEntriesWithTheFirstSelected) {
    struct Case {
        int visible, total;
        int offset, selection, selectedIndex;
    };
    const Case cases[] = {{8, 0, 0, 0, -1}, {8, 5, 0, 5, 0}, {10, 30, 20, 30, 0}, {10, -4, 0, 0, -1}, {3, 20000, 10000, 20000, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        Box box;
        box.visible = c.visible;
        box.arrowRepeat = 7;
        box.dragging = true;
        box.reset(c.total);
        EXPECT_EQ(box.offset, c.offset);
        EXPECT_EQ(box.selection, c.selection);
        EXPECT_EQ(box.selectedIndex(), c.selectedIndex);
        EXPECT_EQ(box.arrowRepeat, 0);
        EXPECT_FALSE(box.dragging);
    }
}

TEST(ListBoxRows, SlotsStackFromTheBottom) {
    Box five = boxOfTen();
    five.visible = 8;
    five.reset(5);
    // Row 4 is entry 0: shown in slot 4, the top used slot; 5..7 are empty.
    EXPECT_EQ(five.rowAtSlot(4), 4);
    EXPECT_EQ(five.rowAtSlot(5), -1);
    EXPECT_EQ(five.rowAtSlot(-1), -1);
    EXPECT_EQ(five.slotRect(4).top, 170);
    EXPECT_EQ(five.slotRect(0).top, 222);
    EXPECT_EQ(five.slotRect(0).width, 138);
    EXPECT_EQ(five.slotTextY(0), 225);

    Box thirty = boxOfTen();
    thirty.reset(30);
    // Slot 9 (top) shows entry 0, slot 0 (bottom) entry 9.
    EXPECT_EQ(30 - 1 - thirty.rowAtSlot(9), 0);
    EXPECT_EQ(30 - 1 - thirty.rowAtSlot(0), 9);
    EXPECT_TRUE(thirty.selectAt(150, 290));  // the bottom slot
    EXPECT_EQ(thirty.selectedIndex(), 9);
    EXPECT_FALSE(thirty.selectAt(240, 290));  // the scroll column
    EXPECT_TRUE(thirty.selectAt(100, 170));
    EXPECT_EQ(thirty.selectedIndex(), 0);
    EXPECT_TRUE(thirty.contains(100, 170));
    EXPECT_FALSE(thirty.contains(250, 200));
    EXPECT_FALSE(thirty.contains(120, 300));
}

TEST(ListBoxRows, WheelAndKeysStayWithinTheList) {
    struct Case {
        int total, start, wheel, keys;
        int offset;
    };
    const Case cases[] = {
        {30, 20, 1, 0, 20},   // already at the first rows
        {30, 20, -1, 0, 17},  // three rows a step
        {30, 1, -2, 0, 0},
        {30, 5, 0, 2, 3},     // a key towards the last rows
        {30, 19, 0, -4, 20},
        {6, 0, -1, 3, 0},     // a list that fits does not scroll
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " " + std::to_string(c.wheel) + " " + std::to_string(c.keys));
        Box box = boxOfTen();
        box.reset(c.total);
        box.offset = c.start;
        box.wheel(c.wheel);
        box.scrollBy(c.keys);
        EXPECT_EQ(box.offset, c.offset);
    }
}

TEST(ListBoxRows, ThumbGeometry) {
    Box box = boxOfTen();
    box.reset(30);
    // Track 182..288; the thumb a third of it, at the top for the first rows.
    ovira::lbox::ThumbGeometry g = box.thumbGeometry();
    EXPECT_FLOAT_EQ(g.trackTop, 182);
    EXPECT_FLOAT_EQ(g.trackBottom, 288);
    EXPECT_FLOAT_EQ(g.thumbHeight, 106.0f / 3.0f);
    EXPECT_FLOAT_EQ(g.thumbTop, 182);
    box.offset = 0;
    EXPECT_FLOAT_EQ(box.thumbGeometry().thumbTop, 288 - 106.0f / 3.0f);
    // A very long list keeps a thumb of two units that reaches the top.
    box.reset(100000);
    box.offset = 100000 - 10;
    g = box.thumbGeometry();
    EXPECT_FLOAT_EQ(g.thumbHeight, 2);
    EXPECT_NEAR(g.thumbTop, 182, 0.02);
}

// A list box drawn in every frame by a window of the test, while the window
// is shown.
struct ListRig : UiRig {
    std::unique_ptr<Box> box = std::make_unique<Box>(boxOfTen());
    bool shown = true;
    double elapsed = 0;  // the frames' time; the game clock follows in whole steps

    explicit ListRig(int total) {
        box->reset(total);
        testWindow([this](Ui& u, DrawList& list) {
            if (box && shown) u.listBox(list, *box, 0);
        });
    }

    // Frames of dt seconds with the pointer at (x, y), each with its extra
    // builds (a press of the right button builds the interface again).
    void heldFrames(int count, int x, int y, double dt = 1.0 / 30.0, int extraBuilds = 0) {
        for (int i = 0; i < count; ++i) {
            elapsed += dt;
            game.stepClock = std::floor(elapsed / ovira::client::kStepSeconds + 1e-9) * ovira::client::kStepSeconds;
            frame(x, y);
            for (int b = 0; b < extraBuilds; ++b) {
                press(x, y, 3);
                ui.rightButtonHeld = false;
            }
        }
    }
};

TEST(ListBoxHold, HeldArrowScrollsFiveRowsInTwoThirdsOfASecondWithOneSound) {
    ListRig rig(30);
    ASSERT_EQ(rig.box->offset, 20);
    // The press on the down arrow, then 20 held frames at 30 a second: the
    // game clock stands at 0.64 s.
    EXPECT_TRUE(rig.press(243, 295));
    EXPECT_EQ(rig.box->offset, 19);
    rig.heldFrames(20, 243, 295);
    EXPECT_EQ(rig.box->offset, 15);  // the press, then steps at 0.52, 0.56, 0.60 and 0.64 s
    EXPECT_EQ(clickSounds(rig.game), 1);
    // The held arrow shows its pressed look (the up arrow's picture turned).
    const auto& quads = rig.list.quads();
    EXPECT_FLOAT_EQ(quads[2].u0, 0.8125f);
    EXPECT_FLOAT_EQ(quads[2].v1, 0.09375f);

    rig.release();
    rig.frame(243, 295);
    EXPECT_EQ(rig.ui.activeListBox.get(), nullptr);
    EXPECT_EQ(rig.box->arrowRepeat, 0);
    EXPECT_FLOAT_EQ(rig.list.quads()[2].u0, 0.0f);
    // A new press starts over with a sound.
    EXPECT_TRUE(rig.press(243, 175));  // the up arrow
    EXPECT_EQ(rig.box->offset, 16);
    EXPECT_EQ(clickSounds(rig.game), 2);
}

// A held arrow's pace follows the game clock: at any frame rate, and however
// often a frame builds the interface, a click held 0.3 s moves one row, and
// an arrow held a second steps from half a second on, once a game step.
TEST(ListBoxHold, AHeldArrowKeepsItsPaceAtEveryFrameRate) {
    struct Case {
        const char* what;
        double dt;
        int extraBuilds;
    };
    const Case cases[] = {
        {"30 frames a second", 1.0 / 30.0, 0},
        {"10 frames a second", 0.1, 0},
        {"144 frames a second", 1.0 / 144.0, 0},
        {"250 frames a second", 0.004, 0},
        {"30 frames a second, two more builds each", 1.0 / 30.0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ListRig rig(30);
        EXPECT_TRUE(rig.press(243, 295));
        rig.heldFrames(static_cast<int>(std::lround(0.3 / c.dt)), 243, 295, c.dt, c.extraBuilds);
        EXPECT_EQ(rig.box->offset, 19) << "a click held 0.3 s";
        rig.heldFrames(static_cast<int>(std::lround(0.7 / c.dt)), 243, 295, c.dt, c.extraBuilds);
        // The press, then steps at 0.52 s to 1.00 s: 13 more rows.
        EXPECT_EQ(rig.box->offset, 6) << "held a second";
        EXPECT_EQ(clickSounds(rig.game), 1);
    }
}

// The pointer slides off a held arrow and comes back on it two seconds
// later: the arrow goes on at its pace, it does not make up for the time off.
TEST(ListBoxHold, AnArrowComeBackToGoesOnAtItsPace) {
    ListRig rig(100);
    rig.press(243, 295);
    rig.heldFrames(18, 243, 295);  // 0.6 s: the press and steps at 0.52, 0.56 and 0.60 s
    ASSERT_EQ(rig.box->offset, 86);
    rig.heldFrames(60, 150, 240);  // on the rows, still held
    // Back on the arrow: the frame's step sees it from the next frame on.
    rig.heldFrames(2, 243, 295);
    EXPECT_EQ(rig.box->offset, 85);
    rig.heldFrames(6, 243, 295);  // 0.2 s more: five game steps
    EXPECT_EQ(rig.box->offset, 80);
}

TEST(ListBoxHold, TrackPagesAndThumbDrags) {
    ListRig rig(30);
    rig.box->offset = 0;  // the thumb at the bottom: 252.7..288
    // The track above the thumb pages towards the first rows.
    rig.press(243, 200);
    EXPECT_EQ(rig.box->offset, 10);
    EXPECT_EQ(clickSounds(rig.game), 0);  // paging is silent
    rig.release();
    rig.frame();

    // Grab the thumb (now 217..252) and drag it to the top of the track.
    const int thumbTop = static_cast<int>(rig.box->thumbGeometry().thumbTop);
    rig.press(243, thumbTop + 5);
    EXPECT_TRUE(rig.box->dragging);
    EXPECT_FLOAT_EQ(rig.box->grab, 5);
    rig.frame(243, 150);
    EXPECT_EQ(rig.box->offset, 20);
    rig.frame(243, 400);  // below the track: the last rows
    EXPECT_EQ(rig.box->offset, 0);
    // The thumb (a third of the 106-unit track, 182..288) grabbed 5 units
    // down and dragged so that its top stands at 235: it lies a sixth of
    // the track's free run above the bottom, which shows the rows 5 from
    // the end of the 30.
    rig.frame(243, 235 + 5);
    EXPECT_EQ(rig.box->offset, 5);
    rig.release();
    rig.frame(243, 240);
    EXPECT_FALSE(rig.box->dragging);
}

// A list so long that its thumb keeps its least height of two units: the
// thumb runs one unit short of the track, so a drag to 235 (51.5 units of
// the 105 it runs above the bottom) shows the rows 490 from the end of the
// 1000.
TEST(ListBoxHold, TheLeastThumbRunsOneUnitShortOfTheTrack) {
    ListRig rig(1000);
    ASSERT_FLOAT_EQ(rig.box->thumbGeometry().thumbHeight, 2.0f);
    const int thumbTop = static_cast<int>(rig.box->thumbGeometry().thumbTop);
    rig.press(243, thumbTop + 1);
    ASSERT_TRUE(rig.box->dragging);
    const int grab = static_cast<int>(rig.box->grab);
    rig.frame(243, 235 + grab);
    EXPECT_EQ(rig.box->offset, 490);
    rig.frame(243, 286 + grab);  // the thumb on the track's last two units
    EXPECT_EQ(rig.box->offset, 4);
    rig.frame(243, 287 + grab);  // past them: the last rows
    EXPECT_EQ(rig.box->offset, 0);
}

TEST(ListBoxHold, ListThatFitsNeitherScrollsNorClicks) {
    ListRig rig(6);
    EXPECT_TRUE(rig.press(243, 295));  // the region still takes the press
    for (int i = 0; i < 20; ++i) rig.frame(243, 295);
    EXPECT_EQ(rig.box->offset, 0);
    EXPECT_EQ(clickSounds(rig.game), 0);
    rig.release();
    rig.frame();
    // The thumb covers the whole track (182..288).
    const auto& quads = rig.list.quads();
    EXPECT_FLOAT_EQ(quads[5].y0, 182);
    EXPECT_FLOAT_EQ(quads[5].y1, 288);
    // A press on a row selects it; with fewer rows than fit they fill the
    // box from its top.
    rig.press(150, 240);
    EXPECT_EQ(rig.box->selectedIndex(), 5);
}

TEST(ListBoxHold, ReleaseOutsideTheBoxStillEndsTheRepeat) {
    ListRig rig(30);
    rig.press(243, 295);
    for (int i = 0; i < 5; ++i) rig.frame(243, 295);
    rig.frame(400, 400);  // slid off the box, still held
    rig.release();
    rig.frame(400, 400);
    EXPECT_EQ(rig.box->arrowRepeat, 0);
    // The next press on an arrow acts at once and is heard.
    const int before = rig.box->offset;
    EXPECT_TRUE(rig.press(243, 295));
    EXPECT_EQ(rig.box->offset, before - 1);
    EXPECT_EQ(clickSounds(rig.game), 2);
}

// The window closes while an arrow or the track is held and the repeat is
// running, and the button comes up with the box not drawn: when the window
// opens again, a press acts once, is heard, and waits out the repeat's delay
// before the next step, as the first press did.
TEST(ListBoxHold, AWindowClosedWhileHeldLeavesNoRepeatBehind) {
    struct Case {
        const char* what;
        int total, start;  // the list and its offset when first pressed
        int x, y;          // the held control
        int held, again;   // the offset when the window closes; after the press that opens it again
        int sounds;        // click sounds of the two presses
    };
    // The arrow steps one row, the track a page (10 rows) towards the first
    // rows: each acts at the press and, held 20 frames at 30 a second (0.64 s
    // on the game clock), four times more from 0.52 s.
    const Case cases[] = {
        {"down arrow", 30, 20, 243, 295, 15, 14, 2},
        {"track above the thumb", 100, 0, 243, 190, 50, 60, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ListRig rig(c.total);
        rig.box->offset = c.start;
        rig.press(c.x, c.y);
        rig.heldFrames(20, c.x, c.y);  // repeating by now
        ASSERT_EQ(rig.box->offset, c.held);
        rig.shown = false;  // the window closes, the button still down
        rig.frame(c.x, c.y);
        rig.release();
        rig.frame(c.x, c.y);
        rig.shown = true;
        rig.frame(c.x, c.y);
        EXPECT_EQ(rig.box->arrowRepeat, 0);
        EXPECT_EQ(rig.box->trackRepeat, 0);
        rig.press(c.x, c.y);
        rig.heldFrames(10, c.x, c.y);  // within the delay: no further step
        EXPECT_EQ(rig.box->offset, c.again);
        EXPECT_EQ(clickSounds(rig.game), c.sounds);
    }
}

TEST(ListBoxHold, DroppedBoxIsLetGoOf) {
    ListRig rig(30);
    rig.press(243, 295);
    ASSERT_EQ(rig.ui.activeListBox.get(), rig.box.get());
    // The window drops its box while the button is still down.
    rig.box.reset();
    EXPECT_EQ(rig.ui.activeListBox.get(), nullptr);
    rig.frame(243, 295);
    // A new box, wherever it is allocated, is not the one held.
    rig.box = std::make_unique<Box>(boxOfTen());
    rig.box->reset(30);
    for (int i = 0; i < 20; ++i) rig.frame(243, 295);
    EXPECT_EQ(rig.box->offset, 20);
    EXPECT_EQ(clickSounds(rig.game), 1);
}

TEST(ListBoxHold, PressRegionOutlivingItsBoxDoesNothing) {
    ListRig rig(30);
    rig.frame();
    // The regions of the last build still name the box; the window drops it
    // before the press arrives without a new build.
    rig.box.reset();
    EXPECT_TRUE(rig.ui.click(243, 295, 1));
    EXPECT_EQ(rig.ui.activeListBox.get(), nullptr);
    EXPECT_EQ(clickSounds(rig.game), 0);
}

TEST(ListBoxHold, CopiesAreBoxesOfTheirOwn) {
    ListRig rig(30);
    rig.press(243, 295);
    const Box copy = *rig.box;
    EXPECT_EQ(rig.ui.activeListBox.get(), rig.box.get());
    EXPECT_FALSE(rig.ui.activeListBox.is(copy));
    Box assigned;
    assigned = *rig.box;
    EXPECT_EQ(assigned.offset, rig.box->offset);
    EXPECT_FALSE(rig.ui.activeListBox.is(assigned));
}

}  // namespace
