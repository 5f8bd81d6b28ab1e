/*
 * Fetches game texts by number and appends them as lines. Both textOf and textFormat go through
 * rawText and then formatTyped, so a text meant for later filling must be taken with rawText, or
 * its "%%" would be reduced twice.
 */
#include "ui/widgets/itemtip_lines.h"

namespace ovira::client::itemtip {

std::string rawText(const TextFn& text, int number, const std::string& fallback) {
    // An empty std::function throws when called, hence the test before the lookup.
    return text ? text(number, fallback) : fallback;
}

std::string textOf(const TextFn& text, int number, const std::string& fallback) {
    return formatTyped(rawText(text, number, fallback), std::span<const Arg>());
}

std::string textFormat(const TextFn& text, int number, const std::string& fallback, std::initializer_list<Arg> args) {
    return formatTyped(rawText(text, number, fallback), args);
}

void add(std::vector<Line>& lines, std::string text, int32_t kind, bool bold) {
    lines.push_back(Line{std::move(text), kind, bold});
}

void addSpacer(std::vector<Line>& lines) { lines.push_back(Line{"\n", 0, false}); }

void appendLines(std::vector<Line>& dst, const std::vector<Line>& src) { dst.insert(dst.end(), src.begin(), src.end()); }

// Runs of codes are shifted by a fixed amount, so 18 gives 80 and 86 gives 622; 84 and 85 break
// the run before them and stand in the switch. The -1 is no text number and must be tested before
// a lookup.
int optionTextId(int code) {
    if (code >= 18 && code <= 24) return code + 62;
    if (code >= 80 && code <= 83) return code + 8;
    if (code >= 86 && code <= 99) return code + 536;
    if (code >= 100 && code <= 104) return code + 640;
    switch (code) {
        case 49: return 745;
        case 54: return 920;
        case 56: return 98;
        case 60: return 1210;
        case 62: return 1189;
        case 66: return 1186;
        case 84: return 87;
        case 85: return 92;
        case 110: return 746;
        case 140: return 985;
        case 141: return 986;
        case 142: return 988;
        case 143: return 987;
        case 144: return 954;
        case 148: return 577;
        case 150: return 959;
        case 176: return 1087;
        case 177: return 1088;
        default: return -1;
    }
}

}  // namespace ovira::client::itemtip
