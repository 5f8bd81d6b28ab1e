// Tooltip lines that deal in money and in set options: the personal-shop
// price lines, the repair tooltip and the list of the item's set options.
#include "data/item_rules.h"
#include "ui/widgets/item_tooltip.h"

namespace ovira::client::itemtip {

namespace {

constexpr int kMoneyWhite = 0, kMoneyBlue = 1, kMoneyRed = 2, kMoneyGold = 3, kMoneyGreen = 4, kMoneyMagenta = 6,
              kMoneyGrey = 10;

// Thresholds are tested from the highest down, and each is included: 100,000 is already green,
// 9,999,999 still gold.
int priceKind(int64_t price) {
    if (price >= 10'000'000) return kMoneyRed;
    if (price >= 1'000'000) return kMoneyGold;
    if (price >= 100'000) return kMoneyGreen;
    return kMoneyWhite;
}

// The gap from 387 to 390 and everything above 445 never count as excellent in the repair tooltip,
// neither in colour nor in title.
bool repairExcellentRange(int32_t index) { return index <= 386 || (index >= 391 && index <= 445); }

}  // namespace

// A price wins over the mode: the prompt of mode 1 appears only while there is no price, and mode
// 2 without a price gives an empty list.
std::vector<Line> shopPriceLines(int32_t mode, bool hasPrice, int64_t price, int64_t money, const TextFn& text) {
    std::vector<Line> lines;
    if (hasPrice) {
        add(lines, textFormat(text, 63, "Preço de venda: %s", {Arg(formatThousands(price))}), priceKind(price), true);
        addSpacer(lines);
        // Money equal to the price is enough; the warning needs a real shortfall.
        if (mode == 2 && money < price) {
            add(lines, textOf(text, 423, "Você não tem Zen suficiente"), kMoneyRed, true);
            addSpacer(lines);
        }
    } else if (mode == 1) {
        add(lines, textOf(text, 1101, "Clique direito para digitar o preço"), kMoneyRed, true);
        addSpacer(lines);
    }
    return lines;
}

std::vector<Line> repairLines(const Item& item, const std::string& name, int32_t optionCount, int64_t cost,
                              int64_t maxDurability, const TextFn& text) {
    const int32_t index = item.index;
    const bool excellent = (item.excellent & 0x3F) != 0;
    int kind;
    // The first match wins. Listed indexes keep their colour whatever the item's level or options.
    // An excellent item in range at level 9 is green when it has options; without them it falls
    // through to the level test and is gold.
    if (index == 461 || index == 462 || index == 399 || (index >= 465 && index <= 467)) {
        kind = kMoneyGold;
    } else if (index == 170 || index == 19 || index == 146) {
        kind = kMoneyMagenta;
    } else if (repairExcellentRange(index) && optionCount != 0 && excellent) {
        kind = kMoneyGreen;
    } else if (calc::itemLevel(item) >= 7) {
        kind = kMoneyGold;
    } else {
        kind = optionCount != 0 ? kMoneyBlue : kMoneyWhite;
    }
    // The sign is tested before rounding, so roundPrice receives only zero or more.
    const std::string costText = cost < 0 ? std::string("0") : formatThousands(data::roundPrice(cost));
    std::string title = name;
    if (excellent && repairExcellentRange(index)) {
        title = formatTyped("%s %s", {Arg(rawText(text, 620, "Excelente")), Arg(title)});
    }
    // The level goes on after the excellent word, which gives the order word, name, "+level".
    if (item.level != 0) title = formatTyped("%s +%d", {Arg(title), Arg(calc::itemLevel(item))});
    std::vector<Line> lines;
    addSpacer(lines);
    add(lines, textFormat(text, 238, "Custo do reparo: %s", {Arg(costText)}), kind, true);
    addSpacer(lines);
    add(lines, title, kind, true);
    addSpacer(lines);
    // What the repair restores shows beside what is left.
    add(lines, durabilityText(int64_t{item.durability}, maxDurability, text), kMoneyWhite);
    addSpacer(lines);
    return lines;
}

std::vector<Line> setOptionListLines(const std::vector<SetOption>& options, const TextFn& text) {
    std::vector<Line> lines;
    // Without options there is no heading and no spacer either, so the result can be appended
    // without a check.
    if (options.empty()) return lines;
    addSpacer(lines);
    add(lines, formatTyped("%s %s", {Arg(rawText(text, 1089, "Set")), Arg(rawText(text, 159, "Opções do item"))}),
        kMoneyGold);
    addSpacer(lines);
    addSpacer(lines);
    for (const SetOption& option : options) {
        add(lines, setOptionLine(option.code, option.value, text), option.active ? kMoneyBlue : kMoneyGrey);
    }
    addSpacer(lines);
    addSpacer(lines);
    return lines;
}

}  // namespace ovira::client::itemtip
