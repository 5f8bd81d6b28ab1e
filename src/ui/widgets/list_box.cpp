// The list box: its scrolling, selection and held-button behaviour, and how
// the interface draws it.
#include "ui/widgets/list_box.h"

#include <algorithm>
#include <cmath>

#include "ui/ui.h"
#include "ui/widgets/fields.h"
#include "ui/widgets/text_layout.h"

namespace ovira::lbox {

namespace {

// A held control acts at its press, waits this long, then acts once a game
// step, on the game clock: the pace is the same at every frame rate.
constexpr double kRepeatDelaySeconds = 0.5;
// With the delay above, a control held for one second acts 14 times: at the press, at 0.5, and
// then every 0.04 up to 0.98.
constexpr double kRepeatStepSeconds = 0.04;
// The game clock adds its steps up: a hair short of a whole step counts.
constexpr double kClockSlack = 1e-6;
// Reset never scrolls further than this from the end of the list.
constexpr int kMaxResetOffset = 10000;

// Cuts towards zero, which for the coordinates and rows used here drops the fraction.
int truncated(float v) { return static_cast<int>(std::trunc(v)); }

}  // namespace

BoxRef::BoxRef(const Box& box) : self_(box.self_) {}

// The weak pointer watches a small shared cell that holds the box's address, not the box itself.
// Only the box keeps that cell alive, so the lock fails once the box is destroyed. The pointer
// returned does not own the box: use it at once and do not store it.
Box* BoxRef::get() const {
    const std::shared_ptr<Box*> self = self_.lock();
    return self ? *self : nullptr;
}

// An empty reference gives null, which equals no box's address.
bool BoxRef::is(const Box& box) const { return get() == &box; }

Box::Box() : self_(std::make_shared<Box*>(this)) {}

// Since the copy operations are declared, there is no implicit move, so moving a box comes here
// too. A box relocated by a growing vector therefore gets a new cell, and references to the old
// one become empty.
Box::Box(const Box& other) : BoxValues(other), self_(std::make_shared<Box*>(this)) {}

// Copies the values only. If self_ were copied as well, references to this box would lead to the
// other one.
Box& Box::operator=(const Box& other) {
    BoxValues::operator=(other);
    return *this;
}

// Needs visible to be set beforehand, because the offset is worked out from it. With 10 entries
// and 4 visible, selection becomes 10 and offset 6: slots show rows 6 to 9, which are entries 3 to
// 0, and entry 0 at the top is selected. An empty list gets selection 0, which means none. The
// next-step clocks need no clearing, since a zero count makes repeatTick set them anew.
void Box::reset(int newTotal) {
    total = std::max(0, newTotal);
    selection = total;
    offset = total >= visible ? std::min(total - visible, kMaxResetOffset) : 0;
    arrowRepeat = 0;
    trackRepeat = 0;
    dragging = false;
}

int Box::rowAtSlot(int slot) const {
    if (slot < 0 || slot >= visible) return -1;
    const int row = offset + slot;
    return row >= 0 && row < total ? row : -1;
}

SlotRect Box::slotRect(int slot) const {
    SlotRect r;
    r.x = x;
    // Counts only the filled slots, so a short list hangs from the top of the box. With bottom
    // 200, height 65, 5 visible and 3 rows, slot 2 lies at 135 and slot 0 at 161. selectAt repeats
    // this sum and the width below; change them together or clicks miss the drawn rows.
    r.top = bottom - height + (std::min(visible, total) - slot - 1) * kRowHeight;
    r.width = width - 12;
    r.height = kRowHeight;
    return r;
}

int Box::slotTextY(int slot) const { return slotRect(slot).top + 3; }

// Selection is row + 1 and the entry is total - 1 - row, so the entry is total - selection. A
// selection left over from a longer list gives -1.
int Box::selectedIndex() const { return selection <= 0 || selection > total ? -1 : total - selection; }

std::vector<ShownRow> Box::shownRows() const {
    std::vector<ShownRow> rows;
    // Ends at the first slot without a row, which comes at visible or at the end of the list,
    // whichever is first.
    for (int slot = 0; rowAtSlot(slot) >= 0; ++slot) {
        const int row = rowAtSlot(slot);
        rows.push_back({total - 1 - row, slotRect(slot), slotTextY(slot), selection != 0 && selection == row + 1});
    }
    return rows;
}

bool Box::contains(float px, float py) const {
    return px >= static_cast<float>(x) && px < static_cast<float>(x + width) &&
           py >= static_cast<float>(bottom - height) && py < static_cast<float>(bottom);
}

// The inner max matters for a list shorter than the box: std::clamp is undefined when its upper
// bound lies below its lower one.
void Box::moveOffset(int delta) { offset = std::clamp(offset + delta, 0, std::max(0, total - visible)); }

void Box::scrollBy(int n) {
    // Offset grows towards the first rows, so going towards the last ones takes the opposite sign.
    if (total >= visible) moveOffset(-n);
}

void Box::wheel(int steps) {
    if (steps != 0 && total >= visible) moveOffset(3 * steps);
}

// A point on the scroll column or on the empty part below a short list leaves the selection as it
// was.
bool Box::selectAt(float px, float py) {
    const int shown = std::min(visible, total);
    for (int s = 0; s < visible && offset + s < total; ++s) {
        const float top = static_cast<float>(bottom - height + (shown - s - 1) * kRowHeight);
        if (px >= static_cast<float>(x) && px < static_cast<float>(x + width - 12) && py >= top &&
            py < top + kRowHeight) {
            selection = std::min(total, offset + s + 1);
            return true;
        }
    }
    return false;
}

// The thumb is to the track as visible is to total. With a track of 100, 20 rows and 5 visible,
// the thumb is 25 high; offset 0 puts it at the bottom of the track, and offset 15, the largest,
// moves it up 75 to touch the top.
ThumbGeometry Box::thumbGeometry() const {
    ThumbGeometry g;
    g.trackBottom = static_cast<float>(bottom - 12);
    g.trackTop = static_cast<float>(bottom - height + 12);
    const float n = static_cast<float>(total);
    const float fraction = total > 0 ? std::min(static_cast<float>(visible) / n, 1.0f) : 1.0f;
    const float track = g.trackBottom - g.trackTop;
    g.thumbHeight = std::max(track * fraction, 2.0f);
    const float position = total > 0 ? static_cast<float>(offset) / n : 0.0f;
    // A thumb raised to the minimum of 2 is taller than its share, so its height comes off the
    // travel; otherwise it would run past the top of the track in a very long list.
    g.thumbTop = g.trackBottom - (track - (g.thumbHeight <= 2.0f ? g.thumbHeight : 0.0f)) * position - g.thumbHeight;
    return g;
}

// A zero count means a fresh press, which acts at once. Pressed at 10.0, the control is next due
// at 10.5, then at 10.54. The value seen is the clock of the last look, before this one.
bool Box::repeatTick(int& counter, double& next, double now, double seen) {
    if (counter == 0) {
        counter = 1;
        next = now + kRepeatDelaySeconds;
        return true;
    }
    // A step owed at the last look was owed while the pointer was off the
    // control: back on it, the control goes on at its pace instead of
    // making up for the time away.
    if (next <= seen) next = seen + kRepeatStepSeconds;
    if (now + kClockSlack < next) return false;
    ++counter;
    // Adds to the due time, not to now, so a late call still owes the steps between. Due at 10.5
    // and called at 10.6, it acts for 10.5, 10.54 and 10.58 if called until it refuses.
    next += kRepeatStepSeconds;
    return true;
}

// Tries the arrows first, then the thumb, then the track on either side of it. The result only
// tells whether an arrow acted for the first time; steps made by the track or by repeats are not
// reported.
bool Box::press(float px, float py, double now) {
    const float top = static_cast<float>(bottom - height);
    const float arrowLeft = static_cast<float>(x + width - kScrollColumn);
    if (px >= arrowLeft && px < static_cast<float>(x + width)) {
        const bool upArrow = py >= top && py < top + kRowHeight;
        const bool downArrow = py >= static_cast<float>(bottom - kRowHeight) && py < static_cast<float>(bottom);
        if (upArrow || downArrow) {
            // A list that fits has nothing to scroll: the arrows are inert.
            if (total < visible) return false;
            // Must be read before repeatTick, which raises the count.
            const bool first = arrowRepeat == 0;
            if (repeatTick(arrowRepeat, arrowNext, now, lastLook)) moveOffset(upArrow ? 1 : -1);
            return first;
        }
    }
    if (total < visible) return false;
    if (px < static_cast<float>(x + width - 11) || px >= static_cast<float>(x + width + 2)) return false;
    const ThumbGeometry g = thumbGeometry();
    // The three zones below share these whole numbers, so they meet without a gap between them.
    const int trackTop = truncated(g.trackTop), trackBottom = truncated(g.trackBottom);
    const int thumbTop = truncated(g.thumbTop), thumbHeight = truncated(g.thumbHeight);
    if (py >= static_cast<float>(thumbTop) && py < static_cast<float>(thumbTop + thumbHeight)) {
        if (!dragging) {
            dragging = true;
            // Keeps the distance from the thumb's top, so the thumb does not jump to the pointer
            // when drag moves it.
            grab = py - static_cast<float>(thumbTop);
        }
    } else if (py >= static_cast<float>(trackTop) && py < static_cast<float>(thumbTop)) {
        // A page towards the first rows. Once the paging thumb arrives under the pointer, the next
        // call takes the branch above and grabs it.
        if (repeatTick(trackRepeat, trackNext, now, lastLook)) moveOffset(visible);
    } else if (py >= static_cast<float>(thumbTop + thumbHeight) && py < static_cast<float>(trackBottom)) {
        if (repeatTick(trackRepeat, trackNext, now, lastLook)) moveOffset(-visible);
    }
    return false;
}

bool Box::handleMouse(float px, float py, bool held, double now) {
    if (!held) {
        // Wherever the button comes up, the press is over: a repeat count
        // left behind would hold back (or hurry) the next press.
        arrowRepeat = 0;
        trackRepeat = 0;
        dragging = false;
        return false;
    }
    bool result = false;
    // A press on the thumb sets dragging, so the next line already drags within the same call.
    if (!dragging && contains(px, py)) result = press(px, py, now);
    if (dragging) drag(py);
    // Set after the press, which needs the clock of the look before.
    lastLook = now;
    return result;
}

// Each step taken moves the due time on by 0.04 or more, so the loop ends when the control has
// caught up. It also ends when the thumb is grabbed or the pointer is outside the box.
bool Box::hold(float px, float py, double now) {
    bool heard = false;
    // Every step owed by now: a slow frame makes several, a fast one none.
    while (!dragging && contains(px, py)) {
        // press returns true only for an arrow's first step, so the counts are compared to see
        // whether anything was done.
        const int arrow = arrowRepeat, track = trackRepeat;
        heard = press(px, py, now) || heard;
        if (arrowRepeat == arrow && trackRepeat == track) break;
    }
    lastLook = now;
    return heard;
}

void Box::drag(float py) {
    if (!dragging) return;
    // Where the thumb's top should go. There is no test that the pointer is inside the box: beyond
    // either end of the track, the list stays at that end.
    const float y = py - grab;
    const ThumbGeometry g = thumbGeometry();
    const float span = g.trackBottom - g.trackTop - (g.thumbHeight <= 2.0f ? 1.0f : 0.0f);
    if (total < visible) {
        offset = 0;
    } else if (y < g.trackTop) {
        offset = total - visible;
    } else if (y > g.trackBottom - g.thumbHeight) {
        offset = 0;
    } else if (span > 0.0f) {
        // The reverse of thumbGeometry, with half a unit added before the fraction is cut. With a
        // track of 100 and 20 rows, a thumb 50 above its lowest place gives 50.5 / 100 * 20 =
        // 10.1, so offset 10.
        const float row = (g.trackBottom - y - g.thumbHeight + 0.5f) / span * static_cast<float>(total);
        offset = std::clamp(truncated(row), 0, total - visible);
    }
}

}  // namespace ovira::lbox

namespace ovira::client {

namespace {

constexpr const char* kScrollbarKey = "ptex:Interface/win_scrollbar.jpg";
constexpr const char* kClickSound = "Sound/iButtonClick.wav";

}  // namespace

// Draws the frame, arrows, track, thumb and header, but not the rows. It also registers the press
// and notices the release, so it has to run each frame while the box is held.
void Ui::listBox(gfx::DrawList& list, lbox::Box& box, int header) {
    const float sx = scaleX(), sy = scaleY();
    // The box thinks in virtual units: pointer pixels are divided by the scale, and what is drawn
    // is multiplied by it.
    const float mx = static_cast<float>(mouseX) / sx, my = static_cast<float>(mouseY) / sy;
    const bool heldHere = leftButtonHeld && activeListBox.is(box);
    const float x = static_cast<float>(box.x), bottom = static_cast<float>(box.bottom);
    const float width = static_cast<float>(box.width), height = static_cast<float>(box.height);
    const float top = bottom - height;

    // Keeps the palette's colour and replaces its top byte with 0x66, about 40 percent.
    list.rect((x - 1.0f) * sx, (top - 1.0f) * sy, (width + 1.0f) * sx, (height + 2.0f) * sy,
              (uiPalette(7) & 0x00FFFFFFu) | 0x66000000u);

    // The arrows; pressed, each shows the other's picture turned around.
    const float column = x + width - 12.0f;
    const bool inColumn = mx >= column && mx < column + 13.0f;
    if (heldHere && inColumn && my >= top - 1.0f && my < top + 12.0f) {
        list.quad(kScrollbarKey, column * sx, (top - 1.0f) * sy, 13.0f * sx, 13.0f * sy, 0xFFFFFFFFu, 0.8125f, 0.90625f,
                  0.0f, 0.5f);
    } else {
        list.quad(kScrollbarKey, column * sx, (top - 1.0f) * sy, 13.0f * sx, 13.0f * sy, 0xFFFFFFFFu, 0.0f, 0.09375f,
                  0.8125f, 0.5f);
    }
    if (heldHere && inColumn && my >= bottom - 12.0f && my < bottom + 1.0f) {
        list.quad(kScrollbarKey, column * sx, (bottom - 12.0f) * sy, 13.0f * sx, 13.0f * sy, 0xFFFFFFFFu, 0.8125f, 0.5f,
                  0.0f, 0.09375f);
    } else {
        list.quad(kScrollbarKey, column * sx, (bottom - 12.0f) * sy, 13.0f * sx, 13.0f * sy, 0xFFFFFFFFu, 0.0f, 0.5f,
                  0.8125f, 0.90625f);
    }

    const lbox::ThumbGeometry g = box.thumbGeometry();
    const uint32_t trackColour = uiPalette(2);
    list.rect(column * sx, g.trackTop * sy, 1.0f * sx, (g.trackBottom - g.trackTop) * sy, trackColour);
    list.rect((x + width) * sx, g.trackTop * sy, 1.0f * sx, (g.trackBottom - g.trackTop) * sy, trackColour);

    // A list with fewer rows than fit gets a thumb as long as the track.
    const bool fits = box.total < box.visible;
    const float thumbTop = fits ? g.trackTop : g.thumbTop;
    const float thumbHeight = fits ? g.trackBottom - g.trackTop : g.thumbHeight;
    const float thumbX = (x + width - 11.0f) * sx;
    // The middle is stretched over the full height first; the two one-unit ends are then drawn
    // over it.
    list.quad(kScrollbarKey, thumbX, thumbTop * sy, 11.0f * sx, thumbHeight * sy, 0xFFFFFFFFu, 0.0f, 0.03125f, 0.6875f,
              0.0625f);
    list.quad(kScrollbarKey, thumbX, thumbTop * sy, 11.0f * sx, 1.0f * sy, 0xFFFFFFFFu, 0.0f, 0.0f, 0.6875f, 0.03125f);
    list.quad(kScrollbarKey, thumbX, (thumbTop + thumbHeight - 1.0f) * sy, 11.0f * sx, 1.0f * sy, 0xFFFFFFFFu, 0.0f,
              0.0625f, 0.6875f, 0.09375f);

    constexpr uint32_t kHeaderColour = 0xFFC8DCE6u;
    const float headerY = (top - 12.0f) * sy;
    if (header == 1) {
        font.drawText(list, (x + 14.0f) * sx, headerY, game.text(1389, "Nome"), kHeaderColour, 12.0f, false);
        font.drawText(list, (x + 65.0f) * sx, headerY, game.text(1307, "Posição"), kHeaderColour, 12.0f, false);
        font.drawText(list, (x + 106.0f) * sx, headerY, game.text(1022, "Local atual"), kHeaderColour, 12.0f, false);
    } else if (header == 2) {
        font.drawText(list, (x + 15.0f) * sx, headerY, game.text(182, "Guilda"), kHeaderColour, 12.0f, false);
        // The column starts at 113, so width - 125 ends the text 12 units before the right edge,
        // clear of the scroll column.
        const FittedText member = fitText(font, game.text(1330, "Membro da Guilda"), (width - 125.0f) * sx);
        font.drawText(list, (x + 113.0f) * sx, headerY, member.text, kHeaderColour, member.size, false);
    }

    // The press: the callback finds the box through a reference that dies
    // with it, so a press never reaches a box its window has dropped.
    const lbox::BoxRef ref(box);
    addHitRegion(x * sx, top * sy, width * sx, height * sy,
                 [this, ref] {
                     lbox::Box* pressed = ref.get();
                     if (!pressed) return;
                     activeListBox = ref;
                     // The scale is read again because the callback runs after the drawing that
                     // registered it.
                     const float sxNow = scaleX(), syNow = scaleY();
                     const float px = static_cast<float>(clickX) / sxNow;
                     const float py = static_cast<float>(clickY) / syNow;
                     // Gives stepHeldListBox the point of this press, in case it runs before the
                     // box is drawn again.
                     frameLife.heldListBoxPointer = {px, py};
                     pressed->selectAt(px, py);
                     if (pressed->handleMouse(px, py, true, game.stepClock)) game.playSound(kClickSound, nullptr, 1.0f);
                 },
                 1);

    // While the button stays down the thumb follows the pointer; the arrows
    // and the track repeat from the frame's step (stepHeldListBox), not here:
    // a press or a controller's cursor builds again within a frame.
    if (activeListBox.is(box) && !leftButtonHeld) {
        // Ends the press on the first drawing after the button came up: the counts and the drag
        // are cleared before the reference is dropped.
        box.handleMouse(mx, my, false);
        activeListBox.reset();
    } else if (heldHere) {
        frameLife.heldListBoxPointer = {mx, my};
        // Does nothing unless the thumb was grabbed.
        box.drag(my);
    }
}

// Makes the repeats due by the step clock, at the pointer last noted by the press or the drawing.
// Does nothing when the held box has been destroyed.
void Ui::stepHeldListBox() {
    lbox::Box* box = activeListBox.get();
    if (!box || !leftButtonHeld) return;
    const WindowPoint at = frameLife.heldListBoxPointer;
    if (box->hold(at.x, at.y, game.stepClock)) game.playSound(kClickSound, nullptr, 1.0f);
}

}  // namespace ovira::client
