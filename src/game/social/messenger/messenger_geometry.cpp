// The messenger windows' layout, and the HUD button that opens the friend
// book.
#include "game/social/messenger/messenger_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/text.h"
#include "game/social/messenger/messenger.h"

namespace ovira::messengerwin {

namespace {

// Bits of a window's frameFlags. The title buttons depend on kFlagTitle: without it none is drawn
// or hit, whatever the other bits say.
constexpr int32_t kFlagTitle = 0x01;
constexpr int32_t kFlagBorder = 0x02;
constexpr int32_t kFlagGrip = 0x04;
constexpr int32_t kFlagMinimise = 0x10;
constexpr int32_t kFlagSecond = 0x20;

constexpr float kButtonPart = 0.28125f;  // one 9-pixel button of the 32-pixel sheet

struct Rgb {
    uint8_t r, g, b;
};

Quad plain(float x, float y, float w, float h, Rgb c) {
    Quad q;
    q.x = x;
    q.y = y;
    q.w = w;
    q.h = h;
    q.colour[0] = c.r;
    q.colour[1] = c.g;
    q.colour[2] = c.b;
    return q;
}

// The u, v, du and dv values are fractions of the picture, not pixels. One grey value fills all
// three colour channels, so it dims the picture without tinting it.
Quad picture(int32_t image, float x, float y, float w, float h, float u, float v, float du, float dv, uint8_t grey) {
    Quad q = plain(x, y, w, h, {grey, grey, grey});
    q.image = image;
    q.u = u;
    q.v = v;
    q.du = du;
    q.dv = dv;
    return q;
}

Rect windowRect(const client::MessengerWindow& w) { return {w.x, w.y, w.w, w.h}; }

struct ButtonRow {
    int32_t id, label, dx, w;
};

std::vector<Button> rowButtons(const Rect& r, std::initializer_list<ButtonRow> rows, int32_t y, int32_t h) {
    std::vector<Button> out;
    for (const ButtonRow& row : rows) out.push_back({row.id, row.label, r.x + row.dx, y, row.w, h});
    return out;
}

}  // namespace

// Returns 3, 2 or 1 from the right edge inwards, or 0 for no button. The offsets must match those
// frameQuads draws with. For x 100 and width 200, button 3 covers 284 to 292; the far edge is
// excluded.
int32_t titleButtonAt(const client::MessengerWindow& window, int32_t px, int32_t py) {
    const int32_t f = window.frameFlags;
    if ((f & kFlagTitle) == 0) return 0;
    if (py < window.y + 8 || py >= window.y + 17) return 0;
    const int32_t r = window.x + window.w;
    if (px >= r - 16 && px < r - 7) return 3;
    if ((f & kFlagSecond) && px >= r - 27 && px < r - 18) return 2;
    if (f & kFlagMinimise) {
        // Without the second button, the minimise button moves into its place, 27 pixels from the
        // right edge.
        const int32_t s = (f & kFlagSecond) ? r - 38 : r - 27;
        if (px >= s && px < s + 9) return 1;
    }
    return 0;
}

// Builds the frame from quads in window coordinates, which add shifts to the screen. The black
// ground goes in first, ahead of the pieces lying over it. The title's place and colour are
// returned beside the quads, for the text is not a quad here.
FrameLook frameQuads(const client::MessengerWindow& window, bool focused, int32_t hoveredButton,
                     bool pointerOnButtons, bool buttonDown) {
    FrameLook look;
    const int32_t f = window.frameFlags;
    const float X = static_cast<float>(window.x), Y = static_cast<float>(window.y);
    const float W = static_cast<float>(window.w), H = static_cast<float>(window.h);
    std::vector<Quad>& q = look.quads;
    auto add = [&](Quad quad) {
        quad.x += X;
        quad.y += Y;
        q.push_back(quad);
    };

    if (f != 0) add(plain(0, 5, W, (f & kFlagBorder) ? H - 10 : H, {0, 0, 0}));

    if ((f & kFlagBorder) && (f & kFlagTitle)) {
        add(picture(kTitlePicture, 6, 5, W - 12, 15, 0, 0, 1.0f, 0.9375f, focused ? 255 : 128));
        const Rgb dim{83, 85, 93};
        // Without focus the left edge of the title bar uses one flat colour in place of three
        // shades.
        const Rgb c1 = focused ? Rgb{153, 156, 166} : dim;
        const Rgb c2 = focused ? Rgb{136, 138, 147} : dim;
        add(plain(5, 5, 1, 1, c1));
        add(plain(5, 6, 1, 13, c2));
        add(plain(5, 19, 1, 1, dim));
        add(plain(W - 6, 5, 1, 1, {102, 104, 112}));
        add(plain(W - 6, 6, 1, 13, {0, 0, 8}));
        add(plain(W - 6, 19, 1, 1, {0, 0, 0}));
    }

    if (f & kFlagBorder) {
        // Each side is five pixels thick: one outer, three middle, one inner. This is why the
        // contents elsewhere start five pixels in.
        const Rgb outer{146, 134, 121}, mid{37, 37, 37}, inner{106, 97, 88}, dot{173, 167, 150};
        add(plain(0, 0, W, 1, outer));
        add(plain(0, 1, W, 3, mid));
        add(plain(0, 4, W, 1, inner));
        add(plain(0, H - 5, W, 1, inner));
        add(plain(0, H - 4, W, 3, mid));
        add(plain(0, H - 1, W, 1, outer));
        add(plain(0, 0, 1, H, outer));
        add(plain(1, 5, 3, H - 10, mid));
        add(plain(4, 1, 1, H - 2, inner));
        add(plain(W - 5, 1, 1, H - 2, inner));
        add(plain(W - 4, 5, 3, H - 10, mid));
        add(plain(W - 1, 0, 1, H, outer));
        add(plain(2, 2, 1, 1, dot));
        add(plain(W - 3, 2, 1, 1, dot));
        add(plain(2, H - 3, 1, 1, dot));
        // The grip covers this corner, from W - 10 to W - 2, so the dot is left out when there is
        // one.
        if ((f & kFlagGrip) == 0) add(plain(W - 3, H - 3, 1, 1, dot));
    }

    if (f & kFlagTitle) {
        add(plain(5, 20, W - 10, 1, {106, 97, 88}));
        look.hasTitle = true;
        look.titleX = X + 9;
        look.titleY = Y + 8;
        // The text starts at 9 and so ends at w - 41, three pixels before the leftmost possible
        // button at w - 38.
        look.titleWidth = window.w - 50;
        const Rgb title = focused ? Rgb{230, 220, 200} : Rgb{115, 110, 100};
        look.titleColour[0] = title.r;
        look.titleColour[1] = title.g;
        look.titleColour[2] = title.b;
        // Brightness of a title button: 204 at rest, 255 under the pointer, 153 while pressed. The
        // hovered number counts only together with pointerOnButtons.
        auto grey = [&](int32_t button) {
            float t = 0.8f;
            if (hoveredButton == button && pointerOnButtons) t = buttonDown ? 0.6f : 1.0f;
            return static_cast<uint8_t>(std::lround(255.0f * t));
        };
        if (f & kFlagMinimise) {
            const float x = (f & kFlagSecond) ? W - 38 : W - 27;
            add(picture(kTitleButtons, x, 8, 9, 9, 0, 0, kButtonPart, kButtonPart, grey(1)));
        }
        if (f & kFlagSecond) {
            // A nonzero view1 switches the second button to the picture below its usual one on the
            // sheet.
            const float v = window.view1 != 0 ? kButtonPart : 0.0f;
            add(picture(kTitleButtons, W - 27, 8, 9, 9, kButtonPart, v, kButtonPart, kButtonPart, grey(2)));
        }
        add(picture(kTitleButtons, W - 16, 8, 9, 9, 0, kButtonPart, kButtonPart, kButtonPart, grey(3)));
    }

    if (f & kFlagGrip) add(picture(kResizeGrip, W - 10, H - 10, 9, 9, 0, 0, 0.5625f, 0.5625f, 255));
    return look;
}

// The list starts right under the line at 20 and stops before the five-pixel border: 21 above and
// 5 below make the 26.
Rect listRect(const client::MessengerWindow& w) { return {w.x + 5, w.y + 21, w.w - 10, w.h - 26}; }

Rect nameRect(const client::MessengerWindow& w) { return {w.x + 35, w.y + 35, 80, 14}; }

// The ids are the ones boxButton acts on: two buttons for the input box and questions, one for
// messages. Other kinds get an empty list.
std::vector<Button> kindButtons(const client::MessengerWindow& w) {
    const Rect r = windowRect(w);
    switch (w.kind) {
    case 4: return rowButtons(r, {{1, 228, 23, 50}, {2, 229, 78, 50}}, r.y + 61, 20);
    case 5:
    case 9: return rowButtons(r, {{1, 1037, 23, 50}, {2, 1038, 78, 50}}, r.y + 61, 20);
    case 8:
    case 10: return rowButtons(r, {{1, 228, 50, 50}}, r.y + 61, 20);
    default: return {};
    }
}

// The ids must stay those of the cases in friendPageButton; the second number is the label's text.
std::vector<Button> friendPageButtons(const Rect& r) {
    return rowButtons(r, {{1, 1018, 7, 50}, {2, 1019, 58, 50}, {3, 1020, 109, 50}, {4, 1015, 160, 50}},
                      r.y + r.h - 22, 14);
}

// Same places as on the friend page, but the ids lead to letterPageButton, where they mean other
// things.
std::vector<Button> letterPageButtons(const Rect& r) {
    return rowButtons(r, {{1, 1015, 7, 50}, {2, 1027, 58, 50}, {3, 1010, 109, 50}, {4, 1011, 160, 50}},
                      r.y + r.h - 22, 14);
}

Rect letterListRect(const Rect& r) { return {r.x + 5, r.y + 38, r.w - 10, r.h - 65}; }

// The first row needs 16 pixels and each further one 14. A height of 100 gives 84 / 14 + 1 = 7
// rows, 16 gives one, and 15 gives none.
int32_t bookRowCount(const Rect& list) { return list.h < 16 ? 0 : (list.h - 16) / 14 + 1; }

// There is no id 4, as letterWindowButton has no such case; 5 and 6 step to the neighbouring
// letters.
std::vector<Button> readButtons(const Rect& r) {
    return rowButtons(r, {{1, 1010, 7, 50}, {2, 1011, 58, 50}, {3, 1002, 191, 50}, {5, 1012, 109, 40}, {6, 1013, 150, 40}},
                      r.y + r.h - 21, 14);
}

// Ends at w - 125, one pixel short of the portrait, which starts at w - 124. Change the two
// together.
Rect letterTextRect(const Rect& r) { return {r.x + 5, r.y + 37, r.w - 130, r.h - 62}; }

Rect readPortraitRect(const Rect& r) { return {r.x + r.w - 124, r.y + 36, 119, r.h - 41}; }

// Id 3 is absent, matching the cases of writeButton.
std::vector<Button> writeButtons(const Rect& r) {
    return rowButtons(r, {{1, 1001, 17, 50}, {2, 1002, 68, 50}, {4, 1003, 255, 50}, {5, 1004, 306, 50}},
                      r.y + r.h - 21, 14);
}

// Fields are numbered as cursorField is: 0 receiver, 1 subject, and anything else the body. The
// label's width shifts the first two, while the body has a fixed place.
Rect letterFieldRect(const Rect& r, int32_t field, int32_t labelWidth) {
    if (field == 0) return {r.x + labelWidth + 5, r.y + 24, 238, 14};
    if (field == 1) return {r.x + labelWidth + 5, r.y + 39, 238, 14};
    return {r.x + 10, r.y + 54, 238, 135};
}

Rect writePortraitRect(const Rect& r) { return {r.x + r.w - 124, r.y + 51, 119, r.h - 75}; }

// A heightDelta of 0 stands for -16. A more negative value lowers the top while the bottom stays
// at h - 21: with height 200 and -16, the text runs from 21 over 158 pixels.
Rect scrollRect(const Rect& r, int32_t widthDelta, int32_t heightDelta) {
    const int32_t d = heightDelta != 0 ? heightDelta : -16;
    return {r.x + 5, r.y - d + 5, r.w + widthDelta - 10, r.h + d - 26};
}

Rect memberPanelRect(const Rect& r) { return {r.x + r.w - 80, r.y + 21, 75, r.h - 42}; }

// With the panel open, the invitees stand left of the members. As roomButton widens the window by
// 80, the offset grows by 80 as well: 300 - 80 and 380 - 160 are both 220.
Rect inviteePanelRect(const Rect& r, int32_t panelMode) {
    return {r.x + r.w - (panelMode < 2 ? 80 : 160), r.y + 21, 75, r.h - 42};
}

// The 80 pixels between the two values cancel the widening, so the input line keeps its length:
// 300 - 70 and 380 - 150 both give 230.
Rect inputRect(const Rect& r, int32_t panelMode) {
    return {r.x + 7, r.y + r.h - 17, r.w - (panelMode >= 2 ? 150 : 70), 14};
}

Rect roomButtonRect(const Rect& r, int32_t button, int32_t panelMode) {
    if (button == 2) return {r.x + r.w - 79, r.y + r.h - 19, 73, 13};
    // The toggle button also stays put when the panel opens: 300 - 59 and 380 - 139 are both 241.
    return {r.x + r.w - 139 + (panelMode < 2 ? 80 : 0), r.y + r.h - 19, 53, 13};
}

// Lines are 13 pixels high, and half a line is held back. A height of 158 gives 12.15 - 0.5, hence
// 11 lines. Truncation towards zero turns a height of 6 into 0 rather than -1.
int32_t lineCount(const Rect& r) {
    return static_cast<int32_t>(std::trunc(static_cast<double>(r.h) / 13.0 - 0.5));
}

// An invalid portrait has an empty key. The angle loses its fraction and the scale keeps two
// decimals, so nearly equal portraits share a key: pose 122, angle 45.7, scale 1.25 gives
// "pose:122:45:1.25".
std::string portraitKey(const client::LetterPortrait& portrait) {
    if (portrait.valid == 0) return {};
    char text[64];
    std::snprintf(text, sizeof text, "pose:%d:%d:%.2f", static_cast<int>(portrait.pose),
                  static_cast<int>(std::trunc(portrait.angle)), static_cast<double>(portrait.scale));
    return text;
}

// Every newline counts one byte more than its wire text does, so a limit checked with this is
// reached sooner by text with many lines.
size_t letterTextSize(std::string_view text) {
    return toWireText(text).size() + static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace ovira::messengerwin

namespace ovira::client {

namespace {

constexpr int32_t kBlinkCycle = 24;
constexpr int32_t kBlinkLastShown = 11;  // the first 12 frames of a cycle show the icon
constexpr int32_t kNewLetterBlinks = 6;

bool anyUnread(const std::vector<Messenger::LetterEntry>& letters) {
    return std::any_of(letters.begin(), letters.end(), [](const Messenger::LetterEntry& l) { return l.read == 0; });
}

}  // namespace

// With the book open, its picture goes in first and the icons shift three pixels right and one or
// two down. Unread windows blink for as long as there are some; the letter icon blinks while
// lettersBlinking is set and otherwise stays lit while a letter is unread.
std::vector<HudButtonPiece> Messenger::hudButtonQuads(float x, float y, float w, float h) const {
    std::vector<HudButtonPiece> out;
    const bool open = bookOpen();
    const bool shownPhase = hudFrame <= kBlinkLastShown;
    if (open) out.push_back({1615, x, y, w, h, 0, 0, w / 64.0f, h / 32.0f});
    if (unreadWindowCount() != 0 && shownPhase) {
        out.push_back({1614, open ? x + 7 : x + 4, open ? y + 3 : y + 2, 25, 14, 0, open ? 0.4375f : 0.0f, 0.78125f,
                       0.4375f});
    }
    const bool drawLetter = lettersBlinking ? shownPhase : anyUnread(letters);
    if (drawLetter) out.push_back({1613, open ? x + 36 : x + 33, open ? y + 7 : y + 5, 15, 9, 0, 0, 0.9375f, 0.5625f});
    return out;
}

// Advances the shared frame counter by one step. It runs even when no letter blinks, because the
// unread windows' icon follows it too.
void Messenger::stepHudBlink() {
    hudFrame = (hudFrame + 1) % kBlinkCycle;
    if (!lettersBlinking) return;
    // With the book open and no letter unread, the blinking has nothing left to announce and ends
    // early.
    if (bookOpen() && !anyUnread(letters)) {
        lettersBlinking = false;
        return;
    }
    // The letter's last shown frame counts its blink; after the sixth the
    // icon stays as the unread letters want it.
    if (hudFrame == kBlinkLastShown && ++blinkCount >= kNewLetterBlinks) {
        blinkCount = 0;
        lettersBlinking = false;
    }
}

}  // namespace ovira::client
