// Which in-world windows may be open together: the rules over the 32-bit
// open-window mask, worked on a small snapshot that the interface fills,
// changes and writes back; and where the right-hand window columns begin.
#pragma once

#include <cstdint>

#include "game/window_mask.h"

namespace ovira::client {

// Short names for the bits of the open-window mask within the interface.
// Bits 7, 22, 23 and 27 to 31 are never set.
namespace winbit {
inline constexpr uint32_t kFriendList = kOpenFriendList;
inline constexpr uint32_t kTeleport = kOpenTeleport;
inline constexpr uint32_t kParty = kOpenParty;
inline constexpr uint32_t kQuest = kOpenQuest;
inline constexpr uint32_t kGuild = kOpenGuild;
inline constexpr uint32_t kTrade = kOpenTrade;
inline constexpr uint32_t kVault = kOpenVault;
inline constexpr uint32_t kUnused80 = 0x80;
inline constexpr uint32_t kChaos = kOpenChaos;
inline constexpr uint32_t kCommand = kOpenCommand;
inline constexpr uint32_t kPet = kOpenPet;
inline constexpr uint32_t kOwnShop = kOpenOwnShop;
inline constexpr uint32_t kAbismo = kOpenAbismoEntry;
inline constexpr uint32_t kSplit = kOpenSplit;
inline constexpr uint32_t kCidadela = kOpenCidadelaEntry;
inline constexpr uint32_t kPetTrainer = kOpenPetTrainer;
inline constexpr uint32_t kShop = kOpenNpcShop;
inline constexpr uint32_t kPersonalShop = kOpenPlayerShop;
inline constexpr uint32_t kCreateGuild = kOpenCreateGuild;
inline constexpr uint32_t kSiegeGuard = kOpenSiegeGuard;
inline constexpr uint32_t kVeteran = kOpenVeteran;
inline constexpr uint32_t kHunt = kOpenHunt;
inline constexpr uint32_t kLever = kOpenLever;
inline constexpr uint32_t kCharacter = kOpenCharacter;
inline constexpr uint32_t kInventory = kOpenInventory;
}  // namespace winbit

// The bit of an NPC window kind (1 to 10); 0 for none and for other values.
uint32_t kindBit(int npcWindowKind);

// The windows that opening this bit closes.
uint32_t closeMaskOnOpen(uint32_t bit, bool trainerOnPage3);

// Windows that open the inventory beside them.
bool bringsInventory(uint32_t bit);

struct WindowSnapshot {
    uint32_t openMask = 0;
    int modalBoxId = 0;  // 0 none
    bool eventDialog = false;
    // Only while the veteran exchange is the NPC window: an item is held or
    // lies in its box; the exchange and the inventory may not close then.
    bool exchangeBusy = false;
    bool trainerOnPage3 = false;
    int mapNumber = 0;
    int questStep = 0;  // 0 no quest dialogue

    // May the window open now (the already-open test left out)?
    bool mayOpen(uint32_t bit) const;
    // Opens it with the windows it brings and closes those it excludes;
    // false (and nothing changes) when refused.
    bool open(uint32_t bit, uint32_t* closedBits = nullptr);
    // Closes it with its companions; the bits that closed. The refused flag
    // is set only when the busy veteran exchange refuses.
    uint32_t close(uint32_t bit, bool* refused = nullptr);
    // Every NPC window, each by the closing rule; everything that closed.
    uint32_t closeNpcWindows();
    // The Escape rule: the lowest open window closes; its bit (also when it
    // refused to close, which still uses the key up), 0 when none is open.
    uint32_t closeFirst(uint32_t* closedBits = nullptr);
    // 2 an NPC trade runs, 1 an event entry is open, 0 neither.
    int tradeLevel() const;
};

// The right-hand panels the open-window mask does not tell apart: the
// catapult's and the lever's windows (one column, whatever else is open),
// the event NPC's dialog (a column of its own) and the veteran's panel on
// its shop tab (two columns wide, with or without the inventory beside it).
struct ColumnPanels {
    bool catapult = false;
    bool lever = false;
    bool eventDialog = false;
    bool veteranShopTab = false;
};

// The 640-unit x where the right-hand window columns begin: 640 (none), 450
// (one column) or 260 (two).
int windowsLeftEdge640(uint32_t mask, const ColumnPanels& panels = {});

}  // namespace ovira::client
