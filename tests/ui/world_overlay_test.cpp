// Over the world and in the middle of it: the shop balloons' rules, the
// speech bubbles and names over actors, the event result panel inside its
// box, and the jewel mixer's dialog driven through its own click regions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/ui_rig.h"
#include "support/test_world.h"
#include "support/server_frames.h"
#include "ui/social/title_labels.h"

namespace {

using ovira::RankingEntry;
using ovira::gfx::DrawList;
using ovira::gfx::Quad;
using ovira::test::makeItem;
using ovira::test::UiFont;
using ovira::test::UiRig;
namespace client = ovira::client;
using ovira::client::TitleLabel;

// The glyphs of one colour whose top lies within a text line at y (pixels):
// quads of the font, not of pictures or solid boxes.
int overlayQuadsOnLine(const DrawList& list, uint32_t colour, float y, float lineHeight = 14.0f) {
    int count = 0;
    for (const Quad& q : list.quads()) {
        const std::string& key = list.textureKeys()[static_cast<size_t>(q.texture)];
        if (q.texture == 0 || key.starts_with("tex:") || key.starts_with("ptex:")) continue;
        if (q.colour == colour && q.y0 >= y - 2.0f && q.y0 < y + lineHeight) ++count;
    }
    return count;
}

// The quads of one colour left of x (pixels).
int overlayQuadsLeftOf(const DrawList& list, uint32_t colour, float x) {
    int count = 0;
    for (const Quad& q : list.quads()) count += q.colour == colour && q.x1 <= x ? 1 : 0;
    return count;
}

int overlayQuadsColoured(const DrawList& list, uint32_t colour) {
    int count = 0;
    for (const Quad& q : list.quads()) count += q.colour == colour ? 1 : 0;
    return count;
}

int overlayQuadsKeyed(const DrawList& list, const std::string& key, float x, float y) {
    int count = 0;
    for (const Quad& q : list.quads()) {
        const auto& keys = list.textureKeys();
        if (q.texture >= 0 && static_cast<size_t>(q.texture) < keys.size() && keys[static_cast<size_t>(q.texture)] == key &&
            q.x0 == x && q.y0 == y)
            ++count;
    }
    return count;
}

// ---- title labels (shop balloons)

TEST(TitleLabels, TitlesSplitAndNamesShortenByCharacters) {
    struct Case {
        std::string title, line1, line2, bubble;
    };
    const std::string twenty = "Espadas e escudos!!!";       // 20 characters
    const std::string accented = "Poções de cura ótimas";      // 21 characters, 24 bytes
    const Case cases[] = {
        {twenty, twenty, "", "Espadas e es.."},
        {accented, "Poções de ", "cura ótimas", "Poções de cu.."},
        {"Loja do Tarvo!", "Loja do Tarvo!", "", "Loja do Tarvo!"},  // 14 shown whole
        {"Loja do Tarvo!!", "Loja do Tarvo!!", "", "Loja do Tarv.."},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const auto [line1, line2] = client::splitShopTitle(c.title);
        EXPECT_EQ(line1, c.line1);
        EXPECT_EQ(line2, c.line2);
        EXPECT_EQ(client::shortShopTitle(c.title), c.bubble);
    }
}

TEST(TitleLabels, ColoursByCategoryPkLevelAndHighlight) {
    struct Case {
        int category, pk;
        bool highlighted;
        uint32_t box, tag, name;
    };
    const Case cases[] = {
        {0, 0, false, 0x8029396Cu, 0xFF0096FAu, 0xFF00E6E6u},
        {0, 0, true, 0x800096FAu, 0xFF29396Cu, 0xFFFFE6E6u},
        {2, 0, true, 0x806A7AB6u, 0xFF0014F0u, 0xFF0014F0u},
        {8, 0, false, 0x8029396Cu, 0xFF0014F0u, 0xFF0014F0u},
        {0, 4, true, 0x806A7AB6u, 0xFF00B4E6u, 0xFF00B4E6u},
        {0, 5, false, 0x8029396Cu, 0xFF006EE6u, 0xFF006EE6u},
        {1, 6, true, 0x806A7AB6u, 0xFF0014F0u, 0xFF0014F0u},
        {1, 3, true, 0x800096FAu, 0xFF29396Cu, 0xFFFFE6E6u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.category << "/" << c.pk << "/" << c.highlighted);
        EXPECT_EQ(client::shopLabelColor(c.category, c.pk, c.highlighted), c.box);
        EXPECT_EQ(client::shopTitleShadow(c.category, c.pk, c.highlighted), c.tag);
        EXPECT_EQ(client::shopTitleColor(c.category, c.pk, c.highlighted), c.name);
    }
}

TEST(TitleLabels, MeasuredPlacedPushedApartAndKeptInTheScreen) {
    TitleLabel a;
    a.tagWidth = 40;
    a.nameWidth = 30;
    a.firstLine = "Anel";
    a.firstWidth = 90;
    a.measure(14);
    EXPECT_EQ(a.w, 94);  // the title row is wider than the top row
    EXPECT_EQ(a.h, 28);
    TitleLabel top = a;
    top.firstLine.clear();
    top.measure(14);
    EXPECT_EQ(top.w, 78);  // tag + name + 8; an empty line adds neither width nor a row
    EXPECT_EQ(top.h, 14);
    a.placeAbove(300.9f, 200.7f, 480);
    EXPECT_EQ(a.x, 253);  // the anchor truncated, then half the width
    EXPECT_EQ(a.y, 164);
    TitleLabel tall = a;
    tall.placeAbove(300.0f, 200.0f, 600);
    EXPECT_EQ(tall.y, 155);  // 600 * 36 / 480 = 45 in whole pixels

    // Two labels at one place: the first goes above the second, which then
    // touches it only along an edge and stays.
    std::vector<TitleLabel> pair = {a, a};
    client::separateTitleLabels(pair, 640, 480);
    EXPECT_EQ(pair[0].y, 136);
    EXPECT_EQ(pair[1].y, 164);

    // Each label in turn moves off the others where they stand then.
    TitleLabel b = a, c = a;
    c.y = a.y + 10;
    std::vector<TitleLabel> labels = {a, b, c};
    client::separateTitleLabels(labels, 640, 480);
    EXPECT_EQ(labels[0].y, 136);  // above b, which still sat on it
    EXPECT_EQ(labels[1].y, 146);  // above c; a has gone up already
    EXPECT_EQ(labels[2].y, 174);  // touches b's bottom edge only: stays
    for (const int below : {14, 15}) {  // a's middle is 164 + 14: at or under it goes below
        TitleLabel d = a;
        d.y = a.y + below;
        labels = {d, a};
        client::separateTitleLabels(labels, 640, 480);
        EXPECT_EQ(labels[0].y, 192) << below;
    }
    TitleLabel e = a;
    e.y = a.y + 13;
    labels = {e, a};
    client::separateTitleLabels(labels, 640, 480);
    EXPECT_EQ(labels[0].y, 136);

    // Off the screen, partly or wholly: back inside, 4 pixels short of the
    // right edge; the bottom keeps the whole label.
    struct Off {
        int x, y, wantX, wantY;
    };
    for (const Off& o : {Off{600, 10, 640 - 94 - 4, 10}, Off{900, -50, 542, 0}, Off{-20, 470, 0, 480 - 28},
                         Off{100, 100, 100, 100}}) {
        std::vector<TitleLabel> one = {a};
        one[0].x = o.x;
        one[0].y = o.y;
        client::separateTitleLabels(one, 640, 480);
        EXPECT_EQ(one[0].x, o.wantX) << o.x;
        EXPECT_EQ(one[0].y, o.wantY) << o.y;
    }
    // A label wider than the screen sits at its left edge.
    std::vector<TitleLabel> wide = {a};
    wide[0].x = 30;
    client::separateTitleLabels(wide, 90, 480);
    EXPECT_EQ(wide[0].x, 0);

    // One box of a label stays above the bottom bar (47/480 of the screen).
    struct Box {
        float x, y, w, h;
        int screenWidth, screenHeight;
        float wantX, wantY;
    };
    for (const Box& k : {Box{700.0f, 470.0f, 50.0f, 14.0f, 640, 480, 590.0f, 480.0f - 47.0f - 14.0f},
                         Box{-3.5f, -1.0f, 50.0f, 14.0f, 640, 480, 0.0f, 0.0f},
                         Box{12.5f, 40.25f, 50.0f, 14.0f, 640, 480, 12.5f, 40.25f},
                         Box{100.0f, 900.0f, 50.0f, 14.0f, 800, 600, 100.0f, 600.0f - 58.0f - 14.0f},
                         Box{10.0f, 10.0f, 900.0f, 500.0f, 640, 480, 0.0f, 0.0f}}) {
        float x = k.x, y = k.y;
        client::TitleLabel::keepIn(x, y, k.w, k.h, k.screenWidth, k.screenHeight);
        EXPECT_FLOAT_EQ(x, k.wantX) << k.x;
        EXPECT_FLOAT_EQ(y, k.wantY) << k.y;
    }
}

TEST(WorldOverlay, WhatThePointedActorShows) {
    struct Case {
        int kindClass;
        bool attacking, hasShop;
        int shown;
    };
    const Case cases[] = {
        {0, true, false, 1}, {0, false, true, 1},  // NPCs always name themselves
        {1, false, false, 2}, {1, true, false, 0},  // monsters at the top, not while a skill repeats
        {2, false, false, 1}, {2, false, true, 0},  // a shop owner's balloon speaks for him
        {2, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kindClass << c.attacking << c.hasShop);
        EXPECT_EQ(client::hoverLabelRule(c.kindClass, c.attacking, c.hasShop), c.shown);
    }
}

// ---- over the actors in a frame

struct OverlayRig {
    UiRig rig{UiFont::Default};

    OverlayRig() {
        EXPECT_TRUE(rig.enterWorld());
        rig.putHero(100, 100);
        ovira::test::cameraOverTile(rig.game, 100, 100);
    }

    client::Actor& player(uint32_t id, const std::string& name, int tileX, int tileY) {
        client::Actor& a = rig.addActor(id, client::kActorPlayer, name);
        a.tileX = tileX;
        a.tileY = tileY;
        a.x = static_cast<float>(tileX) * 100.0f + 50.0f;
        a.y = static_cast<float>(tileY) * 100.0f + 50.0f;
        return a;
    }
};

// The speech rows' backgrounds of a player's bubble (no guild, no
// relation): every quad of that colour lies inside the window.
TEST(WorldOverlay, SpeechBubblesStayInsideTheWindowAtEverySize) {
    struct Size {
        int width, height;
    };
    for (const Size size : {Size{1280, 720}, Size{800, 600}, Size{640, 480}}) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        OverlayRig r;
        r.rig.width = size.width;
        r.rig.height = size.height;
        client::Actor& other = r.player(300, "Vizinho", 104, 100);
        ASSERT_TRUE(r.rig.game.speechBubble(*r.rig.game.heroActor(), "Bom dia a todos por aqui", 0));
        ASSERT_TRUE(r.rig.game.speechBubble(other, "Ola", 0));
        r.rig.frame();
        int rows = 0;
        for (const Quad& q : r.rig.list.quads()) {
            if (q.colour != 0x96321E0Au) continue;  // the speech rows' box
            ++rows;
            EXPECT_GE(q.x0, 0.0f);
            EXPECT_LE(q.x1, static_cast<float>(size.width));
            EXPECT_GE(q.y0, 0.0f);
            EXPECT_LE(q.y1, static_cast<float>(size.height) * 433.0f / 480.0f);
        }
        EXPECT_EQ(rows, 3);  // the hero's long line takes two rows, the other's one
    }
}

// A player who spoke and then fell behind the camera (the camera moved on
// while his bubble lasts) has no point on the screen: his bubble sits the
// frame out, while it shows as long as he stands in front of the camera.
TEST(WorldOverlay, ASpeakerBehindTheCameraGetsNoBubble) {
    for (const bool behind : {true, false}) {
        OverlayRig r;
        client::Actor& other = r.player(300, "Vizinho", 104, 100);
        ASSERT_TRUE(r.rig.game.speechBubble(other, "Ola", 0));
        if (behind) {
            bool found = false;
            for (int d = 3; d <= 60 && !found; ++d) {
                for (const auto& [dx, dy] : {std::pair{0, d}, std::pair{0, -d}, std::pair{d, 0}, std::pair{-d, 0},
                                             std::pair{d, d}, std::pair{-d, -d}, std::pair{d, -d}, std::pair{-d, d}}) {
                    ovira::test::cameraOverTile(r.rig.game, 104 + dx, 100 + dy);
                    float px = 0, py = 0;
                    if (ovira::test::pointOverActor(r.rig.game, other, 640, 480, px, py)) continue;
                    found = true;
                    break;
                }
            }
            ASSERT_TRUE(found) << "a camera the speaker stands behind";
        }
        r.rig.frame();
        EXPECT_EQ(overlayQuadsColoured(r.rig.list, 0x96321E0Au), behind ? 0 : 1) << behind;
    }
}

// A player of another guild whose alliance line reads "Hostil" or "Aliança
// Hostil" (the guild state's third byte) carries the hostile colours on
// his guild lines, as does the guild at war with the hero's; an allied
// guild's lines take the friendly ones.
TEST(WorldOverlay, AHostileGuildsLinesTakeTheHostileColours) {
    struct Case {
        const char* what;
        uint8_t computed, alliance;
        uint32_t text, background;
    };
    constexpr uint32_t kRed = 0xFF001EFFu, kRedBack = 0x96000000u;
    const Case cases[] = {
        {"hostile", 0, 2, kRed, kRedBack},
        {"hostile alliance", 0, 8, kRed, kRedBack},
        {"at war", 2, 0, kRed, kRedBack},
        {"allied", 0, 4, 0xFF00FFC8u, 0x96503214u},
        {"no relation", 0, 0, 0xFFFFE6E6u, 0x96321E0Au},
    };
    for (const Case& c : cases) {
        OverlayRig r;
        client::Actor& other = r.player(300, "Vizinho", 104, 100);
        ovira::WorldState& world = r.rig.session.world;
        world.guilds[5].number = 41;
        world.guilds[5].allianceName = "Garras";
        world.guilds[5].name = "Lobos";
        ovira::ObjectGuildState& guild = world.viewport[300].guild;
        guild.guildIndex = 5;
        guild.status = 0;
        guild.third = c.alliance;
        guild.relation = c.computed;
        ASSERT_TRUE(r.rig.game.speechBubble(other, "Ola", 0)) << c.what;
        r.rig.frame();
        EXPECT_GT(overlayQuadsColoured(r.rig.list, c.text), 4) << c.what << ": the guild lines' text";
        EXPECT_GE(overlayQuadsColoured(r.rig.list, c.background), 2) << c.what << ": the guild lines' backdrop";
    }
}

TEST(WorldOverlay, AnotherPlayersBubbleTakesAClickIntoTheWhisperField) {
    OverlayRig r;
    client::Actor& other = r.player(300, "Vizinho", 103, 100);
    ASSERT_TRUE(r.rig.game.speechBubble(other, "Ola", 0));
    ASSERT_TRUE(r.rig.game.speechBubble(*r.rig.game.heroActor(), "Oi", 0));
    r.rig.frame();
    const client::BubbleSlot* slot = nullptr;
    for (const client::BubbleSlot& s : r.rig.game.mapLife.bubbles)
        if (s.visible() && s.actorId == 300) slot = &s;
    ASSERT_NE(slot, nullptr);
    const int px = 640 * slot->x / 640 + 3, py = 480 * slot->y / 480 + 3;
    // Without the chat input open the bubble is not clickable.
    r.rig.press(px, py);
    r.rig.release();
    EXPECT_EQ(r.rig.ui.worldLife.chatLine.whisperTarget, "");
    r.rig.ui.worldLife.chatLine.chatInputOpen = true;
    r.rig.frame(px, py);
    r.rig.press(px, py);
    EXPECT_EQ(r.rig.ui.worldLife.chatLine.whisperTarget, "Vizinho");
}

TEST(WorldOverlay, ShopOwnersShowTheirBalloonAndPartyMembersTheirLife) {
    OverlayRig r;
    r.player(300, "Mercador", 102, 100);
    r.rig.session.world.shopTitles[300] = "Armas novas e usadas aqui";
    client::PartyMember member;
    member.name = "Amigo";
    member.viewId = 300;
    member.lifeLevel = 7;
    r.rig.game.worldLife.partyList.members = {member};
    r.rig.game.worldLife.partyList.count = 1;
    r.rig.frame();
    // The name row in its two boxes and the title on two rows.
    EXPECT_EQ(overlayQuadsColoured(r.rig.list, 0x8029396Cu), 2);
    EXPECT_EQ(overlayQuadsColoured(r.rig.list, 0xC829396Cu), 2);
    // The life bar over his head (the party column at the right edge draws
    // its own): seven lit segments of ten.
    EXPECT_EQ(overlayQuadsLeftOf(r.rig.list, 0xFF000AFAu, 480.0f), 7);
    EXPECT_EQ(overlayQuadsLeftOf(r.rig.list, 0xFF000033u, 480.0f), 1);

    // Turned off by the chat command, the balloons go.
    r.rig.game.shopTitlesShown = false;
    r.rig.frame();
    EXPECT_EQ(overlayQuadsColoured(r.rig.list, 0xC829396Cu), 0);
}

TEST(WorldOverlay, APointedMonsterNamesItselfAtTheTop) {
    OverlayRig r;
    client::Actor& m = r.rig.addActor(400, client::kActorMonster, "Lobo Cinzento");
    m.x = 10250;
    m.y = 10050;
    r.rig.game.mapLife.hoveredActor = 400;
    r.rig.frame();
    EXPECT_EQ(overlayQuadsColoured(r.rig.list, 0xFF000064u), 1);
    EXPECT_GT(overlayQuadsOnLine(r.rig.list, 0xFFC8E6FFu, 10.0f), 0);
    // Not while the hero walks into reach of the monster a skill was aimed
    // at, nor while the skill repeats on its target.
    r.rig.game.mapLife.task.kind = client::kTaskSkill;
    r.rig.game.mapLife.task.target = client::markActor(r.rig.game, 400);
    r.rig.frame();
    EXPECT_EQ(overlayQuadsColoured(r.rig.list, 0xFF000064u), 0);
    r.rig.game.clearTask();
    r.rig.frame();
    EXPECT_EQ(overlayQuadsColoured(r.rig.list, 0xFF000064u), 1);
    r.rig.game.mapLife.repeatMode = 2;
    r.rig.frame();
    EXPECT_EQ(overlayQuadsColoured(r.rig.list, 0xFF000064u), 0);
}

// Two items fall beside the hero (head 20) and Alt shows the names: on a
// castle map (19) they stay hidden while the hero lives, unless the hero
// bears the reserved name; the pointer then cannot pick them by label.
TEST(WorldOverlay, GroundLabelsStayHiddenOnTheCastleMaps) {
    struct Case {
        uint8_t map;
        const char* hero;
        size_t labels;
    };
    const Case cases[] = {{0, "Heroi", 2}, {17, "Heroi", 2}, {19, "Heroi", 0}, {23, "Heroi", 0}, {19, "holvan", 2}};
    for (const Case& c : cases) {
        UiRig rig;
        rig.game.setCharacterName(c.hero);
        ASSERT_TRUE(rig.enterFlatWorld(128, 128, c.map)) << int(c.map);
        ovira::test::Bytes drop = ovira::test::Bytes().u8(0x20).u8(2);
        for (const uint8_t x : {129, 127}) {
            drop.u16be(static_cast<uint16_t>(0x8000 | x)).u8(x).u8(129);
            ovira::test::putItem(drop, makeItem(0, 3));
        }
        rig.serverSends(ovira::test::c1Frame(drop));
        rig.steps(2);
        ASSERT_EQ(rig.session.world.groundItems.size(), 2u) << int(c.map);
        rig.game.setAltHeld(true);
        // The camera over the hero, as the scene filling puts it.
        ovira::test::cameraOverTile(rig.game, 128, 128);
        rig.frame();
        EXPECT_EQ(rig.ui.groundItemLabels(0).size(), c.labels) << int(c.map) << " " << c.hero;
        float x = 0, y = 0;
        EXPECT_EQ(rig.ui.groundLabelCentre(0, x, y), c.labels != 0) << int(c.map) << " " << c.hero;
    }
}

// The pointed ground item's label stands centred over the pointer, its
// box wider than its name, its bottom two units above the pointer.
TEST(WorldOverlay, ThePointedGroundItemsLabelIsCentredOverThePointer) {
    UiRig rig(UiFont::Default);
    ASSERT_TRUE(rig.enterFlatWorld(128, 128, 0));
    ovira::test::defineClassicItem(rig.game, 0, [](ovira::data::ItemDef& def) { def.name = "Espada Curta"; });
    ovira::test::Bytes drop = ovira::test::Bytes().u8(0x20).u8(1);
    drop.u16be(static_cast<uint16_t>(0x8000 | 129)).u8(129).u8(129);
    ovira::test::putItem(drop, makeItem(0, 3));
    rig.serverSends(ovira::test::c1Frame(drop));
    rig.steps(2);
    ASSERT_EQ(rig.session.world.groundItems.size(), 1u);
    rig.game.mapLife.hoveredGroundItem = rig.session.world.groundItems.begin()->first;
    for (const int mouseX : {300, 451}) {
        rig.frame(mouseX, 200);
        std::vector<Quad> boxes;
        for (const Quad& q : rig.list.quads()) {
            if (q.texture == 0 && q.y1 == 198.0f && q.y1 - q.y0 > 8.0f) boxes.push_back(q);
        }
        ASSERT_EQ(boxes.size(), 1u) << mouseX;
        EXPECT_GT(boxes[0].x1 - boxes[0].x0, rig.font.textWidth("Espada Curta", 12.0f)) << "the name and a margin";
        EXPECT_FLOAT_EQ((boxes[0].x0 + boxes[0].x1) / 2.0f, static_cast<float>(mouseX));
    }
}

// ---- the event result panel

TEST(EventResultPanel, EachKindDrawsItsLinesAndTheRankingStopsAboveTheOwnRow) {
    struct Line {
        uint32_t colour;
        float y;
    };
    struct Case {
        const char* name;
        int kind;
        int entries;
        int flag;
        std::vector<Line> shown;
        std::vector<Line> absent;
    };
    const uint32_t rankWhite = 0xFFFFFFFFu, own = 0xFF00E5E5u;
    const Case cases[] = {
        {"rewards with zen", 151, 1, 1, {{0xFFD2FFD2u, 106}, {0xFFD2D2FFu, 130}, {0xFFFFD2D2u, 154}}, {}},
        {"rewards without zen", 151, 1, 0, {{0xFFD2FFD2u, 106}, {0xFFFFD2D2u, 130}},
         {{0xFFD2D2FFu, 130}, {0xFFFFD2D2u, 154}}},
        {"kills", 155, 1, 0, {{0xFFD2FFD2u, 126}, {0xFFD2FFD2u, 146}, {0xFFD2FFD2u, 166}}, {}},
        {"ranking empty", 139, 0, 0, {}, {{own, 286}, {own, 302}, {rankWhite, 126}}},
        {"ranking alone", 139, 1, 0, {{own, 286}, {own, 302}}, {{rankWhite, 126}}},
        {"ranking of twelve", 139, 13, 0, {{own, 286}, {own, 302}, {rankWhite, 126}, {rankWhite, 270}},
         {{rankWhite, 286}, {rankWhite, 302}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiRig rig(UiFont::Default);
        ASSERT_TRUE(rig.enterWorld());
        ovira::WorldState& world = rig.session.world;
        world.eventResults.clear();
        for (int i = 0; i < c.entries; ++i)
            world.eventResults.push_back(RankingEntry{"Jogador" + std::to_string(i), 100 + i, 7, 9});
        world.eventResultFlag = c.flag;
        world.eventOwnRank = 4;
        rig.game.queueBox({c.kind, {}, -1});
        rig.frame();
        ASSERT_EQ(rig.ui.worldLife.modalBoxes.currentId, c.kind);
        for (const Line& line : c.shown)
            EXPECT_GT(overlayQuadsOnLine(rig.list, line.colour, line.y), 0) << std::hex << line.colour << " at " << line.y;
        for (const Line& line : c.absent)
            EXPECT_EQ(overlayQuadsOnLine(rig.list, line.colour, line.y), 0) << std::hex << line.colour << " at " << line.y;
        if (c.entries == 0) {
            for (uint32_t colour : {0xFFD2FFD2u, 0xFFFFD2D2u, 0xFFD2D2FFu, own})
                EXPECT_EQ(overlayQuadsColoured(rig.list, colour), 0);
        }
    }
}

// The numbers of a result are signed: a -1 from the server reads "-1", one
// glyph longer than "1", never 4294967295.
TEST(EventResultPanel, ANegativeNumberShowsWithItsSign) {
    int glyphs[2] = {0, 0};
    const int32_t scores[2] = {1, -1};
    for (int i = 0; i < 2; ++i) {
        UiRig rig(UiFont::Default);
        ASSERT_TRUE(rig.enterWorld());
        rig.session.world.map = 12;  // an event map whose results are rewards
        ovira::test::Bytes rewards = ovira::test::Bytes().u8(0x93).u8(1).u8(255).fixed("Eu", 10).zeros(2);
        rewards.u32(static_cast<uint32_t>(scores[i])).u32(5).u32(6);
        rig.serverSends(ovira::test::c1Frame(rewards));
        rig.steps(3);
        rig.frame();
        ASSERT_EQ(rig.ui.worldLife.modalBoxes.currentId, 151);
        glyphs[i] = overlayQuadsOnLine(rig.list, 0xFFFFD2D2u, 154);  // "Pontos: %d"
    }
    EXPECT_GT(glyphs[0], 0);
    EXPECT_EQ(glyphs[1], glyphs[0] + 1);
}

// ---- the jewel mixer

struct JewelUiRig {
    UiRig rig;

    explicit JewelUiRig(UiFont font = UiFont::None) : rig(font) {
        EXPECT_TRUE(rig.enterWorld());
        rig.serverSends({0xC1, 0x04, 0x30, 0x09});
        rig.steps(3);
    }
    void click(int x, int y) {
        rig.frame(x, y);
        rig.press(x, y);
        rig.release();
        rig.frame(x, y);
    }
};

TEST(JewelWindow, OpensOnItsNpcAndSendsTheMixOnlyAfterTheCheckPassed) {
    JewelUiRig r;
    ASSERT_EQ(r.rig.game.mapLife.jewelState, 161);
    r.rig.frame();
    EXPECT_EQ(overlayQuadsKeyed(r.rig.list, "ptex:Interface/Message_box2.jpg", 213.0f, 120.0f), 1);

    r.click(320, 200);  // combine
    EXPECT_EQ(r.rig.game.mapLife.jewelState, 162);
    r.click(300, 240);  // a bundle of 10 while no jewel is chosen: nothing
    EXPECT_EQ(r.rig.game.mapLife.jewelState, 162);
    EXPECT_TRUE(r.rig.game.worldLife.popupQueue.empty());

    r.click(250, 190);  // the first jewel
    EXPECT_EQ(r.rig.game.mapLife.jewelRequest.kind, 0);
    r.click(300, 240);  // too few in the bag: refused, nothing sent
    EXPECT_EQ(r.rig.takeSystemLog(), "Faltam itens para o sistema de mix.");
    r.rig.steps(2);
    EXPECT_TRUE(r.rig.framesWithHead(0xBC).empty());

    for (int32_t i = 0; i < 10; ++i) r.rig.session.world.inventory[12 + i] = makeItem(461);
    r.click(250, 190);
    r.click(300, 240);
    ASSERT_EQ(r.rig.ui.worldLife.modalBoxes.currentId, 163);  // the question first
    r.rig.steps(2);
    EXPECT_TRUE(r.rig.framesWithHead(0xBC).empty());
    r.rig.game.modalAnswer(163, true);
    r.rig.steps(2);
    EXPECT_EQ(r.rig.framesWithHead(0xBC).size(), 1u);
    EXPECT_EQ(r.rig.game.mapLife.jewelState, 165);
}

// The question keeps its count: "... Joia da Bênção de 10?" is wrapped
// whole, at the boxes' width, above the cost line.
TEST(JewelWindow, TheQuestionKeepsItsJewelCount) {
    JewelUiRig r;
    for (int32_t i = 0; i < 30; ++i) r.rig.session.world.inventory[12 + i] = makeItem(461);
    r.click(320, 200);  // combine
    r.click(250, 190);  // the first jewel
    r.click(300, 240);  // a bundle of 10
    ASSERT_EQ(r.rig.ui.worldLife.modalBoxes.currentId, 163);
    EXPECT_EQ(r.rig.ui.worldLife.modalBoxes.currentLines,
              (std::vector<std::string>{"Tem certeza que deseja combinar Joia ", "da Bênção de 10?",
                                        "Custo da combinação: 500000 zen"}));
}

// Ten bundles: the list opens on the first eight; the wheel over the list
// brings the last two into view (and goes no further), so that every
// bundle can be chosen.
TEST(JewelWindow, TheWheelBringsEveryBundleIntoReach) {
    JewelUiRig r;
    for (int32_t i = 0; i < 10; ++i) r.rig.session.world.inventory[12 + i] = makeItem(414, static_cast<int16_t>(i % 3));
    r.click(320, 270);  // dissolve
    r.click(250, 165);  // the first jewel's bundles
    ASSERT_EQ(r.rig.game.mapLife.jewelList.pairs.size(), 10u);
    r.click(300, 240 + 5);  // row 0
    EXPECT_EQ(r.rig.game.mapLife.jewelList.selection, 1) << "the first bundle";
    r.rig.frame(300, 280);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(r.rig.ui.wheel(-1));
    EXPECT_EQ(r.rig.game.mapLife.jewelList.scroll, 2);
    r.click(300, 240 + 13 * 7 + 5);  // row 7
    EXPECT_EQ(r.rig.game.mapLife.jewelList.selection, 10) << "the last bundle";
    r.rig.frame(300, 280);
    EXPECT_TRUE(r.rig.ui.wheel(1));
    EXPECT_EQ(r.rig.game.mapLife.jewelList.scroll, 1);
    r.rig.frame(100, 100);  // away from the list: the wheel is not the list's
    r.rig.ui.wheel(1);
    EXPECT_EQ(r.rig.game.mapLife.jewelList.scroll, 1);
}

TEST(JewelWindow, DissolveListsEightRowsFromTheTopAndPicksByRow) {
    JewelUiRig r;
    for (int32_t i = 0; i < 10; ++i) r.rig.session.world.inventory[12 + i] = makeItem(414, static_cast<int16_t>(i % 3));
    r.click(320, 270);  // dissolve
    ASSERT_EQ(r.rig.game.mapLife.jewelState, 164);
    // The dissolve button is grey while nothing is chosen, but still asks
    // the game (which refuses).
    r.click(250, 165);  // the first jewel's bundles
    ASSERT_EQ(r.rig.game.mapLife.jewelList.pairs.size(), 10u);
    EXPECT_EQ(overlayQuadsColoured(r.rig.list, 0x80FFFFFFu), 0);
    r.click(270, 365);
    EXPECT_TRUE(r.rig.game.worldLife.popupQueue.empty());

    r.rig.game.mapLife.jewelList.scroll = 2;
    r.click(300, 240 + 13 * 3 + 5);  // row 3
    EXPECT_EQ(r.rig.game.mapLife.jewelList.selection, 6);
    EXPECT_EQ(overlayQuadsColoured(r.rig.list, 0x80FFFFFFu), 1);
    r.click(300, 240 + 13 * 8 + 5);  // below the eighth row: no row there
    EXPECT_EQ(r.rig.game.mapLife.jewelList.selection, 6);

    r.click(360, 365);  // close
    EXPECT_EQ(r.rig.game.mapLife.jewelState, 0);
}

// The dissolve page, once a jewel is chosen, hints in two lines under its
// buttons: how many bundles the bag leaves room for, and the text table's
// second hint below it.
TEST(JewelWindow, DissolveHintsInTwoLinesOfTheirOwnTexts) {
    JewelUiRig r(UiFont::Default);
    if (r.rig.game.texts.size() <= 1823) r.rig.game.texts.resize(1824);
    r.rig.game.texts[1822] = "Escolha o pacote";
    r.rig.game.texts[1823] = "";
    for (int32_t i = 0; i < 10; ++i) r.rig.session.world.inventory[12 + i] = makeItem(414, static_cast<int16_t>(i % 3));
    r.click(320, 270);  // dissolve
    r.click(250, 165);  // the first jewel's bundles
    const auto span = [&](float top) {
        float left = 1e9f, right = -1e9f;
        for (const Quad& q : r.rig.list.quads()) {
            const std::string& key = r.rig.list.textureKeys()[static_cast<size_t>(q.texture)];
            if (q.colour != 0xC8C8C8C8u || key != "font" || q.y0 < top - 2.0f || q.y0 >= top + 13.0f) continue;
            left = std::min(left, q.x0);
            right = std::max(right, q.x1);
        }
        return std::pair{left, right};
    };
    const auto [left, right] = span(212.0f);
    ASSERT_LT(left, right);
    EXPECT_NEAR(right - left, r.rig.font.textWidth("Escolha o pacote", 12.0f), 1.5f);
    EXPECT_NEAR(left, 228.0f, 1.5f);
}

}  // namespace
