// The heads-up display drawn from the game's state: orbs, experience bar,
// window buttons, skill bar and picker, minimap, map banner and scoreboard.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game/social/messenger/messenger.h"
#include "support/server_frames.h"
#include "support/ui_rig.h"
#include "ui/hud/hud_pieces.h"
#include "ui/ui.h"

namespace {

using ovira::ConnState;
using ovira::gfx::DrawList;
using ovira::gfx::Quad;
using ovira::test::UiRig;

std::vector<Quad> withKey(const DrawList& list, const std::string& key) {
    std::vector<Quad> found;
    for (const Quad& q : list.quads()) {
        if (list.textureKeys()[static_cast<size_t>(q.texture)] == key) found.push_back(q);
    }
    return found;
}

std::vector<Quad> withColour(const DrawList& list, uint32_t colour) {
    std::vector<Quad> found;
    for (const Quad& q : list.quads()) {
        if (q.colour == colour) found.push_back(q);
    }
    return found;
}

TEST(Hud, OrbsFillFromTheBottomByTheShareLeft) {
    struct Case {
        int64_t current, maximum;
        bool drawn;
        float top;  // 640 units, at scale 1 also pixels
    };
    const Case cases[] = {
        {30, 120, true, 468}, {120, 120, true, 432}, {200, 120, true, 432}, {50, 0, false, 0}, {0, 120, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + "/" + std::to_string(c.maximum));
        UiRig rig;
        rig.atState(ConnState::InWorld);
        rig.session.world.life = c.current;
        rig.session.world.maxLife = c.maximum;
        rig.session.world.mana = c.current;
        rig.session.world.maxMana = c.maximum;
        rig.frame();
        for (const auto& [key, x] : {std::pair{"tex:Interface/Menu_Red.jpg", 97.0f},
                                     std::pair{"tex:Interface/Menu_Blue.jpg", 489.0f}}) {
            const std::vector<Quad> orb = withKey(rig.list, key);
            ASSERT_EQ(orb.size(), c.drawn ? 1u : 0u) << key;
            if (!c.drawn) continue;
            EXPECT_FLOAT_EQ(orb[0].x0, x);
            EXPECT_FLOAT_EQ(orb[0].x1, x + 53);
            EXPECT_FLOAT_EQ(orb[0].y0, c.top);
            EXPECT_FLOAT_EQ(orb[0].y1, 480);
            EXPECT_FLOAT_EQ(orb[0].v0, (c.top - 432) / 48);  // the picture's lower part
        }
    }
}

TEST(Hud, OrbsKeepToTheCornersOfAWideWindow) {
    UiRig rig;
    rig.atState(ConnState::InWorld);
    rig.width = 1280;  // 1280 units wide: the right group moves 640 units
    rig.session.world.life = rig.session.world.maxLife = 10;
    rig.session.world.mana = rig.session.world.maxMana = 10;
    rig.frame();
    ASSERT_EQ(withKey(rig.list, "tex:Interface/Menu_Red.jpg").size(), 1u);
    EXPECT_FLOAT_EQ(withKey(rig.list, "tex:Interface/Menu_Red.jpg")[0].x0, 97);
    ASSERT_EQ(withKey(rig.list, "tex:Interface/Menu_Blue.jpg").size(), 1u);
    EXPECT_FLOAT_EQ(withKey(rig.list, "tex:Interface/Menu_Blue.jpg")[0].x0, 489 + 640);
    // The two gaps of 320 units between the groups are filled with strips
    // of 16, besides the bar's own middle picture.
    EXPECT_EQ(withKey(rig.list, "tex:Interface/Menu02.jpg").size(), 1u + 2 * 20);
}

TEST(Hud, ExperienceBarInNormalAndMasterMode) {
    struct Case {
        const char* name;
        bool master;
        int64_t level, experience, next;  // normal mode
        int64_t current, masterNext, start;  // master mode
        uint32_t colour;
        float width;  // 0: no bar
    };
    const Case cases[] = {
        // Level 2 starts at 100: 145 of 100..200 is 4.5 tenths, half a tenth shown.
        {"normal", false, 2, 145, 200, 0, 0, 0, 0xFF57CCEBu, 99},
        {"level 0", false, 0, 145, 200, 0, 0, 0, 0xFF57CCEBu, 0},
        {"master half", true, 0, 0, 0, 150, 200, 100, 0xFFFFC878u, 99},
        {"master next not above start", true, 0, 0, 0, 100, 100, 100, 0xFFFFC878u, 198},
        {"master below start", true, 0, 0, 0, 50, 200, 100, 0xFFFFC878u, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiRig rig;
        rig.atState(ConnState::InWorld);
        auto& world = rig.session.world;
        world.level = c.level;
        world.experience = c.experience;
        world.nextExperience = c.next;
        world.master.received = c.master;
        world.master.flags[0] = c.master;
        world.master.values[0] = c.current;
        world.master.values[1] = c.masterNext;
        world.master.values[2] = c.start;
        rig.frame();
        const std::vector<Quad> bar = withColour(rig.list, c.colour);
        ASSERT_EQ(bar.size(), c.width > 0 ? 1u : 0u);
        if (bar.empty()) continue;
        EXPECT_FLOAT_EQ(bar[0].x0, 221);
        EXPECT_FLOAT_EQ(bar[0].x1 - bar[0].x0, c.width);
        EXPECT_FLOAT_EQ(bar[0].y0, 439);
        EXPECT_FLOAT_EQ(bar[0].y1, 443);
    }
}

TEST(Hud, WindowButtonsOpenTheirWindowsThroughTheirRegions) {
    struct Case {
        int x;
        uint32_t bit;
        const char* picture;
    };
    const Case cases[] = {
        {360, ovira::client::kOpenParty, "tex:Interface/Menu_Party.jpg"},
        {391, ovira::client::kOpenCharacter, "tex:Interface/Menu_Character.jpg"},
        {422, ovira::client::kOpenInventory, "tex:Interface/Menu_Inventory.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        UiRig rig;
        rig.atState(ConnState::InWorld);
        rig.frame();
        EXPECT_TRUE(withKey(rig.list, c.picture).empty());  // closed and not pointed at
        ASSERT_EQ(rig.ui.openWindowMask() & c.bit, 0u);
        EXPECT_TRUE(rig.press(c.x, 464));
        rig.release();
        EXPECT_NE(rig.ui.openWindowMask() & c.bit, 0u);
        rig.frame();
        EXPECT_EQ(withKey(rig.list, c.picture).size(), 1u);  // lit while open
        EXPECT_TRUE(rig.press(c.x, 464));
        EXPECT_EQ(rig.ui.openWindowMask() & c.bit, 0u);
    }
}

// A window button's tip runs to the right, over the right part of the bar:
// it must lie above every picture of the bar and the mana orb, on a 4:3
// and on a wide window alike.
TEST(Hud, AButtonsTipLiesOverTheWholeBar) {
    struct Case {
        int width;
        int x;  // pointer over a button, in pixels
    };
    const Case cases[] = {{640, 360}, {640, 391}, {640, 422}, {1280, 422 + 320}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " " + std::to_string(c.x));
        UiRig rig;
        rig.atState(ConnState::InWorld);
        rig.width = c.width;
        rig.session.world.mana = rig.session.world.maxMana = 10;
        rig.frame(c.x, 464);
        const DrawList& list = rig.list;
        size_t lastBarPicture = 0, tip = list.quads().size();
        for (size_t i = 0; i < list.quads().size(); ++i) {
            const Quad& q = list.quads()[i];
            const std::string& key = list.textureKeys()[static_cast<size_t>(q.texture)];
            if (key.rfind("tex:Interface/Menu", 0) == 0 && key.find("Menu_") == std::string::npos) lastBarPicture = i;
            if (key == "tex:Interface/Menu_Blue.jpg") lastBarPicture = std::max(lastBarPicture, i);
            if (q.colour == 0xCC000000u && q.y0 < 440.0f && tip == list.quads().size()) tip = i;
        }
        ASSERT_LT(tip, list.quads().size()) << "no tip";
        EXPECT_GT(tip, lastBarPicture) << "the tip lies under the bar";
    }
}

// The mana and AG tips stand over the bar where the right-hand column of
// windows ends, and the experience tip where the middle column does: with
// the inventory open, and a shop beside it, nothing but the tip's letters
// lies over the tip's box (the mana tip on a wide window too). Before,
// these tips were drawn with the bar and the windows' pictures hid them.
TEST(Hud, ABarTipLiesOverTheWindows) {
    struct Case {
        const char* what;
        int width;
        int x, y;     // pointer on the orb, the gauge or the bar, in pixels
        float left;   // the tip box's fill: its left edge and top, in pixels
        float top;
    };
    const Case cases[] = {
        {"mana", 640, 515, 460, 494, 416},           {"AG", 640, 558, 450, 545, 416},
        {"experience", 640, 300, 442, 222, 421},     {"mana", 1280, 515 + 640, 460, 494 + 640, 416},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + std::to_string(c.width));
        UiRig rig(ovira::test::UiFont::Default);
        rig.atState(ConnState::InWorld);
        rig.putHero(100, 100);
        rig.width = c.width;
        rig.session.world.mana = rig.session.world.maxMana = 10;
        rig.session.world.windowKind = ovira::kWindowShop;
        rig.ui.worldLife.windows.inventory = true;
        rig.frame(c.x, c.y);
        const DrawList& list = rig.list;
        const auto box = std::find_if(list.quads().begin(), list.quads().end(), [&](const Quad& q) {
            return q.colour == 0xCC000000u && q.x0 == c.left && q.y0 == c.top;
        });
        ASSERT_NE(box, list.quads().end()) << "no tip";
        for (auto q = box + 1; q != list.quads().end(); ++q) {
            const bool over = q->x0 < box->x1 && box->x0 < q->x1 && q->y0 < box->y1 && box->y0 < q->y1;
            const std::string& key = list.textureKeys()[static_cast<size_t>(q->texture)];
            EXPECT_FALSE(over && key != "font") << "drawn over the tip: " << key << " " << q->x0 << " " << q->y0;
        }
    }
}

// An unread letter shows the messenger's letter icon in either look; in
// the gothic one it stands on the right wing and lies over no other piece
// of the bar (its wings and strip aside), on a 4:3 and a wide window. A
// press on it opens the friend book, as the classic friends button does.
// Before, the gothic bar drew no messenger icon.
TEST(Hud, TheLetterIconShowsInEitherLookAndOpensTheBook) {
    struct Case {
        bool gothic;
        int width, height;
    };
    for (const Case c : {Case{false, 640, 480}, Case{true, 640, 480}, Case{true, 1280, 720}, Case{true, 1024, 768}}) {
        SCOPED_TRACE(std::to_string(c.gothic) + " " + std::to_string(c.width));
        UiRig rig;
        rig.atState(ConnState::InWorld);
        rig.width = c.width;
        rig.height = c.height;
        rig.ui.gothicInterface = c.gothic;
        rig.session.world.level = 50;
        ovira::client::Messenger::LetterEntry letter;
        letter.id = 1;
        rig.game.messenger.letters.push_back(letter);
        rig.frame();
        const std::vector<Quad> icons = withKey(rig.list, "tex:Interface/win_letter.jpg");
        ASSERT_EQ(icons.size(), 1u);
        const Quad& icon = icons[0];
        if (c.gothic) {
            EXPECT_GT(icon.x0, static_cast<float>(c.width) / 2);
            for (const Quad& q : rig.list.quads()) {
                const std::string& key = rig.list.textureKeys()[static_cast<size_t>(q.texture)];
                if (key.rfind("tex:hud/", 0) != 0 || key.find("lateral_integrada") != std::string::npos ||
                    key.find("centro_integrado") != std::string::npos)
                    continue;
                const bool apart = q.x1 <= icon.x0 || q.x0 >= icon.x1 || q.y1 <= icon.y0 || q.y0 >= icon.y1;
                EXPECT_TRUE(apart) << key << " " << q.x0 << "," << q.y0 << " " << q.x1 << "," << q.y1;
            }
        }
        ASSERT_EQ(rig.game.messenger.friendBook, 0);
        EXPECT_TRUE(rig.press(static_cast<int>((icon.x0 + icon.x1) / 2), static_cast<int>((icon.y0 + icon.y1) / 2)));
        EXPECT_NE(rig.game.messenger.friendBook, 0);
    }
}

// A new letter announced by the server (C6, flag 2) blinks the letter icon
// twelve frames shown and twelve hidden, six times, then leaves it shown
// while the letter is unread, in either look. A press in every frame
// builds the interface once more and changes none of it. Before, each
// build counted a frame of the blink: the presses halved every blink.
TEST(Hud, ANewLettersSixBlinksKeepTheFramesPaceWhateverBuildsThem) {
    for (const bool gothic : {false, true}) {
        SCOPED_TRACE(gothic ? "gothic" : "classic");
        UiRig rig;
        ASSERT_TRUE(rig.enterWorld());
        rig.ui.gothicInterface = gothic;
        rig.session.world.level = 50;
        ovira::test::Bytes fresh;
        fresh.u8(0xC6).u8(0).u16(4).fixed("Rem4", 10).fixed("01/04", 10).u8(0).fixed("10:00", 8).zeros(11);
        fresh.fixed("Assunto4", 32).u8(2);
        rig.serverSends(ovira::test::c1Frame(fresh));
        rig.steps(1);
        ASSERT_TRUE(rig.game.messenger.lettersBlinking);
        // Runs of frames with the icon shown or hidden, and their lengths.
        std::vector<std::pair<bool, int>> runs;
        for (int frame = 0; frame < 24 * 9; ++frame) {
            rig.frame();
            const bool shown = !withKey(rig.list, "tex:Interface/win_letter.jpg").empty();
            rig.press(320, 200);
            rig.release();
            if (runs.empty() || runs.back().first != shown) runs.emplace_back(shown, 0);
            ++runs.back().second;
        }
        // The first blink starts wherever the cycle stood; five pauses and
        // five blinks follow, and the last blink stays.
        if (!runs.front().first) runs.erase(runs.begin());
        ASSERT_EQ(runs.size(), 11u);
        EXPECT_LE(runs.front().second, 12);
        for (size_t i = 1; i + 1 < runs.size(); ++i) EXPECT_EQ(runs[i].second, 12) << "run " << i;
        EXPECT_GE(runs.back().second, 24 * 3);
        EXPECT_FALSE(rig.game.messenger.lettersBlinking);
    }
}

TEST(Hud, SkillPickerSelectsAndBindsAKey) {
    UiRig rig;
    rig.atState(ConnState::InWorld);
    rig.session.world.skills = {{0, 1, 0}, {1, 2, 0}, {2, 3, 0}};
    rig.game.worldLife.selectedSkillSlot = 0;
    rig.frame();
    EXPECT_EQ(withKey(rig.list, "tex:Interface/Skill.jpg").size(), 1u);  // the selected skill's cell
    EXPECT_FALSE(rig.ui.assignHoveredSkillKey(4));                       // no picker open

    EXPECT_TRUE(rig.press(320, 460));
    rig.release();
    EXPECT_TRUE(rig.ui.worldLife.skillPickerOpen);
    rig.frame(350, 390);
    // The cell on the bar and the three picker entries at 272, 304 and 336.
    const std::vector<Quad> cells = withKey(rig.list, "tex:Interface/Skill.jpg");
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_FLOAT_EQ(cells[1].x0, 272);
    EXPECT_FLOAT_EQ(cells[3].x0, 336);
    EXPECT_FLOAT_EQ(cells[3].y0, 370);
    EXPECT_EQ(rig.ui.frameLife.hoveredSkill.slot, 2);
    EXPECT_TRUE(rig.ui.frameLife.hoveredSkill.inPicker);
    // Ctrl and a digit over an entry binds it; the cell then shows the digit.
    EXPECT_TRUE(rig.ui.assignHoveredSkillKey(4));
    EXPECT_EQ(rig.game.combat.skillHotkeys[2], 4);
    EXPECT_FALSE(rig.ui.assignHoveredSkillKey(10));

    EXPECT_TRUE(rig.press(310, 390));  // the second entry
    rig.release();
    EXPECT_EQ(rig.game.worldLife.selectedSkillSlot, 1);
    EXPECT_FALSE(rig.ui.worldLife.skillPickerOpen);

    // Without skills an open picker closes.
    rig.ui.worldLife.skillPickerOpen = true;
    rig.session.world.skills.clear();
    rig.frame();
    EXPECT_FALSE(rig.ui.worldLife.skillPickerOpen);
}

TEST(Hud, MinimapDotsStandAtTheirTiles) {
    UiRig rig;
    rig.atState(ConnState::InWorld);
    rig.ui.worldLife.minimapShown = true;
    rig.putHero(100, 100);
    auto& near = rig.addActor(2, ovira::client::kActorMonster, "");
    near.tileX = 110, near.tileY = 90;
    auto& edge = rig.addActor(3, ovira::client::kActorMonster, "");
    edge.tileX = 148, edge.tileY = 100;  // on the window's right edge: still drawn
    auto& dead = rig.addActor(4, ovira::client::kActorMonster, "");
    dead.tileX = 101, dead.tileY = 101;
    dead.dead = true;
    auto& far = rig.addActor(5, ovira::client::kActorMonster, "");
    far.tileX = 200, far.tileY = 100;
    auto& npc = rig.addActor(6, ovira::client::kActorNpc, "");
    npc.tileX = 100, npc.tileY = 148;  // the top edge: north is up
    rig.frame();
    // The map window starts at 640 - 178 = 462, 10; 168 pixels for 96 tiles.
    const std::vector<Quad> monsters = withColour(rig.list, 0xFF3C3CFFu);
    ASSERT_EQ(monsters.size(), 2u);
    EXPECT_FLOAT_EQ(monsters[0].x0 + 1.5f, 462 + 58 * 1.75f);
    EXPECT_FLOAT_EQ(monsters[0].y0 + 1.5f, 10 + 58 * 1.75f);
    EXPECT_FLOAT_EQ(monsters[1].x0 + 1.5f, 462 + 168);
    const std::vector<Quad> npcs = withColour(rig.list, 0xFF78FF5Au);
    ASSERT_EQ(npcs.size(), 1u);
    EXPECT_FLOAT_EQ(npcs[0].y0 + 1.5f, 10);
    const std::vector<Quad> hero = withColour(rig.list, 0xFF00FFFFu);
    ASSERT_EQ(hero.size(), 1u);
    EXPECT_FLOAT_EQ(hero[0].x0, 462 + 84 - 2.5f);
    EXPECT_FLOAT_EQ(hero[0].x1 - hero[0].x0, 5);
    // The map picture shows the 96 tiles around the hero.
    const std::vector<Quad> map = withKey(rig.list, "map");
    ASSERT_EQ(map.size(), 1u);
    EXPECT_FLOAT_EQ(map[0].u0, 52.0f / 256);
    EXPECT_FLOAT_EQ(map[0].u1, 148.0f / 256);

    // Near the map's corner the window stops (centre 48, 208) and the hero's
    // dot moves off its centre.
    rig.putHero(20, 230);
    rig.frame();
    ASSERT_EQ(withColour(rig.list, 0xFF00FFFFu).size(), 1u);
    EXPECT_FLOAT_EQ(withColour(rig.list, 0xFF00FFFFu)[0].x0 + 2.5f, 462 + 20 * 1.75f);
    EXPECT_FLOAT_EQ(withColour(rig.list, 0xFF00FFFFu)[0].y0 + 2.5f, 10 + 26 * 1.75f);

    rig.ui.worldLife.minimapShown = false;
    rig.frame();
    EXPECT_TRUE(withKey(rig.list, "map").empty());
}

TEST(Hud, MapBannerShowsItsPictureAtTheBannersAlpha) {
    struct Case {
        int32_t state, map;
        float alpha;
        const char* picture;  // null: nothing
        uint32_t colour;
    };
    const Case cases[] = {
        {1, 0, 0.5f, "tex:Interface/valmora.tga", 0x7FFFFFFFu},
        {2, 14, 1.0f, "tex:Interface/cidadela.tga", 0xFFFFFFFFu},
        {3, 0, 1.5f, "tex:Interface/valmora.tga", 0xFFFFFFFFu},
        {0, 0, 1.0f, nullptr, 0},
        {1, 5, 1.0f, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.state) + " " + std::to_string(c.map));
        UiRig rig;
        rig.atState(ConnState::InWorld);
        rig.game.mapBanner.state = c.state;
        rig.game.mapBanner.map = c.map;
        rig.game.mapBanner.alpha = c.alpha;
        rig.frame();
        size_t banners = 0;
        for (const Quad& q : rig.list.quads()) {
            const std::string& key = rig.list.textureKeys()[static_cast<size_t>(q.texture)];
            // The HUD's shoulders and the chat box's frame are pictures of
            // the same kind.
            if (key.find(".tga") == std::string::npos || key.find("Menu04") != std::string::npos ||
                key.find("Interface/nis_") != std::string::npos)
                continue;
            ++banners;
            if (!c.picture) continue;
            EXPECT_EQ(key, c.picture);
            EXPECT_EQ(q.colour, c.colour);
            EXPECT_FLOAT_EQ(q.x0, (640 - 166) / 2.0f);
            EXPECT_FLOAT_EQ(q.y0, 220);
            EXPECT_FLOAT_EQ(q.x1 - q.x0, 166);
        }
        EXPECT_EQ(banners, c.picture ? 1u : 0u);
    }
}

TEST(Hud, ScoreboardRowsOfAWarAndABattle) {
    using ovira::client::WarScoreRow;
    constexpr uint32_t kOrange = 0xFFFF9600u, kBlue = 0xFF003CFFu;
    struct Case {
        const char* name;
        bool war, warSide, battle;
        int32_t ownGuild;
        const char* opponent;
        std::vector<WarScoreRow> rows;
    };
    const std::vector<Case> cases = {
        {"war, our side", true, true, false, 3, "Corvos",
         {{4, 3, 12, "Lobos", kOrange}, {19, 7, 4, "Corvos", kBlue}}},
        {"war, other side", true, false, false, 3, "Corvos",
         {{4, 3, 12, "Lobos", kBlue}, {19, 7, 4, "Corvos", kOrange}}},
        {"war against a guild not in the table", true, false, false, 3, "Sumidos",
         {{4, 3, 12, "Lobos", kBlue}, {19, 0, 4, "Sumidos", kOrange}}},
        {"war without a guild of our own", true, false, false, -1, "Corvos", {}},
        {"battle", false, false, true, 3, "",
         {{4, 7, 12, "Corvos", kBlue}, {19, 3, 4, "Lobos", kOrange}}},
        {"war and battle overlap", true, true, true, 3, "Corvos",
         {{4, 3, 12, "Lobos", kOrange}, {19, 7, 4, "Corvos", kBlue},
          {4, 7, 12, "Corvos", kBlue}, {19, 3, 4, "Lobos", kOrange}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiRig rig;
        rig.atState(ConnState::InWorld);
        auto& world = rig.session.world;
        world.guilds[3].name = "Lobos";
        world.guilds[7].name = "Corvos";
        world.guilds[3].mark[9] = 2;  // one cell: column 1 of row 1
        world.heroGuild.guildIndex = c.ownGuild;
        world.warActive = c.war;
        world.warSide = c.warSide;
        world.warOpponentName = c.opponent;
        world.guildPairActive = c.battle;
        world.guildPairNames[0] = "Corvos";
        world.guildPairNames[1] = "Lobos";
        world.guildPairValues[0] = 12;
        world.guildPairValues[1] = 4;
        EXPECT_EQ(ovira::client::warScoreRows(world), c.rows);

        rig.frame();
        // The mark's one cell, a unit square left of the score at d = 300.
        size_t cells = 0;
        for (const Quad& q : rig.list.quads()) {
            if (q.x1 - q.x0 == 1.0f && q.y1 - q.y0 == 1.0f && q.x0 == 301.0f) {
                ++cells;
                EXPECT_TRUE(q.y0 == 5.0f || q.y0 == 20.0f) << q.y0;
                EXPECT_NE(q.colour >> 24, 0u);
            }
        }
        size_t lobosRows = 0;
        for (const WarScoreRow& row : c.rows) lobosRows += row.guildIndex == 3 ? 1 : 0;
        EXPECT_EQ(cells, lobosRows);
    }
}

}  // namespace
