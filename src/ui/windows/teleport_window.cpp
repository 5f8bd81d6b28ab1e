// The teleport window in the upper left corner: every destination of the
// warp list in columns (map, least level, cost), white where the hero may go
// now; a click on such a row sends the move and closes the window.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ui/ui.h"
#include "ui/widgets/text_layout.h"
#include "ui/windows/teleport_rules.h"

namespace ovira::client {

namespace {

// Draws the teleport window from the move table and turns a press on a usable row into a teleport
// request. The three rule functions hold no state and feed the drawing: the layout fixes columns
// and height, and the access check decides each row's colours and whether it gets a hit region.
// The hero, zen, PK level and server maximum are read anew on each draw, so the rows follow the
// game without a cache. The note has to be wrapped before the final layout is computed, because
// its line count adds to the height that the background, footer and note positions use.
constexpr uint32_t kTeleportBack = 0xCC000000u;
constexpr uint32_t kTeleportFooter = 0xFF000099u;
constexpr uint32_t kTeleportTitle = 0xFF1ACCFFu;
constexpr uint32_t kTeleportHead = 0xFFFFB27Fu;
constexpr uint32_t kTeleportHover = 0x9919CCCCu;
constexpr uint32_t kTeleportUsable = 0xFFFFFFFFu;
constexpr uint32_t kTeleportUnusable = 0xFF1127A4u;
constexpr uint32_t kTeleportShort = 0xFF1A33FFu;
constexpr uint8_t kServerLevelTag = 4;

}  // namespace

// For classes 3 and 4 the product is cut, not rounded: level 50 gives 33.33 and so 33. The factor
// lies a hair above two thirds, which keeps multiples of three from falling one short: 150 gives
// 100.000003 and so 100. Other classes get the level unchanged.
int64_t teleportMinLevel(uint32_t level, int heroClass) {
    // The factor is two thirds as a float holds it; a double keeps every
    // 32-bit level whole before the cut.
    if (heroClass == 3 || heroClass == 4) return static_cast<int64_t>(static_cast<double>(level) * 0.6666666865348816);
    return level;
}

// Keeps the level and zen results apart from the combined one, so that the window can mark just
// the column that fails. The unsigned cost widens to 64 bits for the comparison, so a zen amount
// above 32 bits compares correctly. Having exactly the level or the cost is enough.
TeleportAccess teleportAccess(uint32_t level, uint32_t cost, int heroClass, int64_t heroLevel, int64_t zen,
                              int pkLevel) {
    TeleportAccess a;
    a.minLevel = teleportMinLevel(level, heroClass);
    a.levelOk = heroLevel >= a.minLevel;
    a.zenOk = zen >= cost;
    a.usable = a.levelOk && a.zenOk && pkLevel < 6;
    return a;
}

// Spreads the rows evenly instead of filling one column to 28 first: 29 destinations give 2
// columns of 15 rows, 380 wide and 270 high without a note. The separate case up to 28 also keeps
// columns at 1 for an empty list; the division would give 0 there, and the row count divides by
// it.
TeleportLayout teleportWindowLayout(int count, int noteLines) {
    TeleportLayout l;
    l.columns = count <= 28 ? 1 : (count + 27) / 28;
    l.rows = (count + l.columns - 1) / l.columns;
    l.width = 190 * l.columns;
    l.height = 14 * l.rows + 60 + 14 * std::max(noteLines, 0);
    return l;
}

void Ui::teleportWindow(gfx::DrawList& list) {
    if (!worldLife.windows.teleport) return;
    const float sx = scaleX(), sy = scaleY();
    const auto& destinations = game.moveTable.destinations;
    const WorldState& world = game.session.world;
    const Actor* hero = game.heroActor();
    // Just the low three bits of the class byte count here. Without a hero the class is 0, which
    // takes the full level.
    const int heroClass = hero ? (hero->appearance.cls & 7) : 0;
    const int64_t heroLevel = game.charLevel();
    uint64_t serverMax = 0;
    for (const proto::CapabilityValue& v : game.session.connectionLife.grant.values) {
        // 0 stands for no known maximum and switches the marks off. Should the tag occur more than
        // once, the last value wins.
        if (v.key == kServerLevelTag) serverMax = v.value;
    }
    const auto aboveServer = [&](int64_t minLevel) {
        // Compares the least level already reduced for the hero's class, not the table's own
        // number. A level equal to the maximum is not marked. The clamp at 0 comes before the
        // cast, since a negative number would turn into a huge unsigned one.
        return serverMax != 0 && serverMax < static_cast<uint64_t>(std::max<int64_t>(minLevel, 0));
    };
    bool anyAbove = false;
    for (const data::MoveDest& d : destinations) anyAbove = anyAbove || aboveServer(teleportMinLevel(d.requiredLevel, heroClass));
    // The note is wider than one or two columns: it wraps inside the
    // window, which grows a row for each of its lines.
    std::vector<std::string> note;
    if (anyAbove) {
        // This first layout is asked for its columns alone, which do not depend on the note; the
        // wrap width follows from them, 374 units for two columns. The second layout below then
        // adds the height of the wrapped lines.
        const int columns = teleportWindowLayout(static_cast<int>(destinations.size()), 0).columns;
        char text[200];
        std::snprintf(text, sizeof text,
                      "* acima do n\xC3\xADvel m\xC3\xA1ximo do servidor (%llu): s\xC3\xB3 abre se o Limits.ini limitar "
                      "o n\xC3\xADvel dos mapas",
                      static_cast<unsigned long long>(serverMax));
        note = wrapAtBlanks(font, text, (190.0f * static_cast<float>(columns) - 6.0f) * sx);
    }
    const TeleportLayout l = teleportWindowLayout(static_cast<int>(destinations.size()), static_cast<int>(note.size()));
    const float W = static_cast<float>(l.width), H = static_cast<float>(l.height);

    // An empty action over the whole window; the rows and the footer register their own regions
    // later, with 1 as the last argument instead of 0.
    addHitRegion(0, 0, (W + 1) * sx, (H + 1) * sy, [] {}, 0);
    frameLife.windowRects.push_back(WindowRect{0, 0, (W + 1) * sx, (H + 1) * sy});
    list.rect(1 * sx, 1 * sy, W * sx, H * sy, kTeleportBack);
    list.rect(3 * sx, (H - 20) * sy, (W - 5) * sx, 14 * sy, kTeleportFooter);

    // The largest whole size from 12 down to 9 at which the text fits.
    const auto fitSize = [&](const std::string& text, float width, bool bold) {
        for (int size = 12; size > 9; --size) {
            // Text is measured in pixels while the width is in layout units, hence the division by
            // sx.
            if (font.textWidth(text, static_cast<float>(size), bold) / sx <= width) return static_cast<float>(size);
        }
        // The floor is returned without measuring, so 9 is also the answer for a text too wide at
        // that size.
        return 9.0f;
    };
    const auto centred = [&](float cx, float y, const std::string& text, uint32_t colour, float size) {
        font.drawText(list, cx * sx - font.textWidth(text, size) / 2.0f, y * sy, text, colour, size);
    };
    const std::string title = game.text(933, "Janela de comandos de teletransporte");
    const float titleSize = fitSize(title, W - 6, true);
    font.drawText(list, W / 2 * sx - font.textWidth(title, titleSize, true) / 2.0f, 5 * sy, title, kTeleportTitle,
                  titleSize, true, true);
    for (int k = 0; k < l.columns; ++k) {
        const float x0 = 190.0f * static_cast<float>(k);
        centred(x0 + 45, 25, game.text(934, "Mapa"), kTeleportHead, 12);
        centred(x0 + 105, 25, game.text(935, "N\xC3\xADvel m\xC3\xADn."), kTeleportHead, 12);
        centred(x0 + 155, 25, game.text(936, "Custo"), kTeleportHead, 12);
    }
    const float px = static_cast<float>(mouseX) / sx, py = static_cast<float>(mouseY) / sy;
    for (int n = 0; n < static_cast<int>(destinations.size()); ++n) {
        const data::MoveDest& d = destinations[size_t(n)];
        // Destinations run down a column before moving right. With 15 rows, n = 16 falls in the
        // second column's second row, at x0 = 190 and y = 55.
        const float x0 = 190.0f * static_cast<float>(n / std::max(l.rows, 1));
        const float y = 41.0f + 14.0f * static_cast<float>(n % std::max(l.rows, 1));
        const TeleportAccess a = teleportAccess(d.requiredLevel, d.cost, heroClass, heroLevel, world.money, world.pkLevel);
        // The same 185 by 14 box as the hit region below. The upper bounds are excluded, so a
        // pointer on the border of two rows lights one of them.
        if (a.usable && px >= x0 + 3 && px < x0 + 188 && py >= y - 1 && py < y + 13) {
            list.rect((x0 + 3) * sx, (y - 1) * sy, 185 * sx, 14 * sy, kTeleportHover);
        }
        const uint32_t c = a.usable ? kTeleportUsable : kTeleportUnusable;
        centred(x0 + 45, y, d.name, c, fitSize(d.name, 84, false));
        std::string level = std::to_string(a.minLevel);
        if (aboveServer(a.minLevel)) level += "*";
        // A failed level or zen check colours its own number, and the rest of the row takes the
        // unusable colour. When the PK level alone blocks the move, the whole row has that one
        // colour.
        centred(x0 + 105, y, level, a.levelOk ? c : kTeleportShort, 12);
        centred(x0 + 155, y, std::to_string(d.cost), a.zenOk ? c : kTeleportShort, 12);
        if (a.usable) {
            // The action keeps the index n rather than a reference to the row, because it runs
            // after this draw has ended. Rows that are not usable get no region of their own.
            addHitRegion((x0 + 3) * sx, (y - 1) * sy, 185 * sx, 14 * sy, [this, n] {
                game.teleportTo(n);
                worldLife.windows.teleport = false;
            }, 1);
        }
    }
    // The note's last line stands where a one-line note does, above "Fechar".
    for (size_t i = 0; i < note.size(); ++i) {
        // With two lines they stand at H - 47 and H - 33; a single line also stands at H - 33.
        centred(W / 2, H - 19 - 14 * static_cast<float>(note.size() - i), note[i], kTeleportHead, 12);
    }
    centred(W / 2, H - 19, game.text(1002, "Fechar"), 0xFFFFFFFFu, 12);
    addHitRegion(3 * sx, (H - 20) * sy, (W - 5) * sx, 14 * sy, [this] { worldLife.windows.teleport = false; }, 1);
}

}  // namespace ovira::client
