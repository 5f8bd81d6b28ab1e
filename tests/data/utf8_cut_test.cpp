#include "data/utf8_cut.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ovira::characterCount;
using ovira::characterPrefix;
using ovira::dropLastCharacter;
using ovira::nextCharacter;
using ovira::utf8Length;
using ovira::utf8Prefix;

// Every copy of this stepping agreed on well-formed text; on a lead byte
// whose continuation bytes are missing, one split the sequence into single
// bytes and another took the lead alone. The lead byte's length rules, as
// wrapping and splitting texts want it.
TEST(Utf8Cut, StepsByTheLeadByte) {
    struct Case {
        std::string text;
        std::vector<size_t> starts;  // where nextCharacter finds each character
        size_t count;                // characterCount
        size_t codeUnits;            // utf8Length: bytes that continue nothing
    };
    const Case cases[] = {
        {"", {}, 0, 0},
        {"a\xC3\xA7\xC3\xA3o", {0, 1, 3, 5}, 4, 4},
        {"\xF0\x9F\x98\x80!", {0, 4}, 2, 2},
        {"x\xE2\x82\xAC", {0, 1}, 2, 2},
        {"\xC3", {0}, 1, 1},              // cut short by the end: one byte
        {"a\xE2\x82", {0, 1}, 2, 2},       // cut short: what is left
        {"\xC3z", {0}, 1, 2},             // the lead takes the next byte, whatever it is
        {"\xE2zz!", {0, 3}, 2, 4},
        {"\x80\xA7z", {0, 1, 2}, 3, 1},    // stray continuation bytes count alone
        {"\xFF\x41\x42\x43\x44", {0, 4}, 2, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        std::vector<size_t> starts;
        for (size_t at = 0; at < c.text.size(); at = nextCharacter(c.text, at)) starts.push_back(at);
        EXPECT_EQ(starts, c.starts);
        EXPECT_EQ(characterCount(c.text), c.count);
        EXPECT_EQ(utf8Length(c.text), c.codeUnits);
    }
}

TEST(Utf8Cut, PrefixOfWholeCharacters) {
    struct Case {
        std::string text;
        size_t count;
        std::string expected;
    };
    const Case cases[] = {
        {"N\xC3\xADvel: %d", 5, "N\xC3\xADvel"},
        {"N\xC3\xADvel: %d", 2, "N\xC3\xAD"},
        {"abc", 0, ""},
        {"abc", 99, "abc"},
        {"\xF0\x9F\x98\x80y", 1, "\xF0\x9F\x98\x80"},
        {"\xC3z\xC3\xA7", 1, "\xC3z"},
        {"a\xE2\x82", 2, "a\xE2\x82"},
        {"", 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text) + " " + std::to_string(c.count));
        EXPECT_EQ(characterPrefix(c.text, c.count), c.expected);
    }
}

TEST(Utf8Cut, CutAtAByteLimitKeepsOrDropsACharacterWhole) {
    const std::string accented = "A\xC3\xA7\xC3\xA3o";  // A ç ã o: 1 + 2 + 2 + 1 bytes
    const std::string euro = "x\xE2\x82\xAC";       // x then a 3-byte character
    const std::string face = "\xF0\x9F\x98\x80y";   // a 4-byte character then y
    struct Case {
        std::string text;
        size_t limit;
        std::string expected;
    };
    const Case cases[] = {
        {accented, 0, ""},
        {accented, 1, "A"},
        {accented, 2, "A"},  // ç would be cut in half: dropped whole
        {accented, 3, "A\xC3\xA7"},
        {accented, 4, "A\xC3\xA7"},
        {accented, 5, "A\xC3\xA7\xC3\xA3"},
        {accented, 6, accented},
        {accented, 60, accented},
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

TEST(Utf8Cut, DropLastCharacter) {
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
