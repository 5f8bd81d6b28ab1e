/*
 * Builds the text of an item's tooltip as a list of lines, each with a number for its colour,
 * appended in the order they are shown. buildItemTooltip runs the sequence: price or title, name,
 * item values, requirements, classes, then options and set lists, with the helpers here adding to
 * the same vector. The caller supplies the computed damage, requirements and hero stats in Input,
 * and each text is asked for by number along with a built-in Portuguese wording. Two item numbers
 * decide what appears: the item's own index for exact cases, and the base index, when there is
 * one, for most range checks.
 */
#include "ui/widgets/item_tooltip.h"

#include <cstdio>

#include "data/pets.h"

namespace ovira::client::itemtip {

namespace {

using calc::inRange;

constexpr int kWhite = 0, kBlue = 1, kRed = 2, kGold = 3, kGreen = 4, kRedBar = 5, kMagenta = 6, kSetGreen = 9;

// The low six bits decide it, so an item whose field holds just 0x40 is not excellent here, though
// the whole field still goes to petOptionLines.
bool isExcellent(const Item& item) { return (item.excellent & 0x3F) != 0; }

bool oneOf(int32_t v, std::initializer_list<int32_t> values) {
    for (int32_t x : values) {
        if (v == x) return true;
    }
    return false;
}

// Codes whose line shows the value computed for the first option's code.
bool sharesValue(int code) { return inRange(code, 18, 24) || oneOf(code, {49, 54, 56, 60, 62, 66}); }

// A minimum damage of zero ends the function at once, for scrolls too. The order of the tests
// matters: rule 240 to 255 gets the magic line before the exclusions by own index are looked at,
// and what remains outside 480 to 511 is split by one or two hands. Those one- and two-hand lines
// stay white even for an excellent item, because the blue kind is chosen inside the shared lambda.
void addDamageLine(std::vector<Line>& lines, const Input& in, int32_t rule, bool excellent, const TextFn& text) {
    if (in.damageMin == 0) return;
    const int kind = excellent ? kBlue : kWhite;
    const auto damageLine = [&](int id, const char* fallback, int64_t low, int64_t high) {
        add(lines, formatTyped("%s: %d ~ %d", {Arg(rawText(text, id, fallback)), Arg(low), Arg(high)}), kind);
    };
    if (inRange(rule, 240, 255)) {
        damageLine(42, "Dano mágico", in.damageMin, in.damageMax);
        return;
    }
    if (oneOf(in.item.index, {485, 494, 495})) return;
    if (!inRange(rule, 480, 511)) {
        if (in.base.twoHanded != 0) {
            damageLine(41, "Dano com duas mãos", in.damageMin, in.damageMax);
        } else {
            damageLine(40, "Dano com uma mão", in.damageMin, in.damageMax);
        }
        return;
    }
    // The callback may be unset, and calling an empty std::function throws, so the scroll then
    // gets no damage line. The upper bound adds half in whole numbers: a result of 21 shows 21 ~
    // 31.
    if (!in.skillDamage) return;
    const int64_t r = in.skillDamage(scrollSkill(in.item.index));
    if (r >= 1) damageLine(42, "Dano mágico", r, r + r / 2);
}

void addDurabilityLine(std::vector<Line>& lines, const Input& in, int32_t rule, const TextFn& text) {
    const int32_t own = in.item.index;
    const int64_t level = calc::itemLevel(in.item);
    // Rules 384 to 390 show durability even when the base has none. Other items need a base
    // durability or magic durability and a rule below 384 or from 416 to 447.
    const bool show = inRange(rule, 384, 390) || ((in.base.durability != 0 || in.base.magicDurability != 0) &&
                                                  !inRange(rule, 384, 415) && rule < 448);
    const auto dur = static_cast<int64_t>(in.durability);
    // An item without a durability line can still carry a count in the same field, so it goes on
    // when that is not zero. At zero there is nothing to print, except for 426, which shows its 0.
    if (!show && in.durability == 0) {
        if (own == 426) add(lines, textFormat(text, 95, "%d", {Arg(dur)}), kWhite);
        return;
    }
    // These items get no line even when the field holds a value. The test must come before the
    // branches below, since several of them could otherwise reach the durability line.
    if (inRange(own, 430, 435) || (own == 436 && (level == 1 || level == 2)) || oneOf(own, {423, 427, 445, 455})) {
        return;
    }
    // The same stored number is worded as a quantity, as life, as a bare number or as durability.
    // The first match wins, so an item that also satisfies `show` gets the more specific wording.
    if (inRange(rule, 448, 456) || (own == 469 && level == 3) || own == 135 || own == 143) {
        add(lines, textFormat(text, 69, "Quantidade: %d", {Arg(dur)}), kWhite);
    } else if (inRange(rule, 416, 423)) {
        add(lines, textFormat(text, 70, "Vida: %d", {Arg(dur)}), kWhite);
    } else if (own == 426) {
        add(lines, textFormat(text, 95, "%d", {Arg(dur)}), kWhite);
    } else if (show) {
        // A negative maximum in the input means it was not supplied, and it is then worked out
        // from the item and its base. Zero counts as supplied.
        const int64_t maxDur = in.maxDurability >= 0
                                   ? in.maxDurability
                                   : static_cast<uint16_t>(calc::maxDurability(in.item, in.base));
        add(lines, durabilityText(dur, maxDur, text), kWhite);
    }
}

}  // namespace

std::string durabilityText(int64_t durability, int64_t maximum, const TextFn& text) {
    return textFormat(text, 71, "Durabilidade: %d/%d", {Arg(durability), Arg(maximum)});
}

// Picks the colour of the name by first match: fixed items, set items, excellent, level 7 and up,
// then blue or white. Excellent counts only when there are options: at level 9 an excellent item
// with options is green, and one without them is gold.
int nameKind(const Item& item, bool hasOptions, int32_t baseIndex) {
    const int32_t own = item.index;
    const int64_t level = calc::itemLevel(item);
    int kind;
    if (oneOf(own, {461, 414, 415, 462, 464, 470, 399, 479, 4790, 4791, 432, 433}) || inRange(own, 465, 467)) {
        kind = kGold;
    } else if (oneOf(own, {19, 146, 170})) {
        kind = kMagenta;
    } else if ((item.set & 3) == 1 || (item.set & 3) == 2) {
        kind = kSetGreen;
    } else if (hasOptions && isExcellent(item)) {
        kind = kGreen;
    } else if (level >= 7) {
        kind = kGold;
    } else {
        kind = hasOptions ? kBlue : kWhite;
    }
    const int32_t rule = baseIndex >= 0 ? baseIndex : own;
    // Runs last and replaces the choice above, so for these items neither the set nor the
    // excellent colour survives; level and options alone decide.
    if (inRange(rule, 387, 390) || own == 446) kind = level >= 7 ? kGold : (hasOptions ? kBlue : kWhite);
    return kind;
}

bool priceLinesAllowed(const Item& item) {
    if (item.index == 460 || inRange(item.index, 471, 474)) return false;
    const int64_t level = calc::itemLevel(item);
    return !(item.index == 436 && (level == 1 || level == 2));
}

// Most scrolls follow the index in step, so 480 gives 1 and 495 gives 16. The three listed ones
// break the sequence: 496 gives 38 where the subtraction would give 17.
int scrollSkill(int32_t index) {
    switch (index) {
        case 496: return 38;
        case 497: return 39;
        case 498: return 40;
        default: return index - 479;
    }
}

// Needing 100 with 80 available adds a red line with 100 and a second red line with the missing
// 20; with enough, there is one white line. `always` keeps the line when nothing is required.
void addRequirement(std::vector<Line>& lines, const TextFn& text, int textId, const std::string& fallback,
                    int64_t required, int64_t current, bool always) {
    if (required == 0 && !always) return;
    const bool short_ = current < required;
    add(lines, textFormat(text, textId, fallback, {Arg(required)}), short_ ? kRed : kWhite);
    if (short_) add(lines, textFormat(text, 74, "(Faltam %d)", {Arg(required - current)}), kRed);
}

// The texts lie in blocks of five, one block per rule value: class 2 with rule 1 gives 15 + 2 + 5
// = 22. A class outside 0 to 4 is treated as rule 0, which keeps the array access in range.
int classTextId(int32_t cls, const std::array<uint8_t, 5>& classRules) {
    const int rule = cls >= 0 && cls < 5 ? classRules[static_cast<size_t>(cls)] : 0;
    return 15 + cls + 5 * rule;
}

// Each entry of classRules is zero for a class that is shut out, otherwise one more than the
// evolution it needs. The lines name the allowed classes when there are one or two, and the
// excluded ones when there are three or four. No allowed class at all gives an empty list.
std::vector<Line> classRuleLines(const std::array<uint8_t, 5>& classRules, int32_t heroClass, int32_t evolved,
                                 const TextFn& text) {
    std::vector<Line> lines;
    std::vector<int32_t> allowed;
    for (int32_t c = 0; c < 5; ++c) {
        if (classRules[static_cast<size_t>(c)] != 0) allowed.push_back(c);
    }
    if (allowed.empty()) return lines;
    const bool heroListed = heroClass >= 0 && heroClass < 5 && classRules[static_cast<size_t>(heroClass)] != 0;
    // Tells apart two kinds of refusal: plain red when the hero's class is listed, for instance
    // when just the evolution is short, and the red bar when the class is not listed.
    const int missKind = heroListed ? kRed : kRedBar;
    // Rule 1 is met from evolution 0 and rule 2 from evolution 1. Call it for a class with a
    // nonzero rule, because a zero rule would pass for anyone.
    const auto canUse = [&](int32_t c) { return evolved >= classRules[static_cast<size_t>(c)] - 1; };
    const auto mayUse = [&](const std::string& name, int kind) {
        add(lines, textFormat(text, 61, "Pode ser usado por %s", {Arg(name)}), kind);
    };
    const auto mayNot = [&](const std::string& name, int kind) {
        add(lines, textFormat(text, 60, "Não pode ser usado por %s", {Arg(name)}), kind);
    };
    const auto className = [&](int32_t c) { return rawText(text, classTextId(c, classRules), ""); };
    // Class 3 gets a single line about itself in place of the list. This stands before the test
    // for five allowed classes, so the line appears even when every class may use the item.
    if (heroClass == 3) {
        addSpacer(lines);
        const std::string name = rawText(text, 23, "Gladiador");
        if (classRules[3] != 0 && canUse(3)) {
            mayUse(name, kWhite);
        } else {
            mayNot(name, missKind);
        }
        return lines;
    }
    if (allowed.size() == 5) return lines;
    addSpacer(lines);
    if (allowed.size() == 1) {
        const int32_t c = allowed[0];
        mayUse(className(c), heroClass == c && canUse(c) ? kWhite : missKind);
    } else if (allowed.size() == 2) {
        // Both names share one colour: if the hero qualifies through either class, both lines are
        // white.
        const bool match = (heroClass == allowed[0] && canUse(allowed[0])) ||
                           (heroClass == allowed[1] && canUse(allowed[1]));
        for (int32_t c : allowed) mayUse(className(c), match ? kWhite : missKind);
    } else {
        for (int32_t c = 0; c < 5; ++c) {
            // The rule is zero here, so classTextId would pick from the block at 15; the names are
            // taken from the block at 20, the one used for rule 1.
            if (classRules[static_cast<size_t>(c)] == 0) mayNot(rawText(text, 20 + c, ""), missKind);
        }
    }
    return lines;
}

void addWingLines(std::vector<Line>& lines, const TextFn& text, int64_t damagePercent, int64_t absorbPercent,
                  bool withRun) {
    add(lines, textFormat(text, 577, "Aumenta o dano em %d%%", {Arg(damagePercent)}), kWhite);
    add(lines, textFormat(text, 578, "Absorve %d%% do dano", {Arg(absorbPercent)}), kWhite);
    if (withRun) add(lines, textOf(text, 579, "Corrida"), kWhite);
}

void addTradeRestrictions(std::vector<Line>& lines, const TextFn& text) {
    add(lines, textOf(text, 731, "Não pode ser guardado no baú"), kRed);
    add(lines, textOf(text, 732, "Não pode ser trocado"), kRed);
    add(lines, textOf(text, 733, "Não pode ser vendido"), kRed);
}

// A negative cost leaves the price column out. The cost is in thousands, since ",000" is fixed
// text: 50 prints as 50,000. An upper level above 400 is shown as 400.
std::string ticketRow(int32_t number, LevelRange range, int32_t cost) {
    // Our own constant formats: the widths line the columns up.
    char buffer[96];
    const int high = range.high > 400 ? 400 : range.high;
    if (cost < 0) {
        std::snprintf(buffer, sizeof buffer, "        %d             %3d~%3d     ", number, range.low, high);
    } else {
        std::snprintf(buffer, sizeof buffer, "        %d             %3d~%3d     %3d,000", number, range.low, high,
                      cost);
    }
    return buffer;
}

int jewelKind(int32_t index) {
    switch (index) {
        case 414: return 2;
        case 415: return 3;
        case 461: return 0;
        case 462: return 1;
        default: return -1;
    }
}

// Level 0 gives 10, and each level adds 10 more. The count is narrowed to a signed byte, so level
// 11 still gives 120, while level 12 makes 130, which wraps to -126 and returns 0.
int bundleCount(const Item& item) {
    if (item.index != 414 && item.index != 415) return 0;
    const auto count = static_cast<int8_t>((calc::itemLevel(item) * 5 + 5) * 2);
    return count > 0 ? count : 0;
}

// Gives 0 when there are no options or no callback, so front() is not reached on an empty list.
int sharedOptionValue(const std::vector<TipOption>& options, const std::function<int(int)>& optionValue) {
    return optionValue && !options.empty() ? optionValue(options.front().code) : 0;
}

// Codes picked by sharesValue print the first option's computed value: with value 3 and shared 45,
// code 20 shows 45 while code 84 shows 3. A code without a text number yields an empty string.
std::string optionLine(int code, int value, int shared, const TextFn& text) {
    const int n = optionTextId(code);
    if (n < 0) return std::string();
    return formatTyped(rawText(text, n, "+%d"), {Arg(sharesValue(code) ? shared : value)});
}

std::vector<Line> buildItemTooltip(const Input& in, const TextFn& text) {
    std::vector<Line> lines;
    const Item& item = in.item;
    const int32_t own = item.index;
    const int64_t level = calc::itemLevel(item);
    // Ranges test this number, so an item with a base index is treated like its base; checks on
    // `own` still single out the exact item.
    const int32_t rule = in.baseIndex >= 0 ? in.baseIndex : own;
    const bool excellent = isExcellent(item);
    const bool ext = in.baseIndex >= 0;
    const bool hasOptions = !in.options.empty();
    const int nk = nameKind(item, hasOptions, in.baseIndex);

    addSpacer(lines);
    // A title takes the place of the price lines; the two do not appear together.
    if (!in.title.empty()) {
        add(lines, in.title, nk);
        addSpacer(lines);
    } else if (in.priceType != 0 && priceLinesAllowed(item)) {
        appendLines(lines, shopPriceLines(in.priceType, in.hasPrice, in.price, in.money, text));
    }
    // The name grows from the inside out: set prefix and name, then the excellent word in front,
    // then the level behind. The raw level field decides whether a suffix appears, while the
    // number shown comes from calc::itemLevel.
    std::string name = in.setPrefix + in.name;
    if (excellent) name = formatTyped("%s %s", {Arg(rawText(text, 620, "Excelente")), Arg(name)});
    if (item.level != 0) name = formatTyped("%s +%d", {Arg(name), Arg(level)});
    add(lines, name, nk, true);
    addSpacer(lines);
    if (own == 4790) {
        add(lines, "Usada no Rorod Evizuv para levar o item de +15 a +20", kWhite);
        add(lines, "1x por mix, com 1x Caos, 7x Bênção e 7x Alma", kWhite);
    } else if (own == 4791) {
        add(lines, "Na caixa do Rorod Evizuv, junto com qualquer mix:", kWhite);
        add(lines, "se o mix falhar, nada se perde (o zen é cobrado)", kWhite);
    }
    // An unknown item ends here with just its heading, as the lines below rely on its base values.
    if (!in.known) return lines;

    appendLines(lines, questTicketLines(in, text));
    addDamageLine(lines, in, rule, excellent, text);
    if (in.defence != 0) {
        add(lines, textFormat(text, 65, "Defesa: %d", {Arg(in.defence)}),
            inRange(rule, 224, 383) && excellent ? kBlue : kWhite);
    }
    if (in.magicResistance != 0) {
        add(lines, textFormat(text, 66, "Resistência mágica: %d", {Arg(in.magicResistance)}), kWhite);
    }
    if (in.base.defenseRate != 0) {
        add(lines, textFormat(text, 67, "Esquiva: %d", {Arg(in.evasion)}), excellent ? kBlue : kWhite);
    }
    if (in.base.attackSpeed != 0) {
        add(lines, textFormat(text, 64, "Velocidade de ataque: %d", {Arg(in.base.attackSpeed)}), kWhite);
    }
    if (in.base.walkSpeed != 0) {
        add(lines, textFormat(text, 68, "Velocidade de movimento: %d", {Arg(in.base.walkSpeed)}), kWhite);
    }
    if (!ext) {
        appendLines(lines, specialItemLines(item, in.hero, in.durability, text));
    } else if (in.hasWingValues) {
        add(lines, textFormat(text, 577, "Aumenta o dano em %d%%", {Arg(in.wingDamage)}), kWhite);
        add(lines, textFormat(text, 578, "Absorve %d%% do dano", {Arg(in.wingAbsorb)}), kWhite);
    }
    for (const std::string& petLine : petOptionLines(own, item.excellent)) add(lines, petLine, kBlue);
    addDurabilityLine(lines, in, rule, text);
    // The stored resistance just switches the line on; the number shown is the level plus one, so
    // a +3 item shows 4.
    for (int i = 0; i < 7; ++i) {
        if (in.resistances[static_cast<size_t>(i)] == 0) continue;
        add(lines, textFormat(text, 72, "Resistência %s: %d", {Arg(rawText(text, 48 + i, "")), Arg(level + 1)}),
            kWhite);
    }
    const HeroStats& hero = in.hero;
    addRequirement(lines, text, 73, "Força necessária: %d", in.strengthReq, hero.strength, false);
    addRequirement(lines, text, 75, "Agilidade necessária: %d", in.agilityReq, hero.agility, false);
    if (own != 430) addRequirement(lines, text, 76, "Nível necessário: %d", in.levelReq, hero.level, false);
    addRequirement(lines, text, 77, "Energia necessária: %d", in.energyReq, hero.energy, own == 395);
    if (ext || in.definitionsLoaded) {
        addRequirement(lines, text, -1, "Vitalidade necessária: %d", in.vitalityReq, hero.vitality, false);
    }
    // The listed items can show this line without loaded definitions; others need a base index or
    // loaded definitions. addRequirement still drops a requirement of zero.
    if (own == 420 || own == 421 || inRange(rule, 405, 408) || ((ext || in.definitionsLoaded) && in.commandReq != 0)) {
        addRequirement(lines, text, 698, "Comando necessário: %d", in.commandReq, hero.command, false);
    }
    if (own != 435 && own != 445) appendLines(lines, classRuleLines(in.classRules, hero.cls, hero.evolved, text));
    if (inRange(rule, 352, 383) && level > 4) {
        addSpacer(lines);
        add(lines, rawText(text, 78, "Corrida"), kBlue, true);
    }
    if (inRange(rule, 320, 351) && level > 4) {
        addSpacer(lines);
        add(lines, rawText(text, 93, "Natação"), kBlue, true);
    }
    if (inRange(rule, 160, 191) || own == 31 || own == 21) {
        addSpacer(lines);
        add(lines, textFormat(text, 79, "Aumento de %d%% no dano mágico", {Arg(in.damagePercent)}), kBlue, true);
    }
    if (inRange(rule, 72, 76)) {
        addSpacer(lines);
        add(lines,
            textFormat(text, 1234, "Aumento de %d%% na força de ataque do mascote", {Arg(in.damagePercent)}),
            kBlue, true);
    }
    if (hasOptions) addSpacer(lines);
    appendLines(lines, setStatLines(in, in.setStatKind, text));
    // Worked out once before the loop, because the codes that share a value all show the result
    // for the first option's code, whatever their place in the list.
    const int shared = sharedOptionValue(in.options, in.optionValue);
    for (const TipOption& option : in.options) {
        // The option's text is blanked rather than skipped, so an empty line is still added in its
        // place.
        const bool hidden = option.code == 85 && inRange(rule, 430, 434);
        add(lines, hidden ? std::string() : optionLine(option.code, option.value, shared, text), kBlue);
        switch (option.code) {
            case 84:
                add(lines, textFormat(text, 94, "Luck (chance de dano crítico +5%%)", {Arg(option.value)}), kBlue);
                break;
            case 49: add(lines, rawText(text, 179, "Skill especial para Cavaleiro"), kRedBar); break;
            case 62: add(lines, rawText(text, 1201, "Habilidade exclusiva do Lorde"), kRedBar); break;
            case 80:
                if (own == 31 || own == 21) {
                    add(lines, textFormat(text, 89, "Dano mágico adicional +%d", {Arg(option.value)}), kBlue);
                }
                break;
            default: break;
        }
    }
    addSpacer(lines);
    appendLines(lines, setOptionListLines(in.setOptions, text));
    return lines;
}

}  // namespace ovira::client::itemtip
