// The docked chat window's model: its frame pieces, the hit tests of its
// arrows, thumb, track, small buttons and input bar, thumb and resize drags,
// the page repeat, the name under the mouse, the hover fade, the row
// colours, the transparency steps and the whisper-name slots.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/chat_window.h"

namespace ovira {
namespace {

using client::ChatColours;
using client::ChatLog;
using client::ChatPiece;
using client::ChatRow;
using client::ChatView;

// Colours are packed with alpha in the top byte, so this is fully opaque white. The frame tints
// below carry alpha 153, which is 0.6 of 255.
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kFrameWhite = 0x99FFFFFFu;  // 255,255,255,153
constexpr uint32_t kFrameGrey = 0x99CCCCCCu;   // 204,204,204,153

// Sets just the row count and leaves the rest at ChatView's defaults, which must mean docked:
// tests that need a floating window switch docked off themselves.
ChatView dockedView(int32_t lines) {
    ChatView view;
    view.lines = lines;
    return view;
}

// count entries of normal chat, newest first.
// A press on the track as the window's two regions beside the thumb take
// it: a page back above, a page forward below; false off the track.
bool pressTrack(ChatLog& log, const ChatView& view, float x, float y) {
    // The side above the thumb is asked first. The direction is -1 for a page back to older lines
    // and 1 for a page forward, and off the track the log is left untouched.
    const int32_t direction = log.hitTrackAbove(view, x, y) ? -1 : log.hitTrackBelow(view, x, y) ? 1 : 0;
    if (direction != 0) log.pageTrack(view, direction);
    return direction != 0;
}

// Pushing at the front puts the last number made at index 0, so chatLogOf(3) holds "2", "1", "0".
// The entries are of kind 3 with an empty speaker name, and a count of 0 gives an empty log.
ChatLog chatLogOf(int count) {
    ChatLog log;
    for (int i = 0; i < count; ++i) log.entries.push_front({"", std::to_string(i), 3, 0});
    return log;
}

// A fixed width per byte makes the name widths exact without a font: "Ana" is 18 units wide and
// "Bruno" 30.
const client::TextMeasure kSixPerByte = [](const std::string& s) { return 6.0f * float(s.size()); };

TEST(ChatFramePieces, ThreeRowWindowPieceByPiece) {
    // x 186, bottom 420, width 268: the window's top is 370, the arrows and
    // track stand at 433.
    const ChatLog log;
    // The whole list is compared in order and with exact values, so a piece that is added, dropped
    // or moved fails the test. The cases in HoveredAndPressedParts count on this order too: index
    // 6 is the up arrow, 7 the down arrow, 9 the thumb and 10 the resize handle. The down arrow is
    // the up arrow's texture with top and bottom swapped in its texture rectangle.
    const std::vector<ChatPiece> want = {
        {"", 186, 370, 268, 62, {0, 0, 1, 1}, 0x99000000u},  // alpha of 1 - 0.4
        {"Interface/Message_box2.jpg", 186, 370, 268, 5, {0, 0, 1, 1}, kWhite},
        {"Interface/nis_vframe.jpg", 186, 375, 5, 40, {0, 0, 1, 1}, kWhite},
        {"Interface/nis_vframe.jpg", 449, 375, 5, 40, {0, 0, 1, 1}, kWhite},
        {"Interface/nis_vframe.jpg", 186, 393, 5, 40, {0, 0, 1, 1}, kWhite},
        {"Interface/nis_vframe.jpg", 449, 393, 5, 40, {0, 0, 1, 1}, kWhite},
        {"Interface/nis_btnarrow.jpg", 433, 378, 13, 13, {0, 0, 1, 1}, kFrameWhite},
        {"Interface/nis_btnarrow.jpg", 433, 403, 13, 13, {0, 1, 1, 0}, kFrameWhite},
        {"Interface/nis_back.jpg", 433, 391, 13, 12, {0, 0, 1, 1}, kFrameWhite},
        {"Interface/nis_bar.jpg", 434, 391, 11, 12, {0, 0, 1, 1}, kFrameWhite},
        {"Interface/nis_rsframe.tga", 426, 366, 22, 12, {0, 0, 1, 1}, kWhite},
    };
    // The arguments after the view are the transparency, the part under the mouse (0 for none) and
    // whether the button is held.
    EXPECT_EQ(client::chatFramePieces(log, dockedView(3), 0.4f, 0, false), want);
}

TEST(ChatFramePieces, SideFramesPerThreeRowsPlusTheClosingPair) {
    const ChatLog log;
    // Three rows take one 40-unit frame on either side. With the closing pair that makes 4 frames
    // for 3 rows, 10 for 12 rows and 22 for 30 rows.
    for (int32_t lines : {3, 12, 30}) {
        int frames = 0;
        for (const ChatPiece& p : client::chatFramePieces(log, dockedView(lines), 0.4f, 0, false))
            frames += p.texture == "Interface/nis_vframe.jpg";
        EXPECT_EQ(frames, 2 * (lines / 3 + 1)) << lines;
    }
    // A floating window has no frame at all, so its list is empty and not merely shorter.
    ChatView floating;
    floating.docked = false;
    EXPECT_TRUE(client::chatFramePieces(log, floating, 0.4f, 0, false).empty());
}

TEST(ChatFramePieces, HoveredAndPressedParts) {
    // A pushed arrow moves one unit right and down while its texture is cut by one thirteenth at
    // the far edges. The flipped down arrow is cut at the other end of v, hence the 1/13 in its
    // case.
    constexpr float kPushed = 12.0f / 13.0f;
    // The part numbers are those hitButton gives: 1 for the up arrow, 2 for the down arrow, 3 for
    // the thumb. A drag of 1 means the window is being resized and 2 that the thumb is held.
    struct Case {
        const char* what;
        int lines, entries, drag, part;
        bool pressed;
        size_t at;  // the first piece that differs from the plain frame
        std::vector<ChatPiece> pieces;
    };
    // A hovered part keeps its own piece and gets an untextured overlay straight after it, which
    // shifts the later pieces by one. While the thumb is dragged, the up arrow ignores the mouse:
    // the piece after it is the plain down arrow, so no overlay has slipped in between. The
    // thumb's overlay is light on hover and dark while it is pressed or dragged.
    const Case cases[] = {
        {"up pressed", 3, 0, 0, 1, true, 6,
         {{"Interface/nis_btnarrow.jpg", 434, 379, 13, 13, {0, 0, kPushed, kPushed}, kFrameGrey}}},
        {"up hovered", 3, 0, 0, 1, false, 6,
         {{"Interface/nis_btnarrow.jpg", 433, 378, 13, 13, {0, 0, 1, 1}, kFrameWhite},
          {"", 433, 378, 13, 13, {0, 0, 1, 1}, 0x1AFFFFFFu}}},
        {"up while the thumb is dragged", 3, 0, 2, 1, true, 6,
         {{"Interface/nis_btnarrow.jpg", 433, 378, 13, 13, {0, 0, 1, 1}, kFrameWhite},
          {"Interface/nis_btnarrow.jpg", 433, 403, 13, 13, {0, 1, 1, 0}, kFrameWhite}}},
        {"down pressed", 3, 0, 0, 2, true, 7,
         {{"Interface/nis_btnarrow.jpg", 434, 404, 13, 13, {0, 1, kPushed, 1.0f / 13.0f}, kFrameGrey}}},
        {"fitting thumb pressed", 3, 0, 0, 3, true, 9,
         {{"Interface/nis_bar.jpg", 434, 391, 11, 12, {0, 0, 1, 1}, kFrameWhite},
          {"", 434, 391, 11, 12, {0, 0, 1, 1}, 0x1A000000u}}},
        // 12 entries in 3 rows: a thumb of 3 at the track's bottom.
        {"thumb hovered", 3, 12, 0, 3, false, 9,
         {{"Interface/nis_bar.jpg", 434, 400, 11, 3, {0, 0, 1, 1}, kFrameWhite},
          {"", 434, 400, 11, 3, {0, 0, 1, 1}, 0x33FFFFFFu}}},
        {"thumb dragged", 3, 12, 2, 3, true, 9,
         {{"Interface/nis_bar.jpg", 434, 400, 11, 3, {0, 0, 1, 1}, kFrameWhite},
          {"", 434, 400, 11, 3, {0, 0, 1, 1}, 0x1A000000u}}},
        {"resizing", 3, 0, 1, 0, true, 10,
         {{"Interface/nis_rsframe.tga", 426, 366, 22, 12, {0, 0, 1, 1}, 0xFFB3B3B3u}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChatLog log = chatLogOf(c.entries);
        log.drag = c.drag;
        const std::vector<ChatPiece> got = client::chatFramePieces(log, dockedView(c.lines), 0.4f, c.part, c.pressed);
        // Stops the case before the slice below could run past the end of a list that came out too
        // short.
        ASSERT_GE(got.size(), c.at + c.pieces.size());
        // Just the slice from the first differing piece is compared, since the pieces before it
        // are covered by the plain frame's test.
        EXPECT_EQ(std::vector<ChatPiece>(got.begin() + long(c.at), got.begin() + long(c.at + c.pieces.size())),
                  c.pieces);
    }
}

// Six rows, 12 entries scrolled back by 3: the track runs 351..403 and the
// thumb 364..390; the window's right edge is at 454.
ChatLog scrolledLog() {
    // The thumb covers 6 of 12 entries, so it is 52 * 6 / 12 = 26 long and has 26 units of travel
    // for 6 steps of scroll. Three steps back put it 13 above its lowest place at 377, which gives
    // 364.
    ChatLog log = chatLogOf(12);
    log.scroll = 3;
    return log;
}

TEST(ChatLogHitButton, ArrowsAndThumb) {
    struct Case {
        float x, y;
        int32_t want;
    };
    // Left and top edges belong to a part and right and bottom edges do not: 433 hits the up arrow
    // and 432.9 misses, 350.9 hits and 351 misses. The down arrow answers from 399, so its zone
    // overlaps the last four units of the track, which runs to 403.
    const Case cases[] = {
        {433, 338, 1},   {445.9f, 350.9f, 1}, {432.9f, 340, 0}, {433, 351, 0},   {440, 399, 2},
        {440, 411.9f, 2}, {440, 412, 0},      {440, 370, 3},    {447.9f, 364, 3}, {448, 370, 0},
        {440, 390, 0},   {440, 363.9f, 0},
    };
    const ChatLog log = scrolledLog();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(log.hitButton(dockedView(6), c.x, c.y), c.want);
    }
    // The same point hits the up arrow when docked, so the 0 comes from the docked flag alone.
    ChatView floating = dockedView(6);
    floating.docked = false;
    EXPECT_EQ(log.hitButton(floating, 433, 338), 0);
}

TEST(ChatLogHitScroll, TheBarStripAndWhileHoveredTheButtonRow) {
    struct Case {
        float x, y;
        bool hover, want;
    };
    // Without hover just the strip around the bar counts, from x 424 and y 326 up to but not
    // including 414. With hover the row of small buttons below the window counts as well, but it
    // ends before x 349 and y 433.
    const Case cases[] = {
        {424, 326, false, true},  {456.9f, 413.9f, false, true}, {423.9f, 350, false, false},
        {440, 414, false, false}, {440, 325.9f, false, false},   {300, 420, false, false},
        {300, 420, true, true},   {349, 420, true, false},       {300, 433, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        ChatLog log = scrolledLog();
        log.hover = c.hover;
        EXPECT_EQ(log.hitScroll(dockedView(6), c.x, c.y), c.want);
    }
}

TEST(ChatLogHitTrack, AboveAndBelowTheThumb) {
    struct Case {
        float x, y;
        bool above, below;
    };
    // On the thumb, from 364 up to 390, both tests give false, so a press there cannot page. At
    // 390 the thumb has ended and the part below begins, without a gap between them.
    const Case cases[] = {
        {440, 351, true, false},  {440, 363.9f, true, false}, {440, 364, false, false},
        {434.9f, 355, false, false}, {447.9f, 355, true, false}, {448, 355, false, false},
        {440, 389.9f, false, false}, {440, 390, false, true}, {440, 402.9f, false, true},
        {440, 403, false, false},
    };
    const ChatLog log = scrolledLog();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(log.hitTrackAbove(dockedView(6), c.x, c.y), c.above);
        EXPECT_EQ(log.hitTrackBelow(dockedView(6), c.x, c.y), c.below);
    }
}

TEST(ChatLogScrollFromBar, ThumbPositionToScroll) {
    struct Case {
        float y;
        int32_t want;
    };
    // The argument is where the thumb's top would be. From 351 to 377 the scroll falls from 6 to
    // 0, so 364, halfway, gives 6 - 6 * 13 / 26 = 3. Positions outside that span are held at its
    // ends.
    const Case cases[] = {
        {350.9f, 6},  // above the track: the oldest page
        {351, 6},     {364, 3}, {377, 0},
        {377.1f, 0},  // past the lowest thumb place
    };
    const ChatLog log = scrolledLog();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        EXPECT_EQ(log.scrollFromBar(dockedView(6), c.y), c.want);
    }
    // Every line in view: the ends give 0 (never a negative scroll).
    const ChatLog few = chatLogOf(4);
    // Four entries in six rows would make the greatest scroll 4 - 6 = -2, so both ends have to be
    // held at 0.
    EXPECT_EQ(few.scrollFromBar(dockedView(6), 300), 0);
    EXPECT_EQ(few.scrollFromBar(dockedView(6), 500), 0);
}

TEST(ChatLogDrag, TheThumbFollowsItsGripTheHandleSetsTheRows) {
    ChatLog log = scrolledLog();
    ChatView view = dockedView(6);
    // The grip is kept as the distance from the thumb's top: 370 - 364 = 6. Later steps take it
    // off the pointer again, so the thumb does not jump to the mouse when it is grabbed.
    log.grabThumb(view, 370);
    EXPECT_EQ(log.drag, 2);
    EXPECT_FLOAT_EQ(log.dragOffset, 6);
    log.dragStep(view, 357, true);  // the thumb's top at 351
    EXPECT_EQ(log.scroll, 6);
    // 400 - 6 = 394 lies past the lowest thumb place of 377, so the scroll stops at 0.
    log.dragStep(view, 400, true);
    EXPECT_EQ(log.scroll, 0);
    // The last argument says whether the button is still held. Passing false ends the drag without
    // using the pointer's position, here 0.
    log.dragStep(view, 0, false);
    EXPECT_EQ(log.drag, 0);
    log.dragStep(view, 357, true);  // released: nothing follows
    EXPECT_EQ(log.scroll, 0);

    log.grabResize();
    // While resizing, dragStep writes the row count into the view. From y 100 to the window's
    // bottom at 420 are 320 units, and at 40 units for three rows that makes 24 rows.
    log.dragStep(view, 100, true);
    EXPECT_EQ(view.lines, 24);
    log.dragStep(view, 100, false);
    EXPECT_EQ(log.drag, 0);
    EXPECT_EQ(view.lines, 24);
}

TEST(ChatLogPageRepeat, OnePageAtOnceThenOneEveryFrameAfterSixteen) {
    // 40 entries, 6 rows: at the bottom the thumb (7.8 long) starts at 395.2.
    ChatLog log = chatLogOf(40);
    ChatView view = dockedView(6);
    // A press off the track must neither page nor start the counter, or a button held elsewhere
    // would begin to scroll the log.
    EXPECT_FALSE(pressTrack(log, view, 300, 300));
    ASSERT_TRUE(pressTrack(log, view, 440, 360));
    EXPECT_EQ(log.scroll, 6);
    EXPECT_EQ(log.pageCount, 1);
    // The press itself counted 1, so 15 held frames bring the counter to 16 without moving the
    // log. From the next frame on, a page follows on each call. The pointer at 360 stays above the
    // thumb throughout: even at scroll 18 the thumb's top is at 371.8.
    for (int frame = 0; frame < 15; ++frame) log.holdTrack(view, 440, 360);
    EXPECT_EQ(log.pageCount, 16);
    EXPECT_EQ(log.scroll, 6);
    log.holdTrack(view, 440, 360);
    EXPECT_EQ(log.scroll, 12);
    log.holdTrack(view, 440, 360);
    EXPECT_EQ(log.scroll, 18);
    // Released: the counter stops.
    log.dragStep(view, 360, false);
    // Releasing clears the counter even though no drag was running, and holdTrack does nothing
    // while the counter is 0. A repeat therefore has to begin with a press.
    EXPECT_EQ(log.pageCount, 0);
    log.holdTrack(view, 440, 360);
    EXPECT_EQ(log.scroll, 18);

    // Below the thumb (which now ends at 379.6) a page forward.
    ASSERT_TRUE(pressTrack(log, view, 440, 390));
    EXPECT_EQ(log.scroll, 12);
}

TEST(ChatLogPageRepeat, OnlyTheSideFirstPressedRepeats) {
    ChatLog log = chatLogOf(40);
    ChatView view = dockedView(6);
    // A press above the thumb pages back; the thumb (now 379.6 to 387.4)
    // passes the pointer held at 390, so it stands below the thumb.
    ASSERT_TRUE(pressTrack(log, view, 440, 360));
    EXPECT_EQ(log.scroll, 6);
    // The counter stands still while the pointer is off the side that was pressed, however long
    // the button is held. Without that rule, the pages would run back and forth around the
    // pointer.
    for (int frame = 0; frame < 40; ++frame) log.holdTrack(view, 440, 390);
    EXPECT_EQ(log.scroll, 6);
    EXPECT_EQ(log.pageCount, 1);
    // Back above it, the repeat goes on the way it was pressed.
    for (int frame = 0; frame < 16; ++frame) log.holdTrack(view, 440, 360);
    // The counter resumes from 1: 15 frames bring it to 16 and the sixteenth turns the page, from
    // 6 to 12.
    EXPECT_EQ(log.scroll, 12);
}

TEST(ChatLogNameAt, SpeakersNamesOnlyNotTheHeros) {
    ChatLog log;
    // Entries are listed newest first. The one of kind 4 takes no row in this view, so from there
    // on the entry index runs one ahead of the row, and Heroi is entry 3 on row 2.
    log.entries = {{"Ana", "oi", 3, 0}, {"", "info", 1, 0}, {"", "aviso", 4, 0}, {"Heroi", "x", 3, 0},
                   {"Bruno", "y", 0, 0}};
    // Rows: Ana 0 (y 404..417), the notice 1, Heroi 2 (378..391), Bruno 3
    // (365..378); names start at x 196, six units per byte.
    struct Case {
        float x, y;
        const char* hero;
        int32_t scroll;
        std::optional<ChatRow> want;  // {entry, row}
    };
    const std::optional<ChatRow> none;
    // Rows are 13 high and counted upwards from 417. A name ends before its right edge: Ana covers
    // 196 up to 214 and Bruno 196 up to 226. The hero's name is skipped by comparing text, so with
    // an empty hero name Heroi's row is found like another speaker's.
    const Case cases[] = {
        {196, 404, "Heroi", 0, ChatRow{0, 0}},    {213.9f, 416.9f, "Heroi", 0, ChatRow{0, 0}},
        {214, 410, "Heroi", 0, none},             {195.9f, 410, "Heroi", 0, none},
        {200, 395, "Heroi", 0, none},             {200, 380, "Heroi", 0, none},
        {200, 380, "", 0, ChatRow{3, 2}},         {225, 370, "Heroi", 0, ChatRow{4, 3}},
        {226, 370, "Heroi", 0, none},
        // Scrolled back by one, Heroi's line is drawn on row 1.
        {200, 395, "", 1, ChatRow{3, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " scroll " << c.scroll);
        log.scroll = c.scroll;
        EXPECT_EQ(log.nameRowAt(dockedView(6), c.x, c.y, kSixPerByte, c.hero), c.want);
    }
}

TEST(ChatLogHover, TheInputBarAreaSetsItAboveItClearsIt) {
    struct Case {
        bool before;
        float x, y;
        bool after;
    };
    // There are three outcomes, not two. Inside the input area hover is set, above y 416 it is
    // cleared, and elsewhere it keeps its former value, so (300, 420) leaves it false while (480,
    // 440) leaves it true.
    const Case cases[] = {
        {false, 160, 436, true},  {false, 479.9f, 485.9f, true}, {true, 480, 440, true},
        {true, 300, 415.9f, false}, {false, 300, 420, false},    {true, 159, 450, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        ChatLog log;
        log.hover = c.before;
        log.updateHover(c.x, c.y);
        EXPECT_EQ(log.hover, c.after);
    }

    ChatLog log;
    log.hover = true;
    // Seven steps are more than the fade needs, which shows that it stops at 1 and does not run
    // over. A step down takes 0.2, and seven more stop at 0 in the same way.
    for (int i = 0; i < 7; ++i) log.fadeHover();
    EXPECT_FLOAT_EQ(log.hoverFade, 1.0f);
    log.hover = false;
    log.fadeHover();
    EXPECT_NEAR(log.hoverFade, 0.8f, 1e-5f);
    for (int i = 0; i < 7; ++i) log.fadeHover();
    EXPECT_FLOAT_EQ(log.hoverFade, 0.0f);
}

TEST(ChatButtons, SmallButtonsAndInputBarFields) {
    struct Case {
        float x, y;
        int32_t button, bar;
    };
    // The small buttons are 16 wide and start 18 apart, at 295, 313 and 331, leaving two units
    // between them that hit none. They lie inside the bar's first field, so a point on a button
    // gives both codes and the caller has to ask for the button first. The fields split at 376 and
    // 432.
    const Case cases[] = {
        {295, 417, 1, 1},    {310.9f, 432.9f, 1, 1}, {311, 420, 0, 1}, {313, 420, 2, 1},
        {331, 420, 3, 1},    {347, 420, 0, 1},       {300, 416.9f, 0, 1}, {300, 433, 0, 1},
        {186, 415, 0, 1},    {185.9f, 420, 0, 0},    {375.9f, 442.9f, 0, 1}, {376, 420, 0, 2},
        {431.9f, 420, 0, 2}, {432, 420, 0, 3},       {453.9f, 420, 0, 3},    {454, 420, 0, 0},  {200, 443, 0, 0},
        {200, 414.9f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(client::chatButtonAt(c.x, c.y), c.button);
        EXPECT_EQ(client::chatInputBarAt(c.x, c.y), c.bar);
    }
}

TEST(NextChatTransparency, CyclesThroughFourSteps) {
    float t = 0.4f;
    // Each result is fed into the next call, so small float errors can add up; the comparison is
    // therefore a near one. After 0.8 the cycle wraps to 0.2.
    for (float want : {0.6f, 0.8f, 0.2f, 0.4f}) {
        t = client::nextChatTransparency(t);
        EXPECT_NEAR(t, want, 1e-5f);
    }
}

TEST(AlphaByte, ClampedAndRounded) {
    struct Case {
        float alpha;
        uint32_t want;
    };
    // The byte is returned already shifted to the top with the colour bits zero. Halves round up:
    // 0.1 * 255 = 25.5 becomes 26, which is 0x1A.
    const Case cases[] = {{-1, 0}, {0, 0}, {0.1f, 0x1A000000u}, {0.2f, 0x33000000u},
                          {0.6f, 0x99000000u}, {1, 0xFF000000u}, {3, 0xFF000000u}};
    for (const Case& c : cases) EXPECT_EQ(client::alphaByte(c.alpha), c.want) << c.alpha;
}

TEST(ChatRowColours, DockedRowsDropTheBackgroundsTheWindowProvides) {
    const ChatColours normalPair{0xFFC8DCE6u, 0x96000000u};  // kind 3's pair as the default
    const ChatColours other{0x11223344u, 0x55667788u};
    struct Case {
        int32_t kind;
        ChatColours defaults;
        bool docked;
        ChatColours text, name;
    };
    // A pair is the text colour, then the background. Docking clears the plain dark background
    // 0x96000000 and keeps a coloured one, as kinds 0 and 6 show. Kind 9 has no colours of its own
    // and returns the defaults unchanged, docked or not.
    const Case cases[] = {
        {1, normalPair, true, {0xFFFF9664u, 0}, {0xFFFF9664u, 0}},
        {1, normalPair, false, {0xFFFF9664u, 0x96000000u}, {0xFFFF9664u, 0x96000000u}},
        {3, normalPair, true, {0xFFC8DCE6u, 0}, {0xFFEFDCCDu, 0}},
        {3, normalPair, false, {0xFFC8DCE6u, 0x96000000u}, {0xFFEFDCCDu, 0x96000000u}},
        {0, normalPair, true, {0xFF000000u, 0x9632C8FFu}, {0xFF000000u, 0x9632C8FFu}},
        {6, normalPair, true, {0xFFC8DCE6u, 0}, {0xFF000000u, 0xC800C8C8u}},
        {6, normalPair, false, {0xFFC8DCE6u, 0x96000000u}, {0xFF000000u, 0xC800C8C8u}},
        {9, other, true, other, other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << (c.docked ? " docked" : " floating"));
        EXPECT_EQ(client::chatTextColors(c.kind, c.defaults, c.docked), c.text);
        EXPECT_EQ(client::chatNameColors(c.kind, c.defaults, c.docked), c.name);
    }
}

TEST(WhisperSlots, StepKeepsTheCurrentNameAndShowsTheNeighbour) {
    client::WhisperSlots slots;
    std::string current = "Ana";
    // At the first slot a step back fails, and so does a step of 0. A failed step leaves both the
    // name and the index as they were.
    EXPECT_FALSE(slots.step(current, -1));
    EXPECT_FALSE(slots.step(current, 0));
    EXPECT_EQ(current, "Ana");
    EXPECT_EQ(slots.index, 0);

    EXPECT_TRUE(slots.step(current, 1));
    EXPECT_EQ(slots.names[0], "Ana");
    EXPECT_EQ(slots.index, 1);
    EXPECT_EQ(current, "");

    current = "NomeMuitoLongo";
    // The current name is stored before the neighbour is loaded, and storing cuts it to 10 bytes.
    // That is why the shortened name is what comes back on the next step forward.
    EXPECT_TRUE(slots.step(current, -1));
    EXPECT_EQ(slots.names[1], "NomeMuitoL");
    EXPECT_EQ(current, "Ana");
    EXPECT_TRUE(slots.step(current, 1));
    EXPECT_EQ(current, "NomeMuitoL");

    // From slot 1 three steps reach slot 4, the last of five. There is no wrapping: the next step
    // fails and the typed name stays in place.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(slots.step(current, 1));
    EXPECT_EQ(slots.index, 4);
    current = "Bruno";
    EXPECT_FALSE(slots.step(current, 1));
    EXPECT_EQ(current, "Bruno");
    EXPECT_EQ(slots.index, 4);
}

TEST(ChatWindowAction, KeysAndSmallButtons) {
    using client::ChatAction;
    // Owns the values that ChatWindowState refers to, so it has to outlive the state built from
    // it, and what an action changes can be read here afterwards.
    struct Window {
        ChatLog log = chatLogOf(20);
        ChatView view = dockedView(6);
        float transparency = 0.4f;
        client::WhisperSlots slots;
        std::string whisperName = "Ana";
    };
    struct Case {
        ChatAction action;
        bool sound;
        std::function<void(const Window&)> check;
    };
    // The bool is the action's return value, whether a sound is due. It is not a sign of success:
    // the page actions move the log and still return false. With 20 entries in 6 rows, a scroll of
    // 3 pages back to 9, while a page forward would give -3 and stops at 0.
    const Case cases[] = {
        {ChatAction::ToggleNormal, true,
         [](const Window& w) {
             EXPECT_FALSE(w.view.showNormal);
             EXPECT_EQ(w.log.scroll, 0);  // nothing left to scroll back to
         }},
        {ChatAction::ToggleInput, true, [](const Window& w) { EXPECT_FALSE(w.view.inputToggle); }},
        {ChatAction::CycleSize, true,
         [](const Window& w) {
             EXPECT_EQ(w.view.lines, 30);
             EXPECT_EQ(w.log.x, 0);  // placed again beside the inventory and trade
         }},
        {ChatAction::NextTransparency, true, [](const Window& w) { EXPECT_NEAR(w.transparency, 0.6f, 1e-5f); }},
        {ChatAction::PageBack, false, [](const Window& w) { EXPECT_EQ(w.log.scroll, 9); }},
        {ChatAction::PageForward, false, [](const Window& w) { EXPECT_EQ(w.log.scroll, 0); }},
        {ChatAction::WhisperBack, false, [](const Window& w) { EXPECT_EQ(w.whisperName, "Ana"); }},
        {ChatAction::WhisperForward, true,
         [](const Window& w) {
             EXPECT_EQ(w.slots.names[0], "Ana");
             EXPECT_EQ(w.whisperName, "");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.action));
        Window w;
        w.log.scroll = 3;
        const client::ChatWindowState state{w.log, w.view, w.transparency, w.slots, w.whisperName};
        EXPECT_EQ(client::chatWindowAction(c.action, state, 0x4000020u), c.sound);
        c.check(w);
    }
}

}  // namespace
}  // namespace ovira
