// What the interface keeps about the place the hero stands on: the items
// the pointer carries out of the bag, the trade offer and the vault, and the
// siege weapon's window. It ends as a whole whenever the game leaves its map
// (a map change, a gate's warp, also to another spot of the same map) and
// with the world: Ui::followMapEnd and Ui::followWorldReset assign a fresh
// record, so a state added here ends with it without anyone writing a line.
#pragma once

#include "game/social/siege/siege_windows.h"
#include "net/item.h"

namespace ovira::client {

// Whether what lies where an item was taken from is still that item: a
// stack's count and an item's wear may change under the pointer; they are
// no other item.
inline bool stillTheItem(const Item& taken, const Item* now) {
    if (now == nullptr) return false;
    Item a = taken, b = *now;
    a.durability = b.durability = 0;
    return a == b;
}

// A slot the pointer carries an item from, with the item it held when the
// pointer took it. The server empties and fills slots while one is held (a
// move answered, a trade's exchange, a stack used up, an item bought into
// the freed cell), and the hold is that item's, not the cell's: once the
// slot holds nothing or another item, the hold reads as none
// (Ui::dropStaleHolds).
struct HeldSlot {
    int slot = -1;  // -1 none
    Item item;

    bool held() const { return slot >= 0; }
    // The slot still holds what was taken from it.
    bool refersTo(const Item* now) const { return stillTheItem(item, now); }
};

// The next place gives the ids and the ground of this one to others: what
// ends here ends at every way the game leaves a map. The holds of the bag,
// the trade offer and the vault let go without their sound (the windows
// that show them close with the map); the chaos machine's and the trainer's
// holds belong to their NPC window's stay (NpcWindowVisit), the own shop's
// to the world record.
struct UiMapLife {
    HeldSlot heldInventory;
    HeldSlot heldTrade;
    HeldSlot heldVault;
    // The siege weapon the hero works: it stays behind on its map.
    siegewin::CatapultRecord catapultRecord;  // open while its mode is not 0
};

}  // namespace ovira::client
