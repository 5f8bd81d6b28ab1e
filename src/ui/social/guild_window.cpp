// The guild window: the hero's guild with its name and score, the mark and
// facts, the notices, the members with their ranks and servers, and the
// alliance; the guild master appoints, demotes and expels members and
// leaves or manages the alliance from it. Without a guild it explains
// guilds and offers the creation window.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/text.h"
#include "game/game_rules.h"
#include "ui/ui.h"
#include "ui/widgets/text_layout.h"

namespace ovira::client {

namespace {

// Left edge in layout units, used for the frame and for the tab hit test. The window's contents
// stand at literal positions of their own, so a new value here moves the frame and leaves the
// text, tabs and buttons behind.
constexpr float kGuildWindowX = 450.0f;
constexpr uint32_t kGuildTextColour = 0xFFE6E6E6u;
constexpr uint32_t kGuildRowColour = 0xFFC8DCE6u;
constexpr uint32_t kGuildSelectedRowColour = 0xFF000000u;
// Half transparent on purpose: the members tab lays it over the rank tint, which still shows
// through under the black text.
constexpr uint32_t kGuildSelectionBar = 0x7FFFFFFFu;
constexpr uint32_t kGuildServerColour = 0xFF00C4FFu;
// The class that leads with its command as well as its level.
constexpr int kCommandingClass = 4;
// Words of our own for the master's member buttons, not looked up in the
// game's text table, whose numbers there name other actions: the
// rank-removing and the expelling button each say what they do (the
// expelling one must never read as creating).
constexpr const char* kDemoteButtonLabel = "Rebaixar";
constexpr const char* kExpelButtonLabel = "Expulsar";

// Goes by the status alone; the guild's entry may still be absent, so callers test
// heroGuildEntry() for null themselves.
bool inAGuild(const WorldState& world) { return world.heroGuild.status != kNoGuild; }

// Needs a guild index of 0 or more as well as the master's status, so a status without a guild
// gives no master's buttons.
bool guildMaster(const WorldState& world) {
    return world.heroGuild.guildIndex >= 0 && world.heroGuild.status == kGuildMaster;
}

// A list's version moved: the box starts over on the list's first entry;
// in every frame the box counts what the list holds.
void followList(lbox::Box& box, int& seen, int version, size_t size) {
    const int count = static_cast<int>(size);
    // Tested as different, not greater, so a counter that starts again from a lower number also
    // resets the box. Storing the version makes the reset happen once per change, and the scroll
    // and selection last through the frames between.
    if (version != seen) {
        seen = version;
        box.reset(count);
    }
    // Refreshed even without a new version, because the tabs use the box's row entries as indexes
    // into the list without checking them again.
    box.total = count;
}

}  // namespace

// Takes layout units and scales them itself. The fill goes first so that the lines stay on top of
// it. The lines are 2 units thick and the lower and right ones start at y + h and x + w, so the
// frame reaches 2 units past the size given: a box at y 104 with h 53 ends at 159.
void Ui::guildBox(gfx::DrawList& list, float x, float y, float w, float h, bool filled) {
    const float sx = scaleX(), sy = scaleY();
    if (filled) list.rect(x * sx, y * sy, w * sx, h * sy, 0xC88D9092u);
    const auto edge = [&](float ex, float ey, float ew) {
        list.quad("ptex:Interface/Trading_line.jpg", ex * sx, ey * sy, ew * sx, 2.0f * sy, 0xFFFFFFFFu, 0.0390625f,
                  0.3125f, 0.703125f, 0.4375f);
    };
    const auto side = [&](float ex) {
        list.quad("ptex:Interface/Item_Back01.jpg", ex * sx, y * sy, 2.0f * sx, h * sy, 0xFFFFFFFFu, 0.00390625f,
                  0.3125f, 0.01171875f, 0.80078125f);
    };
    edge(x, y, w);
    edge(x, y + h, w + 1.0f);
    side(x);
    side(x + w);
}

// Draws the 64 colour bytes as 8 rows of 8 squares, stored row by row; cell is the side of one
// square in layout units, so a mark is 8 cells wide.
void Ui::guildMark(gfx::DrawList& list, const std::array<uint8_t, 64>& mark, float x, float y, float cell) {
    const float sx = scaleX(), sy = scaleY();
    for (int i = 0; i < 64; ++i) {
        const uint32_t colour = rules::guildMarkColor(mark[static_cast<size_t>(i)], true);
        // A colour of 0 leaves the square undrawn, and what lies behind the mark shows.
        if (colour == 0) continue;
        // Byte 19 is column 3 of row 2: with x 522, y 107 and cell 6 its square starts at 540,
        // 119.
        const float cx = x + cell * static_cast<float>(i % 8), cy = y + cell * static_cast<float>(i / 8);
        list.rect(cx * sx, cy * sy, cell * sx, cell * sy, colour);
    }
}

// Runs once per drawn frame. The list boxes are brought up to date before anything is drawn, then
// comes either the text for a hero without a guild or the title, the tabs and the body of the
// chosen tab.
void Ui::guildWindow(gfx::DrawList& list) {
    if (!worldLife.windows.guild) return;
    const float sx = scaleX(), sy = scaleY();
    // Dividing by the scale puts the pointer in the same units as the positions used in this
    // window.
    frameLife.guildPointer = {static_cast<float>(mouseX) / sx, static_cast<float>(mouseY) / sy};
    const WorldState& world = game.session.world;
    const GuildState& guild = game.worldLife.guild;

    // All three boxes are followed whichever tab is shown, and before the guild test, so a list
    // that changed while hidden is already reset and correctly counted when its tab opens.
    followList(worldLife.guildWindow.guildMemberBox, worldLife.guildWindow.guildMembersSeen,
               game.guildCounters.memberLists, guild.members.size());
    followList(worldLife.guildWindow.guildAllianceBox, worldLife.guildWindow.guildAllianceSeen,
               game.guildCounters.listChanges, guild.alliance.size());
    // followList overwrites the seen version, so the old one is kept here to tell whether new
    // notices came.
    const int noticesBefore = worldLife.guildWindow.guildNoticesSeen;
    followList(worldLife.guildWindow.guildNoticeBox, worldLife.guildWindow.guildNoticesSeen, game.guildCounters.notices,
               game.worldLife.guildNotices.lines.size());
    // New notices bring the newest one onto the bottom row.
    if (worldLife.guildWindow.guildNoticesSeen != noticesBefore) {
        // Relies on followList having just put the box on its first entry: 20 lines with 6 visible
        // scroll by 14, which leaves entries 14 to 19 on show. Between new notices the player's
        // own scrolling is left alone.
        worldLife.guildWindow.guildNoticeBox.scrollBy(worldLife.guildWindow.guildNoticeBox.total -
                                                      worldLife.guildWindow.guildNoticeBox.visible);
    }

    frame640(list, kGuildWindowX, game.text(180, "Guilda"), 0xFFDCDCDCu, 0, 12.0f);

    // The square's action is the window's general press handler, which tests the position again;
    // moving the square means changing the rectangle there too.
    closeSquare(list, 475.0f, 395.0f, game.text(220, "Fechar"), {}, [this] { guildWindowPress(); });

    // Texts 185 to 187 stand at y 50, 65 and 80. The return below keeps the tabs, and every list
    // behind them, from being drawn without a guild.
    if (!inAGuild(world)) {
        for (int i = 0; i < 3; ++i) {
            font.drawText(list, 470.0f * sx, (50.0f + 15.0f * static_cast<float>(i)) * sy, game.text(185 + i, ""),
                          kGuildTextColour, 12.0f, true);
        }
        // A toggle, so a second press closes the creation window again.
        textButton(list, 572.0f * sx, 350.0f * sy, 50.0f * sx, 18.0f * sy, game.text(1309, "Criar"),
                   [this] { toggleWindow(kOpenCreateGuild); }, true);
        return;
    }

    // Null when the hero has a guild status but no entry is found; the title then shows an empty
    // name with the score.
    const GuildEntry* own = world.heroGuildEntry();
    const std::string title = formatString("%s ( Score:%d )", own ? own->name.c_str() : "", guild.score);
    // The text width is in pixels already, so half of it is taken off after 545 has been scaled.
    font.drawText(list, 545.0f * sx - font.textWidth(title, 12.0f) / 2.0f, 53.0f * sy, title, 0xFF64FFC8u, 12.0f,
                  true);
    guildTabs(list);
    // The numbers are those guildTabAt returns and the order of the labels in guildTabs; a new tab
    // has to be added in all three places.
    switch (worldLife.guildWindow.guildTab) {
        case 0: guildInfoTab(list); break;
        case 1: guildMembersTab(list); break;
        case 2: guildAllianceTab(list); break;
        default: break;
    }
}

void Ui::guildTabs(gfx::DrawList& list) {
    const float sx = scaleX(), sy = scaleY();
    const std::string labels[3] = {game.text(946, "Guilda"), game.text(1330, "Membro da Guilda"),
                                   game.text(1352, "Alian\xC3\xA7" "a de guildas")};
    for (int j = 0; j < 3; ++j) {
        const float x = 465.0f + 54.0f * static_cast<float>(j);
        const bool active = j == worldLife.guildWindow.guildTab;
        if (!active) list.rect(x * sx, 91.0f * sy, 54.0f * sx, 1.0f * sy, 0xFF8D9092u);
        // Both shapes end at y 91: 73 + 18 for the active tab, 75 + 16 for the others. Only the
        // others get the line at 91, so the active tab looks joined to the body below it.
        const float top = active ? 73.0f : 75.0f, height = active ? 18.0f : 16.0f;
        const uint32_t colour = active ? 0xFFFFFFFFu : 0xFF999999u;
        list.quad("ptex:Interface/win_button.tga", x * sx, top * sy, 52.0f * sx, height * sy, colour, 0.0f, 0.0f,
                  0.75f, 0.9375f);
        // Fitting may change both the text and its size, so the centring and the drawing use the
        // fitted pair and not the label itself.
        const FittedText label = fitText(font, labels[j], 50.0f * sx);
        font.drawText(list, (x + 26.0f) * sx - font.textWidth(label.text, label.size) / 2.0f,
                      (active ? 78.0f : 79.0f) * sy, label.text, colour, label.size, false);
    }
    // One region serves all the tabs; guildWindowPress finds out from the position which one was
    // pressed.
    addHitRegion(465.0f * sx, 75.0f * sy, 156.0f * sx, 16.0f * sy, [this] { guildWindowPress(); }, 1);
}

// Shared by the tabs and the close square. It reads the press position in layout units, tries the
// tabs first and then the square. Without a guild the tabs are ignored but the square still closes
// the window.
void Ui::guildWindowPress() {
    const int x = pressX640(), y = pressY640();
    const WorldState& world = game.session.world;
    const int tab = rules::guildTabAt(static_cast<int32_t>(kGuildWindowX), x, y);
    if (tab >= 0 && inAGuild(world)) {
        // Pressing the tab already shown changes nothing: an open guild popup stays and the
        // alliance list is not requested again.
        if (tab == worldLife.guildWindow.guildTab) return;
        // A popup of the guild window belongs to the tab being left, such as the appointment of a
        // member, so it is dismissed. Popups from elsewhere don't carry the flag and stay open.
        if (worldLife.popup.isOpen && worldLife.popupFromGuild) worldLife.popup.dismiss();
        const GuildEntry* own = world.heroGuildEntry();
        // Requested on each entry to the alliance tab, and only with an alliance name, the same
        // condition under which guildAllianceTab draws the list instead of the explanation.
        if (tab == 2 && own && !own->allianceName.empty()) game.allianceListRequest();
        worldLife.guildWindow.guildTab = tab;
        return;
    }
    if (x >= 475 && x <= 498 && y >= 395 && y <= 418) closeWindow(kOpenGuild);
}

void Ui::guildInfoTab(gfx::DrawList& list) {
    const float sx = scaleX(), sy = scaleY();
    const WorldState& world = game.session.world;
    const GuildState& guild = game.worldLife.guild;

    guildBox(list, 519.0f, 104.0f, 53.0f, 53.0f, false);
    // With cells of 6 the mark is 48 units square and fits inside the 53 unit frame; without an
    // entry the frame stays empty.
    if (const GuildEntry* own = world.heroGuildEntry()) guildMark(list, own->mark, 522.0f, 107.0f, 6.0f);
    guildBox(list, 475.0f, 170.0f, 140.0f, 62.0f, false);

    // A negative count is shown as 0.
    const int64_t members = std::max(guild.memberCount, 0);
    std::string lines[4];
    lines[0] = game.text(1332, "Data de cria\xC3\xA7\xC3\xA3o");
    lines[1] = tableText(1256, "Resultado : %d", {guild.score});
    if (guildMaster(world)) {
        // The limit comes from the hero's own level, command and class, which is why only the
        // master sees it: for other members these would be the wrong person's numbers.
        const int limit = guildMemberLimit(static_cast<int>(game.charLevel()), world.command,
                                          game.heroClass() == kCommandingClass);
        lines[2] = tableText(1362, "Info da guilda %d/%d", {members, limit});
    } else {
        lines[2] = tableText(1310, "N\xC3\xBAmero de membros: %d", {members});
    }
    lines[3] = game.text(1321, "Hostilidade com a Guilda") + " : " +
               (guild.hostileGuild.empty() ? game.text(1361, "Nenhum") : guild.hostileGuild);
    for (int k = 0; k < 4; ++k) {
        font.drawText(list, 480.0f * sx, (178.0f + 13.0f * static_cast<float>(k)) * sy, lines[k], kGuildTextColour,
                      12.0f, false);
    }

    font.drawText(list, 480.0f * sx, 250.0f * sy, game.text(1323, "An\xC3\xBAncio da Guilda"), kGuildTextColour,
                  12.0f, true);
    guildBox(list, 475.0f, 256.0f, 140.0f, 95.0f, false);
    lbox::Box& notices = worldLife.guildWindow.guildNoticeBox;
    // Set in every frame before the box is drawn, because the rows and their text take their place
    // from it.
    notices.x = 478;
    listBox(list, notices, 0);
    for (const lbox::ShownRow& row : notices.shownRows()) {
        if (row.selected) {
            list.rect(row.rect.x * sx, row.rect.top * sy, row.rect.width * sx, row.rect.height * sy, kGuildSelectionBar);
        }
        font.drawText(list, static_cast<float>(notices.x + 4) * sx, static_cast<float>(row.textY) * sy,
                      game.worldLife.guildNotices.lines[static_cast<size_t>(row.entry)],
                      row.selected ? kGuildSelectedRowColour : kGuildRowColour, 12.0f, false);
    }

    // Leaving and dissolving are told apart by the game.
    const std::string label = guildMaster(world) ? game.text(188, "Dissolver") : game.text(189, "Sair");
    textButton(list, 520.0f * sx, 355.0f * sy, 50.0f * sx, 18.0f * sy, label, [this] { game.guildDisbandAsk(); },
               true);
}

// Each row is painted in layers: rank tint, selection bar, then name, rank and server on top. The
// master's buttons come last, after listBox has dealt with the box, so they use the current
// selection.
void Ui::guildMembersTab(gfx::DrawList& list) {
    const float sx = scaleX(), sy = scaleY();
    const std::vector<GuildMember>& members = game.worldLife.guild.members;
    lbox::Box& box = worldLife.guildWindow.guildMemberBox;
    listBox(list, box, 1);
    for (const lbox::ShownRow& row : box.shownRows()) {
        const GuildMember& m = members[static_cast<size_t>(row.entry)];
        const float left = static_cast<float>(row.rect.x) * sx, top = static_cast<float>(row.rect.top) * sy;
        const float width = static_cast<float>(row.rect.width) * sx, height = static_cast<float>(row.rect.height) * sy;
        if (const uint32_t tint = guildRankColor(m.status); tint != 0) list.rect(left, top, width, height, tint);
        if (row.selected) list.rect(left, top, width, height, kGuildSelectionBar);
        const uint32_t colour = row.selected ? kGuildSelectedRowColour : kGuildRowColour;
        const float y = static_cast<float>(row.textY) * sy;
        font.drawText(list, static_cast<float>(box.x + 8) * sx, y, m.name, colour, 12.0f, false);
        // A rank without a text id leaves its column blank; the others are centred on box.x + 88.
        if (const int rank = guildRankTextId(m.status); rank != 0) {
            const std::string name = game.text(rank, "");
            font.drawText(list, static_cast<float>(box.x + 88) * sx - font.textWidth(name, 12.0f) / 2.0f, y, name,
                          colour, 12.0f, false);
        }
        // 255 stands for no server to show. The rest are counted from 0 and shown from 1, so
        // server 0 reads "1".
        if (m.server != 255) {
            font.drawText(list, static_cast<float>(box.x + box.width - 30) * sx, y, std::to_string(m.server + 1),
                          kGuildServerColour, 12.0f, false);
        }
    }

    if (!guildMaster(game.session.world)) return;
    // The buttons act on the member selected in this frame.
    const int selected = box.selectedIndex();
    const auto button = [&](float x, const std::string& label, std::function<void()> action) {
        textButton(list, x * sx, 350.0f * sy, 50.0f * sx, 18.0f * sy, label, std::move(action), true);
    };
    // The index is captured by value when the button is drawn, and passed on as it is, even with
    // nothing selected; guildRankButton leaves the check to guildPickMember.
    button(468.0f, game.text(1307, "Posi\xC3\xA7\xC3\xA3o"), [this, selected] { guildRankButton(selected); });
    button(520.0f, kDemoteButtonLabel, [this, selected] { game.guildRankRemoveAsk(selected); });
    button(572.0f, kExpelButtonLabel, [this, selected] { game.guildKickAsk(selected); });
}

// Picks the member first, because the popup's text names the picked one, then opens an empty popup
// whose content rankPopupWindow draws. A refused pick or a popup already taken ends it with
// nothing marked.
void Ui::guildRankButton(int memberIndex) {
    if (!game.guildPickMember(memberIndex)) return;
    // However the popup ends (its buttons, Escape, a tab, a notice that
    // takes its place), its close forgets what it was.
    const auto closed = [this](int) {
        worldLife.guildRankPopup = false;
        worldLife.popupFromGuild = false;
        return true;
    };
    if (!worldLife.popup.open({}, 0, closed, game.stepClock * 1000.0)) return;
    // Both flags wait until the popup has opened. Set earlier, they would mark someone else's
    // popup as the guild's when open refuses.
    worldLife.popupFromGuild = true;
    worldLife.guildRankPopup = true;
}

void Ui::guildAllianceTab(gfx::DrawList& list) {
    const float sx = scaleX(), sy = scaleY();
    const WorldState& world = game.session.world;
    const GuildEntry* own = world.heroGuildEntry();
    // A missing entry is treated like a guild without an alliance, so own is never null below this
    // block.
    if (!own || own->allianceName.empty()) {
        // Why and how guilds ally: five plain lines, then six on bars.
        static constexpr float kSteps[11] = {0, 15, 15, 15, 15, 25, 15, 15, 20, 15, 15};
        float y = 106.0f;
        for (int k = 0; k < 11; ++k) {
            // Each step is added before its line is drawn: the plain lines fall at y 106 to 166,
            // and the barred ones start at 191, after the step of 25.
            y += kSteps[k];
            const std::string line = game.text(1257 + k, "");
            uint32_t colour = kGuildTextColour;
            if (k >= 5) {
                // The measured width is in pixels already and must not be scaled again; only the
                // height is in layout units.
                list.rect(475.0f * sx, y * sy, font.textWidth(line, 12.0f), 13.0f * sy, 0xFF0000CCu);
                colour = 0xFFFFFFFFu;
            }
            font.drawText(list, 475.0f * sx, y * sy, line, colour, 12.0f, false);
        }
        return;
    }

    const std::vector<UnionEntry>& guilds = game.worldLife.guild.alliance;
    lbox::Box& box = worldLife.guildWindow.guildAllianceBox;
    box.x = 465;
    listBox(list, box, 2);
    for (const lbox::ShownRow& row : box.shownRows()) {
        const UnionEntry& entry = guilds[static_cast<size_t>(row.entry)];
        if (row.selected) {
            list.rect(row.rect.x * sx, row.rect.top * sy, row.rect.width * sx, row.rect.height * sy, kGuildSelectionBar);
        }
        const uint32_t colour = row.selected ? kGuildSelectedRowColour : kGuildRowColour;
        // At cell 1 the mark is 8 units wide, from box.x + 4 to box.x + 12, clear of the name at
        // box.x + 16.
        guildMark(list, entry.mark, static_cast<float>(box.x + 4), static_cast<float>(row.textY), 1.0f);
        const float y = static_cast<float>(row.textY) * sy;
        font.drawText(list, static_cast<float>(box.x + 16) * sx, y, entry.name, colour, 12.0f, false);
        const std::string count = std::to_string(entry.memberCount);
        // Right-aligned: the count ends at box.x + 142 however many digits it has.
        font.drawText(list, static_cast<float>(box.x + 142) * sx - font.textWidth(count, 12.0f), y, count, colour, 12.0f,
                      false);
    }

    if (!guildMaster(world)) return;
    // An alliance carries the name of its leading guild, so equal names mean the hero's guild
    // leads. Only the caption and the expelling button depend on it; both captions call
    // allianceLeave.
    const bool leader = own->allianceName == own->name;
    const std::string label = leader ? game.text(1324, "Romper alian\xC3\xA7" "a com a Guilda")
                                     : game.text(1325, "Retirar alian\xC3\xA7" "a com a Guilda");
    // Divided by sx to get back to layout units, with 8 units of margin: a text of 100 units gives
    // a button of 108, one of 300 stops at 166. The button stays centred on 545.
    const float w = std::clamp(font.textWidth(label, 12.0f) / sx + 8.0f, 50.0f, 166.0f);
    textButton(list, (545.0f - w / 2.0f) * sx, 350.0f * sy, w * sx, 18.0f * sy, label, [this] { game.allianceLeave(); },
               true);
    if (leader) {
        const int selected = box.selectedIndex();
        textButton(list, 520.0f * sx, 220.0f * sy, 50.0f * sx, 18.0f * sy, game.text(1422, ""),
                   [this, selected] { game.allianceKickAsk(selected); }, true);
    }
}

}  // namespace ovira::client
