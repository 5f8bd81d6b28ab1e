// Server extension frames (C2 F9): extended items with the item level cap,
// 32/64-bit hero statistics, position, equipment of objects and of the
// character list, ground items, container lists, stuns, the master tree
// (only when granted), skill uses and experience.
#include <algorithm>
#include <limits>
#include <optional>
#include <unordered_map>

#include "data/saturate.h"
#include "net/frame_cursor.h"
#include "net/readers.h"
#include "net/server_frames.h"
#include "net/session_config.h"
#include "net/world_apply.h"

namespace ovira::worldapply {
namespace {

constexpr int32_t kClassicItemMax = 511;  // numbers above it only come in extension frames
constexpr size_t kEquipmentEntries = 12;

// An item with a negative index is left alone and not counted. With a cap of 15, an item of level
// 20 is stored at 15 and the counter moves by one. The callers run this before storing or
// comparing an item, so the containers filled from these frames hold capped levels.
void cap(WorldState& w, Item& item) {
    if (item.index >= 0 && item.level > w.itemLevelCap) {
        item.level = static_cast<int16_t>(w.itemLevelCap);
        data::countUp(w.cappedLevelCount);
    }
}

// Twelve 8-byte equipment entries from offset; levels above the cap are held
// at it (counted) whatever the index.
std::vector<EquipmentSlot> readEquipmentSlots(WorldState& w, const std::vector<uint8_t>& f, size_t offset) {
    FrameCursor c(f, offset);
    std::vector<EquipmentSlot> slots(kEquipmentEntries);
    for (EquipmentSlot& s : slots) {
        // All eight bytes of an entry are read before the index is tested, so the cursor also
        // moves past an entry that is skipped and the next one starts in the right place.
        const uint32_t index = c.u32();
        const uint16_t level = c.u16();
        const uint8_t b1 = c.u8(), b2 = c.u8();
        // An index with its top bit set, 0xFFFFFFFF among them, marks an entry without an item:
        // the slot keeps its default values and the level and option bytes just read are dropped.
        if (index != 0xFFFFFFFFu && !(index & 0x80000000u)) {
            s.index = static_cast<int32_t>(index);
            s.level = level;
            s.excellent = b1;
            s.otherOptions = b2;
        }
        if (s.level > w.itemLevelCap) {
            s.level = w.itemLevelCap;
            data::countUp(w.cappedLevelCount);
        }
    }
    return slots;
}

// The size must match exactly, not merely suffice. The two callers rely on this for their fixed
// offsets, which they read without further checks.
bool exactExt(const std::vector<uint8_t>& f, uint8_t sub, size_t size) {
    return proto::isExtFrame(f, sub) && f.size() == size;
}

// F9 14: the equipment of one character of the list, by its slot.
Result readCharacterEquipment(WorldState& w, const std::vector<uint8_t>& f) {
    // 102 bytes are 6 before the entries plus 12 entries of 8. Byte 5 is the key, so a later frame
    // for the same character replaces the earlier equipment.
    if (!exactExt(f, 0x14, 102)) return Result::Malformed;
    w.characterListEquipment[f[5]] = readEquipmentSlots(w, f, 6);
    data::countUp(w.characterListEquipmentCount);
    return Result::Done;
}

// F9 43: the extended equipment of an object in view.
Result readObjectEquipment(WorldState& w, const std::vector<uint8_t>& f) {
    // 105 bytes are a 4-byte id starting at offset 5 and 12 entries of 8 bytes starting at 9.
    if (!exactExt(f, 0x43, 105)) return Result::Malformed;
    FrameCursor c(f, 5);
    const uint32_t id = c.u32();
    // The key is the low 15 bits of the id, so 0x8005 and 0x0005 share one entry. The trim call
    // after the insert must be given the same masked key.
    w.extendedEquipment[static_cast<int32_t>(id & 0x7FFF)] = readEquipmentSlots(w, f, 9);
    w.trimObjectTables(static_cast<int32_t>(id & 0x7FFF));
    data::countUp(w.extendedEquipmentCount);
    return Result::Done;
}

// The NPC list edited slot by slot for one container frame: the last
// position of each slot the frame names, and for a replaced slot the
// position from which its entries stay; the list is closed up once at the
// end. A frame of thousands of entries over a long list would otherwise
// rescan and shift the whole list for each of them.
class NpcListEdit {
public:
    NpcListEdit(std::vector<ContainerEntry>& list, const std::vector<proto::SlotItem>& items) : list_(list) {
        // A slot named twice in the frame gets one record, since emplace leaves an existing key
        // alone. The records also fix which slots may be asked for later: last and replace use
        // at(), which throws for a slot that the frame did not name.
        for (const auto& e : items) slots_.emplace(e.slot, Slot{});
        for (size_t i = 0; i < list_.size(); ++i) {
            // Later positions overwrite earlier ones in this single pass, so a slot that occurs
            // several times in the list ends with its last position.
            if (const auto it = slots_.find(list_[i].slot); it != slots_.end()) it->second.last = i;
        }
    }

    // The last entry of a slot the frame names that is still in the list,
    // or null. Valid until the next replace.
    ContainerEntry* last(int32_t slot) {
        const Slot& s = slots_.at(slot);
        return s.last == kNone ? nullptr : &list_[s.last];
    }

    // Every entry of the slot leaves the list; (slot, item) is appended.
    void replace(int32_t slot, const Item& item) {
        Slot& s = slots_.at(slot);
        // Both positions are taken before the append, when the size is still the index the new
        // entry will get. Older entries stay in the vector until finish. If the frame names the
        // slot again, last returns this new entry, and a second replace moves keptFrom on, so the
        // first replacement is dropped as well.
        s.last = s.keptFrom = list_.size();
        list_.push_back({slot, item});
        replaced_ = true;
    }

    // Has to run once after the last replace, or the superseded entries remain in the list.
    // Entries changed in place through last need no closing up, which is why it returns early when
    // nothing was replaced.
    void finish() {
        if (!replaced_) return;
        size_t kept = 0;
        for (size_t i = 0; i < list_.size(); ++i) {
            const auto it = slots_.find(list_[i].slot);
            // Drops what lies before the replacement of its slot. With slots 4, 7, 4 in the list,
            // replacing 4 sets keptFrom to 3 and appends at index 3; the entries at 0 and 2 go,
            // and 7 and the new 4 stay in that order.
            if (it != slots_.end() && it->second.keptFrom != kNone && i < it->second.keptFrom) continue;
            // The write position never passes the read position, so no entry is overwritten before
            // it was looked at. The test avoids moving an entry onto itself.
            if (kept != i) list_[kept] = std::move(list_[i]);
            ++kept;
        }
        list_.resize(kept);
    }

private:
    // The largest size_t value, which no list position reaches. In last it means that the slot has
    // no entry in the list, in keptFrom that the slot was not replaced and all its entries stay.
    static constexpr size_t kNone = static_cast<size_t>(-1);
    struct Slot {
        size_t last = kNone;
        size_t keptFrom = kNone;
    };
    // Held by reference and indexed by stored positions: the list must outlive this object, and
    // nothing else may insert or remove entries until finish has run.
    std::vector<ContainerEntry>& list_;
    std::unordered_map<int32_t, Slot> slots_;
    bool replaced_ = false;
};

// Works on its own copy of the entries, capped before anything else, so refused entries can add to
// the capped level count too. The kind k selects the target; each entry is then counted once, as
// taken or as refused.
void applyContainerList(WorldState& w, uint8_t k, std::vector<proto::SlotItem> items) {
    for (auto& e : items) cap(w, e.item);
    if (k == 6) {
        NpcListEdit list(w.npcList, items);
        for (const auto& e : items) {
            // Shop entries need no earlier entry to match: while the shop window is open, a
            // non-empty item in a slot below 120 takes the place of whatever the slot held. With
            // another window open the whole list is refused.
            if (w.windowKind == kWindowShop && !e.item.empty() && e.slot < 120) {
                list.replace(e.slot, e.item);
                data::countUp(w.extShopEntries);
            } else {
                data::countUp(w.extItemsRefused);
            }
        }
        list.finish();
        return;
    }
    // Stays null for kind 1, which edits the NPC list instead, and for unknown kinds, whose
    // entries all end up refused.
    std::map<int32_t, Item>* box = nullptr;
    switch (k) {
        case 2: box = &w.trade.partnerItems; break;
        case 5: box = &w.trade.ownItems; break;
        case 3: box = &w.viewedItems; break;
        // The same kind serves two boxes, and the window open at this moment decides which one is
        // changed.
        case 4: box = w.windowKind == kWindowPetTrainer ? &w.trainerBox : &w.chaosBox; break;
        default: break;
    }
    std::optional<NpcListEdit> list;
    // Built only for kind 1, because the constructor walks the whole NPC list.
    if (!box && k == 1) list.emplace(w.npcList, items);
    for (const auto& e : items) {
        const int32_t slot = e.slot;
        Item* existing = nullptr;
        if (box) {
            auto it = box->find(slot);
            if (it != box->end()) existing = &it->second;
        } else if (list) {
            if (ContainerEntry* entry = list->last(slot)) existing = &entry->item;
        }
        bool applied = false;
        // An entry with the same item index is overwritten where it stands, whatever its number.
        // Otherwise only numbers above 511 may be placed: in the trade boxes and the kind 4 boxes
        // for slots below 32, in the viewed items for any slot, and in the NPC list only while the
        // vault window is open. So item 300 updates a 300 already in the slot but is refused over
        // another item, while 600 is stored there.
        if (existing && existing->index == e.item.index) {
            *existing = e.item;
            applied = true;
        } else if (box && k != 3 && e.item.index > kClassicItemMax && slot < 32) {
            (*box)[slot] = e.item;
            applied = true;
        } else if (box && k == 3 && e.item.index > kClassicItemMax) {
            (*box)[slot] = e.item;
            applied = true;
        } else if (list && w.windowKind == kWindowVault && e.item.index > kClassicItemMax) {
            list->replace(slot, e.item);
            applied = true;
        }
        data::countUp(applied ? w.extItemsApplied : w.extItemsRefused);
    }
    // Closes up the list after the loop, since the positions kept for each slot are valid only
    // while no entry is removed.
    if (list) list->finish();
}

}  // namespace

Result applyExtension(WorldState& w, const std::vector<uint8_t>& f) {
    // Five bytes are needed to reach the sub-code in byte 4. A frame that is shorter or has
    // another first byte is reported as NotMine, not as malformed.
    if (f.size() < 5 || f[0] != 0xC2) return Result::NotMine;
    const uint8_t sub = f[4];
    switch (sub) {
        case 0x10: {
            std::vector<proto::SlotItem> items;
            // The frame is read completely into a local list before the inventory is cleared, so a
            // malformed one leaves the old inventory in place. If a slot occurs twice, the later
            // entry wins.
            if (!proto::readInventory(f, items)) return Result::Malformed;
            w.inventory.clear();
            for (auto& e : items) {
                cap(w, e.item);
                w.inventory[e.slot] = e.item;
            }
            return Result::Done;
        }
        case 0x11: {
            proto::CharacterStats s;
            if (!proto::readCharacterStats(f, s)) return Result::Malformed;
            // Unsigned wire numbers past the signed fields' range are held
            // at the maximum rather than read back as negative values.
            w.level = s.level;
            w.experience = data::satCast<int64_t>(s.experience);
            w.nextExperience = data::satCast<int64_t>(s.nextExperience);
            w.money = data::satCast<int64_t>(s.money);
            // The order of these pointers is the order of s.stats: index 0 is levelUpPoints and 5
            // is command, then 6 is life and 11 is maxAg. Reordering either array would silently
            // swap statistics.
            int32_t* stats32[6] = {&w.levelUpPoints, &w.strength, &w.agility, &w.vitality, &w.energy, &w.command};
            for (int i = 0; i < 6; ++i) *stats32[i] = data::satCast<int32_t>(s.stats[i]);
            int64_t* vitals[6] = {&w.life, &w.maxLife, &w.mana, &w.maxMana, &w.ag, &w.maxAg};
            for (int i = 0; i < 6; ++i) *vitals[i] = s.stats[6 + i];
            w.pkLevel = s.pkLevel;
            w.statusByte = s.status;
            w.heroClass = s.heroClass;
            return Result::Done;
        }
        case 0x12: {
            proto::Position p;
            if (!proto::readPosition(f, p)) return Result::Malformed;
            // Compared before w.map is overwritten, or a change of map would never be noticed and
            // objects of the old map would stay in view. A move within the same map keeps them.
            if (static_cast<int32_t>(p.map) != w.map) w.clearObjectsInView();
            w.map = static_cast<int32_t>(p.map);
            w.x = p.x;
            w.y = p.y;
            w.direction = p.direction;
            return Result::Done;
        }
        case 0x13: {
            proto::SlotItem e;
            if (!proto::readInventorySlot(f, e)) return Result::Malformed;
            // An empty item means that the slot is now free, so its entry is erased instead of an
            // empty item being stored.
            if (e.item.empty()) {
                w.inventory.erase(e.slot);
            } else {
                cap(w, e.item);
                w.inventory[e.slot] = e.item;
            }
            return Result::Done;
        }
        case 0x14:
            return readCharacterEquipment(w, f);
        // Accepted without reading or changing anything. Returning Done still marks the frame as
        // handled, unlike the default case.
        case 0x21:
            return Result::Done;
        case 0x22: {
            std::vector<proto::GroundItemEntry> entries;
            if (!proto::readGroundItems(f, entries)) return Result::Malformed;
            for (auto& e : entries) {
                GroundItem g;
                g.id = e.id;
                g.x = e.x;
                g.y = e.y;
                g.item = e.item;
                cap(w, g.item);
                g.isNew = e.isNew;
                storeGroundItem(w, g);
            }
            return Result::Done;
        }
        case 0x23: {
            proto::SlotItem e;
            if (!proto::readItemObtained(f, e)) return Result::Malformed;
            // Here an empty item leaves the inventory as it was, in contrast to 0x13, where it
            // clears the slot. The frame is counted either way.
            if (!e.item.empty()) {
                cap(w, e.item);
                w.inventory[e.slot] = e.item;
            }
            data::countUp(w.extItemCount);
            return Result::Done;
        }
        case 0x24: {
            uint8_t kind = 0;
            std::vector<proto::SlotItem> items;
            if (!proto::readItemList(f, kind, items)) return Result::Malformed;
            applyContainerList(w, kind, std::move(items));
            return Result::Done;
        }
        case 0x38: {
            // Without the capability the frame is consumed unread, so even a malformed one gives
            // Done and the master block keeps its values. The other two master frames do the same.
            if (!hasCapability(w.capabilityFlags, Capability::MasterLevel)) return Result::Done;
            proto::MasterLevel m;
            if (!proto::readMasterLevel(f, m)) return Result::Malformed;
            MasterBlock& b = w.master;
            // Needs the level of the previous frame, so it comes before b.level is overwritten.
            // The first frame only sets the starting point; after that, going from 10 to 13 adds
            // 3, and an equal or lower level adds nothing.
            if (b.received && m.level > b.level)
                b.levelsGained = data::satAdd(b.levelsGained, data::satCast<int32_t>(m.level - b.level));
            b.received = true;
            b.level = m.level;
            for (int i = 0; i < 3; ++i) b.values[i] = data::satCast<int64_t>(m.values[i]);
            b.points = m.points;
            b.levelLimit = m.levelLimit;
            b.shownLevel = m.shownLevel;
            // Bits 0 to 2 become separate flags: a value of 5 gives 1, 0, 1.
            for (int i = 0; i < 3; ++i) b.flags[i] = (m.flags >> i) & 1;
            data::countUp(b.levelFrames);
            return Result::Done;
        }
        case 0x39: {
            if (!hasCapability(w.capabilityFlags, Capability::MasterLevel)) return Result::Done;
            uint8_t key = 0;
            std::vector<proto::MasterNode> nodes;
            if (!proto::readMasterTree(f, key, nodes)) return Result::Malformed;
            w.master.listKey = key;
            w.master.skills = std::move(nodes);
            data::countUp(w.master.treeFrames);
            return Result::Done;
        }
        case 0x3B: {
            if (!hasCapability(w.capabilityFlags, Capability::MasterLevel)) return Result::Done;
            proto::MasterPointResult r;
            if (!proto::readMasterPointResult(f, r)) return Result::Malformed;
            w.master.extensionByte = r.result;
            w.master.extensionValue = static_cast<int32_t>(r.node);
            w.master.points = r.points;
            return Result::Done;
        }
        case 0x41: {
            proto::StunState s;
            if (!proto::readStun(f, s)) return Result::Malformed;
            data::countUp(w.stunCount);
            const uint16_t id = static_cast<uint16_t>(s.objectId);
            // Zero ends the stun, so its entry is erased, which does nothing if there was none.
            // Another value replaces the stored one.
            if (s.value != 0) {
                w.stuns[id] = static_cast<int64_t>(s.value);
                w.trimObjectTables(id);
            } else {
                w.stuns.erase(id);
            }
            return Result::Done;
        }
        case 0x42: {
            proto::EquipmentLevels e;
            if (!proto::readEquipmentLevels(f, e)) return Result::Malformed;
            // Changes the levels inside the parsed frame, before they are stored below. Each level
            // above the cap is counted separately.
            for (uint16_t& level : e.levels) {
                if (level > w.itemLevelCap) {
                    level = static_cast<uint16_t>(w.itemLevelCap);
                    data::countUp(w.cappedLevelCount);
                }
            }
            w.equipmentLevels[static_cast<int32_t>(e.objectId & 0x7FFF)] = e.levels;
            w.trimObjectTables(static_cast<int32_t>(e.objectId & 0x7FFF));
            data::countUp(w.equipmentLevelsCount);
            return Result::Done;
        }
        case 0x43:
            return readObjectEquipment(w, f);
        case 0x52: {
            proto::SkillUse s;
            if (!proto::readSkillUse(f, s)) return Result::Malformed;
            data::countUp(w.skillUseCount);
            return Result::Done;
        }
        case 0x53: {
            proto::ExperienceGain g;
            if (!proto::readExperience(f, g)) return Result::Malformed;
            // The frame is read first, so a malformed one is reported whatever was granted.
            // Experience is added only with KillExp64 and without WideExp: lacking KillExp64 the
            // frame is ignored, and with WideExp it is merely counted.
            if (!hasCapability(w.capabilityFlags, Capability::KillExp64)) return Result::Done;
            data::countUp(w.experienceFrameCount);
            if (hasCapability(w.capabilityFlags, Capability::WideExp)) return Result::Done;
            addExperience(w, g.experience);
            return Result::Done;
        }
        default:
            return Result::NotMine;
    }
}

}  // namespace ovira::worldapply
