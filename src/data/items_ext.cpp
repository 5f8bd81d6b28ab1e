/*
 * Parses two tab-separated text formats: the extension's item, set, settype and price lines, which
 * become the maps of ItemStatsExt, and a list of NPC class numbers. Both parsers build their
 * result aside, stop at the first error and replace the old data only at the end, so a failure
 * leaves earlier contents in place. The NPC classes live in one shared set that readNpcClasses
 * fills and isExtNpcClass queries.
 */
#include "data/items_ext.h"

#include <algorithm>
#include <limits>

#include "data/read_file.h"
#include "data/tsv_tables.h"

namespace ovira::data {

namespace {

// Tested before a cast to 32 bits, so that an oversized number is refused or treated as absent
// instead of being cut to a different valid one.
bool fitsInt32(int64_t v) {
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

std::string num(int64_t v) { return std::to_string(v); }

}  // namespace

// Supplies the file name for the messages of parse, which returns this result directly as its own
// on failure.
bool extError(std::string* error, int line, std::string_view message) {
    return tsvError(error, "item_stats_ext.txt", line, message);
}

// One pass fills the new maps. An item or settype line may name a set whose line comes later,
// since those links are checked after the pass; a price line looks up its item at once and needs
// the item line above it.
bool ItemStatsExt::parse(std::string_view text, std::string* error) {
    std::map<int32_t, ExtItemDef> newItems;
    std::map<int32_t, ExtSetRow> newSets;
    std::map<int32_t, std::pair<int32_t, int32_t>> newSetTypes;

    // The closing checks name the file's last line, comment or not; a final
    // line feed ends the last line rather than starting another.
    const int lastLine = static_cast<int>(std::count(text.begin(), text.end(), '\n')) +
                         (!text.empty() && text.back() != '\n' ? 1 : 0);
    for (const TsvLine& line : splitTsvLines(text, false)) {
        const std::vector<std::string_view> cells = splitTabs(line.text);
        const std::string_view kind = cells[0];
        const int at = line.number;

        if (kind == "item") {
            if (cells.size() != 30) return extError(error, at, "item com " + num(cells.size()) + " campos (esperado 30)");
            // The index equals the cell number, so v[13] is cell 13. Slots 0, 25 and 27 stay 0,
            // because those cells hold the line's kind and the two lists.
            std::array<int64_t, 30> v{};
            for (size_t k = 1; k < 30; ++k) {
                if (k == 25 || k == 27) continue;
                if (!parseWholeInt(cells[k], v[k])) {
                    return extError(error, at, "campo " + num(static_cast<int64_t>(k)) + " nao e inteiro");
                }
            }
            std::vector<int64_t> classes;
            if (!parseIntList(cells[25], classes) || classes.size() != 5) {
                return extError(error, at, "classes '" + std::string(cells[25]) + "' (esperado 5 numeros)");
            }
            std::vector<int64_t> wings;
            // A lone dash stands for no wing numbers, and the wing fields of the definition are
            // then left untouched. Any other text must be a list of exactly six.
            const bool noWings = cells[27] == "-";
            if (!noWings && (!parseIntList(cells[27], wings) || wings.size() != 6)) {
                return extError(error, at, "asa '" + std::string(cells[27]) + "' (esperado 6 numeros)");
            }
            // The code is checked as written: cut to 32 bits, 2^32 + 5 would
            // pass as item 5 and 2^31 as a negative index.
            const int64_t code = v[1];
            // The range tests come first in the condition, so the duplicate lookup works on a code
            // that the cast cannot change.
            if (code < 0 || code > std::numeric_limits<int32_t>::max() || newItems.count(static_cast<int32_t>(code))) {
                return extError(error, at, "id " + num(code) + " invalido ou repetido");
            }
            ExtItemDef d;
            d.code = static_cast<int32_t>(code);
            d.ruleCode = low32(v[2]);
            d.TwoHand = low32(v[3]);
            d.Level = low32(v[4]);
            d.Skill = low32(v[5]);
            d.DamageMin = low32(v[6]);
            d.DamageMax = low32(v[7]);
            d.DefenseSuccessRate = low32(v[8]);
            d.Defense = low32(v[9]);
            d.MagicDefense = low32(v[10]);
            d.AttackSpeed = low32(v[11]);
            d.WalkSpeed = low32(v[12]);
            d.Durability = low32(v[13]);
            d.MagicDurability = low32(v[14]);
            d.MagicDamageRate = low32(v[15]);
            d.RequireLevel = low32(v[16]);
            d.RequireStrength = low32(v[17]);
            d.RequireDexterity = low32(v[18]);
            d.RequireEnergy = low32(v[19]);
            d.RequireVitality = low32(v[20]);
            d.RequireLeadership = low32(v[21]);
            d.Value = low32(v[22]);
            // A price is never negative; a fixed price above the signed
            // 32-bit range keeps its full value (a later-edition row may give
            // up to 4294967295).
            if (v[23] < 0) return extError(error, at, "BuyMoney " + num(v[23]) + " negativo");
            d.BuyMoney = v[23];
            d.Option = v[24] != 0 ? 1 : 0;
            // The list in cell 25 is matched by position, so the order of this array is the order
            // of classes in the file.
            uint8_t* classBytes[5] = {&d.DW, &d.DK, &d.FE, &d.MG, &d.DL};
            for (size_t c = 0; c < 5; ++c) *classBytes[c] = static_cast<uint8_t>(classes[c]);
            d.Slot = low32(v[26]);
            if (!noWings) {
                d.hasWings = 1;
                for (size_t w = 0; w < 6; ++w) d.wings[w] = low32(wings[w]);
            }
            // A 0 means no set in that kind. Other numbers are held against the set lines after
            // the whole file is read.
            d.setNumbers = {low32(v[28]), low32(v[29])};
            newItems.emplace(d.code, std::move(d));
        } else if (kind == "set") {
            // The 46 cells are the kind, the set number, the name and 43 numbers.
            if (cells.size() != 46) return extError(error, at, "set com " + num(cells.size()) + " campos (esperado 46)");
            int64_t number = 0;
            // Set number 0 cannot be defined, because SetTable::setOf returns 0 for an item
            // without a set.
            if (!parseWholeInt(cells[1], number) || number <= 0) return extError(error, at, "numero do conjunto");
            // The set table grows to hold the highest set number; a line must
            // not make it allocate beyond what a set number can name.
            if (number > kMaxSetNumber) {
                return extError(error, at, "numero do conjunto " + num(number) + " acima de " + num(kMaxSetNumber));
            }
            ExtSetRow row;
            row.number = static_cast<int32_t>(number);
            row.name = std::string(cells[2]);
            for (size_t k = 3; k < 46; ++k) {
                int64_t v = 0;
                if (!parseWholeInt(cells[k], v)) return extError(error, at, "conjunto " + num(number) + ": coluna nao inteira");
                // Cells 3 to 45 land in numbers[0] to numbers[42], the positions
                // SetTable::applyExtensions reads: 19 type and value pairs in 0..37, then five
                // class values in 38..42.
                row.numbers[k - 3] = low32(v);
            }
            if (newSets.count(row.number)) return extError(error, at, "conjunto repetido");
            newSets.emplace(row.number, std::move(row));
        } else if (kind == "settype") {
            // Slot 0 is unused, so that v[k] belongs to cell k.
            int64_t v[4] = {};
            if (cells.size() != 4 || !parseWholeInt(cells[1], v[1]) || !parseWholeInt(cells[2], v[2]) ||
                !parseWholeInt(cells[3], v[3])) {
                return extError(error, at, "settype malformado");
            }
            const int64_t index = v[1];
            // The index must lie in the classic range, and at least one kind must name a set. The
            // pair 0 and 85 is accepted here and assigns only kind 2; 0 and 0 would assign
            // nothing.
            if (index < 0 || index > 511 || v[2] < 0 || v[3] < 0 || (v[2] == 0 && v[3] == 0) || !fitsInt32(v[2]) ||
                !fitsInt32(v[3])) {
                return extError(error, at, "settype " + num(index) + " fora da tabela do 42.17");
            }
            if (newSetTypes.count(static_cast<int32_t>(index))) return extError(error, at, "settype repetido " + num(index));
            newSetTypes.emplace(static_cast<int32_t>(index),
                                std::make_pair(static_cast<int32_t>(v[2]), static_cast<int32_t>(v[3])));
        } else if (kind == "price") {
            int64_t code = 0;
            // For a level of * this -1 stays, since that cell is not parsed, and it becomes the
            // key under which the price for any level is stored.
            int64_t level = -1;
            int64_t price = 0;
            const bool anyLevel = cells.size() == 4 && cells[2] == "*";
            if (cells.size() != 4 || !parseWholeInt(cells[1], code) || (!anyLevel && !parseWholeInt(cells[2], level)) ||
                !parseWholeInt(cells[3], price) || !fitsInt32(level)) {
                return extError(error, at, "price malformado");
            }
            // A code outside 32 bits goes straight to end(), so 2^32 + 5 is reported as absent
            // instead of pricing item 5.
            const auto item = fitsInt32(code) ? newItems.find(static_cast<int32_t>(code)) : newItems.end();
            if (item == newItems.end()) return extError(error, at, "price de item ausente " + num(code));
            if (price < 0) return extError(error, at, "price " + num(price) + " negativo");
            // A later line for the same item and level replaces the earlier price.
            item->second.prices[anyLevel ? -1 : static_cast<int>(level)] = price;
        } else {
            return extError(error, at, "registro desconhecido '" + std::string(kind) + "'");
        }
    }

    for (const auto& [code, item] : newItems) {
        for (const int32_t set : item.setNumbers) {
            // An item's sets must be defined in this same file, whatever their number. A negative
            // number fails here too, since set lines only accept positive ones.
            if (set != 0 && !newSets.count(set)) {
                return extError(error, lastLine, "item " + num(code) + " cita o conjunto " + num(set) + " ausente");
            }
        }
    }
    for (const auto& [index, pair] : newSetTypes) {
        for (const int32_t set : {pair.first, pair.second}) {
            // Unlike in item lines, numbers up to 79 pass without a set line of their own: 79 is
            // accepted as it stands, while 80 needs one.
            if (set > 79 && !newSets.count(set)) {
                return extError(error, lastLine, "settype " + num(index) + " cita o conjunto " + num(set) + " ausente");
            }
        }
    }

    // All checks have passed by now, so the three maps are replaced together and stay consistent
    // with each other.
    items = std::move(newItems);
    sets = std::move(newSets);
    setTypes = std::move(newSetTypes);
    return true;
}

}  // namespace ovira::data

namespace ovira::client {

// The set is created empty on the first call and the same one is returned from then on, so
// isExtNpcClass answers false until something has filled it.
std::set<uint32_t>& npcClassTable() {
    static std::set<uint32_t> table;
    return table;
}

bool isExtNpcClass(uint32_t npcClass) { return npcClassTable().count(npcClass) != 0; }

// Only the number before the tab is used; the name is neither checked nor kept, and a line with
// the number alone is accepted. Repeated classes merge in the set.
bool parseNpcClasses(std::string_view text, std::string_view path, std::set<uint32_t>& classes,
                     std::string* error) {
    std::set<uint32_t> parsed;
    for (const data::TsvLine& line : data::splitTsvLines(text, false)) {
        const std::string_view s = line.text;
        size_t digits = 0;
        uint32_t value = 0;
        // Stopping after six digits keeps the value at 999999 or less, well within 32 bits. A
        // seventh digit is left over, is not a tab and so fails the test below.
        while (digits < s.size() && digits < 6 && s[digits] >= '0' && s[digits] <= '9') {
            value = value * 10 + static_cast<uint32_t>(s[digits] - '0');
            ++digits;
        }
        // The digits must start the line and end at a tab or the line's end: "12abc" fails at the
        // a.
        if (digits == 0 || (digits < s.size() && s[digits] != '\t')) {
            if (error) *error = std::string(path) + ":" + std::to_string(line.number) + ": esperado 'classe<TAB>nome'";
            return false;
        }
        parsed.insert(value);
    }
    // The new classes replace the earlier ones; they are not added to them.
    classes = std::move(parsed);
    return true;
}

bool readNpcClasses(const std::string& path, std::string* error) {
    std::string text;
    // The file is optional: when it cannot be read, the call succeeds and the table keeps its
    // contents. A file that is read but malformed returns false.
    if (!data::readText(path, text)) return true;
    return parseNpcClasses(text, path, npcClassTable(), error);
}

}  // namespace ovira::client
