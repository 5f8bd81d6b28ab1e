/*
 * Steps the notices, scrolling ticker messages, help tips and map banner shown outside the chat,
 * holding only data to be drawn elsewhere. For a ticker band, Tickers::push files messages by
 * start second, Ticker::feed moves a due one onto the display once the band is idle, and
 * Tickers::advance scrolls it and reports what is visible. The two bands take turns on the screen,
 * each held back by the other's alpha. The notice board counts calls of tick, while the banner is
 * a small state machine that mixes steps for its fades with milliseconds for its hold.
 */
#include "game/notices.h"

#include <algorithm>

#include "data/bounded_list.h"

namespace ovira::client {

namespace {

constexpr float kNoticeSplitWidth = 256.0f;

// A request for more repeats than this is dropped whole, not cut down: a count of 31 queues
// nothing.
constexpr int32_t kTickerMaxCount = 30;
// Seconds an expiring message may wait past its start.
constexpr int32_t kTickerExpireSeconds = 60;
constexpr size_t kTickerDisplayMax = 1024;
constexpr float kTickerLeadWidth = 640.0f;
constexpr float kTickerDefaultSpeed = 2.5f;
constexpr size_t kTickerPrefixBytes = 4;
constexpr int32_t kTickerAlphaMax = 205;
// A fade-in from 0 runs 30, 60 and so on to 180, then is capped at 205, so it takes seven steps;
// the fade-out takes seven as well.
constexpr int32_t kTickerAlphaStep = 30;
constexpr uint32_t kTickerSecondMs = 1000;

// From 0.2 the fade-in needs about 54 updates to reach 1, and the fade-out about 67 to reach 0.
constexpr float kBannerFadeStep = 0.015f;
constexpr float kBannerStartAlpha = 0.2f;
constexpr uint32_t kBannerShownMs = 5000;

}  // namespace

// On a full board the oldest notice is shifted out and the last slot is left with stale contents,
// so the caller must set both its kind and text and then raise count to slot + 1.
int32_t NoticeBoard::freeSlot() {
    if (count > int32_t(kNoticeSlots) - 1) {
        std::move(slots.begin() + 1, slots.end(), slots.begin());
        count = int32_t(kNoticeSlots) - 1;
    }
    return count;
}

void NoticeBoard::push(const std::string& text, int32_t kind, const TextMeasure& measure) {
    int32_t slot = freeSlot();
    slots[size_t(slot)].kind = kind;
    std::string rest = text;
    if (!text.empty() && measure && measure(text) >= kNoticeSplitWidth) {
        auto [first, second] = splitHalf(text);
        slots[size_t(slot)].text = std::move(first);
        // The first half must be counted before freeSlot runs again, or the second half would get
        // the same slot. On a full board both calls shift, so a wide notice pushes out two old
        // ones.
        count = slot + 1;
        slot = freeSlot();
        slots[size_t(slot)].kind = kind;
        rest = std::move(second);
    }
    slots[size_t(slot)].text = std::move(rest);
    count = slot + 1;
    timer = kNoticeQuietSteps;
}

void NoticeBoard::tick(const TextMeasure& measure) {
    // The old value is tested, so after a push 300 calls pass quietly and the 301st adds the blank
    // notice, which restarts the wait through push.
    const int32_t before = timer--;
    if (before > 0) return;
    timer = kNoticeQuietSteps;
    push(std::string(), 0, measure);
}

bool Ticker::busy() const { return !display.empty() && display.size() >= prefixLen; }

void Ticker::feed(uint32_t nowMs, float blankWidth, float scale) {
    if (busy()) return;
    // The counter gains at most one second per call and stands still while text scrolls. After ten
    // seconds of scrolling it moves on by one, so start times measure idle time, not clock time.
    if (nowMs > lastTick + kTickerSecondMs) {
        ++seconds;
        lastTick = nowMs;
    }
    if (queue.empty() || queue.begin()->first > seconds) return;
    const auto first = queue.begin();
    const TickerItem& item = first->second;
    // Only sub -1 can expire: with start 20 it is still shown at second 80 and dropped at 81.
    const bool current = item.sub != -1 || first->first + kTickerExpireSeconds >= seconds;
    if (current && !item.text.empty()) {
        colour = item.colour;
        // The message enters from the right edge: a screen's width of blanks
        // goes before it.
        const float gap = std::min(kTickerLeadWidth / std::max(1.0f, blankWidth) * scale, float(kTickerDisplayMax));
        if (float(item.text.size() + display.size()) + gap > float(kTickerDisplayMax)) return;
        // With blanks 4 wide at scale 1, 640 / 4 puts 160 blanks ahead of the text.
        display.append(size_t(gap), ' ');
        display += item.text;
    }
    // item refers into the queue, so its speed is read before the erase. Expired and empty
    // messages also reach this point and leave the queue without being shown.
    maxSpeed = (item.speed > 0 ? item.speed : kTickerDefaultSpeed) * scale;
    queue.erase(first);
}

// Takes whole UTF-8 characters while they fit in four bytes, so the text is never cut inside one:
// three ASCII letters followed by a two-byte character give a prefix of 3.
void Ticker::measurePrefix(const TextMeasure& measure) {
    size_t bytes = 0;
    while (bytes < display.size()) {
        const size_t next = bytes + utf8LeadLength(static_cast<unsigned char>(display[bytes]));
        if (next > kTickerPrefixBytes || next > display.size()) break;
        bytes = next;
    }
    prefixLen = bytes;
    prefixWidth = measure ? measure(display.substr(0, bytes)) : 0.0f;
}

bool Ticker::advance(bool fadeOut, bool slow, const TextMeasure& measure) {
    if (busy() && !fadeOut) {
        alpha = std::min(alpha + kTickerAlphaStep, kTickerAlphaMax);
    } else {
        alpha = std::max(alpha - kTickerAlphaStep, 0);
        // An idle band only fades here. A band told to fade out keeps scrolling below until its
        // alpha reaches 0, and then stays put with the rest of its text kept.
        if (alpha == 0 || !fadeOut) return false;
    }
    if (prefixWidth == 0) measurePrefix(measure);
    // Once the prefix has left on the left side it is cut off and x moves right by its width, so
    // the remaining text does not jump: a prefix 24 wide at x -25 leaves x at -1.
    if (x < -prefixWidth) {
        display.erase(0, prefixLen);
        x += prefixWidth;
        measurePrefix(measure);
    }
    accel = slow ? -1.0f : 1.0f;
    // Speed changes by 1 per step: the default at scale 1 goes 1, 2, 2.5, and a held band slows
    // 1.5, 0.5, 0 and stops.
    speed = std::clamp(speed + accel, 0.0f, std::max(maxSpeed, 0.0f));
    x -= speed;
    return true;
}

TipChoice pickTip(const data::SlideTable& table, int64_t level, int32_t random) {
    for (size_t band = 0; band < table.groups.size(); ++band) {
        const data::SlideGroup& group = table.groups[band];
        // The first match wins, so the groups need ascending highest levels. With groups up to 50
        // and 100, level 60 takes band 1, and a draw of 17 among 5 tips gives index 2.
        if (group.highestLevel < level) continue;
        // An empty matching group ends the search without a tip, and the test also keeps the
        // modulo below from dividing by zero.
        if (group.tipCount <= 0) return {};
        const int32_t index = random % group.tipCount;
        if (index < 0 || size_t(index) >= group.tips.size()) return {};
        return {index, int32_t(band)};
    }
    return {};
}

namespace {

// A full band's queue makes room for one more message: the ordinary message
// due first goes. Priority messages (all due at once, in arrival order) give
// way only to a newer priority message, the oldest first; an ordinary one
// finds no room among them.
bool makeRoom(std::multimap<int32_t, TickerItem>& queue, bool forPriority) {
    const auto ordinary =
        std::find_if(queue.begin(), queue.end(), [](const auto& entry) { return entry.second.sub != 1; });
    if (ordinary != queue.end()) {
        queue.erase(ordinary);
        return true;
    }
    if (!forPriority || queue.empty()) return false;
    queue.erase(queue.begin());
    return true;
}

}  // namespace

void Tickers::push(int32_t count, int32_t interval, const std::string& text, int32_t kind, float speed,
                   uint32_t colour) {
    if (text.empty() || count > kTickerMaxCount) return;
    Ticker* ticker = nullptr;
    int32_t sub = 0;
    // Within each band the three kinds map to sub -1, 0 and 1, so kind 5 is a priority message of
    // the lower band.
    if (kind >= 0 && kind <= 2) {
        ticker = &upper;
        sub = kind - 1;
    } else if (kind >= 3 && kind <= 5) {
        ticker = &lower;
        sub = kind - 4;
    } else {
        return;
    }
    const bool priority = sub == 1;
    for (int32_t i = 0; i < count; ++i) {
        // At second 10, three copies 60 apart start at 10, 70 and 130. Priority copies start at 0,
        // which is already due and sorts ahead of the ordinary ones.
        const int32_t start = priority ? 0 : ticker->seconds + i * interval;
        if (ticker->queue.size() >= kTickerQueueKept && !makeRoom(ticker->queue, priority)) break;
        ticker->queue.emplace(start, TickerItem{sub, text, colour, speed});
    }
}

TickerStates Tickers::advance(const std::function<bool(int32_t)>& slow, const TextMeasure& measure) {
    auto stateOf = [](const Ticker& t, bool moved) { return moved ? 2 : t.alpha > 0 ? 1 : 0; };
    auto slowAt = [&](int32_t which) { return slow ? slow(which) : false; };
    TickerStates states;
    // The lower band has the screen first: the upper one fades out while
    // the lower shows a message, and waits until it has faded away.
    bool upperMoved = false;
    if (lower.busy())
        upperMoved = upper.advance(true, slowAt(0), measure);
    else if (lower.alpha <= 0)
        upperMoved = upper.advance(false, slowAt(0), measure);
    states.upper = stateOf(upper, upperMoved);
    // The lower band waits until the upper has faded completely. From alpha 205 that is seven
    // steps, and the lower one starts within the seventh call.
    if (upper.alpha >= 1) {
        states.lower = 0;
    } else {
        const bool lowerMoved = lower.advance(false, slowAt(1), measure);
        states.lower = stateOf(lower, lowerMoved);
    }
    return states;
}

void Tickers::reset(uint32_t nowMs) {
    for (Ticker* t : {&upper, &lower}) {
        // A repeat queued a minute on keeps its minute, and an expiring
        // message its sixty seconds: every start moves with the counter,
        // equal starts in their order.
        const int32_t rewind = t->seconds - 10;
        // With the counter at 100, a start of 160 becomes 70, still 60 seconds ahead of 10. A
        // waiting priority start of 0 becomes -90, so it stays due and ahead of newer ones.
        if (rewind != 0) {
            std::multimap<int32_t, TickerItem> moved;
            for (auto& [start, item] : t->queue) moved.emplace_hint(moved.end(), start - rewind, std::move(item));
            t->queue = std::move(moved);
        }
        t->seconds = 10;
        t->lastTick = nowMs;
        // The message on display has already left the queue, so it is lost here.
        t->display.clear();
        t->x = 0;
        t->accel = 1;
        t->speed = 0;
        t->alpha = 0;
        t->prefixLen = 0;
        t->prefixWidth = 0;
        t->colour = 0;
    }
    tipsArmed = true;
    tipsLast = nowMs;
}

int32_t tickerRamp(int32_t alpha) { return alpha > 180 ? alpha : std::max(alpha - 25, 0); }

int32_t tickerLineAlpha(int32_t alpha) { return std::max(alpha - 25, 0); }

// Scales the colour's top byte by the ramp plus 50: at band alpha 205 the factor is 255 / 255 and
// the byte passes unchanged, at 0 a byte of 255 still gives 50.
int32_t tickerAlpha(int32_t alpha, uint32_t colour) {
    return std::min(int32_t(colour >> 24) * (tickerRamp(alpha) + 50) / 255, 255);
}

// The fade restarts even for the same map; the result only tells whether the map changed.
bool MapBanner::show(int32_t newMap) {
    state = 1;
    alpha = kBannerStartAlpha;
    elapsed = 0;
    if (newMap == map) return false;
    map = newMap;
    return true;
}

void MapBanner::update(uint32_t nowMs) {
    switch (state) {
        case 1:
            alpha += kBannerFadeStep;
            if (alpha >= 1.0f) {
                state = 2;
                alpha = 1.0f;
            }
            // Kept current during the fade so that the first difference taken in state 2 covers
            // one update, not the whole fade.
            lastTicks = nowMs;
            break;
        case 2:
            elapsed += nowMs - lastTicks;
            lastTicks = nowMs;
            if (elapsed > kBannerShownMs) {
                state = 3;
                elapsed = 0;
            }
            break;
        case 3:
            lastTicks = nowMs;
            alpha -= kBannerFadeStep;
            if (alpha <= 0) {
                state = 0;
                alpha = 0;
            }
            break;
        default:
            lastTicks = nowMs;
            break;
    }
}

void MapBanner::reset(uint32_t nowMs) {
    state = 0;
    // Forgetting the map makes the next show return true even for the map shown before.
    map = kBannerNoMap;
    elapsed = 0;
    alpha = 1.0f;
    lastTicks = nowMs;
}

std::string mapBannerImage(int32_t map) {
    const char* name = nullptr;
    switch (map) {
        case 0: name = "valmora"; break;
        case 1: name = "subterra"; break;
        case 2: name = "gelira"; break;
        case 3: name = "fendra"; break;
        case 4: name = "torrevelha"; break;
        case 6: name = "stadium"; break;
        case 7: name = "rivazu"; break;
        case 8: name = "sarvan"; break;
        case 9: name = "abismo"; break;
        case 10: name = "Vezuze"; break;
        case 30: name = "valmar"; break;
        case 31: name = "ordeal"; break;
        case 34: name = "fortevalen"; break;
        // Ranges of maps share one picture; numbers outside them, such as 5 or 32, leave name null
        // and give an empty string.
        default:
            if (map >= 11 && map <= 17) name = "cidadela";
            if (map >= 18 && map <= 23) name = "labirinto";
            if (map >= 24 && map <= 29) name = "Revavo";
            break;
    }
    return name ? std::string("Interface/") + name + ".tga" : std::string();
}

void GuildNotices::add(std::string row) { appendNewest(lines, std::move(row), kRowsKept); }

}  // namespace ovira::client
