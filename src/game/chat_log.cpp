#include "game/chat_log.h"

#include <algorithm>

#include "game/colours.h"

namespace ovira::client {

namespace {

// Lines of name and text shorter than this are stored whole, whatever
// their width.
constexpr size_t kChatWrapBytes = 20;
constexpr float kChatWrapWidth = 180.0f;
constexpr size_t kChatTextBytes = 255;
// A system line this wide or wider goes in two halves.
constexpr float kSystemSplitWidth = 256.0f;
// The name of a system line's second half: starts with two blanks, so it is
// drawn without the ": " separator.
constexpr const char* kContinuationName = "          ";
// How close to the limit the wrap search may stop.
constexpr float kWrapSlack = 4.0f;
// Entries compare their first 16 bytes when looking for a repeated notice.
constexpr size_t kRecentCompareBytes = 16;

}  // namespace

ChatColours chatLineColors(int32_t kind, ChatColours defaults) {
    switch (kind) {
        case 0: return {rgbaWord(0, 0, 0, 255), rgbaWord(255, 200, 50, 150)};
        case 1: return {rgbaWord(100, 150, 255, 255), rgbaWord(0, 0, 0, 150)};
        case 2: return {rgbaWord(255, 30, 0, 255), rgbaWord(0, 0, 0, 150)};
        case 3: return {rgbaWord(230, 220, 200, 255), rgbaWord(0, 0, 0, 150)};
        case 4: return {rgbaWord(0, 0, 0, 255), rgbaWord(0, 200, 255, 150)};
        case 5: return {rgbaWord(0, 0, 0, 255), rgbaWord(0, 255, 150, 200)};
        case 7: return {rgbaWord(0, 0, 0, 255), rgbaWord(255, 90, 200, 150)};
        default: return defaults;
    }
}

bool chatEntryVisible(const ChatView& view, int32_t kind) {
    return (view.showNormal || kind != kLineNormal) && (!view.docked || (kind != kLineInfo && kind != kLineRefusal));
}

void ChatLog::add(const ChatView& view, const std::string& name, const std::string& text, int32_t kind,
                  const TextMeasure& measure) {
    // An empty line marks a silence period: it is never stored, it ages what
    // the floating log shows while it is not scrolled back.
    if (name.empty() && text.empty()) {
        if (!view.docked && scroll == 0) {
            for (ChatEntry& e : entries) ++e.age;
        }
        return;
    }
    if (!view.showNormal && kind == kLineNormal) return;

    int pushed = 0;
    // A character cut in two at the byte limit would show as garbage: the
    // cut keeps whole characters only.
    auto push = [&](const std::string& entryName, const std::string& entryText) {
        entries.push_front({entryName, std::string(utf8Prefix(entryText, kChatTextBytes)), kind, 0});
        ++pushed;
        ++stored;
    };
    if (name.size() + text.size() < kChatWrapBytes) {
        push(name, text);
    } else if (measure) {
        // Only two rows of a long text are kept; the system log has it whole.
        const std::vector<std::string> pieces = wrapText(text, kChatWrapWidth, 2, measure);
        if (!pieces.empty() && !pieces[0].empty()) push(name, pieces[0]);
        if (pieces.size() > 1 && !pieces[1].empty()) push(std::string(), pieces[1]);
    } else {
        push(name, text);
    }
    while (entries.size() > kChatLogMax) entries.pop_back();

    // Scrolled back, the view keeps showing the same lines: one step per
    // message, however many rows it took.
    if (scroll != 0 && pushed > 0 && chatEntryVisible(view, kind)) ++scroll;
    clampScroll(view);
}

ChatView ChatLog::shownView(const ChatView& view, int32_t lift) const {
    ChatView shown = view;
    if (view.docked && lift > 0) shown.lines = fitChatLines(view.lines, bottom - lift);
    return shown;
}

void ChatLog::clampScroll(const ChatView& view) {
    // A log whose shown lines fit its rows has nothing to scroll: a scroll
    // kept from a smaller box would hide the newest lines under empty rows.
    // The docked box hides the system lines, so it counts what it shows,
    // not what the log holds.
    const int32_t visible = visibleCount(view);
    if (visible <= view.lines) {
        scroll = 0;
        return;
    }
    if (visible - scroll < view.lines) scroll = visible - view.lines;
}

int32_t ChatLog::visibleCount(const ChatView& view) const {
    if (view.showNormal && !view.docked) return static_cast<int32_t>(entries.size());
    return static_cast<int32_t>(
        std::count_if(entries.begin(), entries.end(), [&](const ChatEntry& e) { return chatEntryVisible(view, e.kind); }));
}

int32_t ChatLog::visibleIndex(const ChatView& view, int32_t n) const {
    if (n < 1) return -1;
    const int32_t size = static_cast<int32_t>(entries.size());
    for (int32_t k = 0; k < size; ++k) {
        if (chatEntryVisible(view, entries[size_t(k)].kind) && --n == 0) return k;
    }
    return -1;
}

bool ChatLog::hasRecent(const std::string& text, int32_t n) const {
    const std::string_view wanted = std::string_view(text).substr(0, kRecentCompareBytes);
    int32_t walked = 0;
    for (const ChatEntry& e : entries) {
        if (walked++ >= n) break;
        if (std::string_view(e.text).substr(0, kRecentCompareBytes) == wanted || e.age != 0) return true;
    }
    return false;
}

std::vector<ChatRow> ChatLog::rows(const ChatView& view) const {
    std::vector<ChatRow> out;
    const int32_t size = static_cast<int32_t>(entries.size());
    int32_t i = 0;
    if (scroll > 0) {
        // Scrolled back: start after the scroll-th visible entry (nothing
        // when there are fewer).
        const int32_t k = visibleIndex(view, scroll);
        i = k < 0 ? size : k + 1;
    }
    for (int32_t n = 0; n < view.lines && i < size; ++i) {
        const ChatEntry& e = entries[size_t(i)];
        // At the left edge the window's top row lies under the inventory's
        // neighbour: it stays empty.
        if (view.docked && x == 0 && n + 1 >= view.lines) {
            ++n;
            continue;
        }
        if (!view.showNormal && e.kind == kLineNormal) continue;
        if (view.docked) {
            if (e.kind == kLineInfo || e.kind == kLineRefusal) continue;
            out.push_back({i, n});
        } else if (e.age <= 0 || scroll != 0) {
            out.push_back({i, n});
        } else if (n + e.age < view.lines) {
            // Silence periods show as empty rows above the newer lines.
            out.push_back({i, n + e.age});
        } else {
            break;
        }
        ++n;
    }
    return out;
}

void ChatLog::scrollBy(const ChatView& view, int32_t n) {
    if (static_cast<int64_t>(entries.size()) < view.lines) {
        clampScroll(view);
        return;
    }
    // A floating page is six rows, and the silence periods take rows of
    // their own: the page back from the bottom counts the entries whose rows,
    // gaps included, fill six.
    constexpr int32_t kFloatingPage = 6;
    int64_t next;
    if (view.docked || scroll != 0 || n != -kFloatingPage) {
        next = int64_t{scroll} - n;
    } else {
        int64_t s = 1, sum = 0, highestAge = 0;
        for (const ChatEntry& e : entries) {
            sum += e.age - highestAge + 1;
            if (sum == kFloatingPage) break;
            if (sum > kFloatingPage) {
                --s;
                break;
            }
            highestAge = std::max<int64_t>(highestAge, e.age);
            ++s;
        }
        next = s;
    }
    // With more hidden entries than rows the upper limit can lie below 0:
    // scroll is never negative.
    next = std::min<int64_t>(next, int64_t{visibleCount(view)} - view.lines);
    scroll = static_cast<int32_t>(std::max<int64_t>(next, 0));
}

void ChatLog::place(const ChatView& view, uint32_t openWindows) {
    if (!view.docked) {
        x = -10;
        bottom = 81;
        return;
    }
    bottom = 420;
    const bool besideInventory =
        (openWindows & kChatLeftInventoryBit) != 0 && (openWindows & kChatLeftCompanionBits) != 0;
    x = besideInventory ? 0 : 186;
}

void ChatLog::resizeTo(ChatView& view, int32_t y) {
    const int64_t steps = (int64_t{bottom} - y + 5) / 40;
    if (steps >= 11) view.lines = kChatLinesMax;
    else if (steps >= 1) view.lines = static_cast<int32_t>(3 * steps);
    else view.lines = kChatLinesMin;
    clampScroll(view);
}

ScrollBar ChatLog::scrollBar(const ChatView& view) const {
    // The thumb never shrinks below two units; a thumb that small leaves
    // its two units out of the travel.
    constexpr float kThumbMin = 2.0f;
    const int32_t lines = view.lines;
    const int32_t count = visibleCount(view);
    ScrollBar bar;
    bar.bottom = float(bottom - 17);
    bar.top = float(bottom - (lines / 3) * 40 + 11);
    const float track = bar.bottom - bar.top;
    float position = 0;
    if (count > 0) {
        bar.thumbLength = std::min(float(lines) / float(count), 1.0f) * track;
        position = float(scroll) / float(count);
    } else {
        bar.thumbLength = track;
    }
    bar.thumbLength = std::max(bar.thumbLength, kThumbMin);
    bar.thumbTop = bar.bottom - (track - (bar.thumbLength == kThumbMin ? kThumbMin : 0.0f)) * position - bar.thumbLength;
    bar.fits = count < lines;
    return bar;
}

void ChatView::cycleSize() {
    if (lines == 3) {
        lines = 6;
    } else if (lines > 3 && lines < kChatLinesMax && lines % 3 == 0) {
        if (docked) {
            lines = kChatLinesMax;
        } else {
            docked = true;
            lines = 3;
        }
    } else if (lines == kChatLinesMax) {
        docked = false;
        lines = 6;
    } else if (lines > kChatLinesMax) {
        docked = true;
        lines = 6;
    }
}

int32_t fitChatLines(int32_t lines, int32_t pixels) {
    while (lines > kChatLinesMin && chatWindowHeight(lines) > pixels) lines -= 3;
    return lines;
}

void SystemLog::add(const std::string& name, const std::string& text, int32_t kind, const TextMeasure& measure) {
    timer = kSystemLogSpacerSteps;
    if (measure && measure(name + ": " + text) >= kSystemSplitWidth) {
        auto [first, second] = splitHalf(text);
        entries.push_back({name, std::move(first), kind, 0});
        entries.push_back({kContinuationName, std::move(second), kind, 0});
    } else {
        entries.push_back({name, text, kind, 0});
    }
    while (entries.size() > kSystemLogMax) entries.pop_front();
}

bool SystemLog::tick() {
    const int32_t before = timer--;
    if (before > 0) return false;
    timer = kSystemLogSpacerSteps;
    add(std::string(), std::string(), 0, TextMeasure());
    return true;
}

std::string systemLineText(const ChatEntry& entry) {
    if (entry.name.empty()) return entry.text;
    if (entry.name.size() >= 2 && entry.name.compare(0, 2, "  ") == 0) return entry.name + entry.text;
    return entry.name + ": " + entry.text;
}

std::vector<std::string> wrapText(const std::string& text, float maxWidth, int32_t maxLines,
                                  const TextMeasure& measure) {
    std::vector<std::string> lines;
    if (maxLines < 1) return lines;
    if (!measure) {
        if (!text.empty()) lines.push_back(text);
        return lines;
    }
    const std::string_view all(text);
    size_t position = 0;
    while (static_cast<int32_t>(lines.size()) < maxLines) {
        const std::string rest(all.substr(position));
        const float width = measure(rest);
        if (width <= 0) break;
        if (width <= maxWidth) {
            lines.push_back(rest);
            break;
        }
        // Start from the characters that fit at the average width, then
        // halve the correction until the piece is within the slack.
        // Bytes of the first n characters; none for n below 1.
        const auto prefixBytes = [&rest](int64_t n) {
            return characterPrefix(rest, static_cast<size_t>(std::max<int64_t>(n, 0))).size();
        };
        const auto characters = static_cast<int64_t>(characterCount(rest));
        const int64_t average = std::max<int64_t>(1, static_cast<int64_t>(width) / std::max<int64_t>(1, characters));
        int64_t count = static_cast<int64_t>(maxWidth) / average;
        int64_t step = (count + 1) / 2;
        while (step != 0) {
            const float w = measure(rest.substr(0, prefixBytes(count)));
            step = (step + 1) / 2;
            if (w > maxWidth + kWrapSlack) {
                count -= step;
                if (step == 1) break;
            } else if (w >= maxWidth - kWrapSlack) {
                break;
            } else {
                count += step;
            }
        }
        const size_t bytes = prefixBytes(count);
        lines.push_back(rest.substr(0, bytes));
        position += bytes;
    }
    return lines;
}

std::pair<std::string, std::string> splitHalf(std::string_view text) {
    const int64_t n = static_cast<int64_t>(text.size());
    int64_t p = 0;
    while (p < n) {
        if ((p >= n / 2 - 2 && text[size_t(p)] == ' ') || p >= n / 2 + 2) break;
        p = static_cast<int64_t>(nextCharacter(text, size_t(p)));
    }
    if (p >= n) p = 0;
    return {std::string(text.substr(0, size_t(p))), std::string(text.substr(size_t(p)))};
}

}  // namespace ovira::client
