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

std::vector<Line> setOptionLines(const calc::SetBonus& view, const TextFn& text) {
    const auto& first = view.lines[0];
    const auto& second = view.lines[1];
    const size_t size1 = first.size(), size2 = second.size();
    const size_t e = view.extraCount;
    std::vector<Line> lines;
    if (size1 + size2 == 0) return lines;
    for (int i = 0; i < 3; ++i) lines.push_back(Line{"\n", 0, false});
    for (size_t i = 0; i < size1 + size2; ++i) {
        if (i == 0) {
            if (size1 > 0) {
                addSetTitle(lines, text, view.names[0], false);
            } else {
                addSetTitle(lines, text, view.names[1], true);
            }
        } else if (i == size1 && size2 > 0) {
            addSetTitle(lines, text, view.names[1], true);
        } else if (e != 0) {
            if (size1 > 0 && size1 >= e && i == size1 - e) {
                addSetTitle(lines, text, view.names[1], true);
            } else if (size2 > 0 && size2 >= e && i == size2 - e) {
                addSetTitle(lines, text, view.names[0], true);
            }
        }
        const calc::SetBonusLine& entry = i < size1 ? first[i] : second[i - size1];
        const int kind = entry.code < kFirstNamedCode ? 1 : (entry.classMatch != 0 ? 1 : 2);
        lines.push_back(Line{setOptionLine(entry.code, entry.value, text), kind, false});
    }
    return lines;
}

namespace {

// The view's entry at a position over both of its lists; null past them.
const calc::SetBonusLine* viewEntry(const calc::SetBonus& view, int pos) {
    if (pos < 0) return nullptr;
    const auto p = static_cast<size_t>(pos);
    if (p < view.lines[0].size()) return &view.lines[0][p];
    if (p - view.lines[0].size() < view.lines[1].size()) return &view.lines[1][p - view.lines[0].size()];
    return nullptr;
}

}  // namespace

std::vector<SetOption> itemSetLines(const calc::SetTable& table, int32_t itemIndex, int32_t setByte,
                                         const calc::SetBonus& view) {
    std::vector<SetOption> out;
    const int32_t s = table.setOf(itemIndex, setByte);
    if (s <= 0 || static_cast<size_t>(s) >= table.records.size()) return out;
    const auto& record = table.records[static_cast<size_t>(s)];
    if (record[60] == 255) return out;
    const auto over = table.valueOverride.find(s);
    const auto byteAt = [&](size_t k) -> int64_t {
        return over != table.valueOverride.end() ? over->second[k] : record[k];
    };
    const std::string name = static_cast<size_t>(s) < table.names.size() ? table.names[static_cast<size_t>(s)] : "";
    const auto c = static_cast<uint8_t>(view.lines[0].size() - view.extraCount);
    int pos = 0;
    int limit = 0;
    if (name == view.names[1]) {
        pos = c;
        limit = static_cast<uint8_t>(c + view.extraCount);
    } else if (name == view.names[0]) {
        limit = c;
    }
    const auto take = [&](int slot, int64_t code, int64_t value) {
        if (code == 255) return;
        const calc::SetBonusLine* entry = viewEntry(view, pos);
        const bool active = entry != nullptr && entry->code == code && slot < limit && limit != 255;
        if (active) ++pos;
        out.push_back(SetOption{static_cast<uint8_t>(code), static_cast<uint32_t>(value), active});
    };
    for (int slot = 0; slot <= 12; ++slot) {
        const auto k = static_cast<size_t>(slot);
        if (slot <= 5) {
            take(slot, byteAt(32 + 2 * k), byteAt(44 + 2 * k));
            take(slot, byteAt(33 + 2 * k), byteAt(45 + 2 * k));
        } else if (slot <= 7) {
            take(slot, byteAt(50 + k), byteAt(52 + k));
        } else {
            const int64_t code = byteAt(53 + k);
            if (limit != 255) {
                const calc::SetBonusLine* entry = viewEntry(view, pos);
                limit = entry != nullptr && entry->code == code ? 13 : 255;
            }
            take(slot, code, byteAt(58 + k));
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
