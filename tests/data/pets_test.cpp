/*
 * Checks how the text of pets_y14.txt becomes a table of pet options and how that table becomes
 * display lines. parsePetTable and loadPetTable fill the one table that petTable() hands out, and
 * petOptionLines reads from it. The table outlives a single test, so each test sets or replaces
 * the contents it relies on. A parse replaces what was there, and a failed one leaves the table
 * empty.
 */
#include "data/pets.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace ovira::client {
namespace {

TEST(PetTable, MissingFileIsAnEmptyTable) {
    // The entry put in first shows that loading a missing file clears old contents as well as
    // reporting success.
    petTable()[600].push_back({});
    std::string error;
    EXPECT_TRUE(loadPetTable("/nonexistent/pets_y14.txt", &error));
    EXPECT_TRUE(petTable().empty());
    EXPECT_TRUE(petOptionLines(600, 0).empty());
}

TEST(PetTable, ParsesSectionsAndFormatsLines) {
    const char* text =
        "// pets and rings\n"
        "0 // options\n"
        "3100 0 80 12 0\n"
        "3100 6 89 5 1\n"
        "3100 0 89 7 0\n"
        "3100\t0\t118\t20\t0\r\n"
        "3100 1 83 4 0\n"
        "end\n"
        "\n"
        "1\n"
        "3200\n"
        "end\n"
        "0\n"
        "3101 0 107 10 0\n"
        "end\n";
    std::string error;
    ASSERT_TRUE(parsePetTable(text, &error)) << error;
    // Both sections numbered 0 add to the same table, giving 3100 and 3101. The id in section 1 is
    // accepted but gets no entry here.
    ASSERT_EQ(petTable().size(), 2u);
    EXPECT_EQ(petTable().count(3200), 0u);
    // Rows with mask 0 show whatever mask is asked for, in file order.
    EXPECT_EQ(petOptionLines(3100, 0), (std::vector<std::string>{
        "Aumenta o ataque em +12", "Reduz o dano recebido em 7%", "Experiência +20% com o Anel de Transformação"}));
    // Mask 6 needs both bits 2 and 4.
    EXPECT_EQ(petOptionLines(3100, 2).size(), 3u);
    // The monster row is second in the file and so second in the result; its last column selects
    // the other wording of option 89.
    EXPECT_EQ(petOptionLines(3100, 6)[1], "Reduz o dano dos monstros em 5%");
    // Mask 1 needs bit 1, which the other masks leave out.
    const std::vector<std::string> withBitOne = petOptionLines(3100, 1);
    ASSERT_EQ(withBitOne.size(), 4u);
    EXPECT_EQ(withBitOne.back(), "Aumenta a defesa em +4");
    EXPECT_EQ(petOptionLines(3101, 0), std::vector<std::string>{"Absorve 10% do dano"});
    EXPECT_TRUE(petOptionLines(3300, 0).empty());
}

TEST(PetTable, EmptyAndCommentOnlyFilesSucceed) {
    EXPECT_TRUE(parsePetTable("", nullptr));
    EXPECT_TRUE(petTable().empty());
    EXPECT_TRUE(parsePetTable("// nothing\n   \n", nullptr));
    EXPECT_TRUE(petTable().empty());
}

TEST(PetTable, ErrorsNameTheLineAndEmptyTheTable) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"2\n", "pets_y14.txt linha 1: esperado o numero da secao (0 ou 1)"},
        {"0 1\n", "pets_y14.txt linha 1: esperado o numero da secao (0 ou 1)"},
        {"0\n511 0 80 1 0\nend\n", "pets_y14.txt linha 2: secao 0: Id(>=512) Bit Opcao Valor Monstro"},
        {"0\n600 0 82 1 0\nend\n", "pets_y14.txt linha 2: secao 0: Id(>=512) Bit Opcao Valor Monstro"},
        {"0\n600 0 80 1\nend\n", "pets_y14.txt linha 2: secao 0: Id(>=512) Bit Opcao Valor Monstro"},
        {"0\n600 -1 80 1 0\nend\n", "pets_y14.txt linha 2: secao 0: Id(>=512) Bit Opcao Valor Monstro"},
        {"1\n600 601\nend\n", "pets_y14.txt linha 2: secao 1: Id do anel"},
        {"0\n600 0 80 1x 0\nend\n", "pets_y14.txt linha 2: token '1x' nao e numero"},
        {"0\n600 0 80 1 0\n\n// trailing\n", "pets_y14.txt linha 4: secao sem end"},
    };
    for (const Case& c : cases) {
        // A valid table is loaded before each bad text, so the final check shows that the failure
        // emptied it.
        parsePetTable("0\n700 0 80 1 0\nend\n", nullptr);
        ASSERT_FALSE(petTable().empty());
        std::string error;
        EXPECT_FALSE(parsePetTable(c.text, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_TRUE(petTable().empty()) << c.text;
    }
}

TEST(PetTable, LoadsFromAFile) {
    test::TempDir dir;
    const std::string path = dir.write("pets_y14.txt", "0\n900 0 119 50 0\nend\n").string();
    ASSERT_TRUE(loadPetTable(path, nullptr));
    EXPECT_EQ(petOptionLines(900, 0), std::vector<std::string>{"Aumenta o HP máximo em +50"});
    // The table is shared, so it is emptied for whatever runs next.
    petTable().clear();
}

}  // namespace
}  // namespace ovira::client
