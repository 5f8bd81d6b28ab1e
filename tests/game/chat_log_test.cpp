// The chat window's log and the system log: line kinds and colours, what a
// line becomes in each store, the caps, silence periods and scrolling, and
// the text wrapping and halving both stores use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/chat_log.h"

namespace ovira {
namespace {

using client::ChatEntry;
using client::ChatLog;
using client::ChatView;
using client::SystemLog;
using client::TextMeasure;

// Six units per byte: easy widths to count by hand.
const TextMeasure kPerByte = [](const std::string& s) { return 6.0f * float(s.size()); };

ChatView floatingView() {
    ChatView view;
    view.docked = false;
    return view;
}

std::vector<std::string> logTexts(const ChatLog& log) {
    std::vector<std::string> texts;
    for (const ChatEntry& e : log.entries) texts.push_back(e.text);
    return texts;
}

TEST(ChatLineColors, KindsWithoutColoursTakeTheDefaultPair) {
    struct Case {
        int32_t kind;
        uint32_t text, background;
    };
    const client::ChatColours defaults{0x11223344u, 0x55667788u};
    const Case cases[] = {
        {0, 0xFF000000u, 0x9632C8FFu},  // 255,200,50,150
        {1, 0xFFFF9664u, 0x96000000u},
        {2, 0xFF001EFFu, 0x96000000u},
        {3, 0xFFC8DCE6u, 0x96000000u},
        {4, 0xFF000000u, 0x96FFC800u},
        {5, 0xFF000000u, 0xC896FF00u},
        {6, 0x11223344u, 0x55667788u},
        {7, 0xFF000000u, 0x96C85AFFu},
        {8, 0x11223344u, 0x55667788u},
        {-1, 0x11223344u, 0x55667788u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const client::ChatColours got = client::chatLineColors(c.kind, defaults);
        EXPECT_EQ(got.text, c.text);
        EXPECT_EQ(got.background, c.background);
    }
}

TEST(ChatLogAdd, NineteenBytesStayWholeTwentyAreWrappedToTwoRows) {
    ChatLog log;
    const ChatView view;
    // 3 + 16 bytes: one entry, however wide the measure says it is.
    const TextMeasure huge = [](const std::string&) { return 1000.0f; };
    log.add(view, "Ana", std::string(16, 'x'), 3, huge);
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0], (ChatEntry{"Ana", std::string(16, 'x'), 3, 0}));

    // 3 + 70 bytes at 6 per byte: rows of 30 bytes at width 180; the third
    // row is not kept. The name goes with the first row, the second row
    // (newer, in front) has none.
    log.add(view, "Ana", std::string(35, 'a') + std::string(35, 'b'), 3, kPerByte);
    ASSERT_EQ(log.entries.size(), 3u);
    EXPECT_EQ(log.entries[0], (ChatEntry{"", std::string(5, 'a') + std::string(25, 'b'), 3, 0}));
    EXPECT_EQ(log.entries[1], (ChatEntry{"Ana", std::string(30, 'a'), 3, 0}));

    // A long name with an empty text measures 0: nothing is stored.
    log.add(view, "NomeMuitoLongoDeMais1", "", 3, kPerByte);
    EXPECT_EQ(log.entries.size(), 3u);
}

TEST(ChatLogAdd, WithoutAMeasureTextsAreCutAt255BytesOnACharacterBoundary) {
    ChatLog log;
    const ChatView view;
    log.add(view, "", std::string(300, 'a'), 1, TextMeasure());
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].text, std::string(255, 'a'));

    // 254 bytes and a two-byte character across the limit: the character
    // goes whole rather than in half.
    log.add(view, "", std::string(254, 'a') + "\xC3\xA9" + "b", 1, TextMeasure());
    EXPECT_EQ(log.entries[0].text, std::string(254, 'a'));
}

TEST(ChatLogAdd, The151stEntryDropsTheOldest) {
    ChatLog log;
    const ChatView view;
    for (int i = 1; i <= 151; ++i) log.add(view, "", "linha " + std::to_string(i), 1, kPerByte);
    ASSERT_EQ(log.entries.size(), 150u);
    EXPECT_EQ(log.entries.front().text, "linha 151");
    EXPECT_EQ(log.entries.back().text, "linha 2");
}

TEST(ChatLogAdd, NormalChatHiddenWhileShowNormalIsOffIsLost) {
    ChatLog log;
    ChatView view;
    view.showNormal = false;
    log.add(view, "Ana", "oi", 3, kPerByte);
    log.add(view, "Bia", "psiu", 0, kPerByte);
    view.showNormal = true;
    EXPECT_EQ(logTexts(log), (std::vector<std::string>{"psiu"}));
}

TEST(ChatLogAdd, EmptyLinesAgeTheFloatingLogAtTheBottomOnly) {
    ChatLog log;
    ChatView view = floatingView();
    log.add(view, "", "um", 1, kPerByte);
    log.add(view, "", "", 0, TextMeasure());
    EXPECT_EQ(log.entries.size(), 1u);  // never stored
    EXPECT_EQ(log.entries[0].age, 1);

    view.docked = true;
    log.add(view, "", "", 0, TextMeasure());
    EXPECT_EQ(log.entries[0].age, 1);

    view.docked = false;
    for (int i = 0; i < 8; ++i) log.add(view, "", "mais", 1, kPerByte);
    log.scroll = 1;
    log.add(view, "", "", 0, TextMeasure());
    EXPECT_EQ(log.entries.back().age, 1);  // scrolled back: no ageing
}

TEST(ChatLogAdd, ScrolledBackEachVisibleMessageMovesScrollByOneUntilTheClamp) {
    ChatLog log;
    ChatView view = floatingView();  // 6 rows
    for (int i = 0; i < 10; ++i) log.add(view, "", "linha", 1, kPerByte);
    log.scroll = 2;

    log.add(view, "", "nova", 1, kPerByte);
    EXPECT_EQ(log.scroll, 3);
    // Two rows of one message: still one step.
    log.add(view, "Ana", std::string(50, 'z'), 3, kPerByte);
    EXPECT_EQ(log.entries.size(), 13u);
    EXPECT_EQ(log.scroll, 4);

    // Docked, a kind-1 line is not visible, and the box shows only the two
    // rows of Ana's line: they fit its rows, so there is nothing to scroll.
    view.docked = true;
    log.add(view, "", "info", 1, kPerByte);
    EXPECT_EQ(log.scroll, 0);

    // Scrolled so far back that fewer than 6 rows would remain: clamped to
    // the oldest full page (15 visible - 6).
    view.docked = false;
    log.scroll = 10;
    log.add(view, "", "fim", 1, kPerByte);
    EXPECT_EQ(log.visibleCount(view), 15);
    EXPECT_EQ(log.scroll, 9);
}

TEST(ChatLogVisible, DockedHidesInformationAndRefusalsShowNormalOffHidesNormalChat) {
    ChatLog log;
    const ChatView all = floatingView();
    const std::pair<int32_t, const char*> lines[] = {{3, "a"}, {1, "b"}, {2, "c"}, {0, "d"}, {3, "e"}};
    for (const auto& [kind, text] : lines) log.add(all, "", text, kind, kPerByte);

    struct Case {
        bool docked, showNormal;
        std::vector<std::string> visible;  // newest first
    };
    const Case cases[] = {
        {false, true, {"e", "d", "c", "b", "a"}},
        {true, true, {"e", "d", "a"}},
        {false, false, {"d", "c", "b"}},
        {true, false, {"d"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.docked << c.showNormal);
        ChatView view;
        view.docked = c.docked;
        view.showNormal = c.showNormal;
        ASSERT_EQ(log.visibleCount(view), int32_t(c.visible.size()));
        for (size_t i = 0; i < c.visible.size(); ++i) {
            const int32_t k = log.visibleIndex(view, int32_t(i) + 1);
            ASSERT_GE(k, 0);
            EXPECT_EQ(log.entries[size_t(k)].text, c.visible[i]);
        }
        EXPECT_EQ(log.visibleIndex(view, 0), -1);
        EXPECT_EQ(log.visibleIndex(view, int32_t(c.visible.size()) + 1), -1);
    }
}

TEST(ChatLogHasRecent, FindsTheSameSixteenBytesOrASilencePeriodWithinN) {
    ChatLog log;
    EXPECT_FALSE(log.hasRecent("qualquer", 5));
    const ChatView view = floatingView();
    log.add(view, "", "Aviso importante A", 1, TextMeasure());
    log.add(view, "", "outra", 1, TextMeasure());
    log.add(view, "", "mais outra", 1, TextMeasure());

    EXPECT_TRUE(log.hasRecent("Aviso importante B", 3));  // first 16 bytes equal
    EXPECT_FALSE(log.hasRecent("Aviso importante B", 2));
    EXPECT_FALSE(log.hasRecent("Aviso", 3));
    EXPECT_TRUE(log.hasRecent("outra", 2));

    log.add(view, "", "", 0, TextMeasure());  // every entry ages
    EXPECT_TRUE(log.hasRecent("nada igual", 1));
}

TEST(SystemLogAdd, WideLinesGoInTwoHalvesTheSecondUnderTenBlanks) {
    SystemLog log;
    // "Ana: " + 20 bytes = 150 wide: one entry.
    log.add("Ana", std::string(20, 'x'), 3, kPerByte);
    // ": " + 50 bytes = 312 wide: halves at the blank at byte 24.
    const std::string text = std::string(24, 'a') + " " + std::string(25, 'b');
    log.add("", text, 1, kPerByte);
    ASSERT_EQ(log.entries.size(), 3u);
    EXPECT_EQ(log.entries[0], (ChatEntry{"Ana", std::string(20, 'x'), 3, 0}));
    EXPECT_EQ(log.entries[1], (ChatEntry{"", std::string(24, 'a'), 1, 0}));
    EXPECT_EQ(log.entries[2], (ChatEntry{"          ", " " + std::string(25, 'b'), 1, 0}));
    EXPECT_EQ(client::systemLineText(log.entries[2]), "           " + std::string(25, 'b'));

    // Without a measure it stays whole.
    log.add("", std::string(400, 'c'), 1, TextMeasure());
    EXPECT_EQ(log.entries.back().text.size(), 400u);
}

TEST(SystemLogAdd, The121stEntryDropsTheOldest) {
    SystemLog log;
    for (int i = 1; i <= 121; ++i) log.add("", "linha " + std::to_string(i), 1, kPerByte);
    ASSERT_EQ(log.entries.size(), 120u);
    EXPECT_EQ(log.entries.front().text, "linha 2");
    EXPECT_EQ(log.entries.back().text, "linha 121");
}

TEST(SystemLogTick, ASpacerFollows151StepsWithoutANewLine) {
    SystemLog log;
    log.add("", "um", 1, kPerByte);
    for (int i = 0; i < 150; ++i) ASSERT_FALSE(log.tick()) << i;
    EXPECT_TRUE(log.tick());
    ASSERT_EQ(log.entries.size(), 2u);
    EXPECT_EQ(log.entries.back(), (ChatEntry{"", "", 0, 0}));

    // A new line restarts the count.
    for (int i = 0; i < 100; ++i) ASSERT_FALSE(log.tick());
    log.add("", "dois", 1, kPerByte);
    for (int i = 0; i < 150; ++i) ASSERT_FALSE(log.tick()) << i;
    EXPECT_TRUE(log.tick());
}

TEST(SystemLineText, SeparatorUnlessNoNameOrAContinuationName) {
    struct Case {
        const char* name;
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {"", "sozinho", "sozinho"},
        {"Ana", "oi", "Ana: oi"},
        {"  b", "c", "  bc"},
        {" ", "z", " : z"},
    };
    for (const Case& c : cases) EXPECT_EQ(client::systemLineText({c.name, c.text, 1, 0}), c.shown);
}

TEST(WrapText, CutsWholeCharactersNearTheWidth) {
    EXPECT_TRUE(client::wrapText("abc", 180, 0, kPerByte).empty());
    EXPECT_TRUE(client::wrapText("", 180, 2, kPerByte).empty());
    EXPECT_EQ(client::wrapText("curto", 180, 2, kPerByte), (std::vector<std::string>{"curto"}));

    // Twenty two-byte characters at 6 per byte: 15 characters (30 bytes)
    // make 180; the cut never falls inside a character.
    std::string accents;
    for (int i = 0; i < 20; ++i) accents += "\xC3\xA9";
    const std::vector<std::string> lines = client::wrapText(accents, 180, 3, kPerByte);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], accents.substr(0, 30));
    EXPECT_EQ(lines[1], accents.substr(30));

    // Uneven widths: the search starts from the average width and settles
    // within 4 units of the limit (five wide letters and twenty narrow).
    const TextMeasure uneven = [](const std::string& s) {
        float w = 0;
        for (char ch : s) w += ch == 'W' ? 20.0f : 4.0f;
        return w;
    };
    const std::string mixed = "WWWWW" + std::string(40, 'i');
    EXPECT_EQ(client::wrapText(mixed, 180, 5, uneven),
              (std::vector<std::string>{"WWWWW" + std::string(20, 'i'), std::string(20, 'i')}));
}

TEST(SplitHalf, PrefersABlankNearTheMiddleNeverSplitsACharacter) {
    struct Case {
        std::string text;
        size_t firstBytes;
    };
    std::string accented = std::string(21, 'a');
    for (int i = 0; i < 10; ++i) accented += "\xC3\xA9";  // 41 bytes
    const Case cases[] = {
        {std::string(40, 'a'), 22},                              // no blank: at n/2 + 2
        {std::string(18, 'a') + " " + std::string(21, 'b'), 18},  // blank at n/2 - 2
        {std::string(17, 'a') + " " + std::string(22, 'b'), 22},  // blank too early
        {accented, 23},  // 22 is inside a character
        {"ab", 0},       // the walk reached the end
        {"a b", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto [first, second] = client::splitHalf(c.text);
        EXPECT_EQ(first, c.text.substr(0, c.firstBytes));
        EXPECT_EQ(second, c.text.substr(c.firstBytes));
    }
}

TEST(ClipNameBytes, TenBytesAtMostNeverInsideACharacter) {
    EXPECT_EQ(client::clipNameBytes("Guerreiro1"), "Guerreiro1");
    EXPECT_EQ(client::clipNameBytes("Guerreiro12"), "Guerreiro1");
    EXPECT_EQ(client::clipNameBytes("Guerreira\xC3\xA7" "o"), "Guerreira");
}

}  // namespace
}  // namespace ovira
