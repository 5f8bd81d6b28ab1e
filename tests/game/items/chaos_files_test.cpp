// The chaos rates and recipes files with their exact refusals, the built-in
// recipe steps and the matching of a box against the book.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/items/chaos_files.h"
#include "support/test_world.h"

namespace ovira {
namespace {

using chaos::Rates;
using chaos::RecipeBook;
using test::makeItem;

// ---- rates

TEST(ChaosRates, CommentsAndBlankLinesAloneAreAccepted) {
    Rates rates;
    rates.plus10 = 7;  // an earlier value the file does not name stays
    std::string error;
    // The bracketed name stands behind a semicolon, so it is a comment and does not meet the check
    // on section names. A file without any header is accepted as long as it sets no key.
    ASSERT_TRUE(chaos::parseRates(rates, "; taxas\n\n   \r\n;[Outra]\n", &error)) << error;
    Rates expected;
    expected.plus10 = 7;
    EXPECT_EQ(rates, expected);
}

TEST(ChaosRates, EveryKeyLandsInItsRate) {
    // The text mixes line ends, blanks and tabs around the equals sign, a plus sign and a comment
    // after a value. Three keys come twice and the later line wins: PlusRate1 goes from 2 to 0,
    // PlusRate3 from 4 to 100, DarkSpiritRate from 50 to 13.
    const std::string text =
        "[TaxasY14]\r\n"
        "PlusRate0=1\nPlusRate1=2\nPlusRate2=3\nPlusRate3=4\nPlus14Rate=5\nPlus15Rate=6\n"
        "DsRate = 80 ; abismo\n"
        "BcRate=8\nPegasiaRate=9\nCircleRate=+10\nWingsRateCap=11\nZariReduvRate=12\n"
        "[TaxasY14]\n"  // a repeated header is accepted
        "DarkSpiritRate=50\nDarkSpiritRate=13\n"
        "  \tPlusRate3 =\t100  \n"
        "PlusRate1=0";  // the last line needs no line feed
    // The values are given by position, in the order of the fields of Rates, so a field added in
    // the middle shifts them. All thirteen differ, so two keys landing in each other's field
    // cannot go unnoticed.
    const Rates expected{1, 0, 3, 100, 5, 6, 80, 8, 9, 10, 11, 12, 13};
    // An editor's UTF-8 byte-order mark before the header changes nothing.
    for (const std::string& file : {text, "\xEF\xBB\xBF" + text}) {
        // A fresh object for each pass, so that the second file cannot pass on values left by the
        // first.
        Rates rates;
        std::string error;
        ASSERT_TRUE(chaos::parseRates(rates, file, &error)) << error;
        EXPECT_EQ(rates, expected);
    }
}

TEST(ChaosRates, RefusalsNameTheLineAndLeaveTheRates) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"PlusRate0=1\n", "chaos_rates_y14.txt:1: chave fora da secao [TaxasY14]"},
        {";x\n[Taxas Y14]\n", "chaos_rates_y14.txt:2: secao [Taxas Y14] (so [TaxasY14])"},
        {"  [Outra] ; c\n", "chaos_rates_y14.txt:1: secao [Outra] (so [TaxasY14])"},
        {"[TaxasY14]\n\nDsRate 80\n", "chaos_rates_y14.txt:3: linha sem '='"},
        {"[TaxasY14]\nDsRate = 101\n", "chaos_rates_y14.txt:2: DsRate = '101' (taxa 0..100)"},
        {"[TaxasY14]\nDsRate = -1\n", "chaos_rates_y14.txt:2: DsRate = '-1' (taxa 0..100)"},
        {"[TaxasY14]\nDsRate = 5x\n", "chaos_rates_y14.txt:2: DsRate = '5x' (taxa 0..100)"},
        {"[TaxasY14]\nDsRate =   \n", "chaos_rates_y14.txt:2: DsRate = '' (taxa 0..100)"},
        {"[TaxasY14]\nDsRate = 99999999999999999999\n",
         "chaos_rates_y14.txt:2: DsRate = '99999999999999999999' (taxa 0..100)"},
        {"[TaxasY14]\nPlusRate = 5\n", "chaos_rates_y14.txt:2: chave desconhecida PlusRate"},
        {"[TaxasY14]\nPlusRate4 = 5\n", "chaos_rates_y14.txt:2: chave desconhecida PlusRate4"},
        {"[TaxasY14]\ndsrate = 5\n", "chaos_rates_y14.txt:2: chave desconhecida dsrate"},
        // The value is checked before the key.
        {"[TaxasY14]\nNada = 500\n", "chaos_rates_y14.txt:2: Nada = '500' (taxa 0..100)"},
        // The first error stops the reading.
        {"[TaxasY14]\nDsRate=1\nx\nBcRate=200\n", "chaos_rates_y14.txt:3: linha sem '='"},
    };
    for (const Case& c : cases) {
        Rates rates;
        rates.abismo = 33;
        const Rates before = rates;
        std::string error;
        EXPECT_FALSE(chaos::parseRates(rates, c.text, &error)) << c.text;
        EXPECT_EQ(error, c.message) << c.text;
        EXPECT_EQ(rates, before) << c.text;
        EXPECT_FALSE(chaos::parseRates(rates, c.text, nullptr));  // no place for the message
    }
}

TEST(ChaosRates, TrimBlanksKeepsInnerBlanks) {
    // Trimming works inwards from both ends and stops at the first character that is not in its
    // set. The space behind the vertical tab therefore stays as well.
    EXPECT_EQ(chaos::trimBlanks(" \t\r\na b\n\r \t"), "a b");
    EXPECT_EQ(chaos::trimBlanks("\v x"), "\v x");  // only blanks, tabs, CR and LF
    EXPECT_EQ(chaos::trimBlanks(""), "");
}

// ---- recipes

const char* const kGoodBook =
    "// a recipe book\n"
    "0 // recipes\n"
    "5 -1 80 1000 20 50 \"Asa de teste\"\n"
    "9 200 10 0 0 0 \"Pedra\"  // trailing comment\n"
    "end\n"
    "\n"
    "3\n"
    "3000 20\n"
    "end\n"
    "2\n"
    "5 3200 2 1 0 \"Asa pronta\"\n"
    "9 3201 0 1 1 \"Pedra pronta\"\n"
    "end\n"
    "1\n"
    "5 1 100 110 0 15 0 7 1 1 \"Pena\"\n"
    "5 1 200 200 0 15 0 7 1 1 \"Pena\"\n"
    "5 2 3000 3000 0 0 0 0 20 40 \"Po\"\n"
    "9 1 399 399 0 0 0 0 0 2 \"Caos\"\n"
    "9 2 464 464 0 0 0 0 1 1 \"Vida\"\n"
    "end\n";

// A recipe line holds id, button, rate, zen, zen per rate, minimum level and name. A material line
// starts with the recipe's id and the material's number, followed by the lowest and highest item
// id, level, option and count. A result line holds recipe id, item id, level, weight and options.
// The stack section stands before the materials in the text, so the sections need not come in
// numeric order.
TEST(ChaosRecipes, AGoodBookFillsRecipesMaterialsResultsAndStacks) {
    RecipeBook book;
    std::string error;
    ASSERT_TRUE(chaos::parseRecipes(book, kGoodBook, &error)) << error;
    EXPECT_TRUE(book.loaded);
    // The sizes are asserted, not just expected, because the lines below index into the lists and
    // would read past the end of a short one.
    ASSERT_EQ(book.recipes.size(), 2u);
    const chaos::Recipe& wing = book.recipes[0];
    EXPECT_EQ(wing.id, 5);
    EXPECT_EQ(wing.button, -1);
    EXPECT_EQ(wing.rate, 80);
    EXPECT_EQ(wing.zen, 1000);
    EXPECT_EQ(wing.zenPerRate, 20);
    EXPECT_EQ(wing.minLevel, 50);
    EXPECT_EQ(wing.name, "Asa de teste");
    ASSERT_EQ(wing.materials.size(), 2u);
    // Two lines of material 1 with equal ranges make one material.
    EXPECT_EQ(wing.materials[0].idRanges, (std::vector<std::pair<int32_t, int32_t>>{{100, 110}, {200, 200}}));
    EXPECT_EQ(wing.materials[0].levelMax, 15);
    EXPECT_EQ(wing.materials[0].optionMax, 7);
    EXPECT_EQ(wing.materials[0].name, "Pena");
    EXPECT_EQ(wing.materials[1].countMin, 20);
    EXPECT_EQ(wing.materials[1].countMax, 40);
    ASSERT_EQ(wing.results.size(), 1u);
    EXPECT_EQ(wing.results[0].id, 3200);
    EXPECT_EQ(wing.results[0].level, 2);
    EXPECT_EQ(wing.results[0].weight, 1);
    EXPECT_EQ(wing.results[0].name, "Asa pronta");
    EXPECT_EQ(book.recipes[1].button, 200);
    EXPECT_EQ(book.recipes[1].results[0].options, 1);
    EXPECT_EQ(book.stacks, (std::map<int32_t, int32_t>{{3000, 20}}));
}

TEST(ChaosRecipes, AByteOrderMarkBeforeTheFirstSectionIsLeftOut) {
    RecipeBook plain, marked;
    std::string error;
    ASSERT_TRUE(chaos::parseRecipes(plain, kGoodBook, &error)) << error;
    // The conversion to std::string is needed because two character pointers cannot be added.
    ASSERT_TRUE(chaos::parseRecipes(marked, "\xEF\xBB\xBF" + std::string(kGoodBook), &error)) << error;
    ASSERT_EQ(marked.recipes.size(), plain.recipes.size());
    for (size_t i = 0; i < plain.recipes.size(); ++i) {
        EXPECT_EQ(marked.recipes[i].id, plain.recipes[i].id);
        EXPECT_EQ(marked.recipes[i].name, plain.recipes[i].name);
        EXPECT_EQ(marked.recipes[i].materials.size(), plain.recipes[i].materials.size());
    }
    EXPECT_EQ(marked.stacks, plain.stacks);
}

// A header and its end line with nothing between them are a valid section, so the book is accepted
// without recipes. The built-in steps then number themselves from 1.
TEST(ChaosRecipes, AnEmptyRecipeSectionGivesTheThreeBuiltInSteps) {
    RecipeBook book;
    std::string error;
    ASSERT_TRUE(chaos::parseRecipes(book, "0\nend\n", &error)) << error;
    EXPECT_TRUE(book.recipes.empty());
    chaos::addBuiltinRecipes(book);
    EXPECT_TRUE(book.loaded);
    ASSERT_EQ(book.recipes.size(), 3u);
    struct Step {
        int32_t id, button, rate;
        int64_t zen;
        int32_t result;
        const char* name;
    };
    // The steps use buttons 25 to 27 and give items 3130 to 3132, with a rate that falls from 70
    // to 30. Only the last one costs zen. The amount is 64 bits wide, as in the recipe itself.
    const Step steps[] = {
        {1, 25, 70, 0, 3130, "Fragmento do Chifre"},
        {2, 26, 50, 0, 3131, "Chifre Quebrado"},
        {3, 27, 30, 10'000'000, 3132, "Chifre de Dezive"},
    };
    for (size_t i = 0; i < 3; ++i) {
        const chaos::Recipe& r = book.recipes[i];
        EXPECT_EQ(r.id, steps[i].id);
        EXPECT_EQ(r.button, steps[i].button);
        EXPECT_EQ(r.rate, steps[i].rate);
        EXPECT_EQ(r.zen, steps[i].zen);
        EXPECT_EQ(r.zenPerRate, 0);
        EXPECT_EQ(r.minLevel, 10);
        EXPECT_EQ(r.name, steps[i].name);
        ASSERT_EQ(r.results.size(), 1u);
        EXPECT_EQ(r.results[0].id, steps[i].result);
        ASSERT_EQ(r.materials.size(), 3u);
        // Each step takes item 399 as its third material, given as a range whose two ends are
        // equal.
        EXPECT_EQ(r.materials[2].idRanges, (std::vector<std::pair<int32_t, int32_t>>{{399, 399}}));
    }
    EXPECT_EQ(book.recipes[0].materials[0].countMin, 20);
    EXPECT_EQ(book.recipes[2].materials[1].countMax, 3);
    // The book had no stack section, so these three sizes come from the built-in steps alone.
    EXPECT_EQ(book.stacks, (std::map<int32_t, int32_t>{{3127, 20}, {3128, 20}, {3129, 10}}));
}

TEST(ChaosRecipes, BuiltInStepsFollowTheHighestIdAndTakeOverStacks) {
    RecipeBook book;
    // The higher id stands first on purpose. The new ids follow the highest, 7, and become 8, 9
    // and 10; counting on from the last recipe would give 4. Each recipe also needs a material and
    // a result, or the text would be refused.
    const std::string text =
        "0\n7 100 1 0 0 0 \"A\"\n3 101 1 0 0 0 \"B\"\nend\n"
        "1\n7 1 1 1 0 0 0 0 1 1 \"x\"\n3 1 1 1 0 0 0 0 1 1 \"x\"\nend\n"
        "2\n7 1 0 1 0 \"r\"\n3 1 0 1 0 \"r\"\nend\n"
        "3\n3127 5\n99 3\nend\n";
    std::string error;
    ASSERT_TRUE(chaos::parseRecipes(book, text, &error)) << error;
    chaos::addBuiltinRecipes(book);
    ASSERT_EQ(book.recipes.size(), 5u);
    EXPECT_EQ(book.recipes[2].id, 8);
    EXPECT_EQ(book.recipes[3].id, 9);
    EXPECT_EQ(book.recipes[4].id, 10);
    // The file's stack of 5 for item 3127 gives way to the built-in 20, which the first step
    // relies on, while item 99, unknown to the steps, keeps its 3.
    EXPECT_EQ(book.stacks.at(3127), 20);
    EXPECT_EQ(book.stacks.at(99), 3);

    // The search for the highest id starts at 0, so a book holding only id -4 gets 1 as the next
    // id and not -3. The recipe is put in directly, without going through the text reader.
    RecipeBook negative;
    negative.recipes.push_back({});
    negative.recipes.back().id = -4;
    chaos::addBuiltinRecipes(negative);
    EXPECT_EQ(negative.recipes[1].id, 1);
}

TEST(ChaosRecipes, RefusalsNameTheLineAndLeaveTheBook) {
    struct Case {
        std::string text;
        const char* message;
    };
    const std::string recipe = "0\n5 64 50 0 0 0 \"R\"\nend\n";
    // Two messages name no line, since they are about something absent: a section that never ends,
    // and a recipe left without material or result. The ranges are tried just past their ends and,
    // for ids, levels and counts, with the lower bound above the upper. A smallest count of 0 is
    // allowed, as the good book shows, but the largest must be at least 1.
    const Case cases[] = {
        {"0\n5 24 50 0 0 0 \"R\"\nend\n", "chaos_recipes_y14.txt:2: botao de um tipo do 42.17 / Y09"},
        {"0\n5 256 50 0 0 0 \"R\"\nend\n", "chaos_recipes_y14.txt:2: botao fora de -1..255 (o tipo do C1 86 e um byte)"},
        {"0\n5 -2 50 0 0 0 \"R\"\nend\n", "chaos_recipes_y14.txt:2: botao fora de -1..255 (o tipo do C1 86 e um byte)"},
        {"0\n5 64 50 0 0 \"R\"\nend\n", "chaos_recipes_y14.txt:2: receita com 6 numeros e o nome entre aspas"},
        {"0\n5 64 50 0 0 0\nend\n", "chaos_recipes_y14.txt:2: receita com 6 numeros e o nome entre aspas"},
        {"0\n5 64 101 0 0 0 \"R\"\nend\n", "chaos_recipes_y14.txt:2: taxa fora de 0..100"},
        {"0\n5 64 50 0 -1 0 \"R\"\nend\n", "chaos_recipes_y14.txt:2: zen ou nivel negativo"},
        // 100 x 92233720368547759 + 8 passes 2^63 - 1; one zen less fits.
        {"0\n5 64 50 8 92233720368547759 0 \"R\"\nend\n", "chaos_recipes_y14.txt:2: custo da receita grande demais"},
        {"0\n5 64 50 0 9223372036854775807 0 \"R\"\nend\n", "chaos_recipes_y14.txt:2: custo da receita grande demais"},
        {"0\n5 64 50 0 0 0 \"R\"\n5 65 50 0 0 0 \"S\"\nend\n", "chaos_recipes_y14.txt:3: receita repetida"},
        {"0 1\n", "chaos_recipes_y14.txt:1: esperado numero de secao 0..3"},
        {"4\nend\n", "chaos_recipes_y14.txt:1: esperado numero de secao 0..3"},
        {"\"0\"\n", "chaos_recipes_y14.txt:1: esperado numero de secao 0..3"},
        {"3\nend\n\n3\nend\n", "chaos_recipes_y14.txt:4: secao 3 repetida"},
        {"0\n5 6x 50 0 0 0 \"R\"\nend\n", "chaos_recipes_y14.txt:2: token nao numerico '6x'"},
        {"0\n5 64 50 0 0 0 \"R\nend\n", "chaos_recipes_y14.txt:2: aspas sem fechar"},
        {"0\n5 64 \"R\" \"S\"\nend\n", "chaos_recipes_y14.txt:2: mais de um nome"},
        {"0\n5 64 \"R\" 50\nend\n", "chaos_recipes_y14.txt:2: numero depois do nome"},
        {"0\nend\n2\n", "chaos_recipes_y14.txt: secao 2 sem end"},
        {recipe + "1\n5 1 1 1 0 0 0 0 1 1\nend\n",
         "chaos_recipes_y14.txt:5: material com 10 numeros e o nome entre aspas"},
        {recipe + "1\n6 1 1 1 0 0 0 0 1 1 \"m\"\nend\n",
         "chaos_recipes_y14.txt:5: material de uma receita que nao existe"},
        {recipe + "1\n5 1 -1 1 0 0 0 0 1 1 \"m\"\nend\n", "chaos_recipes_y14.txt:5: faixa de ids invalida"},
        {recipe + "1\n5 1 9 8 0 0 0 0 1 1 \"m\"\nend\n", "chaos_recipes_y14.txt:5: faixa de ids invalida"},
        {recipe + "1\n5 1 1 1 0 16 0 0 1 1 \"m\"\nend\n", "chaos_recipes_y14.txt:5: nivel fora de 0..15"},
        {recipe + "1\n5 1 1 1 3 2 0 0 1 1 \"m\"\nend\n", "chaos_recipes_y14.txt:5: nivel fora de 0..15"},
        {recipe + "1\n5 1 1 1 0 0 0 8 1 1 \"m\"\nend\n", "chaos_recipes_y14.txt:5: opcao fora de 0..7"},
        {recipe + "1\n5 1 1 1 0 0 0 0 0 0 \"m\"\nend\n", "chaos_recipes_y14.txt:5: quantidade invalida"},
        {recipe + "1\n5 1 1 1 0 0 0 0 2 1 \"m\"\nend\n", "chaos_recipes_y14.txt:5: quantidade invalida"},
        {recipe + "1\n5 1 100 110 0 0 0 0 1 1 \"m\"\n5 1 200 200 0 0 0 0 1 2 \"m\"\nend\n",
         "chaos_recipes_y14.txt:6: faixa extra do material com nivel/opcao/quantidade diferentes"},
        {recipe + "2\n5 1 0 1\nend\n", "chaos_recipes_y14.txt:5: resultado com 5 numeros e o nome entre aspas"},
        {recipe + "2\n6 1 0 1 0 \"r\"\nend\n", "chaos_recipes_y14.txt:5: resultado de uma receita que nao existe"},
        {recipe + "2\n5 65536 0 1 0 \"r\"\nend\n", "chaos_recipes_y14.txt:5: id fora de 0..65535"},
        {recipe + "2\n5 1 0 0 0 \"r\"\nend\n", "chaos_recipes_y14.txt:5: nivel/peso/opcoes invalidos"},
        {recipe + "2\n5 1 0 1 2 \"r\"\nend\n", "chaos_recipes_y14.txt:5: nivel/peso/opcoes invalidos"},
        {"3\n1 5 \"p\"\nend\n", "chaos_recipes_y14.txt:2: pilha com 2 numeros (id pilha)"},
        {"3\n1 1\nend\n", "chaos_recipes_y14.txt:2: pilha invalida"},
        {"3\n1 65536\nend\n", "chaos_recipes_y14.txt:2: pilha invalida"},
        {"3\n1 5\n1 6\nend\n", "chaos_recipes_y14.txt:3: pilha repetida"},
        {recipe, "chaos_recipes_y14.txt: receita 5 sem material ou sem resultado"},
        // Sections are built in the order 0, 1, 2, 3 whatever the file's.
        {"1\n6 1 1 1 0 0 0 0 1 1 \"m\"\nend\n0\n5 64 101 0 0 0 \"R\"\nend\n", "chaos_recipes_y14.txt:5: taxa fora de 0..100"},
    };
    for (const Case& c : cases) {
        RecipeBook book;
        // The stack marks the book beforehand. A refusal has to leave it there and must not set
        // the loaded flag, since matching relies on that flag.
        book.stacks[1] = 9;
        std::string error;
        EXPECT_FALSE(chaos::parseRecipes(book, c.text, &error)) << c.text;
        EXPECT_EQ(error, c.message) << c.text;
        EXPECT_FALSE(book.loaded);
        EXPECT_EQ(book.stacks.size(), 1u);
        // The message is optional: the result must be the same when the caller passes no string to
        // write it to.
        EXPECT_FALSE(chaos::parseRecipes(book, c.text, nullptr));
    }
}

TEST(ChaosRecipes, TokenizerKeepsLinesNamesAndComments) {
    chaos::RecipeSections sections;
    std::string error;
    ASSERT_TRUE(chaos::readRecipeSections("\n2 // c\n\t1 -2 \"a // b\" // c\r\n\"so nome\"\nend", sections, &error))
        << error;
    ASSERT_EQ(sections.size(), 1u);
    const auto& entries = sections.at(2);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].line, 3);
    EXPECT_EQ(entries[0].numbers, (std::vector<int64_t>{1, -2}));
    EXPECT_EQ(entries[0].name, "a // b");
    EXPECT_TRUE(entries[0].hasName);
    EXPECT_EQ(entries[1].line, 4);
    // A line with only a name is accepted at this stage. How many numbers a line needs depends on
    // its section and is checked later, when the book is built.
    EXPECT_TRUE(entries[1].numbers.empty());
    EXPECT_EQ(entries[1].name, "so nome");
    EXPECT_EQ(chaos::recipePrefix(42), "chaos_recipes_y14.txt:42");
}

// ---- matching

RecipeBook loadedBook(const std::string& text) {
    RecipeBook book;
    std::string error;
    // EXPECT is needed here because the ASSERT macros return without a value and do not compile in
    // a function that returns one. After a failed parse the test goes on with the book as it is.
    EXPECT_TRUE(chaos::parseRecipes(book, text, &error)) << error;
    return book;
}

TEST(ChaosRecipes, BoxEntriesCountStacksOnlyForStackingItems) {
    RecipeBook book;
    book.stacks[3000] = 20;
    // The map is ordered by slot, so the entries come out as slots 0, 3 and 5 whatever the order
    // of filling. The last number of makeItem is the durability, which holds the amount for items
    // with a stack size: 3000 counts 15 in slot 3. Item 3001 has no stack size and counts 1
    // despite its 15. A stacking item with durability 0 still counts 1.
    std::map<int32_t, Item> box;
    box[3] = makeItem(3000, 2, 15);
    box[0] = makeItem(3001, 1, 15);
    box[5] = makeItem(3000, 0, 0);
    box[40] = makeItem(3000);  // outside the box
    box[6] = Item{};           // an empty record
    const std::vector<chaos::BoxEntry> entries = chaos::boxEntries(box, book);
    const std::vector<chaos::BoxEntry> expected = {{3001, 1, 0, 1}, {3000, 2, 0, 15}, {3000, 0, 0, 1}};
    EXPECT_EQ(entries, expected);
}

TEST(ChaosRecipes, MatchingFitsEveryBoxItemAndCount) {
    const RecipeBook book = loadedBook(kGoodBook);
    struct Case {
        const char* what;
        std::map<int32_t, Item> box;
        int32_t recipe;  // -1 no match
        int32_t kind;
    };
    // A match holds the recipe's index in the book, not its id, and the button to send. Recipe 5
    // is index 0 and has button -1, so it is given 64; recipe 9 is index 1 and keeps its 200.
    // Counts are summed over slots: two stacks of 15 make 30, within 20 to 40, while one is too
    // few. An item that fits no material spoils the match even when the rest is complete.
    const Case cases[] = {
        {"empty box", {}, -1, 0},
        // The mixing gem may be absent (count 0..2).
        {"wing recipe with a stack of 20", {{0, makeItem(105)}, {1, makeItem(3000, 0, 20)}}, 0, 64},
        {"stack of 15 is too few", {{0, makeItem(200)}, {1, makeItem(3000, 0, 15)}}, -1, 0},
        {"two stacks of 15 fit", {{0, makeItem(200)}, {1, makeItem(3000, 0, 15)}, {9, makeItem(3000, 0, 15)}}, 0, 64},
        {"an item no material takes", {{0, makeItem(105)}, {1, makeItem(3000, 0, 20)}, {2, makeItem(7)}}, -1, 0},
        {"level outside the material", {{0, makeItem(105)}, {1, makeItem(3000, 1, 20)}}, -1, 0},
        {"second recipe without the optional chaos", {{4, makeItem(464)}}, 1, 200},
        {"second recipe with two chaos", {{4, makeItem(464)}, {0, makeItem(399)}, {1, makeItem(399)}}, 1, 200},
        {"second recipe with three chaos", {{4, makeItem(464)}, {0, makeItem(399)}, {1, makeItem(399)}, {2, makeItem(399)}},
         -1, 0},
    };
    for (const Case& c : cases) {
        const std::optional<chaos::RecipeMatch> match = chaos::matchRecipe(book, c.box);
        if (c.recipe < 0) {
            EXPECT_FALSE(match) << c.what;
            // Without a match there is no value to compare, so the case ends here.
            continue;
        }
        ASSERT_TRUE(match) << c.what;
        EXPECT_EQ(*match, (chaos::RecipeMatch{c.recipe, c.kind})) << c.what;
    }
    // This box matched the second recipe above, so the flag alone makes the difference: a book
    // that is not loaded matches nothing, even with its recipes in place.
    RecipeBook unloaded = book;
    unloaded.loaded = false;
    EXPECT_FALSE(chaos::matchRecipe(unloaded, {{4, makeItem(464)}}));
}

TEST(ChaosRecipes, AFreeButtonIsTheFirstUnusedFrom64) {
    // Buttons 64 and 65 belong to the first two recipes, so the third, with -1, gets 66. The
    // search has to look at the buttons of the whole book, or two recipes would share one. Each
    // recipe takes a single item of its own, 7, 8 or 9, so the box decides which one matches.
    RecipeBook book = loadedBook("0\n1 64 1 0 0 0 \"a\"\n2 65 1 0 0 0 \"b\"\n3 -1 1 0 0 0 \"c\"\nend\n"
                                 "1\n1 1 7 7 0 0 0 0 1 1 \"x\"\n2 1 8 8 0 0 0 0 1 1 \"x\"\n3 1 9 9 0 0 0 0 1 1 \"x\"\nend\n"
                                 "2\n1 1 0 1 0 \"r\"\n2 1 0 1 0 \"r\"\n3 1 0 1 0 \"r\"\nend\n");
    EXPECT_EQ(chaos::matchRecipe(book, {{0, makeItem(9)}}), (chaos::RecipeMatch{2, 66}));
    EXPECT_EQ(chaos::matchRecipe(book, {{0, makeItem(7)}}), (chaos::RecipeMatch{0, 64}));
    // 24 is the last reserved number at this edge, and the text reader refuses it as a recipe's
    // button. 25 has to stay free because the built-in steps use 25 to 27.
    EXPECT_TRUE(chaos::isReservedButton(24));
    EXPECT_FALSE(chaos::isReservedButton(25));
}

}  // namespace
}  // namespace ovira
