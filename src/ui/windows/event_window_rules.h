// The small rules of the event and NPC service windows: which notice a
// timed event shows and how its countdown reads, and where a press on the
// veteran's panel leads. Pure functions; the windows draw what they say.
#pragma once

#include <cstdint>

namespace ovira::client {

// The text of an event notice code (1-14) and the event name it fills in;
// both 0 for any other code.
struct EventNoticeText {
    int textId = 0;
    int nameId = 0;

    friend bool operator==(const EventNoticeText&, const EventNoticeText&) = default;
};
EventNoticeText eventNoticeText(int code);

// How the event countdown reads: hidden at 0 seconds and from 660 on; the
// start countdown (kind 3) shows the seconds of the minute, the others
// minutes and seconds, urgent under a minute.
struct EventCountdown {
    bool shown = false;
    int textId = 0;
    int firstValue = 0;
    int secondValue = 0;
    bool highlight = false;

    friend bool operator==(const EventCountdown&, const EventCountdown&) = default;
};
EventCountdown eventCountdown(int kind, int seconds);

// The veteran's lord's shop tab.
inline constexpr int kSeniorShopTab = 3;

// The veteran's panel stands at x 450, or at 257 on its lord's shop tab so
// that the inventory fits beside it.
float seniorPanelX(int tab);

// The tax tab is only for a guild master whose guild has a name (or an
// alliance name); a hero without a valid guild is refused too.
bool seniorTabBlocked(bool guildValid, uint8_t status, bool guildNamed);

// What a press on the veteran's panel does: the new tab (-1 none) and the
// inventory and window changes that go with it.
struct SeniorClick {
    int tab = -1;
    bool closeInventory = false;
    bool openInventory = false;
    bool closeWindow = false;

    friend bool operator==(const SeniorClick&, const SeniorClick&) = default;
};
struct SeniorPress {
    int x = 0, y = 0;  // 640 units
    int tab = 0;       // the selected tab
    bool popupOpen = false;
    bool busy = false;  // an item is held or the exchange holds one
    bool guildMaster = false;
    bool taxBlocked = false;
};
SeniorClick seniorClick(const SeniorPress& press);

}  // namespace ovira::client
