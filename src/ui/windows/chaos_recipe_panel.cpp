// The chaos machine's later-edition panel: what the box matches (a loaded
// recipe and the level it needs, or the plume's hint), the protection
// jewel's promise, the "Receitas" button and the guide it opens to the left
// of the window. Nothing shows for a server of the classic edition.
#include "ui/windows/chaos_recipe_panel.h"

#include <algorithm>
#include <string>
#include <vector>

#include "game/items/chaos_mix.h"
#include "game/items/item_info.h"
#include "game/items/jewel_names.h"
#include "ui/ui.h"
#include "ui/ui_sounds.h"
#include "ui/widgets/text_layout.h"

namespace ovira::client {

namespace recipepanel {

// The names the guide gives the mixes' materials and results besides the
// jewels, whose names are the other windows'.
constexpr const char* kFlame = "Chama do Grifo Rubro";
constexpr const char* kCape = "Manto do Regente";
// The middle dot is spelled as its two UTF-8 bytes, with a blank on both sides; it parts the
// pieces of a summary.
constexpr const char* kDot = " \xC2\xB7 ";

// Bounds the level the raise entry names: with an item level cap of 25 the guide would still end
// at +20.
constexpr int32_t kHighestRaise = 20;
constexpr float kGuideWidth = 192.0f, kGuideTop = 40.0f, kGuideHeight = 400.0f;
constexpr float kEntryHeight = 26.0f;
// A summary stands from 12 units in to 4 before the guide's right edge.
constexpr float kSummaryLeft = 12.0f, kSummaryWidth = kGuideWidth - kSummaryLeft - 4.0f;
// A line of detail may start above this and is 13 units high, so the last one ends before 439,
// inside the guide's lower edge at 440 (40 + 400).
constexpr float kTextBottom = 426.0f;
// Details start 6 units in, so a full line ends at 186 of the guide's 192 units.
constexpr float kWrapWidth = 180.0f;
constexpr uint32_t kNoteBack = 0x80282828u;
// The machine's window is 190 units wide, a note at most 180 of them; the
// protection note's row lies below its buttons (the mix button ends at 332).
constexpr float kWindowWidth = 190.0f, kNoteWidth = 180.0f, kProtectionNoteY = 338.0f;
// Colours here are 0xAABBGGRR: this one is opaque, with red 0x96, green 0x78 and blue 0x3C.
constexpr uint32_t kBorder = 0xFF3C7896u;

}  // namespace recipepanel

std::string chaosMaterialText(const chaos::Material& material) {
    std::string text = std::to_string(material.countMin);
    // Equal counts give one number, "1x"; 1 to 3 gives "1..3x", and 1 to 255 gives "1+x".
    if (material.countMax != material.countMin) {
        text += material.countMax < 255 ? ".." + std::to_string(material.countMax) : std::string("+");
    }
    text += "x " + material.name;
    if (material.levelMin > 0) text += " +" + std::to_string(material.levelMin);
    // The option is held in steps of four, so a minimum of 2 reads +8.
    if (material.optionMin > 0) text += " (op\xC3\xA7\xC3\xA3o +" + std::to_string(material.optionMin * 4) + ")";
    return text;
}

// Builds the list afresh from the game and the view and keeps nothing between calls. The order
// matters to the panel: where several entries are marked current, it shows the details of the last
// one.
std::vector<ChaosGuideEntry> chaosGuideEntries(const Game& game, const Game::ChaosView& view) {
    using namespace recipepanel;
    const std::string dot = kDot;
    // A loaded recipe takes precedence: while the box matches one, no fixed mix is marked,
    // whatever kind the view carries.
    const bool noRecipe = view.recipe < 0;
    const std::string plume = chaos::kGreatPlumeName, chaosJewel = kChaosJewelName;
    const std::string bless = game.text(kTextBlessJewel, kBlessJewelName);
    const std::string soul = game.text(kTextSoulJewel, kSoulJewelName);
    std::vector<ChaosGuideEntry> entries;
    entries.push_back({plume, "Taxa at\xC3\xA9 60%" + dot + formatThousands(5'000'000) + " zen",
                       {"1x asa de 2\xC2\xAA ou " + std::string(kCape) + " +9 (op\xC3\xA7\xC3\xA3o +4)",
                        "1x " + chaosJewel + ", 1x " + kCreationJewelName + ", 1x " + soul,
                        "Itens excelentes +4 a mais sobem a taxa", "Resultado: " + plume},
                       noRecipe && view.kind == chaos::kMixGreatPlume});
    entries.push_back({"Asas de 3\xC2\xAA", "Taxa 40%" + dot + formatThousands(15'000'000) + " zen",
                       {"1x " + plume + ", 1x " + kFlame + ", 1x " + chaosJewel,
                        "5x " + bless + ", 5x " + soul + ", 5x " + kCreationJewelName,
                        "Resultado: uma das asas de 3\xC2\xAA"},
                       noRecipe && view.kind == chaos::kMixThirdWings});
    // A cap below 16 leaves out both the raise and the protection jewel.
    const int32_t feature = game.session.world.itemLevelCap;
    if (feature >= 16) {
        // The item put in is at most one level below the goal. With a cap of 18 the title reads
        // +16 to +18, the item line +15 to +17, and the rates and amounts are those for levels 15
        // and 17.
        const int32_t n = std::min(feature, kHighestRaise);
        const std::string top = std::to_string(n - 1);
        // Both ends of the rates and zen are computed by the chaos helpers, but the luck bonus,
        // its ceiling and the failure rule are plain text, to be edited by hand when the rules
        // change.
        entries.push_back(
            {"N\xC3\xADvel +16 a +" + std::to_string(n),
             "Taxa " + std::to_string(chaos::plusMixRate(15, false)) + "% a " +
                 std::to_string(chaos::plusMixRate(n - 1, false)) + "%" + dot + formatThousands(chaos::plusMixZen(15)) +
                 " a " + formatThousands(chaos::plusMixZen(n - 1)) + " zen",
             {"1x item +15 a +" + top + ", 1x " + chaosJewel, "7x " + bless + ", 7x " + soul,
              "1x " + std::string(kAscensionJewelName), "Sorte: +20% na taxa (teto 75%)",
              "Falha: as joias somem e o item cai um n\xC3\xADvel (nunca abaixo de +15)", "Resultado: o item com +1"},
             noRecipe && view.kind == chaos::kMixBeyond15});
        // This entry is no mix of its own, so its mark depends on the jewels in the box alone and
        // can stand together with a mix's mark.
        entries.push_back({kProtectionJewelName, "Em qualquer mix" + dot + "falhou, nada se perde",
                           {"Ponha 1x " + std::string(kProtectionJewelName) + " na caixa junto com o mix",
                            "Se o mix falhar, os itens e os n\xC3\xADveis voltam como estavam",
                            "O zen do mix \xC3\xA9 cobrado",
                            "A joia \xC3\xA9 gasta quando o mix sorteia (dando certo ou n\xC3\xA3o)",
                            "Mix recusado: a joia fica"},
                           view.protectionCount > 0});
    }
    const std::vector<chaos::Recipe>& recipes = game.chaosRecipes.recipes;
    for (size_t i = 0; i < recipes.size(); ++i) {
        // The table's order is kept, because the view names its recipe by index in this same
        // table.
        const chaos::Recipe& r = recipes[i];
        ChaosGuideEntry entry;
        entry.name = r.name;
        // The price is the rate times the zen per point of rate, plus a fixed part: 60% at 10,000
        // a point plus 500,000 gives 1,100,000. The rate is widened first so that the product is
        // formed in 64 bits.
        entry.summary = "Taxa " + std::to_string(r.rate) + "%" + dot +
                        formatThousands(static_cast<int64_t>(r.rate) * r.zenPerRate + r.zen) + " zen";
        if (r.minLevel > 0) entry.summary += dot + "n\xC3\xADvel " + std::to_string(r.minLevel);
        for (const chaos::Material& m : r.materials) entry.lines.push_back(chaosMaterialText(m));
        std::string made = "Resultado: ";
        // A comma goes before each result but the first; a recipe without results leaves the bare
        // heading.
        for (size_t k = 0; k < r.results.size(); ++k) made += (k ? ", " : "") + r.results[k].name;
        entry.lines.push_back(std::move(made));
        // Without a match the view's recipe is negative and equals no index, so no loaded entry is
        // marked.
        entry.current = view.recipe == static_cast<int32_t>(i);
        entries.push_back(std::move(entry));
    }
    return entries;
}

void chaosLabel(const Font& font, gfx::DrawList& list, float sx, float sy, float lx, float ly, std::string_view text,
                uint32_t colour, uint32_t background, float size) {
    // The width comes back in pixels and is not scaled again; the position and the box's height
    // are in 640 units and are.
    const float width = font.textWidth(text, size);
    const float left = lx * sx;
    if (background != 0) list.rect(left - 1.0f, ly * sy, width + 2.0f, 13.0f * sy, background);
    font.drawText(list, left, ly * sy, text, colour, size);
}

// The argument x is the machine's left edge in 640 units, from which the notes, the button and the
// guide are all placed. The view is the one the window itself has just drawn from, so both agree
// on the box.
void Ui::chaosY14(gfx::DrawList& list, float x, const Game::ChaosView& view) {
    using namespace recipepanel;
    if (!game.laterEditionServer()) return;
    const WorldState& world = game.session.world;
    const float sx = scaleX(), sy = scaleY();
    const float mx = static_cast<float>(mouseX), my = static_cast<float>(mouseY);
    const auto label = [&](float lx, float ly, const std::string& text, uint32_t colour) {
        chaosLabel(font, list, sx, sy, lx, ly, text, colour, kNoteBack);
    };
    const auto centred = [&](float cx, float y, const std::string& text, uint32_t colour, bool shadow) {
        // The centre is scaled before half the text's width is taken off, since that width is
        // already in pixels.
        font.drawText(list, cx * sx - font.textWidth(text, 12.0f) / 2.0f, y * sy, text, colour, 12.0f, shadow);
    };

    // Notes on the box, hidden while a mix result shows.
    if (world.chaosState < 2) {
        const std::vector<chaos::Recipe>& recipes = game.chaosRecipes.recipes;
        if (view.rateShown != 0) {
            // The index is checked against the table as it stands now, which keeps the lookup of
            // the level below in range.
            if (view.recipe >= 0 && static_cast<size_t>(view.recipe) < recipes.size()) {
                label(x + 20.0f, 240.0f, "Receita do Rorod Evizuv (Y14)", 0xFFFFE6D2u);
                const int32_t needed = recipes[static_cast<size_t>(view.recipe)].minLevel;
                // A recipe that asks for level 0 never gives this warning to a character of level
                // 0 or more.
                if (game.charLevel() < needed) {
                    label(x + 20.0f, 255.0f, "N\xC3\xADvel m\xC3\xADnimo do personagem: " + std::to_string(needed),
                          0xFF1432FFu);
                }
            } else if (view.kind == chaos::kMixGreatPlume) {
                label(x + 20.0f, 240.0f, "Itens excelentes +4 sobem a taxa", 0xFFFFE6D2u);
            }
        }
        // The jewel's promise on a row of its own under the mix and guide
        // buttons: the window's warnings take the rows down to 270 (a raise
        // to +10..+13 says there that the item may vanish). The note is
        // centred on the window and made smaller where it would be wider
        // than the window's inside.
        if (view.protectionCount > 0) {
            const std::string note = std::string(kProtectionJewelName) + ": falhou, nada se perde";
            // The limit is handed over in pixels, and the resulting width is divided by the scale
            // again to centre in 640 units: a note 150 units wide starts 20 units into the window.
            const float size = fitTextSize(font, note, kNoteWidth * sx);
            const float width = font.textWidth(note, size) / sx;
            chaosLabel(font, list, sx, sy, x + (kWindowWidth - width) / 2.0f, kProtectionNoteY, note, 0xFF80FF80u,
                       kNoteBack, size);
        }
    }

    // The guide's button.
    const float bx = x + 125.0f, by = 306.0f;
    // The left and top edges belong to the button, the right and bottom ones do not. The drawing,
    // this test and the hit region share one rectangle, so a change of size must reach all three.
    const bool overButton = mx >= bx * sx && mx < (bx + 52.0f) * sx && my >= by * sy && my < (by + 20.0f) * sy;
    list.rect(bx * sx, by * sy, 52.0f * sx, 20.0f * sy, chaosRecipesOpen ? 0xE61E465Au : 0xDC142028u);
    list.rect(bx * sx, by * sy, 52.0f * sx, 1.0f * sy, kBorder);
    list.rect(bx * sx, (by + 19.0f) * sy, 52.0f * sx, 1.0f * sy, kBorder);
    // The text is centred at 151, the button's left edge at 125 plus half its width of 52.
    centred(x + 151.0f, 310.0f, "Receitas", overButton ? 0xFFFFFFFFu : 0xFFC8F0FFu, false);
    addHitRegion(bx * sx, by * sy, 52.0f * sx, 20.0f * sy,
                 [this] {
                     chaosRecipesOpen = !chaosRecipesOpen;
                     game.playSound(uisound::kClick, nullptr, 1.0f);
                 },
                 1);
    // Leaving here also keeps the closed guide's rectangle and hit region from being registered,
    // so it claims no part of the screen.
    if (!chaosRecipesOpen) return;

    // The guide, left of the window.
    const float gx = x - 196.0f;
    const WindowRect rect{gx * sx, kGuideTop * sy, kGuideWidth * sx, kGuideHeight * sy};
    frameLife.windowRects.push_back(rect);
    // The action is empty because the entries react to the pointer's position, not to a press.
    addHitRegion(rect.x, rect.y, rect.width, rect.height, [] {}, 0);
    list.rect(rect.x, rect.y, rect.width, rect.height, 0xE4160E0Eu);
    list.rect(gx * sx, kGuideTop * sy, kGuideWidth * sx, 1.0f * sy, kBorder);
    list.rect(gx * sx, (kGuideTop + kGuideHeight - 1.0f) * sy, kGuideWidth * sx, 1.0f * sy, kBorder);
    list.rect(gx * sx, kGuideTop * sy, 1.0f * sx, kGuideHeight * sy, kBorder);
    list.rect((gx + kGuideWidth - 1.0f) * sx, kGuideTop * sy, 1.0f * sx, kGuideHeight * sy, kBorder);
    centred(gx + 96.0f, 46.0f, "Receitas do Rorod Evizuv", 0xFF00B2FFu, true);

    const std::vector<ChaosGuideEntry> entries = chaosGuideEntries(game, view);
    float y = 64.0f;
    int hovered = -1, lastCurrent = -1;
    for (size_t i = 0; i < entries.size(); ++i) {
        const ChaosGuideEntry& e = entries[i];
        if (mx >= gx * sx && mx < (gx + kGuideWidth) * sx && my >= y * sy && my < (y + kEntryHeight) * sy) {
            // The highlight is one unit lower than the row, so neighbouring rows stay visibly
            // apart.
            list.rect((gx + 2.0f) * sx, y * sy, 188.0f * sx, 25.0f * sy, 0xC81E323Cu);
            hovered = static_cast<int>(i);
        }
        // Later marks replace earlier ones: with a raise and a protection jewel in the box the
        // jewel's details win, and a matching loaded recipe wins over the jewel.
        if (e.current) lastCurrent = static_cast<int>(i);
        font.drawText(list, (gx + 6.0f) * sx, (y + 1.0f) * sy, e.name, e.current ? 0xFF30FFFFu : 0xFFD7E6EBu, 12.0f,
                      e.current);
        // The longest summaries (a range of rates and one of amounts) are
        // wider than the guide at the usual size: they shrink to fit.
        font.drawText(list, (gx + kSummaryLeft) * sx, (y + 13.0f) * sy, e.summary, 0xFFAAAAAAu,
                      fitTextSize(font, e.summary, kSummaryWidth * sx));
        y += kEntryHeight;
    }
    // The entry under the pointer comes first; without one, the details follow the box.
    const int chosen = hovered >= 0 ? hovered : lastCurrent;
    y += 4.0f;
    list.rect((gx + 4.0f) * sx, y * sy, 184.0f * sx, 1.0f * sy, 0xA03C7896u);
    // With four entries the list ends at 168, the rule is drawn at 172 and the details begin at
    // 176.
    y += 4.0f;
    if (chosen < 0) {
        font.drawText(list, (gx + 6.0f) * sx, y * sy, "Passe o mouse numa receita", 0xFFAAAAAAu, 12.0f);
        return;
    }
    for (const std::string& line : entries[static_cast<size_t>(chosen)].lines) {
        for (const std::string& piece : wrapAtBlanks(font, line, kWrapWidth * sx)) {
            // Ends the whole drawing, not just this line: pieces that would start at or below the
            // limit are dropped.
            if (y >= kTextBottom) return;
            font.drawText(list, (gx + 6.0f) * sx, y * sy, piece, 0xFFDCDCDCu, 12.0f);
            y += 13.0f;
        }
    }
}

}  // namespace ovira::client
