// The event and NPC service windows on the real interface: the event
// overlay's notice and countdown, the event entry rows, the event NPC's code
// field, the pet and pet trainer windows and the veteran's tabs, driven by
// server frames and the windows' own click regions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "game/items/item_info.h"
#include "game/social/events.h"
#include "support/ui_rig.h"
#include "support/test_world.h"
#include "ui/window_rules.h"
#include "ui/windows/event_window_rules.h"

namespace {

using ovira::Item;
using ovira::client::EventCountdown;
using ovira::client::eventCountdown;
using ovira::client::eventNoticeText;
using ovira::client::EventNoticeText;
using ovira::gfx::DrawList;
using ovira::gfx::Quad;
using ovira::test::makeItem;
using ovira::test::UiFont;
using ovira::test::UiRig;

// A C1 frame around a body that starts with its head code.
std::vector<uint8_t> c1Frame(const std::vector<uint8_t>& body) {
    std::vector<uint8_t> frame = {0xC1, static_cast<uint8_t>(body.size() + 2)};
    frame.insert(frame.end(), body.begin(), body.end());
    return frame;
}

// The quads of a frame drawn with one texture key.
std::vector<Quad> quadsKeyed(const DrawList& list, const std::string& key) {
    std::vector<Quad> out;
    for (const Quad& q : list.quads()) {
        if (q.texture >= 0 && static_cast<size_t>(q.texture) < list.textureKeys().size() &&
            list.textureKeys()[static_cast<size_t>(q.texture)] == key)
            out.push_back(q);
    }
    return out;
}

// The quads of a frame in one colour.
std::vector<Quad> quadsColoured(const DrawList& list, uint32_t colour) {
    std::vector<Quad> out;
    for (const Quad& q : list.quads()) {
        if (q.colour == colour) out.push_back(q);
    }
    return out;
}

// The NPC window frame (head 30) of a window byte: 4 the Vadar Uzarid
// entry, 6 the Didav Erozuv entry, 7 the pet trainer, 12 the veteran.
std::vector<uint8_t> npcWindow(uint8_t byte) { return c1Frame({0x30, byte, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}); }

struct EventRig : UiRig {
    EventRig() : UiRig(UiFont::Default) {}
    void send(const std::vector<uint8_t>& f) {
        serverSends(f);
        steps(2);
    }
};

TEST(EventRules, TheCountdownReadsMinutesAndSecondsUnderElevenMinutes) {
    struct Case {
        int kind, seconds;
        EventCountdown expected;
    };
    const Case cases[] = {
        {0, 659, {true, 1391, 10, 59, false}},
        {0, 660, {}},
        {0, 65, {true, 1390, 1, 5, false}},
        {0, 59, {true, 1391, 0, 59, true}},
        {0, 9, {true, 1390, 0, 9, true}},
        // Two-digit seconds from 10 on; the highlight below one minute.
        {0, 69, {true, 1390, 1, 9, false}},
        {0, 70, {true, 1391, 1, 10, false}},
        {0, 60, {true, 1390, 1, 0, false}},
        {0, 1, {true, 1390, 0, 1, true}},
        {3, 90, {true, 1392, 30, 0, true}},
        {3, 0, {}},
        {1, -5, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eventCountdown(c.kind, c.seconds), c.expected) << c.kind << " " << c.seconds;
    }
    EXPECT_EQ(eventNoticeText(1), (EventNoticeText{640, 0}));
    EXPECT_EQ(eventNoticeText(7), (EventNoticeText{827, 1146}));
    EXPECT_EQ(eventNoticeText(10), (EventNoticeText{649, 0}));
    EXPECT_EQ(eventNoticeText(12), (EventNoticeText{828, 1147}));
    EXPECT_EQ(eventNoticeText(13), (EventNoticeText{826, 1147}));
    EXPECT_EQ(eventNoticeText(15), (EventNoticeText{}));
    EXPECT_EQ(eventNoticeText(0), (EventNoticeText{}));
}

// The countdown of a server frame, drawn twice: in its colour and, one unit
// further, in white; "10:59" has five glyphs and "0:59" four.
TEST(EventOverlay, TheServersCountdownShowsInItsColourUntilElevenMinutes) {
    struct Case {
        uint16_t seconds;
        uint32_t colour;  // 0: hidden
        size_t glyphs;
    };
    const Case cases[] = {{659, 0xFF0A0AFFu, 5}, {65, 0xFF0A0AFFu, 4}, {59, 0xFF0AFFFFu, 4}, {660, 0, 0}};
    for (const Case& c : cases) {
        EventRig rig;
        ASSERT_TRUE(rig.enterWorld());
        rig.send(c1Frame({0xF3, 0x22, 0x01, 0x00, static_cast<uint8_t>(c.seconds & 0xFF),
                          static_cast<uint8_t>(c.seconds >> 8)}));
        ASSERT_EQ(rig.session.world.eventTimerValue, c.seconds);
        rig.frame();
        const auto urgent = quadsColoured(rig.list, 0xFF0AFFFFu);
        const auto calm = quadsColoured(rig.list, 0xFF0A0AFFu);
        if (c.colour == 0) {
            EXPECT_TRUE(urgent.empty() && calm.empty()) << c.seconds;
            continue;
        }
        const auto& drawn = c.colour == 0xFF0AFFFFu ? urgent : calm;
        ASSERT_EQ(drawn.size(), c.glyphs) << c.seconds;
        EXPECT_TRUE((c.colour == 0xFF0AFFFFu ? calm : urgent).empty()) << c.seconds;
        // Centred on x 320, a line above 350.
        const float middle = (drawn.front().x0 + drawn.back().x1) / 2.0f;
        EXPECT_NEAR(middle, 320.0f, 4.0f) << c.seconds;
        EXPECT_GE(drawn.front().y0, 345.0f) << c.seconds;
    }
}

// A notice of the event map lives thirty seconds of the game clock from the
// frame that first sees it; off the event maps it never shows.
TEST(EventOverlay, ANoticeLivesThirtySecondsOnAnEventMap) {
    for (const uint8_t map : {uint8_t{9}, uint8_t{0}}) {
        EventRig rig;
        ASSERT_TRUE(rig.enterFlatWorld(120, 120, map));
        // "%d" of the remaining seconds: the strip under it measures the line.
        rig.game.texts.resize(700);
        rig.game.texts[641] = "Fecha em %d";
        rig.send(c1Frame({0x92, 0x01}));
        const auto strip = [&] {
            for (const Quad& q : quadsColoured(rig.list, 0x80000000u)) {
                if (q.x0 == 10.0f && q.y0 == 372.0f) return q.x1 - q.x0;
            }
            return 0.0f;
        };
        rig.frame();
        if (map != 9) {
            EXPECT_EQ(rig.session.world.eventEntryState, 0) << "no notice off the event maps";
            EXPECT_EQ(strip(), 0.0f);
            continue;
        }
        ASSERT_EQ(rig.session.world.eventEntryState, 2);
        EXPECT_NEAR(strip(), rig.font.textWidth("Fecha em 30", 12.0f) + 2.0f, 0.01f);
        rig.steps(25);  // one second
        rig.frame();
        EXPECT_NEAR(strip(), rig.font.textWidth("Fecha em 29", 12.0f) + 2.0f, 0.01f);
        rig.steps(720);  // 29.8 s in all
        rig.frame();
        EXPECT_GT(strip(), 0.0f);
        EXPECT_EQ(rig.session.world.eventEntryState, 2);
        rig.steps(8);  // past 30 s
        rig.frame();
        EXPECT_EQ(strip(), 0.0f);
        EXPECT_EQ(rig.session.world.eventEntryState, 0) << "the overlay ends the notice";
        // A new notice, the same code: thirty seconds again.
        rig.send(c1Frame({0x92, 0x01}));
        rig.frame();
        EXPECT_GT(strip(), 0.0f);
    }
}

// A notice that names its event's keeper, with no name in the text table,
// takes each keeper's own built-in name.
TEST(EventOverlay, ANoticeNamesItsKeeperWithoutTheTextTable) {
    struct Case {
        uint8_t code;
        int textId;
        const char* name;
    };
    const Case cases[] = {{7, 827, "Didav Erozuv"}, {12, 828, "Dedez Avovuv"}};
    for (const Case& c : cases) {
        EventRig rig;
        ASSERT_TRUE(rig.enterFlatWorld(120, 120, 9));
        rig.game.texts.resize(900);
        rig.game.texts[static_cast<size_t>(c.textId)] = "%s em %d";
        rig.send(c1Frame({0x92, static_cast<uint8_t>(c.code - 1)}));
        ASSERT_EQ(rig.session.world.eventEntryState, c.code);
        rig.frame();
        float strip = 0.0f;
        for (const Quad& q : quadsColoured(rig.list, 0x80000000u)) {
            if (q.x0 == 10.0f && q.y0 == 372.0f) strip = q.x1 - q.x0;
        }
        EXPECT_NEAR(strip, rig.font.textWidth(std::string(c.name) + " em 30", 12.0f) + 2.0f, 0.01f) << c.name;
    }
}

TEST(EventOverlay, TheTournamentPanelsOkClearsTheResultAndTheCountdown) {
    EventRig rig;
    ASSERT_TRUE(rig.enterWorld());
    rig.send(c1Frame({0xF3, 0x22, 0x00, 0x00, 0x78, 0x00}));
    std::vector<uint8_t> result = {0xF3, 0x24, 0x01};
    const auto name = [&](const std::string& n) {
        for (size_t i = 0; i < 11; ++i) result.push_back(i < n.size() ? static_cast<uint8_t>(n[i]) : 0);
    };
    name("Alvarim");
    result.insert(result.end(), {3, 0});
    name("Borzega");
    result.insert(result.end(), {1, 0});
    rig.send(c1Frame(result));
    ASSERT_EQ(rig.session.world.eventName1, "Alvarim");
    rig.frame();
    EXPECT_EQ(quadsKeyed(rig.list, "ptex:Interface/ok.jpg").size(), 1u);
    // Inside the panel away from OK nothing happens.
    rig.click(200, 150);
    EXPECT_EQ(rig.session.world.eventName1, "Alvarim");
    rig.click(300, 290);
    EXPECT_TRUE(rig.session.world.eventName1.empty());
    EXPECT_EQ(rig.session.world.eventTimerValue, 0);
    EXPECT_TRUE(quadsKeyed(rig.list, "ptex:Interface/ok.jpg").empty());
}

// ---- the event entry window

TEST(EventEntryWindow, VadarUzaridRowsAllAnswerAndSendTheEntryWithTheInvitation) {
    // Level 150 fits the second square; at 100 the game refuses it.
    for (const int64_t level : {int64_t{150}, int64_t{100}}) {
        EventRig rig;
        ASSERT_TRUE(rig.enterWorld());
        rig.send(npcWindow(4));
        ASSERT_EQ(rig.session.world.windowKind, ovira::kWindowAbismo);
        rig.session.world.level = level;
        rig.session.world.inventory[20] = makeItem(467, 2, 1);  // the invitation of the second square
        rig.frame();
        const auto rows = quadsKeyed(rig.list, "ptex:Interface/Message_box.jpg");
        ASSERT_EQ(rows.size(), 6u);
        for (const Quad& row : rows) EXPECT_NE(row.colour, 0xFF806666u) << "every square is offered";
        // The second row (y 227..262).
        rig.click(350, 240);
        const auto sent = rig.framesWithHead(0x90);
        if (level == 150) {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0], (std::vector<uint8_t>{0xC1, 0x05, 0x90, 0x01, 20}));
        } else {
            EXPECT_TRUE(sent.empty());
        }
    }
}

TEST(EventEntryWindow, DidavErozuvRowsOutsideTheHerosLevelTakeNoClick) {
    EventRig rig;
    ASSERT_TRUE(rig.enterWorld());
    rig.send(npcWindow(6));
    ASSERT_EQ(rig.session.world.windowKind, ovira::kWindowCidadela);
    rig.session.world.level = 60;
    const int64_t level = rig.game.charLevel();
    rig.frame(0, 0);
    const auto rows = quadsKeyed(rig.list, "ptex:Interface/Message_box.jpg");
    ASSERT_EQ(rows.size(), 7u);
    int enabledRow = -1;
    for (int i = 0; i < 7; ++i) {
        const auto range = ovira::rules::cidadelaLevels(i, false);
        const bool enabled = range.minimum <= level && level <= range.maximum;
        EXPECT_EQ(rows[static_cast<size_t>(i)].colour == 0xFF806666u, !enabled) << "row " << i;
        if (enabled && enabledRow < 0) enabledRow = i;
    }
    ASSERT_GE(enabledRow, 0) << "the rig's hero fits one castle";
    // A ticket for that castle in the bag: the enabled row sends the entry,
    // a disabled one nothing.
    rig.session.world.inventory[30] = makeItem(434, static_cast<int16_t>(enabledRow + 1), 1);
    const int disabledRow = enabledRow == 6 ? 0 : 6;
    rig.click(350, 170 + 35 * disabledRow + 15);
    EXPECT_TRUE(rig.framesWithHead(0x9A).empty());
    rig.click(350, 170 + 35 * enabledRow + 15);
    const auto sent = rig.framesWithHead(0x9A);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (std::vector<uint8_t>{0xC1, 0x05, 0x9A, static_cast<uint8_t>(enabledRow + 1), 30}));
}

// ---- the event NPC window

TEST(TicketWindow, ClosingTheCodeEntryLeavesTheChatFieldEmpty) {
    // Every way out of the code entry: the close button, walking away, and
    // the server switching the dialogue to its chips (C1 06 94 00 ...)
    // without a word from the window.
    enum class Way { CloseButton, Walking, ServerFrame };
    for (const Way way : {Way::CloseButton, Way::Walking, Way::ServerFrame}) {
        const int w = static_cast<int>(way);
        EventRig rig;
        ASSERT_TRUE(rig.enterWorld());
        rig.send(c1Frame({0x94, 0x02, 0x00, 0x00}));
        ASSERT_EQ(rig.session.world.dialogMode, 3);
        rig.frame();
        rig.ui.textInput("QX7RTA2B");
        rig.frame();
        ASSERT_EQ(rig.ui.worldLife.chatLine.chatText, "QX7RTA2B");
        // The code goes with the exchange button, and stays after it.
        rig.click(545, 300);
        const auto codes = rig.framesWithHead(0x9D);
        ASSERT_EQ(codes.size(), 1u);
        EXPECT_EQ(rig.ui.worldLife.chatLine.chatText, "QX7RTA2B");
        if (way == Way::Walking) {
            EXPECT_TRUE(rig.ui.closeNpcWindows());
        } else if (way == Way::CloseButton) {
            rig.click(485, 405);
        } else {
            rig.send(c1Frame({0x94, 0x00, 0x00, 0x00}));
        }
        rig.steps(2);
        EXPECT_NE(rig.session.world.dialogMode, 3) << w;
        // The next Enter opens the chat, and the one after posts nothing
        // that was typed as the code.
        rig.ui.keyPress(ovira::client::UiKey::Enter);
        EXPECT_TRUE(rig.ui.worldLife.chatLine.chatText.empty()) << w;
        rig.ui.keyPress(ovira::client::UiKey::Enter);
        rig.steps(2);
        for (const auto& f : rig.framesWithHead(0x00)) {
            EXPECT_EQ(std::string(f.begin(), f.end()).find("QX7RTA2B"), std::string::npos) << w;
        }
        EXPECT_EQ(rig.framesWithHead(0x97).size(), way == Way::ServerFrame ? 0u : 1u) << w;
    }
}

// The event NPC's dialog takes the right-hand column (450..640) without a
// bit of the open-window mask: the round "Auto" button, the party and pet
// bars stand left of it while it is open.
TEST(TicketWindow, TheDialogsColumnKeepsTheHudsPiecesBesideIt) {
    EventRig rig;
    ASSERT_TRUE(rig.enterWorld());
    rig.ui.huntButtonShown = true;
    const auto autoButton = [&rig] { return quadsKeyed(rig.list, "tex:hud/toque/icone_auto.png").at(0); };
    rig.frame();
    EXPECT_EQ(rig.ui.windowsLeftEdge(), 640);
    EXPECT_GT(autoButton().x1, 450.0f);
    for (const uint8_t mode : {0, 2}) {
        SCOPED_TRACE(mode);
        rig.send(c1Frame({0x94, mode, 0x00, 0x00}));
        rig.frame();
        ASSERT_EQ(rig.session.world.dialogMode, mode + 1);
        EXPECT_EQ(rig.ui.windowsLeftEdge(), 450);
        EXPECT_LT(autoButton().x1, 450.0f) << "under the dialog";
    }
}

TEST(TicketWindow, ANewCodeEntryEmptiesTheFieldAndTheRegistrationNeedsAChip) {
    EventRig rig;
    ASSERT_TRUE(rig.enterWorld());
    rig.ui.worldLife.chatLine.chatText = "antigo";
    rig.send(c1Frame({0x94, 0x02, 0x00, 0x00}));
    rig.frame();
    EXPECT_TRUE(rig.ui.worldLife.chatLine.chatText.empty());

    // Mode 1 without a chip: a grey button that sends nothing.
    rig.send(c1Frame({0x94, 0x00, 0x05, 0x00}));
    ASSERT_EQ(rig.session.world.dialogMode, 1);
    rig.frame();
    ASSERT_EQ(quadsKeyed(rig.list, "ptex:Interface/Message_box.jpg").size(), 1u);
    EXPECT_EQ(quadsKeyed(rig.list, "ptex:Interface/Message_box.jpg")[0].colour, 0xFF666666u);
    rig.click(545, 240);
    EXPECT_TRUE(rig.framesWithHead(0x95).empty());
    rig.session.world.inventory[25] = makeItem(469, 0, 1);
    rig.click(545, 240);
    const auto sent = rig.framesWithHead(0x95);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (std::vector<uint8_t>{0xC1, 0x05, 0x95, 0x01, 13}));
}

// Every row's label keeps inside its 140-unit row (285..425), the sixth
// ("acima do nível") too.
TEST(EventEntryWindow, EveryRowsLabelStaysInsideItsRow) {
    for (const uint8_t byte : {uint8_t{4}, uint8_t{6}}) {
        EventRig rig;
        ASSERT_TRUE(rig.enterWorld());
        rig.send(npcWindow(byte));
        rig.frame();
        const std::vector<Quad> glyphs = quadsColoured(rig.list, byte == 4 ? 0xC41432FFu : 0xDCFFDCBEu);
        ASSERT_FALSE(glyphs.empty()) << int(byte);
        for (const Quad& q : glyphs) {
            EXPECT_GE(q.x0, 285.0f) << int(byte) << " at y " << q.y0;
            EXPECT_LE(q.x1, 425.0f) << int(byte) << " at y " << q.y0;
        }
    }
}

// ---- the pet window

// The horse is asked for once, however often the character window opens
// and closes; the pet window asks for both pets, and its close ends the
// horse's request, so the next frame asks for the horse again.
TEST(PetWindow, TheHorseIsAskedForOnceUntilThePetWindowCloses) {
    EventRig rig;
    ASSERT_TRUE(rig.enterWorld());
    const std::vector<uint8_t> horse{0xC1, 0x06, 0xA9, 0x01, 0x00, 0x08};
    const std::vector<uint8_t> raven{0xC1, 0x06, 0xA9, 0x00, 0x00, 0x01};
    for (int i = 0; i < 3; ++i) {
        rig.ui.keyPress(ovira::client::UiKey::C);
        ASSERT_TRUE(rig.ui.worldLife.windows.character);
        rig.frame();
        rig.steps(1);
        rig.ui.keyPress(ovira::client::UiKey::C);
        ASSERT_FALSE(rig.ui.worldLife.windows.character);
        rig.frame();
        rig.steps(1);
    }
    EXPECT_EQ(rig.framesWithHead(0xA9), (std::vector<std::vector<uint8_t>>{horse}));

    rig.ui.keyPress(ovira::client::UiKey::C);
    rig.frame();
    rig.click(545, 405);  // the pet button
    ASSERT_TRUE(rig.ui.worldLife.windows.pet);
    rig.frame();
    rig.click(545, 405);  // and again: the pet window closes
    ASSERT_FALSE(rig.ui.worldLife.windows.pet);
    rig.frame();
    rig.steps(1);
    EXPECT_EQ(rig.framesWithHead(0xA9), (std::vector<std::vector<uint8_t>>{horse, raven, horse, horse}));
}

// The horse's record goes with the world: after a return to the character
// list the character window asks for it again, as on the first entry;
// before, the request's state stayed "asked" for the whole run and the new
// character's horse was never asked for until the pet window opened.
TEST(PetWindow, TheHorseIsAskedForAgainAfterAReturnToTheCharacterList) {
    EventRig rig;
    ASSERT_TRUE(rig.enterWorld());
    const std::vector<uint8_t> horse{0xC1, 0x06, 0xA9, 0x01, 0x00, 0x08};
    const auto openCharacterWindow = [&rig] {
        rig.ui.keyPress(ovira::client::UiKey::C);
        ASSERT_TRUE(rig.ui.worldLife.windows.character);
        rig.frame();
        rig.steps(1);
    };
    openCharacterWindow();
    EXPECT_EQ(rig.framesWithHead(0xA9), (std::vector<std::vector<uint8_t>>{horse}));
    ASSERT_TRUE(rig.reenterWorld());
    rig.frame();
    EXPECT_FALSE(rig.ui.worldLife.windows.character);
    openCharacterWindow();
    EXPECT_EQ(rig.framesWithHead(0xA9), (std::vector<std::vector<uint8_t>>{horse, horse}));
}

// A horse's box waits for the answer to its own request: the record on
// hand is the pet asked for before. After a return to the character list
// the same horse in the same cell is asked for again; before, the cache of
// the last request outlived the world and the box showed the emptied
// record (level 0) without asking.
TEST(PetTooltip, TheHorsesBoxWaitsForItsAnswerAndAsksAgainInANewWorld) {
    EventRig rig;
    ASSERT_TRUE(rig.enterWorld());
    const std::vector<uint8_t> bagHorse{0xC1, 0x06, 0xA9, 0x01, 0x00, 12};
    const auto boxShown = [&rig] {
        rig.frame(470, 205);  // the first bag cell
        for (const Quad& q : quadsColoured(rig.list, 0xCC000000u)) {
            if (q.y1 - q.y0 > 100.0f) return true;
        }
        return false;
    };
    const auto horseInTheBag = [&rig] {
        rig.session.world.inventory[12] = makeItem(420, 0, 200);
        rig.ui.keyPress(ovira::client::UiKey::I);
        ASSERT_TRUE(rig.ui.worldLife.windows.inventory);
    };
    // Another horse asked for and answered first: its level is on hand.
    rig.send(c1Frame({0xA9, 1, 0, 8, 9, 0, 100, 0, 0, 0}));  // level 9
    ASSERT_EQ(rig.session.world.petInfo[1].level, 9);

    horseInTheBag();
    EXPECT_FALSE(boxShown());
    EXPECT_EQ(rig.framesWithHead(0xA9), (std::vector<std::vector<uint8_t>>{bagHorse}));
    EXPECT_FALSE(boxShown()) << "the other horse's figures";
    rig.send(c1Frame({0xA9, 1, 0, 12, 3, 0, 50, 0, 0, 0}));  // level 3
    EXPECT_TRUE(boxShown());
    EXPECT_EQ(rig.framesWithHead(0xA9).size(), 1u);

    ASSERT_TRUE(rig.reenterWorld());
    horseInTheBag();
    EXPECT_FALSE(boxShown());
    EXPECT_EQ(rig.framesWithHead(0xA9), (std::vector<std::vector<uint8_t>>{bagHorse, bagHorse}));
}

// A spare pet in the bag beside the one the hero wears: one record serves
// both. Its box shows its own answer; an answer about the worn one (the pet
// window's for the horse, a new map's for the raven) fills the record while
// the pointer is away; pointing at the spare in the same cell again asks
// about it once more and waits, rather than showing the worn pet's level.
TEST(PetTooltip, ASparePetsBoxAsksAgainOnceTheWornPetsAnswerFilledTheRecord) {
    struct Case {
        const char* what;
        int32_t index;
        uint8_t kind;
        size_t wornSlot;
    };
    const Case cases[] = {{"horse", 420, 1, 8}, {"raven", 421, 0, 1}};
    for (const Case& c : cases) {
        EventRig rig;
        ASSERT_TRUE(rig.enterWorld());
        ovira::WorldState& world = rig.session.world;
        world.inventory[c.wornSlot] = makeItem(c.index, 0, 200);
        world.inventory[12] = makeItem(c.index, 0, 150);
        rig.ui.keyPress(ovira::client::UiKey::I);
        ASSERT_TRUE(rig.ui.worldLife.windows.inventory) << c.what;
        const std::vector<uint8_t> spare{0xC1, 0x06, 0xA9, c.kind, 0x00, 12};
        const auto spareAsked = [&rig, &spare] {
            const auto asked = rig.framesWithHead(0xA9);
            return std::count(asked.begin(), asked.end(), spare);
        };
        const auto boxShown = [&rig] {
            rig.frame(470, 205);  // the first bag cell
            for (const Quad& q : quadsColoured(rig.list, 0xCC000000u)) {
                if (q.y1 - q.y0 > 100.0f) return true;
            }
            return false;
        };
        const auto answer = [&rig, &c](uint8_t slot, uint8_t level) {
            rig.send(c1Frame({0xA9, c.kind, 0, slot, level, 0, 100, 0, 0, 0}));
        };

        EXPECT_FALSE(boxShown()) << c.what;
        ASSERT_EQ(spareAsked(), 1) << c.what;
        answer(12, 3);
        EXPECT_TRUE(boxShown()) << c.what;
        rig.frame();  // the pointer elsewhere
        answer(static_cast<uint8_t>(c.wornSlot), 40);
        ASSERT_EQ(world.petInfo[c.kind].level, 40) << c.what;
        EXPECT_FALSE(boxShown()) << c.what << ": the worn pet's figures";
        EXPECT_EQ(spareAsked(), 2) << c.what;
        EXPECT_FALSE(boxShown()) << c.what;
        EXPECT_EQ(spareAsked(), 2) << c.what << ": asked once";
        answer(12, 3);
        EXPECT_TRUE(boxShown()) << c.what;
        EXPECT_EQ(world.petInfo[c.kind].level, 3) << c.what;
        EXPECT_EQ(world.petInfo[c.kind].life, 150) << c.what;
    }
}

TEST(PetWindow, ShowsTheHorsesRecordWithItsLifeGauge) {
    EventRig rig;
    ASSERT_TRUE(rig.enterWorld());
    const std::vector<uint8_t> horse{0xC1, 0x06, 0xA9, 0x01, 0x00, 0x08};
    rig.session.world.inventory[8] = makeItem(420, 0, 200);
    // The game asks for the horse the hero now wears.
    rig.steps(1);
    EXPECT_EQ(rig.framesWithHead(0xA9), (std::vector<std::vector<uint8_t>>{horse}));
    ASSERT_TRUE(rig.ui.toggleWindow(ovira::client::winbit::kCharacter));
    rig.frame();
    // The character window alone asks for the horse once.
    rig.steps(2);
    rig.frame();
    EXPECT_EQ(rig.framesWithHead(0xA9), (std::vector<std::vector<uint8_t>>{horse, horse}));
    // The pet button opens the window, which asks for both pets.
    rig.click(545, 405);
    ASSERT_TRUE(rig.ui.worldLife.windows.pet);
    const auto asked = rig.framesWithHead(0xA9);
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[2], (std::vector<uint8_t>{0xC1, 0x06, 0xA9, 0x00, 0x00, 0x01}));
    EXPECT_EQ(asked[3], horse);

    const auto gauge = [&]() -> float {
        for (const Quad& q : quadsColoured(rig.list, 0xFF000FE0u)) return q.x1 - q.x0;
        return -1.0f;
    };
    struct Case {
        uint16_t life;
        float width;
    };
    for (const Case c : {Case{51, 30.0f}, Case{255, 150.0f}, Case{300, 150.0f}}) {
        rig.session.world.petInfo[1].life = c.life;
        rig.session.world.petInfo[1].level = 7;
        rig.frame();
        EXPECT_FLOAT_EQ(gauge(), c.width) << c.life;
    }
    const auto levelBoxAt = [&](float y) {
        for (const Quad& q : quadsKeyed(rig.list, "tex:Interface/Level_box.jpg")) {
            if (q.x0 == 273.0f && q.y0 == y) return true;
        }
        return false;
    };
    EXPECT_TRUE(levelBoxAt(96.0f));
    EXPECT_FALSE(levelBoxAt(236.0f)) << "the second box is the raven's";
    // The two tabs' labels keep inside their tabs (275..324 and 320..369)
    // with a gap between them: the first ends clearly before the second
    // begins.
    float firstEnd = 0, secondStart = 1000;
    int firstGlyphs = 0, secondGlyphs = 0;
    for (const Quad& q : quadsColoured(rig.list, 0xFFFFFFFFu)) {
        // Glyphs only: small quads on the labels' row.
        if (q.y0 < 68.0f || q.y0 > 84.0f || q.x1 - q.x0 > 16.0f) continue;
        if (q.x0 < 322.0f) {
            firstEnd = std::max(firstEnd, q.x1);
            ++firstGlyphs;
        } else {
            secondStart = std::min(secondStart, q.x0);
            ++secondGlyphs;
        }
    }
    // Both names whole: "Zari Reduv" and "Mascote".
    EXPECT_EQ(firstGlyphs, 9);
    EXPECT_EQ(secondGlyphs, 7);
    EXPECT_GT(firstEnd, 275.0f);
    EXPECT_GE(secondStart - firstEnd, 4.0f) << "the tabs' labels run into each other";
    EXPECT_LE(firstEnd, 324.0f);

    // The raven tab without the raven: no gauge, the message instead.
    rig.click(345, 72);
    EXPECT_EQ(rig.ui.petTab, 1);
    EXPECT_EQ(gauge(), -1.0f);
    // Closed with the character window: neither button nor window.
    rig.ui.closeWindow(ovira::client::winbit::kCharacter);
    rig.frame();
    EXPECT_TRUE(quadsKeyed(rig.list, "tex:Interface/pet1.jpg").empty());
    EXPECT_TRUE(quadsKeyed(rig.list, "tex:Interface/pet2.jpg").empty());
}

// The pet statistics answer names the pet and the slot asked about; the
// life it stores is the durability of the pet the player is looking at: the
// worn raven, the worn horse by its own slot, or the bag pet whose box is up.
// An answer about a worn pet while a bag pet's box is up keeps the record.
TEST(PetWindow, TheAnswersTakeTheLifeOfThePetThePlayerSees) {
    UiRig rig;
    ASSERT_TRUE(rig.enterWorld());
    ovira::WorldState& world = rig.session.world;
    const auto answer = [&world](uint8_t pet, uint8_t slot, uint8_t level, uint32_t experience) {
        std::vector<uint8_t> body = {0xA9, pet, 0, slot, level, 0};
        for (int i = 0; i < 4; ++i) body.push_back(static_cast<uint8_t>(experience >> (8 * i)));
        return world.apply(c1Frame(body));
    };

    // Without a raven on the hand its answer has no life to take.
    rig.frame();
    ASSERT_TRUE(answer(0, 1, 7, 5000));
    EXPECT_EQ(world.petInfo[0].level, 0);
    EXPECT_EQ(world.petInfo[0].life, 0);

    world.inventory[1] = makeItem(421, 0, 180);
    world.inventory[8] = makeItem(420, 0, 90);
    rig.frame();
    ASSERT_TRUE(answer(0, 1, 7, 5000));
    ASSERT_TRUE(answer(1, 8, 4, 300));
    EXPECT_EQ(world.petInfo[0].level, 7);
    EXPECT_EQ(world.petInfo[0].life, 180);
    EXPECT_EQ(world.petInfo[0].experience, 5000u);
    EXPECT_EQ(world.petInfo[1].level, 4);
    EXPECT_EQ(world.petInfo[1].life, 90) << "the horse keeps its own slot's life";

    // A raven in the bag under the pointer: its box asks, its answer takes
    // that raven's life; a late answer about the worn one changes nothing.
    world.inventory[12] = makeItem(421, 0, 60);
    rig.ui.toggleWindow(ovira::client::winbit::kInventory);
    rig.frame(470, 205);
    ASSERT_EQ(rig.framesWithHead(0xA9).back(), (std::vector<uint8_t>{0xC1, 0x06, 0xA9, 0x00, 0x00, 12}));
    ASSERT_TRUE(answer(0, 12, 2, 40));
    EXPECT_EQ(world.petInfo[0].level, 2);
    EXPECT_EQ(world.petInfo[0].life, 60);
    rig.frame(470, 205);
    ASSERT_TRUE(answer(0, 1, 7, 5000));
    EXPECT_EQ(world.petInfo[0].level, 2);
    EXPECT_EQ(world.petInfo[0].life, 60);
    // The pointer gone, the worn raven's answer is the raven's again.
    rig.frame();
    ASSERT_TRUE(answer(0, 1, 7, 5000));
    EXPECT_EQ(world.petInfo[0].life, 180);
}

// ---- the pet trainer

TEST(TrainerWindow, TakesAPetSpiritIntoItsBoxAndAsksForTheResurrection) {
    EventRig rig;
    ASSERT_TRUE(rig.enterWorld());
    rig.send(npcWindow(7));
    ASSERT_EQ(rig.game.trainerState(), 1);
    rig.frame();
    EXPECT_EQ(quadsKeyed(rig.list, "ptex:Interface/Message_box.jpg").size(), 2u);
    // The second choice: the resurrection panel with the inventory.
    rig.click(319, 220);
    ASSERT_EQ(rig.game.trainerState(), 3);
    EXPECT_TRUE(rig.ui.worldLife.windows.inventory);

    rig.session.world.inventory[12] = makeItem(447, 0, 1);  // a spirit in the first bag cell
    rig.frame();
    const float cell = 20.0f;
    // Picked up from the bag (beside the trainer the inventory stands at 450).
    rig.click(465 + 10, 200 + 10);
    ASSERT_EQ(rig.ui.mapLife.heldInventory.slot, 12);
    // Dropped on the trainer box's first cell.
    rig.click(275 + static_cast<int>(cell / 2), 110 + static_cast<int>(cell / 2));
    const auto moves = rig.framesWithHead(0x24);
    ASSERT_EQ(moves.size(), 1u);
    const std::vector<uint8_t>& move = moves[0];
    ASSERT_GE(move.size(), 11u);
    EXPECT_EQ(move[3], 0x00);  // from the inventory
    EXPECT_EQ(move[4], 12);
    EXPECT_EQ(move[move.size() - 2], 0x05);  // into the trainer box
    EXPECT_EQ(move[move.size() - 1], 0x00);
    EXPECT_EQ(rig.ui.mapLife.heldInventory.slot, -1);

    // A box that makes no pet: the mix button sends nothing.
    rig.click(355, 315);
    EXPECT_TRUE(rig.framesWithHead(0x86).empty());
}

// The greeting and recovery pages are a box in the middle of the screen: on
// a wide window it slides by half the extra width, as the other middle boxes
// do, in either look, and takes its presses where it is drawn; the
// resurrection page stays a right-hand panel.
TEST(TrainerWindow, TheGreetingBoxStandsInTheMiddleOfTheScreen) {
    struct Case {
        int width, height;
        bool gothic;
    };
    for (const Case& c : {Case{640, 480, false}, Case{1280, 720, false}, Case{640, 480, true}, Case{1280, 720, true}}) {
        SCOPED_TRACE(std::to_string(c.width) + (c.gothic ? " gothic" : " classic"));
        EventRig rig;
        rig.width = c.width;
        rig.height = c.height;
        rig.ui.gothicInterface = c.gothic;
        ASSERT_TRUE(rig.enterWorld());
        const float s = static_cast<float>(c.height) / 480.0f;
        const float extra = static_cast<float>(c.width) - 640.0f * s;
        rig.send(npcWindow(7));
        rig.frame();
        const std::vector<Quad> box = quadsKeyed(rig.list, "ptex:Interface/Message_box1.jpg");
        ASSERT_FALSE(box.empty());
        EXPECT_NEAR(box[0].x0, 213.0f * s + extra / 2.0f, 0.01f);
        EXPECT_NEAR((box[0].x0 + box[0].x1) / 2.0f, static_cast<float>(c.width) / 2.0f, 1.0f);
        // The first choice, pressed where it is drawn.
        rig.click(static_cast<int>(319.0f * s + extra / 2.0f), static_cast<int>(190.0f * s));
        ASSERT_EQ(rig.game.trainerState(), 2);
        EXPECT_NEAR(quadsKeyed(rig.list, "ptex:Interface/Message_box1.jpg").at(0).x0, 213.0f * s + extra / 2.0f,
                    0.01f);
        rig.game.trainerSelect(1);
        rig.frame();
        rig.click(static_cast<int>(319.0f * s + extra / 2.0f), static_cast<int>(220.0f * s));
        ASSERT_EQ(rig.game.trainerState(), 3);
        const float panel = c.gothic ? 260.0f * 0.9f + 64.0f : 260.0f;
        EXPECT_NEAR(quadsKeyed(rig.list, "tex:Interface/Item_Back01.jpg").at(0).x0, panel * s + extra, 0.01f);
    }
}

// The greeting page reads its two lines from their own text numbers: the
// hello and the question that names the hero, centred on the window.
TEST(TrainerWindow, TheGreetingReadsItsOwnTexts) {
    EventRig rig;
    ASSERT_TRUE(rig.enterWorld());
    rig.putHero(120, 120).name = "Heroi";
    if (rig.game.texts.size() <= 1205) rig.game.texts.resize(1206);
    rig.game.texts[1202] = "Bem-vindo";
    rig.game.texts[1203] = "%s, ordens?";
    rig.game.texts[1204] = "Vida";
    rig.game.texts[1205] = "Alma";
    rig.send(npcWindow(7));
    ASSERT_EQ(rig.game.trainerState(), 1);
    rig.frame();
    ASSERT_NE(rig.game.heroActor(), nullptr);
    const struct {
        float y;
        std::string text;
    } lines[] = {{120.0f, "Bem-vindo"}, {140.0f, rig.game.heroActor()->name + ", ordens?"}};
    for (const auto& line : lines) {
        float left = 1e9f, right = -1e9f;
        for (const Quad& q : quadsColoured(rig.list, 0xC8C8C8C8u)) {
            if (q.y0 < line.y - 4.0f || q.y0 > line.y + 12.0f) continue;
            left = std::min(left, q.x0);
            right = std::max(right, q.x1);
        }
        ASSERT_LT(left, right) << line.text;
        EXPECT_NEAR(right - left, rig.font.textWidth(line.text, 12.0f), 1.5f) << line.text;
        EXPECT_NEAR((left + right) / 2.0f, 319.0f, 1.5f) << line.text;
    }
}

// A box that makes a pet names the zen the mix asks for under its chance:
// the text's own placeholder takes the price, a text without one gets it
// after a colon.
TEST(TrainerWindow, TheMixNamesItsZenWithOrWithoutAPlaceholder) {
    const struct {
        const char* text;  // number 1622, empty for the built-in one
        const char* shown;  // before the price
    } cases[] = {
        {"", "Quantidade de zen recomendada: "},
        {"Zen: %s", "Zen: "},
        {"Sem marca", "Sem marca: "},
    };
    for (const auto& c : cases) {
        EventRig rig;
        ASSERT_TRUE(rig.enterWorld());
        rig.send(npcWindow(7));
        rig.click(319, 220);
        ASSERT_EQ(rig.game.trainerState(), 3);
        // The level-1 spirit's recipe.
        auto& box = rig.session.world.trainerBox;
        box[0] = makeItem(447, 1, 1);
        box[1] = makeItem(461);
        box[2] = makeItem(461);
        box[3] = makeItem(462);
        box[4] = makeItem(462);
        box[5] = makeItem(470);
        box[6] = makeItem(399);
        rig.session.world.money = 5000000;
        if (rig.game.texts.size() <= 1622) rig.game.texts.resize(1623);
        rig.game.texts[1622] = c.text;
        rig.frame();
        const std::string shown = c.shown + ovira::formatThousands(1000000);
        // The line's glyphs: the heading colour on the row at 80.
        float left = 1e9f, right = -1e9f;
        for (const Quad& q : rig.list.quads()) {
            if (q.colour != 0xFFDCDCDCu || q.y0 < 76.0f || q.y0 > 92.0f) continue;
            left = std::min(left, q.x0);
            right = std::max(right, q.x1);
        }
        ASSERT_LT(left, right) << shown;
        EXPECT_NEAR(right - left, rig.font.textWidth(shown, 12.0f), 1.5f) << shown;
    }
}

// Without a worn pet the recovery page names both pets in the refusal's
// colour and a press on either sends nothing; its close button ends the
// conversation with the window-close request.
TEST(TrainerWindow, TheRecoveryPageRefusesPetsThatAreNotWorn) {
    EventRig rig;
    ASSERT_TRUE(rig.enterWorld());
    rig.send(npcWindow(7));
    rig.click(319, 190);
    ASSERT_EQ(rig.game.trainerState(), 2);
    EXPECT_EQ(quadsKeyed(rig.list, "ptex:Interface/Message_box.jpg").size(), 2u);
    EXPECT_FALSE(quadsColoured(rig.list, 0xFF1933FFu).empty()) << "the pets' labels in the refusal colour";
    EXPECT_TRUE(quadsColoured(rig.list, 0xFF67BFDFu).empty());
    rig.click(319, 160);
    rig.click(319, 220);
    EXPECT_TRUE(rig.framesWithHead(0x34).empty());
    const size_t closes = rig.framesWithHead(0x31).size();
    rig.click(406, 277);
    EXPECT_EQ(rig.game.trainerState(), 0);
    EXPECT_EQ(rig.framesWithHead(0x31).size(), closes + 1);
}

// ---- the veteran

TEST(SeniorWindow, TheTaxTabIsOnlyForAGuildMasterAndTheShopTabMovesThePanel) {
    EventRig rig;
    ASSERT_TRUE(rig.enterWorld());
    rig.ui.huntButtonShown = true;
    // The round "Auto" button stands left of the window columns, as the
    // party and pet bars do.
    const auto autoButton = [&rig] { return quadsKeyed(rig.list, "tex:hud/toque/icone_auto.png").at(0); };
    rig.send(npcWindow(12));
    ASSERT_EQ(rig.session.world.windowKind, ovira::kWindowVeteran);
    rig.frame();
    EXPECT_EQ(quadsKeyed(rig.list, "ptex:Interface/win_button.tga").size(), 4u);
    // Not a guild master: the tax tab stays shut, the gate tab opens.
    rig.click(465 + 80 + 20, 57);
    EXPECT_EQ(rig.ui.worldLife.seniorTab, 0);
    rig.click(465 + 40 + 20, 57);
    EXPECT_EQ(rig.ui.worldLife.seniorTab, 1);
    EXPECT_EQ(rig.ui.windowsLeftEdge(), 450);
    EXPECT_GT(autoButton().x0, 257.0f) << "where the moved panel would stand";
    // The lord's shop: the panel moves left, the inventory stays shut; the
    // panel is two columns wide, and the "Auto" button moves out from
    // under it.
    rig.click(600, 57);
    EXPECT_EQ(rig.ui.worldLife.seniorTab, 3);
    EXPECT_FALSE(rig.ui.worldLife.windows.inventory);
    EXPECT_FLOAT_EQ(quadsKeyed(rig.list, "ptex:Interface/exit_01.jpg").at(0).x0, 282.0f);
    EXPECT_EQ(rig.ui.windowsLeftEdge(), 260);
    EXPECT_LT(autoButton().x1, 257.0f);
    // Its close button there closes the window, and the tab returns to 0.
    rig.click(290, 405);
    rig.frame();
    EXPECT_EQ(rig.session.world.windowKind, ovira::kWindowNone);
    EXPECT_EQ(rig.ui.worldLife.seniorTab, 0);
}

TEST(SeniorRules, APressResolvesByPlace) {
    using ovira::client::SeniorClick;
    using ovira::client::SeniorPress;
    struct Case {
        const char* what;
        SeniorPress press;
        SeniorClick expected;
    };
    const Case cases[] = {
        {"gate tab", {470, 55, 1, false, false, true, false}, {0, true, false, false}},
        {"own tab does nothing", {470, 55, 0, false, false, true, false}, {}},
        {"blocked tax tab", {550, 55, 0, false, false, false, true}, {}},
        {"tax tab of a master", {550, 55, 0, false, false, true, false}, {2, true, false, false}},
        {"busy: no tab", {510, 55, 0, false, true, true, false}, {}},
        {"busy: the shop tab still", {600, 65, 0, false, true, true, false}, {3, false, true, false}},
        {"shop tab, no master", {585, 50, 0, false, false, false, false}, {3, false, false, false}},
        {"close", {498, 418, 0, false, true, false, false}, {-1, false, false, true}},
        {"close on the shop tab", {282, 395, 3, false, false, false, false}, {-1, false, false, true}},
        {"gate tab from the shop", {275, 60, 3, false, false, false, false}, {0, true, false, false}},
        {"popup open", {470, 55, 1, true, false, true, false}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ovira::client::seniorClick(c.press), c.expected) << c.what;
}

TEST(SeniorRules, TheTaxTabIsANamedGuildsMastersAndTheShopMovesThePanel) {
    struct Case {
        bool guildValid;
        uint8_t status;
        bool named;
        bool blocked;
    };
    const Case cases[] = {
        {true, 0x80, true, false},  {true, 0x80, false, true}, {true, 0x40, true, true},
        {false, 0x80, true, true},  {true, 0x7F, true, true},  {true, 0x81, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ovira::client::seniorTabBlocked(c.guildValid, c.status, c.named), c.blocked)
            << c.guildValid << " " << int(c.status) << " " << c.named;
    }
    EXPECT_FLOAT_EQ(ovira::client::seniorPanelX(3), 257.0f);
    for (const int tab : {0, 1, 2, 4}) EXPECT_FLOAT_EQ(ovira::client::seniorPanelX(tab), 450.0f) << tab;
}

}  // namespace
