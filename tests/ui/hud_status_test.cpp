// The heads-up display's part that both looks share, in the top right of
// the screen: the list of worn-out equipment (and the tints it leaves for
// the inventory), the panel of the creature being fought and the
// ammunition counter, drawn by a whole frame of the interface with the real
// font, so that each text is checked glyph by glyph where it should stand.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/colours.h"
#include "game/items/item_rules.h"
#include "support/game_rig.h"
#include "support/test_world.h"
#include "support/ui_rig.h"
#include "ui/ui.h"
#include "ui/windows/item_window_rules.h"

namespace {

using ovira::ConnState;
using ovira::Item;
using ovira::gfx::DrawList;
using ovira::gfx::Quad;
using ovira::test::UiFont;
using ovira::test::UiRig;

constexpr uint32_t kStatusWhite = 0xFFFFFFFFu;
constexpr uint32_t kWornBand = 0x80000000u;
constexpr uint32_t kBrokenBand = 0x800A0AFFu;

bool statusSameQuad(const DrawList& a, const Quad& p, const DrawList& b, const Quad& q) {
    return p.x0 == q.x0 && p.y0 == q.y0 && p.x1 == q.x1 && p.y1 == q.y1 && p.u0 == q.u0 && p.v0 == q.v0 &&
           p.u1 == q.u1 && p.v1 == q.v1 && p.colour == q.colour &&
           a.textureKeys()[static_cast<size_t>(p.texture)] == b.textureKeys()[static_cast<size_t>(q.texture)];
}

// Whether the frame holds, one after the other, exactly the quads of the
// expected drawing.
bool statusHoldsRun(const DrawList& frame, const DrawList& expected) {
    const std::vector<Quad>& all = frame.quads();
    const std::vector<Quad>& run = expected.quads();
    if (run.empty()) return false;
    for (size_t start = 0; start + run.size() <= all.size(); ++start) {
        size_t i = 0;
        while (i < run.size() && statusSameQuad(frame, all[start + i], expected, run[i])) ++i;
        if (i == run.size()) return true;
    }
    return false;
}

// The text as the interface's font draws it at (x, y) in window pixels.
DrawList statusTextAt(const UiRig& rig, float x, float y, const std::string& text, uint32_t colour, float size,
                bool shadow) {
    DrawList list;
    list.clear();
    rig.font.drawText(list, x, y, text, colour, size, shadow);
    return list;
}

std::vector<Quad> statusRects(const DrawList& list, uint32_t colour) {
    std::vector<Quad> found;
    for (const Quad& q : list.quads()) {
        if (q.texture == 0 && q.colour == colour) found.push_back(q);
    }
    return found;
}

// The warning bands: solid rectangles of a band colour ending on the right
// edge (the pet bar's shadow shares the worn band's colour).
std::vector<Quad> bandsAt(const DrawList& list, uint32_t colour, float right) {
    std::vector<Quad> found;
    for (const Quad& q : statusRects(list, colour)) {
        if (q.x1 == right) found.push_back(q);
    }
    return found;
}

// The inventory's picture behind an equipment slot.
std::vector<Quad> statusSlotPictures(const DrawList& list, const std::string& image) {
    return ovira::test::quadsKeyed(list, "tex:Interface/" + image);
}

uint32_t statusTintOf(int code) {
    const ovira::client::SlotTint t = ovira::client::warnTint(code);
    return ovira::client::packColor(t.red, t.green, t.blue);
}

// Trousers of durability 100 whose requirements at drop level 100 are
// strength 320, agility 320 (twice the hero's) and energy 420 (twice too).
constexpr int kTrousers = 293;
constexpr int kTrousersSlot = 4;
constexpr int kBoots = 354;
constexpr int kBootsSlot = 6;

struct StatusRig : UiRig {
    StatusRig() : UiRig(UiFont::Default) {
        atState(ConnState::InWorld);
        struct Garment {
            int index;
            const char* name;
        };
        for (const Garment garment : {Garment{kTrousers, "Cal\xC3\xA7" "a de Junco"}, Garment{kBoots, "Bota de Junco"}}) {
            ovira::test::defineClassicItem(game, garment.index, [&garment](ovira::data::ItemDef& def) {
                def.name = garment.name;
                def.Level = 100;
                def.Durability = 100;
                def.RequireStrength = 100;
                def.RequireDexterity = 100;
                def.RequireEnergy = 100;
            });
        }
        heroStats(320, 160, 210);
    }
    void heroStats(int32_t strength, int32_t agility, int32_t energy) {
        session.world.strength = strength;
        session.world.agility = agility;
        session.world.energy = energy;
    }
    void wear(int slot, int index, int durability) {
        session.world.inventory[slot] = ovira::test::makeItem(index, 0, durability);
    }
};

// Each wear level at both sides of its limit, and each requirement the hero
// falls one point short of: the code the inventory tints by, the band of
// the warning line and its text, right-aligned on the screen's edge.
TEST(HudStatus, WornEquipmentWarnsByWearAndUnmetRequirements) {
    struct Case {
        int durability;
        int32_t strength, agility, energy;
        int code;
        uint32_t band;  // 0: no line
        uint32_t text;
    };
    const Case cases[] = {
        {100, 320, 160, 210, 0, 0, 0},
        {51, 320, 160, 210, 0, 0, 0},
        {50, 320, 160, 210, 5, kWornBand, 0xFF00E4FFu},
        {31, 320, 160, 210, 5, kWornBand, 0xFF00E4FFu},
        {30, 320, 160, 210, 6, kWornBand, 0xFF009CFFu},
        {21, 320, 160, 210, 6, kWornBand, 0xFF009CFFu},
        {20, 320, 160, 210, 7, kWornBand, 0xFF0A0AFFu},
        {1, 320, 160, 210, 7, kWornBand, 0xFF0A0AFFu},
        {0, 320, 160, 210, 8, kBrokenBand, kStatusWhite},
        // One point short of each requirement: code 3 whatever the wear;
        // the worn line still shows.
        {100, 319, 160, 210, 3, 0, 0},
        {100, 320, 159, 210, 3, 0, 0},
        {100, 320, 160, 209, 3, 0, 0},
        {30, 319, 160, 210, 3, kWornBand, 0xFF009CFFu},
        {0, 320, 160, 209, 3, kBrokenBand, kStatusWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("durability " + std::to_string(c.durability) + " stats " + std::to_string(c.strength) + "/" +
                     std::to_string(c.agility) + "/" + std::to_string(c.energy));
        StatusRig rig;
        rig.heroStats(c.strength, c.agility, c.energy);
        rig.wear(kTrousersSlot, kTrousers, c.durability);
        rig.ui.worldLife.durabilityWarn.fill(-1);
        rig.frame();
        for (int slot = 0; slot < 12; ++slot) {
            EXPECT_EQ(rig.ui.worldLife.durabilityWarn[static_cast<size_t>(slot)], slot == kTrousersSlot ? c.code : 0)
                << slot;
        }
        const std::vector<Quad> worn = statusRects(rig.list, kWornBand);
        const std::vector<Quad> broken = statusRects(rig.list, kBrokenBand);
        EXPECT_EQ(worn.size(), c.band == kWornBand ? 1u : 0u);
        EXPECT_EQ(broken.size(), c.band == kBrokenBand ? 1u : 0u);
        if (c.band == 0) continue;
        const std::string text =
            "Cal\xC3\xA7" "a de Junco (" + std::to_string(c.durability) + "/100)";
        const float w = rig.font.textWidth(text, 12.0f);
        const Quad band = c.band == kWornBand ? worn.at(0) : broken.at(0);
        EXPECT_FLOAT_EQ(band.x0, 640.0f - w);
        EXPECT_FLOAT_EQ(band.x1, 640.0f);
        EXPECT_FLOAT_EQ(band.y0, 15.0f);
        EXPECT_TRUE(statusHoldsRun(rig.list, statusTextAt(rig, 640.0f - w, 15.0f, text, c.text, 12.0f, false)));

        // The inventory tints the worn piece by that code.
        rig.ui.worldLife.windows.inventory = true;
        rig.frame();
        const std::vector<Quad> picture = statusSlotPictures(rig.list, "Item_Lower.jpg");
        ASSERT_EQ(picture.size(), 1u);
        EXPECT_EQ(picture[0].colour, statusTintOf(c.code));
    }
}

// Arrows in the right hand, bolts in the left and the pets 416..419 never
// warn of wear, even used up; their neighbours in each range do (420
// too). Item 426 counts 200 as its most: half of it worn is code 5.
TEST(HudStatus, AmmunitionAndPetsNeverWarnOfWear) {
    struct Case {
        int slot, index, durability, code;
    };
    const Case cases[] = {
        {0, 143, 0, 0},  {0, 142, 0, 8},  {0, 144, 0, 8},  {1, 135, 0, 0},   {1, 134, 0, 8},   {1, 136, 0, 8},
        {8, 416, 0, 0},  {8, 419, 0, 0},  {8, 415, 0, 8},  {8, 420, 0, 8},   {9, 426, 100, 5}, {9, 426, 101, 0},
        {9, 425, 50, 5}, {9, 425, 51, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("slot " + std::to_string(c.slot) + " item " + std::to_string(c.index) + " durability " +
                     std::to_string(c.durability));
        StatusRig rig;
        ovira::test::defineClassicItem(rig.game, c.index, [](ovira::data::ItemDef& def) {
            def.name = "Pe\xC3\xA7" "a";
            def.Durability = 100;
        });
        rig.wear(c.slot, c.index, c.durability);
        rig.ui.worldLife.durabilityWarn.fill(-1);
        rig.frame();
        for (int slot = 0; slot < 12; ++slot) {
            EXPECT_EQ(rig.ui.worldLife.durabilityWarn[static_cast<size_t>(slot)], slot == c.slot ? c.code : 0) << slot;
        }
        EXPECT_EQ(statusRects(rig.list, kBrokenBand).size(), c.code == 8 ? 1u : 0u);
    }
}

// The list starts lower under a riding pet's bar, lower still when the
// ammunition counter pushes that bar down, and each warned piece takes the
// next line of 12 units; a party list moves the right edge in, less while
// the party window stands beside it.
TEST(HudStatus, WarningLinesStackBelowThePetBar) {
    struct Case {
        int pet;      // worn in the pet slot, -1 none
        bool arrows;  // arrows in the right hand
        int party;    // 0 none, 1 a party, 2 a party with its window open
        float top;
        int inset;  // from the HUD's right edge
    };
    const Case cases[] = {
        {-1, false, 0, 15.0f, 0},  {415, false, 0, 15.0f, 0}, {416, false, 0, 27.0f, 0}, {420, false, 0, 27.0f, 0},
        {421, false, 0, 15.0f, 0}, {416, true, 0, 47.0f, 0},  {420, true, 0, 47.0f, 0},  {-1, true, 0, 15.0f, 0},
        {-1, false, 1, 15.0f, 60}, {-1, false, 2, 15.0f, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("pet " + std::to_string(c.pet) + (c.arrows ? " arrows" : "") + " party " +
                     std::to_string(c.party));
        StatusRig rig;
        if (c.pet >= 0) rig.wear(8, c.pet, 255);
        if (c.arrows) rig.wear(0, 143, 20);
        if (c.party > 0) {
            rig.game.worldLife.partyList.members.resize(1);
            rig.game.worldLife.partyList.count = 1;
            rig.ui.worldLife.windows.party = c.party == 2;
        }
        rig.wear(kTrousersSlot, kTrousers, 50);
        rig.wear(kBootsSlot, kBoots, 0);
        rig.frame();
        const float right = static_cast<float>(rig.ui.hudRightEdge() - c.inset);
        EXPECT_EQ(rig.ui.hudRightEdge(), c.party == 2 ? 450 : 640);
        const std::vector<Quad> worn = bandsAt(rig.list, kWornBand, right);
        const std::vector<Quad> broken = bandsAt(rig.list, kBrokenBand, right);
        ASSERT_EQ(worn.size(), 1u);
        ASSERT_EQ(broken.size(), 1u);
        EXPECT_FLOAT_EQ(worn[0].y0, c.top);
        EXPECT_FLOAT_EQ(broken[0].y0, c.top + 12.0f);
    }
}

// While a trade is open the list is hidden and the inventory keeps the
// tints of the last frame the list was drawn, however the items change;
// once the trade ends the codes follow the items again.
TEST(HudStatus, AnOpenTradeHidesTheListAndKeepsTheLastTints) {
    StatusRig rig;
    rig.heroStats(319, 160, 210);  // short of the boots' strength
    rig.wear(kTrousersSlot, kTrousers, 30);
    rig.wear(kBootsSlot, kBoots, 100);
    rig.ui.worldLife.windows.inventory = true;
    rig.frame();
    ASSERT_EQ(rig.ui.worldLife.durabilityWarn[kTrousersSlot], 3);
    ASSERT_EQ(rig.ui.worldLife.durabilityWarn[kBootsSlot], 3);
    rig.heroStats(320, 160, 210);
    rig.frame();
    ASSERT_EQ(rig.ui.worldLife.durabilityWarn[kTrousersSlot], 6);
    ASSERT_EQ(rig.ui.worldLife.durabilityWarn[kBootsSlot], 0);

    rig.session.world.windowKind = ovira::kWindowTrade;
    rig.session.world.inventory.erase(kTrousersSlot);
    rig.wear(kBootsSlot, kBoots, 0);
    for (int i = 0; i < 2; ++i) {
        rig.frame();
        EXPECT_TRUE(statusRects(rig.list, kWornBand).empty());
        EXPECT_TRUE(statusRects(rig.list, kBrokenBand).empty());
        EXPECT_EQ(rig.ui.worldLife.durabilityWarn[kTrousersSlot], 6);
        EXPECT_EQ(rig.ui.worldLife.durabilityWarn[kBootsSlot], 0);
        const std::vector<Quad> boots = statusSlotPictures(rig.list, "Item_Boots.jpg");
        ASSERT_EQ(boots.size(), 1u);
        EXPECT_EQ(boots[0].colour, statusTintOf(0));
    }

    rig.session.world.windowKind = 0;
    rig.frame();
    EXPECT_EQ(rig.ui.worldLife.durabilityWarn[kTrousersSlot], 0);
    EXPECT_EQ(rig.ui.worldLife.durabilityWarn[kBootsSlot], 8);
    const std::vector<Quad> boots = statusSlotPictures(rig.list, "Item_Boots.jpg");
    ASSERT_EQ(boots.size(), 1u);
    EXPECT_EQ(boots[0].colour, statusTintOf(8));
}

// The panel of the creature fought: only while it lives, its bar filled by
// its share of life cut to 0..1, its name (a nameless monster's from the
// monster table), centred on the window in pixels.
TEST(HudStatus, TargetPanelShowsTheLivingTargetsShareOfLife) {
    struct Case {
        uint32_t target;
        bool dead;
        float life;
        bool shown;
        float fill;
    };
    const Case cases[] = {
        {0, false, 0.5f, false, 0.0f},   {77, true, 0.5f, false, 0.0f},    {78, false, 0.5f, false, 0.0f},
        {77, false, -0.25f, true, 0.0f}, {77, false, 0.0f, true, 0.0f},    {77, false, 0.5f, true, 111.0f},
        {77, false, 1.0f, true, 222.0f}, {77, false, 1.25f, true, 222.0f},
    };
    for (const int width : {640, 1000}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(width) + " target " + std::to_string(c.target) + " life " +
                         std::to_string(c.life) + (c.dead ? " dead" : ""));
            StatusRig rig;
            rig.width = width;
            ovira::client::Actor& monster = rig.addActor(77, ovira::client::kActorMonster, "");
            monster.monsterIndex = 12;
            monster.dead = c.dead;
            monster.lifeFraction = c.life;
            rig.game.monsters[12].name = "Sapo Cinzento";
            rig.game.mapLife.lastAttackTarget = ovira::client::markActor(rig.game, c.target);
            rig.frame();
            const float x0 = static_cast<float>(width) / 2.0f - 120.0f;
            const std::vector<Quad> back = statusRects(rig.list, 0xC80E0A0Au);
            const std::vector<Quad> fill = statusRects(rig.list, 0xFF2828D2u);
            ASSERT_EQ(back.size(), c.shown ? 1u : 0u);
            ASSERT_EQ(fill.size(), c.shown ? 1u : 0u);
            if (!c.shown) continue;
            EXPECT_FLOAT_EQ(back[0].x0, x0);
            EXPECT_FLOAT_EQ(back[0].x1, x0 + 240.0f);
            EXPECT_FLOAT_EQ(fill[0].x0, x0 + 9.0f);
            EXPECT_FLOAT_EQ(fill[0].x1 - fill[0].x0, c.fill);
            EXPECT_FLOAT_EQ(fill[0].y0, 29.0f);
            EXPECT_TRUE(statusHoldsRun(rig.list, statusTextAt(rig, x0 + 8.0f, 10.0f, "Sapo Cinzento", 0xFFD7E6EBu, 14.0f, false)));
        }
    }
}

// The ammunition counter stands a width class's offset left of the HUD's
// right edge (90, 75, 65, 58 up to 640, 800, 1024, 1280 pixels, then 10;
// a text short enough to fit there shows the start): arrows in the right
// hand show while they count, bolts in the left hand only while the hand
// holds some.
TEST(HudStatus, AmmunitionCounterByHandAndWindowWidth) {
    struct Width {
        int pixels;
        float offset;
    };
    const Width widths[] = {{640, 90}, {641, 75}, {800, 75}, {801, 65}, {1024, 65}, {1025, 58}, {1280, 58},
                            {1281, 10}};
    for (const Width& w : widths) {
        SCOPED_TRACE(w.pixels);
        StatusRig rig;
        rig.width = w.pixels;
        rig.game.texts.resize(std::max<size_t>(rig.game.texts.size(), 352));
        rig.game.texts[351] = "%d";
        rig.wear(0, 143, 1);
        rig.frame();
        ASSERT_EQ(rig.ui.hudRightEdge(), w.pixels);
        const float x = static_cast<float>(w.pixels) - w.offset;
        EXPECT_TRUE(statusHoldsRun(rig.list, statusTextAt(rig, x, 4.0f, "1", kStatusWhite, 12.0f, true)));
    }

    struct Hand {
        int slot, index, count;
        std::string text;  // empty: nothing shown
    };
    const Hand hands[] = {
        {0, 143, 12, "Flechas: 12 (0)"}, {0, 143, 1, "Flechas: 1 (0)"}, {0, 143, 0, ""},
        {1, 135, 7, "Virotes: 7 (0)"},   {1, 135, 0, ""},               {1, 143, 7, ""},
        {0, 135, 7, ""},                 {0, 142, 7, ""},               {1, 136, 7, ""},
    };
    for (const Hand& h : hands) {
        SCOPED_TRACE(std::to_string(h.slot) + ": " + std::to_string(h.index) + " x" + std::to_string(h.count));
        StatusRig rig;
        rig.wear(h.slot, h.index, h.count);
        rig.frame();
        const DrawList arrows = statusTextAt(rig, 550.0f, 4.0f, "Flechas: " + std::to_string(h.count) + " (0)", kStatusWhite,
                                       12.0f, true);
        const DrawList bolts = statusTextAt(rig, 550.0f, 4.0f, "Virotes: " + std::to_string(h.count) + " (0)", kStatusWhite,
                                      12.0f, true);
        EXPECT_EQ(statusHoldsRun(rig.list, arrows), h.text.rfind("Flechas", 0) == 0);
        EXPECT_EQ(statusHoldsRun(rig.list, bolts), h.text.rfind("Virotes", 0) == 0);
    }
}

// The counter's text grows with the window while its offsets stay in
// 640-space: a line that would run past the top-right lines' edge ends on
// it (left of the party list while that shows); a line that fits keeps the
// offset's start.
TEST(HudStatus, AmmunitionCounterEndsInsideTheScreen) {
    struct Case {
        int width, height;
        float offset;  // the width class's offset, 640-space
        bool party;
        bool keepsStart;
    };
    const Case cases[] = {
        {640, 480, 90, false, true},   {640, 480, 90, true, false},   {800, 600, 75, false, true},
        {1024, 768, 65, false, false}, {1280, 960, 58, false, false}, {1920, 1080, 10, false, false},
        {1920, 480, 10, false, false}, {1280, 480, 58, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << (c.party ? " party" : ""));
        StatusRig rig;
        rig.width = c.width;
        rig.height = c.height;
        rig.wear(0, 143, 40);
        if (c.party) {
            rig.game.worldLife.partyList.members.resize(2);
            rig.game.worldLife.partyList.count = 2;
        }
        rig.frame();
        const float sx = rig.ui.scaleX(), sy = rig.ui.scaleY();
        const std::string text = "Flechas: 40 (0)";
        const float w = rig.font.textWidth(text, 12.0f);
        const float start = (static_cast<float>(rig.ui.hudRightEdge()) - c.offset) * sx;
        const float edge = static_cast<float>(rig.ui.hudRightEdge() - (c.party ? 60 : 0)) * sx;
        const float x = c.keepsStart ? start : edge - w;
        EXPECT_EQ(c.keepsStart, start + w <= edge);
        EXPECT_LE(x + w, static_cast<float>(c.width));
        EXPECT_TRUE(statusHoldsRun(rig.list, statusTextAt(rig, x, 4.0f * sy, text, kStatusWhite, 12.0f, true)));
    }
}

// The buff row and the target panel share the top strip: while a panel
// shows, the row stands below its foot (42 pixels), and its hover and
// tooltip follow it; with no panel (none, or its creature dead) the row
// keeps the top.
TEST(HudStatus, BuffRowStandsBelowAShownTargetPanel) {
    struct Case {
        int width, height;
        bool target, dead;
        float rowTop;  // pixels
    };
    const Case cases[] = {
        {640, 480, false, false, 1.0f},  {640, 480, true, false, 44.0f},  {640, 480, true, true, 1.0f},
        {1024, 768, false, false, 1.6f}, {1024, 768, true, false, 44.0f},
    };
    ovira::rules::SkillIcon first;
    ASSERT_TRUE(ovira::rules::skillIcon(75, first, true));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << (c.target ? " target" : "")
                                        << (c.dead ? " dead" : ""));
        StatusRig rig;
        rig.width = c.width;
        rig.height = c.height;
        rig.putHero(120, 120).flags = 0x200 | 0x400;
        ovira::client::Actor& monster = rig.addActor(77, ovira::client::kActorMonster, "Sapo Cinzento");
        monster.dead = c.dead;
        monster.lifeFraction = 1.0f;
        if (c.target) rig.game.mapLife.lastAttackTarget = ovira::client::markActor(rig.game, 77);
        const float sx = static_cast<float>(c.width) / 640.0f, sy = static_cast<float>(c.height) / 480.0f;
        const int iconX = static_cast<int>(190.0f * sx);
        rig.frame(iconX, static_cast<int>(c.rowTop + 10.0f * sy));
        const std::vector<Quad> icons = ovira::test::quadsKeyed(rig.list, "tex:" + first.texture);
        ASSERT_FALSE(icons.empty());
        EXPECT_NEAR(icons[0].x0, 180.0f * sx, 0.01f);
        EXPECT_NEAR(icons[0].y0, c.rowTop, 0.01f);
        EXPECT_NEAR(icons[0].y1, c.rowTop + 24.0f * sy, 0.01f);
        // The tooltip hangs 28 units below the row's top.
        const std::vector<Quad> tip = statusRects(rig.list, 0xCC000000u);
        ASSERT_EQ(tip.size(), 1u);
        EXPECT_NEAR(tip[0].y0, c.rowTop + 28.0f * sy, 0.01f);
        // Over the panel's name, above a lowered row, nothing is hovered.
        if (c.rowTop > 40.0f) {
            rig.frame(iconX, 20);
            EXPECT_TRUE(statusRects(rig.list, 0xCC000000u).empty());
        }
    }
}

}  // namespace
