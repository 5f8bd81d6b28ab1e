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
    // 9 px is still a tap: the row under the lift point at this scroll.
    list.touch(0, 500, y);
    list.touch(1, 500, y + 9);
    const int expected = static_cast<int>((y + 9 - list.listRect.y + list.scroll) / list.rowHeight);
    EXPECT_EQ(list.touch(2, 500, y + 9), expected);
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

TEST(TouchSkillPickerTest, BindsToTheSelectedButtonAndMovesOn) {
    TouchSkillPicker picker;
    picker.slotKeys = {'1', '2', '3'};
    picker.slotLabels = {"1", "2", "3"};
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
    EXPECT_EQ(picker.slotLabels[1], "Chama");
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
