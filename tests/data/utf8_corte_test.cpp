#include "data/utf8_corte.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ovira::dropLastCharacter;
using ovira::utf8Prefix;

TEST(Utf8Corte, CutAtAByteLimitKeepsOrDropsACharacterWhole) {
    const std::string acao = "A\xC3\xA7\xC3\xA3o";  // A ç ã o: 1 + 2 + 2 + 1 bytes
    const std::string euro = "x\xE2\x82\xAC";       // x then a 3-byte character
    const std::string face = "\xF0\x9F\x98\x80y";   // a 4-byte character then y
    struct Case {
        std::string text;
        size_t limit;
        std::string expected;
    };
    const Case cases[] = {
        {acao, 0, ""},
        {acao, 1, "A"},
        {acao, 2, "A"},  // ç would be cut in half: dropped whole
        {acao, 3, "A\xC3\xA7"},
        {acao, 4, "A\xC3\xA7"},
        {acao, 5, "A\xC3\xA7\xC3\xA3"},
        {acao, 6, acao},
        {acao, 60, acao},
        {euro, 2, "x"},
        {euro, 3, "x"},
        {euro, 4, euro},
        {face, 3, ""},
        {face, 4, "\xF0\x9F\x98\x80"},
        {"abcdef", 3, "abc"},
        {"", 5, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text) + " at " + std::to_string(c.limit));
        EXPECT_EQ(utf8Prefix(c.text, c.limit), c.expected);
    }
}

TEST(Utf8Corte, DropLastCharacter) {
    struct Case {
        std::string text, expected;
    };
    const Case cases[] = {
        {"", ""},
        {"a", ""},
        {"ab", "a"},
        {"A\xC3\xA7", "A"},
        {"\xF0\x9F\x98\x80", ""},
        {"a\xE2\x82\xAC", "a"},
        // Only continuation bytes: never goes below the first byte.
        {"\x80\x80", ""},
        // A lone lead byte at the end is one character.
        {"a\xC3", "a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        std::string s = c.text;
        dropLastCharacter(s);
        EXPECT_EQ(s, c.expected);
    }
}

}  // namespace
