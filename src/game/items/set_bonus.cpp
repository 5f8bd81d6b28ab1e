/*
 * Turns worn items into set bonus lines and sums those lines for the statistics. setStats runs
 * collectSets twice: the first pass ignores requirements and only serves to raise the statistics,
 * the second counts the pieces those raised statistics can carry. collectSets hands its counts to
 * buildSetBonus, which reads codes and values out of the set's byte record. setStatBonus and
 * setOptionMap then total the finished lines by code. No state is kept between calls; the table is
 * only read.
 */
#include "game/items/set_bonus.h"

#include "data/saturate.h"

namespace ovira::calc {

using data::Sat64;

namespace {

// Byte offsets into a set record. Codes and values lie in parallel runs: six steps of two codes at
// 32 to 43 with values at 44 to 55, two extra codes at 56 and 57 with values at 58 and 59, five
// full set codes at 61 to 65 with values at 66 to 70, then one byte for each of five classes.
constexpr size_t kStepCodes = 32;
constexpr size_t kStepValues = 44;
constexpr size_t kExtraCodes = 56;
constexpr size_t kExtraValues = 58;
constexpr size_t kFullSetCount = 60;
constexpr size_t kFullSetCodes = 61;
constexpr size_t kFullSetValues = 66;
constexpr size_t kClassBytes = 71;
constexpr uint8_t kNoCode = 255;

uint16_t low16(int32_t v) { return static_cast<uint16_t>(v); }

// Adds 5 per option step of every worn piece with durability to the
// statistic its definition names: 1 strength, 2 agility, 3 energy, 4
// vitality (when asked for).
void addOptionSteps(const EquipmentSlots& slots, Sat64& strength, Sat64& agility, Sat64& energy, Sat64* vitality) {
    for (const EquipmentSlotInfo& s : slots) {
        // A piece at durability 0 gives no option step here, though collectSets still counts it
        // towards its set.
        if (s.index < 0 || s.durability == 0) continue;
        // Bits 2 and 3 of the set byte hold the step, bits 0 and 1 the tier: 9 is tier 1 with step
        // 2, which adds 10.
        const int32_t step = 5 * ((s.ancient >> 2) & 3);
        switch (s.setKind) {
            case 1: strength += step; break;
            case 2: agility += step; break;
            case 3: energy += step; break;
            case 4:
                if (vitality) *vitality += step;
                break;
            default: break;
        }
    }
}

}  // namespace

SetBonus buildSetBonus(const SetTable& table, const std::vector<CountedSet>& sets, int32_t cls, int32_t flag) {
    SetBonus bonus;
    for (const CountedSet& counted : sets) {
        // Also drops tiers that collectSets could not place: it stores the item's tier less one in
        // a byte, so 0 arrives as 255 and 3 as 2.
        if (counted.pieces < 2 || counted.setNumber >= table.records.size() || counted.tier > 1) continue;
        const auto& record = table.records[counted.setNumber];
        const size_t tier = counted.tier;

        // A class byte of 2 marks lines for the class's second stage only.
        const int32_t classByte = (cls >= 0 && cls <= 4) ? record[kClassBytes + static_cast<size_t>(cls)] : 0;
        // This only tags the lines for the reader. Whether a line is kept at all is decided in
        // offer below.
        uint8_t classMatch = 0;
        if (cls >= 0 && cls <= 2) classMatch = (classByte == 1 || (classByte == 2 && flag != 0)) ? 1 : 0;
        else if (cls == 3) classMatch = classByte == 1 ? 1 : 0;

        // With two sets of one tier, the later one's number stays; the sets list keeps both.
        bonus.setNumber[tier] = counted.setNumber;
        const std::string name =
            counted.setNumber < table.names.size() ? table.names[counted.setNumber] : std::string();
        const size_t linesBefore = bonus.lines[tier].size();

        const auto override = table.valueOverride.find(counted.setNumber);
        // An override replaces values only and is indexed by the same offsets as the record.
        // Codes, class bytes and the full set count still come from the record.
        auto valueAt = [&](size_t offset) -> uint32_t {
            if (override != table.valueOverride.end()) return static_cast<uint32_t>(override->second[offset]);
            return record[offset];
        };
        // Adds one line unless the code is empty or the tier's list is full; the limit of 16 is
        // shared by all sets of that tier. Codes from 24 up also need the class byte: 1 admits
        // them from flag 0, 2 from flag 1, 0 never.
        auto offer = [&](size_t codeOffset, size_t valueOffset) {
            const uint8_t code = record[codeOffset];
            std::vector<SetBonusLine>& lines = bonus.lines[tier];
            if (code == kNoCode || lines.size() >= kSetLinesMax) return false;
            if (code >= 24 && !(classByte != 0 && classByte - 1 <= flag)) return false;
            lines.push_back({code, classMatch, valueAt(valueOffset)});
            return true;
        };

        // The first piece gives nothing. Four pieces make three steps, which read codes 32 to 37
        // and values 44 to 49; the seventh and eighth steps read one extra line each.
        const int32_t steps = counted.pieces - 1;
        for (int32_t i = 0; i < steps && i < 8; ++i) {
            const auto at = static_cast<size_t>(i);
            if (i < 6) {
                offer(kStepCodes + 2 * at, kStepValues + 2 * at);
                offer(kStepCodes + 2 * at + 1, kStepValues + 2 * at + 1);
            } else {
                offer(kExtraCodes + at - 6, kExtraValues + at - 6);
            }
        }
        if (int32_t{record[kFullSetCount]} - 2 <= steps) {
            for (size_t k = 0; k < 5; ++k) offer(kFullSetCodes + k, kFullSetValues + k);
            bonus.fullSet = true;
        }
        // The tips place the set's title and find its options by where its
        // lines went: its steps' and its full set's alike.
        bonus.sets.push_back(SetLines{name, static_cast<uint8_t>(tier), static_cast<uint8_t>(linesBefore),
                                      static_cast<uint8_t>(bonus.lines[tier].size() - linesBefore)});
    }
    return bonus;
}

SetBonus collectSets(const Equipment& equipment, const SetTable& table, bool check, int32_t strength,
                     int32_t agility, int32_t energy) {
    std::vector<CountedSet> sets;
    // The last passing right hand (slot 0) and first ring (slot 10): a
    // partner slot holding the same item and tier is the same piece.
    struct Partner {
        bool seen = false;
        int32_t index = -1;
        int32_t tier = 0;
    } partners[2];

    for (int32_t slot = 0; slot < kEquipmentSlots; ++slot) {
        if (slot == 7 || slot == 8) continue;
        const EquipmentSlotInfo& s = equipment.slots[static_cast<size_t>(slot)];
        // Both sides are cut to their low 16 bits and compared unsigned, so 65546 counts as 10.
        if (check && !(low16(agility) >= low16(s.reqAgility) && low16(energy) >= low16(s.reqEnergy) &&
                       low16(strength) >= low16(s.reqStrength))) {
            continue;
        }
        const int32_t tier = s.ancient & 3;
        if (slot == 1 || slot == 11) {
            const Partner& p = partners[slot == 1 ? 0 : 1];
            // Relies on the ascending loop, which visits 0 before 1 and 10 before 11. A right hand
            // or first ring that failed the check is not recorded, so it cannot hide its partner.
            if (p.seen && p.index == s.index && p.tier == tier) continue;
        }
        if (slot == 0 || slot == 10) partners[slot == 0 ? 0 : 1] = {true, s.index, tier};
        if (s.index < 0) continue;
        const int32_t number = table.setOf(s.index, s.ancient);
        if (number == 0) continue;

        CountedSet* entry = nullptr;
        for (CountedSet& c : sets) {
            // The entry is looked up afresh for each piece, because adding to the vector may move
            // its elements and leave an older pointer dangling.
            if (c.setNumber == number) entry = &c;
        }
        if (!entry) {
            // Further sets past the limit are ignored, but pieces of the sets already listed go on
            // counting.
            if (sets.size() >= kCountedSetsMax) continue;
            entry = &sets.emplace_back(CountedSet{static_cast<uint16_t>(number), 0, 0});
        }
        data::countUp(entry->pieces);
        // The last counted piece decides the tier of the whole set.
        entry->tier = static_cast<uint8_t>(tier - 1);
    }
    return buildSetBonus(table, sets, equipment.cls, equipment.flag);
}

SetBonus setStats(const Equipment& equipment, const SetTable& table) {
    const SetBonus first =
        collectSets(equipment, table, false, equipment.strength, equipment.agility, equipment.energy);
    // With strength 100 and a first-pass line of 20, a piece that needs 120 counts in the second
    // pass. There is no third pass, so a piece that drops out there does not lower the statistics
    // used for the check.
    Sat64 strength = equipment.strength, agility = equipment.agility, energy = equipment.energy;
    // No vitality is passed because no requirement asks for it.
    addOptionSteps(equipment.slots, strength, agility, energy, nullptr);
    for (const auto& lines : first.lines) {
        for (const SetBonusLine& line : lines) {
            if (line.code == kSetStrength) strength += line.value;
            else if (line.code == kSetAgility) agility += line.value;
            else if (line.code == kSetEnergy) energy += line.value;
        }
    }
    return collectSets(equipment, table, true, strength.to32(), agility.to32(), energy.to32());
}

SetStatTotals setStatBonus(const EquipmentSlots& slots, const SetBonus& bonus) {
    Sat64 strength, agility, vitality, energy, command;
    addOptionSteps(slots, strength, agility, energy, &vitality);
    for (const auto& lines : bonus.lines) {
        for (const SetBonusLine& line : lines) {
            switch (line.code) {
                case kSetStrength: strength += line.value; break;
                case kSetAgility: agility += line.value; break;
                case kSetEnergy: energy += line.value; break;
                case kSetVitality: vitality += line.value; break;
                case kSetCommand: command += line.value; break;
                default: break;
            }
        }
    }
    // The order differs from SetOptionCode: vitality stands before energy here, while its code
    // comes after.
    return {strength.to32(), agility.to32(), vitality.to32(), energy.to32(), command.to32()};
}

std::map<int32_t, int32_t> setOptionMap(const SetBonus& bonus) {
    std::map<int32_t, int32_t> options;
    for (const int32_t key : {145, 146, 147, 149, 150, 162}) {
        Sat64 sum;
        for (const auto& lines : bonus.lines) {
            for (const SetBonusLine& line : lines) {
                // Keys are line codes plus 140: two lines of code 5 with values 10 and 15 give 25
                // under key 145. Both tiers go into one sum.
                if (line.code + 140 == key) sum += line.value;
            }
        }
        if (sum != 0) options[key] = sum.to32();
    }
    return options;
}

}  // namespace ovira::calc
