// The quest window on the real game: the talk the server starts shows its
// page, answers and the items asked for; an answer, the accept button and
// the close button reach the server through the window's own regions; the
// player's own view with its tabs; the button under the character window.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/table_writer.h"
#include "support/ui_rig.h"
#include "ui/ui.h"

namespace {

using ovira::client::kOpenQuest;
using ovira::gfx::DrawList;
using ovira::gfx::Quad;
using ovira::test::UiFont;
using ovira::test::UiRig;

using Frame = std::vector<uint8_t>;

constexpr uint32_t kAskedColour = 0xFF67BFDFu;
constexpr uint32_t kMissingColour = 0xFF1E1EFFu;
constexpr uint32_t kNameColour = 0xFFFFDCC8u;

// The potion the test quest asks for twice: group 14, number 3.
constexpr int32_t kPotion = 14 * 32 + 3;

struct QuestRig : UiRig {
    QuestRig() : UiRig(UiFont::Default) {
        EXPECT_TRUE(enterWorld());
        ovira::data::QuestDef herbs;
        herbs.name = "Ervas do Vale";
        herbs.third = 5;
        herbs.requirementCount = 2;
        auto& potions = herbs.requirements[0];
        potions.kind = 1;
        potions.itemGroup = 14;
        potions.itemNumber = 3;
        potions.itemCount = 2;
        potions.classFlags = {1, 1, 1, 1, 1};
        potions.dialogue = {1, 2, 3, 4};
        // Asked of no class: never a row, never missing.
        auto& other = herbs.requirements[1];
        other.kind = 1;
        other.itemGroup = 14;
        other.itemNumber = 9;
        other.itemCount = 1;
        game.quests = {herbs};
        const auto page = ovira::test::dialogPage;
        game.dialogs = {page("", {}, {}), page("Traga duas poções do vale.", {"Aceito", "Depois"}, {1, 2}),
                        page("Ainda faltam poções.", {}, {}), page("Entregue as poções.", {}, {}),
                        page("Obrigado.", {}, {}), page("Ervas", {}, {})};
        session.world.currentQuest = 0;
        session.world.questBytes[0] = 3;  // not taken yet
    }

    void serverTalk() { ovira::client::quest::openQuestTalk(game.worldLife.dialog, game.questContext(), game.questTexts()); }
    void givePotions(int n) {
        for (int i = 0; i < n; ++i) {
            ovira::Item potion;
            potion.index = kPotion;
            session.world.inventory[12 + i] = potion;
        }
    }
    // The quest state (A2) and close (31) requests sent so far.
    size_t questRequests() { return framesWithHead(0xA2).size(); }
    size_t closeRequests() { return framesWithHead(0x31).size(); }
    bool drew(std::string_view key) {
        const auto& keys = list.textureKeys();
        return std::find(keys.begin(), keys.end(), key) != keys.end();
    }
    size_t quadsOfColour(uint32_t colour) {
        return static_cast<size_t>(
            std::count_if(list.quads().begin(), list.quads().end(), [&](const Quad& q) { return q.colour == colour; }));
    }
};

TEST(QuestWindow, TheServersTalkShowsItsPageAndAnAnswerTakesTheQuest) {
    QuestRig rig;
    rig.frame();
    EXPECT_FALSE(rig.drew("ptex:Interface/exit_01.jpg"));  // closed: nothing

    rig.serverTalk();
    ASSERT_EQ(rig.game.worldLife.dialog.kind, 1);
    rig.frame();
    EXPECT_NE(rig.ui.openWindowMask() & kOpenQuest, 0u);
    EXPECT_TRUE(rig.drew("ptex:Interface/exit_01.jpg"));
    ASSERT_EQ(rig.game.worldLife.dialog.answers.size(), 2u);

    // The first answer's row, where the window at 450 puts it.
    const int answerY = rig.game.worldLife.dialog.answersTop() + 4;
    rig.frame(550, answerY);
    EXPECT_GT(rig.quadsOfColour(0xFF0000FFu), 0u);  // the hovered answer
    EXPECT_TRUE(rig.press(550, answerY));
    EXPECT_EQ(rig.questRequests(), 1u);
}

TEST(QuestWindow, TheAcceptButtonWaitsForTheItemsAndThenSends) {
    struct Case {
        int potions;
        bool acceptable;
        uint32_t rowColour;
    };
    const Case cases[] = {{1, false, kMissingColour}, {2, true, kAskedColour}};
    for (const Case& c : cases) {
        QuestRig rig;
        rig.givePotions(c.potions);
        // In progress: the server marked the quest taken.
        rig.session.world.questBytes[0] = 1;
        rig.serverTalk();
        ASSERT_EQ(rig.game.worldLife.dialog.mode, 1) << c.potions;
        rig.frame();
        // One row, for the potions; the entry of no class adds none.
        EXPECT_GT(rig.quadsOfColour(c.rowColour), 0u) << c.potions;
        if (c.rowColour == kAskedColour) EXPECT_EQ(rig.quadsOfColour(kMissingColour), 0u);
        // The button: dim while items are missing.
        const bool dim = std::any_of(rig.list.quads().begin(), rig.list.quads().end(),
                                     [](const Quad& q) { return q.colour == 0xFF4D4D4Du; });
        EXPECT_EQ(dim, !c.acceptable) << c.potions;
        rig.press(450 + 35 + 60, 355 + 12);
        EXPECT_EQ(rig.questRequests(), c.acceptable ? 1u : 0u) << c.potions;
    }
}

// Once the server says the third quest is done (C1 05 A1 00 81: quest 0 in
// progress, quest 3 done), class codes 3 and 4 are shown the third quest
// record in a talk (its items asked for, no quest name line); a second
// stage, another class, the quest not done or fewer than three records
// keep the current one.
TEST(QuestWindow, ClassesThreeAndFourSeeTheThirdRecordOnceTheThirdQuestIsDone) {
    struct Case {
        int cls;
        bool secondStage;
        uint8_t stateByte;
        size_t records;
        bool third;
    };
    const Case cases[] = {
        {3, false, 0x81, 4, true},  {4, false, 0x81, 4, true},  {3, false, 0x41, 4, false},
        {1, false, 0x81, 4, false}, {4, true, 0x81, 4, false},  {3, false, 0x81, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cls << c.secondStage << int{c.stateByte} << c.records);
        QuestRig rig;
        ovira::data::QuestDef stone = rig.game.quests[0];
        stone.name = "Pedra Lunar";
        stone.requirementCount = 1;
        stone.requirements[0].itemNumber = 9;
        stone.requirements[0].itemCount = 1;
        rig.game.quests.resize(c.records, rig.game.quests[0]);
        if (c.records >= 3) rig.game.quests[2] = stone;
        const auto classByte = static_cast<uint8_t>(c.cls << 5 | (c.secondStage ? 0x10 : 0));
        rig.session.world.heroClass = classByte;
        for (auto& entry : rig.session.characterList.entries) {
            if (!entry.appearance.empty()) entry.appearance[0] = classByte;
        }
        rig.givePotions(2);  // the current record's items; none of the stone
        rig.serverSends({0xC1, 0x05, 0xA1, 0x00, c.stateByte});
        rig.steps(1);
        rig.serverTalk();
        ASSERT_EQ(rig.game.worldLife.dialog.mode, 1);
        rig.frame();
        EXPECT_EQ(rig.quadsOfColour(kMissingColour) > 0, c.third);
        EXPECT_EQ(rig.quadsOfColour(kNameColour) > 0, !c.third);
    }
}

TEST(QuestWindow, TheCloseButtonEndsTheTalkOnTheServer) {
    QuestRig rig;
    rig.serverTalk();
    rig.frame();
    EXPECT_TRUE(rig.press(450 + 25 + 10, 395 + 10));
    EXPECT_EQ(rig.game.worldLife.dialog.kind, 0);
    EXPECT_EQ(rig.closeRequests(), 1u);
    rig.frame();
    EXPECT_FALSE(rig.drew("ptex:Interface/exit_01.jpg"));
}

TEST(QuestWindow, TheButtonOpensThePlayersViewBesideTheCharacterWindow) {
    QuestRig rig;
    rig.frame();
    EXPECT_FALSE(rig.drew("ptex:Interface/Quest1.jpg"));  // only with the character window
    rig.ui.worldLife.windows.character = true;
    rig.frame();
    EXPECT_TRUE(rig.drew("ptex:Interface/Quest1.jpg"));
    // Its tip names the window in the text table's word, and its key.
    if (rig.game.texts.size() <= 1140) rig.game.texts.resize(1141);
    rig.game.texts[1140] = "Miss\xC3\xA3o";
    rig.frame(505 + 12, 395 + 12);
    size_t tipGlyphs = 0;
    for (const Quad& q : rig.list.quads()) {
        const bool glyph = rig.list.textureKeys()[static_cast<size_t>(q.texture)] == "font";
        tipGlyphs += glyph && q.colour == 0xFFFFFFFFu && q.y0 >= 378.0f && q.y1 <= 396.0f ? 1 : 0;
    }
    EXPECT_EQ(tipGlyphs, 9u) << "Miss\xC3\xA3o(T)";
    EXPECT_TRUE(rig.press(505 + 12, 395 + 12));
    ASSERT_EQ(rig.game.worldLife.dialog.kind, 2);
    rig.frame();
    EXPECT_TRUE(rig.drew("ptex:Interface/Quest2.jpg"));
    // The three tabs; the window sits at 260 beside the character window.
    size_t tabs = 0;
    for (const Quad& q : rig.list.quads()) {
        if (rig.list.textureKeys()[static_cast<size_t>(q.texture)] == "ptex:Interface/win_button.tga") {
            ++tabs;
            EXPECT_GE(q.x0, 280.0f);
            EXPECT_LT(q.x0, 450.0f);
        }
    }
    EXPECT_EQ(tabs, 3u);
    // The button again closes it, and the talk ends on the server.
    EXPECT_TRUE(rig.press(505 + 12, 395 + 12));
    EXPECT_EQ(rig.game.worldLife.dialog.kind, 0);
    EXPECT_EQ(rig.closeRequests(), 1u);
}

// The player's view (key T) labels its first tab with the tab's own text
// (the text table's word, "Missão" here) on a dark box that hugs the text
// at every window size: two pixels each side, one above, the line height
// and two more high (a 960-high window doubles the units, not these
// pixels).
TEST(QuestWindow, TheLabelsBoxHugsItsTextAtAnySize) {
    for (const int height : {480, 960}) {
        QuestRig rig;
        rig.width = height * 4 / 3;
        rig.height = height;
        if (rig.game.texts.size() <= 1140) rig.game.texts.resize(1141);
        rig.game.texts[1140] = "Miss\xC3\xA3o";
        rig.ui.keyPress(ovira::client::UiKey::T);
        ASSERT_EQ(rig.game.worldLife.dialog.kind, 2);
        rig.frame();
        const float s = static_cast<float>(height) / 480.0f;
        const float width = rig.font.textWidth("Miss\xC3\xA3o", 12.0f);
        const float lineHeight = static_cast<float>(rig.font.lineHeightRounded(12.0f));
        std::vector<Quad> boxes;
        for (const Quad& q : rig.list.quads()) {
            if (q.texture == 0 && q.colour == 0xFF141414u) boxes.push_back(q);
        }
        ASSERT_EQ(boxes.size(), 1u) << height;
        const Quad& box = boxes[0];
        // The window stands at 450; the label is centred on 450 + 35 + 60.
        EXPECT_NEAR(box.x0, 545.0f * s - width / 2.0f - 2.0f, 0.01f) << height;
        EXPECT_NEAR(box.x1 - box.x0, width + 4.0f, 0.01f) << height;
        EXPECT_NEAR(box.y0, 12.0f * s - 1.0f, 0.01f) << height;
        EXPECT_NEAR(box.y1 - box.y0, lineHeight + 2.0f, 0.01f) << height;
    }
}

// The third tab's heading fills its placeholders in order; a '%' that ends
// the text has nothing after it to replace and stays as it is.
TEST(QuestWindow, TheThirdTabsHeadingFillsItsPlaceholders) {
    const std::vector<std::string> formats = {"%d %s %s Plano", "%d%", "%d %s%", "%"};
    for (size_t i = 0; i < formats.size(); ++i) {
        QuestRig rig;
        rig.ui.keyPress(ovira::client::UiKey::T);
        ASSERT_EQ(rig.game.worldLife.dialog.kind, 2);
        rig.game.worldLife.dialog.tab = 2;
        if (rig.game.texts.size() <= 869) rig.game.texts.resize(870);
        rig.game.texts[869] = formats[i];
        const std::string header = rig.game.text(1146, "Didav Erozuv");
        const std::string shown[] = {"3 " + header + " " + rig.game.text(1140, "Quest") + " Plano", "3%",
                                     "3 " + header + "%", "%"};
        rig.frame();
        // The heading's glyphs: the highlight colour on the row at 80.
        float left = 1e9f, right = -1e9f;
        for (const Quad& q : rig.list.quads()) {
            if (q.colour != 0xFF67BFDFu || q.y0 < 70.0f || q.y0 > 95.0f) continue;
            left = std::min(left, q.x0);
            right = std::max(right, q.x1);
        }
        ASSERT_LT(left, right) << formats[i];
        EXPECT_NEAR(right - left, rig.font.textWidth(shown[i], 12.0f), 3.0f) << formats[i];
    }
}

// Each of the view's three tabs is pressed to show it: the second shows the
// Vadar Uzarid heading alone, the third the Didav Erozuv page with the
// entries the server counted for it (C1 05 9F 02 03: three), the first the
// quest again.
TEST(QuestWindow, EachTabIsChosenByAPressOnIt) {
    QuestRig rig;
    rig.serverSends({0xC1, 0x05, 0x9F, 0x02, 0x03});
    rig.steps(1);
    rig.ui.keyPress(ovira::client::UiKey::T);
    ASSERT_EQ(rig.game.worldLife.dialog.kind, 2);
    rig.frame();
    // The window stands at 450: tab i at 470 + 51 i, 49 wide, rows 235-251.
    const auto pressTab = [&](int i) {
        EXPECT_TRUE(rig.press(470 + 51 * i + 24, 244));
        rig.release();
        rig.frame();
    };
    // The entry line at y 305, in the highlight colour.
    const auto entryLineWidth = [&] {
        float left = 1e9f, right = -1e9f;
        for (const Quad& q : rig.list.quads()) {
            if (q.colour != kAskedColour || q.y0 < 298.0f || q.y0 > 315.0f) continue;
            left = std::min(left, q.x0);
            right = std::max(right, q.x1);
        }
        return right - left;
    };
    const std::string entries = rig.ui.tableText(868, "Voc\xC3\xAA pode entrar %d vezes", {3});
    pressTab(2);
    EXPECT_EQ(rig.game.worldLife.dialog.tab, 2);
    EXPECT_NEAR(entryLineWidth(), rig.font.textWidth(entries, 12.0f), 3.0f);
    pressTab(1);
    EXPECT_EQ(rig.game.worldLife.dialog.tab, 1);
    pressTab(0);
    EXPECT_EQ(rig.game.worldLife.dialog.tab, 0);
}

// The tab belongs to one opening of the window: closed on the third tab
// (by its key and by its close square) and opened again, it shows the quest.
TEST(QuestWindow, AWindowOpenedAgainShowsTheQuestTab) {
    for (const bool bySquare : {false, true}) {
        SCOPED_TRACE(bySquare ? "closed by its square" : "closed by its key");
        QuestRig rig;
        rig.ui.keyPress(ovira::client::UiKey::T);
        rig.frame();
        EXPECT_TRUE(rig.press(470 + 51 * 2 + 24, 244));
        rig.release();
        rig.frame();
        ASSERT_EQ(rig.game.worldLife.dialog.tab, 2);
        if (bySquare) {
            EXPECT_TRUE(rig.press(450 + 25 + 12, 395 + 12));
            rig.release();
            rig.frame();
        } else {
            rig.ui.keyPress(ovira::client::UiKey::T);
            rig.frame();
        }
        ASSERT_EQ(rig.game.worldLife.dialog.kind, 0);
        rig.ui.keyPress(ovira::client::UiKey::T);
        rig.frame();
        ASSERT_EQ(rig.game.worldLife.dialog.kind, 2);
        EXPECT_EQ(rig.game.worldLife.dialog.tab, 0);
    }
}

TEST(QuestWindow, OnAWideScreenTheWindowSlidesRight) {
    QuestRig rig;
    rig.width = 1280;
    rig.height = 480;
    rig.serverTalk();
    rig.frame();
    float closeX = -1;
    for (const Quad& q : rig.list.quads()) {
        if (rig.list.textureKeys()[static_cast<size_t>(q.texture)] == "ptex:Interface/exit_01.jpg") closeX = q.x0;
    }
    EXPECT_FLOAT_EQ(closeX, 640.0f + 475.0f);
}

}  // namespace
