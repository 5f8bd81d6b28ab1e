// The two stores every line of chat text goes into: the chat window's log
// (newest first, scrollable) and the system log (oldest first, the lines
// without a speaker that the docked chat shows in an overlay), the chat
// window's settings, the line kinds with their colours, and the text
// splitting both stores share. Plain data; the interface draws it.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/utf8_cut.h"
#include "game/window_mask.h"

namespace ovira::client {

// Width of a UTF-8 text in 640x480 units. An empty one means "no measure":
// the stores then keep texts whole.
using TextMeasure = std::function<float(const std::string&)>;

// Chat line kinds.
inline constexpr int32_t kLineWhisper = 0;
inline constexpr int32_t kLineInfo = 1;     // information and server answers
inline constexpr int32_t kLineRefusal = 2;  // refusals and warnings
inline constexpr int32_t kLineNormal = 3;
inline constexpr int32_t kLineTilde = 4;    // received chat that began with "~"
inline constexpr int32_t kLineAt = 5;       // ... with "@"
inline constexpr int32_t kLineDoubleAt = 6; // ... with "@@"
inline constexpr int32_t kLineNoticeType3 = 7;  // notices of notice type 3

inline constexpr size_t kChatLogMax = 150;
inline constexpr size_t kSystemLogMax = 120;
// Steps without a new system line before a spacer line is added.
inline constexpr int32_t kSystemLogSpacerSteps = 150;

struct ChatEntry {
    std::string name;  // the speaker; empty for lines without one
    std::string text;
    int32_t kind = 0;
    int32_t age = 0;  // silence periods since the line was stored (chat log only)

    friend bool operator==(const ChatEntry&, const ChatEntry&) = default;
};

struct ChatColours {
    uint32_t text = 0;
    uint32_t background = 0;

    friend bool operator==(const ChatColours&, const ChatColours&) = default;
};

// The text and background colour of a line kind; kinds without colours of
// their own (6, 8 and above, negative) take the given pair.
ChatColours chatLineColors(int32_t kind, ChatColours defaults);

// Rows of the docked window: 3 to 30 in steps of 3.
inline constexpr int32_t kChatLinesMin = 3;
inline constexpr int32_t kChatLinesMax = 30;
// A row of text is 13 units high.
inline constexpr int32_t kChatRowHeight = 13;

// The chat window's settings.
struct ChatView {
    int32_t lines = 6;  // rows of the docked window: a multiple of 3 from 3 to 30
    // Docked: the framed window at the bottom, which leaves kinds 1 and 2 to
    // the system-log overlay. Floating: every kind, top left, no overlay.
    bool docked = true;
    bool showNormal = true;   // while false, normal chat is neither stored nor drawn
    bool inputToggle = true;  // only the input bar's indicator reads it

    // The size button and key: 6, 9 .. 27 docked jump to 30, 30 docked
    // floats with 6 rows, floating comes back docked with 3, 3 grows to 6.
    void cycleSize();
};

// Height of the docked window of that many rows, in 640x480 units.
constexpr int32_t chatWindowHeight(int32_t lines) { return (lines / 3) * 40 + 10; }

// The largest allowed row count not above lines whose window fits in the
// pixels; never below 3, even when 3 rows do not fit.
int32_t fitChatLines(int32_t lines, int32_t pixels);

// One entry to draw and its row, row 0 the lowest.
struct ChatRow {
    int32_t entry = 0;  // index into the log's entries
    int32_t row = 0;

    friend bool operator==(const ChatRow&, const ChatRow&) = default;
};

// The scroll bar of the docked window, 640x480 units.
struct ScrollBar {
    float top = 0, bottom = 0;  // the track's ends
    float thumbTop = 0, thumbLength = 0;
    bool fits = false;  // every visible entry fits: no scrolling possible
};

// Open-window bits that move the docked chat to the left edge: the
// inventory together with any window that opens beside it.
inline constexpr uint32_t kChatLeftInventoryBit = kOpenInventory;
inline constexpr uint32_t kChatLeftCompanionBits = 0x2011160;

// The chat window's store.
struct ChatLog {
    std::deque<ChatEntry> entries;  // newest at the front
    int32_t scroll = 0;             // visible entries scrolled back from the newest
    int32_t x = 186;                // 640x480 layout
    int32_t bottom = 420;
    int32_t width = 268;
    int32_t drag = 0;  // 0 none, 1 resize handle, 2 scroll-bar thumb
    float dragOffset = 0;
    int32_t pageCount = 0;
    int32_t pageDirection = 0;  // the side of the track pressed: -1 above the thumb, +1 below
    bool hover = false;
    float hoverFade = 0;
    // Entries stored since the log began, never lowered: a watcher that
    // kept the count it last saw takes the newest (stored - seen) entries
    // as the new ones, a line like the one before it too.
    int64_t stored = 0;

    // Stores a line; an empty name with an empty text ages the log instead.
    void add(const ChatView& view, const std::string& name, const std::string& text, int32_t kind,
             const TextMeasure& measure);
    int32_t visibleCount(const ChatView& view) const;
    // The place in the entries of the n-th visible entry from the newest,
    // 1-based; -1 outside 1..count.
    int32_t visibleIndex(const ChatView& view, int32_t n) const;
    // Whether one of the newest n entries holds the text (both cut to 16
    // bytes) or a silence period came between: a notice need not repeat.
    bool hasRecent(const std::string& text, int32_t n) const;

    // ---- rows, scrolling and placement
    // The view as the window shows it when the interface draws the docked
    // window lift units above its bottom (the gothic bar lifts it, the open
    // input bar more): only the rows that fit above. Every clamp and page
    // counts these rows, or a new line would pull the view away from the
    // oldest lines read.
    ChatView shownView(const ChatView& view, int32_t lift) const;
    // The entries to draw, each with its row.
    std::vector<ChatRow> rows(const ChatView& view) const;
    // Moves the view by n visible entries: positive towards the newest,
    // negative back. One page back from the bottom of the floating view
    // counts the empty rows of the silence periods too.
    void scrollBy(const ChatView& view, int32_t n);
    // Sets x and bottom for the view and the interface's open windows.
    void place(const ChatView& view, uint32_t openWindows);
    // The window's top edge dragged to y sets the view's rows.
    void resizeTo(ChatView& view, int32_t y);
    ScrollBar scrollBar(const ChatView& view) const;

    // ---- the docked window's mouse handling (chat_window.cpp)
    // 0 none, 1 up arrow, 2 down arrow, 3 scroll-bar thumb.
    int32_t hitButton(const ChatView& view, float x, float y) const;
    // Where the mouse wheel scrolls the log.
    bool hitScroll(const ChatView& view, float x, float y) const;
    // The track above the thumb (a page back) and below it (a page forward).
    bool hitTrackAbove(const ChatView& view, float x, float y) const;
    bool hitTrackBelow(const ChatView& view, float x, float y) const;
    // The scroll for the thumb's top dragged to y; never negative.
    int32_t scrollFromBar(const ChatView& view, float y) const;
    // Grabs the thumb at y (drag 2).
    void grabThumb(const ChatView& view, float y);
    // Grabs the resize handle (drag 1).
    void grabResize() { drag = 1; }
    // One frame of a drag: the held resize handle or thumb follow y; a
    // released button ends the drag and the page repeat.
    void dragStep(ChatView& view, float y, bool held);
    // One page towards the pressed side (-1 above the thumb, +1 below), and
    // the page repeat starts on that side.
    void pageTrack(const ChatView& view, int32_t direction);
    // One frame with the button held on the side of the track first
    // pressed: after 16 frames every frame turns one more page. Off that
    // side (on the thumb, or past it) nothing turns.
    void holdTrack(const ChatView& view, float x, float y);
    // The drawn row whose speaker's name lies under the point; lines without
    // a speaker and the hero's own are skipped. Its entry is the one to
    // whisper to and the one whose name blinks: in the floating view silence
    // periods push rows up, so a line counted from the newest would not
    // index the entries.
    std::optional<ChatRow> nameRowAt(const ChatView& view, float x, float y, const TextMeasure& measure,
                                     const std::string& heroName) const;
    // The input bar's hover flag follows the mouse; fadeHover runs its fade
    // once per frame.
    void updateHover(float x, float y);
    void fadeHover();
    // While every row can be filled, the view never shows fewer lines than
    // it has rows; a log whose shown lines fit its rows is not scrolled.
    // Whoever changes the rows or what shows clamps again.
    void clampScroll(const ChatView& view);
};

// Whether an entry shows under the view.
bool chatEntryVisible(const ChatView& view, int32_t kind);

// The system-line overlay's store.
struct SystemLog {
    std::deque<ChatEntry> entries;  // oldest at the front
    int32_t timer = kSystemLogSpacerSteps;

    void add(const std::string& name, const std::string& text, int32_t kind, const TextMeasure& measure);
    // One game step; true when it appended a spacer line.
    bool tick();
};

// The text drawn for a system-log entry.
std::string systemLineText(const ChatEntry& entry);

// The text cut into at most maxLines lines of at most about maxWidth each,
// on character boundaries (not at blanks).
std::vector<std::string> wrapText(const std::string& text, float maxWidth, int32_t maxLines,
                                  const TextMeasure& measure);

// The text cut in two near its middle, at a blank within two bytes before
// the middle when there is one (the blank starts the second half), never
// inside a character. A text too short to cut gives an empty first half.
std::pair<std::string, std::string> splitHalf(std::string_view text);

// Whether a line's name can be clicked to whisper to: a real speaker, not
// the hero and not a run of blanks.
bool whisperableName(std::string_view name, std::string_view heroName);

// Names go into 10-byte wire fields: cut to at most 10 bytes, never inside
// a character.
inline std::string clipNameBytes(std::string_view name) { return std::string(utf8Prefix(name, 10)); }

}  // namespace ovira::client
