// Two small overlays of the world view: the minimap of the hero's
// surroundings with a dot for every creature, and the scoreboard of a guild
// war, a battle or a duel.
#include <algorithm>
#include <string>
#include <vector>

#include "game/notices.h"
#include "game/social/guild.h"
#include "ui/hud/hud_pieces.h"
#include "ui/ui.h"

namespace ovira::client {

namespace {

// Draws the minimap, the war and battle scoreboard and the duel panel straight from the world
// state. The scoreboard runs in two stages: warScoreRows turns the state into plain rows, and
// warScoreboard paints them and then calls the duel panel if a duel is on. The minimap picks a
// window of tiles around the hero, cuts that part out of the map texture and projects the actors
// through the same window. It works in raw pixels, while the scoreboard and the duel panel work in
// 640-wide units that are scaled as they are drawn.
constexpr float kMapSize = 168.0f;      // pixels
constexpr float kMapTiles = 96.0f;      // tiles across the window
// Must stay half of kMapTiles: the texture cut uses this value and the dots use kMapTiles, so
// changing only one makes the dots drift off the picture.
constexpr int32_t kMapHalf = 48;        // tiles from the centre to an edge
constexpr uint32_t kOrange = 0xFFFF9600u;
constexpr uint32_t kBlue = 0xFF003CFFu;

// Raising a negative lookup to 0 keeps the row's index inside the range that warScoreboard tests
// before it draws a mark.
int32_t guildIndexOrFirst(const WorldState& world, const std::string& name) {
    return std::max(0, world.guildIndexByName(name));
}

}  // namespace

std::vector<WarScoreRow> warScoreRows(const WorldState& world) {
    std::vector<WarScoreRow> rows;
    // One pair of scores serves both the war rows and the battle rows.
    const int64_t first = world.guildPairValues[0], second = world.guildPairValues[1];
    const int32_t own = world.heroGuild.guildIndex;
    if (world.warActive && own != -1) {
        // An index outside the table still gives a row, with an empty name; warScoreboard then
        // leaves out only the mark.
        const bool ownInTable = own >= 0 && static_cast<size_t>(own) < WorldState::kGuildTableSize;
        const std::string ownName = ownInTable ? world.guilds[static_cast<size_t>(own)].name : std::string();
        // The side decides only the colour. The hero's guild stays in the upper row, and the
        // opponent takes whichever colour is left.
        const uint32_t ownColour = world.warSide ? kOrange : kBlue;
        rows.push_back({4.0f, own, first, ownName, ownColour});
        rows.push_back({19.0f, guildIndexOrFirst(world, world.warOpponentName), second, world.warOpponentName,
                        ownColour == kOrange ? kBlue : kOrange});
    }
    if (world.guildPairActive) {
        rows.push_back(
            {4.0f, guildIndexOrFirst(world, world.guildPairNames[0]), first, world.guildPairNames[0], kBlue});
        rows.push_back(
            {19.0f, guildIndexOrFirst(world, world.guildPairNames[1]), second, world.guildPairNames[1], kOrange});
    }
    return rows;
}

void Ui::miniMap(gfx::DrawList& list) {
    if (!worldLife.minimapShown) return;
    const float stack = statusStackHeight();
    // Ten pixels below the status stack, or ten from the screen's top when the stack has no
    // height.
    const float top = stack > 0.0f ? stack + 10.0f : 10.0f;
    const float left = static_cast<float>(screenWidth) - 178.0f;
    list.rect(left - 3.0f, top - 3.0f, 174.0f, 174.0f, 0xE60E0A0Au);
    list.outlineRect(left - 3.0f, top - 3.0f, 174.0f, 174.0f, 0xFF3C7896u, 1.0f);

    const Actor* hero = game.heroActor();
    // The centre stays within 48 to 208 so that the window never leaves the 256-tile map. A hero
    // at x 10 gives centre 48 and tiles 0 to 96, and his dot then stands left of the middle.
    const int32_t cx = std::clamp(hero ? hero->tileX : 128, kMapHalf, 256 - kMapHalf);
    const int32_t cy = std::clamp(hero ? hero->tileY : 128, kMapHalf, 256 - kMapHalf);
    // The v coordinate is flipped because tile y grows upwards: with cy 128 the top edge samples 1
    // - 176/256 = 0.3125 and the bottom edge 0.6875.
    list.quad("map", left, top, kMapSize, kMapSize, 0xFFFFFFFFu, static_cast<float>(cx - kMapHalf) / 256.0f,
              1.0f - static_cast<float>(cy + kMapHalf) / 256.0f, static_cast<float>(cx + kMapHalf) / 256.0f,
              1.0f - static_cast<float>(cy - kMapHalf) / 256.0f);
    // North is up: a larger tile y lies higher on the map.
    const auto place = [&](const Actor& actor, float& px, float& py) {
        // A tile is 1.75 pixels wide: with cx 128, an actor at x 140 lies (140 - 80) / 96 * 168 =
        // 105 pixels from the left edge.
        px = static_cast<float>(actor.tileX - (cx - kMapHalf)) / kMapTiles * kMapSize + left;
        py = static_cast<float>(cy + kMapHalf - actor.tileY) / kMapTiles * kMapSize + top;
        return px >= left && px <= left + kMapSize && py >= top && py <= top + kMapSize;
    };
    for (const auto& [id, actor] : game.actors) {
        if (actor.isHero || &actor == hero || !actorAlive(actor)) continue;
        float px = 0, py = 0;
        if (!place(actor, px, py)) continue;
        const uint32_t colour = actor.kind == kActorMonster ? 0xFF3C3CFFu
                                : actor.kind == kActorNpc   ? 0xFF78FF5Au
                                                            : 0xFFFFA05Au;
        list.rect(px - 1.5f, py - 1.5f, 3.0f, 3.0f, colour);
    }
    float px = 0, py = 0;
    // Drawn after the loop, which skips the hero, so that his larger dot lies over the others.
    if (hero && place(*hero, px, py)) list.rect(px - 2.5f, py - 2.5f, 5.0f, 5.0f, 0xFF00FFFFu);
    frameLife.windowRects.push_back(WindowRect{left - 3.0f, top - 3.0f, 174.0f, 174.0f});
}

void Ui::warScoreboard(gfx::DrawList& list) {
    const float sx = scaleX(), sy = scaleY();
    const WorldState& world = game.session.world;
    const int edge = hudRightEdge();
    // The cast drops the fraction, so the marks start on a whole unit: an edge of 641 gives 300.5
    // and then 300.
    const float d = static_cast<float>(static_cast<int>(static_cast<float>(edge) * 0.5f - 20.0f));
    // A text on a dark box just wide enough for it.
    const auto boxed = [&](float x, float y, const std::string& text, uint32_t colour) {
        // The font measures in pixels, so the width and its two-pixel margin are not scaled again.
        const float w = font.textWidth(text, 12.0f);
        list.rect(x * sx, y * sy, w + 2.0f, 13.0f * sy, 0x80000000u);
        font.drawText(list, x * sx + 1.0f, y * sy, text, colour, 12.0f, true);
    };
    for (const WarScoreRow& row : warScoreRows(world)) {
        if (row.guildIndex >= 0 && static_cast<size_t>(row.guildIndex) < WorldState::kGuildTableSize) {
            const auto& mark = world.guilds[static_cast<size_t>(row.guildIndex)].mark;
            // The mark is eight by eight, stored row by row: i = 19 is column 3 of row 2.
            for (int i = 0; i < 64; ++i) {
                const uint32_t colour = guildMarkPixel(mark[static_cast<size_t>(i)]);
                // A colour below 0x1000000 has a zero alpha byte, so there is nothing to draw.
                if (colour < 0x1000000u) continue;
                list.rect((d + static_cast<float>(i % 8)) * sx, (row.y + static_cast<float>(i / 8)) * sy, sx, sy,
                          colour);
            }
        }
        boxed(d + 13.0f, row.y, std::to_string(row.score), row.colour);
        boxed(d + 30.0f, row.y, row.name, row.colour);
    }

    if (world.duelActive) duelPanelLayout(list, edge);
}

// The duel's panel over the middle of the HUD's width: the two names with
// "vs" between them and each side's score below.
void Ui::duelPanelLayout(gfx::DrawList& list, int edge) {
    const float sx = scaleX(), sy = scaleY();
    const WorldState& world = game.session.world;
    const auto c = static_cast<float>(edge / 2);
    list.rect((c - 150.0f) * sx, 20.0f * sy, 300.0f * sx, 40.0f * sy, 0x80000000u);
    constexpr uint32_t kFrame = 0xFF5787A6u;
    list.rect((c - 150.0f) * sx, 20.0f * sy, 300.0f * sx, sy, kFrame);
    list.rect((c - 150.0f) * sx, 60.0f * sy, 300.0f * sx, sy, kFrame);
    list.rect((c - 150.0f) * sx, 20.0f * sy, sx, 40.0f * sy, kFrame);
    list.rect((c + 150.0f) * sx, 20.0f * sy, sx, 40.0f * sy, kFrame);
    const Actor* hero = game.heroActor();
    hudInfoText(list, c - 80.0f, 30.0f, hero ? hero->name : std::string(), kOrange, true, true);
    hudInfoText(list, c, 30.0f, "vs", 0xFF0096FFu, true, false);
    hudInfoText(list, c + 80.0f, 30.0f, world.duelOpponentName, 0xFF1919FFu, true, true);
    hudInfoText(list, c - 80.0f, 48.0f, std::to_string(world.duelOwnScore), kOrange, false, false);
    hudInfoText(list, c + 80.0f, 48.0f, std::to_string(world.duelOpponentScore), 0xFF1919FFu, false, false);
}

// x is the text's centre. The measured width is already in pixels, so half of it comes off after x
// is scaled.
void Ui::hudInfoText(gfx::DrawList& list, float x, float y, const std::string& text, uint32_t colour, bool shadow,
                     bool blackCopy) {
    const float sx = scaleX(), sy = scaleY();
    const float left = x * sx - font.textWidth(text, 14.0f) / 2.0f;
    // The black copy goes first, one unit right and down, so that the coloured text covers it.
    if (blackCopy) font.drawText(list, left + sx, (y + 1.0f) * sy, text, 0xFF000000u, 14.0f, shadow);
    font.drawText(list, left, y * sy, text, colour, 14.0f, shadow);
}

}  // namespace ovira::client
