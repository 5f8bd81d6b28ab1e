// The tooltip lines of items told apart by what they are for: drop boxes,
// jewels and their bundles, materials, wings, and the two event entries with
// their level tables.
#include "ui/widgets/item_tooltip.h"
#include "game/items/jewel_names.h"

namespace ovira::client::itemtip {

// Two halves of six rows, picked by eventRowOffset and then indexed by row number less one. Both
// bounds are inclusive, and within a half the ranges meet without gap or overlap, so a hero's
// level falls in one row at most. Level 100 lies in row 2 of the first half (50 to 119) but in row
// 3 of the second (100 to 159).
const std::array<LevelRange, 12> eventLevelRanges = {{
    {15, 49}, {50, 119}, {120, 179}, {180, 239}, {240, 299}, {300, 999},
    {15, 29}, {30, 99}, {100, 159}, {160, 219}, {220, 279}, {280, 999},
}};

// One cost for each of the six rows, shared by both halves of the level table.
const std::array<int32_t, 6> labirintoCosts = {25, 80, 200, 350, 600, 900};

namespace {

constexpr int kSpecialWhite = 0, kSpecialRed = 2, kSpecialGold = 3, kSpecialRedBar = 5, kSpecialBlueBar = 7,
              kSpecialRowBar = 8;

// Rows 6..11 of the level table serve classes 3 and 4.
size_t eventRowOffset(const HeroStats& hero) {
    // Only the low three bits tell the classes apart here, so a cls of 19 counts as 3 and takes
    // the second half.
    const int32_t cls = hero.cls & 7;
    return cls == 3 || cls == 4 ? 6 : 0;
}

// Marks the row whose range holds the hero's level. A hero below 15 is in no range, so no row is
// marked.
void entryTable(std::vector<Line>& lines, const HeroStats& hero, const TextFn& text) {
    const size_t offset = eventRowOffset(hero);
    add(lines,
        formatTyped("%s %s    %s      %s    ",
                    {Arg(rawText(text, 1147, "Dedez Avovuv")), Arg(rawText(text, 368, "Nível")),
                     Arg(rawText(text, 935, "Nível mín.")), Arg(rawText(text, 936, "Custo"))}),
        kSpecialWhite);
    for (int32_t n = 1; n <= 6; ++n) {
        // n counts from 1 because it is also printed. The highest index is 6 + 5 = 11, the last of
        // the twelve rows.
        const LevelRange range = eventLevelRanges[offset + static_cast<size_t>(n - 1)];
        const bool inside = hero.level >= range.low && hero.level <= range.high;
        add(lines, ticketRow(n, range, labirintoCosts[static_cast<size_t>(n - 1)]),
            inside ? kSpecialRowBar : kSpecialWhite);
    }
    addSpacer(lines);
    add(lines, textOf(text, 1157, "Clique direito para entrar"), kSpecialBlueBar);
}

// Uses the same ranges as entryTable, but the marked row follows the item's level, not the hero's,
// and the rows carry no cost.
void mapTable(std::vector<Line>& lines, const Item& item, const HeroStats& hero, const TextFn& text) {
    const size_t offset = eventRowOffset(hero);
    add(lines,
        formatTyped("%s %s       %s    ", {Arg(rawText(text, 58, "Revavo")), Arg(rawText(text, 368, "Nível")),
                                            Arg(rawText(text, 935, "Nível mín."))}),
        kSpecialWhite);
    for (int32_t n = 1; n <= 6; ++n) {
        const LevelRange range = eventLevelRanges[offset + static_cast<size_t>(n - 1)];
        // The -1 stands where entryTable passes a cost. An item level outside 1 to 6 leaves all
        // rows unmarked.
        add(lines, ticketRow(n, range, -1), n == calc::itemLevel(item) ? kSpecialRowBar : kSpecialWhite);
    }
    addSpacer(lines);
    add(lines, textOf(text, 1184, "A pedra mágica aparecerá quando você a jogar na tela"), kSpecialBlueBar);
    // The first row of a half holds its lowest bound. Both halves start at 15, so a hero of level
    // 14 gets the red line and one of level 15 does not.
    const int32_t lowest = eventLevelRanges[offset].low;
    if (hero.level < lowest) {
        addSpacer(lines);
        add(lines, textFormat(text, 1123, "só pode ser usado acima do nível %d.", {Arg(lowest)}), kSpecialRedBar);
    }
}

}  // namespace

// Chooses the lines by item index alone; level and durability only vary them within a case. An
// index without a case gives an empty list.
std::vector<Line> specialItemLines(const Item& item, const HeroStats& hero, uint64_t durability, const TextFn& text) {
    std::vector<Line> lines;
    const int64_t level = calc::itemLevel(item);
    // Appends one white line. It holds lines and text by reference, so it must not outlive this
    // call.
    const auto plain = [&](int id, const char* fallback) { add(lines, textOf(text, id, fallback), kSpecialWhite); };
    switch (item.index) {
        case 459:
            if (level == 7) {
                plain(112, "Se você jogar isto no chão, ");
                plain(113, "[Rena/Zen/Pedra/Item]");
                plain(114, "um dos itens vai cair.");
            } else {
                plain(571, "Jogue no chão para receber itens ou Zen");
            }
            // Stands after the branch so that it shows at every level; level 13 adds a second red
            // line below it.
            add(lines, textOf(text, 733, "Não pode ser vendido"), kSpecialRed);
            if (level == 13) add(lines, textOf(text, 731, "Não pode ser guardado no baú"), kSpecialRed);
            break;
        case 414:
        case 415: {
            const int count = bundleCount(item);
            // Leaves the switch, so a bundle that counts no jewels gets no lines at all, not a
            // line with a zero.
            if (count < 1) break;
            // Kind 2 takes the first name; whatever other kind comes back takes the second.
            const std::string name = jewelKind(item.index) == 2 ? rawText(text, kTextBlessJewel, kBlessJewelName)
                                                                : rawText(text, kTextSoulJewel, kSoulJewelName);
            add(lines, textFormat(text, 1819, "%d %s foi combinado", {Arg(count), Arg(name)}), kSpecialWhite);
            plain(1820, "Pode ser usado após desmontar");
            break;
        }
        case 461: plain(572, "Se usar, seu item será elevado até o nível 6 no máximo"); break;
        case 462: plain(573, "Se usar, seu item poderá ser elevado ao nível 7, 8 ou 9"); break;
        case 464: plain(621, "Eleva o item em 1 nível"); break;
        case 465:
        case 466: plain(637, "É usado para criar convites para o Vadar Uzarid"); break;
        case 399: plain(574, "Usado para lavar na lavadora dos Goblins."); break;
        case 416:
            add(lines, textFormat(text, 578, "Absorve %d%% do dano", {Arg(20)}), kSpecialWhite);
            add(lines, textFormat(text, 739, "Aumenta o HP máximo em +%d", {Arg(50)}), kSpecialWhite);
            break;
        case 417: plain(576, "Aumenta o ataque em 30%%"); break;
        case 468:
            // At other levels the item stays without lines.
            if (level >= 1 && level <= 6) plain(571, "Jogue no chão para receber itens ou Zen");
            break;
        case 470: plain(619, "Usado para criar um suco que adiciona pontos."); break;
        case 479: plain(1289, "Crie e aprimore um item para o cerco"); break;
        case 384:
        case 385:
        // Both numbers grow by 2 for each item level: level 9 gives 30 and 30.
        case 386: addWingLines(lines, text, 12 + 2 * level, 12 + 2 * level, true); break;
        case 387:
        case 388:
        case 389:
        // The two numbers start apart and stay 7 apart: level 9 gives 50 and 43.
        case 390: addWingLines(lines, text, 32 + 2 * level, 25 + 2 * level, true); break;
        case 419: addWingLines(lines, text, 15, 10, false); break;
        case 445: entryTable(lines, hero, text); break;
        case 476: mapTable(lines, item, hero, text); break;
        case 477: {
            // The stack's durability is its count of pieces. It is made signed before it is
            // subtracted below. With 3 pieces the lines say 3 / 5 and that 2 are lacking.
            const auto pieces = static_cast<int64_t>(durability);
            add(lines, textFormat(text, 1181, "%d / %d", {Arg(pieces), Arg(5)}), kSpecialWhite);
            // A count above 5 also lands here, so the other branch always has at least one piece
            // to ask for.
            if (pieces >= 5) {
                add(lines, textOf(text, 1182, "Pode criar o mapa perdido."), kSpecialGold);
            } else {
                add(lines, textFormat(text, 1183, "Faltam %d para criar o mapa perdido.", {Arg(5 - pieces)}),
                    kSpecialGold);
            }
            break;
        }
        default: break;
    }
    return lines;
}

}  // namespace ovira::client::itemtip
