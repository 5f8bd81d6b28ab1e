// The widget kit's frames, panels and buttons: the quads they append, the
// regions and rectangles they register.
#include "ui/widgets/frames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ui_rig.h"
#include "ui/ui.h"

namespace {

using ovira::client::HudButtonPiece;
using ovira::client::PanelPiece;
using ovira::client::Ui;
using ovira::client::WindowRect;
using ovira::gfx::DrawList;
using ovira::gfx::Quad;
using ovira::test::UiRig;

// A quad carries only an index into its list's key table, so it has to be looked up in the list
// that holds it; the same index in another list may name another texture.
const std::string& keyOf(const DrawList& list, const Quad& q) { return list.textureKeys()[size_t(q.texture)]; }

// Cleared before use, so counts and quad indices start at zero. Tests that call a widget directly
// draw into such a list, while those that go through testWindow() read the rig's own list.
DrawList freshList() {
    DrawList list;
    list.clear();
    return list;
}

// An edge of 5 units closes each end and the body between them is filled with tiles of 40, the
// last one cut to what is left. Height 95 leaves 85, which is 40 + 40 + 5; height 90 leaves 80,
// two whole tiles; height 10 leaves no body at all.
TEST(WidgetFrames, MessageBoxFrameTilesItsBody) {
    // Tops and heights are in virtual units, one entry per quad from top to bottom. The checks
    // double them because the window is at scale 2.
    struct Case {
        int height;
        std::vector<float> tops, heights;
        float lastV;  // v1 of the last body tile
    };
    const Case cases[] = {
        {10, {100, 105}, {5, 5}, 0},
        {95, {100, 105, 145, 185, 190}, {5, 40, 40, 5, 5}, 0.125f},
        {90, {100, 105, 145, 185}, {5, 40, 40, 5}, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        UiRig rig;
        rig.width = 1280;
        rig.height = 960;  // scale 2
        rig.frame();
        DrawList list = freshList();
        rig.ui.messageBoxFrame(list, 100, c.height);
        // This must stop the test on a mismatch, since the loop below indexes the expected tops
        // and heights by the list's own count.
        ASSERT_EQ(list.count(), c.tops.size());
        for (size_t i = 0; i < list.count(); ++i) {
            const Quad& q = list.quads()[i];
            EXPECT_FLOAT_EQ(q.y0, c.tops[i] * 2);
            EXPECT_FLOAT_EQ(q.y1 - q.y0, c.heights[i] * 2);
            EXPECT_FLOAT_EQ(q.x0, 428);
            EXPECT_FLOAT_EQ(q.x1, 854);
            EXPECT_EQ(q.colour, 0xCCFFFFFFu);
            const bool edge = i == 0 || i + 1 == list.count();
            EXPECT_EQ(keyOf(list, q), edge ? "tex:Interface/Message_box2.jpg" : "tex:Interface/Message_box1.jpg");
        }
        // A lastV of 0 marks the case without a body, where the second quad from the end would be
        // the top edge. For height 95 the last tile shows 5 of its 40 units, so v1 is 5 / 40 =
        // 0.125; a whole tile ends at 1.
        if (c.lastV > 0) EXPECT_FLOAT_EQ(list.quads()[list.count() - 2].v1, c.lastV);
        // Exactly as tall as asked.
        EXPECT_FLOAT_EQ(list.quads().back().y1, (100 + c.height) * 2.0f);
    }
}

// Pieces come row by row, left to right, so with six columns piece row * 6 + i is column i of that
// row. Indices 0, 6 and 12 below are the left ends of the three rows.
TEST(WidgetFrames, MessagePanelTilesItsMiddleColumn) {
    // 1000 x 100 pixels at scale 1: a middle column of 888 pixels.
    const std::vector<PanelPiece> pieces = ovira::client::messagePanelPieces(0, 0, 1000, 100, 1.0f);
    ASSERT_EQ(pieces.size(), 18u);  // three rows of 1 + 4 + 1
    const float widths[] = {56, 240, 240, 240, 168, 56};
    for (int row = 0; row < 3; ++row) {
        for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(pieces[size_t(row * 6 + i)].w, widths[i]) << row << " " << i;
    }
    // The last tile takes 0.7 of the middle texture range.
    EXPECT_FLOAT_EQ(pieces[4].u0, 0.1590909f);
    // The middle column is 1000 - 2 * 56 = 888 wide: three tiles of 240 and a rest of 168, and 168
    // / 240 = 0.7. A cut tile shows a shorter part of the texture instead of squeezing all of it
    // in.
    EXPECT_NEAR(pieces[4].u1, 0.1590909f + 0.7f * (0.84090906f - 0.1590909f), 1e-6);
    EXPECT_FLOAT_EQ(pieces[3].u1, 0.84090906f);
    // Rows 26 and 18 high; the middle row is one shortened tile of 56.
    EXPECT_FLOAT_EQ(pieces[0].h, 26);
    EXPECT_FLOAT_EQ(pieces[6].y, 26);
    EXPECT_FLOAT_EQ(pieces[6].h, 56);
    // The same cut in height: 100 - 26 - 18 leaves 56 of a 69 high tile, so v1 stops at 56 / 69 of
    // the middle range. The bottom row then starts at 26 + 56 = 82.
    EXPECT_NEAR(pieces[6].v1, 0.2300885f + 56.0f / 69.0f * (0.84070796f - 0.2300885f), 1e-6);
    EXPECT_FLOAT_EQ(pieces[12].y, 82);
    EXPECT_FLOAT_EQ(pieces[12].v1, 1.0f);

    // 100 x 40 with limit 1: the scale is 100 / 113.
    const std::vector<PanelPiece> small = ovira::client::messagePanelPieces(10, 20, 100, 40, 1.0f);
    // Both sides must fit, so the smaller ratio wins: 100 / 113 is about 0.885 and 40 / 45 about
    // 0.889. The limit of 1 only keeps a large panel from being enlarged.
    EXPECT_NEAR(small[0].w, 56.0f * 100.0f / 113.0f, 1e-4);  // about 49.6
    EXPECT_NEAR(small[0].h, 26.0f * 100.0f / 113.0f, 1e-4);
    // Nothing for an empty panel; the drawn quads are the pieces.
    EXPECT_TRUE(ovira::client::messagePanelPieces(0, 0, 0, 40, 1).empty());
    DrawList list = freshList();
    // Same size and limit as the first panel above, so the count must match its 18 pieces, and the
    // colour passed in must reach the quads unchanged.
    ovira::client::drawMessagePanel(list, 0, 0, 1000, 100, 1.0f, 0x80FFFFFF);
    ASSERT_EQ(list.count(), 18u);
    EXPECT_EQ(keyOf(list, list.quads()[0]), "tex:Interface/message_back.tga");
    EXPECT_EQ(list.quads()[0].colour, 0x80FFFFFFu);
}

// A cap is 8 wide for every 30 of height, but no wider than half the panel. At 200 x 30 it is 8;
// at 10 x 30 the 8 is cut to 5, which leaves a middle of width 0; at 60 x 15 it is 4.
TEST(WidgetFrames, Panel9CapsNeverOverlap) {
    struct Case {
        float w, h;
        int row;
        float cap;
    };
    for (const Case& c : {Case{200, 30, 0, 8}, Case{10, 30, 1, 5}, Case{60, 15, 3, 4}}) {
        SCOPED_TRACE(c.w);
        const std::vector<PanelPiece> p = ovira::client::panel9Pieces(5, 7, c.w, c.h, c.row);
        ASSERT_EQ(p.size(), 3u);
        EXPECT_FLOAT_EQ(p[0].w, c.cap);
        EXPECT_FLOAT_EQ(p[1].w, c.w - 2 * c.cap);
        EXPECT_FLOAT_EQ(p[2].x, 5 + c.w - c.cap);
        // The texture is four stacked rows, each a quarter high, so row 3 covers v from 0.75 to 1.
        EXPECT_FLOAT_EQ(p[0].v0, c.row * 0.25f);
        EXPECT_FLOAT_EQ(p[2].v1, c.row * 0.25f + 0.25f);
        EXPECT_FLOAT_EQ(p[1].u0, 2.0f / 27.0f);
        EXPECT_FLOAT_EQ(p[1].u1, 25.0f / 27.0f);
    }
    EXPECT_TRUE(ovira::client::panel9Pieces(0, 0, 10, 0, 0).empty());
}

// With the last flag set, a bar that would cross the right limit is moved to limit - (width + 5):
// 600 + 54 passes 640, so x becomes 640 - 55 = 585. A negative y becomes 0. The flag before it
// picks the colours.
TEST(WidgetFrames, TooltipFrameKeepsInsideAndColoursByTheme) {
    ovira::client::FramedBar bar = ovira::client::tooltipFrame(600, -3, 50, 2, 20, false, true);
    EXPECT_FLOAT_EQ(bar.x, 585);
    EXPECT_FLOAT_EQ(bar.y, 0);
    EXPECT_EQ(bar.rects[1].colour, 0xFF333300u);
    EXPECT_EQ(bar.rects[3].colour, 0xFF32C800u);
    EXPECT_FLOAT_EQ(bar.rects[3].w, 20);
    EXPECT_FALSE(bar.rects[0].additive);
    EXPECT_TRUE(bar.rects[3].additive);
    // With the last flag off, the same x of 600 stays where it was asked, although the bar would
    // cross the right limit.
    bar = ovira::client::tooltipFrame(600, 430, 50, 2, 0, true, false);
    EXPECT_FLOAT_EQ(bar.x, 600);
    EXPECT_EQ(bar.rects[2].colour, 0xFF000A32u);
    bar = ovira::client::tooltipFrame(10, 430, 50, 2, 0, true, true);
    EXPECT_FLOAT_EQ(bar.y, 426);  // 433 - (2 + 5)
    // In the widened space of a 16:9 window (853 units) a bar at 780 fits
    // (780 + 54 < 853); one at 800 is pulled back to 853 - 55.
    EXPECT_FLOAT_EQ(ovira::client::tooltipFrame(780, 20, 50, 2, 0, false, true, 853).x, 780);
    EXPECT_FLOAT_EQ(ovira::client::tooltipFrame(800, 20, 50, 2, 0, false, true, 853).x, 798);
}

// The first two quads, face and ring, are there in every state; the glow is appended third, so the
// indices of the others don't shift. Half-sides are 0.86 and 1.12 of the radius: 43 and 56 for a
// radius of 50.
TEST(WidgetFrames, TouchButtonGlowsOnlyWhenActiveOrPressed) {
    // A glowColour of 0 stands for no glow quad and is not compared.
    struct Case {
        bool pressed, active;
        size_t quads;
        uint32_t faceColour, glowColour;
    };
    const Case cases[] = {
        {false, false, 2, 0xE0EBEBEBu, 0},
        {true, false, 3, 0xE0FFFFFFu, 0x725AC8FFu},  // glow 0.45 x 255 = 114.75, truncated
        {false, true, 3, 0xE0EBEBEBu, 0xBF5AC8FFu},  // glow 0.75 x 255 = 191.25
    };
    for (const Case& c : cases) {
        DrawList list = freshList();
        ovira::client::drawTouchButton(list, 100, 100, 50, 1.0f, c.pressed, c.active);
        ASSERT_EQ(list.count(), c.quads);
        EXPECT_EQ(list.quads()[0].colour, c.faceColour);  // 0.88 x 255 = 224.4 rounds to 224
        EXPECT_FLOAT_EQ(list.quads()[0].x0, 57);            // half-side 43
        EXPECT_FLOAT_EQ(list.quads()[1].x0, 44);            // half-side 56
        if (c.quads == 3) {
            EXPECT_EQ(list.quads()[2].colour, c.glowColour);
            EXPECT_EQ(list.quads()[2].additive, 1);
        }
    }
    DrawList pulse = freshList();
    // Only the fraction of the phase counts: 2.25 is a quarter of the way through. The ring is
    // then 1 + 0.16 * 0.25 = 1.04 times its resting half-side of 11.2, and its alpha of 95.6
    // rounds to 96.
    ovira::client::drawPulseRing(pulse, 0, 0, 10, 2.25f, 1.0f);
    ASSERT_EQ(pulse.count(), 2u);
    EXPECT_EQ(pulse.quads()[0].colour, 0x8C5AC8FFu);                    // 0.55 x 255 = 140.25
    EXPECT_EQ(pulse.quads()[1].colour >> 24, 96u);                       // 0.75 x 0.5 x 255 = 95.6
    EXPECT_FLOAT_EQ(pulse.quads()[1].x1, 1.04f * 11.2f);                 // widened by 0.16 x 0.25
    // Ten days after the machine started the pulse is where the fraction
    // says: 0.3 of the way, not the nearest eighth a float of the phase
    // keeps.
    DrawList late = freshList();
    // The phase has to stay a double until its whole part is removed. Near 1.38 million a float
    // moves in steps of 0.125, so 0.3 would become 0.25 and the ring 1.04 instead of 1.048 times
    // as wide, far outside the tolerance.
    ovira::client::drawPulseRing(late, 0, 0, 10, 10 * 86400 * 1.6 + 0.3, 1.0f);
    ASSERT_EQ(late.count(), 2u);
    EXPECT_NEAR(late.quads()[1].x1, 1.048f * 11.2f, 1e-4f);
    EXPECT_EQ(ovira::client::touchIconKey("mapa"), "tex:hud/toque/icone_mapa.png");
    EXPECT_FLOAT_EQ(ovira::client::uiScaleForHeight(240), 1.0f);
    EXPECT_FLOAT_EQ(ovira::client::uiScaleForHeight(1080), 2.25f);
}

TEST(WidgetFrames, SmallButtons) {
    DrawList list = freshList();
    ovira::client::drawWinButton(list, 1, 2, 30, 20, false);
    ovira::client::drawCloseButton(list, 5, 5, 24, true);
    EXPECT_EQ(keyOf(list, list.quads()[0]), "ptex:Interface/win_button.tga");
    EXPECT_EQ(list.quads()[0].colour, 0xFF999999u);
    EXPECT_FLOAT_EQ(list.quads()[0].u1, 0.766f);
    EXPECT_EQ(keyOf(list, list.quads()[1]), "tex:Interface/exit_02.jpg");
}

// The window rectangle and the hit regions are in pixels, while the frame's position is virtual:
// at scale 2, x 450 becomes 900, and the size 190 x 433 becomes 380 x 866.
TEST(WidgetFrames, Frame640RecordsItsWindowAndSwallowsClicks) {
    UiRig rig;
    int controlClicks = 0;
    rig.testWindow([&](Ui& u, DrawList& list) {
        // The frame goes first and the control after it. The press at 950, 210 lies inside both,
        // and it has to reach the control rather than be swallowed by the frame beneath.
        u.frame640(list, 450, "Inventário", 0xFFFFFFFF, 0xFF000000, 10);
        u.addHitRegion(940, 200, 60, 60, [&] { ++controlClicks; }, 1);
    });
    rig.width = 1280;
    rig.height = 960;
    rig.frame();
    const std::vector<WindowRect> rects = {{900, 0, 380, 866}};
    EXPECT_EQ(rig.ui.frameLife.windowRects, rects);
    EXPECT_EQ(keyOf(rig.list, rig.list.quads()[0]), "tex:Interface/Item_Back01.jpg");
    EXPECT_FLOAT_EQ(rig.list.quads()[0].y1, 512);
    EXPECT_EQ(keyOf(rig.list, rig.list.quads()[1]), "tex:Interface/Item_Back02.jpg");
    EXPECT_FLOAT_EQ(rig.list.quads()[1].y0, 512);
    EXPECT_FLOAT_EQ(rig.list.quads()[1].y1, 866);
    // The title's background, even without text to measure.
    EXPECT_EQ(rig.list.quads()[2].colour, 0xFF000000u);
    EXPECT_TRUE(rig.press(950, 300));   // on the frame: swallowed
    EXPECT_EQ(controlClicks, 0);
    EXPECT_TRUE(rig.press(950, 210));  // on the control
    EXPECT_EQ(controlClicks, 1);
    // One pixel left of the frame nothing takes the press, so it is left for whatever lies behind
    // the interface.
    EXPECT_FALSE(rig.press(899, 300));
}

// The button covers x from 100 up to 180 and y from 100 up to 124, with the left and top edges
// inside and the right and bottom ones outside. The mouse at 100, 100 therefore lights it up,
// while 180, 110 and 110, 124 don't.
TEST(WidgetFrames, TextButtonHoverEdgesAndDisabled) {
    struct Case {
        int mouseX, mouseY;
        bool enabled;
        uint32_t colour;
        size_t regions;
    };
    const Case cases[] = {
        {110, 110, true, 0xFFBEEBFFu, 1},  {100, 100, true, 0xFFBEEBFFu, 1}, {180, 110, true, 0xFFDCDCDCu, 1},
        {110, 124, true, 0xFFDCDCDCu, 1},  {110, 110, false, 0xFF787878u, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mouseX) + "," + std::to_string(c.mouseY));
        UiRig rig;
        int clicks = 0;
        rig.testWindow([&](Ui& u, DrawList& list) {
            u.textButton(list, 100, 100, 80, 24, "OK", [&] { ++clicks; }, c.enabled);
        });
        rig.frame(c.mouseX, c.mouseY);
        EXPECT_EQ(keyOf(rig.list, rig.list.quads()[0]), "tex:Interface/text_button.jpg");
        EXPECT_EQ(rig.list.quads()[0].colour, c.colour);
        // A disabled button is still drawn, in its own colour even under the mouse, but registers
        // no region. That is why the press further down finds nothing.
        ASSERT_EQ(rig.ui.frameLife.hitRegions.size(), c.regions);
        if (c.regions) {
            EXPECT_EQ(rig.ui.frameLife.hitRegions[0].button, 1);
            EXPECT_TRUE(rig.press(120, 110));
            EXPECT_EQ(clicks, 1);
        } else {
            EXPECT_FALSE(rig.press(120, 110));  // falls through
        }
    }
}

// The border starts 2 units left of the text and 3 above it. An empty text gives a width of 0 + 2
// + 2 = 4, so x runs from 98 to 102. The four border quads come first and the dark box last.
TEST(WidgetFrames, TextTipBordersItsLine) {
    UiRig rig;
    rig.frame();
    DrawList list = freshList();
    rig.ui.textTip(list, 100, 50, "");  // no font: line 14 high, no width
    ASSERT_EQ(list.count(), 5u);
    const Quad& top = list.quads()[0];
    EXPECT_FLOAT_EQ(top.x0, 98);
    EXPECT_FLOAT_EQ(top.y0, 47);
    EXPECT_FLOAT_EQ(top.x1, 102);
    EXPECT_FLOAT_EQ(list.quads()[1].y0, 64);  // 47 + 18 - 1
    EXPECT_FLOAT_EQ(list.quads()[3].x0, 101);
    EXPECT_EQ(list.quads()[4].colour, 0xCC000000u);
    EXPECT_FLOAT_EQ(list.quads()[4].x0, 99);
    EXPECT_FLOAT_EQ(list.quads()[4].y1, 63);
}

// A padded look takes the ptex: picture and shows 0.75 of it; an unpadded one takes the tex:
// picture whole. The look also decides when the pressed picture shows: by default not at all,
// otherwise while held or while merely hovered.
TEST(WidgetFrames, CloseSquareLooks) {
    using ovira::client::ClosePress;
    using ovira::client::CloseSquareLook;
    struct Case {
        const char* name;
        CloseSquareLook look;
        int mouseX, mouseY;
        bool held;
        const char* picture;
        float span;
        bool tip;
        float tipX, tipY;  // the tip's corner (virtual), when it shows
    };
    const Case cases[] = {
        {"off", {}, 50, 50, true, "ptex:Interface/exit_01.jpg", 0.75f, false, 0, 0},
        {"right edge is out", {}, 124, 110, false, "ptex:Interface/exit_01.jpg", 0.75f, false, 0, 0},
        {"on, presses never show", {}, 100, 100, true, "ptex:Interface/exit_01.jpg", 0.75f, true, 100, 87},
        {"held look, not held", {.press = ClosePress::WhileHeld}, 110, 110, false, "ptex:Interface/exit_01.jpg",
         0.75f, true, 100, 87},
        {"held look, held", {.press = ClosePress::WhileHeld}, 110, 110, true, "ptex:Interface/exit_02.jpg", 0.75f,
         true, 100, 87},
        {"hover look, whole picture, no tip", {.padded = false, .press = ClosePress::WhileOver, .tip = false}, 123,
         123, false, "tex:Interface/exit_02.jpg", 1.0f, false, 0, 0},
        {"hover look, off", {.padded = false, .press = ClosePress::WhileOver}, 99, 110, false,
         "tex:Interface/exit_01.jpg", 1.0f, false, 0, 0},
        {"moved tip", {.tipDx = 12, .tipDy = -15}, 110, 110, false, "ptex:Interface/exit_01.jpg", 0.75f, true, 112,
         85},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiRig rig;
        rig.width = 1280;
        rig.height = 960;  // scale 2
        bool over = false;
        size_t first = 0, end = 0;
        rig.testWindow([&](Ui& u, DrawList& list) {
            // Counted on both sides of the call, so the checks see only the quads closeSquare()
            // added, whatever else the rig's frame puts in the list.
            first = list.count();
            over = u.closeSquare(list, 100, 100, "", c.look);
            end = list.count();
        });
        // Set before the frame runs, because the square picks its picture while it is being drawn.
        rig.ui.leftButtonHeld = c.held;
        rig.frame(c.mouseX * 2, c.mouseY * 2);
        EXPECT_EQ(over, c.mouseX >= 100 && c.mouseX < 124 && c.mouseY >= 100 && c.mouseY < 124);
        ASSERT_EQ(end - first, c.tip ? 6u : 1u);  // the square, then the tip's four borders and box
        const Quad& square = rig.list.quads()[first];
        EXPECT_EQ(keyOf(rig.list, square), c.picture);
        EXPECT_FLOAT_EQ(square.x0, 200);
        EXPECT_FLOAT_EQ(square.y1, 248);
        EXPECT_FLOAT_EQ(square.u1, c.span);
        EXPECT_FLOAT_EQ(square.v1, c.span);
        if (c.tip) {
            const Quad& border = rig.list.quads()[first + 1];
            // The tip's border keeps the same offsets of 2 and 3 units as in textTip(). By default
            // its corner is 13 units above the square, 100 - 13 = 87; tipDx 12 and tipDy -15 move
            // it to 112, 85.
            EXPECT_FLOAT_EQ(border.x0, (c.tipX - 2) * 2);
            EXPECT_FLOAT_EQ(border.y0, (c.tipY - 3) * 2);
        }
    }
}

// Without an action the square is only a picture: it registers no region and a press passes
// through. With one, the region is the square in pixels, 200 up to 248, so 247 is the last pixel
// that closes.
TEST(WidgetFrames, CloseSquareTakesItsPressOnlyWithAnAction) {
    for (const bool withAction : {false, true}) {
        SCOPED_TRACE(withAction);
        UiRig rig;
        rig.width = 1280;
        rig.height = 960;  // scale 2
        int presses = 0;
        rig.testWindow([&](Ui& u, DrawList& list) {
            if (withAction) {
                u.closeSquare(list, 100, 100, "", {}, [&] { ++presses; });
            } else {
                u.closeSquare(list, 100, 100, "");
            }
        });
        rig.frame();
        ASSERT_EQ(rig.ui.frameLife.hitRegions.size(), withAction ? 1u : 0u);
        if (!withAction) {
            EXPECT_FALSE(rig.press(210, 210));
            continue;
        }
        const auto& region = rig.ui.frameLife.hitRegions[0];
        EXPECT_FLOAT_EQ(region.x, 200);
        EXPECT_FLOAT_EQ(region.y, 200);
        EXPECT_FLOAT_EQ(region.width, 48);
        EXPECT_FLOAT_EQ(region.height, 48);
        EXPECT_EQ(region.button, 1);
        rig.press(210, 210, 3);  // the right button does not close
        rig.release();
        EXPECT_EQ(presses, 0);
        EXPECT_TRUE(rig.press(247, 247));
        EXPECT_EQ(presses, 1);
        EXPECT_FALSE(rig.press(248, 210));  // right edge is out
        EXPECT_EQ(presses, 1);
    }
}

// The bottom stays at 473 and the top rises with the fill, current / maximum of 36 units. 18 of 36
// gives 18, 50 of 36 is capped at 36, and a maximum of 0 shows a full gauge instead of dividing by
// zero. 1 of 100 comes to 0.36, under one unit, and draws nothing.
TEST(WidgetFrames, AgGaugeFillsFromTheBottom) {
    struct Case {
        int64_t current, maximum;
        float fill;  // 0: no gauge quad
    };
    for (const Case& c : {Case{18, 36, 18}, Case{50, 36, 36}, Case{5, 0, 36}, Case{0, 36, 0}, Case{1, 100, 0}}) {
        SCOPED_TRACE(c.current);
        UiRig rig;
        rig.frame();
        DrawList list = freshList();
        rig.ui.drawAgGauge(list, c.current, c.maximum);
        if (c.fill == 0) {
            EXPECT_EQ(list.count(), 0u);  // no font: no number either
            continue;
        }
        ASSERT_EQ(list.count(), 1u);
        const Quad& q = list.quads()[0];
        EXPECT_EQ(keyOf(list, q), "tex:Interface/Menu03_new_AG.jpg");
        EXPECT_FLOAT_EQ(q.x0, 551);
        EXPECT_FLOAT_EQ(q.y0, 473 - c.fill);
        EXPECT_FLOAT_EQ(q.y1, 473);
        EXPECT_FLOAT_EQ(q.v1, c.fill / 36);
    }
}

// The first number of a piece selects the picture. Its texture numbers refer to a padded picture,
// but the unpadded one is drawn, so they are divided by the share the picture fills.
TEST(WidgetFrames, MessengerButtonPiecesPickTheirPicture) {
    UiRig rig;
    rig.frame();
    DrawList list = freshList();
    // Texture origins and sizes in sixteenths (thirty-seconds, eighths) of
    // the padded pictures.
    const std::vector<HudButtonPiece> pieces = {
        {1613, 582, 435, 26, 18, 0, 0, 15.0f / 16, 9.0f / 16},
        {1614, 608, 435, 26, 18, 5.0f / 32, 1.0f / 8, 25.0f / 32, 7.0f / 8},
        {1, 582, 435, 52, 18, 0, 0, 13.0f / 16, 9.0f / 16},
    };
    rig.ui.drawMessengerButton(list, pieces, rig.ui.scaleX(), rig.ui.scaleY());
    ASSERT_EQ(list.count(), 3u);
    EXPECT_EQ(keyOf(list, list.quads()[0]), "tex:Interface/win_letter.jpg");
    EXPECT_FLOAT_EQ(list.quads()[0].u1, 1.0f);
    EXPECT_FLOAT_EQ(list.quads()[0].v1, 1.0f);
    EXPECT_EQ(keyOf(list, list.quads()[1]), "tex:Interface/win_man.jpg");
    // The second picture fills 25/32 by 7/8 of its padding: 5/32 over 25/32 is 0.2, 1/8 over 7/8
    // is 1/7, and the end at 1/8 + 7/8 = 1 becomes 8/7, past the picture's edge.
    EXPECT_FLOAT_EQ(list.quads()[1].u0, 0.2f);
    EXPECT_FLOAT_EQ(list.quads()[1].v0, 1.0f / 7);
    EXPECT_FLOAT_EQ(list.quads()[1].v1, 8.0f / 7);
    EXPECT_EQ(keyOf(list, list.quads()[2]), "tex:Interface/win_push.jpg");
    EXPECT_FLOAT_EQ(list.quads()[2].u1, 1.0f);
    EXPECT_FLOAT_EQ(list.quads()[2].x1, 634);
}

}  // namespace
