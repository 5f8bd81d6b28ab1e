// The riding pets' own tooltip (from the statistics the server sent) and the
// lines of quest items and tickets.
#include "ui/widgets/item_tooltip.h"

namespace ovira::client::itemtip {

namespace {

constexpr int32_t kHorseIndex = 420;
// Kind 5 has no text colour of its own: lineColor gives it the default white, and bandColor puts a
// bar behind it.
constexpr int kPetWhite = 0, kPetBlue = 1, kPetRed = 2, kPetRedBar = 5;

}  // namespace

std::vector<Line> petLines(const PetInput& in, const TextFn& text) {
    std::vector<Line> lines;
    // An index other than 420 takes the raven's path for its name, its damage lines and its
    // requirement.
    const bool horse = in.index == kHorseIndex;
    // A caption takes the place of the price lines, so priceMode is not looked at when one is set.
    if (!in.caption.empty()) {
        add(lines, in.caption, kPetWhite);
        addSpacer(lines);
    } else if (in.priceMode != 0) {
        appendLines(lines, shopPriceLines(in.priceMode, in.hasPrice, in.price, in.money, text));
    }
    add(lines, horse ? textOf(text, 1187, "Zari Reduv") : textOf(text, 1214, "Rera Dediv"), kPetBlue);
    addSpacer(lines);
    addSpacer(lines);
    add(lines,
        textFormat(text, 201, "Exp : %u/%u", {Arg(int64_t{in.experience}), Arg(int64_t{in.nextExperience})}),
        kPetWhite);
    add(lines, formatTyped("%s : %d", {Arg(rawText(text, 368, "Nível")), Arg(int32_t{in.level})}), kPetWhite);
    if (!horse) {
        add(lines,
            textFormat(text, 203, "Dano(taxa): %d~%d (%d)",
                       {Arg(int32_t{in.damageMin}), Arg(int32_t{in.damageMax}), Arg(int32_t{in.damageRate})}),
            kPetWhite);
        add(lines, textFormat(text, 64, "Velocidade de ataque: %d", {Arg(int32_t{in.attackSpeed})}), kPetWhite);
    }
    add(lines, textFormat(text, 70, "Vida: %d", {Arg(int32_t{in.life})}), kPetWhite);
    // The horse is measured against the hero's level, the other pet against command. At pet level
    // 10 they need 2 * 10 + 218 = 238 and 15 * 10 + 185 = 335; a hero with 300 command sees the
    // second in red and a shortfall of 35. Holding exactly the needed amount is enough.
    const int64_t needed = horse ? 2 * int64_t{in.level} + 218 : 15 * int64_t{in.level} + 185;
    const int64_t held = horse ? in.heroLevel : in.heroCommand;
    const int kind = held < needed ? kPetRed : kPetWhite;
    if (horse) {
        add(lines, textFormat(text, 76, "Nível necessário : %d", {Arg(needed)}), kind);
    } else {
        add(lines, textFormat(text, 698, "Requer: %d de Carisma", {Arg(needed)}), kind);
    }
    if (held < needed) add(lines, textFormat(text, 74, "(Faltam %d)", {Arg(needed - held)}), kPetRed);
    addSpacer(lines);
    add(lines, textFormat(text, 61, "Pode ser usado por %s", {Arg(rawText(text, 24, "Lorde"))}), kPetRedBar);
    // One value for the whole list, taken before the loop and handed to each line; optionLine
    // picks between it and the option's own value.
    const int shared = sharedOptionValue(in.options, in.optionValue);
    for (const TipOption& option : in.options) add(lines, optionLine(option.code, option.value, shared, text), kPetBlue);
    if (horse) {
        // Integer division drops the half: level 5 gives (5 + 30) / 2 = 17. The "%%" in the
        // fallback comes out as a single percent sign.
        add(lines, textFormat(text, 744, "Absorve %d%% de dano adicional", {Arg((int32_t{in.level} + 30) / 2)}),
            kPetBlue);
        add(lines, textFormat(text, 1188, "Aumenta em %d o alcance de ataque", {Arg(2)}), kPetBlue);
    }
    return lines;
}

// At most one branch applies; an item whose index or level matches none of them gives an empty
// list.
std::vector<Line> questTicketLines(const Input& input, const TextFn& text) {
    std::vector<Line> lines;
    const int32_t index = input.item.index;
    const int64_t level = calc::itemLevel(input.item);
    if (index >= 471 && index <= 474) {
        add(lines, textOf(text, 730, "Item de missão"), kPetWhite);
        addTradeRestrictions(lines, text);
    } else if (index == 460 && level <= 1) {
        add(lines, textOf(text, 119, "Você pode registrar entregando ao NPC"), kPetWhite);
    } else if (index == 436 && (level == 0 || level == 3)) {
        // Item 436 changes its text with its level: 0 and 3 show only the repair notice, 1 and 2
        // show the drop level, 40 or 80, followed by the trade restrictions.
        add(lines, textOf(text, 926, "Não pode ser reparado"), kPetRed);
    } else if (index == 436 && (level == 1 || level == 2)) {
        add(lines, textFormat(text, 924, "Pode ser largado após o nível %d.", {Arg(level == 1 ? 40 : 80)}), kPetWhite);
        addTradeRestrictions(lines, text);
    } else if (index == 467) {
        add(lines, textOf(text, 638, "O tempo restante para a abertura da entrada é exibido"), kPetWhite);
        add(lines, textOf(text, 639, "ao clicar com o botão direito do mouse."), kPetWhite);
    }
    return lines;
}

}  // namespace ovira::client::itemtip
