/*
 * Feeds small in-memory texts to the readers of the Brazilian Portuguese data and compares what
 * comes out, entry by entry and in order. The id, move-key, action-pair and monster readers are
 * tried with well-formed lines beside malformed ones, so the tests fix which lines are dropped
 * silently and which leave a message in the refusals text. One test goes through a real file in a
 * temporary directory, to check the file name in those messages and the result for an absent file.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "data/ptbr_texts.h"
#include "support/temp_dir.h"

namespace ovira::data {
namespace {

using IdText = std::pair<int32_t, std::string>;

// Collects the entries in a vector instead of a map, so that repeated numbers and the order of the
// calls stay visible to the tests.
std::vector<IdText> idTexts(std::string_view text, int32_t maxKey = kMaxMapKey, std::string* refusals = nullptr) {
    std::vector<IdText> out;
    const size_t calls = forEachIdText(
        text, "x.tsv", maxKey, [&](int32_t n, const std::string& t) { out.emplace_back(n, t); }, refusals);
    // The returned count must equal the number of callback calls, so a refused or skipped line may
    // not be counted.
    EXPECT_EQ(calls, out.size());
    return out;
}

TEST(PtbrTexts, IdTextLinesKeyByAtolAndKeepTheRestOfTheLine) {
    const std::string file =
        "10\tDez\r\n"           // CR dropped
        "# 11\tcomentario\n"    // comment
        "\n"                    // empty
        "12 sem tab\n"          // no TAB
        "  -4\tmenos\n"         // blanks and a sign before the number
        "7x\tsete\tcom tab\n"   // reading stops at the first non-digit; TABs stay in the text
        "abc\tzero\n"           // no digits: number 0
        "\tvazio\n"             // empty key: number 0
        "3\tduas\\nlinhas\\\n"  // backslash-n becomes a line feed; a lone backslash stays
        "10\tDez de novo";      // no final line feed; later entries come later
    // Seven entries come from ten lines: the comment, the empty line and the line without a TAB
    // vanish, while both entries for 10 survive.
    const std::vector<IdText> expected = {
        {10, "Dez"}, {-4, "menos"}, {7, "sete\tcom tab"}, {0, "zero"}, {0, "vazio"},
        {3, "duas\nlinhas\\"}, {10, "Dez de novo"},
    };
    EXPECT_EQ(idTexts(file), expected);
}

TEST(PtbrTexts, KeysBeyondTheCapAreRefusedWithTheirLine) {
    std::string refusals;
    // The cap is inclusive: 65535 passes and 65536 does not. It moves the upper end alone, so -1
    // is still accepted and the lower end stays at -2147483648.
    const auto got = idTexts("65535\tultimo\n65536\talem\n2147483648\tmuito\n-2147483649\tpouco\n-1\tneg\n",
                             kMaxTextNumber, &refusals);
    EXPECT_EQ(got, (std::vector<IdText>{{65535, "ultimo"}, {-1, "neg"}}));
    EXPECT_EQ(refusals,
              "x.tsv:2: numero 65536 fora de -2147483648..65535; linha ignorada\n"
              "x.tsv:3: numero 2147483648 fora de -2147483648..65535; linha ignorada\n"
              "x.tsv:4: numero -2147483649 fora de -2147483648..65535; linha ignorada\n");

    // A map key may use the whole 32-bit range, and 2^31 is still too big.
    refusals.clear();
    EXPECT_EQ(idTexts("2147483647\tok\n2147483648\tnao\n", kMaxMapKey, &refusals),
              (std::vector<IdText>{{2147483647, "ok"}}));
    EXPECT_EQ(refusals, "x.tsv:2: numero 2147483648 fora de -2147483648..2147483647; linha ignorada\n");
}

TEST(PtbrTexts, ReaderNamesTheFileAndReadsAMissingOneAsEmpty) {
    test::TempDir dir;
    dir.write("pt-br/items.tsv", std::string("5\tEspada\n99999999999\tx\n"));
    std::vector<IdText> got;
    std::string refusals;
    // Eleven nines are beyond even the widest cap, so the file's second line has to be refused
    // whatever the range in use.
    const auto take = [&](int32_t n, const std::string& t) { got.emplace_back(n, t); };
    EXPECT_EQ(readIdTextTsv(dir.withSlash() + "pt-br/items.tsv", take, kMaxMapKey, &refusals), 1u);
    EXPECT_EQ(got, (std::vector<IdText>{{5, "Espada"}}));
    // A search from the end limited to position 0 is a starts-with test: the message must begin
    // with the bare file name, without its directory.
    EXPECT_EQ(refusals.rfind("items.tsv:2: ", 0), 0u) << refusals;
    EXPECT_EQ(readIdTextTsv(dir.withSlash() + "pt-br/nada.tsv", take), 0u);
}

TEST(PtbrTexts, MoveKeysNeedATabAfterAKey) {
    // The other three lines are dropped for an empty key, a leading # and a missing TAB.
    const auto lines = keyTextLines("Lago\tLago Azul\r\n\tsem chave\n#Lago\tx\nsem tab\n3\tTr\\nes\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].first, "Lago");
    EXPECT_EQ(lines[0].second, "Lago Azul");
    EXPECT_EQ(lines[1].first, "3");
    EXPECT_EQ(lines[1].second, "Tr\\nes");  // nothing translated here
}

TEST(PtbrTexts, ActionPairs) {
    struct Case {
        std::string_view text;
        bool ok;
        ActionPairs pairs;
    };
    // Ten pairs are the most a text may hold; the eleventh makes the whole text fail. Blank text
    // is a success with no pairs.
    const Case cases[] = {
        {"3:1 7:2", true, {{3, 1}, {7, 2}}},
        {" \t 4:-1\t", true, {{4, -1}}},
        {"", true, {}},
        {"   ", true, {}},
        {"1:1 2:2 3:3 4:4 5:5 6:6 7:7 8:8 9:9 10:10", true,
         {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}, {10, 10}}},
        {"1:1 2:2 3:3 4:4 5:5 6:6 7:7 8:8 9:9 10:10 11:11", false, {}},
        {"3:", false, {}},
        {":3", false, {}},
        {"3", false, {}},
        {"a:1", false, {}},
        {"1:2x", false, {}},
        {"1:2:3", false, {}},
        {"1:1,2:2", false, {}},
    };
    for (const Case& c : cases) {
        // Starts with a stale pair, so an empty text passes only if the parser clears the list.
        // After a failure the content is left unchecked.
        ActionPairs pairs = {{9, 9}};
        EXPECT_EQ(parseActionPairs(c.text, pairs), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(pairs, c.pairs) << c.text;
        }
    }
}

TEST(PtbrTexts, MonsterTableLines) {
    const std::string file =
        "// indice \"nome\" nivel vida\n"
        "0 \"Lobo Cinzento\" 4 60\n"
        "\t 3\t\"Urso\"\t12\t300\r\n"      // blanks before and between
        "5 \"So Nome\"\n"                    // no numbers: level and life 0
        "6 \"Meio\" 9\n"                     // level only
        "   \"Sem Indice\" 1 1\n"            // blank before the quote: skipped
        "7 \"Aspa unica 1 1\n"               // one quote only: skipped
        "-2 \"Negativo\" 1 1\n"              // negative: skipped
        "Rei \"Palavra\" 2 3\n"              // a word reads as index 0
        "8 \"Drag\xE3o\" 40 9000 77\n"       // CP1252 name; further numbers ignored
        "# 9 \"Comentario\" 1 1\n"
        "4294967296 \"Grande\" 1 1\n"        // beyond the 32-bit range: refused
        "\n"
        "10x \"Colado\" 2 3";
    std::string refusals;
    const auto rows = parseMonsterTable(file, "monster.txt", &refusals);
    struct Row {
        int32_t index;
        std::string name;
        int32_t level, life;
    };
    const Row expected[] = {
        {0, "Lobo Cinzento", 4, 60}, {3, "Urso", 12, 300},  {5, "So Nome", 0, 0},   {6, "Meio", 9, 0},
        {0, "Palavra", 2, 3},        {8, "Drag\xC3\xA3o", 40, 9000}, {10, "Colado", 2, 3},
    };
    // Must be fatal, because the loop below indexes the expected rows by the number of parsed
    // ones.
    ASSERT_EQ(rows.size(), std::size(expected));
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].index, expected[i].index) << i;
        EXPECT_EQ(rows[i].name, expected[i].name) << i;
        EXPECT_EQ(rows[i].level, expected[i].level) << i;
        EXPECT_EQ(rows[i].life, expected[i].life) << i;
    }
    // The out-of-range index is the one skipped line that is reported. Comments and blank lines
    // count towards its number, which makes it 12.
    EXPECT_EQ(refusals, "monster.txt:12: indice 4294967296 acima de 2147483647; linha ignorada\n");
}

}  // namespace
}  // namespace ovira::data
