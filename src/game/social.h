// The chat, notice and messenger state that the game object holds for the
// social windows: the chat logs and view, the notice board, the tickers, the
// map banner, the tips, the messenger's input flags, the party list and the
// speech bubbles. The game core fixes their counts and start values; the
// chat, notice and messenger rules fill them in.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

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
