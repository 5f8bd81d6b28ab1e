// The character select screen: the double press, the create limit and the
// free slot, the class arrows, the deletion codes, the name checks, the
// creation request on the wire and the slides that end in entering.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/scene/pregame_scene.h"
#include "support/ui_rig.h"
#include "ui/select_screen.h"
#include "ui/ui.h"

namespace {

using ovira::ConnState;
using ovira::client::characterDeleteCheck;
using ovira::client::checkCharacterName;
using ovira::client::SelectScreenState;
using ovira::client::selectScreenHitTest;
using ovira::proto::CharacterEntry;
using ovira::test::UiRig;

constexpr uint16_t kSelectGsPort = 55901;  // the scripted game server

CharacterEntry selectEntry(uint8_t slot, const std::string& name, uint16_t level = 10, uint8_t code = 0) {
    CharacterEntry e;
    e.slot = slot;
    e.name = name;
    e.level = level;
    e.code = code;
    e.appearance.assign(18, 0xFF);
    e.appearance[0] = 0x20;
    return e;
}

// Steps the select screen's clock in 40 ms ticks.
void selectTicks(UiRig& rig, int count) {
    for (int i = 0; i < count; ++i) {
        rig.game.stepClock += 0.04;
        rig.ui.selectScreenTick();
    }
}

TEST(SelectScreen, ASecondPressWithinHalfASecondEnters) {
    for (const double gap : {0.49, 0.5}) {
        UiRig rig;
        rig.atState(ConnState::CharList);
        rig.session.characterList.entries = {selectEntry(0, "Aurora"), selectEntry(1, "Brisa")};
        std::vector<std::string> entered;
        rig.ui.enterWorldHook = [&](const std::string& name) { entered.push_back(name); };
        rig.game.stepClock = 10.0;
        rig.ui.selectScreenTick();
        rig.ui.selectCharacterSlot(1);
        EXPECT_EQ(rig.ui.selectScreen.mode, 24);
        rig.game.stepClock = 10.0 + gap;
        rig.ui.selectScreenTick();
        rig.ui.selectCharacterSlot(1);
        selectTicks(rig, 40);
        if (gap < 0.5) {
            EXPECT_EQ(entered, std::vector<std::string>{"Brisa"}) << gap;
            EXPECT_EQ(rig.ui.selectScreen.mode, 20);
        } else {
            EXPECT_TRUE(entered.empty()) << gap;
            EXPECT_EQ(rig.ui.selectScreen.mode, 23);  // slid out and back in
            EXPECT_DOUBLE_EQ(rig.ui.lastPressTime, 10.5);
        }
        EXPECT_EQ(rig.ui.preGame.selectedSlot, 1);
    }
}

// Enter with several characters on the list enters with the one selected,
// whatever its place; with none selected it does nothing, and a blocked
// character says why instead of entering.
TEST(SelectScreen, EnterEntersWithTheSelectedCharacterAmongSeveral) {
    struct Case {
        int selected;  // slot pressed once, -1 for none
        uint8_t code;  // the selected character's code
        std::vector<std::string> entered;
        int message;
    } cases[] = {
        {3, 0, {"Cedro"}, 0},
        {0, 0, {"Aurora"}, 0},
        {-1, 0, {}, 0},
        {1, 1, {}, 132},
    };
    for (const Case& c : cases) {
        UiRig rig;
        rig.atState(ConnState::CharList);
        rig.session.characterList.entries = {selectEntry(0, "Aurora"), selectEntry(1, "Brisa", 10, c.code),
                                             selectEntry(3, "Cedro")};
        std::vector<std::string> entered;
        rig.ui.enterWorldHook = [&](const std::string& name) { entered.push_back(name); };
        rig.game.stepClock = 10.0;
        rig.ui.selectScreenTick();
        if (c.selected >= 0) rig.ui.selectCharacterSlot(c.selected);
        rig.ui.keyPress(ovira::client::UiKey::Enter);
        selectTicks(rig, 40);
        EXPECT_EQ(entered, c.entered) << c.selected;
        EXPECT_EQ(rig.ui.preGame.messageCode, c.message) << c.selected;
    }
}

TEST(SelectScreen, FiveCharactersLeaveNoRoomToCreate) {
    SelectScreenState s;
    s.slideY = 4;  // the bar at rest: the button spans y 140..162
    EXPECT_EQ(selectScreenHitTest(s, 300, 150, false, true), 1);
    EXPECT_EQ(selectScreenHitTest(s, 300, 150, false, false), 0);

    UiRig rig;
    rig.atState(ConnState::CharList);
    rig.session.characterList.entries = {selectEntry(0, "Um00"), selectEntry(1, "Dois"), selectEntry(3, "Quatro"),
                                         selectEntry(4, "Cinco")};
    rig.ui.selectScreen.slideY = 4;
    EXPECT_TRUE(rig.ui.selectScreenClick(300, 150));
    EXPECT_EQ(rig.ui.selectScreen.newSlot, 2);
    EXPECT_TRUE(rig.ui.preGame.creatingCharacter);
    EXPECT_EQ(rig.ui.selectScreen.mode, 22);
    EXPECT_EQ(rig.ui.selectScreen.nextMode, 27);

    rig.session.characterList.entries.push_back(selectEntry(2, "Tres"));
    rig.ui.selectScreen = SelectScreenState{};
    rig.ui.selectScreen.slideY = 4;
    EXPECT_FALSE(rig.ui.selectScreenClick(300, 150));
    EXPECT_EQ(rig.ui.selectScreen.newSlot, -1);
}

// The arrows walk the classes the server creates, those below its limit:
// the next arrow stops at the last of them and is covered there, the
// previous one stops at the first. Pressed where a player presses them, on
// the panel at rest.
TEST(SelectScreen, ClassArrowsStopAtZeroAndBelowTheLimit) {
    constexpr uint32_t kCover = 0xCC000000u;
    const auto coveredAt = [](const ovira::gfx::DrawList& list, float x) {
        for (const ovira::gfx::Quad& q : list.quads()) {
            if (q.colour == kCover && q.x0 == x) return true;
        }
        return false;
    };
    const struct {
        uint8_t limit;
        int last;  // the last class the next arrow reaches
    } cases[] = {{2, 1}, {5, 4}};
    for (const auto& c : cases) {
        UiRig rig;
        rig.atState(ConnState::CharList);
        rig.session.characterList.classLimit = c.limit;
        rig.ui.selectScreen.newSlot = 0;
        rig.ui.selectScreen.mode = 27;
        rig.ui.selectScreen.slideY = 11;
        rig.ui.selectScreen.newClass = 0;
        for (int i = 0; i < 6; ++i) EXPECT_TRUE(rig.ui.selectScreenClick(368, 275));
        EXPECT_EQ(rig.ui.selectScreen.newClass, c.last) << int(c.limit);
        rig.frame();
        EXPECT_TRUE(coveredAt(rig.list, 359)) << "the next arrow at the last class";
        EXPECT_FALSE(coveredAt(rig.list, 262)) << "the previous arrow still moves";

        rig.ui.selectScreenClick(270, 275);
        EXPECT_EQ(rig.ui.selectScreen.newClass, c.last - 1);
        rig.frame();
        EXPECT_FALSE(coveredAt(rig.list, 359)) << "one below the last, the next arrow moves";
        for (int i = 0; i < 6; ++i) rig.ui.selectScreenClick(270, 275);
        EXPECT_EQ(rig.ui.selectScreen.newClass, 0);
        rig.frame();
        EXPECT_TRUE(coveredAt(rig.list, 262)) << "the previous arrow at the first class";
    }
}

TEST(SelectScreen, DeletionCodes) {
    const struct {
        int mark, level, flags;
        bool test;
        int code;
    } cases[] = {
        {0, 10, 0, false, 146},    {255, 80, 0, false, 131}, {255, 79, 0x02, false, 25},
        {255, 10, 0x10, true, 25}, {255, 10, 0x01, false, 113}, {255, 80, 0, true, 113},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(characterDeleteCheck(c.mark, c.level, c.flags, c.test), c.code) << c.mark << " " << c.level;
    }

    // The level-80 character on a test server gets the confirmation box.
    for (const auto& [server, code] : {std::pair<std::string, int>{"Teste-1", 113}, {"Vale-1", 131}}) {
        UiRig rig;
        rig.atState(ConnState::CharList);
        rig.session.characterList.entries = {selectEntry(0, "Veterano", 80)};
        rig.game.currentServerName = server;
        rig.ui.preGame.selectedSlot = 0;
        rig.ui.deleteCharacter();
        EXPECT_EQ(rig.ui.preGame.messageCode, code) << server;
        EXPECT_EQ(rig.ui.preGame.deleteCandidateName, "Veterano");
    }

    // The mark is the appearance's fourteenth byte; a shorter appearance
    // carries none.
    const struct {
        size_t size;
        uint8_t markByte;
        int code;
    } marks[] = {{13, 0x00, 131}, {14, 0x00, 146}, {14, 0xFF, 131}};
    for (const auto& m : marks) {
        UiRig rig;
        rig.atState(ConnState::CharList);
        CharacterEntry e = selectEntry(0, "Veterano", 80);
        e.appearance.assign(m.size, 0x00);
        e.appearance.back() = m.markByte;
        e.appearance.shrink_to_fit();
        rig.session.characterList.entries = {e};
        rig.game.currentServerName = "Vale-1";
        rig.ui.preGame.selectedSlot = 0;
        rig.ui.deleteCharacter();
        EXPECT_EQ(rig.ui.preGame.messageCode, m.code) << m.size;
    }
}

TEST(SelectScreen, NameChecks) {
    const std::vector<std::string> nameWords = {"proibido"};
    const std::vector<std::string> none;
    const struct {
        std::string name;
        int code;
    } cases[] = {
        {"abc", 121},          {"pro", 121},     {"xproibidox", 114}, {"abc\x01x", 122},
        {"abcd\xC3", 122},     {"Jos\xC3\xA9", 0}, {"Guerreiro", 0},   {"ab\xD7\xFAxx", 122},
        {"\xC3\x81guia", 0},  // Águia: every accented letter, not only some
        {"\xC3\x8Dtalo", 0},  // Ítalo
        {"\xB0\xA1xx", 122},  // a legacy pair is no UTF-8
    };
    for (const auto& c : cases) {
        EXPECT_EQ(checkCharacterName(c.name, nameWords, none, "", ""), c.code) << c.name;
    }
}

TEST(SelectScreen, TheCreationRequestReachesTheServer) {
    UiRig rig;
    ASSERT_TRUE(rig.session.connectGameServer("gs", kSelectGsPort));
    rig.steps(1);
    rig.atState(ConnState::CharList);
    rig.session.characterList.classLimit = 4;
    rig.ui.selectScreen.newSlot = 0;
    rig.ui.preGame.creatingCharacter = true;
    rig.ui.selectScreenAction(5);  // Gladiador
    rig.ui.selectScreenAction(5);
    rig.ui.textInput("Arqueira");
    rig.ui.keyPress(ovira::client::UiKey::Enter);
    rig.steps(1);
    EXPECT_FALSE(rig.ui.preGame.creatingCharacter);
    EXPECT_EQ(rig.ui.selectScreen.mode, 28);
    const auto frames = rig.framesWithHead(0xF3);
    ASSERT_EQ(frames.size(), 1u);
    const std::vector<uint8_t> expected = {0xC1, 0x0F, 0xF3, 0x01, 'A', 'r', 'q', 'u', 'e',
                                           'i',  'r',  'a',  0x00, 0x00, 0x30};
    EXPECT_EQ(frames[0], expected);

    EXPECT_FALSE(rig.ui.createCharacter("abc", 0));
    EXPECT_EQ(rig.ui.preGame.messageCode, 121);
    EXPECT_EQ(rig.framesWithHead(0xF3).size(), 1u);
}

// The panel opens on a class the server creates: Cavaleiro (1), the class
// after each arrival, where the list's limit allows it, else the highest
// class below the limit; a limit that allows none leaves the first class.
// The press on the create bar opens it, the name and Enter send the class.
TEST(SelectScreen, ThePanelOpensOnAClassTheServerCreates) {
    const struct {
        uint8_t limit;
        int shown;
    } cases[] = {{0, 0}, {1, 0}, {2, 1}, {5, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.limit));
        UiRig rig;
        ASSERT_TRUE(rig.session.connectGameServer("gs", kSelectGsPort));
        rig.steps(1);
        rig.atState(ConnState::LoggedIn);
        rig.serverSends(ovira::test::characterListFrame({{0, "Arqueira", 50}}, c.limit));
        rig.steps(1);
        ASSERT_EQ(rig.session.state, ConnState::CharList);
        ASSERT_EQ(rig.session.characterList.classLimit, c.limit);
        rig.ui.selectScreen.slideY = 4;  // the create bar at rest
        ASSERT_TRUE(rig.ui.selectScreenClick(300, 150));
        EXPECT_EQ(rig.ui.selectScreen.newClass, c.shown);
        rig.ui.textInput("Novata");
        rig.ui.keyPress(ovira::client::UiKey::Enter);
        rig.steps(1);
        const auto frames = rig.framesWithHead(0xF3);
        ASSERT_FALSE(frames.empty());
        ASSERT_EQ(frames.back().size(), 15u);
        EXPECT_EQ(frames.back()[3], 0x01);
        EXPECT_EQ(frames.back()[14], c.shown * 16) << "the class code of the request";
    }
}

TEST(SelectScreen, LeavingTheScreenResetsIt) {
    UiRig rig;
    rig.atState(ConnState::CharList);
    rig.ui.selectScreenTick();
    selectTicks(rig, 30);
    EXPECT_EQ(rig.ui.selectScreen.slideY, 4);  // the bar at rest
    rig.ui.preGame.selectedSlot = 2;
    rig.atState(ConnState::InWorld);
    rig.ui.selectScreenTick();
    EXPECT_EQ(rig.ui.selectScreen.slideY, -130);
    EXPECT_EQ(rig.ui.preGame.selectedSlot, -1);
    EXPECT_DOUBLE_EQ(rig.ui.selectStepTime, -1.0);
}

TEST(SelectScreen, TheBarGreysOutAtFiveAndAPressOnAFigureSelectsIt) {
    for (const size_t count : {4u, 5u}) {
        UiRig rig;
        rig.atState(ConnState::CharList);
        for (size_t i = 0; i < count; ++i) {
            rig.session.characterList.entries.push_back(selectEntry(static_cast<uint8_t>(i), "Nome" + std::to_string(i)));
        }
        rig.frame();
        const ovira::gfx::DrawList& list = rig.list;
        const int bar = [&] {
            for (size_t k = 0; k < list.textureKeys().size(); ++k) {
                if (list.textureKeys()[k] == "ptex:Logo/New_Character201.tga") return static_cast<int>(k);
            }
            return -1;
        }();
        ASSERT_GE(bar, 0);
        for (const auto& q : list.quads()) {
            if (q.texture == bar) EXPECT_EQ(q.colour, count < 5 ? 0xFFFFFFFFu : 0xFF808080u) << count;
        }
        // Halfway up the figure of slot 1.
        float headX = 0, headY = 0, feetX = 0, feetY = 0;
        const ovira::gfx::V3 base = ovira::gfx::selectSlotOffset(1);
        ASSERT_TRUE(ovira::gfx::selectSceneCamera({base.x, base.y, 190}, rig.width, rig.height, headX, headY));
        ASSERT_TRUE(ovira::gfx::selectSceneCamera(base, rig.width, rig.height, feetX, feetY));
        EXPECT_TRUE(rig.press(static_cast<int>(feetX), static_cast<int>((headY + feetY) / 2)));
        EXPECT_EQ(rig.ui.preGame.selectedSlot, 1);
    }
}

// The character list of a game server the rig reached, as the server
// sends it.
void listOnServer(UiRig& rig, const std::vector<ovira::test::ScriptCharacter>& characters) {
    ASSERT_TRUE(rig.session.connectGameServer("gs", kSelectGsPort));
    rig.steps(1);
    rig.atState(ConnState::LoggedIn);
    rig.serverSends(ovira::test::characterListFrame(characters, 5));
    rig.steps(1);
    ASSERT_EQ(rig.session.state, ConnState::CharList);
}

// Loop iterations as the shell runs them: a game step, then the frame.
void selectLoop(UiRig& rig, int count) {
    for (int i = 0; i < count; ++i) {
        rig.steps(1);
        rig.frame();
    }
}

// Halfway up the figure of a slot, in window pixels.
std::pair<int, int> figurePoint(const UiRig& rig, int slot) {
    float headX = 0, headY = 0, feetX = 0, feetY = 0;
    const ovira::gfx::V3 base = ovira::gfx::selectSlotOffset(slot);
    EXPECT_TRUE(ovira::gfx::selectSceneCamera({base.x, base.y, 190}, rig.width, rig.height, headX, headY));
    EXPECT_TRUE(ovira::gfx::selectSceneCamera(base, rig.width, rig.height, feetX, feetY));
    return {static_cast<int>(feetX), static_cast<int>((headY + feetY) / 2)};
}

// C1 F3 01: the server made the character (result 1) in that slot.
std::vector<uint8_t> createdFrame(uint8_t slot, const std::string& name) {
    std::vector<uint8_t> f = {0xC1, 19, 0xF3, 0x01, 0x01};
    for (size_t i = 0; i < 10; ++i) f.push_back(i < name.size() ? static_cast<uint8_t>(name[i]) : 0);
    f.insert(f.end(), {slot, 1, 0, 0x20});
    return f;
}

// C1 F3 02 result 1: the character asked about is deleted.
const std::vector<uint8_t> kDeletedFrame = {0xC1, 0x05, 0xF3, 0x02, 0x01};

// The player deletes the character of a slot: presses its figure, the
// Delete button, types the code in the box and confirms; the server agrees.
void deleteOnServer(UiRig& rig, int slot) {
    const auto [x, y] = figurePoint(rig, slot);
    rig.frame(x, y);
    ASSERT_TRUE(rig.press(x, y));
    rig.release();
    selectLoop(rig, 25);
    rig.ui.selectScreenClick(150, 150);  // the Delete button at rest
    ASSERT_EQ(rig.ui.preGame.messageCode, 113);
    rig.ui.textInput("1234567");
    rig.ui.titleBoxAnswer(true);
    rig.steps(1);
    rig.serverSends(kDeletedFrame);
}

// The create bar's rest, where it ends after arriving or after the creation
// panel closes, whatever a press on a figure does meanwhile: the press
// moves the side buttons, and the bar still reaches y 34 and opens the
// panel.
TEST(SelectScreen, APressOnAFigureLeavesTheCreateBarsSlideAlone) {
    const struct {
        bool fromPanel;  // the bar comes back as the panel leaves, else on arrival
        int stepsBefore;  // loop iterations before the press, -1 no press
    } cases[] = {{false, -1}, {false, 1}, {false, 4}, {true, 2}, {true, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fromPanel << " " << c.stepsBefore);
        UiRig rig;
        listOnServer(rig, {{0, "Aurora", 20}, {1, "Brisa", 30}});
        rig.frame();
        if (c.fromPanel) {
            selectLoop(rig, 20);
            ASSERT_TRUE(rig.ui.selectScreenClick(300, 150));
            selectLoop(rig, 20);
            ASSERT_EQ(rig.ui.selectScreen.mode, 27);
            ASSERT_TRUE(rig.ui.selectScreenClick(280, 300));  // cancel
        }
        if (c.stepsBefore >= 0) {
            selectLoop(rig, c.stepsBefore);
            const auto [x, y] = figurePoint(rig, 1);
            rig.frame(x, y);
            ASSERT_TRUE(rig.press(x, y));
            rig.release();
            EXPECT_EQ(rig.ui.preGame.selectedSlot, 1);
        }
        selectLoop(rig, 40);
        EXPECT_EQ(rig.ui.selectScreen.slideY, 4);
        const auto bar = ovira::test::quadsKeyed(rig.list, "ptex:Logo/New_Character201.tga");
        ASSERT_EQ(bar.size(), 1u);
        EXPECT_FLOAT_EQ(bar[0].y0, 34.0f);
        EXPECT_TRUE(rig.ui.selectScreenClick(300, 150)) << "the create button where it rests";
        EXPECT_EQ(rig.ui.selectScreen.newSlot, 2);
    }
}

// After a fifth character is made (its answer arriving while the panel
// slides out, which hides the bar), a deletion frees a slot: the bar slides
// back in with its sound, white, and opens the panel on the freed slot;
// whether the player picked the figure after the creation or before it.
TEST(SelectScreen, ADeletionAfterTheFifthCharacterBringsTheCreateBarBack) {
    for (const bool pickedBefore : {false, true}) {
        SCOPED_TRACE(pickedBefore);
        UiRig rig;
        listOnServer(rig, {{0, "Aurora", 20}, {1, "Brisa", 30}, {2, "Cedro", 40}, {4, "Duna", 50}});
        rig.frame();
        selectLoop(rig, 20);
        if (pickedBefore) {
            const auto [x, y] = figurePoint(rig, 2);
            rig.frame(x, y);
            ASSERT_TRUE(rig.press(x, y));
            rig.release();
            selectLoop(rig, 25);
        }
        ASSERT_TRUE(rig.ui.selectScreenClick(300, 150));
        ASSERT_EQ(rig.ui.selectScreen.newSlot, 3);
        selectLoop(rig, 20);
        rig.ui.textInput("Estrela");
        rig.ui.keyPress(ovira::client::UiKey::Enter);
        selectLoop(rig, 2);
        rig.serverSends(createdFrame(3, "Estrela"));
        selectLoop(rig, 20);
        ASSERT_EQ(rig.session.characterList.entries.size(), 5u);
        ASSERT_EQ(rig.ui.selectScreen.mode, 20);
        ASSERT_LT(rig.ui.selectScreen.slideY, -399) << "five characters: the bar hidden";
        rig.ui.preGame.messageCode = 0;  // the creation's box closed

        if (pickedBefore) {
            rig.ui.selectScreenClick(150, 150);  // Delete, the side buttons still out
            ASSERT_EQ(rig.ui.preGame.messageCode, 113);
            rig.ui.textInput("1234567");
            rig.ui.titleBoxAnswer(true);
            rig.steps(1);
            rig.serverSends(kDeletedFrame);
        } else {
            deleteOnServer(rig, 2);
        }
        rig.game.soundEvents.clear();
        selectLoop(rig, 40);
        ASSERT_EQ(rig.session.characterList.entries.size(), 4u);
        EXPECT_EQ(rig.ui.selectScreen.slideY, 4);
        const auto bar = ovira::test::quadsKeyed(rig.list, "ptex:Logo/New_Character201.tga");
        ASSERT_EQ(bar.size(), 1u);
        EXPECT_FLOAT_EQ(bar[0].y0, 34.0f);
        EXPECT_EQ(bar[0].colour, 0xFFFFFFFFu);
        ASSERT_EQ(rig.game.soundEvents.size(), 1u);
        EXPECT_EQ(rig.game.soundEvents[0].path, "Sound/iButtonMove.wav") << "the slide's sound";
        EXPECT_TRUE(rig.ui.selectScreenClick(300, 150));
        EXPECT_EQ(rig.ui.selectScreen.newSlot, 2) << "the freed slot";
    }
}

// A deletion ends the selection of the character it deleted: Delete and OK
// grey out, Enter enters nothing, and the character the server makes next
// in that slot comes up unselected.
TEST(SelectScreen, ADeletionEndsTheSelectionOfWhatItDeleted) {
    UiRig rig;
    listOnServer(rig, {{0, "Aurora", 20}, {1, "Brisa", 30}});
    std::vector<std::string> entered;
    rig.ui.enterWorldHook = [&](const std::string& name) { entered.push_back(name); };
    rig.frame();
    selectLoop(rig, 20);
    deleteOnServer(rig, 1);
    selectLoop(rig, 2);
    rig.ui.preGame.messageCode = 0;  // the deletion's box closed
    ASSERT_EQ(rig.session.characterList.entries.size(), 1u);
    EXPECT_EQ(rig.ui.preGame.selectedSlot, -1);
    rig.frame();
    for (const char* key : {"ptex:Logo/Delete01.tga", "ptex:Logo/Ok01.tga"}) {
        const auto quads = ovira::test::quadsKeyed(rig.list, key);
        ASSERT_EQ(quads.size(), 1u) << key;
        EXPECT_EQ(quads[0].colour, 0xFF808080u) << key;
    }
    rig.ui.keyPress(ovira::client::UiKey::Enter);
    selectLoop(rig, 30);
    EXPECT_TRUE(entered.empty());

    rig.serverSends(createdFrame(1, "Nova"));
    selectLoop(rig, 2);
    ASSERT_EQ(rig.session.characterList.entries.size(), 2u);
    EXPECT_EQ(rig.ui.selectedEntryIndex(), -1);
}

}  // namespace
