/*
 * Pins two ways of reading settings text: into a map with lower-cased keys for lookup, and into
 * ordered lists that keep case and duplicates.
 */
#include "config/ini_text.h"

#include <gtest/gtest.h>

namespace {

using namespace ovira::client;

// Only the first "=" splits a line, so " Chave=  v = w " gives "v = w"; "sem igual" has none and
// is skipped.
TEST(IniText, ParseIniMapDropsMarkLowersKeysLastWins) {
    const auto map = parseIniMap("\xEF\xBB\xBF" "Bloom = 1\r\n[x]\n;c\n#d\nbloom = 0\nsem igual\n Chave=  v = w \n");
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map.at("bloom"), "0");
    EXPECT_EQ(map.at("chave"), "v = w");
}

TEST(IniText, KeysAndPairsKeepOrderAndDuplicates) {
    const char* text = "[Caca]\nAlcance=6\nAlcance = 7 # comentario\n#x=y\nColeta=1\n";
    EXPECT_EQ(iniKeys(text), (std::vector<std::string>{"Alcance", "Alcance", "Coleta"}));
    const auto pairs = iniPairs(text);
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(pairs[1], (std::pair<std::string, std::string>{"Alcance", "7"}));
    // Without a blank before "#" nothing is cut.
    EXPECT_EQ(iniPairs("a=b#c")[0].second, "b#c");
}

}  // namespace
