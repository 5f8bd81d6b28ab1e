// The chat, notice and messenger state that the game object holds for the
// social windows: the chat logs and view, the notice board, the tickers, the
// map banner, the tips, the messenger's input flags, the party list and the
// speech bubbles. The game core fixes their counts and start values; the
// chat, notice and messenger rules fill them in.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/utf8_corte.h"

namespace ovira::client {

// The chat window's store.
struct ChatLog {
    // Steps until the next empty line of a silent period.
    int32_t lineTimer = 0;
};

// The chat window's settings.
struct ChatView {
    int32_t lines = 6;  // a multiple of 3 from 3 to 30
    bool docked = true;
    bool showNormal = true;
    bool inputToggle = true;
};

struct NoticeSlot {
    std::string text;
    int32_t kind = 0;
};

// The last six notices shown at the top of the screen.
struct NoticeBoard {
    std::array<NoticeSlot, 6> slots{};
    int32_t count = 0;
    int32_t timer = 0;
};

struct Ticker {};

// The help tips that go to the tickers.
struct TipTable {
    double periodSeconds = 10.0;
    float speed = 2.5f;
};

// The two scrolling notice bands.
struct Tickers {
    Ticker upper;
    Ticker lower;
    TipTable tips;
};

// The picture with the map's name that fades in on a new map.
struct MapBanner {
    bool shown = false;
    float alpha = 1.0f;
    int64_t startMs = 0;

    // Hidden, full alpha, restarted at nowMs.
    void reset(int64_t nowMs) {
        shown = false;
        alpha = 1.0f;
        startMs = nowMs;
    }
};

// What the windows asked the messenger to do since the last step; cleared
// by every step.
struct MessengerInput {
    uint16_t keys = 0;
    uint8_t extra = 0;
};

// Friends, letters and chat rooms.
struct Messenger {};

// One piece of the messenger's button on the HUD: which picture (1613 the
// letter, 1614 the friend, any other the plain button), where it goes in
// 640x480 units, and the part of the picture it shows, in picture pixels.
struct HudButtonPiece {
    int32_t iconId = 0;
    float x = 0, y = 0, width = 0, height = 0;
    float u = 0, v = 0, uSize = 0, vSize = 0;
};

// Names go into 10-byte wire fields: cut to at most 10 bytes, never inside
// a character.
inline std::string clipNameBytes(std::string_view name) { return std::string(utf8Prefix(name, 10)); }

struct PartyMember {
    std::string name;
    int32_t id = -1;
};

struct PartyList {
    std::vector<PartyMember> members;
};

inline constexpr size_t kSpeechBubbles = 100;

// Text over an actor's head.
struct SpeechBubble {
    uint32_t actorId = 0;  // 0: free
    std::string text;
};

inline constexpr size_t kChatMacros = 10;

}  // namespace ovira::client
