// The windows over other players, against the scripted server: the command
// window (a row chosen, then the picked player asked), the party window and
// the party's column of member boxes, and the duel challenge box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ui_rig.h"
#include "ui/command_rules.h"
#include "support/game_rig.h"
#include "support/server_frames.h"
#include "ui/ui.h"

namespace {

using ovira::client::Actor;
using ovira::client::kActorPlayer;
using ovira::client::UiKey;
using ovira::gfx::DrawList;
using ovira::gfx::Quad;
using ovira::test::Bytes;
using ovira::test::UiFont;
using ovira::test::UiRig;

using Frame = std::vector<uint8_t>;

std::vector<Quad> quadsOf(const DrawList& list, const std::string& key) {
    std::vector<Quad> found;
    for (const Quad& q : list.quads()) {
        if (list.textureKeys()[static_cast<size_t>(q.texture)] == key) found.push_back(q);
    }
    return found;
}

std::vector<Quad> rectsOf(const DrawList& list, uint32_t colour) {
    std::vector<Quad> found;
    for (const Quad& q : list.quads()) {
        if (q.texture == 0 && q.colour == colour) found.push_back(q);
    }
    return found;
}

// What follows the head of each frame the server received with that head.
std::vector<Frame> bodiesWithHead(UiRig& rig, uint8_t head) {
    std::vector<Frame> bodies;
    for (const Frame& f : rig.framesWithHead(head)) bodies.push_back(Frame(f.begin() + 3, f.end()));
    return bodies;
}

// The hero on tile (100, 100) of a flat map, at level 50 (head F3 05, the
// level up).
struct WorldRig : UiRig {
    explicit WorldRig(UiFont withFont = UiFont::None) : UiRig(withFont) {
        EXPECT_TRUE(enterFlatWorld(100, 100));
        serverSends(ovira::test::c1Frame(Bytes().u8(0xF3).u8(0x05).u16(50).zeros(12)));
        steps(1);
    }

    Actor& player(uint32_t id, const std::string& name, int tileX, int tileY) {
        Actor actor = ovira::test::actorOnTile(id, kActorPlayer, tileX, tileY);
        actor.name = name;
        return ovira::test::putInView(game, actor);
    }
    // Head 42: the party list, members of 24 bytes (name, number, map, x,
    // y, two spare bytes, life and maximum life).
    struct Member {
        std::string name;
        uint8_t number;
        uint32_t life, maxLife;
    };
    void partyList(const std::vector<Member>& members) {
        Bytes b = Bytes().u8(0x42).u8(1).u8(static_cast<uint32_t>(members.size()));
        for (const Member& m : members) {
            b.fixed(m.name, 10).u8(m.number).u8(0).u8(130).u8(120).zeros(2).u32(m.life).u32(m.maxLife);
        }
        serverSends(ovira::test::c1Frame(b));
        steps(1);
    }
};

// ---- the command window

// The rows are drawn where the row rectangle says and answer where the row
// test says: on the drawn row's lowest units (below the 20-unit band) a
// press picks nothing, just right of the drawn row (inside the 108-unit
// band) it picks the row; the close square closes.
TEST(CommandWindow, RowsAndCloseFollowTheirRectanglesAndTests) {
    WorldRig rig;
    rig.ui.keyPress(UiKey::D);
    rig.frame(300, 200);
    const std::vector<Quad> rows = quadsOf(rig.list, "ptex:Interface/Message_box.jpg");
    ASSERT_EQ(rows.size(), 11u);
    for (int row = 1; row <= 11; ++row) {
        const ovira::client::CommandRect r = ovira::client::commandRowRect(row, 450, 0);
        const Quad& q = rows[static_cast<size_t>(row - 1)];
        EXPECT_FLOAT_EQ(q.x0, r.x) << row;
        EXPECT_FLOAT_EQ(q.y0, r.y) << row;
        EXPECT_FLOAT_EQ(q.x1 - q.x0, r.width) << row;
        EXPECT_FLOAT_EQ(q.y1 - q.y0, r.height) << row;
    }
    rig.press(545, 81 + 23);  // row 1 drawn to 106, its band ends at 101
    rig.release();
    EXPECT_EQ(rig.ui.worldLife.selectedCommand, -1);
    rig.press(600, 81 + 10);  // beyond the drawn 595, inside the band
    rig.release();
    EXPECT_EQ(rig.ui.worldLife.selectedCommand, 1);
    const ovira::client::CommandRect close = ovira::client::commandCloseRect(450, 0);
    EXPECT_TRUE(ovira::client::overCommandClose(close.x, close.y, 450, 0));
    EXPECT_FALSE(ovira::client::overCommandClose(close.x + close.width, close.y, 450, 0));
    // The HUD's button: its left and top edges in, its right and bottom out.
    EXPECT_TRUE(ovira::client::overCommandButton(6, 435));
    EXPECT_TRUE(ovira::client::overCommandButton(58.5f, 453.5f));
    EXPECT_FALSE(ovira::client::overCommandButton(59, 440));
    EXPECT_FALSE(ovira::client::overCommandButton(30, 454));
    rig.frame(300, 200);
    rig.press(static_cast<int>(close.x) + 5, static_cast<int>(close.y) + 5);
    rig.release();
    EXPECT_FALSE(rig.ui.worldLife.windows.command);
}

TEST(CommandWindow, ATradeRequestGoesToThePickedPlayerAndClosesTheWindow) {
    WorldRig rig;
    rig.player(0x123, "Bia", 102, 98);
    rig.ui.keyPress(UiKey::D);
    ASSERT_TRUE(rig.ui.worldLife.windows.command);
    rig.frame(300, 200);
    EXPECT_EQ(quadsOf(rig.list, "ptex:Interface/Message_box.jpg").size(), 11u);
    EXPECT_FALSE(rig.ui.commandRightClick()) << "no command chosen";

    // Row 1, the trade, is chosen and drawn darker.
    EXPECT_TRUE(rig.press(545, 91));
    rig.release();
    EXPECT_EQ(rig.ui.worldLife.selectedCommand, 1);
    rig.frame(300, 200);
    const std::vector<Quad> rows = quadsOf(rig.list, "ptex:Interface/Message_box.jpg");
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_EQ(rows[0].colour, 0xFF808080u);
    EXPECT_EQ(rows[1].colour, 0xFFFFFFFFu);
    EXPECT_FALSE(rig.ui.commandRightClick()) << "no player picked";

    // Over the player (the input queue's hover): the pointer carries the
    // mark over the world, not over the window.
    rig.game.mapLife.hoveredActor = 0x123;
    ASSERT_TRUE(rig.game.pickPlayer(0x123));
    rig.frame(300, 200);
    const std::vector<Quad> mark = quadsOf(rig.list, "tex:Interface/CursorID_Wnd.jpg");
    ASSERT_EQ(mark.size(), 1u);
    EXPECT_FLOAT_EQ(mark[0].x0, 305);
    EXPECT_FLOAT_EQ(mark[0].y0, 205);
    rig.frame(500, 200);
    EXPECT_TRUE(quadsOf(rig.list, "tex:Interface/CursorID_Wnd.jpg").empty());

    EXPECT_TRUE(rig.ui.commandRightClick());
    EXPECT_EQ(bodiesWithHead(rig, 0x36), (std::vector<Frame>{{0x01, 0x23}}));
    EXPECT_FALSE(rig.ui.worldLife.windows.command);
    EXPECT_EQ(rig.ui.worldLife.selectedCommand, -1);
    EXPECT_NE(rig.takeSystemLog().find("Voc\xC3\xAA convidou Bia para uma troca"), std::string::npos);
}

// The name at the pointer says whether the press there reaches the player
// under it: white for a player one tile away, with no command chosen as
// with the trade; red three tiles away.
TEST(CommandWindow, TheNameAtThePointerIsWhiteForANearPlayer) {
    constexpr uint32_t kWhite = 0xFFFFFFFFu, kRed = 0xFF3333FFu;
    struct Case {
        const char* name;
        int row;  // 0 none chosen
        int tileX;
        uint32_t colour;
    };
    const Case cases[] = {
        {"no command, one tile away", 0, 101, kWhite},
        {"the trade, one tile away", 1, 101, kWhite},
        {"no command, three tiles away", 0, 103, kRed},
        {"the trade, three tiles away", 1, 103, kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorldRig rig(UiFont::Default);
        rig.player(0x123, "Bia", c.tileX, 100);
        rig.ui.keyPress(UiKey::D);
        if (c.row != 0) {
            rig.frame(300, 200);
            EXPECT_TRUE(rig.press(545, 63 + 28 * c.row));
            rig.release();
        }
        rig.game.mapLife.hoveredActor = 0x123;  // as the input queue's hover sets it
        rig.frame(300, 200);
        // The name's glyphs beside the pointer (x 300 + 69 - its half width,
        // y 212), drawn without a shadow.
        int white = 0, red = 0;
        for (const Quad& q : rig.list.quads()) {
            if (q.x0 < 340 || q.x0 > 400 || q.y0 < 205 || q.y0 > 230) continue;
            white += q.colour == kWhite ? 1 : 0;
            red += q.colour == kRed ? 1 : 0;
        }
        EXPECT_GT(c.colour == kWhite ? white : red, 0);
        EXPECT_EQ(c.colour == kWhite ? red : white, 0);
    }
}

// The refusal hint under the title speaks of the player the press would
// reach, as the mark and the name do: with the guild join chosen, a live
// player who leads no guild gets "not a guild master" (text 507, black at
// y 68); a monster, an NPC or a fallen player under the pointer gets no
// hint at all.
TEST(CommandWindow, TheRefusalHintIsForALivePlayerOnly) {
    struct Case {
        const char* name;
        int32_t kind;
        bool alive;
        bool hint;
    };
    const Case cases[] = {
        {"a live player", kActorPlayer, true, true},
        {"a fallen player", kActorPlayer, false, false},
        {"a monster", ovira::client::kActorMonster, true, false},
        {"an NPC", ovira::client::kActorNpc, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorldRig rig(UiFont::Default);
        rig.game.texts.resize(600);
        rig.game.texts[507] = "Este jogador n\xC3\xA3o \xC3\xA9 o Mestre da Guilda";
        Actor& under = rig.player(0x123, "Bia", 101, 100);
        under.kind = c.kind;
        under.dead = !c.alive;
        rig.ui.keyPress(UiKey::D);
        rig.frame(300, 200);
        EXPECT_TRUE(rig.press(545, 63 + 28 * 5));  // row 5, the guild join
        rig.release();
        ASSERT_EQ(rig.ui.worldLife.selectedCommand, 5);
        rig.game.mapLife.hoveredActor = 0x123;  // as the input queue's hover sets it
        rig.frame(300, 200);
        int hintGlyphs = 0;
        for (const Quad& q : rig.list.quads()) {
            hintGlyphs += q.colour == 0xFF000000u && q.texture != 0 && q.y0 >= 64 && q.y0 < 80 && q.x0 > 455 ? 1 : 0;
        }
        EXPECT_EQ(hintGlyphs > 0, c.hint) << hintGlyphs;
    }
}

// Asked or refused, the trade is done with the window: below level 6, or
// with a target selling in his personal shop, the line says why, no request
// goes out, and the window closes with its choice.
TEST(CommandWindow, ARefusedTradeClosesTheWindowToo) {
    struct Case {
        const char* name;
        int64_t level;
        bool targetShop;
        bool asked;
        const char* line;
    };
    const Case cases[] = {
        {"level 5", 5, false, false, "Voc\xC3\xAA s\xC3\xB3 pode trocar depois de atingir o n\xC3\xADvel 6."},
        {"level 6", 6, false, true, "Voc\xC3\xAA convidou Bia para uma troca"},
        {"the target selling in his shop", 50, true, false, "Voc\xC3\xAA n\xC3\xA3o pode trocar agora"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorldRig rig;
        rig.player(0x123, "Bia", 102, 98);
        rig.session.world.level = c.level;
        if (c.targetShop) rig.session.world.shopTitles[0x123] = "Bancada";
        rig.takeSystemLog();
        rig.ui.keyPress(UiKey::D);
        rig.frame(300, 200);
        EXPECT_TRUE(rig.press(545, 91));  // row 1, the trade
        rig.release();
        ASSERT_EQ(rig.ui.worldLife.selectedCommand, 1);
        ASSERT_TRUE(rig.game.pickPlayer(0x123));
        EXPECT_TRUE(rig.ui.commandRightClick());
        EXPECT_EQ(bodiesWithHead(rig, 0x36).size(), c.asked ? 1u : 0u);
        EXPECT_FALSE(rig.ui.worldLife.windows.command);
        EXPECT_EQ(rig.ui.worldLife.selectedCommand, -1);
        const std::string log = rig.takeSystemLog();
        EXPECT_NE(log.find(c.line), std::string::npos) << log;
    }
}

TEST(CommandWindow, APartyInvitationKeepsTheChoiceAndOnlyReachesNearPlayers) {
    WorldRig rig;
    rig.player(0x123, "Bia", 98, 102);
    rig.player(0x124, "Caio", 103, 100);
    rig.ui.keyPress(UiKey::D);
    rig.frame(300, 200);
    EXPECT_TRUE(rig.press(545, 147));  // row 3
    rig.release();
    ASSERT_EQ(rig.ui.worldLife.selectedCommand, 3);

    // Three tiles away is out of reach: the press goes on to the world.
    ASSERT_TRUE(rig.game.pickPlayer(0x124));
    EXPECT_FALSE(rig.ui.commandRightClick());
    EXPECT_TRUE(rig.framesWithHead(0x40).empty());

    ASSERT_TRUE(rig.game.pickPlayer(0x123));
    EXPECT_TRUE(rig.ui.commandRightClick());
    EXPECT_EQ(bodiesWithHead(rig, 0x40), (std::vector<Frame>{{0x01, 0x23}}));
    EXPECT_TRUE(rig.ui.worldLife.windows.command);
    EXPECT_EQ(rig.ui.worldLife.selectedCommand, 3);

    // The close button.
    rig.frame(300, 200);
    EXPECT_TRUE(rig.press(480, 400));
    EXPECT_FALSE(rig.ui.worldLife.windows.command);
}

// Every command that reaches the server, chosen on its row and aimed at Bia
// (0x123) by the right click: the whole frame the server received, or the
// refusal line and no frame.
TEST(CommandWindow, EachCommandSendsItsFrameOrSaysWhyNot) {
    struct Case {
        const char* name;
        int row;
        uint8_t heroStatus, targetStatus;  // 0x80 guild master, 0xFF no guild
        std::string duelPartner;           // a duel runs when not empty
        uint8_t head;
        Frame frame;         // empty: nothing with that head goes out
        const char* line;    // the chat line written, if any
    };
    const Frame bia = Bytes().fixed("Bia", 10).data();
    const auto with = [](std::string_view hex, const Frame& tail) {
        Frame f = Bytes().hex(hex).data();
        f.insert(f.end(), tail.begin(), tail.end());
        return f;
    };
    const Case cases[] = {
        {"the target's shop", 2, 0xFF, 0xFF, "", 0x3F, with("C1103F050123", bia), nullptr},
        {"ask to join the target's guild", 5, 0xFF, 0x80, "", 0x50, with("C105500123", {}),
         "Voc\xC3\xAA enviou um pedido a Bia para entrar na sua guilda"},
        {"already in a guild", 5, 0x80, 0x80, "", 0x50, {}, nullptr},
        {"an alliance", 6, 0x80, 0x80, "", 0xE5, with("C107E501010123", {}), "Pedido a Bia para formar alian\xC3\xA7" "a"},
        {"an alliance with a player of no guild", 6, 0x80, 0xFF, "", 0xE5, {}, nullptr},
        {"an alliance by a hero who is no master", 6, 0x00, 0x80, "", 0xE5, {}, nullptr},
        {"a hostility", 7, 0x80, 0x80, "", 0xE5, with("C107E502010123", {}), nullptr},
        {"the end of a hostility", 8, 0x80, 0x80, "", 0xE5, with("C107E502020123", {}), nullptr},
        {"a friend", 9, 0xFF, 0xFF, "", 0xC1, with("C10DC1", bia), nullptr},
        {"a duel", 11, 0xFF, 0xFF, "", 0xAA, with("C10FAA0123", bia), nullptr},
        {"the end of the duel with the target", 11, 0xFF, 0xFF, "Bia", 0xAB, with("C103AB", {}), nullptr},
        {"no duel while in another", 11, 0xFF, 0xFF, "Caio", 0xAA, {},
         "Voc\xC3\xAA n\xC3\xA3o pode desafiar, pois ele j\xC3\xA1 est\xC3\xA1 em um duelo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorldRig rig;
        rig.player(0x123, "Bia", 101, 101);
        ovira::WorldState& world = rig.session.world;
        world.heroGuild = {.guildIndex = c.heroStatus == 0xFF ? -1 : 1, .status = c.heroStatus};
        world.viewport[0x123].guild = {.guildIndex = c.targetStatus == 0xFF ? -1 : 2, .status = c.targetStatus};
        world.duelActive = c.duelPartner.empty() ? 0 : 1;
        world.duelOpponentName = c.duelPartner;
        rig.game.messenger.friendServerUp = true;
        rig.takeSystemLog();

        rig.ui.keyPress(UiKey::D);
        rig.frame(300, 200);
        EXPECT_TRUE(rig.press(545, 63 + 28 * c.row));
        rig.release();
        ASSERT_EQ(rig.ui.worldLife.selectedCommand, c.row);
        ASSERT_TRUE(rig.game.pickPlayer(0x123));
        EXPECT_TRUE(rig.ui.commandRightClick());
        rig.steps(1);
        const std::vector<Frame> sent = rig.framesWithHead(c.head);
        EXPECT_EQ(sent, c.frame.empty() ? std::vector<Frame>{} : std::vector<Frame>{c.frame});
        const std::string log = rig.takeSystemLog();
        if (c.line) EXPECT_NE(log.find(c.line), std::string::npos) << log;
    }
}

// ---- the party window

// Open, each member shows a name, a place and a life bar of 90 units for
// full life (never more, none without a maximum); the leader's name has a
// red box. The leader may send anyone away, the others only leave.
TEST(PartyWindow, MembersLifeBarsAndTheirButtons) {
    struct Case {
        const char* name;
        bool heroLeads;
        std::vector<float> buttonRows;  // y of each member's button
    };
    const Case cases[] = {
        {"a member", false, {90}},
        {"the leader", true, {55, 90, 125}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorldRig rig;
        const std::string hero = rig.game.selectedCharacter();
        const std::string first = c.heroLeads ? hero : "Lider";
        const std::string second = c.heroLeads ? "Lider" : hero;
        rig.partyList({{first, 0, 50, 100}, {second, 1, 150, 100}, {"Terceira", 2, 30, 0}});
        rig.ui.keyPress(UiKey::P);
        ASSERT_TRUE(rig.ui.worldLife.windows.party);
        rig.frame(0, 0);

        const std::vector<Quad> leader = rectsOf(rig.list, 0xFF962828u);
        ASSERT_EQ(leader.size(), 1u);
        EXPECT_FLOAT_EQ(leader[0].x0, 469);
        EXPECT_FLOAT_EQ(leader[0].y0, 51);
        // The window's three bar frames (a member in view has one over its
        // head in the world too, left of the window).
        int frames = 0;
        for (const Quad& q : rectsOf(rig.list, 0xFF000033u)) frames += q.x0 >= 469 ? 1 : 0;
        EXPECT_EQ(frames, 3);
        const std::vector<Quad> fills = rectsOf(rig.list, 0xFF000FE0u);
        ASSERT_EQ(fills.size(), 2u);
        EXPECT_FLOAT_EQ(fills[0].x1 - fills[0].x0, 45);
        EXPECT_FLOAT_EQ(fills[1].x1 - fills[1].x0, 90);
        EXPECT_FLOAT_EQ(fills[1].y0, 105);

        std::vector<float> buttons;
        for (const Quad& q : quadsOf(rig.list, "ptex:Interface/exit_01.jpg")) {
            if (q.x0 == 590) buttons.push_back(q.y0);
        }
        EXPECT_EQ(buttons, c.buttonRows);

        // The hero's own button sends the hero's number; a row without a
        // button sends nothing.
        EXPECT_TRUE(rig.press(600, 100));
        rig.release();
        EXPECT_EQ(bodiesWithHead(rig, 0x43), (std::vector<Frame>{{0x01}}));
        rig.press(600, 135);
        rig.release();
        EXPECT_EQ(bodiesWithHead(rig, 0x43).size(), c.heroLeads ? 2u : 1u);

        EXPECT_TRUE(rig.press(480, 400));
        EXPECT_FALSE(rig.ui.worldLife.windows.party);
    }
}

// Closed, the party stands in a column of boxes beside the right edge: a
// dark box for a member in view (lighter under the pointer), a red tint for
// one out of view, and the life in tenths as small segments.
TEST(PartyColumn, MembersInAndOutOfViewWithTheirLife) {
    WorldRig rig;
    rig.partyList({{rig.game.selectedCharacter(), 0, 80, 100}, {"Longe", 1, 100, 100}});
    rig.serverSends(ovira::test::c1Frame(Bytes().u8(0x44).u8(2).u8(0x07).u8(0x1C)));
    rig.steps(1);
    rig.frame(0, 300);

    // x0 = 640 - 50: boxes from 587, rows 19 apart from 5.
    const std::vector<Quad> inView = rectsOf(rig.list, 0xB31A1A1Au);
    ASSERT_EQ(inView.size(), 1u);
    EXPECT_FLOAT_EQ(inView[0].x0, 587);
    EXPECT_FLOAT_EQ(inView[0].y0, 5);
    const std::vector<Quad> away = rectsOf(rig.list, 0x8000004Du);
    ASSERT_EQ(away.size(), 1u);
    EXPECT_FLOAT_EQ(away[0].y0, 24);
    int firstRow = 0, secondRow = 0;
    for (const Quad& q : rectsOf(rig.list, 0xFF000AFAu)) {
        firstRow += q.y0 == 18 ? 1 : 0;
        secondRow += q.y0 == 37 ? 1 : 0;
    }
    EXPECT_EQ(firstRow, 7);
    EXPECT_EQ(secondRow, 10);  // twelve tenths show as ten
    EXPECT_EQ(rectsOf(rig.list, 0x806196B8u).size(), 2u);

    rig.frame(600, 10);
    EXPECT_EQ(rectsOf(rig.list, 0xCC808080u).size(), 1u);
}

// ---- the duel box

TEST(DuelBox, AChallengeWaitsForItsAnswer) {
    struct Case {
        const char* name;
        int x;
        uint8_t answer;
    };
    const Case cases[] = {{"accepted", 270, 1}, {"refused", 360, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorldRig rig;
        rig.serverSends(ovira::test::c1Frame(Bytes().u8(0xAC).u16be(0x0123).fixed("Rival", 10)));
        rig.steps(1);
        rig.frame(306, 270);
        ASSERT_EQ(quadsOf(rig.list, "tex:Interface/DuelWindow.jpg").size(), 1u);
        // The pictures light up up to and including their last column and row.
        EXPECT_EQ(quadsOf(rig.list, "ptex:Interface/ok2.jpg").size(), 1u);
        rig.frame(307, 270);
        EXPECT_TRUE(quadsOf(rig.list, "ptex:Interface/ok2.jpg").empty());

        // A press on the box away from its buttons is the box's own.
        EXPECT_TRUE(rig.press(220, 200));
        rig.release();
        EXPECT_TRUE(rig.framesWithHead(0xAC).empty());

        EXPECT_TRUE(rig.press(c.x, 260));
        rig.release();
        Frame expected{c.answer, 0x01, 0x23, 'R', 'i', 'v', 'a', 'l', 0, 0, 0, 0, 0};
        EXPECT_EQ(bodiesWithHead(rig, 0xAC), (std::vector<Frame>{expected}));
        rig.frame(0, 0);
        EXPECT_TRUE(quadsOf(rig.list, "tex:Interface/DuelWindow.jpg").empty());
    }
}

// The challenger's name stands in the regular face at size 16, and each of
// its two copies (black one unit off, then coloured) carries the font's own
// shadow: three black layers of every glyph under the coloured one.
TEST(DuelBox, TheChallengersNameCarriesTheFontsShadow) {
    WorldRig rig(UiFont::Default);
    ASSERT_TRUE(rig.font.loaded());
    rig.serverSends(ovira::test::c1Frame(Bytes().u8(0xAC).u16be(0x0123).fixed("Rival", 10)));
    rig.steps(1);
    rig.frame(0, 0);
    size_t coloured = 0, black = 0;
    for (const Quad& q : rig.list.quads()) {
        if (q.x0 < 213 || q.x1 > 426 || q.y0 < 130 || q.y0 >= 160) continue;  // the name's band
        if (q.colour == 0xFF18CFFFu) ++coloured;
        if (q.colour == 0xFF000000u) ++black;
    }
    EXPECT_EQ(coloured, 7u) << "[Rival]";
    EXPECT_EQ(black, 3 * coloured);
}

}  // namespace
