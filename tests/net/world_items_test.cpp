// Inventory, NPC containers, trade and personal shops: every frame these
// handlers apply, the move answers completed from the pending request, and
// their edge cases.
#include <gtest/gtest.h>

#include "world_apply_cases.h"

namespace ovira {
namespace {

using test::Bytes;
using test::c1;
using test::c2;
using test::makeItem;
using test::WorldCase;

// Takes the buffer by value and hands the copy back, so calls can nest inside one expression: the
// inventory list case wraps one call in another to write two slot and item pairs in a row. An item
// takes five bytes here, which is why the short cases stop at four.
Bytes withItem(Bytes b, const Item& item) {
    test::putItem(b, item);
    return b;
}

// Namespace scope lets the lambdas below use these two without capturing them, while items local
// to a test need [=].
const Item kSword = makeItem(33, 4, 50);
const Item kEmpty;

// Builds a setup step that records where a move came from. The answer frame names just the target
// kind and slot, so the source to be emptied has to stand in the world before the frame is
// applied. A slot of -1 means that no move is waiting. The arguments are captured by value because
// the lambda runs after this call has returned.
std::function<void(WorldState&)> pending(int32_t kind, int32_t slot) {
    return [=](WorldState& w) {
        w.pendingMoveSourceKind = kind;
        w.pendingMoveSlot = slot;
    };
}

// Wraps the container changes of an accepted move with the bookkeeping such moves share. The
// result equals the target kind byte of the answer, so a case aimed at kind 2 must pass 2; the
// default suits moves into the inventory. The count is raised relative to what the world held, not
// set to a fixed number.
std::function<void(WorldState&)> moved(std::function<void(WorldState&)> change, int32_t result = 0) {
    return [=](WorldState& w) {
        change(w);
        w.lastMoveResult = result;
        ++w.appliedMoveCount;
        w.pendingMoveSlot = -1;
    };
}

// In each row the name and frame are followed by the expected change, then the setup of the
// starting world, then a flag for frames that must be rejected as malformed. An empty change means
// the world must stay as the setup left it. The expected change is written on top of the setup, so
// it has to undo whatever the setup added that the frame removes.
TEST(WorldItems, MoveAnswers) {
    auto answer = [](uint8_t kind, uint8_t slot, const Item& item) {
        return c1(withItem(Bytes().u8(0x24).u8(kind).u8(slot), item));
    };
    // Joins two setup steps, the first running before the second, for cases that need a pending
    // move and a shop mode together.
    auto then = [](std::function<void(WorldState&)> a, std::function<void(WorldState&)> b) {
        return [=](WorldState& w) {
            a(w);
            b(w);
        };
    };
    test::runWorldCases({
        {"refused: nothing moves, pending cleared", answer(0xFF, 20, kSword),
         [](WorldState& w) {
             // Kind 0xFF is the refusal. The pending slot is still cleared, so a later answer
             // cannot take it for its own source, but the applied move count stays as it was and
             // the sword in the frame is not stored.
             w.lastMoveResult = 0xFF;
             w.pendingMoveSlot = -1;
         },
         pending(0, 12)},
        {"inventory 12 to 20", answer(0, 20, kSword), moved([](WorldState& w) {
             // The frame says nothing of slot 12; it comes from the pending move. The source is
             // emptied first and the target filled after, an order that matters once both are the
             // same slot, as in the next case.
             w.inventory.erase(12);
             w.inventory[20] = kSword;
         }),
         pending(0, 12)},
        {"same kind and slot stores without removing first", answer(0, 12, kSword),
         moved([](WorldState& w) { w.inventory[12] = kSword; }), pending(0, 12)},
        {"source kind 4 counts as inventory", answer(0, 12, kSword),
         moved([](WorldState& w) { w.inventory[12] = kSword; }), pending(4, 12)},
        {"own shop: price of 80 dropped on a move to 30", answer(0, 30, kSword), moved([](WorldState& w) {
             // The price goes with its slot: 30 lies in the bag, below the first shop slot, so the
             // price is removed and not carried over.
             w.ownPrices.erase(80);
             w.inventory.erase(80);
             w.inventory[30] = kSword;
         }),
         then(pending(0, 80), [](WorldState& w) { w.shopMode = kShopOwn; })},
        {"own shop: price of 80 moves to 90", answer(0, 90, kSword), moved([](WorldState& w) {
             // Both 80 and 90 are shop slots, so the price travels with the item. The 500 is the
             // price the starting world already holds at 80.
             w.ownPrices.erase(80);
             w.ownPrices[90] = 500;
             w.inventory.erase(80);
             w.inventory[90] = kSword;
         }),
         then(pending(0, 80), [](WorldState& w) { w.shopMode = kShopOwn; })},
        // The shop starts at 76: a price stays behind on the last bag slot
        // and goes along from the first shop slot.
        {"own shop: price of 80 dropped on a move to 75", answer(0, 75, kSword), moved([](WorldState& w) {
             // The upper edge of the bag: 75 is one below the first shop slot, so the item arrives
             // without its price.
             w.ownPrices.erase(80);
             w.inventory.erase(80);
             w.inventory[75] = kSword;
         }),
         then(pending(0, 80), [](WorldState& w) { w.shopMode = kShopOwn; })},
        {"own shop: price of 76 moves to 77", answer(0, 77, kSword), moved([](WorldState& w) {
             // The lower edge of the shop: a price at 76 is carried along, here the 300 that the
             // setup puts there.
             w.ownPrices.erase(76);
             w.ownPrices[77] = 300;
             w.inventory.erase(76);
             w.inventory[77] = kSword;
         }),
         then(pending(0, 76), [](WorldState& w) {
             // The price at 76 has to be set here because this case checks a slot other than the
             // 80 used by its neighbours.
             w.shopMode = kShopOwn;
             w.ownPrices[76] = 300;
         })},
        {"viewed shop: a price the server listed at 75 stays behind", answer(0, 80, kSword),
         moved([](WorldState& w) {
             // The price of 40 at slot 75 is left out of the expected change on purpose: 75 is a
             // bag slot, so the move neither erases that price nor copies it to 80.
             w.inventory.erase(75);
             w.inventory[80] = kSword;
         }),
         then(pending(0, 75), [](WorldState& w) { w.viewedPrices[75] = 40; })},
        {"viewed shop prices follow in mode 2", answer(0, 95, kSword), moved([](WorldState& w) {
             // No shop mode is set up, so the viewed shop of the starting world applies and the
             // viewed prices follow the item, not the own ones. The 1000 is the price already
             // listed at 90.
             w.viewedPrices.erase(90);
             w.viewedPrices[95] = 1000;
             w.inventory.erase(90);
             w.inventory[95] = kSword;
         }),
         pending(0, 90)},
        {"into the vault replaces the slot's entries", answer(2, 4, kSword), moved([](WorldState& w) {
             // The vault's content is a list of slot and item pairs, not a map, so storing into
             // slot 4 must remove the old pair first or the slot would appear twice. Clearing the
             // whole list gives the same result because slot 4 is its sole entry.
             w.inventory.erase(12);
             w.npcList.clear();
             w.npcList.push_back({4, kSword});
         }, 2),
         pending(0, 12)},
        {"from the vault, from trade, chaos and trainer", answer(0, 40, kSword), moved([](WorldState& w) {
             // The pending source is kind 2, slot 4, so the entry is taken out of the list and the
             // inventory gains the item.
             w.npcList.clear();
             w.inventory[40] = kSword;
         }),
         pending(2, 4)},
        {"from own trade offer", answer(0, 41, kSword), moved([](WorldState& w) {
             // Source kind 1 is the own side of the trade; the partner's items stay untouched.
             w.trade.ownItems.erase(4);
             w.inventory[41] = kSword;
         }),
         pending(1, 4)},
        {"chaos box to trainer box", answer(5, 2, kSword), moved([](WorldState& w) {
             // Neither end is the inventory, so this checks that source and target kinds are
             // resolved separately: 3 is emptied at slot 0 and 5 is filled at slot 2.
             w.chaosBox.erase(0);
             w.trainerBox[2] = kSword;
         }, 5),
         pending(3, 0)},
        {"trainer box to own trade offer", answer(1, 6, kSword), moved([](WorldState& w) {
             w.trainerBox.erase(1);
             w.trade.ownItems[6] = kSword;
         }, 1),
         pending(5, 1)},
        {"empty item removes the target", answer(0, 13, kEmpty), moved([](WorldState& w) {
             // An empty item in an accepted answer still empties the source and also clears the
             // target, so slot 13 loses what it held and no empty entry is stored in the map.
             w.inventory.erase(12);
             w.inventory.erase(13);
         }),
         pending(0, 12)},
        {"no pending move: only the target", answer(3, 5, kSword),
         moved([](WorldState& w) { w.chaosBox[5] = kSword; }, 3), pending(0, -1)},
        {"target kind 4 is the personal-shop part of the inventory", answer(4, 100, kSword),
         moved([](WorldState& w) {
             // Kind 4 shares the inventory map and its slot numbers: slot 100 of the frame is key
             // 100, with no offset taken off.
             w.inventory.erase(12);
             w.inventory[100] = kSword;
         }, 4),
         pending(0, 12)},
        {"within the personal shop", answer(4, 101, kSword), moved([](WorldState& w) {
             // Kind 4 on both ends resolves to the same inventory map, as source slot 80 and as
             // target slot 101.
             w.inventory.erase(80);
             w.inventory[101] = kSword;
         }, 4),
         pending(4, 80)},
        {"an own trade slot beyond the 8 x 4 grid is not kept", answer(1, 32, kSword),
         moved([](WorldState& w) { w.inventory.erase(12); }, 1), pending(0, 12)},
        {"unknown target kind changes no container", answer(7, 5, kSword),
         moved([](WorldState& w) { w.inventory.erase(12); }, 7), pending(0, 12)},
        {"short", c1(Bytes().u8(0x24).u8(0).u8(20).zeros(4)), {}, pending(0, 12), true},
    });
}

// Covers the frames that alter the bag directly, without a pending move. Many pair an accepted
// frame with a refused, empty or short one, so that a change to a length check or a marker test
// shows up at its boundary.
TEST(WorldItems, InventoryFrames) {
    const Item potion = makeItem(3, 0, 5);
    test::runWorldCases({
        {"money", c1(Bytes().u8(0x22).u8(0xFE).u32be(0x01020304)),
         [](WorldState& w) {
             // The money after the 0xFE marker is read high byte first, so bytes 01 02 03 04 give
             // 16909060. The sell and vault frames below write their amounts with u32 instead, so
             // the two readers cannot be swapped.
             w.money = 0x01020304;
         }},
        {"money with four bytes is malformed", c1(Bytes().u8(0x22).u8(0xFE).zeros(3)), {}, {}, true},
        {"item obtained", c1(withItem(Bytes().u8(0x22).u8(20), potion)),
         [=](WorldState& w) {
             w.inventory[20] = potion;
         }},
        {"item obtained in C2", c2(withItem(Bytes().u8(0x22).u8(20), potion)),
         [=](WorldState& w) {
             w.inventory[20] = potion;
         }},
        {"empty marker obtained changes nothing", c1(withItem(Bytes().u8(0x22).u8(20), kEmpty)), {}},
        {"FF and FD change nothing", c1(Bytes().u8(0x22).u8(0xFD)), {}},
        {"item obtained short", c1(Bytes().u8(0x22).u8(20).zeros(4)), {}, {}, true},
        {"no byte", c1(Bytes().u8(0x22)), {}, {}, true},
        {"drop accepted", c1(Bytes().u8(0x23).u8(1).u8(12)),
         [](WorldState& w) {
             // The slot is emptied on acceptance alone, while the result count goes up for a
             // refusal too, as the next case shows.
             w.inventory.erase(12);
             ++w.dropResultCount;
         }},
        {"drop refused still counts", c1(Bytes().u8(0x23).u8(0).u8(12)), [](WorldState& w) { ++w.dropResultCount; }},
        {"drop short", c1(Bytes().u8(0x23).u8(1)), {}, {}, true},
        {"item gone from the inventory", c1(Bytes().u8(0x28).u8(12).u8(0)),
         [](WorldState& w) { w.inventory.erase(12); }},
        {"item gone from the viewed shop", c1(Bytes().u8(0x28).u8(90).u8(0)),
         [](WorldState& w) {
             // While another shop is viewed, slot 90 belongs to that shop and not to the
             // inventory. Item and price go together, so no price is left on an empty slot.
             w.viewedItems.erase(90);
             w.viewedPrices.erase(90);
         }},
        {"item gone FF", c1(Bytes().u8(0x28).u8(0xFF).u8(0)), {}},
        {"item gone short", c1(Bytes().u8(0x28).u8(12)), {}, {}, true},
        {"durability", c1(Bytes().u8(0x2A).u8(12).u8(9).u8(0)), [](WorldState& w) { w.inventory[12].durability = 9; }},
        {"durability of an empty slot", c1(Bytes().u8(0x2A).u8(30).u8(9).u8(0)), {}},
        {"durability short", c1(Bytes().u8(0x2A).u8(12).u8(9)), {}, {}, true},
        {"buy result", c1(withItem(Bytes().u8(0x32).u8(25), potion)),
         [=](WorldState& w) {
             w.inventory[25] = potion;
             // The slot is also remembered as the buy result; with slot 0xFF neither the inventory
             // nor this field changes.
             w.buyResultSlot = 25;
         }},
        {"buy result FF", c1(withItem(Bytes().u8(0x32).u8(0xFF), potion)), {}},
        {"buy result short", c1(Bytes().u8(0x32).u8(25).zeros(4)), {}, {}, true},
        {"sell accepted (negative money kept signed)", c1(Bytes().u8(0x33).u8(1).u32(0xFFFFFFFB)),
         [](WorldState& w) {
             // 0xFFFFFFFB read as a signed 32-bit number is -5; clamping or widening it as
             // unsigned would give another value.
             w.money = -5;
             // The sell frame carries no slot. Slot 13 is the pending sale of the starting world,
             // so it must be used before the pending slot is reset to -1.
             w.inventory.erase(13);
             w.pendingSellSlot = -1;
         }},
        {"sell refused clears the pending slot", c1(Bytes().u8(0x33).u8(0).u32(9)),
         [](WorldState& w) { w.pendingSellSlot = -1; }},
        {"sell short", c1(Bytes().u8(0x33).u8(1).zeros(3)), {}, {}, true},
        {"inventory list", c1(withItem(withItem(Bytes().u8(0xF3).u8(0x10).u8(2).u8(12), potion).u8(40), kEmpty)),
         [=](WorldState& w) {
             // The list replaces the inventory, so old slots vanish even when the list does not
             // name them. The second entry, slot 40 with the empty marker, takes up its six bytes
             // but stores nothing.
             w.inventory.clear();
             w.inventory[12] = potion;
         }},
        {"inventory list of 0 empties", c1(Bytes().u8(0xF3).u8(0x10).u8(0)), [](WorldState& w) { w.inventory.clear(); }},
        {"inventory list entries of 5 bytes", c1(Bytes().u8(0xF3).u8(0x10).u8(2).zeros(10)), {}, {}, true},
        {"inventory list short", c1(Bytes().u8(0xF3).u8(0x10)), {}, {}, true},
        {"item placed", c1(withItem(Bytes().u8(0xF3).u8(0x14).u8(31), potion)),
         [=](WorldState& w) { w.inventory[31] = potion; }},
        {"item placed short", c1(Bytes().u8(0xF3).u8(0x14).u8(31).zeros(4)), {}, {}, true},
    });
}

// Follows the containers that belong to a server window: opening it, filling its list, and the
// vault lock and mix results that arrive while it is in use.
TEST(WorldItems, NpcWindowsListsVaultAndChaos) {
    // Every window the server opens starts without a list (the busy
    // world's fixture has one standing).
    auto window = [](int32_t kind, int32_t byte) {
        // Gives the effects shared by all window openings: kind and raw byte are kept apart,
        // because several bytes map to one kind, and the count goes up even when no window kind
        // results. Callers that expect more call the returned function on the world first and then
        // add their own fields.
        return [=](WorldState& w) {
            w.windowKind = kind;
            w.windowByte = byte;
            ++w.windowCount;
            w.npcList.clear();
        };
    };
    const Item jewel = makeItem(13, 0, 1);
    Bytes list3 = Bytes().u8(0x31).u8(0).u8(3);
    // The slot byte is appended to list3 itself and the item goes straight after it, so each of
    // these lines adds one complete six-byte entry. The count of 3 written above has to match the
    // number of these lines.
    test::putItem(list3.u8(1), jewel);
    test::putItem(list3.u8(2), kEmpty);
    test::putItem(list3.u8(3), kSword);
    Bytes chaos = Bytes().u8(0x31).u8(3).u8(3);
    test::putItem(chaos.u8(1), jewel);
    test::putItem(chaos.u8(2), kEmpty);
    // Slot 40 carries a real item but lies past the 32 slots of the chaos box, and slot 2 is
    // empty, so of three entries only slot 1 is expected to survive.
    test::putItem(chaos.u8(40), kSword);
    test::runWorldCases({
        {"vault window", c1(Bytes().u8(0x30).u8(2)), window(kWindowVault, 2)},
        {"chaos window with its parameters", c1(Bytes().u8(0x30).u8(3).u8(1).u8(2).u8(3)),
         [=](WorldState& w) {
             window(kWindowChaos, 3)(w);
             w.chaosState = 0;
             // The frame holds three of the six parameters. The setup fills all six with 9, which
             // proves that the missing ones are reset to 0 and not left over from an earlier
             // window.
             w.chaosParams = {1, 2, 3, 0, 0, 0};
         },
         [](WorldState& w) { w.chaosParams = {9, 9, 9, 9, 9, 9}; }},
        {"abismo", c1(Bytes().u8(0x30).u8(4)), window(kWindowAbismo, 4)},
        {"split", c1(Bytes().u8(0x30).u8(5)), window(kWindowSplit, 5)},
        {"cidadela", c1(Bytes().u8(0x30).u8(6)), window(kWindowCidadela, 6)},
        {"pet trainer", c1(Bytes().u8(0x30).u8(7)), window(kWindowPetTrainer, 7)},
        {"byte 9", c1(Bytes().u8(0x30).u8(9)),
         [=](WorldState& w) {
             // Byte 9 counts as an opening and drops the list, yet leaves the kind at none; what
             // it asks for is recorded in a separate pending flag. Byte 13 below works the same
             // way with its own flag.
             window(kWindowNone, 9)(w);
             w.jewelMixerPending = 1;
         }},
        {"veteran with option", c2(Bytes().u8(0x30).u8(12).u8(1)),
         [=](WorldState& w) {
             window(kWindowVeteran, 12)(w);
             // The option is an extra byte. The next case leaves it out and expects the field to
             // keep its former value instead of failing as short.
             w.windowOption = 1;
         }},
        {"veteran without option byte", c1(Bytes().u8(0x30).u8(12)), window(kWindowVeteran, 12)},
        {"byte 13", c1(Bytes().u8(0x30).u8(13)),
         [=](WorldState& w) {
             window(kWindowNone, 13)(w);
             w.siegeRequestPending = 1;
         }},
        {"other bytes are shops", c1(Bytes().u8(0x30).u8(0)), window(kWindowShop, 0)},
        {"window short", c1(Bytes().u8(0x30)), {}, {}, true},
        {"NPC list keeps empty entries too", c1(list3),
         [=](WorldState& w) {
             // Unlike the chaos box, this list keeps the empty entry at slot 2, so three entries
             // sent give three entries stored. With no vault byte standing, the list also settles
             // the window kind as a shop.
             w.npcList = {{1, jewel}, {2, kEmpty}, {3, kSword}};
             w.windowKind = kWindowShop;
         }},
        {"NPC list after a vault window", c1(list3),
         [=](WorldState& w) {
             w.npcList = {{1, jewel}, {2, kEmpty}, {3, kSword}};
             w.windowKind = kWindowVault;
         },
         [](WorldState& w) {
             // The kind is none, but the last window byte is still 2, the vault's byte. That byte
             // makes the same list frame restore a vault window here where the case above ended in
             // a shop.
             w.windowKind = kWindowNone;
             w.windowByte = 2;
         }},
        {"NPC list keeps a chaos window", c1(list3),
         [=](WorldState& w) { w.npcList = {{1, jewel}, {2, kEmpty}, {3, kSword}}; },
         [](WorldState& w) { w.windowKind = kWindowChaos; }},
        {"chaos list: valid items below slot 32", c1(chaos),
         [=](WorldState& w) {
             w.chaosBox = {{1, jewel}};
             w.chaosState = 2;
             ++w.chaosBoxListCount;
         }},
        {"trainer list", c1(Bytes().u8(0x31).u8(5).u8(0)),
         [](WorldState& w) {
             // A count of 0 is a valid list: it empties the box and is still counted as received.
             w.trainerBox.clear();
             ++w.trainerBoxListCount;
         }},
        {"NPC list entries of 5 bytes", c1(Bytes().u8(0x31).u8(0).u8(2).zeros(11)), {}, {}, true},
        {"NPC list short", c1(Bytes().u8(0x31).u8(0)), {}, {}, true},
        {"vault money", c1(Bytes().u8(0x81).u8(1).u32(900).u32(0xFFFFFFFF)),
         [](WorldState& w) {
             // The first amount is the vault's and the second the hero's own; 0xFFFFFFFF is kept
             // signed as -1. A refused frame changes neither, whatever amounts it carries.
             w.vaultMoney = 900;
             w.money = -1;
         }},
        {"vault money refused", c1(Bytes().u8(0x81).u8(0).u32(900).u32(1)), {}},
        {"vault money short", c1(Bytes().u8(0x81).u8(1).u32(900).zeros(3)), {}, {}, true},
        {"vault closed", c1(Bytes().u8(0x82)),
         [](WorldState& w) {
             w.windowKind = kWindowNone;
             w.npcList.clear();
         }},
        // The PIN accepted on a visit ends with it: the server's close, or
        // the next window (another vault visit too) asks for it again.
        {"vault closed after its PIN", c1(Bytes().u8(0x82)),
         [](WorldState& w) {
             w.windowKind = kWindowNone;
             w.npcList.clear();
             // Only the mark of the accepted PIN is cleared. vaultLocked stays 1 as set up, so the
             // vault remains locked for the next visit.
             w.vaultLockKind12 = 0;
         },
         [](WorldState& w) {
             w.windowKind = kWindowVault;
             w.vaultLocked = w.vaultLockKind12 = 1;
         }},
        {"vault window after a visit's PIN", c1(Bytes().u8(0x30).u8(2)),
         [=](WorldState& w) {
             window(kWindowVault, 2)(w);
             w.vaultLockKind12 = 0;
         },
         [](WorldState& w) { w.vaultLocked = w.vaultLockKind12 = 1; }},
        // A list belongs to the window that got it: the next window the
        // server opens, whichever it is, starts without one.
        {"veteran after a shop's list", c1(Bytes().u8(0x30).u8(12)),
         window(kWindowVeteran, 12),
         [=](WorldState& w) {
             // The setup leaves two entries behind so that the clearing done in window() has
             // something to remove.
             w.windowKind = kWindowShop;
             w.npcList = {{1, jewel}, {3, kSword}};
         }},
        {"vault lock 12", c1(Bytes().u8(0x83).u8(12)),
         [](WorldState& w) {
             // State 12 sets both flags and state 0 clears both, while another value such as 5 is
             // stored as the state and leaves the flags alone.
             w.vaultLockState = 12;
             w.vaultLocked = 1;
             w.vaultLockKind12 = 1;
         }},
        {"vault lock 0", c1(Bytes().u8(0x83).u8(0)),
         [](WorldState& w) {
             w.vaultLockState = 0;
             w.vaultLocked = 0;
             w.vaultLockKind12 = 0;
         },
         [](WorldState& w) { w.vaultLocked = w.vaultLockKind12 = 1; }},
        {"vault lock 5 only the state", c1(Bytes().u8(0x83).u8(5)), [](WorldState& w) { w.vaultLockState = 5; }},
        {"vault lock short", c1(Bytes().u8(0x83)), {}, {}, true},
        {"mix success with the result item", c1(withItem(Bytes().u8(0x86).u8(1), kSword)),
         [](WorldState& w) {
             w.lastMixResult = 1;
             ++w.mixResultCount;
             // The result item replaces the whole box and lands in slot 0. Without an item in the
             // frame, as in the next case, the box ends empty, so the ingredients are gone either
             // way.
             w.chaosBox = {{0, kSword}};
             w.chaosState = 2;
         }},
        {"mix success without an item", c1(Bytes().u8(0x86).u8(1)),
         [](WorldState& w) {
             w.lastMixResult = 1;
             ++w.mixResultCount;
             w.chaosBox.clear();
             w.chaosState = 2;
         }},
        {"mix 11", c1(Bytes().u8(0x86).u8(11)),
         [](WorldState& w) {
             // Result 11 sets the state back to 0, where success and failure set it to 2. The
             // setup starts from 2 so that the reset can be seen; the box keeps its content.
             w.lastMixResult = 11;
             ++w.mixResultCount;
             w.chaosState = 0;
         },
         [](WorldState& w) { w.chaosState = 2; }},
        {"mix 100 refills the trainer box", c1(withItem(Bytes().u8(0x86).u8(100), kSword)),
         [](WorldState& w) {
             w.lastMixResult = 100;
             ++w.mixResultCount;
             // Result 100 goes to the trainer box instead, again at slot 0, and leaves the chaos
             // box and its state as they were.
             w.trainerBox = {{0, kSword}};
         }},
        {"mix failure", c1(Bytes().u8(0x86).u8(0)),
         [](WorldState& w) {
             w.lastMixResult = 0;
             ++w.mixResultCount;
             w.chaosState = 2;
         }},
        {"mix short", c1(Bytes().u8(0x86)), {}, {}, true},
    });
}

// Traces one trade through request, answer, both offers, money, readiness and end. The starting
// world already has a partner item in cell 3 and an asked amount of 700, which several
// expectations rely on.
TEST(WorldItems, Trade) {
    auto accepted = c1(Bytes().u8(0x37).u8(1).fixed("Parceiro", 10).u16(77).u32(0xFFFFFFFE));
    test::runWorldCases({
        {"request", c1(Bytes().u8(0x36).fixed("Outro", 10)), [](WorldState& w) { w.trade.partnerName = "Outro"; }},
        {"request short", c1(Bytes().u8(0x36).fixed("Outro", 9)), {}, {}, true},
        {"accepted with level and guild", accepted,
         [](WorldState& w) {
             // Starting from a fresh TradeState shows that acceptance wipes items, money and
             // readiness of an earlier trade. The asked amount is the exception: it must outlive
             // the reset, because the later money answer carries no amount and takes it from
             // there.
             TradeState t;
             t.moneyAsked = 700;
             t.response = 1;
             t.partnerName = "Parceiro";
             t.partnerLevel = 77;
             // The guild number is signed: 0xFFFFFFFE becomes -2.
             t.partnerGuild = -2;
             w.trade = t;
             w.windowKind = kWindowTrade;
         }},
        {"accepted without level", c1(Bytes().u8(0x37).u8(1).fixed("Parceiro", 10)),
         [](WorldState& w) {
             // Level and guild are optional at the end of the frame; when it stops after the
             // ten-byte name they keep their fresh defaults.
             TradeState t;
             t.moneyAsked = 700;
             t.response = 1;
             t.partnerName = "Parceiro";
             w.trade = t;
             w.windowKind = kWindowTrade;
         }},
        {"refused", c1(Bytes().u8(0x37).u8(0).fixed("Parceiro", 10)), [](WorldState& w) { w.trade.response = 0; }},
        {"answer short", c1(Bytes().u8(0x37).u8(1).fixed("P", 9)), {}, {}, true},
        // What leaves the partner's offer waits for the game to remember it.
        {"partner item gone", c1(Bytes().u8(0x38).u8(3)),
         [](WorldState& w) {
             // The item is copied to the withdrawn list before its cell is erased. In the opposite
             // order at(3) would throw, since the map no longer holds the key.
             w.trade.partnerWithdrawn.push_back(w.trade.partnerItems.at(3));
             w.trade.partnerItems.erase(3);
         }},
        {"partner item gone from an empty cell", c1(Bytes().u8(0x38).u8(4)), {}},
        {"partner item gone short", c1(Bytes().u8(0x38)), {}, {}, true},
        {"partner item", c1(withItem(Bytes().u8(0x39).u8(5), kSword)),
         [](WorldState& w) { w.trade.partnerItems[5] = kSword; }},
        {"partner empty item", c1(withItem(Bytes().u8(0x39).u8(5), kEmpty)), {}},
        {"partner item beyond the grid", c1(withItem(Bytes().u8(0x39).u8(32), kSword)), {}},
        {"partner item in the last cell", c1(withItem(Bytes().u8(0x39).u8(31), kSword)),
         [](WorldState& w) { w.trade.partnerItems[31] = kSword; }},
        {"partner item short", c1(Bytes().u8(0x39).u8(5).zeros(4)), {}, {}, true},
        {"own money accepted", c1(Bytes().u8(0x3A).u8(1)), [](WorldState& w) { w.trade.ownMoney = 700; }},
        {"own money refused", c1(Bytes().u8(0x3A).u8(0)), [](WorldState& w) { w.trade.ownMoney = 0; },
         [](WorldState& w) { w.trade.ownMoney = 5; }},
        {"partner money", c1(Bytes().u8(0x3B).u8(0).u32(0xFFFFFFFF)), [](WorldState& w) { w.trade.partnerMoney = -1; }},
        {"partner money short", c1(Bytes().u8(0x3B).zeros(4)), {}, {}, true},
        {"ready 2 clears own", c1(Bytes().u8(0x3C).u8(2)), [](WorldState& w) { w.trade.ownReady = 0; },
         [](WorldState& w) { w.trade.ownReady = 1; }},
        {"partner ready", c1(Bytes().u8(0x3C).u8(1)), [](WorldState& w) { w.trade.partnerReady = 1; }},
        {"ready 5 nothing", c1(Bytes().u8(0x3C).u8(5)), {}},
        {"trade end", c1(Bytes().u8(0x3D).u8(2)),
         [](WorldState& w) {
             // Result 2 simply empties both offers: the partner's items are not added to the
             // withdrawn list. The cancelled trade below differs in exactly that point.
             w.trade.closed = 1;
             w.trade.endResult = 2;
             w.windowKind = kWindowNone;
             w.trade.partnerItems.clear();
             w.trade.ownItems.clear();
         }},
        {"trade cancelled", c1(Bytes().u8(0x3D).u8(0)),
         [](WorldState& w) {
             w.trade.closed = 1;
             w.trade.endResult = 0;
             w.windowKind = kWindowNone;
             // On a cancel the partner's item counts as withdrawn, so it has to be saved before
             // the offer is cleared.
             w.trade.partnerWithdrawn.push_back(w.trade.partnerItems.at(3));
             w.trade.partnerItems.clear();
             w.trade.ownItems.clear();
         }},
        {"trade end short", c1(Bytes().u8(0x3D)), {}, {}, true},
    });
}

// 3F 05 / 3F 13 body after the sub code: result bytes, seller id, title,
// count and 12-byte entries (slot, item, two unread bytes, price).
Bytes shopContents(uint8_t sub, uint8_t result, std::vector<std::tuple<uint8_t, Item, int32_t>> entries) {
    // Byte offsets follow from this layout: two head bytes, two result bytes, two of seller id,
    // ten unused and 36 of title put the count at index 52. The seller id is sent as 0x8200 and
    // stored without its high bit, as 0x0200.
    Bytes b = Bytes().u8(0x3F).u8(sub).u8(0).u8(result).u16be(0x8200).zeros(10).fixed("Loja boa", 36).u8(
        static_cast<uint8_t>(entries.size()));
    for (auto& [slot, item, price] : entries) {
        b.u8(slot);
        test::putItem(b, item);
        // The price is cast bit for bit, so a negative price would keep its sign when read back as
        // signed.
        b.zeros(2).u32(static_cast<uint32_t>(price));
    }
    return b;
}

// Covers the sub codes of head 0x3F: titles, prices, opening and closing, contents, purchase and
// refresh. The starting world is viewing a shop, so cases about the own shop or no shop set the
// mode first.
TEST(WorldItems, PersonalShops) {
    Bytes titles = Bytes().u8(0x3F).u8(0x00).u8(0).u8(3);
    titles.u16be(0x0101).fixed("Minha loja", 36);
    titles.u16be(0x8200).fixed("Loja do outro", 36);
    titles.u16be(0x0300).fixed("Monstro", 36);
    // Announces two titles but gives the second 10 of its 38 bytes. The complete first title must
    // not be stored either, since a malformed frame changes nothing.
    Bytes titlesShort = Bytes().u8(0x3F).u8(0x00).u8(0).u8(2).u16be(0x0101).fixed("x", 36).zeros(10);
    // Serves both as setup and as the base of the expected refresh, because a refresh leaves the
    // seller and the window as they were.
    auto viewing = [](WorldState& w) {
        w.sellerId = 0x0200;
        w.sellerName = "Outro";
        w.windowKind = kWindowPersonalShop;
    };
    auto opened = [](WorldState& w) {
        w.shopViewResult = 1;
        // The seller is blank at this stage and is filled in by the case that reads its list to
        // the end. A list that breaks off therefore leaves the seller at 0 with no name.
        w.sellerId = 0;
        w.sellerName.clear();
        w.shopTitle = "Loja boa";
        w.viewedItems.clear();
        w.viewedPrices.clear();
        w.windowKind = kWindowPersonalShop;
        w.shopMode = kShopViewing;
        ++w.shopViewCount;
    };
    Bytes retitled = Bytes().u8(0x3F).u8(0x10).u16be(0x0200).fixed("Novo titulo", 36).fixed("Outro", 10);
    // Differs from the frame above in the last letter of the player's name. The id matches but the
    // name does not, so the title must stay.
    Bytes retitledWrong = Bytes().u8(0x3F).u8(0x10).u16be(0x0200).fixed("Novo titulo", 36).fixed("Outra", 10);
    Bytes buy = Bytes().u8(0x3F).u8(0x06).u8(1).u16be(0x0200);
    // The slot follows the item here, while in the list entries it comes before it.
    test::putItem(buy, kSword).u8(92);
    test::runWorldCases({
        {"titles of the hero and players only", c1(titles),
         [](WorldState& w) {
             w.shopTitles[0x0101] = "Minha loja";
             // 0x8200 loses its high bit and becomes 0x0200. The third title, for id 0x0300, is
             // read past but not kept, because that id is not a player's.
             w.shopTitles[0x0200] = "Loja do outro";
         }},
        {"titles in C2 read one byte later", c2(titles),
         [](WorldState& w) {
             w.shopTitles[0x0101] = "Minha loja";
             w.shopTitles[0x0200] = "Loja do outro";
         }},
        {"titles past the frame end", c1(titlesShort), {}, {}, true},
        {"price refused in the own shop", c1(Bytes().u8(0x3F).u8(0x01).u8(0).u8(80)),
         [](WorldState& w) {
             w.priceResult = 0;
             // A refusal in the own shop removes the price that was set for slot 80; an accepted
             // price needs no change beyond the result.
             w.ownPrices.erase(80);
             ++w.priceRemovedCount;
         },
         [](WorldState& w) { w.shopMode = kShopOwn; }},
        {"price accepted", c1(Bytes().u8(0x3F).u8(0x01).u8(1).u8(80)), [](WorldState& w) { w.priceResult = 1; },
         [](WorldState& w) { w.shopMode = kShopOwn; }},
        {"price short", c1(Bytes().u8(0x3F).u8(0x01).u8(0)), {}, {}, true},
        {"own shop opened", c1(Bytes().u8(0x3F).u8(0x02).u8(1)),
         [](WorldState& w) {
             w.ownShopOpen = 1;
             // The answer carries no title, so the hero's entry is filled from the name already
             // standing in shopTitle.
             w.shopTitles[0x0101] = "Minha";
         },
         [](WorldState& w) { w.shopTitle = "Minha"; }},
        {"own shop refused", c1(Bytes().u8(0x3F).u8(0x02).u8(0)), [](WorldState& w) { ++w.shopOpenFailCount; }},
        {"open short", c1(Bytes().u8(0x3F).u8(0x02)), {}, {}, true},
        {"own shop closed", c1(Bytes().u8(0x3F).u8(0x03).u8(1).u16be(0x0101)),
         [](WorldState& w) {
             w.shopTitles.erase(0x0101);
             w.ownShopOpen = 0;
         },
         [](WorldState& w) {
             w.shopTitles[0x0101] = "Minha";
             w.ownShopOpen = 1;
         }},
        {"another shop closed", c1(Bytes().u8(0x3F).u8(0x03).u8(1).u16be(0x8200)),
         [](WorldState& w) { w.shopTitles.erase(0x0200); }},
        {"closed with byte 0", c1(Bytes().u8(0x3F).u8(0x03).u8(0).u16be(0x0200)), {}, {}, true},
        {"closed with byte 2", c1(Bytes().u8(0x3F).u8(0x03).u8(2).u16be(0x0200)), {}, {}, true},
        {"closed short", c1(Bytes().u8(0x3F).u8(0x03).u8(1).u8(2)), {}, {}, true},
        {"shop contents", c1(shopContents(0x05, 1, {{90, kSword, 1500}, {91, kEmpty, 20}})),
         [=](WorldState& w) {
             opened(w);
             w.viewedItems[90] = kSword;
             w.viewedPrices[90] = 1500;
             // Slot 91 has an empty item with a price of 20: the price is listed but no item is,
             // so the two maps need not have the same keys.
             w.viewedPrices[91] = 20;
             w.sellerId = 0x0200;
             w.sellerName = "Outro";
         }},
        {"an entry priced 0 stops the list", c1(shopContents(0x05, 1, {{90, kSword, 1500}, {91, kSword, 0}, {92, kSword, 9}})),
         [=](WorldState& w) {
             opened(w);
             w.viewedItems[90] = kSword;
             w.viewedPrices[90] = 1500;
             // A price of 0 ends the reading: slot 90 stays, slot 92 is not reached although its
             // price is 9, and one error is counted. The frame still counts as well formed.
             ++w.shopErrorCount;
         }},
        {"contents refused", c1(Bytes().u8(0x3F).u8(0x05).u8(0).u8(3)), [](WorldState& w) { w.shopViewResult = 3; }},
        {"contents past the frame end", c1([] {
             Bytes b = shopContents(0x05, 1, {{90, kSword, 1500}});
             b.data()[52] = 2;  // count 2 with one entry
             return b;
         }()),
         {}, {}, true},
        {"contents shorter than its header", c1(Bytes().u8(0x3F).u8(0x05).u8(0).u8(1).zeros(40)), {}, {}, true},
        {"buy in a viewed shop", c1(buy),
         [](WorldState& w) {
             w.shopBuyResult = 1;
             ++w.shopBuyCount;
             // The bought slot 90 is known just from the pending purchase. The item that the frame
             // places in slot 92 goes to the viewed shop because that shop is still open.
             w.viewedItems.erase(90);
             w.viewedPrices.erase(90);
             w.viewedItems[92] = kSword;
         },
         [](WorldState& w) { w.pendingBuySlot = 90; }},
        {"buy outside a viewed shop goes to the inventory", c1(buy),
         [](WorldState& w) {
             w.shopBuyResult = 1;
             ++w.shopBuyCount;
             // With no shop viewed, the same frame drops the listed prices and puts slot 92 into
             // the inventory.
             w.viewedPrices.clear();
             w.inventory[92] = kSword;
         },
         [](WorldState& w) { w.shopMode = kShopNone; }},
        {"buy result 6", c1(Bytes().u8(0x3F).u8(0x06).u8(6)),
         [](WorldState& w) {
             w.shopBuyResult = 6;
             ++w.shopBuyCount;
             ++w.shopErrorCount;
         }},
        {"buy short", c1(Bytes().u8(0x3F).u8(0x06)), {}, {}, true},
        {"title changed", c1(retitled), [](WorldState& w) { w.shopTitles[0x0200] = "Novo titulo"; }},
        {"title changed with another name", c1(retitledWrong), {}},
        {"title changed short", c1(Bytes().u8(0x3F).u8(0x10).zeros(47)), {}, {}, true},
        {"contents refresh", c1(shopContents(0x13, 1, {{93, kSword, 0}})),
         [=](WorldState& w) {
             viewing(w);
             w.viewedItems = {{93, kSword}};
             // A price of 0 is accepted in a refresh, whereas it stops the list when the contents
             // first arrive. Items and prices are replaced as a whole, so older slots disappear.
             w.viewedPrices = {{93, 0}};
             ++w.shopRefreshCount;
         },
         viewing},
        {"refresh when not viewing", c1(shopContents(0x13, 1, {{93, kSword, 5}})), {},
         [](WorldState& w) { w.shopMode = kShopOwn; }},
        {"refresh short", c1(Bytes().u8(0x3F).u8(0x13).u8(0).u8(1).zeros(10)), {}, {}, true},
        {"no sub code", c1(Bytes().u8(0x3F)), {}, {}, true},
    });
}

TEST(WorldItems, ClosingAViewedShop) {
    WorldState w = test::busyWorld();
    // The title of the own open shop is what shopTitle must return to. It is stored under the
    // hero's id before the other shop is opened, since viewing overwrites shopTitle.
    w.shopTitles[0x0101] = "Minha";
    ASSERT_TRUE(w.apply(c1(shopContents(0x05, 1, {{90, kSword, 1500}}))));
    EXPECT_EQ(w.sellerName, "Outro");
    w.closeViewedShop();
    EXPECT_EQ(w.shopTitle, "Minha");
    EXPECT_EQ(w.shopMode, kShopNone);
    EXPECT_TRUE(w.viewedItems.empty());
    EXPECT_EQ(w.windowKind, kWindowNone);
}

// The own shop's name comes back after another player's shop was viewed:
// the open shop's title, the name typed for a shop still being prepared
// (also after two shops viewed in a row), or none.
TEST(WorldItems, AViewedShopGivesBackTheOwnShopsName) {
    // Each case sets up what the own shop knew before viewing and names what must be shown after
    // it. The number of views matters because a second one starts while another player's title is
    // showing, and that title must not be taken for the own one.
    struct Case {
        const char* name;
        const char* openTitle;  // the hero's open shop's title, "" none
        const char* typed;      // the name in the own shop's strip before viewing
        int views;
        const char* after;
    };
    const Case cases[] = {
        {"open shop", "Minha", "Minha", 1, "Minha"},
        {"typed, not open", "", "Banca", 1, "Banca"},
        {"typed, two shops viewed", "", "Banca", 2, "Banca"},
        {"nothing typed", "", "", 1, ""},
    };
    for (const Case& c : cases) {
        WorldState w = test::busyWorld();
        w.closeViewedShop();  // the busy world stands in another shop: out of it first
        w.shopMode = kShopOwn;
        // An empty title adds no entry to the map, so a shop that is not open stays different from
        // one that is open under an empty name.
        if (*c.openTitle) w.shopTitles[0x0101] = c.openTitle;
        w.shopTitle = c.typed;
        for (int i = 0; i < c.views; ++i) ASSERT_TRUE(w.apply(c1(shopContents(0x05, 1, {{90, kSword, 1500}}))));
        // Without this check the last one could pass even if viewing had left the title alone and
        // nothing had been restored.
        EXPECT_NE(w.shopTitle, c.typed) << c.name << ": the viewed shop's title shows";
        w.closeViewedShop();
        EXPECT_EQ(w.shopTitle, c.after) << c.name;
    }
}

}  // namespace
}  // namespace ovira
