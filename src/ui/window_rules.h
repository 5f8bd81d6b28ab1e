// Which in-world windows may be open together: the rules over the 32-bit
// open-window mask, worked on a small snapshot that the interface fills,
// changes and writes back; and where the right-hand window columns begin.
#pragma once

#include <cstdint>

namespace ovira::client {

// Bits of the open-window mask. Bits 7, 22, 23 and 27 to 31 are never set.
namespace winbit {
inline constexpr uint32_t kFriendList = 0x1;
inline constexpr uint32_t kTeleport = 0x2;
inline constexpr uint32_t kParty = 0x4;
inline constexpr uint32_t kQuest = 0x8;
inline constexpr uint32_t kGuild = 0x10;
inline constexpr uint32_t kTrade = 0x20;
inline constexpr uint32_t kVault = 0x40;
inline constexpr uint32_t kUnused80 = 0x80;
inline constexpr uint32_t kChaos = 0x100;
inline constexpr uint32_t kCommand = 0x200;
inline constexpr uint32_t kPet = 0x400;
inline constexpr uint32_t kOwnShop = 0x800;
inline constexpr uint32_t kAbismo = 0x1000;
inline constexpr uint32_t kSplit = 0x2000;
inline constexpr uint32_t kCidadela = 0x4000;
inline constexpr uint32_t kPetTrainer = 0x8000;
inline constexpr uint32_t kShop = 0x10000;
inline constexpr uint32_t kPersonalShop = 0x20000;
inline constexpr uint32_t kCreateGuild = 0x40000;
inline constexpr uint32_t kSiegeGuard = 0x80000;
inline constexpr uint32_t kVeteran = 0x100000;
inline constexpr uint32_t kHunt = 0x200000;
inline constexpr uint32_t kLever = 0x1000000;
inline constexpr uint32_t kCharacter = 0x2000000;
inline constexpr uint32_t kInventory = 0x4000000;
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

// The 640-unit x where the right-hand window columns begin: 640 (none), 450
// (one column) or 260 (two).
int windowsLeftEdge640(uint32_t mask, bool catapultOpen, bool leverOpen);

}  // namespace ovira::client
