/*
 * Turns label data into colours, shortened texts and pixel boxes, and draws nothing itself. The
 * three colour functions share one alarm lookup, so they agree on which labels are in alarm. A
 * TitleLabel has to be measured before it is placed, because placeAbove centres it with the width
 * measure stored; separateTitleLabels then works on the finished boxes.
 */
#include "ui/social/title_labels.h"

#include <algorithm>

#include "data/utf8_cut.h"

namespace ovira::client {

namespace {

constexpr size_t kOneRowTitle = 20;
constexpr size_t kLongName = 15;
constexpr size_t kShortName = 12;

// The colour a category or a PK level forces, 0 when neither does.
uint32_t shopAlarmColour(int32_t category, int32_t pkLevel) {
    // The category is tested first: category 2 with PK level 4 gives 0xFF0014F0, not the colour of
    // level 4.
    if (category == 2 || category == 8) return 0xFF0014F0u;
    switch (pkLevel) {
        case 4: return 0xFF00B4E6u;
        case 5: return 0xFF006EE6u;
        case 6: return 0xFF0014F0u;
        default: return 0;
    }
}

}  // namespace

uint32_t shopLabelColor(int32_t category, int32_t pkLevel, bool highlighted) {
    if (!highlighted) return 0x8029396Cu;
    return shopAlarmColour(category, pkLevel) != 0 ? 0x806A7AB6u : 0x800096FAu;
}

uint32_t shopTitleShadow(int32_t category, int32_t pkLevel, bool highlighted) {
    const uint32_t alarm = shopAlarmColour(category, pkLevel);
    if (alarm != 0) return alarm;
    return highlighted ? 0xFF29396Cu : 0xFF0096FAu;
}

uint32_t shopTitleColor(int32_t category, int32_t pkLevel, bool highlighted) {
    const uint32_t alarm = shopAlarmColour(category, pkLevel);
    if (alarm != 0) return alarm;
    return highlighted ? 0xFFFFE6E6u : 0xFF00E6E6u;
}

std::pair<std::string, std::string> splitShopTitle(std::string_view title) {
    const size_t count = characterCount(title);
    if (count <= kOneRowTitle) return {std::string(title), std::string()};
    // With 21 characters the cut is at 21 / 2 = 10, leaving 11 below. The second row starts at the
    // prefix's length in bytes, so the two rows joined give the title back.
    const std::string_view first = characterPrefix(title, count / 2);
    return {std::string(first), std::string(title.substr(first.size()))};
}

std::string shortShopTitle(std::string_view text) {
    if (characterCount(text) < kLongName) return std::string(text);
    return std::string(characterPrefix(text, kShortName)) + "..";
}

int hoverLabelRule(int kindClass, bool attacking, bool hasShop) {
    // NPCs are settled before the attack test, so attacking hides the label of monsters and
    // players but not theirs.
    if (kindClass == 0) return 1;
    if (attacking) return 0;
    if (kindClass == 1) return 2;
    return hasShop ? 0 : 1;
}

void TitleLabel::measure(int32_t lineHeight) {
    const bool hasFirst = !firstLine.empty(), hasSecond = !secondLine.empty();
    w = std::max({tagWidth + nameWidth + 8, hasFirst ? firstWidth + 4 : 0, hasSecond ? secondWidth + 4 : 0});
    h = (1 + (hasFirst ? 1 : 0) + (hasSecond ? 1 : 0)) * lineHeight;
}

void TitleLabel::placeAbove(float anchorX, float anchorY, int32_t screenHeight) {
    x = static_cast<int32_t>(anchorX) - w / 2;
    // Multiplied before dividing, as 36 / 480 alone is 0 in integers; a screen 960 high lifts by
    // 72.
    y = static_cast<int32_t>(anchorY) - screenHeight * 36 / 480;
}

void separateTitleLabels(std::vector<TitleLabel>& labels, int32_t screenWidth, int32_t screenHeight) {
    for (size_t i = 0; i < labels.size(); ++i) {
        TitleLabel& a = labels[i];
        for (size_t j = 0; j < labels.size(); ++j) {
            const TitleLabel& b = labels[j];
            if (i == j) continue;
            // Boxes that only touch do not count as covering. With b.y = 100 and b.h = 20, a top
            // at 110 moves to 120, while 109 moves to 100 - a.h. The new y is what the following
            // comparisons see.
            if (a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h)
                a.y = a.y >= b.y + b.h / 2 ? b.y + b.h : b.y - a.h;
        }
    }
    for (TitleLabel& label : labels) {
        // The inner max keeps the upper bound from falling below 0, which std::clamp does not
        // allow; a label wider than the screen starts at 0.
        label.x = std::clamp(label.x, 0, std::max(screenWidth - label.w - 4, 0));
        label.y = std::clamp(label.y, 0, std::max(screenHeight - label.h, 0));
    }
}

void TitleLabel::keepIn(float& x, float& y, float w, float h, int32_t screenWidth, int32_t screenHeight) {
    const float bottomBar = static_cast<float>(screenHeight * 47 / 480);
    x = std::clamp(x, 0.0f, std::max(static_cast<float>(screenWidth) - w, 0.0f));
    y = std::clamp(y, 0.0f, std::max(static_cast<float>(screenHeight) - bottomBar - h, 0.0f));
}

}  // namespace ovira::client
