// The guild windows against the real game and session: the guild's frames
// come from the scripted server, the player's presses go through the
// interface's own click regions, and what the windows ask for is read from
// the frames the server received.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "support/ui_rig.h"
#include "gfx/scene/frame_text.h"
#include "support/server_frames.h"
#include "ui/modal_box.h"
#include "ui/popup.h"
#include "ui/social/guild_rules.h"

namespace ovira {
namespace {

using Frame = std::vector<uint8_t>;

constexpr uint32_t kGuildNumber = 41;

struct Member {
    std::string name;
    uint8_t status;
};

// A C1 frame as written, its length byte set here.
Frame c1(std::initializer_list<uint8_t> bytes) {
    Frame f(bytes);
    f[1] = static_cast<uint8_t>(f.size());
    return f;
}

// A name field of width bytes, padded with zero bytes.
void appendName(Frame& f, const std::string& name, size_t width) {
    for (size_t i = 0; i < width; ++i) f.push_back(i < name.size() ? static_cast<uint8_t>(name[i]) : 0);
}

const std::vector<Member> kMembers = {{"Mestra", 0x80}, {"Braco", 0x40}, {"Cardo", 0x00}};

struct GuildRig {
    test::UiRig rig;

    explicit GuildRig(test::UiFont font = test::UiFont::None) : rig(font) { EXPECT_TRUE(rig.enterWorld()); }

    // A frame from the server, taken in by the next steps.
    void serverSends(const Frame& frame) {
        rig.serverSends(frame);
        rig.steps(2);
    }

    // The hero stands in guild kGuildNumber with this rank, and the guild
    // answers its information: name, alliance and a two-colour mark.
    void heroInGuild(uint8_t rank, const std::string& alliance = "") {
        const auto hero = static_cast<uint32_t>(rig.session.world.heroId & 0x7FFF);
        serverSends(test::c2Frame(
            test::Bytes().u8(0x65).u8(1).u32(kGuildNumber).u8(rank).u8(0).u8(0).u16be(hero).zeros(3)));
        test::Bytes info;
        info.u8(0x66).u8(0).u32(kGuildNumber).u8(0).fixed(alliance, 8).fixed("Corujas", 8);
        for (int i = 0; i < 32; ++i) info.u8(i < 16 ? 0x45 : 0x00);
        serverSends(test::c1Frame(info));
    }
    // The guild's member list with a score of 1200 and no hostile guild.
    void memberList(const std::vector<Member>& members) {
        test::Bytes list;
        list.u8(0x52).u8(1).u8(static_cast<uint8_t>(members.size())).u8(0).u8(0).u32(1200).u8(0).fixed("", 8).zeros(3);
        for (size_t i = 0; i < members.size(); ++i) {
            list.fixed(members[i].name, 10).u8(static_cast<uint8_t>(i)).u8(0x80).u8(members[i].status);
        }
        serverSends(test::c2Frame(list));
    }
    // The guild window on the members tab, the list shown.
    void openGuildWindow() {
        rig.ui.keyPress(client::UiKey::G);
        rig.frame();
    }
    // A press and its release where a player presses (640x480 screen).
    void click(int x, int y, int button = 1) {
        rig.press(x, y, button);
        rig.release();
        rig.frame();
    }
    // Selects the member of this list entry by a press on its row.
    void selectMember(int entry) {
        for (const lbox::ShownRow& row : rig.ui.worldLife.guildWindow.guildMemberBox.shownRows()) {
            if (row.entry != entry) continue;
            click(row.rect.x + row.rect.width / 2, row.rect.top + row.rect.height / 2);
            return;
        }
        ADD_FAILURE() << "member " << entry << " is not shown";
    }
    // The hero masters the guild of kMembers; its rank button pressed with
    // Cardo picked opens the appointment popup.
    void rankPopupForCardo() {
        heroInGuild(client::kGuildMaster);
        openGuildWindow();
        memberList(kMembers);
        rig.frame();
        selectMember(2);
        click(493, 359);  // the rank button
    }
};


// The kick button reads what it does, asks first, then asks for the
// private id, and only then sends the removal of the member selected.
TEST(GuildWindow, TheKickAsksTwiceAndThenRemovesTheSelectedMember) {
    GuildRig r;
    r.heroInGuild(client::kGuildMaster);
    r.openGuildWindow();
    EXPECT_EQ(r.rig.framesWithHead(0x52), (std::vector<Frame>{{0xC1, 0x03, 0x52}}));
    r.memberList(kMembers);
    r.rig.frame();
    EXPECT_EQ(r.rig.ui.worldLife.guildWindow.guildMemberBox.selectedIndex(), 0);  // a new list selects its first member
    r.selectMember(2);
    ASSERT_EQ(r.rig.ui.worldLife.guildWindow.guildMemberBox.selectedIndex(), 2);

    r.click(597, 359);  // the kick button
    ASSERT_TRUE(r.rig.ui.worldLife.popup.isOpen);
    EXPECT_TRUE(r.rig.ui.worldLife.popupFromGuild);
    EXPECT_TRUE(r.rig.framesWithHead(0x53).empty());
    ASSERT_TRUE(r.rig.ui.worldLife.popup.answer(client::kAnswerYes));
    r.rig.frame();
    ASSERT_EQ(r.rig.ui.worldLife.modalBoxes.currentId, client::kBoxGuildPrivateId);
    EXPECT_TRUE(r.rig.framesWithHead(0x53).empty());
    r.rig.ui.textInput("7654321");
    r.rig.ui.keyPress(client::UiKey::Enter);

    Frame expected = {0xC1, 0x17, 0x53};
    appendName(expected, "Cardo", 10);
    appendName(expected, "7654321", 10);
    EXPECT_EQ(r.rig.framesWithHead(0x53), std::vector<Frame>{expected});
}

// A member list that comes while the kick question or the private-ID box
// is open (a member joined: the rows moved) changes nobody the removal
// names: it is the member asked about, the hero itself for a leave.
TEST(GuildWindow, TheRemovalNamesTheMemberAskedAboutWhateverListCameSince) {
    struct Case {
        const char* what;
        uint8_t rank;
        bool kick;  // else the leave button of the first tab
    };
    for (const Case& c : {Case{"kick", client::kGuildMaster, true}, Case{"leave", client::kGuildMember, false}}) {
        GuildRig r;
        const std::string hero = r.rig.session.selectedCharacter;
        r.heroInGuild(c.rank);
        r.openGuildWindow();
        const std::string asked = c.kick ? "Cardo" : hero;
        r.memberList({{c.kick ? hero : "Mestra", 0x80}, {"Braco", 0x40}, {asked, c.rank == 0x80 ? uint8_t{0} : c.rank}});
        r.rig.frame();
        // The second list puts a newcomer before the member asked about.
        const std::vector<Member> moved = {{c.kick ? hero : "Mestra", 0x80}, {"Nova", 0}, {"Braco", 0x40}, {asked, 0}};
        if (c.kick) {
            r.selectMember(2);
            r.click(597, 359);
            r.memberList(moved);
            ASSERT_TRUE(r.rig.ui.worldLife.popup.answer(client::kAnswerYes)) << c.what;
        } else {
            r.click(490, 82);   // the guild's tab
            r.click(545, 364);  // "Sair"
        }
        r.rig.frame();
        ASSERT_EQ(r.rig.ui.worldLife.modalBoxes.currentId, client::kBoxGuildPrivateId) << c.what;
        r.memberList(moved);
        r.rig.frame();
        r.rig.ui.textInput("7654321");
        r.rig.ui.keyPress(client::UiKey::Enter);

        Frame expected = {0xC1, 0x17, 0x53};
        appendName(expected, asked, 10);
        appendName(expected, "7654321", 10);
        EXPECT_EQ(r.rig.framesWithHead(0x53), std::vector<Frame>{expected}) << c.what;
    }
}

// A second kick asked while the first one's private-ID box is open: its box
// waits behind the first, and each box removes the member it was asked for.
TEST(GuildWindow, EachPrivateIdBoxRemovesItsOwnMember) {
    GuildRig r;
    r.heroInGuild(client::kGuildMaster);
    r.openGuildWindow();
    r.memberList(kMembers);
    r.rig.frame();
    for (int entry : {2, 1}) {
        r.selectMember(entry);
        r.click(597, 359);
        ASSERT_TRUE(r.rig.ui.worldLife.popup.answer(client::kAnswerYes)) << entry;
        r.rig.frame();
    }
    ASSERT_EQ(r.rig.ui.worldLife.modalBoxes.waiting.size(), 1u);
    for (const char* id : {"1111111", "2222222"}) {
        r.rig.ui.textInput(id);
        r.rig.ui.keyPress(client::UiKey::Enter);
        r.rig.frame();
    }

    std::vector<Frame> expected(2, Frame{0xC1, 0x17, 0x53});
    appendName(expected[0], "Cardo", 10);
    appendName(expected[0], "1111111", 10);
    appendName(expected[1], "Braco", 10);
    appendName(expected[1], "2222222", 10);
    EXPECT_EQ(r.rig.framesWithHead(0x53), expected);
}

// A list longer than the box: the wheel over it scrolls three rows a step,
// Page Up and Page Down a page; the wheel elsewhere leaves it.
TEST(GuildWindow, TheWheelAndThePageKeysScrollTheMemberList) {
    GuildRig r;
    r.heroInGuild(client::kGuildMaster);
    r.openGuildWindow();
    std::vector<Member> many;
    for (int i = 0; i < 30; ++i) many.push_back({"Membro" + std::to_string(i), 0x00});
    r.memberList(many);
    r.rig.frame();
    lbox::Box& box = r.rig.ui.worldLife.guildWindow.guildMemberBox;
    ASSERT_GT(box.total, box.visible);
    const int start = box.offset;
    const auto firstShown = [&] { return box.shownRows().back().entry; };
    const int firstEntry = firstShown();
    // Over the box.
    r.rig.frame(box.x + 10, box.bottom - 5);
    EXPECT_TRUE(r.rig.ui.wheel(-1));
    EXPECT_EQ(box.offset, start - 3);
    EXPECT_EQ(firstShown(), firstEntry + 3);
    // Away from it the wheel is not the list's.
    r.rig.frame(100, 100);
    r.rig.ui.wheel(-1);
    EXPECT_EQ(box.offset, start - 3);
    r.rig.ui.keyPress(client::UiKey::PageUp);
    EXPECT_EQ(box.offset, std::min(start - 3 + box.visible, box.total - box.visible));
    r.rig.ui.keyPress(client::UiKey::PageDown);
    r.rig.ui.keyPress(client::UiKey::PageDown);
    EXPECT_EQ(box.offset, std::max(start - 3 - box.visible, 0));
}

// The window opened again shows what its first opening shows: the list from
// its first entry with that entry selected, whatever the player scrolled
// or selected before the close (the server's list came before either).
TEST(GuildWindow, OpenedAgainItDrawsAsItsFirstOpening) {
    struct Case {
        const char* what;
        void (*history)(GuildRig&);
    } cases[] = {
        {"nothing done", [](GuildRig&) {}},
        {"the member list scrolled",
         [](GuildRig& r) {
             const lbox::Box& box = r.rig.ui.worldLife.guildWindow.guildMemberBox;
             r.rig.frame(box.x + 10, box.bottom - 5);
             ASSERT_TRUE(r.rig.ui.wheel(-1));
         }},
        {"a member selected", [](GuildRig& r) { r.selectMember(2); }},
        {"the info tab shown", [](GuildRig& r) { r.click(470, 82); }},
    };
    const auto opened = [](GuildRig& r) {
        r.heroInGuild(client::kGuildMaster);
        r.openGuildWindow();
        std::vector<Member> many;
        for (int i = 0; i < 30; ++i) many.push_back({"Membro" + std::to_string(i), 0x00});
        r.memberList(many);
        r.rig.frame();
    };
    GuildRig fresh;
    opened(fresh);
    const std::string first = gfx::drawListText(fresh.rig.list, "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GuildRig r;
        opened(r);
        c.history(r);
        r.rig.ui.keyPress(client::UiKey::G);
        r.rig.frame();
        ASSERT_FALSE(r.rig.ui.worldLife.windows.guild);
        r.openGuildWindow();
        EXPECT_EQ(gfx::drawListText(r.rig.list, ""), first);
    }
}

// The appointment popup: each option's press area is its drawn box; a
// cancel sends nothing and keeps the choice; OK sends the rank.
TEST(GuildWindow, TheRankPopupChangesAMembersRank) {
    GuildRig r;
    r.rankPopupForCardo();
    ASSERT_TRUE(r.rig.ui.worldLife.popup.isOpen);
    ASSERT_TRUE(r.rig.ui.worldLife.guildRankPopup);
    EXPECT_EQ(r.rig.ui.worldLife.guildRankChoice, client::kGuildAssistant);
    // Presses in this order, and the choice after each: the first box is
    // 74..93, the second 94..113.
    const struct {
        int y;
        uint8_t choice;
    } presses[] = {
        {95, client::kGuildCommander},   // the second box's top rows
        {93, client::kGuildAssistant},   // the first box's last row
        {113, client::kGuildCommander},  // the second box's last row
        {74, client::kGuildAssistant},
        {115, client::kGuildAssistant},  // under the second box: nothing
        {100, client::kGuildCommander},
    };
    for (const auto& p : presses) {
        r.click(300, p.y);
        EXPECT_EQ(r.rig.ui.worldLife.guildRankChoice, p.choice) << "a press at y " << p.y;
    }
    r.click(349, 181);  // Cancelar
    EXPECT_FALSE(r.rig.ui.worldLife.popup.isOpen);
    EXPECT_FALSE(r.rig.ui.worldLife.guildRankPopup);
    EXPECT_TRUE(r.rig.framesWithHead(0xE1).empty());

    r.click(493, 359);
    ASSERT_TRUE(r.rig.ui.worldLife.guildRankPopup);
    EXPECT_EQ(r.rig.ui.worldLife.guildRankChoice, client::kGuildCommander);
    const size_t listRequests = r.rig.framesWithHead(0x52).size();
    r.click(294, 181);  // OK
    EXPECT_FALSE(r.rig.ui.worldLife.popup.isOpen);
    Frame expected = {0xC1, 0x0F, 0xE1, 0x01, 0x20};
    appendName(expected, "Cardo", 10);
    EXPECT_EQ(r.rig.framesWithHead(0xE1), std::vector<Frame>{expected});
    EXPECT_EQ(r.rig.framesWithHead(0x52).size(), listRequests + 1);  // the list is asked for again
}

// A siege notice that closes the open popup to show itself, or that comes
// after the player closed the rank popup with Escape, is the popup shown:
// its lines, not the rank choice, and its OK sends no rank. The castle's
// answer C1 05 B2 1F 00 (the list could not be read) brings such a notice.
TEST(GuildWindow, ANoticeThatTakesTheRankPopupsPlaceIsShownAsItself) {
    for (const bool escapeFirst : {false, true}) {
        GuildRig r;
        r.rankPopupForCardo();
        ASSERT_TRUE(r.rig.ui.worldLife.guildRankPopup) << escapeFirst;
        if (escapeFirst) {
            r.rig.ui.keyPress(client::UiKey::Escape);
            ASSERT_FALSE(r.rig.ui.worldLife.popup.isOpen);
        }
        r.rig.serverSends(c1({0xC1, 0, 0xB2, 0x1F, 0x00}));
        r.rig.steps(2);
        r.rig.frame();
        ASSERT_TRUE(r.rig.ui.worldLife.popup.isOpen) << escapeFirst;
        EXPECT_FALSE(r.rig.ui.worldLife.popup.lines.empty()) << escapeFirst;
        EXPECT_FALSE(r.rig.ui.worldLife.guildRankPopup) << escapeFirst;
        EXPECT_FALSE(r.rig.ui.worldLife.popupFromGuild) << escapeFirst;
        r.click(294, 181);  // where the rank popup's OK would be
        EXPECT_TRUE(r.rig.framesWithHead(0xE1).empty()) << escapeFirst;
    }
}

// A member who is not the master sees no member buttons; the master's own
// row cannot be picked for a rank.
TEST(GuildWindow, MemberButtonsAreTheMastersOnly) {
    GuildRig r;
    r.heroInGuild(0x00);
    r.openGuildWindow();
    r.memberList(kMembers);
    r.rig.frame();
    r.selectMember(2);
    r.click(493, 359);
    r.click(597, 359);
    EXPECT_FALSE(r.rig.ui.worldLife.popup.isOpen);

    GuildRig master;
    master.heroInGuild(client::kGuildMaster);
    master.openGuildWindow();
    master.memberList(kMembers);
    master.rig.frame();
    master.click(493, 359);  // the first member, the master, stays selected
    EXPECT_FALSE(master.rig.ui.worldLife.popup.isOpen);
}

// The master's line of the guild tab reads the member limit from the
// hero's level: a world entry leaves the world's own level at 0 until a
// level-up, and then the character list's level is the hero's.
TEST(GuildWindow, TheMastersMemberLimitComesFromTheHerosLevel) {
    // The glyphs of the guild tab's third line (the master's count).
    const auto countLine = [](int worldLevel, int listLevel) {
        GuildRig r(test::UiFont::Default);
        r.rig.session.world.level = worldLevel;
        for (auto& entry : r.rig.session.characterList.entries) {
            if (entry.name == r.rig.session.selectedCharacter) entry.level = listLevel;
        }
        r.heroInGuild(client::kGuildMaster);
        r.openGuildWindow();
        r.memberList(kMembers);
        r.click(490, 82);  // tab 0, the guild's information
        std::string glyphs;
        std::istringstream lines(gfx::drawListText(r.rig.list, ""));
        for (std::string line; std::getline(lines, line);) {
            int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            if (std::sscanf(line.c_str(), "quad %*s %d %d %d %d", &x0, &y0, &x1, &y1) != 4) continue;
            if (x0 >= 478 && x1 <= 615 && y0 >= 202 && y0 < 214) glyphs += line + "\n";
        }
        return glyphs;
    };
    const std::string levelled = countLine(100, 100);
    ASSERT_FALSE(levelled.empty());
    EXPECT_EQ(countLine(0, 100), levelled) << "a hero who has not levelled up in this world";
    EXPECT_NE(countLine(0, 5), levelled) << "a lower level reads a lower limit";
}

// The tab strip: the current tab does nothing, another one closes the
// guild's popup, and the alliance list is asked for once, only for a guild
// in an alliance; the close square closes the window.
TEST(GuildWindow, TabsAskForTheAllianceOnceAndTheSquareCloses) {
    struct Case {
        const char* what;
        std::string alliance;
        size_t requests;
    } cases[] = {
        {"in an alliance", "Corujas", 1},
        {"without one", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GuildRig r;
        r.heroInGuild(client::kGuildMaster, c.alliance);
        r.openGuildWindow();
        r.memberList(kMembers);
        r.rig.frame();
        r.selectMember(2);
        r.click(597, 359);
        ASSERT_TRUE(r.rig.ui.worldLife.popup.isOpen);
        r.click(540, 82);  // tab 1, the current one: the popup stays
        EXPECT_TRUE(r.rig.ui.worldLife.popup.isOpen);
        r.click(600, 82);  // tab 2
        EXPECT_FALSE(r.rig.ui.worldLife.popup.isOpen);
        EXPECT_EQ(r.rig.ui.worldLife.guildWindow.guildTab, 2);
        r.click(470, 82);
        r.click(600, 82);
        EXPECT_EQ(r.rig.framesWithHead(0xE9).size(), c.requests);
        r.click(486, 406);
        EXPECT_FALSE(r.rig.ui.worldLife.windows.guild);
        EXPECT_EQ(r.rig.ui.worldLife.guildWindow.guildTab, 1);  // back to the members for the next opening
    }
}

// The alliance tab asks again for the list that a member list (after a
// removal or a rank change) or an alliance removal emptied, and shows the
// answer's rows; a list still known is not asked for twice. A window closed
// and opened again asks for its alliance at the first press of the tab,
// even one before the opening's member list comes (which then empties the
// alliance list the press's answer fills again).
TEST(GuildWindow, TheAllianceTabAsksAgainForAnEmptiedList) {
    const auto allianceList = [](const std::vector<std::string>& names) {
        test::Bytes list;
        list.u8(0xE9).u8(static_cast<uint8_t>(names.size())).u8(1).zeros(2);
        for (size_t i = 0; i < names.size(); ++i) list.u8(static_cast<uint8_t>(i + 1)).zeros(32).fixed(names[i], 8);
        return test::c2Frame(list);
    };
    struct Case {
        const char* what;
        bool memberList;
        Frame between;
        size_t requests;
        bool reopened = false;
    } cases[] = {
        {"a member list", true, {}, 2},
        {"an alliance removal", false, c1({0xC1, 0, 0xEB, 1, 1}), 2},
        {"a failed removal", false, c1({0xC1, 0, 0xEB, 1, 0}), 1},
        {"nothing", false, {}, 1},
        {"the window opened again", false, {}, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GuildRig r;
        r.heroInGuild(client::kGuildMaster, "Aguias");
        r.openGuildWindow();
        r.memberList(kMembers);
        r.click(600, 82);
        r.serverSends(allianceList({"Aguias", "Corujas"}));
        r.rig.frame();
        EXPECT_EQ(r.rig.ui.worldLife.guildWindow.guildAllianceBox.total, 2);
        if (c.reopened) {
            r.click(486, 406);  // the close square
            r.openGuildWindow();
        } else {
            r.click(540, 82);  // the members
        }
        if (c.memberList) r.memberList(kMembers);
        if (!c.between.empty()) r.serverSends(c.between);
        r.click(600, 82);
        ASSERT_EQ(r.rig.framesWithHead(0xE9).size(), c.requests);
        if (c.reopened) r.memberList(kMembers);  // the opening's list, after the press
        if (c.requests == 2) r.serverSends(allianceList({"Aguias", "Corujas"}));
        r.rig.frame();
        EXPECT_EQ(r.rig.ui.worldLife.guildWindow.guildAllianceBox.total, 2) << "the rows are back";
    }
}

// The server's guild counters move the windows: leaving closes the guild
// window, the guild master's question opens the creation window and the
// guild created closes it.
TEST(GuildSync, TheGameCountersOpenAndCloseTheWindows) {
    GuildRig r;
    r.heroInGuild(0x00);
    r.openGuildWindow();
    ASSERT_TRUE(r.rig.ui.worldLife.windows.guild);
    r.serverSends(c1({0xC1, 0, 0x53, 0x01}));  // the hero left
    r.rig.frame();
    EXPECT_FALSE(r.rig.ui.worldLife.windows.guild);

    r.serverSends(c1({0xC1, 0, 0x54}));
    r.rig.frame();
    EXPECT_TRUE(r.rig.ui.worldLife.windows.createGuild);
    r.serverSends(c1({0xC1, 0, 0x56, 0x01}));
    r.rig.frame();
    EXPECT_FALSE(r.rig.ui.worldLife.windows.createGuild);
}

struct CreationRig : GuildRig {
    // From the guild window's create button to the name page.
    void toNamePage() {
        openGuildWindow();
        click(597, 359);
        ASSERT_TRUE(rig.ui.worldLife.windows.createGuild);
        click(545, 100);  // "Criar guilda"
        ASSERT_EQ(rig.ui.worldLife.guildCreate.guildCreateStep.page, 1);
    }
    // Paints the canvas cell (row, column) with the chosen colour, holding
    // the button (1 paints, 3 erases) while the pointer is on the cell.
    void paint(int row, int column, int button = 1) {
        const int x = 500 + 15 * column + 7, y = 100 + 15 * row + 7;
        rig.press(x, y, button);
        rig.frame(x, y);
        rig.release();
        rig.frame();
    }
};

// The whole road of a new guild: the create answer, a typed name, a colour
// from the palette, a mark painted and partly erased, the check page, and
// the creation request with the name and the mark packed two cells a byte.
TEST(GuildCreation, ANameAndAPaintedMarkMakeTheCreationRequest) {
    CreationRig r;
    r.toNamePage();
    EXPECT_EQ(r.rig.framesWithHead(0x54), (std::vector<Frame>{{0xC1, 0x04, 0x54, 0x01}}));
    r.rig.ui.textInput("Lobos");
    r.click(465 + 4 * 20 + 10, 265);  // palette entry 4
    EXPECT_EQ(r.rig.ui.worldLife.guildCreate.guildCreateColour, 4);
    r.paint(0, 0);
    r.paint(1, 1);
    r.paint(7, 6);
    r.click(465 + 14 * 20 - 160 + 10, 285);  // entry 14, second row
    r.paint(0, 1);
    r.paint(7, 6, 3);  // the right button erases
    r.click(572, 369);  // next: the check page
    ASSERT_EQ(r.rig.ui.worldLife.guildCreate.guildCreateStep.page, 3);
    r.click(572, 369);  // next: sent

    Frame expected = {0xC1, 0x2C, 0x55, 0x00, 'L', 'o', 'b', 'o', 's', 0, 0, 0};
    std::array<uint8_t, 32> packed{};
    packed[0] = 0x4E;  // cells 0 and 1
    packed[4] = 0x04;  // cells 8 and 9
    expected.insert(expected.end(), packed.begin(), packed.end());
    EXPECT_EQ(r.rig.framesWithHead(0x55), std::vector<Frame>{expected});
    EXPECT_FALSE(r.rig.ui.worldLife.windows.createGuild);
    EXPECT_EQ(r.rig.ui.worldLife.guildCreate.guildCreateStep.page, 0);
    // The answer 0 goes once from the page and once from the close.
    EXPECT_EQ(r.rig.framesWithHead(0x54).back(), (Frame{0xC1, 0x04, 0x54, 0x00}));
}

// A name or mark the check refuses shows its message box and keeps the
// page; nothing is sent.
TEST(GuildCreation, RefusedNamesAndMarksShowTheirMessage) {
    struct Case {
        const char* name;
        bool painted;
        int code;
    } cases[] = {
        {"Lob", true, 121},
        {"Lobos", false, 126},
        {"Lo\x7F" "bo", true, 122},  // a blank is a forbidden piece: 114 before 122
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CreationRig r;
        r.toNamePage();
        r.rig.ui.textInput(c.name);
        if (c.painted) {
            r.click(465 + 2 * 20 + 10, 265);
            r.paint(3, 3);
        }
        r.click(572, 369);
        EXPECT_EQ(r.rig.ui.worldLife.modalBoxes.currentId, c.code);
        EXPECT_EQ(r.rig.ui.worldLife.guildCreate.guildCreateStep.page, 1);
        EXPECT_TRUE(r.rig.framesWithHead(0x55).empty());
    }
}

// Accented names pass alike, capital or small, and the request carries
// them as typed; a no-break space or a three-byte sign is refused (122).
// Before, "\xC3\x81guia" and "\xC3\x89lan" were refused while
// "A\xC3\xA7\xC3\xA3o" was taken.
TEST(GuildCreation, AccentedNamesPassAlike) {
    struct Case {
        std::string name;
        int code;
    };
    const Case cases[] = {
        {"\xC3\x81guia", 0},          {"A\xC3\xA7\xC3\xA3o", 0},     {"\xC3\x89lan", 0},
        {"Caf\xC3\xA9", 0},           {"Lo\xC2\xA0" "bo", 122}, {"\xE2\x82\xAC" "uro", 122},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.name));
        CreationRig r;
        r.toNamePage();
        r.rig.ui.textInput(c.name);
        r.click(465 + 2 * 20 + 10, 265);
        r.paint(3, 3);
        r.click(572, 369);
        if (c.code != 0) {
            EXPECT_EQ(r.rig.ui.worldLife.modalBoxes.currentId, c.code);
            EXPECT_EQ(r.rig.ui.worldLife.guildCreate.guildCreateStep.page, 1);
            EXPECT_TRUE(r.rig.framesWithHead(0x55).empty());
            continue;
        }
        ASSERT_EQ(r.rig.ui.worldLife.guildCreate.guildCreateStep.page, 3);
        r.click(572, 369);
        const std::vector<Frame> sent = r.rig.framesWithHead(0x55);
        ASSERT_EQ(sent.size(), 1u);
        std::string field(sent[0].begin() + 4, sent[0].begin() + 12);
        field.resize(field.find('\0') == std::string::npos ? field.size() : field.find('\0'));
        EXPECT_EQ(field, c.name);
    }
}

// Back from the name page empties the name; a close keeps the mark and the
// colour for the next time.
TEST(GuildCreation, BackAndCloseKeepTheMarkButNotTheName) {
    CreationRig r;
    r.toNamePage();
    r.rig.ui.textInput("Lobos");
    r.click(465 + 3 * 20 + 10, 265);
    r.paint(2, 2);
    r.click(519, 369);  // back
    EXPECT_EQ(r.rig.ui.worldLife.guildCreate.guildCreateStep.page, 0);
    EXPECT_TRUE(r.rig.ui.worldLife.guildCreate.guildCreateName.empty());
    r.click(486, 406);  // the close square
    EXPECT_FALSE(r.rig.ui.worldLife.windows.createGuild);
    EXPECT_EQ(r.rig.ui.worldLife.guildCreate.guildCreateMark[18], 3);
    EXPECT_EQ(r.rig.ui.worldLife.guildCreate.guildCreateColour, 3);
}

// ---- the rules the guild windows draw and click by

TEST(GuildRules, CreationPagesStepForwardAndBack) {
    using client::GuildCreateStep;
    struct Case {
        GuildCreateStep from, next, back;
    };
    const Case cases[] = {
        {{1, 0}, {1, 1}, {1, 0}},
        {{1, 1}, {1, 3}, {0, 0}},  // back from the name page leaves the flow
        {{1, 3}, {1, 3}, {1, 1}},
        {{2, 0}, {2, 2}, {2, 0}},
        {{2, 2}, {2, 3}, {0, 0}},
        {{2, 3}, {2, 3}, {2, 2}},
        {{2, 1}, {2, 1}, {2, 1}},  // a page of the other flow stays
        {{0, 0}, {0, 0}, {0, 0}},
        {{3, 0}, {3, 0}, {3, 0}},
    };
    for (const Case& c : cases) {
        GuildCreateStep next = c.from, back = c.from;
        client::guildWizardNext(next);
        client::guildWizardBack(back);
        EXPECT_EQ(next, c.next) << c.from.flow << "/" << c.from.page;
        EXPECT_EQ(back, c.back) << c.from.flow << "/" << c.from.page;
    }
}

// The guild's answer to the hero's request to join ends the box showing
// when it comes, whichever it is, and says the result in the chat.
// The join's result withdraws a box that only tells; a question shown at
// that moment is someone else's and keeps waiting for its answer.
TEST(GuildWindow, TheJoinAnswerClosesANoticeButNoQuestion) {
    struct Case {
        const char* name;
        Frame opener;
        int box;
        int afterAnswer;
    };
    const Case cases[] = {
        {"a fruit's result", c1({0xC1, 0, 0x2C, 0x11}), 138, 0},
        {"a party invitation", c1({0xC1, 0, 0x40, 0x01, 0xA1}), 119, 119},
    };
    for (const Case& c : cases) {
        GuildRig r;
        r.serverSends(c.opener);
        r.rig.frame();
        ASSERT_EQ(r.rig.ui.worldLife.modalBoxes.currentId, c.box) << c.name;
        r.rig.takeSystemLog();
        r.serverSends(c1({0xC1, 0, 0x51, 0x01}));
        r.rig.frame();
        EXPECT_EQ(r.rig.ui.worldLife.modalBoxes.currentId, c.afterAnswer) << c.name;
        EXPECT_EQ(r.rig.takeSystemLog(), "Voc\xC3\xAA entrou na guilda") << c.name;
        EXPECT_TRUE(r.rig.framesWithHead(0x41).empty()) << c.name;  // nobody answered the invitation
    }
}

TEST(GuildRules, CreationRefusalsInTheirOrder) {
    std::array<uint8_t, 64> painted{};
    painted[63] = 5;
    const std::array<uint8_t, 64> blank{};
    struct Case {
        bool rejected, badCharacters;
        std::string name;
        bool paintedMark;
        int refusal;
    };
    const Case cases[] = {
        {true, true, "ab", false, 114}, {false, true, "ab", false, 122}, {false, false, "abc", true, 121},
        {false, false, "abcd", false, 126}, {false, false, "abcd", true, 0},
        {false, false, "\xC3\xA9\xC3\xA9", true, 0},  // two letters in four bytes: long enough
    };
    for (const Case& c : cases) {
        EXPECT_EQ(client::guildCreateRefusal(c.rejected, c.badCharacters, c.name, c.paintedMark ? painted : blank),
                  c.refusal)
            << c.name;
    }
    EXPECT_TRUE(client::guildMarkEmpty(blank));
    EXPECT_FALSE(client::guildMarkEmpty(painted));
}

TEST(GuildRules, MemberLimitsRanksAndTints) {
    struct Limit {
        int level, command;
        bool commandingClass;
        int limit;
    };
    const Limit limits[] = {{400, 500, true, 80}, {400, 500, false, 40}, {219, 99, true, 30},
                            {9, 9, true, 0},      {200, 1000, true, 80}, {800, 0, false, 80}};
    for (const Limit& l : limits)
        EXPECT_EQ(client::guildMemberLimit(l.level, l.command, l.commandingClass), l.limit) << l.level;

    struct Rank {
        uint8_t status;
        int text;
        uint32_t colour;
    };
    const Rank ranks[] = {{0x80, 1300, 0x7F3264FFu}, {0x40, 1301, 0x7F5096FFu}, {0x20, 1302, 0x7F64C8FFu},
                          {0x00, 0, 0},              {0xFF, 0, 0},              {0xC0, 0, 0}};
    for (const Rank& r : ranks) {
        EXPECT_EQ(client::guildRankTextId(r.status), r.text) << int{r.status};
        EXPECT_EQ(client::guildRankColor(r.status), r.colour) << int{r.status};
    }
}

TEST(GuildRules, MarkAndPaletteCellsUnderAPoint) {
    struct Case {
        int x, y, mark, palette;
    };
    // The window stands at (450, 20): the canvas from (500, 120), 120 square;
    // the palette from (465, 280), 160 x 40.
    const Case cases[] = {
        {500, 120, 0, -1},   {514, 134, 0, -1},   {515, 120, 1, -1},  {619, 239, 63, -1},
        {620, 200, -1, -1},  {499, 150, -1, -1},  {500, 240, -1, -1}, {560, 135, 4 + 8, -1},
        {465, 280, -1, 0},   {484, 299, -1, 0},   {485, 300, -1, 9},  {624, 319, -1, 15},
        {625, 300, -1, -1},  {465, 320, -1, -1},  {464, 290, -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(client::guildMarkCellAt(450, 20, c.x, c.y), c.mark) << c.x << "," << c.y;
        EXPECT_EQ(client::guildPaletteCellAt(450, 20, c.x, c.y), c.palette) << c.x << "," << c.y;
    }
}

}  // namespace
}  // namespace ovira
