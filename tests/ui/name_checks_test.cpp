#include "ui/widgets/name_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ovira::client::containsAtCharacterBoundary;
using ovira::client::gameMenuAction;
using ovira::client::nameHasInvalidCharacters;
using ovira::client::nameRejected;

TEST(NameChecks, ContainsAtCharacterBoundary) {
    struct Case {
        std::string text, word;
        bool expected;
    };
    const Case cases[] = {
        {"Guerreiro", "rei", true},
        {"Guerreiro", "", false},
        {"", "a", false},
        {"ab", "abc", false},
        // The pair A4 A1 straddles the pairs B0 A4 and A1 B1: never matched.
        {"\xB0\xA4\xA1\xB1", "\xA4\xA1", false},
        {"\xB0\xA4\xA1\xB1", "\xA1\xB1", true},
        {"x\xB0\xA4", "\xB0\xA4", true},
        // A high byte at the very end is a single character.
        {"ab\xB0", "\xB0", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text) + " / " + testing::PrintToString(c.word));
        EXPECT_EQ(containsAtCharacterBoundary(c.text, c.word), c.expected);
    }
}

// A character's or guild's name goes out as typed, UTF-8: every accented
// letter passes alike, capital or small. Before, the legacy pair ranges were
// laid over the UTF-8 bytes: "Águia" (its first pair C3 81) was refused and
// "Ação" taken.
TEST(NameChecks, NameCharacters) {
    struct Case {
        std::string name;
        bool invalid;
    };
    const Case cases[] = {
        {"", false},
        {"Lobos!~", false},
        {"\xC3\x81guia", false},                // Águia
        {"A\xC3\xA7\xC3\xA3o", false},          // Ação
        {"\xC3\x89lan", false},                 // Élan
        {"Caf\xC3\xA9", false},                 // Café, the letter at the end
        {"\xC3\x80toa", false},                 // Àtoa
        {"\xC3\x87\xC3\x83O", false},           // ÇÃO
        {"\xC3\xBF\xC2\xA1", false},            // ÿ and ¡
        {"Rei Cinza", true},                    // blank
        {"a\tb", true},                         // control
        {"a\x7F", true},
        {"a\xC2\xA0" "b", true},                // no-break space
        {"a\xC2\xAD" "b", true},                // soft hyphen
        {"a\xC2\x85", true},                    // a C1 control
        {"\xE2\x82\xAC" "uro", true},           // euro sign: three bytes
        {"\xF0\x9F\x98\x80", true},             // four bytes
        {"\xB0\xA1", true},                     // a legacy pair is no UTF-8
        {"ab\xC3", true},                       // a cut character
        {"\xC1\x81", true},                     // an overlong form
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.name));
        EXPECT_EQ(nameHasInvalidCharacters(c.name), c.invalid);
    }
}

TEST(NameChecks, Rejected) {
    const std::vector<std::string> nameWords = {"admin", "\xB0\xA1\xB0\xA2"};
    const std::vector<std::string> chatWords = {"bobo", ""};
    const std::string word1 = "GM";
    const std::string word2 = "";
    struct Case {
        std::string name;
        bool rejected;
    };
    const Case cases[] = {
        {"Guerreiro", false},
        {"xadminx", true},                    // name filter
        {"ad min", true},                     // spaces are removed for the filters (and a space is refused)
        {"x\xB0\xA1\xB0\xA2", true},          // a filter word at a pair boundary
        {"\xB1\xB0\xA1\xB0\xA2\xA3", false},  // the same bytes straddling pairs
        {"obobo", true},                      // chat filter, plain substring
        {"/bobo", false},                     // a command is exempt from the chat filter
        {"/admin", true},                     // ... but not from the name filter
        {"/a.b", true},                       // ... nor from the fixed pieces
        {"Ana.", true},
        {"x\xA1\xA1y", true},                 // full-width space
        {"x\xA1\xA4", true},
        {"x\xA1\xAD", true},
        {"OHolvanO", true},
        {"HOLVAN", true},
        {"hOLVAN", false},                    // only the four spellings are reserved
        {"TheGMx", true},                     // game word 1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.name));
        EXPECT_EQ(nameRejected(c.name, nameWords, chatWords, word1, word2), c.rejected);
    }
    // With no filter lists at all, a dot or a space is still refused.
    EXPECT_TRUE(nameRejected("a.b", {}, {}, "", ""));
    EXPECT_TRUE(nameRejected("a b", {}, {}, "", ""));
    EXPECT_FALSE(nameRejected("ab", {}, {}, "", ""));
}

TEST(GameMenu, ActionGrid) {
    // Rows: world (5), characters (4), elsewhere; columns: index -1 .. 5.
    struct Case {
        int screen;
        int actions[7];
    };
    const Case cases[] = {
        {5, {4, 0, 1, 2, 3, 4, 4}},
        {4, {4, 0, 1, 3, 4, 4, 4}},
        {0, {4, 0, 3, 4, 4, 4, 4}},
        {3, {4, 0, 3, 4, 4, 4, 4}},
        {-1, {4, 0, 3, 4, 4, 4, 4}},
    };
    for (const auto& c : cases) {
        for (int index = -1; index <= 5; ++index) {
            SCOPED_TRACE(testing::Message() << "screen " << c.screen << " index " << index);
            EXPECT_EQ(gameMenuAction(c.screen, index), c.actions[index + 1]);
        }
    }
    EXPECT_EQ(gameMenuAction(5, 1000000), 4);
}

}  // namespace
