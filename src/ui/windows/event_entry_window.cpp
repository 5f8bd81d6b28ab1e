// The entry of the timed events after talking to their NPC: one row per
// Vadar Uzarid square or Didav Erozuv castle with its level range; a row
// asks the game to enter. Shown while the NPC window is of either kind.
#include <algorithm>
#include <string>
#include <vector>

#include "game/social/events.h"
#include "ui/modal_box.h"
#include "ui/ui.h"
#include "ui/widgets/text_layout.h"

namespace ovira::client {

namespace entrywin {

constexpr float kRowX = 285.0f, kRowWidth = 140.0f;
// A maximum above this counts as no upper limit, and the label then names the lowest level only.
// Exactly 10000 would still be shown as a range.
constexpr int kOpenEnd = 10000;
constexpr uint32_t kDisabled = 0xFF806666u;
constexpr uint32_t kHovered = 0xFFFFFFFFu;
constexpr uint32_t kAbismoRow = 0xFFB3CCE6u;
constexpr uint32_t kCidadelaRow = 0xFFE6B3B3u;
constexpr uint32_t kAbismoLabel = 0xC41432FFu;
constexpr uint32_t kCidadelaLabel = 0xDCFFDCBEu;
constexpr uint32_t kDescription = 0xFFD7E6EBu;

}  // namespace entrywin

// Rebuilds the rows each frame from the hero's class and level, so a level gained while the window
// is open shows at once. The kind of NPC window picks the row count, level table, colours and the
// call a row makes.
void Ui::eventEntryWindow(gfx::DrawList& list) {
    const int kind = game.session.world.windowKind;
    if (kind != kWindowAbismo && kind != kWindowCidadela) return;
    const bool abismo = kind == kWindowAbismo;
    const float sx = scaleX(), sy = scaleY();
    const int cls = game.heroClass();
    // Classes 3 and 4 read their level ranges from a different set in both tables.
    const bool special = cls == 3 || cls == 4;
    const int64_t level = game.charLevel();
    // A slot of 0 or more means an item is on the pointer. Rows then neither light up nor take
    // presses, so a click made with an item in hand can't enter an event.
    const bool holding = mapLife.heldInventory.slot >= 0 || mapLife.heldTrade.slot >= 0 ||
                         mapLife.heldVault.slot >= 0 || worldLife.npcVisit.heldChaos.slot >= 0;
    const float mx = static_cast<float>(mouseX), my = static_cast<float>(mouseY);

    frame640(list, 260.0f, "", 0xFFFFFFFFu, 0, 12.0f);

    // Six rows 40 apart run from 187 to 422, or seven rows 35 apart from 170 to 410. The step is 5
    // more than the row height, which leaves the gap between rows.
    const int rows = abismo ? 6 : 7;
    for (int i = 0; i < rows; ++i) {
        const float y = abismo ? 187.0f + 40.0f * static_cast<float>(i) : 170.0f + 35.0f * static_cast<float>(i);
        const float h = abismo ? 35.0f : 30.0f;
        const rules::LevelRange range = abismo ? rules::abismoLevels(i, special) : rules::cidadelaLevels(i, special);
        // Vadar Uzarid rows are enabled whatever the level; this window doesn't compare it for
        // them. For Didav Erozuv both ends of the range count as inside.
        const bool enabled = abismo || (range.minimum <= level && level <= range.maximum);
        const bool hovered = mx >= entrywin::kRowX * sx && mx < (entrywin::kRowX + entrywin::kRowWidth) * sx &&
                             my >= y * sy && my < (y + h) * sy;
        // The order decides: a disabled row keeps its colour under the pointer, and hover counts
        // only with nothing held.
        const uint32_t colour = !enabled                ? entrywin::kDisabled
                                : hovered && !holding   ? entrywin::kHovered
                                : abismo                ? entrywin::kAbismoRow
                                                        : entrywin::kCidadelaRow;
        list.quad("ptex:Interface/Message_box.jpg", entrywin::kRowX * sx, y * sy, entrywin::kRowWidth * sx, h * sy,
                  colour, 0.0f, 0.0f, 0.832f, 1.0f);
        const bool open = range.maximum > entrywin::kOpenEnd;
        const std::string number = std::to_string(i + 1), low = std::to_string(range.minimum),
                          high = std::to_string(range.maximum);
        std::string label;
        // The label counts from 1, while the index passed to the game on a press counts from 0.
        if (abismo) {
            label = open ? fillFormatArgs(game.text(646, "%d Vadar Uzarid (acima do n\xC3\xADvel %d)"), {number, low})
                         : fillFormatArgs(game.text(645, "%d Vadar Uzarid (n\xC3\xADvel %d-%d)"), {number, low, high});
        } else {
            label = open ? fillFormatArgs(game.text(848, "Castle %d (acima do n\xC3\xADvel %d)"), {number, low})
                         : fillFormatArgs(game.text(847, "BC %d (n\xC3\xADvel %d-%d)"), {number, low, high});
        }
        // The label keeps inside its row: one that is wider than the row
        // goes on two lines, centred in the row's height, its level whole.
        const std::vector<std::string> lines = wrapWords(font, label, 136.0f * sx, 2, true);
        // The font's pixel height is divided by sy because lineY is kept in design units; 13
        // stands in until the font is loaded.
        const float lineHeight =
            font.loaded() ? static_cast<float>(font.lineHeightRounded(12.0f)) / sy : 13.0f;
        float lineY = y + (abismo ? 12.0f : 10.0f);
        // A single line keeps its fixed offset. Two lines of 13 in a row of 35 start (35 - 26) / 2
        // = 4.5 below its top.
        if (lines.size() > 1) lineY = y + (h - lineHeight * static_cast<float>(lines.size())) / 2.0f;
        for (const std::string& line : lines) {
            font.drawTextBold(list, 355.0f * sx - font.textWidth(line, 12.0f, true) / 2.0f, lineY * sy, line,
                              abismo ? entrywin::kAbismoLabel : entrywin::kCidadelaLabel, 12.0f, true);
            lineY += lineHeight;
        }
        // Disabled rows get no region at all, so the level check for the castles lies in leaving
        // the handler out. The handler copies abismo and i because it runs after this loop has
        // ended.
        if (enabled && !holding) {
            addHitRegion(
                entrywin::kRowX * sx, y * sy, entrywin::kRowWidth * sx, h * sy,
                [this, abismo, i] {
                    if (abismo) {
                        game.enterAbismo(i);
                    } else {
                        game.enterCidadela(i);
                    }
                },
                1);
        }
    }

    const std::string title = abismo ? game.text(39, "Vadar Uzarid") : game.text(846, "Didav Erozuv");
    list.rect(295.0f * sx - 1.0f, 12.0f * sy, font.textWidth(title, 12.0f) + 2.0f, 13.0f * sy, 0xFF141414u);
    font.drawText(list, 295.0f * sx, 12.0f * sy, title, 0xFFDCDCDCu, 12.0f, false);

    if (abismo) {
        for (int k = 0; k < 6; ++k) {
            font.drawText(list, 290.0f * sx, (65.0f + 20.0f * static_cast<float>(k)) * sy, game.text(670 + k, ""),
                          entrywin::kDescription, 12.0f, false);
        }
        return;
    }
    const std::string description = game.text(832, "");
    if (description.empty()) return;
    std::vector<std::string> lines = wrapByCharacters(description, 7, 27);
    // Strips leading blanks left by wrapping. For a line of blanks alone the search returns npos,
    // which the minimum turns into the line's length, so the line becomes empty.
    for (std::string& line : lines) line.erase(0, std::min(line.find_first_not_of(' '), line.size()));
    const float n = static_cast<float>(lines.size());
    const float lh = static_cast<float>(font.lineHeightRounded(12.0f)) / sy;
    // Squeezes the lines so the last one ends by 168, just above the first row at 170. With 7
    // lines of height 13 the step is 91 / 6, about 15.2; with 3 lines it would be 45.5 and is
    // capped at 20. A single line avoids the division by zero.
    const float step = lines.size() >= 2 ? std::min((168.0f - lh - 64.0f) / (n - 1.0f), 20.0f) : 20.0f;
    for (size_t k = 0; k < lines.size(); ++k) {
        font.drawText(list, 290.0f * sx, (64.0f + static_cast<float>(k) * step) * sy, lines[k],
                      entrywin::kDescription, 12.0f, false);
    }
}

}  // namespace ovira::client
