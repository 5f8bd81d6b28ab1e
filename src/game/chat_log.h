// The two stores every line of chat text goes into: the chat window's log
// (newest first, scrollable) and the system log (oldest first, the lines
// without a speaker that the docked chat shows in an overlay), the chat
// window's settings, the line kinds with their colours, and the text
// splitting both stores share. Plain data; the interface draws it.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/utf8_corte.h"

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

// The chat window's settings.
struct ChatView {
    int32_t lines = 6;  // rows of the docked window: a multiple of 3 from 3 to 30
    // Docked: the framed window at the bottom, which leaves kinds 1 and 2 to
    // the system-log overlay. Floating: every kind, top left, no overlay.
    bool docked = true;
    bool showNormal = true;   // while false, normal chat is neither stored nor drawn
    bool inputToggle = true;  // only the input bar's indicator reads it
};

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
    int32_t hoveredLine = 0;  // 1-based visible line whose name is under the mouse, 0 none
    bool hover = false;
    float hoverFade = 0;

    // Stores a line; an empty name with an empty text ages the log instead.
    void add(const ChatView& view, const std::string& name, const std::string& text, int32_t kind,
             const TextMeasure& measure);
    int32_t visibleCount(const ChatView& view) const;
    // The n-th visible entry from the newest, 1-based; null outside 1..count.
    const ChatEntry* visibleAt(const ChatView& view, int32_t n) const;
    // Whether one of the newest n entries holds the text (both cut to 16
    // bytes) or a silence period came between: a notice need not repeat.
    bool hasRecent(const std::string& text, int32_t n) const;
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

// Names go into 10-byte wire fields: cut to at most 10 bytes, never inside
// a character.
inline std::string clipNameBytes(std::string_view name) { return std::string(utf8Prefix(name, 10)); }

}  // namespace ovira::client
