/*
 * Builds the docked chat window as a list of rectangles and turns mouse positions, keys and
 * buttons into part numbers and state changes. Drawing and hit tests both take the thumb from
 * ChatLog::scrollBar, so they follow the same scroll state. A press starts a thumb drag with
 * grabThumb or a page with pageTrack; later calls of dragStep and holdTrack carry it on through
 * the drag and pageCount fields, and dragStep with the button up ends both. Keys and small buttons
 * go through chatWindowAction, which changes the caller's state through references.
 */
#include "game/chat_window.h"

#include <algorithm>
#include <cmath>

#include "game/colours.h"

namespace ovira::client {

namespace {

constexpr uint32_t kChatPieceWhite = rgbaWord(255, 255, 255, 255);
constexpr uint32_t kChatFrameWhite = rgbaWord(255, 255, 255, 153);
constexpr uint32_t kChatFrameGrey = rgbaWord(204, 204, 204, 153);
constexpr uint32_t kChatLight = rgbaWord(255, 255, 255, 26);
constexpr uint32_t kChatShade = rgbaWord(0, 0, 0, 26);
constexpr uint32_t kChatHandleGrey = rgbaWord(179, 179, 179, 255);
constexpr uint32_t kChatAlphaMask = 0xFF000000u;

// The arrow sheet is 13 x 13; the pushed look leaves its last texel out.
constexpr float kArrowSize = 13;
constexpr float kArrowPushedEdge = 12.0f / 13.0f;
constexpr float kArrowPushedFlipped = 1.0f / 13.0f;
// Side frames are 40 units per three rows.
constexpr float kSideFrameHeight = 40;
// Arrows and the track sit this far left of the window's right edge.
constexpr int32_t kChatBarInset = 21;

// The input bar's row and its small buttons.
constexpr float kButtonsTop = 417, kButtonsBottom = 433;
constexpr float kButtonsLeft = 295, kButtonPitch = 18, kButtonWidth = 16;

// The kinds chatLineColors has a pair for; the others take the default.
bool hasOwnChatColours(int32_t kind) { return kind >= 0 && kind <= 7 && kind != kLineDoubleAt; }

// Half-open range test.
bool inSpan(float v, float low, float high) { return v >= low && v < high; }

ChatPiece chatPiece(const char* texture, float x, float y, float w, float h, uint32_t colour) {
    return ChatPiece{texture, x, y, w, h, {0, 0, 1, 1}, colour};
}

}  // namespace

std::vector<ChatPiece> chatFramePieces(const ChatLog& log, const ChatView& view, float transparency,
                                       int32_t hoverPart, bool pressed) {
    std::vector<ChatPiece> pieces;
    if (!view.docked) return pieces;
    // Whole groups of three rows; the closing pair of side frames comes on top of these.
    const int32_t frames = view.lines / 3;
    const float x = float(log.x), bottom = float(log.bottom), width = float(log.width);
    const float height = float(chatWindowHeight(view.lines));
    const float top = bottom - height;
    const float bx = x + width - kChatBarInset;
    const bool thumbDrag = log.drag == 2;

    // The plain background goes in first so that the other pieces lie over it, and it reaches 12
    // units below the log's bottom. A transparency of 0.4 gives an alpha of 0.6, stored as 153.
    pieces.push_back(chatPiece("", x, top, width, height + 12, alphaByte(1 - transparency)));
    pieces.push_back(chatPiece("Interface/Message_box2.jpg", x, top, width, 5, kChatPieceWhite));
    auto sideFrames = [&](float y) {
        pieces.push_back(chatPiece("Interface/nis_vframe.jpg", x, y, 5, kSideFrameHeight, kChatPieceWhite));
        pieces.push_back(chatPiece("Interface/nis_vframe.jpg", x + width - 5, y, 5, kSideFrameHeight, kChatPieceWhite));
    };
    for (int32_t i = 0; i < frames; ++i) sideFrames(top + 5 + kSideFrameHeight * float(i));
    // The last pair overlaps the one above it and closes the frame's bottom.
    sideFrames(top + 5 + kSideFrameHeight * float(frames) - 22);

    const char* arrow = "Interface/nis_btnarrow.jpg";
    auto arrowPieces = [&](int32_t part, float normalY, float pushedY, std::array<float, 4> uv,
                           std::array<float, 4> pushedUv) {
        // While the thumb is dragged the pointer may cross an arrow, which must not light up or
        // look pushed then.
        const bool active = hoverPart == part && !thumbDrag;
        if (active && pressed) {
            ChatPiece p = chatPiece(arrow, bx + 1, pushedY, kArrowSize, kArrowSize, kChatFrameGrey);
            p.uv = pushedUv;
            pieces.push_back(p);
            return;
        }
        ChatPiece p = chatPiece(arrow, bx, normalY, kArrowSize, kArrowSize, kChatFrameWhite);
        p.uv = uv;
        pieces.push_back(p);
        if (active) pieces.push_back(chatPiece("", bx, normalY, kArrowSize, kArrowSize, kChatLight));
    };
    arrowPieces(1, top + 8, top + 9, {0, 0, 1, 1}, {0, 0, kArrowPushedEdge, kArrowPushedEdge});
    // The down arrow is the up arrow's texture upside down.
    arrowPieces(2, bottom - 17, bottom - 16, {0, 1, 1, 0}, {0, 1, kArrowPushedEdge, kArrowPushedFlipped});

    const ScrollBar bar = log.scrollBar(view);
    pieces.push_back(chatPiece("Interface/nis_back.jpg", bx, bar.top, 13, bar.bottom - bar.top, kChatFrameWhite));
    const float thumbX = bx + 1, thumbWidth = 11;
    // With every row in view the thumb fills the whole track, and its tint follows the button
    // instead of the drag.
    if (bar.fits) {
        const float length = bar.bottom - bar.top;
        pieces.push_back(chatPiece("Interface/nis_bar.jpg", thumbX, bar.top, thumbWidth, length, kChatFrameWhite));
        if (hoverPart == 3)
            pieces.push_back(chatPiece("", thumbX, bar.top, thumbWidth, length, pressed ? kChatShade : kChatLight));
    } else {
        pieces.push_back(
            chatPiece("Interface/nis_bar.jpg", thumbX, bar.thumbTop, thumbWidth, bar.thumbLength, kChatFrameWhite));
        if (hoverPart == 3) {
            // alphaByte gives black, so a dragged thumb is darkened with alpha 26; setting the
            // three low bytes turns the hover tint white, with alpha 51.
            const uint32_t tint = thumbDrag ? alphaByte(0.1f) : (alphaByte(0.2f) | 0x00FFFFFFu);
            pieces.push_back(chatPiece("", thumbX, bar.thumbTop, thumbWidth, bar.thumbLength, tint));
        }
    }

    pieces.push_back(chatPiece("Interface/nis_rsframe.tga", x + width - 28, top - 4, 22, 12,
                               log.drag == 1 ? kChatHandleGrey : kChatPieceWhite));
    return pieces;
}

// The results 1 up arrow, 2 down arrow and 3 thumb are the part numbers chatFramePieces expects as
// hoverPart. The arrows are tested before the thumb, so they win where the areas meet.
int32_t ChatLog::hitButton(const ChatView& view, float mx, float my) const {
    if (!view.docked) return 0;
    const float right = float(width + x);
    const float b = float(bottom);
    if (inSpan(mx, right - 21, right - 8)) {
        const float upTop = b - float(chatWindowHeight(view.lines)) + 8;
        if (inSpan(my, upTop, upTop + 13)) return 1;
        if (inSpan(my, b - 21, b - 8)) return 2;
    }
    const ScrollBar bar = scrollBar(view);
    if (inSpan(mx, right - 19, right - 6) && inSpan(my, bar.thumbTop, bar.thumbTop + bar.thumbLength)) return 3;
    return 0;
}

bool ChatLog::hitScroll(const ChatView& view, float mx, float my) const {
    const float left = float(width + x - 30);
    // The strip is 33 wide from 30 left of the window's right edge, so it reaches 3 units past
    // that edge.
    const float b = float(bottom);
    if (inSpan(mx, left, left + 33) && inSpan(my, b - 6 - float(chatWindowHeight(view.lines) - 2), b - 6)) return true;
    // The second area is the row of small buttons, 295 up to 349 being three pitches of 18. It
    // counts just while hover is set.
    return hover && inSpan(mx, 295, 349) && inSpan(my, kButtonsTop, kButtonsBottom);
}

bool ChatLog::hitTrackAbove(const ChatView& view, float mx, float my) const {
    const float left = float(width + x - 19);
    if (!inSpan(mx, left, left + 13)) return false;
    const ScrollBar bar = scrollBar(view);
    // The track's parts are whole-unit rectangles.
    const float low = std::trunc(bar.top);
    // Start and height are truncated separately: a track from 100 with the thumb at 130.7 gives a
    // height of 30, so y from 100 up to but not including 130 hits.
    return inSpan(my, low, low + std::trunc(bar.thumbTop - bar.top));
}

bool ChatLog::hitTrackBelow(const ChatView& view, float mx, float my) const {
    const float left = float(width + x - 19);
    if (!inSpan(mx, left, left + 13)) return false;
    const ScrollBar bar = scrollBar(view);
    const float low = std::trunc(bar.thumbTop + bar.thumbLength);
    return inSpan(my, low, low + std::trunc(bar.bottom - bar.thumbTop - bar.thumbLength));
}

// Here y is the wanted top of the thumb, not the pointer. Scroll 0 belongs to the bottom of the
// track and the largest scroll, count - view.lines, to a place above its top.
int32_t ChatLog::scrollFromBar(const ChatView& view, float y) const {
    const ScrollBar bar = scrollBar(view);
    const int32_t count = visibleCount(view);
    int32_t result;
    if (y < bar.top) {
        result = count - view.lines;
    } else if (y > bar.bottom - bar.thumbLength) {
        result = 0;
    } else {
        const float travel = bar.bottom - bar.top - (bar.thumbLength <= 2 ? 1.0f : 0.0f);
        // A track from 100 to 200 with a thumb of 20 and 50 rows, asked for y 150, gives 30.5 /
        // 100 * 50 = 15.25, so scroll 15.
        result = static_cast<int32_t>((bar.bottom - y - bar.thumbLength + 0.5f) / travel * float(count));
    }
    // With every line in view the top end would ask for a negative scroll.
    return std::max(result, 0);
}

void ChatLog::grabThumb(const ChatView& view, float y) {
    drag = 2;
    // Remembers where on the thumb it was grabbed, so it does not jump to the pointer: grabbed at
    // 137 with its top at 130, the offset is 7, and dragStep takes that 7 off each later y.
    dragOffset = y - scrollBar(view).thumbTop;
}

void ChatLog::dragStep(ChatView& view, float y, bool held) {
    // Letting go also clears pageCount, without which holdTrack would go on paging after the
    // release.
    if (!held) {
        drag = 0;
        pageCount = 0;
        return;
    }
    // Drag 1 resizes the window and drag 2 moves the thumb; any other value does nothing here.
    if (drag == 1) resizeTo(view, static_cast<int32_t>(std::floor(y)));
    else if (drag == 2) scroll = scrollFromBar(view, y - dragOffset);
}

void ChatLog::pageTrack(const ChatView& view, int32_t direction) {
    scrollBy(view, direction * view.lines);
    // The first page turns at once. The count of 1 arms holdTrack, which ignores a count of 0.
    pageCount = 1;
    pageDirection = direction;
}

void ChatLog::holdTrack(const ChatView& view, float mx, float my) {
    // A held page press waits this many frames before it repeats.
    constexpr int32_t kPageRepeatFrames = 16;
    if (pageCount == 0) return;
    // Only the side first pressed repeats: once the thumb has passed the
    // pointer, paging the other way would only make it swing back and forth.
    const bool onPressedSide =
        pageDirection < 0 ? hitTrackAbove(view, mx, my) : hitTrackBelow(view, mx, my);
    if (!onPressedSide) return;
    // From 1, fifteen calls bring the count to 16, and from the sixteenth on each call turns a
    // page. Calls with the pointer off the pressed side leave the count as it is, so the wait
    // resumes where it stopped.
    if (pageCount < kPageRepeatFrames) ++pageCount;
    else scrollBy(view, pageDirection * view.lines);
}

bool whisperableName(std::string_view name, std::string_view heroName) {
    // The second half of a long system line carries a name of blanks only:
    // that is an indent, not a speaker.
    return name.find_first_not_of(' ') != std::string_view::npos && name != heroName;
}

std::optional<ChatRow> ChatLog::nameRowAt(const ChatView& view, float mx, float my, const TextMeasure& measure,
                                          const std::string& heroName) const {
    const float left = float(x + 10);
    for (const ChatRow& r : rows(view)) {
        const ChatEntry& e = entries[size_t(r.entry)];
        if (!whisperableName(e.name, heroName)) continue;
        // Without a measure the width is 0, and the half-open span then holds no point, so no name
        // is hit.
        const float nameWidth = measure ? measure(e.name) : 0.0f;
        // Row 0 is the lowest, with its name from bottom - 16 up to bottom - 3; higher row numbers
        // lie further up.
        const float rowTop = float(bottom - kChatRowHeight * r.row - 16);
        if (inSpan(mx, left, left + nameWidth) && inSpan(my, rowTop, rowTop + 13)) return r;
    }
    return std::nullopt;
}

void ChatLog::updateHover(float mx, float my) {
    // Between the two tests hover keeps its value. That lets the pointer move from the input bar
    // up to the small buttons at 417 to 433 without losing them; it has to go above 416 to clear
    // it.
    if (inSpan(mx, 160, 480) && inSpan(my, 436, 486)) hover = true;
    else if (my < 416) hover = false;
}

void ChatLog::fadeHover() {
    constexpr float kFadeStep = 0.2f;
    // Kept within 0..1: float steps of 0.2 do not add up to 1 exactly.
    if (hover) {
        if (hoverFade < 1) hoverFade = std::min(1.0f, hoverFade + kFadeStep);
    } else if (hoverFade > 0) {
        hoverFade = std::max(0.0f, hoverFade - kFadeStep);
    }
}

int32_t chatButtonAt(float mx, float my) {
    if (!inSpan(my, kButtonsTop, kButtonsBottom)) return 0;
    for (int32_t i = 0; i < 3; ++i) {
        // The buttons lie at 295, 313 and 331, each 16 wide, so the 2 units between neighbours
        // give 0.
        const float left = kButtonsLeft + kButtonPitch * float(i);
        if (inSpan(mx, left, left + kButtonWidth)) return i + 1;
    }
    return 0;
}

int32_t chatInputBarAt(float mx, float my) {
    if (!inSpan(my, kChatBarTop, kChatBarBottom)) return 0;
    for (size_t i = 0; i < kChatBarFields.size(); ++i) {
        // The fields touch and the spans are half-open, so x 376 belongs to the whisper name
        // alone. The result is the array index plus one, which ties the numbers to the order of
        // kChatBarFields.
        if (inSpan(mx, kChatBarFields[i].left, kChatBarFields[i].right)) return static_cast<int32_t>(i) + 1;
    }
    return 0;
}

float nextChatTransparency(float transparency) {
    const float next = transparency + 0.2f;
    // The limit lies halfway between the steps 0.8 and 1.0, so float rounding in the sum cannot
    // change which step wraps to 0.2.
    return next > 0.9f ? 0.2f : next;
}

ChatColours chatTextColors(int32_t kind, ChatColours defaults, bool docked) {
    ChatColours colours = chatLineColors(kind, defaults);
    if (!docked) return colours;
    if (kind == kLineInfo || kind == kLineRefusal || kind == kLineNormal) {
        // Clearing the alpha byte alone makes the background invisible and keeps its colour bytes.
        colours.background &= ~kChatAlphaMask;
    } else if (!hasOwnChatColours(kind) && (defaults.background & ~kChatAlphaMask) == 0) {
        colours.background &= ~kChatAlphaMask;
    }
    return colours;
}

ChatColours chatNameColors(int32_t kind, ChatColours defaults, bool docked) {
    // Returns before the docked rule is applied, so this background stays in the docked window and
    // the defaults play no part.
    if (kind == kLineDoubleAt) return {rgbaWord(0, 0, 0, 255), rgbaWord(200, 200, 0, 200)};
    ChatColours colours = chatTextColors(kind, defaults, docked);
    if (kind == kLineNormal) colours.text = rgbaWord(205, 220, 239, 255);
    return colours;
}

uint32_t alphaByte(float alpha) {
    const float clamped = std::clamp(alpha, 0.0f, 1.0f);
    // Adding 0.5 before the cast rounds to the nearest byte: 0.6 gives 153. The clamp keeps the
    // value within 0 to 255, so it fits the top byte.
    return static_cast<uint32_t>(clamped * 255.0f + 0.5f) << 24;
}

bool chatWindowAction(ChatAction action, const ChatWindowState& state, uint32_t openWindows) {
    ChatView& view = state.view;
    // Works out the lifted view anew at each call, so a call after a change to view sees the new
    // size or filter.
    const auto shown = [&] { return state.log.shownView(view, state.lift); };
    switch (action) {
        case ChatAction::ToggleNormal:
            view.showNormal = !view.showNormal;
            // The visible count changed: the scroll clamps to it.
            state.log.scrollBy(shown(), 0);
            return true;
        case ChatAction::ToggleInput:
            view.inputToggle = !view.inputToggle;
            return true;
        case ChatAction::CycleSize:
            view.cycleSize();
            // The order counts: the new size is set first, the log is placed by it, and the scroll
            // is clamped last to the rows that then fit. place takes the plain view, the clamp the
            // lifted one.
            state.log.place(view, openWindows);
            state.log.clampScroll(shown());
            return true;
        case ChatAction::NextTransparency:
            state.transparency = nextChatTransparency(state.transparency);
            return true;
        case ChatAction::PageBack:
            // Turning a page reports false, so it makes no click; a whisper step clicks just when
            // the slot changed.
            state.log.scrollBy(shown(), -shown().lines);
            return false;
        case ChatAction::PageForward:
            state.log.scrollBy(shown(), shown().lines);
            return false;
        case ChatAction::WhisperBack: return state.whisperSlots.step(state.whisperName, -1);
        case ChatAction::WhisperForward: return state.whisperSlots.step(state.whisperName, 1);
    }
    return false;
}

bool WhisperSlots::step(std::string& current, int32_t direction) {
    // Leaves before anything is stored, so at either end the typed name stays as it is.
    if (direction == 0 || (direction < 0 && index == 0) || (direction > 0 && index == kSlots - 1)) return false;
    // Store first, then move: with "abc" typed in slot 1 and direction 1, slot 1 keeps "abc",
    // index becomes 2 and current takes slot 2's name. Moving first would overwrite the
    // neighbour's name.
    names[size_t(index)] = clipNameBytes(current);
    current.clear();
    // Just the sign of direction counts, so a step moves one slot at most.
    index += direction > 0 ? 1 : -1;
    current = clipNameBytes(names[size_t(index)]);
    return true;
}

}  // namespace ovira::client
