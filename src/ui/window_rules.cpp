// The open and close rules of the in-world windows and the column edge.
#include "ui/window_rules.h"

#include <initializer_list>

#include "game/game_records.h"

namespace ovira::client {

namespace {

using namespace winbit;

// While one of these is open no other window may open.
constexpr uint32_t kExclusiveWindows = kTrade | kVault | kChaos | kOwnShop | kSplit | kShop | kPersonalShop | kCreateGuild;
// Windows that take the inventory along when they close.
constexpr uint32_t kClosesInventory = kTrade | kVault | kUnused80 | kChaos | kAbismo | kPetTrainer | kShop;
// What closing the inventory takes along (the inventory included).
constexpr uint32_t kInventoryCompanions = 0x411D9E0;
// The event maps where the friend list and the command window stay shut.
constexpr int kEventMapFirst = 18;
constexpr int kEventMapLast = 23;
// The last bit closeFirst looks at; the one above it is never scanned.
constexpr uint32_t kHighestBit = 0x40000000;

// True when at least one of the bits is set, not only when all are.
bool isOpen(uint32_t mask, uint32_t bits) { return (mask & bits) != 0; }

}  // namespace

// An unlisted kind gives 0, so openWindowMask can add the result to its mask without a test.
uint32_t kindBit(int npcWindowKind) {
    switch (npcWindowKind) {
        case 1: return kShop;
        case 2: return kVault;
        case 3: return kTrade;
        case 4: return kChaos;
        case 5: return kAbismo;
        case 6: return kSplit;
        case 7: return kCidadela;
        case 8: return kPetTrainer;
        case 9: return kVeteran;
        case 10: return kPersonalShop;
        default: return 0;
    }
}

// A set bit in the result means that window goes when this one opens; clear bits may stay. The
// result also names windows that are not open, so open() limits it to the current mask.
uint32_t closeMaskOnOpen(uint32_t bit, bool trainerOnPage3) {
    switch (bit) {
        case kFriendList:
        case kTeleport: return 0;
        case kQuest: return 0xFDFFFFF6u;
        case kPet: return 0xFDFFFBFEu;
        case kOwnShop: return 0xFBFFF7FEu;
        case kCharacter: return 0xF9FFFFFEu;
        // The two values differ only in bit 0x8000, which is spared while the trainer is on page
        // 3.
        case kInventory: return trainerOnPage3 ? 0xF9FF7FFEu : 0xF9FFFFFEu;
        default: return ~(kFriendList | bit);
    }
}

// The power-of-two test accepts a single bit only, so a combination of windows gives false.
bool bringsInventory(uint32_t bit) {
    return bit != 0 && isOpen(kTrade | kVault | kChaos | kAbismo | kCidadela | kShop | kPersonalShop, bit) &&
           (bit & (bit - 1)) == 0;
}

// Judges the mask as it stands before anything closes, so a window that the opening would have
// closed can still forbid it. The tests for a needed companion window come last, after every
// general refusal.
bool WindowSnapshot::mayOpen(uint32_t bit) const {
    if (isOpen(openMask, kExclusiveWindows)) return false;
    // A plain notice lets windows open.
    if (modalBoxId != 0 && modalBoxId != kNoticeBox) return false;
    if (eventDialog) return false;
    if (isOpen(openMask, kQuest) && questStep != 2) return false;
    // open() clears bits without going through close(), so a busy exchange has to be protected
    // here as well.
    if (isOpen(openMask, kVeteran) && exchangeBusy) return false;
    if ((bit == kFriendList || bit == kCommand) && mapNumber >= kEventMapFirst && mapNumber <= kEventMapLast) {
        return false;
    }
    if (bit == kPet) return isOpen(openMask, kCharacter);
    if (bit == kOwnShop) return isOpen(openMask, kInventory);
    return true;
}

// A refusal leaves the mask untouched and reports 0 in closedBits.
bool WindowSnapshot::open(uint32_t bit, uint32_t* closedBits) {
    if (closedBits) *closedBits = 0;
    if (isOpen(openMask, bit) || !mayOpen(bit)) return false;
    const uint32_t closing = openMask & closeMaskOnOpen(bit, trainerOnPage3);
    openMask = (openMask & ~closing) | bit;
    // Must follow the clearing above: opening the shop first drops an open inventory and then sets
    // it again, so closedBits can name the inventory although it ends up open.
    if (bringsInventory(bit)) openMask |= kInventory;
    if (closedBits) *closedBits = closing;
    return true;
}

// Returns the bits that really left the mask, or 0 if the window was not open or had to stay. The
// rules compare with ==, so bit should be a single window.
uint32_t WindowSnapshot::close(uint32_t bit, bool* refused) {
    if (refused) *refused = false;
    if (!isOpen(openMask, bit)) return 0;
    uint32_t closing = bit;
    if (isOpen(kClosesInventory, bit)) {
        closing |= openMask & kInventory;
    } else if (bit == kVeteran) {
        // Only this case sets refused, which Ui::closeWindow turns into a chat line.
        if (exchangeBusy) {
            if (refused) *refused = true;
            return 0;
        }
    } else if (bit == kCharacter) {
        // The pet window may open only beside the character window, so it goes too, as does the
        // quest window.
        closing = openMask & (kCharacter | kPet | kQuest);
    } else if (bit == kInventory) {
        // The busy exchange keeps the inventory without counting as a
        // refusal of its own.
        if (exchangeBusy) return 0;
        closing = openMask & kInventoryCompanions;
    }
    openMask &= ~closing;
    return closing;
}

uint32_t WindowSnapshot::closeNpcWindows() {
    uint32_t closed = 0;
    // Going through close() applies each window's own rule, so the inventory can go along; a bit
    // that an earlier step removed adds nothing.
    for (uint32_t bit : {kTrade, kVault, kCreateGuild, kChaos, kQuest, kSplit, kShop, kAbismo}) closed |= close(bit);
    return closed;
}

// Takes the lowest open bit and stops there. The bit is returned even when close() keeps the
// window, as with a busy exchange; closedBits is then 0.
uint32_t WindowSnapshot::closeFirst(uint32_t* closedBits) {
    if (closedBits) *closedBits = 0;
    for (uint32_t bit = 1; bit != 0 && bit <= kHighestBit; bit <<= 1) {
        if (!isOpen(openMask, bit)) continue;
        const uint32_t closed = close(bit);
        if (closedBits) *closedBits = closed;
        return bit;
    }
    return 0;
}

int WindowSnapshot::tradeLevel() const {
    // Tested first, so level 2 wins over 1; an event dialog counts even with no window open.
    if (isOpen(openMask, kTrade | kVault | kChaos | kShop) || eventDialog) return 2;
    if (isOpen(openMask, kAbismo | kCidadela)) return 1;
    return 0;
}

// The first match decides, so a catapult or lever panel gives 450 even when two columns are open.
// One column takes 640 - 450 = 190 units, two take 380.
int windowsLeftEdge640(uint32_t mask, const ColumnPanels& panels) {
    if (panels.catapult || panels.lever) return 450;
    if (panels.veteranShopTab && isOpen(mask, kVeteran)) return 260;
    constexpr uint32_t besideInventory =
        kCharacter | kShop | kVault | kChaos | kTrade | kAbismo | kCidadela | kOwnShop | kPersonalShop | kPetTrainer;
    if (isOpen(mask, kInventory) && isOpen(mask, besideInventory)) return 260;
    // Without the inventory, the character window makes two columns only beside the quest or pet
    // window.
    if (!isOpen(mask, kInventory) && isOpen(mask, kCharacter) && isOpen(mask, kQuest | kPet)) return 260;
    constexpr uint32_t oneColumn = kInventory | kCharacter | kParty | kCreateGuild | kGuild | kSiegeGuard | kVeteran |
                                   kHunt | kQuest | kSplit | kCommand;
    if (isOpen(mask, oneColumn) || panels.eventDialog) return 450;
    return 640;
}

}  // namespace ovira::client
