// The game's item lookups and the hero's statistics input: which table
// describes an item, its description, durability and value with the
// session's hero and pet values, and the worn items as the set rules and
// the statistics calculator read them.
#include <algorithm>

#include "data/saturate.h"
#include "game/game.h"
#include "game/items/ext_items.h"
#include "game/items/item_value.h"

namespace ovira::client {

namespace {

// Answers item questions by first settling which table owns the index: a record from itemDef wins,
// and otherwise extItem supplies one, so a non-null extItem result sends the caller down the
// extended calculation path. Item infos are computed from that record, and applyExtItemStats then
// overwrites their requirements where a profile row exists. For the hero, statResult runs
// statInput, which gathers the worn slots through equippedInfo and adds the set bonuses derived
// from equipmentInfo. The methods are const and read the session's world state on each call, so
// nothing here is cached.
constexpr int32_t kHorseItem = 420;
constexpr int32_t kRavenItem = 421;
// The world state's pet records: 0 the raven, 1 the horse.
constexpr size_t kRavenRecord = 0;
// The records run opposite to the item codes: 420 reads record 1 and 421 reads record 0.
constexpr size_t kHorseRecord = 1;

// The words the worn-item record reads of a definition: two-handed through
// magic power; requirements, value factor and price stay zero.
calc::ItemBase wornBase(const data::ItemDef* def) {
    if (!def) return {};
    calc::ItemBase base = calc::itemBaseOf(*def);
    base.reqStrength = base.reqAgility = base.reqEnergy = base.reqCommand = base.reqLevel = 0;
    base.valueFactor = 0;
    base.price = 0;
    return base;
}

}  // namespace

// Null means either that itemDef already describes the index or that no extended table has it. The
// pointer refers to the table's own entry, so it must not outlive that entry.
const data::ExtItemDef* Game::extItem(int itemIndex) const {
    if (itemDef(itemIndex)) return nullptr;
    // The later edition's rows replace the catalog's records code by code:
    // an item the rows leave out keeps the catalog's record.
    if (const auto own = porExtItems.find(itemIndex); own != porExtItems.end()) return &own->second;
    const auto it = catalog.itemStatsExt.items.find(itemIndex);
    return it == catalog.itemStatsExt.items.end() ? nullptr : &it->second;
}

// An index unknown to both tables gives an empty base, not an error.
calc::ItemBase Game::itemBase(int itemIndex) const {
    if (const data::ItemDef* def = itemDef(itemIndex)) return calc::itemBaseOf(*def);
    if (const data::ExtItemDef* record = extItem(itemIndex)) return calc::itemBaseOf(*record);
    return {};
}

void Game::itemSize(int itemIndex, int32_t& width, int32_t& height) const {
    const ItemCells cells = itemCells(itemIndex);
    width = cells.width;
    height = cells.height;
}

int32_t Game::itemMaxDurability(const Item& item) const {
    if (const data::ExtItemDef* record = extItem(item.index)) return calc::extMaxDurability(item, *record);
    return calc::maxDurability(item, itemBase(item.index));
}

// The base counts only for items without an extended record; with one, both computeItemInfo and
// the value calculation work from the record and ignore it.
int64_t Game::itemValue(const Item& item, const calc::ItemBase& base, int32_t mode) const {
    const calc::ItemInfo info = computeItemInfo(item, base);
    if (const data::ExtItemDef* record = extItem(item.index)) {
        data::ItemFacts facts;
        facts.index = item.index;
        facts.level = item.level;
        facts.option = item.option;
        facts.excellent = item.excellent;
        facts.set = item.set;
        facts.durability = item.durability;
        return data::extItemValue(facts, *record, info.options, mode);
    }
    const WorldState& w = session.world;
    // Stays -1 for anything but the two pets, whose worth is taken from the level in the world's
    // pet record.
    int64_t petValue = -1;
    if (item.index == kHorseItem) petValue = calc::petValue(calc::kPetHorse, w.petInfo[kHorseRecord].level);
    else if (item.index == kRavenItem) petValue = calc::petValue(calc::kPetRaven, w.petInfo[kRavenRecord].level);
    return calc::itemValue(item, base, info, mode, petValue, w.itemLevelCap);
}

calc::ItemInfo Game::computeItemInfo(const Item& item, const calc::ItemBase& base) const {
    const int32_t heroLevel = data::satCast<int32_t>(charLevel());
    const data::ExtItemDef* record = extItem(item.index);
    calc::ItemInfo info = record ? calc::extItemInfo(item, *record, heroLevel) : calc::itemInfo(item, base, heroLevel);
    // Has to follow the calculation above, because it replaces requirements already written to
    // info.
    applyExtItemStats(item, info);
    if (item.index == kHorseItem && !record) {
        // The horse's defence option grows with the rider's agility and its
        // own level.
        const WorldState& w = session.world;
        // Agility 1000 and pet level 10 give 50 + 20 + 5 = 75. Only the low byte is kept, so a sum
        // of 265 becomes 9.
        const int64_t value = (int64_t{w.agility} / 20 + 2 * int64_t{w.petInfo[kHorseRecord].level} + 5) & 0xFF;
        auto option = std::find_if(info.options.begin(), info.options.end(),
                                   [](const calc::ItemOption& o) { return o.code == 150; });
        // An option 150 already in the list is updated in place, so this step doesn't add a second
        // one.
        if (option != info.options.end()) option->value = static_cast<uint16_t>(value);
        else info.options.push_back({150, static_cast<uint16_t>(value)});
    }
    return info;
}

// Changes info in place; an item without a profile row keeps the requirements it came with.
void Game::applyExtItemStats(const Item& item, calc::ItemInfo& info) const {
    const auto row = porItemProfiles.find(item.index);
    if (row == porItemProfiles.end()) return;
    // Only the low six bits of excellent and the low four of set count as flags: an excellent
    // value of 0x40 alone passes false.
    const std::array<int32_t, 6> r =
        data::porRequirements(row->second, static_cast<uint32_t>(calc::itemLevel(item)), (item.excellent & 0x3F) != 0,
                              (item.set & 0xF) != 0, item.option);
    info.reqStrength = r[data::kReqStrength];
    info.reqAgility = r[data::kReqDexterity];
    info.reqEnergy = r[data::kReqEnergy];
    info.reqVitality = r[data::kReqVitality];
    // The raven keeps the command requirement computed earlier, and the horse below keeps its
    // level requirement.
    if (item.index != kRavenItem) info.reqCommand = r[data::kReqLeadership];
    if (item.index != kHorseItem) info.reqLevel = r[data::kReqLevel];
}

// Until the set table is loaded, only class, flag and the four stats are filled and the slots stay
// at their defaults. The stats are the world state's own, without set bonuses, which statInput
// adds later.
calc::Equipment Game::equipmentInfo() const {
    const WorldState& w = session.world;
    calc::Equipment e;
    e.cls = heroClass();
    const Actor* hero = heroActor();
    e.flag = hero && hero->appearance.evolved != 0 ? 1 : 0;
    e.strength = w.strength;
    e.agility = w.agility;
    e.vitality = w.vitality;
    e.energy = w.energy;
    if (!setTable.loaded()) return e;

    const int32_t heroLevel = data::satCast<int32_t>(charLevel());
    for (int32_t slot = 0; slot < calc::kEquipmentSlots; ++slot) {
        const auto it = w.inventory.find(slot);
        // Index 0 is a valid item; only negative ones mean empty. The carried slot is passed over
        // too, so its item adds nothing to a set.
        if (it == w.inventory.end() || it->second.index < 0 || slot == worldLife.inputFold.carriedEquipSlot) continue;
        const Item& item = it->second;
        calc::EquipmentSlotInfo& s = e.slots[static_cast<size_t>(slot)];
        s.index = item.index;
        s.ancient = item.set;
        s.durability = item.durability & 0xFF;
        const data::ItemDef* def = itemDef(item.index);
        const data::ExtItemDef* record = def ? nullptr : extItem(item.index);
        calc::ItemInfo info;
        if (record) {
            info = calc::extItemInfo(item, *record, heroLevel);
        } else {
            calc::ItemBase base = def ? calc::itemBaseOf(*def) : calc::ItemBase{};
            // Requirements stay in this base, unlike in wornBase, because three of them are copied
            // from info into the slot.
            base.valueFactor = 0;
            base.price = 0;
            info = calc::itemInfo(item, base, heroLevel);
        }
        applyExtItemStats(item, info);
        s.reqStrength = info.reqStrength;
        s.reqAgility = info.reqAgility;
        s.reqEnergy = info.reqEnergy;
        // Only items known to itemDef carry a set kind; the others leave the slot's default.
        if (def) s.setKind = def->SetOptionStatType;
    }
    return e;
}

// An empty slot gives a default WornItem. The base comes from itemDef alone, so an item with only
// an extended record is passed on with an empty base.
calc::WornItem Game::equippedInfo(int32_t slot) const {
    const auto it = session.world.inventory.find(slot);
    if (it == session.world.inventory.end() || it->second.index < 0) return {};
    return calc::wornItem(it->second, wornBase(itemDef(it->second.index)), data::satCast<int32_t>(charLevel()));
}

calc::StatInput Game::statInput() const {
    const WorldState& w = session.world;
    calc::StatInput in;
    in.cls = heroClass();
    in.level = data::satCast<int32_t>(charLevel());
    for (int32_t slot = 0; slot < calc::kEquipmentSlots; ++slot) {
        calc::WornItem worn = equippedInfo(slot);
        // The carried item goes to heldItem and its place in worn stays empty, so the cape and
        // complete-set steps below don't see it.
        if (slot == worldLife.inputFold.carriedEquipSlot) {
            in.heldSlot = slot;
            in.heldItem = std::move(worn);
        } else {
            in.worn[static_cast<size_t>(slot)] = std::move(worn);
        }
    }

    // Bonuses are summed in Sat64 and narrowed to 32 bits once, after the last addition.
    data::Sat64 strength = w.strength, agility = w.agility, vitality = w.vitality, energy = w.energy,
                command = w.command;
    if (setTable.loaded()) {
        const calc::Equipment equipment = equipmentInfo();
        const calc::SetBonus bonus = calc::setStats(equipment, setTable);
        const calc::SetStatTotals totals = calc::setStatBonus(equipment.slots, bonus);
        // The totals are read in the order strength, agility, vitality, energy, command.
        strength += totals[0];
        agility += totals[1];
        vitality += totals[2];
        energy += totals[3];
        command += totals[4];
        in.setOptions = calc::setOptionMap(bonus);
    }
    // Needs the slot loop finished, since it reads worn slot 7, and applies even when no set table
    // is loaded.
    command += calc::capeCommandBonus(in.worn[7], mapNumber);
    in.strength = strength.to32();
    in.agility = agility.to32();
    in.vitality = vitality.to32();
    in.energy = energy.to32();
    in.command = command.to32();
    in.stateBits = w.timedEffects.flags;
    in.completeSetLevel = calc::completeSetLevel(in.worn, in.cls);
    return in;
}

calc::Stats Game::statResult() const { return calc::characterStats(statInput()); }

}  // namespace ovira::client
