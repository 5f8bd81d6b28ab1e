#include "ui/widgets/itemtip_sets.h"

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
    return format(text ? text(n, "+%d") : std::string("+%d"), {Arg(value)});
}

void addSetTitle(std::vector<Line>& lines, const TextFn& text, const std::string& setName, bool spacerFirst) {
    if (spacerFirst) lines.push_back(Line{"\n", 0, false});
    const std::string word = text ? text(1089, "Set") : std::string("Set");
    lines.push_back(Line{format("%s %s", {Arg(setName), Arg(word)}), kTitleKind, true});
}

std::vector<Line> setOptionsTipLines(const calc::SetBonus& view, const TextFn& text) {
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

}  // namespace ovira::client::itemtip
