// The chat as the player sees it in the world: the framed box at the bottom
// with its arrows, scroll bar, resize handle and three option buttons; the
// overlay log of the lines without a speaker in the top-left corner; the
// compact feed of the newest lines that the touch layout shows instead of
// the box; and the input bar (chat_input_bar.cpp). The lines, their colours
// and the scrolling rules belong to the game's chat stores; the window draws
// them and turns the mouse into their operations.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/ui.h"
#include "ui/ui_sounds.h"

namespace ovira::client {

namespace chatwin {

constexpr float kTextSize = 12.0f;
constexpr float kRowHeight = 13.0f;
// Overlay rows shown, newest at the bottom.
constexpr size_t kOverlayRows = 6;
// An arrow held this many frames scrolls a line every frame.
constexpr int kArrowRepeatFrames = 15;
// The option buttons over the input bar.
constexpr float kButtonsLeft = 295.0f, kButtonPitch = 18.0f, kButtonTop = 417.0f, kButtonSize = 16.0f;
constexpr uint32_t kButtonOff = 0x00B3B3B3u;
constexpr uint32_t kButtonPressed = 0x00CCCCCCu;
constexpr uint32_t kButtonLook = 0x00FFFFFFu;
constexpr uint32_t kButtonLight = 0x19FFFFFFu;
// The compact feed: shown 6 s, faded out over 2 more.
constexpr double kFeedFull = 6.0, kFeedGone = 8.0;

struct OptionButton {
    const char* texture;
    int text;
    const char* fallback;
    ChatAction action;
};

constexpr OptionButton kOptionButtons[] = {
    {"tex:Interface/nis_btnchat.jpg", 750, "Chat normal (F2)", ChatAction::ToggleNormal},
    {"tex:Interface/nis_btnsize.jpg", 751, "Tamanho do chat (F4)", ChatAction::CycleSize},
    {"tex:Interface/nis_btnalpha.jpg", 752, "Transpar\xC3\xAAncia do chat", ChatAction::NextTransparency},
};

// "name: text", or the text alone for a line without a speaker.
std::string chatLineText(const ChatEntry& entry) {
    return entry.name.empty() ? entry.text : entry.name + ": " + entry.text;
}

// The two-byte alpha of a 0..1 factor times a scale, truncated.
uint32_t alphaOf(float factor, float scale) {
    return static_cast<uint32_t>(std::clamp(factor, 0.0f, 1.0f) * scale) << 24;
}

// A kind without colours of its own is drawn like normal chat, whatever
// line comes before it.
ChatColours normalPair() { return chatLineColors(kLineNormal, ChatColours{}); }

// Every third of the blink's six phases swaps a name's colours.
ChatColours blinked(ChatColours colours, bool swap) {
    if (swap) std::swap(colours.text, colours.background);
    return colours;
}

}  // namespace chatwin

void Ui::chatWindow(gfx::DrawList& list) {
    const bool open = worldLife.chatLine.chatInputOpen;
    if (touchMode && !open) {
        chatFeed(list);
        return;
    }
    // The box and the overlay log keep their own place, whatever the scope.
    const float dx = -static_cast<float>(frameLife.slideOffset);
    const float lift = gothicInterface ? 12.0f * scaleY() : 0.0f;
    const bool shown = game.chatView.docked;
    if (!shown) {
        withTransform(list, 1.0f, dx, lift, [&] { chatObject(list); });
    } else if (!gothicInterface || !open) {
        chatObject(list);
    } else {
        withTransform(list, 1.0f, 0.0f, -static_cast<float>(kGothicInputLift) * scaleY(), [&] { chatObject(list); });
    }
    if (shown) withTransform(list, 1.0f, dx, lift, [&] { chatOverlayLog(list); });
    if (open) {
        if (gothicInterface) {
            withTransform(list, 1.0f, 0.0f, -7.0f * scaleY(), [&] { chatInputBar(list); });
        } else {
            chatInputBar(list);
        }
    }
}

void Ui::stepChatArrow() {
    const int32_t part = frameLife.chatArrowPart;
    if (!leftButtonHeld || part == 0) {
        chatArrowRepeat = 0;
        return;
    }
    if (chatArrowRepeat > 0 && ++chatArrowRepeat > chatwin::kArrowRepeatFrames) {
        game.chatLog.scrollBy(drawnChatView(), part == 1 ? -1 : 1);
    }
}

int32_t Ui::chatLift() const {
    if (!gothicInterface) return 0;
    return kGothicChatLift + (worldLife.chatLine.chatInputOpen ? kGothicInputLift : 0);
}

ChatView Ui::drawnChatView() const {
    // Over the gothic bar the box gives up rows rather than run off the top;
    // the game's own rule says how many, the one its scroll counts.
    return game.shownChatView();
}

void Ui::chatObject(gfx::DrawList& list) {
    ChatLog& log = game.chatLog;
    ChatView view = drawnChatView();
    const bool shown = view.docked;
    const bool open = worldLife.chatLine.chatInputOpen;
    const int32_t fittedLines = view.lines;
    const float sx = scaleX(), sy = scaleY();
    const float mx = static_cast<float>(mouseX) / sx, my = static_cast<float>(mouseY) / sy;
    // The option buttons answer the pointer only while the input is closed,
    // the only time they are drawn and clicked. The open bar lifts the box,
    // so a pointer resting on the bar reads as one on the strip below it:
    // taken then, it would raise the buttons the moment the line is sent.
    if (open) {
        log.hover = false;
    } else {
        log.updateHover(mx, my);
    }

    const float left = static_cast<float>(log.x), bottom = static_cast<float>(log.bottom);
    const float width = static_cast<float>(log.width);
    const float height = static_cast<float>(chatWindowHeight(view.lines));
    const bool overBox = shown && log.hitScroll(view, mx, my);
    const int32_t part = shown ? log.hitButton(view, mx, my) : 0;
    for (const ChatPiece& p : chatFramePieces(log, view, game.chatTransparency, part, leftButtonHeld)) {
        if (p.texture.empty()) {
            list.rect(p.x * sx, p.y * sy, p.w * sx, p.h * sy, p.colour);
        } else {
            list.quad("tex:" + p.texture, p.x * sx, p.y * sy, p.w * sx, p.h * sy, p.colour, p.uv[0], p.uv[1], p.uv[2],
                      p.uv[3]);
        }
    }

    const auto click = [this] { game.playSound(uisound::kClick, nullptr, 1.0f); };
    if (shown) {
        frameLife.windowRects.push_back(
            WindowRect{left * sx, (bottom - height) * sy, width * sx, (height + 12.0f) * sy});
        const float barX = left + width - 21.0f;
        const auto arrow = [this, view, click](int32_t lines) {
            game.chatLog.scrollBy(view, lines);
            click();
            chatArrowRepeat = 1;
        };
        addHitRegion(
            barX * sx, (bottom - height + 8.0f) * sy, 13.0f * sx, 13.0f * sy, [arrow] { arrow(-1); }, 1);
        addHitRegion(
            barX * sx, (bottom - 21.0f) * sy, 13.0f * sx, 13.0f * sy, [arrow] { arrow(1); }, 1);
        // A held arrow repeats from the frame's step (stepChatArrow), not
        // here: a press or a cursor move builds again within a frame.
        if (part == 1 || part == 2) frameLife.chatArrowPart = part;

        const ScrollBar bar = log.scrollBar(view);
        const float trackX = left + width - 19.0f;
        if (overBox && log.drag == 0 && !bar.fits) {
            const auto page = [this, view](int32_t direction) { game.chatLog.pageTrack(view, direction); };
            addHitRegion(
                trackX * sx, bar.top * sy, 13.0f * sx, (bar.thumbTop - bar.top) * sy, [page] { page(-1); }, 1);
            const float below = bar.thumbTop + bar.thumbLength;
            addHitRegion(
                trackX * sx, below * sy, 13.0f * sx, (bar.bottom - below) * sy, [page] { page(1); }, 1);
            addHitRegion(
                trackX * sx, bar.thumbTop * sy, 13.0f * sx, bar.thumbLength * sy,
                [this, view] { game.chatLog.grabThumb(view, static_cast<float>(clickY) / scaleY()); }, 1);
        }
        if (overBox && log.drag == 0) {
            // The grab covers the handle as drawn, which stands 4 units
            // above the box's top edge.
            addHitRegion((left + width - 30.0f) * sx, (bottom - height - 4.0f) * sy, 30.0f * sx, 12.0f * sy,
                         [this, click] {
                             game.chatLog.grabResize();
                             click();
                         },
                         1);
        }
        if (leftButtonHeld) {
            if (log.drag != 0) {
                log.dragStep(view, my, true);
            } else if (log.pageCount > 0) {
                log.holdTrack(view, mx, my);
            }
        } else {
            log.dragStep(view, my, false);
        }
    }

    log.fadeHover();
    if (log.hoverFade > 0.0f && !open) {
        const uint32_t alpha = chatwin::alphaOf(log.hoverFade, 255.0f);
        const int32_t hovered = chatButtonAt(mx, my);
        for (int i = 0; i < 3; ++i) {
            const chatwin::OptionButton& button = chatwin::kOptionButtons[i];
            const float x = chatwin::kButtonsLeft + chatwin::kButtonPitch * static_cast<float>(i);
            const bool under = hovered == i + 1;
            if (i == 0 && !view.showNormal) {
                list.quad(button.texture, (x + 1.0f) * sx, (chatwin::kButtonTop + 1.0f) * sy, chatwin::kButtonSize * sx,
                          chatwin::kButtonSize * sy, alpha | chatwin::kButtonOff, 0.0f, 0.0f, 1.0f, 1.0f);
            } else if (under && leftButtonHeld) {
                list.quad(button.texture, (x + 1.0f) * sx, (chatwin::kButtonTop + 1.0f) * sy, chatwin::kButtonSize * sx,
                          chatwin::kButtonSize * sy, alpha | chatwin::kButtonPressed, 0.0f, 0.0f, 0.9375f, 0.9375f);
            } else {
                list.quad(button.texture, x * sx, chatwin::kButtonTop * sy, chatwin::kButtonSize * sx,
                          chatwin::kButtonSize * sy, alpha | chatwin::kButtonLook, 0.0f, 0.0f, 1.0f, 1.0f);
                if (under)
                    list.rect(x * sx, chatwin::kButtonTop * sy, chatwin::kButtonSize * sx, chatwin::kButtonSize * sy,
                              chatwin::kButtonLight);
            }
        }
        if (hovered >= 1 && hovered <= 3) {
            const chatwin::OptionButton& button = chatwin::kOptionButtons[hovered - 1];
            textTip(list, 279.0f + chatwin::kButtonPitch * static_cast<float>(hovered - 1), 407.0f,
                    game.text(button.text, button.fallback));
        }
    }
    if (log.hover && !open) {
        for (int i = 0; i < 3; ++i) {
            const ChatAction action = chatwin::kOptionButtons[i].action;
            const float x = chatwin::kButtonsLeft + chatwin::kButtonPitch * static_cast<float>(i);
            addHitRegion(
                x * sx, chatwin::kButtonTop * sy, chatwin::kButtonSize * sx, chatwin::kButtonSize * sy,
                [this, action, click] {
                    click();
                    const ChatWindowState state{game.chatLog, game.chatView, game.chatTransparency, whisperHistory,
                                                worldLife.chatLine.whisperTarget, chatLift()};
                    chatWindowAction(action, state, openWindowMask());
                },
                1);
        }
    }

    const std::string& hero = game.selectedCharacter();
    // The row whose name is under the pointer: the one the right press
    // takes and the one that blinks. A line number counted from the newest
    // cannot tell the rows apart once a pause has pushed the older ones up,
    // so the frame keeps the row itself.
    std::optional<ChatRow> hit;
    if (open) {
        const TextMeasure nameWidth = [this](const std::string& name) {
            return font.textWidth(name, chatwin::kTextSize) / scaleX();
        };
        hit = log.nameRowAt(view, mx, my, nameWidth, hero);
        if (hit) {
            const std::string name = log.entries[static_cast<size_t>(hit->entry)].name;
            addHitRegion(
                0.0f, 0.0f, static_cast<float>(screenWidth), static_cast<float>(screenHeight),
                [this, name] { worldLife.chatLine.whisperTarget = clipNameBytes(name); }, 3);
        }
    }

    const int blink = static_cast<int>(std::floor(game.stepClock * 25.0)) % 6;
    const ChatColours normal = chatwin::normalPair();
    const auto piece = [&](float& x, float y, const std::string& text, ChatColours colours) {
        const float w = font.textWidth(text, chatwin::kTextSize);
        if ((colours.background >> 24) != 0) list.rect(x, y, w, chatwin::kRowHeight * sy, colours.background);
        font.drawText(list, x, y, text, colours.text, chatwin::kTextSize, false);
        x += w;
    };
    for (const ChatRow& row : log.rows(view)) {
        const ChatEntry& entry = log.entries[static_cast<size_t>(row.entry)];
        float x = (left + 10.0f) * sx;
        const float y = (bottom - chatwin::kRowHeight * static_cast<float>(row.row) - 16.0f) * sy;
        if (!entry.name.empty()) {
            const bool hoveredName = hit && hit->entry == row.entry;
            piece(x, y, entry.name + ": ",
                  chatwin::blinked(chatNameColors(entry.kind, normal, shown), hoveredName && blink < 3));
        }
        piece(x, y, entry.text, chatTextColors(entry.kind, normal, shown));
    }
    if (view.lines != fittedLines) {
        game.chatView.lines = view.lines;
        log.clampScroll(drawnChatView());
    }
}

void Ui::chatOverlayLog(gfx::DrawList& list) {
    const auto& entries = game.systemLog.entries;
    const float sx = scaleX(), sy = scaleY();
    const float mx = static_cast<float>(mouseX) / sx, my = static_cast<float>(mouseY) / sy;
    const bool names = worldLife.chatLine.chatInputOpen && game.heroInSafeZone();
    const std::string& hero = game.selectedCharacter();
    const int blink = static_cast<int>(std::floor(game.stepClock * 25.0)) % 6;
    const size_t first = entries.size() > chatwin::kOverlayRows ? entries.size() - chatwin::kOverlayRows : 0;
    const float below = topBarHeight / sy;
    for (size_t r = 0; r < chatwin::kOverlayRows && first + r < entries.size(); ++r) {
        const ChatEntry& entry = entries[first + r];
        if (entry.text.empty() || (!game.chatView.showNormal && entry.kind == kLineNormal)) continue;
        const ChatColours pair = chatLineColors(entry.kind, chatwin::normalPair());
        const std::string text = systemLineText(entry);
        const float w = font.textWidth(text, chatwin::kTextSize);
        const float top = below + chatwin::kRowHeight * static_cast<float>(r);
        bool swap = false;
        if (names && whisperableName(entry.name, hero) && mx >= 0.0f && mx < w / sx && my >= top &&
            my < top + chatwin::kRowHeight) {
            swap = blink < 3;
            const std::string name = entry.name;
            addHitRegion(
                0.0f, top * sy, w, chatwin::kRowHeight * sy,
                [this, name] {
                    worldLife.chatLine.whisperTarget = name;
                    game.playSound(uisound::kClick, nullptr, 1.0f);
                },
                1);
        }
        const ChatColours colours = chatwin::blinked(pair, swap);
        list.rect(0.0f, top * sy, w, chatwin::kRowHeight * sy, colours.background);
        font.drawText(list, 0.0f, top * sy, text, colours.text, chatwin::kTextSize, false);
    }
}

void Ui::chatFeed(gfx::DrawList& list) {
    const auto& entries = game.chatLog.entries;
    const double now = game.stepClock;
    const int64_t stored = game.chatLog.stored;
    if (chatFeedCount < 0) {
        chatFeedCount = stored;
    } else if (stored != chatFeedCount) {
        // The entries stored since the last look, newest first; those the
        // log has already let go are gone for the feed too.
        const auto added = static_cast<size_t>(std::max<int64_t>(stored - chatFeedCount, 0));
        std::vector<ChatFeedEntry> fresh;  // newest first
        for (size_t i = 0; i < added && i < entries.size() && fresh.size() < kChatFeedEntries; ++i) {
            const ChatEntry& entry = entries[i];
            if (!entry.text.empty()) fresh.push_back({chatwin::chatLineText(entry), entry.kind, now});
        }
        for (auto it = fresh.rbegin(); it != fresh.rend(); ++it) chatFeedLines.push_back(*it);
        while (chatFeedLines.size() > kChatFeedEntries) chatFeedLines.pop_front();
        chatFeedCount = stored;
    }
    while (!chatFeedLines.empty() && now - chatFeedLines.front().time > chatwin::kFeedGone) chatFeedLines.pop_front();

    const float sy = scaleY();
    const float x = 0.26f * static_cast<float>(screenWidth);
    const float y0 = 0.84f * static_cast<float>(screenHeight);
    const float step = font.lineHeight(chatwin::kTextSize) + 2.0f * sy;
    const size_t n = chatFeedLines.size();
    for (size_t j = 0; j < n; ++j) {
        const ChatFeedEntry& entry = chatFeedLines[j];
        const double age = now - entry.time;
        const float fade = age < chatwin::kFeedFull
                               ? 1.0f
                               : std::max(0.0f, 1.0f - static_cast<float>(age - chatwin::kFeedFull) * 0.5f);
        const ChatColours pair = chatLineColors(entry.kind, chatwin::normalPair());
        const uint32_t base = (pair.text & 0x00FFFFFFu) != 0 ? pair.text : pair.background;
        const uint32_t colour = (base & 0x00FFFFFFu) | chatwin::alphaOf(fade, 255.0f);
        const uint32_t outline = chatwin::alphaOf(fade, 220.0f);
        const float y = y0 - static_cast<float>(n - j) * step;
        for (int oy = -1; oy <= 1; ++oy) {
            for (int ox = -1; ox <= 1; ++ox) {
                if (ox != 0 || oy != 0) {
                    font.drawText(list, x + static_cast<float>(ox), y + static_cast<float>(oy), entry.text, outline,
                                  chatwin::kTextSize, false);
                }
            }
        }
        font.drawText(list, x, y, entry.text, colour, chatwin::kTextSize, false);
    }
}

}  // namespace ovira::client
