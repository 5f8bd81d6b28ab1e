// Inventory, NPC containers, trade and personal shops: item results, move
// answers (completed from what the client asked for), NPC windows and lists,
// the chaos and trainer boxes, trade, vault and the personal shop frames.
#include <algorithm>

#include "data/saturate.h"
#include "data/text.h"
#include "net/pacote.h"
#include "net/world_apply.h"

namespace ovira::worldapply {
namespace {

constexpr int32_t kLastBagSlot = 75;  // higher inventory slots belong to the personal shop
// One slot byte followed by the five item bytes.
constexpr size_t kSlotItemEntry = 6;
// A two-byte id, high byte first, then 36 bytes of title text.
constexpr size_t kTitleEntry = 38;
// Slot at 0, item from 1, four-byte price at 8; bytes 6 and 7 of an entry are not read.
constexpr size_t kShopEntry = 12;
// Slots 0 to 31 are accepted from a chaos or trainer box list.
constexpr int32_t kBoxSlots = 32;

// An empty item removes the key instead of being stored, so writing one is how a cell gets
// cleared.
void putOrErase(std::map<int32_t, Item>& box, int32_t slot, const Item& item) {
    if (item.empty())
        box.erase(slot);
    else
        box[slot] = item;
}

// The NPC list is a plain sequence and not keyed by slot, so the whole list is searched and every
// entry with that slot goes.
void eraseNpcSlot(WorldState& w, int32_t slot) {
    std::erase_if(w.npcList, [slot](const ContainerEntry& e) { return e.slot == slot; });
}

// A priced item that moves inside the personal shop takes its price along.
void priceFollows(std::map<int32_t, int64_t>& prices, int32_t from, int32_t to) {
    // Slots up to 75 carry no price, so a move that starts in the bag has nothing to take along.
    if (from <= kLastBagSlot) return;
    auto it = prices.find(from);
    if (it == prices.end()) return;
    // Copied before the erase, which invalidates the iterator. When from and to are the same slot,
    // the price is simply written back.
    const int64_t price = it->second;
    prices.erase(it);
    // A move from 80 to 90 carries the price over; a move from 80 to 20 leaves the shop, and the
    // price is dropped with it.
    if (to > kLastBagSlot) prices[to] = price;
}

// The answer names only where the item ended up: target kind, target slot and five item bytes.
// Where it came from is known only through the pending move fields that WorldState::noteSent
// filled when the request went out, so that call has to come before this one.
Result applyMoveResult(WorldState& w, const FrameView& v) {
    if (!v.has(v.pos + 7)) return Result::Malformed;
    const int32_t tk = v.at(v.pos);
    const int32_t ts = v.at(v.pos + 1);
    w.lastMoveResult = tk;
    // A refused move changes no container and is not counted. The pending source is still
    // forgotten, so that a later answer cannot empty that slot.
    if (tk == 0xFF) {
        w.pendingMoveSlot = -1;
        return Result::Done;
    }
    Item item;
    v.item(v.pos + 2, item);
    // Kind 4 names the personal-shop slots of the inventory, on either side
    // of a move: the item lives in the inventory all the same.
    const int32_t target = tk == 4 ? 0 : tk;
    const int32_t ps = w.pendingMoveSlot;
    // With -1 no source was recorded: the destination is still written, but no old cell is
    // cleared.
    if (ps >= 0) {
        if (w.shopMode == kShopOwn) priceFollows(w.ownPrices, ps, ts);
        if (w.shopMode == kShopViewing) priceFollows(w.viewedPrices, ps, ts);
        const int32_t pk = w.pendingMoveSourceKind == 4 ? 0 : w.pendingMoveSourceKind;
        // Both kind and slot decide whether the item left its cell. From kind 4 slot 80 to kind 0
        // slot 20 both sides are the inventory, and slot 80 is erased; from kind 0 slot 20 to kind
        // 2 slot 20 the numbers agree, but the inventory cell is erased all the same.
        if (pk != target || ps != ts) {
            switch (pk) {
                case 0: w.inventory.erase(ps); break;
                case 1: w.trade.ownItems.erase(ps); break;
                case 2: eraseNpcSlot(w, ps); break;
                case 3: w.chaosBox.erase(ps); break;
                case 5: w.trainerBox.erase(ps); break;
                default: break;
            }
        }
    }
    switch (target) {
        case 0: putOrErase(w.inventory, ts, item); break;
        case 1:
            if (tradeCell(ts)) putOrErase(w.trade.ownItems, ts, item);
            break;
        case 3: putOrErase(w.chaosBox, ts, item); break;
        case 5: putOrErase(w.trainerBox, ts, item); break;
        case 2:
            // The old entry goes first, because push_back would otherwise leave two entries for
            // the same slot.
            eraseNpcSlot(w, ts);
            if (!item.empty()) w.npcList.push_back({ts, item});
            break;
        default: break;
    }
    data::countUp(w.appliedMoveCount);
    // The recorded source serves one answer only.
    w.pendingMoveSlot = -1;
    return Result::Done;
}

Result applyNpcWindow(WorldState& w, const FrameView& v) {
    if (!v.has(v.pos + 1)) return Result::Malformed;
    const uint8_t b = v.at(v.pos);
    // Parameter bytes after the window byte are optional and read as 0 when the frame ends early.
    // A window 12 without its option byte therefore gets windowOption false.
    auto byteAt = [&](size_t i) -> int32_t { return v.has(i + 1) ? v.at(i) : 0; };
    // The raw byte is kept because applyNpcList needs it later to tell a vault list (2) from shop
    // goods.
    w.windowByte = b;
    data::countUp(w.windowCount);
    // A PIN accepted on a vault visit opens that visit only: any window the
    // server opens starts another, the vault's own included.
    w.vaultLockKind12 = 0;
    // So does the list: the goods or vault of the window before are not the
    // new window's (a veteran would read them as its exchange); a window
    // with a list gets its own next.
    w.npcList.clear();
    switch (b) {
        case 2: w.windowKind = kWindowVault; break;
        case 3:
            w.windowKind = kWindowChaos;
            // Opening the window starts at 0; a box list in applyNpcList moves the state to 2, and
            // applyMixResult sets it again from the result.
            w.chaosState = 0;
            for (size_t i = 0; i < w.chaosParams.size(); ++i) w.chaosParams[i] = byteAt(v.pos + 1 + i);
            break;
        case 4: w.windowKind = kWindowAbismo; break;
        case 5: w.windowKind = kWindowSplit; break;
        case 6: w.windowKind = kWindowCidadela; break;
        case 7: w.windowKind = kWindowPetTrainer; break;
        // Bytes 9 and 13 open no NPC window here: the kind goes to none and a pending flag is
        // raised instead.
        case 9:
            w.windowKind = kWindowNone;
            w.jewelMixerPending = 1;
            break;
        case 12:
            w.windowKind = kWindowVeteran;
            w.windowOption = byteAt(v.pos + 1) == 1;
            break;
        case 13:
            w.windowKind = kWindowNone;
            w.siegeRequestPending = 1;
            break;
        // Bytes without a case of their own are treated as an ordinary shop.
        default: w.windowKind = kWindowShop; break;
    }
    return Result::Done;
}

// Entries of (slot, five-byte item) from first, n of them; false when they
// do not fit the frame or are not at least kSlotItemEntry bytes each.
bool slotItemsFit(const FrameView& v, size_t first, size_t n) {
    // An empty list needs no room, and leaving here also keeps the division below from dividing by
    // zero.
    if (n == 0) return true;
    // The size test comes first because the subtraction is unsigned and would wrap. With 20 bytes
    // left, three entries get 6 each and pass; with 17 left they get 5 and fail.
    if (v.size() < first || (v.size() - first) / n < kSlotItemEntry) return false;
    return v.has(first + n * kSlotItemEntry);
}

// Kinds 3 and 5 replace the chaos or trainer box, other kinds replace the NPC list. The fit of all
// entries is checked before anything is cleared, so a malformed frame leaves the old contents
// standing.
Result applyNpcList(WorldState& w, const FrameView& v) {
    if (!v.has(v.pos + 2)) return Result::Malformed;
    const uint8_t k = v.at(v.pos);
    const size_t n = v.at(v.pos + 1);
    const size_t first = v.pos + 2;
    if (!slotItemsFit(v, first, n)) return Result::Malformed;
    if (k == 3 || k == 5) {
        auto& box = k == 3 ? w.chaosBox : w.trainerBox;
        box.clear();
        for (size_t i = 0; i < n; ++i) {
            const size_t e = first + i * kSlotItemEntry;
            Item item;
            // An entry that cannot be read, or whose slot is 32 or higher, is skipped without
            // giving up the rest. If a slot comes twice, the later entry wins.
            if (v.item(e + 1, item) && v.at(e) < kBoxSlots) box[v.at(e)] = item;
        }
        if (k == 3) {
            w.chaosState = 2;
            data::countUp(w.chaosBoxListCount);
        } else {
            data::countUp(w.trainerBoxListCount);
        }
        return Result::Done;
    }
    w.npcList.clear();
    for (size_t i = 0; i < n; ++i) {
        const size_t e = first + i * kSlotItemEntry;
        ContainerEntry entry;
        entry.slot = v.at(e);
        v.item(e + 1, entry.item);
        // Entries keep the order of the frame, and unlike the boxes above nothing is filtered or
        // merged by slot.
        w.npcList.push_back(entry);
    }
    // Only these general kinds are decided again by the list. A veteran, split or pet trainer
    // window, for example, keeps its kind and just receives the entries.
    if (w.windowKind == kWindowNone || w.windowKind == kWindowShop || w.windowKind == kWindowVault ||
        w.windowKind == kWindowTrade)
        w.windowKind = w.windowByte == 2 ? kWindowVault : kWindowShop;
    return Result::Done;
}

// The result byte selects which box is replaced and where the chaos state goes. Results 1 and 100
// leave one item at slot 0 of the chaos or trainer box; the other results leave both boxes as they
// were.
Result applyMixResult(WorldState& w, const FrameView& v) {
    if (!v.has(v.pos + 1)) return Result::Malformed;
    const uint8_t g = v.at(v.pos);
    w.lastMixResult = g;
    data::countUp(w.mixResultCount);
    // The box is cleared before the item is looked for, so a frame too short to hold one, or an
    // unreadable item, leaves the box empty.
    auto refill = [&](std::map<int32_t, Item>& box) {
        box.clear();
        Item item;
        if (v.has(v.pos + 6) && v.item(v.pos + 1, item)) box[0] = item;
    };
    if (g == 1) {
        refill(w.chaosBox);
        w.chaosState = 2;
    } else if (g == 2 || g == 11) {
        w.chaosState = 0;
    } else if (g == 100) {
        // The trainer result does not touch chaosState, which belongs to the other box.
        refill(w.trainerBox);
    } else {
        w.chaosState = 2;
    }
    return Result::Done;
}

// The list replaces the inventory as a whole, and a slot it does not name ends up empty. The count
// follows the sub-code byte at v.pos, and the clear waits until the entries are known to fit.
Result applyInventoryList(WorldState& w, const FrameView& v) {
    if (!v.has(v.pos + 2)) return Result::Malformed;
    const size_t n = v.at(v.pos + 1);
    const size_t first = v.pos + 2;
    if (!slotItemsFit(v, first, n)) return Result::Malformed;
    w.inventory.clear();
    for (size_t i = 0; i < n; ++i) {
        const size_t e = first + i * kSlotItemEntry;
        Item item;
        if (v.item(e + 1, item)) w.inventory[v.at(e)] = item;
    }
    return Result::Done;
}

// Own and partner sides are kept apart in w.trade. The server's answers often hold only a yes or
// no, so amounts and the own ready flag come partly from what noteSent stored when the client sent
// them.
Result applyTrade(WorldState& w, const FrameView& v) {
    const size_t p = v.pos;
    TradeState& t = w.trade;
    switch (v.head) {
        case 0x36:
            if (!v.has(p + 10)) return Result::Malformed;
            t.partnerName = readFixedString(v.f, p, 10);
            return Result::Done;
        case 0x37: {
            if (!v.has(p + 11)) return Result::Malformed;
            t.response = v.at(p);
            // Any answer but 1 is only recorded; the trade data and the window stay as they are.
            if (v.at(p) != 1) return Result::Done;
            // A new trade starts from a fresh state, so items, money and ready flags of the
            // previous one cannot show up in it. Only the last money asked for and the list of
            // withdrawn partner items are carried over.
            TradeState fresh;
            fresh.moneyAsked = t.moneyAsked;
            fresh.partnerWithdrawn = std::move(t.partnerWithdrawn);
            fresh.response = 1;
            fresh.partnerName = readFixedString(v.f, p + 1, 10);
            // Level and guild are optional: a frame that ends before them leaves the defaults of
            // the fresh state.
            if (v.has(p + 13)) fresh.partnerLevel = v.le16(p + 11);
            if (v.has(p + 17)) fresh.partnerGuild = v.i32(p + 13);
            t = std::move(fresh);
            w.windowKind = kWindowTrade;
            return Result::Done;
        }
        case 0x38:
            if (!v.has(p + 1)) return Result::Malformed;
            if (const auto it = t.partnerItems.find(v.at(p)); it != t.partnerItems.end()) {
                // Copied to the withdrawn list before the erase, which destroys the item the
                // iterator points at.
                t.partnerWithdrawn.push_back(it->second);
                t.partnerItems.erase(it);
            }
            return Result::Done;
        case 0x39: {
            if (!v.has(p + 6)) return Result::Malformed;
            Item item;
            if (tradeCell(v.at(p)) && v.item(p + 1, item)) t.partnerItems[v.at(p)] = item;
            return Result::Done;
        }
        case 0x3A:
            if (!v.has(p + 1)) return Result::Malformed;
            // The answer carries no amount. If the client asked for 5000, a nonzero byte makes
            // ownMoney 5000 and a zero makes it 0.
            t.ownMoney = v.at(p) != 0 ? t.moneyAsked : 0;
            return Result::Done;
        case 0x3B:
            if (!v.has(p + 5)) return Result::Malformed;
            t.partnerMoney = v.i32(p + 1);
            return Result::Done;
        case 0x3C:
            if (!v.has(p + 1)) return Result::Malformed;
            // Value 2 takes back the hero's own ready flag, while 0 and 1 set the partner's;
            // higher values change neither.
            if (v.at(p) == 2) t.ownReady = 0;
            if (v.at(p) <= 1) t.partnerReady = v.at(p) == 1;
            return Result::Done;
        case 0x3D:
            if (!v.has(p + 1)) return Result::Malformed;
            t.closed = 1;
            t.endResult = v.at(p);
            w.windowKind = kWindowNone;
            // On end result 0 the items the partner still had on the table count as withdrawn.
            // They must be copied before the clear below; on other results they are just dropped.
            if (t.endResult == 0) {
                for (const auto& [slot, item] : t.partnerItems) t.partnerWithdrawn.push_back(item);
            }
            t.partnerItems.clear();
            t.ownItems.clear();
            return Result::Done;
        default:
            return Result::NotMine;
    }
}

// Personal shop contents (3F 05 and 3F 13): count at 54, 12-byte entries
// from 55 (C1 offsets).
bool shopEntriesFit(const FrameView& v, size_t d) {
    // The count byte is read without a check, so callers must first make sure that 55 + d bytes
    // are present. Three entries need 55 + 36 = 91 bytes plus d.
    const size_t n = v.at(54 + d);
    return v.has(55 + d + n * kShopEntry);
}

// Stores the shop entries; with checkPrice a price below 1 stops the list
// and answers false.
bool readShopEntries(WorldState& w, const FrameView& v, size_t d, bool checkPrice) {
    // This only adds to viewedItems and viewedPrices, so the caller clears both first. The entries
    // must have passed shopEntriesFit.
    const size_t n = v.at(54 + d);
    for (size_t i = 0; i < n; ++i) {
        const size_t e = 55 + d + i * kShopEntry;
        const int32_t slot = v.at(e);
        Item item;
        const bool valid = v.item(e + 1, item);
        const int64_t price = v.i32(e + 8);
        // The test comes before anything of this entry is stored, but earlier entries stay: a bad
        // price in the third leaves the first two in the maps.
        if (checkPrice && price < 1) {
            data::countUp(w.shopErrorCount);
            return false;
        }
        if (valid) w.viewedItems[slot] = item;
        // The price is stored even when the item could not be read, so viewedPrices may hold a
        // slot that viewedItems lacks.
        w.viewedPrices[slot] = price;
    }
    return true;
}

// The id must already be cut to its low 15 bits, as heroId is here. The hero is accepted without
// being in the viewport; others must be there with kind 0.
bool isHeroOrPlayer(const WorldState& w, int32_t id) {
    if (id == (w.heroId & 0x7FFF)) return true;
    auto it = w.viewport.find(id);
    return it != w.viewport.end() && it->second.kind == 0;
}

Result applyPersonalShop(WorldState& w, const FrameView& v) {
    if (!v.has(v.pos + 1)) return Result::Malformed;
    // The sub-code is read from v.pos, but the cases below use fixed offsets from the start of the
    // frame, each moved by d.
    const size_t d = v.shift();  // the table's offsets are C1 offsets
    const int32_t hero = w.heroId & 0x7FFF;
    switch (v.at(v.pos)) {
        case 0x00: {
            if (!v.has(6 + d)) return Result::Malformed;
            const size_t n = v.at(5 + d);
            if (!v.has(6 + d + n * kTitleEntry)) return Result::Malformed;
            for (size_t i = 0; i < n; ++i) {
                const size_t e = 6 + d + i * kTitleEntry;
                // The top bit is not part of the id: 0x8123 and 0x0123 both become 0x0123.
                const int32_t id = v.be16(e) & 0x7FFF;
                if (isHeroOrPlayer(w, id)) w.shopTitles[id] = fromWireText(readFixedString(v.f, e + 2, 36));
            }
            return Result::Done;
        }
        case 0x01:
            if (!v.has(6 + d)) return Result::Malformed;
            w.priceResult = v.at(4 + d);
            // A price the server did not accept is taken out of the own shop again, for the slot
            // the answer names.
            if (w.priceResult != 1 && w.shopMode == kShopOwn) {
                w.ownPrices.erase(v.at(5 + d));
                data::countUp(w.priceRemovedCount);
            }
            return Result::Done;
        case 0x02:
            if (!v.has(5 + d)) return Result::Malformed;
            if (v.at(4 + d) == 1) {
                w.ownShopOpen = 1;
                // The answer does not repeat the title, so the one held in shopTitle is shown over
                // the hero.
                w.shopTitles[hero] = w.shopTitle;
            } else {
                data::countUp(w.shopOpenFailCount);
            }
            return Result::Done;
        case 0x03: {
            // Only a close the server confirms names a shop that closed.
            if (!v.has(7 + d) || v.at(4 + d) != 1) return Result::Malformed;
            const int32_t id = v.be16(5 + d) & 0x7FFF;
            w.shopTitles.erase(id);
            if (id == hero) w.ownShopOpen = 0;
            return Result::Done;
        }
        case 0x05: {
            if (!v.has(6 + d)) return Result::Malformed;
            const bool opened = v.at(5 + d) == 1;
            // Everything is checked before the first field changes, so a malformed frame cannot
            // leave a half-opened shop.
            if (opened && (!v.has(55 + d) || !shopEntriesFit(v, d))) return Result::Malformed;
            w.shopViewResult = v.at(5 + d);
            if (!opened) return Result::Done;
            w.sellerId = 0;
            w.sellerName.clear();
            // This must run before shopTitle is overwritten with the seller's title, since
            // closeViewedShop may need it to restore the own one. When going from one viewed shop
            // to another, shopTitle already holds a stranger's title, and the saved one is kept.
            if (w.shopMode != kShopViewing) w.ownShopTitle = w.shopTitle;
            w.shopTitle = fromWireText(readFixedString(v.f, 18 + d, 36));
            w.viewedItems.clear();
            w.windowKind = kWindowPersonalShop;
            w.shopMode = kShopViewing;
            w.viewedPrices.clear();
            data::countUp(w.shopViewCount);
            // A price below 1 ends the reading with the window already open: the seller stays
            // cleared and only the entries before it are shown.
            if (!readShopEntries(w, v, d, true)) return Result::Done;
            auto it = w.viewport.find(v.be16(6 + d) & 0x7FFF);
            if (it != w.viewport.end()) {
                w.sellerId = it->second.id;
                w.sellerName = it->second.name.substr(0, 10);
            }
            return Result::Done;
        }
        case 0x06: {
            if (!v.has(5 + d)) return Result::Malformed;
            w.shopBuyResult = v.at(4 + d);
            data::countUp(w.shopBuyCount);
            if (w.shopBuyResult == 6) data::countUp(w.shopErrorCount);
            // The result code is kept even for a refused buy or a short frame, but items move only
            // for result 1 with the full item and slot present.
            if (w.shopBuyResult != 1 || !v.has(13 + d)) return Result::Done;
            Item item;
            v.item(7 + d, item);
            const int32_t slot = v.at(12 + d);
            if (w.shopMode == kShopViewing) {
                // The slot in the answer is where the item arrives. The shop slot it came from is
                // the one noteSent recorded in the buy request.
                w.viewedPrices.erase(w.pendingBuySlot);
                w.viewedItems.erase(w.pendingBuySlot);
            } else {
                w.viewedPrices.clear();
            }
            // While a shop is viewed, a slot above 75 means a shop cell and not the inventory: 76
            // goes to viewedItems, 75 to the inventory.
            auto& target = slot > kLastBagSlot && w.shopMode == kShopViewing ? w.viewedItems : w.inventory;
            putOrErase(target, slot, item);
            return Result::Done;
        }
        case 0x10: {
            if (!v.has(52 + d)) return Result::Malformed;
            const int32_t id = v.be16(4 + d) & 0x7FFF;
            const std::string name = readFixedString(v.f, 42 + d, 10);
            std::string known;
            if (id == hero) {
                known = w.heroName;
            } else if (auto it = w.viewport.find(id); it != w.viewport.end()) {
                if (it->second.kind != 0) return Result::Done;
                known = it->second.name;
            } else {
                return Result::Done;
            }
            // The title is taken only if the name in the frame matches the one known for that id.
            // The known name is cut to 10 characters because the frame holds no more.
            if (name != known.substr(0, 10)) return Result::Done;
            w.shopTitles[id] = fromWireText(readFixedString(v.f, 6 + d, 36));
            return Result::Done;
        }
        case 0x13:
            if (!v.has(6 + d)) return Result::Malformed;
            // A refresh outside a viewed shop is ignored before its entries are checked, so it
            // answers Done even when they would not fit.
            if (v.at(5 + d) != 1 || w.shopMode != kShopViewing) return Result::Done;
            if (!v.has(55 + d) || !shopEntriesFit(v, d)) return Result::Malformed;
            w.viewedItems.clear();
            w.viewedPrices.clear();
            data::countUp(w.shopRefreshCount);
            // With checkPrice off the function has no way to answer false, so its result is not
            // needed.
            readShopEntries(w, v, d, false);
            return Result::Done;
        default:
            return Result::Done;
    }
}

}  // namespace

// Only slots 12 to 75 are considered. Each use takes one off the durability, which serves as the
// number left: 3 becomes 2, and an item at 1 is removed.
void usePotion(WorldState& w, int32_t slot) {
    if (slot < 12 || slot > kLastBagSlot) return;
    auto it = w.inventory.find(slot);
    if (it == w.inventory.end()) return;
    if (it->second.durability <= 1)
        w.inventory.erase(it);
    else
        --it->second.durability;
}

// Judges a frame by its head and first byte alone, so true means the inventory may change, not
// that it will. A handler that starts writing to the inventory needs its head listed here too.
bool mayChangeInventory(const FrameView& v) {
    // A missing byte counts as 0, which makes a short 0x26 or 0x27 answer true and a short 0xF3
    // answer false.
    const uint8_t next = v.has(v.pos + 1) ? v.at(v.pos) : 0;
    switch (v.head) {
        case 0x22: case 0x23: case 0x24: case 0x28: case 0x2A: case 0x32: case 0x33: case 0x3F:
            return true;
        case 0x26:  // life, max life, or a potion's slot
            return next != 0xFF && next != 0xFE && next != 0xFD;
        case 0x27:  // mana and AG, their maximums, or a potion's slot
            return next != 0xFF && next != 0xFE;
        case 0xF3:  // the inventory list and one inventory slot
            return next == 0x10 || next == 0x14;
        default:
            return false;
    }
}

// Entry point of the group: short cases are applied in place, longer ones go to the functions
// above. A head without a case answers NotMine and leaves the state untouched.
Result applyItems(WorldState& w, const FrameView& v) {
    const size_t p = v.pos;
    switch (v.head) {
        case 0x22: {
            if (!v.has(p + 1)) return Result::Malformed;
            const uint8_t b = v.at(p);
            if (b == 0xFE) {
                if (!v.has(p + 5)) return Result::Malformed;
                // Money comes high byte first. The first byte is widened to 64 bits before the
                // shift, so 0x80 gives 2147483648 and not a negative amount.
                w.money = (int64_t{v.at(p + 1)} << 24) | (v.at(p + 2) << 16) | (v.at(p + 3) << 8) | v.at(p + 4);
            } else if (b != 0xFF && b != 0xFD) {
                if (!v.has(p + 6)) return Result::Malformed;
                Item item;
                if (v.item(p + 1, item)) w.inventory[b] = item;
            }
            return Result::Done;
        }
        case 0x23:
            if (!v.has(p + 2)) return Result::Malformed;
            if (v.at(p) != 0) w.inventory.erase(v.at(p + 1));
            data::countUp(w.dropResultCount);
            return Result::Done;
        case 0x24:
            return applyMoveResult(w, v);
        case 0x28: {
            if (!v.has(p + 2)) return Result::Malformed;
            const int32_t slot = v.at(p);
            if (slot == 0xFF) return Result::Done;
            // In a viewed shop the slots above 75 are the seller's, so the hero's own item under
            // the same number must stay.
            if (w.shopMode == kShopViewing && slot > kLastBagSlot) {
                w.viewedItems.erase(slot);
                w.viewedPrices.erase(slot);
            } else {
                w.inventory.erase(slot);
            }
            return Result::Done;
        }
        case 0x2A: {
            if (!v.has(p + 3)) return Result::Malformed;
            auto it = w.inventory.find(v.at(p));
            // Only an item already known is updated; looking it up with find avoids creating an
            // empty one in that slot.
            if (it != w.inventory.end()) it->second.durability = v.at(p + 1);
            return Result::Done;
        }
        case 0x30:
            return applyNpcWindow(w, v);
        case 0x31:
            return applyNpcList(w, v);
        case 0x32: {
            if (!v.has(p + 6)) return Result::Malformed;
            const uint8_t slot = v.at(p);
            if (slot == 0xFF) return Result::Done;
            Item item;
            if (v.item(p + 1, item)) w.inventory[slot] = item;
            w.buyResultSlot = slot;
            return Result::Done;
        }
        case 0x33:
            if (!v.has(p + 5)) return Result::Malformed;
            if (v.at(p) == 1) {
                w.money = v.i32(p + 1);
                // The answer gives the new money total but not the slot sold, which noteSent kept
                // from the request. A slot of -1 means no sale was recorded.
                if (w.pendingSellSlot >= 0) w.inventory.erase(w.pendingSellSlot);
            }
            // Cleared after a refusal as well, so that the next answer cannot remove this item.
            w.pendingSellSlot = -1;
            return Result::Done;
        case 0x36: case 0x37: case 0x38: case 0x39: case 0x3A: case 0x3B: case 0x3C: case 0x3D:
            return applyTrade(w, v);
        case 0x3F:
            return applyPersonalShop(w, v);
        case 0x81:
            if (!v.has(p + 9)) return Result::Malformed;
            if (v.at(p) != 0) {
                w.vaultMoney = v.i32(p + 1);
                w.money = v.i32(p + 5);
            }
            return Result::Done;
        case 0x82:
            w.windowKind = kWindowNone;
            w.npcList.clear();
            w.vaultLockKind12 = 0;
            return Result::Done;
        case 0x83: {
            if (!v.has(p + 1)) return Result::Malformed;
            const uint8_t b = v.at(p);
            w.vaultLockState = b;
            // Only these three states settle whether the vault is locked. Any other value is kept
            // in vaultLockState and leaves the flags alone; 12 sets both flags.
            if (b == 0 || b == 1 || b == 12) {
                w.vaultLocked = b != 0;
                w.vaultLockKind12 = b == 12;
            }
            return Result::Done;
        }
        case 0x86:
            return applyMixResult(w, v);
        case 0xF3: {
            // F3 frames with another sub-code, or none, are answered NotMine and not Malformed, as
            // only two sub-codes are handled here.
            if (!v.has(p + 1)) return Result::NotMine;
            if (v.at(p) == 0x10) return applyInventoryList(w, v);
            if (v.at(p) == 0x14) {
                if (!v.has(p + 7)) return Result::Malformed;
                Item item;
                if (v.item(p + 2, item)) w.inventory[v.at(p + 1)] = item;
                return Result::Done;
            }
            return Result::NotMine;
        }
        default:
            return Result::NotMine;
    }
}

}  // namespace ovira::worldapply
