/*
 * Picks the colours of shop labels, cuts long titles and lays out balloons, all from the values
 * passed in and with no state kept. A balloon goes through size, then place, which centres it by
 * the width just computed, then separate with the whole frame's balloons. keepIn works on a single
 * box, for use when it is drawn.
 */
#include "ui/social/shop_balloons.h"

#include <algorithm>

#include "data/utf8_corte.h"

namespace ovira::client {

namespace {

constexpr size_t kOneRowTitle = 20;
constexpr size_t kLongBubbleTitle = 15;
constexpr size_t kShortBubbleTitle = 12;

// The colour a relation or a PK level forces, 0 when neither does.
uint32_t shopAlarmColour(int32_t relation, int32_t pkLevel) {
    // Relation is tested first, so relation 2 with PK level 4 gives the relation's colour.
    if (relation == 2 || relation == 8) return 0xFF0014F0u;
    switch (pkLevel) {
        case 4: return 0xFF00B4E6u;
        case 5: return 0xFF006EE6u;
        case 6: return 0xFF0014F0u;
        default: return 0;
    }
}

}  // namespace

uint32_t shopLabelColor(int32_t relation, int32_t pkLevel, bool highlighted) {
    // Unlike the text colours, the box ignores relation and PK level until it is highlighted.
    if (!highlighted) return 0x8029396Cu;
    return shopAlarmColour(relation, pkLevel) != 0 ? 0x806A7AB6u : 0x800096FAu;
}

uint32_t shopTitleShadow(int32_t relation, int32_t pkLevel, bool highlighted) {
    const uint32_t alarm = shopAlarmColour(relation, pkLevel);
    if (alarm != 0) return alarm;
    return highlighted ? 0xFF29396Cu : 0xFF0096FAu;
}

uint32_t shopTitleColor(int32_t relation, int32_t pkLevel, bool highlighted) {
    const uint32_t alarm = shopAlarmColour(relation, pkLevel);
    if (alarm != 0) return alarm;
    return highlighted ? 0xFFFFE6E6u : 0xFF00E6E6u;
}

std::pair<std::string, std::string> splitShopTitle(std::string_view title) {
    const size_t count = characterCount(title);
    if (count <= kOneRowTitle) return {std::string(title), std::string()};
    // 21 characters split into 10 and 11. The count is in characters but the rest is cut by the
    // prefix's bytes, which keeps accented letters whole.
    const std::string_view first = characterPrefix(title, count / 2);
    return {std::string(first), std::string(title.substr(first.size()))};
}

std::string shortShopTitle(std::string_view title) {
    if (characterCount(title) < kLongBubbleTitle) return std::string(title);
    // 15 characters become 14 with the dots; a title of 14 stays whole.
    return std::string(characterPrefix(title, kShortBubbleTitle)) + "..";
}

int hoverLabelRule(int kindClass, bool attacking, bool hasShop) {
    // The order decides: an NPC keeps its bubble even during an attack, while a monster shows
    // nothing then.
    if (kindClass == 0) return 1;
    if (attacking) return 0;
    if (kindClass == 1) return 2;
    return hasShop ? 0 : 1;
}

namespace balloon {

void size(Record& r, int32_t lineHeight) {
    const bool has1 = !r.line1.empty(), has2 = !r.line2.empty();
    // Prefix 40 and name 60 need 108, so a first line of 120 widens the balloon to 124.
    r.width = std::max({r.prefixWidth + r.nameWidth + 8, has1 ? r.width1 + 4 : 0, has2 ? r.width2 + 4 : 0});
    r.height = (1 + (has1 ? 1 : 0) + (has2 ? 1 : 0)) * lineHeight;
}

void place(Record& r, int32_t x, int32_t y, int32_t windowHeight) {
    r.x = x - r.width / 2;
    r.y = y - windowHeight * 36 / 480;
}

void separate(std::vector<Record>& records, int32_t windowWidth, int32_t windowHeight) {
    for (size_t i = 0; i < records.size(); ++i) {
        Record& a = records[i];
        for (size_t j = 0; j < records.size(); ++j) {
            const Record& b = records[j];
            if (i == j) continue;
            // Touching edges don't count as overlap. With b at y 100 and both 40 high, a at 110
            // moves up to 60 and a at 125 moves down to 140.
            if (a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height)
                a.y = a.y < b.y + b.height / 2 ? b.y - a.height : b.y + b.height;
        }
    }
    for (Record& r : records) {
        // The inner max keeps the upper limit from falling below 0, which std::clamp requires; a
        // balloon wider than the window starts at 0.
        r.x = std::clamp(r.x, 0, std::max(windowWidth - r.width - 4, 0));
        r.y = std::clamp(r.y, 0, std::max(windowHeight - r.height, 0));
    }
}

void keepIn(int32_t& x, int32_t& y, int32_t boxWidth, int32_t lineHeight, int32_t windowWidth,
            int32_t windowHeight) {
    x = std::clamp(x, 0, std::max(windowWidth - boxWidth, 0));
    y = std::clamp(y, 0, std::max(windowHeight - windowHeight * 47 / 480 - lineHeight, 0));
}

}  // namespace balloon
}  // namespace ovira::client
