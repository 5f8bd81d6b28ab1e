// What the five castle-siege windows (catapult, gate lever, registration,
// entry fee, castle lord) keep while open, their button rectangles, the
// tests that enable their buttons, their label texts, and the turning of a
// click into request frames, popup texts and flags. Pure functions over the
// siege state and the world state's guild data and inventory; the windows
// draw and send.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/siege_state.h"
#include "net/item.h"

namespace ovira::siegewin {

using Frames = std::vector<std::vector<uint8_t>>;

// A rectangle of the 640x480 space; (px, py) is inside when x <= px < x + w
// and y <= py < y + h.
struct Rect {
    int32_t x = 0, y = 0, w = 0, h = 0;

    bool contains(int32_t px, int32_t py) const { return x <= px && px < x + w && y <= py && py < y + h; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct CatapultRecord {
    int32_t mode = 0;  // 0 closed, 1 attacking side, 2 defending side
    int32_t weaponId = 0;
    int32_t selected = 0;  // 0 none, 1..n a target button, n + 1 the area target
};

struct LeverRecord {
    uint8_t open = 0;
    uint32_t gateIndex = 0;
    uint8_t gateOpen = 0;
};

struct RegistrationRecord {
    uint8_t open = 0;
    uint8_t requested = 0;  // the castle's standing was asked for since the last close
    int32_t tab = 0;        // 0..2
    int32_t registrationScroll = 0;
    int32_t finalScroll = 0;
};

struct FeeRecord {
    uint8_t open = 0;
    int64_t fee = 0;  // the fee being edited
};

struct ClickResult {
    Frames frames;           // to send, plain
    std::vector<int> texts;  // text ids to show in one popup
    bool close = false;      // the window closes
};

// ---- opening and closing
void catapultOpen(CatapultRecord& record, int32_t weaponId, int32_t weaponKind);
void leverOpen(LeverRecord& record, const siege::State& state, uint32_t gateIndex);
Frames leverClose(LeverRecord& record);
Frames guardOpen(RegistrationRecord& record);
Frames guardClose(RegistrationRecord& record);
Frames feeClose(FeeRecord& record);

// ---- rectangles
Rect targetRect(int32_t mode, int32_t i);
Rect areaRect();
Rect fireRect();
Rect closeRect();  // catapult and lever windows
Rect leverRect();
Rect tabRect(int32_t i);
Rect registerRect(int32_t castleState);
Rect giveUpRect();
// The registration window's third tab lists the guilds, ten rows a page,
// in this rectangle.
inline constexpr int32_t kGuardListTab = 2;
inline constexpr int32_t kGuardListRows = 10;
Rect guardListRect();
Rect enterRect(uint32_t feeMode, bool zoneOpen);
Rect feeSetRect();
Rect feeUpRect();
Rect feeDownRect();
Rect feeCloseRect();

// ---- tests and labels
int32_t targetCount(int32_t mode);
int32_t catapultTitle(int32_t mode);
int32_t targetText(int32_t mode, int32_t i);
int32_t leverStateText(const LeverRecord& record);
int32_t leverButtonText(const LeverRecord& record);
bool modeActive(int32_t castleState, bool registered);
// Castle state 1: a guild master whose guild is not registered, neither
// the castle's owner nor in the owner's alliance; state 3: a registered
// guild with marks.
bool mayRegister(int32_t castleState, bool registered, uint8_t guildRank, const std::string& guildName,
                 const std::string& allianceName, const std::string& ownerGuild, uint32_t marks);
uint32_t countMarks(const std::map<int32_t, Item>& inventory);
int32_t markCell(const std::map<int32_t, Item>& inventory);
bool feeShort(int64_t zen, int64_t fee);
// Whether a guard mode is a visitor's, who pays and enters by the entry rule.
bool feeVisitor(uint32_t feeMode);
int32_t stateText(int32_t castleState);
int32_t stageText(int32_t castleState);
int32_t registerText(int32_t flag, int32_t castleState);

// ---- clicks
Frames catapultClick(CatapultRecord& record, int32_t px, int32_t py);
Frames leverClick(LeverRecord& record, int32_t px, int32_t py);
Frames selectTab(RegistrationRecord& record, int32_t i, int32_t castleState);
ClickResult registerClick(int32_t castleState, uint8_t guildRank, bool registered, int64_t heroLevel, int32_t markCell);
void scrollList(RegistrationRecord& record, int32_t castleState, int32_t count, int32_t step, bool up);
ClickResult feeClick(FeeRecord& record, const siege::State& state, int64_t zen, int32_t px, int32_t py);

}  // namespace ovira::siegewin

namespace ovira::client {

// Opens the entry-fee window's record with the state's entry fee.
void openWindowRecord(siegewin::FeeRecord& record, const siege::State& state);

}  // namespace ovira::client
