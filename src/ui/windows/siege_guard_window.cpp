// The castle siege guard's window: the siege's schedule and phase, the
// announcement of a guild and the delivery of its marks, the list of the
// registered guilds, and giving up the siege. The buttons only draw; one
// region over the whole column turns a press into tab changes, requests and
// popups.
#include <string>
#include <vector>

#include "data/text.h"
#include "game/siege_state.h"
#include "net/requests.h"
#include "game/social/siege/siege_windows.h"
#include "game/social/guild.h"
#include "ui/ui.h"
#include "ui/widgets/scaled_text.h"
#include "ui/widgets/text_layout.h"

namespace ovira::client {

namespace guardwin {

// Draws the guard's column and turns presses on it into actions, with the siege phase
// (castleState) choosing what each tab shows. siegeGuardWindow runs each frame and registers one
// region; siegeGuardPress then works out from the press point what was hit, using rectangles
// separate from the drawing coordinates. The tab and scroll positions live in
// worldLife.siegeGuardRecord. siegeGuardRows feeds both the drawn list and the paging, so the two
// agree on the number of rows.
constexpr float kColumnX = 450.0f, kColumnWidth = 190.0f, kColumnHeight = 433.0f;
constexpr float kMiddle = 545.0f;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kDim = 0xFF999999u;
constexpr uint32_t kUnderline = 0xFF8D9092u;
constexpr uint32_t kListColour = 0xFFD7E6EBu;
constexpr int kTabs = 3;

// The hero's guild's entry of the guild table, an empty one without a
// guild.
const GuildEntry& heroGuildEntry(const WorldState& world) {
    // Static because the function returns a reference, which must outlive the call.
    static const GuildEntry kNoGuild;
    const int32_t index = world.heroGuild.guildIndex;
    // The index is checked at both ends before it reaches the table, so a hero without a guild, or
    // with an index past the table, gets the empty entry.
    if (index < 0 || index >= static_cast<int32_t>(WorldState::kGuildTableSize)) return kNoGuild;
    return world.guilds[static_cast<size_t>(index)];
}

// Gathers the hero's guild, status and marks for the registration rule. The announce button's
// enabled look and the press handler both ask here, which keeps them in step.
bool mayRegisterNow(const WorldState& world, const siege::State& state) {
    const GuildEntry& guild = heroGuildEntry(world);
    return siegewin::mayRegister(state.castleState, state.registered != 0, world.heroGuild.status, guild.name,
                                 guild.allianceName, state.stateOwnerGuild, siegewin::countMarks(world.inventory));
}

}  // namespace guardwin

// Builds the list as pairs of guild name and marks. Phases 1 and 3 list the registered guilds with
// their marks, phases 5 and 6 the final guilds with an empty second column; any other phase gives
// no rows.
std::vector<std::pair<std::string, std::string>> Ui::siegeGuardRows() const {
    const siege::State& state = siege::of(game.session.world);
    const int32_t phase = state.castleState;
    std::vector<std::pair<std::string, std::string>> rows;
    if (phase == 1 || phase == 3) {
        for (const siege::RegisteredGuild& g : state.registeredGuilds) {
            rows.emplace_back(fromWireText(g.name), std::to_string(g.marks));
        }
    } else if (phase == 5 || phase == 6) {
        for (const siege::FinalGuild& g : state.finalGuilds) rows.emplace_back(fromWireText(g.name), "");
    }
    return rows;
}

// Pages the list only while the window is open on its list tab. The phase and the current row
// count are passed along on each call, as both can change between key presses.
void Ui::pageSiegeGuardList(bool up) {
    if (worldLife.windows.siegeGuard && worldLife.siegeGuardRecord.tab == siegewin::kGuardListTab) {
        siegewin::scrollList(worldLife.siegeGuardRecord, siege::of(game.session.world).castleState,
                             static_cast<int32_t>(siegeGuardRows().size()), siegewin::kGuardListRows, up);
    }
}

// Passes one paging step to both windows' lists; each checks for itself that it is showing, so
// both may move.
void Ui::pageWindowLists(bool up) {
    pageSiegeGuardList(up);
    if (worldLife.windows.guild && worldLife.guildWindow.guildTab == 1) {
        lbox::Box& box = worldLife.guildWindow.guildMemberBox;
        // One step is a full page: with 10 visible rows, up scrolls by -10 and down by 10.
        box.scrollBy(up ? -box.visible : box.visible);
    }
}

void Ui::siegeGuardWindow(gfx::DrawList& list) {
    if (!worldLife.siegeGuardRecord.open) return;
    const WorldState& world = game.session.world;
    const siege::State& state = siege::of(world);
    const int32_t phase = state.castleState;
    const bool registered = state.registered != 0;
    const float sx = scaleX(), sy = scaleY();
    frameLife.siegeGuardPointer = {static_cast<float>(mouseX) / sx, static_cast<float>(mouseY) / sy};
    const ScaledText scaled{font, list, sx, sy};
    const auto centred = [&](float y, const std::string& line, uint32_t colour = guardwin::kWhite) {
        scaled.centered(guardwin::kMiddle, y, line, colour);
    };
    const auto text = [this](int id, const char* fallback = "") { return game.text(id, fallback); };
    const auto dateLine = [&](float y, int id, const siege::DateTime& d) {
        centred(y, tableText(id, "", {d.year, d.month, d.day, d.hour, d.minute}));
    };
    // The action is empty because siegeGuardPress does the work. Its rectangles come from
    // siegewin, so moving a button here does not move the spot that reacts.
    const auto button = [&](float y, const std::string& label, bool enabled) {
        textButton(list, 520.0f * sx, y * sy, 70.0f * sx, 20.0f * sy, label, [] {}, enabled);
    };

    frame640(list, guardwin::kColumnX, text(1445, "NPC Guarda"), guardwin::kWhite, 0, 12.0f);
    const std::string seal = fromWireText(state.ownerMaster);
    centred(56, substituteStrings(text(1446, "Selo oficial do rei: %s"),
                                  {seal.empty() ? text(1361, "Nenhum") : seal}));
    centred(71, substituteStrings(text(1447, "Guilda afiliada: %s"), {fromWireText(state.stateOwnerGuild)}));

    const int current = worldLife.siegeGuardRecord.tab;
    for (int i = 0; i < guardwin::kTabs; ++i) {
        const bool on = i == current;
        // The tabs lie side by side at 465, 519 and 573, each 54 units wide.
        const float x = 465.0f + 54.0f * static_cast<float>(i);
        const uint32_t colour = on ? guardwin::kWhite : guardwin::kDim;
        list.quad("ptex:Interface/win_button.tga", x * sx, (on ? 88.0f : 90.0f) * sy, 54.0f * sx,
                  (on ? 18.0f : 16.0f) * sy, colour, 0.0f, 0.0f, 0.75f, 0.9375f);
        scaled.centered(x + 27.0f, on ? 93.0f : 94.0f, text(siegewin::registerText(i, phase)), colour);
        // Only inactive tabs are underlined, so the active one, which is also two units taller,
        // joins the page below.
        if (!on) list.quad("white", x * sx, 105.0f * sy, 54.0f * sx, 1.0f * sy, guardwin::kUnderline, 0, 0, 1, 1);
    }

    if (current == 0) {
        dateLine(125, 1533, state.dateA);
        dateLine(139, 1534, state.dateB);
        centred(153, text(siegewin::stageText(phase)));
        if (phase < 7) {
            centred(188, text(1545));
            dateLine(202, 1546, state.dateC);
            const int64_t s = state.remaining;
            // Splits the remaining seconds into hours, minutes and seconds: 3725 gives 1, 2 and 5.
            centred(237, tableText(1421, "%u:%u:%u", {s / 3600, s % 3600 / 60, s % 60}));
        }
    } else if (current == 1) {
        const bool master = world.heroGuild.status == kGuildMaster;
        // The order of the branches matters: the master's case in phase 1 comes before the general
        // one, and in phase 3 the registered guild's case comes before the message for everyone
        // else.
        if (phase == 1 && master) {
            if (registered) {
                centred(125, text(1547, "Anunciado"));
            } else {
                button(115, text(1435, "Anunciar"), guardwin::mayRegisterNow(world, state));
            }
        } else if (phase == 1) {
            centred(125, text(1320));
        } else if (phase == 3 && registered) {
            const uint32_t marks = siegewin::countMarks(world.inventory);
            centred(125, text(1436));
            centred(145, tableText(1437, "", {marks}));
            centred(165, tableText(1438, "", {state.marks}));
            // Without marks in the inventory there is nothing to deliver, so the button is drawn
            // disabled.
            button(199, text(1439, "Registrar"), marks > 0);
        } else if (phase == 3) {
            centred(125, text(1514));
        } else {
            centred(125, text(siegewin::stateText(phase)));
            if (phase == 4) centred(139, text(1441));
        }
    } else if (phase == 8) {
        // In phase 8 a message replaces the list, and the give-up button is not drawn.
        centred(125, text(1442));
    } else {
        const std::vector<std::pair<std::string, std::string>> rows = siegeGuardRows();
        // The page shown starts at the list's scroll (Page Up and Down, the
        // wheel), which the guard's record keeps per list.
        const int32_t first =
            phase >= 5 ? worldLife.siegeGuardRecord.finalScroll : worldLife.siegeGuardRecord.registrationScroll;
        for (int32_t j = 0; j < siegewin::kGuardListRows; ++j) {
            const auto row = static_cast<size_t>(first + j);
            // Stops at the end of the list: with 5 rows and a scroll of 3, rows 3 and 4 are drawn
            // and the loop ends at j = 2. The signed test is needed because a negative index turns
            // into a huge size_t.
            if (first + j < 0 || row >= rows.size()) break;
            const float y = (125.0f + 16.0f * static_cast<float>(j)) * sy;
            font.drawText(list, 470.0f * sx, y, rows[row].first, guardwin::kListColour, 12.0f, false);
            const float width = font.textWidth(rows[row].second, 12.0f);
            font.drawText(list, 620.0f * sx - width, y, rows[row].second, guardwin::kListColour, 12.0f, false);
        }
        button(367, text(1549, "Renunciar"), siegewin::modeActive(phase, registered));
    }

    siegeCloseBox(list, 475.0f);
    addHitRegion(
        guardwin::kColumnX * sx, 0.0f, guardwin::kColumnWidth * sx, guardwin::kColumnHeight * sy,
        [this] { siegeGuardPress(); }, 1);
}

// Handles a press in the column by testing tabs, close box, registration and give-up in that
// order; the first hit ends it. An open popup blocks them all, so a second question cannot be
// stacked on the first.
void Ui::siegeGuardPress() {
    if (worldLife.popup.isOpen) return;
    const WorldState& world = game.session.world;
    const siege::State& state = siege::of(world);
    const int32_t phase = state.castleState;
    const int x = pressX640(), y = pressY640();
    for (int i = 0; i < guardwin::kTabs; ++i) {
        if (siegewin::tabRect(i).contains(x, y)) {
            // Changing the tab may need data from the server, so whatever packets selectTab
            // returns are sent at once.
            sendPackets(siegewin::selectTab(worldLife.siegeGuardRecord, i, phase));
            return;
        }
    }
    // Both ends are included, which makes 24 whole units each way: 475 to 498 and 395 to 418.
    if (x >= 475 && x <= 498 && y >= 395 && y <= 418) {
        closeWindow(kOpenSiegeGuard);
        return;
    }
    const double now = game.stepClock * 1000.0;
    if (worldLife.siegeGuardRecord.tab == 1 && siegewin::registerRect(phase).contains(x, y)) {
        // The button's disabled look does not stop the press, so the rule is asked again with the
        // current state.
        if (!guardwin::mayRegisterNow(world, state)) return;
        const siegewin::ClickResult result = siegewin::registerClick(
            phase, world.heroGuild.status, state.registered != 0, game.charLevel(), siegewin::markCell(world.inventory));
        // The result's texts only decide whether the popup appears; its two lines come from the
        // text table. The frames are sent either way.
        if (!result.texts.empty()) {
            worldLife.popup.open({game.text(1429, "Voc\xC3\xAA n\xC3\xA3o tem a habilidade"),
                        game.text(1430, "Para atacar o castelo.")},
                       kPopupOk, nullptr, now);
        }
        sendPackets(result.frames);
        return;
    }
    // The same modeActive test that enables the drawn button guards the press.
    if (worldLife.siegeGuardRecord.tab == 2 && siegewin::giveUpRect().contains(x, y) &&
        siegewin::modeActive(phase, state.registered != 0)) {
        const bool opened = worldLife.popup.open(
            {game.text(1498, "Deseja renunciar ao Cerco ao Castelo?")}, kPopupYesNo,
            [this](int answer) {
                // The window may have closed while the question stood, so a yes counts only if it
                // is still open.
                if (answer == kAnswerYes && worldLife.windows.siegeGuard)
                    sendPackets({proto::buildSiegeGiveUp().bytes});
                return true;
            },
            now);
        // Ties the question to this window, but only if it really opened.
        if (opened) worldLife.popup.window = kOpenSiegeGuard;
    }
}

}  // namespace ovira::client
