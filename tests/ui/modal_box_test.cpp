// The modal box queue: what shows, what waits and what is refused; the
// openers' buttons; the character wrap; the quest box and its answers; the
// layout answers of the modal window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/modal_box.h"

namespace {

using ovira::client::ModalBoxGeometry;
using ovira::client::ModalBoxQueue;
using ovira::client::ModalButton;
using ovira::client::ModalLineStyle;
using ovira::client::ModalTextLayout;
using ovira::client::wrapByCharacters;
using Lines = std::vector<std::string>;

// The ids of the boxes waiting behind the shown one, oldest first.
std::vector<int> waitingIds(const ModalBoxQueue& q) {
    // Copying the ids out lets one comparison check both who waits and in what order, which a size
    // check alone would not show.
    std::vector<int> ids;
    for (const ovira::client::ModalBox& box : q.waiting) ids.push_back(box.id);
    return ids;
}

// Follows three boxes from request to close. Lines and value are checked along with the id after
// each close, so a box that took over another's contents would be caught.
TEST(ModalQueue, ThreeRequestsAreAllShownInTheOrderTheyCame) {
    ModalBoxQueue q;
    // The result counts as true only when a box is handed back, so false here means the request
    // was taken, whether it shows at once or waits.
    EXPECT_FALSE(q.openRequest(148, {"um"}));
    EXPECT_FALSE(q.openRequest(150, {"dois"}, 7));
    EXPECT_FALSE(q.openRequest(152, {"tres"}));
    EXPECT_EQ(q.currentId, 148);
    EXPECT_EQ(q.currentLines, Lines{"um"});
    EXPECT_EQ(waitingIds(q), (std::vector<int>{150, 152}));
    q.close();
    EXPECT_EQ(q.currentId, 150);
    EXPECT_EQ(q.currentLines, Lines{"dois"});
    // The value given with 150 waited in the line with its box and shows only now.
    EXPECT_EQ(q.currentValue, 7);
    q.close();
    EXPECT_EQ(q.currentId, 152);
    EXPECT_EQ(q.currentLines, Lines{"tres"});
    // 152 was opened without a value, so it reads -1; the 7 of the box before it must not linger.
    EXPECT_EQ(q.currentValue, -1);
    q.close();
    // Id 0 means no box is shown. Closing the last one also resets the value to -1 and clears the
    // lines.
    EXPECT_EQ(q.currentId, 0);
    EXPECT_EQ(q.currentValue, -1);
    EXPECT_TRUE(q.currentLines.empty());
    EXPECT_TRUE(q.waiting.empty());
}

// The box that 120 covers goes back to the front of the line, not the end: 148 was shown first, so
// it returns before 150.
TEST(ModalQueue, Box120ComesFirstAndTheBoxItCoversFollowsIt) {
    ModalBoxQueue q;
    q.openRequest(148, {"um"});
    q.openRequest(150, {"dois"});
    // Nothing is refused here, because the line still has room for the covered box.
    EXPECT_FALSE(q.openRequest(120, {"convite"}));
    EXPECT_EQ(q.currentId, 120);
    EXPECT_EQ(q.currentLines, Lines{"convite"});
    EXPECT_EQ(q.currentButtons, (std::vector<ModalButton>{{1, 21, 38, 70, 21}, {3, 121, 38, 70, 21}}));
    EXPECT_EQ(waitingIds(q), (std::vector<int>{148, 150}));
    q.close();
    EXPECT_EQ(q.currentId, 148);
    EXPECT_EQ(q.currentLines, Lines{"um"});
    q.close();
    EXPECT_EQ(q.currentId, 150);
}

TEST(ModalQueue, AFullLineHandsTheBoxBackToBeRefused) {
    ModalBoxQueue q;
    // Values number the boxes by arrival: 1 is shown, and the loop below adds 2 up to kWaitingMax
    // + 1, so the later checks can tell which box was pushed out.
    q.openRequest(119, {"primeiro"}, 1);
    for (int i = 0; i < static_cast<int>(ModalBoxQueue::kWaitingMax); ++i) {
        EXPECT_FALSE(q.openRequest(119, {"convite"}, 2 + i));
    }
    // The line is full: the next invitation comes back whole.
    const ovira::client::RefusedBox late = q.openRequest(119, {"tarde"}, 99);
    ASSERT_TRUE(late);
    EXPECT_EQ(late->id, 119);
    EXPECT_EQ(late->value, 99);
    // The refused request leaves the line at its limit, neither growing it nor replacing a waiting
    // box.
    EXPECT_EQ(q.waiting.size(), ModalBoxQueue::kWaitingMax);
    // Box 120 still comes first; the last waiting box then has no room.
    const ovira::client::RefusedBox pushedOut = q.openRequest(120, {"troca"});
    ASSERT_TRUE(pushedOut);
    // The newest waiting box is the one given up, holding the last value of the loop, 2 +
    // (kWaitingMax - 1).
    EXPECT_EQ(pushedOut->value, 1 + static_cast<int>(ModalBoxQueue::kWaitingMax));
    EXPECT_EQ(q.currentId, 120);
    // The covered box, value 1, took the front place that the pushed-out box made possible.
    EXPECT_EQ(q.waiting.front().value, 1);
}

// The line is empty here, so 127 is turned away because 154 is shown, not for want of room.
TEST(ModalQueue, AGuildChallengeUnderTheDuelTicketBoxIsRefused) {
    ModalBoxQueue q;
    q.openRequest(154, {"bilhete"});
    const ovira::client::RefusedBox challenge = q.openRequest(127, {"guilda"});
    ASSERT_TRUE(challenge);
    EXPECT_EQ(challenge->id, 127);
    EXPECT_EQ(q.currentId, 154);
    EXPECT_TRUE(q.waiting.empty());
    EXPECT_EQ(q.currentButtons, (std::vector<ModalButton>{{1, 21, 120, 70, 21}, {3, 120, 120, 70, 21}}));
    // Id 0 without a box named leaves a question shown: it waits for its
    // answer.
    q.openRequest(0, {});
    EXPECT_EQ(q.currentId, 154);
}

// A request with id 0 opens nothing; its third argument names the box to close instead of carrying
// a value.
TEST(ModalQueue, ACloseRequestClosesOnlyTheBoxItNames) {
    ModalBoxQueue q;
    q.openRequest(119, {"grupo"}, 5);
    q.openRequest(148, {"compra"});
    q.openRequest(152, {"venda"});
    // The purchase question waits: it leaves the line, the shown box stays.
    q.openRequest(0, {}, 148);
    EXPECT_EQ(q.currentId, 119);
    EXPECT_EQ(waitingIds(q), (std::vector<int>{152}));
    // A box that is not there: nothing closes.
    q.openRequest(0, {}, 120);
    EXPECT_EQ(q.currentId, 119);
    EXPECT_EQ(waitingIds(q), (std::vector<int>{152}));
    // The shown box named: the next one shows.
    q.openRequest(0, {}, 119);
    // 148 already left the line above, so 152 is next.
    EXPECT_EQ(q.currentId, 152);
    EXPECT_TRUE(q.waiting.empty());
}

// Each button lists its id, x, y, width and height, the position measured from the box's corner.
// Id 1 is OK and 3 is Cancel.
TEST(ModalQueue, OpenersButtons) {
    struct Case {
        int id;
        std::vector<ModalButton> buttons;
    };
    // 999 has no layout of its own and gets the same pair as 140.
    const Case cases[] = {
        {118, {{1, 21, 38, 70, 21}, {3, 121, 38, 70, 21}}},
        {125, {{1, 110, 38, 40, 21}, {3, 160, 38, 40, 21}}},
        {140, {{1, 21, 90, 70, 21}, {3, 120, 90, 70, 21}}},
        {999, {{1, 21, 90, 70, 21}, {3, 120, 90, 70, 21}}},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh queue: a second request would wait, and the buttons read would
        // still be those of the first box.
        ModalBoxQueue q;
        q.openRequest(c.id, {"a"});
        EXPECT_EQ(q.currentButtons, c.buttons) << c.id;
    }
    ModalBoxQueue q;
    q.openSingleOk(139);
    EXPECT_EQ(q.currentButtons, (std::vector<ModalButton>{{1, 71, 260, 70, 21}}));
    EXPECT_TRUE(q.currentLines.empty());
    q.close();
    q.openSingleOk(155);
    EXPECT_EQ(q.currentButtons, (std::vector<ModalButton>{{1, 71, 130, 70, 21}}));
    q.close();
    q.openTwoLine(143, {"a", "b", "c"});
    // Only the first two lines are kept; "c" is dropped.
    EXPECT_EQ(q.currentLines, (Lines{"a", "b"}));
    q.close();
    q.openNotice(std::string(40, 'x'));
    EXPECT_EQ(q.currentId, 138);
    // The notice is wrapped at 37 characters, so 40 become 37 and 3.
    EXPECT_EQ(q.currentLines, (Lines{std::string(37, 'x'), "xxx"}));
    EXPECT_EQ(q.currentButtons, (std::vector<ModalButton>{{1, 71, 140, 70, 21}}));
}

// A width of 38 gives lines of at most 37 characters. The cut moves back to a space only when it
// is near: after 28 letters and a space, 8 more characters fit and the cut moves; after 27, 9 more
// fit and it stays. Empty text still gives one empty line.
TEST(ModalWrap, Cases) {
    const std::string a37(37, 'a');
    struct Case {
        const char* what;
        std::string text;
        int maxLines;
        Lines lines;
    };
    const Case cases[] = {
        {"empty", "", 7, {""}},
        {"37 characters", a37, 7, {a37}},
        {"38 characters", a37 + "b", 7, {a37, "b"}},
        // The space 3 characters back moves the cut; it stays on its line.
        {"space close to the cut", std::string(33, 'a') + " bcdefg", 7, {std::string(33, 'a') + " ", "bcdefg"}},
        // A space 10 back does not.
        {"space far from the cut", std::string(27, 'a') + " " + std::string(20, 'b'), 7,
         {std::string(27, 'a') + " " + std::string(9, 'b'), std::string(11, 'b')}},
        {"space 9 back", std::string(28, 'a') + " " + std::string(20, 'b'), 7,
         {std::string(28, 'a') + " ", std::string(20, 'b')}},
        {"lines beyond the limit are dropped", std::string(100, 'a'), 2, {a37, a37}},
        {"leading and trailing spaces stay", " a ", 7, {" a "}},
    };
    for (const Case& c : cases) EXPECT_EQ(wrapByCharacters(c.text, c.maxLines, 38), c.lines) << c.what;

    // Multi-byte characters count one each and are never split.
    std::string accented;
    for (int i = 0; i < 20; ++i) accented += "\xC3\xA7\xC3\xA3";  // 40 characters, 80 bytes
    const Lines wrapped = wrapByCharacters(accented, 7, 38);
    ASSERT_EQ(wrapped.size(), 2u);
    // 37 characters of 2 bytes each make 74 bytes, so the limit counts characters, not bytes.
    EXPECT_EQ(wrapped[0].size(), 74u);
    // The two letters alternate and 37 is odd, so the second line starts with the second letter of
    // a pair.
    EXPECT_EQ(wrapped[1], "\xC3\xA3\xC3\xA7\xC3\xA3");
    // A lead byte cut short by the end keeps what is there.
    EXPECT_EQ(wrapByCharacters("ab\xE2\x82", 7, 38), Lines{"ab\xE2\x82"});
    // A width too narrow for any character still ends.
    EXPECT_EQ(wrapByCharacters("abc", 7, 1), (Lines{"a", "b", "c"}));
}

TEST(ModalQuestBox, AnswersAndHits) {
    ModalBoxQueue q;
    ovira::client::openQuestBox(q, 12, "Ol\xC3\xA1, viajante.", {}, "Conversa encerrada");
    EXPECT_EQ(q.currentId, 141);
    EXPECT_EQ(q.currentValue, 12);
    // With no answers given, the closing line becomes the only answer and is numbered like any
    // other.
    EXPECT_EQ(q.currentAnswers, Lines{"1) Conversa encerrada"});
    EXPECT_TRUE(q.currentButtons.empty());
    q.close();

    ovira::client::openQuestBox(q, 7, "Texto", {"Sim", "N\xC3\xA3o", std::string(50, 'z')}, "fim");
    // The long answer is cut to 34 characters, 37 with its "3) " prefix. As answers were given,
    // the closing line "fim" is not added.
    EXPECT_EQ(q.currentAnswers, (Lines{"1) Sim", "2) N\xC3\xA3o", "3) " + std::string(34, 'z')}));
    // L 1, A 3: the answers start at 18 + max(139 - 36, 70) = 121, 18 apart.
    struct Hit {
        float x, y;
        // Counted from 0, while the labels shown count from 1; -1 means no answer was hit.
        int answer;
    };
    // The points sit on both sides of each edge. Three rows of 18 from 121 end at 175, which
    // already misses, and 174 is (174 - 121) / 18 = 2. Across, 213 and 425 hit while 212 and 426
    // miss.
    for (const Hit& h : {Hit{319, 121, 0}, Hit{319, 138.9f, 0}, Hit{319, 139, 1}, Hit{319, 174, 2},
                         Hit{319, 175, -1}, Hit{319, 120, -1}, Hit{213, 130, 0}, Hit{212, 130, -1},
                         Hit{425, 130, 0}, Hit{426, 130, -1}}) {
        EXPECT_EQ(q.answerAt(h.x, h.y), h.answer) << h.x << "," << h.y;
    }
    q.close();
    q.openRequest(140, {"x"});
    // The same height hit an answer of the quest box above; answers left over from it would be hit
    // here.
    EXPECT_EQ(q.answerAt(319, 130), -1);
}

TEST(ModalLayout, GeometryTextAndColours) {
    struct GeometryCase {
        int id, answers, lines;
        ModalBoxGeometry g;
    };
    // The quest rows show both limits of the third number: 1 answer and 1 line give (18 x 2 + 49)
    // / 40 = 2, raised to 4, and 10 with 20 give 14, lowered to 9. The text's y is 139 - 9 x
    // (answers + lines), not less than 70: 121 for two rows, 70 for thirteen.
    const GeometryCase geometries[] = {
        {138, 0, 2, {true, 60, 4, 320, 121, false}},
        {139, 0, 0, {true, 60, 7, 320, 139, false}},
        {141, 3, 10, {true, 60, 7, 320, 70, false}},   // (18 x 13 + 49) / 40 = 7
        {141, 1, 1, {true, 60, 4, 320, 121, false}},
        {141, 10, 20, {true, 60, 9, 320, 70, false}},
        {154, 0, 3, {true, 100, 4, 320, 130, true}},
        {148, 0, 3, {true, 100, 3, 350, 130, true}},
        {163, 0, 3, {true, 210, 3, 325, 240, true}},
        {118, 0, 2, {}},
    };
    for (const GeometryCase& c : geometries) {
        EXPECT_EQ(ovira::client::modalBoxGeometry(c.id, c.answers, c.lines), c.g) << c.id;
    }
    struct TextCase {
        int id, mode;
        ModalTextLayout t;
    };
    // 148 and 163 appear under two modes each, because the position depends on the mode as well as
    // on the box.
    const TextCase texts[] = {
        {154, 2, {320, 130, false, 0}}, {150, 2, {350, 130, false, 0}}, {163, 0, {325, 130, false, 0}},
        {148, 2, {320, 159, true, 125}}, {148, 3, {320, 115, false, 0}}, {163, 4, {320, 145, false, 0}},
        {152, 5, {350, 130, false, 0}},
    };
    for (const TextCase& c : texts) EXPECT_EQ(ovira::client::modalTextLayout(c.id, c.mode, 100), c.t) << c.id;

    struct StyleCase {
        int mode, line;
        ModalLineStyle s;
    };
    // Modes 1, 3 and 6 each appear with two lines, since their style changes with the line number.
    const StyleCase styles[] = {
        {6, 0, {1, 0, 0, true}},    {6, 2, {1, 1, 1, false}},       {2, 5, {0.9f, 0.9f, 1.0f, true}},
        {1, 0, {1, 0, 0, true}},    {1, 1, {1, 0.7f, 0, true}},     {3, 3, {1, 0.1f, 0.1f, true}},
        {3, 0, {1, 0.7f, 0, true}}, {0, 0, {1, 0.7f, 0, true}},
    };
    for (const StyleCase& c : styles) EXPECT_EQ(ovira::client::modalLineStyle(c.mode, c.line), c.s) << c.mode;
}

TEST(ModalLayout, SmallLookups) {
    // The text number is not a fixed distance from the kind: 1 and 4 lie 601 below theirs, 11 lies
    // 603 below, and 22 and 23 share one.
    const std::pair<int, int> titles[] = {{1, 602}, {4, 605}, {11, 614}, {12, 618}, {16, 1414},
                                          {22, 664}, {23, 664}, {24, 1172}, {5, 612}, {49, 656}};
    for (const auto& [kind, text] : titles) EXPECT_EQ(ovira::client::chaosMixTitleText(kind), text) << kind;
    // Both calls write their results into these two variables, so the first pair must be checked
    // before the second call.
    int x = 0, y = 0;
    ovira::client::scaleToSideColumn(640, 240, 1280, 960, x, y);
    // 640 x 260 / 640 = 260, then x 1280 / 640 for the screen. The height is only scaled to the
    // screen: 240 x 960 / 480 = 480.
    EXPECT_EQ(x, 520);
    EXPECT_EQ(y, 480);
    ovira::client::scaleFromSideColumn(100, 100, 1280, 960, x, y);
    EXPECT_EQ(x, 492);  // 100 x 640 / 260 = 246, x 1280 / 640
    EXPECT_EQ(y, 200);
}

}  // namespace
