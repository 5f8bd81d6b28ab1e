// The item tooltip's lines: the builder for ordinary items (name colour,
// damage, requirements, classes, options, set lines), the pet, quest,
// special, price and repair sections, the set options of an item, and the
// layout and placement of a list of lines.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "data/item_sets.h"
#include "data/items_ext.h"
#include "game/items/set_bonus.h"
#include "ui/widgets/item_tooltip.h"

namespace {

using namespace ovira::client::itemtip;
using ovira::Item;

// The fallbacks, with a few game texts the tests name.
std::string fallbackText(int number, const std::string& fallback) {
    static const std::map<int, std::string> texts = {
        {20, "Arcana"}, {21, "Guerreira"}, {22, "Arqueira"}, {23, "Gladiador"}, {24, "Lorde"},
        {25, "Grã Arcana"}, {26, "Grã Guerreira"}, {27, "Grã Arqueira"}};
    const auto it = texts.find(number);
    return it != texts.end() ? it->second : fallback;
}

struct Want {
    std::string text;
    int kind;
    bool bold = false;
};

void expectLines(const std::vector<Line>& lines, const std::vector<Want>& want) {
    ASSERT_EQ(lines.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(lines[i].text, want[i].text) << "line " << i;
        EXPECT_EQ(lines[i].kind, want[i].kind) << "line " << i << " " << lines[i].text;
        EXPECT_EQ(lines[i].bold, want[i].bold) << "line " << i << " " << lines[i].text;
    }
}

Item item(int index, int level, int excellent = 0, int set = 0) {
    Item it;
    it.index = index;
    it.level = static_cast<int16_t>(level);
    it.excellent = excellent;
    it.set = set;
    return it;
}

TEST(ItemTooltip, AnExcellentPlusThirteenWeaponWithItsOptions) {
    Input in;
    in.item = item(33, 13, 0x3F);
    in.item.durability = 70;
    in.name = "Machado";
    in.base.twoHanded = 1;
    in.base.attackSpeed = 20;
    in.base.durability = 40;
    in.damageMin = 63;
    in.damageMax = 71;
    in.durability = 70;
    in.maxDurability = 87;
    in.levelReq = 82;
    in.hero.level = 100;
    in.options = {{93, 5}, {84, 0}, {18, 3}, {200, 1}, {97, 7}};
    // The shared-value codes show what the game gives for the first option.
    in.optionValue = [](int code) { return code == 93 ? 11 : -1; };
    const std::vector<Line> lines = buildItemTooltip(in, fallbackText);
    expectLines(lines, {
                           {"\n", 0},
                           {"Excelente Machado +13", 4, true},
                           {"\n", 0},
                           {"Dano com duas mãos: 63 ~ 71", 1},
                           {"Velocidade de ataque: 20", 0},
                           {"Durabilidade: 70/87", 0},
                           {"Nível necessário: 82", 0},
                           {"\n", 0},
                           {"+5", 1},
                           {"+0", 1},
                           {"Luck (chance de dano crítico +5%)", 1},
                           {"+11", 1},  // code 18 takes the shared value
                           {"", 1},     // no text number: the visible tooltip ends here
                           {"+7", 1},
                           {"\n", 0},
                       });
}

// The durability line by the first rule that applies: the items that show
// none, counts, lives, the bare number, the durability itself, and nothing
// when the item keeps no durability; each range checked on both ends.
TEST(ItemTooltip, TheDurabilityLineByItsFirstRule) {
    struct Case {
        int index, level;
        int baseIndex;  // the extension item's rule index, -1 for a classic item
        bool flags;     // the definition keeps durability
        int durability;
        std::string line;  // the durability line, "" for none
    };
    const std::string worn = "Durabilidade: 37/50";
    const Case cases[] = {
        // a: the event tickets and pieces, whatever they keep.
        {429, 0, -1, true, 37, worn},
        {430, 0, -1, true, 37, ""},
        {435, 0, -1, true, 37, ""},
        // b: the scroll box at levels 1 and 2 only.
        {436, 0, -1, true, 37, worn},
        {436, 1, -1, true, 37, ""},
        {436, 2, -1, true, 37, ""},
        {436, 3, -1, true, 37, worn},
        // c: four single items.
        {423, 0, -1, false, 37, ""},
        {427, 0, -1, true, 37, ""},
        {445, 0, -1, true, 37, ""},
        {455, 0, -1, false, 37, ""},
        // d: counted items, by the rule index, and three by their own.
        {447, 0, -1, true, 37, worn},
        {448, 0, -1, false, 37, "Quantidade: 37"},
        {456, 0, -1, false, 37, "Quantidade: 37"},
        {457, 0, -1, false, 37, ""},
        {5000, 0, 450, false, 37, "Quantidade: 37"},
        {469, 3, -1, false, 37, "Quantidade: 37"},
        {469, 2, -1, false, 37, ""},
        {135, 0, -1, true, 37, "Quantidade: 37"},
        {143, 0, -1, true, 37, "Quantidade: 37"},
        // e: the pets' life.
        {415, 0, -1, false, 37, ""},
        {416, 0, -1, false, 37, "Vida: 37"},
        {422, 0, -1, false, 37, "Vida: 37"},
        {5001, 0, 416, false, 37, "Vida: 37"},
        {424, 0, -1, true, 37, worn},
        // f: the bare number, even at 0.
        {426, 0, -1, false, 37, "37"},
        {426, 0, -1, false, 0, "0"},
        // g and h: the wings' range shows it without the flags.
        {383, 0, -1, false, 37, ""},
        {384, 0, -1, false, 37, worn},
        {390, 0, -1, false, 37, worn},
        {391, 0, -1, false, 37, ""},
        {10, 0, -1, true, 0, "Durabilidade: 0/50"},
        {10, 0, -1, false, 0, ""},
    };
    const auto isDurabilityLine = [](const std::string& text) {
        return text.starts_with("Durabilidade") || text.starts_with("Quantidade") || text.starts_with("Vida") ||
               text == "37" || text == "0";
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " +" + std::to_string(c.level));
        Input in;
        in.item = item(c.index, c.level);
        in.item.durability = static_cast<uint8_t>(c.durability);
        in.name = "Peça";
        in.baseIndex = c.baseIndex;
        in.base.durability = c.flags ? 20 : 0;
        in.durability = static_cast<uint64_t>(c.durability);
        in.maxDurability = 50;
        std::vector<std::string> found;
        for (const Line& l : buildItemTooltip(in, fallbackText)) {
            if (isDurabilityLine(l.text)) found.push_back(l.text);
        }
        EXPECT_EQ(found, c.line.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.line});
    }
}

// The lines some item ranges add after their requirements: the blue, bold
// running and swimming of the boots and gloves from +5, the magic increase
// of staves and the pet-attack increase of the pet items, each after a
// spacer; the resistances an item gives, at its level plus one; and the two
// fixed notes of the later edition's two stones under their names.
TEST(ItemTooltip, RangeLinesResistancesAndTheTwoStonesNotes) {
    struct Case {
        int index, level;
        std::string line;  // "" for none of the four
    };
    const Case cases[] = {
        {351, 5, "Natação"}, {352, 5, "Corrida"}, {383, 5, "Corrida"}, {384, 5, ""},
        {352, 4, ""},        {320, 5, "Natação"}, {319, 5, ""},        {320, 4, ""},
        {159, 0, ""},        {160, 0, "Aumento de 12% no dano mágico"},
        {191, 0, "Aumento de 12% no dano mágico"},                       {192, 0, ""},
        {21, 0, "Aumento de 12% no dano mágico"},                        {31, 0, "Aumento de 12% no dano mágico"},
        {30, 0, ""},         {71, 0, ""},
        {72, 0, "Aumento de 12% na força de ataque do mascote"},
        {76, 0, "Aumento de 12% na força de ataque do mascote"},         {77, 0, ""},
    };
    const std::vector<std::string> kinds = {"Corrida", "Natação", "Aumento"};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " +" + std::to_string(c.level));
        Input in;
        in.item = item(c.index, c.level);
        in.name = "Peça";
        in.damagePercent = 12;
        const std::vector<Line> lines = buildItemTooltip(in, fallbackText);
        // Bold lines only: a wing's own plain "Corrida" is not one of these.
        std::vector<size_t> at;
        for (size_t i = 0; i < lines.size(); ++i) {
            for (const std::string& k : kinds) {
                if (lines[i].bold && lines[i].text.starts_with(k)) at.push_back(i);
            }
        }
        if (c.line.empty()) {
            EXPECT_TRUE(at.empty()) << lines[at.front()].text;
            continue;
        }
        ASSERT_EQ(at.size(), 1u);
        EXPECT_EQ(lines[at[0]].text, c.line);
        EXPECT_EQ(lines[at[0]].kind, 1);
        EXPECT_TRUE(lines[at[0]].bold);
        EXPECT_EQ(lines[at[0] - 1].text, "\n");
    }

    // Resistances 1 and 6 of an item at +3.
    Input shield;
    shield.item = item(200, 3);
    shield.name = "Escudo";
    shield.resistances = {0, 1, 0, 0, 0, 0, 1};
    const auto texts = [](int number, const std::string& fallback) {
        if (number == 49) return std::string("ao fogo");
        if (number == 54) return std::string("ao raio");
        return fallbackText(number, fallback);
    };
    expectLines(buildItemTooltip(shield, texts), {{"\n", 0},
                                                  {"Escudo +3", 0, true},
                                                  {"\n", 0},
                                                  {"Resistência ao fogo: 4", 0},
                                                  {"Resistência ao raio: 4", 0},
                                                  {"\n", 0}});

    // The two stones' notes stand under the name even without a definition.
    for (const int stone : {4790, 4791}) {
        Input in;
        in.item = item(stone, 0);
        in.name = "Pedra";
        in.known = false;
        const std::vector<Want> notes =
            stone == 4790 ? std::vector<Want>{{"Usada no Rorod Evizuv para levar o item de +15 a +20", 0},
                                              {"1x por mix, com 1x Caos, 7x Bênção e 7x Alma", 0}}
                          : std::vector<Want>{{"Na caixa do Rorod Evizuv, junto com qualquer mix:", 0},
                                              {"se o mix falhar, nada se perde (o zen é cobrado)", 0}};
        std::vector<Want> want = {{"\n", 0}, {"Pedra", 3, true}, {"\n", 0}};
        want.insert(want.end(), notes.begin(), notes.end());
        expectLines(buildItemTooltip(in, fallbackText), want);
    }
}

TEST(ItemTooltip, NameColourByItemSetExcellenceLevelAndOptions) {
    struct Case {
        Item it;
        bool options;
        int baseIndex;
        int kind;
    };
    const Case cases[] = {
        {item(5, 9, 0x01, 1), true, -1, 9},  // the set rule comes before excellence
        {item(5, 0, 0x01), true, -1, 4},
        {item(5, 0, 0), true, -1, 1},
        {item(5, 7, 0), false, -1, 3},
        {item(5, 6, 0), false, -1, 0},
        {item(446, 7, 0x3F), true, -1, 3},  // 446 at level 7: gold even when excellent
        {item(446, 2, 0x3F), true, -1, 1},
        {item(600, 2, 0x3F), true, 388, 1},  // an extension wing follows its base index
        {item(414, 0), false, -1, 3},
        {item(146, 0), false, -1, 6},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nameKind(c.it, c.options, c.baseIndex), c.kind) << c.it.index << " +" << c.it.level;
    }
    Input in;
    in.item = item(5, 9, 0x01, 1);
    in.name = "Lâmina";
    in.setPrefix = "Aurora ";
    in.known = false;  // the tooltip ends after the name
    expectLines(buildItemTooltip(in, fallbackText), {{"\n", 0}, {"Excelente Aurora Lâmina +9", 9, true}, {"\n", 0}});
}

TEST(ItemTooltip, RequirementsAndWhatTheHeroLacks) {
    std::vector<Line> lines;
    addRequirement(lines, fallbackText, 73, "Força necessária: %d", 80, 50, false);
    addRequirement(lines, fallbackText, 75, "Agilidade necessária: %d", 0, 50, false);
    addRequirement(lines, fallbackText, 77, "Energia necessária: %d", 0, 5, true);
    expectLines(lines, {{"Força necessária: 80", 2}, {"(Faltam 30)", 2}, {"Energia necessária: 0", 0}});
}

TEST(ItemTooltip, WhichClassesMayUseTheItem) {
    // Classes 0 and 2 may, shown to a hero of class 3.
    expectLines(classRuleLines({1, 0, 1, 0, 0}, 3, 0, fallbackText),
                {{"\n", 0}, {"Não pode ser usado por Gladiador", 5}});
    // Only class 1 from its second stage, shown to a class-1 hero at stage 0.
    expectLines(classRuleLines({0, 2, 0, 0, 0}, 1, 0, fallbackText),
                {{"\n", 0}, {"Pode ser usado por Grã Guerreira", 2}});
    expectLines(classRuleLines({0, 2, 0, 0, 0}, 1, 1, fallbackText),
                {{"\n", 0}, {"Pode ser usado por Grã Guerreira", 0}});
    // Three of five: the two that may not.
    expectLines(classRuleLines({1, 1, 1, 0, 0}, 0, 0, fallbackText),
                {{"\n", 0}, {"Não pode ser usado por Gladiador", 2}, {"Não pode ser usado por Lorde", 2}});
    EXPECT_TRUE(classRuleLines({1, 1, 1, 1, 1}, 0, 0, fallbackText).empty());
    EXPECT_TRUE(classRuleLines({0, 0, 0, 0, 0}, 0, 0, fallbackText).empty());
}

TEST(ItemTooltip, AScrollShowsItsSkillsDamage) {
    Input in;
    in.item = item(480 + 12, 0);
    in.name = "Pergaminho";
    in.damageMin = 1;
    in.skillDamage = [](int skill) { return skill == 13 ? 40 : 0; };
    const std::vector<Line> lines = buildItemTooltip(in, fallbackText);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[3].text, "Dano mágico: 40 ~ 60");
    EXPECT_EQ(scrollSkill(496), 38);
    EXPECT_EQ(scrollSkill(480), 1);
}

TEST(ItemTooltip, ASetItemShowsItsStatisticAndItsSetsOptions) {
    Input in;
    in.item = item(424, 0, 0, 1 | (2 << 2));  // set jewellery, bonus step 2
    in.name = "Anel";
    in.setStatKind = 3;
    in.setOptions = {{0, 10, true}, {1, 12, false}};
    const std::vector<Line> lines = buildItemTooltip(in, fallbackText);
    const std::vector<Want> tail = {
        {"+10", 1},  // text 952 with 2 x 5
        {"Aumenta o dano", 1},
        {"\n", 0},
        {"\n", 0},
        {"Set Opções do item", 3},
        {"\n", 0},
        {"\n", 0},
        {"+10", 1},
        {"+12", 10},  // not worn: grey
        {"\n", 0},
        {"\n", 0},
    };
    ASSERT_GE(lines.size(), tail.size());
    expectLines(std::vector<Line>(lines.end() - static_cast<long>(tail.size()), lines.end()), tail);
    EXPECT_TRUE(setStatLines(Input{}, 3, fallbackText).empty());
}

TEST(ItemTooltip, TheSetOptionsOfAnItemAreActiveAsTheWornSetHasThem) {
    ovira::calc::SetTable table;
    table.typeTable.assign(8 * 4, 0);
    table.typeTable[5 * 4] = 1;  // item 5's set of kind 1 is set 1
    table.records.resize(2);
    table.names = {"", "Aurora"};
    auto& record = table.records[1];
    record.fill(255);
    record[60] = 0;
    record[32] = 0, record[33] = 1, record[44] = 5, record[45] = 6;  // slot 0: codes 0 and 1
    record[34] = 2, record[35] = 3, record[46] = 7, record[47] = 8;  // slot 1: codes 2 and 3
    ovira::calc::SetBonus view;
    view.sets = {{"Aurora", 0, 0, 2}};
    view.lines[0] = {{0, 0, 5}, {1, 0, 6}};
    const std::vector<SetOption> options = itemSetLines(table, 5, 1, view);
    ASSERT_EQ(options.size(), 4u);
    const bool active[] = {true, true, false, false};
    const int codes[] = {0, 1, 2, 3};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(options[i].code, codes[i]) << i;
        EXPECT_EQ(options[i].active, active[i]) << i;
    }
    EXPECT_EQ(options[2].value, 7u);
    EXPECT_TRUE(itemSetLines(table, 5, 0, view).empty()) << "no set byte";
    record[60] = 255;
    EXPECT_TRUE(itemSetLines(table, 5, 1, view).empty()) << "an empty record";
}

// An extension set keeps its codes in its record and its full values
// beside it (where a value slot holds 300, the record's byte holds 255);
// every other slot of the wide values is 0. The item's list takes each
// code from the record and each value from the wide values: the three
// options of the row, not nineteen of code 0. The records the row made the
// table grow by below it are no set: an item whose classic set byte names
// one lists nothing, and two such pieces give no bonus.
TEST(ItemTooltip, AnExtensionSetListsItsOwnCodesWithTheirFullValues) {
    ovira::data::ItemStatsExt ext;
    std::string row = "set\t7\tRochedo";
    // Pair 0 defence 300, pair 1 strength 7, pair 2 agility 260; the full
    // set's first pair vitality 400; every class.
    const int numbers[43] = {10, 300, 0, 7, 1, 260, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                             -1, -1, -1, -1, -1, -1, 3, 400, -1, -1, -1, -1, -1, -1, -1, -1, 1, 1, 1, 1, 1};
    for (const int n : numbers) row += "\t" + std::to_string(n);
    std::string error;
    ASSERT_TRUE(ext.parse(row + "\n", &error)) << error;
    ovira::calc::SetTable table;
    table.typeTable.assign(512 * 4, 0);
    table.typeTable[5 * 4] = 7;  // item 5's set of kind 1
    table.typeTable[6 * 4] = 4;  // item 6's: between the classic records and the row
    table.records.resize(2);
    table.names.resize(2);
    table.applyExtensions(ext, false);
    ASSERT_EQ(table.records.size(), 8u);

    const std::vector<SetOption> options = itemSetLines(table, 5, 1, ovira::calc::SetBonus{});
    struct Entry {
        int code;
        uint32_t value;
    };
    const Entry want[] = {{10, 300}, {0, 7}, {1, 260}, {3, 400}};
    ASSERT_EQ(options.size(), std::size(want));
    for (size_t i = 0; i < options.size(); ++i) {
        EXPECT_EQ(options[i].code, want[i].code) << i;
        EXPECT_EQ(options[i].value, want[i].value) << i;
        EXPECT_FALSE(options[i].active) << i;
    }

    EXPECT_TRUE(itemSetLines(table, 6, 1, ovira::calc::SetBonus{}).empty()) << "a record the table grew by";
    const ovira::calc::SetBonus worn = ovira::calc::buildSetBonus(table, {{4, 2, 0}}, 0, 0);
    EXPECT_TRUE(worn.lines[0].empty());
    EXPECT_FALSE(worn.fullSet);
}

TEST(PetTooltip, HorseAndRavenRequirementsAndTheirOwnLines) {
    PetInput horse;
    horse.index = 420;
    horse.level = 10;
    horse.life = 200;
    horse.heroLevel = 200;
    horse.options = {{150, 30}};
    const std::vector<Line> lines = petLines(horse, fallbackText);
    expectLines(lines, {
                           {"Zari Reduv", 1},
                           {"\n", 0},
                           {"\n", 0},
                           {"Exp : 0/0", 0},
                           {"Nível : 10", 0},
                           {"Vida: 200", 0},
                           {"Nível necessário : 238", 2},
                           {"(Faltam 38)", 2},
                           {"\n", 0},
                           {"Pode ser usado por Lorde", 5},
                           {"+30", 1},
                           {"Absorve 20% de dano adicional", 1},
                           {"Aumenta em 2 o alcance de ataque", 1},
                       });
    PetInput raven;
    raven.index = 421;
    raven.level = 3;
    raven.heroCommand = 230;
    raven.caption = "Preço de venda: 1,000";
    raven.priceMode = 2;  // a caption wins over the price lines
    raven.hasPrice = true;
    raven.price = 5;
    std::vector<Line> ravenLines = petLines(raven, fallbackText);
    // Caption, spacer, name, two spacers, experience, level, damage, speed,
    // life, requirement, spacer, class; no absorption or range line.
    ASSERT_EQ(ravenLines.size(), 13u);
    EXPECT_EQ(ravenLines[0].text, "Preço de venda: 1,000");
    EXPECT_EQ(ravenLines[7].text, "Dano(taxa): 0~0 (0)");
    EXPECT_EQ(ravenLines[10].text, "Requer: 230 de Carisma");
    EXPECT_EQ(ravenLines[10].kind, 0);
    raven.heroCommand = 229;
    ravenLines = petLines(raven, fallbackText);
    EXPECT_EQ(ravenLines[10].kind, 2);
    EXPECT_EQ(ravenLines[11].text, "(Faltam 1)");
}

TEST(QuestTooltip, QuestItemsTicketsAndTheirRestrictions) {
    Input in;
    in.item = item(436, 2);
    expectLines(questTicketLines(in, fallbackText), {{"Pode ser largado após o nível 80.", 0},
                                                     {"Não pode ser guardado no baú", 2},
                                                     {"Não pode ser trocado", 2},
                                                     {"Não pode ser vendido", 2}});
    in.item = item(436, 3);
    expectLines(questTicketLines(in, fallbackText), {{"Não pode ser reparado", 2}});
    in.item = item(460, 1);
    expectLines(questTicketLines(in, fallbackText), {{"Você pode registrar entregando ao NPC", 0}});
    in.item = item(460, 2);
    EXPECT_TRUE(questTicketLines(in, fallbackText).empty());
    in.item = item(472, 0);
    EXPECT_EQ(questTicketLines(in, fallbackText).size(), 4u);
}

TEST(PriceTooltip, PriceColoursTheMoneyWarningAndTheHint) {
    const struct {
        int64_t price;
        int kind;
    } kinds[] = {{99'999, 0}, {100'000, 4}, {999'999, 4}, {1'000'000, 3}, {10'000'000, 2}};
    for (const auto& c : kinds) EXPECT_EQ(shopPriceLines(1, true, c.price, 0, fallbackText)[0].kind, c.kind) << c.price;
    expectLines(shopPriceLines(2, true, 10'000'000, 10'000'000, fallbackText),
                {{"Preço de venda: 10,000,000", 2, true}, {"\n", 0}});
    expectLines(shopPriceLines(2, true, 500, 499, fallbackText),
                {{"Preço de venda: 500", 0, true}, {"\n", 0}, {"Você não tem Zen suficiente", 2, true}, {"\n", 0}});
    EXPECT_TRUE(shopPriceLines(2, false, 0, 0, fallbackText).empty());
    expectLines(shopPriceLines(1, false, 0, 0, fallbackText),
                {{"Clique direito para digitar o preço", 2, true}, {"\n", 0}});
    EXPECT_EQ(addPercent(1000, 3), 1030);
    EXPECT_EQ(addPercent(-999, 10), -1098);
}

TEST(RepairTooltip, CostRoundingNameAndColour) {
    const struct {
        int64_t cost;
        const char* text;
    } costs[] = {{12'345, "Custo do reparo: 12,300"}, {567, "Custo do reparo: 560"}, {45, "Custo do reparo: 45"},
                 {-1, "Custo do reparo: 0"}};
    Item weapon = item(0, 9, 0x01);
    weapon.durability = 33;
    for (const auto& c : costs) {
        EXPECT_EQ(repairLines(weapon, "Espada", 2, c.cost, 40, fallbackText)[1].text, c.text) << c.cost;
    }
    expectLines(repairLines(weapon, "Espada", 2, 100, 40, fallbackText),
                {{"\n", 0},
                 {"Custo do reparo: 100", 4, true},
                 {"\n", 0},
                 {"Excelente Espada +9", 4, true},
                 {"\n", 0},
                 {"Durabilidade: 33/40", 0},
                 {"\n", 0}});
    EXPECT_EQ(repairLines(weapon, "Espada", 0, 100, 40, fallbackText)[1].kind, 3);
    EXPECT_EQ(repairLines(item(461, 0), "Joia", 0, 100, 0, fallbackText)[1].kind, 3);
}

// The colour of the repair cost and name by the item: the jewels and the
// named pieces gold, the three marked items magenta, an excellent piece of
// the repairable ranges with options green, +7 and up gold, then blue with
// options and white without; each range at both of its ends.
TEST(RepairTooltip, TheColourByTheItemAtEachLimit) {
    struct Case {
        int index, level, excellent, options;
        int kind;
    };
    const Case cases[] = {
        {461, 0, 0, 0, 3}, {462, 0, 0, 0, 3}, {399, 0, 0, 0, 3}, {465, 0, 0, 0, 3}, {467, 0, 0, 0, 3},
        {464, 0, 0, 0, 0}, {468, 0, 0, 0, 0}, {460, 0, 0, 0, 0}, {463, 0, 0, 0, 0}, {398, 0, 0, 0, 0},
        {170, 0, 0, 0, 6}, {19, 0, 0, 0, 6},  {146, 0, 0, 0, 6}, {145, 0, 0, 0, 0}, {147, 0, 0, 0, 0},
        {386, 0, 1, 1, 4}, {387, 0, 1, 1, 1}, {390, 0, 1, 1, 1}, {391, 0, 1, 1, 4}, {445, 0, 1, 1, 4},
        {446, 0, 1, 1, 1}, {0, 0, 1, 0, 0},   {0, 0, 0x40, 1, 1}, {0, 7, 0, 0, 3},  {0, 6, 0, 0, 0},
        {0, 6, 0, 1, 1},   {0, 7, 1, 1, 4},   {0, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        const std::vector<Line> lines =
            repairLines(item(c.index, c.level, c.excellent), "Peca", c.options, 100, 40, fallbackText);
        ASSERT_GE(lines.size(), 4u);
        EXPECT_EQ(lines[1].kind, c.kind) << c.index << " +" << c.level << " exc " << c.excellent << " opt " << c.options;
        EXPECT_EQ(lines[3].kind, c.kind) << c.index;
    }
}

TEST(SpecialItemTooltip, ItemsToldApartByWhatTheyAreFor) {
    const HeroStats hero;
    EXPECT_EQ(specialItemLines(item(459, 13), hero, 0, fallbackText).size(), 3u);
    expectLines(specialItemLines(item(414, 2), hero, 0, fallbackText),
                {{"30 Joia da Bênção foi combinado", 0}, {"Pode ser usado após desmontar", 0}});
    EXPECT_TRUE(specialItemLines(item(414, 12), hero, 0, fallbackText).empty());
    expectLines(specialItemLines(item(417, 0), hero, 0, fallbackText), {{"Aumenta o ataque em 30%", 0}});
    EXPECT_TRUE(specialItemLines(item(468, 0), hero, 0, fallbackText).empty());
    EXPECT_TRUE(specialItemLines(item(468, 7), hero, 0, fallbackText).empty());
    expectLines(specialItemLines(item(387, 4), hero, 0, fallbackText),
                {{"Aumenta o dano em 40%", 0}, {"Absorve 33% do dano", 0}, {"Corrida", 0}});
    expectLines(specialItemLines(item(477, 0), hero, 3, fallbackText),
                {{"3 / 5", 0}, {"Faltam 2 para criar o mapa perdido.", 3}});
    expectLines(specialItemLines(item(477, 0), hero, 9, fallbackText),
                {{"9 / 5", 0}, {"Pode criar o mapa perdido.", 3}});
}

TEST(SpecialItemTooltip, EventEntryTablesMarkTheHerosRow) {
    HeroStats gladiator;
    gladiator.cls = 3;
    gladiator.level = 350;
    const std::vector<Line> lines = specialItemLines(item(445, 0), gladiator, 0, fallbackText);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[6].text, "        6             280~400     900,000");
    for (size_t i = 1; i <= 6; ++i) EXPECT_EQ(lines[i].kind, i == 6 ? 8 : 0) << i;
    EXPECT_EQ(lines[8].kind, 7);
    gladiator.level = 10;
    ASSERT_EQ(specialItemLines(item(445, 0), gladiator, 0, fallbackText).size(), 9u);
    for (const Line& l : specialItemLines(item(445, 0), gladiator, 0, fallbackText)) EXPECT_NE(l.kind, 8);

    HeroStats young;
    young.level = 14;
    const std::vector<Line> map = specialItemLines(item(476, 0), young, 0, fallbackText);
    ASSERT_FALSE(map.empty());
    for (const Line& l : map) EXPECT_NE(l.kind, 8) << "a level-0 map marks no row";
    EXPECT_EQ(map.back().text, "só pode ser usado acima do nível 15.");
    EXPECT_EQ(map.back().kind, 5);
    // Under the hint, a blank line stands before that red line; at the
    // lowest level itself neither shows.
    ASSERT_EQ(map.size(), 11u);
    EXPECT_EQ(map[7].text, "\n");
    EXPECT_EQ(map[8].kind, 7);
    EXPECT_EQ(map[9].text, "\n");
    young.level = 15;
    const std::vector<Line> allowed = specialItemLines(item(476, 0), young, 0, fallbackText);
    ASSERT_EQ(allowed.size(), 9u);
    EXPECT_EQ(allowed.back().kind, 7);
    EXPECT_EQ(ticketRow(2, {50, 119}, -1), "        2              50~119     ");
}

TEST(TipLayout, SpacersEmptyLinesAndTheScreensEdges) {
    const Measure width100 = [](const Line&) { return 96.0f; };
    const std::vector<Line> spaced = {{"\n", 0, false}, {"a", 0, false}, {"\n", 0, false}, {"b", 0, false}};
    const Box box = layout(spaced, width100, 10.0f, 320.0f, 0.0f, 640.0f);
    EXPECT_NEAR(box.height, 33.0f, 0.001f);
    ASSERT_EQ(box.lineTops.size(), 4u);
    EXPECT_NEAR(box.lineTops[1], 5.5f, 0.001f);
    EXPECT_NEAR(box.lineTops[2], 16.5f, 0.001f);
    EXPECT_NEAR(box.lineTops[3], 22.0f, 0.001f);
    // An empty line ends what is laid out; the line after it is not measured.
    int measured = 0;
    const Measure counting = [&](const Line&) { return static_cast<float>(++measured); };
    EXPECT_EQ(layout({{"a", 0, false}, {"", 0, false}, {"b", 0, false}}, counting, 10, 0, 0, 640).count, 1u);
    EXPECT_EQ(measured, 1);
    EXPECT_EQ(layout(spaced, width100, 10.0f, 20.0f, 0.0f, 640.0f).x, 0.0f);
    EXPECT_EQ(layout(spaced, width100, 10.0f, 600.0f, 0.0f, 640.0f).x, 539.0f);
    // Ten full lines of 12 over a 2-cell item at y 50 do not fit above it.
    const std::vector<Line> ten(10, Line{"x", 0, false});
    EXPECT_EQ(tipTop(ten, 12.0f, 50.0f, 2), 90.0f);
    EXPECT_EQ(tipTop(ten, 12.0f, 200.0f, 2), 80.0f);
    EXPECT_TRUE(repairHover(true, 450.0f, 0.0f, 450.0f));
    EXPECT_FALSE(repairHover(true, 449.0f, 10.0f, 450.0f));
    EXPECT_FALSE(repairHover(false, 500.0f, 10.0f, 450.0f));
}

TEST(TipLayout, GridAnchorsAndPlaces) {
    const Point anchor = gridTipAnchor(450.0f, 200.0f, 2, 1, 2, 20.0f);
    EXPECT_EQ(anchor.x, 510.0f);
    EXPECT_EQ(anchor.y, 220.0f);
    const struct {
        int grid, cell;
        bool flag;
        int mode;
        bool valid;
        uint32_t kind;
        int slot;
    } cases[] = {{0, 3, false, 0, true, 0, 15}, {1, 3, false, 0, false, 0, 0}, {1, 3, true, 0, true, 1, 3},
                 {4, 7, false, 0, true, 4, 7},  {5, 2, false, 2, true, 5, 78}, {5, 2, false, 1, false, 0, 0},
                 {9, 2, true, 2, false, 0, 0}};
    for (const auto& c : cases) {
        const SlotRef ref = petInfoPlace(c.grid, c.cell, c.flag, c.mode);
        EXPECT_EQ(ref.valid, c.valid) << c.grid;
        EXPECT_EQ(ref.kind, c.kind) << c.grid;
        EXPECT_EQ(ref.slot, c.slot) << c.grid;
    }
    const TipFrame f = tipFrame(10, 20, 30, 12);
    EXPECT_EQ(f.outerX, 8.0f);
    EXPECT_EQ(f.outerH, 16.0f);
    EXPECT_EQ(f.innerY, 17.0f);
    EXPECT_EQ(f.innerW, 32.0f);
}

}  // namespace
