// Any received chat text, which may hold broken UTF-8, through the rules
// that walk it byte by byte: the classification, the two-line and half
// splits, the wrap search under an uneven measure, both chat logs, a bubble
// slot, the notice board and a ticker band; the chat log's rows and
// scrolling under views the text picks. Every piece must come from the text
// in order, no store may pass its cap, and scroll and rows stay in range.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/bubbles.h"
#include "game/chat_log.h"
#include "game/notices.h"

namespace {

using namespace ovira::client;

// Widths from 1 to 13 by byte value, so the wrap search has to move.
float unevenWidth(const std::string& s) {
    float w = 0;
    for (char c : s) w += float(1 + uint8_t(c) % 13);
    return w;
}

void checkHalves(const std::string& text, const std::pair<std::string, std::string>& halves) {
    if (halves.first + halves.second != text) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint8_t wrapWidth = data[0];
    const uint8_t kind = data[1];
    const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    const TextMeasure measure = unevenWidth;

    const bubble::ChatClass chat = bubble::classifyChat(text);
    if (chat.text.size() > text.size()) std::abort();
    checkHalves(text, bubble::splitText(text));
    checkHalves(text, splitHalf(text));

    const std::vector<std::string> rows = wrapText(text, float(wrapWidth), 3, measure);
    std::string joined;
    for (const std::string& r : rows) joined += r;
    if (rows.size() > 3 || text.compare(0, joined.size(), joined) != 0) std::abort();

    ChatView view;
    view.docked = (kind & 1) != 0;
    ChatLog log;
    SystemLog system;
    for (int i = 0; i < 160; ++i) {
        log.add(view, i % 2 ? "Ana" : "", text, kind % 9, measure);
        system.add("", text, kind % 9, measure);
    }
    if (log.entries.size() > 150 || system.entries.size() > 120) std::abort();
    for (const ChatEntry& e : log.entries) {
        if (e.text.size() > 255) std::abort();
    }
    if (log.scroll < 0) std::abort();

    // Scrolling by the text's bytes in both views keeps the scroll within
    // the visible entries and every row inside the window.
    for (size_t i = 0; i < text.size() && i < 64; ++i) {
        view.docked = (uint8_t(text[i]) & 0x80) != 0;
        view.lines = 3 * (1 + uint8_t(text[i]) % 10);
        log.scrollBy(view, int8_t(text[i]));
        if (log.scroll < 0 || log.scroll > std::max(0, log.visibleCount(view) - view.lines)) std::abort();
        for (const ChatRow& r : log.rows(view)) {
            if (r.entry < 0 || size_t(r.entry) >= log.entries.size() || r.row < 0 || r.row >= view.lines) std::abort();
        }
        const ScrollBar bar = log.scrollBar(view);
        if (bar.thumbLength < 2 || bar.top > bar.bottom) std::abort();
        if (const auto hit = log.nameRowAt(view, 200, 400, measure, "Ana")) {
            if (hit->entry < 0 || size_t(hit->entry) >= log.entries.size() || hit->row < 0 || hit->row >= view.lines) {
                std::abort();
            }
        }
    }

    BubbleSlots slots(kSpeechBubbles);
    for (int i = 0; i < 3; ++i) {
        if (!bubble::show(slots, "Ana", chat.text, 7, kind % 3, 3, {})) std::abort();
        bubble::tick(slots, [](uint32_t, int32_t) { return true; });
    }

    NoticeBoard board;
    for (int i = 0; i < 8; ++i) board.push(text, kind & 1, measure);
    if (board.count < 1 || board.count > 6) std::abort();

    Tickers tickers;
    tickers.reset(0);
    tickers.push(2, 1, text, kind % 6, 0, 0xFFFFFFFFu);
    uint32_t now = 0;
    for (int i = 0; i < 400; ++i) {
        now += 40;
        tickers.upper.feed(now, 6.0f, 1.0f);
        tickers.lower.feed(now, 6.0f, 1.0f);
        tickers.advance([&](int32_t band) { return band == (kind & 1); }, measure);
        if (tickers.upper.display.size() > 1024 || tickers.lower.display.size() > 1024) std::abort();
    }
    return 0;
}
