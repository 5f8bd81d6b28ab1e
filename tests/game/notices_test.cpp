// The notice board, the two ticker bands with their idle-seconds clock and
// the help tips, and the map banner's fade, on an injected clock.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "game/notices.h"

namespace ovira {
namespace {

using client::MapBanner;
using client::NoticeBoard;
using client::NoticeSlot;
using client::TextMeasure;
using client::Ticker;
using client::Tickers;
using client::TickerStates;

const TextMeasure kNoticeMeasure = [](const std::string& s) { return 6.0f * float(s.size()); };

std::vector<NoticeSlot> usedSlots(const NoticeBoard& board) {
    return std::vector<NoticeSlot>(board.slots.begin(), board.slots.begin() + board.count);
}

TEST(NoticeBoard, ASeventhNoticeDropsTheOldest) {
    NoticeBoard board;
    for (int i = 1; i <= 7; ++i) board.push("aviso " + std::to_string(i), i % 2, kNoticeMeasure);
    EXPECT_EQ(usedSlots(board), (std::vector<NoticeSlot>{
                                    {"aviso 2", 0}, {"aviso 3", 1}, {"aviso 4", 0},
                                    {"aviso 5", 1}, {"aviso 6", 0}, {"aviso 7", 1}}));
    EXPECT_EQ(board.timer, 300);
}

TEST(NoticeBoard, AWideNoticeTakesTwoSlots) {
    NoticeBoard board;
    for (const char* t : {"a", "b", "c", "d", "e"}) board.push(t, 0, kNoticeMeasure);
    // 50 bytes are 300 wide: halves of 27 and 23 bytes; the second half
    // needs a seventh slot, so the oldest goes.
    board.push(std::string(50, 'x'), 1, kNoticeMeasure);
    EXPECT_EQ(usedSlots(board), (std::vector<NoticeSlot>{
                                    {"b", 0}, {"c", 0}, {"d", 0}, {"e", 0},
                                    {std::string(27, 'x'), 1}, {std::string(23, 'x'), 1}}));
}

TEST(NoticeBoard, An301stQuietStepPushesAnEmptyNotice) {
    NoticeBoard board;
    for (int i = 0; i < 300; ++i) board.tick(kNoticeMeasure);
    EXPECT_EQ(board.count, 0);
    board.tick(kNoticeMeasure);
    EXPECT_EQ(usedSlots(board), (std::vector<NoticeSlot>{{"", 0}}));
    EXPECT_EQ(board.timer, 300);
}

// A server that keeps sending notices that never expire: each band keeps a
// bounded queue; the message due first (it has waited longest) makes room.
TEST(TickersPush, AFloodOfNoticesKeepsEachBandsQueueBounded) {
    Tickers t;
    for (int i = 0; i < 1000; ++i) {
        t.push(30, 1, "cima " + std::to_string(i), 1, 0, 0);
        t.push(30, 1, "baixo " + std::to_string(i), 4, 0, 0);
    }
    ASSERT_EQ(t.upper.queue.size(), client::kTickerQueueKept);
    ASSERT_EQ(t.lower.queue.size(), client::kTickerQueueKept);
    // The newest push's last copy is due last.
    EXPECT_EQ(t.upper.queue.rbegin()->second.text, "cima 999");
    EXPECT_EQ(t.upper.queue.rbegin()->first, t.upper.seconds + 29);
    EXPECT_EQ(t.lower.queue.rbegin()->second.text, "baixo 999");
    // Room is made at the front: nothing left is due before what was dropped.
    EXPECT_EQ(t.upper.queue.begin()->first, t.upper.seconds + 29);
}

// A full queue keeps its priority messages: the ordinary message due first
// makes room for one; a queue of nothing but priority messages lets a newer
// one push out the oldest and refuses an ordinary one.
TEST(TickersPush, AFullQueueDropsTheOrdinaryMessageDueFirstAndKeepsPriority) {
    Tickers t;
    for (size_t i = 0; i < client::kTickerQueueKept; ++i) t.push(1, 0, "comum " + std::to_string(i), 4, 0, 0);
    t.push(1, 0, "urgente 0", 5, 0, 0);
    ASSERT_EQ(t.lower.queue.size(), client::kTickerQueueKept);
    EXPECT_EQ(t.lower.queue.begin()->second.text, "urgente 0");
    EXPECT_EQ(std::next(t.lower.queue.begin())->second.text, "comum 1") << "the ordinary one due first went";
    t.push(1, 0, "urgente 1", 5, 0, 0);
    EXPECT_EQ(std::next(t.lower.queue.begin())->second.text, "urgente 1");
    EXPECT_EQ(std::next(t.lower.queue.begin(), 2)->second.text, "comum 2");

    // Only priority messages left: the newest still comes in, the oldest
    // goes; an ordinary message finds no room.
    for (size_t i = 2; i < client::kTickerQueueKept + 1; ++i) t.push(1, 0, "urgente " + std::to_string(i), 5, 0, 0);
    ASSERT_EQ(t.lower.queue.size(), client::kTickerQueueKept);
    EXPECT_EQ(t.lower.queue.begin()->second.text, "urgente 1");
    EXPECT_EQ(t.lower.queue.rbegin()->second.text, "urgente " + std::to_string(client::kTickerQueueKept));
    t.push(1, 0, "comum tarde", 4, 0, 0);
    for (const auto& [start, item] : t.lower.queue) EXPECT_EQ(item.sub, 1) << item.text;
    t.push(1, 0, "urgente final", 5, 0, 0);
    EXPECT_EQ(t.lower.queue.begin()->second.text, "urgente 2");
    EXPECT_EQ(t.lower.queue.rbegin()->second.text, "urgente final");
}

TEST(TickersPush, KindsPickTheBandAndTheQueueOrder) {
    Tickers t;
    t.push(31, 1, "demais", 1, 0, 0);
    t.push(1, 0, "", 1, 0, 0);
    t.push(1, 0, "nenhum", 6, 0, 0);
    t.push(1, 0, "nenhum", -1, 0, 0);
    EXPECT_TRUE(t.upper.queue.empty());
    EXPECT_TRUE(t.lower.queue.empty());

    t.push(2, 5, "normal", 1, 0, 0);      // sub 0 at 10 and 15
    t.push(1, 0, "expira", 0, 0, 0);      // sub -1 at 10
    t.push(1, 9, "urgente", 2, 3.0f, 7);  // sub 1 at 0: ahead of everything
    struct Entry {
        int32_t start, sub;
        std::string text;
    };
    std::vector<Entry> upper;
    for (const auto& [start, item] : t.upper.queue) upper.push_back({start, item.sub, item.text});
    ASSERT_EQ(upper.size(), 4u);
    const Entry expected[] = {{0, 1, "urgente"}, {10, 0, "normal"}, {10, -1, "expira"}, {15, 0, "normal"}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(upper[i].start, expected[i].start);
        EXPECT_EQ(upper[i].sub, expected[i].sub);
        EXPECT_EQ(upper[i].text, expected[i].text);
    }

    t.push(30, 2, "baixo", 3, 0, 0);
    t.push(1, 0, "baixo urgente", 5, 0, 0);
    ASSERT_EQ(t.lower.queue.size(), 31u);
    EXPECT_EQ(t.lower.queue.begin()->second.sub, 1);
    EXPECT_EQ(t.lower.queue.rbegin()->first, 10 + 29 * 2);
    EXPECT_EQ(t.lower.queue.rbegin()->second.sub, -1);
}

// A message queued three times ten idle seconds apart. A map entered (or
// a revival) just after the first showing resets the bands: the counter
// starts again at 10, and the repeats keep their spacing from it, however
// long the band ran before (half an hour here).
TEST(TickerFeed, CountThreeIntervalTenRepeatsTenIdleSecondsApart) {
    struct Case {
        const char* what;
        int32_t seconds;  // the band's counter when the message is queued
        bool resetAfterFirst;
        std::vector<int32_t> shownAt;  // the counter at each showing
        uint32_t firstGap;             // ms from the first idle feed to the second showing
    } cases[] = {
        {"no reset", 10, false, {10, 20, 30}, 9360u},
        // The reset's own feed starts the second's count afresh: ten full
        // seconds of 1040 ms steps.
        {"a reset after the first", 1810, true, {1810, 20, 30}, 10400u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tickers t;
        t.reset(0);
        t.upper.seconds = c.seconds;
        const uint32_t colour = 0xFF102030u;
        t.push(3, 10, "Ol\xC3\xA1", 1, 0, colour);

        struct Shown {
            uint32_t at;
            int32_t seconds;
        };
        std::vector<Shown> shown;
        std::vector<uint32_t> idleFrom;  // the first idle feed after each message
        bool wasBusy = false, reset = false;
        uint32_t now = 0;
        for (int step = 0; step < 40000 && shown.size() < 4; ++step) {
            now += 40;
            if (c.resetAfterFirst && !reset && shown.size() == 1) {
                t.reset(now);
                reset = true;
            }
            const bool emptyBefore = t.upper.display.empty();
            if (emptyBefore && wasBusy) idleFrom.push_back(now);
            t.upper.feed(now, 6.0f, 1.0f);
            if (emptyBefore && !t.upper.display.empty()) {
                shown.push_back({now, t.upper.seconds});
                if (shown.size() == 1) {
                    // A screen's width of blanks (640 / 6) leads the text in.
                    EXPECT_EQ(t.upper.display, std::string(106, ' ') + "Ol\xC3\xA1");
                    EXPECT_EQ(t.upper.colour, colour);
                    EXPECT_EQ(t.upper.maxSpeed, 2.5f);
                }
            }
            wasBusy = !t.upper.display.empty();
            t.advance({}, kNoticeMeasure);
        }
        ASSERT_EQ(shown.size(), 3u);
        EXPECT_EQ(shown[0].at, 40u);
        std::vector<int32_t> seconds;
        for (const Shown& s : shown) seconds.push_back(s.seconds);
        EXPECT_EQ(seconds, c.shownAt);
        // The seconds only run while the band is idle: the first idle feed
        // counts the second that passed while busy, then one more every
        // 1040 ms of 40 ms steps, nine times.
        ASSERT_GE(idleFrom.size(), 2u);
        EXPECT_EQ(shown[1].at - idleFrom[0], c.firstGap);
        EXPECT_EQ(shown[2].at - idleFrom[1], 9360u);
        EXPECT_TRUE(t.upper.queue.empty());
    }
}

TEST(TickerFeed, AnExpiringMessageIsDiscardedSixtyOneSecondsAfterItsStart) {
    for (const int32_t seconds : {70, 71}) {
        SCOPED_TRACE(seconds);
        Ticker ticker;
        ticker.queue.emplace(10, client::TickerItem{-1, "velho", 0, 4.0f});
        ticker.queue.emplace(10, client::TickerItem{0, "fica", 0, 0});
        ticker.seconds = seconds;
        ticker.lastTick = 5000;
        ticker.feed(5000, 6.0f, 1.0f);
        EXPECT_EQ(ticker.queue.size(), 1u);
        EXPECT_EQ(ticker.maxSpeed, 4.0f);
        EXPECT_EQ(ticker.display.empty(), seconds == 71);
    }
}

TEST(TickersAdvance, TheUpperBandFadesOutWhileTheLowerShowsAndResumesLater) {
    Tickers t;
    t.upper.display = std::string(50, 'u');
    t.upper.alpha = 205;
    t.upper.maxSpeed = 2.5f;
    t.lower.display = std::string(50, 'l');
    t.lower.maxSpeed = 2.5f;

    std::vector<TickerStates> states;
    for (int i = 0; i < 7; ++i) states.push_back(t.advance({}, kNoticeMeasure));
    EXPECT_EQ(states, (std::vector<TickerStates>{{2, 0}, {2, 0}, {2, 0}, {2, 0}, {2, 0}, {2, 0}, {0, 2}}));
    EXPECT_EQ(t.upper.alpha, 0);
    EXPECT_EQ(t.lower.alpha, 30);
    EXPECT_EQ(t.upper.display, std::string(50, 'u'));  // kept for later
    EXPECT_FLOAT_EQ(t.upper.x, -13.0f);                 // 1 + 2 + 2.5 x 4

    // The lower message ran out: its band fades before the upper returns.
    t.lower.display.clear();
    EXPECT_EQ(t.advance({}, kNoticeMeasure), (TickerStates{0, 0}));
    EXPECT_EQ(t.advance({}, kNoticeMeasure), (TickerStates{2, 0}));
    EXPECT_EQ(t.upper.alpha, 30);
}

TEST(TickersAdvance, AHeldBandSlowsToAStop) {
    Tickers t;
    t.upper.display = std::string(20, 'u');
    t.upper.maxSpeed = 2.5f;
    t.upper.speed = 1.0f;
    auto held = [](int32_t band) { return band == 0; };
    EXPECT_EQ(t.advance(held, kNoticeMeasure).upper, 2);
    EXPECT_EQ(t.upper.accel, -1.0f);
    EXPECT_EQ(t.upper.speed, 0.0f);
    EXPECT_EQ(t.upper.x, 0.0f);
}

TEST(TickersAdvance, ThePrefixScrolledOutLeavesTheDisplay) {
    Ticker ticker;
    ticker.display = "abcdefgh";
    ticker.maxSpeed = 30.0f;
    ticker.speed = 29.0f;
    EXPECT_TRUE(ticker.advance(false, false, kNoticeMeasure));
    EXPECT_EQ(ticker.prefixLen, 4u);
    EXPECT_EQ(ticker.prefixWidth, 24.0f);
    EXPECT_EQ(ticker.x, -30.0f);
    EXPECT_TRUE(ticker.advance(false, false, kNoticeMeasure));
    EXPECT_EQ(ticker.display, "efgh");
    EXPECT_EQ(ticker.x, -36.0f);  // -30 + 24 - 30
}

TEST(TickersReset, BandsRestartEmptyQueuesStay) {
    Tickers t;
    t.push(1, 0, "fica", 1, 0, 0);
    for (Ticker* b : {&t.upper, &t.lower}) {
        b->seconds = 99;
        b->display = "texto";
        b->x = -50;
        b->speed = 2;
        b->alpha = 205;
        b->prefixLen = 4;
        b->prefixWidth = 24;
        b->colour = 5;
        b->accel = -1;
    }
    t.reset(5000);
    for (const Ticker* b : {&t.upper, &t.lower}) {
        EXPECT_EQ(b->seconds, 10);
        EXPECT_EQ(b->lastTick, 5000u);
        EXPECT_TRUE(b->display.empty());
        EXPECT_EQ(b->x, 0.0f);
        EXPECT_EQ(b->accel, 1.0f);
        EXPECT_EQ(b->speed, 0.0f);
        EXPECT_EQ(b->alpha, 0);
        EXPECT_EQ(b->prefixLen, 0u);
        EXPECT_EQ(b->prefixWidth, 0.0f);
        EXPECT_EQ(b->colour, 0u);
    }
    EXPECT_EQ(t.upper.queue.size(), 1u);
    EXPECT_TRUE(t.tipsArmed);
    EXPECT_EQ(t.tipsLast, 5000u);
}

TEST(TickerDrawing, RampLineAndTextAlpha) {
    struct Case {
        int32_t alpha;
        int32_t ramp, line;
    };
    for (const Case& c : {Case{205, 205, 180}, Case{181, 181, 156}, Case{180, 155, 155}, Case{100, 75, 75},
                          Case{10, 0, 0}}) {
        EXPECT_EQ(client::tickerRamp(c.alpha), c.ramp) << c.alpha;
        EXPECT_EQ(client::tickerLineAlpha(c.alpha), c.line) << c.alpha;
    }
    EXPECT_EQ(client::tickerAlpha(205, 0xFF000000u), 255);
    EXPECT_EQ(client::tickerAlpha(100, 0xFF000000u), 125);
    EXPECT_EQ(client::tickerAlpha(0, 0xC8FFFFFFu), 39);  // 200 x 50 / 255
    EXPECT_EQ(client::tickerAlpha(205, 0x00FFFFFFu), 0);
}

TEST(TipPick, FirstGroupAtOrAboveTheLevel) {
    data::SlideTable table;
    table.groups[0] = {10, 3, {"a", "b", "c"}};
    table.groups[1] = {50, 4, {"d", "e"}};
    table.groups[2] = {100, 0, {"f"}};
    table.groups[3] = {200, 2, {"g", "h"}};
    table.groups[4] = {400, 1, {}};
    struct Case {
        int64_t level;
        int32_t random;
        int32_t index, band;
    };
    const Case cases[] = {
        {5, 7, 1, 0}, {10, 3, 0, 0}, {20, 5, 1, 1}, {20, 6, -1, -1},
        {80, 1, -1, -1}, {150, 3, 1, 3}, {300, 0, -1, -1}, {1000, 0, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << " " << c.random);
        const client::TipChoice got = client::pickTip(table, c.level, c.random);
        EXPECT_EQ(got.index, c.index);
        if (c.index >= 0) EXPECT_EQ(got.band, c.band);
    }
}

TEST(MapBanner, FadesInHoldsFiveSecondsAndFadesOut) {
    MapBanner banner;
    EXPECT_TRUE(banner.show(3));
    EXPECT_EQ(banner.state, 1);
    EXPECT_FLOAT_EQ(banner.alpha, 0.2f);

    uint32_t now = 0;
    auto updatesUntil = [&](int32_t state) {
        int n = 0;
        while (banner.state != state && n < 1000) {
            now += 40;
            banner.update(now);
            ++n;
        }
        return n;
    };
    EXPECT_EQ(updatesUntil(2), 54);  // 0.2 + 54 x 0.015 passes 1
    EXPECT_EQ(banner.alpha, 1.0f);
    EXPECT_EQ(updatesUntil(3), 126);  // 126 x 40 ms passes 5000
    EXPECT_EQ(banner.elapsed, 0u);
    EXPECT_EQ(updatesUntil(0), 67);
    EXPECT_EQ(banner.alpha, 0.0f);

    // The same map again restarts the fade but reports false.
    EXPECT_FALSE(banner.show(3));
    EXPECT_EQ(banner.state, 1);
    EXPECT_FLOAT_EQ(banner.alpha, 0.2f);

    banner.reset(777);
    EXPECT_EQ(banner.state, 0);
    EXPECT_EQ(banner.map, 0xFFFF);
    EXPECT_EQ(banner.alpha, 1.0f);
    EXPECT_EQ(banner.lastTicks, 777u);
    EXPECT_TRUE(banner.show(3));
}

TEST(MapBannerImage, PicturesByMapNumber) {
    struct Case {
        int32_t map;
        const char* path;
    };
    const Case cases[] = {
        {-1, ""},
        {0, "Interface/valmora.tga"},
        {4, "Interface/torrevelha.tga"},
        {5, ""},
        {10, "Interface/Vezuze.tga"},
        {11, "Interface/cidadela.tga"},
        {17, "Interface/cidadela.tga"},
        {18, "Interface/labirinto.tga"},
        {23, "Interface/labirinto.tga"},
        {24, "Interface/Revavo.tga"},
        {29, "Interface/Revavo.tga"},
        {30, "Interface/valmar.tga"},
        {31, "Interface/ordeal.tga"},
        {32, ""},
        {33, ""},
        {34, "Interface/fortevalen.tga"},
        {35, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(client::mapBannerImage(c.map), c.path) << c.map;
}

}  // namespace
}  // namespace ovira
