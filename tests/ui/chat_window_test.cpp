// The chat window against the scripted server: chat frames fill the log,
// and the player scrolls it with the box's arrows, its scroll bar and the
// wheel, resizes it, uses its option buttons, types into the input bar and
// steps through the remembered whisper targets; the overlay log shows the
// lines without a speaker, and the touch layout's compact feed fades the
// newest lines out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "support/ui_rig.h"
#include "support/server_frames.h"
#include "ui/ui.h"
#include "ui/widgets/text_layout.h"

namespace {

using ovira::client::UiKey;
using ovira::gfx::DrawList;
using ovira::gfx::Quad;
using ovira::test::Bytes;
using ovira::test::UiFont;
using ovira::test::UiRig;

// The box of six rows on a 640 x 480 screen: 186..454 wide, its top at
// 420 - 90; the up arrow at (433, 338), the down arrow at (433, 399), both
// 13 square; the scroll track from 351 to 403 at x 435.
constexpr int kUpArrowX = 439, kUpArrowY = 344, kDownArrowY = 405;

std::vector<Quad> quadsOf(const DrawList& list, const std::string& key) {
    std::vector<Quad> found;
    for (const Quad& q : list.quads()) {
        if (list.textureKeys()[static_cast<size_t>(q.texture)] == key) found.push_back(q);
    }
    return found;
}

bool hasRect(const DrawList& list, float x, float y, uint32_t colour) {
    for (const Quad& q : list.quads()) {
        if (q.texture == 0 && q.x0 == x && q.y0 == y && q.colour == colour) return true;
    }
    return false;
}

struct ChatRig : UiRig {
    explicit ChatRig(UiFont font = UiFont::None) : UiRig(font) { EXPECT_TRUE(enterWorld()); }

    // A chat line a player said (head 00: the name in 10 bytes, the text).
    void chat(const std::string& name, const std::string& text) {
        serverSends(ovira::test::c1Frame(Bytes().u8(0x00).fixed(name, 10).raw(text)));
        steps(1);
    }
    // A notice of that type (head 0D): 0 the system messages, 1 an
    // information line.
    void notice(uint8_t type, const std::string& text) {
        serverSends(ovira::test::c1Frame(Bytes().u8(0x0D).u8(type).zeros(9).raw(text)));
        steps(1);
    }
    // The text of the box's lowest row.
    std::string lowestRow() {
        const auto rows = game.chatLog.rows(game.chatView);
        return rows.empty() ? std::string() : game.chatLog.entries[static_cast<size_t>(rows.front().entry)].text;
    }
};

// Forty lines in the log: an arrow press scrolls one line back at once, a
// held arrow starts repeating once it has been held more than 15 frames,
// and the wheel over the box turns three lines.
TEST(ChatBox, ArrowsAndTheWheelShowEarlierLines) {
    ChatRig rig;
    for (int i = 1; i <= 40; ++i) rig.chat("Ana", "linha " + std::to_string(i));
    rig.frame(kUpArrowX, kUpArrowY);
    EXPECT_EQ(rig.lowestRow(), "linha 40");

    EXPECT_TRUE(rig.press(kUpArrowX, kUpArrowY));
    EXPECT_EQ(rig.game.chatLog.scroll, 1);
    EXPECT_EQ(rig.lowestRow(), "linha 39");
    for (int frame = 2; frame <= 15; ++frame) rig.frame(kUpArrowX, kUpArrowY);
    EXPECT_EQ(rig.game.chatLog.scroll, 1) << "held for 14 frames: no repeat yet";
    rig.frame(kUpArrowX, kUpArrowY);
    EXPECT_EQ(rig.game.chatLog.scroll, 2);
    rig.frame(kUpArrowX, kUpArrowY);
    EXPECT_EQ(rig.game.chatLog.scroll, 3);
    rig.release();
    rig.frame(kUpArrowX, kUpArrowY);
    EXPECT_EQ(rig.game.chatLog.scroll, 3);
    EXPECT_EQ(rig.lowestRow(), "linha 37");

    EXPECT_TRUE(rig.press(kUpArrowX, kDownArrowY));
    rig.release();
    EXPECT_EQ(rig.game.chatLog.scroll, 2);

    rig.frame(kUpArrowX, kUpArrowY);
    EXPECT_TRUE(rig.ui.wheel(1));
    EXPECT_EQ(rig.lowestRow(), "linha 35");
    EXPECT_TRUE(rig.ui.wheel(-1));
    EXPECT_EQ(rig.lowestRow(), "linha 38");
    // Off the box the wheel is the camera's.
    rig.frame(100, 100);
    EXPECT_FALSE(rig.ui.wheel(1));
}

// A held arrow's delay counts frames, however often a frame builds the
// interface (a press or a controller's cursor builds it again in between).
TEST(ChatBox, AHeldArrowRepeatsAfterItsFramesHoweverOftenAFrameBuilds) {
    for (const int builds : {1, 2, 3}) {
        ChatRig rig;
        for (int i = 1; i <= 40; ++i) rig.chat("Ana", "linha " + std::to_string(i));
        rig.frame(kUpArrowX, kUpArrowY);
        ASSERT_TRUE(rig.press(kUpArrowX, kUpArrowY));
        const auto frame = [&rig, builds] {
            rig.frame(kUpArrowX, kUpArrowY);
            DrawList extra;
            for (int b = 1; b < builds; ++b) rig.ui.build(extra, rig.width, rig.height, kUpArrowX, kUpArrowY);
        };
        for (int held = 2; held <= 15; ++held) frame();
        EXPECT_EQ(rig.game.chatLog.scroll, 1) << builds << " builds a frame, held for 14 frames";
        frame();
        EXPECT_EQ(rig.game.chatLog.scroll, 2) << builds << " builds a frame, held for 15 frames";
    }
}

// The track turns pages (and repeats after 16 held frames), the thumb
// follows the pointer and the resize handle sets the rows, which the view
// keeps.
TEST(ChatBox, TrackThumbAndResizeHandle) {
    ChatRig rig;
    for (int i = 1; i <= 40; ++i) rig.chat("Ana", "linha " + std::to_string(i));
    // Above the thumb (which lies at 395..403 with nothing scrolled).
    rig.frame(440, 360);
    EXPECT_TRUE(rig.press(440, 360));
    EXPECT_EQ(rig.game.chatLog.scroll, 6);
    for (int frame = 0; frame < 15; ++frame) rig.frame(440, 360);
    EXPECT_EQ(rig.game.chatLog.scroll, 6);
    rig.frame(440, 360);
    EXPECT_EQ(rig.game.chatLog.scroll, 12);
    rig.release();
    rig.frame(440, 360);
    EXPECT_EQ(rig.game.chatLog.scroll, 12);

    // The thumb (379.6..387.4 at scroll 12) dragged to the bottom shows the
    // newest lines, dragged above the track the oldest.
    EXPECT_TRUE(rig.press(440, 383));
    rig.frame(440, 402);
    EXPECT_EQ(rig.game.chatLog.scroll, 0);
    rig.frame(440, 340);
    EXPECT_EQ(rig.game.chatLog.scroll, 34);
    EXPECT_EQ(rig.lowestRow(), "linha 6");
    rig.release();
    rig.frame(200, 200);

    // The handle on the box's top edge dragged 170 units up: twelve rows.
    rig.frame(440, 333);
    EXPECT_TRUE(rig.press(440, 333));
    rig.frame(440, 250);
    EXPECT_EQ(rig.game.chatView.lines, 12);
    rig.release();
    rig.frame(440, 200);
    EXPECT_EQ(rig.game.chatLog.drag, 0);
    EXPECT_EQ(rig.game.chatView.lines, 12);
}

// The resize grab is the handle as drawn, which stands out above the box's
// top edge: a press on any of its rows takes it, one just above it does
// not.
TEST(ChatBox, TheResizeGrabIsTheHandleAsDrawn) {
    struct Case {
        float below;  // units under the handle's top
        bool grabs;
    };
    for (const Case c : {Case{1, true}, Case{3, true}, Case{10, true}, Case{-2, false}}) {
        ChatRig rig;
        rig.frame(440, 340);
        const std::vector<Quad> handle = quadsOf(rig.list, "tex:Interface/nis_rsframe.tga");
        ASSERT_EQ(handle.size(), 1u);
        const int x = static_cast<int>((handle[0].x0 + handle[0].x1) / 2);
        const int y = static_cast<int>(handle[0].y0 + c.below);
        rig.frame(x, y);
        rig.press(x, y);
        EXPECT_EQ(rig.game.chatLog.drag == 1, c.grabs) << c.below;
        rig.release();
    }
}

// The option buttons fade in while the pointer lies below the box, and
// each press acts: normal chat off (drawn pressed), the size, the
// transparency.
TEST(ChatBox, OptionButtonsFadeInAndAct) {
    ChatRig rig;
    rig.frame(300, 200);
    EXPECT_TRUE(quadsOf(rig.list, "tex:Interface/nis_btnchat.jpg").empty());
    rig.frame(300, 440);
    std::vector<Quad> chatButton = quadsOf(rig.list, "tex:Interface/nis_btnchat.jpg");
    ASSERT_EQ(chatButton.size(), 1u);
    EXPECT_EQ(chatButton[0].colour, 0x33FFFFFFu);  // a fifth of the way in
    EXPECT_FLOAT_EQ(chatButton[0].x0, 295);
    EXPECT_FLOAT_EQ(chatButton[0].y0, 417);

    EXPECT_TRUE(rig.press(303, 425));
    rig.release();
    EXPECT_FALSE(rig.game.chatView.showNormal);
    EXPECT_TRUE(rig.press(321, 425));
    rig.release();
    EXPECT_EQ(rig.game.chatView.lines, 30);
    EXPECT_TRUE(rig.press(339, 425));
    rig.release();
    EXPECT_FLOAT_EQ(rig.game.chatTransparency, 0.6f);
    for (int frame = 0; frame < 5; ++frame) rig.frame(300, 440);
    chatButton = quadsOf(rig.list, "tex:Interface/nis_btnchat.jpg");
    ASSERT_EQ(chatButton.size(), 1u);
    EXPECT_EQ(chatButton[0].colour, 0xFFB3B3B3u);
    EXPECT_FLOAT_EQ(chatButton[0].x0, 296);

    // Above the box the buttons fade out and take no presses.
    for (int frame = 0; frame < 6; ++frame) rig.frame(300, 100);
    EXPECT_TRUE(quadsOf(rig.list, "tex:Interface/nis_btnchat.jpg").empty());
    rig.press(303, 425);
    rig.release();
    EXPECT_FALSE(rig.game.chatView.showNormal);
}

// A "@@" line has colours only for its name: its text is drawn like normal
// chat, which in the box has no background, whatever line lies under it;
// the line under it keeps its own background.
TEST(ChatBox, ADoubleAtLineTakesNoColoursFromTheLineUnderIt) {
    constexpr float kTextX = 196, kUpperRowY = 391, kLowerRowY = 404;
    constexpr uint32_t kDoubleAtName = 0xC800C8C8u;  // 200,200,0,200
    struct Case {
        const char* label;
        uint8_t head;       // 00 chat, 02 whisper
        const char* text;   // of the newer line
        uint32_t background;
    };
    const Case cases[] = {
        {"whisper", 0x02, "psiu", 0x9632C8FFu},     // 255,200,50,150
        {"tilde", 0x00, "~aviso", 0x96FFC800u},     // 0,200,255,150
        {"at", 0x00, "@recado", 0xC896FF00u},       // 0,255,150,200
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ChatRig rig;
        rig.chat("Ana", "@@chamado geral");
        rig.serverSends(ovira::test::c1Frame(Bytes().u8(c.head).fixed("Bia", 10).raw(c.text)));
        rig.steps(1);
        rig.frame(0, 0);
        ASSERT_EQ(rig.game.chatLog.entries.size(), 2u);
        EXPECT_TRUE(hasRect(rig.list, kTextX, kLowerRowY, c.background)) << "the newer line's own background";
        EXPECT_TRUE(hasRect(rig.list, kTextX, kUpperRowY, kDoubleAtName)) << "the name's own colours";
        EXPECT_FALSE(hasRect(rig.list, kTextX, kUpperRowY, c.background)) << "borrowed from the line under it";
    }
}

// The input bar: a press on the whisper field selects it, typing replaces
// it, Down keeps the target and shows the next slot, Up goes back, and the
// other remembered targets are listed 15 units apart around the field.
// Enter whispers to the target.
TEST(ChatInputBar, FieldsWhisperHistoryAndMark) {
    ChatRig rig;
    rig.ui.keyPress(UiKey::Enter);
    ASSERT_TRUE(rig.ui.worldLife.chatLine.chatInputOpen);
    rig.frame(0, 0);
    EXPECT_EQ(quadsOf(rig.list, "ptex:Interface/dialogue1.jpg").size(), 1u);
    EXPECT_EQ(quadsOf(rig.list, "ptex:Interface/dialogue2_1.jpg").size(), 1u);

    EXPECT_TRUE(rig.press(400, 425));
    rig.release();
    EXPECT_EQ(rig.ui.worldLife.chatLine.chatFocus, 1);
    rig.ui.textInput("Ana");
    rig.ui.keyPress(UiKey::Down);
    EXPECT_EQ(rig.ui.worldLife.chatLine.whisperTarget, "");
    rig.ui.textInput("Bia");
    rig.ui.keyPress(UiKey::Down);
    rig.ui.textInput("Caio");
    rig.ui.keyPress(UiKey::Up);
    EXPECT_EQ(rig.ui.worldLife.chatLine.whisperTarget, "Bia");
    EXPECT_EQ(rig.ui.whisperHistory.names[0], "Ana");
    EXPECT_EQ(rig.ui.whisperHistory.names[2], "Caio");
    rig.frame(0, 0);
    // Slot 1 shown in the field: Ana a row above it, Caio a row below.
    EXPECT_TRUE(hasRect(rig.list, 376, 422 - 15, 0x64000000u));
    EXPECT_TRUE(hasRect(rig.list, 376, 422 + 15, 0x64000000u));
    EXPECT_FALSE(hasRect(rig.list, 376, 422, 0x64000000u));

    // The mark's switch.
    EXPECT_TRUE(rig.press(440, 425));
    rig.release();
    rig.frame(0, 0);
    EXPECT_FALSE(rig.game.chatView.inputToggle);
    EXPECT_TRUE(quadsOf(rig.list, "ptex:Interface/dialogue2_1.jpg").empty());

    // Back to the text field, and Enter whispers to Bia.
    EXPECT_TRUE(rig.press(250, 425));
    rig.release();
    EXPECT_EQ(rig.ui.worldLife.chatLine.chatFocus, 0);
    rig.ui.textInput("ola");
    rig.ui.keyPress(UiKey::Enter);
    EXPECT_FALSE(rig.ui.worldLife.chatLine.chatInputOpen);
    const auto whispers = rig.framesWithHead(0x02);
    ASSERT_EQ(whispers.size(), 1u);
    const std::string sent(whispers[0].begin(), whispers[0].end());
    EXPECT_NE(sent.find("Bia"), std::string::npos);
    EXPECT_NE(sent.find("ola"), std::string::npos);
}

// Each field of the input bar is pressed where it is drawn, at both of its
// edges, on a 640x480 screen in the classic look and on a wide one in the
// gothic look (slid to the centre, lifted): the text field and the whisper
// field take the keyboard, the mark's switch (drawn from 432) turns the
// mark. Where a field is drawn is read from the frame: the bar's left
// picture gives the scale and place of its 268 units, the whisper name is
// drawn at its field's left edge and the mark at its own.
TEST(ChatInputBar, EveryFieldIsPressedWhereItIsDrawnAtBothEdges) {
    struct Size {
        int width, height;
        bool gothic;
    };
    for (const Size size : {Size{640, 480, false}, Size{1280, 720, true}}) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        ChatRig rig(UiFont::Default);
        rig.width = size.width;
        rig.height = size.height;
        rig.ui.gothicInterface = size.gothic;
        rig.ui.keyPress(UiKey::Enter);
        rig.frame(0, 0);  // the chat's first use empties its fields
        rig.ui.textInput("x");
        rig.ui.worldLife.chatLine.whisperTarget = "Ana";
        rig.frame(0, 0);
        const auto left = quadsOf(rig.list, "ptex:Interface/dialogue1.jpg");
        const auto mark = quadsOf(rig.list, "ptex:Interface/dialogue2_1.jpg");
        ASSERT_EQ(left.size(), 1u);
        ASSERT_EQ(mark.size(), 1u);
        const float unit = (left[0].x1 - left[0].x0) / 134.0f;
        const auto pixelX = [&](float x640) { return left[0].x0 + (x640 - 186.0f) * unit; };
        const int y = static_cast<int>((left[0].y0 + left[0].y1) / 2);

        // Where each field's content is drawn: the text 5 units in, the
        // whisper name at its field's edge, the mark at its own.
        float nameX = 1e9f;
        for (const Quad& q : quadsOf(rig.list, "font")) {
            if (q.y0 >= left[0].y0 && q.y1 <= left[0].y1 && q.x0 >= pixelX(340)) nameX = std::min(nameX, q.x0);
        }
        EXPECT_NEAR(mark[0].x0, pixelX(432), 0.01f);
        EXPECT_NEAR(nameX, pixelX(376), 1.5f) << "the whisper name starts at its field's edge";

        struct Edge {
            float x640;
            int focus;    // the field with the keyboard after the press
            bool markOn;  // the mark after the press
        };
        // From the mark on and the keyboard in the whisper field; each
        // press changes one of the two.
        const Edge edges[] = {
            {186.2f, 0, true},   {431.8f, 1, true}, {375.8f, 0, true},  {376.2f, 1, true},
            {432.2f, 1, false},  {453.8f, 1, true},
        };
        rig.ui.worldLife.chatLine.chatFocus = 1;
        for (const Edge& e : edges) {
            SCOPED_TRACE(e.x640);
            const int x = static_cast<int>(std::floor(pixelX(e.x640)));
            EXPECT_TRUE(rig.press(x, y));
            rig.release();
            EXPECT_EQ(rig.ui.worldLife.chatLine.chatFocus, e.focus);
            EXPECT_EQ(rig.game.chatView.inputToggle, e.markOn);
        }
        // Beyond the bar's ends nothing of it answers.
        for (const float outside : {185.0f, 455.0f}) {
            rig.press(static_cast<int>(pixelX(outside)), y);
            rig.release();
            EXPECT_EQ(rig.ui.worldLife.chatLine.chatFocus, 1);
            EXPECT_TRUE(rig.game.chatView.inputToggle);
        }
    }
}

// The keys that step the whisper names unmark a pressed field only when a
// name changed: at the first slot Up changes nothing, and the field pressed
// before it is still replaced by what is typed next.
TEST(ChatInputBar, UpAtTheFirstSlotKeepsThePressedFieldMarked) {
    ChatRig rig;
    rig.ui.keyPress(UiKey::Enter);
    rig.frame(0, 0);
    EXPECT_TRUE(rig.press(400, 425));
    rig.release();
    rig.ui.textInput("Ana");
    ASSERT_EQ(rig.ui.worldLife.chatLine.whisperTarget, "Ana");
    EXPECT_TRUE(rig.press(400, 425));
    rig.release();
    rig.game.soundEvents.clear();
    rig.ui.keyPress(UiKey::Up);
    EXPECT_TRUE(rig.game.soundEvents.empty()) << "nothing changed, no click";
    rig.ui.textInput("Bia");
    EXPECT_EQ(rig.ui.worldLife.chatLine.whisperTarget, "Bia");

    // Down does change the name: the field is edited from there on.
    EXPECT_TRUE(rig.press(400, 425));
    rig.release();
    rig.ui.keyPress(UiKey::Down);
    rig.ui.textInput("Caio");
    EXPECT_EQ(rig.ui.worldLife.chatLine.whisperTarget, "Caio");
    rig.ui.keyPress(UiKey::Up);
    rig.ui.textInput("s");
    EXPECT_EQ(rig.ui.worldLife.chatLine.whisperTarget, "Bias");
}

// A field too narrow for its text shows its end, dropping whole characters
// from the start: never half of a two-byte one.
TEST(ChatInputBar, ALongTextShowsItsTailInWholeCharacters) {
    UiRig rig(UiFont::Default);
    ASSERT_TRUE(rig.font.loaded());
    const std::string a = "\xC3\xA3";
    std::string text = "x";
    for (int i = 0; i < 30; ++i) text += a;
    std::string ten;
    for (int i = 0; i < 10; ++i) ten += a;
    const float limit = (rig.font.textWidth(ten, 12) + rig.font.textWidth(ten + a, 12)) / 2.0f;
    EXPECT_EQ(ovira::client::textTail(rig.font, text, 12, limit), ten);
    EXPECT_EQ(ovira::client::textTail(rig.font, "ab", 12, limit), "ab");
    EXPECT_EQ(ovira::client::textTail(rig.font, "", 12, limit), "");
}

// With the input open, a right press on a speaker's name in the box makes
// him the whisper target; the hero's own lines give nothing.
TEST(ChatBox, ARightPressOnANameWhispersToIt) {
    ChatRig rig(UiFont::Default);
    ASSERT_TRUE(rig.font.loaded());
    rig.chat("Amigona", "oi");
    rig.chat(rig.game.selectedCharacter(), "eu");
    rig.ui.keyPress(UiKey::Enter);
    // Row 0 (the hero's own line) at y 404, row 1 (Amigona's) at y 391;
    // names begin at x 196.
    rig.frame(200, 408);
    EXPECT_FALSE(rig.press(200, 408, 3));
    EXPECT_EQ(rig.ui.worldLife.chatLine.whisperTarget, "");
    rig.frame(200, 395);
    EXPECT_TRUE(rig.press(200, 395, 3));
    EXPECT_EQ(rig.ui.worldLife.chatLine.whisperTarget, "Amigona");
}

// In the floating box a silence period leaves an empty row above the newer
// lines: a right press takes the name drawn under the pointer, whatever the
// line's place counted from the newest.
TEST(ChatBox, ARightPressAfterAPauseTakesTheNameUnderThePointer) {
    ChatRig rig(UiFont::Default);
    ASSERT_TRUE(rig.font.loaded());
    rig.ui.keyPress(UiKey::F4);  // 6 rows: 30
    rig.ui.keyPress(UiKey::F4);  // 30 rows: floating, 6 rows
    ASSERT_FALSE(rig.game.chatView.docked);
    rig.game.systemLog.timer = ovira::client::kSystemLogSpacerSteps;
    rig.chat("Olavo", "antes");
    rig.chat("Ana", "oi");
    for (int i = 0; i < 400 && rig.game.chatLog.entries.front().age == 0; ++i) rig.steps(1);
    ASSERT_EQ(rig.game.chatLog.entries.front().age, 1) << "one silence period after Ana's line";
    rig.chat("Zed", "ola");
    rig.chat("Bia", "tudo bem");
    rig.ui.keyPress(UiKey::Enter);
    rig.frame(0, 0);  // the chat's first-use reset
    // The floating box: row r spans y 65 - 13r to 78 - 13r, names from x 0.
    // Bia 0, Zed 1, the pause 2, Ana 3, Olavo 4.
    struct Case {
        int y;
        const char* want;  // null: the press takes nothing
    };
    const Case cases[] = {{71, "Bia"}, {58, "Zed"}, {45, nullptr}, {32, "Ana"}, {19, "Olavo"}, {6, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        rig.ui.worldLife.chatLine.whisperTarget = "-";
        rig.frame(3, c.y);
        const bool taken = rig.press(3, c.y, 3);
        rig.release();
        EXPECT_EQ(taken, c.want != nullptr);
        EXPECT_EQ(rig.ui.worldLife.chatLine.whisperTarget, c.want ? c.want : "-");
    }
}

// The name under the pointer blinks (its colours swapped, which draws its
// background) on the row the pointer is on: after a pause in the floating
// box, pointing at Olavo lights Olavo's row, not Ana's above the pause.
TEST(ChatBox, TheBlinkingNameIsTheOneUnderThePointer) {
    ChatRig rig(UiFont::Default);
    ASSERT_TRUE(rig.font.loaded());
    rig.ui.keyPress(UiKey::F4);
    rig.ui.keyPress(UiKey::F4);
    ASSERT_FALSE(rig.game.chatView.docked);
    rig.game.systemLog.timer = ovira::client::kSystemLogSpacerSteps;
    rig.chat("Olavo", "antes");
    rig.chat("Ana", "oi");
    for (int i = 0; i < 400 && rig.game.chatLog.entries.front().age == 0; ++i) rig.steps(1);
    ASSERT_EQ(rig.game.chatLog.entries.front().age, 1);
    rig.chat("Zed", "ola");
    rig.chat("Bia", "tudo bem");
    rig.ui.keyPress(UiKey::Enter);
    rig.frame(0, 0);
    // Rows 65 - 13r to 78 - 13r: Ana 3 (from 26), Olavo 4 (from 13). Each
    // name lies on a half-dark backdrop; a blinking one on its text's
    // opaque colour.
    const auto litRows = [&] {
        std::vector<float> tops;
        for (const Quad& q : rig.list.quads()) {
            if (q.texture == 0 && q.x0 < 20.0f && q.y1 - q.y0 == 13.0f && (q.colour >> 24) == 0xFFu) tops.push_back(q.y0);
        }
        return tops;
    };
    std::vector<float> seen;
    for (int i = 0; i < 6; ++i) {  // a whole blink cycle
        rig.frame(3, 19);
        for (const float top : litRows()) seen.push_back(top);
        rig.steps(1);
    }
    ASSERT_FALSE(seen.empty()) << "the pointed name blinks";
    for (const float top : seen) EXPECT_EQ(top, 13.0f) << "only Olavo's row blinks";
}

// A system line too wide for one row goes to the overlay in two halves,
// the second under a name of blanks that only indents it: a click there
// takes no name, while the first half's speaker is taken whole.
TEST(ChatBox, TheOverlaysIndentedHalfTakesNoName) {
    ChatRig rig(UiFont::Default);
    ASSERT_TRUE(rig.font.loaded());
    rig.putHero(120, 120);
    rig.markSafeZone(120, 120);
    ASSERT_TRUE(rig.game.heroInSafeZone());
    auto& overlay = rig.game.systemLog;
    const size_t before = overlay.entries.size();
    overlay.add("Arauto", "a muralha do norte caiu e os portoes do castelo estao abertos a quem vier agora",
                ovira::client::kLineInfo, rig.game.chatMeasure());
    ASSERT_EQ(overlay.entries.size(), before + 2) << "the line goes in two halves";
    ASSERT_EQ(overlay.entries.back().name.find_first_not_of(' '), std::string::npos);
    rig.ui.keyPress(UiKey::Enter);
    rig.frame(0, 0);  // the chat's first-use reset
    const size_t first = overlay.entries.size() > 6 ? overlay.entries.size() - 6 : 0;
    const int secondRow = static_cast<int>(overlay.entries.size() - 1 - first);
    struct Case {
        int row;
        const char* want;
    };
    const Case cases[] = {{secondRow, nullptr}, {secondRow - 1, "Arauto"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        rig.ui.worldLife.chatLine.whisperTarget = "-";
        const int y = 13 * c.row + 6;
        rig.frame(4, y);
        const bool taken = rig.press(4, y);
        rig.release();
        EXPECT_EQ(taken, c.want != nullptr);
        EXPECT_EQ(rig.ui.worldLife.chatLine.whisperTarget, c.want ? c.want : "-");
    }
}

// Information lines go to the overlay log at the top left, six rows at
// most, the newest at the bottom; a floating chat draws them in the box
// itself and shows no overlay.
TEST(ChatBox, OverlayLogShowsTheNewestSixInformationLines) {
    ChatRig rig;
    for (int i = 1; i <= 8; ++i) rig.notice(1, "aviso " + std::to_string(i));
    rig.frame(0, 0);
    int rows = 0;
    for (int r = 0; r < 6; ++r) rows += hasRect(rig.list, 0, 13.0f * static_cast<float>(r), 0x96000000u) ? 1 : 0;
    EXPECT_EQ(rows, 6);
    EXPECT_FALSE(hasRect(rig.list, 0, 78, 0x96000000u));
    const auto& log = rig.game.systemLog.entries;
    ASSERT_GE(log.size(), 6u);
    EXPECT_EQ(log.back().text, "aviso 8");

    rig.ui.keyPress(UiKey::F4);  // 6 rows: 30
    rig.ui.keyPress(UiKey::F4);  // 30 rows: floating
    ASSERT_FALSE(rig.game.chatView.docked);
    rig.frame(0, 0);
    int backs = 0;
    for (const Quad& q : rig.list.quads()) backs += q.colour == 0x96000000u ? 1 : 0;
    EXPECT_GT(backs, 0);
    EXPECT_LE(backs, 6) << "the floating box's six rows, and no overlay beside them";
}

// Where the shell's own bar takes the window's top (a controller's hints),
// the overlay's rows start under it instead of lying beneath it.
TEST(ChatBox, TheOverlayStartsUnderTheShellsTopBar) {
    struct Case {
        float bar;  // pixels
        float firstRow;
    };
    for (const Case c : {Case{0, 0}, Case{92, 92}}) {
        ChatRig rig;
        rig.notice(1, "Controle conectado.");
        rig.ui.topBarHeight = c.bar;
        rig.frame(0, 0);
        const auto& log = rig.game.systemLog.entries;
        const size_t shown = std::min<size_t>(log.size(), 6);
        const float last = c.firstRow + 13.0f * static_cast<float>(shown - 1);
        EXPECT_TRUE(hasRect(rig.list, 0, last, 0x96000000u)) << c.bar;
        if (c.bar > 0) EXPECT_FALSE(hasRect(rig.list, 0, 13.0f * static_cast<float>(shown - 1), 0x96000000u));
    }
}

// The touch layout's feed: armed by its first look, it takes the five
// newest of a burst; each fades between 6 and 8 s (to 0.76 at 6.48 s) and
// then leaves.
TEST(ChatFeed, TheNewestFiveFadeOutAfterSixSeconds) {
    ChatRig rig(UiFont::Default);
    ASSERT_TRUE(rig.font.loaded());
    rig.ui.touchMode = true;
    rig.chat("Ana", "antes");
    rig.frame(0, 0);
    EXPECT_TRUE(rig.ui.chatFeedLines.empty());
    for (int i = 1; i <= 7; ++i) rig.chat("Ana", "linha " + std::to_string(i));
    rig.frame(0, 0);
    std::vector<std::string> shown;
    for (const auto& entry : rig.ui.chatFeedLines) shown.push_back(entry.text);
    EXPECT_EQ(shown, (std::vector<std::string>{"Ana: linha 3", "Ana: linha 4", "Ana: linha 5", "Ana: linha 6",
                                                "Ana: linha 7"}));
    // No box in touch mode: its frame is not drawn.
    EXPECT_TRUE(quadsOf(rig.list, "tex:Interface/nis_vframe.jpg").empty());

    const auto countColour = [&](uint32_t colour) {
        int n = 0;
        for (const Quad& q : rig.list.quads()) n += q.colour == colour ? 1 : 0;
        return n;
    };
    // Normal chat in its own colour, at full strength, with its black edge.
    EXPECT_GT(countColour(0xFFC8DCE6u), 0);
    EXPECT_GT(countColour(0xDC000000u), 0);
    rig.steps(162);  // 6.48 s
    rig.frame(0, 0);
    EXPECT_GT(countColour(0xC1C8DCE6u), 0);  // 0.76 x 255 = 193.8
    EXPECT_GT(countColour(0xA7000000u), 0);  // 0.76 x 220 = 167.2
    EXPECT_EQ(countColour(0xFFC8DCE6u), 0);
    rig.steps(50);
    rig.frame(0, 0);
    EXPECT_TRUE(rig.ui.chatFeedLines.empty());
    EXPECT_EQ(countColour(0xC1C8DCE6u), 0);
}

// Every line the log took since the feed's last look joins the feed, one
// word for word like the line before it too: a repeat on its own, and a
// burst whose newest line repeats the last one the feed saw.
TEST(ChatFeed, ALineLikeTheOneBeforeItShowsAgain) {
    struct Case {
        const char* what;
        std::vector<std::string> then;
        std::vector<std::string> shown;
    } cases[] = {
        {"a repeat", {"oi"}, {"Ana: oi", "Ana: oi"}},
        {"a burst ending in a repeat", {"tudo bem?", "oi"}, {"Ana: oi", "Ana: tudo bem?", "Ana: oi"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChatRig rig(UiFont::Default);
        rig.ui.touchMode = true;
        rig.chat("Ana", "antes");
        rig.frame(0, 0);
        rig.chat("Ana", "oi");
        rig.frame(0, 0);
        for (const std::string& text : c.then) rig.chat("Ana", text);
        rig.frame(0, 0);
        std::vector<std::string> shown;
        for (const auto& entry : rig.ui.chatFeedLines) shown.push_back(entry.text);
        EXPECT_EQ(shown, c.shown);
    }
}

}  // namespace
