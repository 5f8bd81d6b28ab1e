// Objects and ground items in view: the view lists (players, monsters and
// NPCs, summoned monsters, transformed players, listed objects), removals,
// deaths, moves, equipment seen on players, ground items, the hero's teleport
// and pk levels.
#include <algorithm>
#include <cstring>

#include "data/saturate.h"
#include "net/readers_world.h"
#include "net/pacote.h"
#include "net/world_apply.h"

namespace ovira::worldapply {
namespace {

// Entry sizes in bytes for the list frames. The Min values are lower bounds: those entries may be
// longer, and the extra tail is skipped. The other two are exact strides. 37 is one past the last
// byte read from a player entry (offset 36), and 23 is the end of the ten-byte owner name that
// starts at 13, so lowering either would let reads run into the next entry or past the frame.
constexpr size_t kPlayerEntryMin = 37;
constexpr size_t kSummonedEntryMin = 23;
constexpr size_t kTransformedEntry = 28;
constexpr size_t kListedEntry = 24;
constexpr size_t kGroundEntryMin = 9;

// The hero's id cut to 15 bits, the form ids have once the wire's top flag bit is masked off.
int32_t heroShortId(const WorldState& w) { return w.heroId & 0x7FFF; }

// Names that contain this are never shown: the server uses it for hidden
// administrator characters.
bool hiddenName(const std::string& name) { return name.find(kReservedCharacterName) != std::string::npos; }

// Past its limit a list of things in view loses the one farthest from the
// hero (of two as far, the higher id); `dropped` hears each id it loses.
template <typename Entry, typename Dropped>
void keepNearest(std::map<int32_t, Entry>& list, const WorldState& w, size_t limit, Dropped dropped) {
    // Each pass scans the whole list and removes one entry. The entry just added gets no
    // protection: if it is the farthest, it is the one that goes.
    while (list.size() > limit) {
        auto farthest = list.begin();
        int64_t worst = -1;
        for (auto it = list.begin(); it != list.end(); ++it) {
            const int64_t dx = it->second.x - w.x, dy = it->second.y - w.y;
            const int64_t d = dx * dx + dy * dy;
            // The map runs in rising id order, so >= lets a later entry of equal distance win,
            // which is what makes the higher id go. Starting worst at -1 makes the first entry
            // count even at distance 0.
            if (d >= worst) {
                worst = d;
                farthest = it;
            }
        }
        // The id is copied first because erasing invalidates the iterator; the callback then runs
        // with the entry already gone from the list.
        const int32_t id = farthest->first;
        list.erase(farthest);
        dropped(id);
    }
}

// Puts one figure in view under its id. The whole entry is replaced, so equipment, guild state and
// anything else the new list does not carry go back to their defaults; only enteredGeneration is
// carried over.
void store(WorldState& w, ViewportObject o, int32_t generation) {
    o.generation = generation;
    // A figure that stayed in view keeps the generation it came in with; an
    // id removed earlier (even in the same batch) comes in as another figure.
    const auto stayed = w.viewport.find(o.id);
    // Must be read before the assignment below overwrites the old entry. A figure first listed in
    // generation 5 and again in 7 ends with generation 7 and enteredGeneration 5.
    o.enteredGeneration = stayed != w.viewport.end() ? stayed->second.enteredGeneration : generation;
    // An id that is listed again is alive, whatever an earlier death frame recorded.
    w.deadIds.erase(o.id);
    w.viewport[o.id] = std::move(o);
    keepNearest(w.viewport, w, WorldState::kObjectsInViewKept, [&w](int32_t id) { w.forgetObject(id); });
}

// Entry size of a list frame whose entries share the bytes after the count
// evenly; 0 when they do not or the entries are smaller than min.
size_t evenEntrySize(const FrameView& v, size_t n, size_t min) {
    // The caller has already checked that the count byte exists and that n is not 0, so neither
    // the subtraction nor the division can go wrong. For two players with a minimum of 37, a body
    // of 80 bytes gives 40 and one of 75 gives 0.
    const size_t body = v.size() - v.pos - 1;
    if (body % n != 0 || body / n < min) return 0;
    return body / n;
}

// Reads one player entry at offset e. The caller guarantees at least kPlayerEntryMin bytes there,
// so the reads need no checks of their own.
ViewportObject playerEntry(const FrameView& v, size_t e) {
    ViewportObject o;
    const uint16_t id = v.be16(e);
    // The top bit of the wire id is a flag and the lower 15 are the id: 0x8123 gives isNew 1 and
    // id 0x0123.
    o.isNew = static_cast<uint8_t>(id >> 15);
    o.id = id & 0x7FFF;
    o.kind = 0;
    o.x = v.at(e + 2);
    o.y = v.at(e + 3);
    // Thirteen bytes, offsets 4 to 16; the first of them is also the class byte read below.
    o.appearance.assign(v.f.begin() + static_cast<std::ptrdiff_t>(e + 4), v.f.begin() + static_cast<std::ptrdiff_t>(e + 17));
    o.cls = v.at(e + 4);
    o.classNibble = v.at(e + 4) & 15;
    o.state = static_cast<int32_t>(v.le32(e + 20));
    o.name = readFixedString(v.f, e + 24, 10);
    o.targetX = v.at(e + 34);
    o.targetY = v.at(e + 35);
    // One byte holds both values: 0x53 is direction 5 and pk level 3.
    o.direction = v.at(e + 36) >> 4;
    o.pkLevel = v.at(e + 36) & 15;
    return o;
}

// Unlike a player entry, this form gives a two-byte class number and no appearance bytes, so
// appearance stays empty although kind is 0; the transformed flag tells the two apart.
ViewportObject transformedEntry(const FrameView& v, size_t e) {
    ViewportObject o;
    const uint16_t id = v.be16(e);
    o.isNew = static_cast<uint8_t>(id >> 15);
    o.id = id & 0x7FFF;
    o.kind = 0;
    o.transformed = 1;
    o.x = v.at(e + 2);
    o.y = v.at(e + 3);
    o.cls = v.be16(e + 4);
    o.state = static_cast<int32_t>(v.le32(e + 8));
    o.name = readFixedString(v.f, e + 12, 10);
    o.targetX = v.at(e + 22);
    o.targetY = v.at(e + 23);
    o.direction = v.at(e + 24) >> 4;
    o.pkLevel = v.at(e + 24) & 15;
    return o;
}

// Heads 12, 13, 1F, 45 and 68.
Result applyList(WorldState& w, const FrameView& v) {
    if (!v.has(v.pos + 1)) return Result::Malformed;
    const size_t n = v.at(v.pos);
    if (n == 0) return Result::Done;
    size_t entry = 0;
    // The entry size is settled for the whole frame before anything is stored, so a malformed
    // frame leaves the viewport and the generation untouched.
    switch (v.head) {
        case 0x12: entry = evenEntrySize(v, n, kPlayerEntryMin); break;
        case 0x13: entry = evenEntrySize(v, n, proto::kMonsterEntrySize); break;
        case 0x1F: entry = evenEntrySize(v, n, kSummonedEntryMin); break;
        // These two heads have a fixed stride, so bytes after the last entry are tolerated; the
        // heads above need the body to divide evenly by the count.
        case 0x45: entry = v.has(v.pos + 1 + kTransformedEntry * n) ? kTransformedEntry : 0; break;
        case 0x68: entry = v.has(v.pos + 1 + kListedEntry * n) ? kListedEntry : 0; break;
        default: return Result::NotMine;
    }
    if (entry == 0) return Result::Malformed;

    // Moved on once per accepted, non-empty list, so all figures of one frame share a generation.
    data::countUp(w.viewportGeneration);
    const int32_t generation = w.viewportGeneration;
    for (size_t i = 0; i < n; ++i) {
        const size_t e = v.pos + 1 + i * entry;
        switch (v.head) {
            case 0x12: {
                ViewportObject o = playerEntry(v, e);
                if (!hiddenName(o.name)) store(w, std::move(o), generation);
                break;
            }
            case 0x13:
            case 0x1F: {
                ViewportObject o;
                proto::readMonsterEntry(v.f, e, o, w.hooks.isNpcClass);
                // The summoned form begins like a monster entry and then adds a pk level and an
                // owner name. Kind is forced to 1 here, overriding whatever the shared reader
                // chose from the class number.
                if (v.head == 0x1F) {
                    o.kind = 1;
                    o.summoned = 1;
                    o.pkLevel = v.at(e + 12) & 15;
                    o.ownerName = readFixedString(v.f, e + 13, 10);
                }
                store(w, std::move(o), generation);
                break;
            }
            case 0x45: {
                ViewportObject o = transformedEntry(v, e);
                if (!hiddenName(o.name)) store(w, std::move(o), generation);
                break;
            }
            case 0x68: {
                const uint8_t type = v.at(e);
                // An entry of another type is skipped, and the rest of the list still applies.
                if (type < 1 || type > 3) break;
                ViewportObject o;
                o.id = v.be16(e + 3) & 0x7FFF;
                // No separate target is read from this form, so the target is set to the position
                // and the figure has nowhere to walk.
                o.x = o.targetX = v.at(e + 5);
                o.y = o.targetY = v.at(e + 6);
                o.state = static_cast<int32_t>(v.le32(e + 20));
                o.listed = 1;
                if (type == 1) {
                    o.kind = 0;
                    o.cls = v.at(e + 1);
                    // The class byte followed by the 12 bytes at offsets 7 to 18 rebuilds the same
                    // 13-byte appearance a player entry has.
                    o.appearance.push_back(v.at(e + 1));
                    o.appearance.insert(o.appearance.end(), v.f.begin() + static_cast<std::ptrdiff_t>(e + 7),
                                        v.f.begin() + static_cast<std::ptrdiff_t>(e + 19));
                    o.name = "   ";
                } else {
                    o.cls = v.be16(e + 1);
                    // The class number decides between NPC and monster, not whether the type was 2
                    // or 3.
                    o.kind = proto::isNpcClass(o.cls, w.hooks.isNpcClass) ? 2 : 1;
                }
                store(w, std::move(o), generation);
                break;
            }
            default:
                break;
        }
    }
    return Result::Done;
}

// Heads 14 and 21: a count and that many big-endian ids.
bool idList(const FrameView& v, std::vector<uint16_t>& ids) {
    if (!v.has(v.pos + 1)) return false;
    const size_t n = v.at(v.pos);
    // The full length is checked before the first id is added, so a short frame yields no ids.
    // Three ids need seven bytes from the count on. Ids are passed on with their top bit intact.
    if (!v.has(v.pos + 1 + 2 * n)) return false;
    for (size_t i = 0; i < n; ++i) ids.push_back(v.be16(v.pos + 1 + 2 * i));
    return true;
}

Result applyGroundItems(WorldState& w, const FrameView& v) {
    if (!v.has(v.pos + 1)) return Result::Malformed;
    const size_t n = v.at(v.pos);
    if (n == 0) return Result::Done;
    const size_t entry = evenEntrySize(v, n, kGroundEntryMin);
    if (entry == 0) return Result::Malformed;
    for (size_t i = 0; i < n; ++i) {
        const size_t e = v.pos + 1 + i * entry;
        GroundItem g;
        g.id = v.be16(e) & 0x7FFF;
        g.isNew = v.at(e) >> 7;
        g.x = v.at(e + 2);
        g.y = v.at(e + 3);
        // This pair of values marks money instead of an item.
        if (v.at(e + 4) == 0xCF && (v.at(e + 7) & 0x80)) {
            // Money piles carry their amount in the item bytes.
            g.item.index = kItemMoney;
            g.money = 1;
            // The amount is 24 bits wide, high byte first, and skips byte 7, which carries the
            // marker bit: bytes 1, 2 and 3 give 65536 + 512 + 3 = 66051.
            g.amount = int64_t{v.at(e + 5)} * 65536 + int64_t{v.at(e + 6)} * 256 + v.at(e + 8);
        } else {
            v.item(e + 4, g.item);
        }
        storeGroundItem(w, std::move(g));
    }
    return Result::Done;
}

// The item of this frame is a five-byte item form after the id (number,
// slot and level code, one unread byte, flags, set byte); its fields follow
// the id, never overlap it, and the frame's minimum size covers exactly them.
Result applyEquipmentSeen(WorldState& w, const FrameView& v) {
    if (!v.has(v.c2 ? 11 : 10)) return Result::Malformed;
    const size_t h = v.h;
    auto it = w.viewport.find(v.be16(h + 1));
    // Equipment is kept only for objects already in view; for others the frame counts as handled
    // and changes nothing.
    if (it == w.viewport.end()) return Result::Done;
    const int32_t slot = v.at(h + 4) >> 4;
    if (slot > 8) return Result::Done;
    // Wire level codes map to these item levels; codes 8 to 15 give level 0. A byte of 0x25 means
    // slot 2, code 5, so level 11.
    static constexpr int16_t kLevels[8] = {0, 3, 5, 7, 9, 11, 12, 13};
    Item item;
    // 0xFF means nothing is worn: the default item is then stored over the slot, so the key stays
    // in the map.
    if (v.at(h + 3) != 0xFF) {
        // Bit 7 of the flags byte is the ninth bit of the number: 5 with the bit set is 261. The
        // low six bits are the excellent options.
        item.index = v.at(h + 3) + 256 * ((v.at(h + 6) >> 7) & 1);
        const uint8_t code = v.at(h + 4) & 15;
        item.level = code < 8 ? kLevels[code] : 0;
        item.excellent = v.at(h + 6) & 63;
        item.set = v.at(h + 7);
    }
    it->second.equipment[slot] = item;
    return Result::Done;
}

}  // namespace

// Adds a ground item or replaces the one with the same id, then enforces the limit. The callback
// is empty because nothing further is cleaned up for a dropped ground item.
void storeGroundItem(WorldState& w, GroundItem g) {
    const int32_t id = g.id;
    w.groundItems[id] = std::move(g);
    keepNearest(w.groundItems, w, WorldState::kGroundItemsKept, [](int32_t) {});
}

// Picks the handler by head. NotMine means the head, or the F3 subcode, is not dealt with here;
// Done also covers frames about objects that are not in view.
Result applyView(WorldState& w, const FrameView& v) {
    switch (v.head) {
        case 0x12: case 0x13: case 0x1F: case 0x45: case 0x68:
            return applyList(w, v);
        case 0x14: {
            std::vector<uint16_t> ids;
            if (!idList(v, ids)) return Result::Malformed;
            for (uint16_t id : ids) {
                // An id with its flag bit set names no entry, only a shop title.
                if (w.viewport.erase(id) != 0) w.forgetObject(id);
                // Runs even when the id had no viewport entry, with the flag bit masked off so the
                // title is found under the plain id.
                w.shopTitles.erase(id & 0x7FFF);
            }
            return Result::Done;
        }
        case 0x17:
            // Only the death is recorded: the figure stays in the viewport, and its id leaves
            // deadIds when store lists it again.
            if (v.has(v.pos + 2)) w.deadIds.insert(v.be16(v.pos) & 0x7FFF);
            return Result::Done;
        case 0x18: {
            proto::ActionFrame a;
            if (!proto::readAction(v.f, a)) return Result::Malformed;
            auto it = w.viewport.find(a.id);
            if (it != w.viewport.end()) it->second.direction = a.direction;
            return Result::Done;
        }
        case 0x1C: {
            proto::TeleportFrame t;
            if (!proto::readTeleport(v.f, t)) return Result::Malformed;
            w.teleportByte = t.flag;
            // A non-zero flag empties the view and raises mapMoved. With 0 the objects in view
            // stay and only the hero's map, place and direction are replaced.
            if (t.flag != 0) w.clearObjectsInView();
            w.map = t.map;
            w.x = t.x;
            w.y = t.y;
            w.direction = t.direction;
            w.mapMoved = t.flag != 0;
            return Result::Done;
        }
        case 0x20:
            return applyGroundItems(w, v);
        case 0x21: {
            std::vector<uint16_t> ids;
            if (!idList(v, ids)) return Result::Malformed;
            for (uint16_t id : ids) w.groundItems.erase(id);
            return Result::Done;
        }
        case 0x25:
            return applyEquipmentSeen(w, v);
        case 0xD0: {
            if (!v.has(v.pos + 4)) return Result::Malformed;
            const int32_t id = v.be16(v.pos) & 0x7FFF;
            const uint8_t x = v.at(v.pos + 2), y = v.at(v.pos + 3);
            // The hero's position is kept apart from the viewport, so both are updated when the
            // hero is also listed there.
            if (id == heroShortId(w)) {
                w.x = x;
                w.y = y;
            }
            auto it = w.viewport.find(id);
            if (it != w.viewport.end()) {
                // Setting the target along with the position puts the figure there at once; an old
                // target would leave it with somewhere to walk. D0 carries no direction, so that
                // stays as it was.
                it->second.x = it->second.targetX = x;
                it->second.y = it->second.targetY = y;
            }
            return Result::Done;
        }
        case 0xD7: {
            if (!v.has(v.pos + 5)) return Result::Malformed;
            const int32_t id = v.be16(v.pos);
            const uint8_t x = v.at(v.pos + 2), y = v.at(v.pos + 3);
            // Direction is the high half of the byte; the low half is ignored. This is what D7
            // sets beyond the position and target.
            const uint8_t direction = v.at(v.pos + 4) >> 4;
            if (id == (w.heroId & 0xFFFF)) {
                w.x = x;
                w.y = y;
                w.direction = direction;
            }
            auto it = w.viewport.find(id);
            if (it != w.viewport.end()) {
                it->second.x = it->second.targetX = x;
                it->second.y = it->second.targetY = y;
                it->second.direction = direction;
            }
            return Result::Done;
        }
        case 0xF3: {
            // F3 is shared by many subcodes and only 08 belongs here, so any other, or a frame too
            // short to hold one, is passed back rather than called malformed.
            if (!v.has(v.pos + 1) || v.at(v.pos) != 0x08) return Result::NotMine;
            proto::PkFrame pk;
            if (!proto::readPk(v.f, pk)) return Result::Malformed;
            if (pk.id == heroShortId(w)) w.pkLevel = pk.pkLevel;
            auto it = w.viewport.find(pk.id);
            if (it != w.viewport.end()) it->second.pkLevel = pk.pkLevel;
            return Result::Done;
        }
        default:
            return Result::NotMine;
    }
}

}  // namespace ovira::worldapply
