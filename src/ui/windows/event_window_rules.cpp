// The event and NPC service windows' rules.
#include "ui/windows/event_window_rules.h"

namespace ovira::client {

namespace {

// Works out, from plain numbers and flags, the text ids and values of event notices and countdowns
// and the outcome of a press on the veteran's panel. Nothing is kept between calls: each function
// returns a fresh result whose defaults mean nothing to show or do. Coordinates are in 640 units,
// and the press tests use the same two panel positions as seniorPanelX.
constexpr int kNameCidadela = 1146;
constexpr int kNameDedez = 1147;
constexpr int kCountdownStartKind = 3;
constexpr int kTabTop = 50, kTabBottom = 65, kTabWidth = 40;
constexpr int kGuildMasterStatus = 0x80;

}  // namespace

EventNoticeText eventNoticeText(int code) {
    switch (code) {
        case 1:
        case 2:
        case 3: return {639 + code, 0};
        case 4:
        case 5:
        case 6:
        // Codes 4 to 7 give texts 824 to 827. Codes 11, 13 and 14 reuse 824, 826 and 827 with the
        // other event name.
        case 7: return {820 + code, kNameCidadela};
        case 8:
        case 9:
        case 10: return {639 + code, 0};
        case 11: return {824, kNameDedez};
        case 12: return {828, kNameDedez};
        case 13:
        case 14: return {813 + code, kNameDedez};
        default: return {};
    }
}

EventCountdown eventCountdown(int kind, int seconds) {
    EventCountdown out;
    if (seconds <= 0 || seconds / 60 > 10) return out;
    out.shown = true;
    if (kind == kCountdownStartKind) {
        out.textId = 1392;
        out.firstValue = seconds % 60;
        out.highlight = true;
        return out;
    }
    out.firstValue = seconds / 60;
    out.secondValue = seconds % 60;
    // The text depends on whether the seconds have two digits: 125 seconds gives 2 and 5 with text
    // 1390, 130 gives 2 and 10 with 1391.
    out.textId = out.secondValue >= 10 ? 1391 : 1390;
    out.highlight = seconds < 60;
    return out;
}

float seniorPanelX(int tab) { return tab == kSeniorShopTab ? 257.0f : 450.0f; }

bool seniorTabBlocked(bool guildValid, uint8_t status, bool guildNamed) {
    // The status must equal 0x80 exactly; it is not tested as a bit.
    return !guildValid || status != kGuildMasterStatus || !guildNamed;
}

SeniorClick seniorClick(const SeniorPress& press) {
    SeniorClick out;
    if (press.popupOpen) return out;
    const bool onShop = press.tab == kSeniorShopTab;
    const bool tabRow = press.y >= kTabTop && press.y <= kTabBottom;
    if (!press.busy && tabRow) {
        for (int i = 0; i < kSeniorShopTab; ++i) {
            if (i == press.tab) continue;
            // The tabs start 15 units inside the panel: 465, 505 and 545, or 272, 312 and 352
            // beside the inventory.
            const int left = (onShop ? 272 : 465) + kTabWidth * i;
            if (press.x < left || press.x >= left + kTabWidth) continue;
            // A blocked tax tab ends the search.
            if (i == 2 && press.taxBlocked) return out;
            out.tab = i;
            out.closeInventory = true;
            return out;
        }
    }
    // Not held back by busy, unlike the other tabs, so the shop can be reached with an item in
    // hand.
    if (!onShop && tabRow && press.x >= 585 && press.x <= 624) {
        out.tab = kSeniorShopTab;
        out.openInventory = press.guildMaster;
        return out;
    }
    const int closeLeft = onShop ? 282 : 475;
    if (press.x >= closeLeft && press.x < closeLeft + 24 && press.y >= 395 && press.y <= 418) out.closeWindow = true;
    return out;
}

}  // namespace ovira::client
