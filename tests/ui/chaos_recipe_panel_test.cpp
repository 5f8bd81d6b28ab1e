// The chaos machine's panel for servers of the later edition: the guide's
// entries by the announced feature level and by what the box holds, the
// lines of a recipe's materials, the wrapping of long lines, and the panel
// in the built frame (nothing for the classic edition, the button that opens
// the guide, the guide taking the presses on it, the notes going while a
// mix result shows, the protection note on a row of its own).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/ui_rig.h"
#include "ui/ui.h"
#include "ui/widgets/text_layout.h"
#include "ui/windows/chaos_recipe_panel.h"

namespace {

using ovira::chaos::Material;
using ovira::chaos::Recipe;
using ovira::chaos::Result;
using ovira::client::ChaosGuideEntry;
using ovira::client::chaosGuideEntries;
using ovira::client::chaosMaterialText;
using ovira::client::Game;
using ovira::gfx::DrawList;
using ovira::gfx::Quad;
using ovira::test::UiFont;
using ovira::test::UiRig;

Material material(int countMin, int countMax, int level, int option, const std::string& name) {
    Material m;
    m.countMin = countMin;
    m.countMax = countMax;
    m.levelMin = level;
    m.levelMax = 15;
    m.optionMin = option;
    m.optionMax = 7;
    m.name = name;
    return m;
}

// A book of two recipes: one with a level floor and two results, one with
// neither results nor level.
std::vector<Recipe> sampleRecipes() {
    Recipe elixir;
    elixir.name = "Elixir";
    elixir.rate = 55;
    elixir.zen = 200000;
    elixir.zenPerRate = 10000;
    elixir.minLevel = 30;
    elixir.materials = {material(2, 2, 0, 0, "Erva"), material(1, 255, 3, 2, "P\xC3\xB3")};
    elixir.results = {Result{.name = "Elixir"}, Result{.name = "Elixir forte"}};
    Recipe empty;
    empty.name = "Vazia";
    empty.rate = 10;
    empty.zen = 1500;
    return {elixir, empty};
}

TEST(ChaosGuide, MaterialLinesGiveCountsLevelAndOption) {
    struct Case {
        Material m;
        const char* text;
    };
    const Case cases[] = {
        {material(2, 2, 0, 0, "Erva"), "2x Erva"},
        {material(1, 5, 0, 0, "Erva"), "1..5x Erva"},
        {material(1, 254, 0, 0, "Erva"), "1..254x Erva"},
        {material(3, 255, 0, 0, "Erva"), "3+x Erva"},
        {material(1, 300, 0, 0, "Erva"), "1+x Erva"},
        {material(1, 1, 9, 0, "Espada"), "1x Espada +9"},
        {material(1, 1, 9, 3, "Espada"), "1x Espada +9 (op\xC3\xA7\xC3\xA3o +12)"},
        {material(1, 1, 0, 1, "Espada"), "1x Espada (op\xC3\xA7\xC3\xA3o +4)"},
    };
    for (const Case& c : cases) EXPECT_EQ(chaosMaterialText(c.m), c.text);
}

// The entries by the server's feature level: the raise beyond +15 and the
// protection jewel come at 16, the raise tops out at +20.
TEST(ChaosGuide, EntriesFollowTheFeatureLevel) {
    struct Case {
        int featureLevel;
        std::vector<std::string> names;
        std::string raiseSummary, raiseFirstLine;
    };
    const std::string dot = " \xC2\xB7 ";
    const std::string raise16 = "N\xC3\xADvel +16 a +16", raise20 = "N\xC3\xADvel +16 a +20";
    const std::string plume = "Pena do Grifo Rubro", wings = "Asas de 3\xC2\xAA", guard = "Joia da Prote\xC3\xA7\xC3\xA3o";
    const Case cases[] = {
        {15, {plume, wings, "Elixir", "Vazia"}, "", ""},
        {16, {plume, wings, raise16, guard, "Elixir", "Vazia"}, "Taxa 40% a 40%" + dot + "14,000,000 a 14,000,000 zen",
         "1x item +15 a +15, 1x Joia do Caos"},
        {20, {plume, wings, raise20, guard, "Elixir", "Vazia"}, "Taxa 40% a 20%" + dot + "14,000,000 a 22,000,000 zen",
         "1x item +15 a +19, 1x Joia do Caos"},
        {25, {plume, wings, raise20, guard, "Elixir", "Vazia"}, "Taxa 40% a 20%" + dot + "14,000,000 a 22,000,000 zen",
         "1x item +15 a +19, 1x Joia do Caos"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.featureLevel);
        UiRig rig;
        rig.session.world.itemLevelCap = c.featureLevel;
        rig.game.chaosRecipes.recipes = sampleRecipes();
        const std::vector<ChaosGuideEntry> entries = chaosGuideEntries(rig.game, Game::ChaosView{});
        std::vector<std::string> names;
        for (const ChaosGuideEntry& e : entries) names.push_back(e.name);
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(entries[0].summary, "Taxa at\xC3\xA9 60%" + dot + "5,000,000 zen");
        EXPECT_EQ(entries[1].summary, "Taxa 40%" + dot + "15,000,000 zen");
        if (c.raiseSummary.empty()) continue;
        EXPECT_EQ(entries[2].summary, c.raiseSummary);
        ASSERT_EQ(entries[2].lines.size(), 6u);
        EXPECT_EQ(entries[2].lines[0], c.raiseFirstLine);
        EXPECT_EQ(entries[2].lines[1], "7x Joia da B\xC3\xAAn\xC3\xA7\xC3\xA3o, 7x Joia da Alma");
        EXPECT_EQ(entries[2].lines[2], "1x Joia da Ascens\xC3\xA3o");
        EXPECT_EQ(entries[3].summary, "Em qualquer mix" + dot + "falhou, nada se perde");
    }
}

// The guide names the jewels as the other windows do: the mixer's two by the
// game's texts, which a server's text table may rename.
TEST(ChaosGuide, JewelsHaveTheNamesTheOtherWindowsGiveThem) {
    UiRig rig;
    rig.session.world.itemLevelCap = 16;
    std::vector<ChaosGuideEntry> entries = chaosGuideEntries(rig.game, Game::ChaosView{});
    EXPECT_EQ(entries[0].lines[1], "1x Joia do Caos, 1x Joia da Cria\xC3\xA7\xC3\xA3o, 1x Joia da Alma");
    EXPECT_EQ(entries[1].lines[1], "5x Joia da B\xC3\xAAn\xC3\xA7\xC3\xA3o, 5x Joia da Alma, 5x Joia da Cria\xC3\xA7\xC3\xA3o");
    EXPECT_EQ(entries[3].lines[0], "Ponha 1x Joia da Prote\xC3\xA7\xC3\xA3o na caixa junto com o mix");
    rig.game.texts.resize(1808);
    rig.game.texts[1806] = "Joia Sagrada";
    rig.game.texts[1807] = "Joia Viva";
    entries = chaosGuideEntries(rig.game, Game::ChaosView{});
    EXPECT_EQ(entries[1].lines[1], "5x Joia Sagrada, 5x Joia Viva, 5x Joia da Cria\xC3\xA7\xC3\xA3o");
    EXPECT_EQ(entries[2].lines[1], "7x Joia Sagrada, 7x Joia Viva");
}

TEST(ChaosGuide, RecipeEntriesAndWhichEntryIsTheBoxs) {
    UiRig rig;
    rig.session.world.itemLevelCap = 20;
    rig.game.chaosRecipes.recipes = sampleRecipes();
    const std::string dot = " \xC2\xB7 ";
    const std::vector<ChaosGuideEntry> plain = chaosGuideEntries(rig.game, Game::ChaosView{});
    ASSERT_EQ(plain.size(), 6u);
    EXPECT_EQ(plain[4].summary, "Taxa 55%" + dot + "750,000 zen" + dot + "n\xC3\xADvel 30");
    EXPECT_EQ(plain[4].lines, (std::vector<std::string>{"2x Erva", "1+x P\xC3\xB3 +3 (op\xC3\xA7\xC3\xA3o +8)",
                                                        "Resultado: Elixir, Elixir forte"}));
    EXPECT_EQ(plain[5].summary, "Taxa 10%" + dot + "1,500 zen");
    EXPECT_EQ(plain[5].lines, (std::vector<std::string>{"Resultado: "}));

    struct Case {
        const char* name;
        int kind, recipe, protection;
        std::vector<int> current;
    };
    const Case cases[] = {
        {"nothing", 0, -1, 0, {}},
        {"the plume", 38, -1, 0, {0}},
        {"the wings", 39, -1, 0, {1}},
        {"the raise", 51, -1, 0, {2}},
        {"a protected raise", 51, -1, 1, {2, 3}},
        {"a loaded recipe wins over its kind", 38, 1, 0, {5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game::ChaosView view;
        view.kind = c.kind;
        view.recipe = c.recipe;
        view.protectionCount = c.protection;
        std::vector<int> current;
        const std::vector<ChaosGuideEntry> entries = chaosGuideEntries(rig.game, view);
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].current) current.push_back(static_cast<int>(i));
        EXPECT_EQ(current, c.current);
    }
}

TEST(ChaosGuide, LongLinesWrapAtBlanksAndAWideWordStandsAlone) {
    UiRig rig(UiFont::Default);
    const ovira::client::Font& font = rig.ui.font;
    const float limit = 180.0f;
    const std::string wide(40, 'W');
    ASSERT_GT(font.textWidth(wide, 12.0f), limit);
    std::string words;
    for (int i = 0; i < 20; ++i) words += "joia ";
    words += "fim";
    const std::vector<std::string> lines = ovira::client::wrapAtBlanks(font, "a " + wide + " b " + words, limit);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "a");
    EXPECT_EQ(lines[1], wide);
    std::string joined;
    for (size_t i = 2; i < lines.size(); ++i) {
        EXPECT_LE(font.textWidth(lines[i], 12.0f), limit) << lines[i];
        joined += (i > 2 ? " " : "") + lines[i];
    }
    EXPECT_EQ(joined, "b " + words);
    EXPECT_EQ(ovira::client::wrapAtBlanks(font, "curta", limit), (std::vector<std::string>{"curta"}));
}

// ---- the panel in the frame

std::vector<Quad> rectsOf(const DrawList& list, uint32_t colour) {
    std::vector<Quad> found;
    for (const Quad& q : list.quads()) {
        if (q.texture == 0 && q.colour == colour) found.push_back(q);
    }
    return found;
}

struct ChaosRig : UiRig {
    explicit ChaosRig(int featureLevel, UiFont font = UiFont::None) : UiRig(font) {
        EXPECT_TRUE(enterWorld());
        session.world.windowKind = ovira::kWindowChaos;
        session.world.itemLevelCap = featureLevel;
        game.worldLife.chaosProgramPending = false;
        game.chaosRecipes.recipes = sampleRecipes();
    }
    bool guideShown() const { return !rectsOf(list, 0xE4160E0Eu).empty(); }
};

TEST(ChaosPanel, ClassicServersGetNothing) {
    ChaosRig rig(15);
    rig.frame();
    EXPECT_TRUE(rectsOf(rig.list, 0xDC142028u).empty()) << "no guide button";
    rig.press(411, 316);
    rig.frame();
    EXPECT_FALSE(rig.ui.chaosRecipesOpen);
    EXPECT_FALSE(rig.guideShown());
}

TEST(ChaosPanel, TheButtonOpensTheGuideWhichTakesItsPressesAndStaysOpen) {
    ChaosRig rig(16);
    rig.frame();
    const std::vector<Quad> button = rectsOf(rig.list, 0xDC142028u);
    ASSERT_EQ(button.size(), 1u);
    EXPECT_FLOAT_EQ(button[0].x0, 385);
    EXPECT_FLOAT_EQ(button[0].y0, 306);
    EXPECT_FLOAT_EQ(button[0].x1, 437);
    EXPECT_FALSE(rig.guideShown());

    EXPECT_TRUE(rig.press(411, 316));
    rig.release();
    EXPECT_TRUE(rig.ui.chaosRecipesOpen);
    rig.frame();
    EXPECT_EQ(rectsOf(rig.list, 0xE61E465Au).size(), 1u) << "the open button's colour";
    ASSERT_TRUE(rig.guideShown());
    const Quad back = rectsOf(rig.list, 0xE4160E0Eu)[0];
    EXPECT_FLOAT_EQ(back.x0, 64);
    EXPECT_FLOAT_EQ(back.y0, 40);
    EXPECT_FLOAT_EQ(back.x1, 256);
    EXPECT_FLOAT_EQ(back.y1, 440);
    bool listed = false;
    for (const auto& r : rig.ui.frameLife.windowRects) listed |= r == ovira::client::WindowRect{64, 40, 192, 400};
    EXPECT_TRUE(listed) << "the guide counts as a window";
    // A press on the guide stops there: the hero does not walk.
    EXPECT_TRUE(rig.press(100, 400));
    rig.release();
    EXPECT_TRUE(rig.ui.chaosRecipesOpen);

    // Closing the machine keeps the guide open for the next time.
    rig.session.world.windowKind = ovira::kWindowNone;
    rig.frame();
    EXPECT_FALSE(rig.guideShown());
    rig.session.world.windowKind = ovira::kWindowChaos;
    rig.frame();
    EXPECT_TRUE(rig.guideShown());
    EXPECT_TRUE(rig.press(411, 316));
    rig.frame();
    EXPECT_FALSE(rig.guideShown());
}

// An entry under the pointer gets its band and its lines below the list;
// with none, the hint.
TEST(ChaosPanel, TheHoveredEntryShowsItsLinesElseTheHint) {
    ChaosRig rig(20, UiFont::Default);
    rig.ui.chaosRecipesOpen = true;
    const auto hintGlyphs = [&] {
        size_t n = 0;
        for (const Quad& q : rig.list.quads()) n += q.colour == 0xFFAAAAAAu && q.y0 > 215;  // below the six entries
        return n;
    };
    rig.frame(600, 20);
    EXPECT_TRUE(rectsOf(rig.list, 0xC81E323Cu).empty());
    EXPECT_GT(hintGlyphs(), 10u);
    // (The machine's own title shares the lines' colour, right of the guide.)
    const auto lineGlyphs = [&] {
        size_t n = 0;
        for (const Quad& q : rig.list.quads()) n += q.colour == 0xFFDCDCDCu && q.x0 < 256;
        return n;
    };
    EXPECT_EQ(lineGlyphs(), 0u);

    rig.frame(150, 64 + 26 * 4 + 10);  // the first loaded recipe
    const std::vector<Quad> band = rectsOf(rig.list, 0xC81E323Cu);
    ASSERT_EQ(band.size(), 1u);
    EXPECT_FLOAT_EQ(band[0].x0, 66);
    EXPECT_FLOAT_EQ(band[0].y0, 64 + 26 * 4);
    EXPECT_EQ(hintGlyphs(), 0u);
    EXPECT_GT(lineGlyphs(), 20u);
}

// Every entry's summary stays inside the guide, the widest (the raise's
// range of rates and amounts) made smaller to fit, at any window size.
TEST(ChaosPanel, SummariesFitTheGuide) {
    for (const auto& [width, height] : {std::pair{640, 480}, std::pair{1280, 720}, std::pair{1024, 768}}) {
        SCOPED_TRACE(width);
        ChaosRig rig(20, UiFont::Default);
        rig.width = width;
        rig.height = height;
        rig.ui.chaosRecipesOpen = true;
        rig.frame(5, 5);
        const std::vector<Quad> back = rectsOf(rig.list, 0xE4160E0Eu);
        ASSERT_EQ(back.size(), 1u);
        const float sx = (back[0].x1 - back[0].x0) / 192.0f, sy = (back[0].y1 - back[0].y0) / 400.0f;
        size_t glyphs = 0;
        for (int entry = 0; entry < 6; ++entry) {
            const float top = (64.0f + 26.0f * static_cast<float>(entry) + 13.0f) * sy;
            for (const Quad& q : rig.list.quads()) {
                if (q.colour != 0xFFAAAAAAu || q.y0 < top - 4 * sy || q.y0 >= top + 9 * sy) continue;
                if (q.x0 >= back[0].x1) continue;  // the machine's own texts
                ++glyphs;
                EXPECT_GE(q.x0, back[0].x0 + 11.0f * sx) << "entry " << entry;
                EXPECT_LE(q.x1, back[0].x1 - 4.0f * sx) << "entry " << entry;
            }
        }
        EXPECT_GT(glyphs, 100u) << "the summaries should be drawn";
    }
}

// The protection note shows beside the box until a mix result shows.
TEST(ChaosPanel, NotesGoWhileAMixResultShows) {
    for (const int state : {0, 1, 2}) {
        SCOPED_TRACE(state);
        ChaosRig rig(16);
        rig.session.world.chaosBox[0] = ovira::Item{.index = 4791};
        rig.session.world.chaosState = state;
        rig.frame();
        size_t notes = 0;
        for (const Quad& q : rectsOf(rig.list, 0x80282828u)) notes += q.y0 == 338;
        EXPECT_EQ(notes, state < 2 ? 1u : 0u);
    }
}

// A raise of a +9 sword to +10 with a protection jewel beside it, at
// several window sizes: the machine's warning that the item may vanish keeps
// its row, the jewel's note stands on a row of its own (no two notes share
// a row) and inside the machine's window, its text whole. On a wide screen
// the window stands right of x 260..450, as far as the screen is wider.
TEST(ChaosPanel, TheProtectionNoteHasARowOfItsOwnInsideTheWindow) {
    for (const auto& [width, height] : {std::pair{640, 480}, std::pair{1280, 720}, std::pair{1024, 768}}) {
        SCOPED_TRACE(width);
        ChaosRig rig(20, UiFont::Default);
        rig.width = width;
        rig.height = height;
        auto& box = rig.session.world.chaosBox;
        box[0] = ovira::Item{.index = 3, .level = 9};
        box[2] = ovira::Item{.index = 399};
        box[3] = ovira::Item{.index = 461};
        box[4] = ovira::Item{.index = 462};
        box[5] = ovira::Item{.index = 4791};
        rig.frame(5, 5);
        ASSERT_EQ(rig.game.chaosView().kind, ovira::chaos::kMixPlus10);
        // The lower half of the machine's backdrop, beside the note's row:
        // of the windows' backdrops (the inventory has one too), the one
        // under the raise's warnings.
        const std::vector<std::string>& keys = rig.list.textureKeys();
        const auto lower = std::find(keys.begin(), keys.end(), "tex:Interface/Item_Back02.jpg");
        ASSERT_NE(lower, keys.end());
        const auto warning = std::find_if(rig.list.quads().begin(), rig.list.quads().end(),
                                          [](const Quad& q) { return q.texture != 0 && q.colour == 0xFF1432FFu; });
        ASSERT_NE(warning, rig.list.quads().end());
        std::vector<Quad> window;
        for (const Quad& q : rig.list.quads()) {
            if (q.texture == lower - keys.begin() && q.x0 <= warning->x0 && warning->x1 <= q.x1) window.push_back(q);
        }
        ASSERT_EQ(window.size(), 1u);
        const std::vector<Quad> notes = rectsOf(rig.list, 0x80282828u);
        ASSERT_GE(notes.size(), 6u);
        for (size_t i = 0; i < notes.size(); ++i) {
            for (size_t j = i + 1; j < notes.size(); ++j) {
                const bool rows = notes[i].y0 < notes[j].y1 && notes[j].y0 < notes[i].y1;
                const bool columns = notes[i].x0 < notes[j].x1 && notes[j].x0 < notes[i].x1;
                EXPECT_FALSE(rows && columns) << "notes at y " << notes[i].y0 << " and " << notes[j].y0;
            }
        }
        size_t green = 0, red = 0;
        for (const Quad& q : rig.list.quads()) {
            if (q.texture == 0) continue;
            if (q.colour == 0xFF1432FFu) ++red;
            if (q.colour != 0xFF80FF80u) continue;
            ++green;
            EXPECT_GE(q.x0, window[0].x0);
            EXPECT_LE(q.x1, window[0].x1);
            EXPECT_GE(q.y0, window[0].y0);
        }
        EXPECT_GT(green, 25u) << "the jewel's note";
        EXPECT_GT(red, 40u) << "the raise's warnings";
    }
}

}  // namespace
