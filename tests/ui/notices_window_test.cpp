// What the server announces over the world, as the scripted server sends
// it: system messages in their six rows (lower with the chat box hidden)
// that scroll away when nothing new comes, and a ticker that crosses its
// band, slows under the pointer and drains.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "support/ui_rig.h"
#include "support/server_frames.h"
#include "ui/hud/gothic_layout.h"
#include "ui/ui.h"

namespace {

using ovira::client::UiKey;
using ovira::gfx::Quad;
using ovira::test::Bytes;
using ovira::test::UiFont;
using ovira::test::UiRig;

constexpr uint32_t kNoticeBack = 0x80000000u;

struct NoticeRig : UiRig {
    explicit NoticeRig(UiFont font = UiFont::None) : UiRig(font) { EXPECT_TRUE(enterWorld()); }

    // Head 0D: type, repeat count, a spare byte, the delay between repeats,
    // the colour, the speed in tenths, then the text.
    void notice(uint8_t type, const std::string& text, uint32_t colour = 0) {
        serverSends(ovira::test::c1Frame(
            Bytes().u8(0x0D).u8(type).u8(1).u8(0).u16(0).u32(colour).u8(0).raw(text)));
        steps(1);
    }
    // The tops of the system message backgrounds drawn in the last frame.
    std::vector<float> noticeRows() {
        std::vector<float> tops;
        for (const Quad& q : list.quads()) {
            if (q.texture == 0 && q.colour == kNoticeBack && q.y1 - q.y0 == 14) tops.push_back(q.y0);
        }
        return tops;
    }
};

TEST(SystemMessages, RowsFillDownwardsAndScrollAwayWhenQuiet) {
    NoticeRig rig;
    rig.notice(0, "primeiro");
    rig.notice(0, "segundo");
    rig.frame();
    // Row k at 13 k + 20, the background one pixel above the text.
    EXPECT_EQ(rig.noticeRows(), (std::vector<float>{19, 32}));

    // A floating chat leaves the top to its lines: 280 units lower.
    rig.ui.keyPress(UiKey::F4);
    rig.ui.keyPress(UiKey::F4);
    rig.frame();
    EXPECT_EQ(rig.noticeRows(), (std::vector<float>{299, 312}));

    // Twelve quiet seconds push an empty row in; six of them empty the board.
    rig.steps(301);
    rig.frame();
    EXPECT_EQ(rig.noticeRows().size(), 2u);
    EXPECT_EQ(rig.game.worldLife.noticeBoard.slots[0].text, "primeiro");
    rig.steps(301 * 5);
    rig.frame();
    EXPECT_TRUE(rig.noticeRows().empty());
}

// A full board draws its six rows and nothing after them, while the guild's
// notices are kept beside the board.
TEST(SystemMessages, AFullBoardDrawsItsSixRowsAndNoMore) {
    NoticeRig rig;
    rig.game.worldLife.guildNotices.add("reuniao da guilda ao anoitecer");
    for (const char* text : {"um", "dois", "tres", "quatro", "cinco", "seis"}) rig.notice(0, text);
    ASSERT_EQ(rig.game.worldLife.noticeBoard.count, 6);
    rig.frame();
    EXPECT_EQ(rig.noticeRows(), (std::vector<float>{19, 32, 45, 58, 71, 84}));
}

TEST(SystemMessages, AServerNoticeBlinksTheOthersHold) {
    NoticeRig rig(UiFont::Default);
    ASSERT_TRUE(rig.font.loaded());
    rig.notice(0, "aviso");
    std::vector<uint32_t> seen;
    for (int frame = 0; frame < 10; ++frame) {
        rig.steps(1);
        rig.frame();
        for (const Quad& q : rig.list.quads()) {
            if ((q.colour & 0x00FFFFFFu) == 0x0050C8FFu &&
                std::find(seen.begin(), seen.end(), q.colour) == seen.end())
                seen.push_back(q.colour);
        }
    }
    std::sort(seen.begin(), seen.end());
    // Ten steps cover both halves of the blink: full and half strength.
    EXPECT_EQ(seen, (std::vector<uint32_t>{0x8050C8FFu, 0xFF50C8FFu}));
}

// In the gothic look the band sits just above the bar's middle strip,
// under the lifted chat box (the wings, higher, hide its ends); and the
// server's closing zero byte ends the text.
TEST(Tickers, TheGothicBarsStripLeavesTheBandAndTheTextEndsAtItsZero) {
    NoticeRig rig(UiFont::Default);
    rig.ui.gothicInterface = true;
    rig.notice(10, std::string("Castelo aberto") + '\0' + "lixo", 0xFF00FFFFu);
    for (int i = 0; i < 10; ++i) {
        rig.steps(1);
        rig.frame(320, 200);
    }
    ASSERT_EQ(rig.ui.tickerStates.upper, 2);
    const auto& lane = rig.game.tickers.upper;
    EXPECT_EQ(lane.display.find('\0'), std::string::npos);
    EXPECT_EQ(lane.display.find("lixo"), std::string::npos);
    EXPECT_NE(lane.display.find("aberto"), std::string::npos);
    // The band's quads (full width, black) all end above the strip.
    const float stripTop = ovira::client::gothicLayout(rig.width, rig.height).strip.y;
    int bandQuads = 0;
    for (const Quad& q : rig.list.quads()) {
        if (q.texture != 0 || q.x0 != 0 || q.x1 != static_cast<float>(rig.width) || (q.colour & 0x00FFFFFFu) != 0) {
            continue;
        }
        ++bandQuads;
        EXPECT_LE(q.y1, stripTop) << q.y0;
    }
    EXPECT_EQ(bandQuads, 3) << "two edge lines and the band";
}

// Where a passing ticker goes, as a player reads the screen: in both looks,
// with the chat box docked small or at its tallest or floating, the input
// bar closed or open, with six notices and the box full of lines, the band
// covers no chat row and no notice, and in the gothic look not the open
// input bar either (over the classic bar the input bar lies on the box's
// own lowest strip, where the band has always run). Before, the gothic
// band lay above the bar's wings: over the docked box's third row and the
// floating view's sixth notice.
TEST(Tickers, TheBandCoversNoChatRowNoNoticeAndNoOpenInputBar) {
    struct Case {
        bool gothic;
        int32_t lines;  // 0: the floating view
        bool open;
    };
    const Case cases[] = {{true, 6, false},  {true, 30, false}, {true, 0, false},  {true, 6, true},
                          {true, 30, true},  {true, 0, true},   {false, 6, false}, {false, 30, false},
                          {false, 0, false}, {false, 6, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.gothic ? "gothic" : "classic") << ", " << c.lines << " rows"
                                        << (c.open ? ", input open" : ""));
        NoticeRig rig(UiFont::Default);
        rig.ui.gothicInterface = c.gothic;
        rig.game.chatView.docked = c.lines > 0;
        if (c.lines > 0) rig.game.chatView.lines = c.lines;
        rig.game.chatLog.place(rig.game.chatView, 0);
        for (int n = 1; n <= 30; ++n) {
            rig.serverSends(ovira::test::c1Frame(
                Bytes().u8(0x00).raw(std::string("Fulano").append(4, '\0')).raw("linha " + std::to_string(n)).u8(0)));
        }
        for (int n = 1; n <= 6; ++n) rig.notice(0, "Aviso do servidor " + std::to_string(n));
        rig.ui.worldLife.chatLine.chatInputOpen = c.open;
        rig.notice(10, "Castelo aberto ao meio dia", 0xFF00FFFFu);
        for (int i = 0; i < 10; ++i) {
            rig.steps(1);
            rig.frame(320, 200);
        }
        ASSERT_EQ(rig.ui.tickerStates.upper, 2);
        float bandTop = 1e9f, bandBottom = -1e9f;
        std::vector<Quad> notices, rows, bar;
        for (const Quad& q : rig.list.quads()) {
            if (q.texture == 0 && q.x0 == 0 && q.x1 == 640 && (q.colour & 0x00FFFFFFu) == 0) {
                bandTop = std::min(bandTop, q.y0);
                bandBottom = std::max(bandBottom, q.y1);
            } else if (q.texture == 0 && q.colour == kNoticeBack && q.y1 - q.y0 == 14) {
                notices.push_back(q);
            }
        }
        ASSERT_LT(bandTop, bandBottom) << "the band drawn";
        // The box's names and lines of the normal chat.
        for (const Quad& q : ovira::test::quadsKeyed(rig.list, "font")) {
            if (q.colour == 0xFFEFDCCDu || q.colour == 0xFFC8DCE6u) rows.push_back(q);
        }
        ASSERT_GT(rows.size(), 6u * 10u) << "the chat's lines drawn";
        ASSERT_EQ(notices.size(), 6u) << "six notices drawn";
        for (const std::string key : {"ptex:Interface/dialogue1.jpg", "ptex:Interface/dialogue2.jpg"}) {
            for (const Quad& q : ovira::test::quadsKeyed(rig.list, key)) bar.push_back(q);
        }
        EXPECT_EQ(bar.empty(), !c.open);
        const auto clear = [&](const std::vector<Quad>& quads, const char* what) {
            for (const Quad& q : quads) {
                EXPECT_TRUE(q.y1 <= bandTop || q.y0 >= bandBottom)
                    << what << " at " << q.y0 << ".." << q.y1 << " under the band " << bandTop << ".." << bandBottom;
            }
        };
        clear(rows, "a chat row");
        clear(notices, "a notice");
        if (c.gothic) clear(bar, "the input bar");
    }
}

// A ticker notice (type 10) rises its band above the HUD, its text moves
// left, stops while the pointer rests on the band, goes on when it leaves,
// and once it has crossed, the band fades and nothing is left.
// The desktop's "Auto" button stands above the ticker band at every size
// and in both looks: its outlined label ends above the band's top line, so
// a passing text never runs under it. Where the band leaves room (the
// classic look) the button keeps its own place.
TEST(Tickers, TheAutoButtonsLabelStaysAboveTheBand) {
    struct Case {
        int width, height;
        bool gothic;
    };
    const Case cases[] = {{640, 480, true},  {1024, 768, true}, {1280, 720, true},
                          {1920, 1080, true}, {640, 480, false}, {1280, 720, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << (c.gothic ? " gothic" : " classic"));
        NoticeRig rig(UiFont::Default);
        rig.width = c.width;
        rig.height = c.height;
        rig.ui.gothicInterface = c.gothic;
        rig.ui.huntButtonShown = true;
        rig.ui.huntKeyName = "Home";
        rig.frame(0, 0);
        const float sy = static_cast<float>(c.height) / 480.0f;
        const float bandLine = (rig.ui.tickerBand().top - 3.0f) * sy;
        const ovira::client::HuntButtonPlace place = rig.ui.huntButtonPlace();
        float labelBottom = 0;
        int glyphs = 0;
        for (const Quad& q : ovira::test::quadsKeyed(rig.list, "font")) {
            // The label's glyphs: under the button, within its 20 units.
            if (std::abs((q.x0 + q.x1) / 2 - place.x) > 60 * sy || q.y0 < place.y + place.radius ||
                q.y1 > place.y + place.radius + 20 * sy) {
                continue;
            }
            labelBottom = std::max(labelBottom, q.y1);
            ++glyphs;
        }
        ASSERT_GT(glyphs, 0) << "the label \"Auto (Home)\" is drawn";
        EXPECT_LT(labelBottom, bandLine);
        if (!c.gothic) {
            EXPECT_FLOAT_EQ(place.y, (387.0f - 33.0f) * sy) << "the classic bar leaves the button its place";
        }
    }
}

TEST(Tickers, ANoticeCrossesTheBandAndDrains) {
    NoticeRig rig;
    rig.notice(10, "Castelo aberto", 0xFF00FFFFu);
    // Without a font the row is 13 units: the band from 414, 17 high.
    const auto band = [&]() -> const Quad* {
        for (const Quad& q : rig.list.quads()) {
            if (q.texture == 0 && q.x0 == 0 && q.x1 == 640 && q.y0 == 414 && q.y1 == 431) return &q;
        }
        return nullptr;
    };
    rig.frame(320, 200);
    for (int i = 0; i < 10; ++i) {
        rig.steps(1);
        rig.frame(320, 200);
    }
    ASSERT_NE(band(), nullptr);
    EXPECT_EQ(band()->colour, 0xB4000000u);  // 205 - 25
    EXPECT_EQ(rig.ui.tickerStates.upper, 2);
    // How far the text has gone: the band drops the pieces that have left
    // the screen, so the position and the text left are read together.
    const auto shown = [&] {
        const auto& lane = rig.game.tickers.upper;
        return std::make_pair(lane.x, lane.display.size());
    };
    const auto before = shown();
    rig.steps(1);
    rig.frame(320, 200);
    EXPECT_NE(shown(), before);

    // On the band the text slows to a stop within a few steps.
    for (int i = 0; i < 10; ++i) {
        rig.steps(1);
        rig.frame(320, 420);
    }
    const auto stopped = shown();
    rig.steps(1);
    rig.frame(320, 420);
    EXPECT_EQ(shown(), stopped);
    rig.steps(1);
    rig.frame(320, 200);
    rig.steps(1);
    rig.frame(320, 200);
    EXPECT_NE(shown(), stopped);

    int frames = 0;
    while ((rig.ui.tickerStates.upper != 0 || !rig.game.tickers.upper.display.empty()) && frames < 2000) {
        rig.steps(1);
        rig.frame(320, 200);
        ++frames;
    }
    EXPECT_LT(frames, 2000);
    EXPECT_EQ(band(), nullptr);
    EXPECT_EQ(rig.game.tickers.upper.alpha, 0);
}

}  // namespace
