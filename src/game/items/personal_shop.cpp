// The personal shop's small rules.
#include "game/items/personal_shop.h"

#include "data/utf8_cut.h"

namespace ovira::client {

bool shopNameAllowed(const std::string& name, const std::vector<std::string>& words) {
    // Spaces are dropped before the search, so "b a d" still matches "bad". A listed word that
    // itself contains a space can never match.
    std::string packed;
    for (char c : name)
        if (c != ' ') packed.push_back(c);
    for (const std::string& word : words) {
        // An empty word would be found in every name and refuse them all, so it is skipped.
        if (!word.empty() && packed.find(word) != std::string::npos) return false;
    }
    if (name.size() >= 2 && (name.compare(0, 2, "  ") == 0 || name.compare(name.size() - 2, 2, "  ") == 0))
        return false;
    return true;
}

bool shopReady(const std::vector<int32_t>& itemSlots, const std::map<int32_t, int64_t>& prices,
               const std::string& name) {
    if (itemSlots.empty() || name.empty()) return false;
    for (int32_t slot : itemSlots) {
        const auto it = prices.find(slot);
        // Every offered slot needs a price of at least 1; a missing one blocks the shop.
        if (it == prices.end() || it->second < 1) return false;
    }
    return true;
}

int32_t shopSlotAt(int32_t x, int32_t y, int32_t width, int32_t height) {
    // The whole width and height of the item must fit the grid, not just its top left cell.
    if (x < 0 || y < 0 || x + width > kShopColumns || y + height > kShopRows) return -1;
    return kShopFirstSlot + x + kShopColumns * y;
}

bool openShopMsgBox(ShopMsgBox& box, int32_t value, const std::string& text, int32_t kind) {
    // An open box is never replaced; the caller gets false and its text is dropped.
    if (box.open || (kind != 1 && kind != 2)) return false;
    box.value = value;
    box.open = true;
    box.kind = kind;
    box.lines = wrapLines25(text);
    return true;
}

std::vector<std::string> wrapLines25(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    int characters = 0;
    for (size_t i = 0; i < text.size();) {
        // Cutting at character ends keeps a multi-byte UTF-8 letter whole and counts it once.
        const size_t end = nextCharacter(text, i);
        line.append(text, i, end - i);
        i = end;
        if (++characters == 25) {
            lines.push_back(std::move(line));
            line.clear();
            characters = 0;
        }
    }
    // Sixty characters give lines of 25, 25 and 10; exactly 25 leave no empty line behind.
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

int32_t shopMsgBoxButton(const ShopMsgBox& box, int32_t lineHeight, int32_t x, int32_t y) {
    if (!box.open) return 0;
    // The buttons move down with the text: two lines of height 12 add 28, so they answer from y
    // 168 to 184.
    const int32_t top = (lineHeight + 2) * static_cast<int32_t>(box.lines.size());
    if (y < top + 140 || y > top + 156) return 0;
    if (box.kind == 1) return x >= 295 && x <= 347 ? 1 : 0;
    if (box.kind == 2) {
        if (x >= 255 && x <= 307) return 1;
        if (x >= 330 && x <= 382) return 2;
    }
    return 0;
}

}  // namespace ovira::client
