// Text fields: byte limits, character-wise typing, Backspace, masking, the
// blinking caret; check boxes and the palette.
#include "ui/widgets/fields.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "data/utf8_cut.h"
#include "support/server_frames.h"
#include "support/ui_rig.h"
#include "ui/ui.h"

namespace {

using ovira::client::appendEach;
using ovira::client::appendWhole;
using ovira::client::maskText;
using ovira::client::Ui;
using ovira::gfx::DrawList;
using ovira::test::UiFont;
using ovira::test::UiRig;

const std::string kAccentedWord = "a\xC3\xA7\xC3\xA3o";  // "ação": six bytes

TEST(TextFields, WholePiecesStayWithinTheByteLimit) {
    struct Case {
        size_t start;
        std::string typed;
        size_t limit;
        bool appended;
    };
    const Case cases[] = {
        {88, "abc", 90, false},  // 91 bytes: nothing at all
        {88, "ab", 90, true},    // exactly 90
        {0, kAccentedWord, 6, true},
        {1, kAccentedWord, 6, false},    // 7 bytes, though only 5 characters
        {10, "", 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed + " after " + std::to_string(c.start));
        std::string field(c.start, 'x');
        EXPECT_EQ(appendWhole(field, c.typed, c.limit), c.appended);
        EXPECT_EQ(field.size(), c.appended ? c.start + c.typed.size() : c.start);
    }
}

TEST(TextFields, BackspaceTakesAWholeCharacterOrOneByte) {
    std::string chat = kAccentedWord;
    ovira::dropLastCharacter(chat);
    EXPECT_EQ(chat, "a\xC3\xA7\xC3\xA3");  // "açã"
    ovira::dropLastCharacter(chat);
    EXPECT_EQ(chat, "a\xC3\xA7");  // "aç": both bytes of "ã" went
    // Byte fields (names, codes) lose one byte.
    std::string name = kAccentedWord;
    ovira::client::dropLastByte(name);
    ovira::client::dropLastByte(name);
    EXPECT_EQ(name, "a\xC3\xA7\xC3");
    std::string empty;
    ovira::client::dropLastByte(empty);
    EXPECT_TRUE(empty.empty());
}

TEST(TextFields, CharacterByCharacterWithAFilterAndALimit) {
    struct Case {
        const char* what;
        std::string start, typed;
        ovira::client::CharacterTest accepts;
        ovira::client::FieldTest fits;
        std::string expected;
        size_t appended;
    };
    const Case cases[] = {
        {"printable ASCII only", "", "Jo\xC3\xA3o 7!", ovira::client::singleByteIn(32, 126),
         ovira::client::withinBytes(10), "Joo 7!", 6},
        {"stops at ten bytes", "Ana", "Beatriz Souza", ovira::client::singleByteIn(32, 126),
         ovira::client::withinBytes(10), "AnaBeatriz", 7},
        {"a letter that does not fit is skipped whole", "abcdefgh", "\xC3\xA7x", nullptr,
         ovira::client::withinBytes(9), "abcdefghx", 1},
        {"counted in characters", "", kAccentedWord + "s", nullptr, ovira::client::withinCharacters(4), kAccentedWord, 4},
        {"digits only", "1", "2a3", [](std::string_view c) { return c.size() == 1 && c[0] >= '0' && c[0] <= '9'; },
         ovira::client::withinCharacters(8), "123", 2},
        {"a stray byte is a character of its own", "", "\xA7z", nullptr, ovira::client::withinBytes(10),
         "\xA7z", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string field = c.start;
        EXPECT_EQ(appendEach(field, c.typed, c.accepts, c.fits), c.appended);
        EXPECT_EQ(field, c.expected);
    }
}

TEST(TextFields, MaskingCountsBytes) {
    struct Case {
        std::string text;
        int mode;
        std::string shown;
    };
    const Case cases[] = {
        {"segredo1", 2, "segredo*"},
        {"segredo", 2, "segredo"},
        {"senhas-longas", 2, "senhas-******"},
        {kAccentedWord, 1, "******"},
        {"abc", 1, "***"},
        {"abc", 0, "abc"},
        {"abc", 5, "abc"},
        {"", 1, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(maskText(c.text, c.mode), c.shown) << c.text << " " << c.mode;
}

// The caret blinks with the frames: the tick steps its counter once a
// frame, whatever the frame draws, and a field shows the caret in the
// frames whose count is even. A press builds the interface once more (to
// find its region) without stepping it, and a frame that draws the field
// twice shows the caret in both places or in neither.
TEST(TextFields, FocusedCaretBlinksWithTheFrames) {
    UiRig rig(UiFont::Default);
    bool focused = true;
    int fields = 1;
    rig.testWindow([&](Ui& u, DrawList& list) {
        for (int i = 0; i < fields; ++i) u.inputBox(list, 100, 100 + 40.0f * static_cast<float>(i), "abc", 0, focused);
    });
    auto fontQuads = [&] {
        size_t n = 0;
        for (const auto& q : rig.list.quads())
            if (rig.list.textureKeys()[size_t(q.texture)] == "font") ++n;
        return n;
    };
    const auto framesSeen = [&](int frames) {
        std::vector<size_t> counts;
        for (int i = 0; i < frames; ++i) {
            rig.frame();
            counts.push_back(fontQuads());
            rig.press(600, 470);
            rig.release();
        }
        return counts;
    };
    // "abc" with its shadow is six quads a field; the caret and its shadow
    // two more, on every other frame: the first frame's tick makes the
    // count 1, odd.
    EXPECT_EQ(framesSeen(4), (std::vector<size_t>{6, 8, 6, 8}));
    EXPECT_EQ(rig.ui.caretCounter, 4);
    fields = 2;
    EXPECT_EQ(framesSeen(4), (std::vector<size_t>{12, 16, 12, 16}));
    fields = 1;
    focused = false;
    EXPECT_EQ(framesSeen(1), (std::vector<size_t>{6}));
    EXPECT_EQ(rig.ui.caretCounter, 9) << "the count steps in a frame without a focused field too";
    // The caret never goes past the field's 110 units.
    rig.ui.caretCounter = 1;
    focused = true;
    rig.testWindow([&](Ui& u, DrawList& list) {
        u.inputBox(list, 100, 100, std::string(60, 'W'), 0, true);
    });
    rig.frame();
    EXPECT_NEAR(rig.list.quads().back().x0, 210.0f, 3.0f);
}

// In the world several fields may be drawn at once, and the caret shows in
// the one that takes the typing only, blinking once a frame: the chat
// line's while it is alone; the guild name's once the creation window's
// name page is open over the open chat line (the name takes the letters),
// and none in the chat line meanwhile.
TEST(TextFields, OnlyTheFieldThatTakesTheTypingShowsItsCaret) {
    UiRig rig(UiFont::Default);
    ASSERT_TRUE(rig.enterWorld());
    // The field's own glyphs (its text colour) whose left edge lies in the
    // box [x0, x1) x [y0, y1) of the 640x480 screen.
    const auto glyphs = [&rig](float x0, float y0, float x1, float y1) {
        int n = 0;
        for (const ovira::gfx::Quad& q : rig.list.quads()) {
            if (rig.list.textureKeys()[size_t(q.texture)] != "font" || q.colour != 0xFFD2E6FFu) continue;
            n += q.x0 >= x0 && q.x0 < x1 && q.y0 >= y0 && q.y0 < y1 ? 1 : 0;
        }
        return n;
    };
    const auto chatBar = [&] { return glyphs(186, 415, 454, 445); };
    const auto guildName = [&] { return glyphs(513, 50, 640, 75); };
    const auto frames = [&](const std::function<int()>& count) {
        std::vector<int> seen;
        for (int i = 0; i < 4; ++i) {
            rig.frame();
            seen.push_back(count());
        }
        return seen;
    };
    rig.ui.keyPress(ovira::client::UiKey::Enter);
    ASSERT_TRUE(rig.ui.worldLife.chatLine.chatInputOpen);
    std::vector<int> alone = frames(chatBar);
    EXPECT_EQ(alone[0] + alone[1], 1) << "the empty chat line's caret, every other frame";
    EXPECT_EQ(alone[0], alone[2]);
    EXPECT_EQ(alone[1], alone[3]);

    // The guild master's question opens the creation window; "Criar guilda"
    // shows the name page.
    rig.serverSends(ovira::test::c1Frame(ovira::test::Bytes().u8(0x54)));
    rig.steps(2);
    rig.frame();
    ASSERT_TRUE(rig.ui.worldLife.windows.createGuild);
    rig.press(545, 100);
    rig.release();
    rig.frame();
    ASSERT_EQ(rig.ui.worldLife.guildCreate.guildCreateStep.page, 1);
    rig.ui.textInput("Lobo");
    ASSERT_EQ(rig.ui.worldLife.guildCreate.guildCreateName, "Lobo");
    ASSERT_TRUE(rig.ui.worldLife.chatLine.chatInputOpen);
    EXPECT_EQ(frames(chatBar), (std::vector<int>{0, 0, 0, 0})) << "the chat line does not take the letters";
    const std::vector<int> name = frames(guildName);
    EXPECT_EQ(name[0] + name[1], 9) << "\"Lobo\", and its caret every other frame";
    EXPECT_EQ(name[0], name[2]);
    EXPECT_EQ(name[1], name[3]);
}

TEST(TextFields, CheckBoxFrameAndMark) {
    UiRig rig;
    rig.frame();
    DrawList list;
    list.clear();
    rig.ui.checkBox(list, 50, 60, false);
    ASSERT_EQ(list.count(), 4u);
    for (const auto& q : list.quads()) EXPECT_EQ(q.colour, 0xFF798692u);
    EXPECT_FLOAT_EQ(list.quads()[1].y0, 68);
    EXPECT_FLOAT_EQ(list.quads()[3].x0, 58);
    rig.ui.checkBox(list, 50, 60, true);
    ASSERT_EQ(list.count(), 9u);
    EXPECT_EQ(list.textureKeys()[size_t(list.quads()[8].texture)], "tex:Interface/win_check.tga");
    EXPECT_FLOAT_EQ(list.quads()[8].x0, 52);
    EXPECT_FLOAT_EQ(list.quads()[8].x1, 57);
}

TEST(TextFields, PaletteWords) {
    // Every entry, and white on both sides of the table.
    const uint32_t words[] = {0xFF798692u, 0xFF252525u, 0xFF58616Au, 0xFF000000u, 0xFF96A7ADu,
                              0xFF303135u, 0xFF15161Au, 0xFF000000u, 0xFFA69C99u, 0xFF938A88u,
                              0xFF5D5553u, 0xFF706866u, 0xFF080000u, 0xFF000000u, 0xFFB9B9B9u,
                              0xFFC2C2C2u, 0xFFC2C2C2u, 0xFF86BCD1u, 0xFF85D1CDu};
    for (size_t index = 0; index < std::size(words); ++index) {
        EXPECT_EQ(ovira::client::uiPalette(static_cast<int>(index)), words[index]) << index;
    }
    EXPECT_EQ(ovira::client::uiPalette(19), 0xFFFFFFFFu);
    EXPECT_EQ(ovira::client::uiPalette(-1), 0xFFFFFFFFu);
}

}  // namespace
