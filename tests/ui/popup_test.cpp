// The popup box: its layout by kind and line count, opening and refusing,
// the answers by button, key, dismissal and time-out, typing into its
// entry, and the box as the frame draws it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/ui_rig.h"
#include "ui/popup.h"

namespace {

using ovira::client::PopupButton;
using ovira::client::UiPopup;

// Line height handed to every layout call. The expected numbers below hold for 13 only: each
// non-empty line adds 15 to the height, so one line with OK is 78 and ten lines are 78 + 9 * 15 =
// 213.
constexpr int kLh = 13;

// The callback keeps the raw answers pointer, so the vector must outlive the returned popup. Its
// return value decides what happens to the box: true lets it close, false (keepOpen) asks it to
// stay.
UiPopup openedPopup(size_t lineCount, int kind, std::vector<int>* answers = nullptr, bool keepOpen = false) {
    UiPopup p;
    std::vector<std::string> lines(lineCount, "linha");
    std::function<bool(int)> callback;
    if (answers) {
        callback = [answers, keepOpen](int code) {
            answers->push_back(code);
            return !keepOpen;
        };
    }
    // EXPECT, not ASSERT, because a gtest ASSERT can only be used in a function that returns void.
    // The 1000.0 is the opening time in milliseconds, which the time-out test counts from.
    EXPECT_TRUE(p.open(lines, kind, std::move(callback), 1000.0));
    return p;
}

TEST(Popup, LayoutByKindAndLines) {
    struct Case {
        const char* what;
        size_t lines;
        int kind;
        int height;
        float top;
        float textRow;
        float timeBar;
        std::vector<PopupButton> buttons;
    };
    // The kind is a set of bits: 0x1 OK, 0x2 OK and Cancel, 0x4 Yes and No, 0x8 timer, 0x10 entry.
    // A row of buttons adds 20 to the height, the entry 17 and the timer 17. The tops are 130 less
    // half the height in whole numbers, so 95 gives 130 - 47 = 83; for 213 that would be 24, and
    // 40 is expected instead. A -1 means the kind has no such row.
    const Case cases[] = {
        {"one line, OK", 1, 0x1, 78, 91, -1, -1, {{295, 126, 50, 18, 2, 228}}},
        {"ten lines, OK and Cancel", 10, 0x2, 213, 40, -1, -1, {{260, 210, 50, 18, 2, 228}, {330, 210, 50, 18, 4, 229}}},
        {"no buttons", 1, 0x0, 58, 101, -1, -1, {}},
        {"OK, Cancel and entry", 1, 0x12, 95, 83, 118, -1, {{260, 135, 50, 18, 2, 228}, {330, 135, 50, 18, 4, 229}}},
        {"Yes and No, timed", 1, 0x0C, 95, 83, -1, 125, {{260, 135, 50, 18, 8, 1037}, {330, 135, 50, 18, 16, 1038}}},
        {"bits 1 and 2: only OK", 1, 0x3, 78, 91, -1, -1, {{295, 126, 50, 18, 2, 228}}},
        {"entry and timer", 2, 0x19, 127, 67, 117, 141, {{295, 151, 50, 18, 2, 228}}},
    };
    for (const Case& c : cases) {
        const UiPopup p = openedPopup(c.lines, c.kind);
        EXPECT_EQ(p.height(kLh), c.height) << c.what;
        EXPECT_FLOAT_EQ(p.top(kLh), c.top) << c.what;
        EXPECT_FLOAT_EQ(p.textRowY(kLh), c.textRow) << c.what;
        EXPECT_FLOAT_EQ(p.timeBarY(kLh), c.timeBar) << c.what;
        EXPECT_EQ(p.buttons(kLh), c.buttons) << c.what;
    }
    // Empty lines take no height but keep their row.
    UiPopup p;
    ASSERT_TRUE(p.open({"a", "", "b"}, 0x1, nullptr, 0));
    // Two lines with text count 15 each and the empty one nothing: 78 + 15 = 93.
    EXPECT_EQ(p.height(kLh), 30 + 63);
    // The button sits 35 below the top for one line, plus 15 for each further row, and here the
    // empty row counts: 35 + 2 * 15 = 65.
    EXPECT_FLOAT_EQ(p.buttons(kLh)[0].y, p.top(kLh) + 65);
    // A stored top wins.
    UiPopup placed;
    ASSERT_TRUE(placed.open({"a"}, 0x1, nullptr, 0, 200));
    EXPECT_FLOAT_EQ(placed.top(kLh), 200);
}

TEST(Popup, OpenRefusesASecondBoxAndTooManyLines) {
    UiPopup p;
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> watch = token;
    // Eleven lines is one more than the ten the layout test opens. The lambda holds a copy of the
    // token, so the weak pointer tells whether the popup kept the callback after refusing.
    EXPECT_FALSE(p.open(std::vector<std::string>(11, "x"), 0x1, [token](int) { return true; }, 0));
    // The test's own reference has to go first, or watch could not expire even with the callback
    // dropped.
    token.reset();
    EXPECT_TRUE(watch.expired());  // the refused callback was dropped
    EXPECT_FALSE(p.isOpen);

    ASSERT_TRUE(p.open({"primeira"}, 0x1, nullptr, 0));
    int secondCalls = 0;
    std::string error;
    // The -1 fills the stored-top argument so that the error string can be passed after it.
    EXPECT_FALSE(p.open({"segunda"}, 0x1, [&](int) { return ++secondCalls > 0; }, 0, -1, &error));
    EXPECT_EQ(error, "J\xC3\xA1 existe uma janela de popup aberta.");
    EXPECT_EQ(p.lines, std::vector<std::string>{"primeira"});
    EXPECT_EQ(secondCalls, 0);
}

TEST(Popup, LongLinesAreCutAtAWholeCharacter) {
    struct Case {
        std::string line;
        size_t bytes;
    };
    const std::string cedilla = "\xC3\xA7";
    std::string twoByte;
    for (int i = 0; i < 150; ++i) twoByte += cedilla;  // 300 bytes
    // The limit is 255 bytes, and a character that would cross it is left out whole. In twoByte
    // the 128th character would end at byte 256, so 127 * 2 = 254 bytes stay.
    const Case cases[] = {
        {std::string(300, 'a'), 255},
        {std::string(254, 'a') + cedilla, 254},  // "ç" would end at byte 256
        {std::string(253, 'a') + cedilla, 255},
        {twoByte, 254},
        {std::string(255, 'a'), 255},
    };
    for (const Case& c : cases) {
        UiPopup p;
        ASSERT_TRUE(p.open({c.line}, 0x1, nullptr, 0));
        EXPECT_EQ(p.lines[0].size(), c.bytes);
        EXPECT_EQ(p.lines[0], c.line.substr(0, c.bytes));
    }
}

TEST(Popup, KeyAnswerCodes) {
    struct Case {
        int kind;
        bool escape, enter;
        bool taken;
        int code;
    };
    // Escape gives 64 plus the code that dismiss() gives for the same buttons: 64 + 2 for OK, 64 +
    // 4 for Cancel, 64 + 16 for No, 64 + 1 with no buttons. Enter is taken only when the entry bit
    // 0x10 is set, and then answers with the affirmative button, or 1 if there is none. The code
    // of a row that is not taken is not compared.
    const Case cases[] = {
        {0x1, true, false, true, 66},   {0x2, true, false, true, 68},  {0x4, true, false, true, 80},
        {0x0, true, false, true, 65},   {0x8, true, false, true, 65},  {0x1, false, true, false, 0},
        {0x4, false, true, false, 0},   {0x11, false, true, true, 2},  {0x12, false, true, true, 2},
        {0x14, false, true, true, 8},   {0x10, false, true, true, 1},  {0x11, false, false, false, 0},
    };
    for (const Case& c : cases) {
        std::vector<int> answers;
        UiPopup p = openedPopup(1, c.kind, &answers);
        EXPECT_EQ(p.keyAnswer(c.escape, c.enter), c.taken) << c.kind;
        EXPECT_EQ(p.isOpen, !c.taken) << c.kind;
        EXPECT_EQ(answers, c.taken ? std::vector<int>{c.code} : std::vector<int>{}) << c.kind;
    }
    // A box that was never opened takes neither a key nor an answer.
    UiPopup closed;
    EXPECT_FALSE(closed.keyAnswer(true, false));
    EXPECT_FALSE(closed.answer(2));
}

TEST(Popup, AnswersDismissAndTimeOut) {
    std::vector<int> answers;
    UiPopup keep = openedPopup(1, 0x12, &answers, /*keepOpen=*/true);
    EXPECT_TRUE(keep.answer(2));
    EXPECT_TRUE(keep.isOpen);  // the callback asked to stay
    EXPECT_TRUE(keep.callback);

    answers.clear();
    UiPopup entry = openedPopup(1, 0x12, &answers);
    EXPECT_TRUE(entry.answer(4));
    EXPECT_FALSE(entry.isOpen);
    EXPECT_FALSE(entry.callback);
    // An answer that closes the box starts a count of 10, which ten ticks bring down to 0.
    // Dismissal, checked below, starts none.
    EXPECT_EQ(entry.coolDown, 10);
    for (int i = 0; i < 10; ++i) entry.tick(0);
    EXPECT_EQ(entry.coolDown, 0);

    struct DismissCase {
        int kind;
        int code;
    };
    // The box closes with its declining code: Cancel before OK, No before Yes, and 1 when it has
    // no buttons.
    for (const DismissCase& c : {DismissCase{0x1, 2}, DismissCase{0x2, 4}, DismissCase{0x4, 16}, DismissCase{0x8, 1}}) {
        answers.clear();
        UiPopup p = openedPopup(1, c.kind, &answers, /*keepOpen=*/true);
        p.dismiss();
        EXPECT_FALSE(p.isOpen) << c.kind;  // the callback's wish does not count
        EXPECT_EQ(answers, std::vector<int>{c.code}) << c.kind;
        EXPECT_EQ(p.coolDown, 0) << c.kind;
    }

    answers.clear();
    UiPopup timed = openedPopup(1, 0x9, &answers);  // opened at 1000 ms, 5000 ms long
    // 4999 ms have passed, one short of the limit. The box closes when the full 5000 are reached,
    // at 6000, and answers 32.
    timed.tick(5999.0);
    EXPECT_TRUE(timed.isOpen);
    // (3500 - 1000) / 5000 = 0.5.
    EXPECT_FLOAT_EQ(timed.progress(3500.0), 0.5f);
    timed.tick(6000.0);
    EXPECT_FALSE(timed.isOpen);
    EXPECT_EQ(answers, std::vector<int>{32});

    UiPopup instant;
    // With no duration, elapsed over duration would be 0 / 0; the bar must read full instead.
    instant.duration = 0;
    ASSERT_TRUE(instant.open({"a"}, 0x8, nullptr, 100.0));
    EXPECT_FLOAT_EQ(instant.progress(100.0), 1.0f);
}

TEST(Popup, EntryTakesCharactersWithinItsLimits) {
    UiPopup p = openedPopup(1, 0x12);
    p.typeText("a\xC3\xA7\xC3\xA3o");  // four characters
    EXPECT_EQ(p.input, "a\xC3\xA7\xC3\xA3o");
    p.typeText("123456789");
    // The limit counts characters, not bytes: four are there in six bytes, so six of the nine
    // digits still fit.
    EXPECT_EQ(p.input, "a\xC3\xA7\xC3\xA3o123456");  // ten characters
    p.input.clear();
    p.digitsOnly = true;
    p.maxCharacters = 8;
    // The literal is split because a hex escape runs on through every hex digit after it, and
    // would swallow 456789. Of the nine digits typed, the limit of 8 drops the last.
    p.typeText("1a2-3\xC3\xA7" "456789");
    EXPECT_EQ(p.input, "12345678");
}

TEST(Popup, DrawnBoxSwallowsClicksAndAnswersByButton) {
    ovira::test::UiRig rig;
    ASSERT_TRUE(rig.enterWorld());
    std::vector<int> answers;
    ASSERT_TRUE(rig.ui.worldLife.popup.open({"Deseja continuar?"}, 0x2, [&](int code) {
        answers.push_back(code);
        return true;
    }, 0));
    rig.frame();
    // The box from (214, 91) to (427, 169); Cancel at (330, 126).
    ASSERT_FALSE(rig.ui.frameLife.windowRects.empty());
    EXPECT_FLOAT_EQ(rig.ui.frameLife.windowRects.back().y, 91.0f);
    EXPECT_FLOAT_EQ(rig.ui.frameLife.windowRects.back().height, 78.0f);
    // The point is left of OK (x 260 to 310) and above both buttons. The press still counts as
    // taken, so nothing under the box gets it.
    EXPECT_TRUE(rig.press(220, 100));  // on the box, on no button
    EXPECT_TRUE(answers.empty());
    rig.release();
    EXPECT_TRUE(rig.press(340, 130));
    // The answer comes with the press itself, before any release.
    EXPECT_EQ(answers, std::vector<int>{4});
    EXPECT_FALSE(rig.ui.worldLife.popup.isOpen);
}

TEST(Popup, GuildQuestionsOpenOneAtATimeAndTheRestAreRefused) {
    ovira::test::UiRig rig;
    ASSERT_TRUE(rig.enterWorld());
    ovira::client::GuildState& guild = rig.game.worldLife.guild;
    guild.questions = {{1, {"Entrar na guilda?"}, 4, {0x0123, 0, 0, ""}}, {1, {"Outra oferta"}, 4, {0x0456, 0, 0, ""}}};
    rig.frame();
    // The first is on screen; the second found it open and was refused.
    EXPECT_TRUE(guild.questions.empty());
    EXPECT_TRUE(rig.ui.worldLife.popup.isOpen);
    EXPECT_EQ(rig.ui.worldLife.popup.lines, std::vector<std::string>{"Entrar na guilda?"});
    // The whole list is compared, so this is the only reply so far. Its fourth byte is 0 for a
    // refusal, and the player's number follows high byte first: 0x0456 as 04 56.
    EXPECT_EQ(rig.framesWithHead(0x51), (std::vector<std::vector<uint8_t>>{{0xC1, 0x06, 0x51, 0x00, 0x04, 0x56}}));
    rig.frame();
    EXPECT_TRUE(rig.game.guildCounters.popupBusy);
    ASSERT_TRUE(rig.ui.worldLife.popup.answer(ovira::client::kAnswerYes));
    // popupBusy is read after a further frame, both once the box has opened and once it has been
    // answered.
    rig.frame();
    EXPECT_FALSE(rig.game.guildCounters.popupBusy);
    EXPECT_EQ(rig.framesWithHead(0x51).back(), (std::vector<uint8_t>{0xC1, 0x06, 0x51, 0x01, 0x01, 0x23}));
}

}  // namespace

// A second offer or relation request that comes while the first one's box
// is open is refused at once; the open box's answer still goes to the
// player who asked in it, about what they asked, never to the refused one.
TEST(Popup, AGuildQuestionIsAnsweredToThePlayerWhoAskedInIt) {
    using Frame = std::vector<uint8_t>;
    struct Case {
        const char* what;
        Frame first, second;
        uint8_t head;
        Frame refused, answered;
    };
    // An 0xE5 request carries two bytes before the player's number, and the 0xE6 reply repeats
    // both, then gives 1 or 0 for the answer, then the number. The two requests differ in kind and
    // player, so a reply that mixed them up would show in either field.
    const std::vector<Case> cases = {
        {"guild offer", {0xC1, 0x05, 0x50, 0x03, 0x04}, {0xC1, 0x05, 0x50, 0x22, 0xBB}, 0x51,
         {0xC1, 0x06, 0x51, 0x00, 0x22, 0xBB}, {0xC1, 0x06, 0x51, 0x01, 0x03, 0x04}},
        {"alliance, then hostility", {0xC1, 0x07, 0xE5, 1, 1, 0x03, 0x04}, {0xC1, 0x07, 0xE5, 2, 1, 0x22, 0xBB}, 0xE6,
         {0xC1, 0x08, 0xE6, 2, 1, 0, 0x22, 0xBB}, {0xC1, 0x08, 0xE6, 1, 1, 1, 0x03, 0x04}},
    };
    for (const Case& c : cases) {
        // A new rig for each case, so that frames sent in an earlier one are not in the list.
        ovira::test::UiRig rig;
        ASSERT_TRUE(rig.enterWorld()) << c.what;
        rig.addActor(0x0304, ovira::client::kActorPlayer, "Mestre");
        rig.addActor(0x22BB, ovira::client::kActorPlayer, "Outro");
        rig.serverSends(c.first);
        // The steps let the session read the frame; the drawn frame after them puts the question
        // on screen.
        rig.steps(2);
        rig.frame();
        ASSERT_TRUE(rig.ui.worldLife.popup.isOpen) << c.what;
        rig.frame();
        rig.serverSends(c.second);
        rig.steps(2);
        rig.frame();
        EXPECT_EQ(rig.framesWithHead(c.head), std::vector<Frame>{c.refused}) << c.what;
        ASSERT_TRUE(rig.ui.worldLife.popup.answer(ovira::client::kAnswerYes)) << c.what;
        // Read straight after answer(), with no step or frame between. Comparing the full list
        // also shows that the refused player got no second reply.
        EXPECT_EQ(rig.framesWithHead(c.head), (std::vector<Frame>{c.refused, c.answered})) << c.what;
    }
}

// Escape on a guild offer or on another guild's alliance or hostility
// request is its "Não": the refusal goes to the player who asked.
TEST(Popup, EscapeOnAGuildQuestionRefusesIt) {
    using Frame = std::vector<uint8_t>;
    struct Case {
        const char* what;
        Frame asked;
        uint8_t head;
        Frame refused;
    };
    const std::vector<Case> cases = {
        {"guild offer", {0xC1, 0x05, 0x50, 0x03, 0x04}, 0x51, {0xC1, 0x06, 0x51, 0x00, 0x03, 0x04}},
        {"alliance", {0xC1, 0x07, 0xE5, 1, 1, 0x03, 0x04}, 0xE6, {0xC1, 0x08, 0xE6, 1, 1, 0, 0x03, 0x04}},
        {"hostility", {0xC1, 0x07, 0xE5, 2, 1, 0x03, 0x04}, 0xE6, {0xC1, 0x08, 0xE6, 2, 1, 0, 0x03, 0x04}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ovira::test::UiRig rig;
        ASSERT_TRUE(rig.enterWorld());
        rig.addActor(0x0304, ovira::client::kActorPlayer, "Mestre");
        rig.serverSends(c.asked);
        rig.steps(2);
        rig.frame();
        ASSERT_TRUE(rig.ui.worldLife.popup.isOpen);
        // The key goes through the whole Ui rather than to the popup's keyAnswer, so its routing
        // to the open box is tested too.
        rig.ui.keyPress(ovira::client::UiKey::Escape);
        rig.frame();
        EXPECT_FALSE(rig.ui.worldLife.popup.isOpen);
        EXPECT_EQ(rig.framesWithHead(c.head), std::vector<Frame>{c.refused});
    }
}

// A guild offer left open when its world goes (a return to the character
// list) goes with it, unanswered: the answer would reach the next world.
TEST(Popup, AGuildQuestionLeftOpenGoesWithItsWorldUnanswered) {
    ovira::test::UiRig rig;
    ASSERT_TRUE(rig.enterWorld());
    rig.addActor(0x0304, ovira::client::kActorPlayer, "Mestre");
    rig.serverSends({0xC1, 0x05, 0x50, 0x03, 0x04});
    rig.steps(2);
    rig.frame();
    // Without this check the test would also pass if the offer had never opened a box.
    ASSERT_TRUE(rig.ui.worldLife.popup.isOpen);
    ASSERT_TRUE(rig.reenterWorld());
    rig.frame();
    EXPECT_FALSE(rig.ui.worldLife.popup.isOpen);
    // No 0x51 frame at all: leaving the world sends neither a Yes nor a No.
    EXPECT_TRUE(rig.framesWithHead(0x51).empty());
}
