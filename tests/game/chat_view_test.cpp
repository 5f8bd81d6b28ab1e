// The chat log on the screen: which entry goes into which row, scrolling
// and paging with their clamps, where the log sits, resizing and the size
// cycle, and the scroll bar's geometry.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/chat_log.h"
#include "game/chat_window.h"

namespace ovira {
namespace {

using client::ChatEntry;
using client::ChatLog;
using client::ChatRow;
using client::ChatView;

ChatView viewOf(int32_t lines, bool docked) {
    ChatView view;
    view.lines = lines;
    view.docked = docked;
    return view;
}

// A log of count entries of one kind, texts "0" (oldest) .. count-1
// (newest, in front), stored directly so no clamp runs.
ChatLog logOf(int count, int32_t kind = 3) {
    ChatLog log;
    for (int i = 0; i < count; ++i) log.entries.push_front({"", std::to_string(i), kind, 0});
    return log;
}

TEST(ChatViewCycleSize, RunsThroughTheSizesFromTheStart) {
    ChatView view;
    struct Step {
        int32_t lines;
        bool docked;
    };
    const Step expected[] = {{30, true}, {6, false}, {3, true}, {6, true}, {30, true}};
    for (const Step& s : expected) {
        view.cycleSize();
        EXPECT_EQ(view.lines, s.lines);
        EXPECT_EQ(view.docked, s.docked);
    }
}

TEST(ChatViewCycleSize, OtherSizesAndStates) {
    struct Case {
        int32_t lines;
        bool docked;
        int32_t wantLines;
        bool wantDocked;
    };
    const Case cases[] = {
        {9, true, 30, true},   {27, true, 30, true}, {9, false, 3, true}, {3, false, 6, false},
        {30, false, 6, false}, {33, false, 6, true}, {4, true, 4, true},  {0, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        ChatView view = viewOf(c.lines, c.docked);
        view.cycleSize();
        EXPECT_EQ(view.lines, c.wantLines);
        EXPECT_EQ(view.docked, c.wantDocked);
    }
}

TEST(ChatLogResizeTo, TheTopEdgeSetsTheRowsWithinThreeToThirty) {
    struct Case {
        int32_t y;
        int32_t lines;
    };
    // The log's bottom is 420.
    const Case cases[] = {
        {425, 3},  // five below the bottom
        {500, 3},  {386, 3},  {385, 3},  // (420 - 385 + 5) / 40 = 1
        {345, 6},  {340, 6},  {100, 24}, {66, 24}, {65, 27}, {26, 27}, {25, 30},
        {-20, 30},  // 440 above the bottom
        {-5000, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        ChatLog log;
        ChatView view;
        log.resizeTo(view, c.y);
        EXPECT_EQ(view.lines, c.lines);
    }
}

TEST(ChatLogResizeTo, GrowingKeepsTheViewFull) {
    ChatLog log = logOf(10);
    ChatView view = viewOf(3, true);
    log.scroll = 5;
    log.resizeTo(view, 420 - 115);  // (120 / 40) * 3 = 9 rows; 10 - 5 < 9
    EXPECT_EQ(view.lines, 9);
    EXPECT_EQ(log.scroll, 1);
}

TEST(FitChatLines, LargestSizeWhoseWindowFitsNeverBelowThree) {
    struct Case {
        int32_t lines, pixels, want;
    };
    const Case cases[] = {
        {30, 1000, 30}, {30, 410, 30}, {30, 409, 27}, {30, 250, 18},
        {6, 90, 6},     {6, 89, 3},    {6, 10, 3},    {3, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixels);
        EXPECT_EQ(client::fitChatLines(c.lines, c.pixels), c.want);
    }
}

TEST(ChatLogPlace, DockedAtTheBottomMovedLeftBesideTheInventoryFloatingTopLeft) {
    struct Case {
        bool docked;
        uint32_t mask;
        int32_t x, bottom;
    };
    const Case cases[] = {
        {true, 0, 186, 420},
        {true, 0x4000000, 186, 420},           // the inventory alone
        {true, 0x20, 186, 420},                // trade without the inventory
        {true, 0x4000000 | 0x20, 0, 420},      // inventory and trade
        {true, 0x4000000 | 0x2000000, 0, 420},
        {true, 0x4000000 | 0x800, 186, 420},   // the own shop is not among them
        {false, 0x4000000 | 0x20, -10, 81},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        ChatLog log;
        log.place(viewOf(6, c.docked), c.mask);
        EXPECT_EQ(log.x, c.x);
        EXPECT_EQ(log.bottom, c.bottom);
    }
}

TEST(ChatLogRows, DockedSkipsInformationAndLeavesTheTopRowEmptyAtTheLeftEdge) {
    ChatLog log;
    // Newest first.
    log.entries = {{"A", "a", 3, 0}, {"", "info", 1, 0}, {"B", "b", 0, 0}, {"", "no", 2, 0}, {"C", "c", 4, 0},
                   {"D", "d", 3, 0}};
    const ChatView view = viewOf(3, true);
    EXPECT_EQ(log.rows(view), (std::vector<ChatRow>{{0, 0}, {2, 1}, {4, 2}}));

    log.x = 0;
    EXPECT_EQ(log.rows(view), (std::vector<ChatRow>{{0, 0}, {2, 1}}));

    // Scrolled back by one visible entry: the walk starts after "a".
    log.x = 186;
    log.scroll = 1;
    EXPECT_EQ(log.rows(view), (std::vector<ChatRow>{{2, 0}, {4, 1}, {5, 2}}));

    // Normal chat switched off takes no row either.
    ChatView quiet = view;
    quiet.showNormal = false;
    log.scroll = 0;
    EXPECT_EQ(log.rows(quiet), (std::vector<ChatRow>{{2, 0}, {4, 1}}));
}

TEST(ChatLogRows, FloatingSilencePeriodsShowAsEmptyRows) {
    ChatLog log;
    // "b" was stored two silence periods before "a"; "c" one more before.
    log.entries = {{"", "a", 1, 0}, {"", "b", 3, 2}, {"", "c", 3, 3}, {"", "d", 3, 3}};
    ChatView view = viewOf(6, false);
    EXPECT_EQ(log.rows(view), (std::vector<ChatRow>{{0, 0}, {1, 3}, {2, 5}}));

    // The walk ends at the first entry whose row falls off the top.
    view.lines = 5;
    EXPECT_EQ(log.rows(view), (std::vector<ChatRow>{{0, 0}, {1, 3}}));

    // Scrolled back, ages are not shown.
    log.scroll = 1;
    EXPECT_EQ(log.rows(view), (std::vector<ChatRow>{{1, 0}, {2, 1}, {3, 2}}));
}

TEST(ChatLogScroll, MovesAndClampsBetweenTheNewestAndTheOldestPage) {
    struct Case {
        int32_t start, n, want;
    };
    // 20 visible entries, 6 rows: scroll runs from 0 to 14.
    const Case cases[] = {
        {0, -6, 6}, {6, 6, 0}, {3, 6, 0}, {12, -6, 14}, {14, -1, 14}, {5, 0, 5}, {20, 0, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " by " << c.n);
        ChatLog log = logOf(20);
        log.scroll = c.start;
        log.scrollBy(viewOf(6, true), c.n);
        EXPECT_EQ(log.scroll, c.want);
    }
}

// Scrolled back three entries in a box of six rows, the box grows to
// thirty: where the lines it shows then fit its rows there is nothing to
// scroll and the newest entry shows at once; a longer log keeps the lines
// it showed, and one page forward brings the newest back. The docked box
// hides the system lines, so it counts what it shows, not all the log
// holds. Before, a log shorter than the grown box kept its scroll with the
// newest lines hidden, and no key moved it; and a log of more than thirty
// entries, most of them hidden, kept its scroll with the newest lines under
// empty rows.
TEST(ChatLogScroll, AGrownBoxAlwaysLetsTheNewestLineBackIn) {
    struct Case {
        int shown, hidden;
        int32_t grownScroll;  // right after the box grew
    };
    const Case cases[] = {{9, 0, 0},  {29, 0, 0}, {30, 0, 0}, {31, 0, 1}, {40, 0, 3},
                          {9, 40, 0}, {20, 15, 0}, {30, 5, 0}, {31, 5, 1}, {40, 10, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.shown) + " shown, " + std::to_string(c.hidden) + " hidden");
        const std::string newest = std::to_string(c.shown - 1);
        for (const bool byHandle : {false, true}) {
            SCOPED_TRACE(byHandle ? "the handle dragged up" : "the size cycle");
            // The system lines come between the chat lines, the newest in front.
            ChatLog log = logOf(c.shown);
            for (int i = 0; i < c.hidden; ++i) {
                log.entries.insert(log.entries.end() - std::min(i, c.shown), {"", "aviso", client::kLineInfo, 0});
            }
            ChatView view = viewOf(6, true);
            log.scrollBy(view, -3);
            ASSERT_EQ(log.scroll, 3);
            if (byHandle) {
                log.bottom = 420;
                log.resizeTo(view, 0);
            } else {
                float transparency = 1.0f;
                client::WhisperSlots slots;
                std::string whisperName;
                const client::ChatWindowState state{log, view, transparency, slots, whisperName};
                view.lines = 27;  // the cycle goes from 27 straight to 30
                client::chatWindowAction(client::ChatAction::CycleSize, state, 0);
            }
            ASSERT_EQ(view.lines, 30);
            EXPECT_EQ(log.scroll, c.grownScroll);
            if (c.grownScroll == 0) {
                const std::vector<ChatRow> rows = log.rows(view);
                ASSERT_FALSE(rows.empty());
                EXPECT_EQ(log.entries[size_t(rows.front().entry)].text, newest) << "the newest at the bottom";
                EXPECT_EQ(rows.size(), size_t(c.shown)) << "every shown line";
            } else if (c.hidden > 0) {
                // Still scrolled back: a hidden line leaves the view where it
                // is, a shown one moves it a step so that the same lines stay.
                log.add(view, "", "aviso", client::kLineInfo, {});
                EXPECT_EQ(log.scroll, c.grownScroll);
                log.add(view, "", newest, 3, {});
                EXPECT_EQ(log.scroll, c.grownScroll + 1);
            }
            log.scrollBy(view, view.lines);
            const std::vector<ChatRow> rows = log.rows(view);
            EXPECT_TRUE(std::any_of(rows.begin(), rows.end(),
                                    [&](const ChatRow& r) { return log.entries[size_t(r.entry)].text == newest; }));
        }
    }
}

// A box lifted above its bottom (the gothic bar: 12 units, 36 with the
// input bar open) shows 27 of its 30 rows. Scrolled back to the oldest
// line, a new line, the size button or the normal-chat switch leaves the
// oldest line on the top row: the clamp counts the rows shown. Before, it
// counted the 30 rows of the size: one new line jumped the view three
// lines, or, with 28 to 30 lines, back to the newest.
TEST(ChatLogScroll, ALiftedBoxCountsTheRowsItShows) {
    enum class Then { NewLine, SizeButton, NormalSwitch };
    struct Case {
        int32_t lift;
        int count;  // lines before
        Then then;
        int32_t scrolled, after;  // scroll at the oldest line, and after
    };
    const Case cases[] = {
        {12, 27, Then::NewLine, 0, 0},      {12, 28, Then::NewLine, 1, 2},   {12, 30, Then::NewLine, 3, 4},
        {12, 40, Then::NewLine, 13, 14},    {36, 28, Then::NewLine, 1, 2},   {0, 30, Then::NewLine, 0, 0},
        {0, 31, Then::NewLine, 1, 2},       {12, 30, Then::SizeButton, 3, 3}, {12, 30, Then::NormalSwitch, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "lift " << c.lift << ", " << c.count << " lines, then "
                                        << static_cast<int>(c.then));
        // Whispers: the normal-chat switch leaves them in view.
        ChatLog log = logOf(c.count, 0);
        ChatView view = viewOf(c.then == Then::SizeButton ? 27 : 30, true);
        ASSERT_EQ(log.shownView(view, c.lift).lines, c.lift > 0 || c.then == Then::SizeButton ? 27 : 30);
        float transparency = 1.0f;
        client::WhisperSlots slots;
        std::string whisperName;
        const client::ChatWindowState state{log, view, transparency, slots, whisperName, c.lift};
        // Page Up until the oldest line.
        for (int i = 0; i < 3; ++i) client::chatWindowAction(client::ChatAction::PageBack, state, 0);
        ASSERT_EQ(log.scroll, c.scrolled);
        switch (c.then) {
            case Then::NewLine: log.add(log.shownView(view, c.lift), "Fulano", "nova", 3, {}); break;
            case Then::SizeButton:
                client::chatWindowAction(client::ChatAction::CycleSize, state, 0);
                ASSERT_EQ(view.lines, 30);
                break;
            case Then::NormalSwitch:
                // Off and on again: the same lines show.
                client::chatWindowAction(client::ChatAction::ToggleNormal, state, 0);
                client::chatWindowAction(client::ChatAction::ToggleNormal, state, 0);
                break;
        }
        EXPECT_EQ(log.scroll, c.after);
        const ChatView shown = log.shownView(view, c.lift);
        const std::vector<ChatRow> rows = log.rows(shown);
        ASSERT_FALSE(rows.empty());
        if (c.scrolled > 0) {
            EXPECT_EQ(log.entries[size_t(rows.back().entry)].text, "0") << "the oldest line on the top row";
        } else {
            EXPECT_EQ(rows.front().entry, 0) << "the newest line on the bottom row";
        }
        EXPECT_EQ(static_cast<int32_t>(rows.size()), std::min(static_cast<int32_t>(log.entries.size()), shown.lines));
    }
}

TEST(ChatLogScroll, FewerEntriesThanRowsLeaveNothingToScroll) {
    ChatLog log = logOf(5);
    log.scroll = 3;
    log.scrollBy(viewOf(6, true), -6);
    EXPECT_EQ(log.scroll, 0);
}

TEST(ChatLogScroll, HiddenEntriesNeverMakeTheScrollNegative) {
    // Ten entries, only two of them shown while docked: the oldest page
    // would lie at 2 - 6.
    ChatLog log = logOf(8, 1);
    log.entries.push_front({"", "x", 3, 0});
    log.entries.push_front({"", "y", 3, 0});
    log.scrollBy(viewOf(6, true), -6);
    EXPECT_EQ(log.scroll, 0);
}

TEST(ChatLogScroll, FloatingPageBackFromTheBottomCountsTheSilenceRows) {
    struct Case {
        std::vector<int32_t> ages;  // newest first
        int32_t want;
    };
    // The log holds 20 entries; the oldest repeat the last age given.
    const Case cases[] = {
        // No silence: six entries fill the page, the seventh starts the next.
        {{0}, 6},
        // Entry 3 sits two rows higher: rows 1, 1, 3, 1 make 6 after four.
        {{0, 0, 2}, 4},
        // Rows 1, 4 and then 2 overshoot: the page holds two entries.
        {{0, 3, 4}, 2},
    };
    for (const Case& c : cases) {
        ChatLog log;
        for (size_t i = 0; i < 20; ++i)
            log.entries.push_back({"", "t", 3, c.ages[std::min(i, c.ages.size() - 1)]});
        log.scrollBy(viewOf(6, false), -6);
        EXPECT_EQ(log.scroll, c.want);
    }
}

TEST(ChatLogScrollBar, TrackAndThumbFromRowsEntriesAndScroll) {
    struct Case {
        int32_t lines, entries, scroll;
        float top, bottom, thumbTop, thumbLength;
        bool fits;
    };
    // Bottom 420: the track ends at 403; it starts 11 below the window's top.
    const Case cases[] = {
        {6, 12, 3, 351, 403, 364, 26, false},
        {6, 12, 0, 351, 403, 377, 26, false},
        {6, 4, 0, 351, 403, 351, 52, true},
        {6, 0, 0, 351, 403, 351, 52, true},
        // A thumb of two leaves its two units out of the travel.
        {3, 150, 0, 391, 403, 401, 2, false},
        {3, 150, 75, 391, 403, 396, 2, false},
        {30, 60, 30, 31, 403, 31, 186, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lines << " rows, " << c.entries << " entries");
        ChatLog log = logOf(c.entries);
        log.scroll = c.scroll;
        const client::ScrollBar bar = log.scrollBar(viewOf(c.lines, true));
        EXPECT_FLOAT_EQ(bar.top, c.top);
        EXPECT_FLOAT_EQ(bar.bottom, c.bottom);
        EXPECT_FLOAT_EQ(bar.thumbTop, c.thumbTop);
        EXPECT_FLOAT_EQ(bar.thumbLength, c.thumbLength);
        EXPECT_EQ(bar.fits, c.fits);
    }
}

}  // namespace
}  // namespace ovira
