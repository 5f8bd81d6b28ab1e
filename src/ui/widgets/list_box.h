// The state of one scrolling list box: where it lies, which rows show and
// which is selected, and its press, hold, drag, wheel and key behaviour. The
// window that shows the list owns the box and keeps it across frames; the
// interface draws it with Ui::listBox.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace ovira::lbox {

// Rows are 13 units high, stacked up from the bottom of the box; the last
// 13 units of the width hold the scroll column.
inline constexpr int kRowHeight = 13;
inline constexpr int kScrollColumn = 13;

struct SlotRect {
    int x = 0, top = 0, width = 0, height = kRowHeight;
};

// Track and thumb of the scroll column, in virtual units.
struct ThumbGeometry {
    float trackTop = 0, trackBottom = 0;
    float thumbTop = 0, thumbHeight = 0;
};

class Box;

// One row a box shows this frame: the owner's entry, its slot's rectangle
// and text y, and whether it is the selected row.
struct ShownRow {
    int entry = 0;
    SlotRect rect;
    int textY = 0;
    bool selected = false;
};

// Refers to a box without keeping it alive: it empties itself when the box
// is destroyed, so whoever holds it never reaches a box its window dropped.
class BoxRef {
public:
    BoxRef() = default;
    explicit BoxRef(const Box& box);

    // The box, or null when none is set or the box is gone.
    Box* get() const;
    bool is(const Box& box) const;
    void reset() { self_.reset(); }

private:
    std::weak_ptr<Box*> self_;
};

// The values of a list box. Rows are counted from the end of the owner's
// list: row r is the owner's entry total - 1 - r. Slot s (0 the lowest)
// shows row offset + s.
struct BoxValues {
    int x = 0;        // left edge, virtual units
    int bottom = 0;   // bottom edge; the box spans bottom - height to bottom
    int width = 0;    // including the scroll column
    int height = 0;
    int visible = 0;  // rows that fit
    int total = 0;    // rows in the list
    int offset = 0;   // 0 shows the last rows, total - visible the first
    int selection = 0;  // row + 1 of the selected row, 0 none
    // The steps a held arrow, or the held track, has made since its press
    // (0 none held), and the game clock of its next step.
    int arrowRepeat = 0;
    int trackRepeat = 0;
    double arrowNext = 0;
    double trackNext = 0;
    double lastLook = 0;  // the game clock of the press or hold seen last
    bool dragging = false;
    float grab = 0;   // from the thumb's top to where it was grabbed
};

class Box : public BoxValues {
public:
    Box();
    // A copy is a box of its own: references to the original stay with it,
    // and assigning values leaves a box the one its references name.
    Box(const Box& other);
    Box& operator=(const Box& other);
    ~Box() = default;

    // A new list: shows the first entries with the first one selected.
    void reset(int newTotal);
    // The row a slot shows, -1 when the slot or the row is outside the list.
    int rowAtSlot(int slot) const;
    SlotRect slotRect(int slot) const;
    int slotTextY(int slot) const;
    // The owner's index of the selected row, -1 when none.
    int selectedIndex() const;
    // The rows shown, slot by slot from the bottom.
    std::vector<ShownRow> shownRows() const;
    bool contains(float px, float py) const;
    // Keys: towards the last rows by n (a negative n goes towards the first).
    void scrollBy(int n);
    // Wheel steps: 3 rows each, a positive step towards the first rows.
    void wheel(int steps);
    // Selects the row of the slot under the point; false when none is there.
    bool selectAt(float px, float py);
    // The press (held) at game clock now, and the release (not held). True
    // when an arrow acted on the first call of its press, the moment a click
    // is heard.
    bool handleMouse(float px, float py, bool held, double now = 0);
    // The button still down at the point at game clock now: a held arrow or
    // track makes the steps it owes by then, whatever the frame rate, and a
    // held thumb is taken when it comes under the pointer. True as for the
    // press (an arrow the pointer slid onto acts at once and is heard).
    bool hold(float px, float py, double now);
    // The grabbed thumb follows the pointer.
    void drag(float py);
    ThumbGeometry thumbGeometry() const;

private:
    friend class BoxRef;
    bool press(float px, float py, double now);
    // One more step of a held control, due or not: true when it acts now. It
    // acts at the press, keeps quiet for half a second and then acts once a
    // game step, counted on the game clock.
    static bool repeatTick(int& counter, double& next, double now, double seen);
    // offset + delta, kept within 0..total - visible.
    void moveOffset(int delta);

    // Identity for BoxRef; a fresh one for every box object.
    std::shared_ptr<Box*> self_;
};

}  // namespace ovira::lbox
