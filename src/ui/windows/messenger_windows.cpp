// The messenger's free-floating windows: the friend book with its three
// pages, the small question and message boxes, the letters being read and
// written, and the chat rooms. Everything drawn comes from the game's
// messenger as it is this frame; every press goes back to the messenger's
// event queue or to the game's messenger operations.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/content_catalog.h"
#include "game/social/messenger/messenger.h"
#include "game/social/messenger/messenger_geometry.h"
#include "ui/ui.h"
#include "ui/widgets/text_layout.h"

namespace ovira::client {

namespace {

namespace mw = messengerwin;

constexpr float kMsgText = 12.0f;
constexpr float kMsgRow = 14.0f;
// Colours written as numbers have the same byte order packed() builds: alpha in the top byte, then
// blue, green and red in the lowest. This one is alpha 0xF0, blue 0x14, green 0x26, red 0x30, so
// reading it as alpha-red-green-blue swaps two channels.
constexpr uint32_t kButtonFace = 0xF0142630u;
constexpr uint32_t kFieldFace = 0xDE160E0Eu;
constexpr uint32_t kLabel = 0xFFD7E6EBu;
constexpr uint32_t kBright = 0xFF5AD7FFu;
constexpr uint32_t kDim = 0xFF969696u;
constexpr uint32_t kPalette1 = 0xFF252525u;
constexpr uint32_t kPalette2 = 0xFF58616Au;
constexpr uint32_t kPalette7 = 0xFF000000u;
constexpr uint32_t kNameText = 0xFFC8DCE6u;
constexpr uint32_t kMsgWhite = 0xFFFFFFFFu;
// A friend whose state is below this gets the normal label colour in the friend book; this value
// and those above it are drawn dim.
constexpr int32_t kOfflineState = 252;

// Turns red, green, blue, alpha bytes into one number with red lowest: {0x10, 0x20, 0x30, 0xFF}
// gives 0xFF302010.
uint32_t packed(const uint8_t rgba[4]) {
    return uint32_t{rgba[3]} << 24 | uint32_t{rgba[2]} << 16 | uint32_t{rgba[1]} << 8 | rgba[0];
}

// The length of the longest prefix of whole UTF-8 characters that fits.
size_t fittingPrefix(const Font& font, const std::string& text, float maxWidth) {
    size_t end = 0;
    while (end < text.size()) {
        // A character starts at end, and the loop below steps over its continuation bytes (those
        // of the form 10xxxxxx), so the cut never splits one. For a two-byte character at 0, next
        // becomes 2.
        size_t next = end + 1;
        while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
        // The whole prefix is measured again at each step, in screen pixels, so callers multiply
        // their unit widths by sx first. If even the first character is too wide, the result is 0.
        if (font.textWidth(std::string_view(text).substr(0, next), kMsgText) > maxWidth) break;
        end = next;
    }
    return end;
}

}  // namespace

std::string letterFigureKey(const ContentCatalog& catalog, const Appearance& appearance, int panelWidth,
                            int panelHeight, const std::string& poseKey) {
    // The key names the figure's picture, and everything that changes the picture has to be part
    // of it, or two different figures would share one. Parts a and b, cls 3, evolved 1, a panel of
    // 80 by 120 and pose p give "char:a,b|7|80|120|p". Without model parts the key is empty, and
    // figure() then draws nothing.
    const ModelSet set = catalog.playerModelSet(appearance);
    if (set.parts.empty()) return {};
    std::string key = "char:";
    for (size_t i = 0; i < set.parts.size(); ++i) key += (i ? "," : "") + set.parts[i];
    key += "|" + std::to_string(appearance.cls * 2 + appearance.evolved) + "|" + std::to_string(panelWidth) + "|" +
           std::to_string(panelHeight) + "|" + poseKey;
    return key;
}

// The drawing pieces the messenger windows share and one step per kind of
// window, all in 640 units over the frame's scale.
struct Ui::MessengerPen {
    // The pen is a local of the drawing call. Press callbacks must therefore capture the Ui
    // pointer and plain ids, never the pen itself or a reference to a window.
    Ui& ui;
    gfx::DrawList& list;
    Messenger& messenger;
    // Screen pixels per unit, across and down. Positions are multiplied by these on the way out; a
    // width from font.textWidth is in pixels and has to be divided by sx before it is mixed with
    // units.
    float sx, sy;

    void solid(float x, float y, float w, float h, uint32_t colour) const {
        list.rect(x * sx, y * sy, w * sx, h * sy, colour);
    }
    // Only the position is scaled. The text size stays kMsgText at any screen size, so how many
    // units a text covers changes with the scale.
    void textAt(float x, float y, const std::string& s, uint32_t colour) const {
        ui.font.drawText(list, x * sx, y * sy, s, colour, kMsgText, false);
    }
    void region(const mw::Rect& r, std::function<void()> callback) const {
        ui.addHitRegion(static_cast<float>(r.x) * sx, static_cast<float>(r.y) * sy, static_cast<float>(r.w) * sx,
                        static_cast<float>(r.h) * sy, std::move(callback), 1);
    }
    void button(const mw::Button& b, std::function<void()> callback) const;
    void lineList(const mw::Rect& r, const std::vector<std::string>& names, int32_t selected, bool bright,
                  const std::function<void(int32_t)>& onRow) const;
    void scrollTrack(float x0, const mw::Rect& l) const;
    bool textRow(const mw::Rect& box, float& y, const std::string& text) const;
    void field(const mw::Rect& r, const std::string& text, bool caret, bool markField) const;
    void figure(const Appearance& looks, const mw::Rect& p, const std::string& poseKey) const;
    void roomButton(const mw::Rect& r, int32_t id, int32_t n, int32_t mode) const;

    void frame(const MessengerWindow& w, int32_t id, int32_t top, int32_t mx, int32_t my) const;
    void friendBook(const MessengerWindow& w, int32_t id) const;
    void messageBox(const MessengerWindow& w, int32_t id) const;
    void readLetter(const MessengerWindow& w, int32_t id) const;
    void writeLetter(const MessengerWindow& w, int32_t id) const;
    void chatRoom(const MessengerWindow& w, int32_t id) const;
};

void Ui::MessengerPen::button(const mw::Button& b, std::function<void()> callback) const {
    solid(static_cast<float>(b.x), static_cast<float>(b.y), static_cast<float>(b.w), static_cast<float>(b.h),
          kButtonFace);
    // The label may come back shortened or in another size, so the width below is measured with
    // the returned text and size. The label is centred with it: a 40 unit label on a 60 unit
    // button starts 10 units in.
    const FittedText label = fitText(ui.font, ui.game.text(b.label, ""), (static_cast<float>(b.w) - 2.0f) * sx);
    const float width = ui.font.textWidth(label.text, label.size) / sx;
    ui.font.drawText(list, (static_cast<float>(b.x) + (static_cast<float>(b.w) - width) / 2.0f) * sx,
                     static_cast<float>(b.y + 1) * sy, label.text, kLabel, label.size, false);
    region({b.x, b.y, b.w, b.h}, std::move(callback));
}

// A list of names (as the wire holds them) in a panel: the first that fit,
// the selected one lit.
void Ui::MessengerPen::lineList(const mw::Rect& r, const std::vector<std::string>& names, int32_t selected,
                                bool bright, const std::function<void(int32_t)>& onRow) const {
    // The list has no scrolling: names beyond the panel's line count are not drawn and get no
    // region.
    const int32_t rows = std::min<int32_t>(mw::lineCount(r), static_cast<int32_t>(names.size()));
    for (int32_t k = 0; k < rows; ++k) {
        const float rowY = static_cast<float>(r.y + 13 * k);
        // A selected value of -1 matches no row, which is how a caller asks for a list without a
        // highlight.
        const bool isSelected = k == selected;
        // The highlight and the press region both end 12 units before the right edge of the panel.
        // The two colours are white at a stronger and a weaker alpha.
        if (isSelected) solid(static_cast<float>(r.x), rowY, static_cast<float>(r.w - 12), 13.0f,
                              bright ? 0xB2FFFFFFu : 0x4CFFFFFFu);
        textAt(static_cast<float>(r.x + 3), rowY + 3.0f, Messenger::shownName(names[static_cast<size_t>(k)]),
               isSelected ? 0xFF000000u : kNameText);
        // An empty onRow makes the list display only. Otherwise the callback and the row number
        // are captured by value, because both belong to a drawing call that is over when the press
        // comes.
        if (onRow) region({r.x, r.y + 13 * k, r.w - 12, 13}, [onRow, k] { onRow(k); });
    }
}

void Ui::MessengerPen::scrollTrack(float x0, const mw::Rect& l) const {
    // The track is 16 units shorter than the list so that it ends where the chat room's input line
    // begins. It is a plain five unit bar, two edges around a middle of three, with no thumb and
    // no press region.
    const float h = static_cast<float>(l.h - 16), top = static_cast<float>(l.y);
    solid(x0, top, 1.0f, h, kPalette2);
    solid(x0 + 4.0f, top, 1.0f, h, kPalette2);
    solid(x0 + 1.0f, top, 3.0f, h, kPalette1);
}

// One line of a box's text while it fits above the box's last row; false
// once the box is full.
bool Ui::MessengerPen::textRow(const mw::Rect& box, float& y, const std::string& text) const {
    // With box.y 100 and box.h 42 the last allowed y is 128: starting at 104, rows go to 104 and
    // 118, and the one at 132 is refused. A refused row leaves y alone, so further calls are
    // refused too.
    if (y > static_cast<float>(box.y + box.h - 14)) return false;
    textAt(static_cast<float>(box.x + 8), y, text, kLabel);
    y += kMsgRow;
    return true;
}

// A text field with the caret while it has the keys.
void Ui::MessengerPen::field(const mw::Rect& r, const std::string& text, bool caret, bool markField) const {
    solid(static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w), static_cast<float>(r.h),
          kFieldFace);
    // The caret is just an underscore added to the drawn text; the stored text is untouched, and
    // the caret always stands at the end.
    textAt(static_cast<float>(r.x + 2), static_cast<float>(r.y + 1), caret ? text + "_" : text, kLabel);
    if (markField) {
        // The rectangle is handed on in pixels and is at most 18 units high, so a taller field
        // passes on only its top part.
        ui.fieldBackground(list, static_cast<float>(r.x) * sx, static_cast<float>(r.y) * sy,
                           static_cast<float>(r.w) * sx, std::min(18.0f, static_cast<float>(r.h)) * sy);
    }
}

void Ui::MessengerPen::figure(const Appearance& looks, const mw::Rect& p, const std::string& poseKey) const {
    const std::string key = letterFigureKey(ui.game.catalog, looks, p.w, p.h, poseKey);
    // An empty key means the looks gave no model parts; the panel then stays blank.
    if (key.empty()) return;
    list.quad(key, static_cast<float>(p.x) * sx, static_cast<float>(p.y) * sy, static_cast<float>(p.w) * sx,
              static_cast<float>(p.h) * sy, kMsgWhite, 0.0f, 0.0f, 1.0f, 1.0f);
}

void Ui::MessengerPen::roomButton(const mw::Rect& r, int32_t id, int32_t n, int32_t mode) const {
    const mw::Rect b = mw::roomButtonRect(r, n, mode);
    solid(static_cast<float>(b.x), static_cast<float>(b.y), static_cast<float>(b.w), static_cast<float>(b.h),
          kButtonFace);
    // Only button 1 changes its label: it reads as closing the invitation while mode is above 1,
    // and as inviting otherwise. Button 2 always has the inviting label. Both send their number on
    // to the same game operation.
    const std::string label = n == 1 && mode > 1 ? ui.game.text(996, "Fechar convite") : ui.game.text(993, "Convidar");
    const float width = ui.font.textWidth(label, kMsgText) / sx;
    textAt(static_cast<float>(b.x) + (static_cast<float>(b.w) - width) / 2.0f, static_cast<float>(b.y), label, kLabel);
    region(b, [u = &ui, id, n] { u->game.messengerRoomButton(id, n); });
}

// The frame and its title, the window's rectangle and its window-level
// regions: the body, the close button and the extra title buttons.
void Ui::MessengerPen::frame(const MessengerWindow& w, int32_t id, int32_t top, int32_t mx, int32_t my) const {
    // This strip spans the three possible title buttons together. For a window at x 100 that is
    // 200 wide, it covers x 262 to 299.
    const bool titleHovered = mx >= w.x + w.w - 38 && mx < w.x + w.w && my >= w.y + 8 && my < w.y + 17;
    const int32_t hoveredButton = mw::titleButtonAt(w, mx, my);
    const bool focused = id == top;
    const mw::FrameLook look = mw::frameQuads(w, focused, hoveredButton, titleHovered, ui.leftButtonHeld);
    for (const mw::Quad& q : look.quads) {
        const uint32_t colour = packed(q.colour);
        // Image 0 is a plain coloured rectangle; the other numbers choose one of three pictures,
        // of which the quad shows the part starting at u, v with size du, dv.
        if (q.image == 0) {
            solid(q.x, q.y, q.w, q.h, colour);
            continue;
        }
        const char* picture = q.image == mw::kTitlePicture    ? "ptex:Interface/win_titlebar.jpg"
                              : q.image == mw::kTitleButtons ? "ptex:Interface/win_size.jpg"
                                                              : "ptex:Interface/win_resize.tga";
        list.quad(picture, q.x * sx, q.y * sy, q.w * sx, q.h * sy, colour, q.u, q.v, q.u + q.du, q.v + q.dv);
    }
    if (look.hasTitle) {
        // A negative titleText means the window carries its own title; otherwise the title is
        // looked up by number and the window's own is passed along with it.
        std::string title = w.titleText < 0 ? w.title : ui.game.text(w.titleText, w.title);
        title.resize(fittingPrefix(ui.font, title, static_cast<float>(look.titleWidth) * sx));
        const uint32_t colour = 0xFF000000u | uint32_t{look.titleColour[2]} << 16 |
                                uint32_t{look.titleColour[1]} << 8 | look.titleColour[0];
        ui.font.drawText(list, look.titleX * sx, look.titleY * sy, title, colour, kMsgText, true);
    }
    ui.frameLife.windowRects.push_back(WindowRect{static_cast<float>(w.x) * sx, static_cast<float>(w.y) * sy,
                                        static_cast<float>(w.w) * sx, static_cast<float>(w.h) * sy});
    Ui* u = &ui;
    // A press on the body asks for the window to come in front, but only if it is not there
    // already. The window is not reordered here; the request goes into the event queue. The button
    // regions are added after this one, which covers the whole window beneath them.
    region({w.x, w.y, w.w, w.h}, [u, id] {
        if (u->game.messenger.topWindow() != id) u->game.messenger.pushEvent(1, id, 0);
    });
    region({w.x + w.w - 16, w.y + 8, 9, 9}, [u, id] { u->game.messenger.pushEvent(4, id, 0); });
    if (w.frameFlags & 0x20) region({w.x + w.w - 27, w.y + 8, 9, 9}, [u, id] { u->game.messenger.pushEvent(3, id, 0); });
    if (w.frameFlags & 0x10) {
        // The title buttons stand 11 units apart, counted from the right edge: close at 16, the
        // 0x20 button at 27, the 0x10 button at 38. Without the 0x20 button this one moves up to
        // 27 so that no gap is left.
        region({(w.frameFlags & 0x20) ? w.x + w.w - 38 : w.x + w.w - 27, w.y + 8, 9, 9},
               [u, id] { u->game.messenger.pushEvent(2, id, 0); });
    }
}

// The friend book: friends, letters and the open windows.
void Ui::MessengerPen::friendBook(const MessengerWindow& w, int32_t id) const {
    const mw::Rect r{w.x, w.y, w.w, w.h};
    Ui* u = &ui;
    // Indexed by tab number, and not in numeric order: the letters page, tab 1, has text 1034 and
    // the window page, tab 2, has 1033. Sorting the numbers would swap the two titles.
    static const int32_t kTabTexts[] = {1032, 1034, 1033};
    for (int32_t i = 0; i < 3; ++i) {
        textAt(static_cast<float>(w.x + 6 + 80 * i), static_cast<float>(w.y + 22), ui.game.text(kTabTexts[i], ""),
               w.tab == i ? kBright : kDim);
        // The tab is switched directly, without an event. The window is looked up again by id
        // because it may be gone by the time of the press.
        region({w.x + 6 + 80 * i, w.y + 21, 80, 14}, [u, id, i] {
            if (MessengerWindow* book = u->game.messenger.window(id)) book->tab = i;
        });
    }
    const mw::Rect l = mw::letterListRect(r);
    // The page's rows from its first shown one (the wheel and the second
    // title button move it); row numbers count from the top of the list.
    int32_t row = messenger.bookFirstRow() + 1;
    for (int32_t rowY = l.y + 2, shown = 0; shown < mw::bookRowCount(l); rowY += 14, ++row, ++shown) {
        const mw::Rect rowRect{w.x + 6, rowY, w.w - 12, 14};
        if (w.tab == 0) {
            // Rows count from 1, so the entry is at row - 1: with bookFirstRow 5 the first row
            // shown is 6, which is friends[5]. The check stops only at the end of the list, so
            // bookFirstRow must not be negative.
            if (static_cast<size_t>(row) > messenger.friends.size()) break;
            const Messenger::Friend& pal = messenger.friends[static_cast<size_t>(row - 1)];
            if (row == messenger.selectedFriend) solid(rowRect.x, rowRect.y, rowRect.w, rowRect.h, kButtonFace);
            textAt(static_cast<float>(w.x + 10), static_cast<float>(rowY), Messenger::shownName(pal.name),
                   pal.state < kOfflineState ? kLabel : kDim);
            region(rowRect, [u, row] {
                Messenger& m = u->game.messenger;
                // The first press selects a friend, and a press on the one already selected opens
                // the chat. The row is checked against the list again because the list may have
                // become shorter since it was drawn.
                if (row == m.selectedFriend && static_cast<size_t>(row) <= m.friends.size()) {
                    u->game.messengerChatWith(m.friends[static_cast<size_t>(row - 1)].name);
                } else {
                    m.selectFriend(row);
                }
            });
        } else if (w.tab == 1) {
            if (static_cast<size_t>(row) > messenger.letters.size()) break;
            const Messenger::LetterEntry& letter = messenger.letters[static_cast<size_t>(row - 1)];
            if (row == messenger.selectedLetter) solid(rowRect.x, rowRect.y, rowRect.w, rowRect.h, kButtonFace);
            textAt(static_cast<float>(w.x + 10), static_cast<float>(rowY),
                   Messenger::shownName(letter.sender) + "  " + letter.subject, letter.read != 0 ? kLabel : kBright);
            region(rowRect, [u, row] {
                // This works as on the friends page: the first press selects the letter, the next
                // one does the same as panel button 2. Letters not yet read are drawn in the
                // bright colour.
                if (row == u->game.messenger.selectedLetter) {
                    u->game.messengerLetterPanelButton(2);
                } else {
                    u->game.messenger.selectLetter(row);
                }
            });
        } else {
            // The open-windows page only lists titles. Its rows have no press region, and the page
            // gets no buttons below.
            if (static_cast<size_t>(row) > messenger.openWindows.size()) break;
            const Messenger::WindowTab& tab = messenger.openWindows[static_cast<size_t>(row - 1)];
            textAt(static_cast<float>(w.x + 10), static_cast<float>(rowY),
                   tab.textNumber < 0 ? tab.title : ui.game.text(tab.textNumber, tab.title), kLabel);
        }
    }
    if (w.tab == 0) {
        for (const mw::Button& b : mw::friendPageButtons(r)) {
            button(b, [u, n = b.id] { u->game.messengerFriendButton(n); });
        }
    } else if (w.tab == 1) {
        for (const mw::Button& b : mw::letterPageButtons(r)) {
            button(b, [u, n = b.id] { u->game.messengerLetterPanelButton(n); });
        }
    }
}

// A question or message box: two lines of its message, the name field of
// the add-friend box, its buttons.
void Ui::MessengerPen::messageBox(const MessengerWindow& w, int32_t id) const {
    Ui* u = &ui;
    const mw::Rect l = mw::listRect(w);
    if (!w.message.empty()) {
        // The first line takes as many characters as fit in 125 units, cutting between characters
        // and not at blanks; the second takes all the rest.
        const size_t cut = fittingPrefix(ui.font, w.message, 125.0f * sx);
        textAt(static_cast<float>(l.x + 5), static_cast<float>(l.y + 8), w.message.substr(0, cut), kMsgWhite);
        textAt(static_cast<float>(l.x + 5), static_cast<float>(l.y + 21), w.message.substr(cut), kMsgWhite);
    }
    if (w.kind == 4) {
        const mw::Rect name = mw::nameRect(w);
        // The caret shows only if the box accepts input, the keys currently go to a messenger
        // name, and that name belongs to this very box. Pressing the field sets the first of these
        // conditions.
        const bool typing = w.hasInput && ui.textTarget() == TextTarget::MessengerName && ui.messengerNameEntry() == id;
        field(name, w.input, typing, typing);
        region(name, [u, id] {
            if (MessengerWindow* box = u->game.messenger.window(id)) box->hasInput = true;
        });
    }
    for (const mw::Button& b : mw::kindButtons(w)) {
        button(b, [u, id, n = b.id] { u->game.messengerBoxButton(id, n); });
    }
}

// A letter being read: its lines wrapped at blanks, the sender's figure,
// the buttons.
void Ui::MessengerPen::readLetter(const MessengerWindow& w, int32_t id) const {
    const mw::Rect r{w.x, w.y, w.w, w.h};
    const mw::Rect t = mw::letterTextRect(r);
    float penY = static_cast<float>(t.y + 4);
    // Text starts 8 units inside the box, so taking 12 off the width leaves 4 free on the right.
    // The wrapping measures in pixels, hence the factor sx.
    const float wrapWidth = static_cast<float>(t.w - 12) * sx;
    for (const std::string& line : w.textLines) {
        bool fits = true;
        for (const std::string& piece : wrapAtBlanks(ui.font, line, wrapWidth, kMsgText)) {
            // The result is kept in fits so that the outer loop can stop as well; otherwise the
            // remaining lines would still be wrapped although no more of them can be shown.
            if (!(fits = textRow(t, penY, piece))) break;
        }
        if (!fits) break;
    }
    if (w.portrait.valid != 0) {
        // Always the thirteen bytes the letter frame carried.
        const Appearance looks = decodeAppearance(w.portrait.appearance, sizeof w.portrait.appearance);
        figure(looks, mw::readPortraitRect(r), mw::portraitKey(w.portrait));
    }
    for (const mw::Button& b : mw::readButtons(r)) {
        button(b, [u = &ui, id, n = b.id] { u->game.messengerLetterButton(id, n); });
    }
}

// A letter being written: receiver, subject and body, the hero's figure,
// the buttons.
void Ui::MessengerPen::writeLetter(const MessengerWindow& w, int32_t id) const {
    const mw::Rect r{w.x, w.y, w.w, w.h};
    Ui* u = &ui;
    const mw::Rect l = mw::listRect(w);
    const float lx = static_cast<float>(l.x), ly = static_cast<float>(l.y);
    const float lw = static_cast<float>(l.w), lh = static_cast<float>(l.h);
    // The top band holds the receiver and subject rows, each closed by a rule; the band at the
    // foot of the list is 19 units high.
    solid(lx, ly, lw, 29.0f, kPalette7);
    solid(lx, ly + 14.0f, lw, 1.0f, kPalette2);
    solid(lx, ly + 29.0f, lw, 1.0f, kPalette2);
    solid(lx, ly + lh - 19.0f, lw, 19.0f, kPalette7);
    solid(lx, ly + lh - 19.0f, lw, 1.0f, kPalette2);
    const std::string receiverLabel = ui.game.text(1000, "Destinat\xC3\xA1rio:  ");
    textAt(lx + 3.0f, ly + 3.0f, receiverLabel, kNameText);
    textAt(lx + 3.0f, ly + 18.0f, ui.game.text(1005, "T\xC3\xADtulo:  "), kNameText);
    // The receiver label depends on the text table, so its width is measured, turned into whole
    // units and given to letterFieldRect, which places the fields with it.
    const int32_t labelWidth = static_cast<int32_t>(std::lround(ui.font.textWidth(receiverLabel, kMsgText) / sx));
    const std::string* texts[] = {&w.receiver, &w.subject, &w.body};
    const bool letterTyping = ui.textTarget() == TextTarget::Letter && ui.messengerLetterEntry() == id;
    for (int32_t i = 0; i < 3; ++i) {
        const mw::Rect f = mw::letterFieldRect(r, i, labelWidth);
        // The letter's field shows the caret while the letter takes the
        // typing (not while the chat line or a box over it does).
        const bool caret = letterTyping && w.cursorField == i;
        if (i < 2) {
            field(f, *texts[i], caret, caret);
        } else {
            // The body is drawn here and not through field(), which puts its whole text on one
            // line.
            solid(static_cast<float>(f.x), static_cast<float>(f.y), static_cast<float>(f.w), static_cast<float>(f.h),
                  kFieldFace);
            std::string body = caret ? w.body + "_" : w.body;
            float lineY = static_cast<float>(f.y + 1);
            size_t at = 0;
            // The body is split at line breaks: "ab\ncd" draws from 0 to 2, then from 3 to 5, and
            // ends with at = 6. Using <= lets an empty last line through, so a caret after a final
            // line break has its row. Lines are not wrapped, and those below the field are left
            // out.
            while (at <= body.size() && lineY <= static_cast<float>(f.y + f.h - 14)) {
                const size_t end = std::min(body.find('\n', at), body.size());
                textAt(static_cast<float>(f.x + 2), lineY, body.substr(at, end - at), kLabel);
                lineY += kMsgRow;
                at = end + 1;
            }
            if (caret) {
                ui.fieldBackground(list, static_cast<float>(f.x) * sx, static_cast<float>(f.y) * sy,
                                   static_cast<float>(f.w) * sx, 18.0f * sy);
            }
        }
        region(f, [u, id, i] {
            Messenger& m = u->game.messenger;
            if (MessengerWindow* letter = m.window(id)) {
                // The field is noted on the letter first, then the letter is raised if needed and
                // given the focus, so typing goes to the field that was pressed.
                letter->cursorField = i;
                // The letter comes in front with the keys, as a room does
                // when its line is clicked.
                if (m.topWindow() != id) m.pushEvent(1, id, 0);
                m.focusedWindow = id;
            }
        });
    }
    if (const Actor* hero = ui.game.heroActor()) {
        // A temporary portrait is filled from the window's pose, angle and scale so that the pose
        // key comes from the same function as for a letter being read. Without a hero no figure is
        // drawn.
        LetterPortrait pose;
        pose.valid = 1;
        pose.pose = w.pose;
        pose.angle = w.angle;
        pose.scale = w.scale;
        figure(hero->appearance, mw::writePortraitRect(r), mw::portraitKey(pose));
    }
    for (const mw::Button& b : mw::writeButtons(r)) {
        button(b, [u, id, n = b.id] { u->game.messengerWriteButton(id, n); });
    }
}

// A chat room: its lines, newest at the bottom, the member lists, the
// input line and the invitation buttons.
void Ui::MessengerPen::chatRoom(const MessengerWindow& w, int32_t id) const {
    const mw::Rect r{w.x, w.y, w.w, w.h};
    Ui* u = &ui;
    const mw::Rect l = mw::listRect(w);
    const mw::Rect s = mw::scrollRect(r, w.scrollWidthDelta, w.scrollHeightDelta);
    // Lines stop at the top of the scroll area, but never reach into the 22 units under the
    // window's upper edge.
    const int32_t highest = std::max(s.y, w.y + 22);
    int32_t rowY = s.y + s.h - 14;
    // The walk goes from the newest line upwards. With s.y 40, s.h 60 and highest 40, rows land at
    // 86, 72, 58 and 44; the next, at 30, is too high.
    for (auto it = w.lines.rbegin(); it != w.lines.rend() && rowY >= highest; ++it, rowY -= 14) {
        // Kind 3 is something a person said and gets the speaker's name in front, if there is one.
        // Other lines stand alone in the bright colour.
        const bool said = it->kind == 3;
        const std::string shown =
            said && !it->speaker.empty() ? Messenger::shownName(it->speaker) + ": " + it->text : it->text;
        textAt(static_cast<float>(w.x + 8), static_cast<float>(rowY), shown, said ? kLabel : kBright);
    }
    const int32_t mode = w.panelMode;
    // A room of two shows no member list until the invitation panel is open, that is, until mode
    // is above 1.
    const bool firstList = w.members.size() > 2 || mode > 1;
    if (firstList) {
        std::vector<std::string> names;
        for (const MessengerWindow::Member& member : w.members) names.push_back(member.name);
        // The members are drawn in inviteePanelRect and the invitees in memberPanelRect below, so
        // the helper names do not match the contents. This list has no highlight and takes no
        // presses.
        lineList(mw::inviteePanelRect(r, mode), names, -1, false, {});
    }
    if (mode > 1) {
        // The highlight is stronger in the room where an invitee was last picked, which
        // selectedRoomWindow remembers across all rooms.
        lineList(mw::memberPanelRect(r), w.invitees, w.inviteeIndex, ui.worldLife.selectedRoomWindow == id,
                 [u, id](int32_t k) {
                     u->game.messenger.selectInvitee(id, k);
                     u->worldLife.selectedRoomWindow = id;
                 });
        scrollTrack(static_cast<float>(l.x + l.w - 160), l);
    }
    if (firstList) scrollTrack(static_cast<float>(l.x + l.w - 80), l);
    solid(static_cast<float>(l.x), static_cast<float>(l.y + l.h - 16), static_cast<float>(l.w), 1.0f, kPalette2);
    solid(static_cast<float>(l.x), static_cast<float>(l.y + l.h - 15), static_cast<float>(l.w), 15.0f, kPalette7);
    if (mode > 0) roomButton(r, id, 1, mode);
    mw::Rect input = mw::inputRect(r, mode);
    // The input line is cut at the window's lower edge so that neither the field nor its press
    // region sticks out.
    input.h = std::min(input.h, w.y + w.h - input.y);
    const bool typing = ui.textTarget() == TextTarget::RoomLine && ui.messengerRoomEntry() == id;
    field(input, w.input, typing, typing);
    region(input, [u, id] {
        Messenger& m = u->game.messenger;
        if (m.topWindow() != id) m.pushEvent(1, id, 0);
        m.focusedWindow = id;
    });
    if (mode > 1) roomButton(r, id, 2, mode);
}

bool Ui::pointerOnFriendBookList() const {
    const Messenger& messenger = game.messenger;
    // The windows are lifted with the gothic bar.
    const int32_t px = static_cast<int32_t>(static_cast<float>(mouseX) / scaleX());
    const int32_t py = static_cast<int32_t>(static_cast<float>(mouseY) / scaleY() + (gothicInterface ? 12.0f : 0.0f));
    // The windows are drawn in list order, so the last one lies in front and the search runs
    // backwards. The first open window under the pointer decides: if it is not the friend book,
    // the answer is false even when the book lies behind it.
    for (auto it = messenger.order.rbegin(); it != messenger.order.rend(); ++it) {
        const MessengerWindow* w = messenger.window(*it);
        if (!w || w->state != 0) continue;
        if (px < w->x || px >= w->x + w->w || py < w->y || py >= w->y + w->h) continue;
        if (*it != messenger.friendBook) return false;
        const mw::Rect l = mw::letterListRect({w->x, w->y, w->w, w->h});
        return px >= l.x && px < l.x + l.w && py >= l.y && py < l.y + l.h;
    }
    return false;
}

void Ui::messengerSwitcher(gfx::DrawList& list) {
    Messenger& messenger = game.messenger;
    const float rowHeight = messenger.switcherRowHeight + 4.0f;
    const std::vector<int32_t> rooms = messenger.switcherRooms();
    if (messenger.switcherState != 0 || messenger.switcherHeight <= 0.0f || rooms.empty()) return;
    const MessengerPen pen{*this, list, messenger, scaleX(), scaleY()};
    const float top = messenger.switcherY;
    pen.solid(582.0f, top, 52.0f, messenger.switcherHeight, 0xC8000000u);
    frameLife.windowRects.push_back(
        WindowRect{582.0f * pen.sx, top * pen.sy, 52.0f * pen.sx, messenger.switcherHeight * pen.sy});
    // Only whole rows count: a strip 70 high with rows of 20 shows 3. Rooms beyond that are
    // neither drawn nor pressable.
    const size_t rows = std::min(rooms.size(),
                                 static_cast<size_t>(std::max(messenger.switcherHeight / rowHeight, 0.0f)));
    for (size_t i = 0; i < rows; ++i) {
        const int32_t id = rooms[i];
        const bool lit = i == messenger.switcherIndex;
        const float y = top + static_cast<float>(i) * rowHeight;
        pen.solid(584.0f, y + 1.0f, 48.0f, rowHeight - 2.0f, lit ? kBright : kDim);
        // Regions use whole units, so the fraction of the row's top and height is dropped here
        // while the drawn bar keeps it.
        const int32_t rowTop = static_cast<int32_t>(y);
        pen.region({582, rowTop, 52, static_cast<int32_t>(rowHeight)},
                   [u = this, id] { u->game.messenger.pushEvent(1, id, 0); });
        if (!lit) continue;
        // The rows are too thin for names: the lit room's title stands
        // beside the strip.
        if (const MessengerWindow* room = messenger.window(id)) {
            const float width = font.textWidth(room->title, kMsgText) / pen.sx;
            // The title is set against the strip from the left: it ends at 578, 4 units before the
            // strip's edge, whatever its length.
            font.drawText(list, (578.0f - width) * pen.sx, (y + rowHeight / 2.0f - 7.0f) * pen.sy, room->title, kBright,
                          kMsgText, true);
        }
    }
}

void Ui::messengerWindows(gfx::DrawList& list) {
    Messenger& messenger = game.messenger;
    if (messenger.order.empty()) return;
    const MessengerPen pen{*this, list, messenger, scaleX(), scaleY()};
    const int32_t mx = static_cast<int32_t>(static_cast<float>(mouseX) / pen.sx);
    const int32_t my = static_cast<int32_t>(static_cast<float>(mouseY) / pen.sy);
    const int32_t top = messenger.topWindow();
    // The loop runs over a copy, so a change to the messenger's own order during drawing cannot
    // disturb it.
    const std::vector<int32_t> order = messenger.order;
    for (const int32_t id : order) {
        const MessengerWindow* found = messenger.window(id);
        // A window whose state is not 0 is skipped entirely: no frame, no contents and no regions.
        if (!found || found->state != 0) continue;
        const MessengerWindow& w = *found;
        // The frame comes first because the contents are drawn over it and their press regions lie
        // on top of its body region.
        pen.frame(w, id, top, mx, my);
        // The friend book is recognised by its id and not by its kind, so this check has to come
        // before the switch.
        if (id == messenger.friendBook) {
            pen.friendBook(w, id);
            continue;
        }
        switch (w.kind) {
            case 4:
            case 5:
            case 8:
            case 9:
            case 10: pen.messageBox(w, id); break;
            case 6: pen.readLetter(w, id); break;
            case 7: pen.writeLetter(w, id); break;
            case 1:
            case 2: pen.chatRoom(w, id); break;
            default: break;
        }
    }
}

}  // namespace ovira::client
