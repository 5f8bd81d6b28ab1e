// The personal shop's small rules: the shop name test, whether the shop may
// open, the shop grid's slot under a place, and the shop windows' own
// message box.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ovira::client {

// The own shop's grid: inventory slots 76..107, 8 columns by 4 rows.
inline constexpr int32_t kShopFirstSlot = 76;
inline constexpr int32_t kShopColumns = 8;
inline constexpr int32_t kShopRows = 4;

// Blanks are ignored when looking for a filter word; two blanks at either
// end are refused.
bool shopNameAllowed(const std::string& name, const std::vector<std::string>& words);
// Every item slot has a price of at least 1, and there is an item and a
// name.
bool shopReady(const std::vector<int32_t>& itemSlots, const std::map<int32_t, int64_t>& prices,
               const std::string& name);
// The shop slot of an item of w x h cells placed at column x, row y; -1 when
// it does not fit.
int32_t shopSlotAt(int32_t x, int32_t y, int32_t width, int32_t height);

// The shop windows' message box: kind 1 one button, 2 two buttons.
struct ShopMsgBox {
    bool open = false;
    int32_t value = 0;
    int32_t kind = 0;
    std::vector<std::string> lines;
};
// False when a box is already open or the kind is neither 1 nor 2.
bool openShopMsgBox(ShopMsgBox& box, int32_t value, const std::string& text, int32_t kind);
// Lines of at most 25 UTF-8 characters.
std::vector<std::string> wrapLines25(const std::string& text);
// The button under (x, y) in the 640 x 480 layout: 1 or 2, 0 none.
int32_t shopMsgBoxButton(const ShopMsgBox& box, int32_t lineHeight, int32_t x, int32_t y);

}  // namespace ovira::client
