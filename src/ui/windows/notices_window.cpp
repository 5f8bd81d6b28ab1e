// What the game announces over the world outside any window: the picture
// with the map's name for a few seconds after entering a map, the six lines
// of system messages near the top (the newest at the bottom) and the two
// ticker bands whose text scrolls from right to left just above the HUD.
// The game keeps the texts and their timing; these only draw them and take
// no presses.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "ui/ui.h"

namespace ovira::client {

namespace noticewin {

constexpr float kNoticeSize = 13.0f;
constexpr float kTickerSize = 13.0f;
constexpr float kTickerBandBottom = 429.0f;
constexpr uint32_t kNoticeBack = 0x80000000u;
constexpr uint32_t kOtherNotice = 0xFFC8FF64u;
constexpr uint32_t kServerNoticeLit = 0xFF50C8FFu;
constexpr uint32_t kServerNoticeDim = 0x8050C8FFu;
// The chat box hidden, the lines sit this much lower.
constexpr float kNoticeDrop = 280.0f;
constexpr float kBannerWidth = 166.0f, kBannerHeight = 90.0f;

}  // namespace noticewin

Ui::TickerBand Ui::tickerBand() const {
    const int lineHeight = font.loaded() ? font.lineHeightRounded(noticewin::kTickerSize) : 0;
    TickerBand band;
    band.rowHeight = lineHeight > 0 ? static_cast<float>(lineHeight) / scaleY() : noticewin::kTickerSize;
    // Under the chat box's lowest row and just above the bar's middle, so
    // that it covers no chat row and no notice: the gothic bar lifts the
    // box, and the band with it, where the bar's wings, higher, hide its
    // ends; the open input bar lifts the box further and takes the band's
    // place, and the band rises between the two.
    const float bottom = noticewin::kTickerBandBottom - static_cast<float>(chatLift());
    band.top = bottom - band.rowHeight;
    return band;
}

void Ui::timedNotice(gfx::DrawList& list) {
    const MapBanner& banner = game.mapBanner;
    if (banner.state == 0) return;
    const std::string picture = mapBannerImage(banner.map);
    if (picture.empty()) return;
    const float x = (static_cast<float>(hudRightEdge()) * scaleX() - noticewin::kBannerWidth) / 2.0f;
    const auto alpha = static_cast<uint32_t>(std::clamp(banner.alpha, 0.0f, 1.0f) * 255.0f);
    list.quad("tex:" + picture, x, 220.0f * scaleY(), noticewin::kBannerWidth, noticewin::kBannerHeight,
              alpha << 24 | 0x00FFFFFFu, 0.0f, 0.0f, 1.0f, 1.0f);
}

void Ui::systemMessages(gfx::DrawList& list) {
    const float sx = scaleX(), sy = scaleY();
    const NoticeBoard& board = game.worldLife.noticeBoard;
    const bool lit = static_cast<int64_t>(std::floor(game.stepClock * 25.0)) % 10 > 4;
    for (size_t k = 0; k < kNoticeSlots; ++k) {
        const NoticeSlot& slot = board.slots[k];
        if (slot.text.empty()) continue;
        float y = 13.0f * static_cast<float>(k) + 20.0f;
        if (!game.chatView.docked) y += noticewin::kNoticeDrop;
        const float w = font.textWidth(slot.text, noticewin::kNoticeSize);
        const float x = 320.0f * sx - w / 2.0f;
        list.rect(x - 2.0f, y * sy - 1.0f, w + 4.0f, 14.0f * sy, noticewin::kNoticeBack);
        // A server notice blinks; the others hold their colour.
        const uint32_t colour = slot.kind != 0 ? noticewin::kOtherNotice
                                : lit          ? noticewin::kServerNoticeLit
                                               : noticewin::kServerNoticeDim;
        font.drawText(list, x, y * sy, slot.text, colour, noticewin::kNoticeSize, true);
    }
}

void Ui::tickers(gfx::DrawList& list) {
    const float sx = scaleX(), sy = scaleY();
    const float width = static_cast<float>(screenWidth);
    const TickerBand band = tickerBand();
    const float lh = band.rowHeight, t = band.top;
    const std::pair<const Ticker*, int32_t> lanes[] = {{&game.tickers.upper, tickerStates.upper},
                                                       {&game.tickers.lower, tickerStates.lower}};
    for (const auto& [lane, state] : lanes) {
        if (state == 0) continue;
        const uint32_t lines = static_cast<uint32_t>(tickerRamp(lane->alpha)) << 24;
        const uint32_t back = static_cast<uint32_t>(tickerLineAlpha(lane->alpha)) << 24;
        list.rect(0.0f, (t - 3.0f) * sy, width, 1.0f, lines);
        list.rect(0.0f, (t + lh + 2.0f) * sy, width, 1.0f, lines);
        list.rect(0.0f, (t - 2.0f) * sy, width, (lh + 4.0f) * sy, back);
        if (state != 2 || lane->display.empty()) continue;
        const uint32_t alpha = static_cast<uint32_t>(tickerAlpha(lane->alpha, lane->colour));
        font.drawText(list, std::floor(lane->x) * sx, t * sy, lane->display, alpha << 24 | (lane->colour & 0x00FFFFFFu),
                      noticewin::kTickerSize, false);
    }
}

}  // namespace ovira::client
