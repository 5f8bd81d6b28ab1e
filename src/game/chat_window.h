// What the interface needs to draw the docked chat window and answer the
// mouse on it: the textured pieces of its frame, arrows, scroll bar and
// resize handle, the small buttons and the input bar's fields, the colours
// of a row's name and text, the background's transparency steps and the
// five remembered whisper names. The log's own hit tests are ChatLog
// members. All coordinates are 640x480 layout units.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/chat_log.h"

namespace ovira::client {

// One textured rectangle of the frame; an empty texture is plain colour.
struct ChatPiece {
    std::string texture;
    float x = 0, y = 0, w = 0, h = 0;
    std::array<float, 4> uv{0, 0, 1, 1};  // left, top, right, bottom
    uint32_t colour = 0;

    friend bool operator==(const ChatPiece&, const ChatPiece&) = default;
};

// The chat window's background transparency until the player picks one.
inline constexpr float kChatTransparencyDefault = 0.4f;

// The frame of the docked window, in drawing order; nothing while the view
// floats. hoverPart is ChatLog::hitButton for the mouse, pressed whether the
// mouse button is held.
std::vector<ChatPiece> chatFramePieces(const ChatLog& log, const ChatView& view, float transparency,
                                       int32_t hoverPart, bool pressed);

// The three small buttons over the input bar: 1 normal chat on or off,
// 2 the window's size, 3 the transparency; 0 none.
int32_t chatButtonAt(float x, float y);
// The input bar's row and its three fields, left to right: the chat text,
// the whisper name and the input mark's switch. Each field is one
// rectangle, drawn where it is pressed: the bar's pictures frame these
// spans and the texts start at their left edges. The mark is drawn at 432,
// so its switch takes the press from there and the name field ends there.
inline constexpr float kChatBarTop = 415, kChatBarBottom = 443;
struct ChatBarField {
    float left = 0, right = 0;  // [left, right)
};
inline constexpr std::array<ChatBarField, 3> kChatBarFields = {{{186, 376}, {376, 432}, {432, 454}}};
// The chat text is drawn this far inside its field.
inline constexpr float kChatBarTextInset = 5;

// The input bar: 1 the text field, 2 the whisper name field, 3 the input
// toggle; 0 none.
int32_t chatInputBarAt(float x, float y);

// 0.4 -> 0.6 -> 0.8 -> 0.2 -> 0.4.
float nextChatTransparency(float transparency);

// A row's colours in the chat window. Docked, the window's own background
// stands behind information, refusals and normal chat, so those lines drop
// theirs; a default pair drops a black one.
ChatColours chatTextColors(int32_t kind, ChatColours defaults, bool docked);
// The speaker's name: as the text, with its own colour for normal chat and
// for "@@" chat.
ChatColours chatNameColors(int32_t kind, ChatColours defaults, bool docked);

// Black with the alpha of a (clamped to 0..1), rounded.
uint32_t alphaByte(float alpha);

// The five whisper names the Up and Down keys step through.
struct WhisperSlots {
    static constexpr int32_t kSlots = 5;
    std::array<std::string, kSlots> names;
    int32_t index = 0;

    // Keeps the current name in this slot and shows the neighbour's in the
    // given direction; false (nothing changes) at either end or for 0.
    bool step(std::string& current, int32_t direction);
};

// What the chat window's keys and small buttons do: F2 and button 1 switch
// normal chat, F3 and the input bar's toggle the indicator, F4 and button 2
// the size, button 3 the transparency; Page Up and Page Down turn a page;
// the Up and Down keys step the whisper names.
enum class ChatAction {
    ToggleNormal,
    ToggleInput,
    CycleSize,
    NextTransparency,
    PageBack,
    PageForward,
    WhisperBack,
    WhisperForward,
};

// The chat window's state one action changes.
struct ChatWindowState {
    ChatLog& log;
    ChatView& view;
    float& transparency;
    WhisperSlots& whisperSlots;
    std::string& whisperName;  // the input bar's whisper name
    // How far above its bottom the interface draws the docked window: the
    // pages and clamps count the rows that fit above (ChatLog::shownView).
    int32_t lift = 0;
};

// Applies an action; true when the window's click sound should play.
// openWindows is the interface's open-window mask, where a new size places
// the log again.
bool chatWindowAction(ChatAction action, const ChatWindowState& state, uint32_t openWindows);

}  // namespace ovira::client
