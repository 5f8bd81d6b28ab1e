// The game menu's two pages, the teleport window, the help window and the
// gothic bottom bar, drawn from the real game and pressed through their
// own click regions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "config/settings.h"
#include "support/ui_rig.h"
#include "ui/hud/gothic_layout.h"
#include "ui/key_input.h"
#include "ui/ui.h"
#include "ui/windows/help_pages.h"
#include "ui/windows/teleport_rules.h"

namespace {

using namespace ovira::client;
using ovira::ConnState;
using ovira::gfx::DrawList;
using ovira::gfx::Quad;
using ovira::test::UiRig;

std::vector<Quad> quadsWithKey(const DrawList& list, const std::string& key) {
    std::vector<Quad> found;
    for (const Quad& q : list.quads()) {
        if (list.textureKeys()[static_cast<size_t>(q.texture)] == key) found.push_back(q);
    }
    return found;
}

constexpr const char* kMenuPanel = "ptex:Interface/Message_box.jpg";

TEST(GameMenu, ExitPageRowsFollowTheScreenAndOnlyTheHoveredRowGlows) {
    struct Case {
        ConnState state;
        size_t rows;
    };
    for (const Case& c : {Case{ConnState::InWorld, 5}, Case{ConnState::CharList, 4}, Case{ConnState::LoggedIn, 4},
                          Case{ConnState::Idle, 3}}) {
        SCOPED_TRACE(static_cast<int>(c.state));
        UiRig rig;
        rig.atState(c.state);
        rig.ui.menuState = 110;
        rig.frame(300, 65);  // over the first row
        std::vector<Quad> panels = quadsWithKey(rig.list, kMenuPanel);
        ASSERT_EQ(panels.size(), c.rows + 1);
        size_t glowing = 0;
        for (const Quad& q : panels) glowing += q.additive ? 1 : 0;
        EXPECT_EQ(glowing, 1u);
        EXPECT_EQ(exitMenuRowIds(exitMenuKind(c.state)).back(), 384);  // the last row cancels
        rig.frame(390, 65);  // right of the rows
        EXPECT_EQ(quadsWithKey(rig.list, kMenuPanel).size(), c.rows);
    }
    EXPECT_EQ(exitMenuRowAt(379, 81, 5), 0);
    EXPECT_EQ(exitMenuRowAt(380, 70, 5), -1);
    EXPECT_EQ(exitMenuRowAt(300, 185, 5), 4);
    EXPECT_EQ(exitMenuRowAt(300, 185, 4), -1);
    EXPECT_EQ(exitMenuFallback(385), "Op\xC3\xA7\xC3\xB5" "es");
}

TEST(GameMenu, OptionsPageActsThroughItsRows) {
    UiRig rig;
    rig.atState(ConnState::InWorld);
    Settings settings;
    rig.ui.settings = &settings;
    rig.ui.menuState = 147;
    rig.ui.frameRate = 75;
    rig.frame();
    EXPECT_EQ(quadsWithKey(rig.list, kMenuPanel).size(), 9u);

    // The frame cap cycles from an unusual value to 60 and is a setting too.
    rig.press(300, 270);
    rig.release();
    EXPECT_EQ(rig.ui.frameRate, 60);
    EXPECT_EQ(settings.get("FrameRate"), 60);
    EXPECT_EQ(rig.ui.pendingSettingKeys, std::vector<std::string>{"FrameRate"});
    EXPECT_EQ(frameRateLabel(0), "Quadros: sem limite");

    // The effect cells and the flags.
    rig.press(312, 205);  // the third cell
    rig.release();
    EXPECT_EQ(rig.ui.effectLimit, 2);
    const bool attack = rig.game.autoAttack;
    rig.press(300, 70);
    rig.release();
    EXPECT_NE(rig.game.autoAttack, attack);

    // The volume: a press beside the slider does nothing, on it sets the
    // level and follows the pointer while the button is held.
    rig.ui.volumeLevel = 5;
    rig.frame();
    const int left = rig.ui.volumeSliderX;
    EXPECT_EQ(left, volumeSliderLeft(0));
    rig.press(262, 130);
    rig.release();
    EXPECT_EQ(rig.ui.volumeLevel, 5);
    rig.press(left + 11, 130);
    EXPECT_EQ(rig.ui.volumeLevel, 2);
    EXPECT_TRUE(rig.ui.menuVisit.volumeDrag);
    rig.frame(left + 46, 130);
    EXPECT_EQ(rig.ui.volumeLevel, 9);
    rig.frame(left + 80, 130);  // off the slider: the level stays
    EXPECT_EQ(rig.ui.volumeLevel, 9);
    rig.release();
    rig.frame();
    EXPECT_FALSE(rig.ui.menuVisit.volumeDrag);

    // The title row makes Fechar lead back to the main page.
    rig.press(300, 40);
    rig.release();
    rig.press(300, 240);
    rig.release();
    EXPECT_EQ(rig.ui.menuState, 110);
}

// With the real font the volume label has a width: the label, a 4-unit gap
// and the 50-unit slider stay centred on 320 whatever the label's length
// and the window's scale (the width is taken in whole 640 units), and the
// slider answers from its own left edge, not a unit before.
TEST(GameMenu, VolumeSliderStandsBesideItsMeasuredLabel) {
    struct Case {
        int width, height;
        const char* label;  // empty: the built-in text
    };
    const Case cases[] = {
        {640, 480, ""}, {640, 480, "Volume geral dos sons"}, {800, 600, ""}, {800, 600, "Som"},
        {1280, 960, ""}, {1280, 960, "Volume geral dos sons"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " '" + c.label + "'");
        UiRig rig(ovira::test::UiFont::Default);
        rig.width = c.width;
        rig.height = c.height;
        rig.atState(ConnState::InWorld);
        if (*c.label) {
            rig.game.texts.resize(std::max<size_t>(rig.game.texts.size(), 390));
            rig.game.texts[389] = c.label;
        }
        rig.ui.menuState = 147;
        rig.ui.volumeLevel = 5;
        rig.frame();
        const float sx = static_cast<float>(c.width) / 640.0f, sy = static_cast<float>(c.height) / 480.0f;
        const std::string label = *c.label ? c.label : "Volume";
        const int w = static_cast<int>(rig.font.textWidth(label, 12) / sx);
        ASSERT_GT(w, 10);
        const int labelLeft = 320 - (w + 54) / 2;
        const int left = labelLeft + w + 4;
        EXPECT_EQ(rig.ui.volumeSliderX, left);

        // The label where the font draws it, and the slider's frame after it.
        DrawList expected;
        expected.clear();
        rig.font.drawText(expected, static_cast<float>(labelLeft) * sx, 125.0f * sy, label, 0xFFFFFFFFu, 12);
        bool labelFound = false;
        const std::vector<Quad>& all = rig.list.quads();
        const std::vector<Quad>& run = expected.quads();
        ASSERT_FALSE(run.empty());
        for (size_t start = 0; !labelFound && start + run.size() <= all.size(); ++start) {
            size_t i = 0;
            while (i < run.size() && all[start + i].x0 == run[i].x0 && all[start + i].y0 == run[i].y0 &&
                   all[start + i].u0 == run[i].u0 && all[start + i].colour == run[i].colour)
                ++i;
            labelFound = i == run.size();
        }
        EXPECT_TRUE(labelFound);
        std::vector<Quad> frames;
        for (const Quad& q : rig.list.quads()) {
            if (q.texture == 0 && q.colour == 0xFF333333u && q.y0 == 127.0f * sy) frames.push_back(q);
        }
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_FLOAT_EQ(frames[0].x0, static_cast<float>(left) * sx);
        EXPECT_FLOAT_EQ(frames[0].x1 - frames[0].x0, 50.0f * sx);

        // The first pixel of the slider's left unit takes level 0; the last
        // pixel of the unit before it does nothing.
        const int y = static_cast<int>(130.0f * sy);
        const int firstPixel = static_cast<int>(std::ceil(static_cast<float>(left) * sx));
        rig.press(firstPixel - 1, y);
        rig.release();
        EXPECT_EQ(rig.ui.volumeLevel, 5);
        EXPECT_FALSE(rig.ui.menuVisit.volumeDrag);
        rig.frame();
        rig.press(firstPixel, y);
        EXPECT_EQ(rig.ui.volumeLevel, 0);
        EXPECT_TRUE(rig.ui.menuVisit.volumeDrag);
        rig.release();
        rig.frame();
        // Its last unit takes level 9; the unit after it nothing.
        rig.ui.volumeLevel = 5;
        const int lastPixel = static_cast<int>(std::ceil(static_cast<float>(left + 49) * sx));
        rig.press(lastPixel, y);
        rig.release();
        EXPECT_EQ(rig.ui.volumeLevel, 9);
        rig.frame();
        rig.ui.volumeLevel = 5;
        rig.press(static_cast<int>(std::ceil(static_cast<float>(left + 50) * sx)), y);
        rig.release();
        EXPECT_EQ(rig.ui.volumeLevel, 5);
    }
}

TEST(TeleportWindow, TableSizeAndWhoMayGo) {
    struct Case {
        int count;
        int noteLines;  // the note's wrapped lines, 0 without a note
        int columns, rows, width, height;
    };
    for (const Case& c : {Case{0, 0, 1, 0, 190, 60}, Case{28, 0, 1, 28, 190, 452}, Case{29, 0, 2, 15, 380, 270},
                          Case{57, 1, 3, 19, 570, 340}, Case{1, 3, 1, 1, 190, 116}}) {
        const TeleportLayout l = teleportWindowLayout(c.count, c.noteLines);
        EXPECT_EQ(l.columns, c.columns) << c.count;
        EXPECT_EQ(l.rows, c.rows) << c.count;
        EXPECT_EQ(l.width, c.width) << c.count;
        EXPECT_EQ(l.height, c.height) << c.count;
    }
    EXPECT_EQ(teleportMinLevel(100, 3), 66);
    EXPECT_EQ(teleportMinLevel(100, 1), 100);
    EXPECT_TRUE(teleportAccess(100, 0, 4, 66, 0, 0).usable);
    const TeleportAccess pk = teleportAccess(10, 100, 1, 50, 1000, 6);
    EXPECT_TRUE(pk.levelOk && pk.zenOk);
    EXPECT_FALSE(pk.usable);
    EXPECT_FALSE(teleportAccess(10, 100, 1, 50, 99, 0).usable);
    // The table's numbers are unsigned: past 2147483647 a level or a cost
    // stays out of reach, each limit on both sides.
    struct Access {
        uint32_t level, cost;
        int heroClass;
        int64_t heroLevel, zen;
        int64_t minLevel;
        bool levelOk, zenOk;
    };
    const Access accesses[] = {
        {3000000000u, 0, 1, 400, 0, 3000000000, false, true},
        {2147483648u, 0, 1, 2147483647, 0, 2147483648, false, true},
        {2147483648u, 0, 1, 2147483648, 0, 2147483648, true, true},
        // Two thirds as a float holds them: 3000000000 x 0.6666666865...
        {3000000000u, 0, 3, 2000000058, 0, 2000000059, false, true},
        {3000000000u, 0, 4, 2000000059, 0, 2000000059, true, true},
        {1, 4294967295u, 1, 400, 2000000000, 1, true, false},
        {1, 4294967295u, 1, 400, 4294967294, 1, true, false},
        {1, 4294967295u, 1, 400, 4294967295, 1, true, true},
    };
    for (const Access& c : accesses) {
        const TeleportAccess a = teleportAccess(c.level, c.cost, c.heroClass, c.heroLevel, c.zen, 0);
        EXPECT_EQ(a.minLevel, c.minLevel) << c.level << " " << c.heroClass;
        EXPECT_EQ(a.levelOk, c.levelOk) << c.level << " " << c.heroLevel;
        EXPECT_EQ(a.zenOk, c.zenOk) << c.cost << " " << c.zen;
        EXPECT_EQ(a.usable, c.levelOk && c.zenOk);
    }
}

TEST(TeleportWindow, AUsableRowSendsTheMoveAndCloses) {
    UiRig rig;
    ASSERT_TRUE(rig.enterWorld());
    rig.session.world.level = 10;
    rig.game.moveTable.destinations = {{1, 1, 0, 0, "Vale", ""}, {2, 9999, 0, 0, "Alto", ""}};
    rig.ui.worldLife.windows.teleport = true;
    rig.frame(90, 60);  // the second row: out of reach, no tint and no region
    const size_t regionsOverTheSecond = [&] {
        size_t n = 0;
        for (const auto& r : rig.ui.frameLife.hitRegions)
            n += (r.button == 1 && r.y <= 60 && r.y + r.height > 60) ? 1 : 0;
        return n;
    }();
    EXPECT_EQ(regionsOverTheSecond, 0u);
    const int sent = rig.game.chatSentCount;
    EXPECT_TRUE(rig.press(90, 47));
    EXPECT_FALSE(rig.ui.worldLife.windows.teleport);
    EXPECT_EQ(rig.game.chatSentCount, sent + 1);
}

// The note under the rows is wider than one or two columns: it wraps inside
// the window, whole, between the last row and "Fechar", and the window grows
// a row for each of its lines.
TEST(TeleportWindow, TheServerLevelNoteWrapsInsideTheWindow) {
    struct Case {
        int count;  // destinations; the last one lies above the server's level
        int width;  // the window's
        size_t fewestLines;
    };
    const std::string note =
        "* acima do n\xC3\xADvel m\xC3\xA1ximo do servidor (50): s\xC3\xB3 abre se o Limits.ini limitar o "
        "n\xC3\xADvel dos mapas";
    for (const Case& c : {Case{2, 190, 2}, Case{29, 380, 2}, Case{57, 570, 1}}) {
        SCOPED_TRACE(c.count);
        UiRig rig(ovira::test::UiFont::Default);
        ASSERT_TRUE(rig.enterWorld());
        rig.game.moveTable.destinations.assign(static_cast<size_t>(c.count), {1, 1, 0, 0, "Vale", ""});
        rig.game.moveTable.destinations.back() = {2, 60, 0, 0, "Alto", ""};
        rig.session.connectionLife.grant.values = {{4, 50}};
        rig.ui.worldLife.windows.teleport = true;
        rig.frame();
        const int rows = teleportWindowLayout(c.count, 0).rows;
        const float firstLine = 41.0f + 14.0f * static_cast<float>(rows);
        std::vector<Quad> glyphs;
        std::vector<Quad> back;
        for (const Quad& q : rig.list.quads()) {
            if (q.colour == 0xFFFFB27Fu && q.y0 > 38) glyphs.push_back(q);  // under the heads
            if (q.colour == 0xCC000000u && q.x0 == 1 && q.y0 == 1) back.push_back(q);
        }
        ASSERT_FALSE(glyphs.empty());
        ASSERT_EQ(back.size(), 1u);
        std::set<int> lines;
        for (const Quad& q : glyphs) {
            EXPECT_GE(q.x0, 1.0f);
            EXPECT_LE(q.x1, static_cast<float>(c.width));
            lines.insert(static_cast<int>(std::floor((q.y0 - firstLine) / 14.0f)));
        }
        ASSERT_GE(lines.size(), c.fewestLines);
        EXPECT_EQ(*lines.begin(), 0) << "the first line right under the rows";
        EXPECT_EQ(*lines.rbegin(), static_cast<int>(lines.size()) - 1);
        // The window keeps "Fechar" and its band under the last line.
        EXPECT_FLOAT_EQ(back[0].y1 - back[0].y0,
                        14.0f * static_cast<float>(rows) + 60.0f + 14.0f * static_cast<float>(lines.size()));
        DrawList alone;
        rig.font.drawText(alone, 0, 0, note, 0xFFFFB27Fu, 12.0f);
        EXPECT_EQ(glyphs.size(), alone.quads().size()) << "the whole note";
    }
}

TEST(HelpWindow, PagesOfTextsBetweenSpacers) {
    const std::vector<HelpEntry> first = helpPageLines(1);
    ASSERT_EQ(first.size(), 22u);
    EXPECT_EQ(first[0].id, 0);
    EXPECT_EQ(first[1].id, 120);
    EXPECT_TRUE(first[1].title);
    EXPECT_EQ(first[20].id, 139);
    EXPECT_EQ(first.back().id, 0);
    EXPECT_EQ(helpPageLines(2).size(), 19u);
    EXPECT_TRUE(helpPageLines(3).empty());

    UiRig rig(ovira::test::UiFont::Default);
    rig.atState(ConnState::InWorld);
    rig.game.texts.resize(160);
    rig.game.texts[120] = "Ajuda";
    rig.ui.worldLife.helpPage = 1;
    const auto box = [&]() -> std::vector<Quad> {
        rig.frame();
        std::vector<Quad> found;
        for (const Quad& q : rig.list.quads()) {
            if (q.colour == 0xCC000000u && q.x0 == 4) found.push_back(q);
        }
        return found;
    };
    const std::vector<Quad> titleOnly = box();
    ASSERT_EQ(titleOnly.size(), 1u);
    EXPECT_EQ(titleOnly[0].y0, 5);
    // The box's height counts the two spacers as half lines and every other
    // line, a missing text's blank too, as a whole one, spread by 1.1: the
    // title and 19 blanks of the first page.
    const float line = std::round(rig.font.lineHeight(12));
    EXPECT_NEAR(titleOnly[0].y1 - titleOnly[0].y0, (1.0f + 20.0f) * line / 0.9090909f, 0.01f);
    // A text that is there takes a whole line; the missing ones are blanks.
    rig.game.texts[121] = "Clique no ch\xC3\xA3o para andar e bem mais longe";
    const std::vector<Quad> withLine = box();
    ASSERT_EQ(withLine.size(), 1u);
    EXPECT_GT(withLine[0].x1, titleOnly[0].x1);
    EXPECT_NEAR(withLine[0].y1 - withLine[0].y0, (1.0f + 20.0f) * line / 0.9090909f, 0.01f);
    // The second page: its title and 16 texts.
    rig.ui.worldLife.helpPage = 2;
    const std::vector<Quad> second = box();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NEAR(second[0].y1 - second[0].y0, (1.0f + 17.0f) * line / 0.9090909f, 0.01f);
    rig.ui.worldLife.helpPage = 3;
    EXPECT_TRUE(box().empty());
}

TEST(GothicBar, NumberSlotsFollowTheWidth) {
    struct Case {
        int width, height, slots;
        float shift;
    };
    for (const Case& c : {Case{640, 480, 3, 0}, Case{1280, 720, 8, 14.6667f}, Case{892, 480, 10, 0},
                          Case{2000, 480, 10, 552}, Case{560, 480, 3, 0}}) {
        const GothicLayout g = gothicLayout(c.width, c.height);
        EXPECT_EQ(g.numberSlots, c.slots) << c.width;
        EXPECT_NEAR(g.shift, c.shift, 0.001f) << c.width;
        EXPECT_EQ(g.numbers.size(), static_cast<size_t>(c.slots));
    }
}

// The bar's pieces never lie over one another nor leave the window: at 4:3
// and wider with one factor of the height, and on a window narrower than
// 4:3 (a phone held upright) made smaller to fit the width, on the bottom
// edge.
TEST(GothicBar, NoTwoPiecesOverlapWhateverTheWindowsShape) {
    struct Case {
        int width, height;
        float s;
    };
    const Case cases[] = {{640, 480, 1.0f},  {641, 480, 1.0f},          {1280, 720, 1.5f},  {639, 480, 639 / 640.0f},
                          {480, 640, 0.75f}, {1080, 2400, 1.6875f},     {720, 1600, 1.125f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const GothicLayout g = gothicLayout(c.width, c.height);
        EXPECT_FLOAT_EQ(g.s, c.s);
        const GothicRect strip = g.strip.scaled(g.s);
        EXPECT_NEAR(strip.y + strip.h, static_cast<float>(c.height), 0.01f) << "the bar stands on the bottom edge";
        std::vector<std::pair<std::string, GothicRect>> pieces = {
            {"left orb", g.leftOrb}, {"right orb", g.rightOrb}, {"AG", g.agGauge}, {"logo", g.logo},
            {"active", g.activeSlot}};
        for (size_t i = 0; i < 3; ++i) pieces.emplace_back("potion " + std::to_string(i), g.potions[i]);
        for (size_t j = 0; j < g.numbers.size(); ++j) pieces.emplace_back("number " + std::to_string(j), g.numbers[j]);
        for (size_t b = 0; b < kGothicButtons.size(); ++b) pieces.emplace_back(kGothicButtons[b], g.buttons[b]);
        for (size_t i = 0; i < pieces.size(); ++i) {
            const GothicRect a = pieces[i].second.scaled(g.s);
            EXPECT_GE(a.x, -0.01f) << pieces[i].first;
            EXPECT_LE(a.x + a.w, static_cast<float>(c.width) + 0.01f) << pieces[i].first;
            for (size_t k = i + 1; k < pieces.size(); ++k) {
                const GothicRect b = pieces[k].second.scaled(g.s);
                const bool apart = a.x + a.w <= b.x + 0.01f || b.x + b.w <= a.x + 0.01f ||
                                   a.y + a.h <= b.y + 0.01f || b.y + b.h <= a.y + 0.01f;
                EXPECT_TRUE(apart) << pieces[i].first << " and " << pieces[k].first;
            }
        }
    }
}

// On a phone held upright the skill tip of a number slot stands on the
// slot, inside the window.
TEST(GothicBar, ASkillTipStandsOnItsSlotOnANarrowWindow) {
    UiRig rig;
    rig.atState(ConnState::InWorld);
    rig.ui.gothicInterface = true;
    rig.width = 720;
    rig.height = 1600;
    rig.putHero(100, 100);
    rig.session.world.skills = {{0, 1, 0}};
    rig.game.combat.skillHotkeys[0] = 1;
    const GothicLayout g = gothicLayout(rig.width, rig.height);
    ASSERT_FALSE(g.numbers.empty()) << "the bar should keep its number slots";
    const GothicRect slot = g.numbers[0].scaled(g.s);
    rig.frame(static_cast<int>(slot.x + slot.w / 2), static_cast<int>(slot.y + slot.h / 2));
    ASSERT_EQ(rig.ui.frameLife.hoveredSkill.slot, 0);
    std::vector<Quad> boxes;
    for (const Quad& q : rig.list.quads()) {
        if (q.colour == 0xC8000000u) boxes.push_back(q);
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NEAR((boxes[0].x0 + boxes[0].x1) / 2.0f, slot.x + slot.w / 2, 0.5f);
    EXPECT_NEAR(boxes[0].y1, slot.y, 0.5f);
}

TEST(GothicBar, DrawsInPlaceOfTheClassicBarWithItsOrbsFilled) {
    UiRig rig;
    rig.atState(ConnState::InWorld);
    rig.session.world.life = 600;
    rig.session.world.maxLife = 2400;
    rig.session.world.maxMana = 0;
    rig.ui.gothicInterface = true;
    rig.frame();
    const std::vector<Quad> life = quadsWithKey(rig.list, "tex:hud/orbe_vida_liquido.png");
    ASSERT_EQ(life.size(), 2u);  // the empty orb and its fill
    // The inner box (99..161 at scale 1): a quarter of it from the bottom.
    EXPECT_FLOAT_EQ(life[1].y0, 406 + 62 * 0.75f);
    EXPECT_FLOAT_EQ(life[1].v0, 0.75f);
    EXPECT_EQ(quadsWithKey(rig.list, "tex:hud/orbe_mana_liquido.png").size(), 1u);  // no maximum: empty
    EXPECT_TRUE(quadsWithKey(rig.list, "tex:Interface/Menu01_new.jpg").empty());
    rig.ui.gothicInterface = false;
    rig.frame();
    EXPECT_TRUE(quadsWithKey(rig.list, "tex:hud/orbe_vida_liquido.png").empty());
    EXPECT_FALSE(quadsWithKey(rig.list, "tex:Interface/Menu01_new.jpg").empty());
}

// Each button of the bar but the first (the map, drawn by the bar's own
// picture) has its picture, a square centred in its box.
TEST(GothicBar, EveryButtonButTheMapHasItsPicture) {
    UiRig rig;
    rig.atState(ConnState::InWorld);
    rig.ui.gothicInterface = true;
    rig.frame(1, 1);
    const GothicLayout g = gothicLayout(rig.width, rig.height);
    for (size_t b = 0; b < kGothicButtons.size(); ++b) {
        const std::string name = kGothicButtons[b];
        const std::vector<Quad> quads = quadsWithKey(rig.list, "tex:hud/botao_" + name + "_normal.png");
        if (b == 0) {
            EXPECT_TRUE(quads.empty()) << name;
            continue;
        }
        ASSERT_EQ(quads.size(), 1u) << name;
        const GothicRect r = g.buttons[b].scaled(g.s);
        const float side = std::min(r.w, r.h);
        EXPECT_NEAR(quads[0].x0, r.x + (r.w - side) / 2, 0.01f) << name;
        EXPECT_NEAR(quads[0].y0, r.y + (r.h - side) / 2, 0.01f) << name;
        EXPECT_NEAR(quads[0].x1 - quads[0].x0, side, 0.01f) << name;
    }
}

// A hovered button's label names what it opens in the player's words: the
// game's text where the classic bar names the same window (a text table
// entry wins over the built-in one), our own words for the map and the
// options.
TEST(GothicBar, ButtonLabelsNameWhatTheButtonsOpen) {
    struct Case {
        size_t button;
        const char* tableText;  // empty: the built-in text
        std::string label;
    };
    const Case cases[] = {
        {0, "", "Mapa(Tab)"},
        {1, "", "Status do personagem(C)"},
        {2, "", "Invent\xC3\xA1rio(I,V)"},
        {3, "", "Op\xC3\xA7\xC3\xB5" "es"},
        {4, "", "Party(P)"},
        {5, "", "Comandos(D)"},
        {5, "Lista de comandos(D)", "Lista de comandos(D)"},
    };
    const int textIds[] = {-1, 362, 363, -1, 361, 939};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        UiRig rig(ovira::test::UiFont::Default);
        rig.atState(ConnState::InWorld);
        rig.ui.gothicInterface = true;
        if (*c.tableText) {
            const int id = textIds[c.button];
            rig.game.texts.resize(std::max<size_t>(rig.game.texts.size(), static_cast<size_t>(id) + 1));
            rig.game.texts[static_cast<size_t>(id)] = c.tableText;
        }
        const GothicLayout g = gothicLayout(rig.width, rig.height);
        const GothicRect r = g.buttons[c.button].scaled(g.s);
        rig.frame(static_cast<int>(r.x + r.w / 2), static_cast<int>(r.y + r.h / 2));
        // The label's band is as wide as its text and a margin, and the text
        // is drawn in it glyph by glyph.
        const float width = rig.font.textWidth(c.label, 12) + 8;
        const Quad* band = nullptr;
        for (const Quad& q : rig.list.quads()) {
            if (q.texture == 0 && q.colour == 0xE1000000u) band = &q;
        }
        ASSERT_NE(band, nullptr);
        EXPECT_NEAR(band->x1 - band->x0, width, 0.01f);
        DrawList expected;
        expected.clear();
        rig.font.drawText(expected, band->x0 + 4, band->y0 + 2 * g.s, c.label, 0xFFFFFFFFu, 12, true);
        const std::vector<Quad>& all = rig.list.quads();
        const std::vector<Quad>& run = expected.quads();
        ASSERT_FALSE(run.empty());
        bool found = false;
        for (size_t start = 0; !found && start + run.size() <= all.size(); ++start) {
            size_t i = 0;
            while (i < run.size() && all[start + i].x0 == run[i].x0 && all[start + i].y0 == run[i].y0 &&
                   all[start + i].u0 == run[i].u0 && all[start + i].v0 == run[i].v0 &&
                   all[start + i].colour == run[i].colour)
                ++i;
            found = i == run.size();
        }
        EXPECT_TRUE(found);
    }
}

// The chat line open takes typed keys, not a click on the bar: each window
// button of either look opens its window (the map button its minimap), and
// the line stays open with its text.
TEST(GothicBar, WindowButtonsOfBothLooksActWithTheChatLineOpen) {
    struct Case {
        bool gothic;
        size_t button;  // the gothic button, or
        int x, y;       // the classic one's centre
        uint32_t bit;   // 0: the minimap
    };
    const Case cases[] = {
        {true, 0, 0, 0, 0},
        {true, 1, 0, 0, kOpenCharacter},
        {true, 2, 0, 0, kOpenInventory},
        {true, 4, 0, 0, kOpenParty},
        {true, 5, 0, 0, kOpenCommand},
        {false, 0, 360, 464, kOpenParty},
        {false, 0, 391, 464, kOpenCharacter},
        {false, 0, 422, 464, kOpenInventory},
        {false, 0, 32, 443, kOpenCommand},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.gothic ? kGothicButtons[c.button] : "classic") << " " << c.x);
        UiRig rig;
        rig.atState(ConnState::InWorld);
        rig.ui.gothicInterface = c.gothic;
        rig.ui.keyPress(UiKey::Enter);
        rig.frame();
        rig.ui.textInput("oi");
        ASSERT_TRUE(rig.ui.worldLife.chatLine.chatInputOpen);
        int x = c.x, y = c.y;
        if (c.gothic) {
            const GothicRect r = gothicLayout(rig.width, rig.height).buttons[c.button].scaled(
                gothicLayout(rig.width, rig.height).s);
            x = static_cast<int>(r.x + r.w / 2);
            y = static_cast<int>(r.y + r.h / 2);
        }
        EXPECT_TRUE(rig.press(x, y));
        rig.release();
        if (c.bit == 0) {
            EXPECT_TRUE(rig.ui.worldLife.minimapShown);
        } else {
            EXPECT_NE(rig.ui.openWindowMask() & c.bit, 0u);
        }
        EXPECT_TRUE(rig.ui.worldLife.chatLine.chatInputOpen);
        EXPECT_EQ(rig.ui.worldLife.chatLine.chatText, "oi");
    }
}

TEST(GothicBar, APickedSkillBindsWhereItIsDroppedAndIsLostElsewhere) {
    UiRig rig;
    rig.atState(ConnState::InWorld);
    rig.ui.gothicInterface = true;
    rig.session.world.skills = {{0, 19, 1}, {1, 20, 1}};
    rig.frame();  // 640 x 480: the number slots from x 366
    rig.ui.worldLife.pickedSkill = 1;
    EXPECT_FALSE(rig.ui.gothicDrop(10, 10));
    EXPECT_EQ(rig.ui.worldLife.pickedSkill, -1);
    rig.ui.worldLife.pickedSkill = 1;
    EXPECT_TRUE(rig.ui.gothicDrop(366 + 36 + 5, 445));  // the second number slot: digit 2
    EXPECT_EQ(rig.game.combat.skillHotkeys[1], 2);
    rig.ui.gothicInterface = false;
    rig.ui.worldLife.pickedSkill = 1;
    EXPECT_FALSE(rig.ui.gothicDrop(366 + 5, 445));
    EXPECT_FALSE(rig.ui.gothicSkillKey(1, false));
}

TEST(GothicBar, TheLogoOpensThePickerWhoseEntryIsPickedAndDropped) {
    UiRig rig;
    rig.atState(ConnState::InWorld);
    rig.ui.gothicInterface = true;
    rig.session.world.skills = {{0, 19, 1}, {1, 20, 1}};
    rig.width = 1280;
    rig.height = 720;
    rig.frame();
    const GothicLayout g = gothicLayout(1280, 720);
    const GothicRect logo = g.logo.scaled(g.s);
    EXPECT_TRUE(rig.press(static_cast<int>(logo.x + 5), static_cast<int>(logo.y + 5)));
    rig.release();
    EXPECT_TRUE(rig.ui.worldLife.skillPickerOpen);
    rig.frame();
    // The second entry of the picker: 21 s right of the first, above the bar.
    const float s = g.s;
    const int x = static_cast<int>(640 - 104 * s + 21 * s + 5), y = static_cast<int>(390 * s + 5);
    EXPECT_TRUE(rig.press(x, y));
    EXPECT_FALSE(rig.ui.worldLife.skillPickerOpen);
    EXPECT_EQ(rig.ui.worldLife.pickedSkill, 1);
    EXPECT_EQ(rig.game.worldLife.selectedSkillSlot, 1);
    const GothicRect third = g.numbers[2].scaled(s);
    EXPECT_TRUE(rig.ui.gothicDrop(static_cast<int>(third.x + 3), static_cast<int>(third.y + 3)));
    EXPECT_EQ(rig.game.combat.skillHotkeys[1], 3);
}

// The map title in its box (14, 453, 74 x 14 at 640 x 480) at the smallest
// size: a title that fits is drawn whole; one too wide for the box takes the
// wing's free width up to the orb (from 4 to 88), where a 1366 x 768 window
// has room for the storm keep's name whole; one too wide there too gives up
// the end of its name to "..", and the hero's tile stays whole, never under
// the orb. The glyphs are compared with the same text drawn straight by the
// font.
TEST(GothicBar, AMapTitleTooWideForItsBoxCutsTheNameAndKeepsTheTile) {
    struct Case {
        const char* title;
        int width, height;
        const char* tail;  // the text whose glyphs end the title
        bool whole;
        float left;  // where the room begins: the box, or the wing's frame
    };
    for (const Case& c : {Case{"Vau", 640, 480, "Vau (62, 62)", true, 14},
                          Case{"Torre da Tormenta", 1366, 768, "Torre da Tormenta (62, 62)", true, 4},
                          Case{"Torre da Tormenta", 640, 480, ".. (62, 62)", false, 4},
                          Case{"Planalto das Cinzas Longas", 640, 480, ".. (62, 62)", false, 4}}) {
        SCOPED_TRACE(std::string(c.title) + " at " + std::to_string(c.width));
        UiRig rig(ovira::test::UiFont::Default);
        ASSERT_TRUE(rig.font.loaded());
        ASSERT_TRUE(rig.enterWorld());
        rig.width = c.width;
        rig.height = c.height;
        rig.ui.gothicInterface = true;
        rig.game.mapNumber = 0;
        rig.game.texts.resize(40);
        rig.game.texts[30] = c.title;
        rig.putHero(62, 62);
        rig.frame();
        const float s = static_cast<float>(c.height) / 480.0f;
        // The title's own glyphs: the bar's text colour on its line.
        std::vector<Quad> glyphs;
        for (const Quad& q : quadsWithKey(rig.list, "font")) {
            if (q.colour == 0xFFE9E4DAu && q.y0 >= 450 * s && q.y1 <= 470 * s && q.x0 < 100 * s) glyphs.push_back(q);
        }
        ASSERT_FALSE(glyphs.empty());
        for (const Quad& q : glyphs) {
            EXPECT_GE(q.x0, c.left * s);
            EXPECT_LE(q.x1, 88.0f * s);
        }
        const float size = 9.0f / rig.font.pixelScale();
        DrawList straight;
        straight.clear();
        rig.font.drawText(straight, 0, 0, c.tail, 0xFFFFFFFFu, size);
        const std::vector<Quad> tail = quadsWithKey(straight, "font");
        ASSERT_LE(tail.size(), glyphs.size());
        if (c.whole) EXPECT_EQ(tail.size(), glyphs.size());
        else EXPECT_GT(glyphs.size(), tail.size() + 2);  // some of the name is left
        for (size_t i = 0; i < tail.size(); ++i) {
            const Quad& mine = glyphs[glyphs.size() - tail.size() + i];
            EXPECT_FLOAT_EQ(mine.u0, tail[i].u0) << i;
            EXPECT_FLOAT_EQ(mine.v0, tail[i].v0) << i;
        }
    }
}

}  // namespace
