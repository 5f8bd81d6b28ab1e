// The touch popups: the destination list scrolls by drag and a tap chooses
// an available row; the skill picker binds skills to the buttons' digits.
#include "input/touch_lists.h"

#include <gtest/gtest.h>

#include <string>

namespace ovira::client {
namespace {

TouchMenuList listOf(int rows, int width = 1000, int height = 1000) {
    TouchMenuList list;
    for (int i = 0; i < rows; ++i) list.rows.push_back({"Destino " + std::to_string(i), 0, 0, i != 2});
    list.layout(width, height, 1.0f);
    list.open = true;
    return list;
}

TEST(TouchMenuListTest, LayoutAtScaleOne) {
    const TouchMenuList list = listOf(3);
    EXPECT_FLOAT_EQ(list.panelRect.x, 200);
    EXPECT_FLOAT_EQ(list.panelRect.y, 50);
    EXPECT_FLOAT_EQ(list.panelRect.w, 600);
    EXPECT_FLOAT_EQ(list.panelRect.h, 900);
    EXPECT_FLOAT_EQ(list.closeRect.x, 744);
    EXPECT_FLOAT_EQ(list.listRect.y, 50 + 1.6f * 56);
    EXPECT_FLOAT_EQ(list.maxScroll(), 0);  // three rows fit
    const PanelRect row = list.rowRect(1);
    EXPECT_FLOAT_EQ(row.y, list.listRect.y + 56);
    EXPECT_FLOAT_EQ(row.h, 52);
}

TEST(TouchMenuListTest, DragScrollsAndChoosesNothingAShortMoveChooses) {
    TouchMenuList list = listOf(40);
    const float max = list.maxScroll();
    ASSERT_GT(max, 0);
    const float y = list.listRect.y + 10;
    // 11 px of movement at scale 1 is a drag.
    EXPECT_EQ(list.touch(0, 500, y + 100), -1);
    EXPECT_EQ(list.touch(1, 500, y + 89), -1);
    EXPECT_TRUE(list.dragging);
    EXPECT_FLOAT_EQ(list.scroll, 11);
    EXPECT_EQ(list.touch(2, 500, y + 89), -1);
    EXPECT_TRUE(list.open);
    // Dragging far down stops at the end.
    list.touch(0, 500, y + 700);
    list.touch(1, 500, y - 3000);
    EXPECT_FLOAT_EQ(list.scroll, max);
    list.touch(2, 500, y);
    // 9 px is still a tap: the row under the lift point at this scroll
    // (row 30 lies 30 * 56 - 1437.6 px below the list's top).
    ASSERT_FLOAT_EQ(max, 40 * 56 - list.listRect.h);
    const float rowTop = list.listRect.y + 30 * 56 - max;
    list.touch(0, 500, rowTop + 10);
    list.touch(1, 500, rowTop + 19);
    EXPECT_EQ(list.touch(2, 500, rowTop + 19), 30);
    EXPECT_FALSE(list.open);
    EXPECT_EQ(list.touch(0, 500, y), -1);  // closed: nothing
}

TEST(TouchMenuListTest, UnavailableRowsBlankSpaceAndOutsideTaps) {
    TouchMenuList list = listOf(3);
    const auto tap = [&](float x, float y) {
        list.touch(0, x, y);
        return list.touch(2, x, y);
    };
    const float rowY = [&](size_t i) { return list.rowRect(i).y + 10; }(2);
    EXPECT_EQ(tap(500, rowY), -1);  // row 2 is not available
    EXPECT_TRUE(list.open);
    EXPECT_EQ(tap(500, list.rowRect(2).y + 200), -1);  // below the last row
    EXPECT_TRUE(list.open);
    EXPECT_EQ(tap(500, list.rowRect(1).y + 5), 1);
    EXPECT_FALSE(list.open);
    list.open = true;
    EXPECT_EQ(tap(100, 500), -1);  // outside the panel
    EXPECT_FALSE(list.open);
    list.open = true;
    EXPECT_EQ(tap(list.closeRect.x + 5, list.closeRect.y + 5), -1);
    EXPECT_FALSE(list.open);
    // A finger that never went down on the list does nothing when lifted.
    list.open = true;
    EXPECT_EQ(list.touch(2, 500, list.rowRect(1).y + 5), -1);
    EXPECT_TRUE(list.open);
}

// At interface scale 1.5 ten destinations overflow the list; scrolled by a
// part of a row, the top and bottom rows are cut and left blank. A tap
// takes exactly the rows drawn, each within its own rectangle: on a cut
// row's strip, or in the gap under a row, it takes none.
TEST(TouchMenuListTest, ATapTakesOnlyARowDrawnWhollyInsideTheList) {
    TouchMenuList list;
    for (int i = 0; i < 10; ++i) list.rows.push_back({"Destino " + std::to_string(i), 0, 0, true});
    list.layout(1280, 720, 1.5f);
    list.open = true;
    ASSERT_GT(list.maxScroll(), list.rowHeight);
    list.scroll = 0.5f * list.rowHeight;  // half of row 0 above the list
    const PanelRect& area = list.listRect;
    // The first and last rows wholly inside.
    size_t first = 0, last = 0;
    for (size_t i = 0; i < list.rows.size(); ++i) {
        const PanelRect r = list.rowRect(i);
        if (r.y < area.y || r.y + r.h > area.y + area.h) continue;
        if (first == 0) first = i;
        last = i;
    }
    ASSERT_EQ(first, 1u);
    ASSERT_LT(last + 1, list.rows.size()) << "the row below the last is cut";
    const PanelRect top = list.rowRect(first), bottom = list.rowRect(last);
    struct Case {
        const char* where;
        float y;
        int row;
    };
    const Case cases[] = {
        {"row 0's visible strip", area.y + 1, -1},
        {"the first shown row's top edge", top.y, static_cast<int>(first)},
        {"just above it", top.y - 0.5f, -1},
        {"the first shown row's last line", top.y + top.h - 0.5f, static_cast<int>(first)},
        {"the gap under it", top.y + top.h + 0.5f, -1},
        {"the last shown row's last line", bottom.y + bottom.h - 0.5f, static_cast<int>(last)},
        {"the cut row's strip below", bottom.y + list.rowHeight + 1, -1},
        {"the list's last line", area.y + area.h - 0.5f, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        ASSERT_TRUE(area.contains(area.x + 10, c.y));
        EXPECT_EQ(list.rowAt(area.x + 10, c.y), c.row);
        list.open = true;
        list.touch(0, area.x + 10, c.y);
        EXPECT_EQ(list.touch(2, area.x + 10, c.y), c.row);
        EXPECT_EQ(list.open, c.row < 0);
        for (size_t i = 0; i < list.rows.size(); ++i) {
            EXPECT_EQ(list.rowShown(i), i >= first && i <= last) << i;
        }
    }
}

TEST(TouchSkillPickerTest, BindsToTheSelectedButtonAndMovesOn) {
    TouchSkillPicker picker;
    picker.slotKeys = {'1', '2', '3'};
    picker.skills = {{4, "Golpe"}, {7, "Chama"}, {9, "Gelo"}};
    picker.layout(1000, 800, 1.0f);
    picker.open = true;
    const auto centre = [](const PanelRect& r) { return std::pair{r.x + r.w / 2, r.y + r.h / 2}; };
    auto [sx, sy] = centre(picker.slotRects[1]);
    EXPECT_FALSE(picker.tap(sx, sy).bound);
    EXPECT_EQ(picker.selected, 1u);
    auto [kx, ky] = centre(picker.skillRects[1]);
    const TouchSkillBinding first = picker.tap(kx, ky);
    EXPECT_TRUE(first.bound);
    EXPECT_EQ(first.skillSlot, 7);
    EXPECT_EQ(first.digit, 2);
    EXPECT_EQ(picker.selected, 2u);
    auto [gx, gy] = centre(picker.skillRects[2]);
    EXPECT_EQ(picker.tap(gx, gy).digit, 3);
    EXPECT_EQ(picker.selected, 0u);  // wraps
    auto [ax, ay] = centre(picker.skillRects[0]);
    EXPECT_EQ(picker.tap(ax, ay).digit, 1);
    EXPECT_TRUE(picker.open);
    EXPECT_FALSE(picker.tap(1, 1).bound);
    EXPECT_FALSE(picker.open);
}

TEST(TouchSkillPickerTest, NoButtonsBindNothingAndTallListsShrinkRows) {
    TouchSkillPicker picker;
    for (int i = 0; i < 60; ++i) picker.skills.push_back({i, "S"});
    picker.layout(1000, 400, 1.0f);
    picker.open = true;
    EXPECT_FLOAT_EQ(picker.panelRect.h, 0.92f * 400);
    EXPECT_LT(picker.rowHeight, 48);
    const PanelRect& r = picker.skillRects[0];
    const TouchSkillBinding b = picker.tap(r.x + 2, r.y + 2);
    EXPECT_FALSE(b.bound);
    EXPECT_EQ(b.skillSlot, -1);
    EXPECT_EQ(b.digit, -1);
}

}  // namespace
}  // namespace ovira::client
