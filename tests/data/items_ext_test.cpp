/*
 * Parses tab-separated item, set, settype and price lines into an ItemStatsExt, and lists of NPC
 * classes into a set of numbers. Most tests take a valid row from itemCells or setRow, change
 * single cells, join them and parse the text; prices are followed further into extItemValue. A
 * failed parse reports the line and leaves the earlier content in place. readNpcClasses fills a
 * table shared by the whole process, so its test empties that table at the end.
 */
#include <gtest/gtest.h>

#include "data/items_ext.h"
#include "data/item_rules.h"
#include "support/temp_dir.h"

namespace ovira::data {
namespace {

// An item row of 30 cells; cells can be replaced by index.
std::vector<std::string> itemCells(int code) {
    std::vector<std::string> c = {"item", std::to_string(code)};
    for (int k = 2; k < 30; ++k) c.push_back("0");
    // Cell 25 is a comma list of five class numbers, and cell 27 is either six wing numbers or "-"
    // for no wings, so the plain "0" of the other cells does not suit them.
    c[2] = "-1";
    c[25] = "1,1,0,0,2";
    c[26] = "7";
    c[27] = "-";
    return c;
}

std::string join(const std::vector<std::string>& cells) {
    std::string line;
    // The tab goes before every cell but the first; one at the end would count as an additional
    // empty field.
    for (size_t i = 0; i < cells.size(); ++i) line += (i ? "\t" : "") + cells[i];
    return line + "\n";
}

std::string setRow(int number, const std::string& name, int fill = 1) {
    std::vector<std::string> c = {"set", std::to_string(number), name};
    // The kind, the number, the name and these 43 columns make the 46 fields the parser demands.
    for (int k = 0; k < 43; ++k) c.push_back(std::to_string(fill));
    return join(c);
}

TEST(ItemStatsExt, ItemRowFillsTheRecord) {
    auto cells = itemCells(3000);
    cells[2] = "385";
    cells[4] = "11";
    cells[13] = "40";
    cells[20] = "55";
    cells[23] = "9000";
    cells[24] = "5";
    cells[25] = "1,258,0,-1,2";
    cells[27] = "1,2,3,4,5,6";
    ItemStatsExt ext;
    std::string error;
    // The second item row is left as built, to show what the default cells give. The "#" line is
    // skipped.
    ASSERT_TRUE(ext.parse("# items\n" + join(cells) + join(itemCells(3001)), &error)) << error;
    ASSERT_EQ(ext.items.size(), 2u);
    const ExtItemDef& d = ext.items.at(3000);
    EXPECT_EQ(d.code, 3000);
    EXPECT_EQ(d.ruleCode, 385);
    EXPECT_EQ(d.Level, 11);
    EXPECT_EQ(d.Durability, 40);
    EXPECT_EQ(d.RequireVitality, 55);
    EXPECT_EQ(d.BuyMoney, 9000);
    // The option cell is stored as yes or no: 5 becomes 1.
    EXPECT_EQ(d.Option, 1);
    EXPECT_EQ(d.DW, 1);
    EXPECT_EQ(d.DK, 2);  // low byte of 258
    // -1 also keeps only its low byte, which is 255.
    EXPECT_EQ(d.MG, 255);
    EXPECT_EQ(d.DL, 2);
    EXPECT_EQ(d.Slot, 7);
    EXPECT_EQ(d.hasWings, 1);
    EXPECT_EQ(d.wings, (std::array<int32_t, 6>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(ext.items.at(3001).hasWings, 0);
    EXPECT_EQ(ext.items.at(3001).Option, 0);
}

// Cells 3..22 each given their own value: every one lands in its own field,
// and so do the price and the two set numbers.
TEST(ItemStatsExt, EachCellLandsInItsOwnField) {
    auto cells = itemCells(3000);
    for (int k = 3; k <= 22; ++k) cells[static_cast<size_t>(k)] = std::to_string(100 + k);
    cells[23] = "77";
    cells[28] = "4";
    cells[29] = "9";
    ItemStatsExt ext;
    std::string error;
    // The item names sets 4 and 9 before their rows appear. That works because references are
    // checked once the whole text has been read.
    ASSERT_TRUE(ext.parse(join(cells) + setRow(4, "Quatro") + setRow(9, "Nove"), &error)) << error;
    const ExtItemDef& d = ext.items.at(3000);
    // Listed in column order, so entry k - 3 belongs to cell k. A field moved here must move in
    // the row format too.
    const int32_t got[] = {d.TwoHand,        d.Level,           d.Skill,         d.DamageMin,         d.DamageMax,
                           d.DefenseSuccessRate, d.Defense,     d.MagicDefense,  d.AttackSpeed,       d.WalkSpeed,
                           d.Durability,     d.MagicDurability, d.MagicDamageRate, d.RequireLevel,    d.RequireStrength,
                           d.RequireDexterity, d.RequireEnergy, d.RequireVitality, d.RequireLeadership, d.Value};
    for (int k = 3; k <= 22; ++k) EXPECT_EQ(got[k - 3], 100 + k) << "cell " << k;
    EXPECT_EQ(d.BuyMoney, 77);
    EXPECT_EQ(d.setNumbers, (std::array<int32_t, 2>{4, 9}));
}

TEST(ItemStatsExt, ErrorsNameTheLineAndLeaveTheMapsAlone) {
    auto c29 = itemCells(1);
    c29.pop_back();
    auto badCell = itemCells(1);
    badCell[17] = "x";
    auto emptyCell = itemCells(1);
    emptyCell[26] = "";
    auto classes4 = itemCells(1);
    classes4[25] = "1,2,3,4";
    auto wings5 = itemCells(1);
    wings5[27] = "1,2,3,4,5";
    auto negative = itemCells(-1);
    auto huge = itemCells(0);
    // One above the largest signed 32-bit number.
    huge[1] = "2147483648";
    auto wrapped = itemCells(0);
    // This is 2^32 + 5, which would pass as item 5 if it were cut to 32 bits before the check.
    wrapped[1] = "4294967301";
    auto withSet = itemCells(10);
    withSet[29] = "90";
    auto negativeBuyMoney = itemCells(8);
    negativeBuyMoney[23] = "-1";

    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"\n" + join(c29), "item_stats_ext.txt:2: item com 29 campos (esperado 30)"},
        {join(badCell), "item_stats_ext.txt:1: campo 17 nao e inteiro"},
        {join(emptyCell), "item_stats_ext.txt:1: campo 26 nao e inteiro"},
        {join(classes4), "item_stats_ext.txt:1: classes '1,2,3,4' (esperado 5 numeros)"},
        {join(wings5), "item_stats_ext.txt:1: asa '1,2,3,4,5' (esperado 6 numeros)"},
        {join(negative), "item_stats_ext.txt:1: id -1 invalido ou repetido"},
        {join(huge), "item_stats_ext.txt:1: id 2147483648 invalido ou repetido"},
        {join(wrapped), "item_stats_ext.txt:1: id 4294967301 invalido ou repetido"},
        {join(itemCells(5)) + join(itemCells(5)), "item_stats_ext.txt:2: id 5 invalido ou repetido"},
        {"set\t1\tx\n", "item_stats_ext.txt:1: set com 3 campos (esperado 46)"},
        {setRow(0, "A"), "item_stats_ext.txt:1: numero do conjunto"},
        {setRow(-3, "A"), "item_stats_ext.txt:1: numero do conjunto"},
        {setRow(65536, "A"), "item_stats_ext.txt:1: numero do conjunto 65536 acima de 65535"},
        {setRow(2147483647, "A"), "item_stats_ext.txt:1: numero do conjunto 2147483647 acima de 65535"},
        {setRow(90, "A") + setRow(90, "B"), "item_stats_ext.txt:2: conjunto repetido"},
        {"settype\t1\t2\n", "item_stats_ext.txt:1: settype malformado"},
        {"settype\t1\tx\t2\n", "item_stats_ext.txt:1: settype malformado"},
        {"settype\t512\t1\t0\n", "item_stats_ext.txt:1: settype 512 fora da tabela do 42.17"},
        {"settype\t5\t0\t0\n", "item_stats_ext.txt:1: settype 5 fora da tabela do 42.17"},
        {"settype\t5\t-1\t3\n", "item_stats_ext.txt:1: settype 5 fora da tabela do 42.17"},
        {"settype\t5\t1\t0\nsettype\t5\t2\t0\n", "item_stats_ext.txt:2: settype repetido 5"},
        {"settype\t5\t80\t0\n\n# end\n", "item_stats_ext.txt:3: settype 5 cita o conjunto 80 ausente"},
        {"price\t5\t*\t100\n", "item_stats_ext.txt:1: price de item ausente 5"},
        {join(itemCells(5)) + "price\t5\tx\t1\n", "item_stats_ext.txt:2: price malformado"},
        {join(itemCells(5)) + "price\t5\t1\n", "item_stats_ext.txt:2: price malformado"},
        {"\n" + join(negativeBuyMoney), "item_stats_ext.txt:2: BuyMoney -1 negativo"},
        {join(itemCells(5)) + "price\t5\t*\t-100\n", "item_stats_ext.txt:2: price -100 negativo"},
        {join(itemCells(5)) + "price\t5\t2\t-3000000000\n", "item_stats_ext.txt:2: price -3000000000 negativo"},
        {"itens\t1\n", "item_stats_ext.txt:1: registro desconhecido 'itens'"},
        {" item\t1\n", "item_stats_ext.txt:1: registro desconhecido ' item'"},
        {join(withSet) + setRow(91, "Z"), "item_stats_ext.txt:2: item 10 cita o conjunto 90 ausente"},
        {join(withSet) + setRow(91, "Z") + "#", "item_stats_ext.txt:3: item 10 cita o conjunto 90 ausente"},
        {setRow(95, "Y", -1).substr(0, setRow(95, "Y", -1).size() - 3) + "\n",
         "item_stats_ext.txt:1: conjunto 95: coluna nao inteira"},
    };
    for (const Case& c : cases) {
        ItemStatsExt ext;
        // Each case gets a fresh object that already holds item 700, so a failed parse that
        // cleared or added anything would show. Passing no error text is allowed.
        ASSERT_TRUE(ext.parse(join(itemCells(700)), nullptr));
        std::string error;
        EXPECT_FALSE(ext.parse(c.text, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        // Still one item, even where a valid row came before the bad one: the first row of the
        // repeated id 5 is not kept.
        EXPECT_EQ(ext.items.size(), 1u);
        EXPECT_TRUE(ext.items.count(700));
    }
}

TEST(ItemStatsExt, SetsSetTypesAndPrices) {
    auto item = itemCells(600);
    item[28] = "90";
    // A set type may name a classic set (up to 79) that no row defines.
    const std::string text = join(item) + setRow(90, "Conjunto Novo") + "settype\t20\t12\t0\n" +
                             "settype\t21\t0\t90\n" + "price\t600\t*\t5000\n" + "price\t600\t3\t1000\n" +
                             "price\t600\t3\t1200\n";
    ItemStatsExt ext;
    std::string error;
    ASSERT_TRUE(ext.parse(text, &error)) << error;
    ASSERT_EQ(ext.sets.size(), 1u);
    EXPECT_EQ(ext.sets.at(90).name, "Conjunto Novo");
    // Index 42 is the last of the 43 columns, so the whole row was read.
    EXPECT_EQ(ext.sets.at(90).numbers[42], 1);
    EXPECT_EQ(ext.setTypes.at(20), std::make_pair(12, 0));
    EXPECT_EQ(ext.setTypes.at(21), std::make_pair(0, 90));
    const auto& prices = ext.items.at(600).prices;
    // The "*" price is stored under level -1, beside the prices of numbered levels.
    EXPECT_EQ(prices.at(-1), 5000);
    // A second price for the same level replaces the first, whereas a repeated item, set or
    // settype is an error.
    EXPECT_EQ(prices.at(3), 1200);
    EXPECT_EQ(ext.items.at(600).setNumbers, (std::array<int32_t, 2>{90, 0}));
}

TEST(ItemStatsExt, BuyMoneyAndPricesKeepTheirFullValue) {
    struct Case {
        const char* cell;
        int64_t buyMoney;
        int64_t buy;   // the value rule's buy price
        int64_t sell;  // and its sell price
    };
    // The amounts go past 2^31 and up to 2^32 - 1, where a signed 32-bit field would turn
    // negative. In these rows the buy price drops its last two digits, and the sell price is a
    // third, cut the same way: 4294967295 gives 4294967200 to buy, and 1431655765 becomes
    // 1431655700 to sell.
    const Case cases[] = {
        {"9000", 9000, 9000, 3000},
        {"2147483648", 2147483648LL, 2147483600LL, 715827800LL},
        {"3000000000", 3000000000LL, 3000000000LL, 1000000000LL},
        {"4294967295", 4294967295LL, 4294967200LL, 1431655700LL},
    };
    for (const Case& c : cases) {
        auto cells = itemCells(900);
        cells[23] = c.cell;
        ItemStatsExt ext;
        std::string error;
        ASSERT_TRUE(ext.parse(join(cells) + "price\t900\t4\t3000000000\n", &error)) << error;
        const ExtItemDef& d = ext.items.at(900);
        EXPECT_EQ(d.BuyMoney, c.buyMoney) << c.cell;
        EXPECT_EQ(d.Option, 0) << c.cell;  // the next column, left at 0
        EXPECT_EQ(d.prices.at(4), 3000000000LL);
        ItemFacts facts;
        // The level keeps its default here, and the only price line is for level 4, so the value
        // comes from BuyMoney.
        facts.index = 900;
        EXPECT_EQ(extItemValue(facts, d, {}, kValueBuy), c.buy) << c.cell;
        EXPECT_EQ(extItemValue(facts, d, {}, kValueSell), c.sell) << c.cell;
        facts.level = 4;  // the fixed price of level 4 wins over BuyMoney
        EXPECT_EQ(extItemValue(facts, d, {}, kValueBuy), 3000000000LL) << c.cell;
    }
}

TEST(NpcClasses, LinesAndTheirErrors) {
    // The class already present must be gone afterwards: a good parse replaces the set and does
    // not add to it.
    std::set<uint32_t> classes = {1};
    std::string error;
    // The name is optional, a carriage return before the line break does no harm, and a class may
    // have six digits. Seven are refused below.
    ASSERT_TRUE(client::parseNpcClasses("# npc\n123\n\n124\tGuarda\r\n999999\tx\n", "npc.txt", classes, &error));
    EXPECT_EQ(classes, (std::set<uint32_t>{123, 124, 999999}));

    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"12a\n", "npc.txt:1: esperado 'classe<TAB>nome'"},
        {"1\n1234567\tx\n", "npc.txt:2: esperado 'classe<TAB>nome'"},
        {"\tname\n", "npc.txt:1: esperado 'classe<TAB>nome'"},
        {" 12\n", "npc.txt:1: esperado 'classe<TAB>nome'"},
        {"12 x\n", "npc.txt:1: esperado 'classe<TAB>nome'"},
    };
    for (const Case& c : cases) {
        std::set<uint32_t> kept = {5};
        EXPECT_FALSE(client::parseNpcClasses(c.text, "npc.txt", kept, &error)) << c.text;
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(kept, std::set<uint32_t>{5});
    }
}

TEST(NpcClasses, FileFillsTheProcessTable) {
    test::TempDir dir;
    const std::string missing = dir.withSlash() + "none.txt";
    // Class 77 acts as a marker: it has to survive a missing file and disappear once a good file
    // is read.
    client::npcClassTable() = {77};
    // A missing file counts as success and changes nothing, so the list is optional.
    EXPECT_TRUE(client::readNpcClasses(missing, nullptr));
    EXPECT_TRUE(client::isExtNpcClass(77));

    dir.write("npc.txt", "500\tA\n501\n");
    ASSERT_TRUE(client::readNpcClasses(dir.withSlash() + "npc.txt", nullptr));
    EXPECT_TRUE(client::isExtNpcClass(500));
    EXPECT_TRUE(client::isExtNpcClass(501));
    EXPECT_FALSE(client::isExtNpcClass(77));

    dir.write("bad.txt", "502\nx\n");
    std::string error;
    EXPECT_FALSE(client::readNpcClasses(dir.withSlash() + "bad.txt", &error));
    // The message carries the path exactly as it was passed in.
    EXPECT_EQ(error, dir.withSlash() + "bad.txt:2: esperado 'classe<TAB>nome'");
    EXPECT_FALSE(client::isExtNpcClass(502));
    // The table outlives this test, so classes left in it would be seen by later ones.
    client::npcClassTable().clear();
}

}  // namespace
}  // namespace ovira::data
