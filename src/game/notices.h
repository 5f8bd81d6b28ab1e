// The texts the game shows outside the chat area, each with its own timing:
// the notice board (the last six notices, centred at the top), the two
// scrolling ticker bands with the help tips, and the banner with the map's
// name that fades in on a new map. Plain data stepped by the game; the
// interface draws it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/classic_tables.h"
#include "game/chat_log.h"

namespace ovira::client {

inline constexpr size_t kNoticeSlots = 6;
// Steps without a notice before an empty one scrolls the board.
inline constexpr int32_t kNoticeQuietSteps = 300;

struct NoticeSlot {
    std::string text;
    int32_t kind = 0;  // 0 server notice, 1 other notices

    friend bool operator==(const NoticeSlot&, const NoticeSlot&) = default;
};

struct NoticeBoard {
    std::array<NoticeSlot, kNoticeSlots> slots{};
    int32_t count = 0;  // used slots; slot count - 1 is the newest
    int32_t timer = kNoticeQuietSteps;

    // A notice 256 or more wide takes two slots.
    void push(const std::string& text, int32_t kind, const TextMeasure& measure);
    // One game step in the world.
    void tick(const TextMeasure& measure);

private:
    // Makes room for one more slot; the index of the free one.
    int32_t freeSlot();
};

// The guild notices as the guild window lists them, oldest first: at most
// kRowsKept rows, past that the oldest rows go.
// One world's guild notices (GameWorldLife::guildNotices); how many came
// is GuildCounters::notices, which outlives it.
struct GuildNotices {
    static constexpr size_t kRowsKept = 100;
    std::vector<std::string> lines;

    // One row of a notice, at the end.
    void add(std::string row);
};

struct TickerItem {
    int32_t sub = 0;  // -1 expires 60 idle seconds after its start; 1 jumps the queue
    std::string text;
    uint32_t colour = 0;
    float speed = 0;  // 0 or less: the default speed
};

// The most messages one band keeps waiting: past it the one that has waited
// longest (the first in the queue) goes. Some kinds never expire, so a server
// that keeps sending them would otherwise hold them all until the exit.
inline constexpr size_t kTickerQueueKept = 64;

// One scrolling band: a queue of messages by start second and the text
// now crossing the screen.
struct Ticker {
    std::multimap<int32_t, TickerItem> queue;  // equal starts keep their order; at most kTickerQueueKept
    int32_t seconds = 10;   // advances only while the band is idle
    uint32_t lastTick = 0;  // ms of the last advance of seconds
    std::string display;    // consumed from its front as it scrolls out
    float x = 0;            // of the display's first character, from the band's start
    float accel = 1;
    float speed = 0, maxSpeed = 0;  // pixels per step
    int32_t alpha = 0;              // 0 to 205
    size_t prefixLen = 0;           // bytes of the leading characters (at most 4)
    float prefixWidth = 0;          // their width; 0 until measured
    uint32_t colour = 0;

    // True while the display holds text to scroll.
    bool busy() const;
    // Once per game step in the world: moves the next due message onto an
    // idle band.
    void feed(uint32_t nowMs, float blankWidth, float scale);
    // One interface step of 0.04 s; true when the band moved.
    bool advance(bool fadeOut, bool slow, const TextMeasure& measure);
    void measurePrefix(const TextMeasure& measure);
};

struct TipChoice {
    int32_t index = -1;
    int32_t band = -1;

    friend bool operator==(const TipChoice&, const TipChoice&) = default;
};

// The help tip of the game's slide table (Local/Slide.bmd) for the hero's
// level and a random draw: the first group whose highest level reaches the
// level, the draw modulo its tip count; index -1 for none.
TipChoice pickTip(const data::SlideTable& table, int64_t level, int32_t random);

// Per ticker: 0 hidden, 1 shown without moving, 2 moved.
struct TickerStates {
    int32_t upper = 0;
    int32_t lower = 0;

    friend bool operator==(const TickerStates&, const TickerStates&) = default;
};

struct Tickers {
    Ticker upper;  // message kinds 0 to 2
    Ticker lower;  // kinds 3 to 5; has the band first
    // The tips themselves are the game's slide table; these time them.
    bool tipsArmed = false;
    uint32_t tipsLast = 0;  // ms

    // Queues a message count times (at most 30), interval idle seconds apart.
    void push(int32_t count, int32_t interval, const std::string& text, int32_t kind, float speed, uint32_t colour);
    // One interface step of 0.04 s; slow(0) and slow(1) say whether the
    // mouse holds the upper and the lower band.
    TickerStates advance(const std::function<bool(int32_t ticker)>& slow, const TextMeasure& measure);
    // On entering a map: the bands restart empty, the queues stay, each
    // message as many idle seconds from its start as before (the counter
    // starts again at 10, and the starts move back with it).
    void reset(uint32_t nowMs);
};

// How the interface fades a ticker band and its text.
int32_t tickerRamp(int32_t alpha);
int32_t tickerLineAlpha(int32_t alpha);
int32_t tickerAlpha(int32_t alpha, uint32_t colour);

inline constexpr int32_t kBannerNoMap = 0xFFFF;

struct MapBanner {
    int32_t state = 0;  // 0 hidden, 1 fading in, 2 shown, 3 fading out
    int32_t map = kBannerNoMap;
    uint32_t lastTicks = 0;  // ms
    uint32_t elapsed = 0;    // ms shown
    float alpha = 1.0f;

    // Starts the fade-in; false when it is the map shown last.
    bool show(int32_t map);
    // Once per game step in the world, after the tickers.
    void update(uint32_t nowMs);
    // When the session leaves the world.
    void reset(uint32_t nowMs);
};

// "Interface/<name>.tga" of the map's banner picture; empty when the map has
// none.
std::string mapBannerImage(int32_t map);

}  // namespace ovira::client
