// The castle siege's windows on the real interface, opened by the server's
// frames: what each press sends (the recording session keeps every frame),
// what stays silent, and when the tactical map shows.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/siege_state.h"
#include "game/siege_world.h"
#include "support/ui_rig.h"

namespace {

using ovira::test::UiFont;
using ovira::test::UiRig;
using Frame = std::vector<uint8_t>;

const Frame kNpcClose{0xC1, 0x03, 0x31};

// A castle standing frame (B2 00) of the given phase, the owner guild and
// its master, with 3725 seconds left.
Frame standingFrame(int phase, const std::string& guild, const std::string& master) {
    Frame f(46, 0);
    f[0] = 0xC1;
    f[1] = 46;
    f[2] = 0xB2;
    f[3] = 0x00;
    f[4] = 1;
    f[5] = static_cast<uint8_t>(phase);
    for (size_t i = 0; i < guild.size() && i < 8; ++i) f[24 + i] = static_cast<uint8_t>(guild[i]);
    for (size_t i = 0; i < master.size() && i < 10; ++i) f[32 + i] = static_cast<uint8_t>(master[i]);
    f[6] = 0x07;
    f[7] = 0xEA;  // 2026
    f[44] = 0x0E;
    f[45] = 0x8D;  // 3725 s
    return f;
}

struct SiegeRig : UiRig {
    SiegeRig() : UiRig(UiFont::Default) { EXPECT_TRUE(enterWorld()); }
    // A left (or right) press at a point of the 640x480 design.
    void pressDesign(int x, int y, int button = 1) {
        press(x, y, button);
        release();
        steps(1);
        frame();
    }
    void fromServer(const Frame& f) {
        serverSends(f);
        steps(1);
        frame();
    }
    size_t count(const Frame& f) {
        size_t n = 0;
        for (const Frame& sent : framesWithHead(f[2])) n += sent == f ? 1 : 0;
        return n;
    }
    // The hero leads a guild of that name, in the alliance of that name
    // (none when empty).
    void leadGuild(const std::string& name, const std::string& alliance = "") {
        session.world.guilds[7].name = name;
        session.world.guilds[7].allianceName = alliance;
        session.world.heroGuild.guildIndex = 7;
        session.world.heroGuild.status = 0x80;
    }
};

TEST(SiegeWindows, TheCatapultFiresAtTheChosenTargetAndNothingElseSends) {
    struct Case {
        const char* what;
        uint8_t kind;
        int targetX, targetY;  // a press on the target
        uint8_t zone;
    };
    const std::vector<Case> cases = {
        {"attacking side, second small target", 1, 540, 150, 2},
        {"attacking side, the large target is the fourth", 1, 540, 230, 4},
        {"defending side, the large target is the third", 2, 540, 230, 3},
    };
    for (const Case& c : cases) {
        SiegeRig rig;
        rig.fromServer({0xC1, 0x08, 0xB7, 0x00, 0x01, c.kind, 0x01, 0x42});
        ASSERT_EQ(rig.ui.mapLife.catapultRecord.mode, c.kind) << c.what;
        rig.pressDesign(500, 350);  // fire with nothing chosen
        rig.pressDesign(460, 150);  // the frame's border, left of 470
        EXPECT_TRUE(rig.framesWithHead(0xB7).empty()) << c.what;
        EXPECT_EQ(rig.ui.mapLife.catapultRecord.mode, c.kind) << c.what;
        rig.pressDesign(c.targetX, c.targetY);
        EXPECT_EQ(rig.ui.mapLife.catapultRecord.selected, c.zone) << c.what;
        rig.pressDesign(460, 350);  // left of 470 even at the fire button's height
        EXPECT_TRUE(rig.framesWithHead(0xB7).empty()) << c.what;
        const size_t closes = rig.count(kNpcClose);
        rig.pressDesign(500, 350);
        const auto shots = rig.framesWithHead(0xB7);
        ASSERT_EQ(shots.size(), 1u) << c.what;
        EXPECT_EQ(shots[0], (Frame{0xC1, 0x07, 0xB7, 0x01, 0x01, 0x42, c.zone})) << c.what;
        EXPECT_EQ(rig.count(kNpcClose), closes + 1) << c.what;
        EXPECT_EQ(rig.ui.mapLife.catapultRecord.mode, 0) << c.what;
    }
}

// A weapon's window does not follow the hero to another map, nor through a
// gate to another spot of this one; a short jump keeps it.
TEST(SiegeWindows, TheCatapultStaysBehindWithItsPlace) {
    struct Case {
        const char* what;
        uint8_t gate;  // the warp's flag: 1 a gate, 0 a short jump
        bool otherMap;
        int32_t modeAfter;
    } cases[] = {
        {"to another map", 1, true, 0},
        {"through a gate on this map", 1, false, 0},
        {"a short jump", 0, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SiegeRig rig;
        rig.fromServer({0xC1, 0x08, 0x1C, 0x01, 0x00, 0x80, 0x80, 0x01});  // the hero stands on map 0
        ASSERT_EQ(rig.game.mapNumber, 0);
        rig.fromServer({0xC1, 0x08, 0xB7, 0x00, 0x01, 0x01, 0x01, 0x42});
        ASSERT_EQ(rig.ui.mapLife.catapultRecord.mode, 1);
        const auto map = static_cast<uint8_t>(rig.game.mapNumber + (c.otherMap ? 1 : 0));
        rig.fromServer({0xC1, 0x08, 0x1C, c.gate, map, 0x80, 0x80, 0x01});
        EXPECT_EQ(rig.ui.mapLife.catapultRecord.mode, c.modeAfter);
    }
}

// The weapon's window takes the whole column: the windows open beside it,
// the friend book and a question box on screen go first; a lever that the
// same frame asks for comes after it and stays.
TEST(SiegeWindows, TheCatapultClosesEverythingElseFirst) {
    SiegeRig rig;
    rig.game.session.world.level = 50;
    rig.ui.keyPress(ovira::client::UiKey::C);
    rig.ui.keyPress(ovira::client::UiKey::I);
    rig.game.messengerOpenFriends();
    rig.steps(1);
    ASSERT_TRUE(rig.ui.worldLife.windows.character && rig.ui.worldLife.windows.inventory);
    ASSERT_NE(rig.game.messenger.friendBook, 0);
    bool answered = false;
    ASSERT_TRUE(rig.ui.worldLife.popup.open(
        {"Vender?"}, ovira::client::kPopupYesNo, [&](int) { return answered = true; }, rig.game.stepClock * 1000.0,
        -1));

    const Frame weapon{0xC1, 0x08, 0xB7, 0x00, 0x01, 0x01, 0x01, 0x42};
    const Frame lever{0xC1, 0x07, 0xB2, 0x11, 0x01, 0x02, 0x03};
    rig.serverSends(weapon);
    rig.serverSends(lever);
    rig.steps(1);
    rig.frame();
    EXPECT_EQ(rig.ui.mapLife.catapultRecord.mode, 1);
    EXPECT_FALSE(rig.ui.worldLife.windows.character);
    EXPECT_FALSE(rig.ui.worldLife.windows.inventory);
    EXPECT_EQ(rig.game.messenger.friendBook, 0);
    EXPECT_FALSE(rig.ui.worldLife.popup.isOpen);
    EXPECT_TRUE(answered);  // the question is answered by its default
    EXPECT_TRUE(rig.ui.worldLife.windows.lever);
}

TEST(SiegeWindows, TheStandingOpensTheGuardWindowAndAGuildMasterAnnounces) {
    struct Case {
        const char* what;
        int64_t level;
        std::string guild, alliance, owner;
        bool sends;
        size_t popupLines;
    };
    const std::vector<Case> cases = {
        {"level 250 master", 250, "Lobos", "", "Corvos", true, 0},
        {"level 199 master: the two-line popup", 199, "Lobos", "", "Corvos", false, 2},
        {"the castle's own guild may not announce", 250, "Corvos", "", "Corvos", false, 0},
        {"nor may a guild of its alliance", 250, "Lobos", "Corvos", "Corvos", false, 0},
        {"a guild of another alliance may", 250, "Lobos", "Garras", "Corvos", true, 0},
        {"with no owner any master may", 250, "Lobos", "", "", true, 0},
    };
    const Frame announce{0xC1, 0x04, 0xB2, 0x01};
    const Frame ask{0xC1, 0x04, 0xB2, 0x03};
    for (const Case& c : cases) {
        SiegeRig rig;
        rig.leadGuild(c.guild, c.alliance);
        rig.session.world.level = c.level;
        rig.fromServer(standingFrame(1, c.owner, "Ravena"));
        ASSERT_TRUE(rig.ui.worldLife.windows.siegeGuard) << c.what;
        EXPECT_EQ(rig.count(ask), 1u) << c.what;
        // A second standing while open reopens nothing and asks nothing.
        rig.fromServer(standingFrame(1, c.owner, "Ravena"));
        EXPECT_EQ(rig.count(ask), 1u) << c.what;
        rig.pressDesign(545, 98);  // the registration tab
        EXPECT_EQ(rig.ui.worldLife.siegeGuardRecord.tab, 1) << c.what;
        rig.pressDesign(555, 125);
        EXPECT_EQ(rig.count(announce), c.sends ? 1u : 0u) << c.what;
        EXPECT_EQ(rig.ui.worldLife.popup.isOpen ? rig.ui.worldLife.popup.lines.size() : 0u, c.popupLines) << c.what;
    }
}

TEST(SiegeWindows, GivingUpAsksFirstAndSendsOnlyOnYes) {
    struct Case {
        const char* what;
        int phase;
        bool registered;
        int answer;
        bool sends;
        // The bag opened over the guard's column before the answer: the
        // question goes with the window, and the yes sends nothing.
        bool bagFirst;
    };
    const std::vector<Case> cases = {
        {"yes", 3, true, 8, true, false},
        {"no", 3, true, 16, false, false},
        {"closed", 1, true, 1, false, false},
        {"not registered: no question", 3, false, 0, false, false},
        {"phase 4: no question", 4, true, 0, false, false},
        {"yes after the window went", 3, true, 8, false, true},
    };
    const Frame giveUp{0xC1, 0x04, 0xB2, 0x02};
    for (const Case& c : cases) {
        SiegeRig rig;
        rig.leadGuild("Lobos");
        rig.fromServer(standingFrame(c.phase, "Corvos", ""));
        ovira::siege::of(rig.session.world).registered = c.registered ? 1 : 0;
        rig.pressDesign(600, 98);  // the list tab
        const Frame list{0xC1, 0x03, 0xB4};
        EXPECT_EQ(rig.count(list), c.phase == 1 || c.phase == 3 ? 1u : 0u) << c.what;
        rig.pressDesign(600, 98);  // the current tab again: nothing more
        EXPECT_EQ(rig.count(list), c.phase == 1 || c.phase == 3 ? 1u : 0u) << c.what;
        rig.pressDesign(555, 375);
        if (c.answer == 0) {
            EXPECT_FALSE(rig.ui.worldLife.popup.isOpen) << c.what;
            continue;
        }
        ASSERT_TRUE(rig.ui.worldLife.popup.isOpen) << c.what;
        EXPECT_EQ(rig.ui.worldLife.popup.lines, std::vector<std::string>{"Deseja renunciar ao Cerco ao Castelo?"})
            << c.what;
        if (c.bagFirst) {
            rig.ui.keyPress(ovira::client::UiKey::I);
            rig.frame();
            ASSERT_FALSE(rig.ui.worldLife.windows.siegeGuard) << c.what;
            EXPECT_FALSE(rig.ui.worldLife.popup.isOpen) << c.what;
        }
        rig.ui.worldLife.popup.answer(c.answer);
        rig.steps(1);
        EXPECT_FALSE(rig.ui.worldLife.popup.isOpen) << c.what;
        EXPECT_EQ(rig.count(giveUp), c.sends ? 1u : 0u) << c.what;
    }
}

// Fourteen registered guilds on the list tab: ten show; Page Down shows
// the rest, held so that the last page ends at the list's end; Page Up and
// the wheel over the list go back.
TEST(SiegeWindows, ThePageKeysAndTheWheelScrollTheGuardsGuildList) {
    SiegeRig rig;
    rig.leadGuild("Lobos");
    rig.fromServer(standingFrame(3, "Corvos", ""));
    rig.pressDesign(600, 98);  // the list tab
    ASSERT_EQ(rig.ui.worldLife.siegeGuardRecord.tab, 2);
    // C2 B4, result 1, count 14, then 14 records of name (8), marks (4,
    // high byte first) and two spare bytes.
    Frame list{0xC2, 0x00, 0x00, 0xB4, 0x01, 0, 0, 0, 14, 0, 0, 0};
    for (int i = 0; i < 14; ++i) {
        const std::string name = "Guilda" + std::to_string(10 + i);
        for (size_t k = 0; k < 8; ++k) list.push_back(k < name.size() ? static_cast<uint8_t>(name[k]) : 0);
        for (const int b : {0, 0, 0, i}) list.push_back(static_cast<uint8_t>(b));
        list.push_back(0);
        list.push_back(0);
    }
    list[2] = static_cast<uint8_t>(list.size());
    rig.fromServer(list);
    ASSERT_EQ(ovira::siege::of(rig.session.world).registeredGuilds.size(), 14u);
    EXPECT_EQ(rig.ui.worldLife.siegeGuardRecord.registrationScroll, 0);
    rig.ui.keyPress(ovira::client::UiKey::PageDown);
    EXPECT_EQ(rig.ui.worldLife.siegeGuardRecord.registrationScroll, 4);
    rig.ui.keyPress(ovira::client::UiKey::PageDown);
    EXPECT_EQ(rig.ui.worldLife.siegeGuardRecord.registrationScroll, 4);
    rig.ui.keyPress(ovira::client::UiKey::PageUp);
    EXPECT_EQ(rig.ui.worldLife.siegeGuardRecord.registrationScroll, 0);
    rig.ui.keyPress(ovira::client::UiKey::PageDown);
    // The guild's member list, paged by the keys too, is not under the
    // pointer: the wheel leaves it where it is.
    rig.frame(530, 200);
    rig.ui.worldLife.windows.guild = true;
    rig.ui.worldLife.guildWindow.guildTab = 1;
    ovira::lbox::Box& members = rig.ui.worldLife.guildWindow.guildMemberBox;
    members.visible = 10;
    members.reset(40);
    const int membersAt = members.offset;
    EXPECT_TRUE(rig.ui.wheel(1));
    EXPECT_EQ(rig.ui.worldLife.siegeGuardRecord.registrationScroll, 0);
    EXPECT_EQ(members.offset, membersAt) << "the wheel over the guard's list moved the guild's";
    rig.ui.worldLife.windows.guild = false;
    rig.frame(100, 200);
    EXPECT_FALSE(rig.ui.wheel(-1));
    EXPECT_EQ(rig.ui.worldLife.siegeGuardRecord.registrationScroll, 0);
}

// Closed on its second page and opened again, the guard's list starts at
// its first guild once more.
TEST(SiegeWindows, TheGuardsListOpensAgainAtItsFirstGuild) {
    SiegeRig rig;
    rig.leadGuild("Lobos");
    rig.fromServer(standingFrame(3, "Corvos", ""));
    rig.pressDesign(600, 98);  // the list tab
    Frame list{0xC2, 0x00, 0x00, 0xB4, 0x01, 0, 0, 0, 14, 0, 0, 0};
    for (int i = 0; i < 14; ++i) {
        // Name (8 bytes), marks (4, high byte first), two spare bytes.
        const std::string name = "Guilda" + std::to_string(10 + i);
        for (size_t k = 0; k < 8; ++k) list.push_back(static_cast<uint8_t>(name[k]));
        for (const int b : {0, 0, 0, i, 0, 0}) list.push_back(static_cast<uint8_t>(b));
    }
    list[2] = static_cast<uint8_t>(list.size());
    rig.fromServer(list);
    rig.ui.keyPress(ovira::client::UiKey::PageDown);
    ASSERT_EQ(rig.ui.worldLife.siegeGuardRecord.registrationScroll, 4);
    rig.pressDesign(485, 405);  // the close box
    ASSERT_FALSE(rig.ui.worldLife.windows.siegeGuard);
    rig.fromServer(standingFrame(3, "Corvos", ""));
    ASSERT_TRUE(rig.ui.worldLife.windows.siegeGuard);
    rig.pressDesign(600, 98);
    EXPECT_EQ(rig.ui.worldLife.siegeGuardRecord.registrationScroll, 0);
}

TEST(SiegeWindows, TheLeverAsksForTheOtherStateOfItsGateAndCloses) {
    for (const bool gateOpen : {false, true}) {
        SiegeRig rig;
        ovira::siege::of(rig.session.world).gateStates[0x0203] = gateOpen ? 1 : 0;
        rig.fromServer({0xC1, 0x07, 0xB2, 0x11, 0x01, 0x02, 0x03});
        ASSERT_TRUE(rig.ui.worldLife.windows.lever);
        // The door's picture shows the gate as it stands, on the door's spot.
        const auto doors = [&](const char* key) {
            size_t n = 0;
            for (const auto& q : rig.list.quads()) {
                n += rig.list.textureKeys()[static_cast<size_t>(q.texture)] == key && q.x0 == 470.0f &&
                             q.y0 == 325.0f && q.x1 == 534.0f && q.y1 == 389.0f
                         ? 1
                         : 0;
            }
            return n;
        };
        EXPECT_EQ(doors("tex:Interface/DoorOP.jpg"), gateOpen ? 1u : 0u) << gateOpen;
        EXPECT_EQ(doors("tex:Interface/DoorCL.jpg"), gateOpen ? 0u : 1u) << gateOpen;
        rig.pressDesign(560, 200);  // neither the door nor the close box
        EXPECT_TRUE(rig.ui.worldLife.windows.lever);
        const size_t closes = rig.count(kNpcClose);
        rig.pressDesign(500, 350);
        const Frame request{0xC1, 0x07, 0xB2, 0x12, static_cast<uint8_t>(gateOpen ? 0 : 1), 0x02, 0x03};
        EXPECT_EQ(rig.count(request), 1u) << gateOpen;
        // The length byte says what is sent.
        EXPECT_EQ(request[1], request.size());
        EXPECT_EQ(rig.count(kNpcClose), closes + 1) << gateOpen;
        EXPECT_FALSE(rig.ui.worldLife.windows.lever) << gateOpen;
    }
}

// The tactical map shows on the castle map for a hero with a siege role
// and no window open; the commander's squad order goes out from its
// presses.
TEST(SiegeWindows, TheTacticalMapShowsOnTheCastleMapAndSendsTheCommandersOrder) {
    SiegeRig rig;
    rig.putHero(100, 150);
    ovira::siege::State& state = ovira::siege::of(rig.session.world);
    const auto mapDrawn = [&] {
        rig.frame();
        for (const auto& q : rig.list.quads()) {
            if (rig.list.textureKeys()[static_cast<size_t>(q.texture)] == "tex:World31/Map1.jpg") return true;
        }
        return false;
    };
    state.role = 2;
    EXPECT_FALSE(mapDrawn()) << "not on the castle map";
    rig.game.mapNumber = 30;
    EXPECT_TRUE(mapDrawn());
    ASSERT_TRUE(rig.ui.toggleWindow(0x80000));  // any window hides it
    EXPECT_FALSE(mapDrawn());
    rig.ui.closeWindow(0x80000);
    state.role = -1;
    EXPECT_FALSE(mapDrawn()) << "no siege role";
    state.role = 2;
    ASSERT_TRUE(mapDrawn());

    const int fx = state.panel.x, fy = state.panel.y;
    rig.pressDesign(fx + 10, fy + 49 + 17 * 2 + 5);  // squad 3
    EXPECT_EQ(state.panel.selectedSquad, 3);
    rig.pressDesign(fx + 30, fy + 49 + 17 * 2 + 18 + 5);  // its second order: defend
    EXPECT_EQ(state.panel.selectedOrder, 1);
    rig.pressDesign(fx + 23 + 40, fy + 45 + 30);
    const auto orders = rig.framesWithHead(0xB2);
    ASSERT_FALSE(orders.empty());
    const Frame& order = orders.back();
    ASSERT_EQ(order.size(), 8u);
    EXPECT_EQ((Frame{order[0], order[1], order[2], order[3], order[4], order[7]}),
              (Frame{0xC1, 0x08, 0xB2, 0x1D, 3, 1}));
    EXPECT_EQ(order[5], state.panel.scrollX + 40);
    EXPECT_EQ(order[6], 256 - (30 + state.panel.scrollY));
    EXPECT_EQ(state.panel.selectedSquad, 0);

    // The map key hides and shows it, but types while the chat is open.
    rig.ui.keyPress(ovira::client::UiKey::Tab);
    EXPECT_FALSE(mapDrawn());
    rig.ui.worldLife.chatLine.chatInputOpen = true;
    rig.ui.keyPress(ovira::client::UiKey::Tab);
    rig.ui.worldLife.chatLine.chatInputOpen = false;
    EXPECT_FALSE(mapDrawn());
    rig.ui.keyPress(ovira::client::UiKey::Tab);
    EXPECT_TRUE(mapDrawn());
}

// A squad's new order from the server (B2 1D) blinks on the map for a
// hundred frames: its counter runs down one a frame whether the map is
// drawn, drawn again by a press in every frame, or hidden. Before, each
// drawing of the squad counted: the presses halved the blink, and a
// hidden map held it until the map showed again.
TEST(SiegeWindows, ASquadsNewOrderBlinksAHundredFramesWhateverDrawsTheMap) {
    struct Case {
        const char* what;
        bool hidden, press;
    };
    const Case cases[] = {{"drawn", false, false}, {"a press every frame", false, true}, {"hidden", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SiegeRig rig;
        rig.putHero(100, 150);
        // The hero leads his guild on the castle map: the commander, as
        // every frame from the server settles it.
        rig.leadGuild("Lobos");
        rig.session.world.map = 30;
        rig.game.mapNumber = 30;
        ovira::siege::syncOwnGuild(rig.session.world);
        ovira::siege::State& state = ovira::siege::of(rig.session.world);
        ASSERT_EQ(state.role, 2);
        state.panel.shown = c.hidden ? 0 : 1;
        rig.serverSends({0xC1, 0x08, 0xB2, 0x1D, 3, 100, 150, 1});  // squad 3 defends the hero's tile
        rig.steps(1);
        const ovira::siege::CommandMark& mark = state.panel.commandMarks[3];
        ASSERT_EQ(mark.value, 100);
        const auto frames = [&](int count) {
            for (int n = 0; n < count; ++n) {
                rig.frame();
                if (c.press) {
                    rig.press(320, 200);
                    rig.release();
                }
            }
        };
        frames(40);
        EXPECT_EQ(mark.value, 60);
        frames(70);
        EXPECT_EQ(mark.value, 0);
    }
}

}  // namespace
