#include "ui/widgets/itemtip_sets.h"

#include "ui/widgets/item_tooltip.h"
#include "ui/widgets/itemtip_arg.h"

namespace ovira::client::itemtip {

namespace {

constexpr int kFirstNamedCode = 165;
constexpr int kTitleKind = 3;

}  // namespace

int setOptionTextId(int type) {
    if (type >= 0 && type <= 6) return type + 950;
    if (type == 7) return 632;
    if (type >= 8 && type <= 20) return type + 949;
    if (type == 21) return 970;
    if (type == 22) return 984;
    if (type == 23) return 983;
    if (type >= 24 && type <= 35) return type + 947;
    return -1;
}

std::string setOptionLine(int code, int64_t value, const TextFn& text) {
    const int n = setOptionTextId(code);
    if (n < 0) return std::string();
    return formatTyped(rawText(text, n, "+%d"), {Arg(value)});
}

void addSetTitle(std::vector<Line>& lines, const TextFn& text, const std::string& setName, bool spacerFirst) {
    if (spacerFirst) lines.push_back(Line{"\n", 0, false});
    const std::string word = rawText(text, 1089, "Set");
    lines.push_back(Line{formatTyped("%s %s", {Arg(setName), Arg(word)}), kTitleKind, true});
}

namespace {

// The set whose lines begin at a place of a tier's list; null when none.
const calc::SetLines* setStartingAt(const calc::SetBonus& view, size_t tier, size_t at) {
    for (const calc::SetLines& set : view.sets) {
        if (set.tier == tier && set.first == at && set.count > 0) return &set;
    }
    return nullptr;
}

// The view's entry at a position over both of its lists; null past them.
const calc::SetBonusLine* viewEntry(const calc::SetBonus& view, size_t pos) {
    if (pos < view.lines[0].size()) return &view.lines[0][pos];
    if (pos - view.lines[0].size() < view.lines[1].size()) return &view.lines[1][pos - view.lines[0].size()];
    return nullptr;
}

// Where a named set's lines lie in the view, over both lists: [first, end).
struct ViewRange {
    size_t first = 0;
    size_t end = 0;
};

ViewRange setRange(const calc::SetBonus& view, const std::string& name) {
    for (const calc::SetLines& set : view.sets) {
        if (set.name != name || set.tier > 1) continue;
        const size_t start = (set.tier == 0 ? 0 : view.lines[0].size()) + set.first;
        return {start, start + set.count};
    }
    return {};
}

}  // namespace

std::vector<Line> setOptionLines(const calc::SetBonus& view, const TextFn& text) {
    const auto& first = view.lines[0];
    const auto& second = view.lines[1];
    const size_t size1 = first.size(), size2 = second.size();
    std::vector<Line> lines;
    if (size1 + size2 == 0) return lines;
    for (int i = 0; i < 3; ++i) lines.push_back(Line{"\n", 0, false});
    // Each set's title stands right above its own lines; only the very
    // first title of the first list comes without a spacer.
    for (size_t i = 0; i < size1 + size2; ++i) {
        const size_t tier = i < size1 ? 0 : 1;
        if (const calc::SetLines* set = setStartingAt(view, tier, tier == 0 ? i : i - size1)) {
            addSetTitle(lines, text, set->name, i != 0 || size1 == 0);
        }
        const calc::SetBonusLine& entry = i < size1 ? first[i] : second[i - size1];
        const int kind = entry.code < kFirstNamedCode ? 1 : (entry.classMatch != 0 ? 1 : 2);
        lines.push_back(Line{setOptionLine(entry.code, entry.value, text), kind, false});
    }
    return lines;
}

std::vector<SetOption> itemSetLines(const calc::SetTable& table, int32_t itemIndex, int32_t setByte,
                                         const calc::SetBonus& view) {
    std::vector<SetOption> out;
    const int32_t s = table.setOf(itemIndex, setByte);
    if (s <= 0 || static_cast<size_t>(s) >= table.records.size()) return out;
    const auto& record = table.records[static_cast<size_t>(s)];
    if (record[60] == 255) return out;
    // The codes are the record's; an extension set keeps the full values,
    // above a byte's reach, beside it (its other slots hold 0).
    const auto over = table.valueOverride.find(s);
    const auto valueAt = [&](size_t k) -> int64_t {
        return over != table.valueOverride.end() ? over->second[k] : record[k];
    };
    const std::string name = static_cast<size_t>(s) < table.names.size() ? table.names[static_cast<size_t>(s)] : "";
    const ViewRange range = setRange(view, name);
    // The view's lines of the set are matched in order; the full set's
    // stop counting at the first one the view lacks.
    size_t pos = range.first;
    bool fullSetMissed = false;
    const auto matches = [&](uint8_t code) {
        const calc::SetBonusLine* entry = pos < range.end ? viewEntry(view, pos) : nullptr;
        return entry != nullptr && entry->code == code;
    };
    const auto take = [&](size_t codeAt, size_t valueOffset, bool fullSet) {
        const uint8_t code = record[codeAt];
        if (code == 255) return;
        if (fullSet && !fullSetMissed && !matches(code)) fullSetMissed = true;
        const bool active = !(fullSet && fullSetMissed) && matches(code);
        if (active) ++pos;
        out.push_back(SetOption{code, static_cast<uint32_t>(valueAt(valueOffset)), active});
    };
    for (size_t slot = 0; slot <= 12; ++slot) {
        if (slot <= 5) {
            take(32 + 2 * slot, 44 + 2 * slot, false);
            take(33 + 2 * slot, 45 + 2 * slot, false);
        } else if (slot <= 7) {
            take(50 + slot, 52 + slot, false);
        } else {
            take(53 + slot, 58 + slot, true);
        }
    }
    return out;
}

int setStatTextId(int kind) { return kind >= 1 && kind <= 4 ? 949 + kind : -1; }

bool isSetJewellery(int32_t index) {
    return index == 424 || index == 425 || index == 428 || index == 429 || (index >= 437 && index <= 443);
}

std::vector<Line> setStatLines(const Input& input, int32_t setStatKind, const TextFn& text) {
    std::vector<Line> lines;
    const int bonus = (input.item.set >> 2) & 3;
    const int n = setStatTextId(setStatKind);
    if (bonus == 0 || n < 0) return lines;
    lines.push_back(Line{formatTyped(rawText(text, n, "+%d"), {Arg(bonus * 5)}), 1, false});
    if (isSetJewellery(input.item.index)) lines.push_back(Line{rawText(text, 1165, "Aumenta o dano"), 1, false});
    return lines;
}

}  // namespace ovira::client::itemtip
